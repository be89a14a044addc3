// The engine's connection and statements (see Connection.h).
#include "platform/db/Connection.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/db/EngineCatalog.h"
#include "platform/db/PageMemory.h"
#include "platform/db/PgLink.h"
#include "platform/db/SqlFunctions.h"
#include "platform/db/TranslationStore.h"
#include "platform/db/translator/Shapes.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Translator.h"
#include "platform/rtl/Memory.h"

namespace db {

using ora::Translation;

namespace {

std::atomic<unsigned> memoryCounter{0};

// The open connections on in-memory databases: a reader on one of them holds
// off a writer on another (no WAL), so their open fetches complete together.
struct MemoryConnections {
    std::recursive_mutex Mutex;
    std::vector<Connection*> All;
};

MemoryConnections& Memory() {
    static MemoryConnections* m = new MemoryConnections();  // lives as long as the process
    return *m;
}

int OraCodeFor(sqlite3* db, int rc, bool deleting, bool updating) {
    int ext = sqlite3_extended_errcode(db);
    std::string msg = sqlite3_errmsg(db);
    switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return 1;
    case SQLITE_CONSTRAINT_NOTNULL: return updating ? 1407 : 1400;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return deleting ? 2292 : 2291;
    case SQLITE_CONSTRAINT_CHECK: return 2290;
    default: break;
    }
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return 54;
    if (msg.rfind("no such table", 0) == 0) return 942;
    if (msg.rfind("no such column", 0) == 0 || msg.rfind("no such function", 0) == 0) return 904;
    if (msg.find("already exists") != std::string::npos) return 955;
    if (msg.find("syntax error") != std::string::npos) return 900;
    if (msg.rfind("ambiguous column name", 0) == 0) return 918;
    return 0;
}

// Whether an I/O error of the engine is the disk running full: the failed
// system call's error (ENOSPC, EDQUOT) as the engine recorded it or, where
// it records none (a failure while committing), as the thread's errno still
// holds it (lastError, read before anything else ran), or less than a
// megabyte left where the file lies. SQLite says "disk I/O error" for these
// (a failed size change of the shared-memory or log file) where a failed
// write says "database or disk is full"; the person reads the latter for
// both.
bool DiskFull(sqlite3* db, int lastError) {
    int err = sqlite3_system_errno(db);
    if (err == 0) err = lastError;
    if (err == ENOSPC || err == EDQUOT) return true;
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file) return false;
    std::string folder = file;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    struct statvfs fs {};
    if (statvfs(folder.c_str(), &fs) != 0) return false;
    return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 1024ULL * 1024ULL;
}

// SQLite's text with the engine's table names as the module writes them:
// ZEPRA_MAT__FAMILIA and zside.ZEPRA_MAT__LOG become ZEPRA_MAT.FAMILIA.
std::string ObjectNames(std::string msg, const std::vector<std::string>& schemas) {
    const std::string side = std::string(ora::SideSchema()) + ".";
    for (size_t at; (at = msg.find(side)) != std::string::npos;) msg.erase(at, side.size());
    for (const auto& schema : schemas) {
        const std::string physical = ora::UpperAscii(schema) + "__";
        for (size_t at = 0; (at = msg.find(physical, at)) != std::string::npos; at += physical.size() - 1)
            msg.replace(at, physical.size(), ora::UpperAscii(schema) + ".");
    }
    return msg;
}

// The column of a NOT NULL failure ("NOT NULL constraint failed: T.C").
std::string FailedColumn(const std::string& msg) {
    size_t colon = msg.find(": ");
    return colon == std::string::npos ? msg : msg.substr(colon + 2);
}

std::string MessageFor(int code, const std::string& msg) {
    switch (code) {
    case 1: return "unique constraint violated (" + msg + ")";
    case 1400: return "cannot insert NULL into (" + FailedColumn(msg) + ")";
    case 1407: return "cannot update (" + FailedColumn(msg) + ") to NULL";
    case 2291: return "integrity constraint violated - parent key not found (" + msg + ")";
    case 2292: return "integrity constraint violated - child record found (" + msg + ")";
    case 2290: return "check constraint violated (" + msg + ")";
    case 54: return "resource busy: the database is locked by another session";
    case 942: return "table or view does not exist (" + msg + ")";
    case 904: return "invalid identifier (" + msg + ")";
    default: return msg;
    }
}

}  // namespace

void ParseColumnType(ColumnInfo& c) {
    std::string t = c.DeclType;
    size_t open = t.find('(');
    c.BaseType = open == std::string::npos ? t : t.substr(0, open);
    while (!c.BaseType.empty() && c.BaseType.back() == ' ') c.BaseType.pop_back();
    c.Size = 0;
    c.Scale = -1;
    if (open != std::string::npos) {
        std::string inside = t.substr(open + 1, t.find(')', open) - open - 1);
        size_t comma = inside.find(',');
        c.Size = std::atoi(inside.substr(0, comma).c_str());
        if (comma != std::string::npos) c.Scale = std::atoi(inside.substr(comma + 1).c_str());
    }
}

namespace {

void BindAll(sqlite3_stmt* st, const std::vector<Value>& params) {
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        if (static_cast<size_t>(i) <= params.size()) BindValue(st, i, params[i - 1], false);
        else sqlite3_bind_null(st, i);
    }
}

Value ReadColumn(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return Value(std::string(t, sqlite3_column_bytes(st, i)));
    }
    case SQLITE_BLOB: {
        const unsigned char* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
        return Value(Blob(p, p + sqlite3_column_bytes(st, i)));
    }
    default: return Value();
    }
}

// Settings of the SQLite library for this process, made once before its first
// connection opens (SQLite takes them only while it is not yet initialised;
// where something else initialised it first, they are simply not taken).
// Each page cache starts without a block of pages made in advance: that
// block is written through at once, every page of it, which in a fresh
// process costs a page fault per 4 KB for each file opened (the main file,
// the side file, every temporary table) before the first row is read.
// Pages are then allocated one by one as a cache grows, in slots of one
// reserved range faulted in a large step at a time (PageMemory.h).
void ConfigureLibrary() {
    static const bool done = [] {
        UsePageMemory();
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)done;
}

// Runs a statement the caller owns to completion; SQLite's result code.
int StepToEnd(sqlite3_stmt* st) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    return rc;
}

}  // namespace

