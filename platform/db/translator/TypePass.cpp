// The binder (see Passes.h). SQLite is dynamically typed; Oracle converts
// by the declared types of both sides. This pass gives every expression its
// Oracle type class bottom up (columns from the catalog, functions by their
// result, operators by their operands) and inserts every implicit
// conversion the types call for, in one place:
//   - comparisons, IN lists, BETWEEN, CASE operands and DECODE searches:
//     text (literal, column or bind) against a DATE converts with the
//     session's date format, against a NUMBER to a number (ORA-01722 when
//     it is none); a CHAR column against a literal compares blank-padded;
//   - LIKE on a DATE or NUMBER compares its text in Oracle's default form;
//   - NVL, COALESCE, DECODE, CASE, GREATEST and LEAST take the type of their
//     first typed result and convert the others;
//   - a DATE joined with || gives its text in the session format;
//   - arithmetic and aggregate results that are compared give their decimal
//     value to 15 significant digits (ORA_DEC);
//   - values written into columns (INSERT, UPDATE, INSERT ... SELECT) take
//     the column's type: texts convert, NUMBER(p,s) rounds and checks its
//     precision, VARCHAR2/CHAR check their width, CHAR pads;
//   - a scalar subquery raises ORA-01427 when it gives more than one row;
//   - two NEXTVAL of one sequence in one row give one value.
#include <algorithm>
#include <set>
#include <string_view>

#include "platform/db/translator/Passes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Walker.h"
#include "platform/rtl/Text.h"

namespace db::ora {

bool IsNumberType(const std::string& t) {
    static constexpr std::string_view kNumbers[] = {"NUMBER",  "INTEGER",  "INT",  "FLOAT", "DECIMAL",
                                                    "NUMERIC", "SMALLINT", "REAL", "DOUBLE"};
    const std::string_view type(t);
    // Most types are told by their first letter.
    if (type.empty() || std::string_view("NIFDSR").find(type[0]) == std::string_view::npos) return false;
    for (std::string_view p : kNumbers)
        if (type.starts_with(p)) return true;
    return false;
}

namespace {

TypeClass ClassOf(const std::string& declared) {
    if (declared.empty()) return TypeClass::Unknown;
    if (IsDateType(declared)) return TypeClass::Date;
    const std::string_view d(declared);
    if (d.starts_with("CHAR") || d.starts_with("NCHAR")) return TypeClass::Char;
    if (IsNumberType(declared)) return TypeClass::Number;
    if (d.starts_with("VARCHAR") || d.starts_with("NVARCHAR") || d.starts_with("CLOB") || d.starts_with("LONG"))
        return TypeClass::Text;
    return TypeClass::Unknown;
}

bool Textish(TypeClass t) { return t == TypeClass::Text || t == TypeClass::Char || t == TypeClass::Bind; }

// "NUMBER(10,2)" -> "NUMBER", 10, 2; sizes -1 when not given.
std::string BaseAndSize(const std::string& type, int& n, int& s) {
    n = s = -1;
    size_t open = type.find('(');
    std::string base = type.substr(0, open);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (open == std::string::npos) return base;
    const char* p = type.c_str() + open + 1;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) return base;  // NUMBER(*,2), VARCHAR2(n CHAR) without a number
    n = static_cast<int>(v);
    while (*end == ' ') ++end;
    if (*end == ',') s = static_cast<int>(std::strtol(end + 1, nullptr, 10));
    return base;
}

bool IsAggregateName(const std::string& n) {
    return n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "GROUP_CONCAT" ||
           n == "ORA_SCALAR";
}

ExprPtr Call1(const char* fn, ExprPtr arg, TypeClass t) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(arg));
    auto c = Expr::MakeCall(fn, std::move(args));
    c->Type = t;
    return c;
}

