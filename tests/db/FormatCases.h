// The cases of Oracle's format models and number texts, shared by the
// tests of the embedded engine's functions and of the server's (the same
// inputs give the same texts and errors on both).
#pragma once

namespace formatcases {

struct Stamp {
    int Y, M, D, H = 0, N = 0, S = 0;
};

// TO_CHAR(number, model).
struct NumberModel {
    double Value;
    const char* Model;
    const char* Text;
};
inline constexpr NumberModel kNumberModels[] = {
    {123, "00000000", " 00000123"},  {-123, "00000000", "-00000123"}, {1.5, "0.000", " 1.500"},
    {0.5, "0.000", " 0.500"},        {0.5, "9.99", "  .50"},          {0, "999", "   0"},
    {-5, "999", "  -5"},             {1234.5, "9G999D99", " 1.234,50"}, {1234.5, "FM9G999D00", "1.234,50"},
    {1.5, "FM9990.99", "1.5"},       {12345, "999", "####"},           {2.675, "0.00", " 2.68"},
    {1234567.891, "999,999,990.00", "   1,234,567.89"}, {-7, "990MI", "  7-"},
};

// TO_CHAR(date, model) of 05/03/2024 14:07:09, in the date language.
inline constexpr Stamp kDateModelsAt = {2024, 3, 5, 14, 7, 9};
struct DateModel {
    const char* Model;
    const char* Text;
    const char* Language = "PORTUGUESE";
};
inline constexpr DateModel kDateModels[] = {
    {"DD/MM/YYYY", "05/03/2024"}, {"HH24:MI:SS", "14:07:09"}, {"YYYY", "2024"}, {"DD-MON-YY", "05-MAR-24"},
    {"Month", "Março    "},       {"fmMonth", "Março"},       {"HH:MI AM", "02:07 PM"}, {"DDD", "065"},
    {"\"dia\" DD", "dia 05"},     {"D DY", "3 TER"},          {"YYYYMMDD", "20240305"},
    {"DY, DD MON YYYY", "TUE, 05 MAR 2024", "ENGLISH"},
};

// TO_DATE(text, model); an empty model: the session's format with an optional time.
struct DateParse {
    const char* Text;
    const char* Model;
    Stamp Value;
};
inline constexpr DateParse kDateParses[] = {
    {"05/03/2024", "DD/MM/YYYY", {2024, 3, 5}},
    {"05-03-2024 14:07:09", "DD/MM/YYYY HH24:MI:SS", {2024, 3, 5, 14, 7, 9}},
    {"05/03/2024 10:00", "", {2024, 3, 5, 10, 0, 0}},
    {"05/MAR/24", "DD/MON/RR", {2024, 3, 5}},
};

struct BadDate {
    const char* Text;
    const char* Model;
    int Code;
};
inline constexpr BadDate kBadDates[] = {
    {"31/02/2024", "DD/MM/YYYY", 1839}, {"32/01/2024", "DD/MM/YYYY", 1847}, {"01/13/2024", "DD/MM/YYYY", 1843},
    {"01/01/2024 x", "DD/MM/YYYY", 1830}, {"ab/01/2024", "DD/MM/YYYY", 1858},
};

// A number as Oracle writes it without a model.
struct NumberText {
    double Value;
    const char* Text;
};
inline constexpr NumberText kNumberTexts[] = {
    {0.5, ".5"}, {-0.25, "-.25"}, {12, "12"}, {1e20, "100000000000000000000"}, {0.1 + 0.2, ".3"},
};

// A text read as a number with the session's decimal character (',');
// Valid false: ORA-01722.
struct NumberParse {
    const char* Text;
    double Value;
    bool Valid = true;
};
inline constexpr NumberParse kNumberParses[] = {
    {" 12,5 ", 12.5}, {"-1.25e2", -125}, {"1.2.3", 0, false},
};

// ROUND and TRUNC of a number at a number of decimals.
struct Rounding {
    double Value;
    int Digits;
    bool Round;
    double Result;
};
inline constexpr Rounding kRoundings[] = {
    {2.675, 2, true, 2.68}, {-2.5, 0, true, -3}, {1.13, 2, false, 1.13}, {1234.5, -2, true, 1200},
};

}  // namespace formatcases
