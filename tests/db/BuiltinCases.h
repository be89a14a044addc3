// Cases of Oracle's built-in functions, shared by the tests of the embedded
// engine (tests/db/BuiltinTest.cpp, through Oracle SQL) and of the server's
// functions (tests/server/PgBuiltinTest.cpp, schema zepra_ora): the same
// arguments give the same result, or the same ORA- error, on both.
#pragma once

namespace builtincases {

// Holds a constant table of function calls with their expected outcome, written as plain text so
// that different test runners can turn each row into their own kind of call. A runner reads the
// function name, converts the first Argc arguments by their Kind, and compares the result with
// Expected or the failure with Error. Describe renders a row for failure messages. Nothing here
// runs SQL or keeps state.
enum class Kind { Text, Number, Date };

// An argument: its kind and its value as text (dates 'DD/MM/YYYY HH24:MI:SS'); nullptr is NULL.
struct Arg {
    // Gives a type even to a missing value: N(nullptr) is a NULL number and T(nullptr) a NULL
    // text.
    Kind K;
    const char* V;
};

// Date arguments and expected dates in the table are all written day first with a 24-hour clock,
// so both directions of the conversion need this model.
constexpr const char* kDateModel = "DD/MM/YYYY HH24:MI:SS";

struct Case {
    const char* Function;  // Oracle's name
    Kind Result;           // numbers compare as Oracle writes them, dates in kDateModel
    // Also nullptr in rows that expect an error, so Error has to be looked at first: SUBSTR from
    // position 7 of "ABCDEF" is a real NULL with Error 0, while INSTR with occurrence 0 fails with
    // 1428.
    const char* Expected;  // nullptr: NULL
    int Error;             // the ORA- code when the call fails, else 0
    // Tells how many of Args are passed. The unused slots are zero-filled and look exactly like
    // T(nullptr), a genuine NULL argument in one REPLACE row, so a runner must stop at Argc and
    // not at the first null.
    int Argc;
    // Four is the longest call in the table, INSTR with start and occurrence; a longer one needs a
    // larger array.
    Arg Args[4];
};

// T, N and D shorten the rows; being constexpr, they let the whole table be a constant.
constexpr Arg T(const char* v) { return {Kind::Text, v}; }
constexpr Arg N(const char* v) { return {Kind::Number, v}; }
constexpr Arg D(const char* v) { return {Kind::Date, v}; }

// In "CORPORATE FLOOR", "OR" stands at 2, 5 and 14: the second match from position 3 is 14, and
// counting back from the third-last character it is 2. Some rows depend on Brazilian settings: a
// comma as decimal mark, Portuguese day names, and weeks starting on Sunday, so "D" takes Friday
// 15/03/2024 back to the 10th while the ISO week "IW" gives Monday the 11th. MONTHS_BETWEEN of two
// month ends is whole, hence 1 for 31/03 and 29/02.
inline constexpr Case kCases[] = {
    {"SUBSTR", Kind::Text, "AB", 0, 3, {T("ABCDEF"), N("0"), N("2")}},
    {"SUBSTR", Kind::Text, "DEF", 0, 2, {T("ABCDEF"), N("-3")}},
    {"SUBSTR", Kind::Text, nullptr, 0, 2, {T("ABCDEF"), N("7")}},
    {"SUBSTR", Kind::Text, nullptr, 0, 3, {T("ABCDEF"), N("2"), N("0")}},
    {"SUBSTR", Kind::Text, "BC", 0, 3, {T("ABCDEF"), N("2.9"), N("2.9")}},
    {"SUBSTR", Kind::Text, "ço", 0, 2, {T("Março"), N("4")}},
    {"INSTR", Kind::Number, "14", 0, 4, {T("CORPORATE FLOOR"), T("OR"), N("3"), N("2")}},
    {"INSTR", Kind::Number, "2", 0, 4, {T("CORPORATE FLOOR"), T("OR"), N("-3"), N("2")}},
    {"INSTR", Kind::Number, "0", 0, 2, {T("ABC"), T("D")}},
    {"INSTR", Kind::Number, "0", 0, 3, {T("ABC"), T("B"), N("0")}},
    {"INSTR", Kind::Number, nullptr, 1428, 4, {T("ABC"), T("B"), N("1"), N("0")}},
    {"LPAD", Kind::Text, "007", 0, 3, {T("7"), N("3"), T("0")}},
    {"LPAD", Kind::Text, "123", 0, 2, {T("12345"), N("3")}},
    {"LPAD", Kind::Text, nullptr, 0, 2, {T("A"), N("0")}},
    {"RPAD", Kind::Text, "AB*-*", 0, 3, {T("AB"), N("5"), T("*-")}},
    {"REPLACE", Kind::Text, "ABC", 0, 2, {T("A-B-C"), T("-")}},
    {"REPLACE", Kind::Text, "A-B", 0, 3, {T("A-B"), T(nullptr), T("x")}},
    {"TRANSLATE", Kind::Text, "XC", 0, 3, {T("ABC"), T("AB"), T("X")}},
    {"LTRIM", Kind::Text, "A", 0, 2, {T("xxA"), T("x")}},
    {"LTRIM", Kind::Text, nullptr, 0, 2, {T("xx"), T("x")}},
    {"RTRIM", Kind::Text, "A", 0, 2, {T("Axx"), T("x")}},
    {"LENGTH", Kind::Number, "5", 0, 1, {T("Março")}},
    {"MOD", Kind::Number, "7", 0, 2, {N("7"), N("0")}},
    {"MOD", Kind::Number, "-1", 0, 2, {N("-7"), N("3")}},
    {"GREATEST", Kind::Number, "7", 0, 3, {N("3"), N("7"), N("5")}},
    {"GREATEST", Kind::Number, nullptr, 0, 2, {N("3"), N(nullptr)}},
    {"LEAST", Kind::Number, "3", 0, 3, {N("3"), N("7"), N("5")}},
    {"TO_NUMBER", Kind::Number, "1234.56", 0, 2, {T("1.234,56"), T("9G999D99")}},
    {"TO_NUMBER", Kind::Number, nullptr, 1722, 1, {T("12a")}},
    {"ADD_MONTHS", Kind::Date, "29/02/2024 00:00:00", 0, 2, {D("31/01/2024 00:00:00"), N("1")}},
    {"ADD_MONTHS", Kind::Date, "28/02/2025 00:00:00", 0, 2, {D("29/02/2024 00:00:00"), N("12")}},
    {"ADD_MONTHS", Kind::Date, "15/12/2023 10:30:00", 0, 2, {D("15/01/2024 10:30:00"), N("-1")}},
    {"LAST_DAY", Kind::Date, "29/02/2024 08:00:00", 0, 1, {D("10/02/2024 08:00:00")}},
    {"MONTHS_BETWEEN", Kind::Number, "1", 0, 2, {D("31/03/2024 00:00:00"), D("29/02/2024 00:00:00")}},
    {"MONTHS_BETWEEN", Kind::Number, "3", 0, 2, {D("15/05/2024 00:00:00"), D("15/02/2024 00:00:00")}},
    {"MONTHS_BETWEEN", Kind::Number, "-1", 0, 2, {D("01/02/2024 00:00:00"), D("01/03/2024 00:00:00")}},
    {"TRUNC", Kind::Date, "15/03/2024 00:00:00", 0, 1, {D("15/03/2024 10:30:00")}},
    {"TRUNC", Kind::Date, "01/03/2024 00:00:00", 0, 2, {D("15/03/2024 10:30:00"), T("MM")}},
    {"TRUNC", Kind::Date, "01/01/2024 00:00:00", 0, 2, {D("15/03/2024 10:30:00"), T("YYYY")}},
    {"TRUNC", Kind::Date, "01/01/2024 00:00:00", 0, 2, {D("15/03/2024 10:30:00"), T("Q")}},
    {"TRUNC", Kind::Date, "10/03/2024 00:00:00", 0, 2, {D("15/03/2024 10:30:00"), T("D")}},
    {"TRUNC", Kind::Date, "11/03/2024 00:00:00", 0, 2, {D("15/03/2024 10:30:00"), T("IW")}},
    {"TRUNC", Kind::Date, "15/03/2024 10:00:00", 0, 2, {D("15/03/2024 10:30:00"), T("HH24")}},
    {"TRUNC", Kind::Date, nullptr, 1898, 2, {D("15/03/2024 10:30:00"), T("XX")}},
    {"ROUND", Kind::Date, "01/04/2024 00:00:00", 0, 2, {D("16/03/2024 00:00:00"), T("MM")}},
    {"ROUND", Kind::Date, "16/03/2024 00:00:00", 0, 2, {D("15/03/2024 13:00:00"), T("DD")}},
    {"ROUND", Kind::Date, "01/01/2025 00:00:00", 0, 2, {D("01/07/2024 00:00:00"), T("YYYY")}},
    {"NEXT_DAY", Kind::Date, "18/03/2024 00:00:00", 0, 2, {D("15/03/2024 00:00:00"), T("SEGUNDA")}},
    {"NEXT_DAY", Kind::Date, "22/03/2024 09:00:00", 0, 2, {D("15/03/2024 09:00:00"), T("SEX")}},
    {"NEXT_DAY", Kind::Date, nullptr, 1846, 2, {D("15/03/2024 00:00:00"), T("XYZ")}},
};

// The case as it reads in a failure message: FUNCTION(a, b).
inline std::string Describe(const Case& c) {
    std::string s = std::string(c.Function) + "(";
    // Stops at Argc, so unused slots are not shown. A null prints as NULL, and values go without
    // quotes, so a text 7 and a number 7 read alike; the MOD row gives "MOD(7, 0)".
    for (int i = 0; i < c.Argc; ++i) s += (i ? ", " : "") + std::string(c.Args[i].V ? c.Args[i].V : "NULL");
    return s + ")";
}

}  // namespace builtincases
