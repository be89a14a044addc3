// Helpers shared by the list and edit bases (C_EntryGrid2, C_EntryGrid5,
// C_DetailGrid2, C_DetailGrid5) and the consult form: the attachment of a
// translation component to the module's language dispatcher, the hourglass
// over a reopen, and the title-click sort of the query behind a column.
#pragma once

#include <functional>
#include <string>

#include "forms/C_Base.h"
#include "platform/ui/Translation.h"

namespace db {
class TQuery;
}
namespace rtl {
class TStrings;
}
namespace ui {
class TColumn;
}

// The translation component of a base form, attached to the shared data
// module's dispatcher when the data module exists.
ui::TsiLang* CriaTraducao(ui::TForm* Form, const std::string& Nome);
// The captions of the standard message boxes (titles and buttons) in the
// three languages, for the translation components that carry them.
void AdicionaLegendasMensagens(ui::TsiLang& Traducao);

// Closes Query, runs Troca (its new SQL and parameters) and opens it. When
// that fails, the query gets back the SQL and parameter values it had, is
// reopened when it was open, and the error passes on: a list is always left
// as it was.
void ReabreComNovoSQL(db::TQuery& Query, const std::function<void()>& Troca);

// Runs Passo under the hourglass cursor (or the one given); the default
// cursor comes back also when Passo fails.
void ComAmpulheta(const std::function<void()>& Passo, ui::TCursor Cursor = ui::crHourGlass);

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
