// The engine beyond single queries: DML forms, transactions, sequences and
// the side file under two sessions, LOCK TABLE, PL/SQL blocks, server
// procedures, errors with their Oracle codes, and the SQLite safety
// settings.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "tests/db/Fixture.h"

namespace {

using dbtest::Rows;

class EngineTest : public ::testing::Test {
protected:
    std::shared_ptr<db::Connection> db_ = dbtest::FixtureDatabase();

    int OraCodeOf(const std::string& sql, const dbtest::Params& params = {}) {
        try {
            auto st = db_->Prepare(sql);
            for (const auto& [n, v] : params) st->SetParam(n, v);
            st->Execute();
            while (st->Next()) {
            }
        } catch (const db::EDbError& e) {
            return e.OraCode;
        }
        return -1;
    }
};

// What the database computes itself (a column's DEFAULT SYSDATE, in the
// side file or the second session) reads the engine's clock as the statements do, as it moves: the one set
// on the connection, else the program's clock.
TEST_F(EngineTest, TheDatabasesOwnTimeFollowsTheEnginesClock) {
    rtl::TDateTime now = rtl::EncodeDateTime(2024, 3, 15, 10, 30, 0, 0);
    db_->SetClock([&] { return now; });
    const char* insert = "INSERT INTO ZEPRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, CHAVE) VALUES (:ID, 'x')";
    const char* read = "SELECT TO_CHAR(TIMESTAMP_LOG, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM ZEPRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = :ID";
    db_->Execute(insert, {{"ID", 1}});
    EXPECT_EQ(Rows(*db_, read, {{"ID", 1}}), std::vector<std::string>{"15/03/2024 10:30:00|15/03/2024 10:30:00"});
    // A month and an hour later, the clock not set again.
    now = rtl::EncodeDateTime(2024, 4, 15, 11, 30, 5, 0);
    db_->Execute(insert, {{"ID", 2}});
    EXPECT_EQ(Rows(*db_, read, {{"ID", 2}}), std::vector<std::string>{"15/04/2024 11:30:05|15/04/2024 11:30:05"});
    // No clock of the connection's own: the program's.
    db_->SetClock(nullptr);
    rtl::SetClock([] { return rtl::EncodeDateTime(2023, 7, 1, 8, 0, 0, 0); });
    db_->Execute(insert, {{"ID", 3}});
    const auto rows = Rows(*db_, read, {{"ID", 3}});
    rtl::ResetClock();
    EXPECT_EQ(rows, std::vector<std::string>{"01/07/2023 08:00:00|01/07/2023 08:00:00"});
}

TEST_F(EngineTest, DmlForms) {
    // INSERT ... SELECT by position, UPDATE, DELETE without FROM.
    EXPECT_EQ(db_->Execute("INSERT INTO ZEPRA_MAT.ESTADO SELECT 'MT', 'Mato Grosso' FROM DUAL"), 1);
    EXPECT_EQ(db_->Execute("UPDATE ZEPRA_MAT.ESTADO E SET E.NOME = UPPER(E.NOME) WHERE UF IN ('MT', 'PR')"), 2);
    EXPECT_EQ(Rows(*db_, "SELECT NOME FROM ZEPRA_MAT.ESTADO ORDER BY UF"),
              (std::vector<std::string>{"MATO GROSSO", "PARANÁ", "São Paulo"}));
    EXPECT_EQ(db_->Execute("DELETE ZEPRA_MAT.ESTADO WHERE UF = :UF", {{"UF", "MT"}}), 1);
    EXPECT_EQ(db_->Execute("delete zepra.zepra_session where name like '*BDE*%'"), 0);
    // UPDATE DUAL reports its one row and changes nothing.
    EXPECT_EQ(db_->Execute("UPDATE DUAL SET DUMMY = DUMMY"), 1);
    EXPECT_EQ(Rows(*db_, "SELECT DUMMY FROM DUAL"), std::vector<std::string>{"X"});
    // SET ROLE and COMMIT are accepted as statements.
    EXPECT_EQ(db_->Execute("SET ROLE ZEPRA_USER IDENTIFIED BY segredo"), 0);
    db_->StartTransaction();
    db_->Execute("UPDATE ZEPRA_MAT.ESTADO SET NOME = 'SP' WHERE UF = 'SP'");
    db_->Execute("COMMIT");
    EXPECT_FALSE(db_->InTransaction());
}

TEST_F(EngineTest, ACountOfAnOrderedQueryCountsWithoutTheOrder) {
    // The order of a counted query changes no count: it goes, and the count
    // is that of the rows; with ROWNUM the order decides the rows, and stays.
    struct Case {
        const char* sql;
        bool ordered;  // the translation keeps an ORDER BY
        const char* count;
    };
    const Case cases[] = {
        {"SELECT COUNT(*) FROM (SELECT E.UF, UPPER(E.NOME) N FROM ZEPRA_MAT.ESTADO E ORDER BY E.NOME)", false, "2"},
        {"SELECT COUNT(*) FROM (SELECT UF, NOME FROM ZEPRA_MAT.ESTADO WHERE ROWNUM <= 1 ORDER BY NOME)", true, "1"},
        {"SELECT COUNT(*) FROM (SELECT UF, NOME FROM ZEPRA_MAT.ESTADO ORDER BY NOME) WHERE NOME < 'ZZZ'", false, "2"},
        {"SELECT COUNT(UF) FROM (SELECT UF, NOME FROM ZEPRA_MAT.ESTADO ORDER BY NOME)", true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db_->Translate(c.sql).find("ORDER BY") != std::string::npos, c.ordered);
        EXPECT_EQ(Rows(*db_, c.sql), std::vector<std::string>{c.count});
    }
}

TEST_F(EngineTest, TextsWrittenIntoDateAndNumberColumnsConvert) {
    // The IN-list routine binds every value as text; the column's type decides.
    const char* insert = "INSERT INTO ZEPRA.CLAUSULA_IN ( CHAVE , %s ) VALUES ( :CHAVE , :DADOS )";
    char sql[200];
    std::snprintf(sql, sizeof sql, insert, "DATA");
    db_->Execute(sql, {{"CHAVE", 7}, {"DADOS", "15/01/2024"}});
    std::snprintf(sql, sizeof sql, insert, "NUMERO");
    db_->Execute(sql, {{"CHAVE", 7}, {"DADOS", "12,5"}});
    std::snprintf(sql, sizeof sql, insert, "CARACTER");
    db_->Execute(sql, {{"CHAVE", 7}, {"DADOS", "0012"}});
    EXPECT_EQ(Rows(*db_, "SELECT DATA, NUMERO, CARACTER FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 7 ORDER BY ROWID"),
              (std::vector<std::string>{"15/01/2024 00:00:00||", "|12.5|", "||0012"}));
    EXPECT_EQ(Rows(*db_, "SELECT COUNT(*) FROM ZEPRA.CLAUSULA_IN WHERE DATA = TO_DATE('15/01/2024', 'DD/MM/YYYY')"),
              std::vector<std::string>{"1"});
    db_->Execute("UPDATE ZEPRA.CLAUSULA_IN SET NUMERO = :N WHERE CHAVE = 7 AND NUMERO IS NOT NULL", {{"N", "3"}});
    EXPECT_EQ(Rows(*db_, "SELECT NUMERO + 1 FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 7 AND NUMERO IS NOT NULL"),
              std::vector<std::string>{"4"});
    EXPECT_EQ(OraCodeOf("INSERT INTO ZEPRA.CLAUSULA_IN (CHAVE, DATA) VALUES (8, :D)", {{"D", "31/02/2024"}}), 1839);
}

TEST_F(EngineTest, UpdateWithRowValueSubquery) {
    db_->Execute("UPDATE ZEPRA_VEN.PRODUTO P SET (DESCRICAO, ATIVO) = (SELECT M.NOME, 'X' FROM ZEPRA_MAT.MATERIAL M "
                 "WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL) WHERE P.SEQUENCIAL_PRODUTO = 1");
    EXPECT_EQ(Rows(*db_, "SELECT DESCRICAO, ATIVO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1"),
              std::vector<std::string>{"Picanha|X"});
}

TEST_F(EngineTest, InsertReturningIntoABind) {
    auto st = db_->Prepare("INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM_COR (ID_FICHA_TECNICA_ITEM_COR, ID_FICHA_TECNICA_ITEM, ID_COR) "
                           "VALUES (zepra_pcp.sq_ficha_tecnica_item_cor.nextval, :ITEM, 1) RETURNING ID_FICHA_TECNICA_ITEM_COR INTO :NOVO_ID");
    st->SetParam("ITEM", 4.0);
    st->Execute();
    int out = st->ParamIndex("NOVO_ID");
    ASSERT_GE(out, 0);
    EXPECT_TRUE(st->IsOutput(out));
    EXPECT_EQ(st->Param(out).AsInt64(), 100);
    EXPECT_EQ(st->RowsAffected(), 1);
}

TEST_F(EngineTest, RepeatedBindTakesOneValue) {
    auto st = db_->Prepare("SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO V WHERE V.ATIVO = DECODE(:ATIVO, 'T', V.ATIVO, :ATIVO)");
    EXPECT_EQ(st->ParamCount(), 1);
    st->SetParam("ativo", "T");
    st->Execute();
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->ColumnInt64(0), 3);
    st->SetParam(":ATIVO", "B");
    st->Execute();
    ASSERT_TRUE(st->Next());
    EXPECT_EQ(st->ColumnInt64(0), 1);
}

