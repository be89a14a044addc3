// The engine's connection: the "database handle" that the host opens and
// hands to the module. It owns an SQLite connection on the database file
// with the side file attached, the session state, the transaction state,
// the translation and prepared-statement caches, and an autocommit helper
// connection through which sequences and the side file's tables are
// written, so that they commit on their own while a write transaction is
// open (Oracle never rolls a sequence back; the integration log must stay).
//
// The caches a statement passes through, in the order Prepare meets them:
//   PreparedText  a dataset's memo of the statement it last prepared
//                 (PrepareAgain: no text looked up at all);
//   byText_       the translations (and statement pools) of the texts met
//                 more than once, by text;
//   firstMet_     the last texts met for the first time, so the second
//                 time one comes it is not translated again;
//   store_        translations kept in the side file by earlier sessions
//                 (TranslationStore, file databases only);
//   shapes_       translations shared by texts that differ only in the
//                 numbers they compare (ShapeCache);
//   catalog_      the schemas as the translator resolves names against
//                 them (EngineCatalog); the translator itself keeps nothing;
//   pools_        idle prepared SQLite statements per translation
//                 (helperPools_ on the autocommit connection);
//   pgColumns_    on a server, the result columns per translation, and
//                 the statements prepared on the server session (pg::Link).
// DDL run through the engine and a change of the server functions clear
// them (ClearPools, InvalidateCaches; poolGeneration_ counts the clears),
// but for the side file's, whose entries serve only while the schemas and
// functions are those they were made with.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/db/Functions.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"
#include "platform/rtl/DateTime.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class TranslationStore;

namespace pg {
class Link;
class Result;
}  // namespace pg

namespace ora {
class Translator;
class ShapeCache;
struct Translation;
struct BlockNode;
}  // namespace ora

class Statement;
class PreparedText;
class EngineCatalog;

// A reader that keeps a query's statement open between calls (a dataset
// fetching its rows on demand). An unfinished statement holds a read on the
// session: a write started on it would fail at once instead of waiting for
// the lock, and would change what the rest of the rows read. So the
// connection completes its open fetches before it writes, locks or ends a
// transaction.
class OpenFetch {
public:
    // Reads the rest of the rows into the reader's own store and finishes
    // the statement. Raises nothing: an error is kept for the reader to
    // raise where it needs those rows.
    virtual void CompleteFetch() noexcept = 0;

protected:
    ~OpenFetch() = default;
};

// The side file kept beside a database file: its path with "-side".
inline std::string SideFilePath(const std::string& path) { return path + "-side"; }

struct ConnectOptions {
    // Database file; ":memory:" for a fresh in-memory database that lives
    // while a connection to it is open (OpenAnother reaches the same one).
    // A postgresql:// address (libpq's form) opens a session on that server
    // instead: the same statements, types and errors, with row locks.
    std::string Path;
    // Side file; empty: SideFilePath(Path).
    std::string SidePath;
    // Tables (SCHEMA.NAME) that CREATE TABLE places in the side file.
    std::set<std::string> SideTables;
    // Schema names that qualify objects.
    std::vector<std::string> Schemas = {"ZEPRA",     "ZEPRA_VEN", "ZEPRA_MAT", "ZEPRA_FIN", "ZEPRA_FIS",
                                        "ZEPRA_PEC", "ZEPRA_PCP", "ZEPRA_GER", "ZEPRA_RH",  "ZEPRA_COOP"};
    int BusyTimeoutMs = 10000;
    std::shared_ptr<FunctionRegistry> Functions;  // empty: FunctionRegistry::Default()
    std::function<rtl::TDateTime()> Clock;        // SYSDATE; empty: rtl::Now()
    std::string UserName = "ZEPRA";
};

// A result column as the dataset layer needs it.
struct ColumnInfo {
    std::string Name;      // as Oracle reports it (upper case unless quoted)
    std::string DeclType;  // declared Oracle type: "NUMBER(10,2)", "DATE", "VARCHAR2(40)"; empty when unknown
    std::string BaseType;  // "NUMBER", "VARCHAR2", "CHAR", "DATE", "BLOB", "CLOB", "LONG RAW", "INTEGER" ...
    int Size = 0;          // n of VARCHAR2(n)/CHAR(n), p of NUMBER(p,s); 0 when not given
    int Scale = -1;        // s of NUMBER(p,s); -1 when not given
    std::string Table;     // SCHEMA.TABLE the value comes from, when a table column
    std::string Origin;    // that table's column name
};

