// The product editor on the demo database: opening and closing without
// changes, the save with its flags and commit hook, the close question, the
// approval lock, the show's looks, the small routines and the movement
// rules.
#include <gtest/gtest.h>

#include <cmath>

#include "ProdutosFixture.h"
#include "common/U_ZEPRA.h"
#include "forms/C_Base.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "products/U_ProdutosDetalhe.h"
#include "techsheets/U_RFichaTecnica.h"

using namespace produtostest;
using ui::TForm;

namespace {

// Drives the product editor the way the list does: a test calls Abre, queues its dialog answers
// and steps in Script, and has Edita press the list's change button, so the steps run while the
// editor is shown modally. Results are then read on three sides: the editor's fields and controls,
// the stored row through Valor or Linhas, and the notices caught in Envios. Answers and
// expectations have to be queued before the call that raises the dialog. The editor object
// outlives each show, so its flags can be read after closing and carry into the next opening.
class ProdutosDetalheTest : public TProdutos {
protected:
    // Every product column as one text, to see that nothing changed.
    std::string Linhas() {
        // A query of its own leaves the list's dataset and cursor alone. The fixed order by key
        // makes two snapshots comparable, and the "|" after each value keeps neighbours apart: "1"
        // and "23" give "1|23|", not the text "12" and "3" would give.
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText("SELECT * FROM ZEPRA_VEN.PRODUTO ORDER BY SEQUENCIAL_PRODUTO");
        q.Open();
        std::string r;
        for (; !q.Eof(); q.Next())
            for (int i = 0; i < q.FieldCount(); ++i) r += q.Fields(i)->AsString() + "|";
        return r;
    }

    // Opens the product with key Sequencial in the editor and runs Passos
    // inside it; Passos must close it.
    void Edita(double Sequencial, std::function<void(TF_ProdutosDetalhe&)> Passos) {
        // On a missing key this assertion leaves only Edita, with the failure recorded; the
        // calling test goes on with its next line. The steps are queued before the click because
        // the modal show happens inside it.
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial)));
        Script.OnModal("F_ProdutosDetalhe", [Passos](TForm& f) { Passos(static_cast<TF_ProdutosDetalhe&>(f)); });
        Lista->B_AlteraClick(Lista->B_Altera);
    }

    // Prepares both things a notice needs: an address for the resource, and a sender that records
    // instead of calling out. It needs an open list, since Editor() goes through Lista. Resposta
    // is read at each send, so a test can change the reply between two saves.
    void Webhooks() {
        Database1->Execute("UPDATE ZEPRA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:9/'");
        Editor()->EnvioProduto = [this](const std::string& s, const std::string& o, const std::string&) {
            Envios.push_back(s + " " + o);
            return Resposta;
        };
    }

    // Follows whatever list Lista holds at the moment, so after Lista is moved or replaced it
    // yields a different editor.
    TF_ProdutosDetalhe* Editor() { return Lista->ProdutosDetalhe(); }

    // What the movement page shows: shipping value, the enabled receiving and
    // shipping items, and the three boxes as checked/enabled ("x" checked,
    // "-" not; "e" enabled, "d" disabled), the two combos' enabled state.
    static std::string Pagina(TF_ProdutosDetalhe& e) {
        // Gives one digit per item in the group's own order, so "11110" means the first four can
        // be chosen and the fifth cannot.
        auto Itens = [](ui::TcxDBRadioGroup* g) {
            std::string r;
            auto& i = g->Properties().Items();
            for (int k = 0; k < i.Count(); ++k) r += i[k].Enabled() ? '1' : '0';
            return r;
        };
        // Joins both states of a box in two letters: "xd" is checked and locked, "-e" is unchecked
        // and open.
        auto Caixa = [](ui::TDBCheckBox* c) { return std::string(c->Checked() ? "x" : "-") + (c->Enabled() ? "e" : "d"); };
        // The pieces form one line that a table row can hold. In "EI/CI r11110 s1111100 pal-e
        // imp-e comp-e cbd mand" the last two words are "cb" and "man", each with a "d" for a
        // disabled combo.
        return e.MainTable->FieldByName("FORMA_RECEBIMENTO")->AsString() + "/" +
               e.MainTable->FieldByName("REGRA_SAIDA")->AsString() + " r" + Itens(e.rgFormaRecebimento) + " s" +
               Itens(e.rgFormaExpedicao) + " pal" + Caixa(e.cbPaletizacaoObrigatoria) + " imp" +
               Caixa(e.cbImprimirEtiquetaProduto) + " comp" + Caixa(e.cbCompletarDadosEtqAposRecepcao) + " cb" +
               (e.comboCodigoBarras->Enabled() ? "e" : "d") + " man" + (e.comboSugestaoManual->Enabled() ? "e" : "d");
    }

    // Holds one entry per attempted send, key and operation, such as "1001 U". The entry is added
    // before the reply is returned, so refused sends are listed too.
    std::vector<std::string> Envios;
    // "OK" lets the save finish; the failure test puts an error text here and finds it at the end
    // of the exception's message.
    std::string Resposta = "OK";
};

