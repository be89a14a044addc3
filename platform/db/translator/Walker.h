// Traversal of the syntax tree shared by the rewrite passes. A pass
// overrides the hooks it needs: EnterCore before a query block's parts are
// visited, LeaveCore after; OnExpr after an expression's operands (so a
// pass sees its operands already rewritten) and may replace the node.
#pragma once

#include <vector>

#include "platform/db/translator/Ast.h"

namespace db::ora {

class Walker {
public:
    Walker();
    virtual ~Walker();
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    void WalkStatement(Statement& st);
    void WalkSelect(Select& s);
    void WalkCore(SelectCore& c);
    void WalkExpr(ExprPtr& e);
    void WalkTable(TableRef& t);

protected:
    virtual void EnterSelect(Select&) {}
    virtual void LeaveSelect(Select&) {}
    virtual void EnterCore(SelectCore&) {}
    virtual void LeaveCore(SelectCore&) {}
    virtual void OnTable(TableRef&) {}
    virtual void OnExpr(ExprPtr&) {}
    virtual void OnStatement(Statement&) {}

    // Query blocks being visited, innermost last. Its memory is the
    // thread's, reused by the walkers of one statement after another.
    std::vector<SelectCore*> cores_;
};

// Splits an AND tree into its conjuncts (moving them out) and joins them back.
std::vector<ExprPtr> SplitAnd(ExprPtr e);
ExprPtr JoinAnd(std::vector<ExprPtr> parts);

// Calls f on every expression node below e (e included), not entering subqueries.
template <class F>
void VisitShallow(Expr& e, F&& f) {
    f(e);
    for (auto& a : e.Args)
        if (a) VisitShallow(*a, f);
}

}  // namespace db::ora
