// Edit properties (how values show and how typed text becomes a value) and
// the pack's stand-alone editors built on the form model's controls.
#include "platform/ui/cxEditors.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/cxLibrary.h"

namespace ui {

namespace {

// Raised flag for the length of a scope.
struct TFlagScope {
    explicit TFlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    // The earlier value is put back rather than false, so a nested scope does not lower the flag
    // for the outer one. Being a destructor, it also runs when the scope is left by an exception.
    ~TFlagScope() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

bool IsNumericKind(TFieldKind kind) {
    return kind == TFieldKind::fkInteger || kind == TFieldKind::fkFloat || kind == TFieldKind::fkCurrency;
}

// Null and unassigned variants are treated alike, as having no value.
bool Blank(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty(); }

}  // namespace

// ---- TcxCustomEditProperties ----------------------------------------------------

void TcxCustomEditProperties::PropertiesChanged() const {
    // The slot may still be empty: the currency and image properties call SetAlignment in their
    // constructors, before an editor can have put its handler here.
    if (OnPropertiesChanged) OnPropertiesChanged();
}

void TcxCustomEditProperties::SetReadOnly(bool value) {
    // An unchanged value returns early, which spares the owning editor from copying all its
    // properties again.
    if (value == readOnly_) return;
    readOnly_ = value;
    PropertiesChanged();
}

void TcxCustomEditProperties::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    PropertiesChanged();
}

// Unlike the neighbouring setters this one announces nothing, so OnPropertiesChanged does not run
// for it.
void TcxCustomEditProperties::SetImmediatePost(bool value) { immediatePost_ = value; }

// A text already formatted by the field wins over the plain conversion: value 5 with field text
// "5.00" shows "5.00". A blank value shows nothing, whatever the field text says.
std::string TcxCustomEditProperties::DisplayText(const rtl::Variant& value, const std::string& fieldText) const {
    if (Blank(value)) return {};
    return fieldText.empty() ? rtl::VarToStr(value) : fieldText;
}

// Converts by the kind of field the value is meant for. Only a text of length zero becomes Null
// here. Spaces are trimmed for the converted kinds, while the default branch keeps the text
// exactly as typed.
rtl::Variant TcxCustomEditProperties::ValueFromText(const std::string& text, TFieldKind kind) const {
    if (text.empty()) return rtl::Null();
    switch (kind) {
    case TFieldKind::fkInteger: return rtl::Variant(rtl::StrToInt64(rtl::Trim(text)));
    case TFieldKind::fkFloat: return rtl::Variant(rtl::StrToFloat(rtl::Trim(text)));
    case TFieldKind::fkCurrency: return rtl::Variant(rtl::StrToCurr(rtl::Trim(text)));
    case TFieldKind::fkBoolean: return rtl::Variant(rtl::StrToBool(rtl::Trim(text)));
    case TFieldKind::fkDate: return rtl::Variant::FromDateTime(rtl::StrToDate(rtl::Trim(text)));
    case TFieldKind::fkTime: return rtl::Variant::FromDateTime(rtl::StrToTime(rtl::Trim(text)));
    case TFieldKind::fkDateTime: return rtl::Variant::FromDateTime(rtl::StrToDateTime(rtl::Trim(text)));
    default: return rtl::Variant(text);
    }
}

// The handler answers through error and errorText. Only the error flag raises the exception: an
// errorText without the flag is ignored, and a flag without a text gives the standard message.
void TcxCustomEditProperties::Validate(TObject* sender, rtl::Variant& value) const {
    if (!OnValidate) return;
    std::string errorText;
    bool error = false;
    OnValidate(sender, value, errorText, error);
    if (error) throw rtl::Exception(errorText.empty() ? "Invalid input value" : errorText);
}

// ---- Text and button edits -------------------------------------------------------

void TcxTextEditProperties::SetCharCase(TEditCharCase value) {
    if (value == charCase_) return;
    charCase_ = value;
    PropertiesChanged();
}

void TcxTextEditProperties::SetMaxLength(int value) {
    // Negative lengths become 0, which AdjustText reads as no limit.
    value = std::max(0, value);
    if (value == maxLength_) return;
    maxLength_ = value;
    PropertiesChanged();
}

// The case is changed before the cut, so the limit holds for the text as it will be stored. With
// upper case and a limit of 3, "abcd" becomes "ABCD" and then "ABC".
std::string TcxTextEditProperties::AdjustText(const std::string& text) const {
    std::string value = text;
    if (charCase_ == TEditCharCase::ecUpperCase) value = rtl::AnsiUpperCase(value);
    if (charCase_ == TEditCharCase::ecLowerCase) value = rtl::AnsiLowerCase(value);
    if (maxLength_ > 0 && rtl::Length(value) > maxLength_) value = rtl::Copy(value, 1, maxLength_);
    return value;
}

// The adjustment comes first, so the inherited conversion sees the same text that the edit's case
// and length rules allow.
rtl::Variant TcxTextEditProperties::ValueFromText(const std::string& text, TFieldKind kind) const {
    return TcxCustomEditProperties::ValueFromText(AdjustText(text), kind);
}

void TcxButtonEditProperties::SetButtonCount(int value) {
    value = std::max(0, value);
    if (value == buttonCount_) return;
    buttonCount_ = value;
    PropertiesChanged();
}

// ---- Check box ----------------------------------------------------------------------

void TcxCheckBoxProperties::SetValueChecked(const std::string& value) {
    valueChecked_ = value;
    PropertiesChanged();
}

void TcxCheckBoxProperties::SetValueUnchecked(const std::string& value) {
    valueUnchecked_ = value;
    PropertiesChanged();
}

// An empty caption stands for the library's resource text, which is looked up at each call and not
// kept.
std::string TcxCheckBoxProperties::DisplayChecked() const {
    return displayChecked_.empty() ? cxGetResourceString(cxres::CheckBoxChecked) : displayChecked_;
}

std::string TcxCheckBoxProperties::DisplayUnchecked() const {
    return displayUnchecked_.empty() ? cxGetResourceString(cxres::CheckBoxUnchecked) : displayUnchecked_;
}

// Compares the value, as text and ignoring case, with the two configured texts. Whatever matches
// neither is Grayed, the same as a blank value.
TcxCheckBoxState TcxCheckBoxProperties::State(const rtl::Variant& value) const {
    if (Blank(value)) return TcxCheckBoxState::Grayed;
    std::string text = rtl::VarToStr(value);
    if (value.VarType() == rtl::varBoolean) {
        text = value.AsBoolean() ? "1" : "0";
        // Booleans are first spelled "1" or "0". When the box is configured with the word True or
        // False, the configured texts are used instead, so that the comparison below finds them.
        // With "True" and "False", a true value becomes "True" and gives Checked.
        if (rtl::SameText(valueChecked_, "True") || rtl::SameText(valueUnchecked_, "False"))
            text = value.AsBoolean() ? valueChecked_ : valueUnchecked_;
    }
    if (rtl::SameText(text, valueChecked_)) return TcxCheckBoxState::Checked;
    if (rtl::SameText(text, valueUnchecked_)) return TcxCheckBoxState::Unchecked;
    return TcxCheckBoxState::Grayed;
}

// Turns a state into what the field should hold. A boolean field ignores the configured texts, a
// numeric one takes the configured text as a number when it is one, and the rest get the text
// itself. Checked with "1" gives the integer 1 in an integer field and "1" in a text field.
rtl::Variant TcxCheckBoxProperties::StoredValue(TcxCheckBoxState state, TFieldKind kind) const {
    if (state == TcxCheckBoxState::Grayed) return rtl::Null();
    const std::string& text = state == TcxCheckBoxState::Checked ? valueChecked_ : valueUnchecked_;
    if (kind == TFieldKind::fkBoolean) return rtl::Variant(state == TcxCheckBoxState::Checked);
    double number = 0;
    if (IsNumericKind(kind) && rtl::TryStrToFloat(text, number)) {
        if (kind == TFieldKind::fkInteger) return rtl::Variant(static_cast<std::int64_t>(std::llround(number)));
        return rtl::Variant(number);
    }
    return rtl::Variant(text);
}

// With graying allowed the cycle is Unchecked, Checked, Grayed, Unchecked. Without it the box
// alternates between two states, and one that is Grayed because its value is Null goes to Checked
// first.
TcxCheckBoxState TcxCheckBoxProperties::NextState(TcxCheckBoxState state) const {
    switch (state) {
    case TcxCheckBoxState::Unchecked: return TcxCheckBoxState::Checked;
    case TcxCheckBoxState::Checked: return allowGrayed_ ? TcxCheckBoxState::Grayed : TcxCheckBoxState::Unchecked;
    default: return allowGrayed_ ? TcxCheckBoxState::Unchecked : TcxCheckBoxState::Checked;
    }
}

std::string TcxCheckBoxProperties::DisplayText(const rtl::Variant& value, const std::string&) const {
    switch (State(value)) {
    case TcxCheckBoxState::Checked: return DisplayChecked();
    case TcxCheckBoxState::Unchecked: return DisplayUnchecked();
    default: return {};
    }
}

// Accepts either the stored text or the shown caption, trying the checked pair first. Both ways
// lead through StoredValue, so the result has the type that the field kind asks for.
rtl::Variant TcxCheckBoxProperties::ValueFromText(const std::string& text, TFieldKind kind) const {
    if (text.empty()) return rtl::Null();
    if (rtl::SameText(text, valueChecked_) || rtl::SameText(text, DisplayChecked()))
        return StoredValue(TcxCheckBoxState::Checked, kind);
    if (rtl::SameText(text, valueUnchecked_) || rtl::SameText(text, DisplayUnchecked()))
        return StoredValue(TcxCheckBoxState::Unchecked, kind);
    // An unknown text is an error here and not Null, so a mistyped entry cannot silently empty the
    // value.
    throw rtl::EConvertError("'" + text + "' is not a value of the check box");
}

// ---- Combo box --------------------------------------------------------------------------

TcxComboBoxProperties::TcxComboBoxProperties() : items_(&ownItems_) {}

void TcxComboBoxProperties::SetDropDownListStyle(TcxDropDownListStyle value) {
    if (value == listStyle_) return;
    listStyle_ = value;
    PropertiesChanged();
}

rtl::Variant TcxComboBoxProperties::ValueFromText(const std::string& text, TFieldKind kind) const {
    // Free text passes only with lsEditList; the other styles need an entry of the list. Empty
    // text skips the check because it stands for Null, not for an entry.
    if (!text.empty() && listStyle_ != TcxDropDownListStyle::lsEditList && items_->IndexOf(text) < 0)
        throw rtl::EConvertError(cxGetResourceString(cxres::ValueNotInList) + ": " + text);
    return TcxCustomEditProperties::ValueFromText(text, kind);
}

// ---- Lookup combo box ----------------------------------------------------------------

void TcxLookupComboBoxProperties::SetListSource(TDataSourceBase* source) {
    listLink_.SetDataSource(source);
    PropertiesChanged();
}

void TcxLookupComboBoxProperties::SetKeyFieldNames(const std::string& names) {
    keyFieldNames_ = names;
    PropertiesChanged();
}

void TcxLookupComboBoxProperties::SetListFieldNames(const std::string& names) {
    listFieldNames_ = names;
    PropertiesChanged();
}

void TcxLookupComboBoxProperties::SetListFieldIndex(int value) {
    // Only the lower bound is enforced here. An index past the last name is dealt with in
    // ShownField, so the index may be set before the names.
    listFieldIndex_ = std::max(0, value);
    PropertiesChanged();
}

// Splits the list field names at semicolons and picks the one at listFieldIndex_. For "ID; NAME"
// and index 1 the parts are "ID" and "NAME", the latter trimmed, and the result is "NAME".
std::string TcxLookupComboBoxProperties::ShownField() const {
    std::vector<std::string> names;
    size_t start = 0;
    // The test is <= so that an empty string still yields one empty name. Otherwise names.front()
    // below would be called on an empty vector.
    while (start <= listFieldNames_.size()) {
        size_t end = listFieldNames_.find(';', start);
        if (end == std::string::npos) end = listFieldNames_.size();
        names.push_back(rtl::Trim(listFieldNames_.substr(start, end - start)));
        start = end + 1;
    }
    size_t index = static_cast<size_t>(listFieldIndex_);
    return index < names.size() ? names[index] : names.front();
}

// Looks through the list's rows, numbered from 1, for the key and returns the display text of the
// first match. A missing list, a blank key or a key with no row gives an empty text. The cost
// grows with the row count at each call.
std::string TcxLookupComboBoxProperties::ListText(const rtl::Variant& key) const {
    IDataSet* list = List();
    std::string field = ShownField();
    if (!list || Blank(key) || keyFieldNames_.empty() || field.empty()) return {};
    for (int row = 1; row <= list->RecordCount(); ++row)
        if (list->ValueAt(row, keyFieldNames_) == key) return list->DisplayTextAt(row, field);
    return {};
}

std::vector<std::string> TcxLookupComboBoxProperties::ListItems() const {
    std::vector<std::string> items;
    IDataSet* list = List();
    std::string field = ShownField();
    if (!list || field.empty()) return items;
    for (int row = 1; row <= list->RecordCount(); ++row) items.push_back(list->DisplayTextAt(row, field));
    return items;
}

// The reverse of ListText, matching the display text exactly, case included. When several rows
// show the same text, the first one gives the key. On false, key is left as the caller passed it.
bool TcxLookupComboBoxProperties::KeyOfText(const std::string& text, rtl::Variant& key) const {
    IDataSet* list = List();
    std::string field = ShownField();
    if (!list || field.empty() || keyFieldNames_.empty()) return false;
    for (int row = 1; row <= list->RecordCount(); ++row)
        if (list->DisplayTextAt(row, field) == text) {
            key = list->ValueAt(row, keyFieldNames_);
            return true;
        }
    return false;
}

// The field's own text is not used, since the value is a key and the text to show comes from the
// list.
std::string TcxLookupComboBoxProperties::DisplayText(const rtl::Variant& value, const std::string&) const {
    return ListText(value);
}

// The key is returned as the list holds it, so the field kind plays no part in the conversion.
rtl::Variant TcxLookupComboBoxProperties::ValueFromText(const std::string& text, TFieldKind) const {
    if (text.empty()) return rtl::Null();
    rtl::Variant key;
    if (!KeyOfText(text, key)) throw rtl::EConvertError(cxGetResourceString(cxres::ValueNotInList) + ": " + text);
    return key;
}

// ---- Date -------------------------------------------------------------------------------

void TcxDateEditProperties::SetKind(TcxDateEditKind value) {
    kind_ = value;
    PropertiesChanged();
}

void TcxDateEditProperties::SetDisplayFormat(const std::string& value) {
    displayFormat_ = value;
    PropertiesChanged();
}

// Without a format of its own the text follows the global settings as they are at the time of the
// call. The time part is added only for ckDateTime.
std::string TcxDateEditProperties::Format(rtl::TDateTime value) const {
    std::string format = displayFormat_;
    if (format.empty()) {
        format = rtl::FormatSettings.ShortDateFormat;
        if (kind_ == TcxDateEditKind::ckDateTime) format += " " + rtl::FormatSettings.LongTimeFormat;
    }
    return rtl::FormatDateTime(format, value);
}

std::string TcxDateEditProperties::DisplayText(const rtl::Variant& value, const std::string& fieldText) const {
    if (Blank(value)) return {};
    try {
        return Format(value.AsDateTime());
    } catch (const rtl::Exception&) {
        return fieldText;   // not a date (a value type set to text): shown as it is
    }
}

// The properties' own Kind decides how the text is read, not the field kind passed in.
rtl::Variant TcxDateEditProperties::ValueFromText(const std::string& text, TFieldKind) const {
    std::string trimmed = rtl::Trim(text);
    if (trimmed.empty()) return rtl::Null();
    rtl::TDateTime value = 0;
    bool ok = kind_ == TcxDateEditKind::ckDate ? rtl::TryStrToDate(trimmed, value)
                                               : rtl::TryStrToDateTime(trimmed, value);
    if (!ok) throw rtl::EConvertError(cxGetResourceString(cxres::InvalidDate) + ": " + text);
    // Keeps the date kind free of a time part, as ChooseByUser does for a picked date.
    if (kind_ == TcxDateEditKind::ckDate) value = rtl::DateOf(value);
    return rtl::Variant::FromDateTime(value);
}

// ---- Spin edit ---------------------------------------------------------------------

void TcxSpinEditProperties::SetMinValue(double value) {
    minValue_ = value;
    PropertiesChanged();
}

void TcxSpinEditProperties::SetMaxValue(double value) {
    maxValue_ = value;
    PropertiesChanged();
}

void TcxSpinEditProperties::SetValueType(TcxSpinEditValueType value) {
    valueType_ = value;
    PropertiesChanged();
}

// Rounding comes before the range, so the limits have the last word. With integers and a range of
// 0 to 10, 10.6 rounds to 11 and ends as 10. Halves round away from zero, so 2.5 becomes 3.
double TcxSpinEditProperties::Clamp(double value) const {
    if (valueType_ == TcxSpinEditValueType::vtInt) value = std::round(value);
    if (HasRange()) value = std::min(std::max(value, minValue_), maxValue_);
    return value;
}

std::string TcxSpinEditProperties::FormatValue(double value) const {
    if (valueType_ == TcxSpinEditValueType::vtInt) return rtl::IntToStr(std::llround(value));
    return rtl::FloatToStr(value);
}

double TcxSpinEditProperties::ParseText(const std::string& text) const {
    std::string trimmed = rtl::Trim(text);
    // Blank text counts as 0, which lets stepping start from an empty edit. ValueFromText tests
    // for blank text before it gets here, because there it means Null.
    if (trimmed.empty()) return 0;
    double value = 0;
    if (!rtl::TryStrToFloat(trimmed, value))
        throw rtl::EConvertError(cxGetResourceString(cxres::InvalidNumber) + ": " + text);
    return value;
}

// Steps are multiples of the increment and may be fractional. From "9" with an increment of 2, one
// step gives 11, which a range of 0 to 10 brings back to "10".
std::string TcxSpinEditProperties::StepText(const std::string& text, double steps) const {
    return FormatValue(Clamp(ParseText(text) + steps * increment_));
}

bool TcxSpinEditProperties::AcceptsChar(char16_t c) const {
    // Codes below 32 are control characters such as backspace and must pass for editing to work.
    // The minus sign is let through at any position; whether the whole text is a number is decided
    // later by ParseText.
    if (c < 32 || (c >= u'0' && c <= u'9') || c == u'-') return true;
    return valueType_ == TcxSpinEditValueType::vtFloat &&
           c == static_cast<char16_t>(rtl::FormatSettings.DecimalSeparator);
}

// The result is in range and of the configured type: in a range of 0 to 10, "12" gives the integer
// 10 for vtInt and the float 10 otherwise.
rtl::Variant TcxSpinEditProperties::ValueFromText(const std::string& text, TFieldKind) const {
    if (rtl::Trim(text).empty()) return rtl::Null();
    double value = Clamp(ParseText(text));
    if (valueType_ == TcxSpinEditValueType::vtInt) return rtl::Variant(static_cast<std::int64_t>(std::llround(value)));
    return rtl::Variant(value);
}

// ---- Currency and image ------------------------------------------------------------------

TcxCurrencyEditProperties::TcxCurrencyEditProperties() { SetAlignment(TAlignment::taRightJustify); }

void TcxCurrencyEditProperties::SetDisplayFormat(const std::string& value) {
    displayFormat_ = value;
    PropertiesChanged();
}

std::string TcxCurrencyEditProperties::DisplayText(const rtl::Variant& value, const std::string& fieldText) const {
    if (Blank(value)) return {};
    double number = 0;
    // A value held as text is still formatted when it reads as a number. When it does not, the
    // field's text is shown instead.
    if (value.IsNumeric())
        number = value.AsFloat();
    else if (!rtl::TryStrToFloat(rtl::VarToStr(value), number))
        return fieldText;
    return displayFormat_.empty() ? rtl::FloatToStr(number) : rtl::FormatFloat(displayFormat_, number);
}

rtl::Variant TcxCurrencyEditProperties::ValueFromText(const std::string& text, TFieldKind) const {
    std::string trimmed = rtl::Trim(text);
    if (trimmed.empty()) return rtl::Null();
    // Amounts are typed as they are shown, with thousands separators.
    char thousands = rtl::FormatSettings.ThousandSeparator;
    // With ',' for thousands and '.' for decimals, "1,234.50" becomes "1234.50". If both settings
    // are the same character nothing is removed, since that would take out the decimal separator
    // too.
    if (thousands != rtl::FormatSettings.DecimalSeparator)
        trimmed.erase(std::remove(trimmed.begin(), trimmed.end(), thousands), trimmed.end());
    rtl::Currency value;
    // The message quotes the text as typed, not the copy stripped above.
    if (!rtl::TryStrToCurr(trimmed, value))
        throw rtl::EConvertError(cxGetResourceString(cxres::InvalidNumber) + ": " + text);
    return rtl::Variant(value.Round(decimalPlaces_));
}

TcxImageProperties::TcxImageProperties() { SetAlignment(TAlignment::taCenter); }

// A picture has no text form, so both the value and the field text are ignored.
std::string TcxImageProperties::DisplayText(const rtl::Variant&, const std::string&) const { return {}; }

// ---- Radio group -------------------------------------------------------------------------

void TcxRadioGroupItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    // An item belongs to one set of properties and reports there, so a group that listens to them
    // puts the new caption on its button.
    owner_.PropertiesChanged();
}

