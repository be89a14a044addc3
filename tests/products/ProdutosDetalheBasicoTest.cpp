// The product editor on the demo database: basic data, stock rows, unit conversions and supplier codes.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace produtostest;
using ui::TForm;
namespace Person = ui::Person;

namespace {

// Fixture for the editor tests. Novo and Edita queue the steps for the editor window and then call
// the list's button handler, so the steps run while the window is shown and the call returns once
// it has closed. Digita, Escolhe and Completa are the steps' building blocks. Campo reads the row
// in memory, while Estoque and Valor read the database, so a test can tell what was typed from
// what was saved.
class Basico : public TProdutos {
protected:
    void SetUp() override {
        CriaPesquisas();
        Abre();
    }
    void TearDown() override {
        // What the person saw, to read a failure by.
        if (HasFailure())
            for (const std::string& t : Script.DialogTexts()) std::cout << "dialog: " << t << "\n";
    }

    TF_ProdutosDetalhe* Editor() { return Lista->ProdutosDetalhe(); }
    // The dataset belongs to the list, and the editor works on the same current row. Values not
    // yet saved are therefore visible here, and moving this cursor changes the product being
    // edited.
    db::TQuery* P() { return Lista->Q_Produto; }
    // A null field also reads as an empty text. Where the difference matters the tests ask IsNull
    // instead.
    std::string Campo(const char* Nome) { return P()->FieldByName(Nome)->AsString(); }

    // Runs Passos inside the editor on a new product, then leaves it unsaved.
    void Novo(std::function<void(TF_ProdutosDetalhe&)> Passos) {
        // The steps must be queued before the button handler runs, because that call does not come
        // back until the window closes. Passos is captured by value, so the queued steps do not
        // depend on this call's parameter.
        Script.OnModal("F_ProdutosDetalhe", [this, Passos](TForm& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            Passos(e);
            // An ASSERT that fails inside Passos returns from that lambda only, so the editor is
            // still closed here and the modal call can end.
            Fecha(e);
        });
        Lista->B_NovoClick(Lista->B_Novo);
    }
    // The same on the product with key Sequencial.
    void Edita(double Sequencial, std::function<void(TF_ProdutosDetalhe&)> Passos) {
        // The editor opens on the list's current row, so the row is located first. A missing key
        // ends only this helper: the test is marked failed, but its lines after the call still
        // run.
        ASSERT_TRUE(P()->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial)));
        Script.OnModal("F_ProdutosDetalhe", [this, Passos](TForm& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            Passos(e);
            Fecha(e);
        });
        Lista->B_AlteraClick(Lista->B_Altera);
    }
    // Closes the editor, dropping what is unsaved.
    void Fecha(TF_ProdutosDetalhe& e) {
        // Passos may have closed the window itself; then nothing is left to drop.
        if (!e.Visible()) return;
        // Two steps are needed: Cancel abandons the row still being edited, and CancelUpdates
        // drops changes already posted to the cache but not yet written. Rows already in the
        // database are not touched.
        P()->Cancel();
        P()->CancelUpdates();
        e.Close();
    }

    // Types Texto into the edit and leaves it for Proximo.
    void Digita(ui::TWinControl* Edit, const std::string& Texto, ui::TWinControl* Proximo) {
        Person::Type(Edit, Texto);
        // Leaving the edit is what triggers its check and lookup, so typing alone would leave
        // descriptions and defaults unfilled. Any message or question the exit raises must be
        // scripted before Digita is called.
        Person::Focus(Proximo);
    }

    // The next F_PesquisaGlobal chooses the row whose column Coluna holds Valor;
    // Linhas receives the values of that column the dialog listed.
    void Escolhe(const std::string& Coluna, const std::string& Valor, std::vector<std::string>* Linhas = nullptr) {
        // Coluna and Valor are copied because the dialog opens after this helper has returned.
        // Linhas is kept as a bare pointer, so the caller's vector must live until the dialog has
        // closed.
        Script.OnModal("F_PesquisaGlobal", [Coluna, Valor, Linhas](TForm& f) {
            auto& p = static_cast<TF_PesquisaGlobal&>(f);
            if (Linhas)
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    Linhas->push_back(p.Query->FieldByName(Coluna)->AsString());
            // Locate comes after the listing loop, which leaves the cursor at the end. A row that
            // is not listed fails the test before OK is clicked.
            ASSERT_TRUE(p.Query->Locate(Coluna, rtl::Variant(Valor)));
            Person::Click(p.B_OK);
        });
    }

    // Fills what a new product needs to be saved, but its child rows.
    void Completa(TF_ProdutosDetalhe& e) {
        // Family 10 brings the sale unit KG while the invoice unit is still empty, so leaving the
        // family edit asks whether to make them equal. The answer has to be waiting before the
        // family is typed.
        Script.Answer(ui::mrOk, "Igualar");
        Digita(e.edtFamilia, "10", e.edtGrupoProduto);
        Digita(e.edtGrupoProduto, "1", e.edtIdentificacao);
        // Family and group go through their edits, for the sake of what their exits fill in. These
        // plain values are written straight to the fields, so no exit runs for them.
        const std::pair<const char*, rtl::Variant> Campos[] = {
            {"DESCRICAO_PRODUTO", "MAMINHA BOVINA"}, {"PESO_BRUTO", 10}, {"PESO_LIQUIDO", 9.5},
            {"ID_TIPO_CONSERVACAO", 1}, {"DIAS_VALIDADE", 30}, {"CODIGO_BARRA", "7891234560001"}};
        for (const auto& [c, v] : Campos) P()->FieldByName(c)->SetValue(v);
    }

    // One stock row as a single text, in the order unit, minimum, maximum, active, XYZ,
    // identification, address key. An unset column leaves an empty part: "KG|0|1200|1|||" has a
    // maximum of 1200 and no XYZ, identification or address. When there is no such row the result
    // is "<nenhum>".
    std::string Estoque(const std::string& Material, const std::string& Almoxarifado) {
        return Valor("SELECT CODIGO_UNIDADE_MEDIDA || '|' || ESTOQUE_MINIMO || '|' || ESTOQUE_MAXIMO || '|' || ATIVO || '|' "
                     "|| XYZ || '|' || CODIGO_IDENTIFICACAO || '|' || ID_ENDERECO_ALMOXARIFADO FROM ZEPRA_MAT.ESTOQUE "
                     "WHERE CODIGO_MATERIAL = " + Material + " AND CODIGO_ALMOXARIFADO = " + Almoxarifado);
    }
};