class Binder : public Walker {
public:
    explicit Binder(const Catalog& cat) : cat_(cat) {}

protected:
    void OnExpr(ExprPtr& e) override {
        switch (e->Kind) {
        case ExprKind::Literal:
            e->Type = e->Lit == LiteralType::Number ? TypeClass::Number
                      : e->Lit == LiteralType::String ? TypeClass::Text
                                                      : TypeClass::Unknown;
            return;
        case ExprKind::Bind: e->Type = TypeClass::Bind; return;
        case ExprKind::Column: e->Type = ClassOf(InferType(*e, cores_, cat_)); return;
        case ExprKind::Cast: e->Type = ClassOf(e->Text); return;
        case ExprKind::Function: Function(e); return;
        case ExprKind::Case: Case(*e); return;
        case ExprKind::Binary: Binary(*e); return;
        case ExprKind::Unary:
            if (e->Text == "-" || e->Text == "+") {
                if (Textish(e->Args[0]->Type)) AsNumber(e->Args[0]);
                e->Type = e->Args[0]->Type;
                e->Decimal = e->Args[0]->Decimal;
            }
            return;
        case ExprKind::Between: {
            std::vector<ExprPtr*> r{&e->Args[1], &e->Args[2]};
            Compare(e->Args[0], r);
            return;
        }
        case ExprKind::In:
            if (!e->Sub) {
                std::vector<ExprPtr*> r;
                for (size_t i = 1; i < e->Args.size(); ++i) r.push_back(&e->Args[i]);
                Compare(e->Args[0], r);
            }
            return;
        case ExprKind::Like:
            for (size_t i = 0; i < 2 && i < e->Args.size(); ++i) ToText(e->Args[i]);
            return;
        case ExprKind::List:
            if (e->Args.size() == 1) {
                e->Type = e->Args[0]->Type;
                e->Decimal = e->Args[0]->Decimal;
            }
            return;
        case ExprKind::SubQuery: SubQuery(*e); return;
        default: return;
        }
    }

    void LeaveCore(SelectCore& c) override {
        std::set<std::string> seen;
        for (auto& it : c.Items)
            if (it.Value) OneValuePerRow(*it.Value, seen);
    }

    void OnStatement(Statement& st) override {
        std::set<std::string> seen;
        if (st.Kind == StmtKind::Update) {
            for (Expr* v : SetsInEvaluationOrder(st)) OneValuePerRow(*v, seen);
        } else {
            for (auto& v : st.Values) OneValuePerRow(*v, seen);
        }
        Writes(st);
    }

private:
    const Catalog& cat_;

    // ---------------------------------------------------------- conversions

    static void AsNumber(ExprPtr& e) {
        if (e->Type == TypeClass::Number || (e->Kind == ExprKind::Literal && e->Lit == LiteralType::Null)) return;
        e = Call1("ORA_AS_NUMBER", std::move(e), TypeClass::Number);
    }
    static void AsDate(ExprPtr& e) {
        if (e->Type == TypeClass::Date || (e->Kind == ExprKind::Literal && e->Lit == LiteralType::Null)) return;
        e = Call1("ORA_AS_DATE", std::move(e), TypeClass::Date);
    }
    // A DATE or NUMBER as text in Oracle's default form.
    static void ToText(ExprPtr& e) {
        if (e->Type != TypeClass::Date && e->Type != TypeClass::Number) return;
        std::vector<ExprPtr> args;
        const char* kind = e->Type == TypeClass::Date ? "D" : "N";
        args.push_back(std::move(e));
        args.push_back(Expr::MakeLiteral(LiteralType::Null, ""));
        args.push_back(Expr::MakeLiteral(LiteralType::String, kind));
        e = Expr::MakeCall("ORA_TO_CHAR", std::move(args));
        e->Type = TypeClass::Text;
    }
    static void Dec(ExprPtr& e) {
        if (!e->Decimal) return;
        e = Call1("ORA_DEC", std::move(e), TypeClass::Number);
    }
    static void To(ExprPtr& e, TypeClass target) {
        if (target == TypeClass::Number && Textish(e->Type)) AsNumber(e);
        else if (target == TypeClass::Date && Textish(e->Type)) AsDate(e);
        else if ((target == TypeClass::Text || target == TypeClass::Char) &&
                 (e->Type == TypeClass::Number || e->Type == TypeClass::Date))
            ToText(e);
    }