TEST_F(EngineTest, TransactionsCommitAndRollBack) {
    EXPECT_FALSE(db_->InTransaction());
    db_->StartTransaction();
    EXPECT_TRUE(db_->InTransaction());
    db_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Fraldinha' WHERE CODIGO_MATERIAL = 10");
    db_->Rollback();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(Rows(*db_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"Picanha"});
    db_->StartTransaction();
    db_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Fraldinha' WHERE CODIGO_MATERIAL = 10");
    db_->Commit();
    EXPECT_EQ(Rows(*db_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"Fraldinha"});
    EXPECT_THROW({ db_->StartTransaction(); db_->StartTransaction(); }, db::EDbError);
}

TEST_F(EngineTest, SequencesAreNotRolledBack) {
    const char* next = "SELECT ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL SEQUENCIAL FROM DUAL";
    EXPECT_EQ(Rows(*db_, next), std::vector<std::string>{"1"});
    db_->StartTransaction();
    EXPECT_EQ(Rows(*db_, next), std::vector<std::string>{"2"});
    db_->Rollback();
    EXPECT_EQ(Rows(*db_, next), std::vector<std::string>{"3"});
    EXPECT_EQ(Rows(*db_, "SELECT ZEPRA_MAT.SQ_INTEGRACAO_LOG.CURRVAL FROM DUAL"), std::vector<std::string>{"3"});
    // Unqualified sequence names resolve when one schema has the name.
    EXPECT_EQ(Rows(*db_, "SELECT SQ_INTEGRACAO_LOG.NEXTVAL FROM DUAL"), std::vector<std::string>{"4"});
    EXPECT_EQ(OraCodeOf("SELECT ZEPRA_MAT.SQ_NAO_EXISTE.NEXTVAL FROM DUAL"), 2289);
    EXPECT_EQ(OraCodeOf("SELECT ZEPRA_PCP.SQ_FICHA_TECNICA_ITEM_COR.CURRVAL FROM DUAL"), 8002);
    EXPECT_EQ(OraCodeOf("CREATE SEQUENCE ZEPRA_MAT.SQ_INTEGRACAO_LOG"), 955);
    db_->Execute("DROP SEQUENCE ZEPRA_MAT.SQ_INTEGRACAO_LOG");
    EXPECT_EQ(OraCodeOf(next), 2289);
}

class TwoSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = dbtest::FreshDir(std::string("zp_db_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto o = dbtest::TestOptions(dbtest::TestRegistry());
        o.Path = (dir_ / "zepra.db").string();
        host_ = db::Connection::Open(o);
        dbtest::BuildFixture(*host_);
        second_ = host_->OpenAnother();
    }
    void TearDown() override {
        second_.reset();
        host_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::shared_ptr<db::Connection> host_, second_;
};

TEST_F(TwoSessionTest, SecondSessionCommitsIntoTheSideFileDuringAWriteTransaction) {
    host_->StartTransaction();
    host_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Alterado' WHERE CODIGO_MATERIAL = 10");
    // The host's own log row and sequence value go through the autocommit connection.
    host_->Execute("INSERT INTO ZEPRA_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, CHAVE, SITUACAO) "
                   "VALUES (ZEPRA_MAT.SQ_INTEGRACAO_LOG.NEXTVAL, '10', 'HOST')");
    // The second session writes while the host holds its write transaction.
    second_->Execute("INSERT INTO zepra_mat.integracao_log (id_integracao_log, chave, situacao) "
                     "VALUES (zepra_mat.sq_integracao_log.nextval, :chave, :situacao)",
                     {{"chave", "10"}, {"situacao", "ERRO"}});
    // The main file stays locked for it.
    EXPECT_THROW(second_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'X' WHERE CODIGO_MATERIAL = 20"), db::EDbError);
    host_->Rollback();
    auto log = Rows(*second_, "SELECT ID_INTEGRACAO_LOG, SITUACAO, TIMESTAMP_LOG FROM ZEPRA_MAT.INTEGRACAO_LOG ORDER BY 1");
    EXPECT_EQ(log, (std::vector<std::string>{"1|HOST|15/01/2024 10:30:00", "2|ERRO|15/01/2024 10:30:00"}));
    EXPECT_EQ(Rows(*host_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"Picanha"});
    EXPECT_EQ(Rows(*host_, "SELECT COUNT(*) FROM ZEPRA_MAT.INTEGRACAO_LOG"), std::vector<std::string>{"2"});
}

// A write transaction that reads before it writes waits for another
// session's save instead of failing at its first write: it begins by taking
// the write lock, so it reads what the other session committed.
TEST_F(TwoSessionTest, AWriteTransactionWaitsForTheOtherSessionsSave) {
    host_->StartTransaction();
    host_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Alterado' WHERE CODIGO_MATERIAL = 10");
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        host_->Commit();
    });
    auto o = second_->Options();
    o.BusyTimeoutMs = 10000;
    auto patient = db::Connection::Open(o);
    try {
        patient->StartTransaction();
        EXPECT_EQ(Rows(*patient, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"),
                  std::vector<std::string>{"Alterado"});
        patient->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Outro' WHERE CODIGO_MATERIAL = 20");
        patient->Commit();
    } catch (const db::EDbError& e) {
        ADD_FAILURE() << e.what();
    }
    releaser.join();
    EXPECT_EQ(Rows(*host_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL IN (10, 20) ORDER BY 1"),
              (std::vector<std::string>{"Alterado", "Outro"}));
}

// Still locked after the busy time-out: the begin fails with the wait's own
// code (not the record lock's ORA-00054), and no transaction is left open.
TEST_F(TwoSessionTest, AWriteTransactionThatCannotGetTheLockSaysTheDatabaseIsBusy) {
    host_->StartTransaction();
    host_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Alterado' WHERE CODIGO_MATERIAL = 10");
    try {
        second_->StartTransaction();
        ADD_FAILURE() << "the second session began a write transaction through the lock";
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.OraCode, 30006) << e.what();
    }
    EXPECT_FALSE(second_->InTransaction());
    host_->Rollback();
    second_->StartTransaction();
    second_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Outro' WHERE CODIGO_MATERIAL = 20");
    second_->Commit();
    EXPECT_EQ(Rows(*host_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 20"),
              std::vector<std::string>{"Outro"});
}

TEST_F(TwoSessionTest, LockTableMakesTheOtherSessionWait) {
    host_->StartTransaction();
    host_->Execute("Begin \nlock table zepra_mat.nota_saida_sequencia in exclusive mode; \nEnd; ");
    EXPECT_TRUE(host_->InTransaction());
    try {
        second_->Execute("LOCK TABLE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE");
        second_->Execute("UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 901 WHERE CODIGO_EMPRESA = 1");
        ADD_FAILURE() << "the second session wrote through the lock";
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.OraCode, 54);
    }
    // Once the lock's transaction ends the other session goes on.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        host_->Commit();
    });
    auto o = second_->Options();
    o.BusyTimeoutMs = 5000;
    auto patient = db::Connection::Open(o);
    patient->Execute("UPDATE ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 901 WHERE CODIGO_EMPRESA = 1");
    releaser.join();
    EXPECT_EQ(Rows(*host_, "SELECT SEQUENCIA_NOTA FROM ZEPRA_MAT.NOTA_SAIDA_SEQUENCIA"), std::vector<std::string>{"901"});
}

