// Whether a translated query can give more than one row (see OneRow.cpp).
#pragma once

#include "platform/db/translator/Ast.h"
#include "platform/db/translator/Catalog.h"

namespace db::ora {

// True for a query known to give one row at most: one block over one table
// (no join, set operator, grouping, hierarchy or WITH) whose WHERE holds,
// joined by AND, an equality between each column of one of the table's
// unique keys and a value that does not depend on the row (a literal or a
// bind, as the type pass converted it). Runs on the tree after the passes,
// so a column the comparison converts is no longer a bare column.
bool AtMostOneRow(const Select& query, const Catalog& catalog);

}  // namespace db::ora