// Fills BaseType, Size and Scale from DeclType.
void ParseColumnType(ColumnInfo& c);

// Binds a value to a SQLite statement's parameter as every statement binds
// its values ('' and an empty blob as NULL, whole numbers as integers). A
// text or blob is copied with copy, else it must live until the statement is reset.
void BindValue(sqlite3_stmt* st, int index, const Value& v, bool copy);

class Connection : public std::enable_shared_from_this<Connection> {
public:
    static std::shared_ptr<Connection> Open(const ConnectOptions& options);
    // A fresh in-memory database (and side file) with its own unique name.
    static std::shared_ptr<Connection> OpenMemory(ConnectOptions options = {});
    // A second connection on the same database (same files, same options).
    std::shared_ptr<Connection> OpenAnother() const;

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Session& GetSession() { return session_; }
    const ConnectOptions& Options() const { return options_; }

    // Statements. The text is Oracle dialect; its translation and the
    // prepared SQLite statement are cached by text.
    std::unique_ptr<Statement> Prepare(const std::string& sql);
    // The same, remembering in memo what a later PrepareAgain needs.
    std::unique_ptr<Statement> Prepare(const std::string& sql, PreparedText& memo);
    // The statement memo remembers, prepared without its text while the memo
    // is this connection's and no cache was cleared since (DDL, a server
    // function registered); nullptr otherwise (then Prepare the text).
    std::unique_ptr<Statement> PrepareAgain(PreparedText& memo);
    // Runs a statement with named values; returns the rows affected.
    long long Execute(const std::string& sql, const std::vector<std::pair<std::string, Value>>& params = {});
    // The SQLite text of a statement (several lines for DDL and blocks).
    std::string Translate(const std::string& sql);

    // Transactions. Outside one, every statement commits at once. A
    // transaction takes the main file's write lock as it begins, waiting for
    // it within the busy time-out (then ORA-30006), so that what it reads
    // before it writes cannot keep it from writing. A transaction whose first
    // statement is its first write (one begun just to apply a dataset's
    // changes) may begin without it (lockMain false): it then locks only the
    // file it writes, and the autocommit session can still write the side
    // file while another session's save holds the main file.
    bool InTransaction() const;
    void StartTransaction(bool lockMain = true);
    void Commit();
    void Rollback();

    // SYSDATE: the clock of the options (or the one set here), to the second.
    // On a server the clock's time is also the session's (defaults and rules read it there).
    void SetClock(std::function<rtl::TDateTime()> clock);
    rtl::TDateTime SysDate() const;

    // Drops every cached translation and prepared statement and re-reads
    // the catalog (done by DDL run through the engine).
    void InvalidateCaches();
    size_t CachedTranslations() const;
    // Texts whose translation was made from another text of the same shape
    // (the same text but for numbers that are only compared).
    size_t TranslationsFromShapes() const;

    // The embedded file's handle; nullptr on a server.
    sqlite3* Handle() const { return db_; }
    // Whether the session is on a PostgreSQL server.
    bool IsServer() const { return pg_ != nullptr; }
    // Runs text in the engine's own SQL as it stands (several statements,
    // no values): server routines and triggers as installed.
    void ExecuteNative(const std::string& sql);
    // The primary key columns of a table (SCHEMA.TABLE), upper case.
    std::vector<std::string> PrimaryKeyOf(const std::string& table);

    // Open fetches of readers on this connection (see OpenFetch).
    void AddFetch(OpenFetch* fetch);
    void RemoveFetch(OpenFetch* fetch) noexcept;
    size_t OpenFetches() const { return fetches_.size(); }
    // Times the connection has read the database's catalog (its schema
    // objects): once, and again after DDL or a name another connection created.
    unsigned CatalogReads() const;
    // Completes the open fetches a write on this connection meets: its own,
    // and for an in-memory database (where a reader holds off every writer)
    // those of the other connections on it opened in this thread. On a
    // file (WAL) the connection's open fetches are also completed before
    // any other statement runs on it once another connection has committed
    // since the first of them began: they hold the snapshot every statement
    // of the connection reads, which is then no longer the latest.
    void CompleteFetches();

private:
    friend class Statement;
    friend class PreparedText;
    friend class EngineCatalog;
    friend struct SqlFunctionAccess;