void TcxRadioGroupItem::SetValue(const std::string& value) {
    value_ = value;
    owner_.PropertiesChanged();
}

void TcxRadioGroupItem::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    owner_.PropertiesChanged();
}

TcxRadioGroupItem& TcxRadioGroupItems::Add(const std::string& caption, const std::string& value) {
    // Items are held by pointer, so the returned reference survives later additions. It ends with
    // Delete or Clear.
    items_.push_back(std::make_unique<TcxRadioGroupItem>(owner_, caption, value));
    owner_.PropertiesChanged();
    return *items_.back();
}

TcxRadioGroupItem& TcxRadioGroupItems::Items(int index) const {
    if (index < 0 || index >= Count()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[static_cast<size_t>(index)];
}

void TcxRadioGroupItems::Delete(int index) {
    // Called just for its range check: erasing at a bad index would be undefined behaviour, while
    // this raises EListError before the list is touched.
    Items(index);
    items_.erase(items_.begin() + index);
    owner_.PropertiesChanged();
}

void TcxRadioGroupItems::Clear() {
    items_.clear();
    owner_.PropertiesChanged();
}

// An item without a value is represented by its caption. The comparison is exact, the first match
// wins, and -1 means none.
int TcxRadioGroupItems::IndexOfValue(const std::string& value) const {
    for (int i = 0; i < Count(); ++i) {
        const auto& item = *items_[static_cast<size_t>(i)];
        if ((item.Value().empty() ? item.Caption() : item.Value()) == value) return i;
    }
    return -1;
}

void TcxRadioGroupProperties::SetColumns(int value) {
    // A group has at least one column, so 0 and negative numbers become 1.
    columns_ = std::max(1, value);
    PropertiesChanged();
}

std::string TcxRadioGroupProperties::DisplayText(const rtl::Variant& value, const std::string&) const {
    // Both a blank value and one that no item carries end up as -1 and show an empty text.
    int index = Blank(value) ? -1 : items_.IndexOfValue(rtl::VarToStr(value));
    return index < 0 ? std::string() : items_[index].Caption();
}

// Captions are tried before values. For an item with caption "Yes" and value "1" in an integer
// field, both "Yes" and "1" give the integer 1. An item without a value converts its caption
// instead.
rtl::Variant TcxRadioGroupProperties::ValueFromText(const std::string& text, TFieldKind kind) const {
    if (text.empty()) return rtl::Null();
    for (int i = 0; i < items_.Count(); ++i)
        if (items_[i].Caption() == text) {
            const std::string& value = items_[i].Value();
            return TcxCustomEditProperties::ValueFromText(value.empty() ? text : value, kind);
        }
    if (items_.IndexOfValue(text) >= 0) return TcxCustomEditProperties::ValueFromText(text, kind);
    throw rtl::EConvertError(cxGetResourceString(cxres::ValueNotInList) + ": " + text);
}

// Class names must match exactly, case included. A new properties class needs its line here,
// otherwise asking for it by name raises EArgumentError.
std::unique_ptr<TcxCustomEditProperties> CreateEditProperties(const std::string& className) {
    if (className == "TcxTextEditProperties") return std::make_unique<TcxTextEditProperties>();
    if (className == "TcxButtonEditProperties") return std::make_unique<TcxButtonEditProperties>();
    if (className == "TcxCheckBoxProperties") return std::make_unique<TcxCheckBoxProperties>();
    if (className == "TcxComboBoxProperties") return std::make_unique<TcxComboBoxProperties>();
    if (className == "TcxLookupComboBoxProperties") return std::make_unique<TcxLookupComboBoxProperties>();
    if (className == "TcxDateEditProperties") return std::make_unique<TcxDateEditProperties>();
    if (className == "TcxSpinEditProperties") return std::make_unique<TcxSpinEditProperties>();
    if (className == "TcxCurrencyEditProperties") return std::make_unique<TcxCurrencyEditProperties>();
    if (className == "TcxImageProperties") return std::make_unique<TcxImageProperties>();
    if (className == "TcxRadioGroupProperties") return std::make_unique<TcxRadioGroupProperties>();
    throw rtl::EArgumentError("Unknown edit properties class " + className);
}

// ---- TcxTextEdit / TcxDBTextEdit -----------------------------------------------------------

TcxTextEdit::TcxTextEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    // Copies the properties into the settings of the inherited edit, which does the actual work.
    // The handler runs on a change of the properties, not at construction.
    properties_.OnPropertiesChanged = [this] {
        SetReadOnly(properties_.ReadOnly());
        SetCharCase(properties_.CharCase());
        SetMaxLength(properties_.MaxLength());
        Changed("Properties");
    };
}

