// The product editor on the demo database: fiscal data, certificate
// composition and histories. The fiscal lookups never refuse a code; the
// classification shows the certificate description and, left by the
// person, clears "Destaca IPI" for other tax types, while the show writes
// nothing; certificate percentages stay within 100 (rounded to cents);
// the change history lists the product's own rows of the period; the
// header shows the approval situation with its colours.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
#include "common/U_ZEPRA.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace produtostest;
using ui::TForm;

namespace {

// Edita reaches the editor through the product list: a handler is queued on Script first, then a
// button opens the form and the handler runs inside it. A form or message that a step expects must
// therefore be announced before the action that brings it up.
class ProdutosDetalheFiscalTest : public TProdutos {
protected:
    // The list is not opened here. Tests call Abre themselves, after Executa has changed the
    // stored rows or Empresa has chosen the company, so the list loads what they prepared.
    ProdutosDetalheFiscalTest() { CriaPesquisas(); }

    // Opens the product with key Sequencial in the editor and runs Passos
    // inside it; the editor is closed afterwards without saving.
    void Edita(double Sequencial, std::function<void(TF_ProdutosDetalhe&)> Passos) {
        // A fatal assertion leaves this helper but not the test that called it, so when the
        // product is missing the test goes on without running Passos.
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial)));
        Script.OnModal("F_ProdutosDetalhe", [this, Passos](TForm& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            Passos(e);
            // Closing with unsaved changes asks a question, and mrNo discards them. The answer is
            // queued just when something is pending, either in the cached updates or in the record
            // being edited, so that an unchanged editor closes with no answer left over.
            if (e.MainTable->UpdatesPending() || RegistroAlterado(e.MainTable)) Script.Answer(ui::mrNo, "Dados alterados.");
            e.Close();
        });
        Lista->B_AlteraClick(Lista->B_Altera);
    }

    // The certificate sub-form adds or alters a row with Percentual and
    // saves; a refused row shows the message, stays editing and is
    // cancelled.
    void Certificado(TF_ProdutosDetalhe& e, bool Novo, double Percentual, bool Aceito) {
        SCOPED_TRACE(Percentual);
        bool Gravou = false;
        Script.OnModal("F_ProdutosDetalheComposicaoCertificado", [&](TForm& f) {
            auto& s = static_cast<TF_ProdutosDetalheComposicaoCertificado&>(f);
            if (Novo) s.MainTable->FieldByName("DESCRICAO")->SetAsString("CARNE");
            s.MainTable->FieldByName("PERCENTUAL")->SetAsFloat(Percentual);
            try {
                s.B_GravaClick(s.B_Grava);
                // Reached only when the save did not raise. A refusal leaves Gravou false and goes
                // to the catch, where the row must still be in edit or insert.
                Gravou = true;
            } catch (const rtl::EAbort&) {
                EXPECT_NE(s.MainTable->State(), db::TDataSetState::dsBrowse);
                Script.Answer(ui::mrNo, "Dados alterados.");
                s.Close();
            }
        });
        if (!Aceito) Script.Expect("Porcentagem não deve ultrapassar a 100% !");
        if (Novo)
            e.btnAddCertificadoClick(e.btnAddCertificado);
        else
            e.btnAlteraCertificadoClick(e.btnAlteraCertificado);
        EXPECT_EQ(Gravou, Aceito);
    }

    std::string Campo(TF_ProdutosDetalhe& e, const char* Nome) { return e.MainTable->FieldByName(Nome)->AsString(); }
};

