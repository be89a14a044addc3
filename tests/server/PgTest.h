// A database of the test program's own on the test cluster (the address in
// ZEPRA_TEST_PG, a cluster scripts/pg-cluster started for the tests), made
// fresh when the program starts and dropped when it ends, with sessions on
// it and query results as "a|b|c" rows (NULL empty).
#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>


#include "platform/db/Errors.h"

namespace pgtest {

using Text = std::optional<std::string>;  // a bound value; nullopt is NULL

struct Closer {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Session = std::unique_ptr<PGconn, Closer>;

inline std::string Address() {
    const char* a = std::getenv("ZEPRA_TEST_PG");
    return a ? a : "";
}

// A session on database name of the cluster (the address's own when empty).
inline Session Connect(const std::string& name = "") {
    const std::string address = Address();
    if (address.empty()) throw db::EDbError(0, "ZEPRA_TEST_PG is not set: run the tests under CTest, which starts the cluster");
    const char* keys[] = {"dbname", name.empty() ? nullptr : "dbname", nullptr};
    const char* values[] = {address.c_str(), name.empty() ? nullptr : name.c_str(), nullptr};
    Session s(PQconnectdbParams(keys, values, 1));
    if (PQstatus(s.get()) != CONNECTION_OK) throw db::EDbError(0, std::string("cannot reach the test cluster: ") + PQerrorMessage(s.get()));
    PQsetNoticeProcessor(s.get(), [](void*, const char*) {}, nullptr);
    return s;
}

// Runs sql with text values ($1, $2 ...); raises the server's error as
// EDbError with the ORA- code of its message.
inline std::vector<std::string> Rows(PGconn* c, const std::string& sql, const std::vector<Text>& values = {}) {
    std::vector<const char*> v;
    for (const auto& t : values) v.push_back(t ? t->c_str() : nullptr);
    PGresult* r = PQexecParams(c, sql.c_str(), static_cast<int>(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        std::string message = primary ? primary : PQerrorMessage(c);
        PQclear(r);
        int code = 0;
        std::string rest;
        if (db::SplitOraMessage(message, code, rest)) throw db::EDbError(code, rest);
        throw db::EDbError(0, message);
    }
    std::vector<std::string> rows;
    for (int i = 0; i < PQntuples(r); ++i) {
        std::string row;
        for (int j = 0; j < PQnfields(r); ++j) row += (j ? "|" : "") + std::string(PQgetisnull(r, i, j) ? "" : PQgetvalue(r, i, j));
        rows.push_back(row);
    }
    PQclear(r);
    return rows;
}

inline std::string One(PGconn* c, const std::string& sql, const std::vector<Text>& values = {}) {
    auto rows = Rows(c, sql, values);
    return rows.empty() ? "<no row>" : rows.at(0);
}

// Runs a script of several statements (no values).
inline void Exec(PGconn* c, const std::string& script) {
    PGresult* r = PQexec(c, script.c_str());
    const ExecStatusType status = PQresultStatus(r);
    std::string message = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : PQerrorMessage(c);
    PQclear(r);
    if (!message.empty()) throw db::EDbError(0, message);
}

// The ORA- code a statement fails with; 0 when it runs.
inline int ErrorCode(PGconn* c, const std::string& sql, const std::vector<Text>& values = {}) {
    try {
        Rows(c, sql, values);
    } catch (const db::EDbError& e) {
        return e.OraCode;
    }
    return 0;
}

// The program's database: created on first use, dropped at exit.
class Database {
public:
    static Database& Get() {
        static Database d;
        return d;
    }
    const std::string& Name() const { return name_; }
    Session Open() const { return Connect(name_); }
    ~Database() {
        try {
            auto admin = Connect();
            Exec(admin.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (const db::EDbError&) {
            // the cluster is going away with the test run
        }
    }

private:
    Database() : name_("zepra_t" + std::to_string(::getpid())) {
        auto admin = Connect();
        Exec(admin.get(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        Exec(admin.get(), "CREATE DATABASE " + name_ + " TEMPLATE template0 ENCODING 'UTF8'");
    }
    std::string name_;
};

}  // namespace pgtest
