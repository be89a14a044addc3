// The database routines of U_ZEPRA on the demo database through the shared
// connection "Data_Base": keyed reads with typed keys, configuration,
// company, logo, sequences, the session's IN list and session rows, and
// the dataset helpers.
#include <gtest/gtest.h>

#include "common/U_ZEPRA.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Graphics.h"
#include "server/Database.h"
#include "tests/common/BancoTeste.h"

namespace {

using rtl::Variant;

// Exercises the database routines of U_ZEPRA, which find their connection through the shared data
// module. The tests prepare and inspect rows directly through conn_, call a routine, and compare
// what it returns or leaves in the tables. Changing the company with SetEmpresa or unbinding the
// handle of dm_->Database1 affects the calls that follow in the same test, so steps without a
// connection stand at the end of theirs. Within a test the order of steps matters, as sequence
// draws and session rows build on earlier ones.
class ZEPRABanco : public zepratest::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        Sincroniza();
    }
};

TEST_F(ZEPRABanco, RetornaValor) {
    const char* empresa = "ZEPRA_FIS.EMPRESA";
    // An empty Condicao leaves the key comparison alone to choose the row. Esperado is null for an
    // unknown key, a null key and a condition the row fails, so a caller cannot tell these apart.
    struct Caso {
        const char* Nome;
        const char* Condicao;
        Variant Chave;
        Variant Esperado;
    } casos[] = {
        {"chave inteira", "", 2, "Vale Verde Alimentos - Filial Cascavel"},
        {"chave de texto numa coluna numérica", "", "2", "Vale Verde Alimentos - Filial Cascavel"},
        {"chave fracionária", "", 2.0, "Vale Verde Alimentos - Filial Cascavel"},
        {"chave sem linha", "", 99, Variant::Null()},
        {"chave nula", "", Variant::Null(), Variant::Null()},
        {"condição que a linha atende", "RAZAO_SOCIAL LIKE 'Vale%'", 2, "Vale Verde Alimentos - Filial Cascavel"},
        {"condição que a linha não atende", "LOGOTIPO IS NULL", 2, Variant::Null()},
        // An OR in the condition stays inside its parentheses.
        {"condição com OR", "1 = 0 OR 1 = 1", 99, Variant::Null()},
    };
    for (const auto& c : casos) {
        // In the OR case the filter reads key = 99 AND (1 = 0 OR 1 = 1) and finds nothing. Without
        // the parentheses AND would bind first, and the trailing 1 = 1 would let every company
        // through.
        Variant v = RetornaValor(empresa, "RAZAO_SOCIAL", "CODIGO_EMPRESA", c.Condicao, c.Chave);
        EXPECT_TRUE(v == c.Esperado) << c.Nome << ": " << rtl::VarToStr(v);
        // Nullness is compared on its own, so a null cannot pass for an empty text whatever ==
        // makes of the two.
        EXPECT_EQ(v.IsNull(), c.Esperado.IsNull()) << c.Nome;
    }
    // A text column compared with a text key.
    EXPECT_EQ(RetornaValor("zepra_mat.integracao_recurso", "stored_procedure", "nome_recurso", "", "Familia").AsString(),
              "familias");
    // A date key matches a date column.
    GravaClausulaIn(5, Variant::FromDateTime(rtl::EncodeDate(2024, 3, 1)));
    // The row was stored under key 5 with this date, so searching by the date has to give the 5
    // back.
    EXPECT_EQ(RetornaValor("ZEPRA.CLAUSULA_IN", "CHAVE", "DATA", "", Variant::FromDateTime(rtl::EncodeDate(2024, 3, 1))).AsInteger(), 5);
}

