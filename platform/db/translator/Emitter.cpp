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
    // Names are kept in upper case; the one asked for is compared folded.
    for (size_t i = 0; i < Names.size(); ++i) {
        const std::string& n = Names[i];
        if (n.size() != name.size()) continue;
        size_t k = 0;
        for (; k < n.size(); ++k) {
            char c = name[k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != n[k]) break;
        }
        if (k == n.size()) return static_cast<int>(i);
    }
    Names.push_back(UpperAscii(name));
    Spelling.push_back(name);
    return static_cast<int>(Names.size()) - 1;
}

namespace {

thread_local Dialect currentDialect = Dialect::SQLite;

// PostgreSQL's reserved words (and those it refuses as column names).
bool PgReserved(std::string_view upper) {
    static constexpr std::string_view words[] = {
        "ALL", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC", "AUTHORIZATION", "BINARY", "BOTH",
        "CASE", "CAST", "CHECK", "COLLATE", "COLLATION", "COLUMN", "CONCURRENTLY", "CONSTRAINT", "CREATE", "CROSS",
        "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_TIME", "CURRENT_TIMESTAMP",
        "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DESC", "DISTINCT", "DO", "ELSE", "END", "EXCEPT", "FALSE", "FETCH",
        "FOR", "FOREIGN", "FREEZE", "FROM", "FULL", "GRANT", "GROUP", "HAVING", "ILIKE", "IN", "INITIALLY", "INNER",
        "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LATERAL", "LEADING", "LEFT", "LIKE", "LIMIT", "LOCALTIME",
        "LOCALTIMESTAMP", "NATURAL", "NOT", "NOTNULL", "NULL", "OFFSET", "ON", "ONLY", "OR", "ORDER", "OUTER",
        "OVERLAPS", "PLACING", "PRIMARY", "REFERENCES", "RETURNING", "RIGHT", "SELECT", "SESSION_USER", "SIMILAR",
        "SOME", "SYMMETRIC", "TABLE", "TABLESAMPLE", "THEN", "TO", "TRAILING", "TRUE", "UNION", "UNIQUE", "USER",
        "USING", "VARIADIC", "VERBOSE", "WHEN", "WHERE", "WINDOW", "WITH"};
    for (std::string_view w : words)
        if (w == upper) return true;
    return false;
}

// Text between two quote characters, a quote inside written twice.
void AppendEnclosed(char quote, std::string_view text, std::string& out) {
    out += quote;
    for (char c : text) {
        if (c == quote) out += quote;
        out += c;
    }
    out += quote;
}

}  // namespace

Dialect CurrentDialect() { return currentDialect; }
DialectScope::DialectScope(Dialect d) : before_(currentDialect) { currentDialect = d; }
DialectScope::~DialectScope() { currentDialect = before_; }

std::string PgColumnType(const std::string& oracleType) {
    std::string t = UpperAscii(oracleType);
    const size_t open = t.find('(');
    std::string base = t.substr(0, open);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::string args;
    if (open != std::string::npos) {
        const size_t close = t.find(')', open);
        args = t.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        const size_t unit = args.find(' ');  // VARCHAR2(40 CHAR)
        if (unit != std::string::npos) args.resize(unit);
        if (args.rfind("*", 0) == 0) args = "38" + args.substr(1);
    }
    const std::string sized = args.empty() ? std::string() : "(" + args + ")";
    if (base == "NUMBER" || base == "NUMERIC" || base == "DECIMAL") return "numeric" + sized;
    if (base == "INTEGER" || base == "INT" || base == "SMALLINT") return "numeric(38)";
    if (base == "FLOAT" || base == "BINARY_DOUBLE" || base == "BINARY_FLOAT" || base == "REAL") return "double precision";
    if (base == "VARCHAR2" || base == "NVARCHAR2" || base == "VARCHAR") return "varchar" + sized;
    if (base == "CHAR" || base == "NCHAR") return "char" + (sized.empty() ? std::string("(1)") : sized);
    if (base == "DATE" || base.rfind("TIMESTAMP", 0) == 0) return "timestamp(0)";
    if (base == "CLOB" || base == "NCLOB" || base == "LONG") return "text";
    if (base == "BLOB" || base == "RAW" || base == "LONG RAW") return "bytea";
    return oracleType;
}

