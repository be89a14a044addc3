// SQL datasets and update objects (see SqlDataSet.h). Open runs the
// statement and reads its first row; the statement stays open on the
// engine, registered with its connection, until the last row is read, the
// connection completes it before a write, or the dataset closes.
#include "platform/db/SqlDataSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/db/translator/Catalog.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/db/translator/Translator.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

namespace db {

using rtl::Variant;

namespace {

// How a column's values become field values while rows are read.
enum class TReader { Float, Integer, Small, Word, Large, Bcd, Boolean, Text, DateTime, Date, Time, Bytes, Raw };

TReader ReaderFor(TFieldType type) {
    switch (type) {
    case ftFloat: case ftCurrency: case ftFMTBcd: return TReader::Float;
    case ftInteger: case ftAutoInc: return TReader::Integer;
    case ftSmallint: return TReader::Small;
    case ftWord: return TReader::Word;
    case ftLargeint: return TReader::Large;
    case ftBCD: return TReader::Bcd;
    case ftBoolean: return TReader::Boolean;
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftWideMemo: return TReader::Text;
    case ftDateTime: case ftTimeStamp: return TReader::DateTime;
    case ftDate: return TReader::Date;
    case ftTime: return TReader::Time;
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: return TReader::Bytes;
    case ftUnknown: break;
    }
    return TReader::Raw;
}

// A column's value as a number, texts read by Oracle's implicit conversion.
double NumberOf(sqlite3_value* v, int type) {
    if (type == SQLITE_INTEGER) return static_cast<double>(sqlite3_value_int64(v));
    if (type == SQLITE_FLOAT) return sqlite3_value_double(v);
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return Value(std::string(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(v)))).AsDouble();
}

// The column's text (numbers as Oracle prints them), or a blob's bytes.
std::string TextOf(sqlite3_value* v, int type) {
    if (type == SQLITE_FLOAT) return OracleNumberText(sqlite3_value_double(v));
    if (type == SQLITE_BLOB) {
        const char* p = static_cast<const char*>(sqlite3_value_blob(v));
        return p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string(t, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string();
}

std::string Upper(const std::string& s) { return ora::UpperAscii(s); }

// A column name as SQL text: plain upper-case names as they are, others quoted.
std::string QuoteColumn(const std::string& name) {
    bool plain = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name) plain = plain && (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#');
    if (plain) return name;
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The field descriptions of results seen lately, per thread. Every open of
// a statement the connection keeps prepared gets the same immutable column
// list (a new one once the statement is prepared again, as after a change
// of the schema), so a new dataset on a text opened before builds its
// fields from the descriptions made then. An entry serves while its list
// lives: a list that died and whose address came back is another list.
template <class Def>
struct TColumnDefs {
    std::weak_ptr<const std::vector<ColumnInfo>> Owner;
    const std::vector<ColumnInfo>* Columns = nullptr;
    std::vector<Def> Defs;
    bool AnyUndecided = false;  // a column the rows type
};

template <class Def>
void DescribeColumns(const std::vector<ColumnInfo>& columns, TColumnDefs<Def>& out) {
    out.Defs.clear();
    out.Defs.reserve(columns.size());
    out.AnyUndecided = false;
    for (const ColumnInfo& c : columns) {
        Def d;
        d.Name = c.Name;
        d.Type = FieldTypeOfColumn(c);
        d.Size = d.Type == ftString || d.Type == ftWideString ? (rtl::SameText(c.Origin, "rowid") ? 18 : c.Size) : 0;
        if (!c.Table.empty()) {
            d.Origin.reserve(c.Table.size() + 1 + c.Origin.size());
            d.Origin.append(c.Table).append(1, '.').append(c.Origin);
        }
        out.AnyUndecided = out.AnyUndecided || d.Type == ftUnknown;
        out.Defs.push_back(std::move(d));
    }
}

template <class Def>
const TColumnDefs<Def>& ColumnDefsOf(const std::shared_ptr<const std::vector<ColumnInfo>>& columns) {
    constexpr size_t kKept = 16;
    thread_local std::array<TColumnDefs<Def>, kKept> kept;
    thread_local size_t next = 0;
    for (const TColumnDefs<Def>& e : kept)
        if (e.Columns == columns.get() && !e.Owner.expired()) return e;
    TColumnDefs<Def>& e = kept[next];
    next = (next + 1) % kKept;
    e.Owner = columns;
    e.Columns = columns.get();
    DescribeColumns(*columns, e);
    return e;
}

bool SameValue(const Variant& a, const Variant& b) {
    bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
    if (an || bn) return an == bn;
    if (a.IsStr() != b.IsStr()) return false;
    return a == b;
}

}  // namespace

TFieldType FieldTypeOfColumn(const ColumnInfo& column) {
    if (rtl::SameText(column.Origin, "rowid")) return ftString;
    // Names in any case, compared in place (a result has a column of each);
    // only the names of the type's length are compared.
    const std::string_view b = column.BaseType;
    auto is = [&](std::string_view name) { return rtl::SameText(b, name); };
    switch (b.size()) {
        case 0: return ftUnknown;
        case 3:
            if (is("INT")) return ftFloat;
            if (is("RAW")) return ftBlob;
            break;
        case 4:
            if (is("DATE")) return ftDateTime;
            if (is("REAL")) return ftFloat;
            if (is("CHAR") || is("TEXT")) return ftString;
            if (is("CLOB") || is("LONG")) return ftMemo;
            if (is("BLOB")) return ftBlob;
            break;
        case 5:
            if (is("FLOAT")) return ftFloat;
            if (is("NCHAR")) return ftWideString;
            if (is("NCLOB")) return ftWideMemo;
            if (is("BFILE")) return ftBlob;
            break;
        case 6:
            if (is("NUMBER")) return ftFloat;
            break;
        case 7:
            if (is("INTEGER") || is("DECIMAL") || is("NUMERIC")) return ftFloat;
            if (is("VARCHAR")) return ftString;
            if (is("BOOLEAN")) return ftBoolean;
            break;
        case 8:
            if (is("VARCHAR2")) return ftString;
            if (is("SMALLINT")) return ftFloat;
            if (is("NVARCHAR")) return ftWideString;
            if (is("LONG RAW")) return ftBlob;
            break;
        case 9:
            if (is("CHARACTER")) return ftString;
            if (is("NVARCHAR2")) return ftWideString;
            break;
        case 12:
            if (is("BINARY_FLOAT")) return ftFloat;
            break;
        case 13:
            if (is("BINARY_DOUBLE")) return ftFloat;
            break;
        case 16:
            if (is("DOUBLE PRECISION")) return ftFloat;
            break;
        default: break;
    }
    if (b.size() >= 9 && rtl::SameText(b.substr(0, 9), "TIMESTAMP")) return ftTimeStamp;
    return ftUnknown;
}

bool IsEmptyStatement(const std::string& sql) {
    try {
        for (const auto& t : ora::Tokenize(sql))
            if (t.Kind != ora::TokenKind::End) return false;
        return true;
    } catch (const rtl::Exception&) {
        // Unterminated text is a statement (that fails when it runs).
        return false;
    }
}

// ------------------------------------------------------------ TSQLDataSet

void TSQLDataSet::TLines::Changed() {
    rtl::TStringList::Changed();
    owner_.SQLChanged();
}

TSQLDataSet::TSQLDataSet(ui::TComponent* AOwner) : TDataSet(AOwner), sql_(*this), params_(this), masterLink_(*this) {}

TSQLDataSet::~TSQLDataSet() {
    ReleaseFetch();
    masterLink_.SetDataSource(nullptr);
    if (updateObject_ && updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
}

void TSQLDataSet::SQLChanged() {
    Close();
    sqlTextKnown_ = false;
    paramsDirty_ = true;
    prepared_ = false;
    // The text set again as it was (a reload that starts from its text)
    // keeps what its last run prepared; within an update of the lines (a
    // SetText) that is known when the update ends.
    if (sql_.UpdateCount() > 0) return;
    if (!kept_.Query() || kept_.Query()->Text != StatementText()) kept_.Clear();
}

std::unique_ptr<Statement> TSQLDataSet::PrepareStatement() {
    if (auto st = conn_->PrepareAgain(kept_)) return st;
    return conn_->Prepare(StatementText(), kept_);
}

void TSQLDataSet::EnsureParams() {
    if (!paramsDirty_) return;
    if (paramCheck_) params_.ParseSQL(StatementText());
    paramsDirty_ = false;
}

TDataSource* TSQLDataSet::DataSource() const { return static_cast<TDataSource*>(masterLink_.DataSource()); }

void TSQLDataSet::SetDataSource(TDataSource* source) {
    if (source && source->DataSet() == this) DatabaseError("Circular datalinks are not allowed", this);
    masterLink_.SetDataSource(source);
}

TDataSet* TSQLDataSet::MasterDataSet() const {
    TDataSource* s = DataSource();
    TDataSet* m = s ? s->DataSet() : nullptr;
    return m && m->Active() ? m : nullptr;
}

std::map<std::string, Variant> TSQLDataSet::ApplyMasterParams() {
    std::map<std::string, Variant> used;
    TDataSet* master = MasterDataSet();
    if (!master) return used;
    for (int i = 0; i < params_.Count(); ++i) {
        TParam* p = params_[i];
        if (TField* f = master->FindField(p->Name())) {
            Variant v = f->Value();
            p->AssignFieldValue(f, v);
            used[Upper(p->Name())] = v;
        }
    }
    return used;
}

void TSQLDataSet::MasterChanged() {
    if (!Active() || refreshingFromMaster_) return;
    TDataSet* master = MasterDataSet();
    if (!master) return;
    bool changed = false;
    for (int i = 0; i < params_.Count() && !changed; ++i) {
        TParam* p = params_[i];
        if (TField* f = master->FindField(p->Name())) {
            auto it = masterValues_.find(Upper(p->Name()));
            changed = it == masterValues_.end() || !SameValue(it->second, f->Value());
        }
    }
    if (!changed) return;
    refreshingFromMaster_ = true;
    try {
        Close();
        Open();
    } catch (...) {
        refreshingFromMaster_ = false;
        throw;
    }
    refreshingFromMaster_ = false;
}

void TSQLDataSet::Prepare() {
    EnsureParams();
    AcquireConnection()->Prepare(StatementText());
    prepared_ = true;
}

void TSQLDataSet::ExecSQL() {
    CheckInactive();
    auto conn = AcquireConnection();
    EnsureParams();
    ApplyMasterParams();
    auto st = conn->Prepare(StatementText());
    params_.BindTo(*st);
    st->Execute();
    if (st->IsQuery()) st->Close();
    rowsAffected_ = st->RowsAffected();
    prepared_ = true;
    for (int i = 0; i < params_.Count(); ++i) {
        TParam* p = params_[i];
        int index = st->ParamIndex(p->Name());
        if (index < 0 || p->ParamType() == ptInput) continue;
        const Value& v = st->Param(index);
        if (!(v == p->EngineValue())) p->SetEngineValue(v);
    }
}

void TSQLDataSet::ReadCell(sqlite3_value* v, int type, int reader, TCell& cell) {
    auto number = [&] { return NumberOf(v, type); };
    auto text = [&] {
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            // Taken straight from the engine's buffer into the text store.
            const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
            SetCellText(cell, static_cast<const char*>(p), static_cast<size_t>(sqlite3_value_bytes(v)));
        } else {
            std::string t = TextOf(v, type);
            SetCellText(cell, t.data(), t.size());
        }
    };
    switch (static_cast<TReader>(reader)) {
    case TReader::Float:
        cell.Type = rtl::varDouble;
        cell.D = number();
        return;
    case TReader::Integer:
        cell.Type = rtl::varInteger;
        cell.I = static_cast<std::int32_t>(std::llround(number()));
        return;
    case TReader::Small:
        cell.Type = rtl::varSmallint;
        cell.I = static_cast<std::int16_t>(std::llround(number()));
        return;
    case TReader::Word:
        cell.Type = rtl::varWord;
        cell.I = static_cast<std::uint16_t>(std::llround(number()));
        return;
    case TReader::Large:
        cell.Type = rtl::varInt64;
        cell.I = type == SQLITE_INTEGER ? sqlite3_value_int64(v) : std::llround(number());
        return;
    case TReader::Bcd:
        cell.Type = rtl::varCurrency;
        cell.I = rtl::Currency(number()).Raw();
        return;
    case TReader::Boolean: {
        bool b;
        if (type == SQLITE_TEXT) {
            std::string t = rtl::Trim(TextOf(v, type));
            if (!rtl::TryStrToBool(t, b)) b = rtl::SameText(t, "S") || rtl::SameText(t, "T") || rtl::SameText(t, "Y");
        } else {
            b = number() != 0;
        }
        cell.Type = rtl::varBoolean;
        cell.I = b ? 1 : 0;
        return;
    }
    case TReader::Text:
    case TReader::Bytes: text(); return;
    case TReader::DateTime:
    case TReader::Date:
    case TReader::Time: {
        rtl::TDateTime dt;
        if (type == SQLITE_TEXT) {
            if (!rtl::TryStrToDateTime(TextOf(v, type), dt)) {
                text();
                return;
            }
        } else {
            dt = number();
        }
        if (static_cast<TReader>(reader) == TReader::Date) dt = rtl::DateOf(dt);
        if (static_cast<TReader>(reader) == TReader::Time) dt = rtl::TimeOf(dt);
        cell.Type = rtl::varDate;
        cell.D = dt;
        return;
    }
    case TReader::Raw:
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            cell.Type = rtl::varDouble;
            cell.D = number();
        } else {
            text();
        }
        return;
    }
}

[[gnu::always_inline]] inline bool TSQLDataSet::OpenKept() {
    // The last open's query again on the same result and fields, one row at
    // most: bound, stepped once and reset here, the row written straight
    // into the rows, with no Statement and no fetch. It ends as the
    // ordinary open below would for that query, and whatever this way does
    // not cover goes that way: before the step by returning false, after it
    // by handing the statement over as the ordinary open would hold it then.
    if (!kept_.OneRow() || !fetchListsReusable_ || !lastColumns_ || paramsDirty_ || masterLink_.DataSource() ||
        !masterValues_.empty() || !FieldsReusable(lastDefs_.size()))
        return false;
    Connection& conn = *conn_;
    sqlite3_stmt* const raw = kept_.TakeIdle(conn, lastColumns_);
    if (!raw) return false;
    try {
        BindKept(raw);
    } catch (...) {
        kept_.GiveBack(conn, raw);
        throw;
    }
    PreparedText::BeforeStep(conn);
    const int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) [[unlikely]] kept_.FailStep(conn, raw, rc);
    // A statement SQLite had to prepare again met a changed schema (the key
    // may be gone): the ordinary open reads on from this step, and makes
    // again the fields that cannot serve.
    if (sqlite3_stmt_status(raw, SQLITE_STMTSTATUS_REPREPARE, 0) != 0) [[unlikely]] {
        AdoptKept(raw, rc);
        return true;
    }
    // The fields were seen reusable above, and neither the binds nor the step touch them.
    BringBackFields();
    prepared_ = true;
    BeginSameRows();
    if (fitsVersion_ != RowTypesVersion()) [[unlikely]] FitReads();
    if (rc == SQLITE_ROW) [[likely]] {
        // A kept query selects from one table (one array of values per
        // row): the stride seen on one of its statements holds for them
        // all, as long as the reads are the same.
        if (raw != strideOf_) [[unlikely]] {
            keptStride_ = ValueStride(raw);
            strideOf_ = raw;
        }
        try {
            ReadRow(raw, keptStride_);
        } catch (...) {
            kept_.GiveBack(conn, raw);
            throw;
        }
    }
    sqlite3_reset(raw);
    kept_.Release(conn, raw);
    SetFetching(false);
    return true;
}

void TSQLDataSet::AdoptKept(sqlite3_stmt* raw, int rc) { OpenResult(kept_.Adopt(*conn_, raw, rc), true); }

int TSQLDataSet::CountRecords() const {
    if (!Active() || !Fetching() || !conn_ || State() != dsBrowse || UpdatesPending()) return RecordCount();
    if (engineCount_ < 0 || SkippedCountAssumed()) {
        try {
            // Rows skipped by an assumed count are counted in the same pass.
            const bool skipped = SkippedCountAssumed();
            auto st = conn_->Prepare(skipped ? "SELECT COUNT(*), COUNT(CASE WHEN " + skipOrder_ + " < :ZEPRA_ORDEM THEN 1 END) FROM (" +
                                                   StatementText() + ")"
                                             : "SELECT COUNT(*) FROM (" + StatementText() + ")");
            params_.BindTo(*st);
            if (skipped) st->SetParam("ZEPRA_ORDEM", skipFrom_);
            st->Execute();
            const bool row = st->Next();
            engineCount_ = row ? st->ColumnInt64(0) : 0;
            if (skipped) const_cast<TSQLDataSet*>(this)->SetSkippedCount(row ? static_cast<size_t>(st->ColumnInt64(1)) : 0);
            st->Close();
        } catch (const std::exception&) {
            // A statement the engine cannot count as a subquery: its rows count.
            return RecordCount();
        }
    }
    // Rows read since may have ended the fetch: then they are the count.
    if (!Fetching()) return RecordCount();
    return static_cast<int>(std::max<long long>(engineCount_, StoredRowCount()));
}

[[gnu::hot]] void TSQLDataSet::InternalOpen(bool defineFields) {
    // A close released the last open's fetch: only a refresh finds one here.
    if (fetch_ || fetchError_) [[unlikely]] {
        [this]() __attribute__((noinline, cold)) {
            ReleaseFetch();
            fetchError_ = nullptr;
        }();
    } else {
        SetFetching(false);
    }
    engineCount_ = -1;
    if (defineFields || !conn_) conn_ = AcquireConnection();
    if (defineFields && OpenKept()) [[likely]] return;
    OpenStatement(defineFields);
}

void TSQLDataSet::OpenStatement(bool defineFields) {
    EnsureParams();
    if (masterLink_.DataSource() || !masterValues_.empty()) masterValues_ = ApplyMasterParams();
    auto st = PrepareStatement();
    if (!st->IsQuery()) DatabaseError("Error creating cursor handle", this);
    params_.BindTo(*st);
    st->Execute();
    OpenResult(std::move(st), defineFields);
}

void TSQLDataSet::MakeKeptBinds(sqlite3_stmt* raw) {
    // Made again for this query and these names, as Statement::ParamIndex
    // finds them; the statement's other binds are null, as a Statement's.
    TKeptBinds& binds = keptBinds_;
    binds.Query = kept_.Query();
    binds.Names.clear();
    binds.Indexes.clear();
    const int count = sqlite3_bind_parameter_count(raw);
    std::vector<bool> given(static_cast<size_t>(count) + 1, false);
    for (int i = 0; i < params_.Count(); ++i) {
        binds.Names.push_back(params_[i]->Name());
        int index = kept_.BindIndex(params_[i]->Name());
        if (index > count) index = 0;
        binds.Indexes.push_back(index);
        given[static_cast<size_t>(index)] = true;
    }
    binds.Nulls.clear();
    for (int index = 1; index <= count; ++index)
        if (!given[static_cast<size_t>(index)]) binds.Nulls.push_back(index);
}

void TSQLDataSet::BindKeptValue(sqlite3_stmt* raw, int index, const TParam& p) { BindValue(raw, index, p.EngineValue(), true); }

void TSQLDataSet::BindKeptNulls(sqlite3_stmt* raw) {
    for (const int index : keptBinds_.Nulls) sqlite3_bind_null(raw, index);
}

[[gnu::always_inline]] inline void TSQLDataSet::BindKept(sqlite3_stmt* raw) {
    TKeptBinds& binds = keptBinds_;
    // The places hold while the query is the same and the parameters have
    // the same names (not compared again while the list counts no change).
    if (binds.Query != kept_.Query() || (binds.Checked != params_.NamesVersion() && !params_.Named(binds.Names))) [[unlikely]]
        MakeKeptBinds(raw);
    binds.Checked = params_.NamesVersion();
    // Straight from the values: an integer as it is, any other value as a
    // Statement binds it, texts copied (the statement may be handed over).
    const size_t n = binds.Indexes.size();
    for (size_t i = 0; i < n; ++i) {
        const int index = binds.Indexes[i];
        if (index <= 0) continue;
        const TParam& p = *params_[static_cast<int>(i)];
        std::int64_t whole;
        if (p.EngineInteger(whole)) [[likely]] sqlite3_bind_int64(raw, index, whole);
        else BindKeptValue(raw, index, p);
    }
    if (!binds.Nulls.empty()) [[unlikely]] BindKeptNulls(raw);
}

void TSQLDataSet::OpenResult(std::unique_ptr<Statement> st, bool defineFields) {
    prepared_ = true;
    strideOf_ = nullptr;
    const int n = st->ColumnCount();
    // The column->field map and the readers are rebuilt in the lists of the
    // last open (no allocation when the result is as wide as then).
    std::vector<int>& map = fetchMap_;
    std::vector<bool> undecided;  // columns typed by their rows (none on a reused result)
    const bool reused = defineFields && st->Columns() == lastColumns_ && ReuseFields(lastDefs_);
    if (reused && fetchListsReusable_) {
        // The same result and fields as at the last open: so are its map and readers.
    } else if (reused) {
        // The same result as at the last open: its fields serve again.
        map.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) map[static_cast<size_t>(i)] = i;
    } else if (defineFields) {
        const TColumnDefs<TColumnDef> none;  // a statement without columns
        const TColumnDefs<TColumnDef>& described = st->Columns() ? ColumnDefsOf<TColumnDef>(st->Columns()) : none;
        const std::vector<TColumnDef>& defs = described.Defs;
        undecided.assign(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i) undecided[static_cast<size_t>(i)] = defs[static_cast<size_t>(i)].Type == ftUnknown;
        map = DefineFields(defs);
        // Fields typed by the rows read may differ at the next open: those are
        // made again. The next open reads only the width of lastDefs_.
        lastColumns_ = described.AnyUndecided ? nullptr : st->Columns();
        lastDefs_.resize(described.AnyUndecided ? 0 : defs.size());
    } else {
        // A refresh reads into the fields of the open; columns go by name.
        map.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const TField* f = FindField(st->Column(i).Name);
            map[static_cast<size_t>(i)] = f ? f->Index() : -1;
        }
    }
    if (!(reused && fetchListsReusable_)) {
        // Each column's reader, by its field's type; a column without a field is not read.
        fetchReads_.clear();
        fetchSlotRepeats_ = false;
        fitsVersion_ = 0;
        std::vector<bool> filled(static_cast<size_t>(FieldCount()), false);
        for (int i = 0; i < n; ++i) {
            const int slot = map[static_cast<size_t>(i)];
            if (slot < 0) continue;
            fetchReads_.push_back({i, static_cast<int>(ReaderFor(Fields(slot)->DataType())), slot});
            fetchSlotRepeats_ = fetchSlotRepeats_ || filled[static_cast<size_t>(slot)];
            filled[static_cast<size_t>(slot)] = true;
        }
        fetchNulls_.clear();
        for (int slot = 0; slot < FieldCount(); ++slot)
            if (!filled[static_cast<size_t>(slot)]) fetchNulls_.push_back(slot);
    }
    // A refresh maps by name (two columns of one name read into one field).
    fetchListsReusable_ = reused;
    bool anyUndecided = false;
    for (size_t i = 0; i < undecided.size() && defineFields; ++i) anyUndecided = anyUndecided || (undecided[i] && map[i] >= 0);
    fetch_ = std::move(st);
    SetFetching(true);
    // A refresh and a result with columns typed by their rows read every row
    // now; any other open reads its first row and one more, so that a result
    // of one row (a lookup by key) ends here and holds no read on the session.
    // A result known to hold one row at most ends after that row.
    const bool oneRow = fetch_->AtMostOneRow();
    inFetch_ = true;
    try {
        ReadRows(oneRow ? 1 : !defineFields || anyUndecided ? static_cast<size_t>(-1) : 2);
    } catch (...) {
        inFetch_ = false;
        ReleaseFetch();
        throw;
    }
    inFetch_ = false;
    if (oneRow) ReleaseFetch();
    if (fetch_) conn_->AddFetch(this);
    // Columns without a declared type take the type of their values.
    for (int i = 0; i < n && anyUndecided; ++i) {
        if (!undecided[static_cast<size_t>(i)] || fetchMap_[static_cast<size_t>(i)] < 0) continue;
        TField* f = Fields(fetchMap_[static_cast<size_t>(i)]);
        if (f->DataType() != ftUnknown) continue;
        TFieldType type = ftString;
        int size = 0;
        for (int r = 0; r < StoredRowCount(); ++r) {
            Variant v = StoredValue(r, f->Index());
            if (v.IsNull() || v.IsEmpty()) continue;
            if (v.VarType() == rtl::varDouble) {
                type = ftFloat;
                break;
            }
            size = std::max(size, rtl::Length(v.AsString()));
        }
        auto typed = CreateField(this, f->FieldName(), type, type == ftString ? size : 0);
        typed->SetOrigin(f->Origin());
        ReplaceField(f->Index(), std::move(typed));
    }
}

