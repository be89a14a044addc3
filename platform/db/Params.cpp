// Statement parameters (see Params.h).
#include "platform/db/Params.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/translator/Tokenizer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"

namespace db {

using rtl::Variant;

namespace {

// Only listed kinds get a type; anything else, Null and empty included, gives ftUnknown, so a
// parameter without a type stays untyped until a real value is set. Unsigned kinds move to the
// next wider type: a word of 65535 does not fit ftSmallint.
TFieldType TypeOfVariant(const Variant& v) {
    switch (v.VarType()) {
    case rtl::varSmallint: case rtl::varShortInt: case rtl::varByte: return ftSmallint;
    case rtl::varInteger: case rtl::varWord: return ftInteger;
    case rtl::varLongWord: case rtl::varInt64: case rtl::varUInt64: return ftLargeint;
    case rtl::varSingle: case rtl::varDouble: return ftFloat;
    case rtl::varCurrency: return ftCurrency;
    case rtl::varDate: return ftDateTime;
    case rtl::varBoolean: return ftBoolean;
    case rtl::varString: case rtl::varUString: case rtl::varOleStr: return ftString;
    default: return ftUnknown;
    }
}

// Strips a single colon; an empty name passes through unchanged.
std::string Bare(std::string_view name) { return std::string(!name.empty() && name[0] == ':' ? name.substr(1) : name); }

}  // namespace

// The name is kept without its colon because FindParam strips the colon from the name asked for
// before comparing.
TParam::TParam(std::string name, TFieldType dataType, TParamType paramType)
    : name_(Bare(name)), dataType_(dataType), paramType_(paramType) {}

// list_ is left null, so renaming the copy does not count as a change in the list that holds the
// original.
TParam::TParam(const TParam& other)
    : name_(other.name_), dataType_(other.dataType_), paramType_(other.paramType_), value_(other.value_),
      bound_(other.bound_) {}

// Only the first typed value decides the type: once an integer made it ftInteger, a later string
// leaves it so, and EngineValue converts by ftInteger. An empty Variant is stored as Null and
// still counts as bound.
void TParam::SetValue(const Variant& value) {
    if (dataType_ == ftUnknown) dataType_ = TypeOfVariant(value);
    value_ = value.IsEmpty() ? rtl::Null() : value;
    bound_ = true;
}

// Name, data type and direction survive, so a value set afterwards is still converted by the old
// type.
void TParam::Clear() {
    value_ = rtl::Null();
    bound_ = false;
}

double TParam::AsFloat() const { return IsNull() ? 0.0 : value_.AsFloat(); }
int TParam::AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
std::int64_t TParam::AsLargeInt() const { return IsNull() ? 0 : value_.AsInt64(); }
std::string TParam::AsString() const { return IsNull() ? std::string() : value_.AsString(); }
rtl::TDateTime TParam::AsDateTime() const { return IsNull() ? 0.0 : value_.AsDateTime(); }
rtl::Currency TParam::AsCurrency() const { return IsNull() ? rtl::Currency() : value_.AsCurrency(); }
bool TParam::AsBoolean() const { return IsNull() ? false : value_.AsBoolean(); }

void TParam::SetAsDate(rtl::TDateTime value) { Set(ftDate, Variant::FromDateTime(rtl::DateOf(value))); }
void TParam::SetAsTime(rtl::TDateTime value) { Set(ftTime, Variant::FromDateTime(rtl::TimeOf(value))); }

void TParam::LoadFromFile(const std::string& fileName, TFieldType blobType) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw rtl::EInOutError("Cannot open file \"" + fileName + "\"");
    LoadFromStream(in, blobType);
}

// Reads from the stream's present position to its end, without rewinding. Set comes last, so when
// this throws the parameter keeps its former value and type.
void TParam::LoadFromStream(std::istream& stream, TFieldType blobType) {
    std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) throw rtl::EInOutError("Cannot read the stream of parameter '" + name_ + "'");
    Set(blobType, Variant(std::move(bytes)));
}

// A null field changes nothing. The direction is kept, and the list holding the parameter is told
// of the new name before the value is taken.
void TParam::AssignField(const TField* field) {
    if (!field) return;
    name_ = field->FieldName();
    NameChanged();
    AssignFieldValue(field, field->Value());
}

// Unlike SetValue, this replaces a data type that was already set.
void TParam::AssignFieldValue(const TField* field, const Variant& value) {
    if (!field) return;
    dataType_ = field->DataType();
    value_ = value.IsEmpty() ? rtl::Null() : value;
    bound_ = true;
}