void BindValue(sqlite3_stmt* st, int index, const Value& v, bool copy) {
    switch (v.Kind()) {
    case ValueKind::Null: sqlite3_bind_null(st, index); break;
    case ValueKind::Integer: sqlite3_bind_int64(st, index, v.AsInt64()); break;
    case ValueKind::Float: {
        double d = v.AsDouble();
        // Whole numbers bind as integers so that they compare equal to
        // texts such as '12' in character columns, as Oracle converts them.
        if (d == std::trunc(d) && std::fabs(d) < 9.0e15) sqlite3_bind_int64(st, index, static_cast<sqlite3_int64>(d));
        else sqlite3_bind_double(st, index, d);
        break;
    }
    case ValueKind::Text: {
        const std::string& s = *v.TextPtr();
        // '' is NULL, bound as well as written.
        if (s.empty()) sqlite3_bind_null(st, index);
        else sqlite3_bind_text(st, index, s.data(), static_cast<int>(s.size()), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
    case ValueKind::Blob: {
        const Blob& b = v.AsBlob();
        if (b.empty()) sqlite3_bind_null(st, index);
        else sqlite3_bind_blob(st, index, b.data(), static_cast<int>(b.size()), copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
        break;
    }
    }
}

// ------------------------------------------------------------- opening

// The last texts met for the first time with their translations, by hash,
// the oldest making room for the newest.
struct Connection::FirstMet {
    static constexpr size_t kSize = 64;
    struct Entry {
        size_t Hash = 0;
        std::shared_ptr<const ora::Translation> T;
    };
    std::array<Entry, kSize> Entries;
    size_t Next = 0;

    // The translation of sql (hashed to hash), taken out; nullptr when not met.
    std::shared_ptr<const ora::Translation> Take(size_t hash, const std::string& sql) {
        for (Entry& e : Entries)
            if (e.T && e.Hash == hash && e.T->Text == sql) return std::move(e.T);
        return nullptr;
    }
    void Add(size_t hash, std::shared_ptr<const ora::Translation> t) {
        Entries[Next] = Entry{hash, std::move(t)};
        Next = (Next + 1) % kSize;
    }
    void Clear() {
        for (Entry& e : Entries) e.T.reset();
    }
};

Connection::Connection(const ConnectOptions& options) : options_(options), session_(*this) {
    registry_ = options_.Functions ? options_.Functions : FunctionRegistry::Default();
    session_.UserName = ora::UpperAscii(options_.UserName);
    catalog_ = std::make_unique<EngineCatalog>(*this);
    translator_ = std::make_unique<ora::Translator>(*catalog_);
    shapes_ = std::make_unique<ora::ShapeCache>();
    firstMet_ = std::make_unique<FirstMet>();
}

std::shared_ptr<Connection> Connection::Open(const ConnectOptions& options) {
    std::shared_ptr<Connection> c(new Connection(options));
    c->OpenFiles();
    return c;
}

std::shared_ptr<Connection> Connection::OpenMemory(ConnectOptions options) {
    options.Path = ":memory:";
    options.SidePath.clear();
    return Open(options);
}

std::shared_ptr<Connection> Connection::OpenAnother() const {
    ConnectOptions o = options_;
    return Open(o);
}

void Connection::OpenFiles() {
    const std::string& path = options_.Path;
    if (path.empty()) throw EDbError(0, "no database file given");
    if (pg::IsAddress(path)) {
        OpenServer();
        return;
    }
    if (path == ":memory:") {
        // A named in-memory database that every connection of this process
        // can open (the helper and a second session), each with its own cache.
        options_.Path = "file:/zpmem" + std::to_string(++memoryCounter) + "?vfs=memdb";
    }
    memory_ = options_.Path.find("vfs=memdb") != std::string::npos;
    mainUri_ = options_.Path;
    if (!options_.SidePath.empty()) {
        sideUri_ = options_.SidePath;
    } else if (memory_) {
        size_t q = mainUri_.find('?');
        sideUri_ = mainUri_.substr(0, q) + "side" + mainUri_.substr(q);
    } else {
        sideUri_ = SideFilePath(mainUri_);
    }
    options_.SidePath = sideUri_;
    ConfigureLibrary();
    int rc = sqlite3_open_v2(mainUri_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const int lastError = errno;
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        if (db_ && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_IOERR && DiskFull(db_, lastError))
            msg = sqlite3_errstr(SQLITE_FULL) + std::string(" (") + msg + ")";
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDbError(0, "cannot open the database: " + msg);
    }
    if (Configure(db_, true)) store_ = std::make_unique<TranslationStore>(db_, sideUri_);
    SyncFunctions();
    if (memory_) {
        MemoryConnections& m = Memory();
        std::lock_guard<std::recursive_mutex> lock(m.Mutex);
        m.All.push_back(this);
    } else {
        // The watching handles open with the session: its first fetch then
        // costs what the fetch costs.
        ReadVersion(mainWatch_, mainUri_, mainVersion_);
        ReadVersion(sideWatch_, sideUri_, sideVersion_);
    }
}

bool Connection::Configure(sqlite3* db, bool primary) {
    // Double-quoted text is a name, never a string; a bad name is an error.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options_.BusyTimeoutMs);
    // The main file must read as a database before the side file beside it
    // is created: a file that is not one fails here and leaves nothing. The
    // same read tells whether DUAL is there.
    const bool dual = HasTable(db, "main", "DUAL");
    std::string quoted = "'";
    for (char ch : sideUri_) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
    ExecRaw(db, "ATTACH DATABASE " + quoted + "' AS " + ora::SideSchema());
    // The connection's settings in one pass. Files are WAL (a file that is
    // WAL already stays as it is); Oracle's LIKE tells upper from lower case.
    std::string settings;
    if (!memory_) {
        const std::string side = ora::SideSchema();
        settings = "PRAGMA main.journal_mode = WAL; PRAGMA " + side + ".journal_mode = WAL; "
                   "PRAGMA main.synchronous = NORMAL; PRAGMA " + side + ".synchronous = NORMAL; ";
    }
    settings += "PRAGMA case_sensitive_like = ON";
    ExecRaw(db, settings);
    RegisterOracleFunctions(db, this);
    if (!primary) return false;
    // A database that has them already is only read: another session may
    // hold a write transaction while this one opens (the autocommit session).
    if (!dual) {
        ExecRaw(db, "CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR2(1))");
        ExecRaw(db, "INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)");
    }
    const unsigned side = HasTables(db, ora::SideSchema(), "ZP_SEQUENCES", TranslationStore::kTable);
    if (!(side & 1))
        ExecRaw(db, std::string("CREATE TABLE IF NOT EXISTS ") + ora::SideSchema() +
                        ".ZP_SEQUENCES (NAME VARCHAR2(128) PRIMARY KEY, LAST_VALUE NUMBER NOT NULL, INCREMENT_BY NUMBER NOT NULL)");
    if (memory_) return false;
    if (side & 2) return true;
    try {
        ExecRaw(db, std::string("CREATE TABLE IF NOT EXISTS ") + ora::SideSchema() + "." + TranslationStore::kTable +
                        " (TEXT_HASH INTEGER NOT NULL, STAMP INTEGER NOT NULL, SQL_TEXT TEXT NOT NULL, BODY BLOB NOT NULL); "
                        "CREATE INDEX IF NOT EXISTS " + ora::SideSchema() + "." + TranslationStore::kTable + "_KEY ON " +
                        TranslationStore::kTable + " (TEXT_HASH, STAMP)");
        return true;
    } catch (const EDbError&) {
        // A side file that cannot be written now (read-only, or another
        // session writing): the session goes on without the store.
        return false;
    }
}

bool Connection::HasTable(sqlite3* db, const std::string& schema, const char* table) {
    return HasTables(db, schema, table, table) != 0;
}

unsigned Connection::HasTables(sqlite3* db, const std::string& schema, const char* first, const char* second) {
    const std::string sql = "SELECT name = ?1, name = ?2 FROM " + schema + ".sqlite_master WHERE type = 'table' AND name IN (?1, ?2)";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    unsigned found = 0;
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, first, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, second, -1, SQLITE_STATIC);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            found |= (sqlite3_column_int(st, 0) ? 1u : 0u) | (sqlite3_column_int(st, 1) ? 2u : 0u);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail(db, rc);
    return found;
}

Connection::~Connection() {
    if (memory_) {
        MemoryConnections& m = Memory();
        std::lock_guard<std::recursive_mutex> lock(m.Mutex);
        m.All.erase(std::remove(m.All.begin(), m.All.end(), this), m.All.end());
    }
    if (store_) {
        store_->Flush();
        store_.reset();
    }
    for (auto* pools : {&pools_, &helperPools_})
        for (auto& [k, p] : *pools)
            for (sqlite3_stmt* st : p.Idle) sqlite3_finalize(st);
    for (sqlite3_stmt* st : control_) sqlite3_finalize(st);
    // The watching and helper handles first: the last handle on a file to
    // close checkpoints its log, and the main one does it once for all (a
    // handle's first sync of the log also syncs the folder).
    sqlite3_finalize(mainVersion_);
    sqlite3_finalize(sideVersion_);
    if (mainWatch_) sqlite3_close_v2(mainWatch_);
    if (sideWatch_) sqlite3_close_v2(sideWatch_);
    if (helper_) sqlite3_close_v2(helper_);
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

sqlite3* Connection::Helper() {
    if (helper_) return helper_;
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(mainUri_.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = h ? sqlite3_errmsg(h) : "out of memory";
        sqlite3_close(h);
        throw EDbError(0, "cannot open the autocommit connection: " + msg);
    }
    helper_ = h;
    Configure(helper_, false);
    for (auto& ctx : contexts_) RegisterServerFunction(helper_, ctx.get());
    return helper_;
}

void Connection::SyncFunctions() {
    unsigned v = registry_->Version();
    if (v == registeredVersion_) return;
    if (pg_) {
        // The server's routines are its own; the engine's procedures run in blocks as they are.
        registeredVersion_ = v;
        ClearPools();
        return;
    }
    // SQLite refuses to redefine a function while a statement runs.
    CompleteOwnFetches();
    registeredVersion_ = v;
    std::uint64_t context = StoreContextBase();
    for (const auto& e : registry_->Entries()) {
        for (const std::string* s : {&e.Name, &e.SqlName}) context = TranslationStore::Hash(s->data(), s->size() + 1, context);
        context = TranslationStore::Hash(&e.IsProcedure, sizeof e.IsProcedure, context);
        if (e.IsProcedure) continue;
        auto ctx = std::make_unique<FunctionContext>();
        ctx->Conn = this;
        ctx->Entry = e;
        RegisterServerFunction(db_, ctx.get());
        if (helper_) RegisterServerFunction(helper_, ctx.get());
        contexts_.push_back(std::move(ctx));
    }
    if (store_) store_->SetContext(context);
    // Texts translated before may name the routines differently now: the
    // translations kept by text go.
    ClearPools();
}

std::uint64_t Connection::StoreContextBase() const {
    // The engine's build, then every setting that names or places objects.
    std::uint64_t h = TranslationStore::BuildStamp();
    if (!h) return 0;
    auto add = [&](const std::string& s) { h = TranslationStore::Hash(s.data(), s.size() + 1, h); };
    for (const auto& s : options_.Schemas) add(s);
    add("|");
    for (const auto& s : options_.SideTables) add(s);
    add("|");
    add(options_.UserName);
    return h;
}

// ------------------------------------------------------------- helpers

void Connection::ExecRaw(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) Fail(db, rc);
}

void Connection::RunControl(Control c) {
    static const char* const texts[] = {"BEGIN", "COMMIT", "ROLLBACK", "SAVEPOINT ZP_BLOCK", "RELEASE ZP_BLOCK"};
    sqlite3_stmt*& st = control_[static_cast<int>(c)];
    int rc = SQLITE_OK;
    if (!st) rc = sqlite3_prepare_v3(db_, texts[static_cast<int>(c)], -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) Fail(db_, rc);
    rc = sqlite3_step(st);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        sqlite3_reset(st);
        return;
    }
    try {
        Fail(db_, rc);
    } catch (...) {
        sqlite3_reset(st);
        throw;
    }
}

void Connection::RethrowPending() {
    if (pending_) {
        std::exception_ptr e = pending_;
        pending_ = nullptr;
        std::rethrow_exception(e);
    }
}

void Connection::Fail(sqlite3* db, int rc, const char* what) {
    const int lastError = errno;
    RethrowPending();
    std::string msg = sqlite3_errmsg(db);
    int code = 0;
    std::string rest;
    if (SplitOraMessage(msg, code, rest)) throw EDbError(code, rest);
    code = OraCodeFor(db, rc, what && std::strcmp(what, "DELETE") == 0, what && std::strcmp(what, "UPDATE") == 0);
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR && DiskFull(db, lastError))
        msg = sqlite3_errstr(SQLITE_FULL) + std::string(" (") + msg + ")";
    throw EDbError(code, MessageFor(code, ObjectNames(msg, options_.Schemas)));
}

