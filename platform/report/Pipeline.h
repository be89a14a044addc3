// Data pipelines: how a report reads rows. A pipeline wraps a row source,
// the small interface that a dataset adapter implements (field names and
// kinds, the current row's display text and value, first/next/eof, record
// count); TMemoryRowSource is a row source over rows held in memory.
#pragma once

#include "platform/rtl/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace report {

enum class TFieldKind { fkString, fkInteger, fkFloat, fkCurrency, fkDate, fkTime, fkDateTime, fkBoolean, fkMemo, fkBlob };

// Numeric kinds: integer, float and currency.
bool IsNumericKind(TFieldKind kind);

class IRowSource {
public:
    virtual ~IRowSource();

    virtual int FieldCount() const = 0;
    virtual std::string FieldName(int index) const = 0;
    virtual TFieldKind FieldKind(int index) const = 0;
    // The caption of the field (a dataset field's DisplayLabel).
    virtual std::string DisplayLabel(int index) const { return FieldName(index); }

    // Of the current row. DisplayText is the text the field shows (its own
    // display format applied); Value is Null for a null field; BlobData is
    // the raw bytes of a blob or memo field (pictures), empty for others.
    virtual std::string DisplayText(int index) const = 0;
    virtual rtl::Variant Value(int index) const = 0;
    virtual std::string BlobData(int index) const;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;

    // Index of a field by name, without regard to case; -1 when absent.
    int FieldIndex(const std::string& name) const;
};

// Rows in memory; values are variants, display texts follow the module's
// formats (VarToStr) unless the column has its own formatter.
class TMemoryRowSource : public IRowSource {
public:
    struct Column {
        std::string Name;
        TFieldKind Kind = TFieldKind::fkString;
        std::string Label;  // empty: the name
    };

    TMemoryRowSource() = default;
    explicit TMemoryRowSource(std::vector<Column> columns);

    void AddColumn(const std::string& name, TFieldKind kind = TFieldKind::fkString, const std::string& label = "");
    void AddRow(std::vector<rtl::Variant> values);
    void Clear();  // rows only
    std::size_t RowIndex() const { return row_; }

    int FieldCount() const override;
    std::string FieldName(int index) const override;
    TFieldKind FieldKind(int index) const override;
    std::string DisplayLabel(int index) const override;
    std::string DisplayText(int index) const override;
    rtl::Variant Value(int index) const override;
    std::string BlobData(int index) const override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    int RecordCount() const override;

private:
    const rtl::Variant& Cell(int index) const;
    std::vector<Column> columns_;
    std::vector<std::vector<rtl::Variant>> rows_;
    std::size_t row_ = 0;
};

// A named pipeline over a row source that it does not own (or shares, when
// given a shared_ptr). Printables read fields through it by name.
class TPipeline {
public:
    explicit TPipeline(std::string name = "", IRowSource* source = nullptr);
    TPipeline(std::string name, std::shared_ptr<IRowSource> source);

    std::string Name;
    IRowSource* DataSource() const { return source_; }
    void SetDataSource(IRowSource* source);
    void SetDataSource(std::shared_ptr<IRowSource> source);

    bool Active() const { return source_ != nullptr; }
    // Raises EReportError naming the pipeline and the field when absent.
    int FieldIndex(const std::string& field) const;
    std::string DisplayText(const std::string& field) const;
    rtl::Variant Value(const std::string& field) const;
    std::string BlobData(const std::string& field) const;
    TFieldKind FieldKind(const std::string& field) const;

    void First();
    void Next();
    bool Eof() const;
    int RecordCount() const;

private:
    IRowSource& Source() const;
    IRowSource* source_ = nullptr;
    std::shared_ptr<IRowSource> shared_;
};

}  // namespace report
