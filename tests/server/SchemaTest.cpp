// The schema files: statement splitting, every file applied to an empty
// database with the column types the module's fields rely on, and the
// per-session tables (each session sees only its own rows).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/db/Errors.h"
#include "server/Database.h"
#include "server/Schema.h"
#include "tests/db/DbTestUtil.h"

namespace {

using dbtest::Rows;

// Each script runs through the splitter and must give exactly the listed statements, in order. A
// semicolon ends a statement only outside quoted text, quoted names and comments; comments are
// dropped, blanks at the ends trimmed and empty pieces skipped. So "A;\n\n  B ;;" gives just A and
// B, while the doubled quote in 'it''s; ok' keeps the literal open past its semicolon.
TEST(SchemaTest, SplitStatements) {
    struct Case {
        const char* Script;
        std::vector<std::string> Statements;
    } cases[] = {
        {"", {}},
        {"SELECT 1 FROM DUAL", {"SELECT 1 FROM DUAL"}},
        {"A;\n\n  B ;;", {"A", "B"}},
        {"INSERT INTO T VALUES ('a;b', 'it''s; ok');", {"INSERT INTO T VALUES ('a;b', 'it''s; ok')"}},
        {"-- heading; with a semicolon\nCREATE TABLE T (A NUMBER); -- trailing; comment\n",
         {"CREATE TABLE T (A NUMBER)"}},
        {"CREATE TABLE \"A;B\" (X NUMBER) /* note; here */;X", {"CREATE TABLE \"A;B\" (X NUMBER)", "X"}},
        {"SELECT '--not a comment' FROM DUAL;", {"SELECT '--not a comment' FROM DUAL"}},
    };
    for (const auto& c : cases) EXPECT_EQ(server::SplitStatements(c.Script), c.Statements) << c.Script;
    // A literal still open at the end of the script is an error, not a last statement to hand
    // back.
    EXPECT_THROW(server::SplitStatements("INSERT INTO T VALUES ('open;"), db::EDbError);
}

TEST(SchemaTest, EverySchemaHasItsFile) {
    std::vector<std::string> names;
    for (const auto& f : server::SchemaFiles()) names.emplace_back(f.Schema);
    // The search is by exact text, so case counts: zepra_coop is listed in lower case. Files
    // beyond these ten don't fail the test.
    for (const char* schema : {"ZEPRA", "ZEPRA_VEN", "ZEPRA_MAT", "ZEPRA_FIN", "ZEPRA_FIS", "ZEPRA_PEC", "ZEPRA_PCP",
                               "ZEPRA_GER", "ZEPRA_RH", "zepra_coop"})
        EXPECT_NE(std::find(names.begin(), names.end(), schema), names.end()) << schema;
}

TEST(SchemaTest, ColumnsCarryOracleTypes) {
    auto conn = server::OpenMemory();
    struct Case {
        const char* Sql;
        const char* BaseType;
    } cases[] = {
        {"SELECT name FROM zepra.zepra_session", "VARCHAR2"},
        {"SELECT n_value FROM zepra.zepra_session", "NUMBER"},
        {"SELECT VALIDAR_EAN_PRODUTO FROM ZEPRA.CONFIG_ZEPRA", "NUMBER"},
        {"SELECT DATA FROM ZEPRA.CLAUSULA_IN", "DATE"},
        {"SELECT CARACTER FROM ZEPRA.CLAUSULA_IN", "VARCHAR2"},
        {"SELECT LOGOTIPO FROM ZEPRA_FIS.EMPRESA", "BLOB"},
        {"SELECT RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA", "VARCHAR2"},
        {"SELECT DATA FROM ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO", "DATE"},
        {"SELECT DESCRICAO_ERRO FROM ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO", "VARCHAR2"},
        {"SELECT ia.url FROM zepra_mat.integracao_api ia", "VARCHAR2"},
        {"SELECT ir.ponteiro_integracao FROM zepra_mat.integracao_recurso ir", "DATE"},
        {"SELECT json_envio FROM zepra_mat.integracao_log", "CLOB"},
        {"SELECT DUMMY FROM DUAL", "VARCHAR2"},
    };
    for (const auto& c : cases) {
        // Preparing is enough to learn the column's type; no row is read, so the tables may be
        // empty.
        auto st = conn->Prepare(c.Sql);
        EXPECT_EQ(st->Column(0).BaseType, c.BaseType) << c.Sql;
    }
    // The sequences draw from 1.
    EXPECT_EQ(Rows(*conn, "SELECT zepra_mat.sq_integracao_log.NEXTVAL FROM DUAL"), std::vector<std::string>{"1"});
}

TEST(SchemaTest, SessionTablesHoldRowsPerSession) {
    auto a = server::OpenMemory();
    auto b = server::OpenAnother(*a);
    // Both sessions use the same CHAVE with different numbers, so a row leaking across would show
    // up as an extra or wrong NUMERO in the reads below.
    a->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)");
    b->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20)");
    b->Execute("INSERT INTO zepra.zepra_session (name, c_value, n_value) VALUES ('*BDE*USER NAME', 'B', 1)");
    const char* in = "SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 1";
    EXPECT_EQ(Rows(*a, in), std::vector<std::string>{"10"});
    EXPECT_EQ(Rows(*b, in), std::vector<std::string>{"20"});
    EXPECT_TRUE(Rows(*a, "SELECT name FROM zepra.zepra_session").empty());
    // A delete of one session leaves the other's rows.
    EXPECT_EQ(a->Execute("DELETE ZEPRA.CLAUSULA_IN WHERE CHAVE = 1"), 1);
    EXPECT_EQ(Rows(*b, in), std::vector<std::string>{"20"});
    // The rows join a query on a shared table as an IN list.
    b->Execute("INSERT INTO ZEPRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (20, 'VINTE')");
    b->Execute("INSERT INTO ZEPRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (10, 'DEZ')");
    // Both companies are in the shared table, but b's list holds only 20, so b gets VINTE alone.
    // Session a has deleted its list, so the same query gives it nothing, although DEZ has the
    // code 10 it once held.
    const char* join = "SELECT RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN "
                       "(SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 1)";
    EXPECT_EQ(Rows(*b, join), std::vector<std::string>{"VINTE"});
    EXPECT_TRUE(Rows(*a, join).empty());
}

