// An in-memory dataset and data source for tests of data-aware controls:
// rows of variants, edit/insert/post/cancel, notifications to the data
// sources as the dataset layer sends them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Component.h"
#include "platform/ui/DataLink.h"

namespace fake {

// Keeps rows in vectors and puts one shared edit buffer between them and the controls. Edit copies
// the current row into the buffer, fields read and write the buffer while editing, and Post first
// asks the controls for pending text and then stores the buffer. Fields hold no data of their own,
// just a column position in the dataset. Data sources register with the dataset, which sends them
// its events to pass on to the linked controls. Moving, inserting and deleting first post a
// pending edit.
class TFakeDataSet;

// Does not own the dataset. It enters itself in the dataset's list when built and leaves it when
// destroyed, so the dataset must outlive it.
class TFakeDataSource : public ui::TComponent, public ui::TDataSourceBase {
public:
    TFakeDataSource(ui::TComponent* owner, TFakeDataSet* dataSet, bool autoEdit = true);
    ~TFakeDataSource() override;
    ui::IDataSet* DataSet() const override;
    bool AutoEdit() const override { return autoEdit_; }
    void SetAutoEdit(bool v) { autoEdit_ = v; }

private:
    TFakeDataSet* dataSet_;
    bool autoEdit_;
};

// An aggregate whose later parts may be left out: {"ATIVO"} is a writable string column of size 0.
struct TFieldDef {
    std::string Name;
    ui::TFieldKind Kind = ui::TFieldKind::fkString;
    bool ReadOnly = false;
    int Size = 0;
};

class TFakeField : public ui::IField {
public:
    TFakeField(TFakeDataSet& ds, int index) : ds_(ds), index_(index) {}
    std::string FieldName() const override;
    std::string DisplayLabel() const override { return FieldName(); }
    ui::TFieldKind Kind() const override;
    // An unassigned variant counts as null as well as an explicit Null.
    bool IsNull() const override { return Value().IsNull() || Value().IsEmpty(); }
    rtl::Variant Value() const override;
    void SetValue(const rtl::Variant& value) override;
    std::string DisplayText() const override { return rtl::VarToStr(Value()); }
    std::string Text() const override { return rtl::VarToStr(Value()); }
    void SetText(const std::string& text) override;
    bool ReadOnly() const override;
    int Size() const override;

private:
    TFakeDataSet& ds_;
    int index_;
};

class TFakeDataSet : public ui::IDataSet {
public:
    // Builds one field per column, each with a reference to this object, so a dataset has to stay
    // where it was built.
    explicit TFakeDataSet(std::vector<TFieldDef> defs) : defs_(std::move(defs)) {
        for (size_t i = 0; i < defs_.size(); ++i) fields_.push_back(std::make_unique<TFakeField>(*this, static_cast<int>(i)));
    }
    // Fills a short row up to the column count and cuts a long one. The first row becomes current.
    // No notification is sent, so rows belong in before controls are bound.
    void AddRow(std::vector<rtl::Variant> values) {
        values.resize(defs_.size());
        rows_.push_back(std::move(values));
        if (recNo_ == 0) recNo_ = 1;
    }
    // Reads the saved row and ignores the buffer. Record numbers start at 1; a bad number or an
    // unknown column, whose -1 turns into a huge index, makes at() throw.
    rtl::Variant Stored(int recNo, const std::string& name) const { return rows_.at(static_cast<size_t>(recNo - 1)).at(static_cast<size_t>(Index(name))); }
    int Index(const std::string& name) const {
        for (size_t i = 0; i < defs_.size(); ++i)
            if (rtl::SameText(defs_[i].Name, name)) return static_cast<int>(i);
        return -1;
    }
    void Notify(ui::TDataEvent event, const std::string& field = {}) {
        // Loops over a copy, because a source created during a notification would extend the list
        // and invalidate the loop.
        auto sources = sources_;
        for (auto* s : sources) s->NotifyLinks(event, field);
    }

