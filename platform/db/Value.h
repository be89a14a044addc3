// A value as it travels between the engine and its callers: bound to a
// statement, read from a result column, passed to a server function. Dates
// are TDateTime day numbers (a double); the dataset layer maps these values
// to its field types.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace db {

using Blob = std::vector<unsigned char>;

enum class ValueKind { Null, Integer, Float, Text, Blob };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(Blob v) : data_(std::move(v)) {}

    ValueKind Kind() const { return static_cast<ValueKind>(data_.index()); }
    bool IsNull() const { return data_.index() == 0; }
    bool IsNumber() const { return Kind() == ValueKind::Integer || Kind() == ValueKind::Float; }

    // Conversions follow Oracle's implicit rules: texts read as numbers
    // when they hold one (otherwise EDbError ORA-01722), numbers print
    // without a trailing ".0".
    std::int64_t AsInt64() const;
    double AsDouble() const;
    std::string AsText() const;
    const Blob& AsBlob() const;

    const std::string* TextPtr() const { return std::get_if<std::string>(&data_); }

    bool operator==(const Value& other) const { return data_ == other.data_; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string, Blob> data_;
};

// A value of a result read in place, as a Value of it would hold it: a
// number parsed (Whole for an Integer, Number for a Float), a text pointing
// into the result (valid while the result is). A blob is not read this way
// (Kind Blob: its Value is read instead).
struct ValueView {
    ValueKind Kind = ValueKind::Null;
    std::int64_t Whole = 0;
    double Number = 0;
    const char* Text = nullptr;
    size_t Length = 0;
    double AsDouble() const { return Kind == ValueKind::Integer ? static_cast<double>(Whole) : Number; }
};

// Number to text the way Oracle prints a NUMBER without a format: no
// exponent, no trailing zeros, no zero before the decimal point (".5").
std::string OracleNumberText(double v);

}  // namespace db
