// TDataSet: rows in memory with a current row, browse/edit/insert states,
// navigation with Delphi's Bof/Eof rules, bookmarks, Locate/Lookup, the
// dataset events, and cached updates (each changed row keeps its status
// and old values until CommitUpdates). Concrete datasets (queries, tables)
// supply the rows and write the changes. TDataSource links a dataset to
// data-aware controls: every change of state, row or field is announced to
// its links (ui::TDataSourceBase::NotifyLinks).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Component.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/Events.h"

namespace db {

using ui::TDataSetState;
inline constexpr TDataSetState dsInactive = TDataSetState::dsInactive;
inline constexpr TDataSetState dsBrowse = TDataSetState::dsBrowse;
inline constexpr TDataSetState dsEdit = TDataSetState::dsEdit;
inline constexpr TDataSetState dsInsert = TDataSetState::dsInsert;

enum TUpdateKind { ukModify, ukInsert, ukDelete };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };

enum TLocateOption : unsigned { loCaseInsensitive = 1u, loPartialKey = 2u };
using TLocateOptions = unsigned;

class TDataSet;
class TDataSource;

using TDataSetNotifyEvent = ui::TEvent<void(TDataSet* DataSet)>;
using TUpdateRecordEvent = ui::TEvent<void(TDataSet* DataSet, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;
using TUpdateErrorEvent =
    ui::TEvent<void(TDataSet* DataSet, const rtl::EDatabaseError& E, TUpdateKind UpdateKind, TUpdateAction& UpdateAction)>;
using TDataChangeEvent = ui::TEvent<void(rtl::TObject* Sender, TField* Field)>;

// Marks a row; stays valid while the row exists (a Refresh keeps it when
// the row is read again unchanged).
struct TBookmark {
    std::uint64_t Id = 0;
    explicit operator bool() const { return Id != 0; }
    friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

// What a Delete changed in the cache of updates: the row, the status and
// change order it had there, its place, and an inserted row's values. A
// caller whose apply of the deletion failed takes back that one change
// with RevertDeletion. Empty when nothing was noted.
class TDeletion {
public:
    explicit operator bool() const { return id_ != 0; }

private:
    friend class TDataSet;
    std::uint64_t id_ = 0;
    std::uint64_t firstId_ = 0;  // the open the row belongs to
    TUpdateStatus status_ = usUnmodified;
    std::uint64_t changeSeq_ = 0;
    size_t storage_ = 0;
    std::vector<rtl::Variant> values_;  // of a row inserted in the cache
};

// A value of a row as read: compact, the text of a string or blob in the
// dataset's text store. A row that changes keeps Variants instead.
struct TCell {
    rtl::TVarType Type = rtl::varEmpty;  // the Variant type it reads as; varEmpty: null
    std::uint32_t Length = 0;            // bytes of a text
    union {
        double D;
        std::int64_t I;
        const char* S;
    };
    TCell() : I(0) {}
    bool IsNull() const { return Type == rtl::varEmpty || Type == rtl::varNull; }
    // A text or blob: S points into the text store.
    bool HasText() const;
    rtl::Variant ToVariant() const;
};

// The values of a row as read, 8 bytes each, and a byte per value for its
// type (the type of value i at byte -1-i before the types' end). A row whose
// values have the types of its columns shares its columns' types; another
// (a null, a date kept as text, a long text) keeps its own. A text is its
// pointer into the text store with its length in the top 16 bits; a text of
// 64 KB or more keeps its length in the 8 bytes before its first byte instead.
class TCellRow {
public:
    enum : std::uint8_t { kNull, kDouble, kDate, kInteger, kSmallint, kWord, kInt64, kCurrency, kBoolean, kText, kLongText, kUnknown = 0xFF };
    TCellRow() = default;
    TCellRow(std::nullptr_t) {}
    TCellRow(const std::uint64_t* values, const std::uint8_t* typesEnd) : v_(values), t_(typesEnd) {}
    explicit operator bool() const { return v_ != nullptr; }
    bool IsNull(size_t slot) const { return Code(slot) == kNull; }
    TCell operator[](size_t slot) const;
    // A double or date value, or a short text, read straight from the row;
    // false when the value is of another type.
    bool Double(size_t slot, double& out) const {
        const std::uint8_t code = Code(slot);
        if (code != kDouble && code != kDate) return false;
        std::memcpy(&out, v_ + slot, 8);
        return true;
    }
    // An integral value (integer, smallint, word, int64) as its type reads it;
    // false when the value is of another type.
    bool Integer(size_t slot, std::int64_t& out) const {
        const std::uint64_t v = v_[slot];
        switch (Code(slot)) {
        case kInteger: out = static_cast<std::int32_t>(v); return true;
        case kSmallint: out = static_cast<std::int16_t>(v); return true;
        case kWord: out = static_cast<std::uint16_t>(v); return true;
        case kInt64: out = static_cast<std::int64_t>(v); return true;
        default: return false;
        }
    }
    bool ShortText(size_t slot, const char*& text, size_t& length) const {
        if (Code(slot) != kText) return false;
        const std::uint64_t v = v_[slot];
        length = static_cast<size_t>(v >> 48);
        text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(v & ((std::uint64_t(1) << 48) - 1)));
        return true;
    }
    // A text of this length keeps it in 8 bytes before its first byte.
    static bool LongText(size_t length) { return length >= kShortText; }
    // The type byte of a cell, and its 8 bytes (a text's bytes are already
    // in the text store: TDataSet::SetCellText).
    static std::uint8_t CodeOf(const TCell& cell);
    static std::uint64_t Bits(const TCell& cell, std::uint8_t code);

private:
    static constexpr size_t kShortText = 0xFFFF;
    std::uint8_t Code(size_t slot) const { return t_[-1 - static_cast<std::ptrdiff_t>(slot)]; }
    const std::uint64_t* v_ = nullptr;
    const std::uint8_t* t_ = nullptr;
};

inline TCell TCellRow::operator[](size_t slot) const {
    TCell c;
    const std::uint64_t v = v_[slot];
    switch (Code(slot)) {
    case kDouble: c.Type = rtl::varDouble; break;
    case kDate: c.Type = rtl::varDate; break;
    case kInteger: c.Type = rtl::varInteger; break;
    case kSmallint: c.Type = rtl::varSmallint; break;
    case kWord: c.Type = rtl::varWord; break;
    case kInt64: c.Type = rtl::varInt64; break;
    case kCurrency: c.Type = rtl::varCurrency; break;
    case kBoolean: c.Type = rtl::varBoolean; break;
    case kText:
        c.Type = rtl::varUString;
        c.Length = static_cast<std::uint32_t>(v >> 48);
        c.S = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(v & ((std::uint64_t(1) << 48) - 1)));
        return c;
    case kLongText: {
        c.Type = rtl::varUString;
        c.S = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(v));
        std::uint64_t length;
        std::memcpy(&length, c.S - 8, 8);
        c.Length = static_cast<std::uint32_t>(length);
        return c;
    }
    default: return c;  // null
    }
    c.I = static_cast<std::int64_t>(v);  // the bits of a double or an integer alike
    return c;
}

