// Tests of the slip output: GerarPDF (file name, text read back with
// pdftotext, the bar code of the rasterised page decoded, page count, the
// file whole or absent, the instruction lines handed back, print and
// preview after it, the PDF printer), Visualizar through the scripted
// Interaction, Imprimir to the printer device, the page and compensation
// pictures, and the zboleto pdf and png commands.
#include "bankslip/bsBoleto.h"
#include "bankslip/bsBoletoSaida.h"

#include "bsBoletoTestes.h"

#include "platform/report/Devices.h"
#include "platform/report/Render.h"
#include "platform/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the slip output end to end against a private temporary folder, a fixed clock and a printer
// system that writes jobs into a spool folder. The title under test goes into GerarPDF,
// Visualizar, Imprimir or the picture methods, and the result is read back from outside through
// pdfinfo, pdftotext, pdftoppm and the bar code reader. The fixture's folder member is built
// before SetUp runs, so the printer settings can point inside it. Those settings are global: SetUp
// must copy them before changing them, and TearDown puts the copy back. Dialogs are answered by a
// scripted interaction that must exist, with its answers queued, before the call that opens a
// window.
class BoletoSaida : public ::testing::Test {
protected:
    // Runs after the members are constructed, so pasta_ already exists and is the component's
    // temporary folder when the spool path is derived from it.
    void SetUp() override
    {
        RegistrarBancos();
        // This copy has to come before the edits below, because s is a reference to the same
        // global object. Copied later, the test's own values would be what TearDown restores.
        impressoras_ = report::PrinterSettings();
        report::TPrinterSettings& s = report::PrinterSettings();
        s.UseCups = false;
        // Only the path is set here and the folder is not created. Tests that compare the whole
        // listing of pasta_ therefore also notice a spool folder that a stray print job would add.
        s.SpoolFolder = pasta_ / "spool";
        s.ConfiguredPrinters.clear();
        s.ConfiguredDefault.clear();
    }
    // The global settings outlive the test, so without this the next test would start with a spool
    // path inside a folder that the destructor of pasta_ is about to delete.
    void TearDown() override { report::PrinterSettings() = impressoras_; }

    // Lists the paths of the jobs printed so far. The folder may not exist yet, which counts as no
    // job, since directory_iterator would throw on a missing path. The order of the entries is
    // unspecified, so callers index it only after asserting that there is one.
    std::vector<std::string> Spool() const
    {
        std::vector<std::string> r;
        if (fs::exists(pasta_.Caminho() / "spool"))
            for (const auto& e : fs::directory_iterator(pasta_.Caminho() / "spool")) r.push_back(e.path().string());
        return r;
    }

    // A printer system of two printers, "Laser" (the default) and a PDF
    // printer, whose lp records the printer of each job.
    std::string ImpressorasFalsas()
    {
        const std::string lpstat = pasta_ / "lpstat";
        const std::string lp = pasta_ / "lp";
        const std::string registro = pasta_ / "lp.log";
        // The stream is a temporary that is closed at the end of the statement, so the script is
        // complete on disk before it is made executable and run. The answer depends on the first
        // argument: -e lists both printers, -d names the default.
        std::ofstream(lpstat) << "#!/bin/sh\n"
                                 "if [ \"$1\" = -e ]; then printf 'Laser\\nMicrosoft Print to PDF\\n'; fi\n"
                                 "if [ \"$1\" = -d ]; then echo 'system default destination: Laser'; fi\n";
        // The script appends its second argument to the log, one line per job, so the log keeps
        // the order of the calls. The document itself is not kept, which is why tests using these
        // printers read the log and not Spool().
        std::ofstream(lp) << "#!/bin/sh\necho \"$2\" >> '" << registro << "'\n";
        fs::permissions(lpstat, fs::perms::owner_all);
        fs::permissions(lp, fs::perms::owner_all);
        // SetUp switched the printer commands off; this turns them on for the calling test alone,
        // as TearDown restores the saved settings.
        report::TPrinterSettings& s = report::PrinterSettings();
        s.UseCups = true;
        s.LpstatCommand = lpstat;
        s.LpCommand = lp;
        return registro;
    }

    // Declared first, so it is built before the other members and destroyed after them; its
    // destructor deletes the folder with whatever the test left there.
    TPastaTeste pasta_;
    // The frozen time becomes the tail of the PDF's name: 20/02/2025 14:05:09 gives
    // 20022025140509. With a running clock the exact names expected below could not be written
    // down.
    TRelogioFixo relogio_{rtl::EncodeDate(2025, 2, 20) + rtl::EncodeTime(14, 5, 9, 0)};
    report::TPrinterSettings impressoras_;
};