TEST_F(ProdutosDetalheTest, EveryDemoProductOpensAndClosesWithoutAChange) {
    for (int Empresa_ : {1, 2}) {
        SCOPED_TRACE(Empresa_);
        Empresa(Empresa_);
        Abre();
        Script.AnswerUnscriptedWithDefault(false);
        // Both snapshots are taken once, before the first product, and compared after the last, so
        // a write by any opening in the sweep shows up, in the product rows or as a new log entry.
        const std::string Antes = Linhas();
        const std::string Log = Valor("SELECT COUNT(1) FROM ZEPRA.PARAMETRO_LOG");
        std::vector<double> Chaves;
        // The keys are gathered first because Edita moves the cursor of this same dataset with
        // Locate; opening the editor inside this loop would disturb the walk.
        for (Lista->Q_Produto->First(); !Lista->Q_Produto->Eof(); Lista->Q_Produto->Next())
            Chaves.push_back(Lista->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
        // An empty list would let the loop below pass without having opened anything.
        ASSERT_FALSE(Chaves.empty());
        for (double k : Chaves) {
            SCOPED_TRACE(k);
            // Marks where this product's dialogs begin in the script's running record, so earlier
            // products' warnings are not examined again.
            const size_t Dialogos = Script.Dialogs().size();
            Edita(k, [](TF_ProdutosDetalhe& e) { e.Close(); });
            // Only the pending-approval warning may have been shown.
            for (size_t i = Dialogos; i < Script.Dialogs().size(); ++i)
                EXPECT_NE(Script.Dialogs()[i].Request.Text.find("Pendentes de Aprovação"), std::string::npos);
            EXPECT_FALSE(Lista->Q_Produto->UpdatesPending());
            EXPECT_EQ(Editor()->Tipo_Operacao, "N");
        }
        EXPECT_EQ(Linhas(), Antes);
        EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA.PARAMETRO_LOG"), Log);
        // Releases this company's list before the next round switches company and opens a new one.
        Lista.reset();
    }
}

TEST_F(ProdutosDetalheTest, OpeningAndClosingTheEditorReadsTheCatalogNoMore) {
    // The session read its catalog as it opened the list; the editor's
    // statements, opened and closed twice, read it no more.
    Abre();
    Script.AnswerUnscriptedWithDefault(false);
    Edita(1001, [](TF_ProdutosDetalhe& e) { e.Close(); });
    // The baseline comes after one full visit to the editor, so what is held here is that later
    // visits add no reads, both for the same product (1001) and for one not yet shown (1004).
    const unsigned Leituras = Conexao->CatalogReads();
    for (double k : {1001.0, 1004.0}) {
        SCOPED_TRACE(k);
        Edita(k, [](TF_ProdutosDetalhe& e) { e.Close(); });
        EXPECT_EQ(Conexao->CatalogReads(), Leituras);
    }
}

TEST_F(ProdutosDetalheTest, SavingADescriptionSendsTheUpdateOnce) {
    Abre();
    Webhooks();
    // No Close follows the save: a save that goes through ends the show by itself. The dataset's
    // DESCRICAO_PRODUTO is stored in the column DESCRICAO, which is why the check below reads
    // another name.
    Edita(1001, [](TF_ProdutosDetalhe& e) {
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA NOVA");
        e.B_GravaClick(e.B_Grava);
    });
    // Comparing the whole vector checks key, operation and count in one go; a second notice for
    // the same save would fail here.
    EXPECT_EQ(Envios, std::vector<std::string>{"1001 U"});
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"), "PICANHA NOVA");
    // Both flags must be back at "N" because the same editor serves the next opening; a leftover
    // "S" could make the weight change below send a notice.
    EXPECT_EQ(Editor()->Tipo_Operacao, "N");
    EXPECT_EQ(Editor()->EnviaWebHooks, "N");
    // Unchanged watched fields send nothing.
    Edita(1001, [](TF_ProdutosDetalhe& e) {
        e.MainTable->FieldByName("PESO_BRUTO")->SetValue(31);
        e.B_GravaClick(e.B_Grava);
    });
    EXPECT_EQ(Envios.size(), 1u);
}

TEST_F(ProdutosDetalheTest, AFailedNotificationRollsBackAndTheNextSaveSendsAgain) {
    Abre();
    Webhooks();
    // Any reply used here must differ from "OK"; this text has to come back word for word after
    // the fixed start of the error.
    Resposta = "Produto não foi encontrado, Verifique.";
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA NOVA");
        // A try block, not EXPECT_THROW, because the message is checked as well. ADD_FAILURE only
        // records, so a save that wrongly succeeds is reported at that point.
        try {
            e.B_GravaClick(e.B_Grava);
            ADD_FAILURE() << "the save went through";
        } catch (const std::exception& x) {
            EXPECT_STREQ(x.what(), "Erro ao comunicar com o WebHooks Produto não foi encontrado, Verifique.");
        }
        // Read while the editor is still open: the refused notice has to undo the stored change,
        // not merely report an error.
        EXPECT_EQ(Valor("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"),
                  "PICANHA BOVINA RESFRIADA");
        // Edit state and the "S" flag survive the failure, and together they let the second save
        // store the text and send the notice without the user typing again.
        EXPECT_EQ(e.MainTable->State(), db::TDataSetState::dsEdit);
        EXPECT_EQ(e.EnviaWebHooks, "S");
        Resposta = "OK";
        e.B_GravaClick(e.B_Grava);
    });
    EXPECT_EQ(Envios, (std::vector<std::string>{"1001 U", "1001 U"}));
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"), "PICANHA NOVA");
}

