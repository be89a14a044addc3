// Tests of the criteria rows of the criteria-grid filter: the WHERE line of
// each connector and operator, and the rows that must be refused before
// any SQL is built (connectors, operators and fields off the lists, values
// that are no literal of their field's type).
#include "forms/CriterioFiltro.h"

#include <gtest/gtest.h>

#include "MemoryDataSet.h"
#include "platform/ui/ScriptedInteraction.h"

namespace {

using memtest::TMemoryDataSet;
using ui::TFieldKind;

// One field of each kind and no rows: the criteria need the field names and types, not data.
TMemoryDataSet Produtos() {
    return TMemoryDataSet({{"CODIGO", TFieldKind::fkFloat, ""},
                           {"NOME", TFieldKind::fkString, ""},
                           {"DATA_CADASTRO", TFieldKind::fkDateTime, ""}});
}

TEST(CriterioFiltroTest, RowsBecomeWhereLines) {
    struct Caso {
        TLinhaCriterio Linha;
        // On the first row the connector is left out of the line, and its value is not checked
        // either: XX passes there and gives just the two leading spaces before the field.
        bool Primeira;
        std::string Esperado;
    };
    auto ds = Produtos();
    // Padding around connector, field, operator and value is trimmed. A decimal comma becomes a
    // point, so -1,5 gives -1.5, but under DENTRO the comma separates items, so " 1, 2 ,3" gives
    // (1,2,3). Quotes inside text are doubled, in list items too. Dates are padded to two digits,
    // 1/2/2024 becoming 01/02/2024. NULO needs no value and its line ends in a space.
    for (const Caso& c : std::vector<Caso>{
             {{"E ", "NOME      ", "INICIADO  ", "CARNE ", ""}, false, "AND  \"NOME\" LIKE 'CARNE%'"},
             {{"OU", "NOME", "CONTENDO", "D'AVILA", ""}, false, "OR  \"NOME\" LIKE '%D''AVILA%'"},
             {{"E", "NOME", "FINALIZADO", "KG", ""}, false, "AND  \"NOME\" LIKE '%KG'"},
             {{"XX", "CODIGO", "IGUAL", " 5 ", ""}, true, "  \"CODIGO\" = 5"},
             {{"E", "CODIGO", "MAIOR IGUAL", "-1,5", ""}, false, "AND  \"CODIGO\" >= -1.5"},
             {{"E", "CODIGO", "DIFERENTE", "3", ""}, false, "AND  \"CODIGO\" <> 3"},
             {{"E", "CODIGO", "NULO", "", ""}, false, "AND  \"CODIGO\" IS NULL "},
             {{"E", "CODIGO", "DENTRO", " 1, 2 ,3", ""}, false, "AND  \"CODIGO\" IN (1,2,3)"},
             {{"E", "NOME", "DENTRO", "A,B'C", ""}, false, "AND  \"NOME\" IN ('A','B''C')"},
             {{"E", "DATA_CADASTRO", "ENTRE", "1/2/2024", "29/02/2024"}, false,
              "AND  \"DATA_CADASTRO\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
              "TO_DATE('29/02/2024', 'DD-MM-YYYY')"},
             {{"E", "CODIGO", "MENOR", "10", ""}, false, "AND  \"CODIGO\" < 10"},
         })
        EXPECT_EQ(MontaLinhaCriterio(c.Linha, c.Primeira, ds), c.Esperado);
}

TEST(CriterioFiltroTest, RowsOffTheListsOrWithoutLiteralsAreRefused) {
    auto ds = Produtos();
    // Connectors must be the grid's own words, so even AND is refused. A field must match a name
    // in the data set, and a value must be one literal of that field's type: an empty value fails
    // for IGUAL, CONTENDO fails on a number, and both DENTRO items and the second value of ENTRE
    // are checked too.
    for (const TLinhaCriterio& l : std::vector<TLinhaCriterio>{
             {"AND", "CODIGO", "IGUAL", "1", ""},
             {"E; DROP TABLE T", "CODIGO", "IGUAL", "1", ""},
             {"E", "SENHA", "IGUAL", "1", ""},
             {"E", "CODIGO\" = 1 OR \"CODIGO", "IGUAL", "1", ""},
             {"E", "", "IGUAL", "1", ""},
             {"E", "CODIGO", "= 1 OR 1 =", "1", ""},
             {"E", "CODIGO", "IGUAL", "1 OR 1=1", ""},
             {"E", "CODIGO", "IGUAL", "", ""},
             {"E", "CODIGO", "CONTENDO", "5", ""},
             {"E", "CODIGO", "DENTRO", "1,(SELECT 1 FROM DUAL)", ""},
             {"E", "CODIGO", "ENTRE", "1", "2) OR (1=1"},
         })
        EXPECT_THROW(MontaLinhaCriterio(l, false, ds), ECriterioInvalido) << l.Conector << " " << l.Campo << " "
                                                                          << l.Operador << " " << l.Valor1;
}

TEST(CriterioFiltroTest, AnInvalidDateShowsItsMessageAndAbortsSilently) {
    ui::TScriptedInteraction script;
    script.Expect("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    auto ds = Produtos();
    // 31/02/2024 has the right shape but names no real day. Unlike the refused rows above, it
    // raises EAbort, because the person has already seen the message.
    EXPECT_THROW(MontaLinhaCriterio({"E", "DATA_CADASTRO", "IGUAL", "31/02/2024", ""}, false, ds), rtl::EAbort);
    // Zero pending proves that the expected message was really shown, not just that the call
    // threw.
    EXPECT_EQ(script.Pending(), 0);
}

TEST(CriterioFiltroTest, TheOperatorListIsTheGridsSortedList) {
    // The vectors are compared in order, so a new operator must be entered here at its
    // alphabetical place, for example MAIOR before MAIOR IGUAL.
    EXPECT_EQ(OperadoresCriterio(),
              (std::vector<std::string>{"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO",
                                        "MAIOR", "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"}));
}

}  // namespace
