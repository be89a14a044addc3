// Sessions and database components: the database bound to the host's
// open connection (found by name without regard to case, refused when the
// connection is another session's), a database that logs in by itself and
// runs AfterConnect, transactions shared with the host, and the autocommit
// second session that commits while the host holds a write transaction.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/DBTables.h"
#include "platform/db/FireDAC.h"
#include "platform/db/Servers.h"
#include "platform/rtl/Format.h"
#include "tests/db/Fixture.h"

namespace {

using namespace db;

// Queries reach a connection by looking up a database name within a session, and these tests
// follow that path through bound handles and through logins of the component's own. One fixture
// borrows the host's connection for the binding, lookup and transaction rules; the other builds
// its database in a file and registers it as a server, so that a second session can log in beside
// the host. Components belong to an owner and are freed with it unless a test frees them first.
// Expected failures are compared by message, and a call that does not throw yields "(no error)",
// so a missing failure shows up as a mismatch.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

class SessionTest : public ::testing::Test {
protected:
    // Nothing connects here: the caller binds a handle or calls Open. The component name is what
    // prefixes error messages ("Database1: ..."), while the database name is what queries look up.
    TDatabase* NewDatabase(const std::string& name, const std::string& databaseName) {
        auto* d = ui::Create<TDatabase>(&owner_);
        d->SetName(name);
        d->SetDatabaseName(databaseName);
        d->SetDriverName("ORACLE");
        d->SetLoginPrompt(false);
        return d;
    }
    TQuery* NewQuery(const std::string& databaseName, const std::string& sql) {
        auto* q = ui::Create<TQuery>(&owner_);
        q->SetDatabaseName(databaseName);
        q->SQL().SetText(sql);
        return q;
    }
    // Reads the first field of the first row as field text, so numbers carry a decimal comma. The
    // query is freed afterwards and does not stay among the database's open datasets, which
    // DataSetCount would count.
    std::string One(const std::string& databaseName, const std::string& sql) {
        TQuery* q = NewQuery(databaseName, sql);
        q->Open();
        std::string v = q->Fields(0)->AsString();
        q->Free();
        return v;
    }