void TcxTextEdit::SetEditValue(const rtl::Variant& value) {
    SetText(rtl::VarToStr(value));
    // Makes the new text the reference for DoExit, so a value set by code is not announced a
    // second time when the focus leaves. Text() is read back because the control may have altered
    // what it was given.
    enterText_ = Text();
    if (EventsActive()) properties_.OnEditValueChanged(this);
}

void TcxTextEdit::Change() {
    TCustomEdit::Change();
    if (EventsActive()) properties_.OnChange(this);
}

// Remembers the text on entry. DoExit compares against it, so OnEditValueChanged tells of a
// finished edit, while OnChange follows the text as it changes.
void TcxTextEdit::DoEnter() {
    enterText_ = Text();
    TCustomEdit::DoEnter();
}

void TcxTextEdit::DoExit() {
    if (Text() != enterText_) {
        // Updated before the handler runs, so an exit repeated from within the handler finds no
        // difference left to announce.
        enterText_ = Text();
        if (EventsActive()) properties_.OnEditValueChanged(this);
    }
    TCustomEdit::DoExit();
}

TcxDBTextEdit::TcxDBTextEdit(TComponent* AOwner) : TDBEdit(AOwner), binding_(DataLink()) {
    properties_.OnPropertiesChanged = [this] {
        SetReadOnly(properties_.ReadOnly());
        SetCharCase(properties_.CharCase());
        SetMaxLength(properties_.MaxLength());
        Changed("Properties");
    };
}

