// The product record (defaults, codes, save checks, webhook flags, the
// revision) and the product list (search, tabs, gates, captions, colours)
// on the demo database.
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "tests/products/ProdutosFixture.h"

using namespace ui;

namespace {

using ProdutosTest = produtostest::TProdutos;

// ---- the record -------------------------------------------------------------------

TEST_F(ProdutosTest, NewProductGetsItsDefaultsAndAFreeCode) {
    // Codes 1000 to 1004 are used (1005 is not: that product's code is 123).
    Database1->Execute("INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
                       "VALUES (999, 1000, 1000, 'OCUPA O CÓDIGO 1000')");
    // Opened after the row above is stored, so code 1000 is already taken when the insert looks
    // for a free one.
    TF_Produtos* f = Abre();
    f->Q_Produto->Insert();
    // Reads a field of the new record as text, so numbers, letters and the empty CODIGO_BARRA can
    // all be compared with plain strings.
    auto v = [&](const char* c) { return f->Q_Produto->FieldByName(c)->AsString(); };
    // With 1000 taken by the row above and 1001 to 1004 by demo products, 1005 is the first free
    // code. Material and product share it.
    EXPECT_EQ(v("CODIGO_PRODUTO"), "1005");
    EXPECT_EQ(v("CODIGO_MATERIAL"), "1005");
    // The code search left the sequence at 1005, so this draw gives 1006: the search took no
    // number beyond the one it used. The query itself advances the sequence as well.
    EXPECT_EQ(Valor("SELECT ZEPRA_MAT.SQ_CODIGO_MATERIAL.NEXTVAL FROM DUAL"), "1006");
    EXPECT_GE(f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat(), 1000);
    const std::pair<const char*, const char*> padroes[] = {
        {"QUANTIDADE_CAIXA", "1"}, {"CONVERTE_CAIXA", "A"}, {"TIPO_CLASSIFICACAO", "CSO"}, {"QUANTIDADE_MAXIMA_PECAS", "99"},
        {"SITUACAO_APROVACAO_HISTORICO", "A"}, {"REGRA_SAIDA", "CI"}, {"PADRAO_CODIGO_BARRA", "UI"}, {"CODIGO_BARRA", ""},
        {"PRINCIPAL", "1"}, {"FORMA_MOVIMENTACAO", "C"}};
    for (auto [campo, esperado] : padroes) EXPECT_EQ(v(campo), esperado) << campo;
    EXPECT_EQ(f->ProdutosDetalhe()->EnviaWebHooks, "N");
    f->Q_Produto->Cancel();
}

// Every case takes product 1001, spoils one or more fields and posts. A refusal shows one dialog,
// raises EAbort and leaves the record in edit, so the user can correct it.
TEST_F(ProdutosTest, SaveChecksRefuseInOrderWithTheirMessages) {
    struct Caso {
        const char* Nome;
        // Applied between Edit and Post, so it changes only the open record.
        std::function<void(db::TQuery*)> Muda;
        const char* Mensagem;
    };
    const Caso casos[] = {
        {"code of another product's material", [](db::TQuery* q) { q->FieldByName("CODIGO_PRODUTO")->SetValue(1002); },
         "Já existe um material cadastrado com este código de Produto (1002)."},
        {"code of another product", [](db::TQuery* q) { q->FieldByName("CODIGO_PRODUTO")->SetValue(123); },
         "Já existe um produto cadastrado com este código (123)."},
        {"empty required field", [](db::TQuery* q) { q->FieldByName("ESPECIE_VOLUME")->Clear(); },
         "O Campo Espécie Volume deve ser preenchido"},
        {"no shelf life", [](db::TQuery* q) { q->FieldByName("DIAS_VALIDADE")->SetValue(0); },
         "O Campo Dias Validade deve ser maior que 0 (zero)!"},
        {"piece weights", [](db::TQuery* q) {
             // A maximum of 1.5 under a minimum of 2 is refused. The passing post at the end uses
             // 2 and 2, so the rule is maximum >= minimum.
             q->FieldByName("PESO_PECA_MINIMO")->SetValue(2);
             q->FieldByName("PESO_PECA_MAXIMO")->SetValue(1.5);
         },
         "O Peso máximo da Classificação de Peso por Peça deverá ser maior que o Peso mínino!"},
        {"room of another warehouse", [](db::TQuery* q) { q->FieldByName("CODIGO_CAMARA")->SetValue(99); },
         "Câmara não localizada para o almoxarifado padrão!"},
        {"duplicate bar code", [](db::TQuery* q) { q->FieldByName("CODIGO_BARRA")->SetValue("17891234567892"); },
         "O Código de Barras informado já foi cadastrado"},
        {"'CB' without a GTIN pattern (null)", [](db::TQuery* q) {
             // Null and 0 both count as no pattern, hence this case and the next with the same
             // message.
             q->FieldByName("REGRA_SAIDA")->SetValue("CB");
             q->FieldByName("ID_PRODUTO_EAN")->Clear();
         },
         "é obrigatório informar um padrão de código de barras."},
        {"'CB' without a GTIN pattern (0)", [](db::TQuery* q) {
             q->FieldByName("REGRA_SAIDA")->SetValue("CB");
             q->FieldByName("ID_PRODUTO_EAN")->SetValue(0);
         },
         "é obrigatório informar um padrão de código de barras."},
        {"three faults: the first check's message only", [](db::TQuery* q) {
             // The code is set last here, yet its message is the one expected: the order comes
             // from the checks, not from the order in which the fields were changed.
             q->FieldByName("DIAS_VALIDADE")->SetValue(0);
             q->FieldByName("REGRA_SAIDA")->SetValue("CB");
             q->FieldByName("ID_PRODUTO_EAN")->Clear();
             q->FieldByName("CODIGO_PRODUTO")->SetValue(1002);
         },
         "Já existe um material cadastrado com este código de Produto (1002)."},
        {"movement to 'M' with labels in stock", [](db::TQuery* q) { q->FieldByName("FORMA_MOVIMENTACAO")->SetValue("M"); },
         "existem etiquetas ativas no estoque(Almoxarifado 1)"},
    };
    // Product 123 keeps an older material of another code: only the product
    // check finds its code.
    Database1->Execute("INSERT INTO ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (9123, 'FRALDINHA', 'P')");
    // Done after material 9123 exists and before material 123 goes, so the product points to a
    // stored material at each step. If material 123 stayed, code 123 would be open to the material
    // check, as 1002 is, and the message would be the other one.
    Database1->Execute("UPDATE ZEPRA_VEN.PRODUTO SET CODIGO_MATERIAL = 9123 WHERE SEQUENCIAL_PRODUTO = 1005");
    Database1->Execute("DELETE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 123");
    TF_Produtos* f = Abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // An ASSERT, because the edits below on another row would say nothing about the case.
        ASSERT_TRUE(f->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1001)));
        // Set by hand to the located product's own code, which is also the value expected back in
        // CODIGO_PRODUTO after each refusal.
        f->ProdutosDetalhe()->v_codigo_produto_old = 1001;
        f->Q_Produto->Edit();
        c.Muda(f->Q_Produto);
        // Queued before Post because the dialog opens inside it.
        Script.Expect(c.Mensagem);
        EXPECT_THROW(f->Q_Produto->Post(), rtl::EAbort);
        // The exception alone would not show that the user was told why; an empty queue does.
        EXPECT_EQ(Script.Pending(), 0);
        EXPECT_EQ(f->Q_Produto->State(), TDataSetState::dsEdit);
        // A refused code gives the old one back.
        EXPECT_EQ(f->Q_Produto->FieldByName("CODIGO_PRODUTO")->AsString(), "1001");
        // Drops the spoiled values and leaves dsEdit, so the next case starts from the stored
        // record.
        f->Q_Produto->Cancel();
    }
    // Still 0 after all the refusals, including the one whose message names Almoxarifado 1.
    EXPECT_EQ(f->cod_almoxarifado, 0);
    // Equal piece weights, and a movement form away from 'M', pass.
    f->Q_Produto->Edit();
    f->Q_Produto->FieldByName("PESO_PECA_MINIMO")->SetValue(2);
    f->Q_Produto->FieldByName("PESO_PECA_MAXIMO")->SetValue(2);
    f->Q_Produto->FieldByName("FORMA_MOVIMENTACAO")->SetValue("L");
    f->Q_Produto->Post();
    // One dialog for each case and none for the post that passed. This also shows that the case
    // with three faults stopped at its first message.
    EXPECT_EQ(Script.Dialogs().size(), std::size(casos));
    // A post only reaches the dataset's cached updates; this discards the accepted one before it
    // is applied to the database.
    f->Q_Produto->CancelUpdates();
}