inline std::uint8_t TCellRow::CodeOf(const TCell& cell) {
    switch (cell.Type) {
    case rtl::varEmpty: case rtl::varNull: return kNull;
    case rtl::varDouble: return kDouble;
    case rtl::varDate: return kDate;
    case rtl::varInteger: return kInteger;
    case rtl::varSmallint: return kSmallint;
    case rtl::varWord: return kWord;
    case rtl::varInt64: return kInt64;
    case rtl::varCurrency: return kCurrency;
    case rtl::varBoolean: return kBoolean;
    default: return LongText(cell.Length) ? kLongText : kText;
    }
}

inline std::uint64_t TCellRow::Bits(const TCell& cell, std::uint8_t code) {
    switch (code) {
    case kNull: return 0;
    case kText: {
        const auto p = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cell.S));
        if (p >> 48) throw rtl::EDatabaseError("A text lies outside the addresses a row can keep");
        return p | static_cast<std::uint64_t>(cell.Length) << 48;
    }
    case kLongText: return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(cell.S));
    default: return static_cast<std::uint64_t>(cell.I);
    }
}

// The values of one row: Variants (the edit buffer, a changed row) or cells (a row as read).
struct TRowRef {
    const rtl::Variant* Values = nullptr;
    TCellRow Cells;
    explicit operator bool() const { return Values || Cells; }
    bool IsNull(int slot) const;
    rtl::Variant Get(int slot) const;  // Null for a null value
};

// Raises EDatabaseError, the message prefixed "Name: " when the component has a name.
[[noreturn]] void DatabaseError(const std::string& message, const ui::TComponent* component = nullptr);

class TDataSet : public ui::TComponent, public ui::IDataSet {
public:
    explicit TDataSet(ui::TComponent* AOwner);
    ~TDataSet() override;

    // ---- state and navigation
    // Final, so that the dataset's own checks read it inline.
    bool Active() const final { return state_ != dsInactive; }
    void SetActive(bool value) { value ? Open() : Close(); }
    void Open() override;
    void Close() override;
    TDataSetState State() const override { return state_; }
    bool CanModify() const override;
    // Counting reads every row still to come.
    int RecordCount() const override;
    bool HasRecord(int recNo) const override {
        SettleSkipped();
        return HasHeldRecord(recNo);
    }
    bool HasHeldRecord(int recNo) const override;
    // The rows read so far (a dataset reads its rows as they are asked for).
    int RowsRead() const { return static_cast<int>((uniDirectional_ ? passed_ : 0) + visible_.size()); }
    // 1-based; 0 when there is no current row.
    int RecNo() const override {
        SettleSkipped();
        return HeldRecNo();
    }
    void SetRecNo(int recNo) override {
        SettleSkipped();
        SetHeldRecNo(recNo);
    }
    int HeldRecNo() const override;
    void SetHeldRecNo(int recNo) override;
    // Bof after Open, First or a Prior at the first row; Eof on an empty
    // set, after a Next (or MoveBy) past the last row, after Last, and
    // after deleting the last row. The current row stays the first or last.
    // Final, so that a loop on a dataset of a known class reads them inline.
    bool Bof() const final { return bof_; }
    bool Eof() const final { return eof_; }
    bool IsEmpty() const;
    void First() override;
    void Prior() override { MoveBy(-1); }
    // MoveBy(1); a plain step onto a row already read goes straight there.
    void Next() final;
    void Last() override;
    // Moves up to distance rows; returns the rows moved.
    int MoveBy(int distance);

    // ---- editing
    void Insert() override;
    void Append() override;
    void Edit() override;
    // Nothing happens in browse state.
    void Post() override;
    void Cancel() override;
    void Delete() override;
    // Reads the rows again, keeping the current row and bookmarks of rows read again unchanged.
    void Refresh() override;
    // A field of the row being edited has been set since Edit/Insert.
    bool Modified() const { return modified_; }
    // Writes what data-aware controls hold into the row (done by Post too).
    void UpdateRecord();

    // ---- fields
    int FieldCount() const final { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) final {
        if (static_cast<unsigned>(index) >= fields_.size()) FieldIndexOutOfRange(index);
        return fields_[static_cast<size_t>(index)].get();
    }
    const TField* Fields(int index) const { return const_cast<TDataSet*>(this)->Fields(index); }
    TField* FindField(const std::string& name) override;
    const TField* FindField(const std::string& name) const;
    // Raises "Field 'X' not found".
    TField* FieldByName(const std::string& name);
    void GetFieldNames(rtl::TStrings& list) const;
    rtl::Variant FieldValue(const std::string& name) { return FieldByName(name)->Value(); }
    void SetFieldValue(const std::string& name, const rtl::Variant& value) { FieldByName(name)->SetValue(value); }
    // Persistent fields: added while the dataset is closed, they stay
    // across opens and a dataset that has them shows only them (data fields
    // bind to the result column of their name; calculated fields are
    // filled by OnCalcFields). The dataset owns them.
    TField* AddField(const std::string& name, TFieldType type, int size = 0, TFieldKind kind = fkData);
    template <class T, class... Args>
    T* AddField(const std::string& name, Args&&... args) {
        auto f = std::make_unique<T>(this, name, std::forward<Args>(args)...);
        T* raw = f.get();
        AdoptField(std::move(f));
        return raw;
    }
    // Overrides the type (and size, unless -1) a result column's field gets.
    void SetFieldType(const std::string& name, TFieldType type, int size = -1);

    // ---- rows without moving (grids, lookup lists), 1-based
    rtl::Variant ValueAt(int recNo, const std::string& fieldName) const override {
        SettleSkipped();
        return HeldValueAt(recNo, fieldName);
    }
    std::string DisplayTextAt(int recNo, const std::string& fieldName) const override {
        SettleSkipped();
        return HeldDisplayTextAt(recNo, fieldName);
    }
    rtl::Variant HeldValueAt(int recNo, const std::string& fieldName) const override;
    std::string HeldDisplayTextAt(int recNo, const std::string& fieldName) const override;

