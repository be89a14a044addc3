// Queries that give one row at most (see OneRow.h).
#include "platform/db/translator/OneRow.h"

#include <string_view>

#include "platform/db/translator/Tokenizer.h"

namespace db::ora {

namespace {

// A value the same for every row: literals and binds, signs, and the
// conversions the type pass wraps them in.
bool RowFree(const Expr& e) {
    switch (e.Kind) {
    case ExprKind::Literal:
    case ExprKind::Bind: return true;
    case ExprKind::Unary:
        return (e.Text == "-" || e.Text == "+") && e.Args.size() == 1 && RowFree(*e.Args[0]);
    case ExprKind::Function: {
        if (e.Text == "ROUTINE" || e.Parts.size() != 1 || e.Over || e.StarArg || e.Distinct) return false;
        const Ident& name = e.Parts[0];
        if (!name.UpperIs("ORA_AS_NUMBER") && !name.UpperIs("ORA_AS_DATE") && !name.UpperIs("ORA_DEC") &&
            !name.UpperIs("ORA_TO_CHAR"))
            return false;
        for (const auto& a : e.Args)
            if (!a || !RowFree(*a)) return false;
        return true;
    }
    default: return false;
    }
}

// The upper-case name of a column of the query's one table, or "".
std::string TableColumn(const Expr& e, const TableRef& table) {
    if (e.Kind != ExprKind::Column || e.OuterMark) return {};
    if (e.Parts.size() == 1) return e.Parts[0].Upper();
    if (e.Parts.size() == 2 && table.HasAlias && e.Parts[0].Upper() == table.Alias.Upper()) return e.Parts[1].Upper();
    return {};
}

// The columns the AND-terms of where fix to one value each.
void FixedColumns(const Expr& where, const TableRef& table, std::vector<std::string>& out) {
    if (where.Kind == ExprKind::Binary && where.Args.size() == 2 && UpperAscii(where.Text) == "AND") {
        FixedColumns(*where.Args[0], table, out);
        FixedColumns(*where.Args[1], table, out);
        return;
    }
    if (where.Kind == ExprKind::List && where.Args.size() == 1) {
        FixedColumns(*where.Args[0], table, out);
        return;
    }
    if (where.Kind != ExprKind::Binary || where.Text != "=" || where.Args.size() != 2) return;
    const Expr& l = *where.Args[0];
    const Expr& r = *where.Args[1];
    std::string column = TableColumn(l, table);
    if (!column.empty() && RowFree(r)) {
        out.push_back(std::move(column));
        return;
    }
    column = TableColumn(r, table);
    if (!column.empty() && RowFree(l)) out.push_back(std::move(column));
}

}  // namespace

bool AtMostOneRow(const Select& q, const Catalog& catalog) {
    if (!q.With.empty() || q.Recursive || q.Cores.size() != 1 || !q.SetOps.empty()) return false;
    const SelectCore& c = q.Cores[0];
    if (c.Nested || c.From.size() != 1 || !c.Where || c.StartWith || c.ConnectBy || !c.GroupBy.empty() || c.Having)
        return false;
    const FromItem& from = c.From[0];
    const TableRef& table = from.Table;
    if (!from.Joins.empty() || table.Sub || table.IsDual || table.Physical.empty()) return false;
    std::vector<std::string> fixed;
    FixedColumns(*c.Where, table, fixed);
    if (fixed.empty()) return false;
    const auto* keys = catalog.UniqueKeys(table.Physical);
    if (!keys) return false;
    for (const auto& key : *keys) {
        bool all = !key.empty();
        for (const auto& column : key) {
            bool found = false;
            for (const auto& f : fixed) found = found || f == column;
            all = all && found;
        }
        if (all) return true;
    }
    return false;
}

}  // namespace db::ora