// Returns the whole content at once. A file that cannot be opened gives an empty string and no
// error, so a missing log shows up as a failed comparison in the caller.
std::string LerArquivo(const std::string& caminho)
{
    std::ifstream f(caminho);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Reads the number after "Pages:" in pdfinfo's output; the label is 6 characters long and stoi
// skips the blanks that follow it. Without the label it returns -1, which no expected count
// equals. The failed exit status is reported but does not stop the test.
int Paginas(const std::string& pdf)
{
    std::string saida;
    EXPECT_EQ(ExecutarComando("pdfinfo '" + pdf + "'", saida), 0);
    const auto i = saida.find("Pages:");
    return i == std::string::npos ? -1 : std::stoi(saida.substr(i + 6));
}

// The bar code found on a page of the PDF rasterised at 200 pixels per inch.
std::string BarrasDoPdf(const std::string& pdf, int pagina, const std::string& prefixo)
{
    std::string saida;
    // Pages count from 1 here, as pdftoppm counts them. First and last page are the same, and
    // -singlefile keeps the page number out of the output name, so the picture is exactly the
    // prefix plus ".png".
    const std::string p = std::to_string(pagina);
    EXPECT_EQ(ExecutarComando("pdftoppm -r 200 -gray -png -singlefile -f " + p + " -l " + p + " '" + pdf + "' '" +
                                  prefixo + "'",
                              saida),
              0);
    auto figura = report::TPicture::FromFile(prefixo + ".png");
    return LerBarras(Luminancia(*figura), figura->Width(), figura->Height());
}

// A one-bit picture on a white margin (the reader needs a quiet zone).
std::string BarrasDaImagem(const TMonoBitmap& imagem)
{
    // The margin is added on the left and right only. A picture 794 wide becomes 834 wide, and its
    // row 1 starts at 834 + 20 = 854 in the new buffer. The buffer starts out at 255, white, so
    // only the picture's own columns are copied over it.
    const int margem = 20;
    const int largura = imagem.Width() + 2 * margem;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(largura) * imagem.Height(), 255);
    const std::vector<std::uint8_t> lum = imagem.ToLuminance();
    for (int y = 0; y < imagem.Height(); ++y)
        std::copy_n(lum.begin() + static_cast<std::ptrdiff_t>(y) * imagem.Width(), imagem.Width(),
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * largura + margem);
    return LerBarras(pixels, largura, imagem.Height());
}

TEST_F(BoletoSaida, GerarPdfWritesTheSlipInTheTemporaryFolder)
{
    TbsTitulo t = TituloBoleto();
    // The bar code is computed on a copy of the title, so that t reaches GerarPDF as it was built
    // and nothing the computation stores in a title can help the slip.
    const TbsCobCodBar cb = TbsTitulo(t).CodigoBarra();
    rtl::TStringList mensagens;
    // This line must be gone after the call: the list is replaced by the slip's instructions, not
    // appended to. The count of 2 below would be 3 otherwise.
    mensagens.Add("linha de antes");
    const std::string caminho = t.GerarPDF("X", "A", mensagens);
    // The name is "Tit", the nosso número 12345678, the document number NF4711, then date and time
    // of the fixed clock as 20022025 and 140509.
    EXPECT_EQ(caminho, pasta_ / "Tit12345678NF471120022025140509.pdf");
    // Compares the complete listing, so a partial file, a helper file or a spool folder left
    // beside the PDF would fail here too.
    EXPECT_EQ(pasta_.Arquivos(), std::vector<std::string>{"Tit12345678NF471120022025140509.pdf"});
    EXPECT_EQ(Paginas(caminho), 1);

    // The expected strings are in the form the slip prints them: names in upper case with their
    // accents kept, the CNPJ with its mask, the amount with a decimal comma.
    const std::string texto = TextoPdf(caminho);
    for (const std::string& esperado :
         {cb.LinhaDigitavel(), std::string("FRIGORÍFICO EXEMPLO LTDA"), std::string("AÇOUGUE SÃO JOSÉ"),
          std::string("CNPJ: 11.222.333/0001-81"), std::string("Não receber após 30 dias do vencimento"),
          std::string("Multa de 2% após o vencimento"), std::string("1.234,56"), std::string("15/03/2025"),
          std::string("Recibo do Pagador"), std::string("Autenticação mecânica - Ficha de Compensação")})
        EXPECT_NE(texto.find(esperado), std::string::npos) << esperado;
    // No placeholder of a data field is left on the slip.
    EXPECT_EQ(texto.find("txt"), std::string::npos) << texto;

    // The instruction lines of the slip, and only those.
    ASSERT_EQ(mensagens.Count(), 2);
    EXPECT_EQ(mensagens[0], "Não receber após 30 dias do vencimento");
    EXPECT_EQ(mensagens[1], "Multa de 2% após o vencimento");
    // Nothing printed, nothing previewed.
    EXPECT_TRUE(Spool().empty());
}

