// The technical document of a product: the layout table (parts shown and
// datasets opened per letter), memo heights, the two-column nutrition rows,
// the revision rows, the refusals, layouts run in turn, and each layout
// written to PDF holding its own headings only.
#include "techsheets/U_RFichaTecnica.h"

#include "FichasFixture.h"
#include "../report/ReportTestSupport.h"
#include "common/U_ZEPRA.h"
#include "platform/net/Shell.h"

#include <cmath>

using namespace fichastest;

namespace {

class TRFichaTecnica : public TFichas {
protected:
    // The temp folder is pointed at the scratch directory before the form exists, so whatever the
    // form writes there lands under Pasta. GerarPdfWritesEachLayoutWithItsOwnHeadings relies on
    // this when it compares paths with Pasta.Dir().
    TRFichaTecnica() {
        net::SetTempFolder(Pasta.Dir().string());
        Form = ui::MakeOwned<TF_RFichaTecnica>(nullptr);
    }
    // The form is released first, while the scratch folder and the base fixture are still in
    // place. Only then is the temp folder setting cleared, so the next test does not inherit a
    // directory that goes away with Pasta.
    ~TRFichaTecnica() override {
        Form.reset();
        net::SetTempFolder("");
    }
    // Gives false both for a part that is hidden and for a name the report does not hold. The name
    // must belong to a TPrintable, because the cast result is used without a check.
    bool Visivel(const std::string& nome) { return Form->ppRelatorio.FindComponent(nome) &&
                                                   dynamic_cast<report::TPrintable*>(Form->ppRelatorio.FindComponent(nome))->Visible; }
    // Declared before Form, so it is built earlier and destroyed later than the form.
    reporttest::ScratchDir Pasta;
    ui::TOwned<TF_RFichaTecnica> Form;
};

}  // namespace

TEST(RFichaTecnicaRotinas, MemoHeightCountsEachLineByItsLength) {
    // Each case gives a text and the lines it should take at 150 characters a line. 151 characters
    // need 2 lines, and the blank line in "abc\n\ndef" adds nothing, leaving 2. In the "\r\n" case
    // 300 characters make exactly 2 lines and the 10 after the break a third; counting the "\r"
    // would make the first part 301 characters long and the total 4.
    struct Caso {
        std::string texto;
        double linhas;
    } casos[] = {{"", 0}, {"a", 1}, {std::string(150, 'x'), 1}, {std::string(151, 'x'), 2},
                 {"abc\n\ndef", 2}, {std::string(300, 'y') + "\r\n" + std::string(10, 'z'), 3},
                 // Characters, not bytes: 150 accented letters are one line.
                 {[] { std::string s; for (int i = 0; i < 150; ++i) s += "ç"; return s; }(), 1}};
    for (const auto& c : casos)
        EXPECT_NEAR(retornaTamanhoMemo(c.texto, 150, 0.1667), c.linhas * 0.1667, 1e-5) << c.texto.substr(0, 20);
}

TEST(RFichaTecnicaRotinas, PhotoTypeFollowsTheExtensionAndLayoutsTheirLetters) {
    // The upper-case "JPG" shows that case does not matter, and a name with no extension gets the
    // same type as ".wmf".
    const std::pair<const char*, const char*> casos[] = {
        {"foto.JPG", "JPEG"}, {"foto.jpeg", "JPEG"}, {"foto.png", "PNG"}, {"a.bmp", "Bitmap"},
        {"a.gif", "GIF"}, {"a.ico", "Icon"}, {"a.wmf", "MetaFile"}, {"semextensao", "MetaFile"}};
    for (const auto& [nome, tipo] : casos) EXPECT_EQ(TipoGraficoImagem(nome), tipo) << nome;
    // The letters are joined into one string, so a wrong letter, or two swapped ones, breaks the
    // single comparison.
    EXPECT_EQ(LetraLayout(ltComercial) + LetraLayout(ltExportacao) + LetraLayout(ltFabrica) + LetraLayout(ltPD) +
                  LetraLayout(ltFiscal),
              "CEFPI");
}