// Clearing ESPECIE_VOLUME is refused for product 1001 in the test above. Here the same change is
// accepted because the product awaits approval, while the bar code rule still applies.
TEST_F(ProdutosTest, PendingApprovalSkipsThePermissionChecks) {
    Empresa(2);  // with the workflow: product 1003 has an unblock pending
    TF_Produtos* f = Abre();
    // With the workflow, product 1003 is listed in tab 1 and not in the first one, so the Locate
    // below depends on this switch. The change handler is called by hand after the index is set.
    f->TabControl->SetTabIndex(1);
    f->TabControlChange(f->TabControl);
    ASSERT_TRUE(f->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1003)));
    f->Q_Produto->Edit();
    f->Q_Produto->FieldByName("ESPECIE_VOLUME")->Clear();
    f->Q_Produto->Post();  // no required-field message
    // The later steps still run.
    f->Q_Produto->Edit();
    // ESPECIE_VOLUME is still empty from the first post, so this post reaches the bar code message
    // only because the required-field check is skipped again.
    f->Q_Produto->FieldByName("REGRA_SAIDA")->SetValue("CB");
    f->Q_Produto->FieldByName("ID_PRODUTO_EAN")->Clear();
    Script.Expect("padrão de código de barras");
    EXPECT_THROW(f->Q_Produto->Post(), rtl::EAbort);
    f->Q_Produto->Cancel();
    // Cancel drops just the open edit; the first post is still in the cache and needs this call.
    f->Q_Produto->CancelUpdates();
}