void Emitter::AppendQuoted(std::string_view name, std::string& out) { AppendEnclosed('"', name, out); }

std::string Emitter::QuoteName(const std::string& name) {
    std::string r;
    AppendQuoted(name, r);
    return r;
}

void Emitter::AppendIdentifier(const Ident& id, std::string& out) {
    if (id.Quoted && currentDialect == Dialect::PostgreSQL && UpperAscii(id.Name) == id.Name) {
        // The server folds names to lower case: a quoted upper-case name is that name.
        std::string lower = id.Name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        AppendQuoted(lower, out);
        return;
    }
    if (id.Quoted) {
        AppendQuoted(id.Name, out);
        return;
    }
    if (currentDialect == Dialect::PostgreSQL) {
        // Unquoted: the server folds the name to lower case as every name
        // of its catalog is; a reserved word is quoted in that case.
        const size_t at = out.size();
        bool simple = !id.Name.empty() && !(id.Name[0] >= '0' && id.Name[0] <= '9');
        for (char c : id.Name) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$')) simple = false;
            out += c;
        }
        if (simple && !PgReserved(std::string_view(out).substr(at))) return;
        std::string lower = out.substr(at);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        out.resize(at);
        AppendQuoted(lower, out);
        return;
    }
    // The upper-case name is written in place; a name that is not a plain
    // word, or is one of SQLite's keywords, is quoted instead.
    const size_t at = out.size();
    bool simple = !id.Name.empty() && !(id.Name[0] >= '0' && id.Name[0] <= '9');
    for (char c : id.Name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) simple = false;
        out += c;
    }
    if (simple && sqlite3_keyword_check(out.data() + at, static_cast<int>(out.size() - at)) == 0) return;
    const std::string up = out.substr(at);
    out.resize(at);
    AppendQuoted(up, out);
}

std::string Emitter::Identifier(const Ident& id) {
    std::string r;
    AppendIdentifier(id, r);
    return r;
}

void Emitter::AppendLiteral(std::string_view value, std::string& out) { AppendEnclosed('\'', value, out); }

std::string Emitter::StringLiteral(const std::string& value) {
    std::string r;
    AppendLiteral(value, r);
    return r;
}

void Emitter::List(const std::vector<ExprPtr>& items, std::string& out) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        Write(*items[i], out);
    }
}

void Emitter::Order(const std::vector<OrderItem>& items, std::string& out) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        Write(*items[i].Value, out);
        if (items[i].Desc) out += " DESC";
        if (!items[i].Nulls.empty()) {
            out += " NULLS ";
            out += items[i].Nulls;
        }
    }
}

const Expr& Unwrapped(const Expr& e) {
    const Expr* x = &e;
    while (x->Kind == ExprKind::List && x->Args.size() == 1) x = x->Args[0].get();
    return *x;
}

