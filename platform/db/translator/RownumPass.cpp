// The ROWNUM pass (see Passes.h). A ROWNUM bound in WHERE limits the rows
// of its query block; Oracle counts rows before sorting, so with an ORDER BY
// any n rows would do, and the first n of the sort are as good an answer.
#include <cmath>
#include <limits>

#include "platform/db/Errors.h"
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Walker.h"
#include "platform/rtl/Format.h"

namespace db::ora {

namespace {

// Only the bare, unqualified name counts, so a column written with a table prefix does not match.
bool IsRownum(const Expr& e) {
    return e.Kind == ExprKind::Column && e.Parts.size() == 1 && e.Parts[0].Is("ROWNUM");
}

// Literals, binds and expressions built from them pass. A column, a star or a subquery does not,
// because the limit is one value for the whole query block and cannot depend on a row.
bool IsConstant(const Expr& e) {
    bool constant = true;
    VisitShallow(const_cast<Expr&>(e), [&](Expr& x) {
        if (x.Kind == ExprKind::Column || x.Kind == ExprKind::Star || x.Sub) constant = false;
    });
    return constant && !e.Sub;
}

bool HasRownum(const Expr& e) {
    bool found = false;
    VisitShallow(const_cast<Expr&>(e), [&](Expr& x) {
        if (IsRownum(x)) found = true;
    });
    return found;
}

// A call with an OVER clause is left out because it keeps one output row per input row and so does
// not collapse the block.
bool IsAggregateCall(const Expr& e) {
    if (e.Kind != ExprKind::Function || e.Over || e.Parts.size() != 1) return false;
    std::string n = e.LastName();
    return n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "WM_CONCAT";
}

// Limit for "ROWNUM op k"; nullptr when the predicate is always true.
ExprPtr LimitFor(const std::string& op, ExprPtr k) {
    // Moves k into the raw node, so it may run only once per call. Each \x01 in the text is
    // replaced by the next entry of Args when the text is written.
    auto raw = [&](const char* text) {
        auto r = Expr::MakeRaw(text);
        r->Args.push_back(std::move(k));
        return r;
    };
    if (k->Kind == ExprKind::Literal && k->Lit == LiteralType::Number) {
        // A bound past any table's rows (1e308, or 1e400 which is beyond a
        // double) is no limit: it is clamped to the largest row count.
        double v = HUGE_VAL;
        rtl::TryCTextToFloat(k->Text, v);
        // Kept below the largest long long (about 9.22e18), since casting a double outside the
        // integer's range is undefined.
        const double most = 9.0e18;
        auto count = [&](double x) { return x >= most ? std::numeric_limits<long long>::max() : static_cast<long long>(x); };
        // Oracle numbers a row only when it is accepted, so the first candidate stays 1 until one
        // passes. ROWNUM = 2 or ROWNUM > 1 therefore accepts nothing and gives 0, while ROWNUM > 0
        // or ROWNUM >= 1 holds for every row and gives nullptr.
        long long n = 0;
        if (op == "<=") n = v < 0 ? 0 : count(v);
        else if (op == "<") n = v <= 1 ? 0 : count(v - 1e-9);
        else if (op == "=") n = v == 1 ? 1 : 0;
        else if (op == ">") {
            if (v < 1) return nullptr;
            n = 0;
        } else if (op == ">=") {
            if (v <= 1) return nullptr;
            n = 0;
        }
        return Expr::MakeLiteral(LiteralType::Number, std::to_string(n));
    }
    // Emitter::PgRaw finds these texts by exact match to put in the server's form, so a change of
    // wording or spacing here needs the same change there.
    if (op == "<=") return raw("MAX(CAST(ORA_FLOOR(\x01) AS INTEGER), 0)");
    if (op == "<") return raw("MAX(CAST(ORA_CEIL(\x01) AS INTEGER) - 1, 0)");
    if (op == "=") return raw("(CASE WHEN \x01 = 1 THEN 1 ELSE 0 END)");
    if (op == ">") return raw("(CASE WHEN \x01 < 1 THEN -1 ELSE 0 END)");
    if (op == ">=") return raw("(CASE WHEN \x01 <= 1 THEN -1 ELSE 0 END)");
    throw ETranslateError("ROWNUM compared with " + op + " is not supported");
}

class Rownum : public Walker {
protected:
    void EnterCore(SelectCore& c) override {
        if (!c.Where || !HasRownum(*c.Where)) return;
        std::vector<ExprPtr> keep;
        ExprPtr limit;
        bool limited = false;
        // SplitAnd takes the condition over, so every conjunct that is not turned into a limit
        // must go through keep to get back into the WHERE.
        for (auto& conj : SplitAnd(std::move(c.Where))) {
            // e looks through lists of one item, while conj goes on owning the whole conjunct.
            Expr* e = conj.get();
            while (e->Kind == ExprKind::List && e->Args.size() == 1) e = e->Args[0].get();
            static const char* const ops[] = {"=", "<", "<=", ">", ">="};
            // Stays empty for any other operator, which sends a conjunct such as ROWNUM <> 3 on to
            // the error below.
            std::string op;
            if (e->Kind == ExprKind::Binary)
                for (const char* o : ops)
                    if (e->Text == o) op = o;
            if (!op.empty() && (IsRownum(*e->Args[0]) || IsRownum(*e->Args[1]))) {
                bool left = IsRownum(*e->Args[0]);
                // This leaves a hole in the comparison, so from here the conjunct must be dropped
                // or the pass must fail; it can no longer be kept.
                ExprPtr k = std::move(e->Args[left ? 1 : 0]);
                if (!IsConstant(*k)) throw ETranslateError("ROWNUM compared with a column is not supported", e->Pos);
                // 5 >= ROWNUM becomes ROWNUM <= 5 and gives the limit 5; "=" reads the same both
                // ways.
                if (!left) {  // k op ROWNUM -> ROWNUM op' k
                    if (op == "<") op = ">";
                    else if (op == "<=") op = ">=";
                    else if (op == ">") op = "<";
                    else if (op == ">=") op = "<=";
                }
                ExprPtr l = LimitFor(op, std::move(k));
                if (!l) continue;
                if (!limited) {
                    limit = std::move(l);
                    limited = true;
                } else {
                    // ROWNUM <= 10 AND ROWNUM < 5 gives MIN(10, 4).
                    auto both = Expr::MakeRaw("MIN(\x01, \x01)");
                    both->Args.push_back(std::move(limit));
                    both->Args.push_back(std::move(l));
                    limit = std::move(both);
                }
                continue;
            }
            // Reached when ROWNUM sits under an OR or inside arithmetic, as in ROWNUM + 1 <= 5,
            // where no single row limit can be read off.
            if (HasRownum(*conj)) throw ETranslateError("ROWNUM in this condition is not supported", conj->Pos);
            keep.push_back(std::move(conj));
        }
        // Must come before the return below, or a block whose only bound was ROWNUM > 0 would lose
        // its other conditions.
        c.Where = JoinAnd(std::move(keep));
        if (!limited) return;
        // Oracle applies ROWNUM before grouping, but a row limit cuts the finished result:
        // COUNT(*) with ROWNUM <= 5 counts at most 5 rows, while a limit of 5 would leave the
        // single row with the full count.
        bool aggregate = c.Distinct || !c.GroupBy.empty();
        for (auto& it : c.Items)
            if (it.Value)
                VisitShallow(*it.Value, [&](Expr& x) {
                    if (IsAggregateCall(x)) aggregate = true;
                });
        if (aggregate)
            throw ETranslateError("ROWNUM in a query block with DISTINCT, GROUP BY or aggregates is not supported");
        c.Limit = std::move(limit);
    }

    // Replaces the node in place through the owning pointer.
    void OnExpr(ExprPtr& e) override {
        if (!IsRownum(*e)) return;
        auto rn = Expr::MakeCall("ROW_NUMBER", {});
        rn->Over = std::make_unique<OverClause>();
        e = std::move(rn);
    }
};

}  // namespace

void RownumPass(Statement& st) {
    Rownum w;
    w.WalkStatement(st);
}

}  // namespace db::ora
