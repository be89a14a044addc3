// The server packages as the module calls them: company and NLS set-up per
// session, permissions per database user, error-message translation, and
// the accounting inconsistencies of a failed posting.
#include <gtest/gtest.h>

#include "platform/db/Errors.h"
#include "server/Database.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"
#include "server/Packages.h"
#include "tests/db/DbTestUtil.h"
#include "tests/server/SuiteDatabase.h"

namespace {

using dbtest::Rows;

std::string One(db::Connection& c, const std::string& sql, const dbtest::Params& params = {}) {
    auto rows = Rows(c, sql, params);
    return rows.empty() ? "<no row>" : rows.at(0);
}

TEST(PackagesTest, CompanyAndNlsArePerSession) {
    auto a = servertest::OpenDatabase();
    auto b = server::OpenAnother(*a);
    const char* get = "select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual";
    EXPECT_EQ(One(*a, get), "1");
    a->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {{"empresa", 3.0}});
    EXPECT_EQ(One(*a, get), "3");
    EXPECT_EQ(One(*b, get), "1");
    // The company reaches the queries that compare with it.
    a->Execute("INSERT INTO ZEPRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'TRES')");
    EXPECT_EQ(One(*a, "SELECT RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = ZEPRA.PKG_ZEPRA.GET_EMPRESA"), "TRES");