// ---- Family rule -------------------------------------------------------------------------

TEST_F(Basico, ANewProductTakesTheFamilysDefaultsWhereItHasThem) {
    // This family is given a unit and a volume kind but no warehouse, identification, brand, item
    // type or line, so the test can see that those product fields stay empty.
    Executa("INSERT INTO ZEPRA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO, NOME, CODIGO_UNIDADE_MEDIDA, ESPECIE_VOLUME) "
            "VALUES (30, 'AVULSOS', 'AVULSOS', 'UN', 'FARDO')");
    struct Caso {
        const char* Familia;
        std::vector<std::pair<const char*, const char*>> Esperado;
    };
    // Each case names a family and the product fields expected after leaving the family edit: 10
    // has every default, 30 has a few, and 77 does not exist.
    const Caso Casos[] = {
        {"10",
         {{"FAMILIA", "CORTES BOVINOS"}, {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"CODIGO_UNIDADE_PESO", "KG"},
          {"CODIGO_ALMOXARIFADO", "1"}, {"DESCRICAO_ALMOXARIFADO", "CÂMARA FRIA CENTRAL"},
          {"CODIGO_IDENTIFICACAO", "1"}, {"DESCRICAO_IDENTIFICACAO", "BOVINOS"}, {"CODIGO_MARCA", "1"},
          {"DESCRICAO_MARCA", "VALE VERDE"}, {"MARCA", "VALE VERDE"}, {"CODIGO_TIPO_EFD", "04"},
          {"ID_TIPO_ITEM_EFD", "1"}, {"DESC_TIPO_EFD", "PRODUTO ACABADO"}, {"CODIGO_GRUPO_ICMS", "1"},
          {"SEQUENCIAL_GRUPO_ICMS", "1"}, {"DESCRICAO_GRUPO_ICMS", "CARNES - ISENTO"}, {"CODIGO_LINHA", "1"}, {"DESCRICAO_LINHA", "CARNES IN NATURA"},
          {"SEQUENCIAL_LINHA", "1"}, {"ESPECIE_VOLUME", "CAIXA"}}},
        // Only what the family has.
        {"30",
         {{"FAMILIA", "AVULSOS"}, {"CODIGO_UNIDADE_MEDIDA", "UN"}, {"CODIGO_ALMOXARIFADO", ""},
          {"CODIGO_IDENTIFICACAO", ""}, {"CODIGO_MARCA", ""}, {"CODIGO_TIPO_EFD", ""}, {"CODIGO_LINHA", ""},
          {"ESPECIE_VOLUME", "FARDO"}}},
        // An unknown family changes nothing.
        {"77", {{"FAMILIA", ""}, {"CODIGO_UNIDADE_MEDIDA", ""}, {"ESPECIE_VOLUME", ""}}},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Familia);
        // Family 30 lacks most of its values: it opens for completion first.
        if (std::string(c.Familia) == "30") Script.OnModal("F_Familia_Detalhe", [](TForm& f) { Person::CloseForm(&f); });
        Novo([&](TF_ProdutosDetalhe& e) {
            // Families 10 and 30 bring a sale unit that differs from the empty invoice unit, so
            // the question comes. Family 77 brings none, and an answer queued for it would stay
            // unused and fail the Pending check below.
            if (std::string(c.Familia) != "77") Script.Answer(ui::mrOk, "Igualar");
            Digita(e.edtFamilia, c.Familia, e.edtGrupoProduto);
            // Valor is the expected text here and hides the fixture's query helper of the same
            // name inside this loop.
            for (const auto& [Nome, Valor] : c.Esperado) EXPECT_EQ(Campo(Nome), Valor) << Nome;
        });
        // Checked in each round, so a question or family window that failed to appear is reported
        // under its own family and not under a later one.
        EXPECT_EQ(Script.Pending(), 0);
        EXPECT_EQ(Script.Failures(), std::vector<std::string>{});
    }
}

// Product 1004 holds 2 as brand, identification and line, while family 10 holds 1 for all three. A
// default copied by mistake would therefore show; only the family's name may change.
TEST_F(Basico, AnExistingProductKeepsItsValuesWhenItsFamilyChanges) {
    Edita(1004, [this](TF_ProdutosDetalhe& e) {
        Digita(e.edtFamilia, "10", e.edtGrupoProduto);
        EXPECT_EQ(Campo("FAMILIA"), "CORTES BOVINOS");
        EXPECT_EQ(Campo("CODIGO_MARCA"), "2");
        EXPECT_EQ(Campo("CODIGO_IDENTIFICACAO"), "2");
        EXPECT_EQ(Campo("CODIGO_LINHA"), "2");
    });
    EXPECT_EQ(Script.DialogTexts(), std::vector<std::string>{});  // nothing asked
}