// Reads the bound field and not the edit's text. Without a field the value is Null.
rtl::Variant TcxDBTextEdit::EditValue() const {
    IField* field = Field();
    return field ? field->Value() : rtl::Null();
}

void TcxDBTextEdit::Change() {
    TDBEdit::Change();
    if (EventsActive()) properties_.OnChange(this);
}

// ---- TcxComboBox ---------------------------------------------------------------------------

TcxComboBox::TcxComboBox(TComponent* AOwner) : TComboBox(AOwner) {
    // Gives the properties the control's own item list, so that ValueFromText checks against the
    // entries the person sees.
    properties_.BindItems(&Items());
    properties_.OnPropertiesChanged = [this] {
        // Only lsEditList leaves the text open to free typing. The other styles become a pure pick
        // list.
        SetStyle(properties_.DropDownListStyle() == TcxDropDownListStyle::lsEditList ? TComboBoxStyle::csDropDown
                                                                                    : TComboBoxStyle::csDropDownList);
        SetDropDownCount(properties_.DropDownRows());
        Changed("Properties");
    };
    // These two event slots of the control are used up for forwarding. Assigning another handler
    // to them cuts off the properties' OnInitPopup and OnCloseUp.
    OnDropDown = [this](TObject*) { properties_.OnInitPopup(this); };
    OnCloseUp = [this](TObject*) { properties_.OnCloseUp(this); };
}

