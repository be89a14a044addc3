// The host's invoice form over two fixture invoices: fields read by name in
// any case (null as 0) and written, the dataset's states, a numbering run
// through the form's interface committed or rolled back in the shared
// session, the host's own save, and a layout that finds the form from its
// owner argument, makes its query under it and prints through TRDprint.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/InvoiceForm.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/textprint/TRDprint.h"
#include "platform/textprint/TextSink.h"
#include "server/Database.h"

namespace {

using hostform::TEstadoNota;

class InvoiceFormTest : public ::testing::Test {
protected:
    InvoiceFormTest() {
        conn_->Execute(
            "INSERT INTO ZEPRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
            "CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA, USO_INTERNO, FRETE, OBSERVACOES) "
            "VALUES (101, NULL, 1, 7, NULL, NULL, 12.5, 'PRIMEIRA')");
        conn_->Execute(
            "INSERT INTO ZEPRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
            "CODIGO_CLIENTE, SEQUENCIAL_TRANSPORTADORA, USO_INTERNO) VALUES (102, 4521, 1, 8, 3, 'I')");
        // The host's database component and the module's "Data_Base", both
        // on the one session the host opened.
        Bind("HostDatabase", "Host_Base");
        Bind("Database1", "Data_Base");
        form_ = ui::Create<zepra::TInvoiceForm>(&owner_, "Host_Base");
    }
    ~InvoiceFormTest() override {
        if (conn_->InTransaction()) conn_->Rollback();
    }

    void Bind(const std::string& name, const std::string& databaseName) {
        auto* d = ui::Create<db::TDatabase>(&owner_);
        d->SetName(name);
        d->SetDatabaseName(databaseName);
        d->SetLoginPrompt(false);
        d->SetHandle(conn_.get());
    }

    // A value of the invoice as the database holds it now.
    std::string Stored(const std::string& column, int key) {
        auto st = conn_->Prepare("SELECT " + column + " FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k");
        st->SetParam("k", db::Value(key));
        st->Execute();
        EXPECT_TRUE(st->Next());
        return st->ColumnIsNull(0) ? "(null)" : st->PlainText(0);
    }

    // What the module sends on "Data_Base" while it numbers an invoice.
    void ModuleWritesNumber(int key, double number) {
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText(
            "UPDATE ZEPRA_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = :N, USO_INTERNO = 'I' "
            "WHERE SEQUENCIAL_NOTA_ENTRADA = :K");
        q.ParamByName("N")->SetAsFloat(number);
        q.ParamByName("K")->SetAsFloat(key);
        q.ExecSQL();
    }

    // The form as a layout sees it: through the owner argument.
    hostform::THostInvoiceForm& AsOwner() {
        ui::TComponent* AOwner = form_;
        auto* host = dynamic_cast<hostform::THostInvoiceForm*>(AOwner);
        EXPECT_NE(host, nullptr);
        return *host;
    }

