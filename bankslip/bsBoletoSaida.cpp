// Output of a title's bank slip: the preview window, printing, the PDF file
// in the temporary folder, the page picture and the compensation-slip
// picture, and the choice of a PDF printer. Each call builds and fills its
// own layout and frees it before returning.
#include "bankslip/bsBoletoSaida.h"

#include "bankslip/bsBoleto.h"
#include "bankslip/bsCobranca.h"
#include "platform/net/Shell.h"
#include "platform/report/Devices.h"
#include "platform/report/Render.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cmath>

using namespace rtl;

// ---------------------------------------------------------------------------
// Preview window

TbsPreviewBoleto::TbsPreviewBoleto(ui::TComponent* AOwner, TBoleto& ABoleto) : ui::TForm(AOwner), boleto_(ABoleto)
{
    SetDesignName("PreviewBoleto");
    SetCaption(ABoleto.Title);
    const TBoleto::TJanelaPreview& janela = ABoleto.JanelaPreview;
    // With Padrao the stored bounds are ignored. Otherwise the position mode is set to designed
    // first, so that the layout's Left, Top, Width and Height are the ones used.
    if (janela.Padrao) {
        SetWindowState(ui::TWindowState::wsMaximized);
        Modelo.SetZoomPercentage(100);
    } else {
        SetPosition(ui::TPosition::poDesigned);
        SetBounds(janela.Left, janela.Top, janela.Width, janela.Height);
        SetWindowState(ui::TWindowState::wsNormal);
        Modelo.SetZoomSetting(janela.AjustarPagina ? report::zsWholePage : report::zsPageWidth);
    }
    B_Primeira = Botao("B_Primeira", "|<", 0);
    B_Anterior = Botao("B_Anterior", "<", 30);
    B_Proxima = Botao("B_Proxima", ">", 60);
    B_Ultima = Botao("B_Ultima", ">|", 90);
    B_Imprimir = Botao("B_Imprimir", "Imprimir", 130);
    B_Salvar = Botao("B_Salvar", "Salvar", 210);
    B_Fechar = Botao("B_Fechar", "Fechar", 290);
    B_Fechar->SetModalResult(ui::mrOk);
    B_Fechar->SetCancel(true);
    B_Primeira->OnClick = UI_METHOD(B_PrimeiraClick);
    B_Anterior->OnClick = UI_METHOD(B_AnteriorClick);
    B_Proxima->OnClick = UI_METHOD(B_ProximaClick);
    B_Ultima->OnClick = UI_METHOD(B_UltimaClick);
    B_Imprimir->OnClick = UI_METHOD(B_ImprimirClick);
    B_Salvar->OnClick = UI_METHOD(B_SalvarClick);
    L_Pagina = new ui::TLabel(this);
    L_Pagina->SetName("L_Pagina");
    L_Pagina->SetParent(this);
    L_Pagina->SetBounds(370, 4, 120, 17);
    // L_Pagina has to exist by now, because MostrarPagina writes to it and SetReport may already
    // change the page. The direct call after SetReport fills the label even if no such event came.
    Modelo.OnPageChange = [this] { MostrarPagina(); };
    // The pages were laid out by the caller.
    Modelo.SetReport(&ABoleto, false);
    MostrarPagina();
}

// The form owns each button. A caption longer than two bytes gets a width of 75, the arrows 25,
// and ALeft has to allow for it: Imprimir at 130 ends at 205, 5 before Salvar.
ui::TButton* TbsPreviewBoleto::Botao(const std::string& ANome, const std::string& ATexto, int ALeft)
{
    auto* b = new ui::TButton(this);
    b->SetName(ANome);
    b->SetParent(this);
    b->SetCaption(ATexto);
    b->SetBounds(ALeft, 0, ATexto.size() > 2 ? 75 : 25, 25);
    return b;
}

void TbsPreviewBoleto::MostrarPagina()
{
    L_Pagina->SetCaption(Format("Página %d de %d", Modelo.AbsolutePageNo(), Modelo.PageCount()));
}

void TbsPreviewBoleto::B_PrimeiraClick(ui::TObject*) { Modelo.FirstPage(); }
void TbsPreviewBoleto::B_AnteriorClick(ui::TObject*) { Modelo.PriorPage(); }
void TbsPreviewBoleto::B_ProximaClick(ui::TObject*) { Modelo.NextPage(); }
void TbsPreviewBoleto::B_UltimaClick(ui::TObject*) { Modelo.LastPage(); }

