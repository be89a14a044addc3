// The row source of the report layer over a dataset of the form model
// (ui::IDataSet): how the module's reports and listings read the rows of
// their queries. Field kinds map one to one; blobs and graphics give their
// bytes as the field's value.
#pragma once

#include "platform/report/Pipeline.h"
#include "platform/ui/DataLink.h"

class TDataSetRowSource : public report::IRowSource {
public:
    explicit TDataSetRowSource(ui::IDataSet* dataSet = nullptr) : dataSet_(dataSet) {}
    ui::IDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(ui::IDataSet* dataSet) { dataSet_ = dataSet; }

    int FieldCount() const override;
    std::string FieldName(int index) const override;
    report::TFieldKind FieldKind(int index) const override;
    std::string DisplayLabel(int index) const override;
    std::string DisplayText(int index) const override;
    rtl::Variant Value(int index) const override;
    std::string BlobData(int index) const override;
    void First() override;
    void Next() override;
    bool Eof() const override;
    int RecordCount() const override;

private:
    ui::IField& Field(int index) const;
    ui::IDataSet* dataSet_;
};

report::TFieldKind ReportFieldKind(ui::TFieldKind kind);