TEST_F(BoletoSaida, FileNameKeepsOnlyLettersAndDigitsOfTheTitlesNumbers)
{
    TbsTitulo t = TituloBoleto();
    // Slashes, dots, the blank and the hyphen drop out, which leaves etcNF4711. No path separator
    // survives, so the file stays in the temporary folder whatever the document number holds.
    t.NumeroDocumento = "../../etc/NF 47-11";
    rtl::TStringList mensagens;
    const std::string caminho = t.GerarPDF("", "A", mensagens);
    EXPECT_EQ(caminho, pasta_ / "Tit12345678etcNF471120022025140509.pdf");
    EXPECT_TRUE(fs::exists(caminho));
    // Here the moment is passed in and the fixed clock is not consulted: 31/12/2025 23:59:58
    // becomes 31122025235958. Only the file name comes back, without a folder.
    EXPECT_EQ(NomeArquivoPDFBoleto(t, rtl::EncodeDate(2025, 12, 31) + rtl::EncodeTime(23, 59, 58, 0)),
              "Tit12345678etcNF471131122025235958.pdf");
    // Within the same second the second file replaces the first.
    EXPECT_EQ(t.GerarPDF("", "A", mensagens), caminho);
    // The clock stands still, so both calls build the same name. One entry in the folder shows
    // that the second PDF took the place of the first.
    EXPECT_EQ(pasta_.Arquivos().size(), 1u);
}

TEST_F(BoletoSaida, GerarPdfWritesTheWholeFileOrNone)
{
    rtl::TStringList mensagens;
    // An empty nosso número makes the fill fail before there is anything to save, so the folder
    // stays empty. The message shows the refused value in parentheses, here nothing.
    TbsTitulo semNumero = TituloBoleto({{"NN", ""}});
    EXPECT_EQ(MensagemDe([&] { semNumero.GerarPDF("I", "A", mensagens); }), "Nosso Número em branco ou Inválido ()!");
    EXPECT_TRUE(pasta_.Arquivos().empty());

    // A folder in the file's place: the save fails and leaves nothing behind.
    TbsTitulo t = TituloBoleto();
    // The fixed clock makes the file name predictable, so a folder can be put in its place
    // beforehand. A regular file cannot replace it, which forces the failure at the save and not
    // earlier in the fill.
    fs::create_directory(pasta_ / "Tit12345678NF471120022025140509.pdf");
    EXPECT_THROW(t.GerarPDF("I", "A", mensagens), rtl::Exception);
    // The folder put there by the test is the one remaining entry, so no half-written file under
    // another name stays behind either.
    EXPECT_EQ(pasta_.Arquivos(), std::vector<std::string>{"Tit12345678NF471120022025140509.pdf"});
    EXPECT_TRUE(fs::is_directory(pasta_ / "Tit12345678NF471120022025140509.pdf"));
    // The call asked for printing with "I", but the exception leaves GerarPDF before that, so a
    // slip that could not be saved is not printed.
    EXPECT_TRUE(Spool().empty());
}

TEST_F(BoletoSaida, PdfHasOnePageOrTwoByThePartsPrinted)
{
    // Three parts fit on one page. Only with both optional parts switched on does the slip need a
    // second page.
    struct {
        TImprimeComprovanteEntrega Entrega;
        TImprimeFichaRegistro Ficha;
        int Paginas;
    } casos[] = {{aNao, tNao, 1}, {aSim, tNao, 1}, {aNao, tSim, 1}, {aSim, tSim, 2}};
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto();
        t.ImprimeComprovanteEntrega = c.Entrega;
        t.ImprimeFichaRegistro = c.Ficha;
        rtl::TStringList mensagens;
        const std::string caminho = t.GerarPDF("", "A", mensagens);
        EXPECT_EQ(Paginas(caminho), c.Paginas);
        std::string saida;
        // With a page range pdfinfo prints one size line per page, and the loop below counts the
        // A4 ones. The second page must have the same size as the first, so the count has to equal
        // the number of pages.
        ExecutarComando("pdfinfo -f 1 -l 2 '" + caminho + "'", saida);
        std::size_t a4 = 0;
        for (std::size_t i = saida.find("595.276 x 841.89"); i != std::string::npos; i = saida.find("595.276 x 841.89", i + 1))
            ++a4;
        EXPECT_EQ(a4, static_cast<std::size_t>(c.Paginas)) << saida;
        const std::string texto = TextoPdf(caminho);
        EXPECT_EQ(texto.find("Comprovante de Entrega") != std::string::npos, c.Entrega == aSim);
        EXPECT_EQ(texto.find("Ficha de Registro") != std::string::npos, c.Ficha == tSim);
        // Title numbers and clock are the same in each case, so each PDF gets the same path.
        // Removing it keeps a later case from passing on the file of an earlier one.
        fs::remove(caminho);
    }
}