std::uint64_t TSQLDataSet::ReadValue(sqlite3_value* v, int type, int reader, std::uint8_t& code) {
    TCell cell;
    ReadCell(v, type, reader, cell);
    code = TCellRow::CodeOf(cell);
    return TCellRow::Bits(cell, code);
}

[[gnu::hot]] void TSQLDataSet::FitReads() {
    // The columns whose type is already that of their common case: their
    // values are written without a code (the row's codes hold it). Not when
    // two columns fill one field (a refresh by name): the last one's code counts.
    const std::uint8_t* types = RowTypes();
    for (TColumnRead& read : fetchReads_) {
        const std::uint8_t type = types[-1 - read.Slot];
        read.Fits = !fetchSlotRepeats_ && ((read.Reader == static_cast<int>(TReader::Float) && type == TCellRow::kDouble) ||
                                           (read.Reader == static_cast<int>(TReader::Text) && type == TCellRow::kText));
    }
    fitsVersion_ = RowTypesVersion();
}

std::ptrdiff_t TSQLDataSet::ValueStride(sqlite3_stmt* raw) const {
    // SQLite hands a row's values over as one array of its registers. Seen
    // so on the current row, the values of the run's rows are found from
    // the row's first (asked for each row: the arms of a compound query use
    // arrays of their own) instead of a call per value.
    const int n = sqlite3_data_count(raw);
    if (n < 2) return 0;
    for (const TColumnRead& read : fetchReads_)
        if (read.Column >= n) return 0;
    const char* first = reinterpret_cast<const char*>(sqlite3_column_value(raw, 0));
    const std::ptrdiff_t stride = reinterpret_cast<const char*>(sqlite3_column_value(raw, 1)) - first;
    if (stride <= 0) return 0;
    for (int i = 2; i < n; ++i)
        if (reinterpret_cast<const char*>(sqlite3_column_value(raw, i)) != first + i * stride) return 0;
    return stride;
}