    bool Active() const override { return active_; }
    // The record number is not reset, so reopening stays on the row that was current.
    void Open() override { active_ = true; state_ = ui::TDataSetState::dsBrowse; Notify(ui::TDataEvent::StateChange); Notify(ui::TDataEvent::DataSetChange); ++opens; }
    // Drops a pending edit without posting it; the rows are kept.
    void Close() override { active_ = false; state_ = ui::TDataSetState::dsInactive; Notify(ui::TDataEvent::StateChange); Notify(ui::TDataEvent::DataSetChange); }
    ui::TDataSetState State() const override { return active_ ? state_ : ui::TDataSetState::dsInactive; }
    bool CanModify() const override { return !readOnly; }
    int FieldCount() const override { return static_cast<int>(defs_.size()); }
    ui::IField* Fields(int index) override { return fields_.at(static_cast<size_t>(index)).get(); }
    // Returns null for an unknown name, while Fields throws for a bad index.
    ui::IField* FindField(const std::string& name) override {
        int i = Index(name);
        return i < 0 ? nullptr : fields_[static_cast<size_t>(i)].get();
    }
    int RecordCount() const override { return static_cast<int>(rows_.size()); }
    int RecNo() const override { return recNo_; }
    void SetRecNo(int recNo) override {
        // Must come before the move: Post writes to the row recNo_ names. With record 1 being
        // edited, Next saves row 1 and then moves to 2.
        CheckBrowse();
        // A target outside the rows, or the current one, is ignored silently and sends no Scroll.
        if (recNo < 1 || recNo > RecordCount() || recNo == recNo_) return;
        recNo_ = recNo;
        Notify(ui::TDataEvent::Scroll);
    }
    // Bof and Eof go by position alone: they are true on the first and last row themselves, and
    // both are true for an empty dataset, where recNo_ is 0.
    bool Bof() const override { return recNo_ <= 1; }
    bool Eof() const override { return recNo_ >= RecordCount(); }
    void First() override { SetRecNo(1); }
    void Prior() override { SetRecNo(recNo_ - 1); }
    void Next() override { SetRecNo(recNo_ + 1); }
    void Last() override { SetRecNo(RecordCount()); }
    // Starts from a buffer of nulls. recNo_ still names the old row until Post adds the new one at
    // the end, which is why Append can be the same call.
    void Insert() override {
        CheckBrowse();
        buffer_.assign(defs_.size(), rtl::Null());
        state_ = ui::TDataSetState::dsInsert;
        Notify(ui::TDataEvent::StateChange);
        Notify(ui::TDataEvent::DataSetChange);
    }
    void Append() override { Insert(); }
    void Edit() override {
        // Calling Edit again during an edit must not copy the row anew, since that would discard
        // what the buffer already holds.
        if (state_ != ui::TDataSetState::dsBrowse) return;
        if (rows_.empty()) { Insert(); return; }
        buffer_ = rows_[static_cast<size_t>(recNo_ - 1)];
        state_ = ui::TDataSetState::dsEdit;
        ++edits;
        // A state change is enough, because the buffer equals the row and the shown values stay
        // the same.
        Notify(ui::TDataEvent::StateChange);
    }
    void Post() override {
        if (state_ == ui::TDataSetState::dsBrowse) return;
        // Sent while still editing, because SetValue throws in any other state. If a control's
        // text cannot be converted and the exception passes through, nothing has been stored yet.
        Notify(ui::TDataEvent::UpdateRecord);
        if (state_ == ui::TDataSetState::dsInsert) {
            rows_.push_back(buffer_);
            recNo_ = RecordCount();
        } else {
            rows_[static_cast<size_t>(recNo_ - 1)] = buffer_;
        }
        // Set before the notifications, so controls that read again get the saved row and not the
        // buffer.
        state_ = ui::TDataSetState::dsBrowse;
        ++posts;
        Notify(ui::TDataEvent::StateChange);
        Notify(ui::TDataEvent::DataSetChange);
    }
    // The buffer is simply no longer read. recNo_ never moved, so a cancelled insert shows the
    // earlier row again.
    void Cancel() override {
        if (state_ == ui::TDataSetState::dsBrowse) return;
        state_ = ui::TDataSetState::dsBrowse;
        Notify(ui::TDataEvent::StateChange);
        Notify(ui::TDataEvent::DataSetChange);
    }
    void Delete() override {
        CheckBrowse();
        if (rows_.empty()) return;
        rows_.erase(rows_.begin() + (recNo_ - 1));
        // Deleting row 2 of 2 makes row 1 current, and deleting the only row gives 0. Otherwise
        // the following row takes over the number.
        if (recNo_ > RecordCount()) recNo_ = RecordCount();
        Notify(ui::TDataEvent::DataSetChange);
    }
    void Refresh() override { Notify(ui::TDataEvent::DataSetChange); }
    rtl::Variant ValueAt(int recNo, const std::string& name) const override {
        // The row being edited is read from the buffer, so a grid shows unsaved values there and
        // stored values in the other rows.
        if (recNo == recNo_ && state_ != ui::TDataSetState::dsBrowse) return buffer_.at(static_cast<size_t>(Index(name)));
        return Stored(recNo, name);
    }
    std::string DisplayTextAt(int recNo, const std::string& name) const override { return rtl::VarToStr(ValueAt(recNo, name)); }

