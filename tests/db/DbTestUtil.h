// Helpers of the engine tests: a fresh in-memory database with its own
// function registry, and query results rendered as "a|b|c" rows the way
// zsql prints them (NULL empty, dates dd/mm/yyyy hh:nn:ss).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/rtl/DateTime.h"

namespace dbtest {

using Params = std::vector<std::pair<std::string, db::Value>>;

inline std::vector<std::string> Rows(db::Connection& c, const std::string& sql, const Params& params = {}) {
    auto st = c.Prepare(sql);
    for (const auto& [n, v] : params) st->SetParam(n, v);
    st->Execute();
    std::vector<std::string> rows;
    while (st->Next()) {
        std::string r;
        for (int i = 0; i < st->ColumnCount(); ++i) r += (i ? "|" : "") + st->PlainText(i);
        rows.push_back(r);
    }
    return rows;
}

inline std::string Header(db::Connection& c, const std::string& sql) {
    auto st = c.Prepare(sql);
    std::string h;
    for (int i = 0; i < st->ColumnCount(); ++i) h += (i ? "|" : "") + st->Column(i).Name;
    return h;
}

// 15/01/2024 10:30:00, the clock of every test database.
inline rtl::TDateTime TestNow() { return rtl::EncodeDateTime(2024, 1, 15, 10, 30, 0, 0); }

inline db::ConnectOptions TestOptions(std::shared_ptr<db::FunctionRegistry> registry = nullptr) {
    db::ConnectOptions o;
    o.Functions = registry ? registry : std::make_shared<db::FunctionRegistry>();
    o.Clock = TestNow;
    o.SideTables = {"ZEPRA_MAT.INTEGRACAO_LOG"};
    o.BusyTimeoutMs = 200;
    return o;
}

// An empty folder of this test process under the temporary folder.
inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Whether the tests run on the PostgreSQL server (ZEPRA_TEST_ENGINE=postgresql,
// the cluster's address in ZEPRA_TEST_PG) rather than on the embedded file.
inline bool OnServer() {
    const char* e = std::getenv("ZEPRA_TEST_ENGINE");
    return e && std::string(e) == "postgresql";
}

// A server address with another database's name:
// postgresql:///zepra_test?host=... -> postgresql:///name?host=...
inline std::string AddressWithDatabase(const std::string& address, const std::string& name) {
    const size_t start = address.find('/', address.find("//") + 2), end = address.find('?', start);
    return address.substr(0, start + 1) + name + (end == std::string::npos ? std::string() : address.substr(end));
}

// The address of this test process's own database on the test cluster
// (made on first use, so that test programs running at once do not meet).
inline const std::string& ServerAddress() {
    static const std::string address = [] {
        const char* base = std::getenv("ZEPRA_TEST_PG");
        if (!base || !*base) throw std::runtime_error("ZEPRA_TEST_PG is not set: the PostgreSQL cluster fixture is not up");
        const std::string b = base;
        const std::string name = "zt_" + std::to_string(::getpid());
        {
            db::ConnectOptions o;
            o.Path = b;
            auto admin = db::Connection::Open(o);
            admin->ExecuteNative("DROP DATABASE IF EXISTS " + name);
            admin->ExecuteNative("CREATE DATABASE " + name + " TEMPLATE template0 ENCODING 'UTF8'");
        }
        return AddressWithDatabase(b, name);
    }();
    return address;
}

// A fresh, empty test database with these options: in memory, or on the
// server with every schema of the options dropped first.
inline std::shared_ptr<db::Connection> OpenTestDatabase(db::ConnectOptions o) {
    if (!OnServer()) return db::Connection::OpenMemory(std::move(o));
    o.Path = ServerAddress();
    auto c = db::Connection::Open(o);
    std::string drop;
    for (const auto& s : o.Schemas) drop += "DROP SCHEMA IF EXISTS " + s + " CASCADE; ";
    c->ExecuteNative(drop);
    return c;
}

}  // namespace dbtest
