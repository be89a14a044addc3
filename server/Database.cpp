// Opening and creating the suite's database (see Database.h).
#include "server/Database.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/db/Errors.h"
#include "platform/db/PgLink.h"
#include "server/DemoData.h"
#include "server/Packages.h"
#include "server/Postgres.h"
#include "server/Schema.h"

namespace server {

namespace fs = std::filesystem;

const std::set<std::string>& SideTables() {
    // The integration tables commit on their own: the webhook client's second
    // session logs and updates its resource row while the host's saving
    // transaction holds the main file.
    static const std::set<std::string> tables = {"ZEPRA_MAT.INTEGRACAO_API", "ZEPRA_MAT.INTEGRACAO_RECURSO",
                                                 "ZEPRA_MAT.INTEGRACAO_LOG"};
    return tables;
}

db::ConnectOptions Options(const std::string& path, const std::string& user) {
    db::ConnectOptions o;
    o.Path = path;
    o.SideTables = SideTables();
    o.Functions = Functions();
    o.UserName = user;
    return o;
}

std::shared_ptr<db::Connection> Open(const std::string& path, const std::string& user) {
    std::error_code ec;
    if (!db::pg::IsAddress(path) && !fs::is_regular_file(path, ec)) throw db::EDbError(0, "database file not found: " + path);
    auto conn = db::Connection::Open(Options(path, user));
    PrepareSession(*conn);
    return conn;
}

bool DatabaseExists(const std::string& path) {
    std::error_code ec;
    return db::pg::IsAddress(path) || fs::exists(path, ec);
}

std::shared_ptr<db::Connection> OpenAnother(const db::Connection& conn) {
    auto other = conn.OpenAnother();
    PrepareSession(*other);
    return other;
}

std::shared_ptr<db::Connection> OpenMemory(bool demo, const std::string& user) {
    auto conn = db::Connection::OpenMemory(Options("", user));
    CreateSchema(*conn);
    PrepareSession(*conn);
    if (demo) FillDemoData(*conn);
    return conn;
}

namespace {

// The suite's schemas on a PostgreSQL server: the server side's built-ins,
// the tables, views and sequences of server/ddl written by the engine, the
// session tables, packages and rules, then the demo data. A database that
// holds the suite's schemas already is refused and left alone; one that
// fails half-way loses the schemas made.
void CreateServerDatabase(const std::string& address, bool demo) {
    auto conn = db::Connection::Open(Options(address));
    try {
        conn->ExecuteNative("CREATE SCHEMA zepra");
    } catch (const db::EDbError&) {
        throw db::EDbError(0, "the database already holds the suite's schemas: " + address);
    }
    try {
        InstallPostgres([&](const std::string& script) { conn->ExecuteNative(script); }, [&] { CreateSchema(*conn); });
        PrepareSession(*conn);
        if (demo) FillDemoData(*conn);
    } catch (...) {
        std::string drop;
        for (const auto& schema : conn->Options().Schemas) drop += "DROP SCHEMA IF EXISTS " + schema + " CASCADE; ";
        try {
            if (conn->InTransaction()) conn->Rollback();
            conn->ExecuteNative(drop);
        } catch (const db::EDbError&) {
            // the failure above is the one to report
        }
        throw;
    }
}

}  // namespace

void CreateDatabase(const std::string& path, bool demo) {
    if (path.empty()) throw db::EDbError(0, "no database file given");
    if (db::pg::IsAddress(path)) {
        CreateServerDatabase(path, demo);
        return;
    }
    const fs::path target(path);
    const fs::path side(path + "-side");
    std::error_code ec;
    if (fs::exists(target, ec) || fs::exists(side, ec))
        throw db::EDbError(0, "the database file already exists: " + path);
    std::random_device rd;
    const std::string tmp = path + ".tmp" + std::to_string(rd() % 1000000);
    auto cleanup = [&] {
        for (const char* suffix : {"", "-side", "-wal", "-shm", "-side-wal", "-side-shm"}) fs::remove(tmp + suffix, ec);
    };
    bool sideMoved = false;
    try {
        {
            auto conn = db::Connection::Open(Options(tmp));
            CreateSchema(*conn);
            PrepareSession(*conn);
            if (demo) FillDemoData(*conn);
        }
        // The side file first: a main file without its side file is never left.
        fs::rename(tmp + "-side", side);
        sideMoved = true;
        fs::rename(tmp, target);
    } catch (...) {
        cleanup();
        if (sideMoved) fs::remove(side, ec);
        throw;
    }
}

}  // namespace server