void Connection::AfterStatement() {
    if (pg_) {
        if (inTransaction_ && blockDepth_ == 0 && !pg_->InTransaction()) inTransaction_ = false;
        return;
    }
    if (inTransaction_ && blockDepth_ == 0 && sqlite3_get_autocommit(db_)) inTransaction_ = false;
}

sqlite3_stmt* Connection::Borrow(sqlite3* db, const std::shared_ptr<const Translation>& t, Pool** pool) {
    auto& pools = db == db_ ? pools_ : helperPools_;
    Pool& p = pools[t.get()];
    if (!p.Keep) p.Keep = t;
    if (pool) *pool = &p;
    if (!p.Idle.empty()) {
        sqlite3_stmt* st = p.Idle.back();
        p.Idle.pop_back();
        return st;
    }
    // Only a statement that will be kept is made for a long life (out of
    // the connection's lookaside memory, which a short one uses and frees).
    ++p.Prepared;
    return NewStatement(db, t->Sql, p.Keeps() ? SQLITE_PREPARE_PERSISTENT : 0);
}

sqlite3_stmt* Connection::NewStatement(sqlite3* db, const std::string& sql, unsigned flags) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), flags, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        Fail(db, rc);
    }
    return st;
}

void Connection::Return(sqlite3* db, const std::shared_ptr<const Translation>& t, sqlite3_stmt* stmt) {
    // Every parameter is bound again before the next run, so the old
    // bindings need not be cleared.
    sqlite3_reset(stmt);
    auto& pools = db == db_ ? pools_ : helperPools_;
    // Texts composed at run time: keep the pools from growing without end.
    if (pools.size() > 4000) ClearPools();
    Pool& p = pools[t.get()];
    if (!p.Keep) p.Keep = t;
    if (p.Idle.size() >= 4 || !p.Keeps()) {
        sqlite3_finalize(stmt);
        return;
    }
    p.Idle.push_back(stmt);
}

std::shared_ptr<const std::vector<ColumnInfo>> Connection::Columns(Pool& p, sqlite3_stmt* st) {
    if (p.Columns) return p.Columns;
    auto cols = ColumnsOf(*p.Keep, st);
    // Kept for the statements to come only when the text's statements are
    // (a text prepared once holds no memory for a second time).
    if (p.Keeps()) p.Columns = cols;
    return cols;
}

std::shared_ptr<const std::vector<ColumnInfo>> Connection::ColumnsOf(const Translation& t, sqlite3_stmt* st) {
    auto cols = std::make_shared<std::vector<ColumnInfo>>();
    int n = sqlite3_column_count(st);
    cols->reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        c.Name = sqlite3_column_name(st, i);
        const char* decl = sqlite3_column_decltype(st, i);
        if (decl) {
            c.DeclType = ora::UpperAscii(decl);
        } else {
            if (const std::string* type = t.ColumnType(c.Name)) c.DeclType = *type;
        }
        ParseColumnType(c);
        const char* table = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (table) c.Table = EngineCatalog::ObjectNameOf(ora::UpperAscii(table));
        if (origin) c.Origin = origin;
        cols->push_back(std::move(c));
    }
    return cols;
}

void Connection::KeepViewTypes(const std::string& view, const std::vector<std::pair<std::string, std::string>>& types) {
    ExecRaw(db_, std::string("CREATE TABLE IF NOT EXISTS ") + EngineCatalog::kViewColumns +
                     " (VIEW_NAME VARCHAR2(128) NOT NULL, COLUMN_NAME VARCHAR2(128) NOT NULL, DATA_TYPE VARCHAR2(128) NOT NULL,"
                     " PRIMARY KEY (VIEW_NAME, COLUMN_NAME))");
    auto run = [&](const std::string& sql, const std::string& name, const std::string* column, const std::string* type) {
        sqlite3_stmt* st = NewStatement(db_, sql, 0);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (column) sqlite3_bind_text(st, 2, column->c_str(), -1, SQLITE_TRANSIENT);
        if (type) sqlite3_bind_text(st, 3, type->c_str(), -1, SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) Fail(db_, rc);
    };
    const std::string name = ora::UpperAscii(view);
    run(std::string("DELETE FROM ") + EngineCatalog::kViewColumns + " WHERE VIEW_NAME = ?1", name, nullptr, nullptr);
    for (const auto& [column, type] : types)
        run(std::string("INSERT INTO ") + EngineCatalog::kViewColumns + " (VIEW_NAME, COLUMN_NAME, DATA_TYPE) VALUES (?1, ?2, ?3)",
            name, &column, &type);
}

void Connection::ClearPools() {
    pgColumns_.clear();
    byText_.clear();
    once_ = TextEntry{};
    if (firstMet_) firstMet_->Clear();
    if (shapes_) shapes_->Clear();
    ++poolGeneration_;
    for (auto* pools : {&pools_, &helperPools_}) {
        for (auto& [k, p] : *pools)
            for (sqlite3_stmt* st : p.Idle) sqlite3_finalize(st);
        pools->clear();
    }
}

void Connection::InvalidateCaches() {
    if (pg_) pg_->ForgetPrepared();
    ClearPools();
    catalog_->Invalidate();
}