// The same flag is on for both halves. What decides is the record: an insert has its required
// fields checked, an edit of a stored product does not.
TEST_F(ProdutosTest, StockActionOnANewProductStillChecksItsFields) {
    TF_Produtos* f = Abre();
    f->ProdutosDetalhe()->V_ALTERANDO_ESTOQUE = true;
    f->Q_Produto->Insert();
    f->Q_Produto->FieldByName("DESCRICAO_PRODUTO")->SetValue("NOVO");
    // Names no field, since several are still empty and the test does not depend on which one is
    // reported first.
    Script.Expect("deve ser preenchido");
    EXPECT_THROW(f->Q_Produto->Post(), rtl::EAbort);
    f->Q_Produto->Cancel();
    // A stored product's intermediate save skips them, as before.
    ASSERT_TRUE(f->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1001)));
    // V_ALTERANDO_ESTOQUE is still true from the start of the test, which is what lets the empty
    // ESPECIE_VOLUME through.
    f->Q_Produto->Edit();
    f->Q_Produto->FieldByName("ESPECIE_VOLUME")->Clear();
    f->Q_Produto->Post();
    // The single dialog is the refused insert's; the post just above showed none.
    EXPECT_TRUE(Script.Dialogs().size() == 1);
    f->Q_Produto->CancelUpdates();
}

// The first post of a complete new product stops at the child tables, because it has no language
// yet. That refusal turns ValidarTabelasFilhasProduto off, so repeating the post on the same open
// insert goes through.
TEST_F(ProdutosTest, ChildTableCheckOfANewProductClearsItsFlag) {
    TF_Produtos* f = Abre();
    f->Q_Produto->Insert();
    // Fills what the insert's defaults leave empty, so that the post gets past the field checks
    // and reaches the child tables. The bar code has to be one that no stored product uses.
    const std::pair<const char*, rtl::Variant> campos[] = {
        {"CODIGO_FAMILIA", 10}, {"CODIGO_GRUPO", 1}, {"CODIGO_IDENTIFICACAO", 1}, {"CODIGO_MARCA", 1},
        {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO_PRODUTO", "MAMINHA BOVINA"}, {"PESO_BRUTO", 10},
        {"PESO_LIQUIDO", 9.5}, {"CODIGO_LINHA", 1}, {"ESPECIE_VOLUME", "CAIXA"}, {"ID_TIPO_CONSERVACAO", 1},
        {"DIAS_VALIDADE", 30}, {"CODIGO_BARRA", "7891234560001"}};
    for (const auto& [c, v] : campos) f->Q_Produto->FieldByName(c)->SetValue(v);
    Script.Expect("É obrigatório informar ao menos um Idioma para o Produto!");
    EXPECT_THROW(f->Q_Produto->Post(), rtl::EAbort);
    EXPECT_FALSE(f->ValidarTabelasFilhasProduto);
    // The next attempt of that insert skips the child tables; the flags say
    // the product is new and to be notified.
    f->Q_Produto->Post();
    EXPECT_EQ(f->ProdutosDetalhe()->Tipo_Operacao, "I");
    EXPECT_EQ(f->ProdutosDetalhe()->EnviaWebHooks, "S");
    f->Q_Produto->CancelUpdates();
}

// Runs the whole path twice on one list: insert, post to the cache, apply to the database, commit.
// The second insert would fail if it were given the first one's key.
TEST_F(ProdutosTest, TwoNewProductsInTheDemoDatabaseBothSave) {
    // Each new product takes a key of its own, none of the demo products'.
    TF_Produtos* f = Abre();
    // These products have no language, so with the check on the first post would be refused. Set
    // once, it holds for both inserts.
    f->ValidarTabelasFilhasProduto = false;
    std::vector<std::string> Chaves;
    // Two different bar codes, because a repeated one is refused by the save checks.
    for (const char* Barra : {"7891234560001", "7891234560025"}) {
        SCOPED_TRACE(Barra);
        f->Q_Produto->Insert();
        const std::pair<const char*, rtl::Variant> campos[] = {
            {"CODIGO_FAMILIA", 10}, {"CODIGO_GRUPO", 1}, {"CODIGO_IDENTIFICACAO", 1}, {"CODIGO_MARCA", 1},
            {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"DESCRICAO_PRODUTO", "MAMINHA BOVINA"}, {"PESO_BRUTO", 10},
            {"PESO_LIQUIDO", 9.5}, {"CODIGO_LINHA", 1}, {"ESPECIE_VOLUME", "CAIXA"}, {"ID_TIPO_CONSERVACAO", 1},
            {"DIAS_VALIDADE", 30}, {"CODIGO_BARRA", Barra}};
        for (const auto& [c, v] : campos) f->Q_Produto->FieldByName(c)->SetValue(v);
        // The key is already there before Post: Insert assigns it.
        Chaves.push_back(f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsString());
        f->Q_Produto->Post();
        // Here the cached row is really written, so a key clash in the database would surface at
        // this call and not at Post.
        ASSERT_NO_THROW(f->Q_Produto->ApplyUpdates());
        // Clears the cache after a successful apply, so the second pass does not send the first
        // product again.
        f->Q_Produto->CommitUpdates();
    }
    EXPECT_NE(Chaves[0], Chaves[1]);
    for (const std::string& k : Chaves) {
        // The demo products take sequences 1001 to 1008, so a key of the product's own lies above
        // 1008.
        EXPECT_GT(std::stod(k), 1008) << k;
        // Asks the database rather than the dataset, which shows that the row was applied, and
        // exactly once.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = " + k), "1");
    }
    EXPECT_TRUE(Script.Dialogs().empty());
}

// Post compares old and new values of the watched fields. A real change sets EnviaWebHooks to "S"
// and Tipo_Operacao to "U"; otherwise both keep the "N" set before the edit. A change to null has
// to count too, which a plain comparison with null could miss.
TEST_F(ProdutosTest, WebhookFlagsFollowTheWatchedFieldsNullAware) {
    struct Caso {
        const char* Campo;
        rtl::Variant Valor;
        const char* Envia;
    };
    const Caso casos[] = {
        {"PESO_BRUTO", 30, "N"},                 // not watched
        {"DESCRICAO_PRODUTO", "PICANHA", "S"},
        {"CODIGO_ALMOXARIFADO", rtl::Null(), "S"},  // value to null
        {"CODIGO_FAMILIA", 10, "N"},             // same value
    };
    TF_Produtos* f = Abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Campo);
        ASSERT_TRUE(f->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1001)));
        // Both flags are put back by hand, so that an "S" left by one case cannot pass for the
        // result of the next.
        f->ProdutosDetalhe()->Tipo_Operacao = "N";
        f->ProdutosDetalhe()->EnviaWebHooks = "N";
        f->Q_Produto->Edit();
        f->Q_Produto->FieldByName(c.Campo)->SetValue(c.Valor);
        f->Q_Produto->Post();
        EXPECT_EQ(f->ProdutosDetalhe()->EnviaWebHooks, c.Envia);
        EXPECT_EQ(f->ProdutosDetalhe()->Tipo_Operacao, std::string(c.Envia) == "S" ? "U" : "N");
        // Restores the stored values. Without it a later case would be compared with a row that an
        // earlier one had changed.
        f->Q_Produto->CancelUpdates();
    }
}

