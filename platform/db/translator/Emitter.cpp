// SQLite text from the syntax tree (see Emitter.h). Parentheses are written
// only where SQLite's precedence needs them (a filter of hundreds of
// conditions must not exceed SQLite's parser stack): an operand is wrapped
// when it binds less tightly than its operator; comparisons are never
// chained unwrapped (SQLite ranks < above =, Oracle does not); the right
// operand of - and / and of a different operator of the same rank keeps
// its parentheses. The parentheses of the source are not kept as such.
#include "platform/db/translator/Emitter.h"

#include <sqlite3.h>

#include "platform/db/Errors.h"
#include "platform/db/translator/Tokenizer.h"

namespace db::ora {

int BindMap::IndexOf(const std::string& name) {
    std::string up = UpperAscii(name);
    for (size_t i = 0; i < Names.size(); ++i)
        if (Names[i] == up) return static_cast<int>(i);
    Names.push_back(up);
    Spelling.push_back(name);
    return static_cast<int>(Names.size()) - 1;
}

std::string Emitter::QuoteName(const std::string& name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

std::string Emitter::Identifier(const Ident& id) {
    if (id.Quoted) return QuoteName(id.Name);
    std::string up = UpperAscii(id.Name);
    bool simple = !up.empty() && !(up[0] >= '0' && up[0] <= '9');
    for (char c : up)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) simple = false;
    if (simple && sqlite3_keyword_check(up.data(), static_cast<int>(up.size())) == 0) return up;
    return QuoteName(up);
}

std::string Emitter::StringLiteral(const std::string& value) {
    std::string r = "'";
    for (char c : value) {
        if (c == '\'') r += '\'';
        r += c;
    }
    return r + "'";
}

void Emitter::List(const std::vector<ExprPtr>& items, std::string& out) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += Expression(*items[i]);
    }
}

void Emitter::Order(const std::vector<OrderItem>& items, std::string& out) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += Expression(*items[i].Value);
        if (items[i].Desc) out += " DESC";
        if (!items[i].Nulls.empty()) out += " NULLS " + items[i].Nulls;
    }
}

namespace {

// SQLite's binding strength of an expression's top operator; 10 for a
// primary (literal, column, call, CASE, parenthesised subquery).
enum Level { kRaw = 0, kOr = 1, kAnd = 2, kNot = 3, kCompare = 4, kAdd = 6, kMul = 7, kConcat = 8, kSign = 9, kPrimary = 10 };

const Expr& Unwrapped(const Expr& e) {
    const Expr* x = &e;
    while (x->Kind == ExprKind::List && x->Args.size() == 1) x = x->Args[0].get();
    return *x;
}

int BinaryLevel(const std::string& op) {
    if (op == "OR") return kOr;
    if (op == "AND") return kAnd;
    if (op == "+" || op == "-") return kAdd;
    if (op == "*" || op == "/") return kMul;
    if (op == "||") return kConcat;
    return kCompare;  // = <> < <= > >= IS
}

int LevelOf(const Expr& e) {
    switch (e.Kind) {
    case ExprKind::Binary: return BinaryLevel(e.Text);
    case ExprKind::Unary: return e.Text == "NOT" ? kNot : kSign;
    case ExprKind::Between:
    case ExprKind::In:
    case ExprKind::Like:
    case ExprKind::IsNull:
    case ExprKind::Exists: return kCompare;
    case ExprKind::Raw: return kRaw;
    case ExprKind::List: return e.Args.size() == 1 ? LevelOf(*e.Args[0]) : kPrimary;
    default: return kPrimary;
    }
}

bool Associative(const std::string& op) {
    return op == "AND" || op == "OR" || op == "+" || op == "*" || op == "||";
}

}  // namespace

std::string Emitter::Operand(const Expr& e, int minLevel) {
    const Expr& x = Unwrapped(e);
    std::string s = Expression(x);
    return LevelOf(x) < minLevel ? "(" + s + ")" : s;
}