    // ---- bookmarks
    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void GotoBookmark(const TBookmark& bookmark);  // raises "Record not found"
    void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
    bool BookmarkValid(const TBookmark& bookmark) const;
    void FreeBookmark(TBookmark& bookmark) { bookmark = {}; }
    // -1, 0 or 1 by the rows' order; an invalid bookmark sorts first.
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // ---- searching; key fields "A;B" with one value per field
    bool Locate(const std::string& keyFields, const rtl::Variant& keyValue, TLocateOptions options = 0);
    bool Locate(const std::string& keyFields, const std::vector<rtl::Variant>& keyValues, TLocateOptions options = 0);
    // Null when no row matches; the current row does not change.
    rtl::Variant Lookup(const std::string& keyFields, const rtl::Variant& keyValue, const std::string& resultField);
    rtl::Variant Lookup(const std::string& keyFields, const std::vector<rtl::Variant>& keyValues,
                        const std::string& resultField);
    std::vector<rtl::Variant> LookupValues(const std::string& keyFields, const std::vector<rtl::Variant>& keyValues,
                                           const std::string& resultFields);

    // ---- data-aware controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    int DataSourceCount() const { return static_cast<int>(sources_.size()); }

    // ---- cached updates
    bool CachedUpdates() const { return cachedUpdates_; }
    // Turning them off discards the pending changes.
    void SetCachedUpdates(bool value);
    bool UpdatesPending() const;
    // Status of the current row.
    TUpdateStatus UpdateStatus() const;
    // Writes every pending change, in the order the rows were first
    // changed, through OnUpdateRecord or the dataset's own writer. The cache
    // stays as it was, so a failed apply (raised) can be repeated and a
    // successful one is confirmed with CommitUpdates.
    virtual void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    void RevertRecord();
    // Delete of the current row in cached-update mode, noting what it
    // changed in the cache (nothing when not caching, or when it only
    // cancelled an insert).
    TDeletion DeleteNoting();
    // Takes back a noted deletion while it is still pending: the row comes
    // back at its place, current, with the status and the pending changes
    // it had; every other pending change stays. Once the deletion was
    // confirmed or cancelled, or the dataset was read again, nothing happens.
    void RevertDeletion(const TDeletion& deletion);
    // Sets a field of the current row as if the database had returned that
    // value: its current and old values (and the edit buffer while editing)
    // take it, its update status and the row's other pending changes stay.
    // For a value another writer stored meanwhile. Returns the old value.
    rtl::Variant SetStoredValue(const std::string& fieldName, const rtl::Variant& value);

    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool value) { autoCalcFields_ = value; }
    // A forward-only reader (set while closed): it keeps only the current
    // row (and the one read after it), forgetting the rows it passed as it
    // reads on, so reading a result of any size takes the same memory.
    // Going back (Prior, First past the first row, a bookmark or RecNo of a
    // passed row, Locate/Lookup past the first row, Refresh) and editing
    // raise "Operation not allowed on a unidirectional dataset".
    // RecordCount and Locate read on and keep the rows they read (they
    // count and search from there on as a cached dataset does).
    bool UniDirectional() const { return uniDirectional_; }
    void SetUniDirectional(bool value);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields;
    TUpdateRecordEvent OnUpdateRecord;
    TUpdateErrorEvent OnUpdateError;

