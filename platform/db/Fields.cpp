// Fields (see Fields.h): type conversions, text formats, blob files and
// streams. Values live in the dataset's rows; a field reads the row the
// dataset makes active and writes through the dataset, which checks the
// state and tells the controls.
#include "platform/db/Fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Graphics.h"

namespace db {

using rtl::Variant;

// Turns the cells of a dataset's active row into typed values and text, and back. Reads first try
// the row the dataset has cached (ReadyRow) and otherwise ask for the active row, going through a
// Variant when no shorter way fits. Writes pass through Convert, which brings the value to the
// field's type and range, and then SetFieldData of the dataset; typed text is parsed by FromText
// before that. Display and edit text come from FormatValue unless a handler supplies them.
// CreateField picks the field class for a column type, and blob fields add files and streams over
// the same Value and SetValue.
std::string FieldTypeName(TFieldType type) {
    switch (type) {
    case ftUnknown: return "Unknown";
    case ftString: return "String";
    case ftSmallint: return "SmallInt";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftBCD: return "BCD";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBytes: return "Bytes";
    case ftVarBytes: return "VarBytes";
    case ftAutoInc: return "AutoInc";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftFmtMemo: return "FmtMemo";
    case ftFixedChar: return "FixedChar";
    case ftWideString: return "WideString";
    case ftLargeint: return "LargeInt";
    case ftTimeStamp: return "TimeStamp";
    case ftFMTBcd: return "FMTBcd";
    case ftWideMemo: return "WideMemo";
    }
    return "Unknown";
}

// Only ftCurrency gets the currency kind; both BCD types are shown as floats. An unknown type ends
// at fkOther.
ui::TFieldKind ControlKindOf(TFieldType type) {
    using K = ui::TFieldKind;
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: return K::fkString;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return K::fkInteger;
    case ftFloat: case ftBCD: case ftFMTBcd: return K::fkFloat;
    case ftCurrency: return K::fkCurrency;
    case ftBoolean: return K::fkBoolean;
    case ftDate: return K::fkDate;
    case ftTime: return K::fkTime;
    case ftDateTime: case ftTimeStamp: return K::fkDateTime;
    case ftMemo: case ftFmtMemo: case ftWideMemo: return K::fkMemo;
    case ftBlob: case ftBytes: case ftVarBytes: return K::fkBlob;
    case ftGraphic: return K::fkGraphic;
    case ftUnknown: break;
    }
    return K::fkOther;
}

// Memos count as blobs here and as text in IsTextLike, so the two tests overlap and the order in
// which a caller asks them matters.
bool IsBlobType(TFieldType type) {
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftWideMemo: case ftBytes: case ftVarBytes: return true;
    default: return false;
    }
}

bool IsStringType(TFieldType type) { return type == ftString || type == ftFixedChar || type == ftWideString; }

bool IsNumericType(TFieldType type) {
    switch (type) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return true;
    default: return false;
    }
}

namespace {

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

bool IsDateType(TFieldType type) { return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp; }

bool IsTextLike(TFieldType type) {
    return IsStringType(type) || type == ftMemo || type == ftFmtMemo || type == ftWideMemo;
}

// A text or blob field: its value as kept is its text (IsTextLike or IsBlobType, in one test).
constexpr std::uint32_t kKeepsText = 1u << ftString | 1u << ftFixedChar | 1u << ftWideString | 1u << ftMemo |
                                     1u << ftFmtMemo | 1u << ftWideMemo | 1u << ftBlob | 1u << ftGraphic |
                                     1u << ftBytes | 1u << ftVarBytes;
// The mask has 32 bits, one for each type's number, so a type numbered 32 or higher could not be
// tested by the shift in KeepsText.
static_assert(ftWideMemo < 32, "every field type has its bit");
// Add a new text or blob type to kKeepsText as well as to the switches above, or AsString will
// send it the long way through PlainText.
bool KeepsText(TFieldType type) { return (kKeepsText >> static_cast<unsigned>(type)) & 1u; }

// [sign] digits, blanks around: a whole number read exactly, beyond a double's digits.
bool DecimalDigits(const std::string& text) {
    // Blanks are cut first, so " +12 " passes, while "12,0" fails at the comma and is left to the
    // float reading in FromText.
    const std::string t = rtl::Trim(text);
    const std::size_t start = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    // The length must exceed the sign, which refuses an empty text and a lone "-".
    return t.size() > start && t.find_first_not_of("0123456789", start) == std::string::npos;
}

// With "Yes;No" true gives "Yes" and false gives "No". Without a semicolon the whole text stands
// for true and false has an empty text.
std::string BoolText(const std::string& displayValues, bool value) {
    size_t semi = displayValues.find(';');
    if (value) return semi == std::string::npos ? displayValues : displayValues.substr(0, semi);
    return semi == std::string::npos ? std::string() : displayValues.substr(semi + 1);
}

}  // namespace