TEST_F(EngineTest, BlocksCallProceduresAndRunDml) {
    db_->Execute("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(db_->GetSession().Variables["NLS"].AsInt64(), 1);
    db_->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {{"empresa", 3.0}});
    EXPECT_EQ(Rows(*db_, "select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual"), std::vector<std::string>{"3"});
    // Several statements, no blank before END, an OUT argument.
    auto st = db_->Prepare("begin update zepra_mat.material set peso = :peso where codigo_material = 30; "
                           "zepra.pkg_teste.dobra(:peso, :dobro);end;");
    st->SetParam("peso", 4.0);
    st->Execute();
    EXPECT_EQ(st->Param(st->ParamIndex("DOBRO")).AsDouble(), 8.0);
    EXPECT_EQ(Rows(*db_, "SELECT PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 30"), std::vector<std::string>{"4"});
}

TEST_F(EngineTest, BlockWithSqlNotFound) {
    const char* block =
        "BEGIN update zepra_pcp.ficha_tecnica_item_cor set codigo_material = :codigo_material where id_ficha_tecnica_item = "
        ":id_ficha_tecnica_item and id_cor = :id_cor; IF SQL%NOTFOUND THEN insert into zepra_pcp.ficha_tecnica_item_cor "
        "(ID_FICHA_TECNICA_ITEM_COR, ID_FICHA_TECNICA_ITEM, ID_COR, CODIGO_MATERIAL) values "
        "(zepra_pcp.sq_ficha_tecnica_item_cor.nextval, :ID_FICHA_TECNICA_ITEM, :ID_COR, :CODIGO_MATERIAL); END IF; END;";
    db::Connection& c = *db_;
    EXPECT_EQ(c.Prepare(block)->ParamCount(), 3);  // SQL%NOTFOUND is the block's own
    c.Execute(block, {{"codigo_material", 10.0}, {"id_ficha_tecnica_item", 4.0}, {"id_cor", 1.0}});
    c.Execute(block, {{"codigo_material", 20.0}, {"id_ficha_tecnica_item", 4.0}, {"id_cor", 1.0}});
    c.Execute(block, {{"codigo_material", 30.0}, {"id_ficha_tecnica_item", 4.0}, {"id_cor", 2.0}});
    EXPECT_EQ(Rows(c, "SELECT ID_FICHA_TECNICA_ITEM_COR, ID_COR, CODIGO_MATERIAL FROM ZEPRA_PCP.FICHA_TECNICA_ITEM_COR ORDER BY 1"),
              (std::vector<std::string>{"100|1|20", "110|2|30"}));
}

TEST_F(EngineTest, BlockWithIfElse) {
    const char* block =
        "begin if (:atualizar = 1) then update zepra_mat.material set nome = 'Um' where codigo_material = 10; "
        "else update zepra_mat.material set nome = 'Outro' where codigo_material = 10 ; end if; end;";
    db_->Execute(block, {{"atualizar", 1.0}});
    EXPECT_EQ(Rows(*db_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"Um"});
    db_->Execute(block, {{"atualizar", 0.0}});
    EXPECT_EQ(Rows(*db_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"Outro"});
}