// The family never refuses: a default its exit refuses is cleared with its
// message, and the family's other defaults still come.
TEST_F(Basico, AFamilyWarehouseOfAnotherCompanyIsClearedAndTheRestStillCopied) {
    // Family 10's default warehouse is 1, which belongs to company 1. With company 2 current, the
    // warehouse exit refuses it, and this is the only default of the family that depends on the
    // company.
    Empresa(2);
    Novo([this](TF_ProdutosDetalhe& e) {
        Script.Answer(ui::mrOk, "Igualar");
        Script.Expect("Almoxarifado não cadastrado ou inativo no Sistema!");
        Digita(e.edtFamilia, "10", e.edtGrupoProduto);
        EXPECT_EQ(Campo("CODIGO_ALMOXARIFADO"), "");
        EXPECT_EQ(Campo("DESCRICAO_ALMOXARIFADO"), "");
        EXPECT_EQ(Campo("DESCRICAO_IDENTIFICACAO"), "BOVINOS");
        EXPECT_EQ(Campo("MARCA"), "VALE VERDE");
        EXPECT_EQ(Campo("ESPECIE_VOLUME"), "CAIXA");
    });
    EXPECT_EQ(Script.Pending(), 0);
}

TEST_F(Basico, AnIncompleteFamilyOpensForCompletionOnlyWithTheResearchPermission) {
    // Both rounds use the same incomplete family and the same stored product, so the permission
    // alone decides whether the family window opens. The family's name must arrive in either case.
    for (bool Permissao : {true, false}) {
        SCOPED_TRACE(Permissao);
        int Aberturas = 0;
        Script.OnModal("F_Familia_Detalhe", [&](TForm& f) {
            ++Aberturas;
            Person::CloseForm(&f);
        });
        Edita(1001, [&](TF_ProdutosDetalhe& e) {
            // Set once the editor is open and before the family edit is left, since that exit is
            // where the permission counts.
            Lista->vPermissaoProdutoPD = Permissao;
            Digita(e.edtFamilia, "20", e.edtGrupoProduto);
            EXPECT_EQ(Campo("FAMILIA"), "EMBUTIDOS");
        });
        EXPECT_EQ(Aberturas, Permissao ? 1 : 0);
        Lista->vPermissaoProdutoPD = true;
        // Without the permission the window never opens and its queued steps stay unused. They are
        // dropped here so that they cannot leak into later steps.
        Script.Clear();
    }
}

// ---- Lookups and exits -------------------------------------------------------------------

TEST_F(Basico, SaleUnitExitAndTheIgualarQuestion) {
    Novo([this](TF_ProdutosDetalhe& e) {
        // An unknown unit becomes empty; the question is asked only when the
        // two units differ.
        Digita(e.edtUnidadeVenda, "XX", e.edtAlmoxarifado);
        EXPECT_EQ(Campo("CODIGO_UNIDADE_MEDIDA"), "");
        // The unknown unit XX asked nothing, because it left both units empty and so equal. KG
        // against an empty invoice unit does ask, and Cancel leaves that unit empty, so the next
        // change, to CX, asks again.
        Script.Answer(ui::mrCancel, "Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?");
        Digita(e.edtUnidadeVenda, "KG", e.edtAlmoxarifado);
        EXPECT_EQ(Campo("CODIGO_UNIDADE_PESO"), "");
        Script.Answer(ui::mrOk, "Igualar");
        Digita(e.edtUnidadeVenda, "CX", e.edtAlmoxarifado);
        EXPECT_EQ(Campo("CODIGO_UNIDADE_PESO"), "CX");
        // The invoice unit's own exit also clears an unknown code, but it raises no question,
        // although CX and an empty unit now differ.
        Digita(e.DBEdit3, "ZZ", e.edtAlmoxarifado);
        EXPECT_EQ(Campo("CODIGO_UNIDADE_PESO"), "");
    });
    EXPECT_EQ(Script.Pending(), 0);
    // A stored product is never asked.
    const size_t Antes = Script.Dialogs().size();
    // CX against product 1001's empty invoice unit is the same difference that raised the question
    // for a new product. The dialog count was taken beforehand because the list still holds the
    // dialogs of the first editor.
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        Digita(e.edtUnidadeVenda, "CX", e.edtAlmoxarifado);
        EXPECT_EQ(Campo("CODIGO_UNIDADE_MEDIDA"), "CX");
        EXPECT_EQ(Campo("CODIGO_UNIDADE_PESO"), "");
    });
    EXPECT_EQ(Script.Dialogs().size(), Antes);
}

TEST_F(Basico, CodeExitsRefuseOrWarnAsEachFieldSays) {
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        // Default warehouse: only the current company's (1); 0 is left alone.
        Script.Expect("Almoxarifado não cadastrado ou inativo no Sistema!");
        // Warehouse 3 exists for the list of refusals only: the message comes and the field
        // becomes null, not just its description. Zero, typed next, stays as typed and raises no
        // message.
        Digita(e.edtAlmoxarifado, "3", e.edtGrupoSeparacao);
        EXPECT_TRUE(P()->FieldByName("CODIGO_ALMOXARIFADO")->IsNull());
        EXPECT_EQ(Campo("DESCRICAO_ALMOXARIFADO"), "");
        Digita(e.edtAlmoxarifado, "0", e.edtGrupoSeparacao);
        EXPECT_EQ(Campo("CODIGO_ALMOXARIFADO"), "0");
        Digita(e.edtAlmoxarifado, "2", e.edtGrupoSeparacao);
        EXPECT_EQ(Campo("DESCRICAO_ALMOXARIFADO"), "EXPEDIÇÃO");
        // Separation group.
        Script.Expect("Grupo de Separação não cadastrado no sistema!");
        Digita(e.edtGrupoSeparacao, "99", e.edtAlmoxarifado);
        EXPECT_TRUE(P()->FieldByName("ID_GRUPO_PICKING")->IsNull());
        Digita(e.edtGrupoSeparacao, "1", e.edtAlmoxarifado);
        EXPECT_EQ(Campo("DESCRICAO_GRUPO_PICKING"), "PICKING CÂMARA 10");
        // Group: an inactive or unknown one is warned of and kept.
        struct {
            const char* Codigo;
            const char* Nome;
            bool Aviso;
        } Grupos[] = {{"9", "MIÚDOS", true}, {"7", "", true}, {"2", "DIANTEIRO", false}};
        // Group 9 has a name, so it is found but inactive; group 7 has none, so it is unknown.
        // Both get the same warning and keep their code, unlike the warehouse and separation group
        // above, which are cleared. Group 2 passes in silence.
        for (const auto& g : Grupos) {
            SCOPED_TRACE(g.Codigo);
            if (g.Aviso) Script.Expect("ATENÇÃO: O grupo informado não está ativo !");
            Digita(e.edtGrupoProduto, g.Codigo, e.edtIdentificacao);
            EXPECT_EQ(Campo("CODIGO_GRUPO"), g.Codigo);
            EXPECT_EQ(Campo("GRUPO"), g.Nome);
        }
        // Identification and brand (the brand's text also into MARCA).
        Digita(e.edtIdentificacao, "2", e.edtMarca);
        EXPECT_EQ(Campo("DESCRICAO_IDENTIFICACAO"), "SUÍNOS");
        Digita(e.edtMarca, "2", e.edtLinha);
        EXPECT_EQ(Campo("MARCA"), "SERRA ALTA");
        Digita(e.edtLinha, "2", e.edtMarca);
        EXPECT_EQ(Campo("DESCRICAO_LINHA"), "INDUSTRIALIZADOS");
        EXPECT_EQ(Campo("SEQUENCIAL_LINHA"), "2");
    });
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

