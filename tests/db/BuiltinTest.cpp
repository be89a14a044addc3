// Oracle's built-in functions through the engine (the embedded file, or the
// server when the tests run there), over the cases
// the server's functions also run (tests/db/BuiltinCases.h).
#include <gtest/gtest.h>

#include <string>

#include "platform/db/Errors.h"
#include "tests/db/BuiltinCases.h"
#include "tests/db/DbTestUtil.h"

namespace {

using namespace builtincases;

// Turns each shared case into one SELECT over DUAL, with its arguments bound, and compares the
// single text cell that comes back, or the Oracle error code, with what the case records.
TEST(BuiltinTest, GivesOraclesResults) {
    auto conn = dbtest::OpenTestDatabase(dbtest::TestOptions());
    for (const auto& c : kCases) {
        SCOPED_TRACE(Describe(c));
        std::string call = std::string(c.Function) + "(";
        dbtest::Params params;
        for (int i = 0; i < c.Argc; ++i) {
            const Arg& a = c.Args[i];
            const std::string name = "P" + std::to_string(i);
            if (i) call += ", ";
            // A null argument is written as the literal NULL and binds nothing, so parameter
            // numbers can skip: the second of three null gives F(:P0, NULL, :P2).
            if (!a.V) {
                call += "NULL";
                continue;
            }
            call += a.K == Kind::Date ? "TO_DATE(:" + name + ", '" + kDateModel + "')" : ":" + name;
            params.emplace_back(name, a.K == Kind::Number ? db::Value(std::stod(a.V)) : db::Value(std::string(a.V)));
        }
        call += ")";
        // The engine itself turns a date or number result into text, so its own formatting is
        // compared too.
        const std::string shown = c.Result == Kind::Date   ? "TO_CHAR(" + call + ", '" + kDateModel + "')"
                                  : c.Result == Kind::Number ? "TO_CHAR(" + call + ")"
                                                             : call;
        try {
            auto rows = dbtest::Rows(*conn, "SELECT " + shown + " R FROM DUAL", params);
            ASSERT_EQ(rows.size(), 1u);
            // Reached only when nothing was thrown, so a case that expects an error fails here.
            EXPECT_EQ(c.Error, 0) << "no error";
            EXPECT_EQ(rows[0], c.Expected ? c.Expected : "");
        } catch (const db::EDbError& e) {
            EXPECT_EQ(e.OraCode, c.Error) << e.what();
        }
    }
}

}  // namespace
