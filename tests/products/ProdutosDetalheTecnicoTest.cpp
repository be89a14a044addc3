// The product editor on the demo database: technical data and label
// registrations. The code checks of the technical pages as one table, the
// chamber and address lookups and checks restricted to the material's
// stock warehouses, the piece-weight, stock-counting and composite-yield
// rules, storage addressing, and the label registrations with the
// revision number they raise.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalhe_Rotulo.h"

using namespace produtostest;
using ui::TForm;

namespace {

// Fixture for the technical pages and the label registrations. SetUp adds rows that the checks
// must turn away, NoEditor opens a product in the editor and runs a test's steps there, and
// Dialogo, Coluna and Escolhe look at dialogs and lookups. The two lookup forms belong to the
// fixture and are reached through global pointers while a test runs.
class Tecnico : public TProdutos {
protected:
    // Runs before each test body. Besides the rows named below it adds address 79, which lies in
    // the same chamber as the inactive address 78 but in warehouse 3, so a lookup that filtered by
    // chamber alone would offer it.
    void SetUp() override {
        // A packaging of 1.5 kg, an inactive yield group and layout, a
        // chamber whose only address is in a warehouse without stock of
        // product 1001, and an inactive address of chamber 10.
        for (const char* Sql : {
                 "INSERT INTO ZEPRA_VEN.EMBALAGEM (ID_EMBALAGEM, DESCRICAO, PESO) VALUES (77, 'CAIXA', 1.5)",
                 "INSERT INTO ZEPRA_PCP.GRUPO (ID_GRUPO, CODIGO_GRUPO, DESCRICAO, ATIVO) VALUES (77, 7, 'INATIVO', 0)",
                 "INSERT INTO ZEPRA_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, TIPO, ATIVO) VALUES (77, 'ANTIGO', 'EI', 0)",
                 "INSERT INTO ZEPRA_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, DESCRICAO) VALUES (77, 30, 'CÂMARA 30')",
                 "INSERT INTO ZEPRA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, "
                 "BUSCA, DESCRICAO) VALUES (77, 3, 77, 'C-01-01', 'FILIAL')",
                 "INSERT INTO ZEPRA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, "
                 "BUSCA, DESCRICAO, ATIVO) VALUES (78, 1, 1, 'A-09-09', 'DESATIVADO', 0)",
                 "INSERT INTO ZEPRA_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, "
                 "BUSCA, DESCRICAO) VALUES (79, 3, 1, 'A-05-05', 'OUTRO ALMOXARIFADO')"})
            Executa(Sql);
        // The forms were built with the fixture's members; here the global pointers are set to
        // them without giving up ownership.
        F_PesquisaGlobal = Pesquisa.get();
        F_PesquisaGlobal2 = Pesquisa2.get();
    }
    // Runs before the fixture's members are destroyed, so the globals are cleared while the forms
    // still exist and never point at freed ones.
    void TearDown() override {
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal2 = nullptr;
    }

    // Shows the technical page Nome as the person would reach it.
    static void MostraPagina(TF_ProdutosDetalhe& e, const char* Nome) {
        ui::Person::SelectTab(e.PageControl2, e.TabFichaTecnica);
        ui::Person::SelectTab(e.pgFichaTecnica, e.TabGeral);
        ui::Person::SelectTab(e.pgMovimentacao, static_cast<ui::TTabSheet*>(e.FindComponent(Nome)));
    }

    // Opens product Sequencial in the editor and runs Passos inside it; the
    // editor is closed after, its changes dropped.
    void NoEditor(double Sequencial, std::function<void(TF_ProdutosDetalhe&)> Passos) {
        if (!Lista) Abre();
        Lista->Q_Produto->Close();
        Lista->Q_Produto->Open();
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial)));
        Script.OnModal("F_ProdutosDetalhe", [this, Passos](TForm& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            Passos(e);
            // Questions raised by cancelling and closing get their default answer. This is
            // switched on after the steps and off again at the end, so it does not cover dialogs
            // that the steps themselves cause.
            Script.AnswerUnscriptedWithDefault(true);
            e.Cancela();
            e.Close();
            Script.AnswerUnscriptedWithDefault(false);
        });
        Lista->B_AlteraClick(Lista->B_Altera);
    }

    // The last dialog's caption and text ("" when none was shown since Desde).
    std::string Dialogo(size_t Desde) const {
        if (Script.Dialogs().size() <= Desde) return "";
        const auto& d = Script.Dialogs().back().Request;
        return d.Caption + " " + d.Text;
    }

    // The rows of a lookup dialog's query, one column, as one text.
    static std::string Coluna(db::TQuery* Q, int Indice) {
        std::string r;
        for (Q->First(); !Q->Eof(); Q->Next()) r += (r.empty() ? "" : ",") + Q->Fields(Indice)->AsString();
        return r;
    }

    // The next field lookup must offer the codes Codigos; its first row is chosen.
    void Escolhe(const std::string& Codigos) {
        Script.OnModal("F_PesquisaGlobal2", [Codigos](TForm& f) {
            auto& p = static_cast<TF_PesquisaGlobal2&>(f);
            EXPECT_EQ(Coluna(p.Query, 0), Codigos);
            // Coluna has left the query past its last row, so it goes back to the first before OK
            // takes the current row.
            p.Query->First();
            p.B_OKClick(p.B_OK);
        });
    }

    // Both forms are created with the fixture, before SetUp publishes them, and are destroyed with
    // it after TearDown.
    ui::TOwned<TF_PesquisaGlobal> Pesquisa = ui::MakeOwned<TF_PesquisaGlobal>(nullptr);
    ui::TOwned<TF_PesquisaGlobal2> Pesquisa2 = ui::MakeOwned<TF_PesquisaGlobal2>(nullptr);

    // Reads the revision from the view each time it is called. The text can be empty, which the
    // label test turns into 0 before counting.
    std::string Revisao() { return Valor("SELECT NUMERO_REVISAO FROM ZEPRA_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"); }
};