TEST_F(ProdutosDetalheTest, HookSendsNothingOnDeleteOrWithoutTheResource) {
    Abre();
    // Webhooks() is not used because it would fill in the address at once, and the first call
    // below needs the resource without one.
    Editor()->EnvioProduto = [this](const std::string& s, const std::string& o, const std::string&) {
        Envios.push_back(s + " " + o);
        return std::string("OK");
    };
    // Set by hand to look like an update waiting to be sent, so that the first call meets the
    // missing address and not an idle editor.
    Editor()->Tipo_Operacao = "U";
    Editor()->EnviaWebHooks = "S";
    Editor()->NotificaWebHooksProduto(false);  // resource has no address
    Database1->Execute("UPDATE ZEPRA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:9/'");
    Editor()->NotificaWebHooksProduto(true);  // a delete
    EXPECT_TRUE(Envios.empty());
    // With an address in place and no delete, the absent operation "N" must be enough to keep the
    // hook silent.
    Editor()->Tipo_Operacao = "N";
    Editor()->NotificaWebHooksProduto(false);
    EXPECT_TRUE(Envios.empty());
}

// A close refused by Cancel shows the editor again: the second steps run
// in that same show.
TEST_F(ProdutosDetalheTest, CloseQuestionYesNoCancel) {
    Abre();
    // Queued ahead of the steps Edita adds, and handlers for the same form run in that order: this
    // one serves the first show, Edita's the one after Cancel.
    Script.OnModal("F_ProdutosDetalhe", [this](TForm& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA CANCELA");
        Script.Answer(ui::mrCancel, "Dados alterados. Deseja gravar o registro?");
        e.Close();
    });
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        // The refused close has already put the flags back to "N", yet the edit itself is still
        // there: the next Close asks the question again, and No then drops it.
        EXPECT_EQ(e.Tipo_Operacao, "N");
        EXPECT_EQ(e.EnviaWebHooks, "N");
        Script.Answer(ui::mrNo, "Dados alterados.");
        e.Close();
    });
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"),
              "PICANHA BOVINA RESFRIADA");
    // Here the close does the saving. Webhooks() was not called, so the resource has no address
    // and the save sends no notice.
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA SIM");
        Script.Answer(ui::mrYes, "Dados alterados.");
        e.Close();
    });
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"), "PICANHA SIM");
}