void TcxComboBox::SetEditValue(const rtl::Variant& value) {
    SetText(rtl::VarToStr(value));
    if (EventsActive()) properties_.OnEditValueChanged(this);
}

void TcxComboBox::SelectByUser(int index) {
    if (properties_.ReadOnly()) return;
    TComboBox::SelectByUser(index);
}

// A change of the combo box counts at once as a finished edit, so both events run here instead of
// the second one waiting for the exit as in TcxTextEdit.
void TcxComboBox::Change() {
    TComboBox::Change();
    if (!EventsActive()) return;
    properties_.OnChange(this);
    properties_.OnEditValueChanged(this);
}

void TcxComboBox::TypeChar(char16_t& key) {
    if (properties_.ReadOnly()) {
        // Zeroing the key swallows the character, so nothing after this treats it as typed.
        key = 0;
        return;
    }
    TComboBox::TypeChar(key);
}

// ---- TcxLookupComboBox --------------------------------------------------------------------

TcxLookupComboBox::TcxLookupComboBox(TComponent* AOwner) : TDBLookupComboBox(AOwner) {
    properties_.OnPropertiesChanged = [this] { SyncProperties(); };
    // Closing the list is taken as the end of a choice, so the three handlers run in this order
    // without comparing the key with the earlier one.
    OnCloseUp = [this](TObject*) {
        properties_.OnCloseUp(this);
        properties_.OnChange(this);
        properties_.OnEditValueChanged(this);
    };
}

// Carries the lookup properties over to the inherited control. The split and join of the list
// fields serve the index, for which the control has no counterpart.
void TcxLookupComboBox::SyncProperties() {
    SetReadOnly(properties_.ReadOnly());
    SetListSource(properties_.ListSource());
    SetKeyField(properties_.KeyFieldNames());
    std::string names = properties_.ListFieldNames();
    // The control shows its first list field: put the shown one first.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= names.size()) {
        size_t end = names.find(';', start);
        if (end == std::string::npos) end = names.size();
        parts.push_back(names.substr(start, end - start));
        start = end + 1;
    }
    size_t shown = static_cast<size_t>(properties_.ListFieldIndex());
    // Moves the shown name to the front and keeps the order of the others. With "ID;NAME;CITY" and
    // index 2 the result is "CITY;ID;NAME". Index 0 and an index past the end leave the list as it
    // is.
    if (shown < parts.size() && shown > 0) std::rotate(parts.begin(), parts.begin() + static_cast<long>(shown), parts.begin() + static_cast<long>(shown) + 1);
    std::string ordered;
    for (size_t i = 0; i < parts.size(); ++i) ordered += (i ? ";" : "") + parts[i];
    SetListField(ordered);
    Changed("Properties");
}

