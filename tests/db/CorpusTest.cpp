// The translator's corpus: statements in the forms the module sends, run on
// the fixture database, each with its expected rows. One case per construct
// (names, values, dates, functions, outer joins, hierarchies, ROWNUM, set
// operations, subqueries) and a few checks of result-column names and types.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/db/Fixture.h"

namespace {

using dbtest::Params;
using dbtest::Rows;

// Runs Oracle SQL text against the fixture database and compares the rows, rendered as text, with
// those expected. A table of cases feeds one parameterized test through their indexes, and its
// instances share a connection that the suite opens once. The other tests prepare statements or
// ask for headings themselves, to check column names, types and how many rows the embedded engine
// reads for an unset bind. Because the table's cases share one database, an added case must leave
// the data as it found them.
struct Case {
    // Traced on failure and also turned into the test's name, so two cases must still differ once
    // punctuation and spaces have become underscores.
    const char* Name;
    // Small marks in the text decide the result: P.ATIVO(+) = 'D' keeps all four materials and
    // blanks the products that don't match, while P.ATIVO = 'D' without the mark leaves only
    // Picanha.
    const char* Sql;
    // Names go without the colon. The C++ type is part of the case: "20" binds text against a
    // number column, 10.0 binds a number against a text column, and rtl::EncodeDate gives a date
    // as a number.
    Params Binds;
    // One string for each row, its columns joined by '|' and a NULL printed as nothing: "4||" is
    // item 4 with no material and no classification. Order counts in the comparison, so a
    // statement giving several rows needs an ORDER BY, unless the order without one is what it
    // tests, as in the depth-first case.
    std::vector<std::string> Expected;
};

// Called while the tests are registered, for the count and the names, and again by each running
// test. The local static is built at the first call and lives on, so references to its cases stay
// valid.
const std::vector<Case>& Corpus() {
    // Some values need working out. The clock stands at 10:30, so SYSDATE less its TRUNC is 10.5 /
    // 24 = 0.4375. ROUND(2.675, 2) must give 2.68, although the nearest double lies just below
    // 2.675 and plain binary rounding would give 2.67. In the hierarchy "found" case, rows 2 and 3
    // start the tree under 1 and row 4 hangs below 3, so the count is 1; filtering on row 4 before
    // building the tree would leave no starting row and count 0.
    static const std::vector<Case> cases = {
        // Names, session values and implicit conversion
        {"text bind against number column", "select /*PRG# 1731*/ nome from zepra_mat.material where codigo_material = :1",
         {{"1", "20"}}, {"Costela"}},
        {"number bind against text column", "SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :COD",
         {{"COD", 10.0}}, {"PICANHA KG"}},
        {"number binds against text column in IN and BETWEEN",
         "SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE CODIGO_PRODUTO IN (:A, :B) AND CODIGO_PRODUTO BETWEEN :A AND :B "
         "AND :A <= CODIGO_PRODUTO ORDER BY 1",
         {{"A", 10.0}, {"B", 20.0}}, {"COSTELA KG", "PICANHA KG"}},
        {"package function without parentheses", "select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual", {}, {"1"}},
        {"package function with parentheses", "select zepra.pkg_zepra.get_empresa() e from DUAL", {}, {"1"}},
        {"package function with a positional bind", "select zepra.pkg_erro.mensagem_erro(:1) mensagem from dual",
         {{"1", "x"}}, {"Erro: x"}},
        {"schema function in a condition",
         "select nome from zepra_mat.material where ZEPRA.PERMISSAO_EMPRESA(codigo_material / 10) = 1", {}, {"Picanha"}},
        {"USER", "select user \"USER\" from dual", {}, {"ZEPRA"}},
        {"SYSDATE from the clock", "SELECT SYSDATE \"Data\" FROM DUAL", {}, {"15/01/2024 10:30:00"}},
        {"DUAL has DUMMY", "SELECT DUMMY FROM DUAL", {}, {"X"}},
        {"schema.table.column", "SELECT ZEPRA_MAT.MATERIAL.NOME FROM ZEPRA_MAT.MATERIAL WHERE ZEPRA_MAT.MATERIAL.CODIGO_MATERIAL = 30",
         {}, {"Osso"}},
        {"table name as qualifier", "SELECT MATERIAL.NOME FROM ZEPRA_MAT.MATERIAL WHERE MATERIAL.CODIGO_MATERIAL = 30", {}, {"Osso"}},
        // A ROWID is a row's own address (not a number): one of its own for each row.
        {"ROWID", "SELECT COUNT(DISTINCT ROWID) FROM ZEPRA_MAT.MATERIAL M WHERE M.ROWID IS NOT NULL AND ROWID = M.ROWID", {},
         {"4"}},

        // Values
        {"empty text is NULL",
         "select nvl('', 'vazio') a, nvl2(null, 1, 2) b, decode(null, null, 'nulo', 'x') c, "
         "decode(3, 1, 'um', 2, 'dois', 'outro') d, decode(2, 1, 'um', 2, 'dois') e, decode(9, 1, 'um') f from dual",
         {}, {"vazio|2|nulo|outro|dois|"}},
        {"empty bind is NULL", "select count(*) from zepra_mat.material where :v is null", {{"V", ""}}, {"4"}},
        {"concatenation ignores NULL", "select 'a' || null || 'b' x, null || '' y, 'n=' || 2.5 || '/' || 0.5 z from dual", {},
         {"ab||n=2.5/.5"}},
        {"division is decimal", "select 5/2 a, codigo_material / 4 b from zepra_mat.material where codigo_material = 10", {},
         {"2.5|2.5"}},
        {"LIKE tells case",
         "select (select count(*) from zepra_mat.material where nome like 'c%') lower_c, "
         "(select count(*) from zepra_mat.material where nome like 'C%') upper_c from dual",
         {}, {"1|1"}},
        {"UPPER and LOWER of accented letters", "select upper('ação é') u, lower('ÇÃO') l from dual", {}, {"AÇÃO É|ção"}},
        {"UPPER of a bind inside LIKE", "select count(*) from zepra_mat.material where upper(nome) like ('%'||upper(:n)||'%')",
         {{"n", "pi"}}, {"2"}},
        {"CASE", "SELECT CASE WHEN substr('abc/', length('abc/'), 1) = '/' THEN substr('abc/', 1, length('abc/') - 1) ELSE 'abc/' END url FROM DUAL",
         {}, {"abc"}},

        // Dates
        {"SYSDATE - 30 with BETWEEN",
         "select count(*) from zepra_mat.nota_entrada where data_emissao between sysdate - 30 and sysdate", {}, {"2"}},
        {"TRUNC and fractions of a day",
         "select to_char(trunc(data_emissao), 'DD/MM/YYYY HH24:MI:SS') t, to_char(data_emissao + 0.125, 'HH24:MI') p, "
         "to_char(data_emissao, 'YYYY') y from zepra_mat.nota_entrada where sequencial_nota_entrada = 102",
         {}, {"15/01/2024 00:00:00|12:00|2024"}},
        {"TO_CHAR of SYSDATE", "select TO_CHAR(SYSDATE,'HH24:MI:SS') HORA_ENTRADA, to_char(sysdate, 'DD/MM/YYYY') d from dual", {},
         {"10:30:00|15/01/2024"}},
        {"date bound as a number", "select count(*) from zepra_mat.material where trunc(data_cadastro) between :ini and :fim",
         {{"ini", rtl::EncodeDate(2024, 1, 1)}, {"fim", rtl::EncodeDate(2024, 1, 15)}}, {"2"}},
        {"date functions",
         "select add_months(to_date('31/01/2024', 'DD/MM/YYYY'), 1) a, last_day(to_date('10/02/2023','DD/MM/YYYY')) b, "
         "months_between(to_date('15/03/2024','DD/MM/YYYY'), to_date('15/01/2024','DD/MM/YYYY')) c, "
         "trunc(to_date('20/05/2024 13:45:00','DD/MM/YYYY HH24:MI:SS'), 'MM') d from dual",
         {}, {"29/02/2024 00:00:00|28/02/2023 00:00:00|2|01/05/2024 00:00:00"}},
        {"ROUND of a date and the time of day",
         "select round(to_date('15/01/2024 13:00', 'DD/MM/YYYY HH24:MI')) a, sysdate - trunc(sysdate) b from dual", {},
         {"16/01/2024 00:00:00|0.4375"}},
        {"DATE literal and date difference", "select DATE '2024-01-20' - TO_DATE('15/01/2024', 'DD/MM/YYYY') dias from dual", {},
         {"5"}},
        {"DATE literal as a value", "select DATE '2024-01-20' d, DATE '2024-01-20' + 1 e, "
         "(select count(*) from zepra_mat.nota_entrada where data_emissao >= DATE '2024-01-15') n from dual", {},
         {"20/01/2024 00:00:00|21/01/2024 00:00:00|1"}},

        // Functions
        {"number formats",
         "select TO_CHAR(123, '00000000') ||' - '|| 'X' a, TO_CHAR(1.5, '0.000') b, to_char(-2.25, '990.0') c, "
         "to_char(1234.5, 'FM9G999D00') d from dual",
         {}, {" 00000123 - X| 1.500|  -2.3|1.234,50"}},
        {"text functions",
         "select substr('abcdef', 0, 3) a, substr('abcdef', -2) b, instr('a,b,c', ',') c, instr('a,b,c', ',', 1, 2) d, "
         "instr('a,b,c', ',', -1) e, lpad('7', 3, '0') f, rpad('ab', 4, '*') g, trim('  x  ') h, ltrim('xxab', 'x') i, "
         "rtrim('ab  ') j, replace('a.b.c', '.') k, translate('12.345.678/0001-90','0123456789.-/','0123456789') l, "
         "length('ação') m, trim(leading '0' from '0070') n from dual",
         {}, {"abc|ef|2|4|4|007|ab**|x|ab|ab|abc|12345678000190|4|70"}},
        {"number functions",
         "select abs(-3) a, mod(10, 3) b, ceil(2.1) c, floor(-2.1) d, greatest(3, 7, 5) e, least('b', 'a') f, "
         "round(2.675, 2) g, trunc(2.679, 2) h, round(-1.5) i, to_number('12,5') j, to_number(' 42 ') k from dual",
         {}, {"3|1|3|-3|7|a|2.68|2.67|-2|12.5|42"}},
        {"CHR and ASCII", "select 'a' || chr(65) x, ascii('A') y from dual", {}, {"aA|65"}},
        {"WM_CONCAT cast to VARCHAR2(n)",
         "SELECT CAST(WM_CONCAT(HIS.COMENTARIOS) AS VARCHAR2(15)) C FROM ZEPRA_GER.HISTORICO_WORKFLOW HIS "
         "WHERE HIS.CHAVE = 10 AND RESPOSTA = 'N'",
         {}, {"Falta foto,Peso"}},
        {"analytic aggregates over ()",
         "SELECT CODIGO_MATERIAL, COUNT(1) OVER() QTDE_REG, MAX(PESO) OVER () MAIOR FROM ZEPRA_MAT.MATERIAL ORDER BY CODIGO_MATERIAL",
         {}, {"10|4|2.25", "20|4|2.25", "30|4|2.25", "40|4|2.25"}},
        {"IN-list table with TO_NUMBER(SUBSTR())",
         "SELECT TO_NUMBER(substr(U.caracter,1,4)) valor_level, FI.descricao FROM zepra.clausula_in U, "
         "zepra_pcp.ficha_tecnica_item FI WHERE U.chave = 2 and FI.id_ficha_tecnica_item = U.numero "
         "ORDER BY TO_NUMBER( substr(U.Caracter, 1, 4) )",
         {}, {"1|Grupo A", "2|Mat sub"}},

        // Outer joins
        {"chained optional tables",
         "SELECT I.SEQUENCIAL_ITEM, M.NOME, C.CODIGO_NCM FROM ZEPRA_MAT.ITEM_ENTRADA I, ZEPRA_MAT.MATERIAL M, "
         "ZEPRA_FIS.CLASSIFICACAO_FISCAL C WHERE M.CODIGO_MATERIAL(+) = I.CODIGO_MATERIAL "
         "AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL AND I.SEQUENCIAL_NOTA_ENTRADA = :NOTA "
         "ORDER BY I.SEQUENCIAL_ITEM",
         {{"NOTA", 100.0}}, {"1|Picanha|02013000", "2|Costela|16010000", "4||"}},
        {"optional product and its classification",
         "SELECT M.CODIGO_MATERIAL, P.DESCRICAO, C.CODIGO_CLASSIFICACAO FROM ZEPRA_MAT.MATERIAL M, ZEPRA_VEN.PRODUTO P, "
         "ZEPRA_FIS.CLASSIFICACAO_FISCAL C WHERE P.CODIGO_MATERIAL(+)          = M.CODIGO_MATERIAL "
         "AND C.ID_CLASSIFICACAO_FISCAL(+)  = P.ID_CLASSIFICACAO_FISCAL ORDER BY 1",
         {}, {"10|PICANHA KG|A1", "20|COSTELA KG|", "30||", "40||"}},
        {"marked column against a function, a bind, and on the right",
         "SELECT N.SEQUENCIAL_NOTA_ENTRADA, NATUREZA_OPERACAO.NOME, ES.NOME UF_NOME, "
         "DECODE(TRANSPORTADORA.RAZAO_SOCIAL,NULL,'O Mesmo', TRANSPORTADORA.RAZAO_SOCIAL) T "
         "FROM ZEPRA_MAT.NOTA_ENTRADA N, ZEPRA_MAT.NATUREZA_OPERACAO, ZEPRA_MAT.ESTADO ES, ZEPRA_VEN.TRANSPORTADORA "
         "WHERE NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO(+) = ZEPRA_MAT.NATUREZA_DEVOLUCAO(N.SEQUENCIAL_NOTA_ENTRADA) "
         "AND ES.UF (+) = :UF AND N.SEQUENCIAL_TRANSPORTADORA = TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) "
         "ORDER BY N.SEQUENCIAL_NOTA_ENTRADA",
         {{"UF", "XX"}}, {"100|Devolução||PROPRIO", "101|||O Mesmo", "102|||TRANSLOG"}},
        {"marked column against a bind that matches",
         "SELECT COUNT(ES.NOME) FROM ZEPRA_MAT.NOTA_ENTRADA N, ZEPRA_MAT.ESTADO ES WHERE ES.UF (+) = :UF", {{"UF", "SP"}},
         {"3"}},
        {"unmarked predicate on the optional table filters",
         "SELECT M.NOME FROM ZEPRA_MAT.MATERIAL M, ZEPRA_VEN.PRODUTO P WHERE P.CODIGO_MATERIAL(+) = M.CODIGO_MATERIAL "
         "AND P.ATIVO = 'D' ORDER BY M.NOME",
         {}, {"Picanha"}},
        {"two marked predicates on one table",
         "SELECT M.NOME, P.DESCRICAO FROM ZEPRA_MAT.MATERIAL M, ZEPRA_VEN.PRODUTO P WHERE P.CODIGO_MATERIAL(+) = M.CODIGO_MATERIAL "
         "AND P.ATIVO(+) = 'D' ORDER BY M.NOME",
         {}, {"Costela|", "Osso|", "Picanha|PICANHA KG", "cupim|"}},
        {"outer join inside an inline view",
         "select v.*, 0 imprimir from (select M.CODIGO_MATERIAL, C.CODIGO_NCM from zepra_fis.classificacao_fiscal C, "
         "zepra_mat.material M where C.id_classificacao_fiscal (+) = M.id_classificacao_fiscal) v order by 1",
         {}, {"10|02013000|0", "20|16010000|0", "30||0", "40|02013000|0"}},
        {"outer join in each UNION ALL branch",
         "select m.nome, c.codigo_ncm from zepra_mat.material m, zepra_fis.classificacao_fiscal c "
         "where c.id_classificacao_fiscal(+) = m.id_classificacao_fiscal and m.codigo_material = 30 union all "
         "select p.descricao, c.codigo_ncm from zepra_ven.produto p, zepra_fis.classificacao_fiscal c "
         "where c.id_classificacao_fiscal(+) = p.id_classificacao_fiscal and p.sequencial_produto = 2",
         {}, {"Osso|", "COSTELA KG|"}},
        {"outer join in a correlated subquery",
         "select count(*) from zepra_mat.material m where exists (select 1 from zepra_ven.produto p, "
         "zepra_fis.classificacao_fiscal c where c.id_classificacao_fiscal(+) = p.id_classificacao_fiscal "
         "and p.codigo_material = m.codigo_material)",
         {}, {"2"}},
        {"ANSI join passes through",
         "SELECT M.NOME, P.DESCRICAO FROM ZEPRA_MAT.MATERIAL M LEFT OUTER JOIN ZEPRA_VEN.PRODUTO P "
         "ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL WHERE M.CODIGO_MATERIAL IN (10, 30) ORDER BY M.CODIGO_MATERIAL",
         {}, {"Picanha|PICANHA KG", "Osso|"}},

        // Hierarchies
        {"tree over an inline view ordered by LEVEL",
         "SELECT /*PRG#7207*/ LEVEL, x.id_ficha_tecnica_item, x.tipo FROM (SELECT fi.* FROM zepra_pcp.ficha_tecnica_item fi "
         "WHERE fi.id_ficha_tecnica = :id_ficha_tecnica) x START WITH id_ficha_tecnica_item_pai IS NULL "
         "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai ORDER BY LEVEL, tipo, sequencia",
         {{"id_ficha_tecnica", 1.0}}, {"1|1|G", "1|5|M", "2|3|C", "2|2|M", "3|4|M"}},
        {"LEVEL in an expression with alias LEVEL#2",
         "select /*PRG#7207*/ (LEVEL + :parametro_level) LEVEL#2, x.id_ficha_tecnica_item FROM (select fi.* from "
         "zepra_pcp.ficha_tecnica_item fi where fi.id_ficha_tecnica = 1) x START WITH id_ficha_tecnica_item_pai IS NULL "
         "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai ORDER BY LEVEL, tipo",
         {{"parametro_level", 2.0}}, {"3|1", "3|5", "4|3", "4|2", "5|4"}},
        {"WHERE applies after the hierarchy (found)",
         "SELECT /*PRG#7207*/ count(*) subpasta FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = :destino "
         "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai START WITH id_ficha_tecnica_item_pai = :origem",
         {{"destino", 4.0}, {"origem", 1.0}}, {"1"}},
        {"WHERE applies after the hierarchy (not below)",
         "SELECT count(*) subpasta FROM zepra_pcp.ficha_tecnica_item WHERE id_ficha_tecnica_item = :destino "
         "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai START WITH id_ficha_tecnica_item_pai = :origem",
         {{"destino", 5.0}, {"origem", 1.0}}, {"0"}},
        {"depth-first order without ORDER BY",
         "SELECT id_ficha_tecnica_item FROM zepra_pcp.ficha_tecnica_item START WITH id_ficha_tecnica_item = 1 "
         "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai",
         {}, {"1", "2", "3", "4"}},
        {"hierarchy as an inline view joined to a table",
         "SELECT M.NOME FROM (SELECT FTI.* FROM ZEPRA_PCP.FICHA_TECNICA_ITEM FTI CONNECT BY PRIOR FTI.ID_FICHA_TECNICA_ITEM = "
         "FTI.ID_FICHA_TECNICA_ITEM_PAI START WITH FTI.ID_FICHA_TECNICA_ITEM = 3) TMP, ZEPRA_MAT.MATERIAL M "
         "WHERE M.CODIGO_MATERIAL = TMP.ID_FICHA_TECNICA_ITEM * 10 ORDER BY 1",
         {}, {"Osso", "cupim"}},
        {"NOCYCLE skips a loop",
         "SELECT id_ficha_tecnica_item FROM zepra_pcp.ficha_tecnica_item START WITH id_ficha_tecnica_item = 10 "
         "CONNECT BY NOCYCLE PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai",
         {}, {"10", "11"}},

        // Rows
        {"ROWNUM = 1", "Select /*PRG# 1737*/ 1 from zepra_ven.produto cc where cc.codigo_material = :m and rownum = 1",
         {{"m", 10.0}}, {"1"}},
        {"ROWNUM <= bind", "select codigo_material from zepra_mat.material where rownum <= :n order by codigo_material",
         {{"n", 2.0}}, {"10", "20"}},
        {"ROWNUM < constant in an inline view", "select count(*) from (select 1 from zepra_mat.material where rownum < 3)", {},
         {"2"}},
        {"ROWNUM as a column", "select rownum r, nome from zepra_mat.material where codigo_material < 30 order by codigo_material",
         {}, {"1|Picanha", "2|Costela"}},
        {"MINUS", "select codigo_material from zepra_mat.material minus select codigo_material from zepra_ven.produto "
                  "where codigo_material is not null order by 1",
         {}, {"30", "40"}},
        {"UNION", "select uf from zepra_mat.estado union select 'SP' from dual order by 1", {}, {"PR", "SP"}},
        {"NOT IN, NOT EXISTS and a scalar subquery",
         "select m.codigo_material, (select count(*) from zepra_mat.item_entrada i where i.codigo_material = m.codigo_material) qtd "
         "from zepra_mat.material m where m.codigo_material not in (select codigo_material from zepra_ven.produto "
         "where codigo_material is not null) and not exists (select 1 from zepra_ven.produto p "
         "where p.codigo_material = m.codigo_material) order by 1",
         {}, {"30|1", "40|0"}},
        {"IN and EXISTS", "select nome from zepra_mat.material m where codigo_material in (select codigo_material from "
                          "zepra_mat.item_entrada) and exists (select 1 from zepra_ven.produto p where p.codigo_material = m.codigo_material) order by 1",
         {}, {"Costela", "Picanha"}},
        {"FOR UPDATE", "SELECT SEQUENCIA_NOTA FROM ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1 FOR UPDATE", {}, {"900"}},
        {"view across schemas",
         "SELECT V.CODIGO_PRODUTO, V.NOME_MATERIAL, DECODE(V.ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO "
         "FROM ZEPRA_VEN.V_PRODUTO V ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)",
         {}, {"10|Picanha|Desbloqueado", "20|Costela|Bloqueado"}},
        {"list query with markers",
         "SELECT * FROM ( SELECT CODIGO_MATERIAL, NOME FROM ZEPRA_MAT.MATERIAL ) \n/* Clausula WHERE */\n WHERE NOME like :wordsearch "
         "\n/* Clausula ORDER BY */\n ORDER BY NOME DESC /* ORDER DESC */",
         {{"wordsearch", "%o%"}}, {"30|Osso", "20|Costela"}},
    };
    // A case's place in the list is only its test parameter. Inserting one shifts the indexes
    // after it, but the test names stay, since they come from Name.
    return cases;
}

// The parameter is an index into Corpus(). GoogleTest builds a new fixture object for each
// instance, so what the instances share has to be static.
class CorpusTest : public ::testing::TestWithParam<size_t> {
protected:
    // Runs once, before the suite's first instance; the tests use db_ without checking it.
    static void SetUpTestSuite() { db_ = dbtest::FixtureDatabase(); }
    // Lets go of the connection when the suite ends instead of leaving it to the destruction of
    // statics at program exit.
    static void TearDownTestSuite() { db_.reset(); }
    // Anything a case changed on this connection would be seen by the cases after it, and a run
    // filtered to one test would then behave differently from a full run.
    static std::shared_ptr<db::Connection> db_;
};
std::shared_ptr<db::Connection> CorpusTest::db_;

TEST_P(CorpusTest, GivesExpectedRows) {
    const Case& c = Corpus()[GetParam()];
    SCOPED_TRACE(c.Name);
    // Declared outside the try so that the comparison stands after it and the handler deals only
    // with a statement that could not run.
    std::vector<std::string> rows;
    try {
        rows = Rows(*db_, c.Sql, c.Binds);
    } catch (const std::exception& e) {
        // FAIL returns from the test, so rows that were never read are not compared as well. The
        // translated SQL goes into the message because the error may concern that text and not the
        // Oracle one.
        FAIL() << c.Name << ": " << e.what() << "\n" << db_->Translate(c.Sql);
    }
    // The streamed message is evaluated only on a mismatch, so a passing case does not translate
    // its statement a second time here.
    EXPECT_EQ(rows, c.Expected) << db_->Translate(c.Sql);
}

// Range leaves out its upper end: n cases give the indexes 0 to n - 1, so a case added to the
// table becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusTest, ::testing::Range<size_t>(0, Corpus().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // stops at a duplicate name.
                             std::string n = Corpus()[info.param].Name;
                             std::string r;
                             // "ROWNUM <= bind" becomes "ROWNUM____bind", with one underscore for
                             // each of the four characters between the words. The cast is needed
                             // because isalnum is undefined for a negative char, which a byte of
                             // an accented letter is where char is signed.
                             for (char ch : n) r += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return r;
                         });