TEST_F(ZEPRABanco, RetornaRegistro) {
    auto registro = RetornaRegistro("ZEPRA_FIS.EMPRESA", "CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO", "CODIGO_EMPRESA", "", 3);
    // The result is dereferenced from here on, and the loop below reads three items, hence two
    // ASSERTs before it.
    ASSERT_TRUE(registro);
    ASSERT_EQ(registro->Count(), 3);
    struct Esperado {
        const char* Nome;
        db::TFieldType Tipo;
        const char* Valor;
    } esperados[] = {
        {"CODIGO_EMPRESA", db::ftFloat, "3"},
        {"RAZAO_SOCIAL", db::ftString, "Charqueada Serra Alta S.A."},
        {"LOGOTIPO", db::ftBlob, ""},  // null column: the empty text
    };
    // The parameters follow the order of the column list passed to RetornaRegistro, not an order
    // of their own, so position i pairs with esperados[i].
    for (int i = 0; i < 3; ++i) {
        const db::TParam* p = registro->Items(i);
        EXPECT_EQ(p->Name(), esperados[i].Nome);
        EXPECT_EQ(p->DataType(), esperados[i].Tipo) << p->Name();
        EXPECT_EQ(p->ParamType(), db::ptInputOutput);
        EXPECT_EQ(p->AsString(), esperados[i].Valor);
    }
    // Lookup by name disregards case: the column was requested in capitals.
    EXPECT_EQ(registro->ParamByName("razao_social")->AsString(), "Charqueada Serra Alta S.A.");
    // A missing row gives an empty result rather than a record full of nulls, so callers must test
    // it before use.
    EXPECT_FALSE(RetornaRegistro("ZEPRA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 99));
    // The text "1" finds the numeric key, as in RetornaValor.
    EXPECT_TRUE(RetornaRegistro("ZEPRA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", "1"));
}

TEST_F(ZEPRABanco, ConfiguracaoEmpresaUsuarioEData) {
    EXPECT_EQ(RetornaConfiguracao("VALIDAR_EAN_PRODUTO").AsInteger(), 1);
    EXPECT_EQ(RetornaUsuarioBanco(), "ZEPRA");
    EXPECT_EQ(RetornaEmpresa().AsInteger(), 1);
    EXPECT_EQ(RetornaEmpresa().VarType(), rtl::varInteger);
    EXPECT_EQ(RetornaNomeEmpresa(RetornaEmpresa().AsFloat()), "FRIGORÍFICO VALE VERDE LTDA");
    EXPECT_EQ(RetornaNomeEmpresa(99), "");
    // The company belongs to the database session: the change is visible both in the session
    // itself and in the next RetornaEmpresa, which gave 1 before.
    DataModule_Library->SetEmpresa(2);
    EXPECT_EQ(conn_->GetSession().Company, 2);
    EXPECT_EQ(RetornaEmpresa().AsInteger(), 2);
    // The time is asked of the database, which answers with the tests' own time here, so an exact
    // comparison holds.
    EXPECT_DOUBLE_EQ(RetornaDataHoraServidor(), dbtest::TestNow());

    // With the configuration row gone the routine answers null instead of raising.
    conn_->Execute("DELETE ZEPRA.CONFIG_ZEPRA");
    EXPECT_TRUE(RetornaConfiguracao("VALIDAR_EAN_PRODUTO").IsNull());
    // A column that does not exist is the caller's fault and raises.
    EXPECT_ANY_THROW(RetornaConfiguracao("NAO_EXISTE"));

    // "<Todas>" without the database: here no connection is bound at all.
    dm_->Database1->SetHandle(nullptr);
    EXPECT_EQ(RetornaNomeEmpresa(0), "<Todas>");
    EXPECT_EQ(RetornaNomeEmpresa(-1), "<Todas>");
    // The counter-check: a positive code has to query and so fails without a connection, which
    // shows that 0 and -1 were answered before any query.
    EXPECT_ANY_THROW(RetornaNomeEmpresa(1));
}

TEST_F(ZEPRABanco, RetornaLogotipoEmpresa) {
    auto logo = RetornaLogotipoEmpresa();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->Format(), ui::TPictureFormat::pfPNG);
    EXPECT_EQ(logo->Width(), 240);
    EXPECT_EQ(logo->Height(), 80);
    struct Caso {
        const char* Nome;
        double Empresa;
    } semLogo[] = {{"logotipo nulo", 3}, {"empresa sem linha", 99}};
    for (const auto& c : semLogo) {
        // RetornaLogotipoEmpresa takes no argument; the session's company chooses the row, so each
        // case has to switch it first.
        DataModule_Library->SetEmpresa(c.Empresa);
        EXPECT_FALSE(RetornaLogotipoEmpresa()) << c.Nome;
    }
    // Bytes that are no picture, and no database at all: nothing, no error.
    conn_->Execute("UPDATE ZEPRA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 3", {{"L", db::Blob{'x', 'y'}}});
    EXPECT_FALSE(RetornaLogotipoEmpresa());
    dm_->Database1->SetHandle(nullptr);
    EXPECT_FALSE(RetornaLogotipoEmpresa());
}

TEST_F(ZEPRABanco, RetornaSequencial) {
    // The draws in this test form one chain, 1, 2, 3, 4, on the same sequence; an extra draw
    // anywhere shifts the numbers expected after it.
    EXPECT_EQ(RetornaSequencial("zepra_mat.sq_integracao_log"), 1);
    // Blanks around the name are dropped, so this advances the same sequence.
    EXPECT_EQ(RetornaSequencial("  zepra_mat.sq_integracao_log  "), 2);
    try {
        RetornaSequencial(" ZEPRA.SQ_NAO_EXISTE ");
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        // The name appears in the message already trimmed, although it was passed with blanks on
        // both sides.
        EXPECT_STREQ(e.what(), "Sequence ZEPRA.SQ_NAO_EXISTE não existe!");
    }
    // A value drawn inside a transaction that is rolled back is not handed out again.
    dm_->Database1->StartTransaction();
    EXPECT_EQ(RetornaSequencial("zepra_mat.sq_integracao_log"), 3);
    dm_->Database1->Rollback();
    EXPECT_EQ(RetornaSequencial("zepra_mat.sq_integracao_log"), 4);
}

TEST_F(ZEPRABanco, ClausulaIn) {
    struct Caso {
        const char* Nome;
        Variant Valor;
        const char* Linha;  // NUMERO|DATA|CARACTER
    } casos[] = {
        {"inteiro", 7, "7||"},
        {"smallint", static_cast<short>(8), "8||"},
        {"byte", static_cast<unsigned char>(9), "9||"},
        {"double", 1.5, "1.5||"},
        {"single", 2.25f, "2.25||"},
        {"currency", rtl::Currency(3.1), "3.1||"},
        {"data", Variant::FromDateTime(rtl::EncodeDate(2024, 1, 31)), "|31/01/2024 00:00:00|"},
        {"texto", "0001", "||0001"},
    };
    // The Variant's type decides which of the three columns is filled; the other two stay null and
    // show as empty between the bars. The text "0001" lands in CARACTER and so keeps its zeros.
    for (const auto& c : casos) {
        GravaClausulaIn(1, c.Valor);
        EXPECT_EQ(Linhas("SELECT NUMERO, DATA, CARACTER FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 1"),
                  std::vector<std::string>{c.Linha})
            << c.Nome;
        // Clears key 1 before the next case, which would otherwise read two rows, "7||" and "8||".
        ExcluiClausulaIn(1);
    }
    // A valid row under key 2, there to show that the refused calls below neither add to it nor
    // remove it.
    GravaClausulaIn(2, 10);
    // The casts give each Variant its exact type: a plain 5 would be an integer and be accepted,
    // while the same value as a 64-bit or unsigned 16-bit number is refused.
    for (Variant invalido : {Variant::Null(), Variant(), Variant(true), Variant(static_cast<std::int64_t>(5)),
                             Variant(static_cast<std::uint64_t>(5)), Variant::FromOleStr("x"),
                             Variant(static_cast<unsigned short>(5))}) {
        try {
            GravaClausulaIn(2, invalido);
            ADD_FAILURE() << "accepted type " << invalido.VarType();
        } catch (const rtl::Exception& e) {
            EXPECT_STREQ(e.what(), "Tipo de dado inválido!");
        }
    }
    EXPECT_EQ(Linhas("SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 2"), std::vector<std::string>{"10"});
    // The rows belong to this session: another session on the same database does not see them.
    auto outra = server::OpenAnother(*conn_);
    EXPECT_TRUE(dbtest::Rows(*outra, "SELECT NUMERO FROM ZEPRA.CLAUSULA_IN WHERE CHAVE = 2").empty());
    // Deleting a key that has no rows must pass without an error.
    ExcluiClausulaIn(3);  // a key without rows
    ExcluiClausulaIn(2);
    EXPECT_TRUE(Linhas("SELECT NUMERO FROM ZEPRA.CLAUSULA_IN").empty());
}

TEST_F(ZEPRABanco, AbreQuery) {
    // Starts null on purpose: AbreQuery creates the query, stores it in q and returns the same
    // pointer.
    db::TQuery* q = nullptr;
    db::TQuery* aberta = AbreQuery(q, "SELECT CODIGO_EMPRESA FROM ZEPRA_FIS.EMPRESA ORDER BY 1");
    ASSERT_TRUE(q);
    EXPECT_EQ(aberta, q);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 5);
    // No owner will release the query, so whoever receives it has to call Free.
    EXPECT_EQ(q->Owner(), nullptr);
    q->Free();
    // Free leaves the old address in q; it must be null again for the next call and for the check
    // that follows.
    q = nullptr;
    EXPECT_ANY_THROW(AbreQuery(q, "SELECT * FROM ZEPRA.NAO_EXISTE"));
    // When the statement cannot be opened, q stays null and the caller has nothing to release.
    EXPECT_EQ(q, nullptr);
}

