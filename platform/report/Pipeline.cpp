// Row sources and pipelines of the report layer (see Pipeline.h).
#include "platform/report/Pipeline.h"
#include "platform/report/Graphics.h"

#include <algorithm>
#include <cctype>

namespace report {

// Lets report code read rows by field name: a pipeline turns the name into an index through its
// row source, then asks that source for the current row's text, value or bytes. The in-memory
// source keeps columns, rows and one cursor, and a cell can be read only while the cursor stands
// on a row. A pipeline without a source, a field name it cannot find and a read past the last row
// raise EReportError.
bool IsNumericKind(TFieldKind kind) {
    return kind == TFieldKind::fkInteger || kind == TFieldKind::fkFloat || kind == TFieldKind::fkCurrency;
}

IRowSource::~IRowSource() = default;

std::string IRowSource::BlobData(int) const { return {}; }

namespace {

bool SameText(const std::string& a, const std::string& b) {
    // The size test must come first, because std::equal reads as many characters of b as a has.
    // Taking the characters as unsigned char keeps bytes above 127 within the range std::toupper
    // accepts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

}  // namespace

int IRowSource::FieldIndex(const std::string& name) const {
    const int n = FieldCount();
    // When two fields share a name, the one with the lower index wins.
    for (int i = 0; i < n; ++i)
        if (SameText(FieldName(i), name)) return i;
    return -1;
}

TMemoryRowSource::TMemoryRowSource(std::vector<Column> columns) : columns_(std::move(columns)) {}

// Add columns before rows: rows already stored are not widened.
void TMemoryRowSource::AddColumn(const std::string& name, TFieldKind kind, const std::string& label) {
    columns_.push_back({name, kind, label});
}

void TMemoryRowSource::AddRow(std::vector<rtl::Variant> values) {
    // Every stored row gets one value per column: with three columns, two values gain a Null and a
    // fourth value is dropped.
    values.resize(columns_.size(), rtl::Variant::Null());
    rows_.push_back(std::move(values));
}

void TMemoryRowSource::Clear() {
    rows_.clear();
    row_ = 0;
}

int TMemoryRowSource::FieldCount() const { return static_cast<int>(columns_.size()); }

std::string TMemoryRowSource::FieldName(int index) const { return columns_.at(index).Name; }

TFieldKind TMemoryRowSource::FieldKind(int index) const { return columns_.at(index).Kind; }

std::string TMemoryRowSource::DisplayLabel(int index) const {
    const Column& c = columns_.at(index);
    return c.Label.empty() ? c.Name : c.Label;
}

const rtl::Variant& TMemoryRowSource::Cell(int index) const {
    // Also covers a source without rows, where row_ is 0 and so is the size.
    if (row_ >= rows_.size()) throw EReportError("No current row");
    return rows_[row_].at(index);
}

std::string TMemoryRowSource::DisplayText(int index) const { return rtl::VarToStr(Cell(index)); }

rtl::Variant TMemoryRowSource::Value(int index) const { return Cell(index); }

std::string TMemoryRowSource::BlobData(int index) const {
    const rtl::Variant& v = Cell(index);
    return v.IsStr() ? v.AsString() : std::string();
}

void TMemoryRowSource::First() { row_ = 0; }

void TMemoryRowSource::Next() {
    // The cursor stops one past the last row: with two rows it goes 0, 1, 2 and stays at 2, which
    // is what Eof tests.
    if (row_ < rows_.size()) ++row_;
}

bool TMemoryRowSource::Eof() const { return row_ >= rows_.size(); }

int TMemoryRowSource::RecordCount() const { return static_cast<int>(rows_.size()); }

TPipeline::TPipeline(std::string name, IRowSource* source) : Name(std::move(name)), source_(source) {}

TPipeline::TPipeline(std::string name, std::shared_ptr<IRowSource> source)
    : Name(std::move(name)), source_(source.get()), shared_(std::move(source)) {}

void TPipeline::SetDataSource(IRowSource* source) {
    // Ends any shared ownership; the caller must now keep the source alive while the pipeline uses
    // it.
    shared_.reset();
    source_ = source;
}

void TPipeline::SetDataSource(std::shared_ptr<IRowSource> source) {
    source_ = source.get();
    shared_ = std::move(source);
}

IRowSource& TPipeline::Source() const {
    if (!source_) throw EReportError("Pipeline " + Name + " has no data source");
    return *source_;
}

int TPipeline::FieldIndex(const std::string& field) const {
    const int i = Source().FieldIndex(field);
    // Turns the source's -1 into an exception, so the readers below never pass on a negative
    // index.
    if (i < 0) throw EReportError("Pipeline " + Name + ": field not found: " + field);
    return i;
}

std::string TPipeline::DisplayText(const std::string& field) const { return Source().DisplayText(FieldIndex(field)); }

rtl::Variant TPipeline::Value(const std::string& field) const { return Source().Value(FieldIndex(field)); }

std::string TPipeline::BlobData(const std::string& field) const { return Source().BlobData(FieldIndex(field)); }

TFieldKind TPipeline::FieldKind(const std::string& field) const { return Source().FieldKind(FieldIndex(field)); }

void TPipeline::First() { Source().First(); }

void TPipeline::Next() { Source().Next(); }

bool TPipeline::Eof() const { return Source().Eof(); }

int TPipeline::RecordCount() const { return Source().RecordCount(); }

}  // namespace report
