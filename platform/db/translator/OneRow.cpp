// Queries that give one row at most (see OneRow.h).
#include "platform/db/translator/OneRow.h"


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

// Whether two names are the same name as Oracle stores them, copying nothing.
bool SameName(const Ident& a, const Ident& b) {
    if (a.Quoted && b.Quoted) return a.Name == b.Name;
    if (b.Quoted) return a.UpperIs(b.Name);
    if (a.Quoted) return b.UpperIs(a.Name);
    if (a.Name.size() != b.Name.size()) return false;
    for (size_t i = 0; i < a.Name.size(); ++i) {
        char x = a.Name[i], y = b.Name[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The name of a column of the query's one table, or nullptr.
const Ident* TableColumn(const Expr& e, const TableRef& table) {
    if (e.Kind != ExprKind::Column || e.OuterMark) return nullptr;
    if (e.Parts.size() == 1) return &e.Parts[0];
    if (e.Parts.size() == 2 && table.HasAlias && SameName(e.Parts[0], table.Alias)) return &e.Parts[1];
    return nullptr;
}

// Columns fixed to one value each, the first few of them (kept without allocating: a
// key is looked for among those only).
struct TFixed {
    const Ident* Names[8];
    size_t Count = 0;
    void push_back(const Ident* name) {
        if (Count < 8) Names[Count++] = name;
    }
};

// The columns the AND-terms of where fix to one value each.
void FixedColumns(const Expr& where, const TableRef& table, TFixed& out) {
    if (where.Kind == ExprKind::Binary && where.Args.size() == 2 && where.Text == "AND") {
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
    if (const Ident* column = TableColumn(l, table); column && RowFree(r)) {
        out.push_back(column);
        return;
    }
    if (const Ident* column = TableColumn(r, table); column && RowFree(l)) out.push_back(column);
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
    TFixed fixed;
    FixedColumns(*c.Where, table, fixed);
    if (fixed.Count == 0) return false;
    const auto* keys = catalog.UniqueKeys(table.Physical);
    if (!keys) return false;
    for (const auto& key : *keys) {
        bool all = !key.empty();
        for (const auto& column : key) {
            bool found = false;
            for (size_t i = 0; i < fixed.Count && !found; ++i) found = fixed.Names[i]->UpperIs(column);
            all = all && found;
        }
        if (all) return true;
    }
    return false;
}

}  // namespace db::ora
