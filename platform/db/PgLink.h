// The PostgreSQL side of the engine: one libpq connection (a session on
// the server) with its prepared statements, values bound and read the way
// the embedded engine binds and reads them ('' as NULL, dates as TDateTime
// day numbers, whole numbers as integers), and the server's errors raised
// as the ORA- codes the module knows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/Value.h"

struct pg_conn;
struct pg_result;

namespace db::pg {

// Whether a connection path names a PostgreSQL server (postgresql://...).
bool IsAddress(const std::string& path);

// A result of the server, freed with the object.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* r) : r_(r) {}
    ~Result();
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result& operator=(Result&& o) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    pg_result* Raw() const { return r_; }
    int Rows() const;
    int Columns() const;
    bool IsNull(int row, int col) const;
    Value Get(int row, int col) const;
    // The value as Get reads it, in place (see ValueView).
    void Read(int row, int col, ValueView& v) const;
    std::string Text(int row, int col) const;
    unsigned Type(int col) const;
    int Modifier(int col) const;
    std::string Name(int col) const;
    unsigned Table(int col) const;  // 0 when the column is no table's
    int TableColumn(int col) const;
    long long Affected() const;

private:
    pg_result* r_ = nullptr;
};

// The Oracle type a server column type reads as: "NUMBER(10,2)", "DATE" ...
std::string OracleTypeOf(unsigned oid, int typmod);

class Link {
public:
    // Raises EDbError when the server cannot be reached. lockTimeoutMs is
    // how long a statement waits for a row or table another session holds.
    Link(const std::string& address, int lockTimeoutMs);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Runs text as it stands (several statements allowed, no values).
    void Exec(const std::string& sql);
    // Runs one statement with values, prepared once per text and value types.
    // deleting/updating tell a failed constraint's code (child record, NULL).
    Result Run(const std::string& sql, const std::vector<Value>& params, const char* what = nullptr);
    // Runs without keeping a prepared statement (a text that will not come again).
    Result RunOnce(const std::string& sql, const std::vector<Value>& params, const char* what = nullptr);
    // The result columns of a statement, without running it.
    Result Describe(const std::string& sql, int params);
    bool InTransaction() const;
    pg_conn* Raw() const { return conn_; }
    // The name of a table by its server id, "SCHEMA.TABLE" in upper case, and a column's name.
    std::pair<std::string, std::string> ColumnOrigin(unsigned table, int column);
    // Forgets prepared statements (after DDL the server replans them itself,
    // but a changed result shape fails them).
    void ForgetPrepared();
    // Sets the time the session's SYSDATE reads on the server (zepra.clock,
    // 'YYYY-MM-DD HH24:MI:SS') unless it holds that second already. A failed
    // statement or a rollback may undo it: it is sent again after one.
    void ShareClock(long long second, const std::string& text);
    // Whether the session holds that second already (ShareClock would send nothing).
    bool HasClock(long long second) const { return clockShared_ && clockSecond_ == second; }

private:
    [[noreturn]] void Fail(pg_result* r, const char* what);
    Result Check(pg_result* r, const char* what);
    // The values of params as libpq takes them, in bound_.
    void Bind(const std::string& sql, const std::vector<Value>& params);
    struct Bound {
        std::vector<unsigned> Types;
        std::vector<std::string> Texts;
        std::vector<const char*> Values;
        std::vector<int> Lengths, Formats;
    };
    pg_conn* conn_ = nullptr;
    Bound bound_;
    // text -> (value types, statement name) of the statements prepared on the session
    std::unordered_map<std::string, std::vector<std::pair<std::vector<unsigned>, std::string>>> prepared_;
    size_t preparedCount_ = 0;
    unsigned next_ = 0;
    bool clockShared_ = false;
    long long clockSecond_ = 0;
    std::map<std::pair<unsigned, int>, std::pair<std::string, std::string>> origins_;
};

}  // namespace db::pg