// The printer and copies chosen are written back to the slip, so a second print from the same
// window starts from the last choice. A count of 0 or less becomes one copy.
void TbsPreviewBoleto::B_ImprimirClick(ui::TObject*)
{
    ui::TPrintRequest pedido;
    pedido.PrinterName = boleto_.PrinterName;
    pedido.Copies = boleto_.Copies;
    pedido.MinPage = 1;
    pedido.MaxPage = Modelo.PageCount();
    if (!ui::Application->Interaction().ChoosePrinter(pedido)) return;
    boleto_.PrinterName = pedido.PrinterName;
    boleto_.Copies = std::max(1, pedido.Copies);
    boleto_.PrintPrepared();
}

void TbsPreviewBoleto::B_SalvarClick(ui::TObject*)
{
    ui::TFileRequest pedido;
    pedido.Save = true;
    pedido.Title = "Salvar";
    pedido.Filter = boleto_.JanelaPreview.FormatoSalvar == "PDF" || boleto_.JanelaPreview.Padrao
                        ? "Arquivo PDF (*.pdf)|*.pdf"
                        : "Todos os arquivos|*.*";
    pedido.DefaultExt = "pdf";
    pedido.OverwritePrompt = true;
    if (!ui::Application->Interaction().ChooseFile(pedido) || pedido.FileName.empty()) return;
    report::RenderPdf(boleto_.PreparedPages(), pedido.FileName);
}

// ---------------------------------------------------------------------------
// The title's output operations

