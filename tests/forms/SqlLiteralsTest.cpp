// Tests of the checked literals and the free-text condition check of the
// filter dialogs: what a person types becomes a literal or is refused.
#include "forms/SqlLiterals.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace {

// Accepted text comes back normalised: " -1,5 " loses its blanks and its comma becomes a point,
// giving "-1.5"; ",5" gains a leading zero, "10," loses its comma and "+7" its sign. A thousands
// separator is not understood, so "1.234,5" is refused rather than read as 1234.5, and so are
// exponents and hexadecimal.
TEST(SqlLiteralsTest, NumbersMustParse) {
    struct Caso {
        const char* Valor;
        const char* Literal;  // nullptr: refused
    };
    for (const Caso& c : {Caso{"5", "5"}, Caso{" -1,5 ", "-1.5"}, Caso{"2.25", "2.25"}, Caso{",5", "0.5"},
                          Caso{"+7", "7"}, Caso{"10,", "10"}, Caso{"", nullptr}, Caso{"-", nullptr},
                          Caso{"1 OR 1=1", nullptr}, Caso{"1,2,3", nullptr}, Caso{"1.234,5", nullptr},
                          Caso{"1e5", nullptr}, Caso{"0x10", nullptr}, Caso{"5; DROP TABLE T", nullptr}}) {
        // Declared inside the loop so that a literal left by an earlier row cannot satisfy a later
        // one.
        std::string literal;
        bool ok = LiteralNumero(c.Valor, literal);
        EXPECT_EQ(ok, c.Literal != nullptr) << c.Valor;
        // The second condition matters when a value is wrongly accepted: the expectation above has
        // already failed, and comparing a std::string with a null pointer would be undefined
        // behaviour.
        if (ok && c.Literal) {
            EXPECT_EQ(literal, c.Literal) << c.Valor;
        }
    }
}

TEST(SqlLiteralsTest, DatesMustBeDates) {
    std::string literal;
    // Day comes before month, so 5/3 is 5 March, and both are padded to two digits. ASSERT ends
    // the test here on failure, since the next line reads the literal.
    ASSERT_TRUE(LiteralData("5/3/2024", literal));
    EXPECT_EQ(literal, "TO_DATE('05/03/2024', 'DD-MM-YYYY')");
    // The calendar is checked as well as the shape: 31/02/2024 is refused. A valid date followed
    // by more text is refused too, so the whole value has to be the date.
    for (const char* v : {"31/02/2024", "x", "", "01/01/2024') OR (1=1", "2024-13-01"})
        EXPECT_FALSE(LiteralData(v, literal)) << v;
}

// LiteralDigitado only answers yes or no and converts nothing, so the text must already be a
// finished literal: quotes in place, inner quotes doubled, a point for decimals. That is why "1,5"
// fails here although LiteralNumero turns the same kind of value into a literal.
TEST(SqlLiteralsTest, TypedValuesMustBeOneLiteral) {
    for (const char* v : {"12", "-3.5", "'ABC'", "'D''AVILA'", "TO_DATE('01/01/2024', 'DD/MM/YYYY')"})
        EXPECT_TRUE(LiteralDigitado(v)) << v;
    // TO_DATE needs constant text here; TO_DATE(SYSDATE) is refused as a typed value, yet
    // CriterioPermitido accepts it inside a condition.
    for (const char* v : {"", "ABC", "1 OR 1=1", "'A' || 'B'", "1 -- x", "'A'; DELETE FROM T", "(SELECT 1 FROM DUAL)",
                          "TO_DATE(SYSDATE)", ":P", "1,5"})
        EXPECT_FALSE(LiteralDigitado(v)) << v;
}