TEST_F(ProdutosDetalheTest, BarCodeShippingWithoutAPatternIsRefusedByTheButton) {
    Abre();
    Script.OnModal("F_ProdutosDetalhe", [this](TForm& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.MainTable->FieldByName("REGRA_SAIDA")->SetAsString("CB");
        e.MainTable->FieldByName("ID_PRODUTO_EAN")->Clear();
        // The button and the close path refuse the same record with different messages, so each
        // needs its own expectation, queued just before the call that shows it.
        Script.Expect("Quando é marcado a forma de expedição por código de barras");
        EXPECT_THROW(e.B_GravaClick(e.B_Grava), rtl::EAbort);
        // The close path reaches the record's own check.
        Script.Answer(ui::mrYes, "Dados alterados.");
        Script.Expect("é obrigatório informar um padrão de código de barras.");
        e.Close();
    });
    // These steps run in the show that follows the refused close. The invalid edit is still
    // pending, so the question returns and No is needed to get out.
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        Script.Answer(ui::mrNo, "Dados alterados.");
        e.Close();
    });
    EXPECT_EQ(Valor("SELECT REGRA_SAIDA FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"), "CI");  // unchanged
}

TEST_F(ProdutosDetalheTest, PendingApprovalLocksEveryAreaButThePhotoButtons) {
    Empresa(2);
    Abre();
    // The handler is called explicitly after the index is set, and both come before Edita, whose
    // Locate searches the list as this tab leaves it.
    Lista->TabControl->SetTabIndex(1);
    Lista->TabControlChange(Lista->TabControl);
    Script.Expect("Existem Solicitações Pendentes de Aprovação para Este Produto!");
    Edita(1003, [](TF_ProdutosDetalhe& e) {
        EXPECT_EQ(e.vSituacaoAprovacao, "P");
        EXPECT_TRUE(e.DBEdit8->ReadOnly());
        EXPECT_TRUE(e.DBEdit16->ReadOnly());
        EXPECT_FALSE(e.rgFormaRecebimento->Enabled());
        // The movement rules, run last, leave the lock as it is.
        EXPECT_FALSE(e.DBLookupComboBoxmoviment->Enabled());
        EXPECT_FALSE(e.grbMovimentacaoProduto->Enabled());
        EXPECT_TRUE(e.btnAbrirFotoProduto->Enabled());
        EXPECT_TRUE(e.btnAbrirFotoEmbalagemSecundaria->Enabled());
        e.Close();
    });
    ASSERT_GE(Script.Dialogs().size(), 1u);
    EXPECT_EQ(Script.Dialogs().size(), 1u);  // closing asked nothing
}

TEST_F(ProdutosDetalheTest, WithoutPendingApprovalEachAreaFollowsItsPermission) {
    Abre();
    // The permission sits on the list and is changed after Abre but before the editor is shown;
    // the show takes it into account. It stays off for the second half of the test too.
    Lista->vPermissaoProdutoFISCAL = false;
    Edita(1001, [](TF_ProdutosDetalhe& e) {
        EXPECT_FALSE(e.DBEdit8->ReadOnly());
        EXPECT_TRUE(e.DBEdit16->ReadOnly());
        EXPECT_TRUE(e.btnAbrirFotoProduto->Enabled());
        e.Close();
    });
    // Without the research-and-development permission the movement rules do
    // not open the movement kinds (product 1004 has no open label).
    Lista->vPermissaoProdutoPD = false;
    Edita(1004, [](TF_ProdutosDetalhe& e) {
        EXPECT_TRUE(e.DBEdit8->ReadOnly());
        EXPECT_FALSE(e.DBLookupComboBoxmoviment->Enabled());
        EXPECT_FALSE(e.rgFormaRecebimento->Enabled());
        e.Close();
    });
}

