// The PostgreSQL link of the engine (see PgLink.h).
#include "platform/db/PgLink.h"

#include "platform/db/PqApi.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/db/Errors.h"
#include "platform/rtl/Backend.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

namespace db::pg {

namespace {

// Server type ids of the types the engine reads (pg_type.oid, fixed).
constexpr unsigned kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
                   kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTimestamp = 1114,
                   kTimestampTz = 1184, kNumeric = 1700;

// "2024-01-15 08:00:00[.ffffff]" (or a date alone) as a day number; false when it is not one.
bool ReadTimestamp(const char* t, double& out) {
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
    // All three numbers must be read, so a word such as infinity is refused and Result::Read hands
    // it on as text.
    if (std::sscanf(t, "%d-%d-%d", &y, &m, &d) != 3) return false;
    const char* time = std::strchr(t, ' ');
    double frac = 0;
    if (time) {
        // The whole seconds stop at the point and the fraction is read apart: 08:00:00.25 gives s
        // = 0 and frac = 0.25. Counting only digits after the point keeps a zone offset such as
        // +00 out of the fraction.
        std::sscanf(time + 1, "%d:%d:%d", &h, &n, &s);
        const char* dot = std::strchr(time, '.');
        if (dot) rtl::TryCTextToFloat(std::string_view(dot, std::strspn(dot + 1, "0123456789") + 1), frac);
    }
    rtl::TDateTime day;
    if (!rtl::TryEncodeDate(y, m, d, day)) return false;
    const double secs = h * 3600.0 + n * 60.0 + s + frac;
    // In a TDateTime the time of day counts away from zero even for negative days: 06:00 on day -2
    // is -2.25, not -1.75.
    out = day >= 0 ? day + secs / 86400.0 : day - secs / 86400.0;
    return true;
}

// Takes both text forms of bytea. The hex form has two digits for each byte, so \x4a6f gives the
// bytes 4a and 6f; other text is the escape form, which libpq decodes.
Blob ReadBytea(const char* t) {
    Blob b;
    if (t[0] == '\\' && t[1] == 'x') {
        // The tests run from the highest character range down: lower case lies above upper case,
        // and both lie above the digits.
        auto hex = [](char c) { return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0'; };
        for (const char* p = t + 2; p[0] && p[1]; p += 2) b.push_back(static_cast<unsigned char>(hex(p[0]) * 16 + hex(p[1])));
        return b;
    }
    size_t len = 0;
    // The buffer is allocated by libpq and must be released with PQfreemem once its bytes are
    // copied. A null result gives an empty blob.
    unsigned char* raw = pg::Pq().PQunescapeBytea(reinterpret_cast<const unsigned char*>(t), &len);
    if (raw) {
        b.assign(raw, raw + len);
        pg::Pq().PQfreemem(raw);
    }
    return b;
}

// A whole number reads as an integer, as the embedded engine stores it.
void SetNumber(double d, ValueView& v) {
    // The limit lies just under 2^53 (about 9.007e15), where a double still holds each whole
    // number exactly. NaN fails the first test and infinity the second, so both stay Float.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15) {
        v.Kind = ValueKind::Integer;
        v.Whole = static_cast<std::int64_t>(d);
    } else {
        v.Kind = ValueKind::Float;
        v.Number = d;
    }
}

// A number of the server as the embedded engine holds it: a whole one as
// an integer, any other as a double.
void ReadNumber(const char* t, ValueView& v) {
    // Up to 18 digits with a point, below 2^53 without the point: the
    // quotient of two doubles that hold their values exactly, so the one
    // correctly rounded double that a full reading gives too; anything else is read in full.
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    // First tries to read the text in one pass without a general conversion. The sign is kept
    // apart so that digits can stay unsigned.
    const char* p = t;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int count = 0, after = 0;
    bool point = false;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            // The nineteenth digit stops the loop with p still on it, so the end-of-text test
            // below fails and the full reading takes over. Eighteen digits cannot overflow digits.
            if (++count > 18) break;
            digits = digits * 10 + static_cast<unsigned>(c - '0');
            if (point) ++after;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (*p == '\0' && count > 0 && count <= 18) {
        // Fewer than 16 characters, sign included, is always within the exact range of SetNumber,
        // so no double is needed.
        if (!point && count + (negative ? 1 : 0) < 16) {
            v.Kind = ValueKind::Integer;
            v.Whole = negative ? -static_cast<std::int64_t>(digits) : static_cast<std::int64_t>(digits);
            return;
        }
        // Zeros at the end of the fraction would push the digits past 2^53 for nothing:
        // 123456789012.500000 has 18 digits, but without the zeros it is 1234567890125 with one
        // digit after the point.
        while (after > 0 && digits % 10 == 0) {
            digits /= 10;
            --after;
        }
        if (point && digits < (std::uint64_t(1) << 53)) {
            // 12.50 arrives here as 125 and one decimal, giving 125 / 10 = 12.5. 3.00 arrives as 3
            // and no decimals, and SetNumber makes it an Integer.
            const double d = static_cast<double>(digits) / kTens[after];
            SetNumber(negative ? -d : d, v);
            return;
        }
    }
    // A point, an exponent, or the capitals of NaN and Infinity rule out reading the text as a
    // whole number.
    bool whole = true;
    for (const char* q = t; *q; ++q)
        if (*q == '.' || *q == 'e' || *q == 'E' || *q == 'N' || *q == 'I') whole = false;
    if (whole && std::strlen(t) < 16) {
        v.Kind = ValueKind::Integer;
        v.Whole = static_cast<std::int64_t>(std::strtoll(t, nullptr, 10));
        return;
    }
    // The server's own words for what is not a finite number.
    double d = 0;
    if (!rtl::TryCTextToFloat(t, d)) {
        if (std::strcmp(t, "NaN") == 0) d = std::nan("");
        else if (std::strcmp(t, "Infinity") == 0) d = HUGE_VAL;
        else if (std::strcmp(t, "-Infinity") == 0) d = -HUGE_VAL;
    }
    // Longer whole numbers are sorted here: 1234567890123456 is below the limit and becomes an
    // Integer, 12345678901234567 is above it and becomes a Float.
    SetNumber(d, v);
}

// The ORA- code of a server error.
int CodeOf(const std::string& state, bool deleting, bool updating) {
    // Takes the five-character SQLSTATE. The server uses one state for both sides of a foreign key
    // and one for NULL in inserts and updates, while Oracle has separate codes, so the kind of
    // statement picks between them.
    if (state == "23505") return 1;
    if (state == "23503") return deleting ? 2292 : 2291;
    if (state == "23502") return updating ? 1407 : 1400;
    if (state == "23514") return 2290;
    if (state == "22001") return 12899;
    if (state == "22003") return 1438;
    if (state == "22P02" || state == "22018") return 1722;
    if (state == "22012") return 1476;
    if (state == "22008" || state == "22007") return 1843;
    if (state == "55P03") return 54;
    if (state == "40P01") return 60;
    if (state == "57014") return 30006;
    if (state == "21000") return 1427;
    if (state == "42P01" || state == "3F000") return 942;
    if (state == "42703" || state == "42883") return 904;
    if (state == "42P07" || state == "42710") return 955;
    if (state == "42601") return 900;
    if (state == "42702") return 918;
    if (state == "55000") return 8002;
    // Zero means no Oracle code is known; Fail then throws the server's own text with code 0.
    return 0;
}

// libpq gives a null pointer for an error field the server did not send, which becomes an empty
// string here.
std::string Upper(const char* s) { return s ? ora::UpperAscii(s) : std::string(); }

}  // namespace

// The library is opened on the first call and its table kept from then on. If opening throws, the
// static stays uninitialised and the next call tries again.
const PqApi& Pq() {
    static const PqApi* const api = [] {
        std::string error;
        void* table = rtl::OpenBackend(reinterpret_cast<const void*>(&IsAddress), "libzp_db_pq.so", "zp_db_pq_backend",
                                       error);
        if (table == nullptr) throw EDbError(0, error);
        return static_cast<const PqApi*>(table);
    }();
    return *api;
}

// A prefix test that minds case; libpq's other form, key=value pairs, does not count as an address
// here.
bool IsAddress(const std::string& path) {
    return path.rfind("postgresql://", 0) == 0 || path.rfind("postgres://", 0) == 0;
}

std::string OracleTypeOf(unsigned oid, int typmod) {
    switch (oid) {
    case kNumeric:
        // For numeric the modifier is precision * 65536 + scale + 4, and -1 when none was
        // declared. NUMERIC(10,2) carries 655366: less 4, the high half is 10 and the low half 2,
        // giving NUMBER(10,2).
        if (typmod < 4) return "NUMBER";
        {
            const int p = ((typmod - 4) >> 16) & 0xffff, s = (typmod - 4) & 0xffff;
            return s == 0 ? "NUMBER(" + std::to_string(p) + ")" : "NUMBER(" + std::to_string(p) + "," + std::to_string(s) + ")";
        }
    case kInt2:
    case kInt4:
    case kInt8:
    case kFloat4:
    case kFloat8:
    case kBool: return "NUMBER";
    // The modifier of a character type is its length plus 4, so 34 means VARCHAR2(30); below 4 no
    // length was declared.
    case kVarchar: return typmod >= 4 ? "VARCHAR2(" + std::to_string(typmod - 4) + ")" : "VARCHAR2";
    case kBpchar: return typmod >= 4 ? "CHAR(" + std::to_string(typmod - 4) + ")" : "CHAR";
    case kText: return "VARCHAR2";
    case kDate:
    case kTimestamp:
    case kTimestampTz: return "DATE";
    case kBytea: return "BLOB";
    default: return {};
    }
}

// ------------------------------------------------------------------ Result

Result::~Result() {
    if (r_) pg::Pq().PQclear(r_);
}

// The result held so far is freed first, and the source is emptied so that its destructor does not
// clear the same one again.
Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        if (r_) pg::Pq().PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

int Result::Rows() const { return r_ ? pg::Pq().PQntuples(r_) : 0; }
int Result::Columns() const { return r_ ? pg::Pq().PQnfields(r_) : 0; }
bool Result::IsNull(int row, int col) const { return pg::Pq().PQgetisnull(r_, row, col) != 0; }
unsigned Result::Type(int col) const { return pg::Pq().PQftype(r_, col); }
int Result::Modifier(int col) const { return pg::Pq().PQfmod(r_, col); }
std::string Result::Name(int col) const { return pg::Pq().PQfname(r_, col); }
unsigned Result::Table(int col) const { return pg::Pq().PQftable(r_, col); }
int Result::TableColumn(int col) const { return pg::Pq().PQftablecol(r_, col); }

// libpq gives an empty string for commands that have no row count, which is read as 0.
long long Result::Affected() const {
    const char* n = r_ ? pg::Pq().PQcmdTuples(r_) : "";
    return n && *n ? std::atoll(n) : 0;
}

// NULL and an empty text both come back as an empty string; a caller that must tell them apart
// asks IsNull.
std::string Result::Text(int row, int col) const {
    if (IsNull(row, col)) return {};
    return std::string(pg::Pq().PQgetvalue(r_, row, col), static_cast<size_t>(pg::Pq().PQgetlength(r_, row, col)));
}

// Fills the view without copying: v.Text points into the libpq result and dies with it. The view
// is reset first, so returning early for NULL or an empty text leaves no trace of the cell read
// before.
void Result::Read(int row, int col, ValueView& v) const {
    const PqApi& pq = pg::Pq();
    v = ValueView();
    if (pq.PQgetisnull(r_, row, col)) return;
    const char* t = pq.PQgetvalue(r_, row, col);
    switch (pq.PQftype(r_, col)) {
    case kNumeric:
    case kInt2:
    case kInt4:
    case kInt8:
    case kFloat4:
    case kFloat8: ReadNumber(t, v); return;
    case kBool:
        v.Kind = ValueKind::Integer;
        v.Whole = t[0] == 't' ? 1 : 0;
        return;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        // A date that cannot be a day number, such as infinity, falls through and is given as
        // text.
        if (ReadTimestamp(t, v.Number)) {
            v.Kind = ValueKind::Float;
            return;
        }
        break;
    // Only the kind is set, since the cell still holds the server's text form; Get decodes the
    // bytes.
    case kBytea: v.Kind = ValueKind::Blob; return;
    default: break;
    }
    v.Length = static_cast<size_t>(pq.PQgetlength(r_, row, col));
    if (v.Length == 0) return;  // '' is NULL
    v.Kind = ValueKind::Text;
    v.Text = t;
}

// Gives a value of its own that outlives the result. For a blob it goes back to the cell's text,
// because Read left the view without bytes.
Value Result::Get(int row, int col) const {
    ValueView v;
    Read(row, col, v);
    switch (v.Kind) {
    case ValueKind::Null: return Value();
    case ValueKind::Integer: return Value(v.Whole);
    case ValueKind::Float: return Value(v.Number);
    case ValueKind::Text: return Value(std::string(v.Text, v.Length));
    case ValueKind::Blob: return Value(ReadBytea(pg::Pq().PQgetvalue(r_, row, col)));
    }
    return Value();
}

// -------------------------------------------------------------------- Link

Link::Link(const std::string& address, int lockTimeoutMs) {
    conn_ = pg::Pq().PQconnectdb(address.c_str());
    if (!conn_ || pg::Pq().PQstatus(conn_) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it. libpq
        // returns a null connection only when it cannot allocate one.
        std::string msg = conn_ ? pg::Pq().PQerrorMessage(conn_) : "out of memory";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        // A failed connection is still an object to release, and the destructor does not run when
        // the constructor throws.
        if (conn_) pg::Pq().PQfinish(conn_);
        conn_ = nullptr;
        throw EDbError(12541, "cannot connect to the database server: " + msg);
    }
    // Notices (a schema that exists already ...) are not printed.
    pg::Pq().PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    // Texts are written with their quotes doubled and nothing else, as Oracle
    // reads them: that holds only where a backslash is an ordinary
    // character, whatever the database or role was set to for older clients.
    // The screens' statements are short reads of a screen of rows: the
    // server's JIT compiler, which a wide join's estimated cost switches on,
    // spends seconds compiling the product list's expressions before its
    // first row, so the sessions do without it.
    Exec("SET client_encoding = 'UTF8'; SET standard_conforming_strings = on; SET lock_timeout = " +
         std::to_string(lockTimeoutMs) + "; SET DateStyle = 'ISO, YMD'; SET extra_float_digits = 0; SET jit = off");
}

Link::~Link() {
    if (conn_) pg::Pq().PQfinish(conn_);
}

// A transaction that failed counts too: the server keeps it open and refuses further statements
// until it is rolled back.
bool Link::InTransaction() const {
    const PGTransactionStatusType s = pg::Pq().PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

// Takes over r and always throws. Every field is copied into a string before r is cleared, since
// the pointers libpq gives belong to the result.
void Link::Fail(pg_result* r, const char* what) {
    // An error can undo the transaction in which the clock was set, and the setting with it, so it
    // must be sent again.
    clockShared_ = false;
    std::string state = r ? (pg::Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) ? pg::Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : "") : "";
    // Without a result, or without a message in it, the connection's last error is used.
    std::string primary = r && pg::Pq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) ? pg::Pq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)
                                                                              : pg::Pq().PQerrorMessage(conn_);
    while (!primary.empty() && (primary.back() == '\n' || primary.back() == ' ')) primary.pop_back();
    std::string schema = r ? Upper(pg::Pq().PQresultErrorField(r, PG_DIAG_SCHEMA_NAME)) : "";
    std::string table = r ? Upper(pg::Pq().PQresultErrorField(r, PG_DIAG_TABLE_NAME)) : "";
    std::string column = r ? Upper(pg::Pq().PQresultErrorField(r, PG_DIAG_COLUMN_NAME)) : "";
    std::string constraint = r ? Upper(pg::Pq().PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME)) : "";
    // "Key (a, b)=(1, 2) already exists.": the columns of the key.
    std::string key;
    if (const char* detail = r ? pg::Pq().PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL) : nullptr) {
        const std::string d = detail;
        const size_t open = d.find("Key ("), close = d.find(")=");
        // The 5 is the length of the opening mark with its parenthesis, so an empty column list is
        // passed over.
        if (open != std::string::npos && close != std::string::npos && close > open + 5) {
            const std::string cols = d.substr(open + 5, close - open - 5);
            const std::string owner = schema.empty() ? table : schema + "." + table;
            size_t start = 0;
            for (;;) {
                const size_t comma = cols.find(", ", start);
                // Each column gets the table in front: for table t in schema s, the columns a, b
                // become S.T.A, S.T.B. In the last round comma is npos, and substr then takes all
                // that is left.
                key += (key.empty() ? "" : ", ") + owner + "." + ora::UpperAscii(cols.substr(start, comma - start));
                if (comma == std::string::npos) break;
                start = comma + 2;
            }
        }
    }
    // r must not be used below this point; the messages are built from the copies.
    if (r) pg::Pq().PQclear(r);
    // A server routine's error carries its Oracle code in the text.
    int code = 0;
    std::string rest;
    const size_t at = primary.find("ORA-");
    // Such a code wins over the SQLSTATE, and whatever the server put before it is dropped.
    if (at != std::string::npos && SplitOraMessage(primary.substr(at), code, rest)) throw EDbError(code, rest);
    const bool deleting = what && std::strcmp(what, "DELETE") == 0, updating = what && std::strcmp(what, "UPDATE") == 0;
    code = CodeOf(state, deleting, updating);
    // The server reports an unknown table alias in a column reference under the same state as a
    // missing table, but to Oracle that is an invalid identifier, so the text decides.
    if (code == 942 && primary.rfind("missing FROM-clause", 0) == 0) code = 904;
    const std::string object = schema.empty() ? table : schema + "." + table;
    const std::string named = schema.empty() ? constraint : schema + "." + constraint;
    switch (code) {
    // The columns come from the error's detail; when the server sent none, the constraint is named
    // instead.
    case 1: throw EDbError(code, "unique constraint violated (" + (key.empty() ? named : key) + ")");
    case 1400: throw EDbError(code, "cannot insert NULL into (" + object + "." + column + ")");
    case 1407: throw EDbError(code, "cannot update (" + object + "." + column + ") to NULL");
    case 2291: throw EDbError(code, "integrity constraint violated - parent key not found (" + named + ")");
    case 2292: throw EDbError(code, "integrity constraint violated - child record found (" + named + ")");
    case 2290: throw EDbError(code, "check constraint violated (" + named + ")");
    case 54: throw EDbError(code, "resource busy and acquire with NOWAIT specified or timeout expired");
    case 60: throw EDbError(code, "deadlock detected while waiting for resource");
    case 1427: throw EDbError(code, "single-row subquery returns more than one row");
    case 1722: throw EDbError(code, "invalid number");
    case 1476: throw EDbError(code, "divisor is equal to zero");
    case 12899: throw EDbError(code, "value too large for column (" + primary + ")");
    case 1438: throw EDbError(code, "value larger than specified precision allowed for this column");
    case 942: throw EDbError(code, "table or view does not exist (" + primary + ")");
    case 904: throw EDbError(code, "invalid identifier (" + primary + ")");
    case 8002: throw EDbError(code, "sequence CURRVAL is not yet defined in this session");
    default: throw EDbError(code, primary);
    }
}