TField::TField(TDataSet* dataSet, const std::string& fieldName, TFieldType type, int size, TFieldKind kind)
    : dataSet_(dataSet), fieldName_(fieldName), dataType_(type), fieldKind_(kind), size_(size) {
    // FormatValue and FromText go by this flag and not by the type, so a field of another numeric
    // type with the flag set is treated as money too.
    if (type == ftCurrency) currency_ = true;
}

TField::~TField() = default;

// A width set by hand wins. Otherwise a string takes its size, or 20 when it has none, a date with
// time takes 18 and everything else 10.
int TField::DisplayWidth() const {
    if (displayWidth_ > 0) return displayWidth_;
    if (IsStringType(dataType_)) return size_ > 0 ? size_ : 20;
    if (IsDateType(dataType_)) return dataType_ == ftDateTime || dataType_ == ftTimeStamp ? 18 : 10;
    return 10;
}

// The size and origin are what the result gave a dynamic field: one set by
// hand is given again at the next open, so its fields are defined afresh.
void TField::SetSize(int value) {
    size_ = value;
    if (dataSet_) dataSet_->fieldsReusable_ = false;
}

void TField::SetModified(bool value) {
    modified_ = value;
    // Clearing the flag of one field leaves the dataset's flag raised, because that says nothing
    // about the other fields.
    if (value && dataSet_) dataSet_->fieldsModified_ = true;
}

void TField::SetOrigin(const std::string& value) {
    origin_ = value;
    if (dataSet_) dataSet_->fieldsReusable_ = false;
}

void TField::PropertyChanged(bool layout) {
    if (!dataSet_ || !dataSet_->Active()) return;
    // A negative value means events go out at once. From zero up they are held back, and the
    // number records the strongest one asked for: 1 for a data change, 2 for a layout change.
    int& held = dataSet_->heldFieldEvent_;
    if (held >= 0) {
        // The maximum keeps a layout change from being lost: after a data, a layout and another
        // data change the value is still 2.
        held = std::max(held, layout ? 2 : 1);
        return;
    }
    dataSet_->DataEvent(layout ? ui::TDataEvent::LayoutChange : ui::TDataEvent::DataSetChange);
}

// Inline: every value read goes through them (used in this file only).
inline TRowRef TField::Row() const { return dataSet_ && slot_ >= 0 ? dataSet_->ActiveRow() : TRowRef{}; }

// A null result means only that no cached row can be used, not that the value is NULL; the caller
// must then go on to Row(). The pointer refers to the dataset's own member, so use it at once and
// do not keep it.
inline const TCellRow* TField::ReadyRow() const {
    return dataSet_ && slot_ >= 0 && dataSet_->rowCache_ ? &dataSet_->rowCache_ : nullptr;
}

bool TField::IsNull() const {
    if (const TCellRow* row = ReadyRow()) return row->IsNull(static_cast<size_t>(slot_));
    return [this]() __attribute__((noinline)) {
        TRowRef r = Row();
        // No dataset, no slot or no active row all count as NULL, the same answer Value gives.
        return !r || r.IsNull(slot_);
    }();
}

