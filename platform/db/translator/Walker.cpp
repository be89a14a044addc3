// Tree traversal for the rewrite passes (see Walker.h).
#include "platform/db/translator/Walker.h"

namespace db::ora {

namespace {

// Spare scope vectors of the thread (a pass walks a statement with an
// empty one and leaves it empty).
std::vector<std::vector<SelectCore*>>& SpareScopes() {
    // One list per thread, so the walkers of different threads share nothing and need no lock.
    thread_local std::vector<std::vector<SelectCore*>> spare;
    return spare;
}

}  // namespace

// Takes over the memory of a spare vector when the thread has one; otherwise cores_ starts empty
// and grows as usual.
Walker::Walker() {
    auto& spare = SpareScopes();
    if (!spare.empty()) {
        cores_ = std::move(spare.back());
        spare.pop_back();
    }
}

Walker::~Walker() {
    auto& spare = SpareScopes();
    // Keeps at most 8 spares, and none with room for more than 1024 blocks, so one huge statement
    // does not hold its memory for the life of the thread.
    if (spare.size() >= 8 || cores_.capacity() == 0 || cores_.capacity() > 1024) return;
    // Drops pointers left by a walk that an exception cut short; the capacity stays.
    cores_.clear();
    spare.push_back(std::move(cores_));
}

void Walker::WalkExpr(ExprPtr& e) {
    if (!e) return;
    for (auto& a : e->Args) WalkExpr(a);
    if (e->Sub) WalkSelect(*e->Sub);
    if (e->Over) {
        for (auto& p : e->Over->PartitionBy) WalkExpr(p);
        for (auto& o : e->Over->OrderBy) WalkExpr(o.Value);
    }
    // Last, since the hook may replace the node through the reference; the replacement is not
    // walked again here.
    OnExpr(e);
}

void Walker::WalkTable(TableRef& t) {
    if (t.Sub) WalkSelect(*t.Sub);
    OnTable(t);
}

void Walker::WalkCore(SelectCore& c) {
    // Pushed before EnterCore and popped after LeaveCore, so both hooks find the block at
    // cores_.back().
    cores_.push_back(&c);
    EnterCore(c);
    if (c.Nested) WalkSelect(*c.Nested);
    for (auto& f : c.From) {
        WalkTable(f.Table);
        for (auto& j : f.Joins) WalkTable(j.Table);
    }
    // Join conditions wait until every table of the block has been through OnTable, as a condition
    // may name any of them.
    for (auto& f : c.From)
        for (auto& j : f.Joins) WalkExpr(j.On);
    for (auto& it : c.Items) WalkExpr(it.Value);
    WalkExpr(c.Where);
    WalkExpr(c.StartWith);
    WalkExpr(c.ConnectBy);
    for (auto& g : c.GroupBy) WalkExpr(g);
    WalkExpr(c.Having);
    WalkExpr(c.Limit);
    LeaveCore(c);
    cores_.pop_back();
}

void Walker::WalkSelect(Select& s) {
    EnterSelect(s);
    for (auto& w : s.With) WalkSelect(*w.Query);
    for (auto& c : s.Cores) WalkCore(c);
    // ORDER BY of a query sees the first block's tables.
    if (!s.Cores.empty()) cores_.push_back(&s.Cores[0]);
    for (auto& o : s.OrderBy) WalkExpr(o.Value);
    if (!s.Cores.empty()) cores_.pop_back();
    // Walked after the pop, so unlike ORDER BY the limit does not see the first block's tables.
    WalkExpr(s.Limit);
    LeaveSelect(s);
}

void Walker::WalkStatement(Statement& st) {
    if (st.Query) WalkSelect(*st.Query);
    if (st.Kind == StmtKind::Insert || st.Kind == StmtKind::Update || st.Kind == StmtKind::Delete ||
        st.Kind == StmtKind::LockTable)
        OnTable(st.Target);
    // DML expressions see the target as their table.
    SelectCore scope;
    // Built after OnTable, so the scope carries the target as the hook left it. The query of an
    // INSERT was walked earlier, without this scope.
    if (st.Kind == StmtKind::Update || st.Kind == StmtKind::Delete || st.Kind == StmtKind::Insert) {
        FromItem fi;
        fi.Table.Name = st.Target.Name;
        fi.Table.Alias = st.Target.Alias;
        fi.Table.HasAlias = st.Target.HasAlias;
        fi.Table.Physical = st.Target.Physical;
        fi.Table.ObjectName = st.Target.ObjectName;
        scope.From.push_back(std::move(fi));
        cores_.push_back(&scope);
    }
    for (auto& v : st.Values) WalkExpr(v);
    for (auto& a : st.Sets) WalkExpr(a.Value);
    WalkExpr(st.Where);
    for (auto& r : st.Returning) WalkExpr(r);
    for (auto& c : st.ColumnDefs) WalkExpr(c.Default);
    // A filled From marks that the scope was pushed; it must come off before the local variable
    // dies.
    if (!scope.From.empty()) cores_.pop_back();
    for (auto& b : st.Body) {
        // Block statements are walked by the block compiler, one by one.
        (void)b;
    }
    OnStatement(st);
}

// Flattens recursively, keeping the order from left to right: a AND (b AND c) gives a, b, c. A
// null expression gives an empty list.
std::vector<ExprPtr> SplitAnd(ExprPtr e) {
    std::vector<ExprPtr> out;
    if (!e) return out;
    if (e->Kind == ExprKind::Binary && e->Text == "AND") {
        auto l = SplitAnd(std::move(e->Args[0]));
        auto r = SplitAnd(std::move(e->Args[1]));
        for (auto& x : l) out.push_back(std::move(x));
        for (auto& x : r) out.push_back(std::move(x));
        return out;
    }
    // Looks through a single one-element list directly around an AND; an OR inside it, or a second
    // list, stays whole as one conjunct.
    if (e->Kind == ExprKind::List && e->Args.size() == 1 && e->Args[0]->Kind == ExprKind::Binary &&
        e->Args[0]->Text == "AND")
        return SplitAnd(std::move(e->Args[0]));
    out.push_back(std::move(e));
    return out;
}

// Builds a left-deep tree: a, b, c become (a AND b) AND c. Null parts are skipped, and with no
// parts left the result is null.
ExprPtr JoinAnd(std::vector<ExprPtr> parts) {
    ExprPtr r;
    for (auto& p : parts) {
        if (!p) continue;
        r = r ? Expr::MakeBinary("AND", std::move(r), std::move(p)) : std::move(p);
    }
    return r;
}

}  // namespace db::ora