// Runs each row of the table against the same open record: set the code, call verificaCodigo, then
// compare the dialog, the exception, the description, the key and the code left behind.
TEST_F(Tecnico, CodeChecksOfTheTechnicalPages) {
    struct Caso {
        const char* Edit;
        const char* Campo;
        const char* Codigo;  // nullptr: null
        const char* Descricao;
        const char* Esperada;
        const char* Mensagem;  // caption and text; "" when none
        // Whether the check ends with EAbort. This is separate from the message, since the unknown
        // SIF category shows a dialog and still returns normally.
        bool Encerra;
        // The three members with defaults let simple rows stop after Encerra. A null Chave skips
        // the key comparison altogether.
        const char* Chave = nullptr;  // a key the check fills too
        const char* ChaveEsperada = "";
        // Null means the code must still be there as it was set, while "" means the check must
        // have emptied it, as for yield groups 7 and 8.
        const char* CodigoDepois = nullptr;  // nullptr: the code as typed
    };
    // The order of the rows matters because they share one record. Layout 77 expects the
    // description that code 2 left behind, and language 9 expects the one of code 2 too: those
    // refusals do not touch the description. Yield group 7 exists but is inactive and 8 has no row
    // added here, yet both give the same message and clear the code.
    const Caso casos[] = {
        {"DBEdit25", "CODIGO_INSPECAO", "1234", "DESCRICAO_CERTIFICADO_INSPECAO", "SIF 1234 - VALE VERDE", "", false,
         "ID_INSPECAO_FEDERAL", "1"},
        {"DBEdit25", "CODIGO_INSPECAO", "999", "DESCRICAO_CERTIFICADO_INSPECAO", "", "", false, "ID_INSPECAO_FEDERAL", ""},
        {"edtCategoriaSIF", "ID_CATEGORIA_SIF", nullptr, "DESCRICAO_CATEGORIA_SIF", "", "", false},
        {"edtCategoriaSIF", "ID_CATEGORIA_SIF", "2", "DESCRICAO_CATEGORIA_SIF", "PRODUTO CÁRNEO INDUSTRIALIZADO", "",
         false},
        {"edtCategoriaSIF", "ID_CATEGORIA_SIF", "9", "DESCRICAO_CATEGORIA_SIF", "",
         ".:: Erro ::. Atenção! Categoria SIF não localizada. Por favor verifique.", false},
        {"DBEdit7", "ID_EMBALAGEM", "77", "DESCRICAO_PESO_EMBALAGEM", " 1.500 (CAIXA)", "", false},
        {"DBEdit7", "ID_EMBALAGEM", "99", "DESCRICAO_PESO_EMBALAGEM", "", "", false},
        {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", nullptr, "DESCRICAO_GRUPO_RENDIMENTO", "", "", false, "ID_GRUPO", ""},
        {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "1", "DESCRICAO_GRUPO_RENDIMENTO", "RENDIMENTO TRASEIRO", "", false,
         "ID_GRUPO", "1"},
        {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "7", "DESCRICAO_GRUPO_RENDIMENTO", "",
         ".:: Advertência ::. Atenção! Família Rendimento Inativa no sistema!", true, "ID_GRUPO", "", ""},
        {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "8", "DESCRICAO_GRUPO_RENDIMENTO", "",
         ".:: Advertência ::. Atenção! Família Rendimento Inativa no sistema!", true, "ID_GRUPO", "", ""},
        {"EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", "0", "DESCRICAO_LAYOUT_ETQ_INTERNA", "", "", false},
        {"EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", nullptr, "DESCRICAO_LAYOUT_ETQ_INTERNA", "", "", false},
        {"EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", "2", "DESCRICAO_LAYOUT_ETQ_INTERNA",
         "TESTEIRA PADRÃO 100 X 150", "", false},
        {"EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", "77", "DESCRICAO_LAYOUT_ETQ_INTERNA",
         "TESTEIRA PADRÃO 100 X 150", ".:: Advertência ::. Layout de Etiqueta Interna não encontrado no Sistema!", true},
        {"edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", "3", "DESCRICAO_TESTEIRA_PADRAO", "ETIQUETA DE PALLET", "", false},
        {"edtEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET", "9", "DESCRICAO_TESTEIRA_PALLET", "",
         ".:: Advertência ::. Layout de Etiqueta não encontrado no Sistema!", true},
        {"edtIdioma", "ID_IDIOMA_ETIQUETA", "0", "DESCRICAO_IDIOMA", "", "", false},
        {"edtIdioma", "ID_IDIOMA_ETIQUETA", "2", "DESCRICAO_IDIOMA", "INGLÊS", "", false},
        {"edtIdioma", "ID_IDIOMA_ETIQUETA", "9", "DESCRICAO_IDIOMA", "INGLÊS",
         ".:: Advertência ::. Idioma não cadastrado no Sistema!", true},
    };
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        db::TQuery* P = e.MainTable;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.Edit) + " " + (c.Codigo ? c.Codigo : "null"));
            // The edits are found by name so that the table can hold plain text. A wrong name or
            // another kind of control gives null, and the ASSERT then ends the steps while
            // NoEditor still closes the editor.
            auto* Edit = dynamic_cast<ui::TDBEdit*>(e.FindComponent(c.Edit));
            ASSERT_NE(Edit, nullptr);
            // Null and "0" are different inputs and both appear in the table, so a null code is
            // set with Clear and not as a text.
            if (c.Codigo)
                P->FieldByName(c.Campo)->SetAsString(c.Codigo);
            else
                P->FieldByName(c.Campo)->Clear();
            const size_t Antes = Script.Dialogs().size();
            // Announces that a dialog will come without giving its wording here; caption and text
            // are compared in full after the call.
            if (*c.Mensagem) Script.Expect("");
            bool Encerrou = false;
            // EAbort is caught so that the remaining rows still run. Whether it came is recorded
            // and compared with Encerra.
            try {
                e.verificaCodigo(Edit);
            } catch (const rtl::EAbort&) {
                Encerrou = true;
            }
            EXPECT_EQ(Encerrou, c.Encerra);
            // For rows without a message both sides are empty, so this also fails when a dialog
            // appears that should not.
            EXPECT_EQ(Dialogo(Antes), c.Mensagem);
            EXPECT_EQ(P->FieldByName(c.Descricao)->AsString(), c.Esperada);
            if (c.Chave) {
                EXPECT_EQ(P->FieldByName(c.Chave)->AsString(), c.ChaveEsperada);
            }
            // Three cases in one comparison: the stated code afterwards, else the code that was
            // set, else an empty text for a null code.
            EXPECT_EQ(P->FieldByName(c.Campo)->AsString(),
                      c.CodigoDepois ? c.CodigoDepois : (c.Codigo ? c.Codigo : ""));
        }
    });
}