    struct Pool {
        std::shared_ptr<const ora::Translation> Keep;
        std::vector<sqlite3_stmt*> Idle;
        std::shared_ptr<const std::vector<ColumnInfo>> Columns;
        unsigned Prepared = 0;  // SQLite statements made for it so far
        // A text prepared once is not kept: most texts composed at run time
        // never come again, and a kept statement makes every later prepare
        // of the connection slower (memory held). The second one is kept.
        bool Keeps() const { return Prepared > 1; }
    };

    explicit Connection(const ConnectOptions& options);
    void OpenFiles();
    // Sets up a handle; for the session's own (primary), also the tables
    // every database has, and tells whether the side file holds the
    // translation store's.
    bool Configure(sqlite3* db, bool primary);
    // Whether schema.table is a table; raises what reading the schema raises.
    bool HasTable(sqlite3* db, const std::string& schema, const char* table);
    // Which of two tables of a schema are there (bit 1 the first, bit 2 the
    // second), in one read of its schema.
    unsigned HasTables(sqlite3* db, const std::string& schema, const char* first, const char* second);
    void SyncFunctions();
    void RegisterFunctionsOn(sqlite3* db);

    // Whether the server functions registered are those SyncFunctions last saw.
    bool FunctionsInSync() const { return registry_->Version() == registeredVersion_; }
    // Hands a statement of pool p (made in generation) back, reset when it
    // ran: to the pool's idle ones, or finalized when the pool keeps no more.
    void GiveBack(Pool* p, unsigned generation, const std::shared_ptr<const ora::Translation>& t, sqlite3_stmt* st,
                  bool ran) noexcept;
    // The statement a memo parked, its text now kept (the text's second
    // run); nullptr when the text was kept meanwhile (then Prepare the text).
    std::unique_ptr<Statement> Unpark(PreparedText& memo);
    // Whether a statement of pool p (made in generation) handed back stays idle in it.
    bool KeepsIdle(const Pool* p, unsigned generation) const {
        return generation == poolGeneration_ && p->Idle.size() < 4 && p->Keeps();
    }
    sqlite3* Helper();  // autocommit connection, opened on first use
    sqlite3_stmt* Borrow(sqlite3* db, const std::shared_ptr<const ora::Translation>& t, Pool** pool = nullptr);
    void Return(sqlite3* db, const std::shared_ptr<const ora::Translation>& t, sqlite3_stmt* stmt);
    std::shared_ptr<const std::vector<ColumnInfo>> Columns(Pool& pool, sqlite3_stmt* stmt);
    static std::shared_ptr<const std::vector<ColumnInfo>> ColumnsOf(const ora::Translation& t, sqlite3_stmt* stmt);
    // A new SQLite statement of sql (SQLITE_PREPARE_* flags); raises what preparing raises.
    sqlite3_stmt* NewStatement(sqlite3* db, const std::string& sql, unsigned flags);

    // Runs a translated non-block statement with the values of params.
    long long Run(const std::shared_ptr<const ora::Translation>& t, std::vector<Value>& params);
    void RunBlock(const ora::Translation& t, std::vector<Value>& params);
    void RunNodes(const ora::Translation& root, const std::vector<ora::BlockNode>& nodes,
                  std::vector<Value>& params, long long& lastRows);
    void ExecRaw(sqlite3* db, const std::string& sql);
    // The session's own transaction statements, each prepared once.
    enum class Control { Begin, Commit, Rollback, Savepoint, Release, Count };
    void RunControl(Control c);
    [[noreturn]] void Fail(sqlite3* db, int rc, const char* what = nullptr);
    void RethrowPending();
    void AfterStatement();

