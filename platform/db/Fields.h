// Fields of a dataset: one TField per column (or calculated value) of the
// rows, read on the dataset's active row. A field converts between its
// stored value and the module's types (AsFloat, AsString ...), formats its
// text with DisplayFormat/EditFormat through the runtime's FormatFloat and
// FormatDateTime, and is what data-aware controls bind to (ui::IField).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/Events.h"

namespace ui { class TPicture; }

namespace db {

class TDataSet;
class TField;
struct TRowRef;
class TCellRow;

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
    ftFixedChar, ftWideString, ftLargeint, ftTimeStamp, ftFMTBcd, ftWideMemo
};

// Data fields hold a column of the rows; calculated fields are filled by
// the dataset's OnCalcFields.
enum TFieldKind { fkData, fkCalculated };

// "String", "Float", "DateTime" ... as messages name the types.
std::string FieldTypeName(TFieldType type);
// How data-aware controls and reports see a field of that type.
ui::TFieldKind ControlKindOf(TFieldType type);
bool IsBlobType(TFieldType type);
bool IsStringType(TFieldType type);  // string, fixed char, wide string
bool IsNumericType(TFieldType type);

using TFieldNotifyEvent = ui::TEvent<void(TField* Sender)>;
using TFieldGetTextEvent = ui::TEvent<void(TField* Sender, std::string& Text, bool DisplayText)>;
using TFieldSetTextEvent = ui::TEvent<void(TField* Sender, const std::string& Text)>;

