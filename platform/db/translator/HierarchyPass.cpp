// The hierarchy pass (see Passes.h). A query block with START WITH /
// CONNECT BY becomes a recursive common table expression over its row
// source (a table, or an inline view numbered row by row): the anchor rows
// are those of START WITH, each step joins the source to the rows of the
// level before through the CONNECT BY condition (PRIOR naming the parent),
// LEVEL is carried as a column, and the path of row numbers from the root
// detects a cycle, which raises ORA-01436 as Oracle does (NOCYCLE skips
// it). A condition without PRIOR ties no row to its parent, so, as in
// Oracle, nothing is a cycle there: every row of the source is a child of
// every row of the level before while the condition holds (over DUAL, the
// row generator "CONNECT BY LEVEL <= N"); one that never fails stops with
// ORA-30009 instead of running forever. The block's WHERE applies to the
// built hierarchy; without an ORDER BY the rows come in Oracle's
// depth-first order.
#include "platform/db/Errors.h"
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Walker.h"

namespace db::ora {

namespace {

const char* const kPrior = "ZP_PRIOR";
// The deepest level a hierarchy without PRIOR may reach.
const char* const kMaxLevel = "1000000";

bool IsLevel(const Expr& e) {
    return e.Kind == ExprKind::Column && e.Parts.size() == 1 && e.Parts[0].Is("LEVEL");
}

class Hierarchy : public Walker {
public:
    Hierarchy(const Catalog& cat, BindMap& binds) : cat_(cat), binds_(binds) {}

protected:
    void EnterSelect(Select& s) override { selects_.push_back(&s); }
    void LeaveSelect(Select&) override { selects_.pop_back(); }

    void LeaveCore(SelectCore& c) override {
        if (!c.ConnectBy) {
            if (c.StartWith) throw ETranslateError("START WITH without CONNECT BY");
            return;
        }
        if (c.From.size() != 1 || !c.From[0].Joins.empty())
            throw ETranslateError("CONNECT BY over a join is not supported; use an inline view");
        Select& owner = *selects_.back();
        if (owner.Cores.size() != 1) throw ETranslateError("CONNECT BY in a compound query is not supported");
        const bool prior = HasPrior(c.ConnectBy);
        const int n = ++counter_;
        const std::string h = "ZP_H" + std::to_string(n);

        TableRef src = std::move(c.From[0].Table);
        Ident alias = src.HasAlias ? src.Alias : Ident{"ZP_SRC", false};
        std::vector<std::string> columns;
        std::string rid;
        TableRef base;  // the row source as the common tables read it
        if (src.Sub) {
            Emitter em(binds_);
            std::string text = em.Query(*src.Sub);
            columns = cat_.ResultColumns(text);
            const std::string s = "ZP_S" + std::to_string(n);
            auto numbered = std::make_unique<Select>();
            SelectCore nc;
            nc.Items.push_back(SelectItem{Expr::MakeRaw("ROW_NUMBER() OVER ()"), Ident{"ZP_RID", false}, true, ""});
            auto star = Expr::Make(ExprKind::Star);
            star->Parts.push_back(Ident{"ZP_Q", false});
            nc.Items.push_back(SelectItem{std::move(star), Ident{}, false, ""});
            FromItem fi;
            fi.Table.Sub = std::move(src.Sub);
            fi.Table.Alias = Ident{"ZP_Q", false};
            fi.Table.HasAlias = true;
            nc.From.push_back(std::move(fi));
            numbered->Cores.push_back(std::move(nc));
            owner.With.push_back(CommonTable{Ident{s, false}, {}, std::move(numbered)});
            base.Physical = s;
            rid = Emitter::Identifier(alias) + ".ZP_RID";
        } else {
            if (src.Physical.empty()) throw ETranslateError("CONNECT BY over an unknown table");
            columns = cat_.ResultColumns("SELECT * FROM " + src.Physical);
            base.Physical = src.Physical;
            rid = Emitter::Identifier(alias) + ".rowid";
        }
        base.Alias = alias;
        base.HasAlias = true;
        // Over DUAL without PRIOR each level has one row, so depth-first is
        // level order and no path is kept (it would grow with every level).
        const bool generator = !prior && src.IsDual;

        auto columnItems = [&](const Ident& qualifier) {
            std::vector<SelectItem> items;
            for (const auto& col : columns)
                items.push_back(SelectItem{Expr::MakeColumn({qualifier, Ident{col, true}}), Ident{col, true}, true, ""});
            return items;
        };
        auto cloneTable = [&]() {
            TableRef t;
            t.Physical = base.Physical;
            t.Alias = base.Alias;
            t.HasAlias = true;
            return t;
        };

        // Anchor: the START WITH rows at level 1.
        SelectCore anchor;
        anchor.Items.push_back(SelectItem{Expr::MakeRaw("1"), Ident{"ZP_LEVEL", false}, true, ""});
        anchor.Items.push_back(
            SelectItem{Expr::MakeRaw(generator ? "'/'" : "'/' || " + rid + " || '/'"), Ident{"ZP_PATH", false}, true, ""});
        for (auto& it : columnItems(alias)) anchor.Items.push_back(std::move(it));
        anchor.From.push_back(FromItem{cloneTable(), {}});
        if (c.StartWith) {
            ReplaceLevel(c.StartWith, "1");
            anchor.Where = std::move(c.StartWith);
        }

        // Step: the children of the rows of the level before.
        SelectCore step;
        const std::string seen = "INSTR(" + std::string(kPrior) + ".ZP_PATH, '/' || " + rid + " || '/') > 0";
        step.Items.push_back(SelectItem{Expr::MakeRaw(std::string(kPrior) + ".ZP_LEVEL + 1"), Ident{"ZP_LEVEL", false}, true, ""});
        std::string path = generator ? std::string("'/'") : std::string(kPrior) + ".ZP_PATH || " + rid + " || '/'";
        if (!prior)
            path = "CASE WHEN " + std::string(kPrior) + ".ZP_LEVEL >= " + kMaxLevel +
                   " THEN ORA_CONNECT_BY_MEMORY() ELSE " + path + " END";
        else if (!c.NoCycle)
            path = "CASE WHEN " + seen + " THEN ORA_CONNECT_BY_LOOP() ELSE " + path + " END";
        step.Items.push_back(SelectItem{Expr::MakeRaw(path), Ident{"ZP_PATH", false}, true, ""});
        for (auto& it : columnItems(alias)) step.Items.push_back(std::move(it));
        FromItem sf{cloneTable(), {}};
        JoinClause j;
        j.Type = "JOIN";
        j.Table.Physical = h;
        j.Table.Alias = Ident{kPrior, false};
        j.Table.HasAlias = true;
        QualifyConnect(c.ConnectBy, alias, false);
        ReplaceLevel(c.ConnectBy, std::string(kPrior) + ".ZP_LEVEL + 1");
        if (c.NoCycle && prior) {
            auto guard = Expr::MakeRaw("NOT (" + seen + ")");
            j.On = Expr::MakeBinary("AND", std::move(c.ConnectBy), std::move(guard));
        } else {
            j.On = std::move(c.ConnectBy);
        }
        sf.Joins.push_back(std::move(j));
        step.From.push_back(std::move(sf));

        auto rec = std::make_unique<Select>();
        rec->Cores.push_back(std::move(anchor));
        rec->Cores.push_back(std::move(step));
        rec->SetOps.push_back("UNION ALL");
        owner.With.push_back(CommonTable{Ident{h, false}, {}, std::move(rec)});
        owner.Recursive = true;

        // The block itself now reads the hierarchy.
        TableRef hier;
        hier.Physical = h;
        hier.Alias = alias;
        hier.HasAlias = true;
        c.From[0].Table = std::move(hier);
        const std::string level = Emitter::Identifier(alias) + ".ZP_LEVEL";
        std::vector<SelectItem> items;
        for (auto& it : c.Items) {
            if (it.Value && it.Value->Kind == ExprKind::Star &&
                (it.Value->Parts.empty() || it.Value->Parts.back().Upper() == alias.Upper())) {
                for (auto& ci : columnItems(alias)) items.push_back(std::move(ci));
                continue;
            }
            ReplaceLevel(it.Value, level);
            items.push_back(std::move(it));
        }
        c.Items = std::move(items);
        ReplaceLevel(c.Where, level);
        for (auto& g : c.GroupBy) ReplaceLevel(g, level);
        ReplaceLevel(c.Having, level);
        for (auto& o : owner.OrderBy) ReplaceLevel(o.Value, level);
        bool aggregate = !c.GroupBy.empty();
        if (owner.OrderBy.empty() && !aggregate && !c.Distinct)
            owner.OrderBy.push_back(
                OrderItem{Expr::MakeRaw(Emitter::Identifier(alias) + (generator ? ".ZP_LEVEL" : ".ZP_PATH")), false, ""});
    }

private:
    const Catalog& cat_;
    BindMap& binds_;
    std::vector<Select*> selects_;
    int counter_ = 0;