Variant TField::Value() const {
    if (const TCellRow* row = ReadyRow()) return (*row)[static_cast<size_t>(slot_)].ToVariant();
    TRowRef r = Row();
    return r ? r.Get(slot_) : rtl::Null();
}

Variant TField::OldValue() const {
    // The cached row is not tried here, because the old row is asked of the dataset separately
    // from the active one.
    TRowRef r = dataSet_ && slot_ >= 0 ? dataSet_->OldRowOfActive() : TRowRef{};
    return r ? r.Get(slot_) : rtl::Null();
}

void TField::SetValue(const Variant& value) {
    if (!dataSet_) throw rtl::EDatabaseError("Field '" + fieldName_ + "' has no dataset");
    // Convert runs before the dataset is called, so a value that is refused throws with the row
    // unchanged.
    dataSet_->SetFieldData(*this, Convert(value));
}

// Gives the value in the form the field's type stores. SetValue and most branches of FromText end
// here, so the range limits and the rule that empty text is NULL hold for both.
Variant TField::Convert(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return rtl::Null();
    switch (dataType_) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftWideMemo: {
        std::string s = v.AsString();
        // An empty text is NULL, as Oracle stores it.
        return s.empty() ? rtl::Null() : Variant(std::move(s));
    }
    case ftSmallint: case ftInteger: case ftWord: {
        // The value is taken as 64 bits so that the limits are tested before it is narrowed. For a
        // smallint, 40000 is refused here; a bare cast would have turned it into -25536.
        std::int64_t i = v.AsInt64();
        std::int64_t lo = dataType_ == ftSmallint ? -32768 : dataType_ == ftWord ? 0 : INT32_MIN;
        std::int64_t hi = dataType_ == ftSmallint ? 32767 : dataType_ == ftWord ? 65535 : INT32_MAX;
        if (i < lo || i > hi)
            throw rtl::EDatabaseError(rtl::IntToStr(i) + " is not a valid value for field '" + DisplayName() +
                                      "'. The allowed range is " + rtl::IntToStr(lo) + " to " + rtl::IntToStr(hi));
        if (dataType_ == ftSmallint) return Variant(static_cast<std::int16_t>(i));
        if (dataType_ == ftWord) return Variant(static_cast<std::uint16_t>(i));
        return Variant(static_cast<std::int32_t>(i));
    }
    case ftAutoInc: return Variant(static_cast<std::int32_t>(v.AsInteger()));
    case ftLargeint: return Variant(v.AsInt64());
    case ftFloat: case ftCurrency: case ftFMTBcd: return Variant(v.AsFloat());
    // ftBCD goes through the Currency type, unlike ftFMTBcd above, which is kept as a double.
    case ftBCD: return Variant(v.AsCurrency());
    case ftBoolean: return Variant(v.AsBoolean());
    // A date field drops the time of day and a time field drops the day, so the stored value never
    // carries the part its type does not show.
    case ftDate: return Variant::FromDateTime(rtl::DateOf(v.AsDateTime()));
    case ftTime: return Variant::FromDateTime(rtl::TimeOf(v.AsDateTime()));
    case ftDateTime: case ftTimeStamp: return Variant::FromDateTime(v.AsDateTime());
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: {
        std::string s = v.AsString();
        // Empty bytes become NULL just as empty text does, so a blob of length zero is not told
        // apart from a missing one.
        return s.empty() ? rtl::Null() : Variant(std::move(s));
    }
    case ftUnknown: break;
    }
    return v;
}