TEST_F(ProdutosDetalheFiscalTest, CertificatePercentagesNeverPassAHundred) {
    Abre();
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        // No stored rows: the total is null and counts as 0.
        EXPECT_TRUE(e.Q_Composicao_Certificado->IsEmpty());
        // The limit is on the sum of the product's rows: 100.01 alone is refused, 60 and 40 reach
        // exactly 100 and are accepted, and a further 0.01 makes 100.01 and is refused.
        Certificado(e, true, 100.01, false);
        Certificado(e, true, 60, true);
        Certificado(e, true, 40, true);
        Certificado(e, true, 0.01, false);
        ASSERT_TRUE(e.Q_Composicao_Certificado->Locate("PERCENTUAL", rtl::Variant(40)));
        // When a row is altered its old value must leave the total: 60 + 40.01 = 100.01 is
        // refused, but 60 + 40.004 passes below. If the stored 40 were counted too, the second
        // would come to 140.004 and be refused.
        Certificado(e, false, 40.01, false);
        // 100.004 rounds to 100.00.
        Certificado(e, false, 40.004, true);
        // Rounding serves the check and the display, while the column keeps the third decimal: the
        // field shows 40,00 and the stored sum is 60 + 40.004 = 100,004.
        EXPECT_EQ(e.Q_Composicao_Certificado->FieldByName("PERCENTUAL")->DisplayText(), "40,00");
        EXPECT_EQ(Valor("SELECT SUM(PERCENTUAL) FROM ZEPRA_VEN.COMPOSICAO_CERTIFICADO WHERE SEQUENCIAL_PRODUTO = 1001"),
                  "100,004");
        // The delete asks first; the 60 row goes, and the room it leaves takes a new row.
        ASSERT_TRUE(e.Q_Composicao_Certificado->Locate("PERCENTUAL", rtl::Variant(60)));
        Script.Answer(ui::mrYes, "Deseja excluir registro?");
        e.btnExcluiCertificadoClick(e.btnExcluiCertificado);
        Certificado(e, true, 59.99, true);
    });
    // The editor was closed without saving, yet the certificate rows remain: the sub-form and the
    // delete write them on their own. Two are left, 40.004 and 59.99.
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.COMPOSICAO_CERTIFICADO WHERE SEQUENCIAL_PRODUTO = 1001"), "2");
    EXPECT_EQ(Valor("SELECT SUM(PERCENTUAL) FROM ZEPRA_VEN.COMPOSICAO_CERTIFICADO WHERE SEQUENCIAL_PRODUTO = 1001"),
              "99,994");
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.COMPOSICAO_CERTIFICADO WHERE SEQUENCIAL_PRODUTO = 1004"), "1");
}

TEST_F(ProdutosDetalheFiscalTest, HistoryRefusesEmptyOrInvertedDatesAndListsTheProductsOwnRows) {
    // Product 1005 keeps material 1004, the code of another product: both
    // have changes on 10/03/2024.
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET CODIGO_MATERIAL = 1004 WHERE SEQUENCIAL_PRODUTO = 1005");
    struct TLog {
        int Chave;
        const char* Campo;
        const char* Data;
    };
    // The NBM and HAM rows fall just outside 10/03/2024, one minute before it begins and at the
    // moment it ends. The row of key 1004 falls inside it and would be listed if the search used
    // the material code instead of the product key.
    const TLog Logs[] = {
        {1005, "DESCRICAO", "10/03/2024 09:00"},       {1005, "PESO_BRUTO", "10/03/2024 15:30"},
        {1005, "USUARIO_ALTERACAO", "10/03/2024 15:30"}, {1005, "DATA_ALTERACAO", "10/03/2024 15:30"},
        {1005, "NBM", "09/03/2024 23:59"},              {1005, "HAM", "11/03/2024 00:00"},
        {1004, "DESCRICAO", "10/03/2024 12:00"},
    };
    int Id = 2601;
    for (const TLog& l : Logs)
        Executa("INSERT INTO ZEPRA.PARAMETRO_LOG (ID_PARAMETRO_LOG, NOME_TABELA, NOME_CAMPO, CHAVE_TABELA, VALOR_ANTERIOR, "
                "VALOR_ATUAL, USUARIO, DATA_ALTERACAO) VALUES (" +
                std::to_string(Id++) + ", 'ZEPRA_VEN.PRODUTO', '" + l.Campo + "', '" + std::to_string(l.Chave) +
                "', 'A', 'B', 'VENDAS', TO_DATE('" + l.Data + "', 'DD/MM/YYYY HH24:MI'))");
    Abre();
    Edita(1005, [this](TF_ProdutosDetalhe& e) {
        // The show fills the period; it is not searched until asked.
        EXPECT_FALSE(e.Q_Historico->Active());
        struct TCaso {
            const char* Inicial;
            const char* Final;
            const char* Mensagem;
        };
        // An empty initial date, an empty final date and an inverted pair each stop the search
        // with EAbort before the query opens, so no history appears under refused dates.
        for (const TCaso& c : {TCaso{"", "10/03/2024", "Informe uma data inicial e final."},
                               TCaso{"10/03/2024", "", "Informe uma data inicial e final."},
                               TCaso{"10/03/2024", "09/03/2024", "A data inicial não pode ser maior que a data final."}}) {
            SCOPED_TRACE(std::string(c.Inicial) + "-" + c.Final);
            e.dedtDataInicial->SetText(c.Inicial);
            e.dedtDataFinal->SetText(c.Final);
            Script.Expect(c.Mensagem);
            EXPECT_THROW(e.b_executaClick(e.b_executa), rtl::EAbort);
            EXPECT_FALSE(e.Q_Historico->Active());
        }
        // The same date at both ends means that whole day: the rows of 09:00 and 15:30 must come,
        // so the final date cannot stand for its midnight alone.
        e.dedtDataInicial->SetText("10/03/2024");
        e.dedtDataFinal->SetText("10/03/2024");
        e.b_executaClick(e.b_executa);
        std::vector<std::string> Campos;
        for (e.Q_Historico->First(); !e.Q_Historico->Eof(); e.Q_Historico->Next()) {
            EXPECT_EQ(e.Q_Historico->FieldByName("CHAVE_TABELA")->AsString(), "1005");
            EXPECT_EQ(e.Q_Historico->FieldByName("NOME_TABELA")->AsString(), "PRODUTO");
            Campos.push_back(e.Q_Historico->FieldByName("NOME_CAMPO")->AsString());
        }
        // Newest first: 15:30 before 09:00. USUARIO_ALTERACAO and DATA_ALTERACAO carry the same
        // time as PESO_BRUTO but are left out of the list.
        EXPECT_EQ(Campos, (std::vector<std::string>{"PESO_BRUTO", "DESCRICAO"}));
        EXPECT_EQ(e.Q_Historico->FieldByName("VALOR_ATUAL")->AsString(), "B");
        // A period of three days takes its first and last day whole.
        e.dedtDataInicial->SetText("09/03/2024");
        e.dedtDataFinal->SetText("11/03/2024");
        e.b_executaClick(e.b_executa);
        // The four are NBM at 09/03 23:59, DESCRICAO and PESO_BRUTO on 10/03, and HAM at 11/03
        // 00:00. The two fields about the change itself and the row of 1004 stay out again.
        EXPECT_EQ(e.Q_Historico->RecordCount(), 4);
    });
    // The next product shows no history until it is searched.
    Edita(1004, [](TF_ProdutosDetalhe& e) { EXPECT_FALSE(e.Q_Historico->Active()); });
}