// Each lookup is queued with Escolhe before the key or button that opens it, because the dialog is
// modal. The warehouse is reached by F3 and the others by their buttons. The description fields
// prove that a chosen code is resolved just like a typed one.
TEST_F(Basico, LookupButtonsAndF3ChooseWithTheirBoundValues) {
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        // The default warehouse lists only the current company's.
        std::vector<std::string> Almoxarifados;
        Escolhe("Código", "2", &Almoxarifados);
        Person::PressKey(e.edtAlmoxarifado, ui::VK_F3);
        // Warehouses 3 and 9, which other tests use as refused ones, must not be offered here.
        EXPECT_EQ(Almoxarifados, (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(Campo("DESCRICAO_ALMOXARIFADO"), "EXPEDIÇÃO");
        // The group lists the active groups of the product's family.
        std::vector<std::string> Grupos;
        Escolhe("Código", "2", &Grupos);
        Person::Click(e.b_grupo);
        // Group 9, inactive in the exit test, is not offered, though typing it there only gives a
        // warning.
        EXPECT_EQ(Grupos, (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(Campo("GRUPO"), "DIANTEIRO");
        // The line's code goes in as the edit's text and finds its key.
        Escolhe("Código", "2");
        Person::Click(e.b_linha);
        EXPECT_EQ(e.edtLinha->Text(), "2");
        EXPECT_EQ(Campo("SEQUENCIAL_LINHA"), "2");
        Escolhe("Código", "1");
        Person::Click(e.b_GrupoSeparacao);
        EXPECT_EQ(Campo("DESCRICAO_GRUPO_PICKING"), "PICKING CÂMARA 10");
        // A cancelled lookup changes nothing.
        Script.OnModal("F_PesquisaGlobal", [](TForm& f) { Person::CloseForm(&f); });
        Person::Click(e.b_marca);
        EXPECT_EQ(Campo("CODIGO_MARCA"), "1");
    });
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- Classification type -----------------------------------------------------------------

TEST_F(Basico, ClassificationTypeDrivesThePieceTypeAndTheAutomaticRules) {
    Novo([this](TF_ProdutosDetalhe& e) {
        // A piece type is set first so that its clearing by "MIU" can be seen; on a new product
        // the field might be empty anyway.
        P()->FieldByName("TIPO_PECA")->SetAsString("1");
        Person::Select(e.DBRGTipoClassificacao, 2);  // "MIU"
        EXPECT_TRUE(P()->FieldByName("TIPO_PECA")->IsNull());
        EXPECT_FALSE(e.cmbTipoPeca->Enabled());
        // This is a precondition for the next step: the receiving and output rules are forced to
        // "BA" when "CCO" is chosen while movement is automatic.
        EXPECT_EQ(Campo("MOVIMENTACAO_PRODUCAO"), "A");
        Person::Select(e.DBRGTipoClassificacao, 0);  // "CCO" with automatic movement
        EXPECT_EQ(Campo("TIPO_CLASSIFICACAO"), "CCO");
        EXPECT_TRUE(e.cmbTipoPeca->Enabled());
        EXPECT_EQ(Campo("FORMA_RECEBIMENTO"), "BA");
        EXPECT_EQ(Campo("REGRA_SAIDA"), "BA");
        // The list's element type is spelled out because the controls are of different classes,
        // from which no common type could be deduced.
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{e.rgFormaRecebimento, e.rgFormaExpedicao,
                                                                    e.comboCodigoBarras, e.comboSugestaoManual})
            EXPECT_FALSE(c->Enabled()) << c->Name();
    });
    // Outside editing only the options follow: the row is not written.
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 1003");
    // The update went straight to the database, so the open dataset still holds the old value
    // until it is read again.
    P()->Close();
    P()->Open();
    // Switched on by hand first, so that finding it off below can only come from moving to row
    // 1003.
    Editor()->rgFormaRecebimento->SetEnabled(true);
    ASSERT_TRUE(P()->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(1003)));
    // While editing, "CCO" would have turned this into "BA". Merely moving to the row must leave
    // "EI" and no pending change, or browsing the list would alter products.
    EXPECT_EQ(Campo("FORMA_RECEBIMENTO"), "EI");
    EXPECT_FALSE(Editor()->rgFormaRecebimento->Enabled());
    EXPECT_FALSE(P()->UpdatesPending());
}

// Showing an inner page reads its rows again.
TEST_F(Basico, ShowingAStockPageReopensItsRows) {
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        EXPECT_EQ(e.Q_Conversao_Unidade->RecordCount(), 2);
        // The factor is shown with a decimal comma and four decimals, so 20 reads "20,0000".
        EXPECT_EQ(e.Q_Conversao_Unidade->FieldByName("fator_conversao")->DisplayText(), "20,0000");
        Executa("INSERT INTO ZEPRA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) "
                "VALUES (1001, 'UN', 1)");
        Executa("DELETE FROM ZEPRA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = 1001");
        Person::SelectTab(e.pgEstoque, e.tabConversaoUnidades);
        EXPECT_EQ(e.Q_Conversao_Unidade->RecordCount(), 3);
        // The supplier row is already gone from the database, yet it still counts here: selecting
        // the conversions page reads only that page's rows. The supplier page catches up when it
        // is selected itself.
        EXPECT_EQ(e.Q_Fornecimento->RecordCount(), 1);
        Person::SelectTab(e.pgEstoque, e.tabCompra);
        EXPECT_EQ(e.Q_Fornecimento->RecordCount(), 0);
    });
}