TEST_F(TRFichaTecnica, EachLetterShowsItsPartsAndOpensItsDatasetsInOrder) {
    // AbreConsultasLayout is called directly here, so the test first sets the product and opens
    // the main query itself.
    Form->setSequencialProduto(rtl::Variant(1001));
    Form->Q_ProdutoPrincipal->ParamByName("CODIGO_EMPRESA")->SetAsInteger(1);
    Form->Q_ProdutoPrincipal->ParamByName("SEQUENCIAL_PRODUTO")->SetAsInteger(1001);
    Form->Q_ProdutoPrincipal->Open();
    // One row per layout letter, with the parts expected to show and the datasets expected to
    // open. "E" trades the product region and the nutrition table for the languages part. "X"
    // stands for a letter with no layout: it shows the same parts as "C" but opens none of the
    // listed datasets.
    struct Caso {
        const char* letra;
        bool regiao, idiomas, nutricional, materiais, revisao;
        // Compared as a vector, so the order counts as well as the names. For "F" and "P" the
        // primary material opens before the packaging images and the secondary material after
        // them.
        std::vector<std::string> abertos;
    } casos[] = {
        {"C", true, false, true, false, false,
         {"Q_PadraoMicrobiologico", "Q_PadraoQualidade", "Q_InformacaoNutricional", "Q_ImagensProduto",
          "Q_ImagensEmbalagemPrimaria", "Q_ImagensEmbalagemSecundaria"}},
        {"E", false, true, false, false, false,
         {"Q_PadraoMicrobiologico", "Q_DescricaoIdiomas", "Q_PadraoQualidade", "Q_ImagensProduto",
          "Q_ImagensEmbalagemPrimaria", "Q_ImagensEmbalagemSecundaria"}},
        {"F", true, false, true, true, false,
         {"Q_PadraoMicrobiologico", "Q_PadraoQualidade", "Q_InformacaoNutricional", "Q_ImagensProduto",
          "Q_EmbalagemPrimaria", "Q_ImagensEmbalagemPrimaria", "Q_ImagensEmbalagemSecundaria", "Q_EmbalagemSecundaria"}},
        {"P", true, false, true, true, true,
         {"Q_PadraoMicrobiologico", "Q_PadraoQualidade", "Q_InformacaoNutricional", "Q_ImagensProduto",
          "Q_EmbalagemPrimaria", "Q_ImagensEmbalagemPrimaria", "Q_ImagensEmbalagemSecundaria", "Q_EmbalagemSecundaria",
          "Q_Revisao"}},
        {"X", true, false, true, false, false, {}},
    };
    // All letters run on the same form, so each call has to undo the one before. When "X" follows
    // "P", the revision and material parts must be hidden again and the nine names recorded for
    // "P" must be gone from DatasetsAbertos.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.letra);
        Form->AbreConsultasLayout(c.letra);
        EXPECT_TRUE(Form->Q_Produto->Active());
        EXPECT_EQ(Form->DatasetsAbertos, c.abertos);
        EXPECT_EQ(Visivel("ppRegionProduto"), c.regiao);
        EXPECT_EQ(Visivel("ppSubReportIdiomas"), c.idiomas);
        EXPECT_EQ(Visivel("ppSubReportTabelaNutricional"), c.nutricional);
        EXPECT_EQ(Visivel("ppSubReportMaterialEmbalagemPrimaria"), c.materiais);
        EXPECT_EQ(Visivel("ppSubReportMaterialEmbalagemSecundaria"), c.materiais);
        EXPECT_EQ(Visivel("ppSubReportRevisao"), c.revisao);
    }
}

