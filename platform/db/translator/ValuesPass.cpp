// The values pass (see Passes.h): Oracle's rules for values that SQLite
// treats otherwise. '' is NULL; || ignores NULL operands (and gives NULL
// only when every operand is NULL or empty); / divides as decimals even
// when both operands are integers; NULLs sort last ascending and first
// descending unless the query says otherwise.
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Walker.h"

namespace db::ora {

namespace {

constexpr size_t kMaxConcatArgs = 100;

class Values : public Walker {
protected:
    void OnExpr(ExprPtr& e) override {
        if (e->Kind == ExprKind::Literal && e->Lit == LiteralType::String && e->Text.empty()) {
            e->Lit = LiteralType::Null;
            return;
        }
        if (e->Over) Defaults(e->Over->OrderBy);
        if (e->Kind != ExprKind::Binary) return;
        if (e->Text == "||") {
            auto call = Expr::MakeCall("ORA_CONCAT", {});
            call->Pos = e->Pos;
            for (auto& a : e->Args) {
                // Joined into one call, within SQLite's limit on a function's arguments.
                if (a->Kind == ExprKind::Function && a->Parts.size() == 1 && a->Parts[0].Name == "ORA_CONCAT" &&
                    a->Text == "CONCAT" && call->Args.size() + a->Args.size() + 1 <= kMaxConcatArgs)
                    for (auto& inner : a->Args) call->Args.push_back(std::move(inner));
                else
                    call->Args.push_back(std::move(a));
            }
            call->Text = "CONCAT";
            e = std::move(call);
        } else if (e->Text == "/") {
            auto call = Expr::MakeCall("ORA_DIV", {});
            call->Pos = e->Pos;
            call->Args = std::move(e->Args);
            e = std::move(call);
        }
    }

    void LeaveSelect(Select& s) override { Defaults(s.OrderBy); }

private:
    static void Defaults(std::vector<OrderItem>& items) {
        for (auto& o : items)
            if (o.Nulls.empty()) o.Nulls = o.Desc ? "FIRST" : "LAST";
    }
};

}  // namespace

void ValuesPass(Statement& st) {
    Values w;
    w.WalkStatement(st);
}

}  // namespace db::ora
