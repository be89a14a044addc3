// Tests of the SQL markers: every title-click sort variant of the list
// bases and lookup dialogs, the WHERE rewrites between the markers and the
// expression builder's wrapped SQL.
#include "forms/SqlMarkers.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/Strings.h"

namespace {

using Linhas = std::vector<std::string>;

const std::string W(MarcadorWhere);
const std::string O(MarcadorOrderBy);

Linhas Aplica(const Linhas& inicial, const std::function<void(rtl::TStrings&)>& passo, int vezes = 1) {
    rtl::TStringList sql;
    sql.AddStrings(inicial);
    for (int i = 0; i < vezes; ++i) passo(sql);
    return sql.ToVector();
}

TEST(SqlMarkersTest, FieldNamesAreQuotedWithInnerQuotesDoubled) {
    EXPECT_EQ(CampoEntreAspas("NOME"), "\"NOME\"");
    EXPECT_EQ(CampoEntreAspas("A\"B"), "\"A\"\"B\"");
}

struct CasoOrdem {
    const char* Nome;
    Linhas Inicial;
    std::function<void(rtl::TStrings&)> Passo;
    int Vezes;
    Linhas Esperado;
};

class OrdenaSQLTest : public ::testing::TestWithParam<CasoOrdem> {};

TEST_P(OrdenaSQLTest, RewritesTheSortPart) {
    const CasoOrdem& c = GetParam();
    EXPECT_EQ(Aplica(c.Inicial, c.Passo, c.Vezes), c.Esperado);
}

const Linhas Simples = {"SELECT CODIGO, NOME FROM ZEPRA_VEN.PRODUTO"};

INSTANTIATE_TEST_SUITE_P(
    Variantes, OrdenaSQLTest,
    ::testing::Values(
        // Consultation screens: the WHERE marker only on the first click.
        CasoOrdem{"ConsultaDuasVezes", Simples, [](rtl::TStrings& s) { OrdenaSQLPorCampo(s, "NOME"); }, 2,
                  {Simples[0], W, O, "ORDER BY \"NOME\""}},
        // A marker on the first line is not taken for the sort part.
        CasoOrdem{"ConsultaMarcadorNaPrimeiraLinha", {O + " SELECT 1 FROM DUAL"},
                  [](rtl::TStrings& s) { OrdenaSQLPorCampo(s, "X"); }, 1,
                  {O + " SELECT 1 FROM DUAL", W, O, "ORDER BY \"X\""}},
        // Second generation: markers added once; a second click replaces the last two lines.
        CasoOrdem{"Lista5SemMarcadores", Simples,
                  [](rtl::TStrings& s) { OrdenaSQLPorCampo5(s, "CODIGO"); }, 1,
                  {Simples[0], W, O, "ORDER BY \"CODIGO\""}},
        CasoOrdem{"Lista5DuasVezes", Simples,
                  [](rtl::TStrings& s) { OrdenaSQLPorCampo5(s, "CODIGO", "DESC"); }, 2,
                  {Simples[0], W, O, "ORDER BY \"CODIGO\" DESC"}},
        // After a criteria filter the WHERE part stays and no second WHERE marker comes.
        CasoOrdem{"Lista5ComFiltro", {Simples[0], W, "WHERE ", "  \"NOME\" LIKE 'A%'"},
                  [](rtl::TStrings& s) { OrdenaSQLPorCampo5(s, "NOME", "ASC"); }, 1,
                  {Simples[0], W, "WHERE ", "  \"NOME\" LIKE 'A%'", O, "ORDER BY \"NOME\" ASC"}},
        // First generation without toggle: wrapped once.
        CasoOrdem{"Lista2SemAlternar", Simples,
                  [](rtl::TStrings& s) { OrdenaSQLEnvolvendo(s, "NOME", false); }, 2,
                  {"SELECT * FROM (" + Simples[0], ") X", O, "ORDER BY \"NOME\""}},
        // The expression builder's one-line result: cut just before its marker.
        CasoOrdem{"Lista2SobreFiltro",
                  {"SELECT * FROM ( SELECT * FROM T) X where (\"A\" = 1)" + O + " order by NOME"},
                  [](rtl::TStrings& s) { OrdenaSQLEnvolvendo(s, "A", true); }, 1,
                  {"SELECT * FROM ( SELECT * FROM T) X where (\"A\" = 1)", O, "ORDER BY \"A\" ASC /* ORDER ASC */"}},
        // Lookups: the part after the last marker is replaced.
        CasoOrdem{"PesquisaDuasVezes", {"SELECT * FROM (", Simples[0], ")", W, "WHERE Upper(\"NOME\") LIKE 'A%' ", O},
                  [](rtl::TStrings& s) { OrdenaSQLPesquisa(s, "CODIGO"); }, 2,
                  {"SELECT * FROM (", Simples[0], ")", W, "WHERE Upper(\"NOME\") LIKE 'A%' ", O,
                   "ORDER BY \"CODIGO\""}}),
    [](const ::testing::TestParamInfo<CasoOrdem>& info) { return std::string(info.param.Nome); });

TEST(SqlMarkersTest, ThreeClicksOnOneTitleAlternateWithOneMarkerAndOneWrap) {
    rtl::TStringList sql;
    sql.Add(Simples[0]);
    std::vector<std::string> ordens;
    for (int i = 0; i < 3; ++i) {
        OrdenaSQLEnvolvendo(sql, "NOME", true);
        ordens.push_back(sql[sql.Count() - 1]);
    }
    EXPECT_EQ(ordens, (Linhas{"ORDER BY \"NOME\" ASC /* ORDER ASC */", "ORDER BY \"NOME\" DESC /* ORDER DESC */",
                              "ORDER BY \"NOME\" ASC /* ORDER ASC */"}));
    EXPECT_EQ(sql.ToVector(), (Linhas{"SELECT * FROM (" + Simples[0], ") X", O, ordens.back()}));

    // Another column starts ascending.
    OrdenaSQLEnvolvendo(sql, "CODIGO", true);
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"CODIGO\" ASC /* ORDER ASC */");
}