    // Whether PRIOR stands anywhere below e.
    static bool HasPrior(const ExprPtr& e) {
        if (!e) return false;
        if (e->Kind == ExprKind::Unary && e->Text == "PRIOR") return true;
        for (const auto& a : e->Args)
            if (HasPrior(a)) return true;
        return false;
    }

    // LEVEL anywhere below e (subqueries excepted) becomes the given text.
    static void ReplaceLevel(ExprPtr& e, const std::string& text) {
        if (!e) return;
        if (IsLevel(*e)) {
            e = Expr::MakeRaw("(" + text + ")");
            return;
        }
        for (auto& a : e->Args) ReplaceLevel(a, text);
    }

    // Columns of the CONNECT BY condition: under PRIOR they name the parent
    // row, elsewhere the child row.
    static void QualifyConnect(ExprPtr& e, const Ident& alias, bool prior) {
        if (!e) return;
        if (e->Kind == ExprKind::Unary && e->Text == "PRIOR") {
            ExprPtr inner = std::move(e->Args[0]);
            QualifyConnect(inner, alias, true);
            e = Expr::Make(ExprKind::List);
            e->Args.push_back(std::move(inner));
            return;
        }
        if (e->Kind == ExprKind::Column && !IsLevel(*e)) {
            if (e->Parts.size() == 1) {
                e->Parts.insert(e->Parts.begin(), prior ? Ident{kPrior, false} : alias);
            } else if (prior && e->Parts.size() == 2 && e->Parts[0].Upper() == alias.Upper()) {
                e->Parts[0] = Ident{kPrior, false};
            }
            return;
        }
        for (auto& a : e->Args) QualifyConnect(a, alias, prior);
    }
};

}  // namespace

void HierarchyPass(Statement& st, const Catalog& cat, BindMap& binds) {
    Hierarchy w(cat, binds);
    w.WalkStatement(st);
}

}  // namespace db::ora
