// Oracle's built-in functions as SQLite functions, with Oracle's rules:
// NULL in gives NULL out (except where Oracle says otherwise), an empty
// text result is NULL, numbers convert to text as Oracle prints them,
// character positions count characters. Errors raise EDbError with the
// Oracle code; the connection rethrows it after the statement fails.
#include "platform/db/SqlFunctions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/OracleFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"

namespace db {

// Access to the connection's internals for the functions below.
struct SqlFunctionAccess {
    // Guard stores the exception here before it reports the failure to SQLite, so the full C++
    // exception outlives the plain message text that SQLite can carry.
    static void SetPending(Connection* c, std::exception_ptr e) { c->pending_ = std::move(e); }
    static double NextVal(Connection* c, const std::string& name) { return c->NextVal(name); }
};

namespace {

// Valid only for functions registered with the Connection as their user data, which
// RegisterOracleFunctions does. A server function carries a FunctionContext there instead, so
// calling this, Sess or Guard from one would cast the wrong type.
Connection* Conn(sqlite3_context* ctx) { return static_cast<Connection*>(sqlite3_user_data(ctx)); }
Session& Sess(sqlite3_context* ctx) { return Conn(ctx)->GetSession(); }

// Runs a function body and turns whatever it throws into a failed SQL call. Exceptions must not
// unwind through SQLite's C frames, so they end here: the exception object is parked on the
// connection and SQLite gets an error result, which aborts the statement. A body may therefore
// throw at any point, and a plain return inside it only leaves the lambda.
template <class F>
void Guard(sqlite3_context* ctx, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        SqlFunctionAccess::SetPending(Conn(ctx), std::current_exception());
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        SqlFunctionAccess::SetPending(Conn(ctx), std::current_exception());
        sqlite3_result_error(ctx, "unknown error in a function", -1);
    }
}

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Text of a value the way Oracle converts it implicitly.
std::string Text(sqlite3_value* v) {
    // The storage type picks the conversion: integers print all their digits, floats go through
    // OracleNumberText. NULL comes back as an empty string, so a caller that must tell NULL from
    // other input has to test IsNull first.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return OracleNumberText(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default: {
        // The text pointer must be fetched before the byte count, because sqlite3_value_text may
        // convert the value to UTF-8 and the count has to describe the converted form. Passing the
        // count keeps texts with embedded zero bytes whole.
        const unsigned char* t = sqlite3_value_text(v);
        return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_value_bytes(v)) : std::string();
    }
    }
}

// Texts are parsed with the session's number settings, so the same text can give another value in
// a session with other settings. NULL would reach the parser as an empty text, so callers test for
// it beforehand.
double Number(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    default: return ParseOracleNumber(Text(v), Sess(ctx).Nls);
    }
}

// An integer is returned without a detour through double, which would lose digits above 2^53.
// Other values lose their fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
long long Integer(sqlite3_context* ctx, sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v);
    return static_cast<long long>(std::trunc(Number(ctx, v)));
}

// The one place where an empty text turns into NULL, so text functions end here rather than
// calling sqlite3_result_text themselves. SQLITE_TRANSIENT makes SQLite copy the bytes, which is
// needed because callers pass temporaries.
void ResultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// NaN and infinity become ORA-01426 here, so the numeric functions can compute first and leave the
// overflow check to this call.
void ResultNumber(sqlite3_context* ctx, double v) {
    if (std::isnan(v) || std::isinf(v)) throw EDbError(1426, "numeric overflow");
    // Whole values go back as SQLite integers, so 10 / 4 stays the float 2.5 while 10 / 2 becomes
    // the integer 5. The limit of 9.0e15 lies just under 2^53 (about 9.007e15), below which a
    // double holds whole numbers exactly.
    if (v == std::trunc(v) && std::fabs(v) < 9.0e15) sqlite3_result_int64(ctx, static_cast<long long>(v));
    else sqlite3_result_double(ctx, v);
}

std::u32string U32(const std::string& s) { return rtl::Utf8ToUtf32(s); }
std::string U8(const std::u32string& s) { return rtl::Utf32ToUtf8(s); }

bool AnyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (IsNull(argv[i])) return true;
    return false;
}

// ------------------------------------------------------------------ values

void Concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // NULL arguments add nothing instead of making the result NULL, because Text gives an empty
    // string for them: 'a' joined with NULL is 'a'. Only when nothing at all was added does
    // ResultText return NULL.
    Guard(ctx, [&] {
        std::string r;
        for (int i = 0; i < argc; ++i) r += Text(argv[i]);
        ResultText(ctx, r);
    });
}

void Div(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
        // The divisor is converted and checked first, so a zero divisor raises ORA-01476 even when
        // the dividend is a text that would fail to convert.
        double b = Number(ctx, argv[1]);
        if (b == 0) throw EDbError(1476, "divisor is equal to zero");
        ResultNumber(ctx, Number(ctx, argv[0]) / b);
    });
}

void TextOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] { ResultText(ctx, Text(argv[0])); });
}

// ----------------------------------------------------------- conversions

double Date(sqlite3_context* ctx, sqlite3_value* v);

