// Sessions, database components, queries and tables (see DBTables.h).
// Every engine connection a database uses belongs to the session of the
// first database that used it; a database of another session may not bind it.
#include "platform/db/DBTables.h"

#include <algorithm>
#include <unordered_map>

#include "platform/db/Servers.h"
#include "platform/rtl/Text.h"

namespace db {

namespace {

// Built at the first call, so a session made while other files' statics are still being set up
// finds the list ready. It holds plain pointers and owns none: the constructor adds a session, the
// destructor takes it out.
std::vector<TSession*>& AllSessions() {
    static std::vector<TSession*> sessions;
    return sessions;
}

// Conn is weak, so a claim doesn't keep a connection alive. It also tells a live claim from one
// left by a freed connection whose address, the key of the map, has been used again.
struct TClaim {
    std::weak_ptr<Connection> Conn;
    TSession* Session = nullptr;
};

std::unordered_map<const Connection*, TClaim>& Claims() {
    static std::unordered_map<const Connection*, TClaim> claims;
    return claims;
}

// True when the connection is free or already the session's; it is the session's afterwards.
bool Claim(const std::shared_ptr<Connection>& conn, TSession* session) {
    auto& claims = Claims();
    auto it = claims.find(conn.get());
    // A claim counts only while its weak pointer still leads to this very connection. If the entry
    // is a dead one at the same address, lock() gives null, the test fails and the line below
    // overwrites it.
    if (it != claims.end() && it->second.Conn.lock() == conn) return it->second.Session == session;
    claims[conn.get()] = TClaim{conn, session};
    return true;
}

void ReleaseClaims(TSession* session) {
    // Claims of connections that have since gone are swept out in the same pass, whichever session
    // held them. erase returns the next iterator, so the loop header has no step of its own.
    auto& claims = Claims();
    for (auto it = claims.begin(); it != claims.end();)
        it = it->second.Session == session || it->second.Conn.expired() ? claims.erase(it) : std::next(it);
}

bool IsDefaultName(const std::string& name) { return name.empty() || rtl::SameText(name, "Default"); }

// Counts every change that can alter which database a query finds by
// session and name: sessions and databases made, freed, renamed, moved,
// connected or disconnected.
unsigned& Generation() {
    static unsigned generation = 0;
    return generation;
}
void LookupsChanged() { ++Generation(); }

}  // namespace

// --------------------------------------------------------------- TSession

TSession::TSession(ui::TComponent* AOwner, const std::string& sessionName)
    : ui::TComponent(AOwner), sessionName_(sessionName) {
    AllSessions().push_back(this);
    LookupsChanged();
}

void TSession::SetSessionName(const std::string& name) {
    sessionName_ = name;
    LookupsChanged();
}

TSession::~TSession() {
    auto& all = AllSessions();
    // Off the list before its databases close, so a lookup by name made meanwhile can't reach a
    // session that is going away.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (TDatabase* d : databases_) {
        d->Close();
        // The databases outlive their session and stay without one: their destructor and
        // SetSessionName test for null, and CheckDuplicateName refuses to connect them until they
        // get another session.
        d->session_ = nullptr;
    }
    ReleaseClaims(this);
    LookupsChanged();
}

TSession& DefaultSession() {
    // Lives as long as the process: databases of the module and the host may outlive any scope.
    static TSession* session = new TSession(nullptr, "Default");
    return *session;
}

TSession* FindSession(const std::string& sessionName) {
    if (IsDefaultName(sessionName)) return &DefaultSession();
    for (TSession* s : AllSessions())
        if (rtl::SameText(s->SessionName(), sessionName)) return s;
    return nullptr;
}

TDatabase* TSession::Databases(int index) const {
    if (index < 0 || index >= DatabaseCount()) DatabaseError("List index out of bounds (" + std::to_string(index) + ")", this);
    return databases_[static_cast<size_t>(index)];
}

TDatabase* TSession::FindDatabase(const std::string& databaseName) const {
    // A connected database wins over another of the same name.
    TDatabase* found = nullptr;
    // With two closed databases of the name the first in the list is taken; if the second is
    // connected, the loop goes on to it and returns that one.
    for (TDatabase* d : databases_) {
        if (!rtl::SameText(d->DatabaseName(), databaseName)) continue;
        if (d->Connected()) return d;
        if (!found) found = d;
    }
    return found;
}

