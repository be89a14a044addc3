// The product editor on the demo database: composition, traceability, GTIN codes and similar products.
#include <gtest/gtest.h>

#include "ProdutosFixture.h"
#include "common/U_ZEPRA.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace produtostest;
using namespace ui;

namespace {

// Fixture for driving the product editor through its modal form. The constructor creates the
// lookup dialogs and then opens the product list, so each test begins with Lista ready. A modal
// form blocks the click that opens it, so the helpers script what happens inside the form first
// and click afterwards. Test data goes in by direct SQL through Executa, and results are read back
// the same way with Valor or Linha, independently of the editor's own datasets.
class Comercial : public TProdutos {
protected:
    Comercial() {
        CriaPesquisas();
        Abre();
    }

    TF_ProdutosDetalhe* Editor() { return Lista->ProdutosDetalhe(); }

    // Opens the product with key Sequencial in the editor and runs Passos
    // inside it; Passos must close it.
    void Edita(double Sequencial, std::function<void(TF_ProdutosDetalhe&)> Passos) {
        // The list must stand on the product before the click, because B_AlteraClick takes no key.
        // A failed ASSERT leaves only this helper; the calling test goes on, so its later checks
        // then run without the editor having been opened.
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial)));
        // The handler has to be registered before the click below, which returns only when the
        // editor is closed. Passos is copied into it, and the static_cast relies on the form name
        // F_ProdutosDetalhe belonging to that class.
        Script.OnModal("F_ProdutosDetalhe", [Passos](TForm& f) { Passos(static_cast<TF_ProdutosDetalhe&>(f)); });
        Lista->B_AlteraClick(Lista->B_Altera);
    }
    // A new product in the editor.
    void Novo(std::function<void(TF_ProdutosDetalhe&)> Passos) {
        Script.OnModal("F_ProdutosDetalhe", [Passos](TForm& f) { Passos(static_cast<TF_ProdutosDetalhe&>(f)); });
        Lista->B_NovoClick(Lista->B_Novo);
    }
    // The next lookup dialog chooses the row whose Campo is Valor.
    void Escolhe(const std::string& Dialogo, const std::string& Campo, const rtl::Variant& Valor) {
        // Call this before the action that opens the dialog. The cast goes to the common base
        // TF_PesquisaBase, so one helper serves both F_PesquisaGlobal and F_PesquisaGlobal2. When
        // the row is missing the failure is recorded but OK is still clicked, so the dialog closes
        // and the test does not hang in it.
        Script.OnModal(Dialogo, [Campo, Valor](TForm& f) {
            auto& p = dynamic_cast<TF_PesquisaBase&>(f);
            EXPECT_TRUE(p.Query->Locate(Campo, Valor)) << Campo;
            Person::Click(p.B_OK);
        });
    }
    // The list reads again what the test wrote.
    void Recarrega() {
        // Rows written with Executa bypass Q_Produto, which is already open from the constructor.
        // Closing and opening it runs the query again, so the editor starts from the new values.
        Lista->Q_Produto->Close();
        Lista->Q_Produto->Open();
    }
    // Shows the commercial page Pagina (or another page of the editor).
    void Aba(TF_ProdutosDetalhe& e, const std::string& Pagina) {
        auto* p = dynamic_cast<TTabSheet*>(e.FindComponent(Pagina));
        ASSERT_NE(p, nullptr) << Pagina;
        // The commercial pages sit in a page control nested inside TabComercial. The outer tab has
        // to be selected first, or the inner page would be chosen while its parent is hidden.
        // Pages of another page control skip this step.
        if (p->PageControl() == e.pgProdutosComercial) Person::SelectTab(e.PageControl2, e.TabComercial);
        Person::SelectTab(p->PageControl(), p);
    }
    // Closes the editor, discarding what is still unsaved.
    void Descarta(TF_ProdutosDetalhe& e) {
        // The answer is scripted only when there is something unsaved to ask about, either cached
        // updates or a record still being edited. It must come before Close, which raises the
        // question.
        if (e.MainTable->UpdatesPending() || RegistroAlterado(e.MainTable)) Script.Answer(mrNo, "Dados alterados.");
        e.Close();
    }
    // Runs Sql and flattens the result into one string: fields are joined with "|" and each row
    // ends with ";". Two rows of two fields give "1|A;2|B;", and an empty result gives "".
    // Comparing this string checks values, row count and order at once, so the SQL needs an ORDER
    // BY when it can return several rows.
    std::string Linha(const std::string& Sql) {
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText(Sql);
        q.Open();
        std::string r;
        for (; !q.Eof(); q.Next()) {
            // The separator goes before every field except the first, so a one-field row reads
            // "1007;" with no stray bar.
            for (int i = 0; i < q.FieldCount(); ++i) r += (i ? "|" : "") + q.Fields(i)->AsString();
            r += ";";
        }
        return r;
    }
};