TEST_F(TRFichaTecnica, NutritionLinesFillTwoColumnsAndRevisionsStartWithTheInclusion) {
    // These two rows bring the product to five nutrition lines. The left column takes three and
    // the right column the remaining two, so SÓDIO and FERRO end up beside the first two lines and
    // the third row has a blank right half.
    Executa("INSERT INTO ZEPRA_VEN.TABELA_NUTRICIONAL (ID_TABELA_NUTRICIONAL, SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, "
            "PERCENTUAL_DIARIO) VALUES (4, 1001, 'SÓDIO', '60 mg', '3%')");
    Executa("INSERT INTO ZEPRA_VEN.TABELA_NUTRICIONAL (ID_TABELA_NUTRICIONAL, SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, "
            "PERCENTUAL_DIARIO) VALUES (5, 1001, 'FERRO', '3 mg', '21%')");
    // Both rows carry revision number 2 and must come out as one line. Their texts are joined in
    // date order and the comma becomes a semicolon: "PESO, VALIDADE" and ";FOTOS" give "PESO;
    // VALIDADE;FOTOS".
    Executa("INSERT INTO ZEPRA_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, "
            "DATA_REVISAO, DESCRITIVO) VALUES (901, 1001, 2, TO_DATE('01/12/2026', 'DD/MM/YYYY'), 'PESO, VALIDADE')");
    Executa("INSERT INTO ZEPRA_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, "
            "DATA_REVISAO, DESCRITIVO) VALUES (902, 1001, 2, TO_DATE('02/12/2026', 'DD/MM/YYYY'), ';FOTOS')");
    Form->setSequencialProduto(rtl::Variant(1001));
    Form->Q_ProdutoPrincipal->ParamByName("CODIGO_EMPRESA")->SetAsInteger(1);
    Form->Q_ProdutoPrincipal->ParamByName("SEQUENCIAL_PRODUTO")->SetAsInteger(1001);
    Form->Q_ProdutoPrincipal->Open();
    Form->AbreConsultasLayout("P");

    auto& n = Form->NutricionalColunas;
    std::vector<std::string> linhas;
    // Field 1 is the left description; fields 4 and 6 are the description and daily percentage on
    // the right.
    for (n.First(); !n.Eof(); n.Next())
        linhas.push_back(n.DisplayText(1) + "|" + n.DisplayText(4) + "|" + n.DisplayText(6));
    EXPECT_EQ(linhas, (std::vector<std::string>{"VALOR ENERGÉTICO|SÓDIO|3%", "PROTEÍNAS|FERRO|21%", "GORDURAS TOTAIS||"}));

    auto& r = Form->RevisaoLinhas;
    std::vector<std::string> revisoes;
    for (r.First(); !r.Eof(); r.Next()) revisoes.push_back(r.DisplayText(0) + " " + r.DisplayText(1));
    // The inclusion line comes ahead of the numbered revisions as "000", and revision numbers are
    // padded to three digits.
    EXPECT_EQ(revisoes, (std::vector<std::string>{"000 INCLUSÃO", "001 EMISSÃO INICIAL", "002 PESO; VALIDADE;FOTOS"}));
}

TEST_F(TRFichaTecnica, RefusesWithoutAProductOrALayout) {
    Form->Show();
    // The product is checked before the layouts, so the first click reports only the missing
    // product. Each refusal shows its message and then raises EAbort.
    Script.Expect("Atenção! É necessário informar um produto. Por favor verifique!");
    EXPECT_THROW(Form->B_Visualiza->Click(), rtl::EAbort);
    Form->setSequencialProduto(rtl::Variant(1001));
    // Unticking this one box leaves no layout selected, so it is the only one ticked when the form
    // opens.
    Form->ckbLayoutComercial->SetChecked(false);
    Script.Expect("Atenção! É necessário selecionar ao menos uma opção de Relatório. Por favor verifique!");
    EXPECT_THROW(Form->B_Imprime->Click(), rtl::EAbort);
    // No modal window was shown, so neither button reached a preview, and both scripted messages
    // were used up.
    EXPECT_EQ(Script.ModalShows().size(), 0u);
    EXPECT_EQ(Script.Pending(), 0);
}

TEST_F(TRFichaTecnica, TwoTickedLayoutsPreviewInTurn) {
    Form->Show();
    Form->habilitaPesquisaProduto(false);
    Form->setSequencialProduto(rtl::Variant(1001));
    // The commercial layout is already ticked, so this makes two.
    Form->ckbLayoutFiscal->SetChecked(true);
    std::vector<std::string> titulos;
    // One handler is queued for each expected preview. Each closes its window with mrCancel, and
    // cancelling the first must not stop the second.
    for (int i = 0; i < 2; ++i)
        Script.OnModal("F_Preview", [&](ui::TForm& f) {
            titulos.push_back(f.Caption());
            f.SetModalResult(ui::mrCancel);
        });
    Form->B_Visualiza->Click();
    EXPECT_EQ(Script.Pending(), 0);
    EXPECT_EQ(Script.ModalShows().size(), 2u);
    // The letter left behind is that of the last layout run, which shows that the fiscal one came
    // after the commercial one.
    EXPECT_EQ(Form->TipoRelatorio(), "I");
}

