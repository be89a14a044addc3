// The product editor on the demo database: languages, nutrition table, quality standards and photos.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProdutosFixture.h"
#include "common/U_ZEPRA.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/net/Shell.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Person.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace produtostest;
namespace Person = ui::Person;
using ui::TForm;

namespace {

namespace fs = std::filesystem;

class ProdutosDetalheIdiomas : public TProdutos {
protected:
    ProdutosDetalheIdiomas() {
        CriaPesquisas();
        CriaPasta("zepra-idiomas-");
        Abre();
    }

    // Opens the product in the editor and runs Passos inside it; the editor
    // is closed afterwards without saving what is left pending.
    void Edita(double Sequencial, std::function<void(TF_ProdutosDetalhe&)> Passos) {
        ASSERT_TRUE(Lista->Q_Produto->Locate("SEQUENCIAL_PRODUTO", rtl::Variant(Sequencial)));
        Script.OnModal("F_ProdutosDetalhe", [this, Passos](TForm& f) {
            auto& e = static_cast<TF_ProdutosDetalhe&>(f);
            Passos(e);
            // A step may already have ended the form. Otherwise the pending changes are cancelled
            // first and the modal result is set directly, so no question about unsaved data needs
            // an answer. Rows that a step saved stay in the database.
            if (e.ModalResult() == ui::mrNone) {
                e.Cancela();
                e.SetModalResult(ui::mrCancel);
            }
        });
        Lista->B_AlteraClick(Lista->B_Altera);
    }

    // The lookup of F_PesquisaGlobal2 chooses the row whose "Sequencial" is
    // Sequencial (0: cancels); Oferecidos gets the keys it offered.
    void Escolhe(double Sequencial, std::vector<std::string>* Oferecidos = nullptr) {
        // Registers what to do; the lookup itself runs later, when the test clicks the button. The
        // vector behind Oferecidos must live until then, because just the pointer is captured.
        Script.OnModal("F_PesquisaGlobal2", [Sequencial, Oferecidos](TForm&) {
            db::TQuery* q = F_PesquisaGlobal2->Query;
            // The keys are collected before choosing, since reading them moves the query to its
            // end and Locate must have the last word on the current row.
            if (Oferecidos)
                for (q->First(); !q->Eof(); q->Next()) Oferecidos->push_back(q->FieldByName("Sequencial")->AsString());
            if (Sequencial == 0) {
                Person::Click(F_PesquisaGlobal2->B_Cancela);
                return;
            }
            ASSERT_TRUE(q->Locate("Sequencial", rtl::Variant(Sequencial)));
            Person::PressKey(F_PesquisaGlobal2->DBGrid1, ui::VK_RETURN);
        });
    }

    // The first column of every row, joined by ",".
    std::string Linhas(const std::string& Sql) {
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText(Sql);
        q.Open();
        std::string r;
        // The comma goes before a value once r holds text. Values are not escaped, so a comma
        // inside one looks like a separator, as in pH entre 5,4 e 5,8.
        for (; !q.Eof(); q.Next()) r += (r.empty() ? "" : ",") + q.Fields(0)->AsString();
        return r;
    }

    // Brings a page of the technical tab to the front.
    static void Pagina(TF_ProdutosDetalhe& e, const char* Nome) {
        // The outer tab goes first because the page asked for lies inside it. The page is found by
        // component name, so Nome must be that of an existing tab sheet: the cast does not check.
        Person::SelectTab(e.PageControl2, e.TabFichaTecnica);
        Person::SelectTab(e.pgFichaTecnica, static_cast<ui::TTabSheet*>(e.FindComponent(Nome)));
    }

    std::string Arquivo(const std::string& Nome, const std::string& Bytes) {
        const fs::path p = Pasta / Nome;
        // Binary mode keeps the line break bytes of the image signatures unchanged. The temporary
        // stream is closed at the end of this statement, so the file is complete when its path is
        // returned.
        std::ofstream(p, std::ios::binary) << Bytes;
        return p.string();
    }

