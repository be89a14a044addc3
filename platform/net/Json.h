// JSON values of the platform: nlohmann-json's ordered variant, so an object
// writes its members in the order they were added (notification documents
// and their answers are compared member by member). Parse and text errors
// come out as EJsonError with a readable message.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <nlohmann/json.hpp>

#include <string>

namespace net {

using Json = nlohmann::ordered_json;

class EJsonError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// Compact JSON text (no blanks between tokens). Non-ASCII characters are
// written as UTF-8, or as \uXXXX escapes when ensureAscii is set. Text that
// is not valid UTF-8 raises EJsonError.
std::string JsonText(const Json& value, bool ensureAscii = false);

// Parses a whole JSON text; anything but one value with blanks around it
// raises EJsonError saying where the text went wrong.
Json ParseJson(const std::string& text);

// A JSON number whose text is the given one ("123", "-4.5"); raises
// EJsonError when the text is not a JSON number.
Json JsonNumberFromText(const std::string& text);

}  // namespace net