// The revision is brought into the current row without an edit that the user would have to save.
// Going through Post would run the save checks, and the new value would wait in the cache as a
// change.
TEST_F(ProdutosTest, RevisionIsReReadWithoutAPendingChange) {
    TF_Produtos* f = Abre();
    ASSERT_TRUE(f->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1004)));
    // Product 1004 has no GTIN and no language: a post would be refused.
    f->atualizaNumeroRevisaoFichaTecnica(1004);
    EXPECT_EQ(f->Q_Produto->FieldByName("NUMERO_REVISAO")->AsString(), "1");
    // Nothing is left for a later ApplyUpdates to write, although the row now shows the value read
    // again.
    EXPECT_FALSE(f->Q_Produto->UpdatesPending());
    EXPECT_TRUE(Script.Dialogs().empty());
}

// ---- the list ---------------------------------------------------------------------

TEST_F(ProdutosTest, SearchBindsItsTextPerOperator) {
    // One search: the captions chosen in the two combos, the text typed, and the codes expected in
    // list order.
    struct Caso {
        const char* Campo;
        const char* Operador;
        std::string Texto;
        std::vector<std::string> Codigos;
    };
    // Texts are matched literally: the quote in D'OESTE finds product 1007, and the one holding OR
    // finds nothing. Codes are compared as numbers: "00123" finds 123, and ">= 1007" leaves 123
    // out, although as text "123" would sort after "1007".
    const Caso casos[] = {
        {"Produto", "Contendo", "bovina", {"123", "1001", "1002", "1003"}},  // upper-cased
        // Longer than any field: found nowhere, without the engine's "pattern
        // too complex".
        {"Produto", "Contendo", std::string(100000, 'A'), {}},
        {"Produto", "Iniciado", std::string(100000, '%'), {}},
        {"Produto", "Contendo", std::string(4000, 'A'), {}},
        {"Produto", "Contendo", "acém", {}},  // stored in lower case: not found
        {"Produto", "Iniciado", "PICANHA", {"1001"}},
        {"Produto", "Finalizado", "CONGELADA", {"1003"}},
        {"Produto", "Contendo", "D'OESTE", {"1007"}},
        {"Produto", "=", "X' OR '1'='1", {}},
        {"Código Produto", "=", "00123", {"123"}},
        {"Código Produto", ">=", "1007", {"1007", "1008"}},
        {"Familia", "=", "EMBUTIDOS", {"1004", "1007"}},
        {"NCM", "Iniciado", "0202", {"1003", "1006", "1008"}},
        {"Usuário Alteração", "=", "VENDAS", {"1001"}},
        {"Data Criação", "=", "10/11/2026", {"1001", "1002", "1003"}},  // the day, whatever the time
        {"Data Criação", ">", "02/12/2026", {"1006", "1007", "1008"}},
        {"Data Alteração", "=", "01/12/2026", {"1001"}},
    };
    TF_Produtos* f = Abre();
    // The unfiltered list has all eight demo products, the baseline for the searches that follow.
    EXPECT_EQ(Codigos().size(), 8u);
    for (const Caso& c : casos) {
        // Cut to 40 characters, since some texts are 100000 long and would flood a failure
        // message.
        SCOPED_TRACE(std::string(c.Campo) + " " + c.Operador + " " + c.Texto.substr(0, 40));
        // Choosing by caption keeps the cases independent of the order of the combo's items.
        // IndexOf gives -1 for a caption that is not there, which would select nothing.
        f->ComboBox1->SetItemIndex(f->ComboBox1->Items().IndexOf(c.Campo));
        f->ComboBox2->SetItemIndex(f->ComboBox2->Items().IndexOf(c.Operador));
        f->Word_Search->SetText(c.Texto);
        f->btnLocalizar->Click();
        EXPECT_EQ(Codigos(), c.Codigos);
    }
    // A caption that matches no search field still yields a column name, the one of the user who
    // last changed the product.
    EXPECT_EQ(f->NomeCampo("outro"), "usuario_alteracao_produto");
}

