// The engine's connection on a PostgreSQL server (see Connection.h): the
// same translations run through libpq, a second session for the side
// tables' autocommit writes, transactions in which a failed statement
// undoes only itself, as on Oracle.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/db/EngineCatalog.h"
#include "platform/db/PgLink.h"
#include "platform/db/PgSupport.h"
#include "platform/db/PqApi.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Translator.h"
#include "platform/rtl/Format.h"

namespace db {

using ora::Translation;

namespace {

// A day number as the server reads a timestamp.
std::string TimestampText(rtl::TDateTime v) {
    int y, m, d, h, n, s, ms;
    rtl::DecodeDateTime(std::round(v * rtl::SecsPerDay) / rtl::SecsPerDay + 1e-9, y, m, d, h, n, s, ms);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, n, s);
    return buf;
}

std::string Quoted(const std::string& text) {
    std::string r = "'";
    for (char c : text) r += c == '\'' ? std::string("''") : std::string(1, c);
    return r + "'";
}

// Inside a transaction a failed statement would spoil the rest of it on the
// server: run there, it runs after a savepoint it goes back to when it fails.
template <class Run>
auto Guarded(pg::Link& link, bool guard, Run&& run) {
    if (!guard) return run();
    link.Exec("SAVEPOINT zp_statement");
    try {
        auto r = run();
        link.Exec("RELEASE SAVEPOINT zp_statement");
        return r;
    } catch (...) {
        try {
            link.Exec("ROLLBACK TO SAVEPOINT zp_statement; RELEASE SAVEPOINT zp_statement");
        } catch (...) {
            // the statement's own failure is the one to report
        }
        throw;
    }
}

// DDL text on the session, guarded when it is in a transaction (several of
// the schema's definitions may fail and run again later in the same one).
void ExecDdl(pg::Link& link, const std::string& sql) {
    Guarded(link, link.InTransaction(), [&] {
        link.Exec(sql);
        return 0;
    });
}

}  // namespace

void Connection::OpenServer() {
    pg_ = std::make_unique<pg::Link>(options_.Path, options_.BusyTimeoutMs);
    pg::InstallSupport(*pg_);
    // The session's user and formats, as the server's functions read them.
    const NlsSettings& nls = session_.Nls;
    pg_->Exec("SET TimeZone = 'UTC'; SELECT set_config('zepra.user', " + Quoted(session_.UserName) +
              ", false), set_config('zepra.nls_date_format', " + Quoted(nls.DateFormat) +
              ", false), set_config('zepra.nls_numeric_characters', " +
              Quoted(std::string(1, nls.DecimalChar) + std::string(1, nls.GroupChar)) + ", false)");
    SyncFunctions();
}

void Connection::SetClock(std::function<rtl::TDateTime()> clock) {
    // On a server each session takes the new time with its next statement.
    options_.Clock = std::move(clock);
}

void Connection::ShareClock(pg::Link& link) {
    // The server's SYSDATE (defaults, rules, the server's functions) reads
    // the engine's clock, as the module's statements do: sent when its
    // second changes.
    const rtl::TDateTime now = SysDate();
    const long long second = std::llround(now * rtl::SecsPerDay);
    // Its text is made only when it is to be sent (every statement comes here).
    if (!link.HasClock(second)) link.ShareClock(second, TimestampText(now));
}

pg::Link& Connection::ServerHelper() {
    if (!pgHelper_) {
        pgHelper_ = std::make_unique<pg::Link>(options_.Path, options_.BusyTimeoutMs);
        pgHelper_->Exec("SET TimeZone = 'UTC'; SELECT set_config('zepra.user', " + Quoted(session_.UserName) + ", false)");
    }
    return *pgHelper_;
}