// ---- EAN-13 of the product ----------------------------------------------------------

TEST_F(Comercial, TheProductEanIsTheContractWithTheCodesLastThreeDigitsAndTheServersDigit) {
    // Adds a contract for codes 1 to 999, so code 5 has one of its own. Its bar code is 789000001
    // + 005 + check digit: the weighted sum is 17 + 3 * 13 = 56, and 4 brings it to 60, giving
    // 7890000010054.
    Executa("INSERT INTO ZEPRA_MAT.EAN_HOMOLOGADO (ID_EAN_HOMOLOGADO, CODIGO_EMPRESA, CONTRATO, FAIXA_PRODUTO_INICIAL, "
            "FAIXA_PRODUTO_FINAL) VALUES (90, 1, '789000001', 1, 999)");
    struct TCaso {
        int Parametro;
        double Codigo;
        const char* Esperado;
    } Casos[] = {
        {1, 5, "7890000010054"},        // zero-filled suffix
        {1, 1234, "7891234512345"},     // last three of 1234
        {1, 12345, "7891234513458"},    // last three of 12345
        {0, 1234, ""},                  // the parameter off: none
    };
    // The codes above 999 use the contract 789123451. For 1234 the suffix is 234 and the sum 26 +
    // 3 * 23 = 95, so the digit is 5. For 12345 the suffix is 345 and the sum 27 + 3 * 25 = 102,
    // so the digit is 8. Each new product is discarded, which lets 1234 be used twice without a
    // clash.
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Codigo);
        Executa("UPDATE ZEPRA.CONFIG_ZEPRA SET VALIDAR_EAN_PRODUTO = " + std::to_string(c.Parametro));
        Novo([&](TF_ProdutosDetalhe& e) {
            Person::Type(e.DBEdit1, rtl::FloatToStr(c.Codigo));
            // The code is generated when the focus leaves DBEdit1, so typing alone would not be
            // enough; any other control would do as the target.
            Person::Focus(e.DBEdit8);
            EXPECT_EQ(e.MainTable->FieldByName("CODIGO_BARRA")->AsString(), c.Esperado);
            Descarta(e);
        });
    }
    // A stored product keeps its code.
    Executa("UPDATE ZEPRA.CONFIG_ZEPRA SET VALIDAR_EAN_PRODUTO = 1");
    // 1001 already has a bar code whose suffix is 789, not the 001 its own code would give. The
    // unchanged value therefore shows that GeraCodigoBarras left it alone even with the parameter
    // on.
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        e.GeraCodigoBarras();
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_BARRA")->AsString(), "7891234567895");
        Descarta(e);
    });
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Comercial, ACodeOutsideEveryContractIsStoppedWithTheMessage) {
    // With no contract rows left, no product code can fall inside a range, so 1234 is certain to
    // be refused.
    Executa("DELETE FROM ZEPRA_MAT.EAN_HOMOLOGADO");
    Novo([&](TF_ProdutosDetalhe& e) {
        Person::Type(e.DBEdit1, "1234");
        // The expected message is registered before the focus change, because leaving DBEdit1 is
        // what raises it.
        Script.Expect("Contrato EAN não encontrado para o código do produto!");
        Person::Focus(e.DBEdit8);
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_BARRA")->AsString().empty());
        // The focus returns to the code field, so the user cannot move on with a code that has no
        // contract.
        EXPECT_EQ(Screen->ActiveControl(), e.DBEdit1);
        // Leaving the editor stops at the code the same way until the check is off.
        Executa("UPDATE ZEPRA.CONFIG_ZEPRA SET VALIDAR_EAN_PRODUTO = 0");
        Descarta(e);
    });
    EXPECT_TRUE(Script.Failures().empty());
}