    // Width of a CHAR column, 0 when it is not one.
    int CharWidth(const Expr& e) {
        if (e.Kind != ExprKind::Column || e.Type != TypeClass::Char) return 0;
        int n, s;
        BaseAndSize(InferType(e, cores_, cat_), n, s);
        return n < 0 ? 1 : n;
    }

    // left compared with each of rights, by Oracle's rules for the types
    // of the two sides.
    void Compare(ExprPtr& left, const std::vector<ExprPtr*>& rights) {
        const TypeClass tl = left->Type;
        if (tl == TypeClass::Date || tl == TypeClass::Number) {
            for (ExprPtr* r : rights) To(*r, tl);
        } else if (Textish(tl)) {
            TypeClass other = TypeClass::Unknown;
            for (ExprPtr* r : rights)
                if ((*r)->Type == TypeClass::Date || ((*r)->Type == TypeClass::Number && other != TypeClass::Date))
                    other = (*r)->Type;
            if (other != TypeClass::Unknown) {
                To(left, other);
                for (ExprPtr* r : rights) To(*r, other);
            } else if (int width = CharWidth(*left)) {
                for (ExprPtr* r : rights) PadLiteral(**r, width);
            } else if (rights.size() == 1) {
                if (int w = CharWidth(**rights[0])) PadLiteral(*left, w);
            }
        }
        Dec(left);
        for (ExprPtr* r : rights) Dec(*r);
    }

    static void PadLiteral(Expr& e, int width) {
        if (e.Kind != ExprKind::Literal || e.Lit != LiteralType::String) return;
        int len = rtl::Length(e.Text);
        if (len < width) e.Text.append(static_cast<size_t>(width - len), ' ');
    }

    // The results of NVL, DECODE, CASE ...: the type of the first typed one.
    static TypeClass Unify(const std::vector<ExprPtr*>& results) {
        TypeClass target = TypeClass::Unknown;
        for (ExprPtr* r : results)
            if ((*r)->Type != TypeClass::Unknown) {
                target = (*r)->Type;
                break;
            }
        if (target == TypeClass::Bind || target == TypeClass::Unknown) return target;
        for (ExprPtr* r : results) To(*r, target);
        return target;
    }

    // --------------------------------------------------------------- typing

    void Function(ExprPtr& e) {
        const std::string name = e->LastName();
        const std::string_view n(name);  // compared by length first
        if (n == "ORA_CONCAT") {
            for (auto& a : e->Args)
                if (a->Type == TypeClass::Date) ToText(a);
            e->Type = TypeClass::Text;
            return;
        }
        if (n == "IFNULL" || n == "COALESCE" || n == "ORA_GREATEST" || n == "ORA_LEAST" || n == "NULLIF") {
            std::vector<ExprPtr*> r;
            for (auto& a : e->Args) r.push_back(&a);
            e->Type = Unify(r);
            e->Decimal = n != "NULLIF" && !e->Args.empty() && e->Args[0]->Decimal;
            return;
        }
        if (n == "SUM" || n == "AVG" || n == "ORA_DIV") {
            e->Type = TypeClass::Number;
            e->Decimal = true;
            return;
        }
        if ((n == "MIN" || n == "MAX" || n == "FIRST_VALUE" || n == "LAST_VALUE" || n == "LAG" || n == "LEAD") &&
            !e->Args.empty()) {
            e->Type = e->Args[0]->Type;
            return;
        }
        e->Type = ClassOf(InferType(*e, cores_, cat_));
    }