TDatabase* TSession::OpenDatabase(const std::string& databaseName) {
    TDatabase* d = FindDatabase(databaseName);
    if (!d) DatabaseError("Database '" + databaseName + "' not found");
    if (!d->Connected()) d->Open();
    return d;
}

void TSession::CloseDatabase(TDatabase* database) {
    if (database) database->Close();
}

void TSession::GetDatabaseNames(rtl::TStrings& list) const {
    list.Clear();
    for (TDatabase* d : databases_)
        if (list.IndexOf(d->DatabaseName()) < 0) list.Add(d->DatabaseName());
}

// -------------------------------------------------------------- TDatabase

TDatabase::TDatabase(ui::TComponent* AOwner) : ui::TComponent(AOwner) {
    // A database starts in the default session, before any name is set, and moves only through
    // SetSessionName.
    session_ = &DefaultSession();
    session_->databases_.push_back(this);
    LookupsChanged();
}

TDatabase::~TDatabase() {
    // Freeing detaches from a bound handle without closing the host's connection.
    CloseDataSets();
    // Close isn't called here, as it would run the disconnect events. Only a connection this
    // database opened is rolled back; a transaction on a bound handle is left to whoever bound it.
    if (ownConnection_ && conn_ && conn_->InTransaction()) conn_->Rollback();
    conn_.reset();
    if (session_) {
        auto& list = session_->databases_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    LookupsChanged();
}

void TDatabase::SetDatabaseName(const std::string& name) {
    if (name == databaseName_) return;
    if (Connected()) DatabaseError("Cannot perform this operation on an open database", this);
    databaseName_ = name;
    LookupsChanged();
}

TSession* TDatabase::Session() const { return session_; }

void TDatabase::SetSessionName(const std::string& name) {
    if (Connected()) DatabaseError("Cannot perform this operation on an open database", this);
    // The target is looked up before anything changes, so an unknown name raises with the database
    // still in its old session.
    TSession* target = FindSession(name);
    if (!target) DatabaseError("Session '" + name + "' not found", this);
    if (session_) {
        auto& list = session_->databases_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    sessionName_ = name;
    session_ = target;
    session_->databases_.push_back(this);
    LookupsChanged();
}

void TDatabase::CheckConnected() const {
    if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", this);
}

void TDatabase::CheckDuplicateName() const {
    if (databaseName_.empty()) DatabaseError("Database name missing", this);
    if (!session_) DatabaseError("The database has no session", this);
    // Only connected databases clash: several closed ones may share a name, and the first to
    // connect keeps the others from connecting. The name and session can't change while connected,
    // so the check at connecting is enough.
    for (TDatabase* d : session_->databases_)
        if (d != this && d->Connected() && rtl::SameText(d->databaseName_, databaseName_))
            DatabaseError("Duplicate database name '" + databaseName_ + "'", this);
}

// Any earlier connection is closed first, so a null handle means just that, and a refused one
// leaves the database closed. The handle must already be held by a shared_ptr, or shared_from_this
// throws.
void TDatabase::SetHandle(Connection* handle) {
    if (Connected()) Close();
    if (!handle) return;
    CheckDuplicateName();
    std::shared_ptr<Connection> conn = handle->shared_from_this();
    if (!Claim(conn, session_)) DatabaseError("Database handle owned by a different session", this);
    conn_ = std::move(conn);
    ownConnection_ = false;
    LookupsChanged();
}

void TDatabase::Open() {
    if (Connected()) return;
    CheckDuplicateName();
    // Runs before the parameters are read, so a handler may still fill in the server, user or
    // password.
    BeforeConnect(this);
    std::shared_ptr<Connection> conn =
        ConnectServer(params_.Values("SERVER NAME"), params_.Values("USER NAME"), params_.Values("PASSWORD"));
    Claim(conn, session_);
    conn_ = std::move(conn);
    ownConnection_ = true;
    LookupsChanged();
    try {
        AfterConnect(this);
    } catch (...) {
        // A handler that fails may already have opened queries on the new connection; they are
        // closed before it is dropped, and the database ends up closed again.
        CloseDataSets();
        conn_.reset();
        ownConnection_ = false;
        LookupsChanged();
        throw;
    }
}

void TDatabase::Close() {
    if (!Connected()) return;
    BeforeDisconnect(this);
    CloseDataSets();
    if (ownConnection_ && conn_->InTransaction()) conn_->Rollback();
    // The claim isn't given up here: a bound connection that lives on elsewhere stays with this
    // session until the session is freed.
    conn_.reset();
    ownConnection_ = false;
    LookupsChanged();
    AfterDisconnect(this);
}

void TDatabase::CloseDataSets() {
    // A copy, because closing a query detaches it from dataSets_, which would upset a loop over
    // the list itself.
    auto sets = dataSets_;
    for (TSQLDataSet* d : sets) d->Close();
}

TSQLDataSet* TDatabase::DataSets(int index) const {
    if (index < 0 || index >= DataSetCount()) DatabaseError("List index out of bounds (" + std::to_string(index) + ")", this);
    return dataSets_[static_cast<size_t>(index)];
}

// Attach and Detach run at every open and close of a query: inline in
// their callers (all in this file).
[[gnu::always_inline]] inline void TDatabase::Attach(TSQLDataSet* dataSet) {
    if (!dataSets_.empty() && Listed(dataSet)) return;
    // The list's growth out of line. The second test tells the compiler the
    // push below has room, so that it leaves its own growth code out.
    if (dataSets_.size() == dataSets_.capacity()) [[unlikely]] return ListGrown(dataSet);
    // This is a promise to the compiler, true only because of the return above; if that test is
    // changed or removed, a full list here is undefined behaviour.
    if (dataSets_.size() == dataSets_.capacity()) __builtin_unreachable();
    dataSets_.push_back(dataSet);
}

void TDatabase::ListGrown(TSQLDataSet* dataSet) { dataSets_.push_back(dataSet); }

bool TDatabase::Listed(const TSQLDataSet* dataSet) const {
    return std::find(dataSets_.begin(), dataSets_.end(), dataSet) != dataSets_.end();
}

[[gnu::always_inline]] inline void TDatabase::Detach(TSQLDataSet* dataSet) {
    // A dataset is listed once (Attach sees to it); the one closed is most
    // often the one opened last, so the search starts at the end.
    if (!dataSets_.empty() && dataSets_.back() == dataSet) [[likely]] {
        dataSets_.pop_back();
        return;
    }
    Unlist(dataSet);
}

void TDatabase::Unlist(const TSQLDataSet* dataSet) {
    // The index is tested before it is lowered, so the unsigned count stops cleanly: a size of 3
    // visits 2, 1, 0, and an empty list visits nothing. A dataset not found is no error.
    for (size_t i = dataSets_.size(); i-- > 0;) {
        if (dataSets_[i] != dataSet) continue;
        dataSets_.erase(dataSets_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

bool TDatabase::InTransaction() const { return conn_ && conn_->InTransaction(); }

void TDatabase::StartTransaction() {
    CheckConnected();
    conn_->StartTransaction();
}

void TDatabase::Commit() {
    CheckConnected();
    conn_->Commit();
}

void TDatabase::Rollback() {
    CheckConnected();
    conn_->Rollback();
}

// Opens a closed database by itself, unlike the transaction calls, which raise. A query's result
// is closed at once, so no rows stay open behind a statement run for its effect.
long long TDatabase::Execute(const std::string& sql, const TParams* params) {
    if (!Connected()) Open();
    auto st = conn_->Prepare(sql);
    if (params) params->BindTo(*st);
    st->Execute();
    if (st->IsQuery()) st->Close();
    return st->RowsAffected();
}

void TDatabase::ApplyUpdates(const std::vector<TDataSet*>& dataSets) {
    CheckConnected();
    // Inside a caller's transaction nothing is committed or rolled back here; the caller decides.
    bool own = !InTransaction();
    if (own) StartTransaction();
    try {
        for (TDataSet* d : dataSets) d->ApplyUpdates();
        if (own) Commit();
    } catch (...) {
        // Asked again, because a failed Commit may already have ended the transaction.
        if (own && InTransaction()) Rollback();
        throw;
    }
    // Reached only when every dataset was applied and an own transaction committed, so a failure
    // in one leaves CommitUpdates uncalled for all of them.
    for (TDataSet* d : dataSets) d->CommitUpdates();
}

// ------------------------------------------------------------------ TQuery

TQuery::TQuery(ui::TComponent* AOwner) : TSQLDataSet(AOwner) {}

TQuery::~TQuery() {
    // Freed without events; the database forgets the query.
    if (database_) database_->Detach(this);
    database_ = nullptr;
}

void TQuery::SetDatabaseName(const std::string& name) {
    if (name == databaseName_) return;
    CheckInactive();
    databaseName_ = name;
    // The generation counts changes of sessions and databases, not of this query's own names, so
    // the remembered database has to be dropped here.
    found_ = nullptr;
}

void TQuery::SetSessionName(const std::string& name) {
    if (name == sessionName_) return;
    CheckInactive();
    sessionName_ = name;
    found_ = nullptr;
}

[[gnu::always_inline]] inline TDatabase* TQuery::FindDatabaseOrRaise() {
    // The pointer is used only while the generation is the one it was found at. Freeing or
    // renaming a database raises it, say from 7 to 8, so a stale pointer is never followed and the
    // search is made again.
    if (found_ && foundGeneration_ == Generation()) return found_;
    return FindDatabaseAgain();
}

TDatabase* TQuery::FindDatabaseAgain() {
    found_ = nullptr;
    if (databaseName_.empty()) DatabaseError("Database name missing", this);
    TSession* session = FindSession(sessionName_);
    if (!session) DatabaseError("Session '" + sessionName_ + "' not found", this);
    TDatabase* d = session->OpenDatabase(databaseName_);
    // Read after opening, which counts as a change.
    found_ = d;
    foundGeneration_ = Generation();
    return d;
}

[[gnu::hot]] const std::shared_ptr<Connection>& TQuery::AcquireConnection() {
    // An open query stays with the database it was attached to; only a closed one looks it up by
    // name.
    TDatabase* d = database_ ? database_ : FindDatabaseOrRaise();
    if (!d->Connected()) d->Open();
    return d->EngineConnection();
}

[[gnu::hot]] void TQuery::InternalOpen(bool defineFields) {
    // Only an opening that defines fields attaches the query, and only that one detaches it on
    // failure; otherwise the binding is left as it was.
    if (defineFields) {
        database_ = FindDatabaseOrRaise();
        database_->Attach(this);
    }
    try {
        TSQLDataSet::InternalOpen(defineFields);
    } catch (...) {
        if (defineFields) {
            database_->Detach(this);
            database_ = nullptr;
        }
        throw;
    }
}

[[gnu::hot]] void TQuery::InternalClose() {
    // The base class closes first, while database_ is still set; only then is the query detached.
    TSQLDataSet::InternalClose();
    if (database_) database_->Detach(this);
    database_ = nullptr;
}

// ------------------------------------------------------------------ TTable

TTable::TTable(ui::TComponent* AOwner) : TQuery(AOwner) {}

void TTable::SetTableName(const std::string& name) {
    if (name == tableName_) return;
    CheckInactive();
    tableName_ = name;
    // The statement is made from this name, so a text built earlier no longer holds. Setting the
    // same name returns above, even on an open table.
    StatementTextChanged();
}

void TTable::SetIndexFieldNames(const std::string& names) {
    if (names == indexFieldNames_) return;
    CheckInactive();
    indexFieldNames_ = names;
    StatementTextChanged();
}

// Index fields come separated by semicolons: table ORDERS with "ID;NAME" gives SELECT * FROM
// ORDERS ORDER BY ID, NAME. A blank list leaves the order to the server.
std::string TTable::StatementText() const {
    if (tableName_.empty()) DatabaseError("Missing TableName property", this);
    std::string sql = "SELECT * FROM " + tableName_;
    if (!rtl::Trim(indexFieldNames_).empty())
        sql += " ORDER BY " + rtl::StringReplace(indexFieldNames_, ";", ", ", rtl::rfReplaceAll);
    return sql;
}

}  // namespace db
