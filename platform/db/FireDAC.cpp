// The autocommit session and its queries (see FireDAC.h).
#include "platform/db/FireDAC.h"

#include <algorithm>

#include "platform/db/Servers.h"

namespace db {

// Logs in to a session on demand and runs queries and single statements on it. An opened query
// adds itself to the connection's dataSets_ and leaves it again when it closes, so the connection
// can close its open queries before it drops the session. Opening a query or running a statement
// opens the connection first if needed, while the transaction calls raise an error when it is
// closed.
TFDConnection::TFDConnection(ui::TComponent* AOwner) : ui::TComponent(AOwner) {}

TFDConnection::~TFDConnection() {
    // Each Close removes its query from dataSets_, so the loop runs over a copy.
    auto sets = dataSets_;
    for (TFDQuery* q : sets) {
        q->Close();
        q->connection_ = nullptr;
    }
    conn_.reset();
}

void TFDConnection::Open() {
    if (Connected()) return;
    BeforeConnect(this);
    conn_ = ConnectServer(params_.Values("Database"), params_.Values("User_Name"), params_.Values("Password"));
    try {
        // The handler runs with the session already live. If it throws, Close also runs the
        // disconnect events before the exception goes on.
        AfterConnect(this);
    } catch (...) {
        Close();
        throw;
    }
}

void TFDConnection::Close() {
    if (!Connected()) return;
    BeforeDisconnect(this);
    auto sets = dataSets_;
    for (TFDQuery* q : sets) q->Close();
    // Work still uncommitted in an explicit transaction is undone, after the queries have closed.
    if (conn_->InTransaction()) conn_->Rollback();
    conn_.reset();
    AfterDisconnect(this);
}

void TFDConnection::CheckConnected() const {
    if (!Connected()) DatabaseError("Connection is not active", this);
}

void TFDConnection::StartTransaction() {
    CheckConnected();
    conn_->StartTransaction();
}

void TFDConnection::Commit() {
    CheckConnected();
    conn_->Commit();
}

void TFDConnection::Rollback() {
    CheckConnected();
    conn_->Rollback();
}

long long TFDConnection::ExecSQL(const std::string& sql, const std::vector<rtl::Variant>& values) {
    if (!Connected()) Open();
    auto st = conn_->Prepare(sql);
    // The shorter list sets the limit: with three parameters and two values, the third is left
    // unset.
    for (int i = 0; i < st->ParamCount() && i < static_cast<int>(values.size()); ++i) {
        TParam p;
        p.SetValue(values[static_cast<size_t>(i)]);
        st->SetParam(i, p.EngineValue());
    }
    st->Execute();
    if (st->IsQuery()) st->Close();
    return st->RowsAffected();
}

TFDQuery::TFDQuery(ui::TComponent* AOwner) : TSQLDataSet(AOwner) {}

TFDQuery::~TFDQuery() {
    if (connection_) {
        auto& list = connection_->dataSets_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TFDQuery::SetConnection(TFDConnection* connection) {
    if (connection == connection_) return;
    // An open query is listed in its old connection, so it may not move until closed.
    CheckInactive();
    connection_ = connection;
}

const std::shared_ptr<db::Connection>& TFDQuery::AcquireConnection() {
    if (!connection_) DatabaseError("Connection is not defined", this);
    if (!connection_->Connected()) connection_->Open();
    return connection_->EngineConnection();
}

void TFDQuery::InternalOpen(bool defineFields) {
    TSQLDataSet::InternalOpen(defineFields);
    // fmAll: every row at the open, so the query holds no read on the session.
    if (FetchOptions.Mode == TFDFetchOptions::fmAll) FetchAll();
    // Joining comes last, so an open that throws leaves no entry, and attached_ prevents a second
    // one.
    if (connection_ && !attached_) {
        connection_->dataSets_.push_back(this);
        attached_ = true;
    }
}

void TFDQuery::InternalClose() {
    TSQLDataSet::InternalClose();
    if (connection_ && attached_) {
        auto& list = connection_->dataSets_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    attached_ = false;
}

void TFDQuery::Open(const std::string& sql) {
    Close();
    SQL().SetText(sql);
    Open();
}

long long TFDQuery::ExecSQL(const std::string& sql) {
    Close();
    SQL().SetText(sql);
    ExecSQL();
    return RowsAffected();
}

void TFDQuery::ApplyUpdates() {
    TSQLDataSet::ApplyUpdates();
    // Not reached when applying throws, so the changes are not confirmed then.
    if (UpdateOptions.AutoCommitUpdates) CommitUpdates();
}

int TFDQuery::ApplyUpdates(int maxErrors) {
    (void)maxErrors;
    // A failure leaves as an exception, so returning at all means zero errors.
    ApplyUpdates();
    return 0;
}

}  // namespace db
