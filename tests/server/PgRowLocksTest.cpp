// Saves of different products on the server: each session's transaction
// holds only its own rows, so the database's rules (the alteration log,
// the technical-sheet revision) never make one session wait for another.
#include <gtest/gtest.h>

#include "server/Database.h"
#include "server/Schema.h"
#include "tests/db/DbTestUtil.h"
#include "tests/server/SuiteDatabase.h"

namespace {

using dbtest::Rows;

TEST(PgRowLocksTest, SavesOfDifferentProductsDoNotWaitForEachOther) {
    auto a = servertest::OpenDatabase(true, "VENDAS");
    // The second session gives up on a held row after a second.
    auto o = a->Options();
    o.BusyTimeoutMs = 1000;
    auto b = db::Connection::Open(o);
    server::PrepareSession(*b);
    auto save = [](db::Connection& c, int produto, double peso) {
        c.Execute("UPDATE ZEPRA_VEN.PRODUTO SET PESO_BRUTO = :P WHERE SEQUENCIAL_PRODUTO = :S", {{"P", peso}, {"S", produto}});
        c.Execute("BEGIN ZEPRA_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(:S); END;", {{"S", produto}});
    };
    a->StartTransaction();
    save(*a, 1001, 11);
    b->StartTransaction();
    EXPECT_NO_THROW(save(*b, 1002, 12));  // while a's save is still open
    b->Commit();
    a->Commit();
    EXPECT_EQ(Rows(*a, "SELECT CHAVE_TABELA, VALOR_ATUAL FROM ZEPRA.PARAMETRO_LOG WHERE NOME_CAMPO = 'PESO_BRUTO' "
                       "AND CHAVE_TABELA IN ('1001', '1002') ORDER BY CHAVE_TABELA"),
              (std::vector<std::string>{"1001|11", "1002|12"}));
    EXPECT_EQ(Rows(*a, "SELECT SEQUENCIAL_PRODUTO, MAX(NUMERO_REVISAO) FROM ZEPRA_PCP.REVISAO_FICHA_TECNICA "
                       "WHERE SEQUENCIAL_PRODUTO IN (1001, 1002) GROUP BY SEQUENCIAL_PRODUTO ORDER BY 1"),
              (std::vector<std::string>{"1001|2", "1002|1"}));
}

}  // namespace