[[gnu::always_inline]] inline void TSQLDataSet::ReadRow(sqlite3_stmt* raw, std::ptrdiff_t stride) {
    const TColumnRead* const reads = fetchReads_.data();
    const TColumnRead* const readsEnd = reads + fetchReads_.size();
    char* const first = stride ? reinterpret_cast<char*>(sqlite3_column_value(raw, 0)) : nullptr;
    // The values go straight into the row; one that fails to read is
    // given back, so no part of it stays.
    TRowWriter row = BeginRow();
    try {
        if (!fetchNulls_.empty()) [[unlikely]]
            for (const int slot : fetchNulls_) row.Set(slot, 0, TCellRow::kNull);
        for (const TColumnRead* read = reads; read != readsEnd; ++read) {
            sqlite3_value* v = stride ? reinterpret_cast<sqlite3_value*>(first + read->Column * stride)
                                      : sqlite3_column_value(raw, read->Column);
            const int type = sqlite3_value_type(v);
            // The common cases inline: a null, a number read as a number, a text as a text.
            if (type == SQLITE_NULL) {
                row.Set(read->Slot, 0, TCellRow::kNull);
            } else if (read->Reader == static_cast<int>(TReader::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                // An integer's double is SQLite's conversion, the same as a cast of its int64.
                const double d = sqlite3_value_double(v);
                if (read->Fits) {
                    std::uint64_t bits;
                    std::memcpy(&bits, &d, 8);
                    row.SetSame(read->Slot, bits);
                } else {
                    row.SetDouble(read->Slot, d);
                }
            } else if (read->Reader == static_cast<int>(TReader::Text) && type == SQLITE_TEXT) {
                const char* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
                std::uint8_t code;
                const std::uint64_t bits = TextValue(t, static_cast<size_t>(sqlite3_value_bytes(v)), code);
                if (read->Fits && code == TCellRow::kText) row.SetSame(read->Slot, bits);
                else row.Set(read->Slot, bits, code);
            } else {
                std::uint8_t code;
                const std::uint64_t bits = ReadValue(v, type, read->Reader, code);
                row.Set(read->Slot, bits, code);
            }
        }
    } catch (...) {
        DropRow();
        throw;
    }
    EndRow(row);
}

void TSQLDataSet::ReadRowValues(const Statement& st) {
    // A row of a server's result: each value as the embedded engine would
    // hand it over, read in place where it is a null, a number or a text.
    TRowWriter row = BeginRow();
    try {
        for (const int slot : fetchNulls_) row.Set(slot, 0, TCellRow::kNull);
        for (const TColumnRead& read : fetchReads_) {
            ValueView v;
            st.ColumnView(read.Column, v);
            // The common cases as ReadRow takes them: a null, a number read as a number, a text as a text.
            if (v.Kind == ValueKind::Null) {
                row.Set(read.Slot, 0, TCellRow::kNull);
                continue;
            }
            const bool number = v.Kind == ValueKind::Integer || v.Kind == ValueKind::Float;
            if (read.Reader == static_cast<int>(TReader::Float) && number) {
                row.SetDouble(read.Slot, v.AsDouble());
                continue;
            }
            if (read.Reader == static_cast<int>(TReader::Text) && v.Kind == ValueKind::Text) {
                std::uint8_t code;
                const std::uint64_t bits = TextValue(v.Text, v.Length, code);
                row.Set(read.Slot, bits, code);
                continue;
            }
            TCell cell;
            ReadCellValue(st.ColumnValue(read.Column), read.Reader, cell);
            const std::uint8_t code = TCellRow::CodeOf(cell);
            row.Set(read.Slot, TCellRow::Bits(cell, code), code);
        }
    } catch (...) {
        DropRow();
        throw;
    }
    EndRow(row);
}

void TSQLDataSet::ReadCellValue(const Value& v, int reader, TCell& cell) {
    if (v.IsNull()) {
        cell.Type = rtl::varNull;
        return;
    }
    // The cell readers take SQLite's values: the value is handed over as one.
    static thread_local sqlite3* scratch = [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr);
        return db;
    }();
    static thread_local sqlite3_stmt* select = [] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(scratch, "SELECT ?1", -1, &st, nullptr);
        return st;
    }();
    BindValue(select, 1, v, false);
    if (sqlite3_step(select) == SQLITE_ROW) {
        sqlite3_value* value = sqlite3_column_value(select, 0);
        const int type = sqlite3_value_type(value);
        try {
            if (type == SQLITE_NULL) cell.Type = rtl::varNull;
            else ReadCell(value, type, reader, cell);
        } catch (...) {
            sqlite3_reset(select);
            throw;
        }
    }
    sqlite3_reset(select);
}