// Code 2004 gives the bar code that code 1004 gets: the save refuses it.
TEST_F(Comercial, TwoCodesWithOneSuffixAreRefusedWhenTheProductIsSaved) {
    // Product 1005 is made the holder of the bar code that 1004 will generate: 789123451 + 004,
    // sum 23 + 3 * 21 = 86, digit 4. Since only the last three digits of a code count, different
    // products can arrive at the same bar code.
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET CODIGO_BARRA = '7891234510044' WHERE SEQUENCIAL_PRODUTO = 1005");
    Edita(1004, [&](TF_ProdutosDetalhe& e) {
        // Unlike 1001, product 1004 is stored without a bar code, so here the call does fill the
        // field.
        e.GeraCodigoBarras();
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_BARRA")->AsString(), "7891234510044");
        Script.Expect("O Código de Barras informado já foi cadastrado");
        // The handler is called directly so that the EAbort that stops the save reaches the test.
        // The record is still unsaved afterwards and is discarded next.
        EXPECT_THROW(e.B_GravaClick(e.B_Grava), rtl::EAbort);
        Descarta(e);
    });
    // NVL turns a null into "-", which tells a product with no bar code apart from a query that
    // found nothing.
    EXPECT_EQ(Valor("SELECT NVL(CODIGO_BARRA, '-') FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1004"), "-");
}

// ---- GTIN rows ---------------------------------------------------------------------------

TEST_F(Comercial, EachPatternChecksItsLengthAndDigits) {
    // Length and digits are separate checks with separate messages. The digit cases therefore have
    // the right length: "78912345678A9" has 13 characters, and so does "7891234567\r89", where the
    // carriage return counts as one. "Uso Interno" accepts letters and a hyphen.
    struct TCaso {
        const char* Padrao;
        const char* Codigo;
        const char* Mensagem;  // nullptr: saved
    } Casos[] = {
        {"GTIN-08", "1234567", "É necessario que o código de Barras tenha 8 caracteres para o padrão GTIN-08!"},
        {"GTIN-08", "12345678", nullptr},
        {"GTIN-12", "1234567890123", "É necessario que o código de Barras tenha 12 caracteres para o padrão GTIN-12!"},
        {"GTIN-13", "789123456789", "É necessario que o código de Barras tenha 13 caracteres para o padrão GTIN-13!"},
        {"GTIN-13", "78912345678A9", "Para padrão GTIN-13 é permitido somente números!"},
        {"GTIN-13", "7891234567\r89", "Para padrão GTIN-13 é permitido somente números!"},
        {"GTIN-13", "7891234567895", nullptr},
        {"GTIN-14", "1789123456789", "É necessario que o código de Barras tenha 14 caracteres para o padrão GTIN-14!"},
        {"GTIN-14", "178912345678X2", "Para padrão GTIN-14 é permitido somente números!"},
        {"Uso Interno", "INTERNO-01", nullptr},
    };
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Aba(e, "tabGtin");
        for (const TCaso& c : Casos) {
            SCOPED_TRACE(std::string(c.Padrao) + " " + c.Codigo);
            // The handler captures c by reference. That holds because the click on btnAddGtin
            // below runs it to the end before the loop moves to the next case.
            Script.OnModal("F_ProdutosDetalheGuiaEan13", [&](TForm& f) {
                auto& s = static_cast<TF_ProdutosDetalheGuiaEan13&>(f);
                Person::Type(s.DBEdit1, "2");
                Person::Select(s.DBLookupComboBox1, c.Padrao);
                // Set as stored, past the key filter.
                s.MainTable->FieldByName("CODIGO_EAN")->SetAsString(c.Codigo);
                if (c.Mensagem) {
                    Script.Expect(c.Mensagem);
                    Person::Click(s.B_Grava);
                    // A refused save must leave the sub-form open with the entry in it. The form
                    // is then left through B_Sair, which asks about the unsaved data, so the mrNo
                    // answer is scripted first.
                    EXPECT_TRUE(s.Visible());
                    Script.Answer(mrNo, "Dados alterados.");
                }
                Person::Click(c.Mensagem ? s.B_Sair : s.B_Grava);
            });
            Person::Click(e.btnAddGtin);
            if (!c.Mensagem) {
                // Only the accepted cases are looked up in the table, under company 2, which is
                // the company typed for each new row.
                EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_EAN WHERE CODIGO_EMPRESA = 2 AND CODIGO_EAN = '" +
                                std::string(c.Codigo) + "'"),
                          "1");
            }
        }
        e.Close();
    });
    // Three of the cases are saved, 12345678, 7891234567895 and INTERNO-01, and the product
    // already had one row, which makes 4. A refused code that slipped into the table would raise
    // the count.
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = 1001"), "4");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Comercial, TheKeysFollowThePatternAndTheGridReadsTheChosenOne) {
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Aba(e, "tabGtin");
        Script.OnModal("F_ProdutosDetalheGuiaEan13", [&](TForm& f) {
            auto& s = static_cast<TF_ProdutosDetalheGuiaEan13&>(f);
            // A company without the product's code is offered it.
            Person::Type(s.DBEdit1, "2");
            // Leaving the company field triggers both the offer of the product's bar code and the
            // company name in Label4.
            Person::Focus(s.DBEdit2);
            EXPECT_EQ(s.MainTable->FieldByName("CODIGO_EAN")->AsString(), "7891234567895");
            EXPECT_EQ(s.Label4->Caption(), Valor("SELECT RAZAO_SOCIAL FROM ZEPRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"));
            // "Uso Interno" takes letters; a GTIN pattern only digits.
            Person::Type(s.DBEdit3, "AB12");
            EXPECT_EQ(s.DBEdit3->Text(), "AB12");
            // The pattern must be chosen before the next typing, because it decides which keys
            // DBEdit3 accepts. With GTIN-13 the letters are dropped one by one, so
            // "78A91234B56789C5" becomes 7891234567895.
            Person::Select(s.DBLookupComboBox1, "GTIN-13");
            Person::Type(s.DBEdit3, "78A91234B56789C5");
            EXPECT_EQ(s.DBEdit3->Text(), "7891234567895");
            Person::Click(s.B_Grava);
        });
        Person::Click(e.btnAddGtin);
        // The new row is the last one in the grid's query. It shows the pattern's description,
        // GTIN-13, while the table stores the short value 13, as the final query checks.
        e.Q_EAN13->Last();
        EXPECT_EQ(e.Q_EAN13->FieldByName("DESCRICAO_PADRAO")->AsString(), "GTIN-13");
        // The company that has the code is not offered it.
        Script.OnModal("F_ProdutosDetalheGuiaEan13", [&](TForm& f) {
            auto& s = static_cast<TF_ProdutosDetalheGuiaEan13&>(f);
            // Company 1 already has a row with 7891234567895, so the code field stays empty. The
            // form is then left without saving, which is why only two rows are expected at the
            // end.
            Person::Type(s.DBEdit1, "1");
            Person::Focus(s.DBEdit2);
            EXPECT_TRUE(s.MainTable->FieldByName("CODIGO_EAN")->AsString().empty());
            Script.Answer(mrNo, "Dados alterados.");
            Person::Click(s.B_Sair);
        });
        Person::Click(e.btnAddGtin);
        e.Close();
    });
    EXPECT_EQ(Linha("SELECT CODIGO_EMPRESA, CODIGO_EAN, PADRAO FROM ZEPRA_VEN.PRODUTO_EAN WHERE SEQUENCIAL_PRODUTO = "
                    "1001 ORDER BY ID_PRODUTO_EAN"),
              "1|7891234567895|13;2|7891234567895|13;");
    EXPECT_TRUE(Script.Failures().empty());
}