// Parses text as a user types it. The type groups are tested in turn, and integers must come
// before the general numeric test, which would accept them too and read them as doubles.
Variant TField::FromText(const std::string& text) const {
    // Empty text clears a field of any type, before any parser could refuse it.
    if (text.empty()) return rtl::Null();
    if (IsTextLike(dataType_) || IsBlobType(dataType_)) return Convert(Variant(text));
    // Numbers are read as typed: a comma or a full stop is the decimal
    // separator, the display's thousands separator may group the digits;
    // a text that is not one number is refused, never read as another.
    if (IsIntegerType(dataType_)) {
        std::int64_t i;
        // Plain digits are read exactly: 9007199254740993 would come back ending in 2 if it passed
        // through a double.
        if (!DecimalDigits(text) || !rtl::TryStrToInt64(text, i)) {
            double d;
            // "12,0" from a float display format still names a whole number.
            if (rtl::TryTypedStrToFloat(text, d) && d == std::trunc(d) && std::fabs(d) < 9.3e18)
                i = static_cast<std::int64_t>(d);
            else
                throw rtl::EConvertError("'" + text + "' is not a valid integer value for field '" + DisplayName() + "'");
        }
        // The range still has to be checked: 70000 parses well but Convert refuses it for a word
        // field.
        return Convert(Variant(i));
    }
    if (IsNumericType(dataType_)) {
        double d;
        std::string t = text;
        // The currency display format writes this symbol into the text, and the number parser must
        // see only the number, so it is taken out wherever it stands.
        if (currency_) t = rtl::StringReplace(t, rtl::FormatSettings.CurrencyString, "", rtl::rfReplaceAll);
        if (!rtl::TryTypedStrToFloat(t, d))
            throw rtl::EConvertError("'" + text + "' is not a valid floating point value for field '" + DisplayName() + "'");
        return Convert(Variant(d));
    }
    if (dataType_ == ftBoolean) {
        std::string t = rtl::Trim(text);
        // The field's own words are tried before the general ones, so with "Yes;No" a typed "yes"
        // is true whatever TryStrToBool accepts.
        if (rtl::SameText(t, BoolText(displayValues_, true))) return Variant(true);
        if (rtl::SameText(t, BoolText(displayValues_, false))) return Variant(false);
        bool b;
        if (rtl::TryStrToBool(t, b)) return Variant(b);
        throw rtl::EConvertError("'" + text + "' is not a valid boolean value for field '" + DisplayName() + "'");
    }
    if (IsDateType(dataType_)) {
        rtl::TDateTime dt;
        // A date field is parsed with the date and time reader, so a text that also has a time is
        // accepted; Convert then cuts the time off.
        bool ok = dataType_ == ftTime ? rtl::TryStrToTime(text, dt) : rtl::TryStrToDateTime(text, dt);
        if (!ok) {
            const char* what = dataType_ == ftDate ? "date" : dataType_ == ftTime ? "time" : "date and time";
            throw rtl::EConvertError("'" + text + "' is not a valid " + std::string(what));
        }
        return Convert(Variant::FromDateTime(dt));
    }
    // Of the types listed above only ftUnknown gets this far, and its text is kept as typed.
    return Variant(text);
}

// The text of a value without the field's display or edit format. AsString uses it, so code that
// reads a field as a string does not depend on how the field is shown; only the boolean words come
// from the field.
std::string TField::PlainText(const Variant& v) const {
    if (v.IsNull() || v.IsEmpty()) return {};
    switch (dataType_) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return rtl::IntToStr(v.AsInt64());
    case ftFloat: case ftCurrency: case ftFMTBcd: return rtl::FloatToStr(v.AsFloat());
    case ftBCD: return rtl::CurrToStr(v.AsCurrency());
    case ftBoolean: return BoolText(displayValues_, v.AsBoolean());
    case ftDate: return rtl::DateToStr(v.AsDateTime());
    case ftTime: return rtl::TimeToStr(v.AsDateTime());
    case ftDateTime: case ftTimeStamp: return rtl::DateTimeToStr(v.AsDateTime());
    default: return v.AsString();
    }
}

