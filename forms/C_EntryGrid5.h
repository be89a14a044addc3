// TF_EntryGrid5 (unit C_EntryGrid5): the base of the second-generation list
// screens. It carries its own main query, data source and update object,
// keeps the buttons in step with the permissions and with whether the list
// has a current row, filters through the criteria-grid dialog (remembering
// the criteria while the form is open), sorts by a clicked title of a
// TDBGrid or a grid-pack view and prints a listing with a translated title.
// New, edit and delete belong to the descendant, which calls its edit form.
#pragma once

#include "forms/C_EntryGridBase.h"
#include "platform/ui/Events.h"
#include "platform/ui/Translation.h"

namespace db {
class TDataSet;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TColumn;
class TcxGridColumn;
class TcxGridTableView;
}  // namespace ui
class TF_FiltroGlobal2;

class TF_EntryGrid5 : public TF_EntryGridBase {
public:
    explicit TF_EntryGrid5(ui::TComponent* AOwner);

    // The list query: the descendant gives it its SQL and the update object
    // its statements.
    db::TQuery* MainTable;
    db::TDataSource* DS_MainTable;
    db::TUpdateSQL* UPD_MainTable;
    // The criteria last applied through the filter, kept while the form is
    // open.
    db::TQuery* Q_Criterio_Filtro2;
    db::TUpdateSQL* Upd_Criterio;
    ui::TPanel* Template_Panel1;
    ui::TToolButton* Template_Separator1;
    ui::TToolButton* Template_Separator2;
    ui::TSpeedButton* B_Localiza;
    ui::TSpeedButton* B_Pesquisa_Principal;
    ui::TToolButton* Template_Separator3;
    ui::TsiLang* siLang_F_EntryGrid5;

    // The screen's message dialogs carry the translation component's
    // captions; a descendant's unqualified MessageDlg is this one.
    ui::TModalResult MessageDlg(const std::string& Texto, ui::TMsgDlgType Tipo, ui::TMsgDlgButtons Botoes,
                                [[maybe_unused]] int HelpCtx = 0, ui::TMsgDlgBtnDefault Padrao = ui::TMsgDlgBtnDefault::First) const {
        return siLang_F_EntryGrid5->MessageDlg(Texto, Tipo, Botoes, Padrao);
    }

    // Buttons and menu items by the permissions and whether MainTable has a
    // current row; buttons the descendant hid are left as they are.
    void Ativa_Desativa_Botoes();
    // Ascending sort of a TDBGrid's query by the clicked column.
    virtual void CliqueTitulo(ui::TColumn* Column);
    // Header-click sort of a grid-pack view of this form (the data-bound
    // view bearing pGrid's name); clicks on one column alternate.
    virtual void CliqueTituloCxGrid(ui::TcxGridTableView* pGrid, ui::TcxGridColumn* Column);

    virtual void FormCreate(ui::TObject* Sender);
    virtual void FormShow(ui::TObject* Sender);
    virtual void FormClose(ui::TObject* Sender, ui::TCloseAction& Action);
    virtual void FormDestroy(ui::TObject* Sender);
    virtual void FormKeyPress(ui::TObject* Sender, char16_t& Key);
    void B_FiltroClick(ui::TObject* Sender) override;
    virtual void B_LocalizaClick(ui::TObject* Sender);
    void B_PrintClick(ui::TObject* Sender) override;
    virtual void MainTableAfterOpen(db::TDataSet* DataSet);
    virtual void MainTableAfterPost(db::TDataSet* DataSet);
    virtual void MainTableAfterDelete(db::TDataSet* DataSet);

private:
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;
};

// Reopens Destino (emptying it) and appends a copy of every row of Origem,
// field by field in position order.
void CopiaCriterios(db::TQuery* Destino, db::TQuery* Origem);