size_t Connection::CachedTranslations() const { return byText_.size(); }

unsigned Connection::CatalogReads() const { return catalog_->Loads(); }

size_t Connection::TranslationsFromShapes() const { return shapes_->Served(); }

rtl::TDateTime Connection::SysDate() const {
    rtl::TDateTime now = options_.Clock ? options_.Clock() : rtl::Now();
    return std::round(now * rtl::SecsPerDay) / rtl::SecsPerDay;
}

// -------------------------------------------------------- open fetches

void Connection::AddFetch(OpenFetch* fetch) {
    if (std::find(fetches_.begin(), fetches_.end(), fetch) != fetches_.end()) return;
    if (fetches_.empty()) {
        fetchThread_ = std::this_thread::get_id();
        // The snapshot this fetch began (every later one shares it while it is open).
        if (!memory_) {
            try {
                fetchVersions_ = LatestVersions();
            } catch (const std::exception&) {
                fetchVersions_ = FileVersions{};
            }
        }
    }
    fetches_.push_back(fetch);
}

long long Connection::ReadVersion(sqlite3*& db, const std::string& uri, sqlite3_stmt*& st) {
    if (!db && sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) !=
                   SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        return -1;
    }
    if (!st && sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        return -1;
    }
    long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return v;
}

Connection::FileVersions Connection::LatestVersions() {
    FileVersions v;
    v.Main = ReadVersion(mainWatch_, mainUri_, mainVersion_);
    v.Side = ReadVersion(sideWatch_, sideUri_, sideVersion_);
    return v;
}

void Connection::CompleteStaleFetches() {
    FileVersions now;
    try {
        now = LatestVersions();
    } catch (const std::exception&) {
        now = FileVersions{};
    }
    // A version that could not be read counts as changed.
    if (now.Main < 0 || now.Side < 0 || !(now == fetchVersions_)) CompleteOwnFetches();
}

void Connection::RemoveFetch(OpenFetch* fetch) noexcept {
    fetches_.erase(std::remove(fetches_.begin(), fetches_.end(), fetch), fetches_.end());
}

void Connection::CompleteOwnFetches() {
    if (fetches_.empty()) return;
    // A fetch removes itself once complete; one that is busy reading (the
    // write comes from inside its own step) stays and is left alone.
    const std::vector<OpenFetch*> open = fetches_;
    for (OpenFetch* f : open)
        if (std::find(fetches_.begin(), fetches_.end(), f) != fetches_.end()) f->CompleteFetch();
}

void Connection::CompleteFetches() {
    CompleteOwnFetches();
    if (pg_) FinishServerReads();
    if (!memory_) return;
    MemoryConnections& m = Memory();
    std::lock_guard<std::recursive_mutex> lock(m.Mutex);
    const std::vector<Connection*> all = m.All;
    for (Connection* c : all) {
        if (c == this || c->fetches_.empty() || c->mainUri_ != mainUri_) continue;
        if (c->fetchThread_ != std::this_thread::get_id()) continue;
        if (std::find(m.All.begin(), m.All.end(), c) != m.All.end()) c->CompleteOwnFetches();
    }
}

// -------------------------------------------------------- transactions

bool Connection::InTransaction() const { return inTransaction_; }

void Connection::StartTransaction(bool lockMain) {
    if (inTransaction_) throw EDbError(0, "a transaction is already active");
    CompleteFetches();
    if (pg_) {
        // Rows are locked as they are written: no lock of the whole database to take.
        pg_->Exec("BEGIN");
        inTransaction_ = true;
        return;
    }
    RunControl(Control::Begin);
    if (!lockMain) {
        inTransaction_ = true;
        return;
    }
    // The transaction takes the main file's write lock before it reads
    // anything, waiting for it within the busy time-out: a transaction that
    // read first could not wait (the other session's commit would leave it
    // reading an old state) and would fail at once at its first write. A
    // write of no row takes the lock of the main file only, where BEGIN
    // IMMEDIATE would lock the side file too, which the autocommit session
    // must still be able to write.
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, "DELETE FROM main.DUAL WHERE 0", nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) {
        const int primary = sqlite3_extended_errcode(db_) & 0xff;
        try {
            if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
                throw EDbError(30006, "resource busy; acquire with WAIT timeout expired (the database is being "
                                      "written by another session)");
            Fail(db_, rc);
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    inTransaction_ = true;
}

void Connection::Commit() {
    if (pg_) {
        CompleteFetches();
        if (pg_->InTransaction()) pg_->Exec("COMMIT");
        inTransaction_ = false;
        pgOwnDdl_ = false;
        return;
    }
    // Rows still to be read are read as the transaction sees them.
    if (!sqlite3_get_autocommit(db_)) CompleteFetches();
    if (!sqlite3_get_autocommit(db_)) RunControl(Control::Commit);
    inTransaction_ = false;
}

void Connection::Rollback() {
    if (pg_) {
        CompleteFetches();
        if (pg_->InTransaction()) pg_->Exec("ROLLBACK");
        inTransaction_ = false;
        pgOwnDdl_ = false;
        return;
    }
    if (!sqlite3_get_autocommit(db_)) CompleteFetches();
    if (!sqlite3_get_autocommit(db_)) RunControl(Control::Rollback);
    inTransaction_ = false;
}

// ----------------------------------------------------------- sequences

double Connection::NextVal(const std::string& name) {
    sqlite3* h = Helper();
    static const char* sql = "UPDATE zside.ZP_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY WHERE NAME = ?1 RETURNING LAST_VALUE";
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        Fail(h, rc);
    }
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        double v = sqlite3_column_double(st, 0);
        // The value only counts once the autocommit helper has committed it;
        // a busy or failed commit must not hand the same value out again.
        rc = StepToEnd(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) Fail(h, rc);
        session_.SequenceValues[name] = v;
        return v;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail(h, rc);
    throw EDbError(2289, "sequence does not exist (" + name + ")");
}

void Connection::CreateSequence(const std::string& name, double start, double increment) {
    sqlite3* h = Helper();
    sqlite3_stmt* st = nullptr;
    const char* sql = "INSERT INTO zside.ZP_SEQUENCES (NAME, LAST_VALUE, INCREMENT_BY) VALUES (?1, ?2, ?3)";
    int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 2, start - increment);
        sqlite3_bind_double(st, 3, increment);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if ((sqlite3_extended_errcode(h) & 0xff) == SQLITE_CONSTRAINT)
            throw EDbError(955, "name is already used by an existing object (" + name + ")");
        Fail(h, rc);
    }
}

void Connection::DropSequence(const std::string& name) {
    sqlite3* h = Helper();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, "DELETE FROM zside.ZP_SEQUENCES WHERE NAME = ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Fail(h, rc);
    if (sqlite3_changes(h) == 0) throw EDbError(2289, "sequence does not exist (" + name + ")");
    session_.SequenceValues.erase(name);
}

// ----------------------------------------------------------- statements

Connection::TextEntry& Connection::EntryOf(const std::string& sql) {
    auto it = byText_.find(sql);
    if (it != byText_.end()) return it->second;
    // Translated afresh: the connection keeps its translations here, by
    // text, once (a second cache in the translator would hold them twice).
    std::shared_ptr<const ora::Translation> t;
    bool firstTime = false;
    const size_t hash = std::hash<std::string_view>()(sql);
    if (auto met = firstMet_->Take(hash, sql)) {
        t = std::move(met);
    } else if (auto kept = store_ ? store_->Find(sql) : nullptr) {
        // Translated by an earlier session on this database, as it would be now.
        t = std::move(kept);
        firstTime = true;
    } else {
        try {
            const size_t fromShapes = shapes_->Served();
            t = shapes_->Translate(*translator_, sql, &firstTime);
            // Texts that differ only in numbers are made from their shape:
            // those are not kept (they are many, and cheap to make).
            // Nor is one made while the catalog read is older than the schemas.
            if (store_ && firstTime && shapes_->Served() == fromShapes && !catalog_->Stale()) store_->Offer(t);
        } catch (const EDbError& e) {
            // A name that did not resolve may belong to an object another
            // connection has just created: read the catalog again once.
            if (e.OraCode != 942 && e.OraCode != 904 && e.OraCode != 6550) throw;
            // While no schema changed since the catalog was read, the name is unknown indeed.
            if (!catalog_->Stale()) throw;
            catalog_->Invalidate();
            shapes_->Clear();
            t = translator_->Translate(sql);
        }
    }
    if (t->StmtKind == Translation::Kind::SetRole) {
        // Its text, which holds a password, is never kept.
        setRole_ = TextEntry{t, nullptr};
        return setRole_;
    }
    const bool query = t->StmtKind == Translation::Kind::Query;
    if (query && firstTime) {
        // Most texts composed at run time never come again, and what a text
        // keeps makes every later prepare of the connection slower: a query
        // is kept from the second time its text comes (most of those are
        // translated again from their shape at little cost); its translation
        // is kept aside for a while, for a text that comes again soon.
        firstMet_->Add(hash, t);
        once_ = TextEntry{t, nullptr};
        return once_;
    }
    if (byText_.size() >= 4000) ClearPools();
    TextEntry e{t, nullptr};
    if (query) {
        Pool& p = pools_[t.get()];
        if (!p.Keep) p.Keep = t;
        // Its first statement was made and dropped when it came first.
        if (p.Prepared == 0) p.Prepared = 1;
        e.P = &p;
    }
    return byText_.emplace(std::string_view(t->Text), std::move(e)).first->second;
}