std::string TField::FormatValue(const Variant& v, bool display) const {
    if (v.IsNull() || v.IsEmpty()) return {};
    // Edit text falls back to the display format when no edit format is set: with display format
    // "0.00" alone, both texts have two decimals.
    const std::string& fmt = display || editFormat_.empty() ? displayFormat_ : editFormat_;
    switch (dataType_) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        if (fmt.empty()) return rtl::IntToStr(v.AsInt64());
        return rtl::FormatFloat(fmt, static_cast<double>(v.AsInt64()));
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: {
        double d = v.AsFloat();
        if (!fmt.empty()) return rtl::FormatFloat(fmt, d);
        // Money without a format is shown with the currency symbol but edited as a plain fixed
        // number, both with the system's count of currency decimals.
        if (currency_)
            return rtl::FloatToStrF(d, display ? rtl::TFloatFormat::ffCurrency : rtl::TFloatFormat::ffFixed, precision_,
                                    rtl::FormatSettings.CurrencyDecimals);
        return rtl::FloatToStrF(d, rtl::TFloatFormat::ffGeneral, precision_, 0);
    }
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: {
        rtl::TDateTime dt = v.AsDateTime();
        // Dates differ from numbers here: the display format is used for display only, and the
        // edit text is always the plain form that FromText can parse.
        if (display && !displayFormat_.empty()) return rtl::FormatDateTime(displayFormat_, dt);
        return PlainText(v);
    }
    // Display shows a marker in place of raw bytes, while the edit text is the content itself.
    // Memos are not in this group and show their text.
    case ftBlob: case ftBytes: case ftVarBytes: return display ? "(BLOB)" : v.AsString();
    case ftGraphic: return display ? "(GRAPHIC)" : v.AsString();
    default: return PlainText(v);
    }
}

std::string TField::GetText(bool display) const {
    std::string text;
    // A handler replaces the formatting completely. The text starts empty, so a handler that does
    // not set it leaves the field blank. AsString does not pass here and is not affected.
    if (OnGetText) {
        OnGetText(const_cast<TField*>(this), text, display);
        return text;
    }
    return FormatValue(Value(), display);
}

std::string TField::DisplayText() const { return GetText(true); }
std::string TField::Text() const { return GetText(false); }

// Judges one character without its place, so "1-2" can be typed and is refused later by FromText.
// Integer fields admit the comma and full stop because FromText takes "12,0"; only the exponent
// letter is kept from them.
bool TField::IsValidChar(char16_t c) const {
    if (!IsNumericType(dataType_)) return true;
    if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u',' || c == u'.') return true;
    return !IsIntegerType(dataType_) && (c == u'E' || c == u'e');
}

void TField::SetText(const std::string& text) {
    // With a handler set nothing is stored here: the handler has to write the value itself. It
    // should use SetAsString or SetValue, since SetText would call it again.
    if (OnSetText) {
        OnSetText(this, text);
        return;
    }
    SetAsString(text);
}

[[gnu::hot]] std::string TField::AsString() const {
    if (const TCellRow* row = ReadyRow()) {
        // A text as read goes out as it is kept.
        const char* text;
        size_t length;
        // The type test is needed because a cell may hold text while the field is, say, a boolean
        // or a date; such a value must be shaped by PlainText below.
        if (row->ShortText(static_cast<size_t>(slot_), text, length) && KeepsText(dataType_)) return std::string(text, length);
        if (row->IsNull(static_cast<size_t>(slot_))) return {};
    }
    return [this]() __attribute__((noinline)) -> std::string {
        TRowRef r = Row();
        if (!r) return {};
        // Without Values the row still consists of cells as read, so text can be copied from them
        // without building a Variant.
        if (!r.Values) {
            const char* text;
            size_t length;
            if (r.Cells.ShortText(static_cast<size_t>(slot_), text, length) && KeepsText(dataType_)) return std::string(text, length);
            const TCell& c = r.Cells[slot_];
            if (c.IsNull()) return {};
            // Catches string cells that ShortText declined. Copying by length keeps zero bytes
            // inside a blob, where a copy of a C string would stop.
            if (c.Type == rtl::varUString && KeepsText(dataType_)) return std::string(c.S, c.Length);
        }
        return PlainText(r.Get(slot_));
    }();
}

void TField::SetAsString(const std::string& value) {
    if (!dataSet_) throw rtl::EDatabaseError("Field '" + fieldName_ + "' has no dataset");
    dataSet_->SetFieldData(*this, FromText(value));
}

