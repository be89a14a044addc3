// Oracle's format models for the engine's TO_CHAR, TO_DATE and TO_NUMBER:
// dates as TDateTime day numbers with 'DD/MM/YYYY HH24:MI:SS' style
// models, numbers with '00000000', '0.000', 'FM999G990D00' style models
// (a blank in the sign position for positive values, as Oracle prints).
#pragma once

#include <string>

#include "platform/rtl/DateTime.h"

namespace db {

// Session settings that change formatting.
struct NlsSettings {
    std::string DateFormat = "DD/MM/YYYY";   // TO_CHAR/TO_DATE without a model
    std::string DateLanguage = "PORTUGUESE";  // or "ENGLISH": month and day names
    char DecimalChar = ',';                   // D in number models
    char GroupChar = '.';                     // G in number models
};

// Raise EDbError with Oracle's code on a bad model or value.
std::string FormatOracleDate(rtl::TDateTime value, const std::string& model, const NlsSettings& nls);
rtl::TDateTime ParseOracleDate(const std::string& text, const std::string& model, const NlsSettings& nls);
std::string FormatOracleNumber(double value, const std::string& model, const NlsSettings& nls);
double ParseOracleNumber(const std::string& text, const NlsSettings& nls);

// Decimal rounding half away from zero and truncation that do not trip on
// binary representation (2.675 rounds to 2.68 as Oracle's NUMBER does):
// both work on the value's 15 significant decimal digits.
double RoundDecimal(double value, int digits);
double TruncDecimal(double value, int digits);
// The decimal value of a binary result to 15 significant digits, as
// Oracle's NUMBER gives it (0.1 + 0.2 is 0.3).
double Decimal15(double value);

// Whether a model is one of numbers rather than of dates.
bool IsNumberModel(const std::string& model);

}  // namespace db
