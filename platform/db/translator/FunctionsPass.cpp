// The functions pass (see Passes.h): Oracle's built-in functions to the
// engine's ORA_* functions or to SQLite's own where they agree, and CAST to
// Oracle types. Also the type inference that TO_CHAR, TRUNC and ROUND need
// to tell a date from a number, and that the result columns report.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>

#include "platform/db/Errors.h"
#include "platform/db/OracleFormat.h"
#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Walker.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

namespace db::ora {

using db::IsNumberModel;

// Answers for sized forms too, so "TIMESTAMP(6)" is a date type. An empty type, which InferType
// returns for "unknown", is not one. The test of the first letter only spares the two prefix
// comparisons for the other types.
bool IsDateType(const std::string& type) {
    const std::string_view t(type);
    if (t.empty() || (t[0] != 'D' && t[0] != 'T')) return false;
    return t.starts_with("DATE") || t.starts_with("TIMESTAMP");
}

namespace {

// Keyed by the names that stand in the tree after the rewrite, in upper case, because InferType
// also meets calls that are already rewritten. The map is built on the first call and shared from
// then on. A new engine function with a fixed result needs its entry here, or its type stays
// unknown.
const std::map<std::string, std::string>& FixedResultTypes() {
    static const std::map<std::string, std::string> m = {
        {"ORA_SYSDATE", "DATE"}, {"ORA_TO_DATE", "DATE"}, {"ORA_ADD_MONTHS", "DATE"},
        {"ORA_LAST_DAY", "DATE"}, {"ORA_TRUNC_DATE", "DATE"}, {"ORA_ROUND_DATE", "DATE"},
        {"ORA_NEXT_DAY", "DATE"},
        {"ORA_TO_CHAR", "VARCHAR2"}, {"ORA_CONCAT", "VARCHAR2"}, {"ORA_SUBSTR", "VARCHAR2"},
        {"ORA_UPPER", "VARCHAR2"}, {"ORA_LOWER", "VARCHAR2"}, {"ORA_INITCAP", "VARCHAR2"},
        {"ORA_LPAD", "VARCHAR2"}, {"ORA_RPAD", "VARCHAR2"}, {"ORA_TRIM", "VARCHAR2"},
        {"ORA_LTRIM", "VARCHAR2"}, {"ORA_RTRIM", "VARCHAR2"}, {"ORA_REPLACE", "VARCHAR2"},
        {"ORA_TRANSLATE", "VARCHAR2"}, {"ORA_CHR", "VARCHAR2"}, {"ORA_USER", "VARCHAR2"},
        {"GROUP_CONCAT", "VARCHAR2"}, {"ORA_CAST_TEXT", "VARCHAR2"},
        {"ORA_TO_NUMBER", "NUMBER"}, {"ORA_DIV", "NUMBER"}, {"COUNT", "NUMBER"}, {"SUM", "NUMBER"},
        {"AVG", "NUMBER"}, {"ORA_LENGTH", "NUMBER"}, {"ORA_INSTR", "NUMBER"}, {"ORA_MOD", "NUMBER"},
        {"ORA_CEIL", "NUMBER"}, {"ORA_FLOOR", "NUMBER"}, {"ORA_ASCII", "NUMBER"}, {"ABS", "NUMBER"},
        {"ORA_MONTHS_BETWEEN", "NUMBER"}, {"ORA_NEXTVAL", "NUMBER"}, {"ORA_CURRVAL", "NUMBER"},
        {"ROW_NUMBER", "NUMBER"}, {"RANK", "NUMBER"}, {"DENSE_RANK", "NUMBER"}, {"ORA_SIGN", "NUMBER"},
        {"ORA_POWER", "NUMBER"}, {"ORA_SQRT", "NUMBER"}, {"ORA_EXTRACT", "NUMBER"},
        {"ORA_CAST_NUMBER", "NUMBER"}, {"ORA_AS_NUMBER", "NUMBER"}, {"ORA_AS_DATE", "DATE"},
        {"ORA_DEC", "NUMBER"}, {"ORA_STORE_NUMBER", "NUMBER"}, {"ORA_TEXT", "VARCHAR2"}};
    return m;
}

// The qualifier must come in upper case. A table with an alias answers to the alias alone, as in
// Oracle: for "EMP E", the qualifier E matches and EMP does not. The result points into core and
// is valid only while its From list is left as it is.
const TableRef* FindTable(const SelectCore& core, const std::string& qualifier) {
    for (const auto& f : core.From) {
        auto match = [&](const TableRef& t) {
            if (t.HasAlias) return t.Alias.UpperIs(qualifier);
            return !t.Name.empty() && t.Name.back().UpperIs(qualifier);
        };
        if (match(f.Table)) return &f.Table;
        for (const auto& j : f.Joins)
            if (match(j.Table)) return &j.Table;
    }
    return nullptr;
}

// Finds the type of one column, given in upper case, by looking through inline views down to a
// catalog table. An empty result means unknown.
std::string TypeFromTable(const TableRef& t, const std::string& column, const Catalog& cat) {
    if (t.Sub) {
        if (t.Sub->Cores.empty()) return {};
        // The first core names the columns of a compound query, so the others are not looked at.
        SelectCore& core = t.Sub->Cores[0];
        for (auto& it : core.Items) {
            if (!it.Value) continue;
            std::string name = it.HasAlias ? it.Alias.Upper()
                               : it.Value->Kind == ExprKind::Column ? it.Value->LastName() : std::string();
            // The expression is typed with the view's own core as its whole scope, so the names of
            // the outer query cannot leak into it. A match by name ends the search even when its
            // type is unknown.
            if (name == column) return InferType(*it.Value, {&core}, cat);
            if (it.Value->Kind == ExprKind::Star) {
                if (it.Value->Parts.empty()) {
                    for (const auto& f : core.From) {
                        std::string r = TypeFromTable(f.Table, column, cat);
                        if (!r.empty()) return r;
                    }
                } else if (const TableRef* inner = FindTable(core, it.Value->Parts.back().Upper())) {
                    std::string r = TypeFromTable(*inner, column, cat);
                    if (!r.empty()) return r;
                }
            }
        }
        return {};
    }
    // The catalog is asked by physical name; a reference that has none gives an unknown type, not
    // an error.
    if (t.Physical.empty()) return {};
    return cat.ColumnType(t.Physical, column);
}

}  // namespace

// Works from the leaves up and returns an Oracle type name, with its size when known, or an empty
// string for "unknown". The last entry of scope is the innermost query block. It changes nothing
// in the tree and accepts calls both before and after their rewrite.
std::string InferType(const Expr& e, const std::vector<SelectCore*>& scope, const Catalog& cat) {
    switch (e.Kind) {
    case ExprKind::Literal:
        if (e.Lit == LiteralType::Number) return "NUMBER";
        if (e.Lit == LiteralType::String) return "VARCHAR2";
        return {};
    case ExprKind::Column: {
        std::string col = e.LastName();
        if (e.Parts.size() >= 2) {
            std::string q = e.Parts[e.Parts.size() - 2].Upper();
            // The innermost block that has a table of this qualifier decides, so an inner alias
            // hides the same alias further out, even when the column's type is not known there.
            for (auto it = scope.rbegin(); it != scope.rend(); ++it)
                if (const TableRef* t = FindTable(**it, q)) return TypeFromTable(*t, col, cat);
            return {};
        }
        // Without a qualifier, the first table that knows the column gives the type. Going from
        // the innermost block outwards lets a correlated column find its outer table when no inner
        // one has it.
        for (auto it = scope.rbegin(); it != scope.rend(); ++it) {
            for (const auto& f : (*it)->From) {
                std::string r = TypeFromTable(f.Table, col, cat);
                if (!r.empty()) return r;
                for (const auto& j : f.Joins) {
                    r = TypeFromTable(j.Table, col, cat);
                    if (!r.empty()) return r;
                }
            }
        }
        return {};
    }
    case ExprKind::Function: {
        const std::string name = e.Parts.empty() ? std::string() : UpperAscii(e.Parts.back().Name);
        const std::string_view n(name);  // compared by length first
        // A width written as a literal is the width of the result.
        auto literalWidth = [&](size_t i) -> std::string {
            // ORA_LPAD(x, 10) has the literal 10 as argument 1 and so gives VARCHAR2(10); a
            // computed width gives plain VARCHAR2.
            if (i < e.Args.size() && e.Args[i]->Kind == ExprKind::Literal && e.Args[i]->Lit == LiteralType::Number)
                return "VARCHAR2(" + e.Args[i]->Text + ")";
            return "VARCHAR2";
        };
        // Has to come before the lookup in the fixed types, which would answer with a VARCHAR2
        // without width.
        if (n == "ORA_CAST_TEXT" || n == "ORA_LPAD" || n == "ORA_RPAD") return literalWidth(1);
        auto fixed = FixedResultTypes().find(name);
        if (fixed != FixedResultTypes().end()) return fixed->second;
        // These return one of their arguments, so the first argument of known type decides. In
        // IFNULL(NULL, ORA_SYSDATE()) the NULL has no type and the second argument makes the
        // result DATE.
        if (n == "IFNULL" || n == "COALESCE" || n == "MAX" || n == "MIN" || n == "ORA_TRUNC" ||
            n == "ORA_ROUND" || n == "NULLIF" || n == "ORA_GREATEST" || n == "ORA_LEAST" || n == "NVL" ||
            n == "FIRST_VALUE" || n == "LAST_VALUE" || n == "LAG" || n == "LEAD" || n == "ORA_SCALAR") {
            for (const auto& a : e.Args) {
                std::string t = InferType(*a, scope, cat);
                if (!t.empty()) return t;
            }
        }
        return {};
    }
    case ExprKind::Case: {
        // Args holds the operand if there is one, then WHEN and THEN in turn, then the ELSE if
        // there is one. With an operand, two pairs and an ELSE there are 6 entries: i starts at 1,
        // whenEnd is 5, and the results read are 2 and 4, then the ELSE at 5.
        size_t i = e.HasOperand ? 1 : 0;
        size_t whenEnd = e.Args.size() - (e.HasElse ? 1 : 0);
        for (; i + 1 < e.Args.size() && i < whenEnd; i += 2) {
            std::string t = InferType(*e.Args[i + 1], scope, cat);
            if (!t.empty()) return t;
        }
        if (e.HasElse) return InferType(*e.Args.back(), scope, cat);
        return {};
    }
    case ExprKind::Binary: {
        const std::string_view op(e.Text);
        if (op == "+" || op == "-") {
            std::string l = InferType(*e.Args[0], scope, cat), r = InferType(*e.Args[1], scope, cat);
            // The difference of two dates is a number of days, while a date plus or minus a number
            // stays a date. An operand of unknown type is treated as a number, so an unknown
            // column + 1 is NUMBER.
            if (IsDateType(l) && IsDateType(r)) return op == "-" ? "NUMBER" : "DATE";
            if (IsDateType(l) || (op == "+" && IsDateType(r))) return "DATE";
            return "NUMBER";
        }
        if (op == "*" || op == "/") return "NUMBER";
        if (op == "||") return "VARCHAR2";
        return {};
    }
    case ExprKind::Unary:
        if (e.Text == "-" || e.Text == "+") return InferType(*e.Args[0], scope, cat);
        return {};
    case ExprKind::List:
        // A list of one is an expression in parentheses and has the type of what is inside; a
        // longer list has no single type.
        return e.Args.size() == 1 ? InferType(*e.Args[0], scope, cat) : std::string();
    case ExprKind::SubQuery:
        // A scalar subquery has the type of its first item. Its core is added to a copy of the
        // scope as the innermost block, so its own columns win, correlated ones still resolve
        // outwards and the caller's scope is unchanged.
        if (e.Sub && !e.Sub->Cores.empty() && !e.Sub->Cores[0].Items.empty() && e.Sub->Cores[0].Items[0].Value) {
            std::vector<SelectCore*> inner = scope;
            inner.push_back(&e.Sub->Cores[0]);
            return InferType(*e.Sub->Cores[0].Items[0].Value, inner, cat);
        }
        return {};
    case ExprKind::Cast:
        // The text of a Cast node is its target type as written, size included; Functions::Cast
        // reads the same text.
        return e.Text;
    default:
        return {};
    }
}

namespace {

// Splits a type into its base name, which is returned, and its sizes. Both n and s are reset
// first, so -1 tells the caller that the type gave no such number.
std::string TypeSize(const std::string& type, int& n, int& s) {
    // "VARCHAR2(40)" -> "VARCHAR2", n = 40; "NUMBER(10,2)" -> n = 10, s = 2
    n = -1;
    s = -1;
    size_t open = type.find('(');
    if (open == std::string::npos) return type;
    std::string base = type.substr(0, open);
    std::string inside = type.substr(open + 1, type.find(')') - open - 1);
    size_t comma = inside.find(',');
    try {
        // stoi reads the leading digits and ignores what follows, so "10 CHAR" gives 10. It throws
        // when there are none: "(*,2)" fails on the star before the scale is read and leaves both
        // n and s at -1.
        n = std::stoi(inside.substr(0, comma));
        if (comma != std::string::npos) s = std::stoi(inside.substr(comma + 1));
    } catch (const std::exception&) {
        n = -1;  // "(*)" or "(10 CHAR)": no usable size
    }
    return base;
}

// Rewrites calls and casts in the tree itself, either by renaming the node or by putting another
// in its place. Names are tried in a fixed order: the special one-argument TO_NUMBER, the table of
// plain renames, the names kept as they are, the functions that need a new shape, and last the
// routines of the catalog. A name found nowhere is an error.
class Functions : public Walker {
public:
    explicit Functions(const Catalog& cat) : cat_(cat) {}

protected:
    void OnExpr(ExprPtr& e) override {
        if (e->Kind == ExprKind::Cast) {
            Cast(e);
            return;
        }
        // Leaves alone qualified names, quoted names and calls marked "ROUTINE". The mark is set
        // at the end of Rewrite; without this test, a second visit would look up the routine's SQL
        // name as if it were an Oracle name.
        if (e->Kind != ExprKind::Function || e->Parts.size() != 1 || e->Text == "ROUTINE" || e->Parts[0].Quoted)
            return;
        std::string name = e->LastName();
        if (name.rfind("ORA_", 0) == 0) return;  // written by an earlier pass
        Rewrite(name, e);
    }

private:
    const Catalog& cat_;

