// Dataset row source for reports (see ReportDataSet.h).
#include "forms/ReportDataSet.h"

#include "platform/report/Graphics.h"

// Lets a report walk the rows of a form dataset and read its fields. The row calls and the counts
// first check that a dataset is set and active, and otherwise do nothing or report an empty set.
// Field reads go through Field, which throws when it gets no field. Moving through the rows moves
// the dataset's own cursor, and the adapter keeps a plain pointer, so the dataset must outlive its
// use here.
report::TFieldKind ReportFieldKind(ui::TFieldKind kind) {
    using R = report::TFieldKind;
    switch (kind) {
    case ui::TFieldKind::fkString: return R::fkString;
    case ui::TFieldKind::fkInteger: return R::fkInteger;
    case ui::TFieldKind::fkFloat: return R::fkFloat;
    case ui::TFieldKind::fkCurrency: return R::fkCurrency;
    case ui::TFieldKind::fkBoolean: return R::fkBoolean;
    case ui::TFieldKind::fkDate: return R::fkDate;
    case ui::TFieldKind::fkTime: return R::fkTime;
    case ui::TFieldKind::fkDateTime: return R::fkDateTime;
    case ui::TFieldKind::fkMemo: return R::fkMemo;
    case ui::TFieldKind::fkBlob:
    case ui::TFieldKind::fkGraphic: return R::fkBlob;
    // Kinds without a counterpart are reported as strings.
    case ui::TFieldKind::fkOther: return R::fkString;
    }
    // Reached only by a value outside the enumerators above.
    return R::fkString;
}

ui::IField& TDataSetRowSource::Field(int index) const {
    // Active() is not asked here, unlike in FieldCount; a missing dataset ends in the same error
    // as a bad index.
    ui::IField* f = dataSet_ ? dataSet_->Fields(index) : nullptr;
    if (!f) throw report::EReportError("Field index out of range: " + std::to_string(index));
    return *f;
}

int TDataSetRowSource::FieldCount() const { return dataSet_ && dataSet_->Active() ? dataSet_->FieldCount() : 0; }
std::string TDataSetRowSource::FieldName(int index) const { return Field(index).FieldName(); }
report::TFieldKind TDataSetRowSource::FieldKind(int index) const { return ReportFieldKind(Field(index).Kind()); }
std::string TDataSetRowSource::DisplayLabel(int index) const { return Field(index).DisplayLabel(); }
std::string TDataSetRowSource::DisplayText(int index) const { return Field(index).DisplayText(); }
rtl::Variant TDataSetRowSource::Value(int index) const { return Field(index).Value(); }

std::string TDataSetRowSource::BlobData(int index) const {
    ui::IField& f = Field(index);
    // A null field gives empty data without its value being converted to a string.
    if (f.IsNull()) return {};
    return f.Value().AsString();
}

void TDataSetRowSource::First() {
    if (dataSet_ && dataSet_->Active()) dataSet_->First();
}

void TDataSetRowSource::Next() {
    if (dataSet_ && dataSet_->Active()) dataSet_->Next();
}

// A missing or closed dataset counts as finished, so a loop that runs until Eof ends at once.
bool TDataSetRowSource::Eof() const { return !dataSet_ || !dataSet_->Active() || dataSet_->Eof(); }

int TDataSetRowSource::RecordCount() const {
    return dataSet_ && dataSet_->Active() ? dataSet_->RecordCount() : 0;
}