// Here the connection is an ordinary member, so each test asks for its own, unlike the suite
// above.
class ResultColumnsTest : public ::testing::Test {
protected:
    std::shared_ptr<db::Connection> db_ = dbtest::FixtureDatabase();
};

// A quoted alias keeps its case and accents, and an unquoted name goes to upper case without its
// qualifier: m.nome is headed NOME. An expression without an alias is headed by its own text in
// upper case without blanks, so nvl(peso, 0) gives NVL(PESO,0). A star expands in the order of the
// columns beneath it.
TEST_F(ResultColumnsTest, NamesAreOracleHeadings) {
    struct H {
        const char* Sql;
        // The headings in select order, joined by '|'.
        const char* Header;
    };
    const H cases[] = {
        {"select nome \"Descrição\", codigo_material \"Código\" from zepra_mat.material", "Descrição|Código"},
        {"select ramo, count(*), nvl(peso, 0) , m.nome from (select 1 ramo, peso, nome from zepra_mat.material) m group by ramo, peso, nome",
         "RAMO|COUNT(*)|NVL(PESO,0)|NOME"},
        {"SELECT ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL SEQUENCIAL FROM DUAL", "SEQUENCIAL"},
        {"SELECT LEVEL, x.* FROM (SELECT fi.* FROM zepra_pcp.ficha_tecnica_item fi) x START WITH id_ficha_tecnica_item_pai IS NULL "
         "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai",
         "LEVEL|ID_FICHA_TECNICA_ITEM|ID_FICHA_TECNICA|ID_FICHA_TECNICA_ITEM_PAI|TIPO|SEQUENCIA|DESCRICAO"},
        {"select e.* from zepra_mat.estado e", "UF|NOME"},
        {"select zepra_mat.estado.* from zepra_mat.estado", "UF|NOME"},
    };
    for (const auto& c : cases) EXPECT_EQ(dbtest::Header(*db_, c.Sql), c.Header) << c.Sql;
}