std::unique_ptr<Statement> Connection::Prepare(const std::string& sql) {
    rtl::FaultInHeap();
    CompleteFetchesBeforeRead();
    SyncFunctions();
    TextEntry* entry = &EntryOf(sql);
    std::unique_ptr<Statement> st(new Statement(shared_from_this(), entry->T));
    if (pg_) {
        if (entry->T->StmtKind == Translation::Kind::Query) st->columns_ = ServerColumns(*entry->T, nullptr);
        if (entry == &once_) once_ = TextEntry{};
        return st;
    }
    if (entry->T->StmtKind == Translation::Kind::Query) {
        for (int attempt = 0;; ++attempt) {
            try {
                if (!entry->P) {  // a text not kept
                    st->stmt_ = NewStatement(db_, entry->T->Sql, 0);
                    break;
                }
                Pool& p = *entry->P;
                if (!p.Idle.empty()) {
                    st->stmt_ = p.Idle.back();
                    p.Idle.pop_back();
                } else {
                    st->stmt_ = Borrow(db_, entry->T);
                }
                break;
            } catch (const EDbError& e) {
                // A table another connection created or dropped: translate afresh once.
                if (attempt > 0 || (e.OraCode != 942 && e.OraCode != 904)) throw;
                InvalidateCaches();
                entry = &EntryOf(sql);
                st->t_ = entry->T;
            }
        }
        if (!entry->P) {
            // Its statement is finalized when done (no pool); nothing stays.
            st->columns_ = ColumnsOf(*entry->T, st->stmt_);
            once_ = TextEntry{};
            return st;
        }
        st->columns_ = Columns(*entry->P, st->stmt_);
        st->pool_ = entry->P;
        st->poolGeneration_ = poolGeneration_;
    }
    return st;
}

std::unique_ptr<Statement> Connection::Prepare(const std::string& sql, PreparedText& memo) {
    std::unique_ptr<Statement> st = Prepare(sql);
    memo.Clear();
    // On a server, a query whose text the connection keeps (its translation
    // and columns): the server's prepared statement serves it again.
    bool kept = st->pool_ != nullptr;
    if (pg_ && st->IsQuery()) {
        auto keep = byText_.find(st->t_->Text);
        kept = keep != byText_.end() && keep->second.T == st->t_;
    }
    if (kept || (!pg_ && st->IsQuery() && st->stmt_)) {
        memo.conn_ = weak_from_this();
        memo.raw_ = this;
        memo.t_ = st->t_;
        memo.pool_ = st->pool_;
        memo.generation_ = poolGeneration_;
        // One step of a kept SQLite statement (TakeIdle) is the embedded file's way.
        memo.oneRow_ = st->pool_ && st->t_->AtMostOneRow;
    }
    return st;
}

std::unique_ptr<Statement> Connection::Unpark(PreparedText& memo) {
    sqlite3_stmt* raw = memo.parked_.release();
    const std::shared_ptr<const Translation> t = memo.t_;
    if (!raw || byText_.size() >= 4000 || byText_.count(t->Text)) {
        if (raw) sqlite3_finalize(raw);
        memo.Clear();
        return nullptr;
    }
    Pool& p = pools_[t.get()];
    if (!p.Keep) p.Keep = t;
    // Made once, run a second time: kept from now on, as EntryOf keeps it.
    p.Prepared = std::max(p.Prepared, 2u);
    if (!p.Columns && memo.spare_) p.Columns = memo.spare_->columns_;
    byText_.emplace(std::string_view(t->Text), TextEntry{t, &p});
    memo.pool_ = &p;
    memo.oneRow_ = t->AtMostOneRow;
    return memo.Wrap(*this, raw);
}

std::unique_ptr<Statement> Connection::PrepareAgain(PreparedText& memo) {
    if (memo.raw_ != this || memo.conn_.expired()) return nullptr;
    if (pg_) CompleteFetchesBeforeRead();
    SyncFunctions();
    if (memo.generation_ != poolGeneration_) {
        memo.Clear();
        return nullptr;
    }
    if (pg_) {
        // As Prepare by text would make it, without the text.
        std::unique_ptr<Statement> st;
        if (memo.spare_) {
            st = std::move(memo.spare_);
            st->conn_ = shared_from_this();
        } else {
            st.reset(new Statement(shared_from_this(), memo.t_));
        }
        st->columns_ = ServerColumns(*memo.t_, nullptr);
        return st;
    }
    if (!memo.pool_) {
        if (memo.parked_) return Unpark(memo);
        memo.Clear();
        return nullptr;
    }
    Pool& p = *memo.pool_;
    sqlite3_stmt* raw = nullptr;
    if (!p.Idle.empty()) {
        raw = p.Idle.back();
        p.Idle.pop_back();
    } else {
        try {
            raw = Borrow(db_, memo.t_);
        } catch (const EDbError&) {
            // Not raised here: Prepare by text runs the same statement with
            // its own recovery (a table another connection changed).
            memo.Clear();
            return nullptr;
        }
    }
    return memo.Wrap(*this, raw);
}

std::unique_ptr<Statement> PreparedText::Wrap(Connection& conn, sqlite3_stmt* raw) {
    std::unique_ptr<Statement> st;
    if (spare_) {
        // The statement of the last run, as a fresh one (its values null).
        st = std::move(spare_);
        st->conn_ = conn.shared_from_this();
    } else {
        st.reset(new Statement(conn.shared_from_this(), t_));
    }
    st->stmt_ = raw;
    if (!pool_->Columns) st->columns_ = conn.Columns(*pool_, raw);
    else if (st->columns_ != pool_->Columns) st->columns_ = pool_->Columns;
    st->pool_ = pool_;
    st->poolGeneration_ = generation_;
    return st;
}

int PreparedText::BindIndex(const std::string& name) const {
    const int v = Statement::VisibleIndex(*t_, name);
    return v < 0 ? 0 : t_->Visible[static_cast<size_t>(v)] + 1;
}

void PreparedText::FailStep(Connection& conn, sqlite3_stmt* raw, int rc) {
    sqlite3_reset(raw);
    try {
        conn.Fail(conn.db_, rc);
    } catch (...) {
        conn.GiveBack(pool_, generation_, t_, raw, false);
        throw;
    }
}

std::unique_ptr<Statement> PreparedText::Adopt(Connection& conn, sqlite3_stmt* raw, int rc) {
    std::unique_ptr<Statement> st;
    try {
        st = Wrap(conn, raw);
    } catch (...) {
        GiveBack(conn, raw);
        throw;
    }
    st->open_ = true;
    st->pendingRow_ = rc == SQLITE_ROW;
    return st;
}

void PreparedText::Finalize::operator()(sqlite3_stmt* st) const noexcept { sqlite3_finalize(st); }