// Every result passes from here to one owner: a Result when the status is good, or Fail, which
// clears it. A null result counts as a fatal error.
Result Link::Check(pg_result* r, const char* what) {
    const ExecStatusType s = r ? pg::Pq().PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_EMPTY_QUERY) Fail(r, what);
    return Result(r);
}

void Link::Exec(const std::string& sql) {
    // A rollback also undoes a set_config made in that transaction. The test sees only upper case
    // at the very start, and it includes a rollback to a savepoint.
    if (sql.rfind("ROLLBACK", 0) == 0) clockShared_ = false;
    Check(pg::Pq().PQexec(conn_, sql.c_str()), nullptr);
}

void Link::ShareClock(long long second, const std::string& text) {
    if (HasClock(second)) return;
    const char* values[] = {text.c_str()};
    // The false makes the setting last for the session rather than the transaction. The text goes
    // as a parameter, so it needs no quoting.
    Check(pg::Pq().PQexecParams(conn_, "SELECT set_config('zepra.clock', $1, false)", 1, nullptr, values, nullptr, nullptr, 0),
          nullptr);
    // Set only after Check passed, so a failed call does not leave the link believing that the
    // server has the clock.
    clockShared_ = true;
    clockSecond_ = second;
}

namespace {

// Whether $n occurs in the text (a value the statement does not use has no type to infer).
bool Uses(const std::string& sql, size_t n) {
    // The character after the mark must not be a digit, otherwise $1 would be found inside $12.
    const std::string mark = "$" + std::to_string(n);
    for (size_t at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + 1)) {
        const size_t after = at + mark.size();
        if (after >= sql.size() || sql[after] < '0' || sql[after] > '9') return true;
    }
    return false;
}