    static std::string Png() { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR-fake-image", 29); }

};

// ---- Languages ----------------------------------------------------------------------

TEST_F(ProdutosDetalheIdiomas, AUnicodeLanguageIsStoredAsHexListedMarkedAndShownDecoded) {
    Edita(1001, [this](TF_ProdutosDetalhe& e) {
        Pagina(e, "TabIdiomas");
        db::TQuery* q = e.Q_Descricao;
        // The demo row in Chinese holds its text as hex. The list shows the fixed mark in its
        // place, and the readable text appears in the sub-form.
        ASSERT_TRUE(q->Locate("ID_PRODUTO_PCP", rtl::Variant(3)));
        EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), "(UNICODE)");
        EXPECT_EQ(q->FieldByName("IDIOMA")->AsString(), "CHINÊS");
        // The stored row shown decoded.
        Script.OnModal("F_ProdutosDetalheDescricao", [](TForm& f) {
            auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
            EXPECT_EQ(d.TntEdit1->Text(), "牛肉");
            Person::CloseForm(&d);
        });
        Person::Click(e.B_ModificaDescricao);
        // A new row in the same language.
        Script.OnModal("F_ProdutosDetalheDescricao", [](TForm& f) {
            auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
            EXPECT_EQ(d.TntEdit1->Text(), "");
            Person::Type(d.DBEdit2, "3");
            Person::Focus(d.TntEdit1);
            EXPECT_EQ(d.MainTable->FieldByName("IDIOMA")->AsString(), "CHINÊS");
            Person::Type(d.TntEdit1, "猪肉 a");
            Person::Type(d.TntEdit2, "猪");
            Person::Click(d.B_Grava);
        });
        Person::Click(e.B_AdicionaDescricao);
        EXPECT_EQ(q->FieldByName("DESCRICAO")->AsString(), "(UNICODE)");
    });
    // Row 3 is the demo one, so the query returns the new row. The typed 猪肉 a is stored as the hex
    // of 猪肉 A: letters are raised to upper case before the conversion.
    EXPECT_EQ(Valor("SELECT DESCRICAO || '|' || DESCRICAO_MINISTERIO FROM ZEPRA_VEN.PRODUTO_PCP WHERE ID_IDIOMA = 3 "
                    "AND ID_PRODUTO_PCP <> 3"),
              StrParaHex("猪肉 A") + "|" + StrParaHex("猪"));
}

TEST_F(ProdutosDetalheIdiomas, AnotherLanguageIsStoredAsTypedAndListedCutTo255) {
    const std::string Longo(300, 'X');
    Edita(1002, [&](TF_ProdutosDetalhe& e) {
        Pagina(e, "TabIdiomas");
        Script.OnModal("F_ProdutosDetalheDescricao", [&](TForm& f) {
            auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
            Person::Type(d.DBEdit2, "2");
            Person::Type(d.TntEdit1, Longo);
            Person::Type(d.TntEdit2, "beef");
            Person::Click(d.B_Grava);
        });
        Person::Click(e.B_AdicionaDescricao);
        e.Q_Descricao->Close();
        e.Q_Descricao->Open();
        ASSERT_TRUE(e.Q_Descricao->Locate("ID_IDIOMA", rtl::Variant(2)));
        EXPECT_EQ(e.Q_Descricao->FieldByName("DESCRICAO")->AsString(), std::string(255, 'X'));
        EXPECT_EQ(e.Q_Descricao->FieldByName("DESCRICAO_MINISTERIO")->AsString(), "BEEF");
    });
    // The stored text keeps its 300 characters; the cut to 255 belongs to the list.
    EXPECT_EQ(Valor("SELECT LENGTH(DESCRICAO) FROM ZEPRA_VEN.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = 1002 AND ID_IDIOMA = 2"),
              "300");
}

TEST_F(ProdutosDetalheIdiomas, AFailingTextUpdateLeavesNoRow) {
    const std::string Antes = Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_PCP");
    Edita(1002, [&](TF_ProdutosDetalhe& e) {
        Pagina(e, "TabIdiomas");
        Script.OnModal("F_ProdutosDetalheDescricao", [&](TForm& f) {
            auto& d = static_cast<TF_ProdutosDetalheDescricao&>(f);
            Person::Type(d.DBEdit2, "3");
            // 1001 characters are 4004 hex digits: more than the column holds.
            std::string t;
            for (int i = 0; i < 1001; ++i) t += "肉";
            // The text is set in one step, and Grava is called directly instead of through the
            // button so that its exception reaches the check below. The kind of error is left
            // open.
            d.TntEdit1->SetText(t);
            EXPECT_ANY_THROW(d.Grava());
            // Counted while the sub-form is still open: the row must be gone as a result of the
            // failed save itself, and not through the cancel that follows.
            EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_PCP"), Antes);
            d.Cancela();
            d.SetModalResult(ui::mrCancel);
        });
        Person::Click(e.B_AdicionaDescricao);
    });
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_PCP"), Antes);
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.PRODUTO_PCP WHERE DESCRICAO = '(UNICODE)'"), "0");
}

