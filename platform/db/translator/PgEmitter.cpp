// The parts of the emitter that PostgreSQL writes its own way: the engine
// functions the passes put in (ORA_*) as server functions and expressions
// with Oracle's semantics, numbered binds, and the rewrites' fixed texts.
#include <string_view>

#include "platform/db/Errors.h"
#include "platform/db/translator/Emitter.h"
#include "platform/db/translator/Tokenizer.h"

namespace db::ora {

namespace {

bool IsNullLiteral(const Expr& e) { return e.Kind == ExprKind::Literal && e.Lit == LiteralType::Null; }

// DECODE's stand-in for NULL (a value no column holds, so NULL matches NULL only).
bool IsSentinel(const Expr& e) { return e.Kind == ExprKind::Raw && e.Text == "X'00DEC0DE00'"; }
// IFNULL(x, stand-in).
bool OrSentinel(const Expr& e) {
    return e.Kind == ExprKind::Function && e.Parts.size() == 1 && e.Parts[0].Name == "IFNULL" && e.Args.size() == 2 &&
           IsSentinel(*e.Args[1]);
}
const char* SentinelOf(TypeClass t) {
    switch (t) {
    case TypeClass::Number: return "CAST('-9.87654321E-120' AS numeric)";
    case TypeClass::Date: return "TIMESTAMP '0001-01-01 00:00:07'";
    default: return "(chr(1) || 'DEC0DE')";
    }
}

}  // namespace

void Emitter::PgBind(const Expr& e, std::string& out) {
    out += '$';
    out += std::to_string(binds_.IndexOf(e.Text) + 1);
}

bool Emitter::PgTextBind(const Expr& x, const Expr& other, std::string& out) {
    // A bind compared with a character value compares as a text, as on the
    // embedded engine: a whole number bound against a code column matches
    // its text (10 matches '10'); the server has no number = text operator.
    const Expr& b = Unwrapped(x);
    if (b.Kind != ExprKind::Bind || (other.Type != TypeClass::Text && other.Type != TypeClass::Char)) return false;
    PgBindAsText(b, out);
    return true;
}

void Emitter::PgBindAsText(const Expr& bind, std::string& out) {
    out += "CAST(";
    PgBind(bind, out);
    out += " AS text)";
}

bool Emitter::PgFunction(const Expr& e, std::string& out) {
    if (e.Parts.size() != 1 || e.Over) return false;
    const std::string name = e.Parts[0].Name;
    const std::string_view n(name);
    const auto& a = e.Args;
    auto arg = [&](size_t i) { Write(*a.at(i), out); };
    auto args = [&](size_t from) {
        for (size_t i = from; i < a.size(); ++i) {
            if (i > from) out += ", ";
            arg(i);
        }
    };
    // fn(arg0, arg1 ...) under another name.
    auto call = [&](const char* fn) {
        out += fn;
        out += '(';
        args(0);
        out += ')';
    };
    // A number argument: the value as numeric (a bound text converts by the session's format).
    auto number = [&](size_t i) {
        const Expr& x = *a.at(i);
        if (x.Type == TypeClass::Number && x.Kind != ExprKind::Bind) {
            out += "CAST(";
            Write(x, out);
            out += " AS numeric)";
        } else {
            out += "zepra_ora.to_number(";
            Write(x, out);
            out += ')';
        }
    };
    // A text with '' as NULL.
    auto nonEmpty = [&](auto&& body) {
        out += "NULLIF(";
        body();
        out += ", '')";
    };
    auto text = [&](size_t i) {
        const Expr& x = *a.at(i);
        if (x.Type == TypeClass::Text || x.Type == TypeClass::Char) {
            Write(x, out);
            return;
        }
        out += "zepra_ora.to_char(";
        Write(x, out);
        out += ')';
    };
    if (n == "IFNULL") {
        if (OrSentinel(e)) {
            out += "COALESCE(";
            arg(0);
            out += ", ";
            out += SentinelOf(a[0]->Type);
            out += ')';
            return true;
        }
        call("COALESCE");
        return true;
    }
    if (n == "GROUP_CONCAT") {
        out += "string_agg(";
        if (e.Distinct) out += "DISTINCT ";
        text(0);
        out += ", ";
        if (a.size() > 1) arg(1);
        else out += "','";
        out += ')';
        return true;
    }
    if (!n.starts_with("ORA_")) return false;
    if (n == "ORA_SYSDATE") {
        // The engine's clock, bound for each run (SYSDATE is one value through a statement).
        if (definition_) {
            out += "zepra_ora.sysdate()";
            return true;
        }
        out += "CAST($" + std::to_string(binds_.IndexOf("%SYSDATE") + 1) + " AS timestamp(0))";
        return true;
    }
    if (n == "ORA_USER") {
        if (definition_) {
            out += "zepra_ora.user_name()";
            return true;
        }
        out += "CAST($" + std::to_string(binds_.IndexOf("%USER") + 1) + " AS text)";
        return true;
    }
    if (n == "ORA_NEXTVAL" || n == "ORA_CURRVAL") {
        out += n == "ORA_NEXTVAL" ? "zepra_ora.zp_nextval(" : "zepra_ora.zp_currval(";
        const std::string seq = a.at(0)->Kind == ExprKind::Literal ? a[0]->Text : std::string();
        std::string lower;
        for (char c : seq) lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        AppendLiteral(lower, out);
        out += ')';
        return true;
    }
    if ((n == "ORA_AS_NUMBER" || n == "ORA_AS_DATE") && !a.empty() && OrSentinel(*a[0])) {
        // The stand-in of the converted value's type.
        out += n == "ORA_AS_NUMBER" ? "COALESCE(zepra_ora.to_number(" : "COALESCE(zepra_ora.as_date(";
        Write(*a[0]->Args[0], out);
        out += "), ";
        out += SentinelOf(n == "ORA_AS_NUMBER" ? TypeClass::Number : TypeClass::Date);
        out += ')';
        return true;
    }
    if (n == "ORA_SCALAR" && e.Distinct) {
        // The distinct values of a scalar subquery: one at most, else ORA-01427.
        out += "zepra_ora.zp_scalar(DISTINCT ";
        arg(0);
        out += ')';
        return true;
    }
    if (n == "ORA_CONCAT") {
        nonEmpty([&] {
            out += "concat(";
            for (size_t i = 0; i < a.size(); ++i) {
                if (i) out += ", ";
                text(i);
            }
            out += ')';
        });
        return true;
    }
    if (n == "ORA_GREATEST" || n == "ORA_LEAST") {
        // NULL when any argument is NULL.
        out += "(CASE WHEN ";
        for (size_t i = 0; i < a.size(); ++i) {
            if (i) out += " OR ";
            Operand(*a[i], 10, out);
            out += " IS NULL";
        }
        out += " THEN NULL ELSE ";
        call(n == "ORA_GREATEST" ? "GREATEST" : "LEAST");
        out += " END)";
        return true;
    }
    // The rest by a pattern of the server's text: %i is argument i as it
    // stands, #i as a number, $i as a text ('' as NULL where Oracle gives NULL).
    static constexpr std::pair<std::string_view, std::string_view> patterns[] = {
        {"ORA_AS_NUMBER/1", "zepra_ora.to_number(%0)"},
        {"ORA_AS_DATE/1", "zepra_ora.as_date(%0)"},
        // Decimal already; a scalar subquery of more than one row fails on the server itself.
        {"ORA_DEC/1", "(%0)"},
        {"ORA_SCALAR/1", "(%0)"},
        {"ORA_TEXT/1", "$0"},
        {"ORA_STORE_NUMBER/4", "zepra_ora.zp_store_number(%0, %1, %2, %3)"},
        {"ORA_STORE_TEXT/4", "zepra_ora.zp_store_text($0, %1, %2, %3)"},
        {"ORA_CAST_TEXT/2", "CAST($0 AS varchar(%1))"},
        {"ORA_CAST_NUMBER/2", "round(#0, %1)"},
        {"ORA_DIV/2", "(#0 / #1)"},
        // MOD(m, 0) is m.
        {"ORA_MOD/2", "(CASE WHEN #1 = 0 THEN #0 ELSE mod(#0, #1) END)"},
        {"ORA_TRUNC/1", "trunc(#0)"},
        {"ORA_TRUNC/2", "trunc(#0, CAST(#1 AS integer))"},
        {"ORA_ROUND/1", "round(#0)"},
        {"ORA_ROUND/2", "round(#0, CAST(#1 AS integer))"},
        {"ORA_CEIL/1", "ceil(#0)"},
        {"ORA_FLOOR/1", "floor(#0)"},
        {"ORA_SIGN/1", "sign(#0)"},
        {"ORA_SQRT/1", "sqrt(#0)"},
        {"ORA_POWER/2", "power(#0, #1)"},
        {"ORA_UPPER/1", "upper($0)"},
        {"ORA_LOWER/1", "lower($0)"},
        {"ORA_INITCAP/1", "initcap($0)"},
        {"ORA_LENGTH/1", "zepra_ora.length(%0)"},
        {"ORA_ASCII/1", "CAST(ascii($0) AS numeric)"},
        {"ORA_CHR/1", "chr(CAST(#0 AS integer))"},
        {"ORA_LTRIM/1", "NULLIF(ltrim($0), '')"},
        {"ORA_LTRIM/2", "NULLIF(ltrim($0, $1), '')"},
        {"ORA_RTRIM/1", "NULLIF(rtrim($0), '')"},
        {"ORA_RTRIM/2", "NULLIF(rtrim($0, $1), '')"},
        {"ORA_REPLACE/2", "NULLIF(replace($0, COALESCE($1, ''), ''), '')"},
        {"ORA_REPLACE/3", "NULLIF(replace($0, COALESCE($1, ''), COALESCE($2, '')), '')"},
        {"ORA_TRANSLATE/3", "NULLIF(translate($0, $1, $2), '')"},
    };
    const std::string key = name + "/" + std::to_string(a.size());
    for (const auto& [from, pattern] : patterns) {
        if (from != key) continue;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char c = pattern[i];
            const bool place = (c == '%' || c == '#' || c == '$') && i + 1 < pattern.size() && pattern[i + 1] >= '0' &&
                               pattern[i + 1] <= '9';
            if (!place) {
                out += c;
                continue;
            }
            const size_t k = static_cast<size_t>(pattern[++i] - '0');
            if (c == '%') arg(k);
            else if (c == '#') number(k);
            else text(k);
        }
        return true;
    }
    if (n == "ORA_TO_CHAR") {
        // Without a model: Oracle's default text of the value.
        if (a.size() < 2 || IsNullLiteral(*a[1])) {
            out += "zepra_ora.to_char(";
            arg(0);
            out += ')';
            return true;
        }
        out += "zepra_ora.to_char(";
        arg(0);
        out += ", ";
        arg(1);
        out += ')';
        return true;
    }
    if (n == "ORA_TO_DATE") {
        if (a.size() < 2 || IsNullLiteral(*a[1])) {
            out += "zepra_ora.as_date(";
            arg(0);
            out += ')';
            return true;
        }
        out += "zepra_ora.to_date(";
        text(0);
        out += ", ";
        args(1);
        out += ')';
        return true;
    }
    if (n == "ORA_TO_NUMBER") {
        if (a.size() < 2) {
            number(0);
            return true;
        }
        out += "zepra_ora.to_number(";
        text(0);
        out += ", ";
        args(1);
        out += ')';
        return true;
    }
    if (n == "ORA_TRUNC_DATE" || n == "ORA_ROUND_DATE") {
        out += n == "ORA_TRUNC_DATE" ? "zepra_ora.trunc(" : "zepra_ora.round(";
        arg(0);
        if (a.size() > 1 && !IsNullLiteral(*a[1])) {
            out += ", ";
            arg(1);
        }
        out += ')';
        return true;
    }
    if (n == "ORA_EXTRACT") {
        // EXTRACT(part FROM value): the part is a word of the text.
        out += "CAST(EXTRACT(";
        out += a.at(0)->Kind == ExprKind::Literal ? UpperAscii(a[0]->Text) : std::string("DAY");
        out += " FROM ";
        arg(1);
        out += ") AS numeric)";
        return true;
    }
    // The rest keep Oracle's name in the server's compatibility schema; the
    // arguments' kinds as in the patterns ($ a text, # a number, % as it
    // stands), so a number where a text goes converts as Oracle converts it.
    static constexpr struct {
        std::string_view From;
        const char* To;
        std::string_view Kinds;
    } server[] = {
        {"ORA_SUBSTR", "zepra_ora.substr", "$##"},
        {"ORA_INSTR", "zepra_ora.instr", "$$##"},
        {"ORA_LPAD", "zepra_ora.lpad", "$#$"},
        {"ORA_RPAD", "zepra_ora.rpad", "$#$"},
        {"ORA_TRIM", "zepra_ora.trim", "$%$"},
        {"ORA_ADD_MONTHS", "zepra_ora.add_months", "%#"},
        {"ORA_LAST_DAY", "zepra_ora.last_day", "%"},
        {"ORA_MONTHS_BETWEEN", "zepra_ora.months_between", "%%"},
        {"ORA_NEXT_DAY", "zepra_ora.next_day", "%$"},
    };
    for (const auto& f : server) {
        if (n != f.From) continue;
        out += f.To;
        out += '(';
        for (size_t i = 0; i < a.size(); ++i) {
            if (i) out += ", ";
            const char k = i < f.Kinds.size() ? f.Kinds[i] : '%';
            if (k == '$') text(i);
            else if (k == '#') number(i);
            else arg(i);
        }
        out += ')';
        return true;
    }
    return false;
}