void PreparedText::Keep(std::unique_ptr<Statement> st) noexcept {
    if (!st || !t_ || st->t_ != t_ || st->conn_.get() != raw_ || (!st->stmt_ && !raw_->IsServer())) return;
    if (!pool_ && !st->pool_ && st->stmt_) {
        // A text met once: its statement waits, reset, for the next run.
        sqlite3_stmt* raw = st->stmt_;
        st->stmt_ = nullptr;
        if (st->open_ || st->haveRow_ || st->pendingRow_) sqlite3_reset(raw);
        st->open_ = st->haveRow_ = st->pendingRow_ = false;
        parked_.reset(raw);
    }
    st->GiveBack();
    st->Close();  // a server's rows go now
    st->conn_.reset();
    st->ClearParams();
    st->rowsAffected_ = 0;
    spare_ = std::move(st);
}

long long Connection::Execute(const std::string& sql, const std::vector<std::pair<std::string, Value>>& params) {
    auto st = Prepare(sql);
    for (const auto& [name, value] : params) st->SetParam(name, value);
    st->Execute();
    return st->RowsAffected();
}

std::string Connection::Translate(const std::string& sql) {
    SyncFunctions();
    auto t = translator_->Translate(sql);
    std::string out;
    std::function<void(const std::vector<ora::BlockNode>&, int)> block = [&](const std::vector<ora::BlockNode>& nodes, int depth) {
        std::string pad(depth * 2, ' ');
        for (const auto& n : nodes) {
            switch (n.K) {
            case ora::BlockNode::Kind::Sql:
                out += pad + (n.Sql->Sql.empty() ? "-- no-op" : n.Sql->Sql) + ";\n";
                break;
            case ora::BlockNode::Kind::Call:
                out += pad + "CALL " + n.Routine + (n.ArgsSql.empty() ? "" : " WITH " + n.ArgsSql) + ";\n";
                break;
            case ora::BlockNode::Kind::If:
                for (size_t i = 0; i < n.Branches.size(); ++i) {
                    out += pad + (i < n.Conditions.size() ? (i ? "ELSIF " : "IF ") + n.Conditions[i] : std::string("ELSE")) + "\n";
                    block(n.Branches[i], depth + 1);
                }
                out += pad + "END IF;\n";
                break;
            case ora::BlockNode::Kind::Commit: out += pad + "COMMIT;\n"; break;
            case ora::BlockNode::Kind::Rollback: out += pad + "ROLLBACK;\n"; break;
            case ora::BlockNode::Kind::Null: out += pad + "-- null\n"; break;
            case ora::BlockNode::Kind::Block: block(n.Branches[0], depth + 1); break;
            }
        }
    };
    switch (t->StmtKind) {
    case Translation::Kind::Query:
    case Translation::Kind::Dml:
    case Translation::Kind::Lock: return t->Sql;
    case Translation::Kind::Ddl: {
        for (const auto& s : t->DdlSql) out += (out.empty() ? "" : ";\n") + s;
        return out;
    }
    case Translation::Kind::NoOp: return "-- no-op";
    case Translation::Kind::CreateSequence: return "-- create sequence " + t->Target;
    case Translation::Kind::DropSequence: return "-- drop sequence " + t->Target;
    case Translation::Kind::SetRole: return "-- set role (no effect)";
    case Translation::Kind::Commit: return "COMMIT";
    case Translation::Kind::Rollback: return "ROLLBACK";
    case Translation::Kind::Block:
        block(t->Block, 0);
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    return out;
}

long long Connection::Run(const std::shared_ptr<const Translation>& tp, std::vector<Value>& params) {
    if (pg_) return RunServer(tp, params);
    const Translation& t = *tp;
    // Every write, lock, DDL or block meets the open fetches first; a side-file
    // write goes through the helper and meets only a reader that holds off writers.
    const bool onHelper = t.TargetsSide && (t.StmtKind == Translation::Kind::Query || t.StmtKind == Translation::Kind::Dml);
    if (t.StmtKind != Translation::Kind::NoOp && t.StmtKind != Translation::Kind::SetRole && (!onHelper || memory_))
        CompleteFetches();
    switch (t.StmtKind) {
    case Translation::Kind::NoOp: return t.NoOpRows;
    case Translation::Kind::SetRole: return 0;
    case Translation::Kind::Commit: Commit(); return 0;
    case Translation::Kind::Rollback: Rollback(); return 0;
    case Translation::Kind::CreateSequence:
        CreateSequence(t.Target, t.SeqStart, t.SeqIncrement);
        InvalidateCaches();
        return 0;
    case Translation::Kind::DropSequence:
        DropSequence(t.Target);
        InvalidateCaches();
        return 0;
    case Translation::Kind::Ddl:
        for (const auto& s : t.DdlSql) ExecRaw(db_, s);
        if (!t.View.empty()) KeepViewTypes(t.View, t.ColumnTypes);
        InvalidateCaches();
        return 0;
    case Translation::Kind::Lock:
        // Outside a transaction the lock would end at once, as on Oracle.
        if ((inTransaction_ || blockDepth_ > 0) && !t.Sql.empty()) ExecRaw(db_, t.Sql);
        return 0;
    case Translation::Kind::Block:
        RunBlock(t, params);
        return 0;
    case Translation::Kind::Query:
    case Translation::Kind::Dml: break;
    }
    // Side-file objects are always written through the autocommit
    // connection: they commit on their own even while this one holds a
    // transaction, and the sequences they draw run on the same connection.
    sqlite3* db = t.TargetsSide ? Helper() : db_;
    sqlite3_stmt* st = Borrow(db, tp);
    BindAll(st, params);
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && !t.OutParams.empty()) {
        for (size_t i = 0; i < t.OutParams.size() && static_cast<int>(i) < sqlite3_column_count(st); ++i)
            params[t.OutParams[i]] = ReadColumn(st, static_cast<int>(i));
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        std::string what = t.Sql.substr(0, 6);
        sqlite3_reset(st);
        Return(db, tp, st);
        Fail(db, rc, what.c_str());
    }
    long long changes = t.StmtKind == Translation::Kind::Dml ? sqlite3_changes64(db) : 0;
    Return(db, tp, st);
    AfterStatement();
    return changes;
}

void Connection::RunBlock(const Translation& t, std::vector<Value>& params) {
    if (pg_) {
        RunServerBlock(t, params);
        return;
    }
    // A block runs atomically: a failure undoes its statements.
    RunControl(Control::Savepoint);
    ++blockDepth_;
    long long lastRows = 0;
    try {
        RunNodes(t, t.Block, params, lastRows);
    } catch (...) {
        --blockDepth_;
        sqlite3_exec(db_, "ROLLBACK TO ZP_BLOCK", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "RELEASE ZP_BLOCK", nullptr, nullptr, nullptr);
        AfterStatement();
        throw;
    }
    --blockDepth_;
    RunControl(Control::Release);
    AfterStatement();
}