protected:
    // A result column as a concrete dataset describes it.
    struct TColumnDef {
        std::string Name;
        TFieldType Type = ftUnknown;
        int Size = 0;
        std::string Origin;
    };
    // Builds the rows (and, with defineFields, the fields) of an open or a refresh.
    virtual void InternalOpen(bool defineFields) = 0;
    virtual void InternalClose() {}
    // Whether rows may change without cached updates (live datasets).
    virtual bool CanWriteDirectly() const { return false; }
    // Writes the row of an apply (the field values are that row's).
    virtual void ApplyRecord(TUpdateKind kind);
    // Around an ApplyUpdates and around a direct write.
    virtual void BeginApply() {}
    virtual void EndApply(bool succeeded) { (void)succeeded; }
    // Tells the data sources (held back while controls are disabled);
    // nothing to do for a dataset no source shows.
    void DataEvent(ui::TDataEvent event, const std::string& fieldName) {
        if (!unobserved_) NotifySources(event, fieldName);
    }
    void DataEvent(ui::TDataEvent event) {
        if (!unobserved_) NotifySources(event);
    }
    // DataEvent of StateChange, then of DataSetChange (an open, a close), in one call.
    void StateAndDataEvents() {
        if (!unobserved_) [[unlikely]] NotifyStateAndData();
    }

    // For InternalOpen: the fields of these columns (persistent fields bind
    // by name, dynamic ones are made or reused); returns, per column, the
    // index of its field, -1 for a column without one.
    std::vector<int> DefineFields(const std::vector<TColumnDef>& columns);
    // For InternalOpen, when the result has the very columns of the last
    // open (the caller knows): the dynamic fields of that open come back as
    // DefineFields made them, column i on field i. False when DefineFields
    // must run: persistent fields, a type setting or a field replaced since.
    bool ReuseFields(const std::vector<TColumnDef>& columns) {
        if (!FieldsReusable(columns.size())) return false;
        // Their sizes and origins are still the columns' (a field set by hand is
        // not reusable), and their slots those of the last open.
        BringBackFields();
        return true;
    }
    // ReuseFields once FieldsReusable was seen true (nothing changed the fields since).
    void BringBackFields() {
        fields_.swap(retired_);  // retired_ takes the empty list (and keeps its room for the next close)
    }
    // Whether ReuseFields would bring back the fields of the last open for a result of count columns.
    bool FieldsReusable(size_t count) const { return fieldsReusable_ && fields_.empty() && retired_.size() == count; }
    // For InternalOpen: a new row at the end with these values, one cell
    // per field (FieldCount cells; a text's bytes already in the text store
    // through SetCellText).
    void AppendRow(const TCell* cells);
    // Copies the text into the text store and sets cell to it (Set then keeps it in a row).
    void SetCellText(TCell& cell, const char* data, size_t size);
    // For InternalOpen and FetchRows, rows written in place (no cells):
    // BeginRows before a run of rows (the store takes the fields' width);
    // then per row BeginRow gives a writer of its FieldCount() values
    // (Set: each with its TCellRow type code), EndRow appends the row and
    // DropRow gives back one that failed to read, so nothing of it stays.
    class TRowWriter {
    public:
        TRowWriter(std::uint64_t* values, std::uint8_t* codes, const std::uint8_t* types)
            : values_(values), codes_(codes), types_(types) {}
        void Set(std::ptrdiff_t slot, std::uint64_t bits, std::uint8_t code) {
            values_[slot] = bits;
            codes_[-1 - slot] = code;
            // Noted as it goes: reading the codes back as words would wait
            // for the bytes just stored.
            differs_ |= code ^ types_[-1 - slot];
        }
        void SetDouble(std::ptrdiff_t slot, double d) {
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            Set(slot, bits, TCellRow::kDouble);
        }
        // A value whose code is its column's type (RowTypes): the writer's
        // codes hold the columns' types at the start of every row.
        void SetSame(std::ptrdiff_t slot, std::uint64_t bits) { values_[slot] = bits; }
        // Some value's code is not its column's type.
        bool Differs() const { return differs_ != 0; }

    private:
        std::uint64_t* values_;
        std::uint8_t* codes_;
        const std::uint8_t* types_;
        std::uint8_t differs_ = 0;
    };
    // expected: the rows the run is to read, where it knows (0 when not).
    void BeginRows(size_t expected = 0);
    // BeginRows for the rows of the very result the last open read (same
    // statement, same fields): the columns' types learnt from its rows stay.
    [[gnu::always_inline]] void BeginSameRows() {
        store_.KeepTypes();
        if (store_.Width() != fields_.size()) [[unlikely]] FitStore();
        store_.PrepareSameRows();
    }
    TRowWriter BeginRow() { return store_.BeginRow(); }
    void EndRow(const TRowWriter& row) {
        TRecord* r = store_.EndRow(row.Differs(), nextId_);
        ++nextId_;
        if (split_) [[unlikely]] all_.push_back(r);
        visible_.push_back(r);
    }
    void DropRow() noexcept { store_.DropRow(); }
    // The columns' types after BeginRows (column i's at [-1-i]; TCellRow
    // codes, kUnknown for a column no row has shown yet). A column's known
    // type stays as long as the rows are kept.
    const std::uint8_t* RowTypes() const { return store_.Types(); }
    // Changes with every change of RowTypes' types.
    std::uint64_t RowTypesVersion() const { return store_.TypesVersion(); }
    // A text copied into the text store as a row keeps it: its 8 bytes, and its code.
    std::uint64_t TextValue(const char* data, size_t size, std::uint8_t& code) { return store_.TextValue(data, size, code); }
    // The row being applied or written directly, and its old values (empty
    // outside a write; no old values for an insert).
    TRowRef AppliedRow() const { return applyNew_; }
    TRowRef AppliedOldRow() const { return applyOld_; }
    // Fetching on demand: while a concrete dataset has rows still to read
    // (SetFetching(true)), whatever needs more rows asks FetchRows for them
    // (count: the rows wanted in all; SIZE_MAX: every row); it reads them
    // with AppendRow and calls SetFetching(false) when the result ends.
    virtual void FetchRows(size_t count) { (void)count; }
    void SetFetching(bool value) { fetching_ = value; }
    bool Fetching() const { return fetching_; }
    // Rows are read until count of them are visible or the result ends.
    void EnsureRows(size_t count) const {
        if (fetching_ && visible_.size() < count) const_cast<TDataSet*>(this)->FetchRows(count);
    }
    void FetchAll() const { EnsureRows(static_cast<size_t>(-1)); }
    // Rows counted before the first one kept, not read (a dataset placed on
    // a row without reading the rows before it, SkipRows): RecallRows reads
    // them when something goes to them, and rows keep their numbers.
    // A forward-only dataset's forgotten rows are counted so too, and are
    // never read again.
    // The rows go (as at an open) and count rows are skipped before the
    // next ones. An assumed count numbers the rows until an exact number
    // is asked for (RecNo, RecordCount and the like, not their Held forms):
    // CountSkipped counts them then, and the rows are numbered by it.
    void SkipRows(size_t count, bool assumed = false) {
        ClearData();
        passed_ = count;
        passedAssumed_ = assumed && count > 0;
    }
    void RowsChanged() { DataEvent(ui::TDataEvent::DataSetChange); }
    size_t SkippedRowCount() const { return passed_; }
    bool SkippedCountAssumed() const { return passedAssumed_; }
    // The rows skipped as there are now; raises when they cannot be counted.
    virtual size_t CountSkipped() { return passed_; }
    // The rows skipped are count (counted by the caller), the numbers exact.
    void SetSkippedCount(size_t count) {
        passed_ = count;
        passedAssumed_ = false;
    }
    // Before an exact number: the rows skipped counted, when assumed.
    void SettleSkipped() const {
        if (passedAssumed_) [[unlikely]] const_cast<TDataSet*>(this)->SettleSkippedCount();
    }
    virtual void RecallRows() {}
    // Reads up to count of the rows skipped, the last ones (PrependLastSkipped);
    // false when it cannot (RecallRows reads them all then).
    virtual bool RecallLastRows(size_t count) {
        (void)count;
        return false;
    }
    // The rows before the kept ones read (RecallRows) when they may be.
    void RecallSkipped() const {
        if (passed_ > 0 && !uniDirectional_) [[unlikely]] const_cast<TDataSet*>(this)->RecallRows();
    }
    // The same for row recNo: the rows from a little before it on, when
    // those can be read alone, else all of them.
    void RecallSkippedTo(int recNo) const {
        if (recNo >= 1 && static_cast<size_t>(recNo) <= passed_ && !uniDirectional_) [[unlikely]]
            const_cast<TDataSet*>(this)->RecallTo(static_cast<size_t>(recNo));
    }
    // For RecallRows: read() appends the rows skipped (as FetchRows does,
    // as many as there are now); they then stand before the rows kept.
    void PrependSkipped(const std::function<void()>& read);
    // For RecallLastRows: read() appends rows skipped from the last one
    // back (the last first), and returns whether rows may remain before
    // them; they then stand before the rows kept, in order, and the rows
    // still skipped are counted as before less those read (none when none remain).
    void PrependLastSkipped(const std::function<bool()>& read);
    // The rows read so far, by position, and a field replaced by one of another type.
    int StoredRowCount() const { return static_cast<int>(visible_.size()); }
    rtl::Variant StoredValue(int row, int slot) const;
    void ReplaceField(int index, std::unique_ptr<TField> field);
    void CheckActive() const;
    void CheckInactive() const;