// Arguments are the value, the format model or NULL, and a kind: "N" for number, "D" for date, or
// "?" when the caller could not tell. Dates are stored as plain numbers, so the storage type alone
// cannot show which formatting is wanted.
void ToChar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        const bool hasFmt = !IsNull(argv[1]);
        std::string fmt = hasFmt ? Text(argv[1]) : std::string();
        std::string kind = Text(argv[2]);
        int type = sqlite3_value_type(argv[0]);
        // For an undecided kind the model settles it: no model or a number model means a number,
        // any other model means a date. A model such as 'DD/MM/YYYY' thus selects the date branch
        // even though the value itself is a float.
        if (kind == "?") kind = !hasFmt || IsNumberModel(fmt) ? "N" : "D";
        // A text without a model is already the answer. Sending it through Number would fail on
        // texts that are not numeric.
        if (type == SQLITE_TEXT && (kind == "N" && !hasFmt)) return ResultText(ctx, Text(argv[0]));
        if (kind == "D") return ResultText(ctx, FormatOracleDate(Date(ctx, argv[0]), fmt, Sess(ctx).Nls));
        double v = Number(ctx, argv[0]);
        // Integers are printed from the 64-bit value rather than from v, because the double would
        // round values above 2^53.
        if (!hasFmt) return ResultText(ctx, type == SQLITE_INTEGER ? Text(argv[0]) : OracleNumberText(v));
        ResultText(ctx, FormatOracleNumber(v, fmt, Sess(ctx).Nls));
    });
}

void ToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        int type = sqlite3_value_type(argv[0]);
        // Numbers skip the parser, and any model is ignored for them. An integer is handed back as
        // it is, so it keeps all 64 bits.
        if (type == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        if (type == SQLITE_FLOAT) return ResultNumber(ctx, sqlite3_value_double(argv[0]));
        std::string t = Text(argv[0]);
        if (argc >= 2 && !IsNull(argv[1])) {
            // Group separators of the model are not part of the value.
            std::string fmt = rtl::UpperCase(Text(argv[1]));
            NlsSettings nls = Sess(ctx).Nls;
            std::string clean;
            bool groups = fmt.find('G') != std::string::npos, commas = fmt.find(',') != std::string::npos;
            for (char c : t) {
                // Separators are tested on the original character before the decimal sign is
                // rewritten. With group '.' and decimal ',', the text "1.234,5" under a model with
                // G and D loses its '.', then has ',' turned into '.', which leaves "1234.5". In
                // the other order the new '.' would be dropped as a separator.
                if ((groups && c == nls.GroupChar) || (commas && c == ',')) continue;
                if (fmt.find('D') != std::string::npos && c == nls.DecimalChar) c = '.';
                if (c == '$') continue;
                clean += c;
            }
            t = clean;
        }
        ResultNumber(ctx, ParseOracleNumber(t, Sess(ctx).Nls));
    });
}

void ToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        int type = sqlite3_value_type(argv[0]);
        // A number is taken to be a date already, as dates are stored as day counts with the time
        // of day in the fraction. The model then plays no part.
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        // A missing or NULL model is passed on as an empty one, the same value Date uses for
        // implicit conversions.
        std::string fmt = argc >= 2 && !IsNull(argv[1]) ? Text(argv[1]) : std::string();
        sqlite3_result_double(ctx, ParseOracleDate(Text(argv[0]), fmt, Sess(ctx).Nls));
    });
}

// Values written into DATE and NUMBER columns: texts convert with the
// session's formats, everything else is kept.
// Whether a date text writes its year with two digits ("15/03/26 10:00").
bool TwoDigitYear(const std::string& t) {
    // Checks for three digit groups joined by '/'. The first two may have one or two digits; the
    // third needs exactly two and must be followed by a space or the end of the text. "5/3/26"
    // passes, while "15/03/2026" fails because its last group has four digits. Only the shape is
    // checked, not whether day and month exist.
    size_t i = 0;
    for (int group = 0; group < 3; ++group) {
        size_t start = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == start || i - start > 2) return false;
        if (group < 2) {
            if (i >= t.size() || t[i] != '/') return false;
            ++i;
        } else if (i - start != 2 || (i < t.size() && t[i] != ' ')) {
            return false;
        }
    }
    return true;
}

void AsDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        // Values that are not text, NULL included, are stored unchanged.
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
        std::string t = Text(argv[0]);
        const NlsSettings& nls = Sess(ctx).Nls;
        // The session's dd/mm/yyyy also takes dd/mm/rr, as Oracle does.
        std::string model;
        // The search runs on an upper-cased copy, but its position is used on the original format,
        // so a lower-case "yyyy" is found too. For "dd/mm/yyyy" the position is 6 and the model
        // becomes "dd/mm/RR". If either test fails the model stays empty.
        size_t yyyy = rtl::UpperCase(nls.DateFormat).find("YYYY");
        if (yyyy != std::string::npos && TwoDigitYear(t)) model = std::string(nls.DateFormat).replace(yyyy, 4, "RR");
        sqlite3_result_double(ctx, ParseOracleDate(t, model, nls));
    });
}

void AsNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        // Non-text values, NULL included, pass through with their storage type intact.
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
        ResultNumber(ctx, ParseOracleNumber(Text(argv[0]), Sess(ctx).Nls));
    });
}

// An arithmetic or aggregate result that is compared: its decimal value
// to 15 significant digits.
void Dec(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        // Only floats can carry binary rounding noise, so other types pass through. For example
        // 0.1 + 0.2 is 0.30000000000000004 as a double, and would not equal 0.3 without this step.
        if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT) return sqlite3_result_value(ctx, argv[0]);
        ResultNumber(ctx, Decimal15(sqlite3_value_double(argv[0])));
    });
}

