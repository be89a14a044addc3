// Opening and creating the suite's database (see Database.h).
#include "server/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    // On a server the packages are the server's own functions (server/postgres).
    o.Functions = db::pg::IsAddress(path) ? std::make_shared<db::FunctionRegistry>() : Functions();
    o.UserName = user;
    return o;
}

namespace {

// An empty file only its owner may read and write, made before the engine
// fills it: the engine gives its journals the mode of their database file.
void CreateOwnerOnlyFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw db::EDbError(0, "cannot create " + path + ": " + std::strerror(errno));
    const bool ok = ::fchmod(fd, 0600) == 0;
    const int error = errno;
    ::close(fd);
    if (!ok) throw db::EDbError(0, "cannot make " + path + " readable by its owner only: " + std::strerror(error));
}

bool IsDatabaseFile(const std::string& path) {
    static const char header[] = "SQLite format 3";
    char start[sizeof header] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(start, sizeof start) && std::memcmp(start, header, sizeof header) == 0;
}

}  // namespace

std::shared_ptr<db::Connection> Open(const std::string& path, const std::string& user) {
    std::error_code ec;
    if (!db::pg::IsAddress(path)) {
        if (!fs::is_regular_file(path, ec)) throw db::EDbError(0, "database file not found: " + path);
        // The side file holds the sequences and the integration tables: a
        // database copied without it would be given an empty one, and its
        // saves would fail on the missing sequences and tables. A file that
        // is not a database is left to the open, which says so.
        const std::string side = db::SideFilePath(path);
        if (!fs::exists(side, ec) && IsDatabaseFile(path))
            throw db::EDbError(0, "the database's side file is missing: " + side + " (a database is both files)");
    }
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

// The suite's schemas on a server's database that has none of them yet.
void CreateOnServer(const std::string& address, bool demo) {
    auto conn = db::Connection::Open(Options(address));
    bool exists = true;
    try {
        conn->Execute("SELECT 1 FROM ZEPRA.PARAMETRO_LOG WHERE 1 = 0");
    } catch (const db::EDbError&) {
        exists = false;
    }
    if (exists) throw db::EDbError(0, "the server's database already holds the suite's schemas");
    // All or nothing: one transaction on this session, so that a failure
    // leaves the database as it was and a new attempt starts afresh.
    conn->StartTransaction();
    try {
        CreateSchema(*conn);
        PrepareSession(*conn);
        if (demo) FillDemoData(*conn);
        conn->Commit();
    } catch (...) {
        try {
            conn->Rollback();
        } catch (const db::EDbError&) {
            // the failure above is the one to report
        }
        throw;
    }
}

}  // namespace

void CreateDatabase(const std::string& path, bool demo) {
    if (path.empty()) throw db::EDbError(0, "no database file given");
    if (db::pg::IsAddress(path)) return CreateOnServer(path, demo);
    const fs::path target(path);
    const fs::path side(db::SideFilePath(path));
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
        // The side file holds the logins of the integration services: both
        // files are their owner's alone from the start.
        CreateOwnerOnlyFile(tmp);
        CreateOwnerOnlyFile(db::SideFilePath(tmp));
        {
            auto conn = db::Connection::Open(Options(tmp));
            CreateSchema(*conn);
            PrepareSession(*conn);
            if (demo) FillDemoData(*conn);
        }
        // The side file first: a main file without its side file is never left.
        fs::rename(db::SideFilePath(tmp), side);
        sideMoved = true;
        fs::rename(tmp, target);
    } catch (...) {
        cleanup();
        if (sideMoved) fs::remove(side, ec);
        throw;
    }
}

}  // namespace server