    std::shared_ptr<db::Connection> conn_ = server::OpenMemory();
    ui::TComponent owner_{nullptr};
    zepra::TInvoiceForm* form_ = nullptr;
};

TEST_F(InvoiceFormTest, ReadsTheCurrentInvoicesFieldsByNameInAnyCaseNullAsZero) {
    form_->Abrir();
    hostform::TInvoiceDataset& nota = AsOwner().NotaEntrada();
    struct Case {
        double key;
        const char* field;
        double expected;
    };
    const Case cases[] = {
        {101, "codigo_cliente", 7},           {101, "CODIGO_CLIENTE", 7},
        {101, "Sequencial_Transportadora", 0}, {101, "nota_entrada", 0},
        {101, "frete", 12.5},                 {102, "codigo_cliente", 8},
        {102, "sequencial_transportadora", 3}, {102, "NOTA_ENTRADA", 4521},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(form_->Localiza(c.key));
        EXPECT_DOUBLE_EQ(nota.FieldAsFloat(c.field), c.expected) << c.key << " " << c.field;
    }

    // A key that no invoice has leaves the form where it was.
    EXPECT_FALSE(form_->Localiza(999));
    EXPECT_DOUBLE_EQ(nota.FieldAsFloat("codigo_cliente"), 8);

    try {
        nota.FieldAsFloat("nao_existe");
        FAIL() << "expected the dataset's error";
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Field 'nao_existe' not found"), std::string::npos) << e.what();
    }
}

TEST_F(InvoiceFormTest, StatesFollowTheDatasetAndWritesNeedEditing) {
    hostform::TInvoiceDataset& nota = AsOwner().NotaEntrada();
    EXPECT_EQ(nota.State(), TEstadoNota::Inativo);
    form_->Abrir();
    ASSERT_TRUE(form_->Localiza(101));
    EXPECT_EQ(nota.State(), TEstadoNota::Consulta);
    EXPECT_THROW(nota.SetFieldAsFloat("nota_entrada", 1), rtl::EDatabaseError);

    nota.Edit();
    EXPECT_EQ(nota.State(), TEstadoNota::Edicao);
    nota.SetFieldAsFloat("nota_entrada", 77);
    EXPECT_DOUBLE_EQ(nota.FieldAsFloat("NOTA_ENTRADA"), 77);
    nota.Post();
    EXPECT_EQ(nota.State(), TEstadoNota::Consulta);
    EXPECT_TRUE(form_->Q_NotaEntrada->UpdatesPending());  // in the cache only
    EXPECT_EQ(Stored("NOTA_ENTRADA", 101), "(null)");

    form_->Q_NotaEntrada->Insert();
    EXPECT_EQ(nota.State(), TEstadoNota::Insercao);
    form_->Q_NotaEntrada->Cancel();
    nota.CancelUpdates();
    EXPECT_DOUBLE_EQ(nota.FieldAsFloat("nota_entrada"), 0);
    EXPECT_FALSE(form_->Q_NotaEntrada->UpdatesPending());
}

// The numbering steps of a layout, through the owner's interface only: the
// transaction, the module's own statement on "Data_Base" inside it, the
// host row edited and posted to the cache, then committed and confirmed,
// or rolled back and cancelled.
TEST_F(InvoiceFormTest, NumberingCommittedOrRolledBackThroughTheForm) {
    form_->Abrir();
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        ASSERT_TRUE(form_->Localiza(101));
        hostform::THostInvoiceForm& host = AsOwner();
        hostform::TInvoiceDataset& nota = host.NotaEntrada();
        hostform::TInvoiceDatabase& banco = host.Database();

        ASSERT_FALSE(banco.InTransaction());
        banco.StartTransaction();
        ASSERT_TRUE(banco.InTransaction());
        ModuleWritesNumber(101, 7001);
        if (nota.State() != TEstadoNota::Edicao && nota.State() != TEstadoNota::Insercao) nota.Edit();
        nota.SetFieldAsFloat("nota_entrada", 7001);
        nota.Post();
        EXPECT_EQ(Stored("NOTA_ENTRADA", 101), "7001");  // the session sees its own write

        if (!commit) {
            banco.Rollback();
            nota.CancelUpdates();
            EXPECT_FALSE(banco.InTransaction());
            EXPECT_EQ(Stored("NOTA_ENTRADA", 101), "(null)");
            EXPECT_EQ(Stored("USO_INTERNO", 101), "(null)");
            EXPECT_DOUBLE_EQ(nota.FieldAsFloat("nota_entrada"), 0);
            EXPECT_FALSE(form_->Q_NotaEntrada->UpdatesPending());
            continue;
        }
        banco.Commit();
        nota.CommitUpdates();
        EXPECT_FALSE(banco.InTransaction());
        EXPECT_EQ(Stored("NOTA_ENTRADA", 101), "7001");
        EXPECT_EQ(Stored("USO_INTERNO", 101), "I");
        // The row shows the number without a reread, and the host's next
        // save does not send it again.
        EXPECT_DOUBLE_EQ(nota.FieldAsFloat("nota_entrada"), 7001);
        EXPECT_FALSE(form_->Q_NotaEntrada->UpdatesPending());
    }
}