TEST_F(EngineTest, CommitInsideABlockEndsTheTransaction) {
    db_->StartTransaction();
    db_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Pendente' WHERE CODIGO_MATERIAL = 20");
    db_->Execute("BEGIN UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ; COMMIT; END;",
                 {{"SEQ", 100.0}});
    EXPECT_FALSE(db_->InTransaction());
    db_->Rollback();  // nothing left to undo
    EXPECT_EQ(Rows(*db_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 20"), std::vector<std::string>{"Pendente"});
    EXPECT_EQ(Rows(*db_, "SELECT USO_INTERNO FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100"),
              std::vector<std::string>{"I"});
}

TEST_F(EngineTest, AFailingBlockUndoesItsStatements) {
    const char* block = "BEGIN UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Parcial' WHERE CODIGO_MATERIAL = 10; ZEPRA.PKG_TESTE.FALHA; END;";
    // Outside a transaction and inside one the block leaves nothing behind.
    try {
        db_->Execute(block);
        FAIL() << "the block did not fail";
    } catch (const db::EDbError& e) {
        EXPECT_EQ(e.OraCode, 20001);
        EXPECT_EQ(std::string(e.what()), "ORA-20001: falha proposital");
    }
    db_->StartTransaction();
    db_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Antes' WHERE CODIGO_MATERIAL = 20");
    EXPECT_THROW(db_->Execute(block), db::EDbError);
    EXPECT_TRUE(db_->InTransaction());
    db_->Commit();
    EXPECT_EQ(Rows(*db_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL IN (10, 20) ORDER BY CODIGO_MATERIAL"),
              (std::vector<std::string>{"Picanha", "Antes"}));
}

TEST_F(EngineTest, CycleInAHierarchyRaises) {
    EXPECT_EQ(OraCodeOf("SELECT id_ficha_tecnica_item FROM zepra_pcp.ficha_tecnica_item START WITH id_ficha_tecnica_item = 10 "
                        "CONNECT BY PRIOR id_ficha_tecnica_item = id_ficha_tecnica_item_pai"),
              1436);
}

// Without PRIOR no row is tied to its parent: each level takes every row of
// the source while the condition holds, so DUAL generates rows.
TEST_F(EngineTest, AHierarchyWithoutPriorGeneratesRows) {
    struct C {
        const char* Sql;
        std::vector<std::string> Rows;
    };
    const C cases[] = {
        {"SELECT LEVEL N FROM DUAL CONNECT BY LEVEL <= 3", {"1", "2", "3"}},
        {"SELECT LEVEL N FROM DUAL CONNECT BY LEVEL <= 0", {"1"}},
        {"SELECT TO_CHAR(TO_DATE('28/02/2024', 'DD/MM/YYYY') + LEVEL - 1, 'DD/MM') FROM DUAL CONNECT BY LEVEL <= 3",
         {"28/02", "29/02", "01/03"}},
        {"SELECT SUM(LEVEL) FROM DUAL CONNECT BY LEVEL <= 100", {"5050"}},
        {"SELECT N FROM (SELECT LEVEL N FROM DUAL CONNECT BY LEVEL <= 5) WHERE MOD(N, 2) = 0 ORDER BY N DESC",
         {"4", "2"}},
        // Two states: two roots, each with both states below it.
        {"SELECT COUNT(1) FROM ZEPRA_MAT.ESTADO CONNECT BY LEVEL <= 2", {"6"}},
        {"SELECT LEVEL || UF FROM ZEPRA_MAT.ESTADO START WITH UF = 'SP' CONNECT BY LEVEL <= 2 ORDER BY 1",
         {"1SP", "2PR", "2SP"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Rows(*db_, c.Sql), c.Rows) << c.Sql;
    // With PRIOR a row that is its own ancestor is still a loop.
    EXPECT_EQ(OraCodeOf("SELECT LEVEL FROM DUAL CONNECT BY PRIOR DUMMY = DUMMY AND LEVEL <= 3"), 1436);
    // A condition that never fails ends with an error rather than running on.
    EXPECT_EQ(OraCodeOf("SELECT LEVEL FROM DUAL CONNECT BY 1 = 1"), 30009);
}

// The columns a hierarchical query reads from a table keep that column's
// type and size, as a plain query's do (an editor's field takes as much).
TEST_F(EngineTest, AHierarchysColumnsKeepTheirTablesTypes) {
    auto st = db_->Prepare("SELECT LEVEL, X.* FROM (SELECT FI.* FROM ZEPRA_PCP.FICHA_TECNICA_ITEM FI) X "
                           "START WITH ID_FICHA_TECNICA_ITEM_PAI IS NULL "
                           "CONNECT BY PRIOR ID_FICHA_TECNICA_ITEM = ID_FICHA_TECNICA_ITEM_PAI");
    auto plain = db_->Prepare("SELECT FI.* FROM ZEPRA_PCP.FICHA_TECNICA_ITEM FI");
    st->Execute();
    plain->Execute();
    ASSERT_EQ(st->ColumnCount(), plain->ColumnCount() + 1);
    for (int i = 0; i < plain->ColumnCount(); ++i) {
        EXPECT_EQ(st->Column(i + 1).Name, plain->Column(i).Name);
        EXPECT_EQ(st->Column(i + 1).DeclType, plain->Column(i).DeclType) << plain->Column(i).Name;
    }
}

TEST_F(EngineTest, ErrorsCarryOracleCodes) {
    EXPECT_EQ(OraCodeOf("INSERT INTO ZEPRA_MAT.ESTADO VALUES ('SP', 'Outra vez')"), 1);
    EXPECT_EQ(OraCodeOf("INSERT INTO ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL) VALUES (50)"), 1400);
    EXPECT_EQ(OraCodeOf("SELECT * FROM ZEPRA_MAT.NAO_EXISTE"), 942);
    EXPECT_EQ(OraCodeOf("SELECT NAO_EXISTE FROM ZEPRA_MAT.MATERIAL"), 904);
    EXPECT_EQ(OraCodeOf("SELECT ZEPRA.PKG_NAO.EXISTE FROM DUAL"), 904);
    EXPECT_EQ(OraCodeOf("BEGIN ZEPRA.PKG_NAO.EXISTE(1); END;"), 6550);
    EXPECT_EQ(OraCodeOf("SELECT 1/0 FROM DUAL"), 1476);
    EXPECT_EQ(OraCodeOf("SELECT TO_NUMBER('abc') FROM DUAL"), 1722);
    EXPECT_EQ(OraCodeOf("SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY') FROM DUAL"), 1847);
    EXPECT_EQ(OraCodeOf("SELECT 1 FROM DUAL WHERE :X = 1", {{"Y", 1.0}}), 1006);
    // A double-quoted text is a name, never a string.
    EXPECT_EQ(OraCodeOf("SELECT \"abc\" FROM DUAL"), 904);
}

// A FROM list with joins: the joins see every table listed before them
// (the (+) pass writes such joins), and a RIGHT join keeps its own group.
TEST_F(EngineTest, JoinsBesideAListedTableSeeTheTablesBeforeThem) {
    struct J {
        const char* Name;
        const char* Sql;
        std::vector<std::string> Rows;
    };
    const J cases[] = {
        {"(+) onto a table listed before the last",
         "SELECT N.SEQUENCIAL_NOTA_ENTRADA, M.NOME, T.RAZAO_SOCIAL FROM ZEPRA_MAT.NOTA_ENTRADA N, ZEPRA_MAT.MATERIAL M, "
         "ZEPRA_VEN.TRANSPORTADORA T WHERE T.SEQUENCIAL_TRANSPORTADORA(+) = N.SEQUENCIAL_TRANSPORTADORA "
         "AND M.CODIGO_MATERIAL = 10 ORDER BY 1",
         {"100|Picanha|PROPRIO", "101|Picanha|", "102|Picanha|TRANSLOG"}},
        {"ANSI join naming a table of the list",
         "SELECT I.SEQUENCIAL_ITEM, N.SEQUENCIAL_NOTA_ENTRADA, M.NOME FROM ZEPRA_MAT.NOTA_ENTRADA N, ZEPRA_MAT.MATERIAL M "
         "JOIN ZEPRA_MAT.ITEM_ENTRADA I ON I.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
         "AND I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA ORDER BY 1",
         {"1|100|Picanha", "2|100|Costela", "3|101|Osso"}},
        {"RIGHT join after a listed table",
         "SELECT ES.UF, T.RAZAO_SOCIAL, N.SEQUENCIAL_NOTA_ENTRADA FROM ZEPRA_MAT.ESTADO ES, ZEPRA_MAT.NOTA_ENTRADA N "
         "RIGHT JOIN ZEPRA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA "
         "AND N.CODIGO_EMPRESA = 2 WHERE ES.UF = 'SP' ORDER BY 2",
         {"SP|PROPRIO|", "SP|TRANSLOG|102"}},
        {"(+) onto the first table and onto the second",
         "SELECT M.CODIGO_MATERIAL, P.DESCRICAO, C.CODIGO_NCM, C2.CODIGO_CLASSIFICACAO FROM ZEPRA_MAT.MATERIAL M, "
         "ZEPRA_VEN.PRODUTO P, ZEPRA_FIS.CLASSIFICACAO_FISCAL C, ZEPRA_FIS.CLASSIFICACAO_FISCAL C2 "
         "WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND C.ID_CLASSIFICACAO_FISCAL(+) = M.ID_CLASSIFICACAO_FISCAL "
         "AND C2.ID_CLASSIFICACAO_FISCAL(+) = P.ID_CLASSIFICACAO_FISCAL ORDER BY 1",
         {"10|PICANHA KG|02013000|A1", "20|COSTELA KG|16010000|"}},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(Rows(*db_, c.Sql), c.Rows) << c.Name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.Name << ": " << e.what();
        }
    }
}

TEST_F(EngineTest, UnsupportedFormsNameTheConstruct) {
    struct U {
        const char* Sql;
        const char* Word;
    };
    const U cases[] = {
        {"MERGE INTO ZEPRA_MAT.ESTADO E USING DUAL ON (1 = 1)", "MERGE"},
        {"DECLARE X NUMBER; BEGIN NULL; END;", "declarations"},
        {"SELECT * FROM ZEPRA_MAT.ESTADO CONNECT BY PRIOR UF = NOME ORDER SIBLINGS BY UF", "SIBLINGS"},
        {"SELECT UF FROM ZEPRA_MAT.ESTADO WHERE ROWNUM = 1 OR UF = 'SP'", "ROWNUM"},
        {"SELECT COUNT(*) FROM ZEPRA_MAT.ESTADO WHERE ROWNUM <= 1", "ROWNUM"},
        {"SELECT 1 FROM ZEPRA_MAT.MATERIAL M, ZEPRA_VEN.PRODUTO P WHERE P.CODIGO_MATERIAL(+) = M.CODIGO_MATERIAL OR 1 = 1", "OR"},
        {"SELECT 'abc FROM DUAL", "unterminated"},
        {"BEGIN FOR I IN 1..2 LOOP NULL; END LOOP; END;", "loops"},
    };
    for (const auto& c : cases) {
        try {
            db_->Prepare(c.Sql)->Execute();
            ADD_FAILURE() << "accepted: " << c.Sql;
        } catch (const db::EDbError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Word), std::string::npos) << e.what();
        }
    }
}

TEST_F(EngineTest, SetRoleIsNeverEchoedNorKept) {
    size_t before = db_->CachedTranslations();
    db_->Execute("SET ROLE ZEPRA_USER IDENTIFIED BY \"s3gr3d0 'x\"");
    EXPECT_EQ(db_->CachedTranslations(), before);
    EXPECT_EQ(db_->Translate("  set role ZEPRA_USER identified by s3gr3d0").find("s3gr3d0"), std::string::npos);
}

// Result columns are named as Oracle names them: an unquoted name in upper
// case, a quoted one with capitals as written (accented letters included).
TEST_F(EngineTest, ColumnNamesKeepTheCaseOfQuotedAliases) {
    EXPECT_EQ(dbtest::Header(*db_, "SELECT * FROM (SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", "
                                    "P.ATIVO situacao, P.FOTO \"FOTO_PRODUTO\", 1 \"Um\" FROM ZEPRA_VEN.PRODUTO P) X"),
              "Código|Descrição|SITUACAO|FOTO_PRODUTO|Um");
}

TEST_F(EngineTest, StatementsAreCachedByText) {
    const std::string sql = "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C";
    size_t before = db_->CachedTranslations();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Rows(*db_, sql, {{"C", 10.0}}), std::vector<std::string>{"Picanha"});
    EXPECT_EQ(db_->CachedTranslations(), before + 1);
    // Two open statements of one text do not share their cursor.
    auto a = db_->Prepare("SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL ORDER BY 1");
    auto b = db_->Prepare("SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL ORDER BY 1");
    a->Execute();
    b->Execute();
    ASSERT_TRUE(a->Next());
    ASSERT_TRUE(a->Next());
    ASSERT_TRUE(b->Next());
    EXPECT_EQ(a->ColumnInt64(0), 20);
    EXPECT_EQ(b->ColumnInt64(0), 10);
}

TEST_F(EngineTest, AQueryOnAWholeUniqueKeyIsKnownToGiveOneRowAtMost) {
    db_->Execute("CREATE TABLE ZEPRA.CHAVES (ID NUMBER PRIMARY KEY, A NUMBER NOT NULL, B VARCHAR2(10) NOT NULL, "
                 "C VARCHAR2(10), D NUMBER, CONSTRAINT CHAVES_AB UNIQUE (A, B))");
    db_->Execute("CREATE UNIQUE INDEX ZEPRA.CHAVES_C ON ZEPRA.CHAVES (C)");
    db_->Execute("CREATE INDEX ZEPRA.CHAVES_D ON ZEPRA.CHAVES (D)");
    db_->Execute("CREATE TABLE ZEPRA.CHAVES_ROWID (N INTEGER PRIMARY KEY, E NUMBER)");
    // Keys SQLite holds that the engine's DDL does not write: one partial,
    // one comparing without regard to case where the column does not.
    ASSERT_EQ(sqlite3_exec(db_->Handle(),
                           "CREATE TABLE ZEPRA__CHAVES_RAW (P TEXT, Q TEXT, R TEXT COLLATE NOCASE UNIQUE);"
                           "CREATE UNIQUE INDEX ZEPRA__CHAVES_RAW_P ON ZEPRA__CHAVES_RAW (P) WHERE P <> 'x';"
                           "CREATE UNIQUE INDEX ZEPRA__CHAVES_RAW_Q ON ZEPRA__CHAVES_RAW (Q COLLATE NOCASE)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    db_->InvalidateCaches();
    db_->Execute("CREATE VIEW ZEPRA.CHAVES_V AS SELECT ID, A FROM ZEPRA.CHAVES");
    struct Case {
        const char* sql;
        bool oneRow;
    };
    const Case cases[] = {
        {"SELECT A FROM ZEPRA.CHAVES WHERE ID = :ID", true},
        {"SELECT K.A FROM ZEPRA.CHAVES K WHERE K.ID = 5 AND K.D > :D", true},
        {"SELECT A FROM ZEPRA.CHAVES WHERE (:ID = ID)", true},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE B = :B AND A = -:A", true},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE C = 'x'", true},
        {"SELECT E FROM ZEPRA.CHAVES_ROWID WHERE N = :N", true},
        {"SELECT R FROM ZEPRA.CHAVES_RAW WHERE R = :R", true},
        // Part of a key, a key against the row, a choice between values, or no key.
        {"SELECT ID FROM ZEPRA.CHAVES WHERE A = :A", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE ID = D", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE ID = :ID + D", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE ID = :ID OR D = 1", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE ID IN (1, 2)", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE D = :D", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE ID > :ID", false},
        // A text key compared with a number is converted, so '1' and '01' both match.
        {"SELECT ID FROM ZEPRA.CHAVES WHERE C = 1", false},
        // More than the one table, a set operator, grouping, a view.
        {"SELECT K.ID FROM ZEPRA.CHAVES K, ZEPRA.CHAVES_ROWID R WHERE K.ID = 1 AND R.N = 1", false},
        {"SELECT K.ID FROM ZEPRA.CHAVES K JOIN ZEPRA.CHAVES_ROWID R ON R.N = K.ID WHERE K.ID = 1", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE ID = 1 UNION ALL SELECT ID FROM ZEPRA.CHAVES WHERE ID = 1", false},
        {"SELECT ID FROM ZEPRA.CHAVES WHERE ID = 1 GROUP BY ID", false},
        {"SELECT A FROM ZEPRA.CHAVES_V WHERE ID = 1", false},
        // A partial index, and one that compares otherwise than the column.
        {"SELECT P FROM ZEPRA.CHAVES_RAW WHERE P = 'a'", false},
        {"SELECT Q FROM ZEPRA.CHAVES_RAW WHERE Q = 'a'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(db_->Prepare(c.sql)->AtMostOneRow(), c.oneRow);
    }
}

TEST_F(EngineTest, DdlKeepsOracleTypesAndPlacesSideTables) {
    db_->Execute("CREATE TABLE ZEPRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO NUMBER(10) NOT NULL, NOME_RECURSO VARCHAR2(100), "
                 "PONTEIRO_INTEGRACAO DATE, JSON CLOB, ARQUIVO LONG RAW, VALOR NUMBER(15,4) DEFAULT 0, "
                 "CONSTRAINT PK_INTEGRACAO_RECURSO PRIMARY KEY (ID_INTEGRACAO_RECURSO))");
    db_->Execute("ALTER TABLE ZEPRA_MAT.INTEGRACAO_RECURSO ADD (ATIVO NUMBER(1) DEFAULT 1)");
    db_->Execute("INSERT INTO ZEPRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, NOME_RECURSO) VALUES (1, 'Produtos')");
    auto st = db_->Prepare("SELECT * FROM ZEPRA_MAT.INTEGRACAO_RECURSO");
    std::vector<std::string> types;
    for (int i = 0; i < st->ColumnCount(); ++i) types.push_back(st->Column(i).DeclType);
    EXPECT_EQ(types, (std::vector<std::string>{"NUMBER(10)", "VARCHAR2(100)", "DATE", "CLOB", "LONG RAW", "NUMBER(15,4)", "NUMBER(1)"}));
    EXPECT_EQ(Rows(*db_, "SELECT VALOR, ATIVO FROM ZEPRA_MAT.INTEGRACAO_RECURSO"), std::vector<std::string>{"0|1"});
    // The log table was created in the side file.
    EXPECT_NE(db_->Translate("SELECT * FROM ZEPRA_MAT.INTEGRACAO_LOG").find("zside.ZEPRA_MAT__INTEGRACAO_LOG"), std::string::npos);
    db_->Execute("CREATE UNIQUE INDEX ZEPRA_MAT.UK_RECURSO ON ZEPRA_MAT.INTEGRACAO_RECURSO (NOME_RECURSO)");
    EXPECT_EQ(OraCodeOf("INSERT INTO ZEPRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, NOME_RECURSO) VALUES (2, 'Produtos')"), 1);
    db_->Execute("DROP INDEX ZEPRA_MAT.UK_RECURSO");
    db_->Execute("DROP TABLE ZEPRA_MAT.INTEGRACAO_RECURSO");
    EXPECT_EQ(OraCodeOf("SELECT * FROM ZEPRA_MAT.INTEGRACAO_RECURSO"), 942);
    db_->Execute("CREATE OR REPLACE VIEW ZEPRA_VEN.V_PRODUTO AS SELECT 1 X FROM DUAL");
    EXPECT_EQ(Rows(*db_, "SELECT X FROM ZEPRA_VEN.V_PRODUTO"), std::vector<std::string>{"1"});
    db_->Execute("DROP VIEW ZEPRA_VEN.V_PRODUTO");
}

TEST_F(EngineTest, ForeignKeysAreEnforced) {
    db_->Execute("CREATE TABLE ZEPRA_MAT.FAMILIA (CODIGO_FAMILIA NUMBER PRIMARY KEY)");
    db_->Execute("CREATE TABLE ZEPRA_MAT.LINHA (CODIGO_LINHA NUMBER PRIMARY KEY, CODIGO_FAMILIA NUMBER REFERENCES ZEPRA_MAT.FAMILIA(CODIGO_FAMILIA))");
    EXPECT_EQ(OraCodeOf("INSERT INTO ZEPRA_MAT.LINHA VALUES (1, 7)"), 2291);
    db_->Execute("CREATE TABLE ZEPRA_MAT.GRUPO (CODIGO_GRUPO NUMBER PRIMARY KEY, CODIGO_FAMILIA NUMBER, "
                 "FOREIGN KEY (CODIGO_FAMILIA) REFERENCES ZEPRA_MAT.FAMILIA (CODIGO_FAMILIA))");
    db_->Execute("INSERT INTO ZEPRA_MAT.FAMILIA VALUES (1)");
    db_->Execute("INSERT INTO ZEPRA_MAT.GRUPO VALUES (1, 1)");
    EXPECT_EQ(OraCodeOf("INSERT INTO ZEPRA_MAT.GRUPO VALUES (2, 9)"), 2291);
    EXPECT_EQ(OraCodeOf("DELETE ZEPRA_MAT.FAMILIA WHERE CODIGO_FAMILIA = 1"), 2292);
}

// A parent's own rows go with it in the same statement; a row of another
// record that still refers to one of them refuses the whole delete.
TEST_F(EngineTest, DeleteActionsOfReferences) {
    db_->Execute("CREATE TABLE ZEPRA_PCP.FICHA (ID NUMBER PRIMARY KEY)");
    db_->Execute("CREATE TABLE ZEPRA_PCP.ITEM (ID NUMBER PRIMARY KEY, "
                 "ID_FICHA NUMBER NOT NULL REFERENCES ZEPRA_PCP.FICHA (ID) ON DELETE CASCADE, "
                 "ID_COMPONENTE NUMBER, ID_COR NUMBER, "
                 "CONSTRAINT FK_COMPONENTE FOREIGN KEY (ID_COMPONENTE) REFERENCES ZEPRA_PCP.FICHA (ID))");
    db_->Execute("CREATE TABLE ZEPRA_PCP.NOTA (ID NUMBER PRIMARY KEY, "
                 "ID_ITEM NUMBER, FOREIGN KEY (ID_ITEM) REFERENCES ZEPRA_PCP.ITEM (ID) ON DELETE SET NULL)");
    db_->Execute("INSERT INTO ZEPRA_PCP.FICHA VALUES (1)");
    db_->Execute("INSERT INTO ZEPRA_PCP.FICHA VALUES (2)");
    db_->Execute("INSERT INTO ZEPRA_PCP.ITEM VALUES (10, 1, NULL, NULL)");
    db_->Execute("INSERT INTO ZEPRA_PCP.ITEM VALUES (11, 1, NULL, NULL)");
    db_->Execute("INSERT INTO ZEPRA_PCP.ITEM VALUES (20, 2, 1, NULL)");
    db_->Execute("INSERT INTO ZEPRA_PCP.NOTA VALUES (1, 10)");
    // Sheet 2's item refers to sheet 1: nothing of sheet 1 goes.
    EXPECT_EQ(OraCodeOf("DELETE ZEPRA_PCP.FICHA WHERE ID = 1"), 2292);
    EXPECT_EQ(Rows(*db_, "SELECT COUNT(*) FROM ZEPRA_PCP.ITEM WHERE ID_FICHA = 1"), std::vector<std::string>{"2"});
    db_->Execute("DELETE ZEPRA_PCP.FICHA WHERE ID = 2");
    db_->Execute("DELETE ZEPRA_PCP.FICHA WHERE ID = 1");
    EXPECT_EQ(Rows(*db_, "SELECT COUNT(*) FROM ZEPRA_PCP.ITEM"), std::vector<std::string>{"0"});
    EXPECT_EQ(Rows(*db_, "SELECT NVL(TO_CHAR(ID_ITEM), '-') FROM ZEPRA_PCP.NOTA"), std::vector<std::string>{"-"});
}

// A bind tested for NULL, as the screens' DECODE(:X, NULL, 0, :X) does,
// whether it holds NULL, a number or a text.
TEST_F(EngineTest, ABindTestedForNullTakesAnyValue) {
    const struct {
        db::Value X;
        std::string Decode, Tested;
    } cases[] = {
        {db::Value(), "0", "1|1"},
        {db::Value(7), "7", "0|0"},
        {db::Value("12"), "12", "0|0"},
        {db::Value(""), "0", "1|1"},
    };
    for (const auto& c : cases) {
        const std::string what = c.X.IsNull() ? "NULL" : c.X.AsText();
        EXPECT_EQ(Rows(*db_, "SELECT DECODE(:X, NULL, 0, :X) FROM DUAL", {{"X", c.X}}), std::vector<std::string>{c.Decode})
            << what;
        EXPECT_EQ(Rows(*db_, "SELECT CASE WHEN :X IS NULL THEN 1 ELSE 0 END, DECODE(1, 1, NVL2(:X, 0, 1)) FROM DUAL",
                       {{"X", c.X}}),
                  std::vector<std::string>{c.Tested})
            << what;
        db_->Execute("UPDATE ZEPRA_VEN.PRODUTO SET ID_CLASSIFICACAO_FISCAL = DECODE(:X, NULL, 0, :X) WHERE SEQUENCIAL_PRODUTO = 1",
                     {{"X", c.X}});
        EXPECT_EQ(Rows(*db_, "SELECT ID_CLASSIFICACAO_FISCAL FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1"),
                  std::vector<std::string>{c.Decode})
            << what;
        EXPECT_EQ(Rows(*db_, "SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO WHERE :X IS NULL OR SEQUENCIAL_PRODUTO = :X",
                       {{"X", c.X}}).size(),
                  1u)
            << what;
    }
}

TEST_F(EngineTest, BlobsRoundTrip) {
    db::Blob photo = {0, 1, 2, 255, 'x'};
    auto st = db_->Prepare("UPDATE ZEPRA_VEN.PRODUTO SET FOTO = :FOTO WHERE SEQUENCIAL_PRODUTO = 1");
    st->SetParam("FOTO", photo);
    st->Execute();
    auto q = db_->Prepare("SELECT FOTO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1");
    q->Execute();
    ASSERT_TRUE(q->Next());
    EXPECT_EQ(q->ColumnBlob(0), photo);
    EXPECT_EQ(q->ColumnValue(0).AsBlob(), photo);
}

// Text functions read a BLOB's bytes as text (a byte that is no character
// of UTF-8 is one substitute character; a zero byte is one character too),
// LENGTH of a BLOB counts its bytes, and a number where a text goes reads
// as Oracle writes it.
TEST_F(EngineTest, TextFunctionsReadBlobsAndNumbersAsText) {
    const db::Blob file = {'%', 'P', 'D', 'F', 0, 'x', 0xFF, 0xC3, 0xA7};  // ... "ç"
    auto st = db_->Prepare("UPDATE ZEPRA_VEN.PRODUTO SET FOTO = :FOTO WHERE SEQUENCIAL_PRODUTO = 1");
    st->SetParam("FOTO", file);
    st->Execute();
    EXPECT_EQ(Rows(*db_, "SELECT SUBSTR(FOTO, 1, 4), LENGTH(FOTO), INSTR(FOTO, 'x'), LENGTH(SUBSTR(FOTO, 1, 6)), "
                         "SUBSTR(FOTO, 8), UPPER(SUBSTR(FOTO, 1, 4)) FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1"),
              std::vector<std::string>{"%PDF|9|6|6|ç|%PDF"});
    EXPECT_EQ(Rows(*db_, "SELECT LPAD(NVL(MAX(SEQUENCIAL_PRODUTO), 0), 3, '0'), RPAD(SEQUENCIAL_PRODUTO + 40, 4, '*'), "
                         "SUBSTR(12345, 2, 3), INSTR(12345, 34), LENGTH(12345), LPAD(:N, 4, '0') "
                         "FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 3 GROUP BY SEQUENCIAL_PRODUTO",
                   {{"N", db::Value(7.0)}}),
              std::vector<std::string>{"003|43**|234|3|5|0007"});
}

// A bind that the statement only tests for NULL, alone or before its other
// uses, reads as a text: NULL (or '') is NULL, anything else is not.
TEST_F(EngineTest, ABindTestedForNullReadsAsText) {
    const char* sql = "SELECT CASE WHEN :P IS NULL THEN 0 ELSE TO_NUMBER(:P) + 1 END R, "
                      "(SELECT COUNT(*) FROM DUAL WHERE :Q IS NOT NULL) Q FROM DUAL";
    const struct {
        db::Value P, Q;
        const char* Row;
    } cases[] = {
        {db::Value(), db::Value(), "0|0"},
        {db::Value(std::string()), db::Value(std::string()), "0|0"},
        {db::Value(std::string("4")), db::Value(std::string("x")), "5|1"},
        {db::Value(4.0), db::Value(1.0), "5|1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows(*db_, sql, {{"P", c.P}, {"Q", c.Q}}), std::vector<std::string>{c.Row}) << c.Row;
}

TEST_F(EngineTest, ServerFunctionsSeeTheirSession) {
    auto registry = std::make_shared<db::FunctionRegistry>();
    registry->RegisterFunction("ZEPRA.PKG_ZEPRA.GET_EMPRESA", [](db::Session& s, const std::vector<db::Value>&) {
        return db::Value(s.Company);
    });
    auto o = dbtest::TestOptions(registry);
    auto a = db::Connection::OpenMemory(o);
    auto b = a->OpenAnother();
    a->GetSession().Company = 2;
    b->GetSession().Company = 5;
    EXPECT_EQ(Rows(*a, "SELECT ZEPRA.PKG_ZEPRA.GET_EMPRESA FROM DUAL"), std::vector<std::string>{"2"});
    EXPECT_EQ(Rows(*b, "SELECT ZEPRA.PKG_ZEPRA.GET_EMPRESA FROM DUAL"), std::vector<std::string>{"5"});
    // A function registered after the connection opened is found.
    registry->RegisterFunction("ZEPRA.F_DOBRO", [](db::Session&, const std::vector<db::Value>& v) {
        return db::Value(v.at(0).AsDouble() * 2);
    }, 1, 1, true);
    EXPECT_EQ(Rows(*a, "SELECT ZEPRA.F_DOBRO(21) FROM DUAL"), std::vector<std::string>{"42"});
}

}  // namespace

namespace {

// A sequence value drawn inside a write transaction is either committed by
// the autocommit helper or reported as an error: never handed out twice.
TEST(EngineSequences, NextValInsideAWriteTransactionIsNeverRepeated) {
    auto o = dbtest::TestOptions(dbtest::TestRegistry());
    o.BusyTimeoutMs = 200;
    auto conn = db::Connection::OpenMemory(o);
    conn->Execute("CREATE TABLE ZEPRA.T_SEQ (ID NUMBER PRIMARY KEY)");
    conn->Execute("CREATE SEQUENCE ZEPRA.SQ_T_SEQ");
    conn->StartTransaction();
    for (int i = 0; i < 3; ++i) {
        try {
            conn->Execute("INSERT INTO ZEPRA.T_SEQ (ID) VALUES (ZEPRA.SQ_T_SEQ.NEXTVAL)");
        } catch (const db::EDbError& e) {
            EXPECT_NE(e.OraCode, 1) << e.what();  // never a duplicate key
        }
    }
    conn->Rollback();
}

// Texts that differ only in their numbers share one translation where the
// numbers are only compared; every other number keeps its own. Each text
// must run as if translated alone: same SQLite text, columns and rows.
TEST_F(EngineTest, TextsOfOneShapeRunAsIfTranslatedAlone) {
    using Text = std::function<std::string(int)>;
    const auto n = [](int k) { return std::to_string(k); };
    const Text shapes[] = {
        [&](int k) { return "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = " + n(k); },
        [&](int k) { return "SELECT NOME FROM ZEPRA_MAT.MATERIAL M WHERE " + n(k) + " <= M.CODIGO_MATERIAL ORDER BY 1"; },
        [&](int k) { return "SELECT (SELECT COUNT(*) FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL < " + n(k) + ") N FROM DUAL"; },
        [&](int k) { return "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE NOME <> '" + n(k) + "' AND CODIGO_MATERIAL > " + n(k); },
        [&](int k) { return "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE ROWNUM <= " + n(k % 4); },
        [&](int k) { return "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE ROWNUM = " + n(k % 3); },
        [&](int k) { return "SELECT CASE WHEN CODIGO_MATERIAL > " + n(k) + " THEN 'A' ELSE 'B' END FROM ZEPRA_MAT.MATERIAL ORDER BY 1"; },
        [&](int k) { return "SELECT SUBSTR(NOME, 1, " + n(k % 5 + 1) + ") PARTE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL >= " + n(k); },
        [&](int k) { return "SELECT NOME, CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL > " + n(k) + " ORDER BY " + n(k % 2 + 1); },
        [&](int k) { return "SELECT COUNT(*) FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL IN (" + n(k) + ", 20)"; },
        [&](int k) { return "SELECT T" + n(k % 2) + ".NOME FROM ZEPRA_MAT.MATERIAL T" + n(k % 2) + " WHERE T" + n(k % 2) + ".CODIGO_MATERIAL = 10"; },
        [&](int k) { return "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE PESO < " + n(k % 3) + ".5 AND CODIGO_MATERIAL = " + n(k); },
        [&](int k) { return "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE DATA_CADASTRO > TO_DATE('01/01/2024', 'DD/MM/YYYY') - " + n(k); },
    };
    const int numbers[] = {10, 20, 30, 1, 0, 25, 100, 9};
    auto alone = db_->OpenAnother();
    for (const Text& shape : shapes) {
        for (int k : numbers) {
            const std::string sql = shape(k);
            auto shared = db_->Prepare(sql);
            alone->InvalidateCaches();
            auto own = alone->Prepare(sql);
            EXPECT_EQ(shared->Text(), sql);
            EXPECT_EQ(std::string(sqlite3_sql(shared->Handle())), db_->Translate(sql)) << sql;
            ASSERT_EQ(shared->ColumnCount(), own->ColumnCount()) << sql;
            for (int i = 0; i < own->ColumnCount(); ++i) {
                EXPECT_EQ(shared->Column(i).Name, own->Column(i).Name) << sql;
                EXPECT_EQ(shared->Column(i).DeclType, own->Column(i).DeclType) << sql;
            }
            alone->InvalidateCaches();
            EXPECT_EQ(Rows(*db_, sql), Rows(*alone, sql)) << sql;
        }
    }
    // The first shape served most of its texts (the second text makes it).
    // A query text met for the first time is not kept; the second time it is.
    db_->InvalidateCaches();
    const size_t before = db_->TranslationsFromShapes();
    for (int k : numbers) db_->Prepare(shapes[0](k));
    EXPECT_EQ(db_->TranslationsFromShapes() - before, std::size(numbers) - 2);
    EXPECT_EQ(db_->CachedTranslations(), 0u);
    EXPECT_EQ(Rows(*db_, shapes[0](30)), std::vector<std::string>{"Osso"});
    EXPECT_EQ(db_->CachedTranslations(), 1u);
    // A statement that changes rows keeps its own numbers too.
    for (int k : {10, 20, 30, 999}) {
        auto st = db_->Prepare("UPDATE ZEPRA_MAT.MATERIAL SET PESO = PESO WHERE CODIGO_MATERIAL = " + n(k));
        st->Execute();
        EXPECT_EQ(st->RowsAffected(), k < 999 ? 1 : 0) << k;
    }
}

// SQLite's memory, as the engine sets it up for its connections: page-sized
// blocks (kept apart from the heap) hold what was written into them through
// growing, shrinking and being taken again, and never overlap.
TEST_F(EngineTest, SqliteBlocksOfEverySizeKeepTheirContent) {
    auto fill = [](void* p, int size, int seed) {
        auto* b = static_cast<unsigned char*>(p);
        for (int i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(seed * 31 + i);
    };
    auto holds = [](const void* p, int size, int seed) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (int i = 0; i < size; ++i)
            if (b[i] != static_cast<unsigned char>(seed * 31 + i)) return false;
        return true;
    };
    // {first size, size after realloc}: page-sized to smaller, larger and page-sized, and the heap's sizes.
    const int cases[][2] = {{4096, 100}, {4096, 4200}, {4200, 20000}, {4360, 4096}, {100, 4200},
                            {20000, 4096}, {4300, 70000}, {8192, 4300}};
    for (const auto& c : cases) {
        void* p = sqlite3_malloc(c[0]);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(sqlite3_msize(p), static_cast<sqlite3_uint64>(c[0]));
        fill(p, c[0], c[0]);
        void* q = sqlite3_realloc(p, c[1]);
        ASSERT_NE(q, nullptr);
        EXPECT_GE(sqlite3_msize(q), static_cast<sqlite3_uint64>(c[1]));
        EXPECT_TRUE(holds(q, std::min(c[0], c[1]), c[0])) << c[0] << " -> " << c[1];
        sqlite3_free(q);
    }
    // More page-sized blocks than fit in a few megabytes, half given back and taken again.
    std::vector<void*> blocks;
    std::vector<int> sizes;
    for (int i = 0; i < 3000; ++i) {
        sizes.push_back(4096 + i % 300);
        blocks.push_back(sqlite3_malloc(sizes.back()));
        ASSERT_NE(blocks.back(), nullptr);
        fill(blocks.back(), sizes.back(), i);
    }
    for (size_t i = 0; i < blocks.size(); i += 2) sqlite3_free(blocks[i]);
    for (size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i] = sqlite3_malloc(sizes[i]);
        ASSERT_NE(blocks[i], nullptr);
        fill(blocks[i], sizes[i], static_cast<int>(i));
    }
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(holds(blocks[i], sizes[i], static_cast<int>(i))) << i;
    for (void* b : blocks) sqlite3_free(b);
}

}  // namespace

namespace {

// A file system that runs full on request: every write then fails with the
// engine's I/O error and the system's "no space left on device", as the
// writes of the shared-memory and log files do on a full disk.
std::atomic<bool> cheio{false};
sqlite3_vfs* real = nullptr;

struct TArquivoCheio {
    sqlite3_file Base;
    sqlite3_file* Real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<TArquivoCheio*>(f)->Real; }
const sqlite3_io_methods* M(sqlite3_file* f) { return Real(f)->pMethods; }

const sqlite3_io_methods* MetodosCheio() {
    static sqlite3_io_methods metodos;
    if (metodos.iVersion) return &metodos;
    metodos.iVersion = 3;
    metodos.xClose = [](sqlite3_file* f) { return M(f)->xClose(Real(f)); };
    metodos.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return M(f)->xRead(Real(f), b, n, o); };
    metodos.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (!cheio) return M(f)->xWrite(Real(f), b, n, o);
        errno = ENOSPC;  // as the failed system call leaves it
        return SQLITE_IOERR_WRITE;
    };
    metodos.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return M(f)->xTruncate(Real(f), n); };
    metodos.xSync = [](sqlite3_file* f, int flags) { return M(f)->xSync(Real(f), flags); };
    metodos.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return M(f)->xFileSize(Real(f), n); };
    metodos.xLock = [](sqlite3_file* f, int l) { return M(f)->xLock(Real(f), l); };
    metodos.xUnlock = [](sqlite3_file* f, int l) { return M(f)->xUnlock(Real(f), l); };
    metodos.xCheckReservedLock = [](sqlite3_file* f, int* r) { return M(f)->xCheckReservedLock(Real(f), r); };
    metodos.xFileControl = [](sqlite3_file* f, int op, void* a) { return M(f)->xFileControl(Real(f), op, a); };
    metodos.xSectorSize = [](sqlite3_file* f) { return M(f)->xSectorSize(Real(f)); };
    metodos.xDeviceCharacteristics = [](sqlite3_file* f) { return M(f)->xDeviceCharacteristics(Real(f)); };
    metodos.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** m) {
        return M(f)->xShmMap(Real(f), p, s, e, m);
    };
    metodos.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return M(f)->xShmLock(Real(f), o, n, fl); };
    metodos.xShmBarrier = [](sqlite3_file* f) { M(f)->xShmBarrier(Real(f)); };
    metodos.xShmUnmap = [](sqlite3_file* f, int d) { return M(f)->xShmUnmap(Real(f), d); };
    metodos.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return M(f)->xFetch(Real(f), o, n, p); };
    metodos.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return M(f)->xUnfetch(Real(f), o, p); };
    return &metodos;
}