void TSQLDataSet::ReadRows(size_t count) {
    if (!ReadRowsOf(*fetch_, count)) ReleaseFetch();
}

bool TSQLDataSet::ReadRowsOf(Statement& st, size_t count) {
    sqlite3_stmt* raw = st.Handle();
    // A read of every row tells nothing of how many there are.
    const size_t have = static_cast<size_t>(StoredRowCount());
    BeginRows(count == static_cast<size_t>(-1) || count <= have ? 0 : count - have);
    FitReads();
    // The statement is stepped here while it plainly steps (Next otherwise):
    // once it does, it goes on so until a step gives no row.
    bool stepping = st.Stepping();
    std::ptrdiff_t stride = -1;
    for (size_t stored = have; stored < count; ++stored) {
        bool more;
        if (stepping) {
            const int rc = sqlite3_step(raw);
            more = rc == SQLITE_ROW || st.Stepped(rc);
        } else {
            more = st.Next();
            stepping = st.Stepping();
        }
        if (!more) return false;
        if (raw) [[likely]] {
            if (stride < 0) [[unlikely]] stride = ValueStride(raw);
            ReadRow(raw, stride);
        } else {
            ReadRowValues(st);
        }
    }
    return true;
}

size_t TSQLDataSet::CountSkipped() {
    if (!conn_ || skipOrder_.empty()) return SkippedRowCount();
    auto st = conn_->Prepare("SELECT COUNT(*) FROM (" + StatementText() + ") WHERE " + skipOrder_ + " < :ZEPRA_ORDEM");
    params_.BindTo(*st);
    st->SetParam("ZEPRA_ORDEM", skipFrom_);
    st->Execute();
    const size_t count = st->Next() ? static_cast<size_t>(st->ColumnInt64(0)) : 0;
    st->Close();
    return count;
}

