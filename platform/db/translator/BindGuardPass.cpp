// The bind guard pass (see Passes.h). A condition such as
//   (:FLAG = 0) OR (T.COL = :VALUE AND :FLAG = 1)
// reads a column, so SQLite tests it on every row, and when :FLAG is unset
// every row is read to find that none passes. Each branch of that OR is
// NULL without :FLAG, so the WHERE may also say ":FLAG IS NOT NULL": a
// term without columns, which SQLite tests once before it reads a row.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Walker.h"

namespace db::ora {

namespace {

using Names = std::vector<std::string>;

void Add(Names& to, const Names& from) {
    for (const auto& n : from)
        if (std::find(to.begin(), to.end(), n) == to.end()) to.push_back(n);
}

const Expr& Bare(const Expr& e) {
    const Expr* x = &e;
    while (x->Kind == ExprKind::List && x->Args.size() == 1 && x->Args[0]) x = x->Args[0].get();
    return *x;
}

// Binds without which the value e is NULL: read through operators and the
// type pass's conversions, which give NULL for a NULL operand.
Names ValueBinds(const Expr& x) {
    const Expr& e = Bare(x);
    Names out;
    switch (e.Kind) {
    case ExprKind::Bind: out.push_back(e.Text); break;
    case ExprKind::Unary:
        if ((e.Text == "-" || e.Text == "+") && e.Args.size() == 1 && e.Args[0]) out = ValueBinds(*e.Args[0]);
        break;
    case ExprKind::Binary:
        if (e.Text == "+" || e.Text == "-" || e.Text == "*")
            for (const auto& a : e.Args)
                if (a) Add(out, ValueBinds(*a));
        break;
    case ExprKind::Function: {
        if (e.Text == "ROUTINE" || e.Parts.size() != 1 || e.Over || e.StarArg || e.Distinct) break;
        const Ident& name = e.Parts[0];
        if (name.UpperIs("ORA_AS_NUMBER") || name.UpperIs("ORA_AS_DATE") || name.UpperIs("ORA_DEC") ||
            name.UpperIs("ORA_DIV"))
            for (const auto& a : e.Args)
                if (a) Add(out, ValueBinds(*a));
        break;
    }
    default: break;
    }
    return out;
}

bool IsComparison(const std::string& op) {
    return op == "=" || op == "<>" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Binds without which the condition e is not true (NULL or false).
Names ConditionBinds(const Expr& x) {
    const Expr& e = Bare(x);
    Names out;
    switch (e.Kind) {
    case ExprKind::Binary:
        if (e.Text == "AND" || IsComparison(e.Text)) {
            const bool condition = e.Text == "AND";
            for (const auto& a : e.Args)
                if (a) Add(out, condition ? ConditionBinds(*a) : ValueBinds(*a));
        } else if (e.Text == "OR" && e.Args.size() == 2 && e.Args[0] && e.Args[1]) {
            const Names l = ConditionBinds(*e.Args[0]), r = ConditionBinds(*e.Args[1]);
            for (const auto& n : l)
                if (std::find(r.begin(), r.end(), n) != r.end()) out.push_back(n);
        }
        break;
    case ExprKind::Like:
        for (size_t i = 0; i < e.Args.size() && i < 2; ++i)
            if (e.Args[i]) Add(out, ValueBinds(*e.Args[i]));
        break;
    case ExprKind::Between:
        // x NOT BETWEEN a AND b is x < a OR x > b: only x's binds decide it.
        for (size_t i = 0; i < e.Args.size() && i < (e.Negated ? 1u : 3u); ++i)
            if (e.Args[i]) Add(out, ValueBinds(*e.Args[i]));
        break;
    case ExprKind::In:
        if (!e.Args.empty() && e.Args[0]) out = ValueBinds(*e.Args[0]);
        break;
    default: break;
    }
    return out;
}

ExprPtr IsSet(const std::string& bind) {
    auto b = Expr::Make(ExprKind::Bind);
    b->Text = bind;
    b->Type = TypeClass::Bind;
    auto e = Expr::Make(ExprKind::IsNull);
    e->Negated = true;
    e->Args.push_back(std::move(b));
    return e;
}

// Adds the guards of the ORs among the conjuncts of a WHERE.
void Guard(ExprPtr& where) {
    if (!where) return;
    Names guards;
    bool anyOr = false;
    {
        std::vector<const Expr*> stack{where.get()};
        while (!stack.empty()) {
            const Expr& e = Bare(*stack.back());
            stack.pop_back();
            if (e.Kind == ExprKind::Binary && e.Text == "AND") {
                for (const auto& a : e.Args)
                    if (a) stack.push_back(a.get());
            } else if (e.Kind == ExprKind::Binary && e.Text == "OR") {
                anyOr = true;
                Add(guards, ConditionBinds(e));
            }
        }
    }
    if (!anyOr || guards.empty()) return;
    // The condition as it was (in parentheses), then the guards: the binds
    // keep the places they have in the condition.
    std::vector<ExprPtr> parts;
    auto cond = Expr::Make(ExprKind::List);
    cond->Args.push_back(std::move(where));
    parts.push_back(std::move(cond));
    for (const auto& g : guards) parts.push_back(IsSet(g));
    where = JoinAnd(std::move(parts));
}

class BindGuards : public Walker {
protected:
    void LeaveCore(SelectCore& c) override {
        if (!c.ConnectBy && !c.StartWith) Guard(c.Where);
    }
    void OnStatement(Statement& st) override {
        if (st.Kind == StmtKind::Update || st.Kind == StmtKind::Delete) Guard(st.Where);
    }
};

}  // namespace

void BindGuardPass(Statement& st) {
    if (st.Kind == StmtKind::Block) return;
    BindGuards w;
    w.WalkStatement(st);
}

}  // namespace db::ora
