// The database side of the product registration: the view the screens read,
// the rules the database keeps when a product is written, and the server
// routines of the registration, on the demo database.
#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "server/Database.h"
#include "server/Packages.h"
#include "tests/db/DbTestUtil.h"
#include "tests/server/SuiteDatabase.h"

namespace {

using dbtest::Rows;

std::string One(db::Connection& c, const std::string& sql, const dbtest::Params& params = {}) {
    auto rows = Rows(c, sql, params);
    return rows.empty() ? "<no row>" : rows.at(0);
}

TEST(ProdutoServerTest, ViewGivesStateApprovalAndTexts) {
    auto c = servertest::OpenDatabase(true);
    // State from the latest approved history row; approval from the latest row.
    struct Caso {
        int Sequencial;
        const char* Esperado;  // ATIVO|SITUACAO_APROVACAO_HISTORICO|POSSUI_SOLICITACAO_WORKFLOW
    } casos[] = {
        {1001, "D|A|0"},  // no history
        {1002, "B|A|0"},  // blocked
        {1003, "B|P|1"},  // blocked, unblock pending
        {1006, "B|R|0"},  // blocked, unblock reproved
        {1008, "D|A|0"},  // unblock approved
    };
    for (const auto& caso : casos)
        EXPECT_EQ(One(*c, "SELECT ATIVO, SITUACAO_APROVACAO_HISTORICO, POSSUI_SOLICITACAO_WORKFLOW FROM ZEPRA_VEN.V_PRODUTO "
                          "WHERE SEQUENCIAL_PRODUTO = :S",
                      {{"S", caso.Sequencial}}),
                  caso.Esperado)
            << caso.Sequencial;
    EXPECT_EQ(One(*c, "SELECT DESCRICAO_PRODUTO, FAMILIA, GRUPO, DESCRICAO_IDENTIFICACAO, CODIGO_NCM, DESCRICAO_ALMOXARIFADO, "
                      "NUMERO_REVISAO FROM ZEPRA_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"),
              "PICANHA BOVINA RESFRIADA|CORTES BOVINOS|TRASEIRO|BOVINOS|02013000|CÂMARA FRIA CENTRAL|1");
}

TEST(ProdutoServerTest, InsertMakesMaterialAndUpdateIsStampedAndLogged) {
    auto c = servertest::OpenDatabase(true, "VENDAS");
    c->Execute("INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, "
               "CODIGO_UNIDADE_MEDIDA) VALUES (2001, 2001, 2001, 'MAMINHA BOVINA', 'KG')");
    EXPECT_EQ(One(*c, "SELECT NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 2001"),
              "MAMINHA BOVINA|KG|P");
    EXPECT_EQ(One(*c, "SELECT USUARIO_CRIACAO, NVL2(DATA_CRIACAO, 'S', 'N'), NVL(USUARIO_ALTERACAO, '-') FROM ZEPRA_VEN.PRODUTO "
                      "WHERE SEQUENCIAL_PRODUTO = 2001"),
              "VENDAS|S|-");
    const char* logs = "SELECT COUNT(1) FROM ZEPRA.PARAMETRO_LOG WHERE CHAVE_TABELA = '2001'";
    EXPECT_EQ(One(*c, logs), "0");

    c->Execute("UPDATE ZEPRA_VEN.PRODUTO SET DESCRICAO = 'MAMINHA BOVINA RESFRIADA', PESO_BRUTO = 10 WHERE SEQUENCIAL_PRODUTO = 2001");
    EXPECT_EQ(Rows(*c, "SELECT NOME_CAMPO, NVL(VALOR_ANTERIOR, '(nulo)'), VALOR_ATUAL, USUARIO FROM ZEPRA.PARAMETRO_LOG "
                       "WHERE CHAVE_TABELA = '2001' ORDER BY NOME_CAMPO"),
              (std::vector<std::string>{"DESCRICAO|MAMINHA BOVINA|MAMINHA BOVINA RESFRIADA|VENDAS", "PESO_BRUTO|(nulo)|10|VENDAS"}));
    EXPECT_EQ(One(*c, "SELECT USUARIO_ALTERACAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 2001"), "VENDAS");
    EXPECT_EQ(One(*c, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 2001"), "MAMINHA BOVINA RESFRIADA");
    // An update that changes nothing logs nothing and leaves the stamp alone.
    c->Execute("UPDATE ZEPRA_VEN.PRODUTO SET PESO_BRUTO = 10 WHERE SEQUENCIAL_PRODUTO = 2001");
    EXPECT_EQ(One(*c, logs), "2");
}

TEST(ProdutoServerTest, RevisionSectorAndCheckDigit) {
    auto c = servertest::OpenDatabase(true);
    c->Execute("BEGIN ZEPRA_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(:S); COMMIT; END;", {{"S", 1001}});
    c->Execute("BEGIN ZEPRA_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(:S); END;", {{"S", 1002}});
    EXPECT_EQ(One(*c, "SELECT NUMERO_REVISAO, NVL2(DATA_REVISAO, 'S', 'N') FROM ZEPRA_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"),
              "2|S");
    EXPECT_EQ(One(*c, "SELECT NUMERO_REVISAO FROM ZEPRA_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1002"), "1");

    const char* setor = "SELECT NVL(ZEPRA_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO(:M), 'A') SETOR FROM DUAL";
    EXPECT_EQ(One(*c, setor, {{"M", 1006.0}}), "F");  // a fiscal change waits
    EXPECT_EQ(One(*c, setor, {{"M", 1001.0}}), "A");
    c->Execute("UPDATE ZEPRA_PCP.REVISAO_FICHA_TECNICA SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_PRODUTO = 1001");
    EXPECT_EQ(One(*c, setor, {{"M", 1001.0}}), "P");

    // GTIN mod-10 for each pattern (the demo's codes carry correct digits).
    const char* digito = "SELECT ZEPRA.GERA_DIGITO_BARCODE(:T, :B) DIGITO FROM DUAL";
    EXPECT_EQ(One(*c, digito, {{"T", 13}, {"B", "789123456789"}}), "5");
    EXPECT_EQ(One(*c, digito, {{"T", 14}, {"B", "1789123456789"}}), "2");
    EXPECT_EQ(One(*c, digito, {{"T", 8}, {"B", "7891234"}}), "2");
    EXPECT_EQ(One(*c, digito, {{"T", 12}, {"B", "12345678901"}}), "2");
    EXPECT_THROW(One(*c, digito, {{"T", 13}, {"B", "78912"}}), db::EDbError);
}

TEST(ProdutoServerTest, SheetCopyKeepsTheTree) {
    auto c = servertest::OpenDatabase(true);
    c->Execute("BEGIN zepra_pcp.pkg_ficha_tecnica.copiar(:o, :d); END;", {{"o", 1}, {"d", "CÓPIA"}});
    EXPECT_EQ(One(*c, "SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA WHERE DESCRICAO = 'CÓPIA'"), "1");
    // Five items, the two packaging materials still under the copied group.
    EXPECT_EQ(One(*c, "SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM I, ZEPRA_PCP.FICHA_TECNICA F, ZEPRA_PCP.FICHA_TECNICA_ITEM G "
                      "WHERE F.DESCRICAO = 'CÓPIA' AND I.ID_FICHA_TECNICA = F.ID_FICHA_TECNICA "
                      "AND G.ID_FICHA_TECNICA_ITEM = I.ID_FICHA_TECNICA_ITEM_PAI AND G.ID_FICHA_TECNICA = F.ID_FICHA_TECNICA"),
              "2");
    EXPECT_EQ(One(*c, "SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM I, ZEPRA_PCP.FICHA_TECNICA F "
                      "WHERE F.DESCRICAO = 'CÓPIA' AND I.ID_FICHA_TECNICA = F.ID_FICHA_TECNICA"),
              "5");
}

// A delete that another record still refers to is refused whole with the
// child-record error; the rows that belong only to the deleted record go
// with it in the same statement.
TEST(ProdutoServerTest, DeletesKeepReferencesWhole) {
    auto c = servertest::OpenDatabase(true);
    auto codigo = [&](const std::string& sql) {
        try {
            c->Execute(sql);
        } catch (const db::EDbError& e) {
            return e.OraCode;
        }
        return 0;
    };
    // What each refused delete would have left pointing at nothing stays.
    struct Recusa {
        const char* Exclusao;
        const char* Restante;  // rows that must still be there, counted
        const char* Contagem;
    } recusas[] = {
        {"DELETE FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1007",  // a component of 1004
         "SELECT COUNT(1) FROM ZEPRA_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO_FILHO = 1007", "1"},
        {"DELETE FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001",  // similar of 1002, labels in stock
         "SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = 1001", "3"},
        {"DELETE FROM ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 2",  // a component of sheet 1
         "SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 2", "1"},
        {"DELETE FROM ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 1",  // the sheet of product 1001
         "SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = 1", "5"},
        {"DELETE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 5003",  // an input of sheet 2
         "SELECT COUNT(1) FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 5003", "1"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.Exclusao);
        EXPECT_EQ(codigo(r.Exclusao), 2292);
        EXPECT_EQ(One(*c, r.Restante), r.Contagem);
    }
    EXPECT_EQ(One(*c, "SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN (1001, 1007)"), "2");

    // Product 1004 is nobody's part: it goes with its composition, its
    // certificate and its material; its components stay.
    EXPECT_EQ(codigo("DELETE FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1004"), 0);
    EXPECT_EQ(One(*c, "SELECT (SELECT COUNT(1) FROM ZEPRA_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 1004) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_VEN.COMPOSICAO_RASTREABILIDADE WHERE SEQUENCIAL_PRODUTO = 1004) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_VEN.COMPOSICAO_CERTIFICADO WHERE SEQUENCIAL_PRODUTO = 1004) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 1004) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN (1007, 1008)) FROM DUAL"),
              "0|0|0|0|2");

    // Once no product uses sheet 1, it goes with its items, their colours
    // and substitutes, its units, colours and processes; sheet 2 stays.
    c->Execute("UPDATE ZEPRA_VEN.PRODUTO SET ID_FICHA_TECNICA = NULL WHERE ID_FICHA_TECNICA = 1");
    EXPECT_EQ(codigo("DELETE FROM ZEPRA_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = 1"), 0);
    EXPECT_EQ(One(*c, "SELECT (SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM_COR) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_ITEM_SUB) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_COR) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA_PROCESSO) || '|' || "
                      "(SELECT COUNT(1) FROM ZEPRA_PCP.FICHA_TECNICA) FROM DUAL"),
              "1|0|0|0|0|1");
}

// In a company under approval a new product starts pending (and blocked)
// until its release is approved; elsewhere it is live at once.
TEST(ProdutoServerTest, NewProductWaitsForApprovalInAWorkflowCompany) {
    auto c = servertest::OpenDatabase(true);
    const char* insere = "INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, "
                         "CODIGO_UNIDADE_MEDIDA) VALUES (:S, :S, :S, 'MAMINHA BOVINA', 'KG')";
    const char* situacao = "SELECT ATIVO, SITUACAO_APROVACAO_HISTORICO, POSSUI_SOLICITACAO_WORKFLOW FROM ZEPRA_VEN.V_PRODUTO "
                           "WHERE SEQUENCIAL_PRODUTO = :S";
    c->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(1); END;");
    c->Execute(insere, {{"S", 2001}});
    EXPECT_EQ(One(*c, situacao, {{"S", 2001}}), "D|A|0");
    c->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(2); END;");
    c->Execute(insere, {{"S", 2002}});
    EXPECT_EQ(One(*c, situacao, {{"S", 2002}}), "B|P|1");
    EXPECT_EQ(Rows(*c, "SELECT CODIGO_MATERIAL, TIPO, SITUACAO_APROVACAO, SETOR_APROVACAO, CODIGO_EMPRESA "
                       "FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE CODIGO_MATERIAL IN (2001, 2002)"),
              std::vector<std::string>{"2002|D|P|A|2"});
    // Approved outside the module: released.
    c->Execute("UPDATE ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL SET SITUACAO_APROVACAO = 'A' WHERE CODIGO_MATERIAL = 2002");
    EXPECT_EQ(One(*c, situacao, {{"S", 2002}}), "D|A|0");
}

}  // namespace