// Tests the same check as the table above, but through the focus, the keyboard and the lookup, as
// a person triggers it.
TEST_F(Tecnico, LeavingACodeEditChecksItAndARefusalKeepsTheFocus) {
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        MostraPagina(e, "tabRend");
        ui::Person::Type(e.DBEdit37, "7");
        Script.Expect("Atenção! Família Rendimento Inativa no sistema!");
        ui::Person::Focus(e.dbCkRendComposto);
        // The refusal puts the focus back on the edit and empties the code, so the person cannot
        // move on with the inactive group.
        EXPECT_EQ(e.ActiveControl(), e.DBEdit37);
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_GRUPO_RENDIMENTO")->IsNull());
        ui::Person::Type(e.DBEdit37, "1");
        ui::Person::Focus(e.dbCkRendComposto);
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_GRUPO_RENDIMENTO")->AsString(), "RENDIMENTO TRASEIRO");
        // F3 opens the lookup; a choice is written and checked.
        Script.OnModal("F_PesquisaGlobal", [&](TForm& f) {
            auto& p = static_cast<TF_PesquisaGlobal&>(f);
            EXPECT_EQ(Coluna(p.Query, 0), "RENDIMENTO TRASEIRO");  // active groups only
            p.B_OKClick(p.B_OK);
        });
        // Cleared first, so the 1 found after F3 must come from the choice and not from the code
        // typed before.
        e.MainTable->FieldByName("CODIGO_GRUPO_RENDIMENTO")->Clear();
        ui::Person::PressKey(e.DBEdit37, ui::VK_F3);
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_GRUPO_RENDIMENTO")->AsString(), "1");
        EXPECT_EQ(e.MainTable->FieldByName("ID_GRUPO")->AsString(), "1");
        // The packaging's F3 only while its button is enabled.
        const size_t Modais = Script.ModalShows().size();
        MostraPagina(e, "tabTaras");
        e.b_embalagem->SetEnabled(false);
        ui::Person::PressKey(e.DBEdit7, ui::VK_F3);
        EXPECT_EQ(Script.ModalShows().size(), Modais);
    });
    // The script records what did not go as announced; this check makes such a record fail the
    // test.
    EXPECT_TRUE(Script.Failures().empty());
}