    // cores_ comes from Walker and is the scope at the expression being visited. The answer
    // therefore holds only during the visit.
    std::string TypeOf(const Expr& x) { return InferType(x, cores_, cat_); }

    // Both bounds are inclusive. The error carries the name as it stands in the node, so the check
    // belongs before Rename if the user is to see the Oracle name.
    static void Arity(const Expr& e, size_t lo, size_t hi) {
        if (e.Args.size() < lo || e.Args.size() > hi)
            throw EDbError(909, "invalid number of arguments (" + e.LastName() + ")");
    }
    // Replaces the whole name with one unquoted part; the arguments and the node's Text stay.
    static void Rename(Expr& e, const char* name) {
        e.Parts = {Ident{name, false}};
    }
    static bool IsStringLiteral(const Expr& e) {
        return e.Kind == ExprKind::Literal && e.Lit == LiteralType::String;
    }

    // The operand is taken out of the node first, because assigning to e destroys the old node.
    // From then on e->Args[0] is empty, so each branch has to put value into the new tree or
    // throw.
    void Cast(ExprPtr& e) {
        int n, s;
        std::string base = TypeSize(e->Text, n, s);
        ExprPtr value = std::move(e->Args[0]);
        if (base == "VARCHAR2" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR2" || base == "NCHAR") {
            std::vector<ExprPtr> args;
            args.push_back(std::move(value));
            // CAST(x AS VARCHAR2(40)) becomes ORA_CAST_TEXT(x, 40), and InferType reads the 40
            // back as the result's width. Without a size, 4000 is used.
            args.push_back(Expr::MakeLiteral(LiteralType::Number, std::to_string(n < 0 ? 4000 : n)));
            e = Expr::MakeCall("ORA_CAST_TEXT", std::move(args));
        } else if (base == "NUMBER" || base == "INTEGER" || base == "INT" || base == "DECIMAL" ||
                   base == "NUMERIC" || base == "SMALLINT") {
            std::vector<ExprPtr> args;
            args.push_back(std::move(value));
            bool integer = base == "INTEGER" || base == "INT" || base == "SMALLINT";
            // Only the scale is passed on: NUMBER(10,2) gives 2, the integer types give 0, and a
            // type without a scale gives -1.
            args.push_back(Expr::MakeLiteral(LiteralType::Number, std::to_string(integer ? 0 : s)));
            e = Expr::MakeCall("ORA_CAST_NUMBER", std::move(args));
        } else if (base == "DATE") {
            // No call is written for DATE: the operand takes the place of the cast, and the type
            // seen afterwards is the operand's own.
            e = std::move(value);
        } else if (base == "FLOAT" || base == "BINARY_DOUBLE" || base == "BINARY_FLOAT") {
            // The \x01 stands in the raw text where the operand belongs; the operand itself
            // travels as the node's only argument.
            auto r = Expr::MakeRaw("CAST(\x01 AS REAL)");
            r->Args.push_back(std::move(value));
            e = std::move(r);
        } else {
            throw ETranslateError("CAST to " + e->Text + " is not supported", e->Pos);
        }
    }