// A value written into a NUMBER(p,s) column: texts convert with the
// session's formats, the decimal value is rounded to s decimals, and one
// with more than p - s integer digits raises ORA-01438 naming the column.
void StoreNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Arguments are the value, the precision p, the scale s and the column name used in the error
    // text.
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        double v = Number(ctx, argv[0]);
        long long p = sqlite3_value_int64(argv[1]), s = sqlite3_value_int64(argv[2]);
        // Rounding has to come before the range check, since it can add a digit. For NUMBER(5,2)
        // the limit is 10^3: 999.999 rounds to 1000.00 and is refused, though the unrounded value
        // would have passed.
        v = RoundDecimal(v, static_cast<int>(s));
        // A precision of zero or less turns the range check off and leaves only the rounding.
        if (p > 0 && std::fabs(v) >= std::pow(10.0, static_cast<double>(p - s)))
            throw EDbError(1438, "value larger than specified precision allowed for this column (" + Text(argv[3]) + ")");
        ResultNumber(ctx, v);
    });
}

// A value written into a VARCHAR2(n) or CHAR(n) column: a longer text
// raises ORA-12899 naming the column; CHAR is blank-padded to its width.
void StoreText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Arguments are the value, the declared length, a flag that is non-zero for CHAR, and the
    // column name used in the error text.
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::string t = Text(argv[0]);
        long long n = sqlite3_value_int64(argv[1]);
        bool pad = sqlite3_value_int64(argv[2]) != 0;
        long long len = static_cast<long long>(rtl::Length(t));
        // The length is checked before padding, and a long text is refused rather than cut;
        // CastText is the function that cuts.
        if (len > n)
            throw EDbError(12899, "value too large for column " + Text(argv[3]) + " (actual: " + std::to_string(len) +
                                      ", maximum: " + std::to_string(n) + ")");
        if (pad && len < n) t.append(static_cast<size_t>(n - len), ' ');
        ResultText(ctx, t);
    });
}

// A scalar subquery's value: ORA-01427 when its query gives more than one
// row (an aggregate over the subquery's rows, so it costs no second query).
struct ScalarState {
    // Rows seen so far. SQLite hands out the aggregate memory zeroed, so the count starts at 0 and
    // First at null without any constructor.
    long long Rows;
    // A copy owned by this state, made on the first row and freed in ScalarFinal.
    sqlite3_value* First;
};

void ScalarStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* st = static_cast<ScalarState*>(sqlite3_aggregate_context(ctx, sizeof(ScalarState)));
    if (!st) return sqlite3_result_error_nomem(ctx);
    // The argument is valid only during this call, so the first row's value is duplicated to last
    // until ScalarFinal. Later rows are just counted; the error for them is raised at the end.
    if (st->Rows++ == 0) st->First = sqlite3_value_dup(argv[0]);
}

void ScalarFinal(sqlite3_context* ctx) {
    // A size of 0 asks for the existing state without allocating one. It is null when no row ever
    // reached ScalarStep, and a subquery without rows gives NULL.
    auto* st = static_cast<ScalarState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || st->Rows == 0) return sqlite3_result_null(ctx);
    if (st->Rows > 1) {
        // The copy is released before the error is raised, because nothing after the throw would
        // free it. Guard then records ORA-01427 on the connection like any other failure.
        sqlite3_value_free(st->First);
        Guard(ctx, [] { throw EDbError(1427, "single-row subquery returns more than one row"); });
        return;
    }
    // SQLite copies the value into the result, so the duplicate can be freed straight afterwards.
    if (st->First) sqlite3_result_value(ctx, st->First);
    else sqlite3_result_null(ctx);
    sqlite3_value_free(st->First);
}

void CastText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        // Cutting happens on code points rather than bytes, so a multi-byte UTF-8 character is
        // never split in half.
        std::u32string s = U32(Text(argv[0]));
        long long n = Integer(ctx, argv[1]);
        // Cut to the declared length rather than fail: the module casts
        // joined comment texts of any length to a fixed width.
        if (n >= 0 && static_cast<long long>(s.size()) > n) s.resize(static_cast<size_t>(n));
        ResultText(ctx, U8(s));
    });
}

void CastNumber(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        double v = Number(ctx, argv[0]);
        long long s = Integer(ctx, argv[1]);
        // A negative scale means that none was declared, and the value is kept unrounded. With
        // scale 2, 3.14159 becomes 3.14.
        ResultNumber(ctx, s >= 0 ? RoundDecimal(v, static_cast<int>(s)) : v);
    });
}

// ---------------------------------------------------------------- numbers

void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        // Without a second argument the value is cut to a whole number. The digit count itself
        // goes through Integer, so it may also arrive as a numeric text.
        int digits = argc > 1 ? static_cast<int>(Integer(ctx, argv[1])) : 0;
        ResultNumber(ctx, TruncDecimal(Number(ctx, argv[0]), digits));
    });
}

void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        int digits = argc > 1 ? static_cast<int>(Integer(ctx, argv[1])) : 0;
        ResultNumber(ctx, RoundDecimal(Number(ctx, argv[0]), digits));
    });
}

void Mod(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        double a = Number(ctx, argv[0]), b = Number(ctx, argv[1]);
        // The quotient is cut toward zero, so the result takes the sign of the dividend: for -7
        // and 3 the quotient -2.33 becomes -2, and -7 + 6 gives -1. A zero divisor returns the
        // dividend, unlike Div, which raises an error.
        ResultNumber(ctx, b == 0 ? a : a - b * std::trunc(a / b));
    });
}

// Wraps a plain double function, given at compile time, with the NULL test, the argument
// conversion and the result check. The function may throw, as Sqrt does, because it runs inside
// Guard.
template <double (*F)(double)>
void Unary(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        ResultNumber(ctx, F(Number(ctx, argv[0])));
    });
}

