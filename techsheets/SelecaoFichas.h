// The tick buttons of the technical-sheet list and of the mass maintenance
// ("Selecionar Todos", "Desmarcar Todos", "Inverter Seleção"): they walk
// the rows of a grid view in its order, one row at a time, writing a 1/0
// flag column of the view's dataset and moving a progress bar from 0 to
// the number of rows minus one. Nothing happens on an empty view.
#pragma once

#include <string>

namespace rtl {
class Variant;
}
namespace ui {
class TcxCustomGridTableView;
class TProgressBar;
}  // namespace ui

// Every row gets Valor in the column Campo.
void MarcaLinhasVisao(ui::TcxCustomGridTableView* Visao, const std::string& Campo, int Valor,
                      ui::TProgressBar* Progresso);
// Each row whose column Chave differs from the row before it (the first
// row compared with 0) gets its flag inverted; the other rows keep theirs.
void InverteLinhasVisao(ui::TcxCustomGridTableView* Visao, const std::string& Campo, const std::string& Chave,
                        ui::TProgressBar* Progresso);
// An inversion turns 0 into 1 and anything else (1, Null) into 0.
bool FlagDesligada(const rtl::Variant& Valor);