private:
    friend class TField;
    friend class TDataSource;
    // Raises "Field index out of range (i)" (out of line: Fields(int) stays a compare and a load).
    [[noreturn, gnu::cold, gnu::noinline]] void FieldIndexOutOfRange(int index) const;

    // What a row that changed (or was inserted) holds beside its cells.
    struct TChange {
        std::unique_ptr<std::vector<rtl::Variant>> Values;    // the values since the row changed
        std::unique_ptr<std::vector<rtl::Variant>> Original;  // before the first cached change, when not the cells
        std::uint64_t ChangeSeq = 0;
    };
    struct TRecord;
    // What the rows of a store share: their columns' types (the type of
    // column i at byte -1-i before Types; kUnknown until a row shows one)
    // and the changes of changed rows. Every block of the store starts with
    // a pointer to it, so a record finds it from its own address.
    struct THome {
        std::vector<std::uint8_t> Shape;  // padded with nulls at the front to 8 bytes
        const std::uint8_t* Types() const { return Shape.data() + Shape.size(); }
        std::unordered_map<const TRecord*, std::unique_ptr<TChange>> Changes;
    };
    // Blocks are this size and aligned to it.
    static constexpr size_t kBlockBytes = 64 * 1024;
    // A row: 8 bytes with its cells right after it (its own types, when it
    // keeps them, right before it), however many rows are read. Records live
    // in the row store's blocks and are never destroyed one by one.
    struct TRecord {
        std::uint64_t Id : 56 = 0;
        TUpdateStatus Status : 5 = usUnmodified;
        bool HasCells : 1 = false;  // false for an inserted row
        bool OwnTypes : 1 = false;  // else its cells have the columns' types
        bool HasChange : 1 = false;
        const THome& Home() const {
            return **reinterpret_cast<THome* const*>(reinterpret_cast<std::uintptr_t>(this) & ~(kBlockBytes - 1));
        }
        TChange* Change() const { return HasChange ? Home().Changes.find(this)->second.get() : nullptr; }
        std::vector<rtl::Variant>* Values() const { return HasChange ? Change()->Values.get() : nullptr; }
        std::vector<rtl::Variant>* Original() const { return HasChange ? Change()->Original.get() : nullptr; }
        std::uint64_t ChangeSeq() const { return HasChange ? Change()->ChangeSeq : 0; }
        // The values as read (none for an inserted row).
        [[gnu::always_inline]] TCellRow Cells() const {
            if (!HasCells) return {};
            const std::uint8_t* types = OwnTypes ? reinterpret_cast<const std::uint8_t*>(this) : Home().Types();
            return TCellRow(reinterpret_cast<const std::uint64_t*>(this + 1), types);
        }
        // A row as read, unchanged, with its columns' types: its cells are
        // its current values (PlainCells: Cells() without the checks).
        bool Plain() const { return HasCells && !OwnTypes && !HasChange; }
        TCellRow PlainCells() const { return TCellRow(reinterpret_cast<const std::uint64_t*>(this + 1), Home().Types()); }
        // Inline in every field read (ActiveRow).
        [[gnu::always_inline]] TRowRef Current() const { return HasChange ? ChangedCurrent() : TRowRef{nullptr, Cells()}; }
        // Current() of a row with a change (out of line: most rows have none).
        [[gnu::noinline]] TRowRef ChangedCurrent() const {
            std::vector<rtl::Variant>* v = Values();
            return v ? TRowRef{v->data(), nullptr} : TRowRef{nullptr, Cells()};
        }
        // The cells when they are the current values (Current().Cells), else
        // none; returned in registers, for the row cache.
        [[gnu::always_inline]] TCellRow CurrentCells() const { return HasChange ? ChangedCurrentCells() : Cells(); }
        [[gnu::noinline]] TCellRow ChangedCurrentCells() const { return Values() ? TCellRow() : Cells(); }
        TRowRef Old() const;
    };
    // Rows, their cells and texts in blocks: reading many rows costs no
    // allocation per row. Everything lives until the store is cleared or
    // goes (close, refresh); its blocks then go to a pool that the next
    // stores take from, so that reopening a large query does not fault
    // fresh pages. Blocks are not zeroed: every byte handed out is written.
    class TRowStore {
    public:
        explicit TRowStore(size_t width = 0) : width_(width) {}
        TRowStore(TRowStore&& other) noexcept { *this = std::move(other); }
        TRowStore& operator=(TRowStore&& other) noexcept;
        TRowStore(const TRowStore&) = delete;
        TRowStore& operator=(const TRowStore&) = delete;
        ~TRowStore() { Release(); }
        size_t Width() const { return width_; }
        // No record handed out.
        bool Empty() const { return count_ == 0; }
        // Gives every record back and takes rows of this width next. The
        // first block stays with the store, so a small result read again
        // takes nothing from the pool (nor its mutex).
        [[gnu::always_inline]] void Clear(size_t width) noexcept {
            if (blocks_.size() == 1 && blockRegions_.empty() && large_.empty()) ClearFirstBlock(width);
            else ClearBlocks(width);
        }
        // Holds more than a first chunk of records or its first block.
        bool Outgrown() const { return count_ > kChunk || blocks_.size() + blockRegions_.size() > 1 || !large_.empty(); }
        // A row read with these values (Width() cells), and a row without cells.
        TRecord* New(const TCell* cells);
        TRecord* NewEmpty();
        // A row written in place: BeginRow takes room for a record and its
        // Width() values, which the caller writes (TRowWriter::Set), each
        // with its type code; EndRow keeps the row (sharing its columns'
        // types unless the writer tells that a code differs), DropRow gives
        // it back. PrepareRows once before rows are written at this width.
        void PrepareRows();
        // Before a run of rows: where they may take more than two pages, the
        // rest of the block in use is faulted in by one call, a fraction of
        // a fault a page (dear on a virtual machine).
        void ExpectRows(size_t rows) {
            if (!faulted_ && block_ && rows >= kFaultInFrom / (sizeof(TRecord) + width_ * 8)) [[unlikely]]
                FaultInBlock();
        }
        // PrepareRows for rows of the width and types the store has now: only
        // the codes start again as the types (the rest out of line).
        [[gnu::always_inline]] void PrepareSameRows() {
            if (home_ && !relearn_ && codes_.size() == ((width_ + 7) & ~size_t(7)) && home_->Shape.size() == codes_.size()) [[likely]]
                ResetCodes();
            else
                PrepareRows();
        }
        const std::uint8_t* Types() const { return home_->Types(); }
        // Changes with every change of the columns' types (never back to a
        // value it had): what was computed from the types holds while it stays.
        std::uint64_t TypesVersion() const { return typesVersion_; }
        // The columns' types the rows given back by the last Clear showed
        // stay for the rows to come (else PrepareRows learns them afresh).
        void KeepTypes() { relearn_ = false; }
        TRowWriter BeginRow() {
            row_ = static_cast<std::byte*>(AllocateRecord(sizeof(TRecord) + width_ * 8));
            return TRowWriter(reinterpret_cast<std::uint64_t*>(row_ + sizeof(TRecord)), codes_.data() + codes_.size(),
                              home_->Types());
        }
        TRecord* EndRow(bool differs, std::uint64_t id = 0) {
            if (differs) return EndOwnRow(id);
            ++count_;
            // The record in one store of its 8 bytes.
            const TRecord record{.Id = id, .HasCells = true};
            std::memcpy(row_, &record, sizeof record);
            return std::launder(reinterpret_cast<TRecord*>(row_));
        }
        void DropRow() noexcept;
        // The record's change, made when it has none.
        TChange& Change(TRecord& record);
        // A copy of the text (unaligned; a long one after 8 bytes of its length).
        const char* Text(const char* data, size_t size) {
            if (TCellRow::LongText(size)) return LongText(data, size);
            char* at = static_cast<char*>(AllocateText(size));
            if (size >= 8 && size <= 16) {
                // Most texts are short: two overlapping words instead of a call.
                std::uint64_t head, tail;
                std::memcpy(&head, data, 8);
                std::memcpy(&tail, data + size - 8, 8);
                std::memcpy(at, &head, 8);
                std::memcpy(at + size - 8, &tail, 8);
            } else {
                std::copy(data, data + size, at);
            }
            return at;
        }
        // A copy of the text as a row keeps it: its 8 bytes, and its code.
        std::uint64_t TextValue(const char* data, size_t size, std::uint8_t& code) {
            const auto p = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(Text(data, size)));
            if (TCellRow::LongText(size)) {
                code = TCellRow::kLongText;
                return p;
            }
            // Every block and large text lies below 2^48 (checked as it is taken).
            code = TCellRow::kText;
            return p | static_cast<std::uint64_t>(size) << 48;
        }

    private:
        // The first blocks are single and go to the pool; a large result
        // continues in regions of 2 MB (blocks side by side) backed by huge
        // pages where the system has them (a page fault per 2 MB instead of
        // per 4 KB). Every block starts with its pointer to the home.
        static constexpr size_t kChunk = 256;
        static constexpr size_t kBlock = kBlockBytes;
        static constexpr size_t kHeader = sizeof(void*);
        static constexpr size_t kSmall = 4;  // single blocks before regions (256 KB)
        static constexpr size_t kAheadRows = 256;  // rows a result reads before the pool makes regions ready for it
        static constexpr size_t kRegion = 2 * 1024 * 1024;
        struct TFree {
            void operator()(std::byte* p) const noexcept;  // a block's own mapping
        };
        using TBlock = std::unique_ptr<std::byte[], TFree>;
        // Records and cells are 8-aligned and taken from the start of a
        // block; texts take the bytes they need from its end, so nothing
        // pads them. A text of more than a quarter block has memory of its own.
        void* AllocateRecord(size_t size) {
            size = (size + 7) & ~size_t(7);
            if (size > blockTop_ - blockUsed_) NextBlock(size);
            void* at = block_ + blockUsed_;
            blockUsed_ += size;
            return at;
        }
        void* AllocateText(size_t size) {
            if (size > kBlock / 4) return AllocateLarge(size);
            if (size > blockTop_ - blockUsed_) NextBlock(size);
            return block_ + (blockTop_ -= size);
        }
        // The rare ways of taking memory are cold: out of the way of the rows' code.
        [[gnu::cold]] void* AllocateLarge(size_t size);
        [[gnu::cold]] const char* LongText(const char* data, size_t size);
        // Moves on to a block with room for size bytes.
        [[gnu::cold]] void NextBlock(size_t size);
        // EndRow for a row whose codes are not its columns' types (they may
        // still be learnt from it, else it keeps its own).
        TRecord* EndOwnRow(std::uint64_t id);
        // The codes of the row to come: its columns' types.
        [[gnu::always_inline]] void ResetCodes() noexcept {
            // Most rows have 8 values or fewer: one word.
            if (codes_.size() == 8) [[likely]] std::memcpy(codes_.data(), home_->Shape.data(), 8);
            else std::memcpy(codes_.data(), home_->Shape.data(), codes_.size());
        }
        void Release() noexcept;
        // Clear of a store holding its first block only (it stays as it is,
        // its header already pointing at the home; the counters start
        // again), and of any other.
        [[gnu::always_inline]] void ClearFirstBlock(size_t width) noexcept {
            if (home_) {
                if (!home_->Changes.empty()) home_->Changes.clear();
                // The columns' types are learnt again in place at the same width.
                if (width == width_) {
                    relearn_ = true;
                } else {
                    home_->Shape.clear();
                    ++typesVersion_;
                }
            }
            width_ = width;
            count_ = 0;
            block_ = blocks_.front().get();
            blockUsed_ = kHeader;
            blockTop_ = kBlock;
            regionNext_ = regionEnd_ = nullptr;
        }
        [[gnu::cold]] void ClearBlocks(size_t width) noexcept;
        static constexpr size_t kFaultInFrom = 8192;  // bytes of rows worth faulting a block in for
        [[gnu::cold]] void FaultInBlock() noexcept;
        // A large result keeps its first blocks in memory, and its regions
        // until it has kKeptRegions of them; from then on only the last two
        // (the rows just read): those further behind go to an unlinked
        // temporary file of the store's and are mapped back from it at the
        // same addresses (copy on write), so their rows read and change as
        // before while their pages leave the process's memory until they
        // are read again. Spill moves a full region there (false when the
        // file cannot take it: the rows then stay in memory); SpillingRegion
        // gives the next region of a store that spills.
        static constexpr size_t kKeptRegions = 3;
        struct TSpill;
        [[gnu::cold]] bool Spill(std::byte* region) noexcept;
        [[gnu::cold]] std::byte* SpillingRegion();
        static void ReleaseSpill(TSpill* spill) noexcept;
        TSpill* spill_ = nullptr;       // the store's file and the regions it mapped
        std::vector<std::byte*> order_;  // the regions in the order taken
        size_t spilled_ = 0;            // the first ones, in the file
        size_t width_ = 0;
        size_t count_ = 0;            // records handed out
        std::unique_ptr<THome> home_;  // stays put when the store moves
        std::byte* block_ = nullptr;  // the block records, cells and texts come from now
        bool faulted_ = false;        // all of its pages are in
        size_t blockUsed_ = 0, blockTop_ = 0;  // taken from its start, from its end (texts)
        std::byte* regionNext_ = nullptr;      // the next block of the region in use, and its end
        std::byte* regionEnd_ = nullptr;
        std::vector<TBlock> blocks_;
        std::vector<void*> blockRegions_;
        std::vector<std::unique_ptr<std::byte[]>> large_;
        // The row being written, and its values' codes (padded at the front
        // to 8 bytes as the columns' types are).
        std::byte* row_ = nullptr;
        std::vector<std::uint8_t> codes_;
        bool relearn_ = false;  // the home's column types are those of rows given back
        std::uint64_t typesVersion_ = 1;
    };
    // A row list: an array of record pointers that grows by doubling; a
    // large one lives in its own mapping, which grows by moving its pages
    // (mremap) instead of copying them, so reading n rows touches the
    // memory of the final list once. At 2 MB it takes a ready region of the
    // store's pool when there is one (its pages are already there).
    class TRowList {
    public:
        using value_type = TRecord*;
        using iterator = TRecord**;
        using const_iterator = TRecord* const*;
        TRowList() = default;
        TRowList(const TRowList& other) { *this = other; }
        TRowList& operator=(const TRowList& other);
        TRowList(TRowList&& other) noexcept : p_(other.p_), n_(other.n_), cap_(other.cap_), region_(other.region_) {
            other.p_ = nullptr;
            other.n_ = other.cap_ = 0;
            other.region_ = false;
        }
        TRowList& operator=(TRowList&& other) noexcept;
        ~TRowList() { Free(); }
        size_t size() const { return n_; }
        bool empty() const { return n_ == 0; }
        TRecord*& operator[](size_t i) { return p_[i]; }
        TRecord* operator[](size_t i) const { return p_[i]; }
        TRecord*& back() { return p_[n_ - 1]; }
        TRecord* back() const { return p_[n_ - 1]; }
        iterator begin() { return p_; }
        iterator end() { return p_ + n_; }
        const_iterator begin() const { return p_; }
        const_iterator end() const { return p_ + n_; }
        void push_back(TRecord* r) {
            if (n_ == cap_) Grow(n_ + 1);
            p_[n_++] = r;
        }
        void pop_back() { --n_; }
        // Keeps the memory, as a vector does, for the rows of the next open.
        void clear() { n_ = 0; }
        void shrink_to_fit() {
            if (n_ == 0) Free();
        }
        iterator insert(const_iterator at, TRecord* r);
        iterator erase(const_iterator at) { return erase(at, at + 1); }
        iterator erase(const_iterator first, const_iterator last);

    private:
        [[gnu::cold]] void Grow(size_t least);
        void Free() noexcept;
        TRecord** p_ = nullptr;
        size_t n_ = 0, cap_ = 0;
        bool region_ = false;  // p_ is a region of the store's pool (2 MB)
    };

    void AdoptField(std::unique_ptr<TField> field);
    void Renumber();
    // The values fields read now (the applied row, a peeked or calculated
    // row, the edit buffer or the current row); nullptr when none.
    TRowRef ActiveRow() const;
    TRowRef OldRowOfActive() const;
    std::vector<rtl::Variant> ValuesOf(TRowRef row) const;
    // The row's values as Variants, made so when it still has its cells.
    std::vector<rtl::Variant>& Materialize(TRecord& record);
    void SetFieldData(TField& field, rtl::Variant value);
    void CheckBrowseMode();
    void CheckCanModify() const;
    void CheckRequiredFields();
    void CalculateFields(rtl::Variant* values);
    // A row with these values (FieldCount cells), or without cells (an inserted row).
    TRecord* NewRecord(const TCell* cells = nullptr);
    // Makes the store take rows of the fields' width.
    [[gnu::cold]] void FitStore();
    TChange& Changed(TRecord& record) {
        DropRowCache();
        return store_.Change(record);
    }
    bool HasCalcFields() const;
    void RebuildVisible();
    int StorageIndexOf(const TRecord* record) const;
    int VisibleIndexOfId(std::uint64_t id) const;
    void ScrollTo(int index);
    // Forward-only reading: raises unless the dataset may go back.
    void CheckBiDirectional() const;
    // Whether a forward-only dataset still stands at its first row.
    bool AtFirstRow() const { return passed_ == 0 && cur_ <= 0; }
    // Reads until count rows are visible or the result ends; a forward-only
    // dataset forgets the rows before keepFrom as its store outgrows its
    // first chunk or block (the last row read always stays). Returns the
    // rows forgotten: visible indexes shift down by that many.
    size_t ReadOn(size_t keepFrom, size_t count);
    void ForgetRows(size_t count);
    [[gnu::cold, gnu::noinline]] void SettleSkippedCount();
    [[gnu::cold, gnu::noinline]] void RecallTo(size_t recNo);
    // Next when the row cache is not set or the next row is not read yet
    // (out of line, so that Next's straight way takes no stack frame).
    [[gnu::noinline]] void NextOtherwise();
    // Clears the rows (ClearData: out of line, for the rarer callers).
    void ClearData();
    void ClearDataInline();
    // Close's retiring of fields when some are persistent or fields retired before.
    void RetireFields();
    // Open's calculated rows: every row read and calculated.
    void CalculateAllRows();
    void WriteDirectly(TUpdateKind kind, TRowRef values, TRowRef old);
    void ApplyOne(TRecord& record);
    void MarkChanged(TRecord& record);
    std::vector<int> KeyFieldIndexes(const std::string& keyFields) const;
    int FindRow(const std::vector<int>& keys, const std::vector<rtl::Variant>& values, TLocateOptions options) const;
    void EndEdit();
    void DoInsert(bool append);
    void AddSource(TDataSource* source);
    void RemoveSource(TDataSource* source);
    void NotifySources(ui::TDataEvent event, const std::string& fieldName);
    void NotifySources(ui::TDataEvent event);
    void NotifyStateAndData();

    // The current row's cells while fields may read them straight: browsing
    // a row whose values are its cells as read, with no write, peeked row or
    // calculation under way (ActiveRow and Next renew it). Whatever changes
    // the current row, the state or the row's values drops it: a change of
    // cur_ or state_ does so by itself (TRowKey); setting applyNew_, peek_ or
    // calc_, changing a record (Changed, Materialize) and rebuilding the row
    // lists call DropRowCache. A read finding it empty takes the long way.
    mutable TCellRow rowCache_;
    void DropRowCache() const { rowCache_ = {}; }
    // The current row's cells become the row cache (browsing a row in
    // range). A cache there before the move tells that no written, peeked or
    // calculated row stands in for the current one: nothing fills it while
    // one does, and setting one drops it.
    [[gnu::always_inline]] void RenewRowCache(bool wasCached) const {
        if (!wasCached && (applyNew_ || peek_ || calc_)) return;
        rowCache_ = visible_[static_cast<size_t>(cur_)]->CurrentCells();
    }
    // A member whose every change drops the row cache.
    template <class T>
    class TRowKey {
    public:
        TRowKey(T value, TCellRow& cache) : v_(value), cache_(&cache) {}
        TRowKey(const TRowKey&) = delete;
        TRowKey& operator=(const TRowKey&) = delete;
        operator T() const { return v_; }
        TRowKey& operator=(T value) {
            v_ = value;
            *cache_ = {};
            return *this;
        }
        TRowKey& operator++() {
            ++v_;
            *cache_ = {};
            return *this;
        }
        // The value, with the row cache that goes with it.
        void Set(T value, TCellRow cache) {
            v_ = value;
            *cache_ = cache;
        }

    private:
        T v_;
        TCellRow* cache_;
    };
    TRowKey<TDataSetState> state_{dsInactive, rowCache_};
    std::vector<std::unique_ptr<TField>> fields_;
    std::vector<std::unique_ptr<TField>> retired_;  // dynamic fields of the last open, reused by name and type
    // FindField's index: the hashes of the fields' names without regard to
    // case, sorted, each with its field's place. A hit is checked against
    // the field in that place, so an index older than the fields is found
    // out and made again; a name it does not find is looked for in the list.
    std::vector<std::pair<uint64_t, uint32_t>> nameIndex_;
    std::map<std::string, std::pair<TFieldType, int>> typeOverrides_;  // by upper-case name
    bool fieldsReusable_ = false;  // retired_ holds the fields DefineFields made, untouched since
    bool anyPersistent_ = false;   // a persistent field was added (fields_ may hold one)
    TRowStore store_;
    // The rows in order are visible_ while no row is deleted in the cache;
    // a cached delete splits them: all_ then holds every row in order, the
    // deleted ones included, and visible_ the others (until the cache is
    // confirmed or cancelled).
    TRowList visible_;
    TRowList all_;
    bool split_ = false;
    TRowList& Rows() { return split_ ? all_ : visible_; }
    const TRowList& Rows() const { return split_ ? all_ : visible_; }
    void Split();
    void Unsplit();
    TRowKey<int> cur_{-1, rowCache_};              // index in visible_
    bool bof_ = true, eof_ = true;
    std::vector<rtl::Variant> buffer_;             // the row being edited or inserted
    int insertAt_ = 0;                             // where an inserted row goes in visible_
    bool modified_ = false;
    // A field may have its Modified flag set: set with it, and by every open
    // (its fields may be new); Next clears the flags only then.
    bool fieldsModified_ = true;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    bool cachedUpdates_ = false;
    // A row may have a status other than usUnmodified: set wherever a row
    // is given one, cleared with the rows and by an UpdatesPending that
    // finds none (without it, that walks every row read).
    mutable bool statusMarked_ = false;
    bool autoCalcFields_ = true;
    bool uniDirectional_ = false;
    bool fetching_ = false;  // rows remain to be read (FetchRows)
    size_t passed_ = 0;      // rows a forward-only dataset forgot before visible_
    bool passedAssumed_ = false;  // passed_ is taken, not counted (SkipRows)
    std::uint64_t firstId_ = 1;  // the id of the open's first row
    bool dataClear_ = false;     // ClearData ran and no open followed it
    // Row being applied or written directly, a peeked row, a row being calculated.
    TRowRef applyNew_;
    TRowRef applyOld_;
    mutable TRowRef peek_;
    rtl::Variant* calc_ = nullptr;
    std::vector<TDataSource*> sources_;
    int disableCount_ = 0;
    bool pendingEvent_ = false;
    // While AfterOpen runs, the fields' property changes (display formats,
    // labels) are told once when it ends: 0 none held, 1 a data change, 2 a
    // layout change. -1: not holding.
    int heldFieldEvent_ = -1;
    // Tells the field property change held while AfterOpen ran, if any.
    void ReleaseFieldEvents();
    // No source shows the dataset and no events are held back: a move tells
    // nobody. Renewed by NoteObservers wherever sources_ or disableCount_ change.
    bool unobserved_ = true;
    void NoteObservers();
};

