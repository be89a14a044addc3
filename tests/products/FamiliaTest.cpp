// Product families: the editor's flags and what each save sends to the
// webhook service at a loopback address, the required values in order,
// the code exits, and the completion of an incomplete family as the
// product editor opens it.
#include <gtest/gtest.h>

#include "forms/U_Erro.h"
#include "forms/U_Preview.h"
#include "platform/report/Render.h"
#include "tests/report/ReportTestSupport.h"
#include "platform/db/Fields.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Person.h"
#include "products/U_Familia.h"
#include "products/U_Familia_Detalhe.h"
#include "tests/products/FamiliaFixture.h"

using namespace ui;

namespace {

// Drives the family list and its editor as a person would, then checks the stored rows and the
// requests the loopback service received. The editor is modal, so a test first queues its steps
// with NoEditor and then clicks the list button; the steps run inside that click, and the checks
// after it see the finished save. Messages and questions are queued in Script before the action
// that raises them.
class Familias : public produtostest::TCadastroWebhooks {
protected:
    void SetUp() override {
        TCadastroWebhooks::SetUp();
        // The base SetUp must have run, as it provides conn_. The fixed name gives the edit tests
        // a known value to change, to restore and to compare with.
        conn_->Execute("UPDATE zepra_mat.familia SET nome = 'Bovinos' WHERE codigo_familia = 10");
        Lista = MakeOwned<TF_Familia>(nullptr);
        if (!Oculta()) Lista->Show();
        // Covers the hidden list, where Show is not called; the tests need the query open to
        // locate a family.
        if (!Lista->Q_Familia->Active()) Lista->Q_Familia->Open();
    }
    void TearDown() override {
        // The list goes first, while the lookup dialogs, the session and the database that the
        // base TearDown releases are still there.
        Lista.reset();
        TCadastroWebhooks::TearDown();
    }
    // The product editor's list is never shown.
    bool Oculta() const {
        // The choice hangs on the test's name: one containing "ProductEditor" gets a hidden list,
        // so renaming a test can change how it is set up.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).find("ProductEditor") !=
               std::string::npos;
    }
    // Used after the modal run has ended, to read the flags the save left on the editor.
    TF_Familia_Detalhe& Editor() { return *F_Familia_Detalhe; }
    // Has to be called before the click that opens the editor. The steps are copied into the
    // handler, but what they capture by reference must still exist when the dialog opens.
    void NoEditor(std::function<void(TF_Familia_Detalhe&)> Passos) {
        Script.OnModal("F_Familia_Detalhe", [Passos](TForm& f) { Passos(static_cast<TF_Familia_Detalhe&>(f)); });
    }
    // Every value a new product takes from its family, typed as a person would.
    static void PreencheObrigatorios(TF_Familia_Detalhe& f) {
        // The edits below are on this tab, so it has to be in front before they are typed into.
        Person::SelectTab(f.PageControl1, f.tabInformacoesIniciais);
        Person::Type(f.DBEdit4, "1");
        Person::Type(f.DBEdit1, "2");
        Person::Type(f.DBEdit6, "KG");
        Person::Type(f.DBEdit5, "1");
        Person::Type(f.edtTipoEFD, "04");
        Person::Type(f.edtLinha, "2");
        Person::Type(f.edtGrupoICMS, "1");
        Person::Type(f.edtEspecieVolume, "CAIXA");
    }
    // Joins the stored columns with bars so that one comparison covers the whole row. The last
    // two, forma_compra and imprime_inventario, are never typed by PreencheObrigatorios and so
    // show the defaults.
    std::string Familia(const std::string& Codigo) {
        return Valor("SELECT nome || '|' || codigo_identificacao || '|' || codigo_marca || '|' || codigo_unidade_medida"
                     " || '|' || codigo_almoxarifado || '|' || id_tipo_item_efd || '|' || sequencial_linha || '|' ||"
                     " sequencial_grupo_icms || '|' || especie_volume || '|' || forma_compra || '|' || imprime_inventario"
                     " FROM zepra_mat.familia WHERE codigo_familia = " + Codigo);
    }