// ---- Stock rows ------------------------------------------------------------------------------

template <class T>
T* Controle(ui::TComponent* Dono, const char* Nome) {
    // The cast gives null both for a missing name and for a control of another class. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value, so after a failure the
    // caller still receives the null pointer.
    auto* c = dynamic_cast<T*>(Dono->FindComponent(Nome));
    EXPECT_NE(c, nullptr) << Nome;
    return c;
}

// The stock dialog edits the editor's own Q_Enderecamento, so the checks read that dataset while
// typing into the dialog. One new row is taken through a forbidden warehouse, an unknown address
// and an inactive address before it is saved, with the dialog staying open after each refusal.
TEST_F(Basico, AStockRowIsCheckedByWarehousePermissionAndAddress) {
    Edita(1003, [this](TF_ProdutosDetalhe& e) {
        auto* Sub = e.F_ProdutosDetalheEnderecamento;
        auto* Minimo = Controle<ui::TDBEdit>(Sub, "DBEdit7");
        Script.OnModal("F_ProdutosDetalheEnderecamento", [&](TForm&) {
            EXPECT_TRUE(e.V_ALTERANDO_ESTOQUE);
            EXPECT_TRUE(Sub->DBEdit1->Enabled());
            db::TQuery* Q = e.Q_Enderecamento;
            // The new row already carries the product's material and identification; only
            // warehouse, unit and address are typed below.
            EXPECT_EQ(Q->FieldByName("CODIGO_MATERIAL")->AsString(), "1003");
            EXPECT_EQ(Q->FieldByName("DESCRICAO_IDENTIFICACAO")->AsString(), "BOVINOS");
            // A warehouse of a company the user may not work for.
            Digita(Sub->DBEdit1, "9", Sub->DBEdit11);
            Digita(Sub->DBEdit11, "KG", Minimo);
            EXPECT_EQ(Q->FieldByName("DESCRICAO_UNIDADE_MEDIDA")->AsString(), "Quilograma");
            Script.Expect("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !");
            // The handler is called directly so that the EAbort which stops the save can be caught
            // here. The count that follows shows that nothing was written before the abort.
            EXPECT_THROW(Sub->B_GravaClick(Sub->B_Grava), rtl::EAbort);
            EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 1003"), "0");
            // An address the warehouse does not have is cleared; an inactive
            // one is refused with the focus kept on it.
            Digita(Sub->DBEdit1, "1", Sub->DBEdit2);
            EXPECT_EQ(Q->FieldByName("NOME")->AsString(), "CÂMARA FRIA CENTRAL");
            Script.Expect("Endereçamento não cadastrado no Sistema!");
            Digita(Sub->DBEdit2, "RUA INEXISTENTE", Sub->DBEdit11);
            EXPECT_EQ(Q->FieldByName("ENDERECAMENTO")->AsString(), "");
            Script.Expect(
                "ATENÇÃO: Endereçamento RUA Z, PRÉDIO 9, NÍVEL 1, não está ativo no Sistema. Por favor verifique!");
            Digita(Sub->DBEdit2, "RUA Z, PRÉDIO 9, NÍVEL 1", Sub->DBEdit11);
            // Digita asked for the focus to go to DBEdit11, so finding it still on DBEdit2 shows
            // that the exit refused to let go.
            EXPECT_EQ(ui::Screen->ActiveControl(), Sub->DBEdit2);
            // Saving checks the address again, independently of the exit, so the same message has
            // to be scripted a second time.
            Script.Expect("não está ativo no Sistema");
            EXPECT_THROW(Sub->B_GravaClick(Sub->B_Grava), rtl::EAbort);
            Digita(Sub->DBEdit2, "RUA A, PRÉDIO 1, NÍVEL 1", Sub->DBEdit11);
            EXPECT_EQ(Q->FieldByName("ID_ENDERECO_ALMOXARIFADO")->AsString(), "1");
            Person::Click(Sub->B_Grava);
        });
        Person::Click(e.btnAdicionaAlmoxarifado);
        EXPECT_FALSE(e.V_ALTERANDO_ESTOQUE);
        // Saved with its defaults, and the list reopened with it.
        EXPECT_EQ(Estoque("1003", "1"), "KG|0|0|1|X|1|1");
        ASSERT_EQ(e.Q_Enderecamento->RecordCount(), 1);
        EXPECT_EQ(e.Q_Enderecamento->FieldByName("ATIVADO")->AsString(), "Sim");
        EXPECT_EQ(e.Q_Enderecamento->FieldByName("ENDERECAMENTO")->AsString(), "RUA A, PRÉDIO 1, NÍVEL 1");
    });
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Basico, AStockRowOfAForbiddenCompanyCannotBeChangedAndAStoredRowKeepsItsWarehouse) {
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        db::TQuery* Q = e.Q_Enderecamento;
        // Forbidden and permitted warehouses alternate so that the buttons are seen switching both
        // ways; a lock that stuck after the first row would be caught.
        for (auto [Almoxarifado, Permitido] : {std::pair{9, false}, {1, true}, {9, false}, {2, true}}) {
            SCOPED_TRACE(Almoxarifado);
            ASSERT_TRUE(Q->Locate("CODIGO_ALMOXARIFADO", rtl::Variant(Almoxarifado)));
            EXPECT_EQ(e.btnModificaAlmoxarifado->Enabled(), Permitido);
            EXPECT_EQ(e.btnExcluiAlmoxarifado->Enabled(), Permitido);
        }
        // A disabled button does nothing.
        ASSERT_TRUE(Q->Locate("CODIGO_ALMOXARIFADO", rtl::Variant(9)));
        // Both routes are tried, the handler itself and the list's menu. No steps are queued for
        // the stock dialog, and the count of modal windows at the end shows that neither route
        // opened it.
        e.btnModificaAlmoxarifadoClick(e.btnModificaAlmoxarifado);
        Person::ChooseMenu(Controle<ui::TMenuItem>(&e, "PopupMenuEstoqueModifica"));
        // Modifying: the warehouse is fixed, the address comes first.
        ASSERT_TRUE(Q->Locate("CODIGO_ALMOXARIFADO", rtl::Variant(2)));
        auto* Sub = e.F_ProdutosDetalheEnderecamento;
        Script.OnModal("F_ProdutosDetalheEnderecamento", [&](TForm&) {
            EXPECT_FALSE(Sub->DBEdit1->Enabled());
            EXPECT_FALSE(Sub->b_almoxarifado->Enabled());
            EXPECT_EQ(Sub->FirstTabField, Sub->DBEdit2);
            Digita(Controle<ui::TDBEdit>(Sub, "DBEdit8"), "1200", Sub->DBEdit11);
            Person::Click(Sub->B_Grava);
        });
        Person::Click(e.btnModificaAlmoxarifado);
        EXPECT_EQ(Estoque("1001", "2"), "KG|0|1200|1|||");
        // Deleting, from the list's menu, asks first.
        ASSERT_TRUE(e.Q_Enderecamento->Locate("CODIGO_ALMOXARIFADO", rtl::Variant(2)));
        Script.Answer(ui::mrYes, "Deseja excluir registro?");
        Person::ChooseMenu(Controle<ui::TMenuItem>(&e, "PopupMenuEstoqueExclui"));
        EXPECT_EQ(Estoque("1001", "2"), "<nenhum>");
    });
    // One is the editor and the other the single permitted modification.
    EXPECT_EQ(Script.ModalShows().size(), 2u);
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