TEST_F(ProdutosDetalheTest, BoxQuantityLookAndStockLedgerLock) {
    Abre();
    struct Caso {
        double Quantidade;
        bool Cinza;
    };
    // Two sides of the limit: a quantity of 1 keeps the fields' own look, 2 turns it off. The
    // database is changed directly, with to_string writing the value as a decimal such as
    // 2.000000.
    for (const Caso c : {Caso{1, false}, Caso{2, true}}) {
        SCOPED_TRACE(c.Quantidade);
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1001)));
        Database1->Execute("UPDATE ZEPRA_VEN.PRODUTO SET QUANTIDADE_CAIXA = " + std::to_string(c.Quantidade) +
                           " WHERE SEQUENCIAL_PRODUTO = 1001");
        // The direct UPDATE bypasses the open dataset, so it is reopened to read the new quantity.
        // Reopening loses the position, which Edita finds again by key.
        Lista->Q_Produto->Close();
        Lista->Q_Produto->Open();
        Edita(1001, [c](TF_ProdutosDetalhe& e) {
            EXPECT_EQ(e.DBEdit6->ParentColor(), c.Cinza);
            EXPECT_EQ(e.DBCheckBox1->ParentColor(), c.Cinza);
            EXPECT_EQ(e.DBText9->Font().Color(), c.Cinza ? ui::clBtnFace : ui::clNavy);
            e.Close();
        });
    }
    // A single ledger row for the product is enough to lock the group; product 1002 is used so
    // that the quantity changes made to 1001 play no part.
    Database1->Execute("INSERT INTO ZEPRA_VEN.CONTA_CORRENTE_PRODUTO (ID_CONTA_CORRENTE_PRODUTO, SEQUENCIAL_PRODUTO) "
                       "VALUES (1, 1002)");
    Edita(1002, [](TF_ProdutosDetalhe& e) {
        EXPECT_TRUE(e.rgApuracaoExpedicao->ReadOnly());
        e.Close();
    });
}

TEST_F(ProdutosDetalheTest, MovementRulesWriteTheFormsByClassificationAndCase) {
    struct Caso {
        const char* Classificacao;
        const char* Producao;
        const char* Produto;
        const char* Recebimento;
        const char* Saida;
        bool GruposHabilitados;
    };
    // Each row is three inputs, two written forms and whether both groups stay open. "CSO", "A",
    // "C" gives receiving "EI" and shipping "CI" with the groups closed, while "L" in the last
    // place gives "EP" for both and leaves them open.
    const Caso casos[] = {
        {"CCO", "A", "C", "BA", "BA", false}, {"CCO", "A", "L", "EP", "EP", true}, {"CCO", "M", "S", "BA", "BA", false},
        {"CSO", "A", "C", "EI", "CI", false}, {"CSO", "A", "L", "EP", "EP", true}, {"CSO", "M", "C", "SE", "MA", false},
    };
    Abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Classificacao) + c.Producao + c.Produto);
        Edita(1001, [&](TF_ProdutosDetalhe& e) {
            e.MainTable->FieldByName("TIPO_CLASSIFICACAO")->SetAsString(c.Classificacao);
            e.MainTable->FieldByName("MOVIMENTACAO_PRODUCAO")->SetAsString(c.Producao);
            e.MainTable->FieldByName("FORMA_MOVIMENTACAO")->SetAsString(c.Produto);
            // The rules take the case from the dataset's fields, so all three are written before
            // the call.
            e.aplicaRegrasMovimentacao();
            EXPECT_EQ(e.MainTable->FieldByName("FORMA_RECEBIMENTO")->AsString(), c.Recebimento);
            EXPECT_EQ(e.MainTable->FieldByName("REGRA_SAIDA")->AsString(), c.Saida);
            EXPECT_EQ(e.rgFormaRecebimento->Enabled(), c.GruposHabilitados);
            EXPECT_EQ(e.rgFormaExpedicao->Enabled(), c.GruposHabilitados);
            // Answering No throws the case away, so each row starts from 1001 as stored and not
            // from the previous row's result.
            Script.Answer(ui::mrNo, "Dados alterados.");
            e.Close();
        });
    }
    // One rule after another on the same product: each writes its whole set.
    Edita(1004, [](TF_ProdutosDetalhe& e) {
        e.MainTable->FieldByName("TIPO_CLASSIFICACAO")->SetAsString("CCO");
        e.MainTable->FieldByName("FORMA_MOVIMENTACAO")->SetAsString("L");
        e.aplicaRegrasMovimentacao();
        ASSERT_EQ(e.MainTable->FieldByName("FORMA_RECEBIMENTO")->AsString(), "EP");
        // Set to 1 on purpose: the "0" found after the manual rule then proves that the rule wrote
        // this field, and did not just leave an earlier value.
        e.MainTable->FieldByName("PALETIZACAO_OBRIGATORIA")->SetAsInteger(1);
        e.MainTable->FieldByName("MOVIMENTACAO_PRODUCAO")->SetAsString("M");
        e.aplicaRegrasMovimentacao();
        EXPECT_EQ(e.MainTable->FieldByName("FORMA_RECEBIMENTO")->AsString(), "BA");
        EXPECT_EQ(e.MainTable->FieldByName("REGRA_SAIDA")->AsString(), "BA");
        EXPECT_EQ(e.MainTable->FieldByName("PALETIZACAO_OBRIGATORIA")->AsString(), "0");
        // Cancelling the edit first leaves nothing pending, so Close asks no question and no
        // answer has to be queued.
        e.MainTable->Cancel();
        e.Close();
    });
    // Shown, not edited: the rules change controls only.
    Edita(1001, [](TF_ProdutosDetalhe& e) {
        EXPECT_FALSE(e.MainTable->UpdatesPending());
        e.Close();
    });
}