TEST_F(ProdutosDetalheFiscalTest, ClassificationShowsTheCertificateDescriptionAndOnlyThePersonClearsDestacaIpi) {
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET DESTACA_IPI_BASE_CALCULO_ICMS = 1 WHERE SEQUENCIAL_PRODUTO = 1001");
    Abre();
    const std::string Antes = Valor("SELECT COUNT(1) FROM ZEPRA.PARAMETRO_LOG");
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        // Opening: type 040 hides the panel and writes nothing.
        EXPECT_FALSE(e.Panel4->Visible());
        EXPECT_EQ(Campo(e, "DESTACA_IPI_BASE_CALCULO_ICMS"), "1");
        EXPECT_FALSE(RegistroAlterado(e.MainTable));
        struct TCaso {
            const char* Codigo;
            bool Painel;
            const char* Descricao;
            const char* Id;
            const char* Ncm;
            const char* Destaca;
        };
        // The first code shows the panel and keeps the mark. The second is known but hides the
        // panel, and the mark becomes 0. The third is unknown: description, key and NCM are
        // emptied, the mark is cleared and no message appears.
        const TCaso Casos[] = {
            {"0206.10.00", true, "MIUDEZAS COMESTÍVEIS DE BOVINO, FRESCAS OU REFRIGERADAS", "2601", "02061000", "1"},
            {"1601.00.00", false, "ENCHIDOS E PRODUTOS SEMELHANTES", "3", "16010000", "0"},
            {"9999", false, "", "", "", "0"},
        };
        for (const TCaso& c : Casos) {
            SCOPED_TRACE(c.Codigo);
            // Set back to 1 in each round, because the second case leaves 0 and the third would
            // then pass even if the exit cleared nothing.
            e.MainTable->FieldByName("DESTACA_IPI_BASE_CALCULO_ICMS")->SetAsInteger(1);
            e.MainTable->FieldByName("CODIGO_CLASSIFICACAO_FISCAL")->SetAsString(c.Codigo);
            // Writing the field from code does not leave the edit box, so the exit handler that
            // does the lookup is called by hand.
            e.DBEdit16Exit(e.DBEdit16);
            EXPECT_EQ(e.Panel4->Visible(), c.Painel);
            EXPECT_EQ(Campo(e, "DESCRICAO_CLASSIFICACAO"), c.Descricao);
            EXPECT_EQ(Campo(e, "ID_CLASSIFICACAO_FISCAL"), c.Id);
            EXPECT_EQ(Campo(e, "CODIGO_NCM"), c.Ncm);
            EXPECT_EQ(Campo(e, "DESTACA_IPI_BASE_CALCULO_ICMS"), c.Destaca);
            EXPECT_EQ(e.DBCheckBox2->Checked(), std::string(c.Destaca) == "1");
        }
        EXPECT_TRUE(Script.Dialogs().empty());
    });
    EXPECT_EQ(Valor("SELECT DESTACA_IPI_BASE_CALCULO_ICMS FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA.PARAMETRO_LOG"), Antes);
}