TEST_F(TRFichaTecnica, ProductSearchFindsTheCodeOrRefusesIt) {
    Form->Show();
    EXPECT_TRUE(Form->pnlProduto->Visible());
    // The typed value is the product code, not its key: code 123 resolves to SEQUENCIAL_PRODUTO
    // 1005. The exit handler is called directly in place of a focus change.
    Form->edtProduto->SetValue(123);
    Form->edtProdutoExit(Form->edtProduto);
    EXPECT_EQ(Form->SequencialProduto().AsInteger(), 1005);
    EXPECT_EQ(Form->txtProduto->Caption(), "FRALDINHA BOVINA RESFRIADA");
    // An unknown code must also drop the product found before it. Key 1005 and its description are
    // cleared, so a later print cannot use the earlier product.
    Form->edtProduto->SetValue(99999);
    Script.Expect("ATENÇÃO! Produto não localizado.");
    EXPECT_THROW(Form->edtProdutoExit(Form->edtProduto), rtl::EAbort);
    EXPECT_EQ(Form->SequencialProduto().AsInteger(), 0);
    EXPECT_EQ(Form->txtProduto->Caption(), "");
}

TEST_F(TRFichaTecnica, GerarPdfWritesEachLayoutWithItsOwnHeadings) {
    struct Caso {
        TLayoutType layout;
        std::vector<std::string> tem, naoTem;
    } casos[] = {
        {ltComercial, {"FICHA TÉCNICA DE CORTES", "Descrição de Tipo:", "INFORMAÇÃO NUTRICIONAL", "CARACTERÍSTICAS PRODUTO",
                       "EMBALAGEM PRIMÁRIA", "PICANHA BOVINA RESFRIADA"},
         {"INCLUSÃO", "CÓDIGO", "Descrição Inglês", "Produtos - Fiscal"}},
        {ltExportacao, {"FICHA TÉCNICA DE CORTES", "CHILLED BEEF CUT", "CARACTERÍSTICAS DA QUALIDADE"},
         {"Descrição de Tipo:", "INFORMAÇÃO NUTRICIONAL", "INCLUSÃO", "CÓDIGO"}},
        {ltFabrica, {"FICHA TÉCNICA DE CORTES", "CÓDIGO", "FILME", "INFORMAÇÃO NUTRICIONAL"}, {"INCLUSÃO"}},
        {ltPD, {"FICHA TÉCNICA DE CORTES", "CÓDIGO", "REVISÃO", "INCLUSÃO", "EMISSÃO INICIAL"}, {"Produtos - Fiscal"}},
        {ltFiscal, {"Produtos - Fiscal", "FATURAMENTO", "EFD", "COMBUSTÍVEL", "ALTERAÇÕES", "VENDAS", "Acém bovino em cubos"},
         {"FICHA TÉCNICA DE CORTES", "INFORMAÇÃO NUTRICIONAL"}},
    };
    // The same form writes all five layouts, so the naoTem texts also catch parts left visible by
    // the layout before.
    for (const auto& c : casos) {
        SCOPED_TRACE(LetraLayout(c.layout));
        // The fiscal layout of the product with a fiscal change waiting.
        const int produto = c.layout == ltFiscal ? 1006 : 1001;
        const std::string arquivo = Form->gerarPDF(rtl::Variant(produto), c.layout);
        EXPECT_EQ(std::filesystem::path(arquivo).filename().string(), "Produto" + std::to_string(produto) + ".pdf");
        // The file sits in a subfolder of the temp folder, hence the two parent steps. That
        // subfolder must grant no permission to group or others.
        EXPECT_EQ(std::filesystem::path(arquivo).parent_path().parent_path(), Pasta.Dir());
        const auto perms = std::filesystem::status(std::filesystem::path(arquivo).parent_path()).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
        const std::string texto = reporttest::PdfText(arquivo);
        for (const auto& t : c.tem) EXPECT_NE(texto.find(t), std::string::npos) << t;
        for (const auto& t : c.naoTem) EXPECT_EQ(texto.find(t), std::string::npos) << t;
    }
}

