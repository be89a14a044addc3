// What the base forms share: the white toolbar strip (Panel_ToolBar with
// Panel_TopToolBar, ToolBar1 and the bottom line Bevel_Panel), its flat
// speed buttons with navy bold captions, and Enter as a move to the next
// control in the two ways the bases handle it.
#pragma once

#include <string>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"

struct TBarraFerramentas {
    ui::TPanel* Panel_ToolBar;
    ui::TPanel* Panel_TopToolBar;
    ui::TToolBar* ToolBar1;
    ui::TBevel* Bevel_Panel;
};

TBarraFerramentas CriaBarraFerramentas(ui::TForm* Form);

// A toolbar button placed after the last control of the toolbar.
ui::TSpeedButton* CriaBotaoBarra(ui::TForm* Form, ui::TToolBar* Barra, const std::string& Nome,
                                 const std::string& Caption, const std::string& Hint);
// A divider of the toolbar placed after its last control.
ui::TToolButton* CriaDivisorBarra(ui::TForm* Form, ui::TToolBar* Barra, const std::string& Nome);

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