// Covers two separate locks on the label grid and DBEdit4: a product with pending approvals, and a
// user without the development permission.
TEST_F(Tecnico, LabelRegistrationsFollowTheApprovalLockAndThePermission) {
    Empresa(2);
    Abre();
    Lista->TabControl->SetTabIndex(1);
    // The change handler is called directly after the index is set, so the list has switched
    // before NoEditor looks for product 1003 in it. As the list already exists, NoEditor keeps it
    // and its tab.
    Lista->TabControlChange(Lista->TabControl);
    // Queued before the editor is opened, because the notice comes with the opening and not from a
    // step inside.
    Script.Expect("Existem Solicitações Pendentes de Aprovação para Este Produto!");
    NoEditor(1003, [](TF_ProdutosDetalhe& e) {
        EXPECT_FALSE(e.cxgRegistroRotulo->Enabled());
        EXPECT_FALSE(e.DBEdit4->Enabled());
    });
    Lista->TabControl->SetTabIndex(0);
    Lista->TabControlChange(Lista->TabControl);
    // Tries the permission both ways on the same product, so the controls are shown to follow it
    // and not to be locked or open for another reason.
    for (bool Permissao : {true, false}) {
        // The list reads the permission again as it reopens its record.
        Executa(std::string("UPDATE ZEPRA_VEN.PERMISSAO_PRODUTO SET PESQUISA_DESENVOLVIMENTO = ") + (Permissao ? "1" : "0") +
                " WHERE USUARIO = 'ZEPRA'");
        NoEditor(1001, [Permissao](TF_ProdutosDetalhe& e) {
            EXPECT_EQ(e.cxgRegistroRotulo->Enabled(), Permissao);
            EXPECT_EQ(e.DBEdit4->Enabled(), Permissao);
        });
    }
}

// Walks from missing inputs to the lookups and then to codes that must be refused. The order
// counts: the address steps use the chamber chosen just before them.
TEST_F(Tecnico, ChamberAndAddressAreThoseOfTheMaterialsStockWarehouses) {
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        db::TQuery* P = e.MainTable;
        // Fetches the field anew on each call, which keeps the many reads and writes below short.
        auto F = [P](const char* c) { return P->FieldByName(c); };
        const size_t Modais = Script.ModalShows().size();
        // Without a default warehouse or a chamber the lookups refuse first.
        F("CODIGO_ALMOXARIFADO")->Clear();
        Script.Expect("É necessário informar o Almoxarifado Padrâo!");
        EXPECT_THROW(e.pesquisaCodigo(e.btnCamara), rtl::EAbort);
        // The warehouse is put back so that the next refusal can only be about the missing
        // chamber.
        F("CODIGO_ALMOXARIFADO")->SetAsInteger(1);
        F("CODIGO_CAMARA")->Clear();
        Script.Expect("Atenção! Informe uma Câmara!");
        EXPECT_THROW(e.pesquisaCodigo(e.btnEnderecoAlmoxarifado), rtl::EAbort);
        // Both lookups refused before showing a form, so the count of modal forms has not moved.
        EXPECT_EQ(Script.ModalShows().size(), Modais);
        // The address check needs the chamber too, but lets the person on.
        F("CODIGO_ENDERECO")->SetAsString("A-01-01");
        Script.Expect("Atenção! É necessário informar a Câmara!");
        // No EXPECT_THROW here: an EAbort would leave the steps, so going on is itself the proof
        // that the check returns.
        e.verificaCodigo(e.edtEnderecoAlmoxarifado);

        // The chamber lookup offers the chambers with an address in a stock
        // warehouse of the material; the choice is checked.
        Escolhe("10,20");
        e.pesquisaCodigo(e.btnCamara);
        EXPECT_EQ(F("CODIGO_CAMARA")->AsString(), "10");
        EXPECT_EQ(F("DESCRICAO_CAMARA")->AsString(), "CÂMARA 10 - RESFRIADOS");
        // The address lookup: active addresses of that chamber in those warehouses.
        Escolhe("A-01-01");
        e.pesquisaCodigo(e.btnEnderecoAlmoxarifado);
        EXPECT_EQ(F("CODIGO_ENDERECO")->AsString(), "A-01-01");
        EXPECT_EQ(F("DESCRICAO_ENDERECO")->AsString(), "RUA A, PRÉDIO 1, NÍVEL 1");
        EXPECT_EQ(F("ID_ENDERECO_ALMOXARIFADO")->AsString(), "1");

        // An address of another chamber, an inactive one, one of another
        // warehouse: not found, cleared, not ended.
        for (const char* Busca : {"B-02-01", "A-09-09", "A-05-05"}) {
            SCOPED_TRACE(Busca);
            F("CODIGO_ENDERECO")->SetAsString(Busca);
            Script.Expect("Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, "
                          "ou não está ativo! Verifique!");
            e.verificaCodigo(e.edtEnderecoAlmoxarifado);
            EXPECT_TRUE(F("CODIGO_ENDERECO")->IsNull());
            EXPECT_TRUE(F("DESCRICAO_ENDERECO")->IsNull());
            EXPECT_TRUE(F("ID_ENDERECO_ALMOXARIFADO")->IsNull());
        }
        // A chamber of no stock warehouse of the material: cleared and ended.
        F("CODIGO_CAMARA")->SetAsInteger(30);
        Script.Expect("Câmara não localizada para o almoxarifado padrão!");
        EXPECT_THROW(e.verificaCodigo(e.edtCamara), rtl::EAbort);
        EXPECT_TRUE(F("CODIGO_CAMARA")->IsNull());
        EXPECT_TRUE(F("DESCRICAO_CAMARA")->IsNull());
    });
    EXPECT_TRUE(Script.Failures().empty());
}