namespace {

// Lays the slip out only when it has no pages yet: GerarPDF comes here with its pages ready,
// Visualizar with a fresh slip. The window keeps a reference to ABoleto, which holds because
// ShowModal returns before the caller frees the slip.
void MostrarPreview(TBoleto& ABoleto)
{
    if (ABoleto.PreparedPages().PageCount() == 0) ABoleto.Prepare();
    auto janela = ui::MakeOwned<TbsPreviewBoleto>(nullptr, ABoleto);
    janela->ShowModal();
}

// Letters (ASCII and Latin) and digits of the text.
std::string LetrasEDigitos(const std::string& ATexto)
{
    std::u16string r;
    // In UTF-16 a Latin accented letter is one value. 0xD7 and 0xF7 are the multiplication and
    // division signs inside that range; surrogates lie above 0x24F and drop out. "12/345-6"
    // becomes "123456".
    for (char16_t c : Utf8ToUtf16(ATexto)) {
        const bool ascii = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool latina = c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
        if (ascii || latina) r += c;
    }
    return Utf16ToUtf8(r);
}

// A set pixel means dark. The weights add up to 1000, so lum stays within 0 to 255: pure red gives
// 255 * 299 / 1000 = 76 and is set, pure green gives 149 and stays clear.
TMonoBitmap Monocromatico(const report::TPicture& APagina)
{
    TMonoBitmap r(APagina.Width(), APagina.Height());
    for (int y = 0; y < APagina.Height(); ++y)
        for (int x = 0; x < APagina.Width(); ++x) {
            const std::uint32_t p = APagina.Pixel(x, y);
            const unsigned lum = (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
            if (lum < 128) r.SetPixel(x, y, true);
        }
    return r;
}

}  // namespace

std::string NomeArquivoPDFBoleto(const TbsTitulo& ATitulo, double AMomento)
{
    std::string digitos;
    for (char c : DateToStr(AMomento) + " " + TimeToStr(AMomento))
        if (c >= '0' && c <= '9') digitos += c;
    return "Tit" + LetrasEDigitos(ATitulo.NossoNumero) + LetrasEDigitos(ATitulo.NumeroDocumento) + digitos + ".pdf";
}

void TbsTitulo::Visualizar()
{
    std::unique_ptr<TBoleto> boleto = CriarBoletoPreenchido(*this);
    MostrarPreview(*boleto);
}

void TbsTitulo::Imprimir()
{
    std::unique_ptr<TBoleto> boleto = CriarBoletoPreenchido(*this);
    boleto->DeviceType = report::dtPrinter;
    boleto->ShowPrintDialog = false;
    boleto->Copies = 1;
    boleto->Print();
}

// Writes the PDF first, whatever Operacao is, and then may add a second output from the same
// prepared pages. Only the first character counts, in upper case: "I" prints one copy, "V" opens
// the preview, and anything else, empty included, adds nothing.
std::string TbsTitulo::GerarPDF(const std::string& Operacao, const std::string& OrigemGeracao,
                                rtl::TStrings& MensagemInstrucao)
{
    const std::string arquivo = net::TempFolder() + NomeArquivoPDFBoleto(*this, Now());
    std::unique_ptr<TBoleto> boleto = CriarBoletoPreenchido(*this);

    const rtl::TStringList& linhas = boleto->Memo("txtInstrucoes").Lines;
    MensagemInstrucao.Clear();
    for (int i = 0; i < linhas.Count(); ++i) MensagemInstrucao.Add(linhas[i]);

    // The name chosen here stays on the slip, so PrintPrepared below works with it too. Origin "A"
    // keeps the printer the slip already had.
    if (OrigemGeracao != "A") SelecionarImpressoraPDF(*boleto);
    // Written under a temporary name and renamed: the file is whole or absent.
    report::RenderPdf(boleto->Prepare(), arquivo);

    const char operacao = Operacao.empty() ? '\0' : Operacao[0];
    if (operacao == 'I') {
        boleto->Copies = 1;
        boleto->PrintPrepared();
    } else if (operacao == 'V') {
        MostrarPreview(*boleto);
    }
    return arquivo;
}

int GerarPDFLote(const TbsTituloList& ATitulos, const std::string& AArquivo)
{
    report::TPreparedReport documento;
    for (int i = 0; i < ATitulos.Count(); ++i) {
        std::unique_ptr<TBoleto> boleto = CriarBoletoPreenchido(ATitulos[i]);
        // The page entries are copied into documento because the slip that owns them is freed at
        // the end of each pass. An empty list gives a document without pages and the result 0.
        const report::TPreparedReport& paginas = boleto->Prepare();
        if (i == 0) documento.Title = paginas.Title;
        documento.Pages.insert(documento.Pages.end(), paginas.Pages.begin(), paginas.Pages.end());
    }
    report::RenderPdf(documento, AArquivo);
    return documento.PageCount();
}

void TbsTitulo::SelecionarImpressoraPDF(report::TReport& ARelatorio)
{
    const report::TPrinterList impressoras = report::Printers();
    const std::string atual = ARelatorio.PrinterName.empty() ? impressoras.Default() : ARelatorio.PrinterName;
    // The first name holding "PDF" in any letter case wins. With "Laser" as default and "pdf
    // writer" also installed, an empty PrinterName becomes "pdf writer"; without a match the
    // report keeps its setting.
    for (const std::string& nome : impressoras.Names)
        if (AnsiUpperCase(nome).find("PDF") != std::string::npos) {
            if (nome != atual) ARelatorio.PrinterName = nome;
            return;
        }
}

TMonoBitmap TbsTitulo::ImagemBoleto()
{
    std::unique_ptr<TBoleto> boleto = CriarBoletoPreenchido(*this, true);
    const report::TPreparedReport& paginas = boleto->Prepare();
    return Monocromatico(*report::RenderPage(paginas.Pages.front(), report::ScreenPixelsPerInch));
}

TMonoBitmap TbsTitulo::ImagemFichaCompensacao()
{
    std::unique_ptr<TBoleto> boleto = CriarBoletoPreenchido(*this, true);
    const report::TPreparedReport& paginas = boleto->Prepare();
    // The page and row where the compensation slip was laid out (its band is
    // painted, so the page records its box); the cut starts 5 rows above it,
    // as the cut of the page picture always did for the slip it was made for.
    std::size_t pagina = 0;
    double topo = 0;
    bool achou = false;
    // The break leaves only the inner loop; achou stops the page loop, so the first page with a
    // painted bandDetalhe wins.
    for (std::size_t i = 0; i < paginas.Pages.size() && !achou; ++i)
        for (const report::TDrawItem* item : paginas.Pages[i].ItemsOf("bandDetalhe"))
            if (const auto* fundo = std::get_if<report::TDrawShape>(&item->Item)) {
                pagina = i;
                topo = fundo->Box.Top;
                achou = true;
                break;
            }
    if (!achou) throw Exception("A ficha de compensação não foi impressa");
    const TMonoBitmap p = Monocromatico(*report::RenderPage(paginas.Pages[pagina], report::ScreenPixelsPerInch));

    const int W = p.Width();
    const int H = p.Height();
    // Converts points to pixels: at 96 pixels per inch a top of 540 points is row 720, and the cut
    // falls on 715. A slip less than 5 rows from the page top is cut at 0, not at a negative row.
    const int corte = std::max(0, static_cast<int>(std::lround(topo / report::PointsPerInch * report::ScreenPixelsPerInch)) - 5);
    // The columns 35 to 761 of the page are stretched over the whole width.
    const int esquerda = 35, direita = 762;
    TMonoBitmap r(W, H - corte);
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < W; ++x) {
            // Rows are copied one to one, only columns are scaled. With W = 794, x = 0 reads
            // column 35, x = 397 reads 35 + 363 = 398 and x = 793 reads 761. The page has to be at
            // least 762 pixels wide for sx to stay inside it.
            const int sx = esquerda + static_cast<int>(static_cast<long long>(x) * (direita - esquerda) / W);
            if (p.Pixel(sx, corte + y)) r.SetPixel(x, y, true);
        }
    return r;
}