// The address lookup binds the row's warehouse: only its active addresses,
// also after a search in the dialog; no warehouse, no lookup.
TEST_F(Basico, TheAddressLookupListsTheActiveAddressesOfTheRowsWarehouse) {
    Edita(1003, [this](TF_ProdutosDetalhe& e) {
        auto* Sub = e.F_ProdutosDetalheEnderecamento;
        Script.OnModal("F_ProdutosDetalheEnderecamento", [&](TForm& f) {
            Person::Click(Sub->b_enderecamento);  // no warehouse yet
            Digita(Sub->DBEdit1, "1", Sub->DBEdit11);
            std::vector<std::string> Enderecos, Pesquisados;
            // Queued from inside the stock dialog's own steps, since this lookup opens on top of
            // it. The click made before a warehouse was typed had nothing queued and must open
            // nothing.
            Script.OnModal("F_PesquisaGlobal2", [&](TForm& d) {
                auto& p = static_cast<TF_PesquisaGlobal2&>(d);
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    Enderecos.push_back(p.Query->Fields(0)->AsString());
                // The search rebuilds the list, and the same two addresses must come back. If the
                // search lost the warehouse or the active condition, others such as the inactive
                // RUA Z could appear.
                Person::Type(p.Word_Search, "rua");
                Person::Click(p.B_Pesquisa);
                for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
                    Pesquisados.push_back(p.Query->Fields(0)->AsString());
                ASSERT_TRUE(p.Query->Locate("Descrição", rtl::Variant("RUA B, PRÉDIO 2, NÍVEL 1")));
                Person::Click(p.B_OK);
            });
            Person::Click(Sub->b_enderecamento);
            const std::vector<std::string> Ativos{"RUA A, PRÉDIO 1, NÍVEL 1", "RUA B, PRÉDIO 2, NÍVEL 1"};
            EXPECT_EQ(Enderecos, Ativos);
            EXPECT_EQ(Pesquisados, Ativos);
            EXPECT_EQ(e.Q_Enderecamento->FieldByName("ID_ENDERECO_ALMOXARIFADO")->AsString(), "2");
            Script.Answer(ui::mrNo, "Dados alterados");
            Person::CloseForm(&f);
        });
        Person::Click(e.btnAdicionaAlmoxarifado);
    });
    // The editor, the stock dialog and one lookup: the first click, without a warehouse, added
    // none.
    EXPECT_EQ(Script.ModalShows().size(), 3u);
    EXPECT_TRUE(Script.Failures().empty());
}

// The first row shown keeps its company's permission too: a row of a
// company the user may not work for is neither changed nor deleted.
TEST_F(Basico, AForbiddenFirstStockRowIsLockedWhenTheEditorOpens) {
    // Product 1003 has no other stock row, so this one is current as soon as the editor opens. The
    // test must not call Locate, because moving the cursor would set the buttons and hide a lock
    // missing at opening.
    Executa("INSERT INTO ZEPRA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (9, 1003, 'KG')");
    Edita(1003, [this](TF_ProdutosDetalhe& e) {
        EXPECT_FALSE(e.btnModificaAlmoxarifado->Enabled());
        EXPECT_FALSE(e.btnExcluiAlmoxarifado->Enabled());
        EXPECT_TRUE(e.btnAdicionaAlmoxarifado->Enabled());
        Person::ChooseMenu(Controle<ui::TMenuItem>(&e, "PopupMenuEstoqueExclui"));
    });
    // The row is untouched, with minimum and maximum still unset; the active flag 1 is filled in
    // by the database, as the insert does not name it. No dialog at all means that not even the
    // delete question was asked.
    EXPECT_EQ(Estoque("1003", "9"), "KG|||1|||");
    EXPECT_TRUE(Script.Dialogs().empty());
}