// Distinguishes the state applied when the editor shows from the change a person makes: both
// disable the controls, but only the second may clear the stored place.
TEST_F(Tecnico, StorageAddressingEnablesTheChamberAndClearsItOnlyWhenThePersonUnchecks) {
    // Addressing is off while a chamber and an address are stored, so a show that wrongly cleared
    // them would be noticed.
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET ENDERECAR_AUTOMATICAMENTE = 0, ID_CAMARA = 1, ID_ENDERECO_ALMOXARIFADO = 1 "
            "WHERE SEQUENCIAL_PRODUTO = 1001");
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        // The show disables the storage controls and clears nothing.
        EXPECT_FALSE(e.edtCamara->Enabled());
        EXPECT_FALSE(e.btnEnderecoAlmoxarifado->Enabled());
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_CAMARA")->AsString(), "10");
        // Applying the rule on showing must not edit the record; otherwise merely opening the
        // product would leave changes to save.
        EXPECT_FALSE(e.MainTable->UpdatesPending());
        e.chkEnderecar->Toggle();
        EXPECT_TRUE(e.edtCamara->Enabled());
        EXPECT_EQ(e.edtCamara->Color(), ui::clWindow);
        // Checking the box enables the controls and leaves the stored address as it was.
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_ENDERECO")->AsString(), "A-01-01");
        e.chkEnderecar->Toggle();
        EXPECT_FALSE(e.edtEnderecoAlmoxarifado->Enabled());
        EXPECT_EQ(e.edtEnderecoAlmoxarifado->Color(), ui::clBtnFace);
        // The ids, codes and descriptions go together, so no half of a chamber or an address
        // remains in the record.
        for (const char* c : {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO",
                              "CODIGO_ENDERECO"})
            EXPECT_TRUE(e.MainTable->FieldByName(c)->IsNull()) << c;
    });
}