// ---- Composition ---------------------------------------------------------------------------

class Composicao : public Comercial {
protected:
    // A composition row of product 1001 through the sub-form: component,
    // warehouse and weight share; Mensagem, when given, is the refusal.
    void Adiciona(TF_ProdutosDetalhe& e, const char* Produto, const char* Almoxarifado, const char* Peso,
                  const char* Mensagem = nullptr) {
        // The steps are scripted first and run when b_add_composicao is clicked below. They
        // capture the parameters by reference, which is valid because that click returns only
        // after the sub-form is closed.
        Script.OnModal("F_ProdutosDetalheComposicaoProduto", [&](TForm& f) {
            auto& s = static_cast<TF_ProdutosDetalheComposicaoProduto&>(f);
            Person::Type(s.DBEdit2, Produto);
            Person::Type(s.DBEdit5, "1");
            Person::Type(s.DBEdit4, Peso);
            Person::Type(s.DBEdit1, Almoxarifado);
            // Moves the focus off the warehouse field so that its value is taken over before the
            // save is tried.
            Person::Focus(s.DBEdit2);
            if (Mensagem) {
                Script.Expect(Mensagem);
                Person::Click(s.B_Grava);
                EXPECT_TRUE(s.Visible());
                Script.Answer(mrNo, "Dados alterados.");
                Person::Click(s.B_Sair);
            } else {
                Person::Click(s.B_Grava);
            }
        });
        Aba(e, "tabComposicao");
        Person::Click(e.b_add_composicao);
    }
};