TEST_F(ProdutosDetalheTest, ManualProductionIsRefusedWhileLabelsAreOpen) {
    Abre();
    // Product 1001 has an open box label in warehouse 1: the movement kind is locked.
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        EXPECT_FALSE(e.DBLookupComboBoxmoviment->Enabled());
        EXPECT_FALSE(e.grbMovimentacaoProduto->Enabled());
        const std::string Antes = Pagina(e);
        e.MainTable->FieldByName("MOVIMENTACAO_PRODUCAO")->SetAsString("M");
        Script.Expect("\"Manual\" pois existem etiquetas ativas no estoque(Almoxarifado 1). Efetue um inventário");
        // The event is called directly although the combo is disabled, because the handler has its
        // own check for open labels. It must stop with EAbort and put the field back to "A".
        EXPECT_THROW(e.DBLookupComboBoxmovimentCloseUp(e.DBLookupComboBoxmoviment), rtl::EAbort);
        EXPECT_EQ(e.MainTable->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString(), "A");
        EXPECT_EQ(Pagina(e), Antes);  // no rule applied
        e.MainTable->Cancel();
        e.Close();
    });
    // Nothing may be left in the queue; without this check an expected message that was never
    // shown could go unnoticed.
    EXPECT_EQ(Script.Pending(), 0);
    // Without labels the change is taken and the rules follow it.
    Edita(1004, [this](TF_ProdutosDetalhe& e) {
        EXPECT_TRUE(e.DBLookupComboBoxmoviment->Enabled());
        e.MainTable->FieldByName("MOVIMENTACAO_PRODUCAO")->SetAsString("M");
        e.DBLookupComboBoxmovimentCloseUp(e.DBLookupComboBoxmoviment);
        EXPECT_EQ(e.MainTable->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString(), "M");
        // "MA" shows that the manual rule ran as part of the accepted change; no separate call to
        // aplicaRegrasMovimentacao is made here.
        EXPECT_EQ(e.MainTable->FieldByName("REGRA_SAIDA")->AsString(), "MA");
        EXPECT_FALSE(e.grbMovimentacaoProduto->Enabled());
        e.MainTable->Cancel();
        e.Close();
    });
    EXPECT_EQ(Script.Pending(), 0);
}