// Calls the exit handlers of the two weight edits directly. Equal weights pass on both sides, so
// the comparison is strict: 5/5 is accepted and 5/3 refused.
TEST_F(Tecnico, PieceWeightClassification) {
    struct Caso {
        const char* Minimo;
        const char* Maximo;  // nullptr: empty
        bool Maxima;         // leaving "Máxima", else "Mínima"
        const char* Mensagem;
    };
    // An empty maximum is accepted on leaving the minimum but refused on leaving the maximum. The
    // pair 5/3 is refused from both edits, each with its own message.
    const Caso casos[] = {
        {"5", "5", false, nullptr},
        {"5", "5", true, nullptr},
        {"5", nullptr, false, nullptr},
        {"5", nullptr, true, "O Peso máximo deverá ser maior que o Peso mínino!"},
        {"5", "3", false, "O Peso mínimo deverá ser menor que o Peso máximo!"},
        {"5", "3", true, "O Peso máximo deverá ser maior que o Peso mínino!"},
        {"3", "5", true, nullptr},
    };
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.Minimo) + "/" + (c.Maximo ? c.Maximo : "") + (c.Maxima ? " max" : " min"));
            e.MainTable->FieldByName("PESO_PECA_MINIMO")->SetAsString(c.Minimo);
            if (c.Maximo)
                e.MainTable->FieldByName("PESO_PECA_MAXIMO")->SetAsString(c.Maximo);
            else
                e.MainTable->FieldByName("PESO_PECA_MAXIMO")->Clear();
            const size_t Antes = Script.Dialogs().size();
            if (c.Mensagem) {
                Script.Expect(c.Mensagem);
                // A refusal is both a dialog and an EAbort, and the exact caption is compared in
                // the next check.
                EXPECT_THROW(c.Maxima ? e.DBEdit17Exit(e.DBEdit17) : e.DBEdit15Exit(e.DBEdit15), rtl::EAbort);
                EXPECT_EQ(Dialogo(Antes), std::string(".:: Informação ::. ") + c.Mensagem);
            } else {
                c.Maxima ? e.DBEdit17Exit(e.DBEdit17) : e.DBEdit15Exit(e.DBEdit15);
                // An accepted pair must show no dialog at all, so the count has to stay where it
                // was.
                EXPECT_EQ(Script.Dialogs().size(), Antes);
            }
        }
    });
}

// Covers two rules in which a check box switches other controls: the standard weight with its
// variation limits, and the hanger with its tare.
TEST_F(Tecnico, StandardWeightAndHangerTare) {
    // Fixes the starting state, so that the first toggle of the hanger box is known to switch it
    // on.
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET UTILIZA_GANCHEIRA = 0 WHERE SEQUENCIAL_PRODUTO = 1001");
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        // The show ran the standard-weight rule: not allowed, all off.
        EXPECT_FALSE(e.cxgTipoPeso->Enabled());
        EXPECT_FALSE(e.dbeVariacaoMin->Enabled());
        e.cbxPesoPadrao->Toggle();
        EXPECT_TRUE(e.cxgTipoPeso->Enabled());
        EXPECT_FALSE(e.dbeVariacaoMax->Enabled());  // "Peso Automático"
        // The limits depend on two conditions, the box being checked and type 1 being chosen, so
        // this step supplies the second.
        ASSERT_TRUE(e.cxgTipoPeso->ChooseByUser(1));
        EXPECT_TRUE(e.dbeVariacaoMin->Enabled());
        EXPECT_TRUE(e.dbeVariacaoMax->Enabled());
        e.cbxPesoPadrao->Toggle();
        // Type 1 was chosen before, yet unchecking the box is enough to disable the limit again.
        EXPECT_FALSE(e.dbeVariacaoMax->Enabled());

        e.dbCkGancheira->Toggle();
        // The field is written as "1" or "0" at the toggle, and the tare edit follows it.
        EXPECT_EQ(e.MainTable->FieldByName("UTILIZA_GANCHEIRA")->AsString(), "1");
        EXPECT_TRUE(e.dbTaraGancheira->Enabled());
        e.dbCkGancheira->Toggle();
        EXPECT_EQ(e.MainTable->FieldByName("UTILIZA_GANCHEIRA")->AsString(), "0");
        EXPECT_FALSE(e.dbTaraGancheira->Enabled());
    });
}

// Tests both sides of a composition as well as a product outside any, because the rule covers
// being a part and not just having parts.
TEST_F(Tecnico, AProductInAnyCompositionCannotCountByLabel) {
    // There is no WHERE clause, so each product starts at 1 and choosing index 0 is a real change
    // in all three rounds.
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET APURACAO_QUANTIDADE_EXPEDIDA = 1");
    const std::string Texto =
        "Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por etiquetas\" lidas o produto "
        "não deve fazer parte de nenhuma composição.";
    // 1004 is made of 1007 and 1008; 1001 takes part in none.
    for (double Produto : {1004.0, 1007.0, 1001.0}) {
        SCOPED_TRACE(Produto);
        NoEditor(Produto, [&](TF_ProdutosDetalhe& e) {
            db::TField* Apuracao = e.MainTable->FieldByName("APURACAO_QUANTIDADE_EXPEDIDA");
            if (Produto != 1001) {
                // The refusal is an exception whose text is compared in full. If none comes,
                // ADD_FAILURE records that the choice was accepted.
                try {
                    e.rgApuracaoExpedicao->ChooseByUser(0);
                    ADD_FAILURE() << "accepted";
                } catch (const rtl::Exception& x) {
                    EXPECT_EQ(x.what(), Texto);
                }
                // Field and radio group must both be back at 1; otherwise the screen would show a
                // choice the record does not hold.
                EXPECT_EQ(Apuracao->AsString(), "1");
                EXPECT_EQ(e.rgApuracaoExpedicao->ItemIndex(), 1);
            } else {
                EXPECT_TRUE(e.rgApuracaoExpedicao->ChooseByUser(0));
                EXPECT_EQ(Apuracao->AsString(), "0");
            }
            // "Por Peças da Etiqueta" is always allowed.
            EXPECT_TRUE(e.rgApuracaoExpedicao->ChooseByUser(1));
            EXPECT_EQ(Apuracao->AsString(), "1");
        });
    }
}