double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
double Sqrt(double v) {
    // Checked here because std::sqrt would return NaN, which ResultNumber would then report as an
    // overflow.
    if (v < 0) throw EDbError(1428, "argument is out of range");
    return std::sqrt(v);
}

void Power(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        // A result that is infinite or NaN, such as 0 to the power -1, is turned into ORA-01426 by
        // ResultNumber.
        ResultNumber(ctx, std::pow(Number(ctx, argv[0]), Number(ctx, argv[1])));
    });
}

// GREATEST and LEAST share this body, with the template flag choosing the direction of the
// comparison. A single NULL argument makes the whole result NULL.
template <bool Greatest>
void Extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        // The first argument's type decides how all of them are compared. (10, '9') compares as
        // numbers and the greatest is 10; ('10', 9) compares as texts and the greatest is '9',
        // because '9' sorts after '1'.
        int t0 = sqlite3_value_type(argv[0]);
        int best = 0;
        if (t0 == SQLITE_INTEGER || t0 == SQLITE_FLOAT) {
            double b = Number(ctx, argv[0]);
            for (int i = 1; i < argc; ++i) {
                double v = Number(ctx, argv[i]);
                if (Greatest ? v > b : v < b) { b = v; best = i; }
            }
            return ResultNumber(ctx, b);
        }
        // Texts are compared byte by byte, not by any language's sorting rules.
        std::string b = Text(argv[0]);
        for (int i = 1; i < argc; ++i) {
            std::string v = Text(argv[i]);
            if (Greatest ? v > b : v < b) { b = v; best = i; }
        }
        (void)best;
        ResultText(ctx, b);
    });
}

// ------------------------------------------------------------------ texts

void Substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        std::u32string s = U32(Text(argv[0]));
        long long n = static_cast<long long>(s.size());
        long long start = Integer(ctx, argv[1]);
        // Position 0 counts as 1. A negative position counts from the end: with 'ABCDE' and -3 the
        // start becomes 5 - 3 + 1 = 3, giving 'CDE'. A start that still falls outside the text,
        // such as -6 here, gives NULL.
        if (start == 0) start = 1;
        if (start < 0) start = n + start + 1;
        if (start < 1 || start > n) return sqlite3_result_null(ctx);
        long long len = argc > 2 ? Integer(ctx, argv[2]) : n;
        if (len < 1) return sqlite3_result_null(ctx);
        // The length is capped at the text's own size before the cast to size_t, and substr stops
        // at the end of the text by itself.
        ResultText(ctx, U8(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(len, n)))));
    });
}

// Arguments are the text, the text sought, a start position (default 1) and which occurrence to
// find (default 1). The result is a 1-based character position counted from the left in both
// search directions, or 0 when nothing is found.
void Instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        std::u32string s = U32(Text(argv[0])), sub = U32(Text(argv[1]));
        long long pos = argc > 2 ? Integer(ctx, argv[2]) : 1;
        long long occ = argc > 3 ? Integer(ctx, argv[3]) : 1;
        if (pos == 0 || occ < 1) {
            // An occurrence below 1 is an error even when the position is 0; position 0 alone
            // simply finds nothing.
            if (occ < 1) throw EDbError(1428, "argument '" + std::to_string(occ) + "' is out of range");
            return sqlite3_result_int64(ctx, 0);
        }
        long long n = static_cast<long long>(s.size()), m = static_cast<long long>(sub.size());
        if (m == 0) return sqlite3_result_null(ctx);
        long long found = 0;
        if (pos > 0) {
            // The scan moves one character at a time, so matches may overlap: in 'AAA' the second
            // 'AA' is found at position 2. The counter rises only on a match, because && stops at
            // a failed comparison.
            for (long long i = pos - 1; i + m <= n; ++i)
                if (s.compare(static_cast<size_t>(i), static_cast<size_t>(m), sub) == 0 && ++found == occ)
                    return sqlite3_result_int64(ctx, i + 1);
        } else {
            // A negative position starts that many characters from the end and moves left. For
            // 'ABCABC', 'B' and -1 the scan starts at index 5, matches at index 4 and returns 5.
            // Starts too close to the end for a full match are skipped, not treated as the end of
            // the search.
            for (long long i = n + pos; i >= 0; --i)
                if (i + m <= n && s.compare(static_cast<size_t>(i), static_cast<size_t>(m), sub) == 0 && ++found == occ)
                    return sqlite3_result_int64(ctx, i + 1);
        }
        sqlite3_result_int64(ctx, 0);
    });
}

template <bool Left>
void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        std::u32string s = U32(Text(argv[0]));
        long long n = Integer(ctx, argv[1]);
        std::u32string pad = argc > 2 ? U32(Text(argv[2])) : std::u32string(U" ");
        // An empty filler is turned away here, since the fill loop below would never end with one.
        if (n <= 0 || pad.empty()) return sqlite3_result_null(ctx);
        // A text that is too long keeps its first n characters for both LPAD and RPAD; the side
        // matters only when filling.
        if (static_cast<long long>(s.size()) >= n) return ResultText(ctx, U8(s.substr(0, static_cast<size_t>(n))));
        std::u32string fill;
        size_t need = static_cast<size_t>(n) - s.size();
        while (fill.size() < need) fill += pad;
        // The filler is repeated whole and then cut on its right. Left-padding '7' to 4 with 'ab'
        // builds 'abab', cuts it to 'aba' and gives 'aba7'.
        fill.resize(need);
        ResultText(ctx, U8(Left ? fill + s : s + fill));
    });
}