// Receiving and shipping changes on a product without a movement case
// (automatic production, no product movement): every item starts enabled
// but "BA".
TEST_F(ProdutosDetalheTest, ReceivingAndShippingChangesFollowTheirTables) {
    // Runs before Abre so that the list reads the row with the movement already empty.
    Database1->Execute("UPDATE ZEPRA_VEN.PRODUTO SET FORMA_MOVIMENTACAO = NULL WHERE SEQUENCIAL_PRODUTO = 1004");
    Abre();
    struct Caso {
        bool Recebimento;  // the receiving group changed, else the shipping group
        const char* Entrada;
        const char* Saida;
        const char* Pagina;
    };
    // Items in order: receiving EP EL SE EI BA, shipping EL EP E2 CB MA CI BA.
    const Caso casos[] = {
        {true, "SE", "EL", "SE/MA r11110 s0011100 pal-d imp-d comp-e cbd mane"},
        {true, "EL", "EL", "EL/EL r11110 s1111100 pal-e imp-d comp-d cbd mand"},
        {true, "EL", "EP", "EL/EP r11110 s1111100 palxd imp-d comp-d cbd mand"},
        {true, "EI", "CI", "EI/CI r11110 s1111100 pal-e imp-e comp-e cbd mand"},
        {true, "EP", "EP", "EP/EP r11110 s1111100 palxd imp-e comp-e cbd mand"},
        // Shipping: the combo rule, and receiving "EP" with shipping "EL" locking the label boxes.
        {false, "EI", "CB", "EI/CB r11110 s1111110 pal-e imp-e comp-e cbe mand"},
        {false, "EI", "MA", "EI/MA r11110 s1111110 pal-e imp-e comp-e cbd mane"},
        {false, "EP", "EL", "EP/EL r11110 s1111100 palxd imp-d comp-d cbd mand"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.Entrada) + "/" + c.Saida);
        Edita(1004, [&](TF_ProdutosDetalhe& e) {
            // Both fields get the row's values before either handler is called, since the outcome
            // depends on the pair: "EL" with "EL" leaves the pallet box open, "EL" with "EP" locks
            // it.
            e.MainTable->FieldByName("FORMA_RECEBIMENTO")->SetAsString(c.Entrada);
            e.MainTable->FieldByName("REGRA_SAIDA")->SetAsString(c.Saida);
            if (c.Recebimento)
                e.rgFormaRecebimentoPropertiesChange(e.rgFormaRecebimento);
            else
                e.rgFormaExpedicaoPropertiesChange(e.rgFormaExpedicao);
            EXPECT_EQ(Pagina(e), c.Pagina);
            Script.Answer(ui::mrNo, "Dados alterados.");
            e.Close();
        });
    }
}

TEST_F(ProdutosDetalheTest, ASaveInTheFirstListsEditorNotifiesWithItsOwnOperation) {
    Abre();
    Webhooks();
    // Moving the list out frees the member for the second Abre. The recorder set by Webhooks()
    // belongs to the first list's editor and moves along with it.
    ui::TOwned<TF_Produtos> Primeira = std::move(Lista);
    std::vector<std::string> DaSegunda;
    // A second modeless list, the newest, with its own editor in another state.
    Abre();
    ASSERT_NE(Lista.get(), Primeira.get());
    Lista->ProdutosDetalhe()->EnvioProduto = [&](const std::string& s, const std::string& o, const std::string&) {
        DaSegunda.push_back(s + " " + o);
        return std::string("OK");
    };
    // The newer editor is left looking like a pending insert. If the save took its state from the
    // newest list, the notice would carry "I" or land in DaSegunda.
    Lista->ProdutosDetalhe()->Tipo_Operacao = "I";
    Lista->ProdutosDetalhe()->EnviaWebHooks = "S";
    ASSERT_TRUE(Primeira->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1001)));
    // Edita cannot be used, as it works on Lista, which is now the second list. The form name is
    // asked of the editor itself instead of being written out.
    Script.OnModal(Primeira->ProdutosDetalhe()->Name(), [](TForm& f) {
        auto& e = static_cast<TF_ProdutosDetalhe&>(f);
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA DA PRIMEIRA LISTA");
        e.B_GravaClick(e.B_Grava);
    });
    Primeira->B_AlteraClick(Primeira->B_Altera);
    EXPECT_EQ(Envios, std::vector<std::string>{"1001 U"});
    EXPECT_TRUE(DaSegunda.empty());
    EXPECT_EQ(Lista->ProdutosDetalhe()->EnviaWebHooks, "S");
    // The second list goes first, while DaSegunda, which its recorder holds by reference, still
    // exists; the first list then returns to the fixture's member.
    Lista.reset();
    Lista = std::move(Primeira);
}