void TSQLDataSet::RecallRows() {
    if (inFetch_ || !conn_ || State() != dsBrowse || skipOrder_.empty()) return;
    // The statement's rows before the first one kept, by its order (as
    // many as there are now).
    auto st = conn_->Prepare("SELECT * FROM (" + StatementText() + ") WHERE " + skipOrder_ + " < :ZEPRA_ORDEM ORDER BY " +
                             skipOrder_);
    params_.BindTo(*st);
    st->SetParam("ZEPRA_ORDEM", skipFrom_);
    st->Execute();
    PrependSkipped([&] {
        inFetch_ = true;
        try {
            ReadRowsOf(*st, static_cast<size_t>(-1));
        } catch (...) {
            inFetch_ = false;
            throw;
        }
        inFetch_ = false;
    });
    st->Close();
}

bool TSQLDataSet::RecallLastRows(size_t count) {
    if (inFetch_ || !conn_ || State() != dsBrowse || skipOrder_.empty()) return false;
    // The statement's rows just before the first one kept, from the last
    // back, with their order value after the columns.
    auto st = conn_->Prepare("SELECT ZEPRA_LINHAS.*, " + skipOrder_ + " FROM (" + StatementText() + ") ZEPRA_LINHAS WHERE " +
                             skipOrder_ + " < :ZEPRA_ORDEM ORDER BY " + skipOrder_ + " DESC");
    params_.BindTo(*st);
    st->SetParam("ZEPRA_ORDEM", skipFrom_);
    st->Execute();
    if (st->ColumnCount() != static_cast<int>(fetchMap_.size()) + 1) {
        st->Close();
        return false;
    }
    Value from = skipFrom_;
    PrependLastSkipped([&] {
        inFetch_ = true;
        bool more;
        try {
            more = ReadRowsOf(*st, count);
            if (more) from = st->ColumnValue(st->ColumnCount() - 1);
        } catch (...) {
            inFetch_ = false;
            throw;
        }
        inFetch_ = false;
        return more;
    });
    skipFrom_ = from;
    st->Close();
    return true;
}