TEST_F(BoletoSaida, BarCodeOfThePdfIsReadBackByEveryLayout)
{
    struct {
        TCampos Campos;
        bool Todas;
        // Counted from 1, as BarrasDoPdf takes it. With both optional parts the compensation slip
        // moves to page 2, so the bar code must be looked for there.
        int PaginaFicha;
    } casos[] = {
        {{{"Banco", "341"}}, false, 1},
        {{{"Banco", "001"}}, true, 2},
        {{{"Banco", "104"}}, false, 1},
        {{{"Banco", "021"}}, false, 1},
        {{{"Banco", "399"}, {"CobrancaRegistrada", "0"}}, false, 1},
    };
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto(c.Campos);
        // One case prints the optional parts as well, so the bar code is also read from a second
        // page and not just from the first.
        if (c.Todas) {
            t.ImprimeComprovanteEntrega = aSim;
            t.ImprimeFichaRegistro = tSim;
        }
        const std::string codigo = TbsTitulo(t).CodigoBarra().Codigo;
        rtl::TStringList mensagens;
        const std::string caminho = t.GerarPDF("", "A", mensagens);
        // Compares the digits decoded from the rendered pixels with the ones computed from the
        // title, so a bar picture that is scaled badly or overdrawn fails even when the PDF's text
        // is right.
        EXPECT_EQ(BarrasDoPdf(caminho, c.PaginaFicha, pasta_ / "pagina"), codigo) << c.Campos[0].second;
        EXPECT_NE(TextoPdf(caminho).find(TbsTitulo(t).CodigoBarra().LinhaDigitavel()), std::string::npos);
        fs::remove(caminho);
    }
}