// The list of fields decides which names a condition may use. An unquoted name matches in either
// case, so codigo finds CODIGO.
TEST(SqlLiteralsTest, ConditionsOfFieldsLiteralsAndOperatorsAreAccepted) {
    const std::vector<std::string> campos = {"CODIGO", "NOME", "DATA_CADASTRO", "Descrição"};
    // Text within a quoted literal is not read as SQL, so '%; DROP TABLE T --%' passes. Operand
    // types are not compared either: CODIGO = TO_DATE(SYSDATE) is accepted.
    for (const char* c : {
             " \"NOME\" like 'D''AVILA%'",
             "( \"CODIGO\" = 5 ) AND \"NOME\" IS NOT NULL",
             "CODIGO BETWEEN 1 AND 10 OR NOT codigo <> -3",
             "\"CODIGO\" IN (1, 2, -3) and \"Descrição\" != 'x'",
             "\"DATA_CADASTRO\" BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/01/2024', 'DD-MM-YYYY')",
             "\"NOME\" LIKE '%; DROP TABLE T --%'",
             "\"CODIGO\" >= 1 AND \"CODIGO\" <= 2 AND \"CODIGO\" ^= 3",
             // Scalar functions, arithmetic and concatenation.
             "UPPER(\"NOME\") LIKE 'PIC%'",
             "\"CODIGO\" * 2 > 3 AND (\"CODIGO\" + 1) / 2 - 1 < 9",
             "NVL(\"CODIGO\",0) > 1",
             "\"NOME\" || 'x' = 'Picanhax'",
             "trim(lower(NOME)) = 'a' AND LENGTH(SUBSTR(\"NOME\", 1, 3)) = 3",
             "ROUND(ABS(TRUNC(\"CODIGO\")), 2) = TO_NUMBER('2') OR TO_CHAR(\"DATA_CADASTRO\", 'YYYY') = '2024'",
             "\"NOME\" = 'A' || CHR(13) || 'B'",
             "\"DATA_CADASTRO\" >= TO_DATE('29/02/2024', 'DD/MM/YYYY')",
             // The database's functions of the row and the clock.
             "\"DATA_CADASTRO\" >= SYSDATE - 30",
             "TRUNC(DATA_CADASTRO) <= TRUNC(CURRENT_DATE) AND DATA_CADASTRO < SYSTIMESTAMP",
             "INSTR(\"NOME\", 'A') > 0 AND REPLACE(\"NOME\", 'A', 'B') = 'x'",
             "EXTRACT(MONTH FROM \"DATA_CADASTRO\") = 12 AND EXTRACT(YEAR FROM SYSDATE) = 2026",
             "COALESCE(\"NOME\", 'x') = 'x' OR NVL2(CODIGO, 1, 0) = 1 OR DECODE(CODIGO, 1, 'A', 'B') = 'A'",
             "ADD_MONTHS(DATA_CADASTRO, 1) > LAST_DAY(SYSDATE) AND MOD(CODIGO, 2) = 0",
             "\"CODIGO\" = TO_DATE(SYSDATE)",
         }) {
        std::string motivo;
        EXPECT_TRUE(CriterioPermitido(c, campos, motivo)) << c << " : " << motivo;
    }
}

TEST(SqlLiteralsTest, HostileConditionsAreRefusedWithAReason) {
    // SENHA is absent from this list, so it is refused both quoted and bare.
    const std::vector<std::string> campos = {"CODIGO", "NOME"};
    // Several rows differ little from accepted ones: FROM passes inside EXTRACT(MONTH FROM field)
    // but not around a subquery or outside the call, and SYSDATE passes only without parentheses.
    for (const char* c : {
             "\"CODIGO\" = 1; DELETE FROM ZEPRA_VEN.PRODUTO",
             "\"NOME\" = 'A' -- resto",
             "\"NOME\" = 'A' /* x */ OR 1 = 1",
             "\"CODIGO\" IN (SELECT CODIGO FROM ZEPRA.USUARIO)",
             "\"SENHA\" = 'x'",
             "SENHA = 'x'",
             "\"CODIGO\" = :P",
             "\"NOME\"('x') = 1",
             "\"CODIGO\" = 1) UNION SELECT * FROM DUAL WHERE (1 = 1",
             "EXISTS (SELECT 1 FROM DUAL)",
             "\"NOME\" = 'A",
             "((\"CODIGO\" = 1)",
             "\"CODIGO\" = 1)",
             "ROWNUM < 5",
             "\"NOME\" = 'a' || (SELECT SENHA FROM ZEPRA.USUARIO)",
             "\"CODIGO\" % 2 = 0",
             "\"CODIGO\" = zepra.pkg_zepra.get_empresa",
             "\"CODIGO\"(+) = 1",
             // What reads beyond the row: aggregates, other tables, a clock
             // called as a function, FROM outside an EXTRACT.
             "COUNT(\"CODIGO\") > 1",
             "EXTRACT(MONTH FROM (SELECT MAX(DATA) FROM ZEPRA.USUARIO)) = 1",
             "\"CODIGO\" = 1 FROM DUAL",
             "SYSDATE() > 1",
             "MONTH FROM \"CODIGO\" = 1",
             "INSTR(\"NOME\", 'A') > 0; COMMIT",
             // Constant dates that would fail when the list runs.
             "\"CODIGO\" = TO_DATE('31/02/2024','DD/MM/YYYY')",
             "\"CODIGO\" = TO_DATE('01/02/2024','XX/MM/YYYY')",
         }) {
        std::string motivo;
        EXPECT_FALSE(CriterioPermitido(c, campos, motivo)) << c;
        // A refusal without a reason also fails; motivo is new for each row, so an earlier reason
        // cannot hide it.
        EXPECT_FALSE(motivo.empty()) << c;
    }
}