class TField : public rtl::TObject, public ui::IField {
public:
    TField(TDataSet* dataSet, const std::string& fieldName, TFieldType type, int size = 0, TFieldKind kind = fkData);
    ~TField() override;
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    std::string FieldName() const override { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    TFieldKind FieldKind() const { return fieldKind_; }
    // Position among the dataset's fields (0-based); FieldNo counts from 1.
    int Index() const { return slot_; }
    int FieldNo() const { return slot_ + 1; }
    ui::TFieldKind Kind() const override { return ControlKindOf(dataType_); }
    bool IsBlob() const { return IsBlobType(dataType_); }

    // DisplayLabel is the field name until set; DisplayName is the same text.
    std::string DisplayLabel() const override { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const std::string& value) { if (displayLabel_ == value) return; displayLabel_ = value; PropertyChanged(true); }
    std::string DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int value) { if (displayWidth_ == value) return; displayWidth_ = value; PropertyChanged(true); }
    int Size() const override { return size_; }
    void SetSize(int value);
    // The table and column the value came from ("ZEPRA_VEN.PRODUTO.DESCRICAO").
    const std::string& Origin() const { return origin_; }
    void SetOrigin(const std::string& value);
    bool ReadOnly() const override { return readOnly_; }
    // Number fields: digits, signs, both decimal marks (and the exponent's
    // E but for whole numbers); every other field any character.
    bool IsValidChar(char16_t c) const override;
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool Required() const { return required_; }
    void SetRequired(bool value) { required_ = value; }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { if (visible_ == value) return; visible_ = value; PropertyChanged(true); }
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const std::string& value) { if (displayFormat_ == value) return; displayFormat_ = value; PropertyChanged(false); }
    const std::string& EditFormat() const { return editFormat_; }
    void SetEditFormat(const std::string& value) { if (editFormat_ == value) return; editFormat_ = value; PropertyChanged(false); }
    // Float fields: show as money ("R$ 1.234,50"); on by default for currency fields.
    bool Currency() const { return currency_; }
    void SetCurrency(bool value) { if (currency_ == value) return; currency_ = value; PropertyChanged(false); }
    // Significant digits of a float field's text without a format.
    int Precision() const { return precision_; }
    void SetPrecision(int value) { if (precision_ == value) return; precision_ = value; PropertyChanged(false); }
    // Boolean fields: the texts of true and false, "True;False" by default.
    const std::string& DisplayValues() const { return displayValues_; }
    void SetDisplayValues(const std::string& value) { if (displayValues_ == value) return; displayValues_ = value; PropertyChanged(false); }

    // The value on the dataset's active row (Null when there is none).
    bool IsNull() const override;
    rtl::Variant Value() const override;
    // Converts to the field's type; raises when the dataset is not editing,
    // the field is read-only or the value does not convert.
    void SetValue(const rtl::Variant& value) override;
    void Clear() { SetValue(rtl::Null()); }
    // The value the row had when it was read (before cached changes), and the current one.
    rtl::Variant OldValue() const;
    rtl::Variant NewValue() const { return Value(); }
    rtl::Variant AsVariant() const { return Value(); }
    void SetAsVariant(const rtl::Variant& value) { SetValue(value); }

    // A null field reads as "", 0, false or 0.0 through these.
    std::string AsString() const;
    void SetAsString(const std::string& value);
    int AsInteger() const;
    void SetAsInteger(int value) { SetValue(rtl::Variant(value)); }
    std::int64_t AsLargeInt() const;
    void SetAsLargeInt(std::int64_t value) { SetValue(rtl::Variant(value)); }
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(rtl::Variant(value)); }
    rtl::Currency AsCurrency() const;
    void SetAsCurrency(rtl::Currency value) { SetValue(rtl::Variant(value)); }
    rtl::TDateTime AsDateTime() const;
    void SetAsDateTime(rtl::TDateTime value) { SetValue(rtl::Variant::FromDateTime(value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(rtl::Variant(value)); }

    // DisplayText with DisplayFormat; Text (the edit text) with EditFormat,
    // else DisplayFormat. SetText parses as SetAsString does, or through OnSetText.
    std::string DisplayText() const override;
    std::string Text() const override;
    void SetText(const std::string& text) override;

    // Blob fields: assigned since the row entered edit or insert state.
    bool Modified() const { return modified_; }
    void SetModified(bool value);

    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // The value converted to this field's stored type (Null for an empty text).
    rtl::Variant Convert(const rtl::Variant& value) const;
    // The text of a stored value, as DisplayText (display) or Text shows it.
    std::string FormatValue(const rtl::Variant& value, bool display) const;

private:
    friend class TDataSet;
    friend std::unique_ptr<TField> CreateField(TDataSet*, const std::string&, TFieldType, int, TFieldKind);
    // The dataset's active row.
    TRowRef Row() const;
    // The current row's cells when the dataset holds them ready (browsing a
    // row as read), else nullptr: the reads' short way.
    const TCellRow* ReadyRow() const;
    // Controls show the new text (layout: columns and captions change too).
    void PropertyChanged(bool layout);
    std::string PlainText(const rtl::Variant& value) const;
    rtl::Variant FromText(const std::string& text) const;
    std::string GetText(bool display) const;

    TDataSet* dataSet_;
    std::string fieldName_;
    TFieldType dataType_;
    TFieldKind fieldKind_;
    int size_;
    int slot_ = -1;
    std::string displayLabel_;
    int displayWidth_ = 0;
    std::string origin_;
    bool readOnly_ = false;
    bool required_ = false;
    bool visible_ = true;
    bool persistent_ = false;
    std::string displayFormat_;
    std::string editFormat_;
    bool currency_ = false;
    int precision_ = 15;
    std::string displayValues_ = "True;False";
    bool modified_ = false;
};

// The field classes the module tells apart (a filter writes a TStringField
// value in quotes, a TDateTimeField value through TO_DATE ...).
class TStringField : public TField {
public:
    TStringField(TDataSet* dataSet, const std::string& fieldName, int size = 20, TFieldType type = ftString)
        : TField(dataSet, fieldName, type, size) {}
};
class TWideStringField : public TStringField {
public:
    TWideStringField(TDataSet* dataSet, const std::string& fieldName, int size = 20)
        : TStringField(dataSet, fieldName, size, ftWideString) {}
};
class TNumericField : public TField {
public:
    using TField::TField;
};
class TIntegerField : public TNumericField {
public:
    TIntegerField(TDataSet* dataSet, const std::string& fieldName, TFieldType type = ftInteger)
        : TNumericField(dataSet, fieldName, type) {}
};
class TSmallintField : public TIntegerField {
public:
    TSmallintField(TDataSet* dataSet, const std::string& fieldName) : TIntegerField(dataSet, fieldName, ftSmallint) {}
};
class TWordField : public TIntegerField {
public:
    TWordField(TDataSet* dataSet, const std::string& fieldName) : TIntegerField(dataSet, fieldName, ftWord) {}
};
class TAutoIncField : public TIntegerField {
public:
    TAutoIncField(TDataSet* dataSet, const std::string& fieldName) : TIntegerField(dataSet, fieldName, ftAutoInc) {}
};
class TLargeintField : public TNumericField {
public:
    TLargeintField(TDataSet* dataSet, const std::string& fieldName) : TNumericField(dataSet, fieldName, ftLargeint) {}
};
class TFloatField : public TNumericField {
public:
    TFloatField(TDataSet* dataSet, const std::string& fieldName, TFieldType type = ftFloat)
        : TNumericField(dataSet, fieldName, type) {
        if (type == ftCurrency) SetCurrency(true);
    }
};
class TCurrencyField : public TFloatField {
public:
    TCurrencyField(TDataSet* dataSet, const std::string& fieldName) : TFloatField(dataSet, fieldName, ftCurrency) {}
};
class TBCDField : public TNumericField {
public:
    TBCDField(TDataSet* dataSet, const std::string& fieldName, int size = 4) : TNumericField(dataSet, fieldName, ftBCD, size) {}
};
class TFMTBCDField : public TNumericField {
public:
    TFMTBCDField(TDataSet* dataSet, const std::string& fieldName, int size = 8)
        : TNumericField(dataSet, fieldName, ftFMTBcd, size) {}
};
class TBooleanField : public TField {
public:
    TBooleanField(TDataSet* dataSet, const std::string& fieldName) : TField(dataSet, fieldName, ftBoolean) {}
};
class TDateTimeField : public TField {
public:
    TDateTimeField(TDataSet* dataSet, const std::string& fieldName, TFieldType type = ftDateTime)
        : TField(dataSet, fieldName, type) {}
};
class TDateField : public TDateTimeField {
public:
    TDateField(TDataSet* dataSet, const std::string& fieldName) : TDateTimeField(dataSet, fieldName, ftDate) {}
};
class TTimeField : public TDateTimeField {
public:
    TTimeField(TDataSet* dataSet, const std::string& fieldName) : TDateTimeField(dataSet, fieldName, ftTime) {}
};
class TSQLTimeStampField : public TField {
public:
    TSQLTimeStampField(TDataSet* dataSet, const std::string& fieldName) : TField(dataSet, fieldName, ftTimeStamp) {}
};

// Large objects: the value is the bytes (or the text of a memo).
class TBlobField : public TField {
public:
    TBlobField(TDataSet* dataSet, const std::string& fieldName, TFieldType type = ftBlob)
        : TField(dataSet, fieldName, type) {}
    int BlobSize() const;
    // Raise rtl::EInOutError when the file cannot be read or written; a
    // saved file is written under a temporary name and then renamed.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
    void LoadFromStream(std::istream& stream);
    void SaveToStream(std::ostream& stream) const;
};
class TMemoField : public TBlobField {
public:
    TMemoField(TDataSet* dataSet, const std::string& fieldName, TFieldType type = ftMemo) : TBlobField(dataSet, fieldName, type) {}
};
class TWideMemoField : public TMemoField {
public:
    TWideMemoField(TDataSet* dataSet, const std::string& fieldName) : TMemoField(dataSet, fieldName, ftWideMemo) {}
};
class TGraphicField : public TBlobField {
public:
    TGraphicField(TDataSet* dataSet, const std::string& fieldName) : TBlobField(dataSet, fieldName, ftGraphic) {}
    // The picture in the field (empty for a null field), and back.
    void AssignTo(ui::TPicture& picture) const;
    void Assign(const ui::TPicture& picture);
};

// A field of the class that goes with the type.
std::unique_ptr<TField> CreateField(TDataSet* dataSet, const std::string& fieldName, TFieldType type, int size,
                                    TFieldKind kind = fkData);

}  // namespace db