TEST_F(ZEPRABanco, RecursoApiHabilitado) {
    // The demo registers the service without an address.
    EXPECT_FALSE(RecursoApiHabilitado("TorvanelWebhooks", "Produtos"));
    // Only the address changes here, and the pair refused above is then accepted in the first
    // case.
    conn_->Execute("UPDATE zepra_mat.integracao_api SET url = 'http://127.0.0.1:1/hooks/'");
    struct Caso {
        const char *Api, *Recurso;
        bool Esperado;
    } casos[] = {
        {"TorvanelWebhooks", "Produtos", true},
        {"torvanel", "FAMILIA", true},     // part of the name, without regard to case
        {"TorvanelWebhooks", "Clientes", false},
        {"Outro", "Produtos", false},
        {"%", "Produtos", true},           // the caller's names are bound, never pasted
        {"'", "Produtos", false},
    };
    // "%" acts as a wildcard for the service name, whereas a lone quote is plain text that matches
    // nothing.
    for (const auto& c : casos) EXPECT_EQ(RecursoApiHabilitado(c.Api, c.Recurso), c.Esperado) << c.Api << "/" << c.Recurso;
}

TEST_F(ZEPRABanco, LeParametrosSessaoBDE) {
    // No session rows: the empty text, and other rows stay.
    conn_->Execute("INSERT INTO zepra.zepra_session (name, c_value, n_value) VALUES ('OUTRO', 'x', 1)");
    EXPECT_EQ(LeParametrosSessaoBDE(), "");
    EXPECT_EQ(Linhas("SELECT name FROM zepra.zepra_session"), std::vector<std::string>{"OUTRO"});

    // The rows go in as positions 2, 1, 3, so that the order of the result can only come from
    // n_value and not from insertion.
    const char* sql = "INSERT INTO zepra.zepra_session (name, c_value, n_value) VALUES (:n, :c, :o)";
    conn_->Execute(sql, {{"n", "*BDE*USER NAME"}, {"c", "ZEPRA"}, {"o", 2}});
    conn_->Execute(sql, {{"n", "*BDE*SERVER NAME"}, {"c", "DEMO"}, {"o", 1}});
    conn_->Execute(sql, {{"n", "*BDE*LANGUAGE"}, {"c", db::Value()}, {"o", 3}});
    // The "*BDE*" prefix is cut from each name, and a null value leaves the bare "LANGUAGE=".
    EXPECT_EQ(LeParametrosSessaoBDE(), "SERVER NAME=DEMO\nUSER NAME=ZEPRA\nLANGUAGE=");
    // Reading consumes the rows: those with the prefix are gone, OUTRO stays, and the second read
    // below is empty.
    EXPECT_EQ(Linhas("SELECT name FROM zepra.zepra_session"), std::vector<std::string>{"OUTRO"});
    EXPECT_EQ(LeParametrosSessaoBDE(), "");
}