void Emitter::PgRaw(const Expr& e, std::string& out) {
    // The rewrites' fixed texts in the server's words.
    std::string t = e.Text;
    auto replace = [&t](std::string_view from, std::string_view to) {
        for (size_t at = 0; (at = t.find(from, at)) != std::string::npos; at += to.size()) t.replace(at, from.size(), to);
    };
    replace("ORA_CONNECT_BY_LOOP()", "zepra_ora.zp_connect_by_loop()");
    replace("ORA_CONNECT_BY_MEMORY()", "zepra_ora.zp_connect_by_memory()");
    replace("INSTR(", "strpos(");
    replace("MIN(\x01, \x01)", "LEAST(\x01, \x01)");
    replace("MAX(CAST(ORA_FLOOR(\x01) AS INTEGER), 0)", "GREATEST(CAST(floor(zepra_ora.to_number(\x01)) AS bigint), 0)");
    replace("MAX(CAST(ORA_CEIL(\x01) AS INTEGER) - 1, 0)", "GREATEST(CAST(ceil(zepra_ora.to_number(\x01)) AS bigint) - 1, 0)");
    replace("(CASE WHEN \x01 = 1 THEN", "(CASE WHEN zepra_ora.to_number(\x01) = 1 THEN");
    replace("(CASE WHEN \x01 < 1 THEN", "(CASE WHEN zepra_ora.to_number(\x01) < 1 THEN");
    replace("(CASE WHEN \x01 <= 1 THEN", "(CASE WHEN zepra_ora.to_number(\x01) <= 1 THEN");
    replace(" AS REAL)", " AS double precision)");
    // Names: rowid is the row's place (ctid); a quoted upper-case name is the
    // server's folded one (the names of the catalog are in lower case).
    std::string fixed;
    fixed.reserve(t.size());
    auto word = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == '\'') {
            const size_t end = t.find('\'', i + 1);
            const size_t stop = end == std::string::npos ? t.size() : end + 1;
            fixed.append(t, i, stop - i);
            i = stop;
        } else if (c == '"') {
            const size_t end = t.find('"', i + 1);
            const size_t stop = end == std::string::npos ? t.size() : end + 1;
            std::string name = t.substr(i, stop - i);
            if (UpperAscii(name) == name)
                for (char& ch : name)
                    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            fixed += name;
            i = stop;
        } else if (t.compare(i, 5, "rowid") == 0 && (i == 0 || !word(t[i - 1])) && (i + 5 >= t.size() || !word(t[i + 5]))) {
            fixed += "ctid";
            i += 5;
        } else {
            fixed += c;
            ++i;
        }
    }
    t = std::move(fixed);
    size_t arg = 0;
    for (char c : t) {
        if (c == '\x01') {
            if (arg >= e.Args.size()) throw ETranslateError("internal: raw expression without argument");
            Operand(*e.Args[arg++], 10, out);
        } else {
            out += c;
        }
    }
}

}  // namespace db::ora