void TcxLookupComboBox::SetEditValue(const rtl::Variant& value) {
    SetKeyValue(value);
    if (EventsActive()) properties_.OnEditValueChanged(this);
}

// ---- TcxDateEdit ------------------------------------------------------------------------------

TcxDateEdit::TcxDateEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    properties_.OnPropertiesChanged = [this] {
        SetReadOnly(properties_.ReadOnly());
        // The format or kind may have changed, so the date is written out again. Text typed but
        // not yet committed is replaced by it.
        Show(date_);
        Changed("Properties");
    };
}

void TcxDateEdit::Show(rtl::TDateTime value) {
    // The flag is up just while SetText runs and marks the text as put there by the control, not
    // typed. NullDate is shown as an empty edit.
    TFlagScope showing(showing_);
    SetText(value == NullDate ? std::string() : properties_.Format(value));
}

// Dates set by code, picked or typed all come through here. The text is rewritten even when the
// date is the same, which brings a differently typed form of it into the display format.
// Notifications follow only a real change and come after date_ and the text agree.
void TcxDateEdit::Commit(rtl::TDateTime value) {
    bool changed = value != date_;
    date_ = value;
    Show(value);
    if (changed) Changed("Date");
    if (changed && EventsActive()) properties_.OnEditValueChanged(this);
}

void TcxDateEdit::SetDate(rtl::TDateTime value) { Commit(value); }

rtl::Variant TcxDateEdit::EditValue() const {
    return date_ == NullDate ? rtl::Null() : rtl::Variant::FromDateTime(date_);
}

// A blank value empties the edit through NullDate, and EditValue gives Null for it again.
void TcxDateEdit::SetEditValue(const rtl::Variant& value) {
    SetDate(Blank(value) ? NullDate : value.AsDateTime());
}

// A date picked in the calendar. OnCloseUp runs after the commit, so its handler sees the new
// date, and it also runs when the same date was picked again.
void TcxDateEdit::ChooseByUser(rtl::TDateTime value) {
    if (properties_.ReadOnly()) return;
    if (properties_.Kind() == TcxDateEditKind::ckDate) value = rtl::DateOf(value);
    Commit(value);
    if (EventsActive()) properties_.OnCloseUp(this);
}

void TcxDateEdit::Change() {
    TCustomEdit::Change();
    if (EventsActive()) properties_.OnChange(this);
}

void TcxDateEdit::DoExit() {
    // What was typed becomes the date; text that is no date keeps the focus.
    if (Text() != (date_ == NullDate ? std::string() : properties_.Format(date_))) {
        rtl::Variant value;
        try {
            value = properties_.ValueFromText(Text(), TFieldKind::fkDate);
        } catch (...) {
            // Selects the faulty text so that it can be typed over. Rethrowing skips the inherited
            // DoExit, and date_ keeps its last valid value.
            SelectAll();
            throw;
        }
        Commit(Blank(value) ? NullDate : value.AsDateTime());
    }
    TCustomEdit::DoExit();
}

// ---- TcxCheckBox -----------------------------------------------------------------------------

TcxCheckBox::TcxCheckBox(TComponent* AOwner) : TCheckBox(AOwner) {
    // Only the graying rule is copied to the control. Read-only is asked for in Toggle when it
    // matters.
    properties_.OnPropertiesChanged = [this] {
        SetAllowGrayed(properties_.AllowGrayed());
        Changed("Properties");
    };
}

// Gives the configured value of the state and not a boolean, so SetEditValue maps it back to the
// same state. Grayed is Null.
rtl::Variant TcxCheckBox::EditValue() const {
    switch (State()) {
    case TCheckBoxState::cbChecked: return rtl::Variant(properties_.ValueChecked());
    case TCheckBoxState::cbUnchecked: return rtl::Variant(properties_.ValueUnchecked());
    default: return rtl::Null();
    }
}

void TcxCheckBox::SetEditValue(const rtl::Variant& value) {
    switch (properties_.State(value)) {
    case TcxCheckBoxState::Checked: SetState(TCheckBoxState::cbChecked); break;
    case TcxCheckBoxState::Unchecked: SetState(TCheckBoxState::cbUnchecked); break;
    default: SetState(TCheckBoxState::cbGrayed); break;
    }
}

void TcxCheckBox::SetState(TCheckBoxState state) {
    // Setting the present state again ends here, so the two events below run only on a change.
    if (state == State()) return;
    TCheckBox::SetState(state);
    if (!EventsActive()) return;
    properties_.OnChange(this);
    properties_.OnEditValueChanged(this);
}

// Read-only stops the toggle but not SetState, so code can still change a read-only box.
void TcxCheckBox::Toggle() {
    if (properties_.ReadOnly()) return;
    TCheckBox::Toggle();
}

// ---- TcxSpinEdit / TcxDBSpinEdit ------------------------------------------------------------

namespace {

// The steps a key gives in a spin edit (0 for a key it does not step on).
double SpinSteps(const TcxSpinEditProperties& properties, Word key) {
    // StepText multiplies by the increment again, so the large step is expressed in increments: a
    // large increment of 10 with an increment of 2 gives 5 steps. An increment of 0 would divide
    // by zero, so the page keys then do not step.
    double large = properties.Increment() != 0 ? properties.LargeIncrement() / properties.Increment() : 0;
    switch (key) {
    case VK_UP: return 1;
    case VK_DOWN: return -1;
    case VK_PRIOR: return large;
    case VK_NEXT: return -large;
    default: return 0;
    }
}

// Kept apart from SpinSteps, which may return 0 for the page keys. WantsKey claims the four keys
// whatever the increments are.
bool SpinKey(Word key) { return key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT; }

}  // namespace