TEST_F(ProdutosTest, TabsChooseTheApprovalSituationWithTheWorkflow) {
    // The company is set before the list is opened, which then builds its tabs and its approval
    // band for it.
    Empresa(2);
    TF_Produtos* f = Abre();
    ASSERT_EQ(f->TabControl->Tabs().Count(), 3);
    EXPECT_TRUE(f->grdMaterialDBTableView1->Bands().Items(1)->Visible());
    struct Caso {
        int Aba;
        std::vector<std::string> Codigos;
        bool Solicitacao;
    };
    // The three lists share no product and together make up the eight. Tab 0 comes last because
    // the search for blocked products below has to start from the approved ones.
    for (const Caso& c : {Caso{1, {"1003"}, true}, Caso{2, {"1006"}, false},
                          Caso{0, {"123", "1001", "1002", "1004", "1007", "1008"}, false}}) {
        SCOPED_TRACE(c.Aba);
        Person::SelectTab(f->TabControl, c.Aba);
        EXPECT_EQ(Codigos(), c.Codigos);
        EXPECT_EQ(f->grdMaterialDBTableView1Column15->Visible(), c.Solicitacao);
    }
    // Blocked only, in the approved tab.
    f->cmbSituacao->SetItemIndex(1);
    f->cmbSituacaoPropertiesCloseUp(f->cmbSituacao);
    EXPECT_EQ(Codigos(), (std::vector<std::string>{"1002"}));
    // Product 1006 is not in the list at this point, which holds only 1002, so these two answers
    // do not depend on the rows shown.
    EXPECT_EQ(f->retornaSituacaoAprovacao(1006), "R");
    EXPECT_EQ(f->setorAlteracao(1006), "F");
    // The new product's tab follows its situation.
    f->localizaProdutoInsercao(1003, "P");
    // "P" brings the list from tab 0 to tab 1, where product 1003 is shown.
    EXPECT_EQ(f->TabControl->TabIndex(), 1);
}

// The same demo rows under the default company: 1003 and 1006, kept in tabs of their own by the
// workflow, appear in the one list, and 1003 counts as approved ("A").
TEST_F(ProdutosTest, WithoutTheWorkflowThereAreNoTabsAndNoApprovalBand) {
    TF_Produtos* f = Abre();
    EXPECT_EQ(f->TabControl->Tabs().Count(), 0);
    EXPECT_FALSE(f->grdMaterialDBTableView1->Bands().Items(1)->Visible());
    EXPECT_EQ(Codigos().size(), 8u);
    EXPECT_EQ(f->retornaSituacaoAprovacao(1003), "A");
    EXPECT_EQ(f->v_RamoAtividade, "FR");
    EXPECT_TRUE(f->vPermissaoProdutoPD);
}

