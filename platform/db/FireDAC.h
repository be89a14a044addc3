// The second, autocommit database session: TFDConnection logs in by itself
// (Params Database = the server name, User_Name, Password) on the same
// embedded database and commits every statement at once, outside the
// host's transaction; TFDQuery is the query surface of TQuery on it. A
// query without an update object writes its rows through statements made
// for the table its fields come from, and confirms its cached changes as
// soon as they are applied.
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

class TFDQuery;

struct TFDResourceOptions {
    bool AutoReconnect = false;  // accepted
};

struct TFDFetchOptions {
    enum TFDFetchMode { fmOnDemand, fmAll, fmManual, fmExactRecsMax };
    TFDFetchMode Mode = fmOnDemand;  // fmAll reads every row at the open; the others read on demand
};

struct TFDUpdateOptions {
    std::string UpdateTableName;   // "" : the table of the first field
    std::string KeyFields;         // "A;B"; "" : the table's primary key
    bool ReadOnly = false;
    bool AutoCommitUpdates = true; // a successful ApplyUpdates confirms the changes
};

class TFDConnection : public ui::TComponent {
public:
    explicit TFDConnection(ui::TComponent* AOwner);
    ~TFDConnection() override;

    // name=value lines: Database, User_Name, Password, DriverID and any other.
    rtl::TStrings& Params() { return params_; }
    const rtl::TStrings& Params() const { return params_; }
    std::string Database() const { return params_.Values("Database"); }
    std::string UserName() const { return params_.Values("User_Name"); }
    const std::string& DriverName() const { return driverName_; }
    void SetDriverName(const std::string& name) { driverName_ = name; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool value) { loginPrompt_ = value; }
    TFDResourceOptions ResourceOptions;

    bool Connected() const { return conn_ != nullptr; }
    void SetConnected(bool value) { value ? Open() : Close(); }
    // Logs in, then runs AfterConnect (a failure there closes the connection again).
    void Open();
    void Close();
    const std::shared_ptr<Connection>& EngineConnection() const { return conn_; }

    bool InTransaction() const { return conn_ && conn_->InTransaction(); }
    void StartTransaction();
    void Commit();
    void Rollback();
    // Runs one statement (opening the connection when needed); returns the rows it changed.
    long long ExecSQL(const std::string& sql, const std::vector<rtl::Variant>& values = {});
    int DataSetCount() const { return static_cast<int>(dataSets_.size()); }

    ui::TNotifyEvent BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

private:
    friend class TFDQuery;
    void CheckConnected() const;
    std::string driverName_;
    bool loginPrompt_ = true;
    rtl::TStringList params_;
    std::shared_ptr<Connection> conn_;
    std::vector<TFDQuery*> dataSets_;
};

class TFDQuery : public TSQLDataSet {
public:
    explicit TFDQuery(ui::TComponent* AOwner);
    ~TFDQuery() override;

    TFDConnection* Connection() const { return connection_; }
    void SetConnection(TFDConnection* connection);
    TFDUpdateOptions UpdateOptions;
    TFDFetchOptions FetchOptions;
    TFDResourceOptions ResourceOptions;

    using TSQLDataSet::ExecSQL;
    using TSQLDataSet::Open;
    // Replaces the statement and opens, or runs it.
    void Open(const std::string& sql);
    long long ExecSQL(const std::string& sql);
    // Applies the cached changes and, with AutoCommitUpdates, confirms them.
    void ApplyUpdates() override;
    // The form with the error limit: raises at the first failure; returns 0.
    int ApplyUpdates(int maxErrors);

protected:
    const std::shared_ptr<db::Connection>& AcquireConnection() override;
    void InternalOpen(bool defineFields) override;
    void InternalClose() override;
    bool LiveWrites() const override { return !UpdateOptions.ReadOnly; }
    std::string UpdateTableName() const override { return UpdateOptions.UpdateTableName; }
    std::string KeyFieldNames() const override { return UpdateOptions.KeyFields; }

private:
    friend class TFDConnection;
    TFDConnection* connection_ = nullptr;
    bool attached_ = false;
};

}  // namespace db
