// The server's Oracle built-ins (schema zepra_ora) over the cases the
// embedded engine's functions run (tests/db/BuiltinCases.h).
#include <gtest/gtest.h>

#include <string>

#include "platform/db/PgSupport.h"
#include "tests/db/BuiltinCases.h"
#include "tests/server/PgTest.h"

namespace {

using namespace builtincases;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char above 0x7F can have.
std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

TEST(PgBuiltinTest, GivesOraclesResults) {
    auto session = pgtest::Database::Get().Open();
    PGconn* c = session.get();
    // The script must run before the loop, whose calls all name the schema zepra_ora.
    pgtest::Exec(c, db::pg::SupportScript());
    for (const auto& k : kCases) {
        SCOPED_TRACE(Describe(k));
        std::string call = "zepra_ora." + Lower(k.Function) + "(";
        std::vector<pgtest::Text> values;
        for (int i = 0; i < k.Argc; ++i) {
            const Arg& a = k.Args[i];
            // The placeholder number comes from the values bound so far, not from i, because a
            // null argument binds nothing: a null text followed by a text gives "NULL::text,
            // $1::text".
            const std::string n = "$" + std::to_string(values.size() + 1);
            if (i) call += ", ";
            if (!a.V) {
                // The NULL carries a type so that PostgreSQL can choose the function by its
                // argument types.
                call += a.K == Kind::Text ? "NULL::text" : a.K == Kind::Number ? "NULL::numeric" : "NULL::timestamp";
                continue;
            }
            call += a.K == Kind::Date ? "zepra_ora.to_date(" + n + ", '" + kDateModel + "')"
                    : a.K == Kind::Number ? n + "::numeric"
                                          : n + "::text";
            values.emplace_back(a.V);
        }
        call += ")";
        // Dates and numbers are turned into text by the server, so every result is compared as a
        // string.
        const std::string shown = k.Result == Kind::Date   ? "zepra_ora.to_char(" + call + ", '" + kDateModel + "')"
                                  : k.Result == Kind::Number ? "zepra_ora.to_char(" + call + ")"
                                                             : call;
        try {
            EXPECT_EQ(pgtest::One(c, "SELECT " + shown, values), k.Expected ? k.Expected : "");
            // Reached only when the query did not throw, so a case that expects an error fails
            // here.
            EXPECT_EQ(k.Error, 0) << "no error";
        } catch (const db::EDbError& e) {
            EXPECT_EQ(e.OraCode, k.Error) << e.what();
        }
    }
}

}  // namespace