TEST_F(Composicao, RowsAreCheckedForWarehouseSharesAndComponent) {
    // Product 1001 has similar products in the demo data, and these lock the composition buttons.
    // They are removed before the editor opens, so that rows can be added.
    Executa("DELETE FROM ZEPRA_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001");
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        // Warehouse 3 is neither the default nor one with stock of 1001.
        Adiciona(e, "1007", "3", "60", "ATENÇÃO: Almoxarifado inexistente ou não permitido !");
        Adiciona(e, "1007", "1", "60");
        // The limit is exact: 60 + 40,01 = 100,01 is refused, while the 60 + 40 = 100 that follows
        // is accepted. The share uses a decimal comma, as a user would type it.
        Adiciona(e, "1008", "1", "40,01",
                 "A soma dos Percentuais para este produto e almoxarifado 1 não pode ultrapassar 100%!");
        Adiciona(e, "1008", "1", "40");
        // Another warehouse has its own hundred.
        Adiciona(e, "1008", "2", "100");
        Adiciona(e, "4242", "2", "0", "Produto não encontrado!");
        e.Close();
    });
    // Three rows are expected, one for each accepted entry, in the order they were added. The
    // three refused entries must leave nothing behind.
    EXPECT_EQ(Linha("SELECT C.CODIGO_ALMOXARIFADO, P.CODIGO_PRODUTO, C.PERCENTUAL_PESO, C.BAIXA_ESTOQUE, C.BONIFICADO "
                    "FROM ZEPRA_VEN.COMPOSICAO C, ZEPRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = "
                    "C.SEQUENCIAL_PRODUTO_FILHO AND C.SEQUENCIAL_PRODUTO = 1001 ORDER BY C.SEQUENCIAL_COMPOSICAO"),
              "1|1007|60|0|0;1|1008|40|0|0;2|1008|100|0|0;");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Composicao, TheSubFormLookupsFillTheirFields) {
    Executa("DELETE FROM ZEPRA_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001");
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Script.OnModal("F_ProdutosDetalheComposicaoProduto", [&](TForm& f) {
            auto& s = static_cast<TF_ProdutosDetalheComposicaoProduto&>(f);
            // The choice for the lookup is scripted inside the sub-form's handler, just before the
            // button that opens it, so the dialogs nest: editor, sub-form, lookup.
            Escolhe("F_PesquisaGlobal", "Código", 1007);
            Person::Click(s.b_material);
            // Only the default warehouse and those with stock of 1001 are offered.
            Script.OnModal("F_PesquisaGlobal", [&](TForm& p) {
                auto& d = dynamic_cast<TF_PesquisaBase&>(p);
                std::string Oferecidos;
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    Oferecidos += d.Query->FieldByName("Código")->AsString() + ";";
                // The whole list is compared, so a warehouse offered by mistake fails the test as
                // much as a missing one. The order follows the name and not the code, which is why
                // 9 comes first.
                EXPECT_EQ(Oferecidos, "9;1;2;");  // by name
                EXPECT_TRUE(d.Query->Locate("Código", rtl::Variant(2)));
                Person::Click(d.B_OK);
            });
            Person::PressKey(s.DBEdit1, VK_F3);
            EXPECT_EQ(s.MainTable->FieldByName("SEQUENCIAL_PRODUTO_FILHO")->AsString(), "1007");
            EXPECT_EQ(s.MainTable->FieldByName("DESCRICAO")->AsString(), "BISTECA SUÍNA D'OESTE");
            EXPECT_EQ(s.MainTable->FieldByName("CODIGO_ALMOXARIFADO")->AsString(), "2");
            EXPECT_EQ(s.MainTable->FieldByName("NOME")->AsString(), "EXPEDIÇÃO");
            Script.Answer(mrNo, "Dados alterados.");
            Person::Click(s.B_Sair);
        });
        Aba(e, "tabComposicao");
        Person::Click(e.b_add_composicao);
        Script.OnModal("F_ProdutosDetalheGuiaEan13", [&](TForm& f) {
            auto& s = static_cast<TF_ProdutosDetalheGuiaEan13&>(f);
            // This lookup names its field "Codigo" without the accent, unlike the material and
            // warehouse lookups, and Locate needs the name its query really uses.
            Escolhe("F_PesquisaGlobal", "Codigo", 2);
            Person::Click(s.b_idioma);
            EXPECT_EQ(s.MainTable->FieldByName("CODIGO_EMPRESA")->AsString(), "2");
            EXPECT_FALSE(s.Label4->Caption().empty());
            Script.Answer(mrNo, "Dados alterados.");
            Person::Click(s.B_Sair);
        });
        Aba(e, "tabGtin");
        Person::Click(e.btnAddGtin);
        e.Close();
    });
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Composicao, AWeightShareIsRequiredUnlessTheProductShipsByComposition) {
    Executa("DELETE FROM ZEPRA_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001");
    // The flag is cleared in the table before the list is read again, so the editor starts with
    // DBCheckBox1 unchecked and a weight share is required.
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 0 WHERE SEQUENCIAL_PRODUTO = 1001");
    Recarrega();
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Adiciona(e, "1007", "1", "0", "ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição");
        // Without rows the box is refused; with one it stays.
        Aba(e, "TabInformacoesBasica");
        Script.Expect("não há Composições cadastradas para o produto!");
        // The box is refused while the composition has no rows and goes back to unchecked. The
        // same click succeeds further down, once 1007 has been added.
        Person::Check(e.DBCheckBox1, true);
        EXPECT_FALSE(e.DBCheckBox1->Checked());
        Adiciona(e, "1007", "1", "50");
        Aba(e, "TabInformacoesBasica");
        Person::Check(e.DBCheckBox1, true);
        EXPECT_TRUE(e.DBCheckBox1->Checked());
        // The zero share refused at the start is accepted now, because the box is checked and the
        // product ships by composition.
        Adiciona(e, "1008", "1", "0");
        // The last row deleted unchecks the box.
        Aba(e, "tabComposicao");
        // Two rows were added, 1007 and 1008, so two deletes empty the grid. Each one asks for
        // confirmation, and its answer must be scripted before the click.
        for (int i = 0; i < 2; ++i) {
            Script.Answer(mrYes, "Deseja excluir registro?");
            Person::Click(e.b_exclui_composicao);
        }
        EXPECT_TRUE(e.Q_Composicao->IsEmpty());
        EXPECT_FALSE(e.DBCheckBox1->Checked());
        Descarta(e);
    });
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 1001"), "0");
    EXPECT_TRUE(Script.Failures().empty());
}