TEST(SqlMarkersTest, OneLineLookupSortAlternatesAndKeepsTheWhere) {
    std::string texto = "SELECT NOME \"Nome\", CODIGO \"Código\" FROM T WHERE Upper(NOME) LIKE :WordSearch\n";
    std::vector<std::string> resultados;
    for (int i = 0; i < 3; ++i) {
        texto = OrdenaTextoPesquisa(texto, "Código") + "\n";
        resultados.push_back(texto);
    }
    const std::string base = "SELECT NOME \"Nome\", CODIGO \"Código\" FROM T ";
    EXPECT_EQ(resultados[0], base + " where Upper(NOME) LIKE :WordSearch order by \"Código\" ASC /* ORDER ASC */\n");
    EXPECT_NE(resultados[1].find("where Upper(NOME) LIKE :WordSearch order by \"Código\" DESC /* ORDER DESC */"),
              std::string::npos);
    EXPECT_NE(resultados[2].find("where Upper(NOME) LIKE :WordSearch order by \"Código\" ASC /* ORDER ASC */"),
              std::string::npos);
    EXPECT_EQ(resultados[2].find("DESC"), std::string::npos);

    // An old sort that is exactly the clicked field is dropped.
    EXPECT_EQ(OrdenaTextoPesquisa("SELECT A FROM T order by \"A\"\n", "A"), "SELECT A FROM T ");
}

TEST(SqlMarkersTest, OneLineLookupSortFindsTheClausesOfTheStatementItself) {
    struct Caso {
        std::string Texto, Esperado;
    };
    const std::vector<Caso> casos = {
        // A subquery's where and order by stay inside it.
        {"SELECT A FROM T WHERE B IN (SELECT B FROM U WHERE C = 1 ORDER BY B) ORDER BY A\n",
         "SELECT A FROM T  where B IN (SELECT B FROM U WHERE C = 1 ORDER BY B) order by \"X\" ASC /* ORDER ASC */"},
        {"SELECT (SELECT MAX(B) FROM U WHERE U.A = T.A) M FROM T\n",
         "SELECT (SELECT MAX(B) FROM U WHERE U.A = T.A) M FROM T order by \"X\" ASC /* ORDER ASC */"},
        // Words in literals, quoted names, comments and longer names are not clauses.
        {"SELECT 'where' W, \"order by\" O, NOWHERE, WHERE_ FROM T /* where */ where A = 'x order by y'\n",
         "SELECT 'where' W, \"order by\" O, NOWHERE, WHERE_ FROM T /* where */  where A = 'x order by y' "
         "order by \"X\" ASC /* ORDER ASC */"},
        // Any blanks between ORDER and BY; the original letters are kept.
        {"select Nome from T Where Nome = 'Ação'\nORDER\n  BY Nome\n",
         "select Nome from T  where Nome = 'Ação' order by \"X\" ASC /* ORDER ASC */"},
    };
    for (const Caso& c : casos) EXPECT_EQ(OrdenaTextoPesquisa(c.Texto, "X"), c.Esperado) << c.Texto;
    EXPECT_ANY_THROW(OrdenaTextoPesquisa("SELECT A FROM T WHERE A = 'x\n", "X"));
}

TEST(SqlMarkersTest, LookupSearchesReplaceTheWhereLineAndSortsKeepIt) {
    rtl::TStringList sql;
    MontaSQLComMarcadores(sql, "SELECT * FROM (", Simples[0], ")", " NOME ");
    EXPECT_EQ(sql.ToVector(), (Linhas{"SELECT * FROM (", Simples[0], ")", W, O, "ORDER BY \"NOME\""}));

    TrocaClausulaWhere(sql, {"WHERE Upper(\"NOME\") LIKE '%A%' "});
    TrocaClausulaWhere(sql, {"WHERE Upper(\"NOME\") LIKE '%B%' "});
    OrdenaSQLPesquisa(sql, "CODIGO");
    EXPECT_EQ(sql.ToVector(), (Linhas{"SELECT * FROM (", Simples[0], ")", W, "WHERE Upper(\"NOME\") LIKE '%B%' ", O,
                                      "ORDER BY \"CODIGO\""}));
}