// Treats set as a collection of single characters, not as a word: trimming 'xy' from the left of
// 'yxxa' leaves 'a'. The bounds a and b never cross, so a text made up only of set characters
// yields an empty string, which the callers' ResultText turns into NULL.
std::u32string TrimSet(const std::u32string& s, const std::u32string& set, bool left, bool right) {
    size_t a = 0, b = s.size();
    if (left)
        while (a < b && set.find(s[a]) != std::u32string::npos) ++a;
    if (right)
        while (b > a && set.find(s[b - 1]) != std::u32string::npos) --b;
    return s.substr(a, b - a);
}

// Arguments are the text, the mode and the trim character, in that order. Any mode other than
// "LEADING" or "TRAILING" trims both ends.
void TrimFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0]) || IsNull(argv[2])) return sqlite3_result_null(ctx);
        std::string mode = Text(argv[1]);
        std::u32string set = U32(Text(argv[2]));
        // Counted in characters, so a single accented letter is accepted although it takes several
        // bytes. SideTrim has no such limit.
        if (set.size() != 1) throw EDbError(30001, "trim set should have only one character");
        ResultText(ctx, U8(TrimSet(U32(Text(argv[0])), set, mode != "TRAILING", mode != "LEADING")));
    });
}

template <bool Left>
void SideTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        // Without a second argument only the blank is trimmed; tabs and line breaks stay.
        std::u32string set = argc > 1 ? U32(Text(argv[1])) : std::u32string(U" ");
        ResultText(ctx, U8(TrimSet(U32(Text(argv[0])), set, Left, !Left)));
    });
}

void Replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::string s = Text(argv[0]);
        // A NULL search text arrives as an empty string and returns the input unchanged. A NULL or
        // missing replacement is empty too, which deletes the matches. That is why only the first
        // argument is tested for NULL.
        std::string from = Text(argv[1]);
        std::string to = argc > 2 ? Text(argv[2]) : std::string();
        if (from.empty()) return ResultText(ctx, s);
        std::string r;
        size_t pos = 0;
        // Working on bytes is enough here, because in UTF-8 one valid text can only match inside
        // another at character boundaries. The search resumes after the match and never looks at
        // inserted text, so replacing 'aa' by 'b' in 'aaa' gives 'ba', and a replacement
        // containing the search text cannot loop.
        for (;;) {
            size_t f = s.find(from, pos);
            if (f == std::string::npos) break;
            r += s.substr(pos, f - pos) + to;
            pos = f + from.size();
        }
        ResultText(ctx, r + s.substr(pos));
    });
}

void Translate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        std::u32string s = U32(Text(argv[0])), from = U32(Text(argv[1])), to = U32(Text(argv[2]));
        std::u32string r;
        for (char32_t c : s) {
            // Characters are mapped by their position in from. One without a partner in to is
            // dropped: '1-2' with from '12-' and to 'AB' gives 'AB', as '-' has index 2 and to has
            // only two characters. If a character occurs twice in from, its first position counts.
            size_t k = from.find(c);
            if (k == std::u32string::npos) r += c;
            else if (k < to.size()) r += to[k];
        }
        ResultText(ctx, U8(r));
    });
}

void LengthFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        // Binary values are measured in bytes, texts in characters.
        if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
        std::string t = Text(argv[0]);
        // An empty text counts as NULL, so its length is NULL and not 0.
        if (t.empty()) return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, static_cast<long long>(U32(t).size()));
    });
}

void Upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        ResultText(ctx, rtl::AnsiUpperCase(Text(argv[0])));
    });
}

void Lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        ResultText(ctx, rtl::AnsiLowerCase(Text(argv[0])));
    });
}

void InitCap(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::u32string s = U32(rtl::AnsiLowerCase(Text(argv[0])));
        bool start = true;
        for (char32_t& c : s) {
            // A character counts as a letter when its upper and lower forms differ, which covers
            // accented letters as well. Digits count as part of a word, so in '2nd' the 'n' stays
            // small, while the quote in "o'neill" starts a new word and gives "O'Neill".
            bool alnum = (c >= '0' && c <= '9') || rtl::CharUpper(c) != rtl::CharLower(c);
            if (alnum && start) c = rtl::CharUpper(c);
            start = !alnum;
        }
        ResultText(ctx, U8(s));
    });
}

void Chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        long long n = Integer(ctx, argv[0]);
        // The argument is a Unicode code point, and 0x10FFFF is the highest one there is.
        if (n < 0 || n > 0x10FFFF) throw EDbError(1428, "argument is out of range");
        ResultText(ctx, rtl::CodePointToUtf8(static_cast<char32_t>(n)));
    });
}

void Ascii(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        std::u32string s = U32(Text(argv[0]));
        if (s.empty()) return sqlite3_result_null(ctx);
        // The result is the first character's code point, so it can exceed 127: 'é' gives 233.
        sqlite3_result_int64(ctx, static_cast<long long>(s[0]));
    });
}

// ------------------------------------------------------------------ dates

double Date(sqlite3_context* ctx, sqlite3_value* v) {
    // Gives the day count behind a date argument. Only texts are parsed, with an empty model;
    // numbers are taken as day counts already. Callers test for NULL first.
    if (sqlite3_value_type(v) == SQLITE_TEXT) return ParseOracleDate(Text(v), "", Sess(ctx).Nls);
    return Number(ctx, v);
}

void ResultDate(sqlite3_context* ctx, double v) { sqlite3_result_double(ctx, v); }