template <class Edit>
TcxSpinEditBase<Edit>::TcxSpinEditBase(TComponent* AOwner) : Edit(AOwner) {
    // The base class depends on the template parameter, so its members are found only through
    // this-> or Edit::.
    properties_.OnPropertiesChanged = [this] {
        this->SetReadOnly(properties_.ReadOnly());
        this->Changed("Properties");
    };
}

// Reads the text anew each time and brings it into range without changing what the edit shows.
// Blank text counts as 0, and text that is no number raises EConvertError.
template <class Edit>
double TcxSpinEditBase<Edit>::Value() const {
    return properties_.Clamp(properties_.ParseText(this->Text()));
}

template <class Edit>
bool TcxSpinEditBase<Edit>::WantsKey(Word key, TShiftState shift) const {
    return SpinKey(key) || Edit::WantsKey(key, shift);
}

// The inherited handling goes first and may change or clear the key, so the steps are worked out
// from what it leaves.
template <class Edit>
void TcxSpinEditBase<Edit>::KeyDown(Word& key, TShiftState shift) {
    Edit::KeyDown(key, shift);
    double steps = SpinSteps(properties_, key);
    if (steps == 0) return;
    // The key is used up before the test for editing, so an arrow pressed in a read-only edit does
    // not go on to do something else.
    key = 0;
    if (!this->CanEditText()) return;
    this->SetText(properties_.StepText(this->Text(), steps));
    this->SelectAll();
    // Called last, with the new text in place. TcxSpinEdit uses it to announce each step at once.
    Stepped();
}

template <class Edit>
void TcxSpinEditBase<Edit>::Change() {
    Edit::Change();
    if (this->EventsActive()) properties_.OnChange(this);
}

template <class Edit>
void TcxSpinEditBase<Edit>::TypeChar(char16_t& key) {
    // Refused characters beep and are cleared before the inherited edit sees them. A decimal
    // separator, for example, is refused for vtInt.
    if (!properties_.AcceptsChar(key)) {
        ui::Beep();
        key = 0;
        return;
    }
    Edit::TypeChar(key);
}

// The text an edit should have on exit: in range and in standard form, so "15" in a range of 1 to
// 10 gives "10". Text that is no number is selected and the error goes on, which keeps the calling
// DoExit from reaching the inherited one.
template <class Edit>
std::string TcxSpinEditBase<Edit>::RangedText() {
    try {
        return properties_.FormatValue(Value());
    } catch (...) {
        this->SelectAll();
        throw;
    }
}

// The template's member bodies are in this source file, so each base it is used with has to be
// instantiated here. Using it with another edit class without such a line ends in a link error.
template class TcxSpinEditBase<TCustomEdit>;
template class TcxSpinEditBase<TDBEdit>;

TcxSpinEdit::TcxSpinEdit(TComponent* AOwner) : TcxSpinEditBase<TCustomEdit>(AOwner) { SetText("0"); }

void TcxSpinEdit::SetValue(double value) { SetText(properties_.FormatValue(properties_.Clamp(value))); }

// An empty edit gives Null here, while Value counts it as 0. The value type decides between
// integer and float, not the kind passed.
rtl::Variant TcxSpinEdit::EditValue() const { return properties_.ValueFromText(Text(), TFieldKind::fkFloat); }

void TcxSpinEdit::Stepped() {
    if (EventsActive()) properties_.OnEditValueChanged(this);
}

void TcxSpinEdit::DoExit() {
    // May raise, and then neither the text is replaced nor the exit completed. Blank text is read
    // as 0 and brought into range.
    std::string text = RangedText();
    if (text != Text()) {
        SetText(text);
        if (EventsActive()) properties_.OnEditValueChanged(this);
    }
    TCustomEdit::DoExit();
}

rtl::Variant TcxDBSpinEdit::EditValue() const {
    IField* field = Field();
    return field ? field->Value() : rtl::Null();
}

void TcxDBSpinEdit::DoExit() {
    // Text that was not modified is left alone, so passing through the edit does not rewrite the
    // record's value. Blank text is left too and reaches the inherited exit as blank, not as 0.
    if (DataLink().Modified() && !rtl::Trim(Text()).empty()) {
        std::string text = RangedText();
        if (text != Text()) SetText(text);
    }
    // Read before the inherited exit, which may write the field and clear the mark. The event then
    // comes after that exit has finished.
    bool modified = DataLink().Modified();
    TDBEdit::DoExit();
    if (modified && EventsActive()) properties_.OnEditValueChanged(this);
}

// ---- TcxRadioGroup / TcxDBRadioGroup ----------------------------------------------------------

namespace {

// Puts the properties' items (captions, values, enabled) on a radio group
// without losing its chosen item.
void PutItems(TRadioGroup& group, rtl::TStrings* values, const TcxRadioGroupProperties& properties) {
    const auto& items = properties.Items();
    // Edits the list in place instead of clearing it, since clearing would lose the chosen item.
    // To go from A, B, C to A, X it deletes C, replaces B and leaves A untouched.
    auto put = [&](rtl::TStrings& list, auto text) {
        list.BeginUpdate();
        while (list.Count() > items.Count()) list.Delete(list.Count() - 1);
        for (int i = 0; i < items.Count(); ++i) {
            std::string s = text(items[i]);
            if (i < list.Count()) {
                if (list[i] != s) list.Put(i, s);
            } else {
                list.Add(s);
            }
        }
        list.EndUpdate();
    };
    // The values go in before the captions, with the same rule as IndexOfValue: an item without a
    // value uses its caption.
    if (values) put(*values, [](const TcxRadioGroupItem& item) { return item.Value().empty() ? item.Caption() : item.Value(); });
    put(group.Items(), [](const TcxRadioGroupItem& item) { return item.Caption(); });
    // Comes after the captions are in place, because the buttons must exist before they can be
    // enabled or disabled by index.
    for (int i = 0; i < items.Count(); ++i) group.SetItemEnabled(i, items[i].Enabled());
    group.SetColumns(properties.Columns());
}

}  // namespace

TcxRadioGroup::TcxRadioGroup(TComponent* AOwner) : TRadioGroup(AOwner) {
    properties_.OnPropertiesChanged = [this] { SyncItems(); };
}

void TcxRadioGroup::SyncItems() {
    PutItems(*this, nullptr, properties_);
    Changed("Properties");
}

