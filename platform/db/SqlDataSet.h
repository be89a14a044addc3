// Datasets over an SQL statement of the engine (the base of TQuery, TTable
// and TFDQuery) and the update object TUpdateSQL. The statement's bind
// variables are its Params; Open reads the first row of the result and the
// rest as they are asked for (TDataSet::FetchRows), with field types from
// the declared column types; a master data
// source fills parameters of the same names from its current row and
// reopens the dataset when that row changes. Changes are written through
// the update object (":FIELD" new value, ":OLD_FIELD" old value), or, for a
// live dataset without one, through statements made for the table its
// fields come from.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Params.h"
#include "platform/rtl/Strings.h"

struct sqlite3_value;
struct sqlite3_stmt;

namespace db {

class TUpdateSQL;

// The field type a result column gets: DATE is a date-time, every NUMBER a
// float (the driver reads no integers or BCD), VARCHAR2/CHAR strings,
// NVARCHAR2 wide strings, CLOB/LONG memos, BLOB/RAW blobs; ftUnknown when
// the engine knows no declared type (the rows decide).
TFieldType FieldTypeOfColumn(const ColumnInfo& column);

// True for a statement that is empty or holds only comments.
bool IsEmptyStatement(const std::string& sql);

class TSQLDataSet : public TDataSet, private OpenFetch {
public:
    explicit TSQLDataSet(ui::TComponent* AOwner);
    ~TSQLDataSet() override;

    // The statement as lines. A change closes the dataset; the parameters
    // follow the new text (values of parameters that keep their names stay).
    rtl::TStrings& SQL() { return sql_; }
    const rtl::TStrings& SQL() const { return sql_; }
    void SetSQL(const rtl::TStrings& lines) { sql_.Assign(lines); }
    TParams& Params() {
        if (paramsDirty_) EnsureParams();
        return params_;
    }
    int ParamCount() { return Params().Count(); }
    TParam* ParamByName(std::string_view name) { return Params().ParamByName(name); }
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool value) { paramCheck_ = value; }

    // Translates the statement (raising what the engine raises); Open and ExecSQL prepare as needed.
    void Prepare();
    void UnPrepare() { prepared_ = false; }
    bool Prepared() const { return prepared_; }
    // Runs a statement that returns no rows (PL/SQL blocks included);
    // output parameters take the values the engine wrote back.
    void ExecSQL();
    // Rows the last ExecSQL changed; -1 before any.
    long long RowsAffected() const { return rowsAffected_; }

    // Master: its current row fills the parameters of the same names.
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TUpdateSQL* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(TUpdateSQL* updateObject);
    bool RequestLive() const { return requestLive_; }
    void SetRequestLive(bool value) { requestLive_ = value; }
    bool AutoRefresh() const { return autoRefresh_; }
    void SetAutoRefresh(bool value) { autoRefresh_ = value; }

    // While rows remain to be read, the engine counts the statement's rows
    // (a COUNT over the same statement and values, once per open) instead
    // of reading them all; RecordCount once every row was read, or while
    // the cache holds changes not applied.
    int CountRecords() const override;

    // Locate on a dataset whose statement is ordered by orderExpr (an
    // expression of its result columns, ascending, a different value on
    // every row): the rows are read through the statement restricted to
    // orderExpr from the one found on; the rows before it keep their
    // numbers and are read when something goes to them (a screen or so
    // back from the first one read at a time, all of them from the top for
    // a row far up or First). A row within rowsAbove of the top is located
    // as Locate does. The rows before number rowsBefore
    // when rowsBefore (the rows the caller takes to come before the key,
    // such as the row's number before a reload) is not negative: the rows
    // are numbered so until an exact number is asked for (TDataSet::
    // SkipRows), then counted by the engine (and renumbered when others
    // came or went meanwhile); a negative rowsBefore has the engine count
    // them at once. With rowsBefore, orderValue (not null: the key's value
    // of orderExpr as the caller takes it to be, such as the row's before a
    // reload) spares the statement that finds the key's value when the rows
    // from that value on start with the key; otherwise the key is found as
    // without it. False (nothing moves) when no row has that key. A
    // dataset that cannot skip (rows already read past, changes pending,
    // forward-only) locates as Locate.
    bool LocateInOrder(const std::string& keyField, const rtl::Variant& keyValue, const std::string& orderExpr,
                       int rowsAbove, int rowsBefore = -1, const rtl::Variant& orderValue = rtl::Null());