// list_ is not copied: the parameter stays in its own list, which learns of the new name through
// NameChanged. Assigning to itself returns early, so the list's version does not move.
void TParam::Assign(const TParam& other) {
    if (&other == this) return;
    name_ = other.name_;
    NameChanged();
    dataType_ = other.dataType_;
    paramType_ = other.paramType_;
    value_ = other.value_;
    bound_ = other.bound_;
}

// The declared data type decides, not what the Variant holds: an ftString parameter holding the
// number 12 is bound as the text 12. Null of whatever type becomes the engine's null.
db::Value TParam::EngineValue() const {
    if (IsNull()) return db::Value();
    switch (dataType_) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftWideMemo:
        return db::Value(value_.AsString());
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return db::Value(static_cast<std::int64_t>(value_.AsInt64()));
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: return db::Value(value_.AsFloat());
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: return db::Value(value_.AsDateTime());
    case ftBoolean: return db::Value(static_cast<std::int64_t>(value_.AsBoolean() ? 1 : 0));
    // The bytes travel in a std::string inside the Variant; the engine wants them as a Blob, or
    // they would be bound as text.
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: {
        std::string s = value_.AsString();
        return db::Value(Blob(s.begin(), s.end()));
    }
    case ftUnknown: break;
    }
    // Reached when no case above took the data type: the value's own kind decides instead. A date
    // goes as its day number, and what TypeOfVariant does not know goes as text.
    switch (TypeOfVariant(value_)) {
    case ftSmallint: case ftInteger: case ftLargeint: return db::Value(static_cast<std::int64_t>(value_.AsInt64()));
    case ftFloat: case ftCurrency: case ftDateTime: return db::Value(value_.AsFloat());
    case ftBoolean: return db::Value(static_cast<std::int64_t>(value_.AsBoolean() ? 1 : 0));
    default: return db::Value(value_.AsString());
    }
}

// The reverse of EngineValue. A null keeps the data type, so an output parameter that came back
// null is still read by its declared type the next time.
void TParam::SetEngineValue(const db::Value& v) {
    bound_ = true;
    if (v.IsNull()) {
        value_ = rtl::Null();
        return;
    }
    switch (dataType_) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftWideMemo:
        value_ = Variant(v.AsText());
        return;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: value_ = Variant(static_cast<std::int32_t>(v.AsInt64())); return;
    case ftLargeint: value_ = Variant(static_cast<std::int64_t>(v.AsInt64())); return;
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: value_ = Variant(v.AsDouble()); return;
    case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: value_ = Variant::FromDateTime(v.AsDouble()); return;
    case ftBoolean: value_ = Variant(v.AsDouble() != 0); return;
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: {
        if (v.Kind() == ValueKind::Blob) value_ = Variant(std::string(v.AsBlob().begin(), v.AsBlob().end()));
        else value_ = Variant(v.AsText());
        return;
    }
    case ftUnknown: break;
    }
    // An untyped parameter takes its type from the engine's value, and later calls convert by that
    // type. Null has returned above, so what is left for the default is text.
    switch (v.Kind()) {
    case ValueKind::Integer: value_ = Variant(static_cast<std::int64_t>(v.AsInt64())); dataType_ = ftLargeint; break;
    case ValueKind::Float: value_ = Variant(v.AsDouble()); dataType_ = ftFloat; break;
    case ValueKind::Blob: value_ = Variant(std::string(v.AsBlob().begin(), v.AsBlob().end())); dataType_ = ftBlob; break;
    default: value_ = Variant(v.AsText()); dataType_ = ftString; break;
    }
}

// ------------------------------------------------------------- TParams

void TParams::IndexOutOfRange(int index) const {
    DatabaseError("Parameter index out of range (" + std::to_string(index) + ")", owner_);
}

// Two passes, so an exact name wins over an earlier one in another case: with Id and ID in the
// list, asking for ID gives the second. The index found goes to lastFound_, where FindParam looks
// first.
TParam* TParams::Search(std::string_view bare) const {
    // Asked for as written in the text (the usual case): found without the case-blind compare.
    for (size_t i = 0; i < items_.size(); ++i)
        if (std::string_view(items_[i]->Name()) == bare) return items_[lastFound_ = i].get();
    for (size_t i = 0; i < items_.size(); ++i)
        if (rtl::SameText(items_[i]->Name(), bare)) return items_[lastFound_ = i].get();
    return nullptr;
}