std::string Emitter::Expression(const Expr& e) {
    std::string out;
    switch (e.Kind) {
    case ExprKind::Literal:
        if (e.Lit == LiteralType::Null) return "NULL";
        if (e.Lit == LiteralType::Number) return e.Text;
        return StringLiteral(e.Text);
    case ExprKind::Bind:
        return "?" + std::to_string(binds_.IndexOf(e.Text) + 1);
    case ExprKind::Column:
        if (e.OuterMark) throw ETranslateError("the (+) marker is not allowed here", e.Pos);
        for (size_t i = 0; i < e.Parts.size(); ++i) {
            if (i) out += '.';
            out += Identifier(e.Parts[i]);
        }
        return out;
    case ExprKind::Star:
        for (const auto& p : e.Parts) out += Identifier(p) + ".";
        return out + "*";
    case ExprKind::Function: {
        for (size_t i = 0; i < e.Parts.size(); ++i) {
            if (i) out += '.';
            out += e.Parts[i].Quoted ? QuoteName(e.Parts[i].Name) : e.Parts[i].Name;
        }
        out += '(';
        if (e.Distinct) out += "DISTINCT ";
        if (e.StarArg) out += '*';
        List(e.Args, out);
        out += ')';
        if (e.Over) {
            out += " OVER (";
            bool space = false;
            if (!e.Over->PartitionBy.empty()) {
                out += "PARTITION BY ";
                List(e.Over->PartitionBy, out);
                space = true;
            }
            if (!e.Over->OrderBy.empty()) {
                if (space) out += ' ';
                out += "ORDER BY ";
                Order(e.Over->OrderBy, out);
                space = true;
            }
            if (!e.Over->Frame.empty()) {
                if (space) out += ' ';
                out += e.Over->Frame;
            }
            out += ')';
        }
        return out;
    }
    case ExprKind::Unary:
        if (e.Text == "PRIOR") throw ETranslateError("PRIOR outside CONNECT BY", e.Pos);
        return e.Text + " " + Operand(*e.Args[0], e.Text == "NOT" ? kNot : kSign);
    case ExprKind::Binary: {
        const int level = BinaryLevel(e.Text);
        const bool assoc = Associative(e.Text);
        if (assoc) {
            // A chain of one associative operator (a balanced tree from the
            // parser) is written flat, each operand appended once.
            std::vector<const Expr*> leaves, stack{&e};
            while (!stack.empty()) {
                const Expr* x = &Unwrapped(*stack.back());
                stack.pop_back();
                if (x->Kind == ExprKind::Binary && x->Text == e.Text) {
                    stack.push_back(x->Args[1].get());
                    stack.push_back(x->Args[0].get());
                } else {
                    leaves.push_back(x);
                }
            }
            const std::string sep = " " + e.Text + " ";
            for (size_t i = 0; i < leaves.size(); ++i) {
                if (i) out += sep;
                out += Operand(*leaves[i], i == 0 ? level : level + 1);
            }
            return out;
        }
        // Comparisons take operands that bind more tightly than any comparison.
        const int left = level == kCompare ? kCompare + 1 : level;
        return Operand(*e.Args[0], left) + " " + e.Text + " " + Operand(*e.Args[1], level + 1);
    }
    case ExprKind::Between:
        return Operand(*e.Args[0], kAdd) + (e.Negated ? " NOT" : "") + " BETWEEN " + Operand(*e.Args[1], kAdd) +
               " AND " + Operand(*e.Args[2], kAdd);
    case ExprKind::In:
        out = Operand(*e.Args[0], kAdd) + (e.Negated ? " NOT IN (" : " IN (");
        if (e.Sub) {
            out += Query(*e.Sub);
        } else {
            for (size_t i = 1; i < e.Args.size(); ++i) {
                if (i > 1) out += ", ";
                out += Expression(*e.Args[i]);
            }
        }
        return out + ")";
    case ExprKind::Like:
        out = Operand(*e.Args[0], kAdd) + (e.Negated ? " NOT LIKE " : " LIKE ") + Operand(*e.Args[1], kAdd);
        if (e.Args.size() > 2) out += " ESCAPE " + Operand(*e.Args[2], kAdd);
        return out;
    case ExprKind::IsNull:
        return Operand(*e.Args[0], kAdd) + (e.Negated ? " IS NOT NULL" : " IS NULL");
    case ExprKind::Exists:
        return std::string(e.Negated ? "NOT EXISTS (" : "EXISTS (") + Query(*e.Sub) + ")";
    case ExprKind::Case: {
        out = "CASE";
        size_t i = 0;
        if (e.HasOperand) out += " " + Expression(*e.Args[i++]);
        size_t whenEnd = e.Args.size() - (e.HasElse ? 1 : 0);
        for (; i + 1 < e.Args.size() && i < whenEnd; i += 2)
            out += " WHEN " + Expression(*e.Args[i]) + " THEN " + Expression(*e.Args[i + 1]);
        if (e.HasElse) out += " ELSE " + Expression(*e.Args.back());
        return out + " END";
    }
    case ExprKind::SubQuery:
        return "(" + Query(*e.Sub) + ")";
    case ExprKind::Cast:
        return "CAST(" + Expression(*e.Args[0]) + " AS " + e.Text + ")";
    case ExprKind::List:
        if (e.Args.size() == 1) return Expression(*e.Args[0]);
        out = "(";
        List(e.Args, out);
        return out + ")";
    case ExprKind::Raw: {
        size_t arg = 0;
        for (char c : e.Text) {
            if (c == '\x01') {
                if (arg >= e.Args.size()) throw ETranslateError("internal: raw expression without argument");
                out += Operand(*e.Args[arg++], kPrimary);
            } else {
                out += c;
            }
        }
        return out;
    }
    }
    return out;
}

std::string Emitter::TableName(const TableRef& t) {
    if (!t.Physical.empty()) return t.Physical;
    std::string out;
    for (size_t i = 0; i < t.Name.size(); ++i) {
        if (i) out += '.';
        out += Identifier(t.Name[i]);
    }
    return out;
}

void Emitter::Table(const TableRef& t, std::string& out) {
    if (t.Sub) out += "(" + Query(*t.Sub) + ")";
    else out += TableName(t);
    if (t.HasAlias) out += " AS " + Identifier(t.Alias);
}