TEST_F(ProdutosTest, AFailedLoadHidesThePanelAndRestoresTheCursor) {
    TF_Produtos* f = Abre();
    // Dropped only after the list has opened, so the first load succeeds and the next search is
    // the one that fails.
    Database1->Execute("DROP VIEW ZEPRA_VEN.V_PRODUTO");
    // The error still reaches the caller. The lines below check that the wait panel, the cursor
    // and the progress bar were nevertheless put back on the way out.
    EXPECT_ANY_THROW(f->btnLocalizar->Click());
    EXPECT_FALSE(f->pnlAguarde->Visible());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(f->ProgressBar1->Position(), 100);
}

TEST_F(ProdutosTest, BlockCaptionAndRowColoursFollowTheRow) {
    struct Caso {
        int Empresa;
        int Sequencial;
        const char* Caption;
    };
    // Product 1002 appears twice because the caption depends on the company as well as on the
    // block: it can be unblocked directly under company 1, but needs an approval request under
    // company 2.
    for (const Caso& c : {Caso{1, 1001, "&Bloquear"}, Caso{1, 1002, "&Desbloquear"}, Caso{2, 1002, "S&olicitar Aprovação"}}) {
        Empresa(c.Empresa);
        // Each call replaces the list held by the fixture, so a pointer from an earlier pass must
        // not be used again.
        TF_Produtos* f = Abre();
        ASSERT_TRUE(f->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(c.Sequencial)));
        EXPECT_EQ(f->b_bloquear->Caption(), c.Caption);
    }
    Empresa(1);
    TF_Produtos* f = Abre();
    auto& view = *f->grdMaterialDBTableView1;
    TcxGridColumn* coluna_ = view.GetColumnByFieldName("DESCRICAO_PRODUTO");
    // Makes 1001 the focused row, on which the expected colours below depend.
    ASSERT_TRUE(f->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1001)));
    // Row 2 is product 1002 (blocked), row 1 product 1001 (focused).
    EXPECT_EQ(view.CellStyle(2, coluna_).FontColor, clRed);
    // Row 0 is product 123, neither blocked nor focused, so it keeps the plain text colour.
    EXPECT_EQ(view.CellStyle(0, coluna_).FontColor, clBlack);
    EXPECT_EQ(view.CellStyle(1, coluna_).FontColor, clWhite);
    EXPECT_EQ(view.CellStyle(1, coluna_).BrushColor, static_cast<TColor>(6956042));
}

TEST_F(ProdutosTest, GatesOfTheListAndOfTheRegistrationParameter) {
    // Changed before the list is created, so that the list opens with this user's permissions.
    Conexao->GetSession().UserName = "CONSULTA";
    TF_Produtos* f = Abre();
    EXPECT_FALSE(f->vPermissaoProdutoPD);
    Script.Expect("Usuário (CONSULTA) não possui permissão para Incluir Novos Produtos.");
    f->B_Novo->Click();
    Script.Expect("Usuário (CONSULTA) não possui permissão para Excluir Produtos.");
    f->B_Exclui->Click();
    Script.Expect("não possui permissão para Copiar Produtos.");
    f->btnCopiar->Click();
    EXPECT_EQ(Script.Pending(), 0);

    Conexao->GetSession().UserName = "ZEPRA";
    // The second list has to be created after this update, since it consults the parameter while
    // being constructed.
    Database1->Execute("UPDATE ZEPRA.CONFIG_ZEPRA SET ATIVA_CAD_PRODUTO_SUPRIMENTO = 0");
    Script.Expect("É necessário configurar o sistema para ativar a utilização deste cadastro!");
    // Created without Show, so the message, the closed query and the absent detail object all come
    // from construction. The assignment frees the previous list, and f must not be used after it.
    Lista = MakeOwned<TF_Produtos>(nullptr);
    EXPECT_FALSE(Lista->vAtivaCadProdutoSuprimento);
    // With the registration switched off there is no detail object, so code that uses
    // ProdutosDetalhe() must allow for null.
    EXPECT_EQ(Lista->ProdutosDetalhe(), nullptr);
    EXPECT_FALSE(Lista->Q_Produto->Active());
}

}  // namespace

namespace {

// In grid mode the grid holds only part of the rows, so its own filters and sorting could not
// cover the whole list. Ticking the box and searching leaves grid mode and turns them on; a search
// with the box cleared goes back.
TEST_F(ProdutosTest, DynamicFiltersFetchEverythingOnlyWhenAsked) {
    TF_Produtos* f = Abre();
    auto& view = *f->grdMaterialDBTableView1;
    EXPECT_TRUE(view.DataController().IsGridMode());
    EXPECT_FALSE(view.Columns(0)->Options().Filtering());
    f->ckbFiltrosDinamicos->SetChecked(true);
    f->btnLocalizar->Click();
    EXPECT_FALSE(view.DataController().IsGridMode());
    EXPECT_TRUE(view.Columns(0)->Options().Filtering());
    EXPECT_TRUE(view.Columns(0)->Options().Sorting());
    // A tab or situation change keeps the state; a search without the box drops it.
    f->cmbSituacaoPropertiesCloseUp(f->cmbSituacao);
    EXPECT_TRUE(view.Columns(0)->Options().Filtering());
    f->ckbFiltrosDinamicos->SetChecked(false);
    f->btnLocalizar->Click();
    EXPECT_TRUE(view.DataController().IsGridMode());
    EXPECT_FALSE(view.Columns(0)->Options().Filtering());
}

}  // namespace