// ---- Nutrition ----------------------------------------------------------------------

TEST_F(ProdutosDetalheIdiomas, NutritionCodesStartAtOneFollowTheMaximumAndCopiesKeepTheirs) {
    std::vector<std::string> Oferecidos;
    Edita(1002, [&](TF_ProdutosDetalhe& e) {
        Pagina(e, "TabSheet19");
        // No code is typed: the first row of a product gets 1 and the next the highest plus one,
        // here 2.
        for (const char* Descricao : {"SÓDIO", "FIBRA"}) {
            Script.OnModal("F_ProdutosDetalheTabelaNutricional", [Descricao](TForm& f) {
                Person::Type(static_cast<ui::TWinControl*>(f.FindComponent("DBEdit1")), Descricao);
                Person::Click(static_cast<TF_ProdutosDetalheTabelaNutricional&>(f).B_Grava);
            });
            Person::Click(e.b_adiciona_tabela);
        }
        Escolhe(1001, &Oferecidos);
        Person::Click(e.b_copiar);
        EXPECT_EQ(e.Q_Tabela_Nutricional->RecordCount(), 5);
    });
    EXPECT_EQ(std::count(Oferecidos.begin(), Oferecidos.end(), "1002"), 0);
    EXPECT_EQ(std::count(Oferecidos.begin(), Oferecidos.end(), "1001"), 1);
    // Copied rows keep the codes of their source, so 1 and 2 occur twice for this product.
    // Ordering by the row key keeps the typed pair ahead of the copies.
    EXPECT_EQ(Linhas("SELECT CODIGO || ' ' || DESCRICAO FROM ZEPRA_VEN.TABELA_NUTRICIONAL WHERE SEQUENCIAL_PRODUTO = "
                     "1002 ORDER BY ID_TABELA_NUTRICIONAL"),
              "1 SÓDIO,2 FIBRA,1 VALOR ENERGÉTICO,2 PROTEÍNAS,3 GORDURAS TOTAIS");
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.TABELA_NUTRICIONAL WHERE SEQUENCIAL_PRODUTO = 1001"), "3");
}

TEST_F(ProdutosDetalheIdiomas, ACancelledCopyLookupStillSavesTheProduct) {
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Pagina(e, "TabSheet19");
        e.MainTable->FieldByName("DESCRICAO_PRODUTO")->SetAsString("PICANHA COPIADA");
        Escolhe(0);
        Person::Click(e.b_copiar);
        EXPECT_EQ(e.MainTable->State(), db::TDataSetState::dsEdit);
    });
    // Edita cancels what is pending at the end, so the new description can be in the table only
    // because the copy click saved it. The editor then went back to dsEdit, ready for more
    // changes.
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM ZEPRA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 1001"), "PICANHA COPIADA");
    EXPECT_EQ(Valor("SELECT COUNT(1) FROM ZEPRA_VEN.TABELA_NUTRICIONAL"), "3");
}

// ---- Standards ----------------------------------------------------------------------