// Inline: fields read the current row through it for every value.
inline TRowRef TDataSet::ActiveRow() const {
    if (applyNew_) return applyNew_;
    if (peek_) return peek_;
    if (calc_) return TRowRef{calc_, nullptr};
    if (state_ == dsBrowse && cur_ >= 0 && static_cast<size_t>(cur_) < visible_.size()) {
        const TRowRef r = visible_[static_cast<size_t>(cur_)]->Current();
        if (!r.Values) rowCache_ = r.Cells;
        return r;
    }
    if (state_ == dsEdit || state_ == dsInsert) return TRowRef{buffer_.data(), nullptr};
    return {};
}

// Links a dataset to data-aware controls (and a detail query to its master).
class TDataSource : public ui::TComponent, public ui::TDataSourceBase {
public:
    explicit TDataSource(ui::TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* DataSet() const override { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    bool AutoEdit() const override { return autoEdit_; }
    void SetAutoEdit(bool value) { autoEdit_ = value; }
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool value);

    // After the links: any change of rows or fields (Field is the changed
    // field, nullptr for the row or the rows as a whole), a change of state,
    // and the request to write what controls hold before a post.
    TDataChangeEvent OnDataChange;
    ui::TNotifyEvent OnStateChange;
    ui::TNotifyEvent OnUpdateData;

private:
    friend class TDataSet;
    void Notify(ui::TDataEvent event, const std::string& fieldName);
    TDataSet* dataSet_ = nullptr;
    bool autoEdit_ = true;
    bool enabled_ = true;
};

}  // namespace db
