// User-interface routines of the common routines module: the required-
// fields check, finding a field's control and its label, focusing a
// control behind its tabs, laying out a toolbar by tag; and the module's
// globals that the base forms keep (the screen shown last, start flags).
#pragma once

#include <string>
#include <vector>

namespace ui {
class IDataSet;
class TControl;
class TLabel;
class TToolBar;
class TWinControl;
}  // namespace ui

// The Name of the screen shown last; "" when none.
extern std::string NomeFormAtual;
extern bool FlagInicio1;
extern bool FlagInicio2;

// Returns when every named field has a value; otherwise focuses the
// field's control, shows "Atenção! O Campo <label> deve ser preenchido.
// Por favor verifique!" and ends the action with the silent abort.
void ValidaCamposObrigatorios(ui::IDataSet* DataSet, const std::vector<std::string>& Campos,
                              ui::TWinControl* Container);
// The data-aware edit, memo or lookup combo box of Container bound to the
// field (searched depth first, inner containers first), or nullptr.
ui::TWinControl* LocalizaControleCampo(ui::TWinControl* Container, const std::string& Campo);
// The label of Container whose focus control is Controle, or nullptr.
ui::TLabel* LocalizaRotulo(ui::TWinControl* Container, ui::TControl* Controle);
// Brings every enclosing tab to the front and focuses the control.
void FocaControle(ui::TControl* Controle);
// Places the visible controls of the toolbar side by side in tag order.
void OrganizaBarraFerramentas(ui::TToolBar* BarraFerramentas);