TEST_F(InvoiceFormTest, NumberingJoinsATransactionTheHostHadOpen) {
    form_->Abrir();
    ASSERT_TRUE(form_->Localiza(101));
    conn_->StartTransaction();
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET FRETE = 99 WHERE SEQUENCIAL_NOTA_ENTRADA = 102");
    hostform::TInvoiceDatabase& banco = AsOwner().Database();
    EXPECT_TRUE(banco.InTransaction());
    ModuleWritesNumber(101, 7002);
    banco.Rollback();  // the host's change goes with the number
    EXPECT_EQ(Stored("FRETE", 102), "(null)");
    EXPECT_EQ(Stored("NOTA_ENTRADA", 101), "(null)");
}

TEST_F(InvoiceFormTest, TheHostsSaveWritesItsRowAndKeepsThePrintedMark) {
    form_->Abrir();
    ASSERT_TRUE(form_->Localiza(101));
    // A layout marks the invoice printed in the database behind the form.
    db::TQuery mark(nullptr);
    mark.SetDatabaseName("Data_Base");
    mark.SQL().SetText(
        "BEGIN\n UPDATE ZEPRA_MAT.NOTA_ENTRADA \n    SET USO_INTERNO = 'I' \n"
        "  WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA; \n COMMIT; \nEND; ");
    mark.ParamByName("SEQUENCIAL_NOTA_ENTRADA")->SetAsFloat(101);
    mark.ExecSQL();
    ASSERT_EQ(Stored("USO_INTERNO", 101), "I");

    hostform::TInvoiceDataset& nota = AsOwner().NotaEntrada();
    nota.Edit();
    nota.SetFieldAsFloat("frete", 30.25);
    form_->Q_NotaEntrada->FieldByName("OBSERVACOES")->SetAsString("REVISADA");
    form_->Grava();
    EXPECT_EQ(Stored("FRETE", 101), "30.25");
    EXPECT_EQ(Stored("OBSERVACOES", 101), "REVISADA");
    EXPECT_EQ(Stored("USO_INTERNO", 101), "I");
    EXPECT_FALSE(form_->Q_NotaEntrada->UpdatesPending());
    EXPECT_FALSE(AsOwner().Database().InTransaction());
}

// A layout of our own in the manner of the invoice layouts: the form from
// the owner argument, a query under it on "Data_Base" bound to the host
// row's customer, a page through TRDprint.
void LayoutDeTeste(ui::TComponent* AOwner, textprint::TRDprint& ARDprint, double SequencialNotaEntrada) {
    auto* form = dynamic_cast<hostform::THostInvoiceForm*>(AOwner);
    if (!form) throw rtl::Exception("owner is not the host's invoice form");
    auto* q = new db::TQuery(AOwner);
    q->SetName("Q_Cabecalho");
    q->SetDatabaseName("Data_Base");
    q->SQL().Add("SELECT NOTA_ENTRADA, CODIGO_EMPRESA");
    q->SQL().Add("  FROM ZEPRA_MAT.NOTA_ENTRADA");
    q->SQL().Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    q->SQL().Add("   AND CODIGO_CLIENTE = :CODIGO_CLIENTE");
    q->ParamByName("SEQUENCIAL_NOTA_ENTRADA")->SetAsFloat(SequencialNotaEntrada);
    q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(form->NotaEntrada().FieldAsFloat("codigo_cliente"));
    q->Open();
    ARDprint.TamanhoQteLinhas = 4;
    ARDprint.TamanhoQteColunas = 20;
    ARDprint.Abrir();
    for (; !q->Eof(); q->Next()) {
        ARDprint.Imp(1, 1, "NOTA " + q->FieldByName("NOTA_ENTRADA")->AsString());
        ARDprint.Imp(2, 3, "TRANSP " + std::to_string(static_cast<int>(
                                           form->NotaEntrada().FieldAsFloat("sequencial_transportadora"))));
        ARDprint.NovaPagina();
    }
    ARDprint.Fechar();
}