    // The engine connection of the open dataset (nullptr when closed).
    const std::shared_ptr<Connection>& EngineConnection() const { return conn_; }
    // Runs one statement of this dataset's writes with the given values;
    // inside an apply without a transaction of the caller's, the first one
    // starts a transaction that the apply commits or rolls back. With
    // checkOneRow, a statement (not a block) must change exactly one row.
    long long ExecUpdateStatement(const std::string& sql, const TParams& params, bool checkOneRow);

protected:
    // The connection to run on (opening the database when needed).
    virtual const std::shared_ptr<Connection>& AcquireConnection() = 0;
    virtual std::string StatementText() const {
        // Joined once after each change of the lines: an open reads them
        // for its parameters and its statement.
        if (!sqlTextKnown_) {
            sqlText_ = sql_.Text();
            sqlTextKnown_ = true;
        }
        return sqlText_;
    }
    // Whether the dataset writes rows itself when it has no update object.
    virtual bool LiveWrites() const { return requestLive_; }
    // The table written without an update object ("" : the table of the
    // first field), and its key fields ("A;B"; "" : the primary key, else
    // every column that is not a large object).
    virtual std::string UpdateTableName() const { return {}; }
    virtual std::string KeyFieldNames() const { return {}; }
    // A subclass whose StatementText changed for another reason than the SQL lines.
    void StatementTextChanged() { kept_.Clear(); }

    void InternalOpen(bool defineFields) override;
    // Inline, for the subclasses' closes.
    void InternalClose() override {
        if (fetch_) [[unlikely]] ReleaseFetch();
        if (fetchError_) [[unlikely]] fetchError_ = nullptr;
        SetFetching(false);
        engineCount_ = -1;
        conn_.reset();
    }
    void FetchRows(size_t count) override;
    void RecallRows() override;
    bool RecallLastRows(size_t count) override;
    size_t CountSkipped() override;
    bool CanWriteDirectly() const override;
    void ApplyRecord(TUpdateKind kind) override;
    void BeginApply() override;
    void EndApply(bool succeeded) override;

private:
    friend class TUpdateSQL;
    class TLines : public rtl::TStringList {
    public:
        explicit TLines(TSQLDataSet& owner) : owner_(owner) {}

    protected:
        void Changed() override;

    private:
        TSQLDataSet& owner_;
    };
    class TMasterLink : public ui::TDataLink {
    public:
        explicit TMasterLink(TSQLDataSet& detail) : detail_(detail) {}

    protected:
        void ActiveChanged() override { detail_.MasterChanged(); }
        void DataSetChanged() override { detail_.MasterChanged(); }
        void RecordChanged(const std::string& fieldName) override {
            if (fieldName.empty()) detail_.MasterChanged();
        }

    private:
        TSQLDataSet& detail_;
    };
    struct TWriteColumn {
        int Slot;
        std::string Column;
    };