// Product 1004 was shipped on an order of company 1 (warehouses 1 and 2),
// not of company 2 (warehouse 3).
TEST_F(Composicao, ARowOfACompanyWithShippedOrdersIsNotDeleted) {
    Executa("INSERT INTO ZEPRA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (2901, 1)");
    // EXPEDIDO = 1 marks the item as shipped. The order belongs to company 1, so it blocks only
    // composition rows whose warehouse belongs to that company.
    Executa("INSERT INTO ZEPRA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, EXPEDIDO) "
            "VALUES (2901, 2901, 1004, 1)");
    // Adds a row in warehouse 3, which is company 2's. It gives the test one deletable row beside
    // the blocked row 1 of the same product.
    Executa("INSERT INTO ZEPRA_VEN.COMPOSICAO (SEQUENCIAL_COMPOSICAO, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
            "SEQUENCIAL_PRODUTO_FILHO, QUANTIDADE, PERCENTUAL_PESO) VALUES (2901, 3, 1004, 1001, 1, 10)");
    Edita(1004, [&](TF_ProdutosDetalhe& e) {
        Aba(e, "tabComposicao");
        ASSERT_TRUE(e.Q_Composicao->Locate("SEQUENCIAL_COMPOSICAO", rtl::Variant(1)));
        Script.Expect("Existem Pedidos Expedidos com o Produto 1004.");
        Person::Click(e.b_exclui_composicao);
        ASSERT_TRUE(e.Q_Composicao->Locate("SEQUENCIAL_COMPOSICAO", rtl::Variant(2901)));
        Script.Answer(mrYes, "Deseja excluir registro?");
        Person::Click(e.b_exclui_composicao);
        e.Close();
    });
    // Row 2901 is gone, while rows 1 and 2 remain.
    EXPECT_EQ(Linha("SELECT SEQUENCIAL_COMPOSICAO FROM ZEPRA_VEN.COMPOSICAO WHERE SEQUENCIAL_PRODUTO = 1004 ORDER BY 1"),
              "1;2;");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Composicao, CompositionAndSimilarsExcludeEachOther) {
    // 1004 is composed: no similars; 1001 has similars: no composition.
    Executa("INSERT INTO ZEPRA_VEN.PRODUTO_PCP (ID_PRODUTO_PCP, ID_IDIOMA, SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (2901, 1, "
            "1004, 'LINGUIÇA TOSCANA')");
    Executa("INSERT INTO ZEPRA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EAN, PADRAO) VALUES (2901, "
            "1004, 'INTERNO', 'UI')");
    Executa("UPDATE ZEPRA_VEN.PRODUTO SET CODIGO_BARRA = '7891234510044' WHERE SEQUENCIAL_PRODUTO = 1004");
    Recarrega();
    Edita(1004, [&](TF_ProdutosDetalhe& e) {
        EXPECT_TRUE(e.b_add_composicao->Enabled());
        EXPECT_FALSE(e.b_add_grupo->Enabled());
        EXPECT_FALSE(e.b_exclui_grupo->Enabled());
        // The button is enabled by hand so that the click gets through to the handler. This shows
        // the handler refuses a composed product by itself and does not depend on the disabled
        // button.
        e.b_add_grupo->SetEnabled(true);
        Aba(e, "tabSimilares");
        Script.Expect("pois o mesmo é um produto composto.");
        Person::Click(e.b_add_grupo);
        EXPECT_FALSE(e.cxGridDBTableViewSimilares->OptionsData().Editing());
        e.Close();
    });
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        EXPECT_FALSE(e.b_add_composicao->Enabled());
        EXPECT_FALSE(e.b_modifica_composicao->Enabled());
        EXPECT_FALSE(e.b_exclui_composicao->Enabled());
        EXPECT_TRUE(e.b_add_grupo->Enabled());
        e.Close();
    });
    // A similar product typed by its code, the lookup's choice, and an
    // unknown code.
    Executa("DELETE FROM ZEPRA_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1002");
    Edita(1002, [&](TF_ProdutosDetalhe& e) {
        EXPECT_TRUE(e.b_add_composicao->Enabled());
        Aba(e, "tabSimilares");
        Person::Click(e.b_add_grupo);
        EXPECT_TRUE(e.cxGridDBTableViewSimilares->OptionsData().Editing());
        e.Q_Grupo_Produto->FieldByName("CODIGO_PRODUTO")->SetAsString("1007");
        // Posting the row resolves the typed code into the product key, seen as
        // PRODUTO_SUBSTITUIDO in the final query. From the first similar on, the composition
        // buttons are locked, as the next check shows.
        e.Q_Grupo_Produto->Post();
        EXPECT_FALSE(e.b_add_composicao->Enabled());
        Person::Click(e.b_add_grupo);
        Escolhe("F_PesquisaGlobal2", "Código", 1008);
        e.cxGridDBColumn5PropertiesButtonClick(e.cxGridDBColumn5, 0);
        // 4242 does not exist and 1002 is the product being edited; both get the same message, so
        // a product cannot be its own similar.
        for (const char* Codigo : {"4242", "1002"}) {
            Person::Click(e.b_add_grupo);
            e.Q_Grupo_Produto->FieldByName("CODIGO_PRODUTO")->SetAsString(Codigo);
            Script.Expect("Produto não encontrado!");
            EXPECT_THROW(e.Q_Grupo_Produto->Post(), rtl::EAbort);
            // The aborted Post leaves the row in insert state. Cancel drops it, so the next pass
            // can add a fresh one.
            e.Q_Grupo_Produto->Cancel();
        }
        ASSERT_TRUE(e.Q_Grupo_Produto->Locate("PRODUTO_SUBSTITUIDO", rtl::Variant(1008)));
        EXPECT_EQ(e.Q_Grupo_Produto->FieldByName("DESCRICAO_PRODUTO")->AsString(), "CUPIM BOVINO CONGELADO");
        Script.Answer(mrYes, "Deseja excluir registro?");
        Person::Click(e.b_exclui_grupo);
        Descarta(e);
    });
    EXPECT_EQ(Linha("SELECT PRODUTO_SUBSTITUIDO FROM ZEPRA_VEN.GRUPO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1002 ORDER BY 1"),
              "1007;");
    EXPECT_TRUE(Script.Failures().empty());
}