void SetWhole(std::string& text, long long v) {
    // Room for the longest value, 20 characters with its sign. Assigning into the string reuses
    // the memory it already has.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    text.assign(buf, end);
}

}  // namespace

void Link::Bind(const std::string& sql, const std::vector<Value>& params) {
    // The lists are the link's own, kept from run to run (no allocation
    // when the values fit the room of the last ones).
    Bound& b = bound_;
    const size_t n = params.size();
    b.Types.assign(n, 0);
    // resize rather than assign: the strings that stay keep their memory, which is where the
    // saving comes from.
    b.Texts.resize(n);
    b.Values.assign(n, nullptr);
    b.Lengths.assign(n, 0);
    b.Formats.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Value& v = params[i];
        std::string& text = b.Texts[i];
        text.clear();
        switch (v.Kind()) {
        case ValueKind::Null:
            // Type 0 lets the server infer the type from where the value is used. For a parameter
            // the text does not use it could infer nothing and would refuse the statement, so that
            // one is declared as text.
            if (!Uses(sql, i + 1)) b.Types[i] = kText;
            break;
        case ValueKind::Integer:
            SetWhole(text, static_cast<long long>(v.AsInt64()));
            // Sent as numeric and not as an integer type, so arithmetic goes as with Oracle's
            // NUMBER: 7 / 2 is 3.5, where the server's integers would give 3.
            b.Types[i] = kNumeric;
            break;
        case ValueKind::Float: {
            const double d = v.AsDouble();
            // Whole numbers as integers; others to the 15 digits a NUMBER takes from a double.
            if (d == std::trunc(d) && std::fabs(d) < 9.0e15) {
                SetWhole(text, static_cast<long long>(d));
            } else {
                text = rtl::FloatToCText(d);
            }
            b.Types[i] = kNumeric;
            break;
        }
        case ValueKind::Text:
            if (!v.TextPtr()->empty()) text = *v.TextPtr();  // '' is NULL
            // An empty text is sent as NULL, so it is typed the way a null is: left to the server
            // when used, text when not.
            b.Types[i] = v.TextPtr()->empty() && Uses(sql, i + 1) ? 0 : kText;
            break;
        case ValueKind::Blob:
            if (!v.AsBlob().empty()) {
                text.assign(reinterpret_cast<const char*>(v.AsBlob().data()), v.AsBlob().size());
                b.Types[i] = kBytea;
                // Format 1 is binary: the raw bytes go out with their length and need no escaping.
                b.Formats[i] = 1;
            }
            break;
        }
    }
    // Values points into Texts, so the pointers hold only until the next Bind. A null pointer is
    // how libpq is told of NULL; the rest are ended by the string's own terminator and also carry
    // a length.
    for (size_t i = 0; i < n; ++i) {
        const Value& v = params[i];
        const bool null = v.IsNull() || (v.Kind() == ValueKind::Text && v.TextPtr()->empty()) ||
                          (v.Kind() == ValueKind::Blob && v.AsBlob().empty());
        if (null) continue;
        b.Values[i] = b.Texts[i].data();
        b.Lengths[i] = static_cast<int>(b.Texts[i].size());
    }
}