void Connection::RunNodes(const Translation& root, const std::vector<ora::BlockNode>& nodes, std::vector<Value>& params,
                          long long& lastRows) {
    auto setCursor = [&]() {
        for (size_t i = 0; i < root.Params.size(); ++i) {
            const std::string& n = root.Params[i];
            if (n == "SQL%FOUND") params[i] = Value(static_cast<std::int64_t>(lastRows > 0 ? 1 : 0));
            else if (n == "SQL%NOTFOUND") params[i] = Value(static_cast<std::int64_t>(lastRows > 0 ? 0 : 1));
            else if (n == "SQL%ROWCOUNT") params[i] = Value(static_cast<std::int64_t>(lastRows));
        }
    };
    auto evaluate = [&](const std::string& sql) {
        // Conditions and arguments are small selects run on this connection.
        if (pg_) {
            setCursor();
            FillHidden(root, params);
            pg::Result r = RunServerStatement(*pg_, sql, params, nullptr, true);
            std::vector<Value> row;
            for (int i = 0; r.Rows() > 0 && i < r.Columns(); ++i) row.push_back(r.Get(0, i));
            return row;
        }
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(st);
            Fail(db_, rc);
        }
        setCursor();
        BindAll(st, params);
        rc = sqlite3_step(st);
        std::vector<Value> row;
        if (rc == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i) row.push_back(ReadColumn(st, i));
        int end = rc == SQLITE_ROW ? StepToEnd(st) : rc;
        sqlite3_finalize(st);
        if (end != SQLITE_DONE) Fail(db_, end);
        return row;
    };
    for (const auto& n : nodes) {
        switch (n.K) {
        case ora::BlockNode::Kind::Sql:
            if (n.Sql->StmtKind == Translation::Kind::Query) throw EDbError(0, "a query in a PL/SQL block has no INTO");
            lastRows = Run(n.Sql, params);
            break;
        case ora::BlockNode::Kind::Call: {
            auto entry = registry_->Find(n.Routine);
            if (pg_ && catalog_->ServerRoutine(n.Routine)) {
                // A procedure of the server: its function, called with the values of
                // its in arguments; its out arguments come back as the result's
                // columns, in order, and go to the binds passed for them.
                std::vector<Value> values = n.ArgsSql.empty() ? std::vector<Value>() : evaluate(n.ArgsSql);
                const std::string modes = catalog_->ServerArgModes(n.Routine);
                auto mode = [&](size_t i) { return i < modes.size() ? modes[i] : 'i'; };
                std::vector<Value> in;
                std::string sql = (modes.empty() ? "SELECT " : "SELECT * FROM ") + ServerRoutineName(n.Routine) + "(";
                for (size_t i = 0; i < values.size(); ++i) {
                    if (mode(i) == 'o' || mode(i) == 't') continue;
                    in.push_back(values[i]);
                    sql += (in.size() > 1 ? ", $" : "$") + std::to_string(in.size());
                }
                pg::Result r = RunServerStatement(*pg_, sql + ")", in, nullptr, true);
                int column = 0;
                for (size_t i = 0; i < modes.size() && r.Rows() > 0; ++i) {
                    if (modes[i] != 'o' && modes[i] != 'b' && modes[i] != 't') continue;
                    if (i < n.ArgBinds.size() && n.ArgBinds[i] >= 0 && column < r.Columns())
                        params[n.ArgBinds[i]] = r.Get(0, column);
                    ++column;
                }
                break;
            }
            if (!entry || !entry->IsProcedure)
                throw EDbError(6550, "PLS-00201: identifier '" + n.Routine + "' must be declared");
            std::vector<ProcArg> args;
            if (!n.ArgsSql.empty()) {
                std::vector<Value> values = evaluate(n.ArgsSql);
                for (size_t i = 0; i < values.size(); ++i) {
                    ProcArg a;
                    a.Val = values[i];
                    if (i < n.ArgBinds.size() && n.ArgBinds[i] >= 0) {
                        a.IsBind = true;
                        a.BindName = root.Params[n.ArgBinds[i]];
                    }
                    args.push_back(std::move(a));
                }
            }
            entry->Proc(session_, args);
            for (size_t i = 0; i < args.size(); ++i)
                if (args[i].Assigned && args[i].IsBind) params[n.ArgBinds[i]] = args[i].Val;
            break;
        }
        case ora::BlockNode::Kind::If: {
            size_t chosen = n.Branches.size();
            for (size_t i = 0; i < n.Conditions.size(); ++i) {
                auto row = evaluate(n.Conditions[i]);
                if (!row.empty() && !row[0].IsNull() && row[0].AsInt64() == 1) {
                    chosen = i;
                    break;
                }
            }
            if (chosen == n.Branches.size() && n.Branches.size() > n.Conditions.size()) chosen = n.Conditions.size();
            if (chosen < n.Branches.size()) RunNodes(root, n.Branches[chosen], params, lastRows);
            break;
        }
        case ora::BlockNode::Kind::Block:
            RunNodes(root, n.Branches[0], params, lastRows);
            break;
        case ora::BlockNode::Kind::Commit:
        case ora::BlockNode::Kind::Rollback:
            // Ends the session's transaction; the rest of the block runs in a new one.
            if (pg_) {
                pg_->Exec(n.K == ora::BlockNode::Kind::Commit ? "COMMIT" : "ROLLBACK");
                inTransaction_ = false;
                pg_->Exec("BEGIN");
                pgBlockOwns_ = true;
                break;
            }
            RunControl(Control::Release);
            if (!sqlite3_get_autocommit(db_))
                RunControl(n.K == ora::BlockNode::Kind::Commit ? Control::Commit : Control::Rollback);
            inTransaction_ = false;
            RunControl(Control::Savepoint);
            break;
        case ora::BlockNode::Kind::Null: break;
        }
    }
}

// ---------------------------------------------------------------- Statement

namespace {
// Free blocks of Statement size and emptied parameter vectors, per thread.
struct StatementBlocks {
    std::vector<void*> Free;
    std::vector<std::vector<Value>> Params;
    ~StatementBlocks() {
        for (void* p : Free) ::operator delete(p);
    }
};
thread_local StatementBlocks statementBlocks;
}  // namespace

Statement::Statement(std::shared_ptr<Connection> conn, std::shared_ptr<const Translation> t)
    : conn_(std::move(conn)), t_(std::move(t)) {
    auto& spare = statementBlocks.Params;
    if (!spare.empty()) {
        params_ = std::move(spare.back());
        spare.pop_back();
    }
    params_.resize(t_->Params.size());
}

void* Statement::operator new(std::size_t size) {
    auto& free = statementBlocks.Free;
    if (size == sizeof(Statement) && !free.empty()) {
        void* p = free.back();
        free.pop_back();
        return p;
    }
    return ::operator new(size);
}

void Statement::operator delete(void* p) {
    auto& free = statementBlocks.Free;
    if (free.size() < 64) free.push_back(p);
    else ::operator delete(p);
}

const std::string& Statement::Text() const { return t_->Text; }
const std::vector<int>& Statement::Visible() const { return t_->Visible; }

Statement::~Statement() {
    if (!cursor_.empty()) conn_->CloseServerRead(*this);
    auto& spare = statementBlocks.Params;
    if (spare.size() < 64 && params_.capacity() <= 64) {
        params_.clear();
        spare.push_back(std::move(params_));
    }
    GiveBack();
}

void Statement::GiveBack() noexcept {
    if (!stmt_) return;
    sqlite3_stmt* st = stmt_;
    stmt_ = nullptr;
    // Reset already when its rows ended (or it never ran).
    const bool ran = open_ || haveRow_ || pendingRow_;
    open_ = haveRow_ = pendingRow_ = false;
    if (!pool_) {  // a statement of a text the connection does not keep
        sqlite3_finalize(st);
        return;
    }
    conn_->GiveBack(pool_, poolGeneration_, t_, st, ran);
}

[[gnu::hot]] void Connection::GiveBack(Pool* p, unsigned generation, const std::shared_ptr<const Translation>& t, sqlite3_stmt* st,
                          bool ran) noexcept {
    if (KeepsIdle(p, generation)) {
        if (ran) sqlite3_reset(st);
        p->Idle.push_back(st);
        return;
    }
    Return(db_, t, st);
}

bool Statement::IsQuery() const { return t_->StmtKind == Translation::Kind::Query; }

bool Statement::AtMostOneRow() const {
    if (conn_ && conn_->pg_) return t_->AtMostOneRow;
    // Known from the table's keys when the text was translated; a statement
    // SQLite had to prepare again met a changed schema, where that may no longer hold.
    return t_->AtMostOneRow && stmt_ && sqlite3_stmt_status(stmt_, SQLITE_STMTSTATUS_REPREPARE, 0) == 0;
}
bool Statement::IsBlock() const { return t_->StmtKind == Translation::Kind::Block; }

int Statement::ParamCount() const { return static_cast<int>(Visible().size()); }

const std::string& Statement::ParamName(int i) const { return t_->Params.at(Visible().at(i)); }

int Statement::ParamIndex(const std::string& name) const { return VisibleIndex(*t_, name); }

int Statement::VisibleIndex(const Translation& t, const std::string& name) {
    // Names are kept in upper case; the one asked for is compared without
    // regard to ASCII case (and without its colon), allocating nothing.
    std::string_view want(name);
    if (!want.empty() && want[0] == ':') want.remove_prefix(1);
    auto same = [&want](const std::string& kept) {
        if (kept.size() != want.size()) return false;
        for (size_t k = 0; k < want.size(); ++k) {
            char c = want[k];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != kept[k]) return false;
        }
        return true;
    };
    const std::vector<int>& visible = t.Visible;
    // Asked for in upper case (the usual case): found by a plain compare first.
    for (size_t i = 0; i < visible.size(); ++i)
        if (std::string_view(t.Params[visible[i]]) == want) return static_cast<int>(i);
    for (size_t i = 0; i < visible.size(); ++i)
        if (same(t.Params[visible[i]])) return static_cast<int>(i);
    return -1;
}