std::string Connection::ServerRoutineName(const std::string& dotted) {
    std::string r = ora::UpperAscii(dotted);
    const size_t first = r.find('.');
    const size_t second = first == std::string::npos ? std::string::npos : r.find('.', first + 1);
    if (second != std::string::npos) r[second] = '$';
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

void Connection::ExecuteNative(const std::string& sql) {
    CompleteFetches();
    if (pg_) {
        ShareClock(*pg_);
        pg_->Exec(sql);
    } else {
        ExecRaw(db_, sql);
    }
    InvalidateCaches();
}

std::vector<std::string> Connection::PrimaryKeyOf(const std::string& table) {
    std::vector<std::string> key;
    if (!pg_) return key;
    const size_t dot = table.find('.');
    std::string schema = dot == std::string::npos ? "public" : table.substr(0, dot);
    std::string name = dot == std::string::npos ? table : table.substr(dot + 1);
    for (auto* s : {&schema, &name})
        for (char& c : *s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    pg::Result r = pg_->Run(
        "SELECT a.attname FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
        "JOIN LATERAL unnest(x.indkey) WITH ORDINALITY k(attnum, ord) ON true "
        "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
        "WHERE x.indisprimary AND n.nspname = $1 AND t.relname = $2 ORDER BY k.ord",
        {Value(schema), Value(name)});
    for (int i = 0; i < r.Rows(); ++i) key.push_back(ora::UpperAscii(r.Text(i, 0)));
    return key;
}

void Connection::FillHidden(const Translation& t, std::vector<Value>& params) const {
    for (size_t i = 0; i < t.Params.size(); ++i) {
        const std::string& n = t.Params[i];
        if (n.empty() || n[0] != '%') continue;
        if (n == "%SYSDATE") params[i] = Value(TimestampText(SysDate()));
        else if (n == "%USER") params[i] = Value(session_.UserName);
    }
}

pg::Result Connection::RunServerStatement(pg::Link& link, const std::string& sql, std::vector<Value>& params, const char* what,
                                          bool once) {
    ShareClock(link);
    return Guarded(link, &link == pg_.get() && link.InTransaction(),
                   [&] { return once ? link.RunOnce(sql, params, what) : link.Run(sql, params, what); });
}

long long Connection::RunServer(const std::shared_ptr<const Translation>& tp, std::vector<Value>& params) {
    const Translation& t = *tp;
    if (t.StmtKind != Translation::Kind::NoOp && t.StmtKind != Translation::Kind::SetRole) CompleteFetches();
    switch (t.StmtKind) {
    case Translation::Kind::NoOp: return t.NoOpRows;
    case Translation::Kind::SetRole: return 0;
    case Translation::Kind::Commit: Commit(); return 0;
    case Translation::Kind::Rollback: Rollback(); return 0;
    case Translation::Kind::CreateSequence: {
        const size_t dot = t.Target.find('.');
        std::string sql;
        if (dot != std::string::npos) sql = "CREATE SCHEMA IF NOT EXISTS " + t.Target.substr(0, dot) + "; ";
        const std::string numbers = " START WITH " + rtl::FloatToCText(t.SeqStart) + " INCREMENT BY " +
                                    rtl::FloatToCText(t.SeqIncrement) + " MINVALUE " +
                                    rtl::FloatToCText(std::fmin(t.SeqStart, 1.0));
        pgOwnDdl_ = pgOwnDdl_ || pg_->InTransaction();
        ExecDdl(*pg_, sql + "CREATE SEQUENCE " + t.Target + numbers);
        InvalidateCaches();
        return 0;
    }
    case Translation::Kind::DropSequence:
        try {
            ExecDdl(*pg_, "DROP SEQUENCE " + t.Target);
        } catch (const EDbError& e) {
            if (e.OraCode == 942) throw EDbError(2289, "sequence does not exist (" + t.Target + ")");
            throw;
        }
        session_.SequenceValues.erase(t.Target);
        InvalidateCaches();
        return 0;
    case Translation::Kind::Ddl:
        pgOwnDdl_ = pgOwnDdl_ || pg_->InTransaction();
        for (const auto& s : t.DdlSql) ExecDdl(*pg_, s);
        InvalidateCaches();
        return 0;
    case Translation::Kind::Lock:
        // Outside a transaction the lock would end at once, as on Oracle.
        if ((inTransaction_ || blockDepth_ > 0) && !t.Sql.empty()) {
            std::vector<Value> none;
            RunServerStatement(*pg_, t.Sql, none, nullptr, true);
        }
        return 0;
    case Translation::Kind::Block: RunServerBlock(t, params); return 0;
    case Translation::Kind::Query:
    case Translation::Kind::Dml: break;
    }
    // Side tables are written through the second session: they commit on
    // their own while this one holds a transaction (but for one that made
    // them, which the second session cannot see yet).
    pg::Link& link = t.TargetsSide && !pgOwnDdl_ ? ServerHelper() : *pg_;
    FillHidden(t, params);
    const std::string what = t.Sql.substr(0, 6);
    pg::Result r = RunServerStatement(link, t.Sql, params, what.c_str());
    if (!t.OutParams.empty() && r.Rows() > 0)
        for (size_t i = 0; i < t.OutParams.size() && static_cast<int>(i) < r.Columns(); ++i)
            params[t.OutParams[i]] = r.Get(0, static_cast<int>(i));
    AfterStatement();
    return t.StmtKind == Translation::Kind::Dml ? r.Affected() : 0;
}

void Connection::RunServerBlock(const Translation& t, std::vector<Value>& params) {
    // A block runs atomically: a failure undoes its statements.
    const bool began = !pg_->InTransaction();
    pg_->Exec(began ? "BEGIN" : "SAVEPOINT zp_block");
    const bool ownedBefore = pgBlockOwns_;
    pgBlockOwns_ = began;
    ++blockDepth_;
    long long lastRows = 0;
    try {
        RunNodes(t, t.Block, params, lastRows);
    } catch (...) {
        --blockDepth_;
        try {
            pg_->Exec(pgBlockOwns_ ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT zp_block; RELEASE SAVEPOINT zp_block");
        } catch (...) {
        }
        pgBlockOwns_ = ownedBefore;
        AfterStatement();
        throw;
    }
    --blockDepth_;
    pg_->Exec(pgBlockOwns_ ? "COMMIT" : "RELEASE SAVEPOINT zp_block");
    pgBlockOwns_ = ownedBefore;
    AfterStatement();
}

namespace {

// Rows of a cursor read at a time: a screen's worth and more, few round trips.
constexpr int kServerPiece = 500;

}  // namespace

pg::Result Connection::OpenServerRead(Statement& s) {
    pg::Link& link = *pg_;
    const bool owned = !link.InTransaction();
    if (owned) {
        link.Exec("BEGIN");
        pgReadOwned_ = true;
    }
    s.cursor_ = "zp_read" + std::to_string(++pgCursors_);
    pgReads_.push_back(&s);
    try {
        RunServerStatement(link, "DECLARE " + s.cursor_ + " NO SCROLL CURSOR FOR " + s.t_->Sql, s.params_, nullptr, true);
        return ReadServerPiece(s, false);
    } catch (...) {
        CloseServerRead(s);
        throw;
    }
}

pg::Result Connection::ReadServerPiece(Statement& s, bool all) {
    std::vector<Value> none;
    pg::Result r = RunServerStatement(
        *pg_, (all ? "FETCH ALL FROM " : "FETCH FORWARD " + std::to_string(kServerPiece) + " FROM ") + s.cursor_, none, nullptr,
        true);
    s.lastPiece_ = all || r.Rows() < kServerPiece;
    return r;
}

void Connection::CloseServerRead(Statement& s) noexcept {
    const std::string cursor = std::move(s.cursor_);
    s.cursor_.clear();
    pgReads_.erase(std::remove(pgReads_.begin(), pgReads_.end(), &s), pgReads_.end());
    try {
        // A failed statement of the read transaction left nothing to close.
        if (!pgReadOwned_ || pg::Pq().PQtransactionStatus(pg_->Raw()) != PQTRANS_INERROR) pg_->Exec("CLOSE " + cursor);
    } catch (...) {
        // the cursor went with its transaction
    }
    if (pgReadOwned_ && pgReads_.empty()) {
        pgReadOwned_ = false;
        try {
            pg_->Exec("COMMIT");
        } catch (...) {
            // a read transaction holds nothing to keep
        }
    }
}

void Connection::FinishServerReads() {
    while (!pgReads_.empty()) {
        Statement& s = *pgReads_.back();
        if (!s.lastPiece_) s.rest_ = std::make_unique<pg::Result>(ReadServerPiece(s, true));
        CloseServerRead(s);
    }
}

std::shared_ptr<const std::vector<ColumnInfo>> Connection::ServerColumns(const Translation& t, const pg::Result* result) {
    auto it = pgColumns_.find(&t);
    if (it != pgColumns_.end() && (!result || static_cast<int>(it->second.second->size()) == result->Columns()))
        return it->second.second;
    pg::Result described;
    if (!result) {
        // Described before it runs, with the values' types left to the server
        // (not inside a transaction, which a statement that fails to describe would spoil).
        // In the open cursors' own read transaction it is described after a
        // savepoint, which a failure goes back to.
        const bool reading = pgReadOwned_ && !inTransaction_;
        if (pg_->InTransaction() && !reading) return std::make_shared<std::vector<ColumnInfo>>();
        try {
            described = Guarded(*pg_, reading, [&] { return pg_->Describe(t.Sql, static_cast<int>(t.Params.size())); });
        } catch (const EDbError&) {
            return std::make_shared<std::vector<ColumnInfo>>();
        }
        result = &described;
    }
    auto cols = std::make_shared<std::vector<ColumnInfo>>();
    for (int i = 0; i < result->Columns(); ++i) {
        ColumnInfo c;
        // The server gives back the name as the emitter wrote it: folded to
        // lower case, or a quoted name with capitals, which is Oracle's as it stands.
        c.Name = result->Name(i);
        if (std::none_of(c.Name.begin(), c.Name.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
            c.Name = ora::UpperAscii(c.Name);
        auto [table, origin] = result->Table(i) ? pg_->ColumnOrigin(result->Table(i), result->TableColumn(i))
                                                : std::pair<std::string, std::string>();
        if (!table.empty()) {
            c.Table = table;
            c.Origin = origin;
            const ora::ObjectInfo* info = nullptr;
            const size_t dot = table.find('.');
            if (dot != std::string::npos) info = catalog_->FindObject(table.substr(0, dot), table.substr(dot + 1));
            if (info) c.DeclType = catalog_->ColumnType(info->Physical, origin);
            // The session's copy of a per-session table has the shared table's types.
            else if (table.rfind("PG_TEMP_", 0) == 0 && dot != std::string::npos)
                c.DeclType = catalog_->ColumnType("PG_TEMP." + table.substr(dot + 1), origin);
        }
        // As on the embedded file, a column of no table has the type the
        // binder gave it or none (then the rows read type it).
        if (c.DeclType.empty())
            if (const std::string* type = t.ColumnType(c.Name)) c.DeclType = *type;
        ParseColumnType(c);
        cols->push_back(std::move(c));
    }
    auto keep = byText_.find(t.Text);
    if (keep != byText_.end() && keep->second.T.get() == &t) pgColumns_[&t] = {keep->second.T, cols};
    return cols;
}

}  // namespace db