// A statement is prepared once for each text and list of types, then run by name. The same text
// with a number and later with NULL in one place has two lists, hence two prepared statements.
Result Link::Run(const std::string& sql, const std::vector<Value>& params, const char* what) {
    Bind(sql, params);
    const Bound& b = bound_;
    // Found by the text, then by the values' types (found again without copying the text).
    auto it = prepared_.find(sql);
    const std::string* name = nullptr;
    if (it != prepared_.end())
        for (const auto& [types, n] : it->second)
            if (types == b.Types) name = &n;
    if (!name) {
        if (preparedCount_ > 2000) {
            ForgetPrepared();
            // ForgetPrepared empties the map, so the iterator found above is no longer valid.
            it = prepared_.end();
        }
        // The counter is not reset when statements are forgotten, so a new name cannot meet an old
        // one still on the server.
        std::string made = "zp" + std::to_string(++next_);
        // Stored only once the server has accepted it: when Check throws, prepared_ has no entry
        // for a statement that does not exist.
        Check(pg::Pq().PQprepare(conn_, made.c_str(), sql.c_str(), static_cast<int>(b.Types.size()), b.Types.data()), what);
        if (it == prepared_.end()) it = prepared_.try_emplace(sql).first;
        it->second.emplace_back(b.Types, std::move(made));
        ++preparedCount_;
        name = &it->second.back().second;
    }
    // The last 0 asks for results in text form, which Result::Read relies on.
    return Check(pg::Pq().PQexecPrepared(conn_, name->c_str(), static_cast<int>(params.size()), b.Values.data(), b.Lengths.data(),
                                         b.Formats.data(), 0),
                 what);
}

