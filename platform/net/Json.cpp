// Parsing and writing of JSON texts over nlohmann-json, with its exceptions
// turned into EJsonError so callers catch one family of errors.
#include "platform/net/Json.h"

namespace net {

std::string JsonText(const Json& value, bool ensureAscii) {
  try {
    return value.dump(-1, ' ', ensureAscii);
  } catch (const Json::exception& e) {
    throw EJsonError(std::string("Invalid text in JSON value: ") + e.what());
  }
}

Json ParseJson(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw EJsonError(std::string("Invalid JSON text: ") + e.what());
  }
}

Json JsonNumberFromText(const std::string& text) {
  Json number = Json::parse(text, nullptr, false);
  if (!number.is_number()) throw EJsonError("\"" + text + "\" is not a valid JSON number");
  return number;
}

}  // namespace net
