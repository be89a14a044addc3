// The (+) outer-join pass (see Passes.h). Oracle's rules: every column
// marked in one predicate belongs to the same optional table; the marked
// predicates of a table form its join condition; a predicate that uses the
// optional table without the marker stays in WHERE and so filters as an
// inner join would; the marker is not allowed under OR or IN.
#include <map>
#include <set>

#include "platform/db/Errors.h"
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Walker.h"

namespace db::ora {

namespace {

// Turns Oracle's comma joins with (+) markers into LEFT JOIN clauses. For each query block
// LeaveCore makes one Unit per FROM item, at the same index, and hands each marked AND-term of
// WHERE to the unit of its marked columns. It then orders the units so that a table follows those
// its condition uses, and rebuilds FROM and WHERE. For example, FROM a, b WHERE a.id = b.id(+) AND
// a.x = 1 becomes a LEFT JOIN b ON a.id = b.id with a.x = 1 left in WHERE.
struct Unit {
    std::set<std::string> Names;  // aliases (upper case) by which columns reach the unit
    std::vector<std::string> Physicals;
    bool Optional = false;
    std::vector<ExprPtr> On;
    // Indexes of the units whose columns appear unmarked in On; they must be placed before this
    // one.
    std::set<int> Parents;
};

bool HasMark(const Expr& e) {
    bool found = false;
    // The cast only satisfies VisitShallow's signature; the visitor changes nothing.
    VisitShallow(const_cast<Expr&>(e), [&](Expr& x) {
        if (x.Kind == ExprKind::Column && x.OuterMark) found = true;
    });
    return found;
}

class OuterJoins : public Walker {
public:
    explicit OuterJoins(const Catalog& cat) : cat_(cat) {}

protected:
    void LeaveCore(SelectCore& c) override {
        if (!c.Where || !HasMark(*c.Where)) return;
        std::vector<Unit> units;
        for (auto& f : c.From) {
            Unit u;
            auto add = [&](const TableRef& t) {
                // An alias replaces the table's own name. Tables joined by ANSI syntax add their
                // names to the same unit, since the FROM item moves as a whole.
                if (t.HasAlias) u.Names.insert(t.Alias.Upper());
                else if (!t.Name.empty()) u.Names.insert(t.Name.back().Upper());
                if (!t.Physical.empty()) u.Physicals.push_back(t.Physical);
            };
            add(f.Table);
            for (auto& j : f.Joins) add(j.Table);
            units.push_back(std::move(u));
        }
        // Gives the index of the unit a column belongs to, -1 when no unit has it and -2 when
        // several do.
        auto unitOf = [&](const Expr& col) -> int {
            if (col.Parts.size() >= 2) {
                // The part before the column name is the table, so both t.c and s.t.c look for T.
                std::string q = col.Parts[col.Parts.size() - 2].Upper();
                for (size_t i = 0; i < units.size(); ++i)
                    if (units[i].Names.count(q)) return static_cast<int>(i);
                return -1;  // a column of an enclosing query
            }
            std::string name = col.LastName();
            int found = -1;
            // An unqualified column is searched in the catalog by physical table name, so the
            // names pass must have filled Physical before.
            for (size_t i = 0; i < units.size(); ++i)
                for (const auto& p : units[i].Physicals)
                    if (!cat_.ColumnType(p, name).empty() || HasColumn(p, name)) {
                        if (found >= 0 && found != static_cast<int>(i)) return -2;  // ambiguous
                        found = static_cast<int>(i);
                    }
            return found;
        };

        std::vector<ExprPtr> keep;
        for (auto& conj : SplitAnd(std::move(c.Where))) {
            if (!HasMark(*conj)) {
                keep.push_back(std::move(conj));
                continue;
            }
            // Must come before the visit below, which clears the markers this check looks for.
            CheckNotUnderOr(*conj, false);
            int optional = -1;
            std::set<int> others;
            VisitShallow(*conj, [&](Expr& x) {
                if (x.Kind != ExprKind::Column) return;
                int u = unitOf(x);
                if (x.OuterMark) {
                    if (u < 0)
                        throw EDbError(0, "the table of the outer-joined column " + x.DottedName() +
                                              " cannot be told; qualify it with its table");
                    if (optional >= 0 && optional != u)
                        throw EDbError(1468, "a predicate may reference only one outer-joined table");
                    optional = u;
                    // The term becomes a plain ON condition, where the marker has no place.
                    x.OuterMark = false;
                } else if (u >= 0) {
                    others.insert(u);
                }
            });
            // A term such as b.x(+) = b.y names its own table unmarked; as its own parent the unit
            // could not be placed.
            others.erase(optional);
            units[optional].Optional = true;
            units[optional].On.push_back(std::move(conj));
            units[optional].Parents.insert(others.begin(), others.end());
        }

        // A lone table marked against constants only is simply filtered.
        if (units.size() == 1 && units[0].Optional) {
            // Without this, t.x(+) = 1 on a single table would leave no inner table and raise the
            // error below.
            units[0].Optional = false;
            for (auto& x : units[0].On) keep.push_back(std::move(x));
            units[0].On.clear();
        }

        // Order: the inner tables as written, then each optional table after
        // every table its condition uses.
        std::vector<int> order;
        std::vector<bool> placed(units.size(), false);
        for (size_t i = 0; i < units.size(); ++i)
            if (!units[i].Optional) {
                order.push_back(static_cast<int>(i));
                placed[i] = true;
            }
        // Happens when each table is optional, as in a.x = b.x(+) AND a.y(+) = b.y.
        if (order.empty()) throw EDbError(1416, "two tables cannot be outer-joined to each other");
        bool progress = true;
        // Each round places the units whose parents are placed. For FROM a, c, b, where c depends
        // on b and b on a, the first round places b and the second c, giving a, b, c. A round
        // without progress means a cycle.
        while (order.size() < units.size() && progress) {
            progress = false;
            for (size_t i = 0; i < units.size(); ++i) {
                if (placed[i]) continue;
                bool ready = true;
                for (int p : units[i].Parents)
                    if (!placed[p]) ready = false;
                if (ready) {
                    order.push_back(static_cast<int>(i));
                    placed[i] = true;
                    progress = true;
                }
            }
        }
        if (order.size() < units.size()) throw EDbError(1416, "two tables cannot be outer-joined to each other");

        std::vector<FromItem> from;
        for (int i : order) {
            if (!units[i].Optional) {
                from.push_back(std::move(c.From[i]));
                continue;
            }
            // A join clause holds one table, so an item that brings its own joins cannot become
            // one.
            if (!c.From[i].Joins.empty())
                throw ETranslateError("the (+) marker on a table that has ANSI joins is not supported");
            JoinClause j;
            j.Type = "LEFT JOIN";
            j.Table = std::move(c.From[i].Table);
            j.On = JoinAnd(std::move(units[i].On));
            from.back().Joins.push_back(std::move(j));
        }
        c.From = std::move(from);
        c.Where = JoinAnd(std::move(keep));
    }

private:
    const Catalog& cat_;

    // Finds columns the catalog lists but has no type for.
    bool HasColumn(const std::string& physical, const std::string& name) const {
        for (const auto& c : cat_.ColumnNames(physical))
            if (UpperAscii(c) == name) return true;
        return false;
    }

    static void CheckNotUnderOr(const Expr& e, bool under) {
        if (e.Kind == ExprKind::Column && e.OuterMark && under)
            throw EDbError(1719, "outer join operator (+) not allowed in operand of OR or IN");
        // Once set, the flag holds for the whole subtree, the left operand of IN included: a.x(+)
        // = 1 OR a.y = 2 is refused.
        bool next = under || (e.Kind == ExprKind::Binary && e.Text == "OR") || e.Kind == ExprKind::In;
        for (const auto& a : e.Args)
            if (a) CheckNotUnderOr(*a, next);
    }
};

}  // namespace

void OuterJoinPass(Statement& st, const Catalog& cat) {
    OuterJoins w(cat);
    w.WalkStatement(st);
}

}  // namespace db::ora