void RegistrarDiscoCheio() {
    static sqlite3_vfs vfs;
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "zp_cheio";
    vfs.szOsFile = static_cast<int>(sizeof(TArquivoCheio)) + real->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename nome, sqlite3_file* f, int flags, int* saida) {
        auto* a = reinterpret_cast<TArquivoCheio*>(f);
        a->Real = reinterpret_cast<sqlite3_file*>(a + 1);
        a->Base.pMethods = nullptr;
        const int rc = real->xOpen(real, nome, a->Real, flags, saida);
        if (a->Real->pMethods) a->Base.pMethods = MetodosCheio();
        return rc;
    };
    vfs.xGetLastError = [](sqlite3_vfs*, int n, char* texto) {
        return cheio ? ENOSPC : real->xGetLastError(real, n, texto);
    };
    sqlite3_vfs_register(&vfs, 0);
}

// An I/O error of a full disk says that the disk is full, as a write that
// found no room does, whatever the engine's own code for it.
TEST(EngineDiskFull, AnIoErrorOfAFullDiskSaysTheDiskIsFull) {
    RegistrarDiscoCheio();
    const auto dir = dbtest::FreshDir("zp_db_cheio");
    auto o = dbtest::TestOptions(dbtest::TestRegistry());
    o.Path = "file:" + (dir / "cheio.db").string() + "?vfs=zp_cheio";
    o.SidePath = "file:" + (dir / "cheio.db-side").string() + "?vfs=zp_cheio";
    {
        auto c = db::Connection::Open(o);
        c->Execute("CREATE TABLE ZEPRA.T_CHEIO (X NUMBER)");
        cheio = true;
        try {
            c->Execute("INSERT INTO ZEPRA.T_CHEIO (X) VALUES (1)");
            ADD_FAILURE() << "the insert went through on a full disk";
        } catch (const db::EDbError& e) {
            EXPECT_NE(std::string(e.what()).find("database or disk is full"), std::string::npos) << e.what();
        }
        cheio = false;
        EXPECT_EQ(Rows(*c, "SELECT COUNT(*) FROM ZEPRA.T_CHEIO"), std::vector<std::string>{"0"});
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