TEST_F(Composicao, PalletSimilarsAreAddedAndDeletedAtOnce) {
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Aba(e, "tabSimilares");
        Escolhe("F_PesquisaGlobal2", "Código", 1007);
        Person::Click(e.btnAddSimilaresPallet);
        // One pallet similar, 1005, is there at the start and 1007 is the second. Deleting 1005
        // then leaves only 1007 in the table, although the test never clicks the save button.
        EXPECT_EQ(e.Q_Similar_Pallet->RecordCount(), 2);
        ASSERT_TRUE(e.Q_Similar_Pallet->Locate("SEQUENCIAL_PRODUTO_FILHO", rtl::Variant(1005)));
        Script.Answer(mrYes, "Deseja excluir o Registro?");
        Person::Click(e.btnExcluiSimilaresPallet);
        e.Close();
    });
    EXPECT_EQ(Linha("SELECT SEQUENCIAL_PRODUTO_FILHO FROM ZEPRA_VEN.PRODUTO_SIMILAR_PALLET WHERE SEQUENCIAL_PRODUTO = "
                    "1001"),
              "1007;");
}

TEST_F(Composicao, TraceabilityRowsAreAddedAndAFailedDeleteKeepsTheProductsEdits) {
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Aba(e, "tabComposicao");
        Escolhe("F_PesquisaGlobal2", "Código", 1008);
        Person::Click(e.btnAddComposicaoRast);
        EXPECT_EQ(e.Q_ComposicaoRastreabilidade->RecordCount(), 1);
        EXPECT_EQ(e.Q_ComposicaoRastreabilidade->FieldByName("DESCRICAO")->AsString(), "CUPIM BOVINO CONGELADO");
        // Leaves an unsaved edit on the product itself, so the checks after the failed delete can
        // show whether it was lost.
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA NOVA");
        // The database refuses the delete.
        auto* U = dynamic_cast<db::TUpdateSQL*>(e.FindComponent("Upd_ComposicaoRastreabilidade"));
        ASSERT_NE(U, nullptr);
        // The table named here does not exist, so applying the delete is certain to raise a
        // database error.
        U->DeleteSQL().SetText("delete from ZEPRA_VEN.TABELA_INEXISTENTE where ID = :OLD_ID_COMPOSICAO_RASTREABILIDADE");
        Script.Answer(mrYes, "Deseja excluir registro?");
        // After the error the deleted row must be back in the grid with no cached update pending,
        // or a later save would try the same delete again. The product's own edit must survive
        // too, so undoing the delete may not cancel MainTable.
        EXPECT_ANY_THROW(e.btnExcluiComposicaoRastClick(e.btnExcluiComposicaoRast));
        EXPECT_EQ(e.Q_ComposicaoRastreabilidade->RecordCount(), 1);
        EXPECT_FALSE(e.Q_ComposicaoRastreabilidade->UpdatesPending());
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_PRODUTO")->AsString(), "PICANHA NOVA");
        Descarta(e);
    });
    EXPECT_EQ(Linha("SELECT SEQUENCIAL_PRODUTO_FILHO FROM ZEPRA_VEN.COMPOSICAO_RASTREABILIDADE WHERE "
                    "SEQUENCIAL_PRODUTO = 1001 ORDER BY 1"),
              "1008;");
}

}  // namespace