int TField::AsInteger() const {
    if (const TCellRow* row = ReadyRow()) {
        std::int64_t i;
        // An integer beyond 32 bits, such as 3000000000, is not cut here; it falls through to the
        // Variant's own conversion.
        if (row->Integer(static_cast<size_t>(slot_), i) && i >= INT32_MIN && i <= INT32_MAX) return static_cast<int>(i);
        if (row->IsNull(static_cast<size_t>(slot_))) return 0;
    }
    return [this]() __attribute__((noinline)) {
        Variant v = Value();
        return v.IsNull() ? 0 : v.AsInteger();
    }();
}

std::int64_t TField::AsLargeInt() const {
    if (const TCellRow* row = ReadyRow()) {
        std::int64_t i;
        // A cell that holds no integer, such as text or a double, is left to the Variant
        // conversion below.
        if (row->Integer(static_cast<size_t>(slot_), i)) return i;
        if (row->IsNull(static_cast<size_t>(slot_))) return 0;
    }
    Variant v = Value();
    return v.IsNull() ? 0 : v.AsInt64();
}

double TField::AsFloat() const {
    if (const TCellRow* row = ReadyRow()) {
        double d;
        if (row->Double(static_cast<size_t>(slot_), d)) return d;
        std::int64_t i;
        // An integer cell is widened directly here; on the slower path below it goes through the
        // Variant.
        if (row->Integer(static_cast<size_t>(slot_), i)) return static_cast<double>(i);
        if (row->IsNull(static_cast<size_t>(slot_))) return 0.0;
    }
    // The long way out of line (here and in the other reads), so that the
    // short way above saves no registers.
    return [this]() __attribute__((noinline)) {
        TRowRef r = Row();
        if (!r) return 0.0;
        if (!r.Values) {
            double d;
            if (r.Cells.Double(static_cast<size_t>(slot_), d)) return d;
            if (r.Cells.IsNull(static_cast<size_t>(slot_))) return 0.0;
        }
        Variant v = r.Get(slot_);
        return v.IsNull() ? 0.0 : v.AsFloat();
    }();
}

rtl::Currency TField::AsCurrency() const {
    Variant v = Value();
    return v.IsNull() ? rtl::Currency() : v.AsCurrency();
}

rtl::TDateTime TField::AsDateTime() const {
    Variant v = Value();
    // NULL reads as 0.0, which is also a real date value, so a caller that must tell them apart
    // has to ask IsNull first.
    return v.IsNull() ? 0.0 : v.AsDateTime();
}

bool TField::AsBoolean() const {
    Variant v = Value();
    if (v.IsNull()) return false;
    // A boolean column may be kept as text. The field's own words are compared first, as in
    // FromText, and other texts go to the general conversion.
    if (v.IsStr()) {
        std::string t = rtl::Trim(v.AsString());
        if (rtl::SameText(t, BoolText(displayValues_, true))) return true;
        if (rtl::SameText(t, BoolText(displayValues_, false))) return false;
    }
    return v.AsBoolean();
}

// ---------------------------------------------------------------- blobs

int TBlobField::BlobSize() const {
    Variant v = Value();
    // Counts bytes, not characters, and fetches the whole value to do so.
    return v.IsNull() ? 0 : static_cast<int>(v.AsString().size());
}

void TBlobField::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw rtl::EInOutError("Cannot open file \"" + fileName + "\"");
    LoadFromStream(in);
}

// Reads from the stream's current position to its end, so rewind a stream that has already been
// used.
void TBlobField::LoadFromStream(std::istream& stream) {
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // Reaching the end is normal and does not set bad. The test comes before SetValue so that a
    // failed read cannot replace the value with part of the data.
    if (stream.bad()) throw rtl::EInOutError("Cannot read the stream of field '" + FieldName() + "'");
    SetValue(bytes.empty() ? rtl::Null() : Variant(std::move(bytes)));
}