TEST_F(InvoiceFormTest, ALayoutFindsTheFormThroughItsOwnerAndItsQueriesDieWithIt) {
    form_->Abrir();
    ASSERT_TRUE(form_->Localiza(102));
    textprint::TRDprint rd;
    auto sink = std::make_shared<textprint::TTextSink>();
    rd.Saida = sink;

    LayoutDeTeste(form_, rd, 102);
    ASSERT_EQ(sink->Paginas().size(), 1u);
    EXPECT_EQ(sink->Paginas()[0].Linha(1), "NOTA 4521");
    EXPECT_EQ(sink->Paginas()[0].Linha(2), "  TRANSP 3");

    ASSERT_NE(form_->FindComponent("Q_Cabecalho"), nullptr);
    db::TDatabase* dataBase = db::DefaultSession().FindDatabase("Data_Base");
    ASSERT_NE(dataBase, nullptr);
    EXPECT_EQ(dataBase->DataSetCount(), 1);
    form_->Free();
    form_ = nullptr;
    EXPECT_EQ(dataBase->DataSetCount(), 0);

    // Any other owner is refused by the layout, which prints nothing.
    ui::TComponent other(nullptr);
    EXPECT_THROW(LayoutDeTeste(&other, rd, 102), rtl::Exception);
    EXPECT_EQ(rd.Estado(), textprint::TRDprint::TEstado::Fechado);
    EXPECT_EQ(sink->Trabalhos(), 1);
}

}  // namespace

namespace {

// The number a layout stored goes into the form's row as stored: the row's
// other pending edit stays pending, the number is no pending change, the
// number can be undone alone; the rural property is the row's unless the
// host names one.
TEST_F(InvoiceFormTest, StoredNumberAndRuralProperty) {
    form_->Abrir();
    ASSERT_TRUE(form_->Localiza(101));
    hostform::THostInvoiceForm& host = AsOwner();
    EXPECT_EQ(host.IdPropriedadeRural(), 0);
    form_->SetPropriedadeRural(5.0);
    EXPECT_EQ(host.IdPropriedadeRural(), 5);
    form_->SetPropriedadeRural(std::nullopt);

    host.DefineNumeroArmazenado(700);
    host.ConfirmaNumeroArmazenado();
    EXPECT_EQ(host.NotaEntrada().FieldAsFloat("NOTA_ENTRADA"), 700);
    EXPECT_FALSE(form_->Q_NotaEntrada->UpdatesPending());

    form_->Q_NotaEntrada->Edit();
    form_->Q_NotaEntrada->FieldByName("FRETE")->SetAsFloat(30);
    form_->Q_NotaEntrada->Post();
    host.DefineNumeroArmazenado(701);
    EXPECT_EQ(host.NotaEntrada().FieldAsFloat("NOTA_ENTRADA"), 701);
    host.DesfazNumeroArmazenado();
    EXPECT_EQ(host.NotaEntrada().FieldAsFloat("NOTA_ENTRADA"), 700);
    EXPECT_EQ(host.NotaEntrada().FieldAsFloat("FRETE"), 30);
    EXPECT_TRUE(form_->Q_NotaEntrada->UpdatesPending());
    // The save sends the freight with the number as stored.
    conn_->Execute("UPDATE ZEPRA_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = 700 WHERE SEQUENCIAL_NOTA_ENTRADA = 101");
    form_->Grava();
    EXPECT_EQ(Stored("FRETE", 101), "30");
    EXPECT_EQ(Stored("NOTA_ENTRADA", 101), "700");
}

}  // namespace