namespace {

TEST_F(Comercial, ShippingOptionsFollowTheirBoxesAndTheMenusClickOnlyEnabledButtons) {
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Aba(e, "tabExpedicao");
        // The demo row leaves both empty (grayed boxes).
        e.MainTable->FieldByName("VALIDAR_LIMITE_PESO")->SetValue(0);
        e.MainTable->FieldByName("MULTIPLAS_ETQ_EXPEDICAO")->SetValue(0);
        EXPECT_FALSE(e.rdgTipoLimitePeso->Enabled());
        EXPECT_FALSE(e.pnlMinMax->Enabled());
        EXPECT_FALSE(e.chkMultiplasEtiquetasImrprime->Visible());
        Person::Check(e.chkValidarFaixaPeso, true);
        EXPECT_TRUE(e.rdgTipoLimitePeso->Enabled());
        EXPECT_TRUE(e.pnlMinMax->Enabled());
        Person::Check(e.chkMultiplasEtiquetas, true);
        EXPECT_TRUE(e.chkMultiplasEtiquetasImrprime->Visible());
        // The second choice, index 1, is stored as the letter V and not as its position.
        Person::Select(e.AdrockDBRadioGroup3, 1);
        EXPECT_EQ(e.MainTable->FieldByName("CONVERTE_CAIXA")->AsString(), "V");
        // 1001 has similars: the composition menu does nothing.
        Aba(e, "tabComposicao");
        auto* Adiciona = dynamic_cast<TMenuItem*>(e.FindComponent("Adiciona3"));
        ASSERT_NE(Adiciona, nullptr);
        // The menu item goes through the add button, which is disabled for 1001, so no sub-form
        // opens. ModalShows counts the forms shown so far and stays at 1.
        Adiciona->Click();
        EXPECT_EQ(Script.ModalShows().size(), 1u);  // the editor only
        // The GTIN menu opens the GTIN form.
        Aba(e, "tabGtin");
        Script.OnModal("F_ProdutosDetalheGuiaEan13", [this](TForm& f) {
            Script.Answer(mrNo, "Dados alterados.");
            Person::CloseForm(&f);
        });
        // btnAddGtin is enabled, so the same kind of menu item does open its form here and the
        // count rises to 2. The handler above closes that form without saving.
        dynamic_cast<TMenuItem*>(e.FindComponent("Adiciona6"))->Click();
        EXPECT_EQ(Script.ModalShows().size(), 2u);
        Descarta(e);
    });
    EXPECT_TRUE(Script.Failures().empty());
}

}  // namespace