TEST(SqlMarkersTest, CriteriaSplitKeepsTheSortAndDropsTheWhere) {
    rtl::TStringList sql, ordem;
    sql.AddStrings(Linhas{Simples[0], W, "WHERE ", "  \"NOME\" = 'A'", O, "ORDER BY \"NOME\""});
    SeparaClausulas(sql, ordem);
    EXPECT_EQ(sql.ToVector(), Linhas{Simples[0]});
    EXPECT_EQ(ordem.ToVector(), (Linhas{O, "ORDER BY \"NOME\""}));

    // Markers on the first line count as not found.
    rtl::TStringList primeira, ordem2;
    primeira.AddStrings(Linhas{W + O + " SELECT 1 FROM DUAL"});
    SeparaClausulas(primeira, ordem2);
    EXPECT_EQ(primeira.Count(), 1);
    EXPECT_EQ(ordem2.Count(), 0);
}

TEST(SqlMarkersTest, ExpressionBuilderWrapsTheInitialSql) {
    struct Caso {
        std::string Criterio, Ordem;
        bool Teste;
        std::string Esperado;
    };
    const std::string ini = "SELECT * FROM T";
    const std::string envolto = "SELECT * FROM ( SELECT * FROM T) X";
    for (const Caso& c : std::vector<Caso>{
             {"", "", false, envolto},
             {"", "", true, envolto + " where 1 = 0"},
             {"(\"A\" = 1)", "", false, envolto + " where (\"A\" = 1)"},
             {"(\"A\" = 1)", "NOME", true, envolto + " where (\"A\" = 1) and 1 = 0" + O + " order by NOME"},
             {"", "\"NOME\" desc", false, envolto + O + " order by \"NOME\" desc"},
         })
        EXPECT_EQ(EnvolveComFiltro(ini, c.Criterio, c.Ordem, c.Teste), c.Esperado);
}

// A person's value holding a marker's text is a literal, never a marker:
// the sorts and the WHERE rewrites find only the statement's comments.
TEST(SqlMarkersTest, MarkerTextInsideALiteralIsNoMarker) {
    const std::string naWhere = "  \"NOME\" = '" + W + "'";
    const std::string naOrdem = "  \"NOME\" = '" + O + "'";
    rtl::TStringList sql, ordem;
    sql.AddStrings(Linhas{Simples[0], W, "WHERE ", naWhere, "AND" + naOrdem, O, "ORDER BY \"NOME\""});
    EXPECT_EQ(UltimaLinhaComMarcador(sql, MarcadorWhere), 1);
    EXPECT_EQ(UltimaLinhaComMarcador(sql, MarcadorOrderBy), 5);
    EXPECT_EQ(Aplica(sql.ToVector(), [](rtl::TStrings& s) { OrdenaSQLPorCampo5(s, "PESO"); }),
              (Linhas{Simples[0], W, "WHERE ", naWhere, "AND" + naOrdem, O, "ORDER BY \"PESO\""}));
    SeparaClausulas(sql, ordem);
    EXPECT_EQ(sql.ToVector(), Linhas{Simples[0]});
    EXPECT_EQ(ordem.ToVector(), (Linhas{O, "ORDER BY \"NOME\""}));

    // A search value with the marker's text stays in its line.
    rtl::TStringList pesquisa;
    pesquisa.AddStrings(Linhas{"SELECT * FROM (", Simples[0], ")", W, O});
    TrocaClausulaWhere(pesquisa, {"WHERE \"NOME\" = '" + O + "'"});
    TrocaClausulaWhere(pesquisa, {"WHERE \"NOME\" = 'B'"});
    EXPECT_EQ(pesquisa.ToVector(), (Linhas{"SELECT * FROM (", Simples[0], ")", W, "WHERE \"NOME\" = 'B'", O}));

    // First generation: the text is cut at the comment, not inside the literal.
    const std::string envolto = "SELECT * FROM ( SELECT * FROM T) X where (\"NOME\" = '" + O + "')";
    EXPECT_EQ(Aplica(Linhas{envolto + O + " order by \"NOME\""},
                     [](rtl::TStrings& s) { OrdenaSQLEnvolvendo(s, "PESO", false); }),
              (Linhas{envolto, O, "ORDER BY \"PESO\""}));
    // Without a marker comment the literal's text is no sort part: the query is wrapped.
    EXPECT_EQ(Aplica(Linhas{envolto}, [](rtl::TStrings& s) { OrdenaSQLEnvolvendo(s, "PESO", false); }),
              (Linhas{"SELECT * FROM (" + envolto, ") X", O, "ORDER BY \"PESO\""}));
}

}  // namespace