    bool readOnly = false;
    // Counters for tests. posts includes inserted rows; edits counts changes from browsing to
    // editing, not repeated calls.
    int posts = 0, edits = 0, opens = 0;

private:
    friend class TFakeField;
    friend class TFakeDataSource;
    void CheckBrowse() {
        if (state_ == ui::TDataSetState::dsEdit || state_ == ui::TDataSetState::dsInsert) Post();
    }
    std::vector<TFieldDef> defs_;
    std::vector<std::unique_ptr<TFakeField>> fields_;
    std::vector<std::vector<rtl::Variant>> rows_;
    // Has meaning only while editing or inserting; one value per column.
    std::vector<rtl::Variant> buffer_;
    std::vector<TFakeDataSource*> sources_;
    // Counts from 1; 0 means there is no row.
    int recNo_ = 0;
    // A new dataset is already open, so tests need no call to Open.
    bool active_ = true;
    ui::TDataSetState state_ = ui::TDataSetState::dsBrowse;
};

inline std::string TFakeField::FieldName() const { return ds_.defs_[static_cast<size_t>(index_)].Name; }
inline ui::TFieldKind TFakeField::Kind() const { return ds_.defs_[static_cast<size_t>(index_)].Kind; }
inline bool TFakeField::ReadOnly() const { return ds_.defs_[static_cast<size_t>(index_)].ReadOnly; }
inline int TFakeField::Size() const { return ds_.defs_[static_cast<size_t>(index_)].Size; }
inline rtl::Variant TFakeField::Value() const {
    if (ds_.state_ == ui::TDataSetState::dsEdit || ds_.state_ == ui::TDataSetState::dsInsert)
        return ds_.buffer_[static_cast<size_t>(index_)];
    // Without rows a field reads as null instead of indexing row -1.
    if (ds_.recNo_ == 0) return rtl::Null();
    return ds_.rows_[static_cast<size_t>(ds_.recNo_ - 1)][static_cast<size_t>(index_)];
}
inline void TFakeField::SetValue(const rtl::Variant& value) {
    if (ds_.state_ != ui::TDataSetState::dsEdit && ds_.state_ != ui::TDataSetState::dsInsert)
        throw rtl::EDatabaseError("Dataset not in edit or insert mode");
    ds_.buffer_[static_cast<size_t>(index_)] = value;
    // Names the field, so controls bound to the same column can follow, such as a check box and a
    // radio group.
    ds_.Notify(ui::TDataEvent::FieldChange, FieldName());
}
inline void TFakeField::SetText(const std::string& text) {
    // Empty text is null for every kind of column, so clearing a number never reaches the
    // conversion.
    if (text.empty()) {
        SetValue(rtl::Null());
        return;
    }
    switch (Kind()) {
    // "25" is stored as the number 25. Text that fails to convert throws before SetValue runs,
    // leaving the buffer as it was.
    case ui::TFieldKind::fkInteger: SetValue(rtl::StrToInt(text)); break;
    case ui::TFieldKind::fkFloat: SetValue(rtl::StrToFloat(text)); break;
    default: SetValue(rtl::Variant(text)); break;
    }
}

inline TFakeDataSource::TFakeDataSource(ui::TComponent* owner, TFakeDataSet* dataSet, bool autoEdit)
    : ui::TComponent(owner), dataSet_(dataSet), autoEdit_(autoEdit) {
    dataSet_->sources_.push_back(this);
}
inline TFakeDataSource::~TFakeDataSource() {
    // Links are released first, while the source is still whole and listed in the dataset.
    DetachLinks();
    auto& s = dataSet_->sources_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}
inline ui::IDataSet* TFakeDataSource::DataSet() const { return dataSet_; }

}  // namespace fake