rtl::Variant TcxRadioGroup::EditValue() const {
    int index = ItemIndex();
    // The index comes from the group but is used on the properties' items, so it is checked
    // against their count.
    if (index < 0 || index >= properties_.Items().Count()) return rtl::Null();
    const auto& item = properties_.Items()[index];
    return rtl::Variant(item.Value().empty() ? item.Caption() : item.Value());
}

void TcxRadioGroup::SetEditValue(const rtl::Variant& value) {
    // A value that no item carries gives -1 and clears the choice, as a blank value does.
    SetItemIndex(Blank(value) ? -1 : properties_.Items().IndexOfValue(rtl::VarToStr(value)));
}

void TcxRadioGroup::SetItemIndex(int index) {
    int before = ItemIndex();
    TRadioGroup::SetItemIndex(index);
    // Compares with the index the group really has after the call, not with the one asked for, so
    // a refused or repeated choice raises no events.
    if (ItemIndex() == before || !EventsActive()) return;
    properties_.OnChange(this);
    properties_.OnEditValueChanged(this);
}

// Returns false when the choice was refused. Read-only and disabled items bind the person here,
// while SetItemIndex itself does not test them.
bool TcxRadioGroup::ChooseByUser(int index) {
    if (properties_.ReadOnly() || !ItemEnabled(index)) return false;
    SetItemIndex(index);
    return true;
}

TcxDBRadioGroup::TcxDBRadioGroup(TComponent* AOwner) : TDBRadioGroup(AOwner), binding_(DataLink()) {
    properties_.OnPropertiesChanged = [this] { SyncItems(); };
    // The field's value choosing the item is not the person's change.
    auto load = DataLink().OnDataChange;
    DataLink().OnDataChange = [this, load] {
        // While the flag is up, SetItemIndex does not write the value back to the field it has
        // just come from.
        TFlagScope loading(dataLoading_);
        if (load) load();
    };
}

void TcxDBRadioGroup::SyncItems() {
    {
        // Changing the items can move the choice, and this must not be written to the field. The
        // inner block lowers the flag again before Changed runs.
        TFlagScope loading(dataLoading_);
        PutItems(*this, &Values(), properties_);
    }
    Changed("Properties");
}

rtl::Variant TcxDBRadioGroup::EditValue() const {
    std::string value = Value();
    return ItemIndex() < 0 ? rtl::Null() : rtl::Variant(value);
}

void TcxDBRadioGroup::SetEditValue(const rtl::Variant& value) {
    SetItemIndex(Blank(value) ? -1 : properties_.Items().IndexOfValue(rtl::VarToStr(value)));
}

// The index changes in three ways: loaded from the field (dataLoading_), chosen by the person
// (choosing_), or set by code. Only the last writes the field here, as a load must not write and a
// choice is left to the inherited ChooseByUser.
void TcxDBRadioGroup::SetItemIndex(int index) {
    int before = ItemIndex();
    TDBRadioGroup::SetItemIndex(index);
    if (ItemIndex() == before) return;
    if (!dataLoading_ && !choosing_) {
        // Set by code: the value goes into the field as a choice would put it.
        TFieldDataLink& link = DataLink();
        // The field is touched only if the link has one and agrees to edit. The modified mark is
        // set before UpdateRecord so that the record update finds a change to write.
        if (link.Field() && link.Edit()) {
            link.Modified(true);
            link.UpdateRecord();
        }
    }
    if (!EventsActive()) return;
    properties_.OnChange(this);
    // A load from the field does reach OnChange, but it is not reported as an edited value.
    if (!dataLoading_) properties_.OnEditValueChanged(this);
}

bool TcxDBRadioGroup::ChooseByUser(int index) {
    if (properties_.ReadOnly()) return false;
    // Tells SetItemIndex, when reached from the inherited call, that this is the person's choice.
    TFlagScope choosing(choosing_);
    return TDBRadioGroup::ChooseByUser(index);
}

// ---- TcxPageControl ---------------------------------------------------------------------------

TcxPageControl::TcxPageControl(TComponent* AOwner) : TPageControl(AOwner), properties_(*this) {}

void TcxPageControl::TProperties::SetHideTabs(bool value) {
    if (value == hideTabs_) return;
    hideTabs_ = value;
    owner_.Changed("Properties");
}


// ---- Gestures ---------------------------------------------------------------------------------

namespace Person {

namespace {

// Focuses the control as a click would; false when an exit handler kept
// the focus elsewhere.
bool FocusFirst(TWinControl* control) {
    Focus(control);
    // Asked after the attempt, because an exit handler of the previous control may have moved the
    // focus elsewhere. The control must be on a form.
    return GetParentForm(control)->ActiveControl() == control;
}

template <class Group>
void SelectItem(Group* group, int index) {
    if (!group) throw EGestureError("cannot select in a radio group: no control");
    // Focus moves before the read-only test, so the previous control's exit handling runs even if
    // the click then changes nothing. Read-only ends quietly, while a disabled or missing item
    // raises an error below.
    if (!FocusFirst(group) || group->Properties().ReadOnly()) return;
    if (!group->ItemEnabled(index))
        throw EGestureError("cannot select in " + group->Name() + ": item " + std::to_string(index) +
                            " is disabled or missing");
    Application->Dispatch(group, [&] { group->ChooseByUser(index); });
}

}  // namespace

void Select(TcxRadioGroup* group, int index) { SelectItem(group, index); }

void Select(TcxDBRadioGroup* group, int index) { SelectItem(group, index); }

void Select(TcxLookupComboBox* lookup, const std::string& listText) {
    if (!lookup) throw EGestureError("cannot select in a lookup combo box: no control");
    if (!FocusFirst(lookup) || lookup->Properties().ReadOnly()) return;
    Application->Dispatch(lookup, [&] {
        // Runs before the text is looked up, so a handler that fills or filters the list on
        // opening has done its work by then.
        if (lookup->EventsActive()) lookup->Properties().OnInitPopup(lookup);
    });
    // The cast selects the overload for the base control. Without it this function would call
    // itself without end.
    Select(static_cast<TDBLookupComboBox*>(lookup), listText);
}

void ChooseDate(TcxDateEdit* edit, rtl::TDateTime value) {
    if (!edit) throw EGestureError("cannot choose a date: no control");
    // Read-only is not tested here because ChooseByUser does that itself.
    if (!FocusFirst(edit)) return;
    Application->Dispatch(edit, [&] { edit->ChooseByUser(value); });
}

}  // namespace Person

}  // namespace ui