void TParams::NotFound(std::string_view name) const { DatabaseError("Parameter '" + Bare(name) + "' not found", owner_); }

// Each parameter is a heap object of its own, so the pointer returned stays valid when items_
// grows.
TParam* TParams::Add(std::unique_ptr<TParam> p) {
    p->list_ = this;
    items_.push_back(std::move(p));
    Changed();
    return items_.back().get();
}

TParam* TParams::CreateParam(TFieldType dataType, const std::string& name, TParamType paramType) {
    return Add(std::make_unique<TParam>(name, dataType, paramType));
}

void TParams::Delete(int index) {
    // Called for its range check alone: it throws before erase could be given a bad position.
    Items(index);
    items_.erase(items_.begin() + index);
    Changed();
}

// Every old parameter is destroyed, so pointers to them are dead afterwards. The copies start
// without a list and Add gives them this one.
void TParams::Assign(const TParams& other) {
    if (&other == this) return;
    items_.clear();
    Changed();
    for (const auto& p : other.items_) Add(std::make_unique<TParam>(*p));
}

// Parameters without a namesake in the other list are left alone. TParam::Assign also takes over
// the type, the direction and the spelling of the name. The pointer comparison covers a list given
// to itself.
void TParams::AssignValues(const TParams& other) {
    for (auto& p : items_)
        if (TParam* o = other.FindParam(p->Name()); o && o != p.get()) p->Assign(*o);
}

// Parameters still named are moved, not copied, so pointers to them stay valid. With a, b, c in
// the list and a text using :b then :a, the list becomes b, a.
void TParams::ParseSQL(const std::string& sql) {
    std::vector<std::unique_ptr<TParam>> parsed;
    for (const std::string& name : BindNamesOf(sql)) {
        std::unique_ptr<TParam> p;
        // A parameter already moved leaves a null pointer behind, hence the test of old before its
        // name is read.
        for (auto& old : items_)
            if (old && rtl::SameText(old->Name(), name)) {
                p = std::move(old);
                break;
            }
        if (!p) p = std::make_unique<TParam>(name);
        p->list_ = this;
        parsed.push_back(std::move(p));
    }
    // Parameters the new text does not name are destroyed here.
    items_ = std::move(parsed);
    Changed();
}

// A negative index means the statement has no such bind, and the parameter is passed over.
void TParams::BindTo(Statement& statement) const {
    for (const auto& p : items_) {
        int index = statement.ParamIndex(p->Name());
        if (index >= 0) statement.SetParam(index, p->EngineValue());
    }
}

// Compares names with their case, unlike FindParam: ID and Id count as different here.
bool TParams::Named(const std::vector<std::string>& names) const {
    if (names.size() != items_.size()) return false;
    for (size_t i = 0; i < names.size(); ++i)
        if (items_[i]->Name() != names[i]) return false;
    return true;
}

namespace {

// The first spelling is kept: binds :X, :x and :y give X and y.
std::vector<std::string> TokenizedBindNames(const std::string& sql) {
    std::vector<std::string> names;
    std::vector<ora::Token> tokens;
    try {
        tokens = ora::Tokenize(sql);
    } catch (const rtl::Exception&) {
        // An unterminated literal or comment: the statement fails when it runs.
        return names;
    }
    for (const auto& t : tokens) {
        if (t.Kind != ora::TokenKind::Bind) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || rtl::SameText(n, t.Text);
        if (!seen) names.push_back(t.Text);
    }
    return names;
}

}  // namespace

std::vector<std::string> BindNamesOf(const std::string& sql) {
    // The screens and prints give new queries the same texts again and
    // again (a batch of prints, each invoice's queries): the names of the
    // texts met lately are kept, a long statement's tokens cost more than
    // its run. At most a few hundred texts; past that the list starts anew.
    constexpr std::size_t kKept = 512;
    static std::mutex lock;
    static std::unordered_map<std::string, std::vector<std::string>> known;
    {
        std::lock_guard<std::mutex> held(lock);
        if (auto it = known.find(sql); it != known.end()) return it->second;
    }
    // Tokenizing runs outside the lock, so two threads may both work on the same new text; emplace
    // then keeps the first result. Names are returned by copy, so clearing the map cannot touch
    // what a caller holds.
    std::vector<std::string> names = TokenizedBindNames(sql);
    std::lock_guard<std::mutex> held(lock);
    if (known.size() >= kKept) known.clear();
    known.emplace(sql, names);
    return names;
}

}  // namespace db
