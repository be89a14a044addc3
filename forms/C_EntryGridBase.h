// What the two generations of list screens share (TF_EntryGrid2 and
// TF_EntryGrid5 derive from it): the popup menu whose items click their
// buttons, the toolbar strip with the new, edit, delete, filter, print and
// close buttons (each generation lays out its own toolbar with them), the
// user's permission flags, and the listing print of the screen's grid.
#pragma once

#include <string>
#include <vector>

#include "forms/C_Base.h"
#include "platform/ui/Menus.h"

namespace report {
class TReport;
}
namespace ui {
class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
}  // namespace ui

class TF_EntryGridBase : public ui::TForm {
public:
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* Novo1;
    ui::TMenuItem* Altera1;
    ui::TMenuItem* Exclui1;
    ui::TMenuItem* N1;
    ui::TMenuItem* Filtro1;
    ui::TMenuItem* Imprime1;
    ui::TMenuItem* N2;
    ui::TMenuItem* Sair1;
    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TBevel* Bevel_Panel;
    ui::TSpeedButton* B_Novo = nullptr;
    ui::TSpeedButton* B_Altera = nullptr;
    ui::TSpeedButton* B_Exclui = nullptr;
    ui::TSpeedButton* B_Filtro = nullptr;
    ui::TSpeedButton* B_Print = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;

    // Not used by the base.
    report::TReport* Report = nullptr;
    // The grid (or grid-pack view) that the listing prints; the descendant
    // sets one of them.
    ui::TDBGrid* Grid = nullptr;
    ui::TcxGridDBTableView* cxGridTV = nullptr;
    ui::TcxGridDBBandedTableView* cxGridBandTV = nullptr;
    // Not used by the base.
    std::vector<rtl::TObject*> ReportFields;
    std::string Log_Zepra;

    virtual void B_FiltroClick(ui::TObject* Sender) = 0;
    virtual void B_PrintClick(ui::TObject* Sender) = 0;
    virtual void B_SairClick(ui::TObject* Sender);
    // Empty: the descendant's handlers call them and then its edit form.
    virtual void B_AlteraClick(ui::TObject* Sender);
    virtual void B_ExcluiClick(ui::TObject* Sender);
    // Each clicks its button, so a descendant's button handler runs for
    // the menu item too.
    virtual void Novo1Click(ui::TObject* Sender);
    virtual void Altera1Click(ui::TObject* Sender);
    virtual void Exclui1Click(ui::TObject* Sender);
    virtual void Filtro1Click(ui::TObject* Sender);
    virtual void Imprime1Click(ui::TObject* Sender);
    virtual void Sair1Click(ui::TObject* Sender);

protected:
    // The popup menu (new Ins, edit Alt+Enter, delete Ctrl+Del, filter
    // Ctrl+F, print Ctrl+P, close Alt+F4) and the empty toolbar strip.
    TF_EntryGridBase(ui::TComponent* AOwner, const char* Nome);

    // Toolbar buttons, each placed after the last control of the toolbar.
    // B_Novo gets no handler: the descendant binds its own.
    void CriaBotoesRegistro();
    void CriaBotoesFiltroImpressao();
    void CriaBotaoSair(const char* Hint);

    // The permission query into NO_Insert, NO_Update and NO_Delete.
    void LePermissoes();
    // Lists Grid when it is set (in a TF_Listagem5 with Listagem5DaGrade,
    // else a TF_Listagem), else the table view, else the banded view; with
    // none set nothing happens. The listing is titled, previewed and freed.
    void ImprimeListagem(bool Listagem5DaGrade, const std::string& Titulo);

    // The user's permissions, true when denied.
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