// Cuts a day count to the unit named by the model, in any letter case. The calendar units work on
// the whole day alone, while the hour and minute units also need the fraction.
double TruncDateTo(double d, const std::string& fmtIn) {
    std::string f = rtl::UpperCase(fmtIn);
    int y, m, dd;
    double day = std::floor(d);
    rtl::DecodeDate(day, y, m, dd);
    if (f == "DD" || f == "DDD" || f == "J") return day;
    if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return rtl::EncodeDate(y, m, 1);
    if (f == "YYYY" || f == "YYY" || f == "YY" || f == "Y" || f == "YEAR" || f == "SYYYY" || f == "RRRR" || f == "RR")
        return rtl::EncodeDate(y, 1, 1);
    // Integer division finds the first month of the quarter: August gives (8 - 1) / 3 * 3 + 1 = 7,
    // so July.
    if (f == "Q") return rtl::EncodeDate(y, (m - 1) / 3 * 3 + 1, 1);
    // The week starts on Sunday here, which DayOfWeek numbers as 1.
    if (f == "D" || f == "DY" || f == "DAY") return day - (rtl::DayOfWeek(day) - 1);
    // The week starts on Monday here. A Wednesday has number 4, and (4 + 5) % 7 = 2 days back is
    // Monday; a Sunday has number 1 and goes back 6 days.
    if (f == "IW") return day - ((rtl::DayOfWeek(day) + 5) % 7);
    // Rounding to whole seconds comes first, because a fraction of a day is seldom exact in
    // binary. A time of 10:00 stored slightly too low would otherwise be cut to 9 o'clock.
    double secs = std::round((d - day) * rtl::SecsPerDay);
    if (f == "HH" || f == "HH12" || f == "HH24") return day + std::floor(secs / 3600) * 3600 / rtl::SecsPerDay;
    if (f == "MI") return day + std::floor(secs / 60) * 60 / rtl::SecsPerDay;
    throw EDbError(1898, "too many precision specifiers");
}

void TruncDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
        ResultDate(ctx, TruncDateTo(Date(ctx, argv[0]), Text(argv[1])));
    });
}

void RoundDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
        double d = Date(ctx, argv[0]);
        std::string f = rtl::UpperCase(Text(argv[1]));
        int y, m, dd;
        rtl::DecodeDate(std::floor(d), y, m, dd);
        // Noon is the turning point: adding half a day moves times from 12:00 on into the next day
        // before the cut.
        if (f == "DD" || f == "DDD" || f == "J") return ResultDate(ctx, std::floor(d + 0.5));
        // Days from the 16th on go to the next month, whatever the month's length. IncMonth is
        // applied to the first of the month, so December moves into January of the following year.
        if (f == "MM" || f == "MON" || f == "MONTH")
            return ResultDate(ctx, dd >= 16 ? rtl::IncMonth(rtl::EncodeDate(y, m, 1), 1) : rtl::EncodeDate(y, m, 1));
        // July is the turning point for years.
        if (f == "YYYY" || f == "YY" || f == "YEAR" || f == "Y")
            return ResultDate(ctx, rtl::EncodeDate(m >= 7 ? y + 1 : y, 1, 1));
        ResultDate(ctx, TruncDateTo(d + 0.5 / 24, f));
    });
}

// Moves a date by n months, which may be negative, and keeps the time of day.
double AddMonths(double d, long long n) {
    double day = std::floor(d), time = d - day;
    int y, m, dd;
    rtl::DecodeDate(day, y, m, dd);
    // The last day of a month stays the last day: 28 February 2023 plus one month gives 31 March.
    // Other days are kept, or lowered to the length of the target month, so 30 January 2024 plus
    // one month gives 29 February.
    bool last = dd == rtl::DaysInMonth(y, m);
    // Months are counted from year 0 with January as 0, so one division yields both year and
    // month. January 2024 plus 1 is 2024 * 12 + 0 + 1 = 24289, which splits into year 2024 and
    // remainder 1, thus February.
    long long total = static_cast<long long>(y) * 12 + (m - 1) + n;
    int ny = static_cast<int>(total / 12), nm = static_cast<int>(total % 12) + 1;
    int nd = last ? rtl::DaysInMonth(ny, nm) : std::min(dd, rtl::DaysInMonth(ny, nm));
    return rtl::EncodeDate(ny, nm, nd) + time;
}

void AddMonthsFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        ResultDate(ctx, AddMonths(Date(ctx, argv[0]), Integer(ctx, argv[1])));
    });
}

void LastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[0])) return sqlite3_result_null(ctx);
        double d = Date(ctx, argv[0]);
        double day = std::floor(d);
        int y, m, dd;
        rtl::DecodeDate(day, y, m, dd);
        // The time of day is added back, so the result is not midnight unless the input was.
        ResultDate(ctx, rtl::EncodeDate(y, m, rtl::DaysInMonth(y, m)) + (d - day));
    });
}

void MonthsBetween(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        double a = Date(ctx, argv[0]), b = Date(ctx, argv[1]);
        int ya, ma, da, yb, mb, db;
        rtl::DecodeDate(std::floor(a), ya, ma, da);
        rtl::DecodeDate(std::floor(b), yb, mb, db);
        double months = (ya - yb) * 12.0 + (ma - mb);
        bool lastA = da == rtl::DaysInMonth(ya, ma), lastB = db == rtl::DaysInMonth(yb, mb);
        // Equal days of the month, or two month ends such as 28 February 2023 and 31 January 2023,
        // give a whole number, and the times of day are then ignored.
        if (da == db || (lastA && lastB)) return ResultNumber(ctx, months);
        // The remainder counts as parts of a 31-day month, whatever the real length. From 1
        // January to 15 March it is 2 + 14 / 31, about 2.45. It can be negative, which lowers the
        // month count.
        double frac = ((da - db) + ((a - std::floor(a)) - (b - std::floor(b)))) / 31.0;
        ResultNumber(ctx, months + frac);
    });
}