    // The server's side of the calls above.
    void OpenServer();
    long long RunServer(const std::shared_ptr<const ora::Translation>& t, std::vector<Value>& params);
    void RunServerBlock(const ora::Translation& t, std::vector<Value>& params);
    // Runs one statement in a transaction so that its failure undoes only itself.
    pg::Result RunServerStatement(pg::Link& link, const std::string& sql, std::vector<Value>& params, const char* what,
                                  bool once = false);
    void FillHidden(const ora::Translation& t, std::vector<Value>& params) const;
    pg::Link& ServerHelper();
    void ShareClock(pg::Link& link);
    // The server function of a routine: SCHEMA.PACKAGE.NAME -> schema.package$name.
    static std::string ServerRoutineName(const std::string& dotted);
    std::shared_ptr<const std::vector<ColumnInfo>> ServerColumns(const ora::Translation& t, const pg::Result* r);
    // A query's rows on a server come in pieces through a cursor of the
    // session, so that a reader holds what it has read and no more. Outside
    // a transaction of the session's the cursors live in a read transaction
    // of their own, ended with the last of them; before anything else that
    // is no query runs (a write, a transaction's start or end), the open
    // ones are read to their end and closed (FinishServerReads).
    // The first piece of s's rows: its cursor declared.
    pg::Result OpenServerRead(Statement& s);
    // The next piece of s's rows (all: every row left); an empty result at the end.
    pg::Result ReadServerPiece(Statement& s, bool all);
    void CloseServerRead(Statement& s) noexcept;
    void FinishServerReads();
    std::vector<Statement*> pgReads_;
    bool pgReadOwned_ = false;  // the open cursors' transaction is theirs
    unsigned pgCursors_ = 0;    // cursors named so far
    std::unique_ptr<pg::Link> pg_, pgHelper_;
    bool pgBlockOwns_ = false;  // the running block began the transaction
    // The transaction made tables or sequences that other sessions cannot
    // see yet: the side tables' statements run on this session until it ends.
    bool pgOwnDdl_ = false;
    std::unordered_map<const ora::Translation*, std::pair<std::shared_ptr<const ora::Translation>,
                                                          std::shared_ptr<const std::vector<ColumnInfo>>>>
        pgColumns_;

    // Keeps the binder's types of a view's columns (see EngineCatalog::kViewColumns).
    void KeepViewTypes(const std::string& view, const std::vector<std::pair<std::string, std::string>>& types);
    double NextVal(const std::string& sequence);
    void CreateSequence(const std::string& name, double start, double increment);
    void DropSequence(const std::string& name);

    ConnectOptions options_;
    std::string mainUri_, sideUri_;
    bool memory_ = false;
    sqlite3* db_ = nullptr;
    sqlite3* helper_ = nullptr;
    sqlite3_stmt* control_[static_cast<int>(Control::Count)] = {};
    Session session_;
    std::shared_ptr<FunctionRegistry> registry_;
    unsigned registeredVersion_ = ~0u;
    std::unique_ptr<EngineCatalog> catalog_;
    std::unique_ptr<ora::Translator> translator_;
    // Translations shared by texts that differ only in numbers compared;
    // cleared with the pools.
    std::unique_ptr<ora::ShapeCache> shapes_;
    // Query translations kept in the side file for later sessions (file databases only).
    std::unique_ptr<TranslationStore> store_;
    // The store's context but for the server functions (0: no store).
    std::uint64_t StoreContextBase() const;
    std::unordered_map<const ora::Translation*, Pool> pools_;
    std::unordered_map<const ora::Translation*, Pool> helperPools_;
    // Translations and their pools by statement text, for Prepare's one
    // lookup; cleared with the pools (poolGeneration_ counts the clears).
    // The connection's only cache of translations (CachedTranslations).
    struct TextEntry {
        std::shared_ptr<const ora::Translation> T;
        Pool* P = nullptr;
    };
    // Keyed by a view of the entry's own translation text (held once).
    std::unordered_map<std::string_view, TextEntry> byText_;
    TextEntry setRole_;
    // A query text met for the first time: kept nowhere (its statement is
    // finalized when done), see EntryOf.
    TextEntry once_;
    // The translations of the last query texts met for the first time: the
    // second time one comes it is not translated again. Cleared with the pools.
    struct FirstMet;
    std::unique_ptr<FirstMet> firstMet_;
    unsigned poolGeneration_ = 0;
    void ClearPools();
    TextEntry& EntryOf(const std::string& sql);
    bool inTransaction_ = false;
    int blockDepth_ = 0;
    std::exception_ptr pending_;
    std::vector<std::unique_ptr<struct FunctionContext>> contexts_;
    std::vector<OpenFetch*> fetches_;
    std::thread::id fetchThread_;  // where the open fetches were registered
    void CompleteOwnFetches();
    // On a file every statement of the connection reads the one snapshot an
    // open fetch holds: it would miss what other sessions committed since.
    // In memory no other session can commit while the fetch reads.
    void CompleteFetchesBeforeRead() {
        if (!memory_ && !fetches_.empty()) [[unlikely]] CompleteStaleFetches();
    }
    // The files' versions now, as connections of their own that only read
    // them see them: what every other connection (the autocommit one too)
    // committed to each. They read no schema: the session opens them at
    // the cost of a file's header, not of the catalogue's schema.
    struct FileVersions {
        long long Main = -1, Side = -1;
        bool operator==(const FileVersions&) const = default;
    };
    FileVersions LatestVersions();
    // A file's version through its watching handle, opening it first.
    static long long ReadVersion(sqlite3*& db, const std::string& uri, sqlite3_stmt*& st);
    // Completes the open fetches when the files changed since the first began.
    void CompleteStaleFetches();
    FileVersions fetchVersions_;  // as the first open fetch began
    sqlite3* mainWatch_ = nullptr;
    sqlite3* sideWatch_ = nullptr;
    sqlite3_stmt* mainVersion_ = nullptr;
    sqlite3_stmt* sideVersion_ = nullptr;
};