void Emitter::Core(const SelectCore& c, std::string& out) {
    if (c.Nested) {
        out += "SELECT * FROM (" + Query(*c.Nested) + ")";
        if (c.Limit) out += " LIMIT " + Expression(*c.Limit);
        return;
    }
    out += "SELECT ";
    if (c.Distinct) out += "DISTINCT ";
    for (size_t i = 0; i < c.Items.size(); ++i) {
        if (i) out += ", ";
        out += Expression(*c.Items[i].Value);
        if (c.Items[i].HasAlias) out += " AS " + Identifier(c.Items[i].Alias);
    }
    if (!c.From.empty()) {
        out += " FROM ";
        for (size_t i = 0; i < c.From.size(); ++i) {
            if (i) out += ", ";
            Table(c.From[i].Table, out);
            for (const auto& j : c.From[i].Joins) {
                out += " " + j.Type + " ";
                Table(j.Table, out);
                if (j.On) out += " ON " + Expression(*j.On);
                if (!j.Using.empty()) {
                    out += " USING (";
                    for (size_t k = 0; k < j.Using.size(); ++k) out += (k ? ", " : "") + Identifier(j.Using[k]);
                    out += ")";
                }
            }
        }
    }
    if (c.StartWith || c.ConnectBy) throw ETranslateError("internal: CONNECT BY left untranslated");
    if (c.Where) out += " WHERE " + Expression(*c.Where);
    if (!c.GroupBy.empty()) {
        out += " GROUP BY ";
        List(c.GroupBy, out);
    }
    if (c.Having) out += " HAVING " + Expression(*c.Having);
}

std::string Emitter::Query(const Select& s) {
    std::string out;
    if (!s.With.empty()) {
        out += s.Recursive ? "WITH RECURSIVE " : "WITH ";
        for (size_t i = 0; i < s.With.size(); ++i) {
            if (i) out += ", ";
            out += Identifier(s.With[i].Name);
            if (!s.With[i].Columns.empty()) {
                out += "(";
                for (size_t k = 0; k < s.With[i].Columns.size(); ++k)
                    out += (k ? ", " : "") + Identifier(s.With[i].Columns[k]);
                out += ")";
            }
            out += " AS (" + Query(*s.With[i].Query) + ")";
        }
        out += " ";
    }
    const bool compound = s.Cores.size() > 1;
    for (size_t i = 0; i < s.Cores.size(); ++i) {
        if (i) out += " " + s.SetOps[i - 1] + " ";
        const SelectCore& c = s.Cores[i];
        if (c.Limit && (compound || !s.OrderBy.empty()) && !c.Nested) {
            // A row limit taken before the set operation or the sort. OFFSET 0
            // keeps SQLite's query flattener from merging the sort into the
            // limited query (which would sort first and limit after).
            std::string inner;
            Core(c, inner);
            out += "SELECT * FROM (" + inner + " LIMIT " + Expression(*c.Limit) + " OFFSET 0)";
        } else {
            Core(c, out);
            if (c.Limit && !c.Nested) out += " LIMIT " + Expression(*c.Limit);
        }
    }
    if (!s.OrderBy.empty()) {
        out += " ORDER BY ";
        Order(s.OrderBy, out);
    }
    if (s.Limit) out += " LIMIT " + Expression(*s.Limit);
    return out;
}

std::string Emitter::Dml(const Statement& st) {
    std::string out;
    auto returning = [&]() {
        if (st.Returning.empty()) return;
        out += " RETURNING ";
        List(st.Returning, out);
    };
    const TableRef& t = st.Target;
    std::string alias = t.HasAlias ? " AS " + Identifier(t.Alias) : "";
    switch (st.Kind) {
    case StmtKind::Insert:
        out = "INSERT INTO " + TableName(t) + alias;
        if (!st.Columns.empty()) {
            out += " (";
            for (size_t i = 0; i < st.Columns.size(); ++i) out += (i ? ", " : "") + Identifier(st.Columns[i]);
            out += ")";
        }
        if (st.Query) {
            out += " " + Query(*st.Query);
        } else {
            out += " VALUES (";
            List(st.Values, out);
            out += ")";
        }
        returning();
        return out;
    case StmtKind::Update:
        out = "UPDATE " + TableName(t) + alias + " SET ";
        for (size_t i = 0; i < st.Sets.size(); ++i) {
            if (i) out += ", ";
            const auto& a = st.Sets[i];
            if (a.Columns.size() == 1) {
                out += Identifier(a.Columns[0]);
            } else {
                out += "(";
                for (size_t k = 0; k < a.Columns.size(); ++k) out += (k ? ", " : "") + Identifier(a.Columns[k]);
                out += ")";
            }
            out += " = " + Expression(*a.Value);
        }
        if (st.Where) out += " WHERE " + Expression(*st.Where);
        returning();
        return out;
    case StmtKind::Delete:
        out = "DELETE FROM " + TableName(t) + alias;
        if (st.Where) out += " WHERE " + Expression(*st.Where);
        returning();
        return out;
    default:
        throw ETranslateError("internal: not a DML statement");
    }
}

}  // namespace db::ora
