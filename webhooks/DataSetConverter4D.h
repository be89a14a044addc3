// DataSetConverter4D: a dataset's current row (or all its rows) as JSON, and
// a JSON object back into a row's fields by name. The member names are the
// field names in lower case; the value of each member follows the field's
// type (DataSetAsJsonObject below).
#pragma once

#include <memory>
#include <string>

#include "platform/net/Json.h"
#include "platform/rtl/Exceptions.h"

namespace db {
class TDataSet;
}

class EDataSetConverterException : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class IDataSetConverter {
public:
    virtual ~IDataSetConverter() = default;
    // The current row; null for an empty dataset.
    virtual net::Json AsJSONObject() = 0;
    // One object per row from the first (the position is restored).
    virtual net::Json AsJSONArray() = 0;
};

class IJSONConverter {
public:
    virtual ~IJSONConverter() = default;
    // Sets the fields of the dataset's current row (in edit or insert) from
    // the members of the same names; members without a field are passed over.
    virtual void ToRecord(db::TDataSet* ADataSet) = 0;
};

class TDataSetConverter : public IDataSetConverter {
public:
    // With AOwns the converter frees the dataset.
    TDataSetConverter(db::TDataSet* ADataSet, bool AOwns);
    ~TDataSetConverter() override;
    net::Json AsJSONObject() override;
    net::Json AsJSONArray() override;

private:
    db::TDataSet* GetDataSet() const;
    db::TDataSet* dataSet_;
    bool owns_;
};

class TJSONConverter : public IJSONConverter {
public:
    explicit TJSONConverter(const net::Json* AJSON);
    void ToRecord(db::TDataSet* ADataSet) override;

private:
    const net::Json* json_;
};

class IConverter {
public:
    virtual ~IConverter() = default;
    virtual std::unique_ptr<IDataSetConverter> DataSet(db::TDataSet* ADataSet, bool AOwns = false) = 0;
    virtual std::unique_ptr<IJSONConverter> JSON(const net::Json* AJSON) = 0;
};

class TConverter : public IConverter {
public:
    std::unique_ptr<IDataSetConverter> DataSet(db::TDataSet* ADataSet, bool AOwns = false) override;
    std::unique_ptr<IJSONConverter> JSON(const net::Json* AJSON) override;
};

// The dataset's current row as a JSON object (null for an empty dataset):
//   string, memo, wide string, wide memo  -> string ("" when null)
//   small integer, integer, large integer, float -> number (0 when null)
//   BCD, formatted BCD                    -> number (null)
//   (a whole float or BCD value is written without a decimal part)
//   currency  -> string with the mask "0.00##" and the decimal separator (null)
//   boolean   -> true/false, or 0/1 when the field's origin is "Integer" (false)
//   date "YYYY-MM-DD", date-time "yyyy-mm-dd hh:nn:ss", time and time stamp
//   "hh:nn:ss" (null)
//   blob, graphic -> array of the bytes (empty array when null)
// Any other type raises EDataSetConverterException "Cannot find type for
// field "<member>"". No dataset raises "DataSet Uninformed.".
net::Json DataSetAsJsonObject(db::TDataSet* ADataSet);