// A prepared statement. Created by Connection::Prepare; keeps its
// connection alive. Parameters are the statement's bind variables by name
// (one value per name, however often it occurs), without the colon.
class Statement {
public:
    ~Statement();
    // Statements come and go with every one-shot query: their memory is reused.
    static void* operator new(std::size_t size);
    static void operator delete(void* p);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The statement as sent (the text of SET ROLE, which holds a password, is not kept).
    const std::string& Text() const;
    bool IsQuery() const;
    bool IsBlock() const;

    int ParamCount() const;
    const std::string& ParamName(int i) const;      // upper case, without the colon
    int ParamIndex(const std::string& name) const;  // -1 when absent
    void SetParam(int i, Value v);
    void SetParam(const std::string& name, Value v);  // EDbError when the statement has no such bind
    const Value& Param(int i) const;                   // values written back after Execute
    bool IsOutput(int i) const;                        // a RETURNING ... INTO target
    void ClearParams();

    // Runs the statement. A query is positioned before its first row;
    // Next() moves to each row in turn and returns false after the last.
    void Execute();
    bool Next();
    // Next() for a reader that steps Handle() itself (the dataset layer):
    // while Stepping(), a row is a sqlite3_step of SQLITE_ROW, and any other
    // result goes to Stepped, which ends the statement as Next() does
    // (returns false; raises for an error).
    bool Stepping() const { return stmt_ && haveRow_ && open_ && !pendingRow_; }
    bool Stepped(int rc);
    void Close();
    long long RowsAffected() const { return rowsAffected_; }
    // A query whose result holds one row at most (its WHERE gives a whole
    // unique key of its one table): a reader may stop after that row and
    // Close, with no step to see the result end.
    bool AtMostOneRow() const;

    // Result columns: known once prepared, before Execute.
    int ColumnCount() const;
    const ColumnInfo& Column(int i) const;
    // The columns as one object, shared by every statement of the same
    // translation while the connection's caches last (a new one after DDL).
    const std::shared_ptr<const std::vector<ColumnInfo>>& Columns() const { return columns_; }
    int ColumnIndex(const std::string& name) const;  // without regard to case; -1 when absent
    // Values of the current row.
    ValueKind ColumnKind(int i) const;
    bool ColumnIsNull(int i) const;
    Value ColumnValue(int i) const;
    // The value ColumnValue gives, read in place (valid until the next row).
    void ColumnView(int i, ValueView& v) const;
    double ColumnDouble(int i) const;
    long long ColumnInt64(int i) const;
    std::string ColumnText(int i) const;
    Blob ColumnBlob(int i) const;
    // The value as zsql prints it: NULL empty, numbers in plain decimals with
    // "." and no fraction when whole, DATE columns as dd/mm/yyyy hh:nn:ss.
    std::string PlainText(int i) const;
    // The SQLite statement of a query, for a reader that takes many rows'
    // columns itself (the dataset layer); valid while this statement lives.
    sqlite3_stmt* Handle() const { return stmt_; }

private:
    friend class Connection;
    friend class PreparedText;
    Statement(std::shared_ptr<Connection> conn, std::shared_ptr<const ora::Translation> t);
    const std::vector<int>& Visible() const;
    // The index among t's visible binds of the one of this name (ParamIndex).
    static int VisibleIndex(const ora::Translation& t, const std::string& name);
    void Bind();
    // Hands the SQLite statement back to its pool (reset; finalized when
    // the pool keeps no more).
    void GiveBack() noexcept;