namespace {

// Products 70001 on (sequences 5001 on) after the demo's.
void NovosProdutos(db::Connection& Conexao, int Quantos) {
    // Starts at 1, so 200 products get codes 70001 to 70200 and sequences 5001 to 5200. Other
    // tests compute rows and keys from this numbering.
    for (int i = 1; i <= Quantos; ++i) {
        const int Codigo = 70000 + i;
        // The material goes in first because the product row refers to it by the same code.
        Conexao.Execute("INSERT INTO ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO) VALUES (:C, :N, :N)",
                        {{"C", Codigo}, {"N", "PRODUTO " + std::to_string(Codigo)}});
        Conexao.Execute("INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
                        "VALUES (:S, :C, :C, :N)",
                        {{"S", 5000 + i}, {"C", Codigo}, {"N", "PRODUTO " + std::to_string(Codigo)}});
    }
}

// A catalogue of more products than a screen shows: the list reads the rows
// it shows, and counts the rest without reading them.
TEST_F(ProdutosTest, TheListReadsOnlyTheRowsItShowsAndCountsTheRest) {
    constexpr int kNovos = 200;
    NovosProdutos(*Conexao, kNovos);
    TF_Produtos* f = Abre();
    auto& view = *f->grdMaterialDBTableView1;
    // Outside grid mode all rows would be fetched, and the limits on rows read below would mean
    // nothing.
    ASSERT_TRUE(view.DataController().IsGridMode());
    // What a screen of 20 rows shows, and the status count beside it.
    constexpr int kTela = 20;
    // Asking for the text of each visible cell stands in for painting the screen, and is what
    // makes the rows be read.
    for (int r = 0; r < kTela; ++r)
        for (auto* c : view.VisibleColumnList()) c->DisplayText(r);
    EXPECT_EQ(view.Columns(2)->DisplayText(0), "123");
    // 200 new products plus the 8 of the demo. The count is right while at most 52 rows have been
    // read, so it does not come from reading the list to its end.
    EXPECT_EQ(view.DataController().RowCount(), kNovos + 8);
    // The rows shown and those the dataset reads ahead of them (32), no more.
    EXPECT_LE(f->Q_Produto->RowsRead(), kTela + 32);
    // The last row is read when it is shown.
    EXPECT_EQ(view.Columns(2)->DisplayText(kNovos + 7), std::to_string(70000 + kNovos));
    // Getting to the last row reads the ones between as well, so now all 208 have been read.
    EXPECT_EQ(f->Q_Produto->RowsRead(), kNovos + 8);
}

// Back from the editor, the list stands on the product where it was, having
// read a screen above it and the rows after it; the rows above show when
// scrolled to, and the count stays that of every product.
TEST_F(ProdutosTest, TheReloadAfterTheEditorReadsNoRowBeforeTheProductsScreen) {
    constexpr int kNovos = 600;
    NovosProdutos(*Conexao, kNovos);
    TF_Produtos* f = Abre();
    auto& view = *f->grdMaterialDBTableView1;
    auto& rows = view.DataController();
    const int total = kNovos + 8;
    // With 608 products this is row 547. The demo takes rows 0 to 7 and 70001 is at row 8, so row
    // 547 holds code 70540, sequence 5540.
    const int linha = total * 9 / 10;
    rows.SetFocusedRowIndex(linha);
    const std::string codigo = view.Columns(2)->DisplayText(linha);
    // Moving the grid's focus also moves the dataset, so this is the key of the focused row.
    const int produto = f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger();
    f->localizaProdutoInsercao(produto, "A");
    EXPECT_EQ(f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(), produto);
    EXPECT_EQ(rows.FocusedRowIndex(), linha);
    EXPECT_EQ(view.Columns(2)->DisplayText(linha), codigo);
    EXPECT_EQ(rows.RowCount(), total);
    for (int r = linha - 20; r < linha + 20; ++r) view.Columns(2)->DisplayText(r);
    // Reading from the top would take more than 547 rows to get here; 150 leaves room for a screen
    // above the product and the rows after it.
    EXPECT_LE(f->Q_Produto->RowsRead(), 150);
    // The rows above, far up too, in their places.
    EXPECT_EQ(view.Columns(2)->DisplayText(linha - 1), std::to_string(std::stoi(codigo) - 1));
    EXPECT_EQ(view.Columns(2)->DisplayText(0), "123");
    // Row 8 is the first one after the eight demo products.
    EXPECT_EQ(view.Columns(2)->DisplayText(8), "70001");
    // Showing distant rows must move neither the focus nor the dataset's current record.
    EXPECT_EQ(rows.FocusedRowIndex(), linha);
    EXPECT_EQ(f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(), produto);
    EXPECT_EQ(view.Columns(2)->DisplayText(total - 1), std::to_string(70000 + kNovos));
    EXPECT_EQ(rows.RowCount(), total);
}

// Back from the editor after another session added or removed products
// before it: the list shows the product at the row it had, and the status
// count is that of the products there are now; once counted, the rows are
// numbered by it, the product's row included.
TEST_F(ProdutosTest, TheReloadAfterOthersChangedTheListCountsAndNumbersTheProductsThereAreNow) {
    constexpr int kNovos = 600;
    struct Case {
        const char* name;
        // Both changes fall before the focused product, so its row moves by added minus removed.
        int added, removed;
    };
    const Case cases[] = {{"none changed", 0, 0}, {"three added", 3, 0}, {"two removed", 0, 2}, {"added and removed", 4, 1}};
    NovosProdutos(*Conexao, kNovos);
    // A second connection to the same database, so the list's own session makes none of these
    // changes.
    auto other = Conexao->OpenAnother();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TF_Produtos* f = Abre();
        auto& view = *f->grdMaterialDBTableView1;
        auto& rows = view.DataController();
        // Read again in each pass; it is 608 every time as long as the previous case was undone
        // completely.
        const int total = rows.RowCount();
        const int linha = total * 9 / 10;
        rows.SetFocusedRowIndex(linha);
        const std::string codigo = view.Columns(2)->DisplayText(linha);
        const int produto = f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger();
        // Codes below the new products', after the demo's; removed from the first new ones.
        for (int i = 0; i < c.added; ++i) {
            // Hides the outer codigo inside this loop. Codes from 60000 sort between the demo's
            // last, 1008, and 70001, so the added products start at row 8.
            const int codigo = 60000 + i;
            other->Execute("INSERT INTO ZEPRA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO) VALUES (:C, :N, :N)",
                           {{"C", codigo}, {"N", "OUTRO " + std::to_string(codigo)}});
            other->Execute("INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
                           "VALUES (:S, :C, :C, :N)",
                           {{"S", 9000 + i}, {"C", codigo}, {"N", "OUTRO " + std::to_string(codigo)}});
        }
        // Two removed means sequences 5001 and 5002, codes 70001 and 70002. Their materials stay,
        // so undoing the case only has to put the product rows back.
        if (c.removed)
            other->Execute("DELETE FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO BETWEEN 5001 AND :U", {{"U", 5000 + c.removed}});
        f->localizaProdutoInsercao(produto, "A");
        EXPECT_EQ(f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(), produto);
        // Has to be checked before RowCount is asked for: until the count is taken, the product
        // keeps its old row number, even though rows before it came or went.
        EXPECT_EQ(rows.FocusedRowIndex(), linha);
        EXPECT_EQ(view.Columns(2)->DisplayText(linha), codigo);
        EXPECT_LE(f->Q_Produto->RowsRead(), 150);
        // The status count, and the numbers by it.
        const int agora = linha + c.added - c.removed;
        // This call takes the new count, 611 in that case, and the focused row checked next is
        // numbered by it.
        EXPECT_EQ(rows.RowCount(), total + c.added - c.removed);
        EXPECT_EQ(rows.FocusedRowIndex(), agora);
        // RecNo counts from 1 and the grid's rows from 0.
        EXPECT_EQ(f->Q_Produto->RecNo(), agora + 1);
        EXPECT_EQ(view.Columns(2)->DisplayText(agora), codigo);
        EXPECT_EQ(view.Columns(2)->DisplayText(agora - 1), std::to_string(std::stoi(codigo) - 1));
        EXPECT_EQ(view.Columns(2)->DisplayText(0), "123");
        // An added product comes first if there is one; otherwise it is the first new product
        // left, 70003 after two were removed.
        EXPECT_EQ(view.Columns(2)->DisplayText(8), c.added ? "60000" : std::to_string(70001 + c.removed));
        EXPECT_EQ(view.Columns(2)->DisplayText(total + c.added - c.removed - 1), std::to_string(70000 + kNovos));
        EXPECT_EQ(f->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger(), produto);
        // As at the start for the next case.
        other->Execute("DELETE FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO >= 9000");
        // Runs after the products that use these materials are deleted. The range has room for 100
        // added codes, so a case with more would leave some behind.
        other->Execute("DELETE FROM ZEPRA_MAT.MATERIAL WHERE CODIGO_MATERIAL BETWEEN 60000 AND 60099");
        // Puts back the same pairs of sequence and code that NovosProdutos made, so the next case
        // finds the same rows in the same places.
        for (int i = 1; i <= c.removed; ++i)
            other->Execute("INSERT INTO ZEPRA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO) "
                           "VALUES (:S, :C, :C, :N)",
                           {{"S", 5000 + i}, {"C", 70000 + i}, {"N", "PRODUTO " + std::to_string(70000 + i)}});
    }
}

}  // namespace
