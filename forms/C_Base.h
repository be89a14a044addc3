// What the base forms share: the white toolbar strip (Panel_ToolBar with
// Panel_TopToolBar, ToolBar1 and the bottom line Bevel_Panel), its flat
// speed buttons with navy bold captions, and Enter as a move to the next
// control in the two ways the bases handle it.
#pragma once

#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

struct TBarraFerramentas {
    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TBevel* Bevel_Panel;
};

TBarraFerramentas CriaBarraFerramentas(ui::TForm* Form);
// The same strip put into the form's members of those names.
void CriaBarraFerramentas(ui::TForm* Form, ui::TPanel*& Panel_ToolBar, ui::TPanel*& Panel_TopToolBar,
                          ui::TToolBar*& ToolBar1, ui::TBevel*& Bevel_Panel);

// The toolbar strip of the OK/Cancel dialogs: buttons 70 x 26, the OK
// button (caption "&OK") and the Cancel button ("&Cancela"), no hints.
struct TBarraDialogo {
    TBarraFerramentas Barra;
    ui::TSpeedButton* OK;
    ui::TSpeedButton* Cancela;
};
TBarraDialogo CriaBarraDialogo(ui::TForm* Form, const std::string& NomeOK, const std::string& NomeCancela);

// A toolbar button placed after the last control of the toolbar.
ui::TSpeedButton* CriaBotaoBarra(ui::TForm* Form, ui::TToolBar* Barra, const std::string& Nome,
                                 const std::string& Caption, const std::string& Hint);
// A divider of the toolbar placed after its last control.
ui::TToolButton* CriaDivisorBarra(ui::TForm* Form, ui::TToolBar* Barra, const std::string& Nome);
// A separator of the toolbar, Largura wide, placed after its last control.
ui::TToolButton* CriaSeparadorBarra(ui::TForm* Form, ui::TToolBar* Barra, const std::string& Nome, int Largura);

enum class TModoEnter {
    // Enter moves on except in a memo (which takes a new line).
    ExcetoMemo,
    // Enter moves on from any focused control; errors while moving are ignored.
    TodosControles,
};

// Enter handling of a form's OnKeyPress: in a TDBGrid the selected column
// moves one to the right (back to the first from the last) and the key
// goes on; elsewhere the key is swallowed and the focus moves on.
void TrataTeclaEnter(ui::TForm& Form, char16_t& Key, TModoEnter Modo);

// A control of the form description: named, owned by Form, shown by Parent,
// at its design bounds.
template <class T>
T* CriaControle(ui::TForm* Form, ui::TWinControl* Parent, const std::string& Nome, int Left, int Top, int Width,
                int Height) {
    auto* Controle = new T(Form);
    Controle->SetName(Nome);
    Controle->SetBounds(Left, Top, Width, Height);
    Controle->SetParent(Parent);
    return Controle;
}

// The component named Nome that Dono owns, as a T; a form description that
// lost or renamed it raises "componente não encontrado: " with the name.
template <class T>
T* Achado(ui::TComponent* Dono, const std::string& Nome) {
    auto* c = dynamic_cast<T*>(Dono->FindComponent(Nome));
    if (!c) throw rtl::Exception("componente não encontrado: " + Nome);
    return c;
}