    void Case(Expr& e) {
        size_t i = e.HasOperand ? 1 : 0;
        const size_t whenEnd = e.Args.size() - (e.HasElse ? 1 : 0);
        std::vector<ExprPtr*> whens, results;
        for (; i + 1 < e.Args.size() && i < whenEnd; i += 2) {
            whens.push_back(&e.Args[i]);
            results.push_back(&e.Args[i + 1]);
        }
        if (e.HasElse) results.push_back(&e.Args.back());
        if (e.HasOperand) Compare(e.Args[0], whens);
        e.Type = Unify(results);
    }

    void Binary(Expr& e) {
        const std::string_view op(e.Text);
        ExprPtr& l = e.Args[0];
        ExprPtr& r = e.Args[1];
        if (op == "=" || op == "<>" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "IS") {
            std::vector<ExprPtr*> rights{&r};
            Compare(l, rights);
            return;
        }
        if (op == "+" || op == "-" || op == "*") {
            bool typed = l->Type == TypeClass::Number || l->Type == TypeClass::Date || r->Type == TypeClass::Number ||
                         r->Type == TypeClass::Date;
            if (typed) {
                if (Textish(l->Type)) AsNumber(l);
                if (Textish(r->Type)) AsNumber(r);
            }
            if (op != "*" && (l->Type == TypeClass::Date || r->Type == TypeClass::Date)) {
                e.Type = op == "-" && l->Type == TypeClass::Date && r->Type == TypeClass::Date ? TypeClass::Number
                                                                                                 : TypeClass::Date;
            } else {
                e.Type = TypeClass::Number;
                e.Decimal = true;
            }
            return;
        }
        if (op == "||") e.Type = TypeClass::Text;
    }

    void SubQuery(Expr& e) {
        if (!e.Sub || e.Sub->Cores.empty()) return;
        Select& s = *e.Sub;
        SelectCore& c = s.Cores[0];
        if (c.Items.size() != 1 || !c.Items[0].Value) return;
        e.Type = c.Items[0].Value->Type;
        e.Decimal = c.Items[0].Value->Decimal;
        // A query that may give several rows has its one value go through
        // ORA_SCALAR, which raises ORA-01427 for a second row. A plain query
        // over tables is checked in place; forms whose rows an aggregate
        // would change (DISTINCT, GROUP BY, a row limit, set operations ...)
        // become a derived table the check reads. One aggregate without
        // GROUP BY, or a query over DUAL alone, gives one row already.
        if (c.Items[0].Value->Kind == ExprKind::Star) return;
        const bool plain = s.Cores.size() == 1 && s.With.empty() && !s.Limit && !c.Distinct && c.GroupBy.empty() &&
                           !c.Having && !c.Limit && !c.Nested && !c.StartWith && !c.ConnectBy;
        if (plain && OneRow(s)) return;
        TypeClass t = e.Type;
        // DISTINCT alone is counted by the aggregate's own DISTINCT (a NULL
        // counts as one value, as in Oracle's rows), cheaper than a derived
        // table.
        const bool distinctOnly = !plain && c.Distinct && s.Cores.size() == 1 && s.With.empty() && !s.Limit &&
                                  c.GroupBy.empty() && !c.Having && !c.Limit && !c.Nested && !c.StartWith &&
                                  !c.ConnectBy && !c.From.empty() && !HasAggregate(*c.Items[0].Value) &&
                                  !HasWindow(*c.Items[0].Value);
        if (plain || distinctOnly) {
            c.Items[0].Value = Call1("ORA_SCALAR", std::move(c.Items[0].Value), t);
            c.Items[0].Value->Distinct = distinctOnly;
            c.Distinct = false;
            s.OrderBy.clear();  // one row or an error: the order does not matter
        } else {
            CheckedAsDerived(e, t);
        }
        e.SingleRow = true;
    }

    static bool HasAggregate(Expr& root) {
        bool aggregate = false;
        VisitShallow(root, [&](Expr& x) {
            if (x.Kind == ExprKind::Function && !x.Over && x.Parts.size() == 1 && IsAggregateName(x.LastName()))
                aggregate = true;
        });
        return aggregate;
    }

