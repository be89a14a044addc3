// The rewrite passes of the translator, one per Oracle construct, run in
// this order by the Translator: column names, schema names, outer joins,
// ROWNUM, functions, values, then the binder that types every expression
// and inserts Oracle's implicit conversions; hierarchies last, because they
// need the final text of their row source.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/translator/Ast.h"
#include "platform/db/translator/Catalog.h"
#include "platform/db/translator/Emitter.h"

namespace db::ora {

// Gives every select item the column name Oracle reports: the alias in
// upper case (quoted aliases as written), the column's name, or the
// expression's text in upper case without blanks.
void NameColumnsPass(Statement& st);

// Schema-qualified tables, views, sequences and server functions; DUAL,
// USER, SYSDATE, ROWID. Tables without an alias get their own name as alias
// so that "TABLE.COLUMN" keeps working. With nameColumns it also does the
// column naming pass's work, in the same walk.
void NamesPass(Statement& st, const Catalog& cat, bool nameColumns = false);

// The (+) marker: optional tables become LEFT JOINs with their marked
// predicates as the join condition.
void OuterJoinPass(Statement& st, const Catalog& cat);

// ROWNUM compared with a constant or bind in WHERE becomes a row limit;
// ROWNUM as a value becomes ROW_NUMBER() OVER ().
void RownumPass(Statement& st);

// Oracle functions to the engine's functions (NVL, DECODE, TO_CHAR ...).
void FunctionsPass(Statement& st, const Catalog& cat);

// '' as NULL, || with Oracle's null rule, decimal division, Oracle's
// default NULLS ordering.
void ValuesPass(Statement& st);

// The binder: gives every expression its Oracle type class and inserts,
// in this one place, the conversions Oracle makes from the types: text
// against DATE and NUMBER (bound values too), LIKE on dates and numbers,
// the result type of NVL/DECODE/CASE, DATE || text, decimal results of
// arithmetic, and the column types of the values a statement writes.
void TypePass(Statement& st, const Catalog& cat);

// An OR among a WHERE's conjuncts that cannot be true while some bind is
// unset gets the test that the bind is set beside it, which the engine
// makes once before reading a row (the embedded engine only).
void BindGuardPass(Statement& st);

// START WITH / CONNECT BY to a recursive common table expression.
void HierarchyPass(Statement& st, const Catalog& cat, BindMap& binds);

// Oracle type of an expression ("DATE", "NUMBER(10,2)", "VARCHAR2(40)"),
// empty when it cannot be told; scope is the query blocks around it.
std::string InferType(const Expr& e, const std::vector<SelectCore*>& scope, const Catalog& cat);
bool IsDateType(const std::string& type);
bool IsNumberType(const std::string& type);

// Inferred types of the result columns of a query, sorted by column name
// (one entry a name: a later column of the same name replaces the earlier).
std::vector<std::pair<std::string, std::string>> ResultTypes(Select& s, const Catalog& cat);

}  // namespace db::ora