TEST_F(ProdutosDetalheFiscalTest, FiscalCodesFillTheirTextsAndKeysAndUnknownCodesAreNeverRefused) {
    Abre();
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        struct TCaso {
            ui::TDBEdit* Edit;
            const char* Codigo;
            const char* CampoTexto;
            const char* Texto;
            const char* CampoChave;
            const char* Chave;
        };
        // Codes come in pairs for the same edit box, a known one and then an unknown or empty one.
        // The second has to empty the text and the key that the first filled, so a lookup that
        // merely skips a miss would fail.
        const TCaso Casos[] = {
            {e.dbGrpICMS, "2", "DESCRICAO_GRUPO_ICMS", "EMBUTIDOS - 12%", "SEQUENCIAL_GRUPO_ICMS", "2"},
            {e.dbGrpICMS, "99", "DESCRICAO_GRUPO_ICMS", "", "SEQUENCIAL_GRUPO_ICMS", ""},
            {e.edtEFDTipo, "00", "DESC_TIPO_EFD", "MERCADORIA PARA REVENDA", "ID_TIPO_ITEM_EFD", "2"},
            {e.edtEFDTipo, "77", "DESC_TIPO_EFD", "", "ID_TIPO_ITEM_EFD", ""},
            {e.edtEFDGenero, "02", "DESC_GENERO", "CARNES E MIUDEZAS, COMESTÍVEIS", "ID_GENERO_ITEM", "1"},
            {e.edtEFDGenero, "77", "DESC_GENERO", "", "ID_GENERO_ITEM", ""},
            {e.edtEFDClassificacao, "01", "DESC_CLASSIFICACAO", "PRODUTO DE FABRICAÇÃO PRÓPRIA",
             "ID_CLASSIFICACAO_ITEM_NFE", "1"},
            {e.edtEFDClassificacao, "", "DESC_CLASSIFICACAO", "", "ID_CLASSIFICACAO_ITEM_NFE", ""},
        };
        for (const TCaso& c : Casos) {
            SCOPED_TRACE(c.Edit->Name() + " " + c.Codigo);
            e.MainTable->FieldByName(c.Edit->DataField())->SetAsString(c.Codigo);
            c.Edit->OnExit(c.Edit);
            EXPECT_EQ(Campo(e, c.CampoTexto), c.Texto);
            EXPECT_EQ(Campo(e, c.CampoChave), c.Chave);
        }
        EXPECT_TRUE(Script.Dialogs().empty());

        // F3 opens the lookup; the chosen code goes through the exit.
        e.PageControl2->SetActivePage(e.tabFiscal);
        Script.OnModal("F_PesquisaGlobal", [](TForm& f) {
            auto& p = static_cast<TF_PesquisaGlobal&>(f);
            ASSERT_TRUE(p.Query->Locate("Código", rtl::Variant(1)));
            ui::Person::Click(p.B_OK);
        });
        ui::Person::PressKey(e.dbGrpICMS, ui::VK_F3);
        // The case with 99 had left the group without text or key, so the text checked next shows
        // that the chosen code also went through the exit handler.
        EXPECT_EQ(Campo(e, "CODIGO_GRUPO_ICMS"), "1");
        EXPECT_EQ(Campo(e, "DESCRICAO_GRUPO_ICMS"), "CARNES - ISENTO");
        Script.OnModal("F_PesquisaGlobal2", [](TForm& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            EXPECT_EQ(p.ComboBox1->Text(), "Descrição");
            // The line break at the end starts the search. Exactly one row must be found before OK
            // is clicked, or the choice would depend on the order of the list.
            ui::Person::Type(p.Word_Search, "enchidos\n");
            ASSERT_EQ(p.Query->RecordCount(), 1);
            ui::Person::Click(p.B_OK);
        });
        e.B_ClassificacaoClick(e.B_Classificacao);
        EXPECT_EQ(Campo(e, "CODIGO_CLASSIFICACAO_FISCAL"), "1601.00.00");
        EXPECT_EQ(Campo(e, "ID_CLASSIFICACAO_FISCAL"), "3");
    });
}

