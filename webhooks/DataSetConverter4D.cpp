// Dataset rows to JSON and back (see DataSetConverter4D.h).
#include "webhooks/DataSetConverter4D.h"

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <cmath>
#include <cstdint>

using namespace rtl;

namespace {

// A whole value is written without a decimal part ("1234", not "1234.0"),
// as the numeric columns of the database (NUMBER(10) read as float) hold
// codes and counts that the service reads as integers.
net::Json Numero(double valor)
{
    // Below 9.0e15, which is under 2^53, a double holds whole numbers exactly and they fit in an
    // int64, so the cast loses nothing. 1234.0 becomes 1234, while 12.5 or 1e16 goes on as a
    // double. The finite test comes first because infinity equals its own truncation.
    if (std::isfinite(valor) && std::trunc(valor) == valor && std::fabs(valor) < 9.0e15)
        return static_cast<std::int64_t>(valor);
    return valor;
}

net::Json ValorCampo(const db::TField& f, const std::string& nome)
{
    // The string, integer, float and boolean cases do not test for null, so a null field gives
    // whatever its accessor returns. The cases that must tell null from zero test IsNull first and
    // give a JSON null.
    switch (f.DataType()) {
    case db::ftString:
    case db::ftMemo:
    case db::ftWideString:
    case db::ftWideMemo: return f.AsString();
    case db::ftSmallint:
    case db::ftInteger: return f.AsInteger();
    case db::ftLargeint: return f.AsLargeInt();
    case db::ftFloat: return Numero(f.AsFloat());
    case db::ftBCD:
    case db::ftFMTBcd: return f.IsNull() ? net::Json() : Numero(f.AsFloat());
    case db::ftCurrency:
        // Sent as text with two to four decimals, so 12.5 has the digits 12.50 and no float
        // rounding reaches the receiver.
        return f.IsNull() ? net::Json() : net::Json(FormatCurr("0.00##", f.AsCurrency()));
    case db::ftBoolean:
        // The origin text marks a boolean kept as a number. The comparison ignores case and outer
        // blanks.
        if (SameText(Trim(f.Origin()), "Integer")) return f.AsBoolean() ? 1 : 0;
        return f.AsBoolean();
    case db::ftDate: return f.IsNull() ? net::Json() : net::Json(FormatDateTime("yyyy-mm-dd", f.AsDateTime()));
    case db::ftDateTime:
        return f.IsNull() ? net::Json() : net::Json(FormatDateTime("yyyy-mm-dd hh:nn:ss", f.AsDateTime()));
    case db::ftTime:
    case db::ftTimeStamp: return f.IsNull() ? net::Json() : net::Json(FormatDateTime("hh:nn:ss", f.AsDateTime()));
    case db::ftBlob:
    case db::ftGraphic: {
        // Starting from an array makes an empty blob give [] and not null. The unsigned char in
        // the loop keeps bytes in the range 0 to 255.
        net::Json bytes = net::Json::array();
        for (unsigned char c : f.AsString()) bytes.push_back(static_cast<int>(c));
        return bytes;
    }
    default: throw EDataSetConverterException("Cannot find type for field \"" + nome + "\"");
    }
}

// Reads the row under the cursor and does not move it. Names that differ only in case share one
// member, and the later field wins.
net::Json LinhaAtual(db::TDataSet& ds)
{
    net::Json objeto = net::Json::object();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const db::TField& f = *ds.Fields(i);
        const std::string nome = AnsiLowerCase(f.FieldName());
        objeto[nome] = ValorCampo(f, nome);
    }
    return objeto;
}

}  // namespace

TDataSetConverter::TDataSetConverter(db::TDataSet* ADataSet, bool AOwns) : dataSet_(ADataSet), owns_(AOwns) {}

TDataSetConverter::~TDataSetConverter()
{
    if (owns_ && dataSet_) dataSet_->Free();
}

// The constructor accepts a null dataset; the error comes only here, when a conversion is asked
// for.
db::TDataSet* TDataSetConverter::GetDataSet() const
{
    if (!dataSet_) throw EDataSetConverterException("DataSet Uninformed.");
    return dataSet_;
}

net::Json TDataSetConverter::AsJSONObject()
{
    db::TDataSet* ds = GetDataSet();
    if (ds->IsEmpty()) return nullptr;
    return LinhaAtual(*ds);
}

net::Json TDataSetConverter::AsJSONArray()
{
    db::TDataSet* ds = GetDataSet();
    net::Json lista = net::Json::array();
    if (ds->IsEmpty()) return lista;
    // The loop leaves the cursor at the end, so the row number is taken first and set again
    // afterwards.
    const int posicao = ds->RecNo();
    for (ds->First(); !ds->Eof(); ds->Next()) lista.push_back(LinhaAtual(*ds));
    ds->SetRecNo(posicao);
    return lista;
}

// Only the pointer is kept, so the JSON value must outlive the converter.
TJSONConverter::TJSONConverter(const net::Json* AJSON) : json_(AJSON) {}

void TJSONConverter::ToRecord(db::TDataSet* ADataSet)
{
    if (!json_ || json_->is_null()) throw EDataSetConverterException("JSON Value Uninformed.");
    if (!ADataSet) throw EDataSetConverterException("DataSet Uninformed.");
    for (int i = 0; i < ADataSet->FieldCount(); ++i) {
        db::TField& f = *ADataSet->Fields(i);
        const std::string nome = AnsiLowerCase(f.FieldName());
        // The loop goes over the fields, so a field with no member keeps its value; only an
        // explicit null clears it.
        if (!json_->contains(nome)) continue;
        const net::Json& v = (*json_)[nome];
        // Built before the try so that the error below can quote it. A number such as 12 becomes
        // the text "12", which the field then converts.
        const std::string texto = v.is_string() ? v.get<std::string>() : net::JsonText(v);
        try {
            if (v.is_null()) f.Clear();
            else if (v.is_boolean()) f.SetAsBoolean(v.get<bool>());
            else f.SetAsString(texto);
        } catch (const rtl::Exception&) {
            // Fields set before the failing one keep their new values; the caller decides whether
            // to cancel the row.
            throw EDataSetConverterException("Valor [" + texto + "] inválido para o campo [" + f.FieldName() + "]");
        }
    }
}

std::unique_ptr<IDataSetConverter> TConverter::DataSet(db::TDataSet* ADataSet, bool AOwns)
{
    return std::make_unique<TDataSetConverter>(ADataSet, AOwns);
}

std::unique_ptr<IJSONConverter> TConverter::JSON(const net::Json* AJSON)
{
    return std::make_unique<TJSONConverter>(AJSON);
}

net::Json DataSetAsJsonObject(db::TDataSet* ADataSet)
{
    TConverter conversor;
    // Passing false leaves the dataset with the caller when the temporary converter is destroyed.
    return conversor.DataSet(ADataSet, false)->AsJSONObject();
}