// Uses product 1001 with a family composition row and 1002 without one. Both begin with composite
// yield set, so the row is what makes the difference.
TEST_F(Tecnico, CompositeYieldStaysCheckedWhileFamilyCompositionRowsExist) {
    const std::string Texto = "Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de Rendimentos.\r"
                              "Exclua a composição de rendimento para poder desmarcá-lo!";
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET RENDIMENTO_COMPOSTO = 1 WHERE SEQUENCIAL_PRODUTO IN (1001, 1002)");
    Executa("INSERT INTO ZEPRA_PCP.FAMILIA_COMPOSICAO_PRODUTO (ID_FAMILIA_COMPOSICAO_PRODUTO, SEQUENCIAL_PRODUTO, "
            "CODIGO_FAMILIA) VALUES (77, 1001, 1)");
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        // On the first and on every later attempt, by either box.
        for (ui::TDBCheckBox* Caixa : {e.dbCkRendComposto, e.dbCkRendComposto, e.cbCompletarDadosEtqAposRecepcao}) {
            SCOPED_TRACE(Caixa->Name());
            if (Caixa != e.dbCkRendComposto) {
                // The other box's click finds the yield box unchecked.
                e.alterandoRendimentoComposicao = true;
                e.dbCkRendComposto->SetChecked(false);
                e.alterandoRendimentoComposicao = false;
            }
            try {
                // The yield box is toggled, which tries to uncheck it, while the other box gets a
                // plain click that finds the yield box already unchecked.
                Caixa == e.dbCkRendComposto ? Caixa->Toggle() : Caixa->Click();
                ADD_FAILURE() << "accepted";
            } catch (const rtl::Exception& x) {
                EXPECT_EQ(x.what(), Texto);
            }
            // After each refusal the box is checked again, the field still holds 1 and the flag is
            // down. A flag left up by the exception would switch the rule off for the next
            // attempt.
            EXPECT_TRUE(e.dbCkRendComposto->Checked());
            EXPECT_EQ(e.MainTable->FieldByName("RENDIMENTO_COMPOSTO")->AsString(), "1");
            EXPECT_FALSE(e.alterandoRendimentoComposicao);
        }
    });
    NoEditor(1002, [&](TF_ProdutosDetalhe& e) {
        // With no composition row for 1002 the same toggle goes through and the field becomes 0.
        e.dbCkRendComposto->Toggle();
        EXPECT_EQ(e.MainTable->FieldByName("RENDIMENTO_COMPOSTO")->AsString(), "0");
    });
}