TEST_F(ProdutosDetalheIdiomas, StandardsAreTypedInTheGridByPageAndCopiedAfterTheQuestion) {
    Edita(1002, [&](TF_ProdutosDetalhe& e) {
        Pagina(e, "tabCaracteristicasQualidade");
        EXPECT_TRUE(e.Q_PadraoProduto->IsEmpty());
        Person::Click(e.btnAddCaracteristicasQualidade);
        e.Q_PadraoProduto->FieldByName("DESCRICAO")->SetAsString("Cor vermelha");
        e.Q_PadraoProduto->Post();
        // Only products with quality rows are offered; declining copies
        // nothing and reloads.
        std::vector<std::string> Oferecidos;
        Escolhe(1001, &Oferecidos);
        Script.Answer(ui::mrNo, "Confirma a cópia das Características de Qualidade do 1001 - ");
        Person::Click(e.btnCopiaCaracteristicasQualidade);
        EXPECT_EQ(Oferecidos, (std::vector<std::string>{"1001"}));
        EXPECT_EQ(e.Q_PadraoProduto->RecordCount(), 1);
        Escolhe(1001);
        Script.Answer(ui::mrYes, "Confirma a cópia");
        Person::Click(e.btnCopiaCaracteristicasQualidade);
        EXPECT_EQ(e.Q_PadraoProduto->RecordCount(), 2);
        // The microbiological page lists its own type only.
        Pagina(e, "tabPadraoMicrobiologico");
        // Both pages share Q_PadraoProduto, so changing the page has to reload it for the other
        // type; the two quality rows must not show here.
        EXPECT_TRUE(e.Q_PadraoProduto->IsEmpty());
    });
    // The result is two rows, not three: the comma in 5,4 is part of the description. Both have
    // type Q, that of the page on which they were added or copied.
    EXPECT_EQ(Linhas("SELECT TIPO_PADRAO || ' ' || DESCRICAO FROM ZEPRA_PCP.PADRAO_PRODUTO WHERE SEQUENCIAL_PRODUTO = 1002 "
                     "ORDER BY ID_PADRAO_PRODUTO"),
              "Q Cor vermelha,Q pH entre 5,4 e 5,8");
}

// ---- Photos -------------------------------------------------------------------------

TEST_F(ProdutosDetalheIdiomas, OnlyFilesWithAPngSignatureAreTaken) {
    struct TCaso {
        const char* Nome;
        std::string Bytes;
        const char* Mensagem;  // nullptr: accepted
    };
    // The bytes decide and not the extension: foto.png holds JPEG data and is refused, while a
    // .jpg with PNG bytes is accepted. curta.png has the eight signature bytes but only five more,
    // 13 in all, and is refused with no type named in the message.
    const TCaso Casos[] = {
        {"foto.png", std::string("\xFF\xD8\xFF\xE0") + std::string(20, 'j'), "A imagem selecionada é (.JPEG)."},
        {"foto.bmp", "BM" + std::string(20, 'b'), "A imagem selecionada é (.BMP)."},
        {"foto.gif", "GIF89a" + std::string(20, 'g'), "A imagem selecionada é (.GIF)."},
        {"curta.png", std::string("\x89PNG\r\n\x1a\n12345", 13), "A imagem selecionada é (.)."},
        {"png-de-verdade.jpg", Png(), nullptr},
    };
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Pagina(e, "tabCaracteristicasProduto");
        for (const TCaso& c : Casos) {
            SCOPED_TRACE(c.Nome);
            Person::Click(e.btnAdicionarFotoProduto);
            e.Q_ImagemFichaTecnica->FieldByName("DESCRICAO")->SetAsString(c.Nome);
            Script.ChooseFile(Arquivo(c.Nome, c.Bytes));
            if (c.Mensagem) Script.Expect(c.Mensagem);
            e.cxGridDBColumn23PropertiesButtonClick(e.cxGridDBColumn23, 0);
            EXPECT_EQ(e.alterouImagem, c.Mensagem == nullptr);
            // Just the bare name is stored, although the chosen path includes the folder; after a
            // refusal the name stays empty.
            EXPECT_EQ(e.Q_ImagemFichaTecnica->FieldByName("NOME_ARQUIVO")->AsString(), c.Mensagem ? "" : c.Nome);
            // A refused row has no file and cannot be posted, so it is cancelled before the next
            // case adds its own.
            if (c.Mensagem) e.Q_ImagemFichaTecnica->Cancel();
            else e.Q_ImagemFichaTecnica->Post();
        }
    });
    EXPECT_EQ(Valor("SELECT NOME_ARQUIVO || ' ' || LENGTH(ARQUIVO) FROM ZEPRA_PCP.IMAGENS_FICHA_TECNICA WHERE "
                    "DESCRICAO = 'png-de-verdade.jpg'"),
              "png-de-verdade.jpg 29");
}