TEST_F(BoletoSaida, GerarPdfThenPrintsOrPreviews)
{
    TbsTitulo t = TituloBoleto();
    rtl::TStringList mensagens;
    // The whole word works like the "I" used in other tests. No scripted interaction exists yet at
    // this point, so this path has to print without asking anything.
    t.GerarPDF("Imprimir", "A", mensagens);
    ASSERT_EQ(Spool().size(), 1u);
    EXPECT_EQ(Paginas(Spool()[0]), 1);

    ui::TScriptedInteraction script;
    int previas = 0;
    // The handler stands in for the user while the window is modal. It must set a modal result, as
    // that is what ends the window and lets GerarPDF return.
    script.OnModal("TbsPreviewBoleto", [&](ui::TForm& f) {
        ++previas;
        EXPECT_EQ(static_cast<TbsPreviewBoleto&>(f).Modelo.PageCount(), 1);
        f.SetModalResult(ui::mrOk);
    });
    t.GerarPDF("V", "A", mensagens);
    EXPECT_EQ(previas, 1);
    // Any other text, or none, just writes the file: the spool still holds the one job of the
    // first call.
    t.GerarPDF("x", "A", mensagens);
    t.GerarPDF("", "A", mensagens);
    EXPECT_EQ(Spool().size(), 1u);
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(BoletoSaida, PdfPrinterIsChosenUnlessTheCallerSaysOtherwise)
{
    const std::string registro = ImpressorasFalsas();
    TbsTitulo t = TituloBoleto();
    rtl::TStringList mensagens;
    // The second argument decides the printer. With "B" the PDF printer is searched for and used,
    // with "A" the job goes to the default, Laser, and so does the plain Imprimir. The log shows
    // the three jobs in that order.
    t.GerarPDF("I", "B", mensagens);
    t.GerarPDF("I", "A", mensagens);
    t.Imprimir();
    EXPECT_EQ(LerArquivo(registro), "Microsoft Print to PDF\nLaser\nLaser\n");
}

TEST_F(BoletoSaida, SelecionarImpressoraPdf)
{
    // A printer counts as a PDF printer when its name contains "pdf" in either case. The first one
    // in list order wins, so cups-pdf comes before Microsoft Print to PDF. Without a match, or
    // with no printers at all, the name set before the call stays.
    struct {
        std::vector<std::string> Impressoras;
        std::string Padrao;
        std::string Antes;
        std::string Depois;
    } casos[] = {
        {{"Laser", "HP Jato"}, "Laser", "", ""},
        {{"Laser", "HP Jato"}, "Laser", "HP Jato", "HP Jato"},
        {{"Laser", "cups-pdf", "Microsoft Print to PDF"}, "Laser", "", "cups-pdf"},
        {{"Laser", "cups-pdf"}, "Laser", "cups-pdf", "cups-pdf"},
        {{"PDF24", "Laser"}, "PDF24", "", ""},  // already the default printer
        {{}, "", "Laser", "Laser"},
    };
    TbsTitulo t = TituloBoleto();
    for (const auto& c : casos) {
        // SetUp left UseCups off, so the printers come from these two settings and each case can
        // bring its own list and default.
        report::PrinterSettings().ConfiguredPrinters = c.Impressoras;
        report::PrinterSettings().ConfiguredDefault = c.Padrao;
        report::TReport r;
        r.PrinterName = c.Antes;
        t.SelecionarImpressoraPDF(r);
        EXPECT_EQ(r.PrinterName, c.Depois) << c.Antes;
    }
}

TEST_F(BoletoSaida, VisualizarShowsThePagesInThePreviewWindow)
{
    // Declared before the title is shown, so the window opened by Visualizar meets the script and
    // not a real user interface.
    ui::TScriptedInteraction script;
    TbsTitulo t = TituloBoleto();
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    // The handler runs inside Visualizar, so its checks see the live window. The clicks follow a
    // user's path: next page, save, print, close. B_Fechar ends the modal loop, so no modal result
    // is set here.
    script.OnModal("TbsPreviewBoleto", [&](ui::TForm& f) {
        auto& p = static_cast<TbsPreviewBoleto&>(f);
        EXPECT_EQ(p.Caption(), " Cobrança - NF4711  Banco Itaú S.A. - Sacado: Açougue São José");
        EXPECT_EQ(std::tuple(p.Left(), p.Top(), p.Width(), p.Height()), std::tuple(0, 0, 500, 500));
        EXPECT_EQ(p.Modelo.ZoomSetting(), report::zsWholePage);
        EXPECT_EQ(p.Modelo.PageCount(), 2);
        EXPECT_EQ(p.L_Pagina->Caption(), "Página 1 de 2");
        // The page number in the model and the caption must move together, so both are read again
        // after the click.
        p.B_Proxima->Click();
        EXPECT_EQ(p.Modelo.AbsolutePageNo(), 2);
        EXPECT_EQ(p.L_Pagina->Caption(), "Página 2 de 2");
        p.B_Salvar->Click();
        p.B_Imprimir->Click();
        p.B_Fechar->Click();
    });
    // Answers for the save and print dialogs are queued before Visualizar, because the buttons
    // that ask for them are clicked while that call is still running.
    script.ChooseFile(pasta_ / "salvo.pdf");
    script.ChoosePrinter(true);
    t.Visualizar();
    // The windows shown are recorded by the form's name, PreviewBoleto, while handlers are
    // registered by its class, TbsPreviewBoleto.
    EXPECT_EQ(script.ModalShows(), std::vector<std::string>{"PreviewBoleto"});
    EXPECT_EQ(Paginas(pasta_ / "salvo.pdf"), 2);
    EXPECT_EQ(script.FileRequests().at(0).DefaultExt, "pdf");
    ASSERT_EQ(Spool().size(), 1u);

    // The unregistered layout opens with the platform's defaults.
    TbsTitulo cnr = TituloBoleto({{"Banco", "399"}, {"CobrancaRegistrada", "0"}});
    // A new handler is registered for the second window. Unlike the general layout's 500 by 500
    // window with whole-page zoom, this one opens maximised at 100 percent.
    script.OnModal("TbsPreviewBoleto", [&](ui::TForm& f) {
        EXPECT_EQ(f.WindowState(), ui::TWindowState::wsMaximized);
        EXPECT_EQ(static_cast<TbsPreviewBoleto&>(f).Modelo.ZoomPercentage(), 100);
        f.SetModalResult(ui::mrCancel);
    });
    cnr.Visualizar();
    EXPECT_EQ(script.Pending(), 0);

    // A failing fill shows no window.
    TbsTitulo semNumero = TituloBoleto({{"NN", "0"}});
    // No handler is registered for this call. The fill refuses the nosso número "0" first, so the
    // exception comes out before a window is created.
    EXPECT_THROW(semNumero.Visualizar(), rtl::Exception);
}

TEST_F(BoletoSaida, ImprimirSendsOneCopyOfEveryPage)
{
    TbsTitulo t = TituloBoleto();
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.Imprimir();
    // Both pages arrive as one job: a single spool file that holds 2 pages, not one file per page
    // or per copy.
    ASSERT_EQ(Spool().size(), 1u);
    EXPECT_EQ(Paginas(Spool()[0]), 2);
}

TEST_F(BoletoSaida, ImagemBoletoIsTheFirstPageOfTheGeneralLayout)
{
    // Bank 104 has a layout of its own, which makes this title tell the two apart: the picture
    // still has to match the general layout.
    TbsTitulo t = TituloBoleto({{"Banco", "104"}});
    const TMonoBitmap imagem = t.ImagemBoleto();
    // This is A4 at 96 pixels per inch: 210 mm gives 793.7 and 297 mm gives 1122.5, rounded up to
    // whole pixels.
    ASSERT_EQ(imagem.Width(), 794);
    ASSERT_EQ(imagem.Height(), 1123);
    EXPECT_EQ(BarrasDaImagem(imagem), TbsTitulo(t).CodigoBarra().Codigo);

    // The general layout whatever the bank, drawn in one bit per pixel.
    std::unique_ptr<TBoleto> geral = CriarBoletoPreenchido(t, true);
    // The page is rendered again in full tones and compared pixel by pixel. A luminance under 128
    // must be a black pixel in the one-bit picture; diferentes counts the disagreements.
    auto pagina = report::RenderPage(geral->Prepare().Pages[0]);
    const std::vector<std::uint8_t> lum = Luminancia(*pagina);
    int diferentes = 0;
    for (int y = 0; y < 1123; ++y)
        for (int x = 0; x < 794; ++x)
            diferentes += (lum[static_cast<std::size_t>(y) * 794 + x] < 128) != imagem.Pixel(x, y);
    EXPECT_EQ(diferentes, 0);
}

TEST_F(BoletoSaida, ImagemFichaCompensacaoCutsWhereTheSlipWasLaidOut)
{
    struct {
        TImprimeComprovanteEntrega Entrega;
        TImprimeFichaRegistro Ficha;
        int Pagina;  // of the compensation slip
        // The slip's top lies at row 386, 725, 573 or 19 depending on the parts above it, and the
        // cut starts 5 rows higher: 381, 720, 568 and 14.
        int Corte;   // 5 rows above the slip
    } casos[] = {{aNao, tNao, 0, 381}, {aNao, tSim, 0, 720}, {aSim, tNao, 0, 568}, {aSim, tSim, 1, 14}};
    for (const auto& c : casos) {
        TbsTitulo t = TituloBoleto();
        t.ImprimeComprovanteEntrega = c.Entrega;
        t.ImprimeFichaRegistro = c.Ficha;
        const TMonoBitmap ficha = t.ImagemFichaCompensacao();
        ASSERT_EQ(ficha.Width(), 794);
        // The picture runs from the cut to the bottom of the page, so its height depends on the
        // parts printed: 1123 - 381 = 742 rows for a slip without optional parts.
        ASSERT_EQ(ficha.Height(), 1123 - c.Corte) << c.Entrega << c.Ficha;

        // The page's columns 35 to 761 from the cut down, stretched over the
        // width: the whole compensation slip, bar code included.
        std::unique_ptr<TBoleto> geral = CriarBoletoPreenchido(t, true);
        auto pagina = report::RenderPage(geral->Prepare().Pages.at(static_cast<std::size_t>(c.Pagina)));
        const std::vector<std::uint8_t> lum = Luminancia(*pagina);
        int diferentes = 0, pretos = 0;
        for (int y = 0; y < ficha.Height(); ++y)
            for (int x = 0; x < 794; ++x) {
                // Maps 794 target columns onto 727 source columns. Column 0 reads 35, and column
                // 793 reads 35 + 726 = 761. The product comes before the integer division,
                // otherwise x / 794 would be 0 for each column.
                const int sx = 35 + x * 727 / 794;
                const bool preto = lum[static_cast<std::size_t>(c.Corte + y) * 794 + sx] < 128;
                diferentes += preto != ficha.Pixel(x, y);
                pretos += preto;
            }
        EXPECT_EQ(diferentes, 0) << c.Entrega << c.Ficha;
        // Two blank pictures would also agree in each pixel, so a minimum of black pixels proves
        // that the slip is really there.
        EXPECT_GT(pretos, 10000);
        // Above the slip's first rule the cut is white.
        for (int x = 0; x < 794; ++x) ASSERT_FALSE(ficha.Pixel(x, 0)) << x;
        // The bar code lies inside the cut, read in the page it was cut from.
        std::vector<std::uint8_t> abaixo(lum.begin() + static_cast<std::ptrdiff_t>(c.Corte) * 794, lum.end());
        EXPECT_EQ(LerBarras(abaixo, 794, ficha.Height()), TbsTitulo(t).CodigoBarra().Codigo);
    }
}

// A word of a PDF page as pdftotext -bbox places it, in points.
struct TPalavra {
    // Left, top, right and bottom edge; the vertical values grow downwards from the top of the
    // page.
    double X0, Y0, X1, Y1;
    std::string Texto;
};

// Returns the words in the order pdftotext lists them. If the command fails, the failure is
// reported and the list is normally empty, so callers assert that it is not before looping over
// it.
std::vector<TPalavra> PalavrasPdf(const std::string& arquivo)
{
    std::string saida;
    EXPECT_EQ(ExecutarComando("pdftotext -bbox -enc UTF-8 '" + arquivo + "' -", saida), 0) << arquivo;
    std::vector<TPalavra> palavras;
    // The raw string needs its own delimiter because the pattern contains a closing parenthesis
    // followed by a quote, which would end a plain one. The regex is a named object since the
    // iterators keep a pointer to it.
    const std::regex palavra(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    for (auto it = std::sregex_iterator(saida.begin(), saida.end(), palavra); it != std::sregex_iterator(); ++it)
        palavras.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                            (*it)[5]});
    return palavras;
}