// Five uses of the label registrations in one session: a new row, a refused and cancelled one, a
// refused change of company, a change of text and a delete. Each adds 1 to the revision, including
// those that save nothing, so it ends at the starting value plus 5.
TEST_F(Tecnico, LabelRegistrationsOnePerCompanyEachActionRaisesTheRevision) {
    // An empty revision counts as 0, because std::stoi throws on an empty text.
    const int Inicial = std::stoi(Revisao().empty() ? "0" : Revisao());
    // This local function hides the fixture's Dialogo of the same name within the test. It queues
    // the steps for the next registration dialog, so it comes before the click or double click
    // that opens it.
    auto Dialogo = [this](std::function<void(TF_ProdutosDetalhe_Rotulo&)> Passos) {
        Script.OnModal("F_ProdutosDetalhe_Rotulo",
                       [Passos](TForm& f) { Passos(static_cast<TF_ProdutosDetalhe_Rotulo&>(f)); });
    };
    NoEditor(1001, [&](TF_ProdutosDetalhe& e) {
        MostraPagina(e, "tabRegistroRotulo");
        EXPECT_EQ(e.Q_RegistroRotulo->RecordCount(), 1);
        EXPECT_EQ(e.Q_RegistroRotulo->FieldByName("RAZAO_SOCIAL")->AsString(), "Frigorífico Vale Verde Ltda");
        // A new one: the company lookup offers the companies without one;
        // an unknown code is refused, company 2 is saved.
        Dialogo([&](TF_ProdutosDetalhe_Rotulo& d) {
            // Queued from inside the open dialog, as the company lookup opens on top of it.
            // Company 1 is missing from the list because it already has a registration for this
            // product.
            Escolhe("2,3,4,5");  // not company 1
            ui::Person::Click(d.btnEmpresa);
            EXPECT_EQ(d.MainTable->FieldByName("RAZAO_SOCIAL")->AsString(), "Vale Verde Alimentos - Filial Cascavel");
            ui::Person::Type(d.edtEmpresa, "9");
            Script.Expect("Código Empresa não encontrado!");
            // Leaving the edit triggers the check of company 9. The focus returns to the edit and
            // the code is emptied, so the next Type starts from a blank code.
            ui::Person::Focus(d.edtRotulo);
            EXPECT_EQ(d.ActiveControl(), d.edtEmpresa);
            EXPECT_TRUE(d.MainTable->FieldByName("CODIGO_EMPRESA")->IsNull());
            ui::Person::Type(d.edtEmpresa, "2");
            ui::Person::Type(d.edtRotulo, "0002/5678");
            ui::Person::Click(d.B_Grava);
        });
        ui::Person::Click(e.pbtNovoRotulo);
        EXPECT_EQ(Valor("SELECT REGISTRO_ROTULO FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO WHERE SEQUENCIAL_PRODUTO = 1001 "
                        "AND CODIGO_EMPRESA = 2"),
                  "0002/5678");
        EXPECT_EQ(e.Q_RegistroRotulo->RecordCount(), 2);
        EXPECT_EQ(std::stoi(Revisao()), Inicial + 1);

        // A second one for company 1 is refused; cancelling raises the revision too.
        Dialogo([&](TF_ProdutosDetalhe_Rotulo& d) {
            ui::Person::Type(d.edtEmpresa, "1");
            ui::Person::Type(d.edtRotulo, "OUTRO");
            Script.Expect("Já existe empresa cadastrada para esse produto. Por Favor, verifique!");
            ui::Person::Click(d.B_Grava);
            // The refused save leaves the dialog open with its data. It is then closed by
            // answering No to the question about changed data, so nothing is stored.
            EXPECT_TRUE(d.Visible());
            Script.Answer(ui::mrNo, "Dados alterados.");
            ui::Person::CloseForm(&d);
        });
        ui::Person::Click(e.pbtNovoRotulo);
        // The count is still 2, yet the revision below has risen: it follows the use of the dialog
        // and not a saved row.
        EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO WHERE SEQUENCIAL_PRODUTO = 1001"), "2");
        EXPECT_EQ(std::stoi(Revisao()), Inicial + 2);

        // Company 1's row moved to company 2, which has one already: refused.
        Dialogo([&](TF_ProdutosDetalhe_Rotulo& d) {
            ui::Person::Type(d.edtEmpresa, "2");
            Script.Expect("Já existe empresa cadastrada para esse produto. Por Favor, verifique!");
            ui::Person::Click(d.B_Grava);
            Script.Answer(ui::mrNo, "Dados alterados.");
            ui::Person::CloseForm(&d);
        });
        ui::Person::DblClickCell(e.cxgRegistroRotuloDBTableView1->Columns(0), 0);  // company 1
        // The row is read by its own id, which shows that it still belongs to company 1 after the
        // refused move.
        EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO WHERE ID_REGISTRO_ROTULO = 1"), "1");
        EXPECT_EQ(std::stoi(Revisao()), Inicial + 3);

        // Altering the text of company 1's row keeps its company.
        Dialogo([&](TF_ProdutosDetalhe_Rotulo& d) {
            ui::Person::Type(d.edtRotulo, "0001/9999");
            ui::Person::Click(d.B_Grava);
        });
        ui::Person::DblClickCell(e.cxgRegistroRotuloDBTableView1->Columns(0), 0);  // company 1
        EXPECT_EQ(Valor("SELECT REGISTRO_ROTULO FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO WHERE ID_REGISTRO_ROTULO = 1"),
                  "0001/9999");
        EXPECT_EQ(std::stoi(Revisao()), Inicial + 4);

        // Deleting.
        ASSERT_TRUE(e.Q_RegistroRotulo->Locate("CODIGO_EMPRESA", rtl::Variant(2)));
        Script.Answer(ui::mrYes, "Deseja excluir registro?");
        ui::Person::Click(e.sbtnExcluiRotulo);
        EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO WHERE SEQUENCIAL_PRODUTO = 1001"), "1");
        EXPECT_EQ(e.Q_RegistroRotulo->RecordCount(), 1);
        EXPECT_EQ(std::stoi(Revisao()), Inicial + 5);
    });
    // Steps inside nested dialogs can go wrong without an exception reaching the test, so the
    // script's own list of failures is checked at the end.
    EXPECT_TRUE(Script.Failures().empty());
}

}  // namespace