void NextDay(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
        double d = Date(ctx, argv[0]);
        std::string name = rtl::AnsiUpperCase(rtl::Trim(Text(argv[1])));
        // Both tables start with Sunday, so an index equals DayOfWeek - 1 and can be compared with
        // dow below. Keep that order when adding another language.
        static const char* const pt[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};
        static const char* const en[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
        int target = -1;
        // Only the start of the name has to match, so both abbreviations and full names such as
        // 'MONDAY' are accepted.
        for (int k = 0; k < 7; ++k)
            if (name.rfind(pt[k], 0) == 0 || name.rfind(en[k], 0) == 0) target = k;
        if (target < 0) throw EDbError(1846, "not a valid day of the week");
        double day = std::floor(d);
        int dow = rtl::DayOfWeek(day) - 1;
        // From a Wednesday (3) to Monday (1) this is (1 - 3 + 7) % 7 = 5 days. A result of 0 means
        // the date already falls on that weekday, and the answer is then a full week later, never
        // the same day. The time of day is kept.
        int ahead = (target - dow + 7) % 7;
        ResultDate(ctx, d + (ahead == 0 ? 7 : ahead));
    });
}

void Extract(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        if (IsNull(argv[1])) return sqlite3_result_null(ctx);
        std::string f = Text(argv[0]);
        int y, m, d, h, n, s, ms;
        // Half a millisecond is added before decoding, so that 10:00:00 stored slightly too low is
        // not read as 9:59:59.
        rtl::DecodeDateTime(Date(ctx, argv[1]) + 0.5 / rtl::MSecsPerDay, y, m, d, h, n, s, ms);
        // Field names are compared exactly, in upper case. An unknown one gives -1, which raises
        // the error on the next line.
        int v = f == "YEAR" ? y : f == "MONTH" ? m : f == "DAY" ? d : f == "HOUR" ? h : f == "MINUTE" ? n : f == "SECOND" ? s : -1;
        if (v < 0) throw EDbError(1873, "invalid EXTRACT field " + f);
        sqlite3_result_int64(ctx, v);
    });
}

// --------------------------------------------------------------- session

void SysDateFn(sqlite3_context* ctx, int, sqlite3_value**) {
    Guard(ctx, [&] { ResultDate(ctx, Conn(ctx)->SysDate()); });
}

void UserFn(sqlite3_context* ctx, int, sqlite3_value**) {
    Guard(ctx, [&] { ResultText(ctx, Sess(ctx).UserName); });
}

void NextValFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] { ResultNumber(ctx, SqlFunctionAccess::NextVal(Conn(ctx), Text(argv[0]))); });
}

void CurrValFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Guard(ctx, [&] {
        std::string name = Text(argv[0]);
        auto& values = Sess(ctx).SequenceValues;
        // Only looks the name up and never advances the sequence. The name must match the stored
        // key exactly.
        auto it = values.find(name);
        if (it == values.end()) throw EDbError(8002, "sequence " + name + ".CURRVAL is not yet defined in this session");
        ResultNumber(ctx, it->second);
    });
}

void ConnectByLoop(sqlite3_context* ctx, int, sqlite3_value**) {
    // Yields no value at all: being evaluated is what fails the statement. It must stand in a
    // branch that is reached only once a loop has been found.
    Guard(ctx, [&] { throw EDbError(1436, "CONNECT BY loop in user data"); });
}

void ConnectByMemory(sqlite3_context* ctx, int, sqlite3_value**) {
    Guard(ctx, [&] { throw EDbError(30009, "Not enough memory for CONNECT BY operation"); });
}

// ------------------------------------------------------- server functions

Value FromSqlite(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_TEXT: return Value(Text(v));
    case SQLITE_BLOB: {
        const unsigned char* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        return Value(Blob(p, p + sqlite3_value_bytes(v)));
    }
    default: return Value();
    }
}

// Shared entry point for the functions added by RegisterServerFunction. The user data is a
// FunctionContext here, so this repeats Guard's error handling with fc->Conn instead of calling
// Guard, which would take the context for a Connection.
void ServerFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* fc = static_cast<FunctionContext*>(sqlite3_user_data(ctx));
    try {
        const auto& e = fc->Entry;
        // SQLite accepts any number of arguments for these functions, so the count is checked
        // here. A negative MaxArgs means there is no upper limit.
        if (argc < e.MinArgs || (e.MaxArgs >= 0 && argc > e.MaxArgs))
            throw EDbError(6553, "PLS-00306: wrong number or types of arguments in call to '" + e.Name + "'");
        std::vector<Value> args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i) args.push_back(FromSqlite(argv[i]));
        Value r = e.Function(fc->Conn->GetSession(), args);
        switch (r.Kind()) {
        case ValueKind::Null: sqlite3_result_null(ctx); break;
        case ValueKind::Integer: sqlite3_result_int64(ctx, r.AsInt64()); break;
        case ValueKind::Float: sqlite3_result_double(ctx, r.AsDouble()); break;
        // Going through ResultText gives server functions the same rule as the built-in ones: an
        // empty text comes back as NULL.
        case ValueKind::Text: ResultText(ctx, *r.TextPtr()); break;
        case ValueKind::Blob: {
            const Blob& b = r.AsBlob();
            sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    } catch (const std::exception& ex) {
        SqlFunctionAccess::SetPending(fc->Conn, std::current_exception());
        sqlite3_result_error(ctx, ex.what(), -1);
    } catch (...) {
        SqlFunctionAccess::SetPending(fc->Conn, std::current_exception());
        sqlite3_result_error(ctx, "unknown error in a server function", -1);
    }
}

}  // namespace