// Binds as Run does but leaves nothing in prepared_, and the server parses the text on each call.
Result Link::RunOnce(const std::string& sql, const std::vector<Value>& params, const char* what) {
    Bind(sql, params);
    const Bound& b = bound_;
    return Check(pg::Pq().PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), b.Types.data(), b.Values.data(),
                                       b.Lengths.data(), b.Formats.data(), 0),
                 what);
}

// Prepares without running, so the result has columns but no rows. The empty name is the server's
// unnamed statement, which the next such prepare replaces; all parameter types are left for the
// server to infer.
Result Link::Describe(const std::string& sql, int params) {
    std::vector<unsigned> types(static_cast<size_t>(params), 0);
    Check(pg::Pq().PQprepare(conn_, "", sql.c_str(), params, types.data()), nullptr);
    return Check(pg::Pq().PQdescribePrepared(conn_, ""), nullptr);
}

void Link::ForgetPrepared() {
    if (prepared_.empty()) return;
    prepared_.clear();
    preparedCount_ = 0;
    // The outcome is not checked; the Result is there to free what PQexec returns.
    Result r(pg::Pq().PQexec(conn_, "DEALLOCATE ALL"));
}

// Gives the table and column names in upper case. Column id of orders in schema public gives
// ORDERS and ID; in schema sales the table is SALES.ORDERS.
std::pair<std::string, std::string> Link::ColumnOrigin(unsigned table, int column) {
    auto key = std::make_pair(table, column);
    auto it = origins_.find(key);
    if (it != origins_.end()) return it->second;
    std::pair<std::string, std::string> origin;
    const std::string sql = "SELECT n.nspname, c.relname, a.attname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "JOIN pg_attribute a ON a.attrelid = c.oid WHERE c.oid = " + std::to_string(table) +
                            " AND a.attnum = " + std::to_string(column);
    // Does not go through Check, so a failed query gives empty names instead of an exception.
    Result r(pg::Pq().PQexec(conn_, sql.c_str()));
    if (pg::Pq().PQresultStatus(r.Raw()) == PGRES_TUPLES_OK && r.Rows() == 1) {
        const std::string schema = ora::UpperAscii(r.Text(0, 0));
        origin.first = schema == "PUBLIC" ? ora::UpperAscii(r.Text(0, 1)) : schema + "." + ora::UpperAscii(r.Text(0, 1));
        origin.second = ora::UpperAscii(r.Text(0, 2));
    }
    // Empty answers are kept as well, so a column without an origin costs one query for the life
    // of the link.
    origins_.emplace(key, origin);
    return origin;
}

}  // namespace db::pg
