// Parameters of statements: TParam (a bind variable's value, data type and
// direction) and TParams (the list, found by name without regard to case,
// one entry per name however often the statement uses it). A parameter
// turns into the engine's value by its data type when a statement binds it,
// and output parameters take the engine's value back after execution.
#pragma once

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Fields.h"
#include "platform/db/Value.h"
#include "platform/rtl/Variant.h"

namespace ui { class TComponent; }

namespace db {

class Statement;
class TParams;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
    explicit TParam(std::string name = {}, TFieldType dataType = ftUnknown, TParamType paramType = ptUnknown);
    // A copy belongs to no list; assigning one copies as Assign does.
    TParam(const TParam& other);
    TParam& operator=(const TParam& other) {
        Assign(other);
        return *this;
    }

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) {
        name_ = name;
        NameChanged();
    }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }
    TParamType ParamType() const { return paramType_; }
    void SetParamType(TParamType type) { paramType_ = type; }
    // A value was given (Null included) since the parameter was made or cleared.
    bool Bound() const { return bound_; }

    // Setting a value of a parameter without a data type gives it the value's type.
    rtl::Variant Value() const { return value_; }
    void SetValue(const rtl::Variant& value);
    bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
    void Clear();

    // A null parameter reads as 0, "" or false.
    double AsFloat() const;
    void SetAsFloat(double value) { Set(ftFloat, rtl::Variant(value)); }
    int AsInteger() const;
    void SetAsInteger(int value) { SetInteger(ftInteger, value); }
    int AsSmallInt() const { return AsInteger(); }
    void SetAsSmallInt(int value) { SetInteger(ftSmallint, value); }
    std::int64_t AsLargeInt() const;
    void SetAsLargeInt(std::int64_t value) { SetInteger(ftLargeint, value); }
    std::string AsString() const;
    void SetAsString(const std::string& value) { Set(ftString, rtl::Variant(value)); }
    std::string AsWideString() const { return AsString(); }
    void SetAsWideString(const std::string& value) { Set(ftWideString, rtl::Variant(value)); }
    std::string AsMemo() const { return AsString(); }
    void SetAsMemo(const std::string& value) { Set(ftMemo, rtl::Variant(value)); }
    // The bytes of a blob parameter.
    std::string AsBlob() const { return AsString(); }
    void SetAsBlob(const std::string& bytes) { Set(ftBlob, rtl::Variant(bytes)); }
    rtl::TDateTime AsDateTime() const;
    void SetAsDateTime(rtl::TDateTime value) { Set(ftDateTime, rtl::Variant::FromDateTime(value)); }
    rtl::TDateTime AsDate() const { return AsDateTime(); }
    void SetAsDate(rtl::TDateTime value);
    rtl::TDateTime AsTime() const { return AsDateTime(); }
    void SetAsTime(rtl::TDateTime value);
    rtl::Currency AsCurrency() const;
    void SetAsCurrency(rtl::Currency value) { Set(ftCurrency, rtl::Variant(value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { Set(ftBoolean, rtl::Variant(value)); }
    // Blob contents from a file or stream (rtl::EInOutError when unreadable).
    void LoadFromFile(const std::string& fileName, TFieldType blobType = ftBlob);
    void LoadFromStream(std::istream& stream, TFieldType blobType = ftBlob);

    // Name, data type and value of a field; or a field's data type with a given value.
    void AssignField(const TField* field);
    void AssignFieldValue(const TField* field, const rtl::Variant& value);
    void Assign(const TParam& other);

    // The value as the engine binds it, and the value the engine wrote back.
    db::Value EngineValue() const;
    // EngineValue when that is an integer taken as it is (a parameter of an
    // integer type holding an integer); false otherwise.
    bool EngineInteger(std::int64_t& out) const {
        switch (dataType_) {
        case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return value_.ExactInt64(out);
        default: return false;
        }
    }
    void SetEngineValue(const db::Value& value);

private:
    friend class TParams;
    // Tells the list holding the parameter (if any) that its names changed.
    inline void NameChanged();
    void Set(TFieldType type, rtl::Variant value) {
        dataType_ = type;
        value_ = std::move(value);
        bound_ = true;
    }
    // Set(type, rtl::Variant(value)) without the Variant made and moved.
    template <typename T>
    void SetInteger(TFieldType type, T value) {
        dataType_ = type;
        value_.SetInteger(value);
        bound_ = true;
    }

    std::string name_;
    TFieldType dataType_;
    TParamType paramType_;
    rtl::Variant value_;
    bool bound_ = false;
    TParams* list_ = nullptr;  // the list that holds it
};

class TParams {
public:
    explicit TParams(const ui::TComponent* owner = nullptr) : owner_(owner) {}
    TParams(const TParams&) = delete;
    TParams& operator=(const TParams&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    TParam* Items(int index) const {
        if (static_cast<unsigned>(index) >= items_.size()) IndexOutOfRange(index);
        return items_[static_cast<size_t>(index)].get();
    }
    TParam* operator[](int index) const { return Items(index); }
    // Without regard to case; ":1" and "1" name the same parameter. The
    // parameter found last is tried first (the same name is most often
    // asked for again): the first of the exact name, else the first of the
    // name in another case, as a search from the start finds them.
    TParam* FindParam(std::string_view name) const {
        if (!name.empty() && name[0] == ':') name.remove_prefix(1);
        if (lastFound_ < items_.size()) {
            TParam* p = items_[lastFound_].get();
            if (p->name_.size() == name.size() && std::memcmp(p->name_.data(), name.data(), name.size()) == 0) return p;
        }
        return Search(name);
    }
    // Raises "Parameter 'X' not found".
    TParam* ParamByName(std::string_view name) const {
        if (TParam* p = FindParam(name)) return p;
        NotFound(name);
    }
    TParam* CreateParam(TFieldType dataType, const std::string& name, TParamType paramType = ptInput);
    void Delete(int index);
    void Clear() {
        items_.clear();
        Changed();
    }
    // Counts the changes of the list and of its parameters' names: the
    // same count, the same names in the same order.
    std::uint64_t NamesVersion() const { return version_; }
    // Copies every parameter; AssignValues copies the values of the parameters of the same names.
    void Assign(const TParams& other);
    void AssignValues(const TParams& other);
    // Makes the list the bind variables of a statement, in the order they
    // first occur (literals, comments and quoted names are skipped); the
    // values of parameters that keep their names are kept.
    void ParseSQL(const std::string& sql);
    rtl::Variant ParamValue(const std::string& name) const { return ParamByName(name)->Value(); }
    // Gives the statement the values of the parameters it has a bind of.
    void BindTo(Statement& statement) const;
    // The parameters are these names, in this order.
    bool Named(const std::vector<std::string>& names) const;

private:
    friend class TParam;
    void Changed() {
        ++version_;
        lastFound_ = SIZE_MAX;
    }
    // Takes p into the list.
    TParam* Add(std::unique_ptr<TParam> p);
    TParam* Search(std::string_view bare) const;
    [[noreturn]] void NotFound(std::string_view name) const;
    [[noreturn, gnu::cold]] void IndexOutOfRange(int index) const;

    const ui::TComponent* owner_;
    std::vector<std::unique_ptr<TParam>> items_;
    std::uint64_t version_ = 0;
    // The index of the parameter FindParam found last; none after a change.
    mutable size_t lastFound_ = SIZE_MAX;
};

inline void TParam::NameChanged() {
    if (list_) list_->Changed();
}

// The bind names of a statement in order of first occurrence, one per name
// (as first written), or none when the text does not tokenize.
std::vector<std::string> BindNamesOf(const std::string& sql);

}  // namespace db