void TBlobField::SaveToStream(std::ostream& stream) const {
    Variant v = Value();
    // NULL writes nothing, giving an empty file, which LoadFromStream reads back as NULL.
    if (v.IsNull()) return;
    std::string bytes = v.AsString();
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) throw rtl::EInOutError("Cannot write the stream of field '" + FieldName() + "'");
}

void TBlobField::SaveToFile(const std::string& fileName) const {
    // The bytes are written to the temporary path handed in, while the messages name the file the
    // caller asked for.
    rtl::WriteFileAtomically(fileName, [&](const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw rtl::EInOutError("Cannot create file \"" + fileName + "\"");
        SaveToStream(out);
        // Closing flushes the buffer, so a full disk may show only now; the stream has to be
        // tested after this and not before.
        out.close();
        if (!out) throw rtl::EInOutError("Cannot write file \"" + fileName + "\"");
    });
}

void TGraphicField::AssignTo(ui::TPicture& picture) const {
    Variant v = Value();
    // Clearing matters when the picture is reused from row to row: without it, a row with no image
    // would keep the last one.
    if (v.IsNull()) picture.Clear();
    else picture.LoadFromBytes(v.AsString());
}

void TGraphicField::Assign(const ui::TPicture& picture) {
    SetValue(picture.Empty() ? rtl::Null() : Variant(picture.Data()));
}

// Makes the field object for a result column and hands its ownership to the caller. The dataset
// pointer is only passed on to the field; adding the field to the dataset is left to the caller.
std::unique_ptr<TField> CreateField(TDataSet* dataSet, const std::string& name, TFieldType type, int size, TFieldKind kind) {
    std::unique_ptr<TField> f;
    switch (type) {
    case ftString: case ftFixedChar: f = std::make_unique<TStringField>(dataSet, name, size, type); break;
    case ftWideString: f = std::make_unique<TWideStringField>(dataSet, name, size); break;
    case ftSmallint: f = std::make_unique<TSmallintField>(dataSet, name); break;
    case ftInteger: f = std::make_unique<TIntegerField>(dataSet, name); break;
    case ftWord: f = std::make_unique<TWordField>(dataSet, name); break;
    case ftAutoInc: f = std::make_unique<TAutoIncField>(dataSet, name); break;
    case ftLargeint: f = std::make_unique<TLargeintField>(dataSet, name); break;
    case ftFloat: f = std::make_unique<TFloatField>(dataSet, name); break;
    case ftCurrency: f = std::make_unique<TCurrencyField>(dataSet, name); break;
    case ftBCD: f = std::make_unique<TBCDField>(dataSet, name, size); break;
    case ftFMTBcd: f = std::make_unique<TFMTBCDField>(dataSet, name, size); break;
    case ftBoolean: f = std::make_unique<TBooleanField>(dataSet, name); break;
    case ftDate: f = std::make_unique<TDateField>(dataSet, name); break;
    case ftTime: f = std::make_unique<TTimeField>(dataSet, name); break;
    case ftDateTime: f = std::make_unique<TDateTimeField>(dataSet, name); break;
    case ftTimeStamp: f = std::make_unique<TSQLTimeStampField>(dataSet, name); break;
    case ftMemo: case ftFmtMemo: f = std::make_unique<TMemoField>(dataSet, name, type); break;
    case ftWideMemo: f = std::make_unique<TWideMemoField>(dataSet, name); break;
    case ftGraphic: f = std::make_unique<TGraphicField>(dataSet, name); break;
    case ftBlob: case ftBytes: case ftVarBytes: f = std::make_unique<TBlobField>(dataSet, name, type); break;
    case ftUnknown: f = std::make_unique<TField>(dataSet, name, type, size); break;
    }
    // The typed constructors called above are not given the kind, so it is set afterwards for all
    // classes alike.
    f->fieldKind_ = kind;
    // Covers the classes whose constructor takes no size. A size of zero or less leaves whatever
    // the constructor chose.
    if (size > 0) f->size_ = size;
    return f;
}

}  // namespace db