TEST_F(ProdutosDetalheTest, ShowSetsTheHistoryPeriodAndMenuItemsClickTheirButtons) {
    Abre();
    int Cliques = 0;
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        // The whole part of the server's date and time is the day, so floor drops the hour. The
        // history period runs from 30 days before that day up to it.
        const double Hoje = std::floor(RetornaDataHoraServidor());
        EXPECT_DOUBLE_EQ(e.dedtDataFinal->Date(), Hoje);
        EXPECT_DOUBLE_EQ(e.dedtDataInicial->Date(), Hoje - 30);
        // Each tab makes its own buttons; the items find them by name.
        auto Botao = [&](const char* Nome) {
            // Uses the tab's button if it exists, else makes one with the editor as owner so that
            // FindComponent can find it. Replacing OnClick means a click only counts and the real
            // action does not run.
            auto* b = dynamic_cast<ui::TSpeedButton*>(e.FindComponent(Nome));
            if (!b) b = CriaControle<ui::TSpeedButton>(&e, e.TabComercial, Nome, 0, 0, 20, 20);
            b->OnClick = [&](ui::TObject*) { ++Cliques; };
            return b;
        };
        auto Item = [&](const char* Nome) { return dynamic_cast<ui::TMenuItem*>(e.FindComponent(Nome)); };
        ui::TSpeedButton* Composicao = Botao("b_add_composicao");
        // 1001 has similar products, so its composition button starts disabled.
        Composicao->SetEnabled(true);
        ASSERT_NE(Item("Adiciona3"), nullptr);
        EXPECT_EQ(Item("Adiciona3")->ShortCut(), ui::ShortCut(ui::VK_INSERT, 0));
        // The first click counts, the second meets a disabled button and must add nothing, so the
        // total stays at 1.
        Item("Adiciona3")->Click();
        Composicao->SetEnabled(false);
        Item("Adiciona3")->Click();
        EXPECT_EQ(Cliques, 1);
        // The language items click whatever the button's state.
        Botao("B_ExcluiDescricao")->SetEnabled(false);
        Item("MenuItem3")->Click();
        EXPECT_EQ(Cliques, 2);
        EXPECT_FALSE(Item("MenuItem11")->Enabled());
        EXPECT_FALSE(Item("Modifica1")->Visible());
        e.MainTable->Cancel();
        e.Close();
    });
}

// The print button saves the product first and shows its technical
// document with the product fixed; the screen is released after.
TEST_F(ProdutosDetalheTest, PrintButtonSavesTheProductAndShowsItsDocument) {
    Abre();
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA PARA IMPRIMIR");
        // Queued from inside the editor's steps because the document screen opens on top of the
        // editor, during the click below.
        Script.OnModal("F_RFichaTecnica", [this](TForm& f) {
            auto& r = static_cast<TF_RFichaTecnica&>(f);
            EXPECT_EQ(f.Caption(), "Impressão - 1001 - PICANHA PARA IMPRIMIR");
            EXPECT_FALSE(r.pnlProduto->Visible());
            EXPECT_EQ(r.SequencialProduto().AsInteger(), 1001);
            // Read while the document is showing, which proves the save came before the print and
            // not after it.
            EXPECT_EQ(Valor("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"),
                      "PICANHA PARA IMPRIMIR");
            f.SetModalResult(ui::mrCancel);
        });
        e.B_ImprimirFichaTecnica->Click();
        EXPECT_EQ(e.MainTable->State(), db::TDataSetState::dsEdit);
        // The lookup by name must find nothing once the click returns, or each print would leave
        // another screen behind. The following Close needs no answer, as the change is already
        // saved.
        EXPECT_EQ(e.FindComponent("F_RFichaTecnica"), nullptr);
        e.Close();
    });
    EXPECT_EQ(Script.Pending(), 0);
}

TEST(ProdutosDetalheRotinas, ArredondaESomenteNumeros) {
    // The digits come first, then the value. 0.125, 0.375 and 0.625 are exact in binary, so they
    // are true ties, and they go to the even digit: 0.12, 0.38, 0.62. Rounding halves up would
    // give 0.13 and 0.63.
    const std::pair<double, double> casos[] = {{33.333, 33.33}, {0.125, 0.12}, {0.375, 0.38}, {0.625, 0.62}};
    for (auto [v, r] : casos) EXPECT_DOUBLE_EQ(TF_ProdutosDetalhe::arredonda(2, v), r) << v;
    EXPECT_TRUE(TF_ProdutosDetalhe::somenteNumeros("0123"));
    // Empty text counts as only digits, so a caller that needs a number has to test for emptiness
    // itself.
    EXPECT_TRUE(TF_ProdutosDetalhe::somenteNumeros(""));
    EXPECT_FALSE(TF_ProdutosDetalhe::somenteNumeros("12A3"));
}

}  // namespace
