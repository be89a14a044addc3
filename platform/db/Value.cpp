// Conversions of engine values (see Value.h).
#include "platform/db/Value.h"

#include <cmath>

#include "platform/db/Errors.h"
#include "platform/db/OracleFormat.h"
#include "platform/rtl/Format.h"

namespace db {

namespace {
// Text is parsed with default-constructed NlsSettings, so AsInt64 and AsDouble read a given text
// the same way whatever a session has set.
double ParseNumber(const std::string& s) { return ParseOracleNumber(s, NlsSettings{}); }
}  // namespace

std::int64_t Value::AsInt64() const {
    switch (Kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Integer: return std::get<std::int64_t>(data_);
    case ValueKind::Float: return static_cast<std::int64_t>(std::llround(std::get<double>(data_)));
    case ValueKind::Text: return static_cast<std::int64_t>(std::llround(ParseNumber(std::get<std::string>(data_))));
    case ValueKind::Blob: break;
    }
    // Reached only through the break of the Blob case, since every other kind returns inside the
    // switch.
    throw EDbError(932, "inconsistent datatypes: expected NUMBER got BLOB");
}

double Value::AsDouble() const {
    switch (Kind()) {
    case ValueKind::Null: return 0;
    case ValueKind::Integer: return static_cast<double>(std::get<std::int64_t>(data_));
    case ValueKind::Float: return std::get<double>(data_);
    case ValueKind::Text: return ParseNumber(std::get<std::string>(data_));
    case ValueKind::Blob: break;
    }
    throw EDbError(932, "inconsistent datatypes: expected NUMBER got BLOB");
}

std::string Value::AsText() const {
    switch (Kind()) {
    case ValueKind::Null: return {};
    case ValueKind::Integer: return std::to_string(std::get<std::int64_t>(data_));
    case ValueKind::Float: return OracleNumberText(std::get<double>(data_));
    case ValueKind::Text: return std::get<std::string>(data_);
    case ValueKind::Blob: {
        const Blob& b = std::get<Blob>(data_);
        // The bytes are copied by range, so zero bytes inside the blob stay in the text.
        return std::string(b.begin(), b.end());
    }
    }
    return {};
}

const Blob& Value::AsBlob() const {
    // One shared empty blob gives the returned reference something lasting to point at when the
    // value holds another kind; unlike the numeric conversions, this one does not throw.
    static const Blob empty;
    if (const Blob* b = std::get_if<Blob>(&data_)) return *b;
    return empty;
}

std::string OracleNumberText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "~" : "-~";
    // Negative zero compares equal to 0 as well, so it leaves here without a sign.
    if (v == 0) return "0";
    // Oracle keeps up to 38 significant digits; a double carries 15 reliably.
    std::string s = rtl::FloatToCText(v);
    // An exponent is written out with 15 decimals, and the padding is then cut:
    // "0.000000100000000" becomes "0.0000001", and the last step makes it ".0000001".
    if (s.find('e') != std::string::npos || s.find('E') != std::string::npos) {
        s = rtl::FloatToCFixed(v, 15);
        // Zeros are cut only when there is a decimal point; without this test "1000" would shrink
        // to "1".
        if (s.find('.') != std::string::npos) {
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
        }
    }
    // Only a lone leading zero goes: "0.5" becomes ".5" and "-0.5" becomes "-.5", while "10.5"
    // matches neither prefix.
    if (s.compare(0, 2, "0.") == 0) s.erase(0, 1);
    else if (s.compare(0, 3, "-0.") == 0) s.erase(1, 1);
    return s;
}

}  // namespace db