// ---- Unit conversions ------------------------------------------------------------------------

TEST_F(Basico, ConversionFactorMustBeGreaterThanZero) {
    Edita(1002, [this](TF_ProdutosDetalhe& e) {
        auto* Sub = e.F_ProdutosDetalheConversaoUnidade;
        Script.OnModal("F_ProdutosDetalheConversaoUnidade", [&](TForm&) {
            EXPECT_EQ(e.Q_Conversao_Unidade->FieldByName("UNIDADE_DEFAULT")->AsString(), "0");
            // The code is typed in small letters, found as "Caixa", and stored as 'CX', which is
            // how the final query looks it up.
            Digita(Sub->DBEdit11, "cx", Sub->DBEdit1);
            EXPECT_EQ(e.Q_Conversao_Unidade->FieldByName("UNIDADE_MEDIDA")->AsString(), "Caixa");
            // Zero is the limit itself and -1 lies below it; both must be refused with the dialog
            // left open.
            for (const char* Fator : {"0", "-1"}) {
                SCOPED_TRACE(Fator);
                Digita(Sub->DBEdit1, Fator, Sub->DBEdit11);
                Script.Expect("Atenção! O Fator de Conversão tem que ser maior que zero");
                EXPECT_THROW(Sub->B_GravaClick(Sub->B_Grava), rtl::EAbort);
                EXPECT_TRUE(Sub->Visible());
            }
            // The smallest value that four decimals can hold is accepted. It is typed with a
            // decimal comma, but the database's own text for it is ".0001", without a leading
            // zero.
            Digita(Sub->DBEdit1, "0,0001", Sub->DBEdit11);
            Person::Click(Sub->B_Grava);
        });
        Person::SelectTab(e.pgEstoque, e.tabConversaoUnidades);
        Person::Click(e.btnAdicionaConversaoUnidades);
    });
    EXPECT_EQ(Valor("SELECT FATOR_CONVERSAO || '|' || UNIDADE_DEFAULT FROM ZEPRA_MAT.CONVERSAO_UNIDADE WHERE "
                    "CODIGO_MATERIAL = 1002 AND UNIDADE_MEDIDA_CONVERSAO = 'CX'"),
              ".0001|0");
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Basico, ASecondDefaultUnitIsRefusedOnSaveAndOnNew) {
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        auto* Sub = e.F_ProdutosDetalheConversaoUnidade;
        Script.OnModal("F_ProdutosDetalheConversaoUnidade", [&](TForm&) {
            Digita(Sub->DBEdit11, "UN", Sub->DBEdit1);
            Digita(Sub->DBEdit1, "12", Sub->DBEdit11);
            Person::Check(Sub->DBCheckBox1, true);
            // B_Novo saves the current row before starting another, so it must pass the same check
            // as B_Grava. Each refusal puts the focus on the default box, and the message is
            // scripted once per button.
            for (ui::TSpeedButton* b : {Sub->B_Grava, Sub->B_Novo}) {
                Script.Expect("Já existe uma outra unidade conversão marcada como default !");
                EXPECT_THROW(b == Sub->B_Grava ? Sub->B_GravaClick(b) : Sub->B_NovoClick(b), rtl::EAbort);
                EXPECT_EQ(ui::Screen->ActiveControl(), Sub->DBCheckBox1);
            }
            // Only the default mark stood in the way: without it the same row is saved. Product
            // 1001 goes from two conversions to three and still has exactly one default, the one
            // it had before.
            Person::Check(Sub->DBCheckBox1, false);
            Person::Click(Sub->B_Grava);
        });
        Person::SelectTab(e.pgEstoque, e.tabConversaoUnidades);
        Person::Click(e.btnAdicionaConversaoUnidades);
        EXPECT_EQ(e.Q_Conversao_Unidade->RecordCount(), 3);
    });
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = 1001 AND UNIDADE_DEFAULT = 1"),
              "1");
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Basico, TheSaleUnitsOwnConversionOpensLocked) {
    // KG is the sale unit of product 1001, and this conversion is added because the demo rows lack
    // it. The PC row serves as the comparison that must stay open to change.
    Executa("INSERT INTO ZEPRA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, "
            "UNIDADE_DEFAULT) VALUES (1001, 'KG', 1, 0)");
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        auto* Sub = e.F_ProdutosDetalheConversaoUnidade;
        Person::SelectTab(e.pgEstoque, e.tabConversaoUnidades);
        for (auto [Unidade, Travada] : {std::pair{"KG", true}, {"PC", false}}) {
            SCOPED_TRACE(Unidade);
            ASSERT_TRUE(e.Q_Conversao_Unidade->Locate("UNIDADE_MEDIDA_CONVERSAO", rtl::Variant(Unidade)));
            // Travada is copied by name because a structured binding could not be captured by a
            // plain [&] before C++20.
            Script.OnModal("F_ProdutosDetalheConversaoUnidade", [&, Travada = Travada](TForm& f) {
                EXPECT_EQ(Sub->DBEdit1->Enabled(), !Travada);
                EXPECT_EQ(Sub->DBEdit11->Enabled(), !Travada);
                EXPECT_EQ(Sub->b_unidade->Enabled(), !Travada);
                EXPECT_EQ(Sub->DBEdit1->Color(), Travada ? ui::clMenu : ui::clWindow);
                Person::CloseForm(&f);
            });
            Person::SelectTab(e.pgEstoque, e.tabConversaoUnidades);
        Person::Click(e.btnModificaConversaoUnidades);
        }
    });
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- Supplier codes --------------------------------------------------------------------------