    void SQLChanged();
    void EnsureParams();
    // The open's statement: the last open's again while the text and connection are unchanged.
    std::unique_ptr<Statement> PrepareStatement();
    TDataSet* MasterDataSet() const;
    // Fills parameters from the master's row; returns the values used.
    std::map<std::string, rtl::Variant> ApplyMasterParams();
    void MasterChanged();
    // A column's value (of SQLite type type) into a cell, as the field's type keeps it (reader: how).
    void ReadCell(sqlite3_value* value, int type, int reader, TCell& cell);
    // The same as a row keeps it: its 8 bytes and type code.
    std::uint64_t ReadValue(sqlite3_value* value, int type, int reader, std::uint8_t& code);
    // The open of a prepared statement that has run (Execute): fields, the
    // column readers, and its first rows.
    void OpenResult(std::unique_ptr<Statement> st, bool defineFields);
    // An open that is the last one's again, known to give one row at most,
    // run on the kept SQLite statement itself; false when it is not that case
    // (nothing done then but the connection acquired).
    bool OpenKept();
    // OpenKept's statement after its first step (rc) when SQLite prepared it
    // again: the ordinary open reads on from it (and makes again the fields
    // that cannot serve).
    [[gnu::cold]] void AdoptKept(sqlite3_stmt* raw, int rc);
    // The rest of InternalOpen: the statement prepared, bound and run, and its result read.
    void OpenStatement(bool defineFields);
    // Binds the parameters into the kept query's SQLite statement st; its
    // places found again (MakeKeptBinds) when the query or the names changed,
    // values other than integers and the binds no parameter gives out of line.
    void BindKept(sqlite3_stmt* st);
    [[gnu::cold]] void MakeKeptBinds(sqlite3_stmt* st);
    [[gnu::noinline]] void BindKeptValue(sqlite3_stmt* st, int index, const TParam& p);
    [[gnu::noinline]] void BindKeptNulls(sqlite3_stmt* st);
    // Which column reads write values of their column's type (TColumnRead::Fits), after BeginRows.
    void FitReads();
    // Reads the statement's current row into a new row; stride: ValueStride's
    // for the statement's rows (0: each value asked of SQLite).
    void ReadRow(sqlite3_stmt* raw, std::ptrdiff_t stride);
    // The distance between a row's values, when SQLite keeps them as one
    // array holding every column read (0 when not, or for a single column).
    std::ptrdiff_t ValueStride(sqlite3_stmt* raw) const;
    void ReadRowValues(const Statement& st);
    void ReadCellValue(const Value& v, int reader, TCell& cell);
    // Reads rows of the open statement until count are visible; ends the fetch at the last row.
    void ReadRows(size_t count);
    // The same from st; false when its rows ended (st left as it is).
    bool ReadRowsOf(Statement& st, size_t count);
    void CompleteFetch() noexcept override;
    // Finishes the open statement and leaves the connection's open fetches.
    void ReleaseFetch() noexcept;
    void ApplyGenerated(TUpdateKind kind);
    std::vector<TWriteColumn> WriteColumns(std::string& table) const;
    std::vector<std::string> PrimaryKey(const std::string& table);

    TLines sql_;
    TParams params_;
    bool paramsDirty_ = true;
    bool paramCheck_ = true;
    bool prepared_ = false;
    long long rowsAffected_ = -1;
    TMasterLink masterLink_;
    std::map<std::string, rtl::Variant> masterValues_;
    bool refreshingFromMaster_ = false;
    TUpdateSQL* updateObject_ = nullptr;
    bool requestLive_ = false;
    bool autoRefresh_ = false;
    std::shared_ptr<Connection> conn_;
    PreparedText kept_;  // the query of the last open
    mutable std::string sqlText_;  // the lines joined, while sqlTextKnown_
    mutable bool sqlTextKnown_ = false;
    int applyDepth_ = 0;
    bool applyOwnsTransaction_ = false;
    std::map<std::string, std::vector<std::string>> primaryKeys_;  // by upper-case table
    // The result columns of the last open that defined fields, and the fields' definitions then.
    std::shared_ptr<const std::vector<ColumnInfo>> lastColumns_;
    std::vector<TColumnDef> lastDefs_;
    bool fetchListsReusable_ = false;  // fetchMap_ and fetchReads_ (below) are those of a reused result's fields
    // The statement of a fetch on demand, its columns' fields, and how each
    // value of a row is read (chosen once per open): a column with a field
    // by its reader, a field no column fills as a null.
    struct TColumnRead {
        int Column;
        int Reader;
        std::ptrdiff_t Slot;
        // For the rows of one ReadRows: the column's type is the code of
        // its common case (a number, a short text), written without it.
        bool Fits = false;
    };
    std::unique_ptr<Statement> fetch_;
    std::vector<int> fetchMap_;
    std::vector<TColumnRead> fetchReads_;
    std::vector<int> fetchNulls_;
    bool fetchSlotRepeats_ = false;  // two columns of fetchReads_ fill one field
    // The RowTypesVersion the Fits flags of fetchReads_ were set for (0: none).
    std::uint64_t fitsVersion_ = 0;
    // A kept statement's ValueStride for fetchReads_, seen on strideOf_
    // (nullptr: none since the last ordinary open built the reads).
    sqlite3_stmt* strideOf_ = nullptr;
    std::ptrdiff_t keptStride_ = 0;
    // The order of the rows skipped before the first one kept (LocateInOrder) and that row's value of it.
    std::string skipOrder_;
    Value skipFrom_;
    mutable long long engineCount_ = -1;  // the engine's count of this open's rows, -1 when not asked
    std::exception_ptr fetchError_;  // from a completion the connection asked for; raised where the rows are needed
    bool inFetch_ = false;
    // Where the parameters go in the kept query's SQLite statements, made
    // for that query and the parameters' names (OpenKept): each one's
    // SQLite index (0: none), and the indexes no parameter gives (bound null);
    // Checked: the parameters' NamesVersion when they last had those names.
    struct TKeptBinds {
        std::shared_ptr<const ora::Translation> Query;
        std::uint64_t Checked = UINT64_MAX;
        std::vector<std::string> Names;
        std::vector<int> Indexes;
        std::vector<int> Nulls;
    };
    TKeptBinds keptBinds_;
};