// The typed values of both dialogs: one routine for texts, dates and numbers
// (the decimal comma too); a carriage return is kept as CHR(13), a NUL is
// refused with its own message.
TEST(SqlLiteralsTest, ValuesOfBothDialogsGoThroughOneLiteralRoutine) {
    struct Caso {
        std::string Valor;
        // The class picks the conversion: Outro is parsed as a number, Texto is quoted and Data
        // becomes a TO_DATE call.
        TClasseValor Classe;
        TFalhaLiteral Falha;
        const char* Literal;
    };
    // A carriage return splits the text into joined pieces, and no empty pieces are written: "\r"
    // alone gives just CHR(13). A line feed stays as it is inside the quotes. Empty text is valid
    // and gives '', unlike an empty number.
    const Caso casos[] = {
        {"1,5", TClasseValor::Outro, TFalhaLiteral::Nenhuma, "1.5"},
        {"abc", TClasseValor::Outro, TFalhaLiteral::Numero, ""},
        {"D'AVILA", TClasseValor::Texto, TFalhaLiteral::Nenhuma, "'D''AVILA'"},
        {"a\rb", TClasseValor::Texto, TFalhaLiteral::Nenhuma, "'a' || CHR(13) || 'b'"},
        {"\r", TClasseValor::Texto, TFalhaLiteral::Nenhuma, "CHR(13)"},
        {"", TClasseValor::Texto, TFalhaLiteral::Nenhuma, "''"},
        {"a\nb", TClasseValor::Texto, TFalhaLiteral::Nenhuma, "'a\nb'"},
        {"5/3/2024", TClasseValor::Data, TFalhaLiteral::Nenhuma, "TO_DATE('05/03/2024', 'DD-MM-YYYY')"},
        {"31/02/2024", TClasseValor::Data, TFalhaLiteral::Data, ""},
    };
    for (const Caso& c : casos) {
        std::string literal;
        EXPECT_EQ(LiteralDoValor(c.Valor, c.Classe, literal), c.Falha) << c.Valor;
        // On failure only the returned code is checked, so the empty literals in the failing rows
        // are placeholders and promise nothing about the output string.
        if (c.Falha == TFalhaLiteral::Nenhuma) {
            EXPECT_EQ(literal, c.Literal) << c.Valor;
        }
    }
    // The explicit length keeps all three characters; built from the pointer alone, the string
    // would end at the NUL and hold just "a".
    const std::string nulo("a\0b", 3);
    std::string literal, motivo;
    // A NUL is reported by an exception, not by a TFalhaLiteral value, so callers of
    // LiteralDoValor have two failure paths. CriterioPermitido instead returns false and explains
    // it in motivo.
    EXPECT_THROW(LiteralDoValor(nulo, TClasseValor::Texto, literal), rtl::Exception);
    EXPECT_FALSE(CriterioPermitido("\"NOME\" = '" + nulo + "'", {"NOME"}, motivo));
    EXPECT_NE(motivo.find("caractere nulo"), std::string::npos) << motivo;
    // A constant date names what is wrong with it.
    EXPECT_FALSE(CriterioPermitido("\"NOME\" = TO_DATE('31/02/2024','DD/MM/YYYY')", {"NOME"}, motivo));
    EXPECT_NE(motivo.find("ORA-"), std::string::npos) << motivo;
}

}  // namespace