    ui::TComponent owner_{nullptr};
    std::shared_ptr<Connection> host_ = dbtest::FixtureDatabase();
};

TEST_F(SessionTest, TheHostsHandleIsFoundByNameWithoutRegardToCase) {
    TDatabase* db1 = NewDatabase("Database1", "Data_Base");
    int connects = 0;
    db1->AfterConnect = [&](rtl::TObject*) { ++connects; };
    db1->SetHandle(host_.get());
    EXPECT_TRUE(db1->Connected());
    EXPECT_EQ(db1->Handle(), host_.get());
    EXPECT_EQ(connects, 0);  // binding opens no connection of its own
    EXPECT_EQ(DefaultSession().FindDatabase("DATA_BASE"), db1);

    // The queries see the host's open transaction.
    host_->StartTransaction();
    // The change is not committed, so reading 'Na transacao' below shows that each query runs on
    // the host's own connection and not on another one to the same data.
    host_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Na transacao' WHERE CODIGO_MATERIAL = 10");
    EXPECT_TRUE(db1->InTransaction());
    for (const char* name : {"Data_Base", "data_base", "Data_base"})
        EXPECT_EQ(One(name, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), "Na transacao") << name;

    TQuery* a = NewQuery("data_base", "SELECT 1 FROM DUAL");
    TQuery* b = NewQuery("DATA_BASE", "SELECT 2 FROM DUAL");
    a->Open();
    b->Open();
    // The queries made by One were freed, so just a and b are counted.
    EXPECT_EQ(db1->DataSetCount(), 2);
    db1->CloseDataSets();
    EXPECT_FALSE(a->Active() || b->Active());
    EXPECT_EQ(db1->DataSetCount(), 0);

    // Unbinding closes the datasets and leaves the host's connection as it was.
    a->Open();
    db1->SetHandle(nullptr);
    EXPECT_FALSE(db1->Connected());
    EXPECT_FALSE(a->Active());
    EXPECT_TRUE(host_->InTransaction());
    db1->Params().SetText("SERVER NAME=\nLANGUAGE=2\n");
    EXPECT_EQ(db1->Params().Values("LANGUAGE"), "2");
    rtl::TStringList replaced;
    replaced.Add("DEFAULT COMPANY=3");
    // The whole list is replaced, not merged: two lines become one, and the server name goes with
    // them. The open below therefore has nothing to log in to.
    db1->SetParams(replaced);
    EXPECT_EQ(db1->Params().Count(), 1);
    // Without a handle the database tries a login of its own, which has no server.
    try {
        a->Open();
        ADD_FAILURE() << "opened without a connection";
    } catch (const EDbError& e) {
        EXPECT_EQ(e.OraCode, 12154);
    }
    // An unknown name fails at the lookup, before any login is tried, so the message names the
    // database and carries no server error.
    EXPECT_EQ(ErrorOf([&] { NewQuery("Outra_Base", "SELECT 1 FROM DUAL")->Open(); }), "Database 'Outra_Base' not found");

    db1->SetHandle(host_.get());
    EXPECT_EQ(One("Data_Base", "SELECT COUNT(*) FROM DUAL"), "1");
    // Freeing the component detaches it; the host keeps its connection and transaction.
    db1->Free();
    EXPECT_TRUE(host_->InTransaction());
    host_->Rollback();
    // The rollback brings back the name from before the test's first update, so neither unbinding,
    // binding again nor freeing the component committed anything on the way.
    EXPECT_EQ(dbtest::Rows(*host_, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"),
              std::vector<std::string>{"Picanha"});
}

// A query opened again finds its database and runs on its connection as a
// first open would: after the database is unbound, bound to another
// connection, closed beside a connected one of the same name, or freed.
// A closed query keeps no connection alive.
TEST_F(SessionTest, ReopeningFindsTheDatabaseAndConnectionAFirstOpenWould) {
    // Each call gives a separate fixture database whose material 10 carries its own name, so the
    // name a query reads tells which connection served it.
    auto connectionWith = [](const std::string& name) {
        auto c = dbtest::FixtureDatabase();
        c->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = :N WHERE CODIGO_MATERIAL = 10", {{"N", name}});
        return c;
    };
    auto first = connectionWith("Primeira");
    std::weak_ptr<Connection> firstGone = first;
    TDatabase* d = NewDatabase("DbReopen", "Base_Reopen");
    d->SetHandle(first.get());
    TQuery* q = NewQuery("Base_Reopen", "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C");
    // Closes first, so every call is a real reopen of the same text; closing a query that is
    // already closed does no harm.
    auto read = [&] {
        q->Close();
        q->ParamByName("C")->SetAsInteger(10);
        q->Open();
        return q->Fields(0)->AsString();
    };
    EXPECT_EQ(read(), "Primeira");
    EXPECT_EQ(read(), "Primeira");
    q->Close();
    d->SetHandle(nullptr);
    first.reset();
    // The weak pointer expires only when no owner is left, so a closed query or an unbound
    // database that still held the connection would fail here.
    EXPECT_TRUE(firstGone.expired());

    auto second = connectionWith("Segunda");
    d->SetHandle(second.get());
    EXPECT_EQ(read(), "Segunda");

    // Closed, with another database of the same name connected: that one serves.
    auto third = connectionWith("Terceira");
    TDatabase* other = NewDatabase("DbReopen2", "base_reopen");
    q->Close();
    // The first database has to let go of its connection before the other binds: two connected
    // databases of one session may not share a name, and case does not tell them apart.
    d->Close();
    other->SetHandle(third.get());
    EXPECT_EQ(read(), "Terceira");
    // The query ran on d before, yet the lookup is made again at the open and finds the connected
    // one.
    EXPECT_EQ(q->Database(), other);

    // Freed: the next open finds the one left.
    q->Close();
    other->Free();
    d->SetHandle(second.get());
    EXPECT_EQ(read(), "Segunda");
    q->Close();
    d->Free();
    // Both databases of that name are freed by now, so the lookup must fail instead of using the
    // database the query last ran on.
    EXPECT_EQ(ErrorOf([&] { q->Open(); }), "Database 'Base_Reopen' not found");
}

TEST_F(SessionTest, AHandleOfAnotherSessionIsRefused) {
    auto* other = ui::Create<TSession>(&owner_, "Outra");
    EXPECT_EQ(FindSession("OUTRA"), other);
    EXPECT_EQ(FindSession(""), &DefaultSession());
    auto second = host_->OpenAnother();
    TDatabase* theirs = NewDatabase("Deles", "Data_Base");
    // The session is set before the handle, because binding is what ties the connection to the
    // database's session. From then on the default session may not take it.
    theirs->SetSessionName("Outra");
    theirs->SetHandle(second.get());
    EXPECT_EQ(other->FindDatabase("data_base"), theirs);

    TDatabase* db1 = NewDatabase("Database1", "Data_Base");
    EXPECT_EQ(ErrorOf([&] { db1->SetHandle(second.get()); }), "Database1: Database handle owned by a different session");
    // A refused bind leaves the component unconnected but usable: the next line binds it to the
    // host's connection.
    EXPECT_FALSE(db1->Connected());
    db1->SetHandle(host_.get());
    // Queries find the database of their own session.
    host_->Execute("UPDATE ZEPRA_MAT.ESTADO SET NOME = 'SP' WHERE UF = 'SP'");
    TQuery* q = NewQuery("Data_Base", "SELECT COUNT(*) FROM ZEPRA_MAT.ESTADO WHERE NOME = 'SP'");
    // Both sessions now have a database called Data_Base, so the session name alone decides which
    // one serves. It is changed while the query is closed and counts at the next open.
    q->SetSessionName("outra");
    q->Open();
    EXPECT_EQ(q->Database(), theirs);
    q->Close();
    q->SetSessionName("Default");
    q->Open();
    EXPECT_EQ(q->Database(), db1);

    TDatabase* twin = NewDatabase("Database2", "DATA_BASE");
    // The names differ only in case and db1 is still connected in the same session, so the second
    // bind is refused. The message keeps the spelling of the refused component.
    EXPECT_EQ(ErrorOf([&] { twin->SetHandle(host_.get()); }), "Database2: Duplicate database name 'DATA_BASE'");
}

TEST_F(SessionTest, TransactionsAreTheConnectionsWhoeverStartedThem) {
    TDatabase* db1 = NewDatabase("Database1", "Data_Base");
    db1->SetHandle(host_.get());
    db1->StartTransaction();
    EXPECT_TRUE(host_->InTransaction());
    db1->Execute("UPDATE ZEPRA_MAT.MATERIAL SET PESO = 9 WHERE CODIGO_MATERIAL = 10");
    db1->Rollback();
    EXPECT_FALSE(host_->InTransaction());
    // The weight is back at 1.5, so a rollback through the component undid the update on the
    // shared connection.
    EXPECT_EQ(One("Data_Base", "SELECT PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), "1,5");

    // A COMMIT inside a block ends the host's transaction for everyone.
    host_->StartTransaction();
    host_->Execute("UPDATE ZEPRA_MAT.MATERIAL SET PESO = 7 WHERE CODIGO_MATERIAL = 10");
    TQuery* block = NewQuery("Data_Base", "BEGIN\n  UPDATE ZEPRA_MAT.NOTA_ENTRADA SET USO_INTERNO = 'S' WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ;\n  COMMIT;\nEND;");
    block->ParamByName("SEQ")->SetAsFloat(100);
    block->ExecSQL();
    // Neither Commit was called: the connection notices that the block itself ended the
    // transaction, and the component reports the connection's state rather than a flag of its own.
    EXPECT_FALSE(host_->InTransaction());
    EXPECT_FALSE(db1->InTransaction());
    auto other = host_->OpenAnother();
    // A separate connection sees committed data only, so the 7 proves that the block's COMMIT also
    // saved the update made before it.
    EXPECT_EQ(dbtest::Rows(*other, "SELECT PESO FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"), std::vector<std::string>{"7"});

    // The database's ApplyUpdates writes several datasets in one transaction, then confirms them.
    TQuery* q = NewQuery("Data_Base", "SELECT UF, NOME FROM ZEPRA_MAT.ESTADO ORDER BY UF");
    auto* upd = ui::Create<TUpdateSQL>(&owner_);
    // :OLD_UF takes the value as it was read and :NOME the edited one, so the row is still found
    // if its key was edited.
    upd->ModifySQL().SetText("UPDATE ZEPRA_MAT.ESTADO SET NOME = :NOME WHERE UF = :OLD_UF");
    q->SetUpdateObject(upd);
    q->SetCachedUpdates(true);
    q->Open();
    // The query stands on its first row by UF, which is PR. With cached updates the Post keeps the
    // change in memory until ApplyUpdates writes it.
    q->Edit();
    q->FieldByName("NOME")->SetAsString("PARANA");
    q->Post();
    db1->ApplyUpdates({q});
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_FALSE(host_->InTransaction());
    EXPECT_EQ(dbtest::Rows(*other, "SELECT NOME FROM ZEPRA_MAT.ESTADO WHERE UF = 'PR'"), std::vector<std::string>{"PARANA"});
}

TEST_F(SessionTest, ALoginOfItsOwnRunsAfterConnect) {
    // The server reuses the host's options, so a login reaches the same data over a connection of
    // its own. The callback refuses a login by throwing, and it looks at the password alone.
    RegisterServer("ZEPRA_TESTE", host_->Options(), [](const std::string&, const std::string& password) {
        if (password != "segredo") throw rtl::Exception("refused");
    });
    TDatabase* login = NewDatabase("Login", "Login_Base");
    login->Params().SetText("SERVER NAME=zepra_teste\nUSER NAME=usuario\nPASSWORD=segredo\nDEFAULT COMPANY=7\n");
    std::vector<std::string> steps;
    // The handler's query finds the database by name, so the component must already count as
    // connected when AfterConnect runs. One query is reused for three statements, each taking
    // effect at its ExecSQL.
    login->AfterConnect = [&](rtl::TObject*) {
        TQuery* q = NewQuery("Login_Base", "SET ROLE ZEPRA_USER IDENTIFIED BY papel");
        q->ExecSQL();
        q->SQL().SetText("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;");
        q->ExecSQL();
        q->SQL().SetText("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;");
        // The company comes from the login's parameters: "7" gives 7, which the session reports
        // below, and a missing or unreadable value would give 1.
        q->ParamByName("empresa")->SetAsFloat(rtl::StrToFloatDef(login->Params().Values("DEFAULT COMPANY"), 1));
        q->ExecSQL();
        q->Free();
        steps.push_back("connected");
    };
    login->Open();
    EXPECT_EQ(steps, std::vector<std::string>{"connected"});
    ASSERT_TRUE(login->Connected());
    EXPECT_NE(login->Handle(), host_.get());
    EXPECT_EQ(login->Handle()->GetSession().Company, 7);
    EXPECT_EQ(One("Login_Base", "select user \"USER\" from dual"), "USUARIO");
    EXPECT_EQ(One("Login_Base", "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 20"), "Costela");
    login->Close();

    // A refused login names no password; a failing AfterConnect leaves it closed.
    login->Params().SetValue("PASSWORD", "errada");
    // The callback's own text is not what the caller gets: the refusal arrives as ORA-01017,
    // Oracle's invalid user name or password error.
    std::string message = ErrorOf([&] { login->Open(); });
    EXPECT_NE(message.find("ORA-01017"), std::string::npos) << message;
    EXPECT_EQ(message.find("errada"), std::string::npos) << message;
    EXPECT_FALSE(login->Connected());
    login->Params().SetValue("PASSWORD", "segredo");
    // Here the login itself succeeds and the handler throws. The exception passes out through
    // Open, and the connection just made must not stay open behind it.
    login->AfterConnect = [](rtl::TObject*) { throw rtl::EDatabaseError("falhou"); };
    EXPECT_THROW(login->Open(), rtl::EDatabaseError);
    EXPECT_FALSE(login->Connected());
    login->Params().SetValue("SERVER NAME", "NAO_EXISTE");
    // The failing handler is still set, but an unknown server stops the open before it can run, so
    // the error is the server's and not 'falhou'.
    EXPECT_NE(ErrorOf([&] { login->Open(); }).find("ORA-12154"), std::string::npos);
    // Registered servers are not tied to the fixture, so the test removes its own; the name is
    // matched without regard to case.
    UnregisterServer("zepra_teste");
    EXPECT_FALSE(ServerRegistered("ZEPRA_TESTE"));
}

class SecondSessionTest : public ::testing::Test {
protected:
    // The fixture is built before the server is registered, so every login finds the tables in
    // place. The database gets a path of its own because two sessions have to open the same file.
    void SetUp() override {
        dir_ = dbtest::FreshDir("zp_fd");
        auto o = dbtest::TestOptions(dbtest::TestRegistry());
        o.Path = (dir_ / "zepra.db").string();
        host_ = Connection::Open(o);
        dbtest::BuildFixture(*host_);
        RegisterServer("ZEPRA_FD", host_->Options());
    }
    // The order matters: the components go first, since they hold connections to the file, then
    // the host's connection, and the directory is removed once nothing has the file open.
    void TearDown() override {
        UnregisterServer("ZEPRA_FD");
        owner_.reset();
        host_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::shared_ptr<Connection> host_;
    // Held by pointer so that TearDown can free the components ahead of the connection; a plain
    // member would live until after TearDown.
    std::unique_ptr<ui::TComponent> owner_ = std::make_unique<ui::TComponent>(nullptr);
};

TEST_F(SecondSessionTest, CommitsWhileTheHostHoldsItsWriteTransaction) {
    TDatabase* db1 = ui::Create<TDatabase>(owner_.get());
    db1->SetDatabaseName("Data_Base");
    db1->SetHandle(host_.get());
    // These parameters log nobody in, since db1 is bound to a handle. They are there for the
    // second session to copy.
    db1->Params().SetText("SERVER NAME=zepra_fd\nUSER NAME=ZEPRA\nPASSWORD=senha\nDEFAULT COMPANY=1\n");
    db1->StartTransaction();
    db1->Execute("UPDATE ZEPRA_MAT.MATERIAL SET NOME = 'Salvando' WHERE CODIGO_MATERIAL = 10");

    // The second session opens from the host's parameters during the host's transaction.
    auto* conexao = ui::Create<TFDConnection>(owner_.get());
    conexao->SetDriverName("Ora");
    conexao->SetLoginPrompt(false);
    conexao->Params().SetValue("Database", db1->Params().Values("SERVER NAME"));
    conexao->Params().SetValue("User_Name", db1->Params().Values("USER NAME"));
    conexao->Params().SetValue("Password", db1->Params().Values("PASSWORD"));
    conexao->Params().SetValue("DEFAULT COMPANY", db1->Params().Values("DEFAULT COMPANY"));
    conexao->ResourceOptions.AutoReconnect = true;
    int roles = 0;
    // Counts the logins: the handler runs once for each connection made, and its statement already
    // runs on the new connection.
    conexao->AfterConnect = [&](rtl::TObject*) {
        conexao->ExecSQL("SET ROLE ZEPRA_USER IDENTIFIED BY papel");
        ++roles;
    };
    auto* log = ui::Create<TFDQuery>(owner_.get());
    log->SetConnection(conexao);
    log->SetCachedUpdates(true);
    // Every Post is written at once, through the second session. Unlike a TQuery, this query needs
    // no CommitUpdates afterwards: nothing is pending once the Post returns.
    log->AfterPost = [](TDataSet* d) { static_cast<TFDQuery*>(d)->ApplyUpdates(0); };
    log->SQL().SetText("select il.id_integracao_log, il.chave, il.situacao, il.timestamp_log from zepra_mat.integracao_log il "
                       "where il.chave = :chave");
    log->ParamByName("chave")->SetAsString("10");
    // Nobody opened the connection: the query's open logs it in, which is why one role was set by
    // the next lines.
    log->Open();
    EXPECT_TRUE(conexao->Connected());
    EXPECT_EQ(roles, 1);
    EXPECT_TRUE(log->IsEmpty());
    log->Append();
    log->FieldByName("id_integracao_log")->SetAsFloat(1);
    log->FieldByName("chave")->SetAsString("10");
    log->FieldByName("situacao")->SetAsString("PENDENTE");
    log->Post();
    EXPECT_FALSE(log->UpdatesPending());
    // The row was inserted a moment ago, and this edit has to update that same row, so the log
    // ends with a single RESOLVIDO row.
    log->Edit();
    log->FieldByName("situacao")->SetAsString("RESOLVIDO");
    log->Post();
    // Each write was committed by itself. A transaction left open here would tie the log to a
    // later commit and compete with the host for the file.
    EXPECT_FALSE(conexao->InTransaction());

    // The host's save fails and rolls back: the log row stays.
    db1->Rollback();
    auto reader = host_->OpenAnother();
    // The timestamp was never set by the test; it is the fixture's fixed clock. The log row
    // outlives the rollback, while the material below is back to its old name.
    EXPECT_EQ(dbtest::Rows(*reader, "SELECT ID_INTEGRACAO_LOG, CHAVE, SITUACAO, TIMESTAMP_LOG FROM ZEPRA_MAT.INTEGRACAO_LOG"),
              std::vector<std::string>{"1|10|RESOLVIDO|15/01/2024 10:30:00"});
    EXPECT_EQ(dbtest::Rows(*reader, "SELECT NOME FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 10"),
              std::vector<std::string>{"Picanha"});

    // The same query surface: Open with a statement, ExecSQL, closing with the connection.
    TFDQuery* dados = ui::Create<TFDQuery>(owner_.get());
    dados->SetConnection(conexao);
    dados->Open("SELECT COUNT(*) N FROM zepra_mat.integracao_log");
    EXPECT_EQ(dados->FieldByName("N")->AsInteger(), 1);
    EXPECT_EQ(conexao->DataSetCount(), 2);
    conexao->Close();
    EXPECT_FALSE(dados->Active() || log->Active());
    // The connection was closed two lines up, so the statement logs in again by itself, and
    // AfterConnect sets the role a second time. The result is the number of rows deleted.
    EXPECT_EQ(dados->ExecSQL("DELETE FROM zepra_mat.integracao_log WHERE chave = '10'"), 1);
    EXPECT_EQ(roles, 2);
}

TEST_F(SecondSessionTest, FetchModeAllReadsEveryRowAtTheOpen) {
    auto* conexao = ui::Create<TFDConnection>(owner_.get());
    conexao->SetLoginPrompt(false);
    conexao->Params().SetValue("Database", "zepra_fd");
    conexao->Params().SetValue("User_Name", "ZEPRA");
    conexao->Params().SetValue("Password", "senha");
    auto* q = ui::Create<TFDQuery>(owner_.get());
    q->SetConnection(conexao);
    for (auto mode : {TFDFetchOptions::fmOnDemand, TFDFetchOptions::fmAll}) {
        // Set while the query is closed, so that it applies to the open that follows.
        q->FetchOptions.Mode = mode;
        q->Open("SELECT CODIGO_MATERIAL FROM ZEPRA_MAT.MATERIAL ORDER BY CODIGO_MATERIAL");
        // Checked right after the open, before anything else asks for rows: on demand one fetch is
        // still under way on the connection, while fmAll has read to the end and left none. Both
        // modes then count the same 4 rows.
        EXPECT_EQ(conexao->EngineConnection()->OpenFetches(), mode == TFDFetchOptions::fmAll ? 0u : 1u);
        EXPECT_EQ(q->RecordCount(), 4);
        q->Close();
    }
}

}  // namespace