    EXPECT_EQ(server::NlsSetups(a->GetSession()), 0);
    a->Execute("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(server::NlsSetups(a->GetSession()), 1);
    EXPECT_EQ(server::NlsSetups(b->GetSession()), 0);
}

TEST(PackagesTest, PermissionsOfTheDatabaseUser) {
    auto admin = servertest::OpenDatabase();
    admin->Execute("INSERT INTO ZEPRA.PERMISSAO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('VENDAS', 0, 0, 1)");
    admin->Execute("INSERT INTO ZEPRA.PERMISSAO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('consulta', 1, 1, 1)");
    const char* sql = "SELECT NVL(zepra.pkg_zepra.get_NO_INSERT,0) NO_INSERT, NVL(zepra.pkg_zepra.get_NO_UPDATE,0) NO_UPDATE, "
                      "NVL(zepra.pkg_zepra.get_NO_DELETE,0) NO_DELETE from DUAL";
    struct Case {
        const char* User;
        const char* Flags;
    } cases[] = {
        {"ZEPRA", "0|0|0"},     // no row: everything allowed
        {"vendas", "0|0|1"},
        {"CONSULTA", "1|1|1"},  // the row's user name is matched without regard to case
    };
    for (const auto& c : cases) {
        auto o = admin->Options();
        o.UserName = c.User;
        auto conn = db::Connection::Open(o);
        EXPECT_EQ(One(*conn, sql), c.Flags) << c.User;
        EXPECT_EQ(One(*conn, "select user \"USER\" from dual"), rtl::UpperCase(c.User));
    }
}

TEST(PackagesTest, ErrorMessages) {
    auto conn = servertest::OpenDatabase();
    conn->Execute("INSERT INTO ZEPRA.MENSAGEM_ERRO (ID_MENSAGEM_ERRO, PADRAO, MENSAGEM) VALUES (0, '%PK_PRODUTO%', 'Produto já cadastrado.')");
    struct Case {
        const char* Raw;
        const char* Shown;
    } cases[] = {
        // The first matching pattern wins, in key order.
        {"ORA-00001: unique constraint violated (PK_PRODUTO)", "Produto já cadastrado."},
        {"ORA-00001: unique constraint violated (UNIQUE constraint failed: X.Y)",
         "Registro já cadastrado. Verifique os dados informados."},
        {"ORA-02292: integrity constraint violated - child record found",
         "O registro não pode ser excluído porque possui registros dependentes."},
        // A save that waited its whole busy time-out for another user's save.
        {"ORA-30006: resource busy; acquire with WAIT timeout expired (the database is being written by another session)",
         "O banco de dados está ocupado com a gravação de outro usuário. Tente novamente em instantes."},
        {"ORA-00054: resource busy: the database is locked by another session",
         "O registro está sendo alterado por outro usuário. Tente novamente em instantes."},
        // The suite's own errors carry the user's text after the code.
        {"ORA-20001: Produto bloqueado para alteração", "Produto bloqueado para alteração"},
        {"ORA-20001: Primeira linha\nORA-06512: at line 3", "Primeira linha"},
        // Nothing matches: the message itself.
        {"Falha de comunicação", "Falha de comunicação"},
        {"ora-00001 in lower case", "ora-00001 in lower case"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(One(*conn, "select zepra.pkg_erro.mensagem_erro(:1) mensagem from dual", {{"1", c.Raw}}), c.Shown) << c.Raw;
    EXPECT_EQ(One(*conn, "select zepra.pkg_erro.mensagem_erro(NULL) mensagem from dual"), "");
}

TEST(PackagesTest, AccountingInconsistencies) {
    auto a = servertest::OpenDatabase();
    auto b = server::OpenAnother(*a);
    a->Execute("BEGIN ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.registra_inconsistencia(1, TO_DATE('15/01/2024', 'DD/MM/YYYY'), "
               "'NF 10', 'NFE', '10', 'Conta contábil não encontrada'); END;");
    server::RegistraInconsistenciaContabil(a->GetSession(), {2, rtl::EncodeDate(2024, 1, 16), "NF 11", "NFE", "11", "Centro de custo inválido"});
    EXPECT_EQ(server::InconsistenciasPendentes(a->GetSession()).size(), 2u);

    a->Execute("BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    const char* sql = "select i.*, substr(i.descricao_erro, 1, 250) descricao from zepra_fis.inconsistencia_contabilizacao i "
                      "order by i.data, i.especie";
    EXPECT_EQ(Rows(*a, sql), (std::vector<std::string>{
                                 "1|15/01/2024 00:00:00|NF 10|NFE|10|Conta contábil não encontrada|Conta contábil não encontrada",
                                 "2|16/01/2024 00:00:00|NF 11|NFE|11|Centro de custo inválido|Centro de custo inválido"}));
    EXPECT_TRUE(server::InconsistenciasPendentes(a->GetSession()).empty());
    EXPECT_TRUE(Rows(*b, sql).empty());  // another session's posting is not shown

    a->Execute("BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_TRUE(Rows(*a, sql).empty());
    // With nothing recorded, both blocks run and change nothing.
    a->Execute("BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_TRUE(Rows(*a, sql).empty());
}

TEST(PackagesTest, SetEmpresaWithoutCodeFails) {
    auto conn = servertest::OpenDatabase();
    EXPECT_THROW(conn->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(NULL); END;"), db::EDbError);
    EXPECT_EQ(One(*conn, "select ZEPRA.PKG_ZEPRA.Get_Empresa from dual"), "1");
}

}  // namespace

// The invoice tax functions over an invoice's items: the ICMS base and value
// of the items taxed by ICMS (in cents), the IPI, the highest rate, the
// operation nature of the invoice; 0 for an invoice without items.
TEST(PackagesTest, InvoiceTaxFunctions) {
    auto c = servertest::OpenDatabase();
    c->Execute("INSERT INTO ZEPRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_NATUREZA_OPERACAO) VALUES (1, 1101)");
    c->Execute("INSERT INTO ZEPRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (2)");
    const char* item = "INSERT INTO ZEPRA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, ICMS, "
                       "VALOR_IPI) VALUES (:I, 1, :T, :ICMS, :IPI)";
    c->Execute(item, {{"I", 1.0}, {"T", 100.05}, {"ICMS", 12.0}, {"IPI", 0.0}});
    c->Execute(item, {{"I", 2.0}, {"T", 33.33}, {"ICMS", 7.0}, {"IPI", 1.5}});
    c->Execute(item, {{"I", 3.0}, {"T", 500.0}, {"ICMS", 0.0}, {"IPI", 25.0}});
    const std::string sql =
        "SELECT ZEPRA_MAT.F_BASE_ICMS(:K) || ' ' || ZEPRA_MAT.F_VALOR_ICMS(:K) || ' ' || ZEPRA_MAT.F_VALOR_IPI(:K) || ' ' || "
        "ZEPRA_MAT.F_ALIQUOTA_ICMS(:K) || ' ' || NVL(ZEPRA_MAT.F_NATUREZA_OPERACAO(:K), 0) || ' ' || "
        "NVL(ZEPRA_MAT.NATUREZA_DEVOLUCAO(:K), 0) FROM DUAL";
    // 100,05 x 12% = 12,006 and 33,33 x 7% = 2,3331: 14,3391 in cents 14,34.
    EXPECT_EQ(One(*c, sql, {{"K", 1.0}}), "133.38 14.34 26.5 12 1101 1101");
    EXPECT_EQ(One(*c, sql, {{"K", 2.0}}), "0 0 0 0 0 0");
}