TEST_F(ResultColumnsTest, DeclaredAndInferredTypes) {
    // The statement is prepared but not executed, and WHERE 1 = 0 would give no row anyway, so the
    // types have to come from the declarations and the expressions, not from values.
    auto st = db_->Prepare(
        "SELECT N.VALOR_TOTAL, N.DATA_EMISSAO, N.USO_INTERNO, M.NOME, SYSDATE AGORA, TRUNC(N.DATA_EMISSAO) DIA, "
        "N.DATA_EMISSAO + 1 AMANHA, TO_CHAR(N.VALOR_TOTAL) TEXTO, P.FOTO, COUNT(*) OVER () QTDE, "
        "CAST(NULL AS VARCHAR2(30)) LIVRE "
        "FROM ZEPRA_MAT.NOTA_ENTRADA N, ZEPRA_MAT.MATERIAL M, ZEPRA_VEN.PRODUTO P WHERE 1 = 0");
    struct T {
        const char* Base;
        // The digits of a NUMBER or the length of a text, and 0 where none is known: VALOR_TOTAL
        // has 15 and NOME 60, but TO_CHAR(N.VALOR_TOTAL) has 0.
        int Size;
        // -1 stands for no scale, which keeps it apart from a declared scale of 0.
        int Scale;
    };
    // Matched to the select list by position alone, so a column added there needs its entry at the
    // same place here, and the count of 11 below changes with it.
    const T expected[] = {{"NUMBER", 15, 2}, {"DATE", 0, -1}, {"CHAR", 1, -1}, {"VARCHAR2", 60, -1}, {"DATE", 0, -1},
                          {"DATE", 0, -1},   {"DATE", 0, -1}, {"VARCHAR2", 0, -1}, {"BLOB", 0, -1}, {"NUMBER", 0, -1},
                          {"VARCHAR2", 30, -1}};
    // An ASSERT, because the loop below would ask for columns that don't exist if there were
    // fewer.
    ASSERT_EQ(st->ColumnCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(st->Column(i).BaseType, expected[i].Base) << st->Column(i).Name;
        EXPECT_EQ(st->Column(i).Size, expected[i].Size) << st->Column(i).Name;
        EXPECT_EQ(st->Column(i).Scale, expected[i].Scale) << st->Column(i).Name;
    }
    // A plain column also tells where it comes from: the table with its schema, not the alias N
    // used in the query.
    EXPECT_EQ(st->Column(0).Table, "ZEPRA_MAT.NOTA_ENTRADA");
    EXPECT_EQ(st->Column(0).Origin, "VALOR_TOTAL");
}