TEST_F(Basico, ASupplierHoldsTheMaterialOnceUnderEachMakerCode) {
    // The maker code is part of what makes a supplier row unique. CONDIPAR, supplier 2, already
    // holds material 1001 as PIC-01, so that pair is refused, while PIC-02 is accepted and leaves
    // two rows for the same supplier and material.
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        auto* Sub = e.F_ProdutosDetalheFornecimento;
        auto* Fabricante = Controle<ui::TDBEdit>(Sub, "DBEdit3");
        Script.OnModal("F_ProdutosDetalheFornecimento", [&](TForm&) {
            db::TQuery* Q = e.Q_Fornecimento;
            // The supplier's code for the material starts as the product's own material code. The
            // row's key is checked only by a lower bound, so the test does not depend on the exact
            // number drawn.
            EXPECT_EQ(Q->FieldByName("CODIGO_MATERIAL_FORNECEDOR")->AsString(), "1001");
            EXPECT_GE(Q->FieldByName("SEQUENCIAL_MATERIAL_FORNECEDOR")->AsFloat(), 100);
            Script.OnModal("F_PesquisaGlobal2", [&](TForm& d) {
                auto& p = static_cast<TF_PesquisaGlobal2&>(d);
                ASSERT_TRUE(p.Query->Locate("Fantasia", rtl::Variant("CONDIPAR")));
                Person::Click(p.B_OK);
            });
            Person::PressKey(Sub->DBEdit1, ui::VK_F3);
            EXPECT_EQ(Q->FieldByName("CODIGO_FORNECEDOR")->AsString(), "2");
            EXPECT_EQ(Q->FieldByName("RAZAO_SOCIAL_FORNECEDOR")->AsString(), "CONDIMENTOS PARANÁ S.A.");
            Digita(Fabricante, "PIC-01", Sub->DBEdit1);
            Script.Expect("Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!");
            EXPECT_THROW(Sub->B_GravaClick(Sub->B_Grava), rtl::EAbort);
            Digita(Fabricante, "PIC-02", Sub->DBEdit1);
            Person::Click(Sub->B_Grava);
        });
        Person::SelectTab(e.pgEstoque, e.tabCompra);
        Person::Click(e.btnAdicionaMaterialFornecedor);
    });
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = 1001 AND "
                    "CODIGO_FORNECEDOR = 2"),
              "2");
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- The stock-action flag ---------------------------------------------------------------------

TEST_F(Basico, ANewProductSavedThroughAStockButtonKeepsItsCodeCheck) {
    Novo([this](TF_ProdutosDetalhe& e) {
        Completa(e);
        // This code already belongs to another product. Opening a child dialog saves the new
        // product first, and that save must refuse the code just as an ordinary one does.
        P()->FieldByName("CODIGO_PRODUTO")->SetAsFloat(1002);
        Script.Expect("Operação não permitida!");
        EXPECT_THROW(e.btnAdicionaConversaoUnidadesClick(e.btnAdicionaConversaoUnidades), rtl::EAbort);
        EXPECT_FALSE(e.V_ALTERANDO_ESTOQUE);
        // The abort left the product unsaved and still open for correction, with the stock flag
        // down. A flag left up would make a later ordinary save look like one made for a stock
        // action.
        EXPECT_EQ(P()->State(), db::TDataSetState::dsInsert);
    });
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO WHERE DESCRICAO = 'MAMINHA BOVINA'"), "0");
    // Only the editor was shown: the conversion dialog must not open for a product that could not
    // be saved.
    EXPECT_TRUE(Script.ModalShows().size() == 1);
}

// A new product goes in before its first child row, without the language
// and GTIN check; the row refers to it.
TEST_F(Basico, ANewProductIsSavedBeforeItsFirstSupplierRow) {
    std::string Material;
    Novo([&](TF_ProdutosDetalhe& e) {
        Completa(e);
        // The material code is already assigned before the product is saved, so it can be kept
        // here and compared with both tables at the end.
        Material = Campo("CODIGO_MATERIAL");
        auto* Sub = e.F_ProdutosDetalheFornecimento;
        Script.OnModal("F_ProdutosDetalheFornecimento", [&](TForm&) {
            EXPECT_TRUE(e.V_ALTERANDO_ESTOQUE);
            // The state is dsEdit and no longer dsInsert, so the product row was saved before the
            // child dialog appeared.
            EXPECT_EQ(P()->State(), db::TDataSetState::dsEdit);
            Digita(Sub->DBEdit1, "1", Controle<ui::TDBEdit>(Sub, "DBEdit2"));
            Person::Click(Sub->B_Grava);
        });
        Person::SelectTab(e.pgEstoque, e.tabCompra);
        Person::Click(e.btnAdicionaMaterialFornecedor);
        EXPECT_FALSE(e.V_ALTERANDO_ESTOQUE);
    });
    // Novo drops unsaved changes when it closes the editor, so finding the product here proves
    // that it was really written and not just held in the cache. The supplier row carries the same
    // material code, also as the supplier's code, which was never typed.
    EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL FROM ZEPRA_VEN.PRODUTO WHERE DESCRICAO = 'MAMINHA BOVINA'"), Material);
    EXPECT_EQ(Valor("SELECT CODIGO_FORNECEDOR || '|' || CODIGO_MATERIAL_FORNECEDOR FROM ZEPRA_MAT.MATERIAL_FORNECEDOR "
                    "WHERE CODIGO_MATERIAL = " + Material),
              "1|" + Material);
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_TRUE(Script.Failures().empty());
}

}  // namespace