// A write of a changed row refused because another session changed the
// columns it would write (or deleted the row) since the row was read.
class EUpdateConflict : public rtl::EDatabaseError {
public:
    EUpdateConflict(const std::string& message, bool deleted, std::vector<std::string> fields)
        : rtl::EDatabaseError(message), Deleted(deleted), Fields(std::move(fields)) {}
    bool Deleted;                     // the row is gone
    std::vector<std::string> Fields;  // the display labels of the fields changed meanwhile
};

// The statements that write a dataset's changes. Each may be empty or hold
// only comments: then nothing is sent for that kind of change.
class TUpdateSQL : public ui::TComponent {
public:
    explicit TUpdateSQL(ui::TComponent* AOwner);
    ~TUpdateSQL() override;

    rtl::TStrings& ModifySQL() { return sql_[ukModify]; }
    rtl::TStrings& InsertSQL() { return sql_[ukInsert]; }
    rtl::TStrings& DeleteSQL() { return sql_[ukDelete]; }
    rtl::TStrings& SQL(TUpdateKind kind) { return sql_[kind]; }
    void SetSQL(TUpdateKind kind, const rtl::TStrings& lines) { sql_[kind].Assign(lines); }
    TSQLDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TSQLDataSet* dataSet);

    // The parameters of a statement, as its text now reads.
    TParams& Params(TUpdateKind kind);
    // From the dataset's row being written: :FIELD the new value, :OLD_FIELD the old one.
    void SetParams(TUpdateKind kind);
    // Runs the statement: "Update failed" unless it changes exactly one row (blocks excepted).
    void ExecSQL(TUpdateKind kind);
    void Apply(TUpdateKind kind);

    // With ChangedOnly, a changed row runs the modify statement with only
    // the assignments of its SET whose fields changed (and those that name
    // no field, the statement's own rules), each where the column still
    // holds the value its field was read with: a column another session
    // changed since is not put back, and the write is refused with
    // EUpdateConflict. A statement that is no UPDATE ... SET ... WHERE
    // runs as written.
    bool ChangedOnly() const { return changedOnly_; }
    void SetChangedOnly(bool value) { changedOnly_ = value; }

private:
    friend class TSQLDataSet;
    // From the dataset's row being written into params: :FIELD the new value, :OLD_FIELD the old one.
    void FillParams(TParams& params);
    // The modify statement as ChangedOnly runs it; false when it runs as written.
    bool ApplyChanged();
    bool changedOnly_ = false;
    rtl::TStringList sql_[3];
    TParams params_[3];
    std::string parsedText_[3];
    TSQLDataSet* dataSet_ = nullptr;
};

}  // namespace db
