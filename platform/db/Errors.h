// Errors of the database engine. Every failure of a statement is an
// EDbError carrying the engine's message and, where Oracle has one that the
// module tests, the Oracle error code ("ORA-00001" for a unique-key
// violation); the message then starts with that code, as on Oracle.
#pragma once

#include <string>

#include "platform/rtl/Exceptions.h"

namespace db {

class EDbError : public rtl::EDatabaseError {
public:
    // oraCode 0: no Oracle code. The message is prefixed "ORA-nnnnn: ".
    EDbError(int oraCode, const std::string& message);

    int OraCode;          // 1 for ORA-00001, 0 when none
    std::string Detail;   // the message without the code prefix

    std::string OraCodeText() const;  // "ORA-00001", empty when none
};

// A statement the translator does not accept (syntax or an Oracle
// construct without a translation).
class ETranslateError : public EDbError {
public:
    ETranslateError(const std::string& message, int position = -1);
    int Position;  // byte offset in the statement text, -1 when unknown
};

// Reads "ORA-nnnnn: rest" into code and rest; false when the text has no code.
bool SplitOraMessage(const std::string& text, int& code, std::string& rest);

}  // namespace db