// An OR whose every branch needs a bind set: with the bind unset the
// embedded engine gives no row and reads none; ORs that can be true
// without the bind (IS NULL, NVL, ||, another bind) keep their rows.
TEST(BindGuards, UnsetBindsReadNoRowOnlyWhereNoRowCanPass) {
    auto db = dbtest::FixtureDatabase();
    // The case's condition is added after this AND. It must carry its own parentheses, since AND
    // binds tighter than OR and a bare OR would let rows past the DESCRICAO test.
    const char* const kList =
        "SELECT SEQUENCIAL_PRODUTO FROM ZEPRA_VEN.PRODUTO WHERE DESCRICAO IS NOT NULL AND ";
    struct G {
        const char* Where;
        // A name left out is a bind never set, which the conditions see as NULL; that is the state
        // under test, so the missing names matter as much as those given.
        Params Binds;
        std::vector<std::string> Expected;
        // True asks for a count of zero. False only means that the count is not checked: the case
        // with W = 1 and no S expects no rows and still has false.
        bool ReadsNoRow;
    };
    // With only S set, :W = 0 and :W = 1 are both unknown, so neither branch can be true for any
    // row. An unset bind inside a branch is not enough for that: with B = '5' and A unset, the
    // text '10' sorts before '5', so NOT BETWEEN is true whatever the upper end. DECODE takes two
    // NULLs as equal and gives 'D', and '10' || NULL is still '10', so those rows stay too.
    const G cases[] = {
        {"((:W = 0) OR (ATIVO = :S AND :W = 1))", {}, {}, true},
        {"((:W = 0) OR (ATIVO = :S AND :W = 1))", {{"S", "B"}}, {}, true},
        {"((:W = 0) OR (ATIVO = :S AND :W = 1))", {{"W", 0}}, {"1", "2", "3"}, false},
        {"((:W = 0) OR (ATIVO = :S AND :W = 1))", {{"W", 1}, {"S", "B"}}, {"2"}, false},
        {"((:W = 0) OR (ATIVO = :S AND :W = 1))", {{"W", 1}}, {}, false},
        {"(ATIVO = :A OR CODIGO_PRODUTO BETWEEN :A AND '9')", {}, {}, true},
        {"(ATIVO = :A OR CODIGO_PRODUTO NOT BETWEEN :B AND :A)", {{"B", "5"}}, {"1", "2", "3"}, false},
        {"(:A IS NULL OR ATIVO = :A)", {}, {"1", "2", "3"}, false},
        {"(NVL(:A, 'D') = ATIVO OR ATIVO = 'B')", {}, {"1", "2", "3"}, false},
        {"(ATIVO = :A OR ATIVO = :B)", {{"A", "B"}}, {"2"}, false},
        {"(CODIGO_PRODUTO || :A = '10' OR ATIVO = 'X')", {}, {"1"}, false},
        {"(DECODE(:A, NULL, 'D', :A) = ATIVO OR ATIVO = 'B')", {}, {"1", "2", "3"}, false},
    };
    for (const auto& c : cases) {
        const std::string sql = std::string(kList) + c.Where + " ORDER BY 1";
        SCOPED_TRACE(sql);
        auto st = db->Prepare(sql);
        // Binds must be in place before Execute. The first five cases have the same text, and the
        // fifth leaves out the S that the fourth set to 'B': had that value stayed behind, row 2
        // would come back where no row is expected.
        for (const auto& [n, v] : c.Binds) st->SetParam(n, v);
        // The statement's counts of rows read, from this run on (a statement of the same text is reused).
        if (st->Handle()) sqlite3_stmt_status(st->Handle(), SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        st->Execute();
        std::vector<std::string> rows;
        while (st->Next()) rows.push_back(st->PlainText(0));
        // The rows are checked with or without an SQLite handle; only the count of reads further
        // down depends on one.
        EXPECT_EQ(rows, c.Expected) << db->Translate(sql);
        if (!st->Handle()) continue;  // the server plans it itself
        if (c.ReadsNoRow) {
            // Read after the loop has fetched to the end, because SQLite does its scanning as rows
            // are asked for. The last argument 0 reads the counter without clearing it. It counts
            // steps of full table scans, so zero shows that the table was not walked, which an
            // empty result alone would not prove.
            EXPECT_EQ(sqlite3_stmt_status(st->Handle(), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0), 0) << db->Translate(sql);
        }
    }
}

}  // namespace