// Long texts stay in their fixed boxes, wrapped at spaces and cut to the
// lines the box holds, in every layout: no word of them lies over another
// word of the page. Unset dates print blank, and the guarantor shows the
// CNPJ mask whatever its kind.
TEST_F(BoletoSaida, LongTextsStayInTheirBoxesAndUnsetDatesPrintBlank)
{
    const std::vector<TCampos> layouts = {
        {{"Banco", "341"}},
        {{"Banco", "104"}},
        {{"Banco", "021"}},
        {{"Banco", "399"}, {"CobrancaRegistrada", "0"}},
        {{"Banco", "748"}, {"CobrancaRegistrada", "0"}},
    };
    // Words from the payee's name, the payer's street and the complement, in upper case as the
    // slip prints them. They are plain ASCII, so they can be compared directly with the words read
    // back.
    const std::set<std::string> longas = {"NOBRES", "DERIVADOS", "IMPORTACAO", "EXPORTACAO", "BRIGADEIRO",
                                          "CONJUNTO", "TORRE", "NORTE"};
    for (const TCampos& campos : layouts) {
        TbsTitulo t = TituloBoleto(campos);
        t.Cedente.Nome = "Frigorifico Exemplo de Carnes Nobres e Derivados Industria Comercio Importacao e Exportacao";
        t.Sacado.Endereco.Rua = "Avenida Brigadeiro Faria Lima da Cidade de Sao Paulo Capital";
        t.Sacado.Endereco.Numero = "1234567";
        t.Sacado.Endereco.Complemento = "Conjunto 1501 Bloco B Torre Norte";
        // Zero is the unset date, which as a date value would be 30/12/1899. The search for that
        // text below proves that it is not printed as a real date.
        t.DataVencimento = 0;
        t.DataDocumento = 0;
        t.SacadoAvalista.Nome = "Garantidora Ltda";
        t.SacadoAvalista.NumeroCPFCGC = "12345678000195";
        rtl::TStringList mensagens;
        const std::string pdf = t.GerarPDF("X", "A", mensagens);
        const std::vector<TPalavra> palavras = PalavrasPdf(pdf);
        ASSERT_FALSE(palavras.empty()) << campos[0].second;
        for (const TPalavra& a : palavras) {
            // A word cut off because its box is full is simply not in the list. Only words that
            // did print are checked for overlap.
            if (!longas.count(a.Texto)) continue;
            for (const TPalavra& b : palavras) {
                if (&a == &b) continue;
                // Rows that touch share a point or so; text over text shares more.
                const double x = std::min(a.X1, b.X1) - std::max(a.X0, b.X0);
                // The overlap is the smaller far edge minus the larger near edge, and it is
                // negative when the words are apart. Words spanning 10 to 50 and 45 to 80 share 50
                // - 45 = 5. Both directions must exceed their limit to count as a collision.
                const double y = std::min(a.Y1, b.Y1) - std::max(a.Y0, b.Y0);
                EXPECT_FALSE(x > 0.5 && y > 1.5) << campos[0].second << ": " << a.Texto << " over " << b.Texto;
            }
        }
        const std::string texto = TextoPdf(pdf);
        EXPECT_EQ(texto.find("30/12/1899"), std::string::npos) << campos[0].second;
        // The guarantor's kind is never set in this test, yet the 14 digits come out with the CNPJ
        // mask.
        EXPECT_NE(texto.find("CNPJ: 12.345.678/0001-95"), std::string::npos) << campos[0].second;
        fs::remove(pdf);
    }
}

