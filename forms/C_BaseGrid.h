// Helpers shared by the list and edit bases (C_EntryGrid2, C_EntryGrid5,
// C_DetailGrid2, C_DetailGrid5): the popup menu of the lists, the listing
// print, the attachment of a translation component to the module's
// language dispatcher, the hourglass over a reopen and the query behind a
// grid column.
#pragma once

#include <functional>
#include <string>

#include "forms/C_Base.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Translation.h"

namespace db {
class TQuery;
}
namespace rtl {
class TStrings;
}
namespace ui {
class TColumn;
class TDBGrid;
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
}  // namespace ui

// The popup menu of the list screens: new (Ins), edit (Alt+Enter), delete
// (Ctrl+Del), filter (Ctrl+F), print (Ctrl+P) and close (Alt+F4), with
// separators after delete and print. The form binds the items.
struct TMenuLista {
    ui::TPopupMenu* PopupMenu1;
    ui::TMenuItem* Novo1;
    ui::TMenuItem* Altera1;
    ui::TMenuItem* Exclui1;
    ui::TMenuItem* N1;
    ui::TMenuItem* Filtro1;
    ui::TMenuItem* Imprime1;
    ui::TMenuItem* N2;
    ui::TMenuItem* Sair1;
};
TMenuLista CriaMenuLista(ui::TForm* Form);

// The listing print of the list screens: from Grid when it is set (a
// TF_Listagem5 with Listagem5DaGrade, else a TF_Listagem), else from the
// table view, else from the banded view (TF_Listagem5); with none set
// nothing happens. The listing is titled, previewed and freed.
void ImprimeListagem(ui::TDBGrid* Grid, ui::TcxGridDBTableView* cxGridTV, ui::TcxGridDBBandedTableView* cxGridBandTV,
                     bool Listagem5DaGrade, const std::string& Titulo);

// The translation component of a base form, attached to the shared data
// module's dispatcher when the data module exists.
ui::TsiLang* CriaTraducao(ui::TForm* Form, const std::string& Nome);

// Runs Passo under the hourglass cursor; the default cursor comes back
// also when Passo fails.
void ComAmpulheta(const std::function<void()>& Passo);

// The query behind a grid column (its grid's data source's dataset), or
// nullptr when it is not a query.
db::TQuery* QueryDaColuna(ui::TColumn* Column);

// A title-click sort: under the hourglass, the SQL of the query behind
// Column is rewritten by Ordena (given the column's field name) and the
// query reopened. Returns the query, nullptr (nothing done) when the
// column's dataset is not a query. The column may be gone afterwards (a
// grid without columns of its own makes new ones for the new fields).
db::TQuery* OrdenaPelaColuna(ui::TColumn* Column,
                             const std::function<void(rtl::TStrings& SQL, const std::string& Campo)>& Ordena);