void Statement::SetParam(int i, Value v) { params_.at(t_->Visible.at(i)) = std::move(v); }

void Statement::SetParam(const std::string& name, Value v) {
    int i = ParamIndex(name);
    if (i < 0) throw EDbError(1006, "bind variable does not exist (" + name + ")");
    params_[Visible()[i]] = std::move(v);
}

const Value& Statement::Param(int i) const { return params_.at(Visible().at(i)); }

bool Statement::IsOutput(int i) const {
    for (int o : t_->OutParams)
        if (o == Visible().at(i)) return true;
    return false;
}

void Statement::ClearParams() {
    for (auto& p : params_) p = Value();
}

void Statement::Execute() {
    conn_->CompleteFetchesBeforeRead();
    Close();
    rowsAffected_ = 0;
    if (!IsQuery()) {
        rowsAffected_ = conn_->Run(t_, params_);
        return;
    }
    if (conn_->pg_) {
        Connection& c = *conn_;
        c.FillHidden(*t_, params_);
        // A query of one row at most is read whole; any other in pieces.
        if (t_->AtMostOneRow) {
            rows_ = std::make_unique<pg::Result>(c.RunServerStatement(*c.pg_, t_->Sql, params_, nullptr));
            lastPiece_ = true;
        } else {
            rows_ = std::make_unique<pg::Result>(c.OpenServerRead(*this));
        }
        if (!columns_ || columns_->size() != static_cast<size_t>(rows_->Columns())) columns_ = c.ServerColumns(*t_, rows_.get());
        row_ = -1;
        open_ = true;
        return;
    }
    BindAll(stmt_, params_);
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        pendingRow_ = true;
        open_ = true;
    } else if (rc == SQLITE_DONE) {
        open_ = true;
    } else {
        sqlite3_reset(stmt_);
        conn_->Fail(conn_->db_, rc);
    }
}

bool Statement::Next() {
    if (!open_) {
        haveRow_ = false;
        return false;
    }
    if (rows_) {
        for (;;) {
            if (++row_ < rows_->Rows()) {
                haveRow_ = true;
                return true;
            }
            if (rest_) {
                rows_ = std::move(rest_);
            } else {
                if (lastPiece_ || cursor_.empty()) break;
                *rows_ = conn_->ReadServerPiece(*this, false);
                if (rows_->Rows() == 0) break;
            }
            row_ = -1;
        }
        haveRow_ = open_ = false;
        rows_.reset();
        if (!cursor_.empty()) conn_->CloseServerRead(*this);
        conn_->AfterStatement();
        return false;
    }
    if (pendingRow_) {
        pendingRow_ = false;
        haveRow_ = true;
        return true;
    }
    if (!haveRow_) return false;
    return Stepped(sqlite3_step(stmt_));
}

bool Statement::Stepped(int rc) {
    if (rc == SQLITE_ROW) return true;
    haveRow_ = false;
    open_ = false;
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt_);
        conn_->Fail(conn_->db_, rc);
    }
    sqlite3_reset(stmt_);
    conn_->AfterStatement();
    return false;
}

void Statement::Close() {
    rows_.reset();
    rest_.reset();
    lastPiece_ = false;
    if (!cursor_.empty()) conn_->CloseServerRead(*this);
    if (stmt_ && (open_ || haveRow_ || pendingRow_)) sqlite3_reset(stmt_);
    open_ = haveRow_ = pendingRow_ = false;
}

int Statement::ColumnCount() const { return columns_ ? static_cast<int>(columns_->size()) : 0; }
const ColumnInfo& Statement::Column(int i) const { return columns_->at(i); }

int Statement::ColumnIndex(const std::string& name) const {
    for (size_t i = 0; columns_ && i < columns_->size(); ++i)
        if (ora::UpperAscii((*columns_)[i].Name) == ora::UpperAscii(name)) return static_cast<int>(i);
    return -1;
}

ValueKind Statement::ColumnKind(int i) const {
    if (rows_) {
        ValueView v;
        rows_->Read(row_, i, v);
        return v.Kind;
    }
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return ValueKind::Integer;
    case SQLITE_FLOAT: return ValueKind::Float;
    case SQLITE_TEXT: return ValueKind::Text;
    case SQLITE_BLOB: return ValueKind::Blob;
    default: return ValueKind::Null;
    }
}

void Statement::ColumnView(int i, ValueView& v) const {
    if (rows_) {
        rows_->Read(row_, i, v);
        return;
    }
    v = ValueView();
    v.Kind = ColumnKind(i);
    switch (v.Kind) {
    case ValueKind::Integer: v.Whole = sqlite3_column_int64(stmt_, i); break;
    case ValueKind::Float: v.Number = sqlite3_column_double(stmt_, i); break;
    case ValueKind::Text:
        v.Text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        v.Length = static_cast<size_t>(sqlite3_column_bytes(stmt_, i));
        break;
    default: break;
    }
}

bool Statement::ColumnIsNull(int i) const {
    if (rows_) return ColumnKind(i) == ValueKind::Null;
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}
Value Statement::ColumnValue(int i) const { return rows_ ? rows_->Get(row_, i) : ReadColumn(stmt_, i); }
double Statement::ColumnDouble(int i) const {
    if (rows_) {
        ValueView v;
        rows_->Read(row_, i, v);
        return v.Kind == ValueKind::Integer || v.Kind == ValueKind::Float ? v.AsDouble() : 0;
    }
    return sqlite3_column_double(stmt_, i);
}
long long Statement::ColumnInt64(int i) const {
    if (rows_) {
        ValueView v;
        rows_->Read(row_, i, v);
        if (v.Kind == ValueKind::Integer) return v.Whole;
        return v.Kind == ValueKind::Float ? Value(v.Number).AsInt64() : 0;
    }
    return sqlite3_column_int64(stmt_, i);
}

std::string Statement::ColumnText(int i) const {
    if (rows_) {
        const Value v = rows_->Get(row_, i);
        if (v.Kind() == ValueKind::Blob) return std::string(v.AsBlob().begin(), v.AsBlob().end());
        return v.IsNull() ? std::string() : v.AsText();
    }
    int type = sqlite3_column_type(stmt_, i);
    if (type == SQLITE_FLOAT) return OracleNumberText(sqlite3_column_double(stmt_, i));
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return t ? std::string(t, sqlite3_column_bytes(stmt_, i)) : std::string();
}

Blob Statement::ColumnBlob(int i) const {
    if (rows_) {
        const Value v = rows_->Get(row_, i);
        return v.Kind() == ValueKind::Blob ? v.AsBlob() : Blob();
    }
    const unsigned char* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, i));
    return p ? Blob(p, p + sqlite3_column_bytes(stmt_, i)) : Blob();
}

std::string Statement::PlainText(int i) const {
    switch (ColumnKind(i)) {
    case ValueKind::Null: return {};
    case ValueKind::Integer:
    case ValueKind::Float: {
        double v = ColumnDouble(i);
        if (Column(i).BaseType == "DATE") {
            int y, m, d, h, n, s, ms;
            rtl::DecodeDateTime(std::round(v * rtl::SecsPerDay) / rtl::SecsPerDay + 1e-9, y, m, d, h, n, s, ms);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, m, y, h, n, s);
            return buf;
        }
        if (ColumnKind(i) == ValueKind::Integer) return std::to_string(ColumnInt64(i));
        std::string text = OracleNumberText(v);
        if (text.rfind(".", 0) == 0) text = "0" + text;
        else if (text.rfind("-.", 0) == 0) text = "-0" + text.substr(1);
        return text;
    }
    case ValueKind::Text: return ColumnText(i);
    case ValueKind::Blob: return "<blob " + std::to_string(ColumnBlob(i).size()) + " bytes>";
    }
    return {};
}

}  // namespace db