bool TSQLDataSet::LocateInOrder(const std::string& keyField, const rtl::Variant& keyValue, const std::string& orderExpr,
                                int rowsAbove, int rowsBefore, const rtl::Variant& orderValue) {
    CheckActive();
    const size_t above = static_cast<size_t>(std::max(rowsAbove, 0));
    if (State() != dsBrowse || !Fetching() || !fetch_ || !conn_ || UniDirectional() || UpdatesPending() || SkippedRowCount() > 0 ||
        masterLink_.DataSource())
        return Locate(keyField, keyValue);
    const std::string text = StatementText();
    auto run = [&](const std::string& sql, const std::string& bind, const Value& value) {
        auto st = conn_->Prepare(sql);
        params_.BindTo(*st);
        st->SetParam(bind, value);
        st->Execute();
        return st;
    };
    // The rows from the key on; those before it are read back from it when something goes to them.
    auto rowsFrom = [&](const Value& from) {
        return run("SELECT * FROM (" + text + ") WHERE " + orderExpr + " >= :ZEPRA_ORDEM ORDER BY " + orderExpr,
                   "ZEPRA_ORDEM", from);
    };
    TParam key("ZEPRA_CHAVE");
    key.SetValue(keyValue);
    // The rows before the key: as many as the caller takes them to be, or counted.
    const bool assumed = rowsBefore >= 0;
    size_t before = static_cast<size_t>(rowsBefore);
    std::unique_ptr<Statement> window;
    Value from;
    if (assumed && !rtl::VarIsNull(orderValue) && before > above + static_cast<size_t>(StoredRowCount()) &&
        !conn_->IsServer()) {
        // Far from the top, with the key's value of the order as the caller
        // takes it to be: the rows are read from there when the first of
        // them (stepped by the statement's start) is the key's, with no
        // statement to find the key first; otherwise it is found as below.
        TParam place("ZEPRA_ORDEM");
        place.SetValue(orderValue);
        from = place.EngineValue();
        window = rowsFrom(from);
        sqlite3_stmt* raw = window->Handle();
        const int column = window->ColumnIndex(keyField);
        const Value wanted = key.EngineValue();
        bool first = raw && column >= 0 && sqlite3_data_count(raw) > 0;
        if (first) {
            const Value at = window->ColumnValue(column);
            first = at.IsNumber() && wanted.IsNumber() ? at.AsDouble() == wanted.AsDouble() : at == wanted;
        }
        if (!first) {
            window->Close();
            window.reset();
        }
    }
    if (!window) {
        auto found = run("SELECT " + orderExpr + " FROM (" + text + ") WHERE " + keyField + " = :ZEPRA_CHAVE",
                         "ZEPRA_CHAVE", key.EngineValue());
        if (!found->Next()) return false;
        from = found->ColumnValue(0);
        found->Close();
        if (!assumed) {
            auto counted = run("SELECT COUNT(*) FROM (" + text + ") WHERE " + orderExpr + " < :ZEPRA_ORDEM", "ZEPRA_ORDEM", from);
            before = counted->Next() ? static_cast<size_t>(counted->ColumnInt64(0)) : 0;
            counted->Close();
        }
        // Rows near the top are read as Locate reads them.
        if (before <= above + static_cast<size_t>(StoredRowCount())) return Locate(keyField, keyValue);
        window = rowsFrom(from);
    }
    if (window->ColumnCount() != static_cast<int>(fetchMap_.size())) {
        window->Close();
        return Locate(keyField, keyValue);
    }
    // The open's rows give way to those from the window's first row on.
    const long long count = engineCount_;
    ReleaseFetch();
    SkipRows(before, assumed);
    engineCount_ = count;
    skipOrder_ = orderExpr;
    skipFrom_ = from;
    fetch_ = std::move(window);
    SetFetching(true);
    conn_->AddFetch(this);
    EnsureRows(2);
    RowsChanged();
    const size_t at = before + 1;
    // The data changed between the statements: the rows skipped are read and searched.
    if (rtl::VarCompareValue(HeldValueAt(static_cast<int>(at), FieldByName(keyField)->FieldName()), keyValue) !=
        rtl::TVariantRelationship::vrEqual)
        return Locate(keyField, keyValue);
    SetHeldRecNo(static_cast<int>(at));
    return true;
}

void TSQLDataSet::FetchRows(size_t count) {
    if (fetchError_) {
        // The rows end where the completion failed; the error is raised once, here.
        std::exception_ptr e = fetchError_;
        fetchError_ = nullptr;
        SetFetching(false);
        std::rethrow_exception(e);
    }
    if (!fetch_ || inFetch_) return;
    // Rows are read a few at a time beyond those asked for, more at a time
    // as more have been read (half as many as were read, from 8 up to 256:
    // a first screen of rows reads little more than the screen), so
    // that a long walk reads in long runs whose rows are still in the cache
    // when it reaches them (a forward-only dataset reads only
    // those asked for: it holds as few as it can). A row of those that fails
    // to read is raised by the call that reaches it, as when the session
    // completes the fetch.
    constexpr size_t kAhead = 8, kMostAhead = 256;
    const size_t stored = static_cast<size_t>(StoredRowCount());
    const size_t ahead = std::clamp(stored / 2, kAhead, kMostAhead);
    const size_t upTo = UniDirectional() || count >= static_cast<size_t>(-1) - kMostAhead ? count : std::max(count, stored + ahead);
    inFetch_ = true;
    try {
        ReadRows(upTo);
    } catch (...) {
        inFetch_ = false;
        if (static_cast<size_t>(StoredRowCount()) >= count) {
            // Kept for the call that needs the rows after the last one read.
            fetchError_ = std::current_exception();
            if (conn_) conn_->RemoveFetch(this);
            fetch_.reset();
            return;
        }
        // The rows read so far stay; the result ends before the row that failed.
        ReleaseFetch();
        throw;
    }
    inFetch_ = false;
}

void TSQLDataSet::CompleteFetch() noexcept {
    if (inFetch_) return;
    if (!fetch_ || !Fetching()) {
        ReleaseFetch();
        return;
    }
    inFetch_ = true;
    try {
        ReadRows(static_cast<size_t>(-1));
    } catch (...) {
        fetchError_ = std::current_exception();
    }
    inFetch_ = false;
    if (fetchError_) {
        // Kept for the call that needs the rows after the last one read.
        if (conn_) conn_->RemoveFetch(this);
        fetch_.reset();
    }
}

void TSQLDataSet::ReleaseFetch() noexcept {
    if (fetch_) {
        if (conn_) conn_->RemoveFetch(this);
        // Its object serves the next open of the same text.
        kept_.Keep(std::move(fetch_));
    }
    if (!fetchError_) SetFetching(false);
}

bool TSQLDataSet::CanWriteDirectly() const {
    if (!LiveWrites()) return false;
    if (updateObject_) return true;
    std::string table;
    return !WriteColumns(table).empty();
}

void TSQLDataSet::SetUpdateObject(TUpdateSQL* updateObject) {
    if (updateObject == updateObject_) return;
    if (updateObject_ && updateObject_->dataSet_ == this) updateObject_->dataSet_ = nullptr;
    updateObject_ = updateObject;
    if (updateObject_) {
        if (updateObject_->dataSet_ && updateObject_->dataSet_ != this) updateObject_->dataSet_->updateObject_ = nullptr;
        updateObject_->dataSet_ = this;
    }
}

void TSQLDataSet::ApplyRecord(TUpdateKind kind) {
    if (updateObject_) {
        updateObject_->Apply(kind);
        return;
    }
    if (LiveWrites()) {
        ApplyGenerated(kind);
        return;
    }
    DatabaseError("Cannot apply the changes: the dataset has no update object", this);
}

void TSQLDataSet::BeginApply() {
    if (applyDepth_++ == 0) applyOwnsTransaction_ = false;
}

void TSQLDataSet::EndApply(bool succeeded) {
    if (applyDepth_ == 0 || --applyDepth_ > 0) return;
    if (!applyOwnsTransaction_) return;
    applyOwnsTransaction_ = false;
    if (!conn_ || !conn_->InTransaction()) return;
    if (succeeded) conn_->Commit();
    else conn_->Rollback();
}