    std::shared_ptr<Connection> conn_;
    std::shared_ptr<const ora::Translation> t_;
    sqlite3_stmt* stmt_ = nullptr;  // for queries
    std::unique_ptr<pg::Result> rows_;  // a query's rows on a server (the piece read last)
    std::unique_ptr<pg::Result> rest_;  // the rows after that piece, read at once (FinishServerReads)
    std::string cursor_;                // the open cursor of a query on a server
    bool lastPiece_ = false;            // rows_ is the last piece of the cursor's rows
    int row_ = -1;
    std::vector<Value> params_;     // every bind of the translation, internal ones included
    std::shared_ptr<const std::vector<ColumnInfo>> columns_;
    Connection::Pool* pool_ = nullptr;  // where stmt_ goes back, while poolGeneration_ is unchanged
    unsigned poolGeneration_ = 0;
    bool pendingRow_ = false;
    bool haveRow_ = false;
    bool open_ = false;
    long long rowsAffected_ = 0;
};

// What a dataset keeps of the query it last prepared, so that opening it
// again skips the text (join, hash, lookup): the translation and its
// statement pool, and the Statement object of its last run. It holds its
// connection weakly: a closed dataset does not keep a connection alive, and
// the kept Statement holds neither its connection nor a SQLite statement
// (that one went back to the pool, reset, so no read stays open).
class PreparedText {
public:
    void Clear() { *this = PreparedText(); }
    // Keeps a statement this memo prepared, done with, for the next
    // PrepareAgain; any other statement is simply freed.
    void Keep(std::unique_ptr<Statement> statement) noexcept;

    // For a reader that runs the query itself, without a Statement: bind,
    // one step, reset (a query known to give one row at most).
    // The query remembered (nullptr: none), and whether it gives one row at most.
    const std::shared_ptr<const ora::Translation>& Query() const { return t_; }
    bool OneRow() const { return oneRow_; }
    // Its idle SQLite statement on conn, taken from its pool, when
    // PrepareAgain would give that one and nothing else would change: conn
    // is the memo's, its caches and server functions are as they were, a
    // statement is idle and its result's columns are columns. Else nullptr.
    sqlite3_stmt* TakeIdle(Connection& conn, const std::shared_ptr<const std::vector<ColumnInfo>>& columns) {
        if (!pool_ || raw_ != &conn || conn_.expired() || !conn.FunctionsInSync() || generation_ != conn.poolGeneration_)
            return nullptr;
        Connection::Pool& p = *pool_;
        if (p.Idle.empty() || p.Columns != columns || !columns) return nullptr;
        sqlite3_stmt* const st = p.Idle.back();
        p.Idle.pop_back();
        return st;
    }
    // The SQLite index of the query's bind of this name (as Statement::ParamIndex finds it), 0 when none.
    int BindIndex(const std::string& name) const;
    // What Statement::Execute does before it steps (see Connection::CompleteFetches).
    static void BeforeStep(Connection& conn) { conn.CompleteFetchesBeforeRead(); }
    // Gives back a statement TakeIdle gave, resetting it; Release one already reset.
    void GiveBack(Connection& conn, sqlite3_stmt* st) noexcept { conn.GiveBack(pool_, generation_, t_, st, true); }
    [[gnu::always_inline]] void Release(Connection& conn, sqlite3_stmt* st) noexcept {
        // The pool lives while the connection's generation is the memo's.
        if (conn.KeepsIdle(pool_, generation_)) [[likely]] pool_->Idle.push_back(st);
        else conn.GiveBack(pool_, generation_, t_, st, false);
    }
    // Raises the error of a failed step of a statement TakeIdle gave, as
    // Statement::Execute does, and gives the statement back.
    [[noreturn]] void FailStep(Connection& conn, sqlite3_stmt* st, int rc);
    // A statement TakeIdle gave that has made its first step (rc), as the
    // Statement PrepareAgain gives would be after its Execute; the reader
    // reads on through it as usual.
    std::unique_ptr<Statement> Adopt(Connection& conn, sqlite3_stmt* st, int rc);

private:
    friend class Connection;
    // The Statement of the query on conn around SQLite statement st.
    std::unique_ptr<Statement> Wrap(Connection& conn, sqlite3_stmt* st);
    std::weak_ptr<Connection> conn_;
    const Connection* raw_ = nullptr;
    std::shared_ptr<const ora::Translation> t_;
    Connection::Pool* pool_ = nullptr;
    unsigned generation_ = 0;
    bool oneRow_ = false;
    std::unique_ptr<Statement> spare_;
    // A query whose text the connection met for the first time keeps no
    // pool: its SQLite statement, done with, waits here (reset) for the
    // memo's next run of the text, which makes the text a kept one.
    struct Finalize {
        void operator()(sqlite3_stmt* st) const noexcept;
    };
    std::unique_ptr<sqlite3_stmt, Finalize> parked_;
};

}  // namespace db