// Every layout's PDF read back: no text over another, none past the page's
// margins; numbers with the module's comma ("Peso Médio por Caixa").
TEST_F(TRFichaTecnica, EachLayoutsTextsStandClearOfEachOtherAndOfTheMargins) {
    for (TLayoutType layout : {ltComercial, ltExportacao, ltFabrica, ltPD, ltFiscal}) {
        SCOPED_TRACE(LetraLayout(layout));
        const std::string arquivo = Form->gerarPDF(rtl::Variant(layout == ltFiscal ? 1006 : 1001), layout);
        // An empty string means that no fault was found. The margin is converted because the page
        // holds it in millimetres and the check takes points.
        EXPECT_EQ(reporttest::PdfLayoutFaults(arquivo, report::MmToPoints(Form->ppRelatorio.Page.LeftMargin)), "");
        if (layout == ltComercial) {
            const std::string texto = reporttest::PdfText(arquivo);
            EXPECT_NE(texto.find("20,8 kg"), std::string::npos) << texto;
            EXPECT_EQ(texto.find("20.8"), std::string::npos);
        }
    }
}

// The export layout's Chinese description ("牛肉", stored as UTF-16 hex)
// is drawn with the CJK face the report layer falls back to, so its glyphs
// read back from the PDF.
TEST_F(TRFichaTecnica, ExportLayoutDrawsTheChineseDescription) {
    const std::string arquivo = Form->gerarPDF(rtl::Variant(1001), ltExportacao);
    EXPECT_NE(reporttest::PdfText(arquivo).find("牛肉"), std::string::npos) << reporttest::PdfText(arquivo);
    // The characters read back do not tell which face drew them, so the font list is checked too.
    const std::string fonts = reporttest::PdfFonts(arquivo);
    EXPECT_NE(fonts.find("NotoSansCJK"), std::string::npos) << fonts;
}

// The sheet list writes sheet keys under IN-list key 1; the document still
// prints only the product it was given.
TEST_F(TRFichaTecnica, PrintsOnlyTheGivenProductWhateverTheInListHolds) {
    // Neither value is the product being printed, so a document that read its products from this
    // list would print something other than 1001.
    GravaClausulaIn(1, rtl::Variant(1002.0));
    GravaClausulaIn(1, rtl::Variant(2.0));
    const std::string texto = reporttest::PdfText(Form->gerarPDF(rtl::Variant(1001), ltComercial));
    EXPECT_NE(texto.find("PICANHA BOVINA RESFRIADA"), std::string::npos);
    EXPECT_EQ(texto.find("ALCATRA"), std::string::npos);
}

// An empty description hides its memo and box and the photos take the
// box's top; a long one grows the box by 1/6 inch per 150 characters.
TEST_F(TRFichaTecnica, DescriptionBoxFollowsTheTextLength) {
    // Stores the text as the product's description, prints the commercial layout and returns the
    // height of the description box in points, taken from the prepared pages rather than the PDF.
    // The result stays -1 when no page holds the box, which is how a hidden box is recognised. An
    // empty text is stored as NULL.
    auto caixa = [&](const std::string& texto) -> double {
        Executa("UPDATE ZEPRA_VEN.PRODUTO SET CARACTERISTICA_PRODUTO = " + (texto.empty() ? std::string("NULL") : "'" + texto + "'") +
                " WHERE SEQUENCIAL_PRODUTO = 1001");
        Form->gerarPDF(rtl::Variant(1001), ltComercial);
        const auto& pages = Form->ppRelatorio.PreparedPages().Pages;
        double altura = -1;
        for (const auto& p : pages)
            for (const auto* i : p.ItemsOf("ppShapeppSubReportCaracteristicasProduto"))
                altura = std::get<report::TDrawShape>(i->Item).Box.Height;
        return altura;
    };
    EXPECT_LT(caixa(""), 0);  // hidden
    const double umaLinha = caixa("MACIA");
    // One line gives 0.1667 + 0.0937 = 0.2604 inch, about 18.75 points. The 301 characters below
    // need three lines, 0.5938 inch or about 42.75 points.
    EXPECT_NEAR(umaLinha, (0.1667 + 0.0937) * 72, 0.01);
    EXPECT_NEAR(caixa(std::string(301, 'X')), (3 * 0.1667 + 0.0937) * 72, 0.01);
}