long long TSQLDataSet::ExecUpdateStatement(const std::string& sql, const TParams& params, bool checkOneRow) {
    if (!conn_) CheckActive();
    if (IsEmptyStatement(sql)) return 0;
    // Written changes of one apply stand or fall together: without the
    // caller's transaction the apply runs in one of its own. Its first
    // statement is this write, which waits for its file's lock by itself, so
    // it locks only the file it writes (a log row of the side file must not
    // wait for another session's save).
    if (applyDepth_ > 0 && !applyOwnsTransaction_ && !conn_->InTransaction()) {
        conn_->StartTransaction(false);
        applyOwnsTransaction_ = true;
    }
    auto st = conn_->Prepare(sql);
    params.BindTo(*st);
    st->Execute();
    if (st->IsQuery()) st->Close();
    long long rows = st->RowsAffected();
    if (checkOneRow && !st->IsBlock() && rows != 1) DatabaseError("Update failed");
    return rows;
}

std::vector<TSQLDataSet::TWriteColumn> TSQLDataSet::WriteColumns(std::string& table) const {
    std::vector<TWriteColumn> out;
    table = UpdateTableName();
    for (int i = 0; i < FieldCount(); ++i) {
        const TField* f = Fields(i);
        if (f->FieldKind() != fkData) continue;
        const std::string& origin = f->Origin();
        size_t dot = origin.rfind('.');
        if (dot == std::string::npos || dot == 0) continue;
        std::string t = origin.substr(0, dot), c = origin.substr(dot + 1);
        if (rtl::SameText(c, "rowid")) continue;
        if (table.empty()) table = t;
        if (rtl::SameText(t, table)) out.push_back({i, c});
    }
    return out;
}

std::vector<std::string> TSQLDataSet::PrimaryKey(const std::string& table) {
    auto it = primaryKeys_.find(Upper(table));
    if (it != primaryKeys_.end()) return it->second;
    std::vector<std::string> key;
    if (conn_->IsServer()) {
        key = conn_->PrimaryKeyOf(Upper(table));
        primaryKeys_[Upper(table)] = key;
        return key;
    }
    size_t dot = table.find('.');
    std::string physical = dot == std::string::npos ? Upper(table) : ora::PhysicalName(table.substr(0, dot), table.substr(dot + 1));
    std::string unused;
    for (const auto& col : WriteColumns(unused)) {
        int notNull = 0, pk = 0, autoinc = 0;
        if (sqlite3_table_column_metadata(conn_->Handle(), nullptr, physical.c_str(), col.Column.c_str(), nullptr, nullptr,
                                          &notNull, &pk, &autoinc) == SQLITE_OK &&
            pk)
            key.push_back(col.Column);
    }
    primaryKeys_[Upper(table)] = key;
    return key;
}

void TSQLDataSet::ApplyGenerated(TUpdateKind kind) {
    std::string table;
    std::vector<TWriteColumn> cols = WriteColumns(table);
    if (cols.empty()) DatabaseError("Cannot apply the changes: no table to write them to", this);
    if (!AppliedRow()) DatabaseError("No row is being written", this);
    const TRowRef now = AppliedRow();
    const TRowRef old = AppliedOldRow() ? AppliedOldRow() : AppliedRow();
    TParams params;
    auto bind = [&](const std::string& name, const TField* f, const Variant& v) {
        TParam* p = params.CreateParam(f->DataType(), name);
        p->AssignFieldValue(f, v);
        return ":" + name;
    };
    std::string sql;
    if (kind == ukInsert) {
        std::string names, values;
        for (size_t i = 0; i < cols.size(); ++i) {
            Variant v = now.Get(cols[i].Slot);
            if (v.IsNull() || v.IsEmpty()) continue;
            names += (names.empty() ? "" : ", ") + QuoteColumn(cols[i].Column);
            values += (values.empty() ? "" : ", ") + bind("N" + std::to_string(i), Fields(cols[i].Slot), v);
        }
        if (names.empty()) {
            names = QuoteColumn(cols[0].Column);
            values = "NULL";
        }
        sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")";
    } else {
        std::vector<std::string> keyNames;
        {
            rtl::TStringList names;
            names.Delimiter = ';';
            names.StrictDelimiter = true;
            names.SetDelimitedText(KeyFieldNames());
            for (int i = 0; i < names.Count(); ++i)
                if (!rtl::Trim(names[i]).empty()) keyNames.push_back(rtl::Trim(names[i]));
        }
        std::vector<size_t> keys;
        for (size_t i = 0; i < cols.size(); ++i) {
            const TField* f = Fields(cols[i].Slot);
            bool isKey = false;
            if (!keyNames.empty()) {
                for (const auto& k : keyNames) isKey = isKey || rtl::SameText(k, f->FieldName());
            } else {
                for (const auto& k : PrimaryKey(table)) isKey = isKey || rtl::SameText(k, cols[i].Column);
            }
            if (isKey) keys.push_back(i);
        }
        if (keys.empty())
            for (size_t i = 0; i < cols.size(); ++i)
                if (!Fields(cols[i].Slot)->IsBlob()) keys.push_back(i);
        std::string where;
        for (size_t i : keys) {
            Variant v = old.Get(cols[i].Slot);
            where += where.empty() ? " WHERE " : " AND ";
            if (v.IsNull() || v.IsEmpty()) where += QuoteColumn(cols[i].Column) + " IS NULL";
            else where += QuoteColumn(cols[i].Column) + " = " + bind("K" + std::to_string(i), Fields(cols[i].Slot), v);
        }
        if (kind == ukDelete) {
            sql = "DELETE FROM " + table + where;
        } else {
            std::string set;
            for (size_t i = 0; i < cols.size(); ++i) {
                Variant v = now.Get(cols[i].Slot);
                if (SameValue(v, old.Get(cols[i].Slot))) continue;
                set += (set.empty() ? "" : ", ") + QuoteColumn(cols[i].Column) + " = " +
                       bind("N" + std::to_string(i), Fields(cols[i].Slot), v);
            }
            if (set.empty()) return;
            sql = "UPDATE " + table + " SET " + set + where;
        }
    }
    long long rows = ExecUpdateStatement(sql, params, false);
    if (rows != 1)
        DatabaseError("Update command updated [" + std::to_string(rows) + "] instead of [1] record", this);
}

// -------------------------------------------------------------- TUpdateSQL

TUpdateSQL::TUpdateSQL(ui::TComponent* AOwner) : ui::TComponent(AOwner) {}

TUpdateSQL::~TUpdateSQL() {
    if (dataSet_ && dataSet_->updateObject_ == this) dataSet_->updateObject_ = nullptr;
}

void TUpdateSQL::SetDataSet(TSQLDataSet* dataSet) {
    if (dataSet) dataSet->SetUpdateObject(this);
    else if (dataSet_) dataSet_->SetUpdateObject(nullptr);
}

TParams& TUpdateSQL::Params(TUpdateKind kind) {
    std::string text = sql_[kind].Text();
    if (text != parsedText_[kind]) {
        params_[kind].ParseSQL(text);
        parsedText_[kind] = std::move(text);
    }
    return params_[kind];
}

void TUpdateSQL::FillParams(TParams& params) {
    if (!dataSet_) DatabaseError("The update object has no dataset", this);
    for (int i = 0; i < params.Count(); ++i) {
        TParam* p = params[i];
        std::string name = p->Name();
        bool old = name.size() > 4 && rtl::SameText(name.substr(0, 4), "OLD_");
        TField* f = dataSet_->FindField(old ? name.substr(4) : name);
        if (!f) continue;
        p->AssignFieldValue(f, old ? f->OldValue() : f->NewValue());
    }
}

void TUpdateSQL::SetParams(TUpdateKind kind) { FillParams(Params(kind)); }