TEST_F(ZEPRABanco, SubstituiTextoSQL) {
    auto q = ui::MakeOwned<db::TQuery>(nullptr);
    q->SQL().Add("SELECT * FROM ZEPRA_FIS.EMPRESA");
    q->SQL().Add("/* Clausula WHERE */");
    q->SQL().Add("/* Clausula ORDER BY */");
    SubstituiTextoSQL(q.get(), "/* Clausula WHERE */", "WHERE CODIGO_EMPRESA > :E");
    EXPECT_EQ(q->SQL().Text(), "SELECT * FROM ZEPRA_FIS.EMPRESA\nWHERE CODIGO_EMPRESA > :E\n/* Clausula ORDER BY */\n");
    EXPECT_EQ(q->ParamCount(), 1);  // the parameters follow the new text
}

TEST_F(ZEPRABanco, RegistroAlterado) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    auto q = ui::MakeOwned<db::TQuery>(nullptr);
    q->SetDatabaseName("Data_Base");
    q->SetCachedUpdates(true);
    q->SQL().Add("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM ZEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA > :E");
    // No company has a code above 100, so the query opens empty; with 0 further down the same
    // query has rows.
    q->ParamByName("E")->SetAsInteger(100);
    EXPECT_FALSE(RegistroAlterado(q.get()));  // closed
    q->Open();
    EXPECT_FALSE(RegistroAlterado(q.get()));  // no rows
    q->Insert();
    EXPECT_FALSE(RegistroAlterado(q.get()));  // an inserted row with every field null
    q->FieldByName("RAZAO_SOCIAL")->SetAsString("NOVA");
    EXPECT_TRUE(RegistroAlterado(q.get()));
    q->Cancel();

    q->Close();
    q->ParamByName("E")->SetAsInteger(0);
    q->Open();
    EXPECT_FALSE(RegistroAlterado(q.get()));  // browsing
    q->Edit();
    EXPECT_FALSE(RegistroAlterado(q.get()));
    // Assigning a field its own text is no change, because the contents are compared, not the act
    // of assigning.
    q->FieldByName("RAZAO_SOCIAL")->SetAsString(q->FieldByName("RAZAO_SOCIAL")->AsString());
    EXPECT_FALSE(RegistroAlterado(q.get()));  // the same text
    q->FieldByName("RAZAO_SOCIAL")->SetAsString("OUTRA");
    EXPECT_TRUE(RegistroAlterado(q.get()));
    // Drops the altered name, so that the true at the end can come from LOGOTIPO alone.
    q->Cancel();
    q->Edit();
    q->FieldByName("LOGOTIPO")->SetAsString(q->FieldByName("LOGOTIPO")->AsString());
    EXPECT_TRUE(RegistroAlterado(q.get()));  // a large object counts once assigned
}

}  // namespace