    TOwned<TF_Familia> Lista;
};

TEST_F(Familias, ANewFamilyIsSavedWithItsDefaultsAndNotifiedAsAnInsert) {
    std::string Codigo;
    NoEditor([&](TF_Familia_Detalhe& f) {
        EXPECT_EQ(f.Tipo_Operacao, "I");
        EXPECT_EQ(f.EnviaWebHooks, "S");
        EXPECT_EQ(f.PageControl1->ActivePage(), f.tabGeral);
        // Read while the new record is still being edited: the key exists before the save, and the
        // row is looked up by it afterwards.
        Codigo = Lista->Q_Familia->FieldByName("CODIGO_FAMILIA")->AsString();
        Person::Type(f.DBEdit2, "SUÍNOS INTEIROS");
        PreencheObrigatorios(f);
        // The descriptions are filled from the typed codes before the save: brand 2 and warehouse
        // 1.
        EXPECT_EQ(Lista->Q_Familia->FieldByName("DESCRICAO_MARCA")->AsString(), "SERRA ALTA");
        EXPECT_EQ(Lista->Q_Familia->FieldByName("NOME_ALMOXARIFADO")->AsString(), "CÂMARA FRIA CENTRAL");
        Person::Click(f.B_Grava);
        EXPECT_FALSE(f.Visible());
    });
    Person::Click(Lista->B_Novo);

    EXPECT_EQ(Codigo, "100");
    // Most codes are stored as typed, but the EFD type "04" becomes its key, 1. PC and the final 1
    // are the defaults.
    EXPECT_EQ(Familia(Codigo), "SUÍNOS INTEIROS|1|2|KG|1|1|2|1|CAIXA|PC|1");
    ASSERT_EQ(Pedidos().size(), 1u);
    EXPECT_EQ(Pedidos()[0].Target, "/familias");
    EXPECT_NE(Pedidos()[0].Body.find(R"("operacao":"insert","id_integracao":100)"), std::string::npos)
        << Pedidos()[0].Body;
    // The save puts both flags back to "N", so a finished insert doesn't carry over into the next
    // operation.
    EXPECT_EQ(Editor().Tipo_Operacao, "N");
    EXPECT_EQ(Editor().EnviaWebHooks, "N");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Familias, AnEditSendsAnUpdateOnlyWhenTheNameChanged) {
    // The list buttons act on the current record, so the family has to be located before the
    // editor is opened.
    ASSERT_TRUE(Lista->Q_Familia->Locate("CODIGO_FAMILIA", rtl::Variant(10)));
    NoEditor([](TF_Familia_Detalhe& f) {
        EXPECT_EQ(f.Tipo_Operacao, "U");
        // Changes a column other than the name: the row must be saved, yet no request may go out.
        Person::Check(f.DBCheckBox4, false);
        Person::Click(f.B_Grava);
    });
    Person::Click(Lista->B_Altera);
    EXPECT_EQ(Valor("SELECT imprime_inventario FROM zepra_mat.familia WHERE codigo_familia = 10"), "0");
    EXPECT_TRUE(Pedidos().empty());

    NoEditor([](TF_Familia_Detalhe& f) {
        Person::Type(f.DBEdit2, "Bovinos Premium");
        Person::Click(f.B_Grava);
    });
    // A double click on the grid opens the same edit as B_Altera.
    Person::DblClick(Lista->DBGrid1);
    ASSERT_EQ(Pedidos().size(), 1u);
    EXPECT_NE(Pedidos()[0].Body.find(R"("operacao":"update","id_integracao":10)"), std::string::npos)
        << Pedidos()[0].Body;

    // With the resource off nothing is sent, and the save goes through.
    SemRecurso("Familia");
    NoEditor([](TF_Familia_Detalhe& f) {
        Person::Type(f.DBEdit2, "Bovinos");
        Person::Click(f.B_Grava);
    });
    Person::Click(Lista->B_Altera);
    // The count stays at the 1 from the previous edit. The name did change this time, so only the
    // removed resource explains the silence.
    EXPECT_EQ(Pedidos().size(), 1u);
    EXPECT_EQ(Valor("SELECT nome FROM zepra_mat.familia WHERE codigo_familia = 10"), "Bovinos");
}

TEST_F(Familias, AFailingNotificationRollsTheSaveBack) {
    // The HTTP status stays 200 and only the body's status says ERRO, so the failure has to be
    // recognised from the answer's content.
    Responde("ERRO", "Família recusada");
    ASSERT_TRUE(Lista->Q_Familia->Locate("CODIGO_FAMILIA", rtl::Variant(10)));
    Script.Expect("Erro ao comunicar com o WebHooks \rFamília recusada");
    NoEditor([&](TF_Familia_Detalhe& f) {
        Person::Type(f.DBEdit2, "Bovinos Premium");
        Person::Click(f.B_Grava);
        EXPECT_TRUE(f.Visible());
        // The flag survives the failed save, so trying again would still notify.
        EXPECT_EQ(f.EnviaWebHooks, "S");
        // Checked while the editor is still open: the rollback belongs to the save itself and not
        // to closing the form.
        EXPECT_EQ(Valor("SELECT nome FROM zepra_mat.familia WHERE codigo_familia = 10"), "Bovinos");
        EXPECT_FALSE(dm_->Database1->InTransaction());
        // Closing with unsaved changes asks a question, and its answer must be queued before
        // CloseForm raises it.
        Script.Answer(mrNo, "");
        Person::CloseForm(&f);
    });
    Person::Click(Lista->B_Altera);
    EXPECT_EQ(Valor("SELECT nome FROM zepra_mat.familia WHERE codigo_familia = 10"), "Bovinos");
    EXPECT_EQ(Script.Pending(), 0);
}

// A family that products, materials and groups name is not deleted: the
// error dialog says why, as for a product with dependents, and nothing goes.
TEST_F(Familias, AFamilyOthersNameIsRefusedWithTheDependentRecordsMessage) {
    auto* Erro = Create<TF_Erro>(Application);
    // Sends the exception raised by the click to the error form, whose translated text is what the
    // person would read.
    Application->OnException = Method(Erro, &TF_Erro::Translate, "Translate");
    std::string Mostrado;
    Script.OnModal("F_Erro", [&](TForm& f) {
        // Taken before the form closes, as the handler is the only moment the dialog is known to
        // be showing.
        Mostrado = Erro->Memo1->Text();
        f.Close();
    });
    // One string with the number of families 10 and of the products, materials and groups that
    // name it, so a single comparison shows that none of the four changed.
    const std::string Contagem =
        "SELECT (SELECT COUNT(1) FROM zepra_mat.familia WHERE codigo_familia = 10) || '|' ||"
        " (SELECT COUNT(1) FROM zepra_ven.produto WHERE codigo_familia = 10) || '|' ||"
        " (SELECT COUNT(1) FROM zepra_mat.material WHERE codigo_familia = 10) || '|' ||"
        " (SELECT COUNT(1) FROM zepra_mat.grupo WHERE codigo_familia = 10) FROM DUAL";
    const std::string Antes = Valor(Contagem);
    // A leading "1|" means the family exists exactly once; without this, equal counts before and
    // after could both be zero.
    ASSERT_EQ(Antes.substr(0, 2), "1|");
    ASSERT_TRUE(Lista->Q_Familia->Locate("CODIGO_FAMILIA", rtl::Variant(10)));
    Script.Answer(mrYes, "Deseja excluir registro?");
    Person::Click(Lista->B_Exclui);
    // The handler is bound to Erro, so it is removed before the form is freed.
    Application->OnException = {};
    Erro->Free();
    EXPECT_EQ(Mostrado, "O registro não pode ser excluído porque possui registros dependentes.");
    EXPECT_EQ(Valor(Contagem), Antes);
    EXPECT_TRUE(Lista->Q_Familia->Locate("CODIGO_FAMILIA", rtl::Variant(10)));
    EXPECT_TRUE(Pedidos().empty());
    EXPECT_EQ(Script.Pending(), 0);
}

// The family listing read back from its PDF: no text over another, none
// past the margins.
TEST_F(Familias, TheListingsTextsStandClearOfEachOtherAndOfTheMargins) {
    reporttest::ScratchDir Pasta;
    // Replaced only inside the preview handler. If the preview never opens, or has no report, this
    // text remains and the final comparison with "" fails.
    std::string Faltas = "(not shown)";
    Script.OnModal("F_Preview", [&](TForm& f) {
        report::TReport* Relatorio = static_cast<TF_Preview&>(f).ppViewer1->Report();
        ASSERT_NE(Relatorio, nullptr);
        report::RenderPdf(Relatorio->PreparedPages(), Pasta.Path("familias.pdf"));
        Faltas = reporttest::PdfLayoutFaults(Pasta.Path("familias.pdf"), report::MmToPoints(Relatorio->Page.LeftMargin));
        f.SetModalResult(mrCancel);
    });
    Person::Click(Lista->B_Print);
    EXPECT_EQ(Faltas, "");
    EXPECT_EQ(Script.Pending(), 0);
}

TEST_F(Familias, TheRequiredValuesAreAskedForInOrderWhenTheParameterIsOn) {
    // Listed in the order the save checks them, and parallel to Valores below: message i belongs
    // to the edit at position i.
    const std::vector<std::string> Mensagens = {
        "Atenção! É Obrigatório informar a Identificação. Por favor verifique!",
        "Atenção! É Obrigatório informar a Marca. Por favor verifique!",
        "Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!",
        "Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!",
        "Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!",
        "Atenção! É Obrigatório informar a Linha Por favor verifique!",
        "Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!",
        "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!",
    };
    NoEditor([&](TF_Familia_Detalhe& f) {
        Person::Type(f.DBEdit2, "AVES");
        Person::SelectTab(f.PageControl1, f.tabInformacoesIniciais);
        const std::vector<std::pair<TDBEdit*, std::string>> Valores = {
            {f.DBEdit4, "1"}, {f.DBEdit1, "1"},     {f.DBEdit6, "KG"},       {f.DBEdit5, "1"},
            {f.edtTipoEFD, "04"}, {f.edtLinha, "1"}, {f.edtGrupoICMS, "1"}, {f.edtEspecieVolume, "CAIXA"},
        };
        // Before round i the first i values are filled, so the save must stop at the next one.
        // With i = 2 the identification and brand are in, and the unit of measure is asked for.
        // Each refusal stores nothing and moves the focus to the missing edit, which is then
        // filled for the next round.
        for (size_t i = 0; i < Valores.size(); ++i) {
            Script.Expect(Mensagens[i]);
            Person::Click(f.B_Grava);
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM zepra_mat.familia WHERE nome = 'AVES'"), "0") << i;
            EXPECT_EQ(Screen->ActiveControl(), Valores[i].first) << Mensagens[i];
            Person::Type(Valores[i].first, Valores[i].second);
        }
        // All eight values are in now, so this click saves and closes the editor.
        Person::Click(f.B_Grava);
    });
    Person::Click(Lista->B_Novo);
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM zepra_mat.familia WHERE nome = 'AVES'"), "1");

    // Off: a family with a name only is saved.
    conn_->Execute("UPDATE zepra.config_zepra SET ativa_cad_produto_suprimento = 0");
    NoEditor([&](TF_Familia_Detalhe& f) {
        Person::Type(f.DBEdit2, "PEIXES");
        Person::Click(f.B_Grava);
    });
    Person::Click(Lista->B_Novo);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM zepra_mat.familia WHERE nome = 'PEIXES'"), "1");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Familias, CodeExitsFillDescriptionsAndKeys) {
    ASSERT_TRUE(Lista->Q_Familia->Locate("CODIGO_FAMILIA", rtl::Variant(10)));
    NoEditor([&](TF_Familia_Detalhe& f) {
        db::TQuery* q = Lista->Q_Familia;
        Person::SelectTab(f.PageControl1, f.tabInformacoesIniciais);
        // An unknown line: no message, no description, key 0.
        Person::Type(f.edtLinha, "77");
        // Moving the focus away is what runs the exit of the line edit; the checks that follow
        // depend on it.
        Person::Focus(f.edtGrupoICMS);
        EXPECT_EQ(q->FieldByName("SEQUENCIAL_LINHA")->AsString(), "0");
        EXPECT_EQ(q->FieldByName("DESCRICAO_LINHA")->AsString(), "");
        Person::Type(f.edtLinha, "2");
        Person::Focus(f.edtGrupoICMS);
        EXPECT_EQ(q->FieldByName("SEQUENCIAL_LINHA")->AsString(), "2");
        EXPECT_EQ(q->FieldByName("DESCRICAO_LINHA")->AsString(), "INDUSTRIALIZADOS");
        // Warehouse 0: nothing looked up, nothing said.
        Person::Type(f.DBEdit5, "0");
        Person::Focus(f.DBEdit10);
        EXPECT_EQ(q->FieldByName("CODIGO_ALMOXARIFADO")->AsString(), "0");
        // An unknown warehouse, EFD type or ICMS group is refused on its edit.
        Script.Expect("Almoxarifado não cadastrado ou inativo no Sistema!");
        Person::Type(f.DBEdit5, "55");
        Person::Focus(f.DBEdit10);
        // A refused code clears the key to null, unlike the unknown line, which leaves 0.
        EXPECT_TRUE(q->FieldByName("CODIGO_ALMOXARIFADO")->IsNull());
        Script.Expect("Tipo EFD não localizado!");
        Person::Type(f.edtTipoEFD, "99");
        Person::Focus(f.DBEdit10);
        EXPECT_TRUE(q->FieldByName("ID_TIPO_ITEM_EFD")->IsNull());
        // The focus was sent to DBEdit10, but the refusal brings it back to the edit with the
        // wrong code.
        EXPECT_EQ(Screen->ActiveControl(), f.edtTipoEFD);
        Person::Type(f.edtTipoEFD, "00");
        Person::Focus(f.edtGrupoICMS);
        // The typed code and the stored key differ: "00" is kept as key 2, with the description to
        // match.
        EXPECT_EQ(q->FieldByName("ID_TIPO_ITEM_EFD")->AsString(), "2");
        EXPECT_EQ(q->FieldByName("DESCRICAO_TIPO_ITEM_EFD")->AsString(), "MERCADORIA PARA REVENDA");
        Script.Expect("Grupo ICMS não localizado!");
        Person::Type(f.edtGrupoICMS, "9");
        Person::Focus(f.edtLinha);
        EXPECT_TRUE(q->FieldByName("SEQUENCIAL_GRUPO_ICMS")->IsNull());
        Person::Type(f.edtGrupoICMS, "2");
        Person::Focus(f.edtLinha);
        EXPECT_EQ(q->FieldByName("DESCRICAO_GRUPO_ICMS")->AsString(), "EMBUTIDOS - 12%");
        // F3 in the line edit opens the line lookup even with its button off.
        f.b_Linha->SetEnabled(false);
        int Pesquisas = 0;
        Script.OnModal("F_PesquisaGlobal", [&](TForm& p) {
            ++Pesquisas;
            Person::CloseForm(&p);
        });
        Person::PressKey(f.edtLinha, VK_F3);
        EXPECT_EQ(Pesquisas, 1);
        Script.Answer(mrNo, "");
        Person::CloseForm(&f);
    });
    Person::Click(Lista->B_Altera);
    // The three refusals, for warehouse, EFD type and ICMS group, account for the minimum of 3.
    EXPECT_GE(Script.Dialogs().size(), 3u);
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Familias, TheProductEditorOpensOnlyAnIncompleteFamilyAndSavesItSilently) {
    // Family 10 lacks only its packing kind.
    conn_->Execute("UPDATE zepra_mat.familia SET especie_volume = NULL WHERE codigo_familia = 10");
    int Aberturas = 0;
    NoEditor([&](TF_Familia_Detalhe& f) {
        ++Aberturas;
        // In this mode the editor only completes the family: no new record, code and name locked,
        // the general tab hidden and the query narrowed to the one row.
        EXPECT_FALSE(f.B_Novo->Visible());
        EXPECT_FALSE(f.B_Novo->Enabled());
        EXPECT_TRUE(f.DBEdit12->ReadOnly());
        EXPECT_TRUE(f.DBEdit2->ReadOnly());
        EXPECT_FALSE(f.tabGeral->TabVisible());
        EXPECT_EQ(f.PageControl1->ActivePage(), f.tabInformacoesIniciais);
        EXPECT_EQ(Lista->Q_Familia->RecordCount(), 1);
        Person::Type(f.edtEspecieVolume, "FARDO");
        Person::Click(f.B_Grava);
    });
    Lista->ValidarAbrirModoEdicao(10);
    EXPECT_EQ(Aberturas, 1);
    EXPECT_EQ(Valor("SELECT especie_volume FROM zepra_mat.familia WHERE codigo_familia = 10"), "FARDO");
    // Completing the packing kind leaves the name alone, and no request goes out.
    EXPECT_TRUE(Pedidos().empty());

    // Complete now, or unknown: nothing opens.
    Lista.reset();
    auto Outra = MakeOwned<TF_Familia>(nullptr);
    // Would raise the counter if an editor opened, so the value still being 1 below shows that
    // neither call opened one.
    NoEditor([&](TF_Familia_Detalhe&) { ++Aberturas; });
    Outra->ValidarAbrirModoEdicao(10);
    Outra->ValidarAbrirModoEdicao(4242);
    EXPECT_EQ(Aberturas, 1);
    // Drops the handler that was never used, so it can't answer the next editor in place of the
    // one that throws.
    Script.Clear();
    Outra.reset();

    // A failure inside the completion reaches no one.
    auto Terceira = MakeOwned<TF_Familia>(nullptr);
    NoEditor([](TF_Familia_Detalhe&) { throw std::runtime_error("falhou no meio"); });
    // Family 20 has to be incomplete in the demo data, since a complete one opens no editor and
    // the throwing steps would not run.
    EXPECT_NO_THROW(Terceira->ValidarAbrirModoEdicao(20));
}

}  // namespace
