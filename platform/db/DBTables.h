// The database components the module works through: sessions holding
// database components found by name without regard to case ("Data_Base"),
// a database that either logs in itself (SERVER NAME, USER NAME, PASSWORD
// of its Params) or is bound to the host's open engine connection (Handle),
// and the query and table datasets that run on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/SqlDataSet.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Component.h"
#include "platform/ui/Events.h"

namespace db {

class TDatabase;
class TQuery;

class TSession : public ui::TComponent {
public:
    explicit TSession(ui::TComponent* AOwner, const std::string& sessionName = {});
    ~TSession() override;

    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& name);
    int DatabaseCount() const { return static_cast<int>(databases_.size()); }
    TDatabase* Databases(int index) const;
    // Without regard to case; nullptr when none has the name.
    TDatabase* FindDatabase(const std::string& databaseName) const;
    // The database of that name, connected; raises when there is none.
    TDatabase* OpenDatabase(const std::string& databaseName);
    void CloseDatabase(TDatabase* database);
    void GetDatabaseNames(rtl::TStrings& list) const;
    bool KeepConnections() const { return keepConnections_; }
    void SetKeepConnections(bool value) { keepConnections_ = value; }

private:
    friend class TDatabase;
    std::string sessionName_;
    std::vector<TDatabase*> databases_;
    bool keepConnections_ = true;
};

// The session named "Default", which every database and query uses unless told otherwise.
TSession& DefaultSession();
// A session by name (any case); "" and "Default" give the default session.
TSession* FindSession(const std::string& sessionName);

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

class TDatabase : public ui::TComponent {
public:
    explicit TDatabase(ui::TComponent* AOwner);
    ~TDatabase() override;

    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    const std::string& DriverName() const { return driverName_; }
    void SetDriverName(const std::string& name) { driverName_ = name; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool value) { loginPrompt_ = value; }
    const std::string& SessionName() const { return sessionName_; }
    // Moves the (closed) database to another session.
    void SetSessionName(const std::string& name);
    TSession* Session() const;
    // Connection parameters as name=value lines; SetParams replaces them all.
    rtl::TStrings& Params() { return params_; }
    const rtl::TStrings& Params() const { return params_; }
    void SetParams(const rtl::TStrings& params) { params_.Assign(params); }
    TTransIsolation TransIsolation() const { return transIsolation_; }
    void SetTransIsolation(TTransIsolation value) { transIsolation_ = value; }
    bool KeepConnection() const { return keepConnection_; }
    void SetKeepConnection(bool value) { keepConnection_ = value; }

    // The engine connection ("database handle"), nullptr when not connected.
    Connection* Handle() const { return conn_.get(); }
    // Binds an open connection of the host without opening one of its own
    // (AfterConnect does not run); nullptr unbinds, which leaves the host's
    // connection open. A connection that another session's database already
    // uses is refused with "Database handle owned by a different session".
    void SetHandle(Connection* handle);
    const std::shared_ptr<Connection>& EngineConnection() const { return conn_; }

    bool Connected() const { return conn_ != nullptr; }
    void SetConnected(bool value) { value ? Open() : Close(); }
    // Logs in with the server, user name and password of Params, then runs AfterConnect.
    void Open();
    // Closes the datasets first; a login of its own is closed (its open
    // transaction rolled back), a bound handle only released.
    void Close();
    void CloseDataSets();
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
    TSQLDataSet* DataSets(int index) const;

    // Transactions of the connection, whoever started them: a COMMIT inside
    // a statement or block ends them for everyone sharing the connection.
    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void Rollback();
    // Runs a statement with optional parameters; returns the rows it changed.
    long long Execute(const std::string& sql, const TParams* params = nullptr);
    // Applies the cached updates of the datasets in one transaction (the
    // caller's when one is open), then confirms them.
    void ApplyUpdates(const std::vector<TDataSet*>& dataSets);

    ui::TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

private:
    friend class TSession;
    friend class TQuery;
    void CheckConnected() const;
    void CheckDuplicateName() const;
    void Attach(TSQLDataSet* dataSet);
    void Detach(TSQLDataSet* dataSet);
    // Their searches of the list, out of line.
    [[gnu::noinline]] bool Listed(const TSQLDataSet* dataSet) const;
    [[gnu::noinline]] void Unlist(const TSQLDataSet* dataSet);
    [[gnu::noinline]] void ListGrown(TSQLDataSet* dataSet);

    std::string databaseName_;
    std::string driverName_;
    bool loginPrompt_ = true;
    std::string sessionName_ = "Default";
    TSession* session_ = nullptr;
    rtl::TStringList params_;
    TTransIsolation transIsolation_ = tiReadCommitted;
    bool keepConnection_ = true;
    std::shared_ptr<Connection> conn_;
    bool ownConnection_ = false;
    std::vector<TSQLDataSet*> dataSets_;
};

// A query on the database named DatabaseName (in the session SessionName).
class TQuery : public TSQLDataSet {
public:
    explicit TQuery(ui::TComponent* AOwner);
    ~TQuery() override;

    const std::string& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const std::string& name);
    const std::string& SessionName() const { return sessionName_; }
    void SetSessionName(const std::string& name);
    // The database the open query runs on (nullptr when closed).
    TDatabase* Database() const { return database_; }

protected:
    const std::shared_ptr<Connection>& AcquireConnection() override;
    void InternalOpen(bool defineFields) override;
    void InternalClose() override;

private:
    friend class TDatabase;
    TDatabase* FindDatabaseOrRaise();
    TDatabase* FindDatabaseAgain();
    std::string databaseName_;
    std::string sessionName_ = "Default";
    TDatabase* database_ = nullptr;
    // The database the last open found, valid while no session or database
    // has come, gone, been renamed, moved or (dis)connected since.
    TDatabase* found_ = nullptr;
    unsigned foundGeneration_ = 0;
};

// Every row of one table, written back through statements made for it.
class TTable : public TQuery {
public:
    explicit TTable(ui::TComponent* AOwner);

    const std::string& TableName() const { return tableName_; }
    void SetTableName(const std::string& name);
    // Fields to order by, "A;B".
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const std::string& names);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

protected:
    std::string StatementText() const override;
    bool LiveWrites() const override { return !readOnly_; }
    std::string UpdateTableName() const override { return tableName_; }

private:
    std::string tableName_;
    std::string indexFieldNames_;
    bool readOnly_ = false;
};

}  // namespace db