void RegisterOracleFunctions(sqlite3* db, Connection* conn) {
    struct Fn {
        const char* Name;
        // With -1 SQLite accepts any argument count, and the implementation reads argc to see
        // which optional arguments were given.
        int Args;
        void (*Impl)(sqlite3_context*, int, sqlite3_value**);
        // Lets SQLite assume that equal arguments give equal results, so it may evaluate a call
        // with constant arguments once for many rows. Functions such as ORA_NEXTVAL and
        // ORA_SYSDATE must therefore keep false here.
        bool Pure;
    };
    static const Fn fns[] = {
        {"ORA_CONCAT", -1, Concat, true},       {"ORA_DIV", 2, Div, true},
        {"ORA_TEXT", 1, TextOf, true},          {"ORA_TO_CHAR", 3, ToChar, false},
        {"ORA_TO_NUMBER", -1, ToNumber, false}, {"ORA_TO_DATE", -1, ToDate, false},
        {"ORA_AS_DATE", 1, AsDate, false},      {"ORA_AS_NUMBER", 1, AsNumber, false},
        {"ORA_CAST_TEXT", 2, CastText, true},   {"ORA_CAST_NUMBER", 2, CastNumber, true},
        {"ORA_TRUNC", -1, Trunc, true},         {"ORA_ROUND", -1, Round, true},
        {"ORA_MOD", 2, Mod, true},              {"ORA_CEIL", 1, Unary<std::ceil>, true},
        {"ORA_FLOOR", 1, Unary<std::floor>, true}, {"ORA_SIGN", 1, Unary<Sign>, true},
        {"ORA_SQRT", 1, Unary<Sqrt>, true},     {"ORA_POWER", 2, Power, true},
        {"ORA_GREATEST", -1, Extreme<true>, true}, {"ORA_LEAST", -1, Extreme<false>, true},
        {"ORA_SUBSTR", -1, Substr, true},       {"ORA_INSTR", -1, Instr, true},
        {"ORA_LPAD", -1, Pad<true>, true},      {"ORA_RPAD", -1, Pad<false>, true},
        {"ORA_TRIM", 3, TrimFn, true},          {"ORA_LTRIM", -1, SideTrim<true>, true},
        {"ORA_RTRIM", -1, SideTrim<false>, true}, {"ORA_REPLACE", -1, Replace, true},
        {"ORA_TRANSLATE", 3, Translate, true},  {"ORA_LENGTH", 1, LengthFn, true},
        {"ORA_UPPER", 1, Upper, true},          {"ORA_LOWER", 1, Lower, true},
        {"ORA_INITCAP", 1, InitCap, true},      {"ORA_CHR", 1, Chr, true},
        {"ORA_ASCII", 1, Ascii, true},          {"ORA_TRUNC_DATE", 2, TruncDate, true},
        {"ORA_ROUND_DATE", 2, RoundDate, true}, {"ORA_ADD_MONTHS", 2, AddMonthsFn, true},
        {"ORA_LAST_DAY", 1, LastDay, true},     {"ORA_MONTHS_BETWEEN", 2, MonthsBetween, true},
        {"ORA_NEXT_DAY", 2, NextDay, true},     {"ORA_EXTRACT", 2, Extract, true},
        {"ORA_SYSDATE", 0, SysDateFn, false},   {"ORA_USER", 0, UserFn, false},
        {"ORA_NEXTVAL", 1, NextValFn, false},   {"ORA_CURRVAL", 1, CurrValFn, false},
        {"ORA_CONNECT_BY_LOOP", 0, ConnectByLoop, false}, {"ORA_CONNECT_BY_MEMORY", 0, ConnectByMemory, false},
        {"ORA_DEC", 1, Dec, true},              {"ORA_STORE_NUMBER", 4, StoreNumber, false},
        {"ORA_STORE_TEXT", 4, StoreText, true},
    };
    for (const auto& f : fns) {
        int flags = SQLITE_UTF8 | (f.Pure ? SQLITE_DETERMINISTIC : 0);
        // The connection is passed as user data, which is what Conn reads back. SQLite keeps only
        // the raw pointer and gets no destructor, so conn must live as long as functions on this
        // database can run.
        sqlite3_create_function_v2(db, f.Name, f.Args, flags, conn, f.Impl, nullptr, nullptr, nullptr);
    }
    // Registered apart from the table because an aggregate has a step and a final callback in
    // place of a single function.
    sqlite3_create_function_v2(db, "ORA_SCALAR", 1, SQLITE_UTF8, conn, nullptr, ScalarStep, ScalarFinal, nullptr);
}

// Makes one server function callable from SQL under its SqlName. The context is not copied or
// owned by SQLite, so it has to stay alive, at the same address, for as long as the function can
// be called.
void RegisterServerFunction(sqlite3* db, FunctionContext* ctx) {
    int flags = SQLITE_UTF8 | (ctx->Entry.Deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, ctx->Entry.SqlName.c_str(), -1, flags, ctx, ServerFunction, nullptr, nullptr, nullptr);
}

}  // namespace db