TEST_F(ProdutosDetalheFiscalTest, TheEfdLookupsSearchByDescriptionAndRunTheExit) {
    Abre();
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        e.PageControl2->SetActivePage(e.tabFiscal);
        e.PageControl1->SetActivePage(e.tabEFD);
        struct TCaso {
            ui::TSpeedButton* Botao;
            const char* Procura;
            const char* CampoCodigo;
            const char* Codigo;
            const char* CampoTexto;
            const char* Texto;
        };
        const TCaso Casos[] = {
            {e.btnEFDTipo, "revenda", "CODIGO_TIPO_EFD", "00", "DESC_TIPO_EFD", "MERCADORIA PARA REVENDA"},
            {e.btnEFDGenero, "miudezas", "CODIGO_GENERO", "02", "DESC_GENERO", "CARNES E MIUDEZAS, COMESTÍVEIS"},
            {e.btnEFDClassificacao, "própria", "CODIGO_CLASSIFICACAO", "01", "DESC_CLASSIFICACAO",
             "PRODUTO DE FABRICAÇÃO PRÓPRIA"},
        };
        for (const TCaso& c : Casos) {
            SCOPED_TRACE(c.Botao->Name());
            Script.OnModal("F_PesquisaGlobal2", [&c](TForm& f) {
                auto& p = static_cast<TF_PesquisaGlobal2&>(f);
                EXPECT_EQ(p.ComboBox1->Text(), "Descrição");
                EXPECT_EQ(p.ComboBox2->Text(), "Contendo");
                // The words are in lower case and stand inside the descriptions, such as revenda
                // in MERCADORIA PARA REVENDA, so the search has to ignore case and match anywhere
                // in the text.
                ui::Person::Type(p.Word_Search, std::string(c.Procura) + "\n");
                ASSERT_EQ(p.Query->RecordCount(), 1);
                ui::Person::Click(p.B_OK);
            });
            ui::Person::Click(c.Botao);
            EXPECT_EQ(Campo(e, c.CampoCodigo), c.Codigo);
            EXPECT_EQ(Campo(e, c.CampoTexto), c.Texto);
        }
    });
}

TEST_F(ProdutosDetalheFiscalTest, RetentionFieldsFollowTheCheckBoxAndKeepTheirValues) {
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET SUBSTITUICAO_RETENCAO = 1, VALOR_UNITARIO_RETENCAO = 1.5, "
            "ALIQUOTA_RETENCAO = 12 WHERE SEQUENCIAL_PRODUTO = 1001");
    Abre();
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        e.PageControl2->SetActivePage(e.tabFiscal);
        // Adds one for each visible control: 5 means the three labels and two edit boxes are shown
        // together, 0 that they are hidden together. A value between would reveal one left behind.
        auto Visiveis = [&e] {
            int n = 0;
            for (ui::TControl* c : std::initializer_list<ui::TControl*>{e.Label15, e.Label17, e.Label18, e.DBEdit10,
                                                                         e.DBEdit11})
                n += c->Visible();
            return n;
        };
        EXPECT_EQ(Visiveis(), 5);
        ui::Person::Click(e.DBCheckBox4);
        EXPECT_EQ(Campo(e, "SUBSTITUICAO_RETENCAO"), "0");
        EXPECT_EQ(Visiveis(), 0);
        // "Permite Desconto Diferença ICMS " only applies the rule again.
        ui::Person::Click(e.DBCheckBox5);
        EXPECT_EQ(Visiveis(), 0);
        // Unticking hides the values without clearing them, so ticking again brings back 1.5 and
        // 12 as they were stored.
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_UNITARIO_RETENCAO")->AsFloat(), 1.5);
        EXPECT_EQ(e.MainTable->FieldByName("ALIQUOTA_RETENCAO")->AsFloat(), 12);
        ui::Person::Click(e.DBCheckBox4);
        EXPECT_EQ(Visiveis(), 5);
    });
}