namespace {

// SQLite's binding strength of an expression's top operator; 10 for a
// primary (literal, column, call, CASE, parenthesised subquery).
enum Level { kRaw = 0, kOr = 1, kAnd = 2, kNot = 3, kCompare = 4, kAdd = 6, kMul = 7, kConcat = 8, kSign = 9, kPrimary = 10 };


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

bool IsComparison(std::string_view op) {
    return op == "=" || op == "<>" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

bool Associative(const std::string& op) {
    return op == "AND" || op == "OR" || op == "+" || op == "*" || op == "||";
}

// Leaves of a chain of one associative operator, left to right, kept
// per thread so that a statement's chains reuse one vector.
std::vector<const Expr*>& ChainStack() {
    thread_local std::vector<const Expr*> stack;
    return stack;
}

}  // namespace

void Emitter::Operand(const Expr& e, int minLevel, std::string& out) {
    const Expr& x = Unwrapped(e);
    const bool wrap = LevelOf(x) < minLevel;
    if (wrap) out += '(';
    Write(x, out);
    if (wrap) out += ')';
}

std::string Emitter::Expression(const Expr& e) {
    std::string out;
    Write(e, out);
    return out;
}

void Emitter::Write(const Expr& e, std::string& out) {
    switch (e.Kind) {
    case ExprKind::Literal:
        if (e.Lit == LiteralType::Null) out += "NULL";
        else if (e.Lit == LiteralType::Number) {
            if (spots_ && e.EndPos > e.Pos) spots_->push_back(LiteralSpot{e.Pos, e.EndPos, out.size(), &e == comparand_});
            out += e.Text;
        }
        else AppendLiteral(e.Text, out);
        return;
    case ExprKind::Bind:
        if (pg_) {
            PgBind(e, out);
            return;
        }
        out += '?';
        out += std::to_string(binds_.IndexOf(e.Text) + 1);
        return;
    case ExprKind::Column:
        if (e.OuterMark) throw ETranslateError("the (+) marker is not allowed here", e.Pos);
        for (size_t i = 0; i < e.Parts.size(); ++i) {
            if (i) out += '.';
            AppendIdentifier(e.Parts[i], out);
        }
        return;
    case ExprKind::Star:
        for (const auto& p : e.Parts) {
            AppendIdentifier(p, out);
            out += '.';
        }
        out += '*';
        return;
    case ExprKind::Function: {
        if (pg_ && PgFunction(e, out)) return;
        if (!pg_ && e.Parts.size() == 1 && e.Parts[0].Name == "ORA_AS_DATE" && e.Args.size() == 1 &&
            e.Args[0]->Kind == ExprKind::Literal && e.Args[0]->Lit == LiteralType::Number) {
            // A date literal: the embedded engine's date is its day number.
            Write(*e.Args[0], out);
            return;
        }
        for (size_t i = 0; i < e.Parts.size(); ++i) {
            if (i) out += '.';
            if (e.Parts[i].Quoted) AppendQuoted(e.Parts[i].Name, out);
            else out += e.Parts[i].Name;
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
        return;
    }
    case ExprKind::Unary:
        if (e.Text == "PRIOR") throw ETranslateError("PRIOR outside CONNECT BY", e.Pos);
        if (pg_ && e.Text == "NOT" && Unwrapped(*e.Args[0]).Kind == ExprKind::Bind) {
            // NOT SQL%FOUND: the flag is a number on the server.
            out += "NOT (";
            Write(*e.Args[0], out);
            out += " <> 0)";
            return;
        }
        out += e.Text;
        out += ' ';
        Operand(*e.Args[0], e.Text == "NOT" ? kNot : kSign, out);
        return;
    case ExprKind::Binary: {
        const int level = BinaryLevel(e.Text);
        if (pg_ && (e.Text == "+" || e.Text == "-")) {
            // DATE arithmetic: days added to a date, the days between two dates.
            const Expr& a = Unwrapped(*e.Args[0]);
            const Expr& b = Unwrapped(*e.Args[1]);
            const bool da = a.Type == TypeClass::Date, db = b.Type == TypeClass::Date;
            if (da && db && e.Text == "-") {
                out += "zepra_ora.zp_days_between(";
                Write(a, out);
                out += ", ";
                Write(b, out);
                out += ')';
                return;
            }
            if (da != db) {
                out += "zepra_ora.zp_add_days(";
                Write(da ? a : b, out);
                out += e.Text == "-" ? ", -(" : ", (";
                Write(da ? b : a, out);
                out += "))";
                return;
            }
        }
        if (pg_ && (e.Text == "IS" || e.Text == "IS NOT")) {
            // Oracle's IS between two values: equal, NULL matching NULL.
            Operand(*e.Args[0], kCompare + 1, out);
            out += e.Text == "IS" ? " IS NOT DISTINCT FROM " : " IS DISTINCT FROM ";
            Operand(*e.Args[1], kCompare + 1, out);
            return;
        }
        if (Associative(e.Text)) {
            // A chain of one associative operator (a balanced tree from the
            // parser) is written flat, each operand appended once, left to
            // right. The walk's stack is shared by nested chains: each chain
            // uses the part above where it found the stack.
            std::vector<const Expr*>& stack = ChainStack();
            const size_t base = stack.size();
            struct Restore {  // also when a part fails
                std::vector<const Expr*>& Stack;
                size_t Size;
                ~Restore() { Stack.resize(Size); }
            } restore{stack, base};
            stack.push_back(&e);
            bool first = true;
            while (stack.size() > base) {
                const Expr* x = &Unwrapped(*stack.back());
                stack.pop_back();
                if (x->Kind == ExprKind::Binary && x->Text == e.Text) {
                    stack.push_back(x->Args[1].get());
                    stack.push_back(x->Args[0].get());
                    continue;
                }
                if (!first) {
                    out += ' ';
                    out += e.Text;
                    out += ' ';
                }
                Operand(*x, first ? level : level + 1, out);
                first = false;
            }
            return;
        }
        // Comparisons take operands that bind more tightly than any comparison.
        const int left = level == kCompare ? kCompare + 1 : level;
        const bool compared = spots_ && IsComparison(e.Text);
        const bool textBinds = pg_ && IsComparison(e.Text);
        if (compared) comparand_ = &Unwrapped(*e.Args[0]);
        if (!textBinds || !PgTextBind(*e.Args[0], *e.Args[1], out)) Operand(*e.Args[0], left, out);
        out += ' ';
        out += e.Text;
        out += ' ';
        if (compared) comparand_ = &Unwrapped(*e.Args[1]);
        if (!textBinds || !PgTextBind(*e.Args[1], *e.Args[0], out)) Operand(*e.Args[1], level + 1, out);
        if (compared) comparand_ = nullptr;
        return;
    }
    case ExprKind::Between:
        if (!pg_ || !PgTextBind(*e.Args[0], *e.Args[1], out)) Operand(*e.Args[0], kAdd, out);
        out += e.Negated ? " NOT BETWEEN " : " BETWEEN ";
        if (!pg_ || !PgTextBind(*e.Args[1], *e.Args[0], out)) Operand(*e.Args[1], kAdd, out);
        out += " AND ";
        if (!pg_ || !PgTextBind(*e.Args[2], *e.Args[0], out)) Operand(*e.Args[2], kAdd, out);
        return;
    case ExprKind::In:
        if (!pg_ || e.Sub || e.Args.size() < 2 || !PgTextBind(*e.Args[0], *e.Args[1], out)) Operand(*e.Args[0], kAdd, out);
        out += e.Negated ? " NOT IN (" : " IN (";
        if (e.Sub) {
            WriteQuery(*e.Sub, out);
        } else {
            for (size_t i = 1; i < e.Args.size(); ++i) {
                if (i > 1) out += ", ";
                if (!pg_ || !PgTextBind(*e.Args[i], *e.Args[0], out)) Write(*e.Args[i], out);
            }
        }
        out += ')';
        return;
    case ExprKind::Like:
        Operand(*e.Args[0], kAdd, out);
        out += e.Negated ? " NOT LIKE " : " LIKE ";
        Operand(*e.Args[1], kAdd, out);
        if (e.Args.size() > 2) {
            out += " ESCAPE ";
            Operand(*e.Args[2], kAdd, out);
        }
        return;
    case ExprKind::IsNull:
        if (pg_ && Unwrapped(*e.Args[0]).Kind == ExprKind::Bind) {
            // The server gives a bind its type from its first use, and a NULL
            // test gives none: the bind reads as a text there (NULL, '' and
            // any value keep their NULL-ness), which its other uses convert.
            PgBindAsText(Unwrapped(*e.Args[0]), out);
        } else {
            Operand(*e.Args[0], kAdd, out);
        }
        out += e.Negated ? " IS NOT NULL" : " IS NULL";
        return;
    case ExprKind::Exists:
        out += e.Negated ? "NOT EXISTS (" : "EXISTS (";
        WriteQuery(*e.Sub, out);
        out += ')';
        return;
    case ExprKind::Case: {
        out += "CASE";
        size_t i = 0;
        if (e.HasOperand) {
            out += ' ';
            Write(*e.Args[i++], out);
        }
        size_t whenEnd = e.Args.size() - (e.HasElse ? 1 : 0);
        for (; i + 1 < e.Args.size() && i < whenEnd; i += 2) {
            out += " WHEN ";
            Write(*e.Args[i], out);
            out += " THEN ";
            Write(*e.Args[i + 1], out);
        }
        if (e.HasElse) {
            out += " ELSE ";
            Write(*e.Args.back(), out);
        }
        out += " END";
        return;
    }
    case ExprKind::SubQuery:
        out += '(';
        WriteQuery(*e.Sub, out);
        out += ')';
        return;
    case ExprKind::Cast:
        out += "CAST(";
        Write(*e.Args[0], out);
        out += " AS ";
        out += pg_ ? PgColumnType(e.Text) : e.Text;
        out += ')';
        return;
    case ExprKind::List:
        if (e.Args.size() == 1) {
            Write(*e.Args[0], out);
            return;
        }
        out += '(';
        List(e.Args, out);
        out += ')';
        return;
    case ExprKind::Raw: {
        if (pg_) {
            PgRaw(e, out);
            return;
        }
        size_t arg = 0;
        for (char c : e.Text) {
            if (c == '\x01') {
                if (arg >= e.Args.size()) throw ETranslateError("internal: raw expression without argument");
                Operand(*e.Args[arg++], kPrimary, out);
            } else {
                out += c;
            }
        }
        return;
    }
    }
}

void Emitter::WriteTableName(const TableRef& t, std::string& out) {
    if (!t.Physical.empty()) {
        out += t.Physical;
        return;
    }
    for (size_t i = 0; i < t.Name.size(); ++i) {
        if (i) out += '.';
        AppendIdentifier(t.Name[i], out);
    }
}

std::string Emitter::TableName(const TableRef& t) {
    std::string out;
    WriteTableName(t, out);
    return out;
}

void Emitter::Table(const TableRef& t, std::string& out) {
    if (t.Sub) {
        out += '(';
        WriteQuery(*t.Sub, out);
        out += ')';
        // The server names every subquery of a FROM.
        if (pg_ && !t.HasAlias) out += " AS zp_q" + std::to_string(++subqueries_);
    } else {
        WriteTableName(t, out);
    }
    if (t.HasAlias) {
        out += " AS ";
        AppendIdentifier(t.Alias, out);
    }
}

namespace {

// ", "-separated identifiers.
void IdentList(const std::vector<Ident>& ids, std::string& out, void (*append)(const Ident&, std::string&)) {
    for (size_t k = 0; k < ids.size(); ++k) {
        if (k) out += ", ";
        append(ids[k], out);
    }
}

}  // namespace

void Emitter::Core(const SelectCore& c, std::string& out) {
    if (c.Nested) {
        out += "SELECT * FROM (";
        WriteQuery(*c.Nested, out);
        out += ')';
        if (pg_) out += " AS zp_q" + std::to_string(++subqueries_);
        if (c.Limit) {
            out += " LIMIT ";
            WriteLimit(*c.Limit, out);
        }
        return;
    }
    out += "SELECT ";
    if (c.Distinct) out += "DISTINCT ";
    for (size_t i = 0; i < c.Items.size(); ++i) {
        if (i) out += ", ";
        Write(*c.Items[i].Value, out);
        if (c.Items[i].HasAlias) {
            out += " AS ";
            AppendIdentifier(c.Items[i].Alias, out);
        }
    }
    if (!c.From.empty()) {
        out += " FROM ";
        // Oracle reads "a, b JOIN c ON ..." as one product whose later joins
        // see every table before them (the (+) pass writes such ON clauses).
        // PostgreSQL's comma binds looser than JOIN, so there the tables of
        // a list with joins are crossed instead. A later item whose joins
        // keep rows of their right side (RIGHT, FULL) stays a group of its
        // own, so the tables before it do not join into its outer rows.
        bool joined = false;
        for (const auto& f : c.From) joined = joined || !f.Joins.empty();
        for (size_t i = 0; i < c.From.size(); ++i) {
            bool group = false;
            if (i) {
                out += pg_ && joined ? " CROSS JOIN " : ", ";
                for (const auto& j : c.From[i].Joins)
                    group = group || j.Type.starts_with("RIGHT") || j.Type.starts_with("FULL");
                if (group) out += '(';
            }
            Table(c.From[i].Table, out);
            for (const auto& j : c.From[i].Joins) {
                out += ' ';
                out += j.Type;
                out += ' ';
                Table(j.Table, out);
                if (j.On) {
                    out += " ON ";
                    Write(*j.On, out);
                }
                if (!j.Using.empty()) {
                    out += " USING (";
                    IdentList(j.Using, out, AppendIdentifier);
                    out += ')';
                }
            }
            if (group) out += ')';
        }
    }
    if (c.StartWith || c.ConnectBy) throw ETranslateError("internal: CONNECT BY left untranslated");
    if (c.Where) {
        out += " WHERE ";
        Write(*c.Where, out);
    }
    if (!c.GroupBy.empty()) {
        out += " GROUP BY ";
        List(c.GroupBy, out);
    }
    if (c.Having) {
        out += " HAVING ";
        Write(*c.Having, out);
    }
}

namespace {

// The thread's buffer a statement is written into, then copied out at its
// size: its room is kept from statement to statement, and the text kept
// with a translation holds no spare room. Busy while one is being written.
struct TextBuffer {
    std::string Text;
    bool Busy = false;
};

TextBuffer& Buffer() {
    thread_local TextBuffer buffer;
    return buffer;
}

// Runs write(out) into the thread's buffer (a string of its own when the
// buffer is busy) and returns the text.
template <class Write>
std::string Written(Write&& write) {
    TextBuffer& b = Buffer();
    if (b.Busy) {
        std::string out;
        write(out);
        return out;
    }
    struct Release {
        TextBuffer& B;
        ~Release() {
            B.Busy = false;
            if (B.Text.capacity() > 65536) std::string().swap(B.Text);  // a huge statement is not kept
        }
    } release{b};
    b.Busy = true;
    b.Text.clear();
    write(b.Text);
    return std::string(b.Text);
}

}  // namespace

std::string Emitter::Query(const Select& s) {
    return Written([&](std::string& out) { WriteQuery(s, out); });
}

void Emitter::WriteQuery(const Select& s, std::string& out) {
    if (!s.With.empty()) {
        out += s.Recursive ? "WITH RECURSIVE " : "WITH ";
        for (size_t i = 0; i < s.With.size(); ++i) {
            if (i) out += ", ";
            AppendIdentifier(s.With[i].Name, out);
            if (!s.With[i].Columns.empty()) {
                out += '(';
                IdentList(s.With[i].Columns, out, AppendIdentifier);
                out += ')';
            }
            out += " AS (";
            WriteQuery(*s.With[i].Query, out);
            out += ')';
        }
        out += ' ';
    }
    const bool compound = s.Cores.size() > 1;
    for (size_t i = 0; i < s.Cores.size(); ++i) {
        if (i) {
            out += ' ';
            out += pg_ && s.SetOps[i - 1] == "MINUS" ? std::string("EXCEPT") : s.SetOps[i - 1];
            out += ' ';
        }
        const SelectCore& c = s.Cores[i];
        if (c.Limit && (compound || !s.OrderBy.empty()) && !c.Nested) {
            // A row limit taken before the set operation or the sort. OFFSET 0
            // keeps SQLite's query flattener from merging the sort into the
            // limited query (which would sort first and limit after).
            out += "SELECT * FROM (";
            Core(c, out);
            out += " LIMIT ";
            WriteLimit(*c.Limit, out);
            out += " OFFSET 0)";
            if (pg_) out += " AS zp_q" + std::to_string(++subqueries_);
        } else {
            Core(c, out);
            if (c.Limit && !c.Nested) {
                out += " LIMIT ";
                WriteLimit(*c.Limit, out);
            }
        }
    }
    if (!s.OrderBy.empty()) {
        if (pg_ && s.Cores.size() == 1 && Aggregated(s.Cores[0])) {
            // A hierarchy's order of its rows means nothing to the groups of an
            // aggregate over it, and the server refuses it there.
            std::vector<const OrderItem*> kept;
            for (const auto& o : s.OrderBy) {
                const std::string& t = o.Value->Text;
                const bool walk = o.Value->Kind == ExprKind::Raw &&
                                  (t.ends_with(".ZP_LEVEL") || t.ends_with(".ZP_PATH"));
                if (!walk) kept.push_back(&o);
            }
            for (size_t i = 0; i < kept.size(); ++i) {
                out += i ? ", " : " ORDER BY ";
                Write(*kept[i]->Value, out);
                if (kept[i]->Desc) out += " DESC";
                if (!kept[i]->Nulls.empty()) {
                    out += " NULLS ";
                    out += kept[i]->Nulls;
                }
            }
        } else {
            out += " ORDER BY ";
            Order(s.OrderBy, out);
        }
    }
    if (s.Limit) {
        out += " LIMIT ";
        WriteLimit(*s.Limit, out);
    }
    // The rows read are locked on the server (the embedded file has one write lock for all).
    if (pg_ && s.ForUpdate) out += " FOR UPDATE";
}

namespace {

bool HasAggregate(const Expr& e) {
    if (e.Kind == ExprKind::Function && !e.Over && e.Parts.size() == 1) {
        const std::string n = UpperAscii(e.Parts[0].Name);
        if (n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "GROUP_CONCAT" || n == "ORA_SCALAR")
            return true;
    }
    if (e.Kind == ExprKind::SubQuery || e.Kind == ExprKind::Exists) return false;
    for (const auto& a : e.Args)
        if (a && HasAggregate(*a)) return true;
    return false;
}

}  // namespace

bool Emitter::Aggregated(const SelectCore& c) {
    if (!c.GroupBy.empty() || c.Having) return true;
    for (const auto& it : c.Items)
        if (it.Value && HasAggregate(*it.Value)) return true;
    return false;
}

void Emitter::WriteLimit(const Expr& e, std::string& out) {
    if (!pg_) {
        Write(e, out);
        return;
    }
    // The server takes a whole number of rows (a bound value arrives as a
    // NUMBER); -1 is no limit, which the server writes as NULL. The bound is
    // floored as a numeric: a double's floor of the largest count does not
    // fit a bigint again.
    out += "NULLIF(CAST(floor(CAST(";
    Write(e, out);
    out += " AS numeric)) AS bigint), -1)";
}

std::string Emitter::Dml(const Statement& st) {
    return Written([&](std::string& out) { WriteDml(st, out); });
}

void Emitter::WriteDml(const Statement& st, std::string& out) {
    auto returning = [&]() {
        if (st.Returning.empty()) return;
        out += " RETURNING ";
        List(st.Returning, out);
    };
    const TableRef& t = st.Target;
    auto target = [&](const char* verb) {
        out += verb;
        WriteTableName(t, out);
        if (t.HasAlias) {
            out += " AS ";
            AppendIdentifier(t.Alias, out);
        }
    };
    switch (st.Kind) {
    case StmtKind::Insert:
        target("INSERT INTO ");
        if (!st.Columns.empty()) {
            out += " (";
            IdentList(st.Columns, out, AppendIdentifier);
            out += ')';
        }
        if (st.Query) {
            out += ' ';
            WriteQuery(*st.Query, out);
        } else {
            out += " VALUES (";
            List(st.Values, out);
            out += ')';
        }
        returning();
        return;
    case StmtKind::Update:
        target("UPDATE ");
        out += " SET ";
        for (size_t i = 0; i < st.Sets.size(); ++i) {
            if (i) out += ", ";
            const auto& a = st.Sets[i];
            if (a.Columns.size() == 1) {
                AppendIdentifier(a.Columns[0], out);
            } else {
                out += '(';
                IdentList(a.Columns, out, AppendIdentifier);
                out += ')';
            }
            out += " = ";
            Write(*a.Value, out);
        }
        if (st.Where) {
            out += " WHERE ";
            Write(*st.Where, out);
        }
        returning();
        return;
    case StmtKind::Delete:
        target("DELETE FROM ");
        if (st.Where) {
            out += " WHERE ";
            Write(*st.Where, out);
        }
        returning();
        return;
    default:
        throw ETranslateError("internal: not a DML statement");
    }
}

}  // namespace db::ora