    static bool HasWindow(Expr& root) {
        bool window = false;
        VisitShallow(root, [&](Expr& x) {
            if (x.Over) window = true;
        });
        return window;
    }

    // A one-block query that gives one row whatever the data: over DUAL
    // alone, or an aggregate without GROUP BY.
    static bool OneRow(Select& s) {
        SelectCore& c = s.Cores[0];
        if (c.From.empty()) return true;
        bool dual = true;
        for (const auto& f : c.From)
            if (!f.Table.IsDual || !f.Joins.empty()) dual = false;
        if (dual) return true;
        if (HasAggregate(*c.Items[0].Value)) return true;
        for (const auto& o : s.OrderBy)
            if (HasAggregate(*o.Value)) return true;
        return false;
    }

    // (query) -> (SELECT ORA_SCALAR(v) FROM (query)), v naming the query's
    // one column. Correlated names inside the query still see the outer
    // blocks; no rows give one NULL.
    static void CheckedAsDerived(Expr& e, TypeClass t) {
        SelectItem& item = e.Sub->Cores[0].Items[0];
        if (!item.HasAlias) {
            item.Alias = Ident{"ORA_SCALAR_VALUE", true};
            item.HasAlias = true;
        }
        Ident name = item.Alias;
        bool limited = e.Sub->Limit != nullptr;
        for (const auto& core : e.Sub->Cores)
            if (core.Limit || core.Nested) limited = true;
        if (!limited) e.Sub->OrderBy.clear();  // every row is counted: the order does not matter
        auto outer = std::make_unique<Select>();
        outer->Cores.emplace_back();
        SelectCore& oc = outer->Cores.back();
        SelectItem value;
        value.Value = Call1("ORA_SCALAR", Expr::MakeColumn({name}), t);
        oc.Items.push_back(std::move(value));
        FromItem from;
        from.Table.Sub = std::move(e.Sub);
        oc.From.push_back(std::move(from));
        e.Sub = std::move(outer);
    }

    // ------------------------------------------------------------ sequences

    // Oracle increments a sequence once per row however often NEXTVAL of
    // it appears there: the later ones read the value the first drew.
    // root is one value of the row; seen holds the sequences drawn by the
    // values before it.
    static void OneValuePerRow(Expr& root, std::set<std::string>& seen) {
        VisitShallow(root, [&](Expr& x) {
            if (x.Kind != ExprKind::Function || x.Parts.size() != 1 || x.Args.size() != 1) return;
            if (x.Parts[0].Name != "ORA_NEXTVAL") return;
            if (!seen.insert(x.Args[0]->Text).second) x.Parts[0].Name = "ORA_CURRVAL";
        });
    }