TEST_F(ProdutosDetalheFiscalTest, TheHeaderShowsTheApprovalSituation) {
    struct TCaso {
        int Empresa, Aba;
        double Produto;
        bool Visivel;
        const char* Texto;
        ui::TColor Cor, Fonte;
    };
    // The columns are company, tab, product and the expected panel. In the last case product 1001
    // has no panel in company 1, so its text and colours are not compared.
    const TCaso Casos[] = {
        {2, 1, 1003, true, "Aguardando Aprovação", ui::clYellow, ui::clBlack},  // last approval pending
        {2, 0, 1002, true, "Aguardando Aprovação", ui::clYellow, ui::clBlack},  // blocked, not reproved
        {2, 0, 1001, true, "Aprovado", ui::clGreen, ui::clWhite},
        {2, 2, 1006, true, "Reprovado", ui::clRed, ui::clWhite},
        {1, 0, 1001, false, "", 0, 0},
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Produto);
        Empresa(c.Empresa);
        Abre();
        // Setting the index from code is followed by an explicit call of the change handler, so
        // the list loads the rows of that tab before Edita looks for the product.
        if (c.Aba) {
            Lista->TabControl->SetTabIndex(c.Aba);
            Lista->TabControlChange(Lista->TabControl);
        }
        Script.AnswerUnscriptedWithDefault(true);
        Edita(c.Produto, [&c](TF_ProdutosDetalhe& e) {
            EXPECT_EQ(e.pnlSituacao->Visible(), c.Visivel);
            if (!c.Visivel) return;
            EXPECT_EQ(e.pnlSituacao->Caption(), c.Texto);
            EXPECT_EQ(e.pnlSituacao->Color(), c.Cor);
            EXPECT_EQ(e.pnlSituacao->Font().Color(), c.Fonte);
        });
        Script.AnswerUnscriptedWithDefault(false);
        Lista.reset();
    }
    // A new product awaits approval.
    Empresa(2);
    Abre();
    TF_ProdutosDetalhe* e = Lista->ProdutosDetalhe();
    Lista->Q_Produto->Append();
    // The new row was appended without opening the editor as a modal form, so the handler that
    // works out the situation is called directly.
    e->Q_BloqueioAfterOpen(e->Q_Bloqueio);
    EXPECT_EQ(e->pnlSituacao->Caption(), "Aguardando Aprovação");
    EXPECT_EQ(e->vSituacaoAprovacao, "P");
    Lista->Q_Produto->Cancel();
}

TEST_F(ProdutosDetalheFiscalTest, BlockHistoryNamesActionsAndApprovalsWithTheReprovalsComments) {
    Empresa(2);
    Abre();
    Lista->TabControl->SetTabIndex(2);
    Lista->TabControlChange(Lista->TabControl);
    Edita(1006, [](TF_ProdutosDetalhe& e) {
        db::TQuery* B = e.Q_Bloqueio;
        ASSERT_EQ(B->RecordCount(), 2);
        B->First();  // newest first: the reproved unblock
        EXPECT_EQ(B->FieldByName("TIPO")->AsString(), "Desbloqueio");
        EXPECT_EQ(B->FieldByName("MOTIVO")->AsString(), "LIBERAÇÃO COMERCIAL");
        EXPECT_EQ(B->FieldByName("DESCRICAO_SITUACAO_APROVACAO")->AsString(), "Reprovado");
        // The comments of the reproval arrive in one field, joined by a comma with no space after
        // it.
        EXPECT_EQ(B->FieldByName("DESCRICAO_OPS")->AsString(), "FALTA LAUDO DA CLASSIFICAÇÃO,NCM DIVERGENTE");
        B->Next();
        EXPECT_EQ(B->FieldByName("TIPO")->AsString(), "Bloqueio");
        // A block carries no approval, so the situation and the comments are empty texts rather
        // than Aprovado or the values of the row before.
        EXPECT_EQ(B->FieldByName("DESCRICAO_SITUACAO_APROVACAO")->AsString(), "");
        EXPECT_EQ(B->FieldByName("DESCRICAO_OPS")->AsString(), "");
    });
}

}  // namespace