TEST_F(ProdutosDetalheIdiomas, ARowNeedsDescriptionAndFileAndTheFileGoesToItsRowOnly) {
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        Pagina(e, "tabFichaEmbalagemSecundaria");
        EXPECT_TRUE(e.Q_ImagemFichaTecnica->IsEmpty());
        Person::Click(e.SpeedButton6);
        Script.Expect("É Obrigatório Informar a Descrição da Foto");
        // The description is checked before the photo, so the first Post reports the description
        // although both are missing. A refused Post leaves the row in insert, and the same row is
        // completed step by step.
        EXPECT_THROW(e.Q_ImagemFichaTecnica->Post(), rtl::EAbort);
        e.Q_ImagemFichaTecnica->FieldByName("DESCRICAO")->SetAsString("CAIXA");
        Script.Expect("É Obrigatório Informar a Foto do Produto");
        EXPECT_THROW(e.Q_ImagemFichaTecnica->Post(), rtl::EAbort);
        EXPECT_EQ(e.Q_ImagemFichaTecnica->State(), db::TDataSetState::dsInsert);
        Script.ChooseFile(Arquivo("caixa.png", Png()));
        e.cxGridDBColumn23PropertiesButtonClick(e.cxGridDBColumnArquivoSecundaria, 0);
        Person::Click(e.SpeedButton6);  // posts the pending row first
        e.Q_ImagemFichaTecnica->FieldByName("DESCRICAO")->SetAsString("PALETE");
        // Naming a file by hand satisfies the check on the photo without choosing one, so this row
        // has no bytes. Its length of 0 at the end shows that the image of CAIXA was not written
        // to it as well.
        e.Q_ImagemFichaTecnica->FieldByName("NOME_ARQUIVO")->SetAsString("palete.png");
        e.Q_ImagemFichaTecnica->Post();
        EXPECT_EQ(e.Q_ImagemFichaTecnica->FieldByName("TIPO_IMAGEM")->AsString(), "ES");
    });
    EXPECT_EQ(Linhas("SELECT DESCRICAO || ' ' || NVL(LENGTH(ARQUIVO), 0) FROM ZEPRA_PCP.IMAGENS_FICHA_TECNICA WHERE "
                     "TIPO_IMAGEM = 'ES' ORDER BY ID_IMAGENS_FICHA_TECNICA"),
              "CAIXA 29,PALETE 0");
}

TEST_F(ProdutosDetalheIdiomas, OpeningWritesThePngToTheTemporaryFolderOrWarns) {
    Edita(1001, [&](TF_ProdutosDetalhe& e) {
        // An empty list: nothing happens.
        Pagina(e, "tabFichaEmbalagemSecundaria");
        Person::Click(e.btnAbrirFotoEmbalagemSecundaria);
        EXPECT_TRUE(Script.ShellCalls().empty());
        // The demo photo of the product, under its bare name.
        Executa("UPDATE ZEPRA_PCP.IMAGENS_FICHA_TECNICA SET NOME_ARQUIVO = '../../fora/picanha.png' WHERE "
                "ID_IMAGENS_FICHA_TECNICA = 1");
        Pagina(e, "tabCaracteristicasProduto");
        Person::Click(e.btnAbrirFotoProduto);
        ASSERT_EQ(Script.ShellCalls().size(), 1u);
        // The folders in the stored name are dropped: ../../fora/picanha.png becomes picanha.png
        // inside the temporary folder, so the path in the database does not decide where the file
        // is opened.
        EXPECT_EQ(Script.ShellCalls()[0], "open " + net::TempFolder() + "picanha.png");
        // Bytes that are no PNG are not handed over.
        Executa("UPDATE ZEPRA_PCP.IMAGENS_FICHA_TECNICA SET ARQUIVO = NULL WHERE ID_IMAGENS_FICHA_TECNICA = 1");
        Script.Expect("não é uma imagem PNG");
        Person::Click(e.btnAbrirFotoProduto);
        // A row deleted meanwhile.
        Executa("DELETE FROM ZEPRA_PCP.IMAGENS_FICHA_TECNICA WHERE ID_IMAGENS_FICHA_TECNICA = 1");
        // The list still shows the row it loaded, so the click has to look up the image in the
        // database again to notice that it is gone.
        Script.Expect("Não foi possivem abrir a imagem ou imagem não localizada");
        Person::Click(e.btnAbrirFotoProduto);
        // Still the single call of the valid image: both failures stopped at their message.
        EXPECT_EQ(Script.ShellCalls().size(), 1u);
    });
}

}  // namespace
