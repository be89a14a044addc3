// Error classes of the engine and the parsing of Oracle-style messages.
#include "platform/db/Errors.h"

#include <cstdio>

namespace db {

namespace {
// Puts an Oracle-style code in front of an error message and takes it off again: the EDbError
// constructor builds the prefixed text and keeps the bare message in Detail, and SplitOraMessage
// reads such a text back, so code 1 gives "ORA-00001: " and a code of zero or less adds nothing.
std::string WithCode(int code, const std::string& message) {
    if (code <= 0) return message;
    char buf[32];
    std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
    return buf + message;
}
}  // namespace

EDbError::EDbError(int oraCode, const std::string& message)
    : rtl::EDatabaseError(WithCode(oraCode, message)), OraCode(oraCode), Detail(message) {}

std::string EDbError::OraCodeText() const {
    if (OraCode <= 0) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "ORA-%05d", OraCode);
    return buf;
}

ETranslateError::ETranslateError(const std::string& message, int position)
    : EDbError(0, message), Position(position) {}

// Needs exactly five digits and a colon, and leaves both outputs untouched when it returns false.
bool SplitOraMessage(const std::string& text, int& code, std::string& rest) {
    if (text.size() < 10 || text.compare(0, 4, "ORA-") != 0) return false;
    int c = 0;
    for (int i = 4; i < 9; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        c = c * 10 + (text[i] - '0');
    }
    if (text[9] != ':') return false;
    code = c;
    rest = text.substr(text.size() > 10 && text[10] == ' ' ? 11 : 10);
    return true;
}

}  // namespace db