// Session b ends with the inner block, while a stays open. Only then is c opened, and it reads
// without a CHAVE filter, so any row left over from b that reached it would be seen.
TEST(SchemaTest, SessionRowsGoWithTheSession) {
    auto a = server::OpenMemory();
    {
        auto b = server::OpenAnother(*a);
        b->Execute("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (2, 'x')");
    }
    auto c = server::OpenAnother(*a);
    EXPECT_TRUE(Rows(*c, "SELECT CARACTER FROM ZEPRA.CLAUSULA_IN").empty());
}

TEST(SchemaTest, UnpreparedSessionCannotWriteSessionTables) {
    auto a = server::OpenMemory();
    // Opened through the connection itself rather than server::OpenAnother, so the session is not
    // prepared for the per-session tables.
    auto raw = a->OpenAnother();
    for (const char* sql : {"INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 1)",
                            "INSERT INTO zepra.zepra_session (name) VALUES ('*BDE*X')",
                            "INSERT INTO ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1)"}) {
        try {
            raw->Execute(sql);
            // This records the failure without leaving the loop, so the remaining tables are still
            // tried.
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const db::EDbError& e) {
            // Oracle leaves codes from 20000 to 20999 to errors raised by applications, so the
            // code alone says little; the text below ties the refusal to the per-session rule.
            EXPECT_EQ(e.OraCode, 20000) << sql;
            EXPECT_NE(e.Detail.find("per session"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
