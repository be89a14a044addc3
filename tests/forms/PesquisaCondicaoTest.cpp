// Tests of the lookup dialogs' search condition: the predicate of each
// operator with the value bound rather than written into the text, the
// field expression of each letter case, and refused operators.
#include "forms/PesquisaCondicao.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"

namespace {

TEST(PesquisaCondicaoTest, EveryOperatorBindsTheTrimmedValue) {
    struct Caso {
        std::string Operador, Texto, Valor;
    };
    const std::vector<Caso> casos = {
        {"Contendo", "LIKE :VALOR_PESQUISA ", "%D'AVILA%"},
        {"Iniciado", "LIKE :VALOR_PESQUISA ", "D'AVILA%"},
        {"Finalizado", "LIKE :VALOR_PESQUISA ", "%D'AVILA"},
        {"=", "= :VALOR_PESQUISA ", "D'AVILA"},
        {"<", "< :VALOR_PESQUISA ", "D'AVILA"},
        {"<=", "<= :VALOR_PESQUISA ", "D'AVILA"},
        {">", "> :VALOR_PESQUISA ", "D'AVILA"},
        {">=", ">= :VALOR_PESQUISA ", "D'AVILA"},
        {"<>", "<> :VALOR_PESQUISA ", "D'AVILA"},
    };
    for (const Caso& c : casos) {
        TPredicado p = Predicado(c.Operador, "  D'AVILA ");
        EXPECT_EQ(p.Texto, c.Texto) << c.Operador;
        EXPECT_EQ(p.Valor, c.Valor) << c.Operador;
    }
    // A text longer than any field finds nothing: null is bound, so no
    // pattern runs.
    for (const char* Operador : {"Contendo", "Iniciado", "Finalizado"}) {
        EXPECT_EQ(Predicado(Operador, std::string(4001, 'A')).Valor, "") << Operador;
        EXPECT_EQ(Predicado(Operador, std::string(4000, 'A')).Valor.size(), Operador == std::string("Contendo") ? 4002u : 4001u)
            << Operador;
    }
    // What the person types never becomes SQL text.
    TPredicado p = Predicado("=", "x' OR '1'='1");
    EXPECT_EQ(p.Texto.find('\''), std::string::npos);
    EXPECT_EQ(p.Valor, "x' OR '1'='1");
}

TEST(PesquisaCondicaoTest, LetterCaseChangesTheFieldAndTheValue) {
    TPredicado m = CondicaoPesquisa("NOME", "Contendo", "ação", TCaixaPesquisa::Maiusculas);
    EXPECT_EQ(m.Texto, "WHERE Upper(\"NOME\") LIKE :VALOR_PESQUISA ");
    EXPECT_EQ(m.Valor, "%AÇÃO%");
    TPredicado n = CondicaoPesquisa("NOME", "Iniciado", "AÇÃO", TCaixaPesquisa::Minusculas);
    EXPECT_EQ(n.Texto, "WHERE Lower(\"NOME\") LIKE :VALOR_PESQUISA ");
    EXPECT_EQ(n.Valor, "ação%");
    TPredicado i = CondicaoPesquisa("Nome \"x\"", "=", "Ação", TCaixaPesquisa::Identico);
    EXPECT_EQ(i.Texto, "WHERE \"Nome \"\"x\"\"\" = :VALOR_PESQUISA ");
    EXPECT_EQ(i.Valor, "Ação");
}

TEST(PesquisaCondicaoTest, OnlyTheListedOperatorsAreAccepted) {
    for (const char* op : {"", "LIKE", "= 1 OR 1", "IN"}) EXPECT_ANY_THROW(Predicado(op, "A")) << op;
    for (const auto* lista : {&OperadoresPesquisa2(), &OperadoresPesquisa5()}) {
        ASSERT_EQ(lista->size(), 9u);
        for (const std::string& op : *lista) EXPECT_NO_THROW(Predicado(op, "A")) << op;
    }
    EXPECT_EQ(OperadoresPesquisa5()[2], "Contendo");
    EXPECT_EQ(OperadoresPesquisa2()[0], "Contendo");
}

// A NUL would cut the bound value ("a\0b" would search for "a"): refused
// with its own message; a CR stays in the bound value as typed.
TEST(PesquisaCondicaoTest, ANulInTheValueIsRefusedAndACarriageReturnKept) {
    try {
        CondicaoPesquisa("NOME", "Contendo", std::string("a\0b", 3), TCaixaPesquisa::Identico);
        ADD_FAILURE() << "a NUL was searched for";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message.find("caractere nulo"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(CondicaoPesquisa("NOME", "=", "a\rb", TCaixaPesquisa::Identico).Valor, "a\rb");
}

}  // namespace
