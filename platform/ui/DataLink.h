// What data-aware controls need of the dataset layer. The dataset layer's
// TDataSet implements IDataSet, its TField IField, and its TDataSource
// derives from TDataSourceBase and calls NotifyLinks whenever its dataset
// changes; controls hold a TFieldDataLink (or a TDataLink of their own).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

namespace ui {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum class TFieldKind { fkString, fkInteger, fkFloat, fkCurrency, fkBoolean, fkDate, fkTime,
                        fkDateTime, fkMemo, fkBlob, fkGraphic, fkOther };

// What a data source tells its links.
enum class TDataEvent {
    StateChange,    // the dataset's state changed (open, close, edit, insert, post, cancel)
    DataSetChange,  // the rows changed as a whole (open, refresh, insert, delete, cancel)
    Scroll,         // another row became current
    FieldChange,    // one field of the current row got a new value (name given)
    LayoutChange,   // the fields changed
    UpdateRecord,   // the dataset is about to post: controls write what is typed
};

// One field of a dataset, seen on its current row.
class IField {
public:
    virtual ~IField() = default;
    virtual std::string FieldName() const = 0;
    virtual std::string DisplayLabel() const = 0;
    virtual TFieldKind Kind() const = 0;
    virtual bool IsNull() const = 0;
    virtual rtl::Variant Value() const = 0;
    // Raises when the dataset is not editing or the value does not fit.
    virtual void SetValue(const rtl::Variant& value) = 0;
    // The text to show (with the field's display format).
    virtual std::string DisplayText() const = 0;
    // The text to edit; SetText parses it (raising EConvertError/EDatabaseError).
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool ReadOnly() const = 0;
    // Characters of a text field; 0 when the field has no such limit.
    virtual int Size() const = 0;
    // Whether a typed character can be part of a value of the field (a
    // number field takes only what numbers are written with).
    virtual bool IsValidChar(char16_t c) const {
        (void)c;
        return true;
    }
};

// A dataset as the controls see it: state, rows, fields and moves. Rows
// are numbered from 1 (RecNo); 0 means no current row.
class IDataSet {
public:
    virtual ~IDataSet() = default;
    virtual bool Active() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual TDataSetState State() const = 0;
    virtual bool CanModify() const = 0;
    virtual int FieldCount() const = 0;
    virtual IField* Fields(int index) = 0;
    // The field of that name (any case), or nullptr.
    virtual IField* FindField(const std::string& name) = 0;
    virtual int RecordCount() const = 0;
    // Whether there is a row recNo (as RecordCount counts them), reading on
    // to it and no further.
    virtual bool HasRecord(int recNo) const { return recNo >= 1 && recNo <= RecordCount(); }
    // The rows RecordCount would give, counted without reading and keeping
    // every row where the dataset can (a grid that shows its rows as they
    // are scrolled to needs only their number).
    virtual int CountRecords() const { return RecordCount(); }
    virtual int RecNo() const = 0;
    virtual void SetRecNo(int recNo) = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual void First() = 0;
    virtual void Prior() = 0;
    virtual void Next() = 0;
    virtual void Last() = 0;
    virtual void Insert() = 0;
    virtual void Append() = 0;
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    virtual void Delete() = 0;
    virtual void Refresh() = 0;
    // A field of another row without moving (grids, lookup lists).
    virtual rtl::Variant ValueAt(int recNo, const std::string& fieldName) const = 0;
    virtual std::string DisplayTextAt(int recNo, const std::string& fieldName) const = 0;

    // Row numbers as the dataset holds them for now, for a grid that shows
    // its rows where they are scrolled to: a dataset placed on a row without
    // reading the rows before it may take those rows to be as many as it was
    // told, and counts them only when an exact number is asked for (RecNo
    // and the calls above); these do not ask. Rows before the ones read
    // are read when one of them is asked for, and the numbers are exact
    // from then on. Elsewhere the same as the exact calls.
    virtual int HeldRecNo() const { return RecNo(); }
    virtual void SetHeldRecNo(int recNo) { SetRecNo(recNo); }
    virtual bool HasHeldRecord(int recNo) const { return HasRecord(recNo); }
    virtual rtl::Variant HeldValueAt(int recNo, const std::string& fieldName) const { return ValueAt(recNo, fieldName); }
    virtual std::string HeldDisplayTextAt(int recNo, const std::string& fieldName) const {
        return DisplayTextAt(recNo, fieldName);
    }
};

class TDataLink;

// The part of a data source the links see; the dataset layer's
// TDataSource derives from it.
class TDataSourceBase {
public:
    TDataSourceBase() = default;
    TDataSourceBase(const TDataSourceBase&) = delete;
    TDataSourceBase& operator=(const TDataSourceBase&) = delete;
    virtual ~TDataSourceBase();

    virtual IDataSet* DataSet() const = 0;
    // Typing into a control puts a browsing dataset into edit state.
    virtual bool AutoEdit() const = 0;
    // A disabled data source shows its controls as inactive.
    virtual bool Enabled() const { return true; }
    // The dataset's state, dsInactive without an open dataset.
    TDataSetState State() const;
    // Puts the dataset into edit state when AutoEdit allows and it browses.
    void Edit();

    // Tells every link (the data source calls it on every dataset change).
    void NotifyLinks(TDataEvent event, const std::string& fieldName = {});
    int LinkCount() const { return static_cast<int>(links_.size()); }

protected:
    // Detaches the links (they show nothing); the destructor does it too.
    void DetachLinks();

private:
    friend class TDataLink;
    std::vector<TDataLink*> links_;
};

class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();

    TDataSourceBase* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSourceBase* dataSource);
    IDataSet* DataSet() const;
    // A data source with an open dataset.
    bool Active() const;
    // The dataset is editing or inserting.
    bool Editing() const;
    // Asks the data source to edit; true when the dataset edits afterwards.
    virtual bool Edit();
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }

    virtual void DataEvent(TDataEvent event, const std::string& fieldName);

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void DataSetChanged() { RecordChanged({}); }
    virtual void DataSetScrolled() { DataSetChanged(); }
    virtual void RecordChanged(const std::string& fieldName) { (void)fieldName; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}

private:
    friend class TDataSourceBase;
    void SourceGone();
    void UpdateState();
    TDataSourceBase* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
};

// The link of a control bound to one field.
class TFieldDataLink : public TDataLink {
public:
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& name);
    // The bound field of the open dataset, or nullptr.
    IField* Field() const;
    // Neither the link, the field nor the dataset is read-only.
    bool CanModify() const;
    bool Edit() override;
    bool Modified() const { return modified_; }
    void Modified(bool value) { modified_ = value; }
    void Reset();
    // Writes the control's pending text into the field (OnUpdateData).
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnEditingChange;
    std::function<void()> OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(const std::string& fieldName) override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    std::string fieldName_;
    bool modified_ = false;
};

}  // namespace ui
