// A read-only dataset of rows in memory for the forms tests, with the
// dataset layer's row semantics: Eof becomes true when Next moves past the
// last row (or at once on an empty dataset).
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DataLink.h"

#include <memory>
#include <string>
#include <vector>

namespace memtest {

// Keeps rows in vectors and serves them through the dataset, field and data source interfaces that
// grids and reports use. One 1-based cursor, recNo_, is the shared state: navigation moves it, and
// a field stores no value but looks up its column in the row under the cursor. AddRow fills the
// set, while editing calls throw EDatabaseError. ValueAt reads any row without moving the cursor.
struct TColumnDef {
    std::string Name;
    ui::TFieldKind Kind = ui::TFieldKind::fkString;
    std::string Label;
};

// Declared ahead because the field refers to the dataset; the field methods that look inside it
// are defined at the end, once the class is complete.
class TMemoryDataSet;

class TMemoryField : public ui::IField {
public:
    TMemoryField(const TMemoryDataSet& ds, int index) : ds_(ds), index_(index) {}
    std::string FieldName() const override;
    std::string DisplayLabel() const override;
    ui::TFieldKind Kind() const override;
    // With no current row Value gives Null, so each field of an empty dataset is null.
    bool IsNull() const override { return Value().IsNull() || Value().IsEmpty(); }
    rtl::Variant Value() const override;
    void SetValue(const rtl::Variant&) override { throw rtl::EDatabaseError("read-only"); }
    std::string DisplayText() const override { return rtl::VarToStr(Value()); }
    std::string Text() const override { return DisplayText(); }
    void SetText(const std::string&) override { throw rtl::EDatabaseError("read-only"); }
    bool ReadOnly() const override { return true; }
    int Size() const override { return 0; }

private:
    // Refers to the owning dataset at the address where it was built, so that object must stay in
    // place while its fields are used.
    const TMemoryDataSet& ds_;
    int index_;
};

class TMemoryDataSet : public ui::IDataSet {
public:
    explicit TMemoryDataSet(std::vector<TColumnDef> columns) : columns_(std::move(columns)) {
        // Fields run parallel to columns_, one per index. Each is allocated separately, so the
        // pointers handed out stay valid.
        for (size_t i = 0; i < columns_.size(); ++i) fields_.push_back(std::make_unique<TMemoryField>(*this, static_cast<int>(i)));
    }
    void AddRow(std::vector<rtl::Variant> values) {
        // Pads a short row with Null and cuts a long one, so each row is as wide as columns_;
        // Value indexes without a bounds check and relies on that.
        values.resize(columns_.size(), rtl::Null());
        rows_.push_back(std::move(values));
        // Only the first row moves the cursor, from 0 to 1; later rows leave it where it is.
        if (recNo_ == 0) recNo_ = 1;
    }

    bool Active() const override { return true; }
    void Open() override {}
    void Close() override {}
    ui::TDataSetState State() const override { return ui::TDataSetState::dsBrowse; }
    bool CanModify() const override { return false; }
    int FieldCount() const override { return static_cast<int>(columns_.size()); }
    ui::IField* Fields(int index) override { return fields_.at(static_cast<size_t>(index)).get(); }
    ui::IField* FindField(const std::string& name) override {
        for (size_t i = 0; i < columns_.size(); ++i)
            if (rtl::SameText(columns_[i].Name, name)) return fields_[i].get();
        return nullptr;
    }
    int RecordCount() const override { return static_cast<int>(rows_.size()); }
    int RecNo() const override { return recNo_; }
    void SetRecNo(int recNo) override {
        // A number outside 1..RecordCount is ignored, leaving cursor and end flag unchanged. Prior
        // on row 1 and Last on an empty set rely on this.
        if (recNo >= 1 && recNo <= RecordCount()) {
            recNo_ = recNo;
            eof_ = false;
        }
    }
    bool Bof() const override { return recNo_ <= 1; }
    bool Eof() const override { return eof_ || rows_.empty(); }
    void First() override {
        recNo_ = rows_.empty() ? 0 : 1;
        eof_ = rows_.empty();
    }
    void Prior() override { SetRecNo(recNo_ - 1); }
    void Next() override {
        // On the last row the cursor stays and only the flag changes: with 3 rows, Next on row 3
        // keeps recNo_ at 3, so fields still read that row while Eof is true.
        if (recNo_ >= RecordCount()) eof_ = true;
        else ++recNo_;
    }
    void Last() override { SetRecNo(RecordCount()); }
    void Insert() override { throw rtl::EDatabaseError("read-only"); }
    void Append() override { Insert(); }
    void Edit() override { Insert(); }
    void Post() override {}
    void Cancel() override {}
    void Delete() override { Insert(); }
    void Refresh() override {}
    // An unknown name gives Null for whatever row is asked; with a known name, a row outside
    // 1..RecordCount makes at() throw.
    rtl::Variant ValueAt(int recNo, const std::string& name) const override {
        for (size_t i = 0; i < columns_.size(); ++i)
            if (rtl::SameText(columns_[i].Name, name)) return rows_.at(static_cast<size_t>(recNo - 1))[i];
        return rtl::Null();
    }
    std::string DisplayTextAt(int recNo, const std::string& name) const override { return rtl::VarToStr(ValueAt(recNo, name)); }

private:
    friend class TMemoryField;
    std::vector<TColumnDef> columns_;
    std::vector<std::unique_ptr<TMemoryField>> fields_;
    std::vector<std::vector<rtl::Variant>> rows_;
    int recNo_ = 0;
    bool eof_ = false;
};

// A data source over a memory dataset, for grids.
class TMemoryDataSource : public ui::TDataSourceBase {
public:
    explicit TMemoryDataSource(ui::IDataSet* dataSet) : dataSet_(dataSet) {}
    // Links are detached here rather than left to the base destructor, while calls to DataSet()
    // still reach this class.
    ~TMemoryDataSource() override { DetachLinks(); }
    ui::IDataSet* DataSet() const override { return dataSet_; }
    bool AutoEdit() const override { return false; }

private:
    // Not owned: the dataset has to outlive the source.
    ui::IDataSet* dataSet_;
};

inline std::string TMemoryField::FieldName() const { return ds_.columns_[static_cast<size_t>(index_)].Name; }
inline std::string TMemoryField::DisplayLabel() const {
    const auto& c = ds_.columns_[static_cast<size_t>(index_)];
    // A column defined without a label shows its field name.
    return c.Label.empty() ? c.Name : c.Label;
}
inline ui::TFieldKind TMemoryField::Kind() const { return ds_.columns_[static_cast<size_t>(index_)].Kind; }
inline rtl::Variant TMemoryField::Value() const {
    // Covers the empty dataset, where recNo_ is 0 and the subtraction below would give an index
    // out of range.
    if (ds_.recNo_ < 1 || ds_.recNo_ > ds_.RecordCount()) return rtl::Null();
    return ds_.rows_[static_cast<size_t>(ds_.recNo_ - 1)][static_cast<size_t>(index_)];
}

}  // namespace memtest