void TUpdateSQL::ExecSQL(TUpdateKind kind) {
    if (!dataSet_) DatabaseError("The update object has no dataset", this);
    TParams& params = Params(kind);
    dataSet_->ExecUpdateStatement(parsedText_[kind], params, true);
}

void TUpdateSQL::Apply(TUpdateKind kind) {
    if (kind == ukModify && changedOnly_ && ApplyChanged()) return;
    SetParams(kind);
    ExecSQL(kind);
}

namespace {

// An UPDATE's text in parts: up to its SET, each assignment of the SET
// (the column's text, the whole assignment's text, the binds of its value)
// and the condition after WHERE.
struct TUpdateParts {
    std::string Head, Table, Where;
    struct TAssignment {
        std::string Column, Text, Value;
        std::vector<std::string> Binds;  // upper case, as written
    };
    std::vector<TAssignment> Sets;
};

bool SplitUpdate(const std::string& sql, TUpdateParts& parts) {
    std::vector<ora::Token> t;
    try {
        ora::Tokenize(sql, t);
    } catch (const EDbError&) {
        return false;
    }
    if (t.empty() || !t[0].IsWord("UPDATE")) return false;
    size_t set = 0, where = 0;
    int depth = 0;
    for (size_t i = 1; i < t.size() && t[i].Kind != ora::TokenKind::End; ++i) {
        if (t[i].IsSymbol("(")) ++depth;
        else if (t[i].IsSymbol(")")) --depth;
        else if (depth == 0 && !set && t[i].IsWord("SET")) set = i;
        else if (depth == 0 && set && t[i].IsWord("WHERE")) {
            where = i;
            break;
        }
        else if (depth == 0 && (t[i].IsSymbol(";") || t[i].IsWord("RETURNING"))) return false;
    }
    if (set < 2 || where <= set + 1) return false;
    parts.Head = sql.substr(0, static_cast<size_t>(t[set].EndPos));
    parts.Table = sql.substr(static_cast<size_t>(t[1].Pos), static_cast<size_t>(t[set - 1].EndPos - t[1].Pos));
    parts.Where = sql.substr(static_cast<size_t>(t[where].EndPos));
    size_t start = set + 1;
    for (size_t i = start; i <= where; ++i) {
        if (t[i].IsSymbol("(")) ++depth;
        else if (t[i].IsSymbol(")")) --depth;
        if (i < where && !(depth == 0 && t[i].IsSymbol(","))) continue;
        // One assignment: a column, "=", its value.
        if (i < start + 3 || (t[start].Kind != ora::TokenKind::Identifier && t[start].Kind != ora::TokenKind::QuotedIdent) ||
            !t[start + 1].IsSymbol("="))
            return false;
        TUpdateParts::TAssignment a;
        a.Column = sql.substr(static_cast<size_t>(t[start].Pos), static_cast<size_t>(t[start].EndPos - t[start].Pos));
        a.Text = sql.substr(static_cast<size_t>(t[start].Pos), static_cast<size_t>(t[i - 1].EndPos - t[start].Pos));
        a.Value = sql.substr(static_cast<size_t>(t[start + 2].Pos), static_cast<size_t>(t[i - 1].EndPos - t[start + 2].Pos));
        for (size_t k = start + 2; k < i; ++k)
            if (t[k].Kind == ora::TokenKind::Bind) a.Binds.push_back(ora::UpperAscii(t[k].Text));
        parts.Sets.push_back(std::move(a));
        start = i + 1;
    }
    return !parts.Sets.empty();
}

bool IsOldName(const std::string& name) { return name.size() > 4 && name.compare(0, 4, "OLD_") == 0; }

}  // namespace

bool TUpdateSQL::ApplyChanged() {
    if (!dataSet_) DatabaseError("The update object has no dataset", this);
    TUpdateParts parts;
    if (!SplitUpdate(sql_[ukModify].Text(), parts)) return false;
    std::string sets, guards, checks;
    std::vector<std::string> guarded;  // the display label of each guard's field
    for (const auto& a : parts.Sets) {
        std::vector<TField*> fields;
        for (const std::string& b : a.Binds)
            if (!IsOldName(b))
                if (TField* f = dataSet_->FindField(b)) fields.push_back(f);
        bool changed = fields.empty(), one = true;
        for (TField* f : fields) {
            changed = changed || !SameValue(f->OldValue(), f->NewValue());
            one = one && f == fields[0];
        }
        const std::string separator = sets.empty() ? "\n  " : ",\n  ";
        if (!changed) {
            // A value the statement makes of an empty field (a default for
            // NULL) is still given to the column, while it is empty.
            const Variant old = one && !fields.empty() ? fields[0]->OldValue() : Variant();
            if (one && !fields.empty() && (old.IsNull() || old.IsEmpty()) &&
                !(a.Binds.size() == 1 && rtl::SameText(a.Value, ":" + a.Binds[0])))
                sets += separator + a.Column + " = NVL(" + a.Column + ", " + a.Value + ")";
            continue;
        }
        sets += separator + a.Text;
        if (fields.empty()) continue;
        // The column as read: the old value of its one field, or its value
        // made of the old values of its fields (DECODE: NULL matches NULL).
        std::string read;
        if (one) {
            read = ":OLD_" + fields[0]->FieldName();
        } else {
            std::vector<ora::Token> t = ora::Tokenize(a.Value);
            size_t at = 0;
            for (const ora::Token& k : t) {
                if (k.Kind != ora::TokenKind::Bind || IsOldName(ora::UpperAscii(k.Text)) || !dataSet_->FindField(k.Text)) continue;
                read += a.Value.substr(at, static_cast<size_t>(k.Pos) - at) + ":OLD_" + k.Text;
                at = static_cast<size_t>(k.EndPos);
            }
            read += a.Value.substr(at);
        }
        const std::string same = "DECODE(" + a.Column + ", " + read + ", 1, 0)";
        guards += "\n  AND " + same + " = 1";
        checks += (checks.empty() ? "" : ", ") + same;
        guarded.push_back(fields[0]->DisplayLabel());
    }
    if (sets.empty()) return true;
    TParams params;
    const std::string sql = parts.Head + sets + "\nwhere\n  (" + parts.Where + ")" + guards;
    params.ParseSQL(sql);
    FillParams(params);
    const long long rows = dataSet_->ExecUpdateStatement(sql, params, false);
    if (rows == 1) return true;
    if (rows > 1) DatabaseError("Update failed");
    // Nothing written: the row is gone, or a column holds another value than was read.
    const std::string check = "SELECT " + (checks.empty() ? std::string("1") : checks) + " FROM " + parts.Table +
                              " WHERE (" + parts.Where + ")";
    TParams checkParams;
    checkParams.ParseSQL(check);
    FillParams(checkParams);
    auto st = dataSet_->conn_->Prepare(check);
    checkParams.BindTo(*st);
    st->Execute();
    if (!st->Next()) throw EUpdateConflict("The row was deleted by another user since it was read", true, {});
    std::vector<std::string> changed;
    for (size_t i = 0; !checks.empty() && i < guarded.size(); ++i)
        if (st->ColumnInt64(static_cast<int>(i)) != 1) changed.push_back(guarded[i]);
    st->Close();
    std::string names;
    for (const std::string& n : changed) names += (names.empty() ? "" : ", ") + n;
    throw EUpdateConflict("The row was changed by another user since it was read (" + names + ")", false, std::move(changed));
}

}  // namespace db