    // The values of UPDATE ... SET in the order SQLite computes them for a
    // row: the table's column order, not the order written. Values of
    // (a, b) = (SELECT ...) cannot hold NEXTVAL and are left out.
    std::vector<Expr*> SetsInEvaluationOrder(Statement& st) {
        std::vector<std::string> names;
        if (!st.Target.Physical.empty()) names = cat_.ColumnNames(st.Target.Physical);
        std::vector<std::pair<size_t, Expr*>> sets;
        for (auto& a : st.Sets) {
            if (a.Columns.size() != 1 || !a.Value) continue;
            const std::string column = a.Columns[0].Upper();
            size_t at = 0;
            while (at < names.size() && UpperAscii(names[at]) != column) ++at;
            sets.emplace_back(at, a.Value.get());
        }
        std::stable_sort(sets.begin(), sets.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<Expr*> row;
        for (const auto& s : sets) row.push_back(s.second);
        return row;
    }

    // --------------------------------------------------------------- writes

    void Writes(Statement& st) {
        const std::string& phys = st.Target.Physical;
        if (phys.empty() || st.Target.IsDual) return;
        if (st.Kind == StmtKind::Insert) {
            std::vector<std::string> columns;
            if (!st.Columns.empty()) {
                for (const auto& c : st.Columns) columns.push_back(c.Upper());
            } else {
                for (const auto& c : cat_.ColumnNames(phys)) columns.push_back(UpperAscii(c));
            }
            for (size_t i = 0; i < st.Values.size() && i < columns.size(); ++i) Store(st, st.Values[i], columns[i]);
            if (st.Query) StoreQuery(st, *st.Query, columns);
        } else if (st.Kind == StmtKind::Update) {
            for (auto& a : st.Sets) {
                if (a.Columns.size() == 1) {
                    Store(st, a.Value, a.Columns[0].Upper());
                } else if (a.Value && a.Value->Kind == ExprKind::SubQuery && a.Value->Sub) {
                    std::vector<std::string> columns;
                    for (const auto& c : a.Columns) columns.push_back(c.Upper());
                    StoreQuery(st, *a.Value->Sub, columns);
                }
            }
        }
    }

    void StoreQuery(Statement& st, Select& q, const std::vector<std::string>& columns) {
        for (auto& core : q.Cores) {
            if (core.Nested) continue;
            for (size_t i = 0; i < core.Items.size() && i < columns.size(); ++i) {
                if (!core.Items[i].Value || core.Items[i].Value->Kind == ExprKind::Star) break;
                Store(st, core.Items[i].Value, columns[i]);
            }
        }
    }

    // The column as Oracle's messages name it: "SCHEMA"."TABLE"."COLUMN".
    static std::string QuotedColumn(const std::string& object, const std::string& column) {
        std::string r;
        size_t start = 0;
        for (;;) {
            size_t dot = object.find('.', start);
            r += "\"" + object.substr(start, dot - start) + "\".";
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        return r + "\"" + column + "\"";
    }

    void Store(Statement& st, ExprPtr& v, const std::string& column) {
        if (!v || (v->Kind == ExprKind::Literal && v->Lit == LiteralType::Null)) return;
        const std::string type = cat_.ColumnType(st.Target.Physical, column);
        if (type.empty()) return;
        int n, s;
        const std::string base = BaseAndSize(type, n, s);
        const TypeClass cls = ClassOf(type);
        auto call = [&](const char* fn, long long a, long long b, TypeClass t) {
            std::vector<ExprPtr> args;
            args.push_back(std::move(v));
            args.push_back(Expr::MakeLiteral(LiteralType::Number, std::to_string(a)));
            args.push_back(Expr::MakeLiteral(LiteralType::Number, std::to_string(b)));
            args.push_back(Expr::MakeLiteral(LiteralType::String, QuotedColumn(st.Target.ObjectName, column)));
            v = Expr::MakeCall(fn, std::move(args));
            v->Type = t;
        };
        if (cls == TypeClass::Date) {
            if (Textish(v->Type)) AsDate(v);
            return;
        }
        if (cls == TypeClass::Number) {
            const bool integer = base == "INTEGER" || base == "INT" || base == "SMALLINT";
            if (n > 0 || integer) {
                call("ORA_STORE_NUMBER", integer ? 38 : n, integer ? 0 : (s < 0 ? 0 : s), TypeClass::Number);
            } else {
                if (Textish(v->Type)) AsNumber(v);
                Dec(v);
            }
            return;
        }
        if (cls == TypeClass::Text || cls == TypeClass::Char) {
            if (base.rfind("CLOB", 0) == 0 || base.rfind("LONG", 0) == 0) return;
            const bool pad = cls == TypeClass::Char;
            if (n < 0) {
                if (!pad) return;
                n = 1;  // CHAR is CHAR(1)
            }
            To(v, TypeClass::Text);
            call("ORA_STORE_TEXT", n, pad ? 1 : 0, cls);
        }
    }
};

}  // namespace

void TypePass(Statement& st, const Catalog& cat) {
    Binder b(cat);
    b.WalkStatement(st);
}

}  // namespace db::ora