// A letter in a number field of a slip is refused naming the field and the
// title, and no file is written.
TEST_F(BoletoSaida, ALetterInANumberFieldIsRefusedNamingTheField)
{
    // Each case puts the letter in another field. The message must quote the field's name and its
    // value as given, so the user can find the wrong entry.
    const std::vector<std::pair<TCampos, std::string>> casos = {
        {{{"Banco", "001"}, {"NN", "1234A678"}}, "Campo NossoNumero com valor '1234A678'"},
        {{{"Banco", "341"}, {"Cart", "1A9"}}, "Campo Carteira com valor '1A9'"},
        {{{"Banco", "237"}, {"Ag", "12A4"}}, "Campo CodigoAgencia com valor '12A4'"},
    };
    for (const auto& [campos, campo] : casos) {
        TbsTitulo t = TituloBoleto(campos);
        t.SeuNumero = "PED-7";
        rtl::TStringList mensagens;
        // The second half of the message identifies the title by both of its numbers. In the first
        // case the nosso número quoted there is itself the refused value.
        EXPECT_EQ(MensagemDe([&] { t.GerarPDF("X", "A", mensagens); }),
                  campo + " não numérico no código de barras - Nosso número: " + t.NossoNumero + " / Seu número: PED-7")
            << campos[0].second;
        EXPECT_TRUE(pasta_.Arquivos().empty()) << campos[0].second;
    }
}

