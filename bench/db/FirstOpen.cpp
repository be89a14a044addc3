// One measurement per process, for scripts/bench to run in fresh processes
// and alternate with its limit:
//   db_first_open make FILE              a file with MATERIAL_100K and MATERIAL_1M
//   db_first_open tquery|sqlite FILE N   open + fetch every row of the N-row table
//   db_first_open forward FILE N         the same through a forward-only TQuery
//   db_first_open first-tquery|first-sqlite FILE N   open to the first row only
//   db_first_open first-sqlite-warm FILE N   the limit after an engine connection in its own process
// Prints "<nanoseconds> <peak resident KB>" of the measured part.
// The limit steps the engine's translation on SQLite set up as the engine
// sets up its own connections (page cache, flags, pragmas); the statement is
// the engine's translation, made in a child process
// so that the limit opens its file as the first thing its process does with
// SQLite, as the subject does (the -warm mode translates in its own process
// first, which initialises SQLite and touches its code and memory before the
// clock starts).
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/PeakResident.h"
#include "platform/db/DBTables.h"
#include "platform/db/PageMemory.h"

namespace {

std::string Table(long rows) { return rows >= 1000000 ? "ZEPRA_MAT.MATERIAL_1M" : "ZEPRA_MAT.MATERIAL_100K"; }
std::string Select(long rows) { return "SELECT CODIGO_MATERIAL, NOME, PESO FROM " + Table(rows); }

std::shared_ptr<db::Connection> OpenFile(const std::string& file) {
    db::ConnectOptions o;
    o.Path = file;
    return db::Connection::Open(o);
}

void Make(const std::string& file) {
    std::filesystem::remove(file);
    std::filesystem::remove(file + "-side");
    auto conn = OpenFile(file);
    for (long rows : {100000L, 1000000L}) {
        conn->Execute("CREATE TABLE " + Table(rows) +
                      " (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), PESO NUMBER(15,3))");
        conn->StartTransaction();
        for (long i = 1; i <= rows; ++i)
            conn->Execute("INSERT INTO " + Table(rows) + " VALUES (:C, :N, :P)",
                          {{"C", static_cast<int>(i)}, {"N", "Material " + std::to_string(i)}, {"P", i * 0.25}});
        conn->Commit();
    }
}

double Query(const std::string& file, long rows, bool firstOnly, bool forwardOnly) {
    ui::TComponent owner{nullptr};
    auto conn = OpenFile(file);
    auto* database = ui::Create<db::TDatabase>(&owner);
    database->SetDatabaseName("Data_Base");
    database->SetHandle(conn.get());
    auto* q = ui::Create<db::TQuery>(&owner);
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(Select(rows));
    q->SetUniDirectional(forwardOnly);
    q->Open();
    double sum = 0;
    db::TField* codigo = q->Fields(0);
    db::TField* nome = q->Fields(1);
    db::TField* peso = q->Fields(2);
    for (; !q->Eof(); q->Next()) {
        sum += codigo->AsFloat() + peso->AsFloat() + static_cast<double>(nome->AsString().size());
        if (firstOnly) break;
    }
    return sum;
}

// The engine's own translation of the statement.
std::string Translated(long rows) {
    auto conn = db::Connection::OpenMemory();
    conn->Execute("CREATE TABLE " + Table(rows) +
                  " (CODIGO_MATERIAL NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), PESO NUMBER(15,3))");
    return conn->Translate(Select(rows));
}

// The translation from a child process.
std::string TranslatedApart(long rows) {
    int fd[2];
    if (pipe(fd) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        close(fd[0]);
        const std::string sql = Translated(rows);
        for (size_t at = 0; at < sql.size();) {
            const ssize_t n = write(fd[1], sql.data() + at, sql.size() - at);
            if (n <= 0) _exit(2);
            at += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fd[1]);
    std::string sql;
    char buf[4096];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) sql.append(buf, static_cast<size_t>(n));
    close(fd[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || sql.empty()) {
        std::fprintf(stderr, "the translation failed\n");
        std::exit(2);
    }
    return sql;
}

// SQLite as the engine sets it up: its page cache (the engine's page memory,
// no page-cache buffer of SQLite's own), the connection's flags and pragmas.
sqlite3* OpenTuned(const std::string& file) {
    db::UsePageMemory();
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::exit(2);
    }
    sqlite3_exec(h,
                 "PRAGMA main.journal_mode = WAL; PRAGMA main.synchronous = NORMAL; PRAGMA case_sensitive_like = ON",
                 nullptr, nullptr, nullptr);
    return h;
}

double Sqlite(const std::string& file, const std::string& sql, bool firstOnly) {
    sqlite3* h = OpenTuned(file);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(h));
        std::exit(2);
    }
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += static_cast<double>(sqlite3_column_int64(st, 0)) + sqlite3_column_double(st, 2) +
               static_cast<double>(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).size());
        if (firstOnly) break;
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: db_first_open make|tquery|forward|sqlite|first-tquery|first-sqlite|first-sqlite-warm FILE [ROWS]\n");
        return 2;
    }
    const std::string mode = argv[1], file = argv[2];
    if (mode == "make") {
        Make(file);
        return 0;
    }
    const long rows = argc > 3 ? std::atol(argv[3]) : 100000;
    const bool first = mode.rfind("first-", 0) == 0;
    const bool forward = mode == "forward";
    const bool query = forward || mode.find("tquery") != std::string::npos;
    double sum = 0;
    double ns = 0;
    if (query) {
        const auto t0 = std::chrono::steady_clock::now();
        sum = Query(file, rows, first, forward);
        ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    } else {
        // The translation is the engine's work, not the limit's: made before the clock starts.
        const std::string sql = mode == "first-sqlite-warm" ? Translated(rows) : TranslatedApart(rows);
        const auto t0 = std::chrono::steady_clock::now();
        sum = Sqlite(file, sql, first);
        ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    std::printf("%.0f %ld\n", ns, zbench::PeakResidentKb());
    return sum < 0 ? 1 : 0;
}