    // Takes the pointer by reference so that it can swap the whole node. e refers to the node ep
    // owns on entry, so once ep is assigned e is dangling, and such a branch must return without
    // touching it.
    void Rewrite(const std::string& name, ExprPtr& ep) {
        Expr& e = *ep;
        const std::string_view n(name);  // compared by length first
        // Oracle name, engine name, then the smallest and largest number of arguments. The order
        // of the arguments does not change, so a function that needs them moved, added or dropped
        // cannot be listed here.
        static const std::map<std::string, std::pair<const char*, std::pair<int, int>>> simple = {
            {"SUBSTR", {"ORA_SUBSTR", {2, 3}}},       {"SUBSTRB", {"ORA_SUBSTR", {2, 3}}},
            {"INSTR", {"ORA_INSTR", {2, 4}}},         {"LPAD", {"ORA_LPAD", {2, 3}}},
            {"RPAD", {"ORA_RPAD", {2, 3}}},           {"LTRIM", {"ORA_LTRIM", {1, 2}}},
            {"RTRIM", {"ORA_RTRIM", {1, 2}}},         {"REPLACE", {"ORA_REPLACE", {2, 3}}},
            {"TRANSLATE", {"ORA_TRANSLATE", {3, 3}}}, {"LENGTH", {"ORA_LENGTH", {1, 1}}},
            {"LENGTHB", {"ORA_LENGTH", {1, 1}}},      {"UPPER", {"ORA_UPPER", {1, 1}}},
            {"LOWER", {"ORA_LOWER", {1, 1}}},         {"INITCAP", {"ORA_INITCAP", {1, 1}}},
            {"ABS", {"ABS", {1, 1}}},                 {"MOD", {"ORA_MOD", {2, 2}}},
            {"CEIL", {"ORA_CEIL", {1, 1}}},           {"FLOOR", {"ORA_FLOOR", {1, 1}}},
            {"SIGN", {"ORA_SIGN", {1, 1}}},           {"POWER", {"ORA_POWER", {2, 2}}},
            {"SQRT", {"ORA_SQRT", {1, 1}}},           {"GREATEST", {"ORA_GREATEST", {1, 255}}},
            {"LEAST", {"ORA_LEAST", {1, 255}}},       {"ADD_MONTHS", {"ORA_ADD_MONTHS", {2, 2}}},
            {"LAST_DAY", {"ORA_LAST_DAY", {1, 1}}},   {"MONTHS_BETWEEN", {"ORA_MONTHS_BETWEEN", {2, 2}}},
            {"NEXT_DAY", {"ORA_NEXT_DAY", {2, 2}}},   {"CHR", {"ORA_CHR", {1, 1}}},
            {"ASCII", {"ORA_ASCII", {1, 1}}},         {"TO_NUMBER", {"ORA_TO_NUMBER", {1, 3}}},
            {"TO_DATE", {"ORA_TO_DATE", {1, 3}}},     {"NVL", {"IFNULL", {2, 2}}},
            {"NULLIF", {"NULLIF", {2, 2}}},           {"EXTRACT", {"ORA_EXTRACT", {2, 2}}},
            {"TRIM", {"ORA_TRIM", {3, 3}}}};
        if (n == "TO_NUMBER" && e.Args.size() == 1) {
            // A number is its own TO_NUMBER: the value as it is, so that an
            // ORDER BY or a comparison on it can use the column's index.
            int size, scale;
            // TypeSize strips the size, so a NUMBER(10,2) column qualifies as NUMBER. An argument
            // of text or unknown type goes on to the table below and becomes ORA_TO_NUMBER.
            const std::string base = TypeSize(TypeOf(*e.Args[0]), size, scale);
            if (base == "NUMBER" || base == "INTEGER" || base == "FLOAT") {
                // The argument is moved to a local first, so that it no longer belongs to the node
                // that the next assignment destroys.
                ExprPtr only = std::move(e.Args[0]);
                ep = std::move(only);
                return;
            }
        }
        auto s = simple.find(name);
        if (s != simple.end()) {
            // With a lower bound of 3 and an upper bound of 0 no count can pass, so a TRIM node
            // without the "TRIM-FROM" mark is always refused with error 909.
            if (n == "TRIM" && e.Text != "TRIM-FROM") Arity(e, 3, 0);
            Arity(e, s->second.second.first, s->second.second.second);
            Rename(e, s->second.first);
            return;
        }
        // These keep their names, and their argument counts are not checked here.
        static constexpr std::string_view passThrough[] = {"COUNT", "SUM", "AVG", "MIN", "MAX", "COALESCE",
                                                           "ROW_NUMBER", "RANK", "DENSE_RANK", "LAG", "LEAD",
                                                           "FIRST_VALUE", "LAST_VALUE", "NTILE"};
        for (std::string_view p : passThrough)
            if (n == p) {
                // SQLite's COALESCE needs at least two arguments; with one, the result is that
                // argument anyway.
                if (n == "COALESCE" && e.Args.size() == 1) {
                    ExprPtr only = std::move(e.Args[0]);
                    ep = std::move(only);
                    return;
                }
                // SQLite reads MIN and MAX with several arguments as scalar functions, not
                // aggregates, so that form goes to the functions that also serve LEAST and
                // GREATEST.
                if ((n == "MIN" || n == "MAX") && e.Args.size() > 1) Rename(e, n == "MIN" ? "ORA_LEAST" : "ORA_GREATEST");
                return;
            }
        // NVL2(a, b, c) becomes CASE WHEN a IS NOT NULL THEN b ELSE c END. Negated turns the
        // IsNull node into IS NOT NULL.
        if (n == "NVL2") {
            Arity(e, 3, 3);
            auto c = Expr::Make(ExprKind::Case, e.Pos);
            auto test = Expr::Make(ExprKind::IsNull);
            test->Negated = true;
            test->Args.push_back(std::move(e.Args[0]));
            c->Args.push_back(std::move(test));
            c->Args.push_back(std::move(e.Args[1]));
            c->Args.push_back(std::move(e.Args[2]));
            c->HasElse = true;
            ep = std::move(c);
            return;
        }
        if (n == "DECODE") {
            if (e.Args.size() < 3) throw EDbError(938, "not enough arguments for function (DECODE)");
            auto c = Expr::Make(ExprKind::Case, e.Pos);
            // The value is not counted and the division drops a default: DECODE(v, s1, r1, s2, r2,
            // d) has 6 arguments, and (6 - 1) / 2 gives 2 pairs; without d there are 5, again 2
            // pairs.
            size_t pairs = (e.Args.size() - 1) / 2;
            // DECODE matches NULL with NULL, so each search is an IS test of
            // the value. A value that is itself an expression would be copied
            // into every test (nested DECODEs would grow with each level), so
            // it becomes CASE's operand, once: NULL on either side is replaced
            // by a blob that no column holds, which matches only itself.
            const Expr& value = *e.Args[0];
            // Columns, binds and literals are cheap to repeat and get one IS test per pair:
            // DECODE(a, 1, 'x', 'y') becomes CASE WHEN a IS 1 THEN 'x' ELSE 'y' END. With S as the
            // blob, DECODE(f(a), b, 'x') becomes CASE IFNULL(f(a), S) WHEN IFNULL(b, S) THEN 'x'
            // END.
            const bool operand = value.Kind != ExprKind::Column && value.Kind != ExprKind::Bind &&
                                 value.Kind != ExprKind::Literal;
            // Makes a new node at each call, since a node has one owner and the blob may stand in
            // several tests.
            auto sentinel = [] { return Expr::MakeRaw("X'00DEC0DE00'"); };
            auto orSentinel = [&](ExprPtr x) {
                std::vector<ExprPtr> args;
                args.push_back(std::move(x));
                args.push_back(sentinel());
                return Expr::MakeCall("IFNULL", std::move(args));
            };
            if (operand) {
                c->HasOperand = true;
                // This empties e.Args[0], so the loop below may read the value only when operand
                // is false.
                c->Args.push_back(orSentinel(std::move(e.Args[0])));
            }
            for (size_t i = 0; i < pairs; ++i) {
                ExprPtr& search = e.Args[1 + 2 * i];
                ExprPtr test;
                // Oracle treats an empty string as NULL, so in the operand form both spellings are
                // replaced by the blob.
                const bool nullSearch = search->Kind == ExprKind::Literal &&
                                        (search->Lit == LiteralType::Null ||
                                         (search->Lit == LiteralType::String && search->Text.empty()));
                if (operand) {
                    // A literal that is not NULL needs no IFNULL around it and is used bare; other
                    // searches could be NULL at run time and are wrapped.
                    test = nullSearch ? sentinel()
                           : search->Kind == ExprKind::Literal ? std::move(search)
                                                               : orSentinel(std::move(search));
                } else if (search->Kind == ExprKind::Literal && search->Lit == LiteralType::Null) {
                    test = Expr::Make(ExprKind::IsNull);
                    test->Args.push_back(e.Args[0]->Clone());
                } else {
                    // SQLite's IS is an equality that also holds between two NULLs, which "=" does
                    // not. The value is cloned because each pair needs its own copy.
                    test = Expr::MakeBinary("IS", e.Args[0]->Clone(), std::move(search));
                }
                c->Args.push_back(std::move(test));
                c->Args.push_back(std::move(e.Args[2 + 2 * i]));
            }
            // An even count means that one argument is left after the value and the pairs: the
            // default. Without it the CASE has no ELSE and gives NULL, as DECODE does.
            if (e.Args.size() % 2 == 0) {
                c->Args.push_back(std::move(e.Args.back()));
                c->HasElse = true;
            }
            ep = std::move(c);
            return;
        }
        if (n == "TO_CHAR") {
            Arity(e, 1, 3);
            // The kind tells ORA_TO_CHAR how to read the value: "D" as a date, "N" as a number,
            // "?" when neither could be settled here. A literal format decides before the value's
            // type is asked for.
            std::string kind = "?";
            if (e.Args.size() >= 2 && IsStringLiteral(*e.Args[1])) {
                kind = IsNumberModel(e.Args[1]->Text) ? "N" : "D";
            } else {
                std::string t = TypeOf(*e.Args[0]);
                // Any known type other than a date counts as "N", and so does an unknown one when
                // there is no format. Only an unknown value with a format that is not a literal
                // keeps "?".
                if (IsDateType(t)) kind = "D";
                else if (!t.empty() || e.Args.size() == 1) kind = "N";
            }
            // Whatever was written, the call ends with exactly three arguments: value, format,
            // kind. TO_CHAR(n) for a number becomes ORA_TO_CHAR(n, NULL, 'N').
            if (e.Args.size() == 1) e.Args.push_back(Expr::MakeLiteral(LiteralType::Null, ""));
            if (e.Args.size() == 3) e.Args.pop_back();  // NLS parameters: the session's are used
            e.Args.push_back(Expr::MakeLiteral(LiteralType::String, kind));
            Rename(e, "ORA_TO_CHAR");
            return;
        }
        if (n == "TRUNC" || n == "ROUND") {
            Arity(e, 1, 2);
            // A string literal as second argument can only be a date format, so TRUNC(x, 'MM') is
            // taken for a date even when the type of x is unknown. Without either sign the numeric
            // function is chosen.
            bool date = IsDateType(TypeOf(*e.Args[0])) || (e.Args.size() == 2 && IsStringLiteral(*e.Args[1]));
            if (date) {
                // The day is Oracle's default unit for a date; writing it out means the date
                // functions always get two arguments.
                if (e.Args.size() == 1) e.Args.push_back(Expr::MakeLiteral(LiteralType::String, "DD"));
                Rename(e, n == "TRUNC" ? "ORA_TRUNC_DATE" : "ORA_ROUND_DATE");
            } else {
                Rename(e, n == "TRUNC" ? "ORA_TRUNC" : "ORA_ROUND");
            }
            return;
        }
        if (n == "WM_CONCAT") {
            Arity(e, 1, 1);
            // WM_CONCAT(x) becomes GROUP_CONCAT(ORA_TEXT(x)). The call node itself is kept, and
            // only its name and argument change.
            auto text = Expr::MakeCall("ORA_TEXT", {});
            text->Args.push_back(std::move(e.Args[0]));
            e.Args.clear();
            e.Args.push_back(std::move(text));
            Rename(e, "GROUP_CONCAT");
            return;
        }
        // The hyphen keeps this name apart from any unquoted identifier, so it marks a DATE '...'
        // literal and not a user's function.
        if (n == "DATE-LITERAL") {
            const std::string& t = e.Args[0]->Text;
            int y = 0, m = 0, d = 0;
            if (std::sscanf(t.c_str(), "%d-%d-%d", &y, &m, &d) != 3)
                throw EDbError(1861, "literal does not match format string");
            rtl::TDateTime v;
            if (!rtl::TryEncodeDate(y, m, d, v)) throw EDbError(1847, "day of month must be between 1 and last day of month");
            // Frees the node that e and t refer to, so neither may be read below; the parts of the
            // date were copied out before.
            ep = Expr::MakeLiteral(LiteralType::Number, rtl::FloatToCFixed(v, 1));
            // A date: its day number as a DATE, so that its arithmetic and
            // its column are a date's (the embedded engine writes the bare
            // number, the server the constant date it folds).
            std::vector<ExprPtr> args;
            args.push_back(std::move(ep));
            ep = Expr::MakeCall("ORA_AS_DATE", std::move(args));
            return;
        }
        // Asked only after the built-in names, so a routine of the same name as a built-in
        // function is not reached by an unqualified call.
        if (auto r = cat_.FindRoutine(name)) {
            if (r->IsProcedure) throw EDbError(904, "\"" + name + "\" is a procedure, not a function");
            Rename(e, r->SqlName.c_str());
            e.Parts[0].Name = r->SqlName;
            e.Text = "ROUTINE";
            return;
        }
        throw EDbError(904, "\"" + name + "\": invalid identifier");
    }
};

}  // namespace

// The type lookups depend on the physical table names, so these must already be filled in.
// Otherwise a date column has no type, and TRUNC of it becomes the numeric ORA_TRUNC. The tree is
// changed in place, and an exception leaves it partly rewritten.
void FunctionsPass(Statement& st, const Catalog& cat) {
    Functions w(cat);
    w.WalkStatement(st);
}

// Returns pairs of upper-case column name and type, sorted by name with each name once. Columns of
// unknown type and expressions without an alias are left out, so a missing name means "no type
// known" and positions do not match those of the select list.
std::vector<std::pair<std::string, std::string>> ResultTypes(Select& s, const Catalog& cat) {
    std::vector<std::pair<std::string, std::string>> out;
    if (s.Cores.empty()) return out;
    SelectCore& core = s.Cores[0];
    out.reserve(core.Items.size());
    const std::vector<SelectCore*> scope{&core};
    for (auto& it : core.Items) {
        if (it.Value && it.Value->Kind == ExprKind::Star) {
            // t.* (or *): the columns of the table, or of the inline view, as they are typed there.
            auto match = [&](const TableRef& t) {
                if (it.Value->Parts.empty()) return true;
                const std::string q = it.Value->Parts.back().Upper();
                if (t.HasAlias) return t.Alias.Upper() == q;
                return !t.Name.empty() && t.Name.back().Upper() == q;
            };
            // Adds the columns of one table if the star covers it. An inline view is resolved by a
            // recursive call, so its columns arrive already sorted and without duplicates.
            auto add = [&](TableRef& t) {
                if (!match(t)) return;
                if (t.Sub) {
                    for (auto& c : ResultTypes(*t.Sub, cat)) out.push_back(std::move(c));
                } else if (!t.Physical.empty()) {
                    for (const auto& name : cat.ColumnNames(t.Physical)) {
                        std::string type = cat.ColumnType(t.Physical, name);
                        if (!type.empty()) out.emplace_back(UpperAscii(name), std::move(type));
                    }
                }
            };
            for (auto& f : core.From) {
                add(f.Table);
                for (auto& j : f.Joins) add(j.Table);
            }
            continue;
        }
        if (!it.Value || !it.HasAlias) continue;
        std::string t = InferType(*it.Value, scope, cat);
        // A text literal is CHAR of its length, as on Oracle: the width a
        // client gives the field of a column such as '  ' CONECTOR.
        if (it.Value->Kind == ExprKind::Literal && it.Value->Lit == LiteralType::String && !it.Value->Text.empty())
            t = "CHAR(" + std::to_string(rtl::Length(it.Value->Text)) + ")";
        if (!t.empty()) out.emplace_back(it.Alias.Upper(), std::move(t));
    }
    // By name, the last column of a name standing for it (a stable sort;
    // a short list is sorted in place, without the buffer stable_sort takes).
    auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Both ways must be stable, because the step below keeps the last of equal names. The
    // insertion sort is: it swaps only on strictly less, so equal names never pass each other.
    if (out.size() <= 16) {
        for (size_t k = 1; k < out.size(); ++k)
            for (size_t m = k; m > 0 && less(out[m], out[m - 1]); --m) std::swap(out[m], out[m - 1]);
    } else {
        std::stable_sort(out.begin(), out.end(), less);
    }
    // Closes the gaps in place: for A, A, B the first A is skipped, the second moves to 0 and B to
    // 1, leaving 2. kept never exceeds k, so the entry compared next has not been moved from yet.
    size_t kept = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        if (k + 1 < out.size() && out[k + 1].first == out[k].first) continue;
        // The test avoids moving an entry onto itself, which could lose its strings.
        if (kept != k) out[kept] = std::move(out[k]);
        ++kept;
    }
    out.resize(kept);
    return out;
}

}  // namespace db::ora