TEST_F(BoletoSaida, ZboletoPdfAndPng)
{
    // The title is read from a file by a separate program, so this covers the path from JSON to
    // slip that the other tests skip by building the title in code.
    const std::string titulo = pasta_ / "titulo.json";
    std::ofstream(titulo) << R"({
        "Cedente": {"Nome": "Frigorífico Exemplo", "CodigoCedente": "12345", "DigitoCodigoCedente": "6",
                    "ContaBancaria": {"Banco": {"Codigo": "341"}, "CodigoAgencia": "57", "NumeroConta": "12345"}},
        "Sacado": {"Nome": "Açougue Central"},
        "Carteira": "109", "NossoNumero": "12345678", "NumeroDocumento": "77",
        "DataVencimento": "03/07/2000", "ValorDocumento": 123.45, "Instrucoes": ["Não receber após o vencimento"]})";
    const std::string zboleto = std::string(ZEPRA_BINARY_DIR) + "/bin/zboleto";
    std::string saida;
    // The command is another process and does not see the folder set in this one, so TMPDIR points
    // it there. Errors are merged into the output to appear in the failure message.
    ASSERT_EQ(ExecutarComando("TMPDIR='" + pasta_.Caminho().string() + "' " + zboleto + " pdf '" + titulo + "' 2>&1", saida), 0)
        << saida;
    ASSERT_FALSE(saida.empty());
    // The command prints the path and a line break; the last character is dropped to get the bare
    // path. The assertion before it keeps size() - 1 from wrapping around on empty output.
    const std::string pdf = saida.substr(0, saida.size() - 1);
    EXPECT_EQ(fs::path(pdf).parent_path(), pasta_.Caminho());
    // Only the start of the name can be compared, the two numbers 12345678 and 77. The command
    // runs on the real clock, so the date and time behind them are not known here.
    EXPECT_EQ(fs::path(pdf).filename().string().rfind("Tit1234567877", 0), 0u) << pdf;
    const std::string texto = TextoPdf(pdf);
    // The last group is the due date factor 1000, which stands for 03/07/2000, followed by the
    // amount 123.45 as 0000012345. The agency 57 is filled up to 0057.
    EXPECT_NE(texto.find("34191.09123 34567.800056 71234.570001 2 10000000012345"), std::string::npos);
    EXPECT_NE(texto.find("AÇOUGUE CENTRAL"), std::string::npos);
    EXPECT_NE(texto.find("Não receber após o vencimento"), std::string::npos);

    const std::string png = pasta_ / "boleto.png";
    ASSERT_EQ(ExecutarComando(zboleto + " png '" + titulo + "' '" + png + "' 2>&1", saida), 0) << saida;
    auto figura = report::TPicture::FromFile(png);
    EXPECT_EQ(figura->Width(), 794);
    EXPECT_EQ(figura->Height(), 1123);
    // The page has white around the bars, so the picture goes to the reader without an added
    // margin, unlike the one-bit picture in BarrasDaImagem.
    EXPECT_EQ(LerBarras(Luminancia(*figura), figura->Width(), figura->Height()),
              "34192100000000123451091234567800057123457000");

    // Without the title's file name the command ends with status 2, which tells wrong usage apart
    // from success.
    EXPECT_EQ(ExecutarComando(zboleto + " pdf 2>&1", saida), 2);
}

}  // namespace
