// The general slip layout TBoleto: its page, its four parts and their design
// (captions, data fields, rules, cut lines, logos, the bar-code picture), the
// building blocks the variant layouts share, and the layout selection rule.
#include "bankslip/bsBoleto.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsBoletoDesenho.h"
#include "bankslip/bsCobranca.h"
#include "platform/report/TextMetrics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace bsDesenho;
using report::TBand;

// ---------------------------------------------------------------------------
// Logos

namespace {

// Boxes are laid out in screen pixels, while fonts and measured text are in points. A box side is
// multiplied by this factor before it is compared with a text extent; comparing the raw numbers
// would mix the two units.
constexpr double PontosPorPixel = report::PointsPerInch / report::ScreenPixelsPerInch;

// The largest bold size (from 14 pt down, by half points) at which the text
// fits the box; measured once per text and box.
double TamanhoQueCabe(const std::string& texto, double larguraPt, double alturaPt)
{
    // One map per thread, so no lock is needed; entries stay for the life of the thread. The key
    // holds everything that varies in the measurement. The font is built here and differs only in
    // size, so if it ever came from the caller, its attributes would have to join the key.
    thread_local std::map<std::tuple<std::string, double, double>, double> medidos;
    auto chave = std::make_tuple(texto, larguraPt, alturaPt);
    if (auto it = medidos.find(chave); it != medidos.end()) return it->second;
    report::TFont fonte;
    fonte.Bold = true;
    double tamanho = 14;
    // Tries 14, 13.5, 14 minus further half points, down to 4.5. When none of these fits, the loop
    // ends with 4, which is returned without being measured, so very long names or tiny boxes
    // still get a size.
    for (; tamanho > 4; tamanho -= 0.5) {
        fonte.Size = tamanho;
        report::TTextExtent e = report::MeasureText(texto, fonte, larguraPt, true);
        // The width is checked as well as the height because wrapping only breaks at spaces: a
        // single long word can stay on one line, pass the height test and still be wider than the
        // box.
        if (e.Height <= alturaPt && e.Width <= larguraPt) break;
    }
    medidos[chave] = tamanho;
    return tamanho;
}

// The lines of the text, wrapped at spaces in the box, that the box holds
// whole (at least the first): a line the box would cut in half would show
// as marks over the next row.
void LinhasQueCabem(report::TCustomText& ATexto, std::string& ALegenda)
{
    if (ALegenda.empty()) return;
    const double largura = ATexto.Width * PontosPorPixel;
    const double altura = ATexto.Height * PontosPorPixel;
    // A text that fits is left exactly as it came, including its own line breaks. Only a text that
    // is too high goes through the costlier line splitting below.
    if (report::MeasureText(ALegenda, ATexto.Font, largura, true).Height <= altura) return;
    const std::vector<std::string> linhas = report::BreakLines(ALegenda, ATexto.Font, largura, true);
    // Number of whole lines in the box: a height of 25 with lines of 10 gives 2.5, so 2 lines. The
    // small addition keeps a box of exactly two lines from becoming 1 when the division yields
    // 1.9999999. The lower bound of 1 keeps the first line even in a box lower than one line,
    // where the floor would be 0 and the text would vanish.
    const auto cabem = static_cast<std::size_t>(std::max(1.0, std::floor(altura / report::LineHeight(ATexto.Font) + 1e-6)));
    std::string texto;
    // The breaks found by the measurement are written into the text as hard line breaks, so the
    // kept lines stay divided as they were counted.
    for (std::size_t i = 0; i < linhas.size() && i < cabem; ++i) texto += (i ? "\n" : "") + linhas[i];
    ALegenda = texto;
}

// Falls back to the bank code when no class is registered, so the logo still has a text to show.
// The bank instance lives only for this call; the name is copied out through Trim before it is
// destroyed.
std::string NomeMarca(const std::string& codigo)
{
    std::unique_ptr<TbsClasseBanco> banco = CriarClasseBanco(codigo);
    return banco ? rtl::Trim(banco->GetNomeBanco()) : codigo;
}

}  // namespace

// A logo here is text: the bank's name in bold, centred in a white box. The font size is not fixed
// at construction but worked out when the logo prints.
TLogoBanco::TLogoBanco()
{
    Alignment = report::taCenter;
    WordWrap = true;
    // Opaque, unlike the labels made by Rotulo: the logo shares its place with the bank name box,
    // and without a ground of its own both texts would show through each other.
    Transparent = false;
    Color = report::clWhite;
    Font.Bold = true;
    // The size is worked out at print time because caption and box are set after this constructor
    // and may be changed again by helpers such as Mover. The handler captures nothing and takes
    // the logo from its argument; the static_cast holds because the handler is installed only on a
    // TLogoBanco. Do not copy it to another kind of component. Hidden or empty logos skip the
    // measuring.
    OnPrint = [](report::TPrintable& p) {
        auto& logo = static_cast<TLogoBanco&>(p);
        if (logo.Visible && !logo.Caption.empty())
            logo.Font.Size = TamanhoQueCabe(logo.Caption, logo.Width * PontosPorPixel,
                                            logo.Height * PontosPorPixel);
    };
}

// ---------------------------------------------------------------------------
// Building blocks

namespace bsDesenho {

// The run of blanks leaves room for the cheque number, so its length is part of the design. On the
// payer's receipt this line stands at y 310 and is followed by lblRecebidoComChequeB and
// lblRecebidoComChequeC at 319 and 328, which complete the notice.
const char* const TextoRecebidoComCheque =
    "Recebimento através do cheque núm.                             do banco";

// Common maker of the design's labels; the name box and code box start from it too. The band keeps
// the component and the returned reference lets the caller adjust it further. The name is the
// handle by which Mover, Remover and TBoleto::Rotulo find the label later, so it should not be
// used twice in one report.
report::TLabel& Rotulo(TBand& ABanda, const std::string& ANome, TCaixa ACaixa, double AFonte,
                       const std::string& ATexto, report::TAlignment AAlinhamento, bool ANegrito)
{
    auto& l = ABanda.Add<report::TLabel>(ANome);
    l.SetBounds(ACaixa.X, ACaixa.Y, ACaixa.W, ACaixa.H);
    l.Font.Name = "Arial";
    l.Font.Size = AFonte;
    l.Font.Bold = ANegrito;
    l.Alignment = AAlinhamento;
    // A fixed box: a longer text is wrapped at spaces and clipped to it
    // instead of running over the next column.
    l.AutoSize = false;
    l.WordWrap = true;
    l.OnGetText = LinhasQueCabem;
    // Drawn without a ground of their own: the page is white, and a label
    // box that reaches over a rule or a neighbouring text must not hide it.
    l.Transparent = true;
    l.Caption = ATexto;
    return l;
}

// Starts as an ordinary label and then gets its white ground back, so it covers what was drawn
// under it. The caption is the component's own name, a design placeholder to be replaced by the
// bank's name.
report::TLabel& CaixaNomeBanco(TBand& ABanda, const std::string& ANome, TCaixa ACaixa, double AFonte)
{
    report::TLabel& l = Rotulo(ABanda, ANome, ACaixa, AFonte, ANome, Cen, true);
    l.Transparent = false;
    l.Color = report::clWhite;
    return l;
}

// The bars beside the bank code are the left and right frame of this box, not separate rules, so
// moving the box moves them too. On S1 the box {136, 5, 84, 30} puts them at x 136 and 220, just
// before the heading that starts at 224.
report::TLabel& CaixaCodigoBanco(TBand& ABanda, const std::string& ANome, TCaixa ACaixa, double AFonte)
{
    report::TLabel& l = Rotulo(ABanda, ANome, ACaixa, AFonte, ANome, Cen, true);
    l.Frame.DrawLeft = true;
    l.Frame.DrawRight = true;
    return l;
}

// Unlike Rotulo, this sets no caption and does not install LinhasQueCabem, so a memo starts
// without a design text and its text is not cut to whole lines by that hook.
report::TMemo& Memo(TBand& ABanda, const std::string& ANome, TCaixa ACaixa, double AFonte,
                    bool AJustificado, report::TAlignment AAlinhamento)
{
    auto& m = ABanda.Add<report::TMemo>(ANome);
    m.SetBounds(ACaixa.X, ACaixa.Y, ACaixa.W, ACaixa.H);
    m.Font.Name = "Arial";
    m.Font.Size = AFonte;
    m.Alignment = AAlinhamento;
    m.Justify = AJustificado;
    m.Transparent = true;
    return m;
}

// A rule's name is its part and its coordinate, for example "linhaHS1_58" for the one at y 58 of
// S1. Changing a coordinate in the tables therefore also changes the name, and code that looks the
// rule up must follow. Two horizontal rules at the same y in one part would share a name; the
// tables below have no such pair.
std::string NomeLinhaH(const std::string& AParte, int Y) { return "linhaH" + AParte + "_" + std::to_string(Y); }
std::string NomeLinhaV(const std::string& AParte, int X) { return "linhaV" + AParte + "_" + std::to_string(X); }
std::string NomeCorte(const std::string& AParte) { return "corte" + AParte; }

namespace {

// A rule is a thin box of which only one side is drawn, chosen by the shape type. A rule that is
// not enabled is still added to the band and merely hidden, so it exists as a component without
// printing.
report::TShape& Regua(TBand& banda, const std::string& nome, TCaixa c, report::TShapeType tipo,
                      report::TPenStyle estilo, bool habilitada)
{
    auto& s = banda.Add<report::TShape>(nome);
    s.SetBounds(c.X, c.Y, c.W, c.H);
    s.Shape = tipo;
    s.Pen.Style = estilo;
    s.Visible = habilitada;
    return s;
}

}  // namespace

// Turns start and end into position and width: {156, 512, 717} from the S1 table becomes a box at
// x 512, y 156, 205 wide and 2 high, with the line on its top side. The suffix keeps a disabled
// rule's name apart from an enabled one at the same y, so a lookup by NomeLinhaH does not find the
// disabled one.
void LinhaH(TBand& ABanda, const std::string& AParte, int Y, int X1, int X2, bool AHabilitada)
{
    Regua(ABanda, NomeLinhaH(AParte, Y) + (AHabilitada ? "" : "_desabilitada"), {X1, Y, X2 - X1, 2},
          report::stTopLine, report::psSolid, AHabilitada);
}

// Same conversion turned upright: {512, 36, 252} becomes a box at x 512, y 36, 1 wide and 216
// high, drawn on its right side.
void LinhaV(TBand& ABanda, const std::string& AParte, int X, int Y1, int Y2, bool AHabilitada)
{
    Regua(ABanda, NomeLinhaV(AParte, X) + (AHabilitada ? "" : "_desabilitada"), {X, Y1, 1, Y2 - Y1},
          report::stRightLine, report::psSolid, AHabilitada);
}

// The name holds only the part, so a part has room for one cut line; a second would share its
// name. The fixed width of 721 reaches a little past the rules, which end at 716 or 717.
void Corte(TBand& ABanda, const std::string& AParte, int X, int Y)
{
    Regua(ABanda, NomeCorte(AParte), {X, Y, 721, 2}, report::stTopLine, report::psDot, true);
}

// No font size is set here because the logo's print handler chooses it. CodigoBanco keeps the
// brand the box was designed for apart from the caption, which may be a name or, without a bank
// class, the code itself.
TLogoBanco& Logo(TBand& ABanda, const std::string& ANome, const std::string& ACodigoBanco, TCaixa ACaixa)
{
    auto& l = ABanda.Add<TLogoBanco>(ANome);
    l.SetBounds(ACaixa.X, ACaixa.Y, ACaixa.W, ACaixa.H);
    l.Font.Name = "Arial";
    l.Font.Bold = true;
    l.CodigoBanco = ACodigoBanco;
    l.Caption = NomeMarca(ACodigoBanco);
    return l;
}

report::TImage& Imagem(TBand& ABanda, const std::string& ANome, TCaixa ACaixa)
{
    auto& i = ABanda.Add<report::TImage>(ANome);
    i.SetBounds(ACaixa.X, ACaixa.Y, ACaixa.W, ACaixa.H);
    // The picture is scaled to the box, whatever its own size. Smoothing is off because this
    // serves the bar code: blending pixels while scaling would turn the sharp edges between bars
    // and gaps into grey.
    i.Stretch = true;
    i.Smooth = false;
    return i;
}

namespace {

// Raises an error naming the missing component, so a misspelt or already removed name is reported
// at once instead of ending in a null pointer. The report is taken as const, yet the component
// returned can be changed; the layout helpers below rely on this.
report::TPrintable& Componente(const TBoleto& r, const std::string& nome)
{
    auto* p = r.Find<report::TPrintable>(nome);
    if (!p) throw rtl::Exception("O layout do boleto não tem o componente " + nome);
    return *p;
}

}  // namespace

// Replaces position and size together. Use MoverPara to keep the size and Redimensionar to keep
// the position. Coordinates are relative to the component's own band, which none of the three
// changes.
void Mover(const TBoleto& ARelatorio, const std::string& ANome, TCaixa ACaixa)
{
    Componente(ARelatorio, ANome).SetBounds(ACaixa.X, ACaixa.Y, ACaixa.W, ACaixa.H);
}

void MoverPara(const TBoleto& ARelatorio, const std::string& ANome, int X, int Y)
{
    report::TPrintable& p = Componente(ARelatorio, ANome);
    p.Left = X;
    p.Top = Y;
}

void Redimensionar(const TBoleto& ARelatorio, const std::string& ANome, int W, int H)
{
    report::TPrintable& p = Componente(ARelatorio, ANome);
    p.Width = W;
    p.Height = H;
}

// The component is asked for its band, so the caller needs only the name. Afterwards a lookup of
// that name raises the error of Componente, so anything that still addresses it must be removed or
// adapted as well.
void Remover(const TBoleto& ARelatorio, const std::string& ANome)
{
    report::TPrintable& p = Componente(ARelatorio, ANome);
    p.Band()->Remove(p);
}

void RemoverLogos(const TBoleto& ARelatorio)
{
    for (const auto& banda : ARelatorio.Bands()) {
        // Collected first and removed in a second loop: removing while walking Printables() would
        // change the list under the running iteration.
        std::vector<report::TPrintable*> logos;
        for (const auto& p : banda->Printables())
            if (dynamic_cast<TLogoBanco*>(p.get())) logos.push_back(p.get());
        for (report::TPrintable* p : logos) banda->Remove(*p);
    }
}

// Only the lookup key changes; references already held go on pointing at the same component. The
// old name is no longer found, and the new one should be free, since lookups go by name alone.
void Renomear(const TBoleto& ARelatorio, const std::string& ANome, const std::string& ANovoNome)
{
    Componente(ARelatorio, ANome).Name = ANovoNome;
}

// Takes the label as a pointer, not by name. The label must stay in its band for as long as the
// logo refers to it.
void LogoSobreNome(TLogoBanco& ALogo, report::TLabel* ANomeBanco) { ALogo.ShiftRelativeTo = ANomeBanco; }

}  // namespace bsDesenho

// ---------------------------------------------------------------------------
// The design of TBoleto

namespace {

// One component that the payer's receipt (S1), the registration record (S2)
// and the compensation slip (S3) each carry: its names and boxes per part (a
// null name where the part has none), font, alignment and caption (null for
// a data field, whose design caption is its name).
struct TComponenteTresPartes {
    // Index 0 is S1, 1 is S2 and 2 is S3, and the same index selects the box. Where the name is
    // null the box is never read, so rows may give {} or leave out trailing boxes, which are then
    // zero.
    const char* Nome[3];
    TCaixa Caixa[3];
    double Fonte;
    report::TAlignment Alinhamento;
    bool Negrito;
    // Font, alignment, weight and text are shared by the parts of a row. A part that differs in
    // one of them is adjusted after drawing, at the end of the TBoleto constructor.
    const char* Texto;
};

const char* const TextoLocalPagamento =
    "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)";
const char* const TextoInstrucoes =
    "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do beneficiário.)";

// The names are lookup keys and must be copied literally, since they do not follow one pattern:
// the row of lblValorMoraMulta goes on with lblMoraMulta2 and lblMoraMulta3, so appending the part
// number to the S1 name would miss them.
const TComponenteTresPartes Legendas[] = {
    {{"lblReciboPagador", nullptr, nullptr}, {{224, 0, 481, 19}}, 10, Dir, false, "Recibo do Pagador"},
    {{"lblReciboSacado", nullptr, nullptr}, {{225, 12, 481, 19}}, 11, Dir, false, "Recibo do Pagador"},
    {{nullptr, "lblFichaCaixa", nullptr}, {{}, {224, 13, 481, 19}}, 12, Dir, false, "Ficha de Registro"},
    {{"lblLocalPagamento", "lblLocalPagamento2", "lblLocalPagamento3"},
     {{2, 37, 510, 19}, {3, 33, 510, 11}, {2, 37, 510, 11}}, 6, Esq, false, TextoLocalPagamento},
    {{"lblDataVencimento", "lblDataVencimento2", "lblDataVencimento3"},
     {{516, 36, 53, 11}, {516, 33, 190, 11}, {516, 37, 190, 11}}, 6, Esq, false, "Vencimento"},
    {{"lblAgenciaCodigoCedente", "lblAgenciaCodigoCedente2", "lblAgenciaCodigoCedente3"},
     {{516, 61, 190, 11}, {516, 59, 190, 11}, {516, 61, 190, 11}}, 6, Esq, false,
     "Agência/Código Beneficiário"},
    {{"lblNomeCedente", "lblNomeCedente2", "lblNomeCedente3"},
     {{2, 63, 44, 11}, {3, 61, 43, 11}, {2, 65, 43, 11}}, 6, Esq, false, "Beneficiário"},
    {{"lblDataDocumento", "lblDataDocumento2", "lblDataDocumento3"},
     {{2, 84, 129, 11}, {3, 81, 129, 11}, {2, 85, 129, 11}}, 6, Esq, false, "Data do Documento"},
    {{"lblNumeroDocumento", "lblNumeroDocumento2", "lblNumeroDocumento3"},
     {{132, 84, 95, 11}, {131, 81, 95, 11}, {132, 85, 95, 11}}, 6, Esq, false, "Número do Documento"},
    {{"lblEspecieDocumento", "lblEspecieDocumento2", "lblEspecieDocumento3"},
     {{234, 84, 69, 11}, {234, 81, 69, 11}, {234, 85, 69, 11}}, 6, Esq, false, "Espécie Doc."},
    {{"lblAceite", "lblAceite2", "lblAceite3"},
     {{314, 84, 61, 11}, {314, 81, 61, 11}, {314, 85, 61, 11}}, 6, Esq, false, "Aceite"},
    {{"lblDataProcessamento", "lblDataProcessamento2", "lblDataProcessamento3"},
     {{386, 84, 117, 11}, {386, 81, 117, 11}, {386, 85, 117, 11}}, 6, Esq, false, "Data do Processamento"},
    {{"lblNossoNumero", "lblNossoNumero2", "lblNossoNumero3"},
     {{516, 84, 190, 13}, {516, 81, 190, 11}, {516, 85, 190, 11}}, 6, Esq, false, "Nosso Número"},
    {{"lblUsoBanco", "lblUsoBanco2", "lblUsoBanco3"},
     {{2, 109, 91, 11}, {3, 105, 91, 11}, {2, 109, 91, 11}}, 6, Esq, false, "Uso do Banco"},
    {{"QRLabel1", "QRLabel2", "QRLabel3"},
     {{99, 109, 22, 11}, {99, 105, 22, 11}, {99, 109, 22, 11}}, 6, Esq, false, "CIP"},
    {{"lblCarteira", "lblCarteira2", "lblCarteira3"},
     {{132, 109, 45, 11}, {132, 105, 45, 11}, {132, 109, 45, 11}}, 6, Esq, false, "Carteira"},
    {{"lblEspecieMoeda", "lblEspecieMoeda2", "lblEspecieMoeda3"},
     {{184, 109, 47, 33}, {184, 105, 47, 11}, {184, 109, 47, 11}}, 6, Esq, false, "Espécie"},
    {{"lblQuantidadeMoeda", "lblQuantidadeMoeda2", "lblQuantidadeMoeda3"},
     {{233, 110, 54, 11}, {234, 105, 143, 11}, {234, 109, 143, 11}}, 6, Esq, false, "Quantidade"},
    {{"lblValorMoeda", "lblValorMoeda2", "lblValorMoeda3"},
     {{386, 109, 117, 13}, {386, 105, 117, 11}, {386, 109, 117, 11}}, 6, Esq, false, "Valor"},
    {{"lblValorDocumento", "lblValorDocumento2", "lblValorDocumento3"},
     {{516, 109, 101, 11}, {516, 105, 190, 11}, {516, 109, 190, 11}}, 6, Esq, false, "(=) Valor do Documento"},
    {{"lblInstrucoes", "lblInstrucoes2", "lblInstrucoes3"},
     {{2, 132, 510, 11}, {3, 129, 510, 11}, {2, 134, 510, 11}}, 6, Esq, false, TextoInstrucoes},
    {{"lblValorDescontoAbatimento", "lblValorDescontoAbatimento2", "lblValorDescontoAbatimento3"},
     {{516, 133, 190, 11}, {516, 129, 190, 11}, {516, 133, 190, 11}}, 6, Esq, false, "(-) Desconto/Abatimento"},
    {{"lblOutrasDeducoes", "lblOutrasDeducoes2", "lblOutrasDeducoes3"},
     {{516, 157, 190, 11}, {516, 155, 190, 11}, {516, 159, 190, 11}}, 6, Esq, false, "(-) Outras Deduções"},
    {{"lblValorMoraMulta", "lblMoraMulta2", "lblMoraMulta3"},
     {{516, 181, 190, 11}, {516, 177, 190, 11}, {516, 181, 190, 11}}, 6, Esq, false, "(+) Mora/Multa"},
    {{"lblOutrosAcrescimos", "lblOutrosAcrescimos2", "lblOutrosAcrescimos3"},
     {{516, 206, 190, 11}, {516, 202, 190, 11}, {516, 206, 190, 11}}, 6, Esq, false, "(+) Outros Acréscimos"},
    {{"lblValorCobrado", "lblValorCobrado2", "lblValorCobrado3"},
     {{516, 229, 190, 11}, {516, 225, 190, 11}, {516, 229, 190, 11}}, 6, Esq, false, "(=) Valor Cobrado"},
    {{"lblSacadoCPFCGC", "lblSacadoCPFCGC2", "lblSacadoCPFCGC3"},
     {{516, 253, 190, 11}, {516, 249, 190, 11}, {516, 253, 190, 11}}, 6, Esq, false, "CPF/CNPJ do Pagador"},
    {{"lblSacado", "lblSacado2", "lblSacado3"},
     {{1, 258, 510, 11}, {1, 254, 510, 11}, {1, 258, 510, 11}}, 6, Esq, false, "Pagador"},
    {{"lblCodigoBaixa", "lblCodigoBaixa2", "lblCodigoBaixa3"},
     {{516, 283, 190, 11}, {516, 278, 190, 11}, {516, 282, 190, 11}}, 6, Esq, false, "Código de Baixa"},
    {{"lblSacadoAvalista", nullptr, "lblSacadoAvalista3"},
     {{1, 298, 510, 11}, {}, {2, 298, 510, 11}}, 6, Esq, false, "Sacador / Avalista "},
    {{"lblRecebidoComCheque", nullptr, nullptr}, {{8, 310, 233, 11}}, 6, Esq, false, TextoRecebidoComCheque},
    {{"lblAutenticacaoMecanica", "lblAutenticacaoMecanica2", "lblAutenticacaoMecanica3"},
     {{516, 311, 190, 11}, {516, 307, 190, 11}, {516, 311, 190, 11}}, 6, Esq, false, "Autenticação mecânica"},
    {{"lblRecebidoComChequeB", nullptr, nullptr}, {{8, 319, 233, 11}}, 6, Esq, false,
     "Esta quitação só terá validade após o pagamento do cheque pelo"},
    {{"lblRecebidoComChequeC", nullptr, nullptr}, {{8, 328, 233, 11}}, 6, Esq, false, "banco pagador."},
};

// In the value column on the right, the left edges vary but the right edges agree: on S1, 512+177,
// 510+179 and 514+175 all give 689. S3 ends at 689 too and S2 at 690. The values are
// right-aligned, so keep x plus width constant when changing one of these boxes, or the amounts no
// longer line up.
const TComponenteTresPartes Campos[] = {
    {{"txtLinhaDigitavel", nullptr, "txtLinhaDigitavel3"}, {{224, 17, 481, 18}, {}, {225, 16, 481, 19}}, 11, Dir, false, nullptr},
    {{"txtDataVencimento", "txtDataVencimento2", "txtDataVencimento3"},
     {{512, 45, 177, 17}, {511, 42, 179, 16}, {510, 46, 179, 16}}, 9, Dir, true, nullptr},
    {{"txtLocalPagamento", "txtLocalPagamento2", "txtLocalPagamento3"},
     {{8, 45, 502, 15}, {8, 42, 502, 15}, {8, 47, 502, 15}}, 8, Esq, false, nullptr},
    {{"txtNomeCedente", "txtNomeCedente2", "txtNomeCedente3"},
     {{48, 61, 460, 15}, {48, 59, 460, 15}, {48, 63, 457, 15}}, 8, Esq, false, nullptr},
    {{"txtAgenciaCodigoCedente", "txtAgenciaCodigoCedente2", "txtAgenciaCodigoCedente3"},
     {{510, 71, 179, 15}, {511, 68, 179, 15}, {510, 72, 179, 15}}, 8, Dir, false, nullptr},
    {{"txtEnderecoCedente", "txtEnderecoCedente2", "txtEnderecoCedente3"},
     {{2, 74, 507, 8}, {3, 72, 507, 8}, {2, 76, 503, 8}}, 5, Esq, false, nullptr},
    {{"txtDataDocumento", "txtDataDocumento2", "txtDataDocumento3"},
     {{1, 96, 117, 15}, {8, 92, 117, 15}, {8, 96, 117, 15}}, 8, Cen, false, nullptr},
    {{"txtNumeroDocumento", "txtNumeroDocumento2", "txtNumeroDocumento3"},
     {{128, 96, 103, 15}, {128, 92, 103, 15}, {128, 96, 103, 15}}, 8, Cen, false, nullptr},
    {{"txtEspecieDocumento", "txtEspecieDocumento2", "txtEspecieDocumento3"},
     {{230, 96, 79, 15}, {230, 92, 79, 15}, {230, 96, 79, 15}}, 8, Cen, false, nullptr},
    {{"txtAceite", "txtAceite2", "txtAceite3"},
     {{309, 95, 71, 15}, {310, 92, 71, 15}, {310, 96, 71, 15}}, 8, Cen, false, nullptr},
    {{"txtDataProcessamento", "txtDataProcessamento2", "txtDataProcessamento3"},
     {{381, 96, 128, 15}, {381, 92, 128, 15}, {381, 96, 128, 15}}, 8, Cen, false, nullptr},
    {{"txtNossoNumero", "txtNossoNumero2", "txtNossoNumero3"},
     {{514, 96, 175, 15}, {511, 92, 179, 15}, {510, 96, 179, 15}}, 8, Dir, false, nullptr},
    {{"txtValorDocumento", "txtValorDocumento2", "txtValorDocumento3"},
     {{512, 118, 177, 23}, {511, 115, 179, 16}, {510, 119, 179, 16}}, 9, Dir, true, nullptr},
    {{"txtUsoBanco", "txtUsoBanco2", "txtUsoBanco3"},
     {{3, 120, 91, 15}, {3, 116, 91, 15}, {2, 120, 91, 15}}, 8, Cen, false, nullptr},
    {{"txtCIP", "txtCip2", "txtCIP3"}, {{99, 120, 25, 15}, {99, 116, 25, 15}, {99, 120, 25, 15}}, 8, Cen, false, nullptr},
    {{"txtCarteira", "txtCarteira2", "txtCarteira3"},
     {{128, 120, 53, 15}, {128, 116, 53, 15}, {128, 120, 53, 15}}, 8, Cen, false, nullptr},
    {{"txtEspecieMoeda", "txtEspecieMoeda2", "txtEspecieMoeda3"},
     {{179, 120, 52, 15}, {179, 116, 52, 15}, {179, 120, 52, 15}}, 8, Cen, false, nullptr},
    {{"txtQuantidadeMoeda", "txtQuantidadeMoeda2", "txtQuantidadeMoeda3"},
     {{230, 120, 153, 15}, {230, 116, 153, 15}, {230, 120, 153, 15}}, 8, Cen, false, nullptr},
    {{"txtValorMoeda", "txtValorMoeda2", "txtValorMoeda3"},
     {{381, 120, 128, 15}, {381, 116, 128, 15}, {381, 120, 128, 15}}, 8, Cen, false, nullptr},
    {{"txtValorDescontoAbatimento", "txtValorDescontoAbatimento2", "txtValorDescontoAbatimento3"},
     {{510, 144, 179, 15}, {511, 140, 179, 15}, {510, 144, 179, 15}}, 8, Dir, false, nullptr},
    {{"txtValorDescontoAbatimentoB", "txtValorDescontoAbatimentoB2", "txtValorDescontoAbatimentoB3"},
     {{510, 168, 179, 15}, {511, 164, 179, 15}, {510, 168, 179, 15}}, 8, Dir, false, nullptr},
    {{"txtValorMoraMulta", "txtValorMoraMulta2", "txtValorMoraMulta3"},
     {{510, 192, 179, 15}, {511, 187, 179, 15}, {510, 191, 179, 15}}, 8, Dir, false, nullptr},
    {{"txtValorMoraMultaB", "txtValorMoraMultaB2", "txtValorMoraMultaB3"},
     {{510, 216, 179, 16}, {511, 212, 179, 16}, {510, 216, 179, 15}}, 8, Dir, false, nullptr},
    {{"txtValorCobrado", "txtValorCobrado2", "txtValorCobrado3"},
     {{510, 240, 179, 15}, {511, 236, 179, 15}, {510, 240, 179, 15}}, 8, Dir, false, nullptr},
    {{"txtSacadoNome", "txtSacadoNome2", "txtSacadoNome3"},
     {{32, 256, 475, 15}, {36, 252, 471, 15}, {32, 256, 475, 15}}, 8, Esq, false, nullptr},
    {{"txtSacadoCPFCGC", "txtSacadoCPFCGC2", "txtSacadoCPFCGC3"},
     {{528, 264, 181, 25}, {528, 260, 181, 25}, {528, 264, 181, 25}}, 8, Esq, false, nullptr},
    {{"txtSacadoRuaNumeroComplemento", "txtSacadoRuaNumeroComplemento2", "txtSacadoRuaNumeroComplemento3"},
     {{32, 270, 475, 15}, {36, 265, 471, 15}, {32, 270, 475, 15}}, 8, Esq, false, nullptr},
    {{"txtSacadoCEPBairroCidadeEstado", "txtSacadoCEPBairroCidadeEstado2", "txtSacadoCEPBairroCidadeEstado3"},
     {{32, 284, 475, 15}, {35, 280, 471, 16}, {32, 284, 475, 16}}, 8, Esq, false, nullptr},
    {{"txtCodigoBaixa", "txtCodigoBaixa2", "txtCodigoBaixa3"},
     {{528, 294, 181, 16}, {528, 290, 181, 16}, {528, 294, 181, 16}}, 8, Esq, false, nullptr},
    {{"txtSacadoAvalistaNome", nullptr, "txtSacadoAvalistaNome3"},
     {{70, 298, 306, 11}, {}, {70, 298, 306, 11}}, 6, Esq, true, nullptr},
    {{"txtSacadoAvalistaCPFCGC", nullptr, "txtSacadoAvalistaCPFCGC3"},
     {{381, 298, 121, 11}, {}, {381, 298, 121, 11}}, 6, Esq, true, nullptr},
};

struct TRegua {
    // Em is the fixed coordinate, De and Ate the two ends along the other axis. De must be the
    // smaller, because the length is computed as Ate minus De.
    int Em, De, Ate;
};

// Horizontal rules (y: from x to x) and vertical rules (x: from y to y) of
// the parts S1, S2, S3 and of E.
const std::vector<TRegua> HorizontaisS[3] = {
    {{35, 0, 717}, {58, 0, 716}, {83, 1, 717}, {108, 1, 717}, {132, 1, 717}, {156, 512, 717},
     {180, 512, 717}, {204, 512, 717}, {228, 512, 717}, {252, 1, 717}, {309, 0, 717}},
    {{30, 0, 717}, {55, 0, 716}, {80, 1, 717}, {104, 1, 717}, {128, 1, 717}, {153, 512, 717},
     {176, 512, 717}, {200, 512, 717}, {224, 512, 717}, {248, 1, 717}, {304, 1, 717}},
    {{36, 0, 717}, {59, 0, 716}, {84, 0, 716}, {108, 0, 716}, {132, 0, 716}, {156, 512, 717},
     {180, 512, 717}, {204, 512, 717}, {228, 512, 717}, {252, 0, 716}, {309, 0, 716}},
};
// The rule at x 512 is the left edge of the value column, and the short horizontal rules in the
// table above start at that same x. Moving the column means changing both tables, as well as the
// captions and fields in it.
const std::vector<TRegua> VerticaisS[3] = {
    {{0, 36, 309}, {96, 109, 134}, {125, 84, 132}, {180, 109, 133}, {229, 84, 132}, {309, 84, 108},
     {381, 84, 132}, {512, 36, 252}, {716, 36, 309}},
    {{0, 31, 304}, {96, 105, 130}, {126, 81, 129}, {180, 105, 129}, {229, 81, 129}, {309, 81, 105},
     {381, 81, 129}, {512, 31, 248}, {716, 31, 304}},
    {{0, 37, 310}, {96, 109, 134}, {125, 85, 133}, {180, 109, 133}, {229, 85, 132}, {309, 85, 109},
     {381, 85, 133}, {512, 37, 253}, {716, 37, 310}},
};
// The rules at y 61 and 84 stop at x 441 because the block to the right, down to y 109, holds the
// tick list of reasons for non-delivery and must not be crossed.
const std::vector<TRegua> HorizontaisE = {{0, 0, 716},   {37, 0, 716},  {61, 0, 441}, {84, 0, 441},
                                          {109, 0, 716}, {134, 0, 716}, {160, 1, 717}};
// The short rule at x 617 splits only the last row: the place of payment box ends at 616 and the
// processing date starts at 619.
const std::vector<TRegua> VerticaisE = {{0, 0, 161},    {85, 85, 110},  {143, 110, 135}, {203, 85, 110},
                                        {232, 110, 135}, {300, 37, 110}, {440, 38, 135},  {529, 110, 135},
                                        {617, 134, 160}, {716, 0, 160}};

// The logos: one box per bank brand and part (E, S1, S2, S3), a null name
// where the part has none.
struct TLogoDesenho {
    const char* Banco;
    // Four columns in the order E, S1, S2, S3, one more than in TComponenteTresPartes. The same
    // part therefore has an index one higher here than in Legendas and Campos.
    const char* Nome[4];
    TCaixa Caixa[4];
};

// For logos placed by position only, with the natural width and height; the other rows of the
// table give a box of their own.
constexpr TCaixa Natural(int x, int y) { return {x, y, LarguraLogoNatural, AlturaLogoNatural}; }

// The rows for 707 and 224 have no logo on the delivery receipt; the constructor skips their null
// names. Boxes may start at negative coordinates. Endings do not reliably tell the part: row 399
// ends in "03" for S3, and the name in row 457 that ends in a single 3 belongs to S1. The column
// decides.
const TLogoDesenho Logos[] = {
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"},
     {Natural(17, 7), Natural(4, 4), Natural(17, 2), Natural(17, 6)}},
    {"356", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"},
     {{2, 3, 136, 19}, {3, 2, 120, 32}, {2, 0, 133, 29}, {2, 2, 132, 32}}},
    {"033", {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"},
     {{3, 3, 136, 32}, {2, 2, 130, 32}, {1, -1, 132, 32}, {1, 2, 132, 32}}},
    {"341", {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"},
     {{1, 3, 136, 32}, {1, 1, 123, 32}, {1, -1, 132, 32}, {1, -1, 132, 32}}},
    {"748", {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"},
     {{3, 3, 136, 32}, {1, 2, 134, 33}, {1, -1, 132, 32}, {1, 2, 132, 32}}},
    {"756", {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"},
     {{3, 5, 136, 32}, {1, 2, 134, 32}, {1, -1, 132, 32}, {1, 2, 132, 32}}},
    {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"},
     {{3, 3, 136, 32}, {-4, 2, 134, 32}, {1, -1, 132, 32}, {1, 2, 132, 32}}},
    {"212", {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"},
     {{6, 4, 131, 32}, {2, 3, 128, 32}, {4, -1, 132, 32}, {-4, -1, 132, 32}}},
    {"653", {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"},
     {{7, 3, 96, 29}, {18, 3, 96, 30}, {1, 1, 96, 30}, {7, 2, 96, 32}}},
    {"643", {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"},
     {{6, 4, 136, 32}, {-4, -1, 134, 32}, {4, -1, 132, 32}, {1, 1, 132, 32}}},
    {"604", {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"},
     {{7, 3, 96, 29}, {5, 4, 132, 30}, {1, 1, 132, 30}, {1, 1, 132, 32}}},
    {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"},
     {{7, 5, 127, 27}, {2, 2, 128, 31}, {4, 1, 127, 28}, {5, 1, 127, 33}}},
    {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"},
     {{7, 5, 127, 27}, {3, 2, 129, 31}, {2, 2, 128, 31}, {2, 2, 128, 31}}},
    {"707", {nullptr, "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"},
     {{}, {1, 2, 134, 32}, {4, 4, 130, 27}, {1, 2, 135, 32}}},
    {"224", {nullptr, "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"},
     {{}, {1, 2, 134, 32}, {3, 0, 129, 28}, {1, 2, 134, 32}}},
};

// This order is shared by NomesBancoPartes, by the columns of Logos and by the band array in the
// TBoleto constructor. Changing it in one place would draw parts into the wrong bands or under the
// wrong names.
const char* const Partes[4] = {"E", "S1", "S2", "S3"};
const char* const NomesBancoPartes[4] = {"txtNomeBancoEntrega", "txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"};

// The delivery receipt has its own table because its grid has nothing in common with the three
// other parts. Captions and data fields share the table; a null text marks a data field, which
// gets its name as design caption.
void DesenharComprovanteEntrega(TBand& b)
{
    struct TItem {
        const char* Nome;
        TCaixa Caixa;
        double Fonte;
        report::TAlignment Alinhamento;
        const char* Texto;  // null: data field
    };
    // The QRLabel numbers start at 7 here, since QRLabel1 to QRLabel3 are already taken by the
    // "CIP" captions of the other parts and names are looked up across the whole report.
    const TItem itens[] = {
        {"QRLabel7", {226, 15, 481, 19}, 11, Dir, "Comprovante de Entrega"},
        {"QRLabel8", {3, 39, 294, 11}, 6, Esq, "Beneficiário"},
        {"QRLabel9", {304, 39, 135, 18}, 6, Esq, "Agência/Código Beneficiário"},
        {"QRLabel30", {443, 39, 270, 11}, 6, Cen, "Motivos de não entrega(para uso da empresa entregadora)"},
        {"QRLabel10", {3, 63, 291, 11}, 6, Esq, "Pagador"},
        {"QRLabel12", {304, 63, 89, 11}, 6, Esq, "Nosso Número"},
        {"QRLabel31", {445, 63, 67, 11}, 6, Esq, "(  ) Mudou-se"},
        {"QRLabel34", {521, 64, 86, 11}, 6, Esq, "(  ) Ausente"},
        {"QRLabel37", {616, 65, 97, 11}, 6, Esq, "(  ) Não existe n. indicado"},
        {"QRLabel32", {445, 78, 67, 11}, 6, Esq, "(  ) Recusado"},
        {"QRLabel35", {521, 79, 86, 11}, 6, Esq, "(  ) Não Procurado"},
        {"QRLabel38", {616, 79, 97, 11}, 6, Esq, "(  ) Falecido"},
        {"QRLabel14", {3, 87, 80, 11}, 6, Esq, "Vencimento"},
        {"QRLabel16", {87, 87, 113, 11}, 6, Esq, "N. do Documento"},
        {"QRLabel18", {206, 87, 87, 11}, 6, Esq, "Espécie Moeda"},
        {"QRLabel19", {304, 87, 134, 11}, 6, Esq, "Valor do Documento"},
        {"QRLabel33", {445, 93, 67, 11}, 6, Esq, "(  ) Desconhecido"},
        {"QRLabel36", {521, 93, 86, 11}, 6, Esq, "(  ) Endereço insuficiente"},
        {"QRLabel39", {616, 93, 97, 11}, 6, Esq, "(  ) Outros(anotar no verso)"},
        {"QRLabel22", {3, 112, 138, 11}, 6, Esq, "Recebi(emos) o bloqueto"},
        {"QRLabel23", {145, 112, 86, 11}, 6, Esq, "Data"},
        {"QRLabel24", {234, 112, 202, 11}, 6, Esq, "Assinatura"},
        {"QRLabel25", {442, 112, 86, 11}, 6, Esq, "Data"},
        {"QRLabel26", {532, 112, 184, 11}, 6, Esq, "Entregador"},
        {"QRLabel28", {619, 136, 86, 11}, 6, Esq, "Data Processamento"},
        {"lblLocalPagamentoEntrega", {3, 137, 613, 11}, 6, Esq, "Local de Pagamento"},
        {"txtNomeCedenteEntrega", {3, 49, 294, 13}, 7, Esq, nullptr},
        {"txtAgenciaCodigoCedenteEntrega", {304, 49, 135, 14}, 7, Esq, nullptr},
        {"txtSacadoNomeEntrega", {3, 71, 291, 15}, 7, Esq, nullptr},
        {"txtNossoNumeroEntrega", {304, 73, 137, 14}, 7, Esq, nullptr},
        {"txtDataVencimentoEntrega", {3, 98, 80, 13}, 7, Esq, nullptr},
        {"txtNumeroDocumentoEntrega", {87, 98, 113, 13}, 7, Esq, nullptr},
        {"txtEspecieMoedaEntrega", {206, 98, 63, 14}, 7, Cen, nullptr},
        {"txtValorDocumentoEntrega", {304, 98, 134, 14}, 7, Esq, nullptr},
        {"txtLocalPagamentoEntrega", {3, 148, 613, 13}, 7, Esq, nullptr},
        {"txtDataProcessamentoEntrega", {619, 148, 90, 15}, 7, Esq, nullptr},
    };
    for (const TItem& i : itens) Rotulo(b, i.Nome, i.Caixa, i.Fonte, i.Texto ? i.Texto : i.Nome, i.Alinhamento);
    CaixaNomeBanco(b, "txtNomeBancoEntrega", {3, 15, 137, 16}, 9);
    CaixaCodigoBanco(b, "txtCodigoBancoEntrega", {141, 7, 84, 30}, 16);
    for (const TRegua& r : HorizontaisE) LinhaH(b, "E", r.Em, r.De, r.Ate);
    for (const TRegua& r : VerticaisE) LinhaV(b, "E", r.Em, r.De, r.Ate);
    // Lies below the last rule at y 160 and inside the band, which is 187 high, so the cut line
    // keeps clear of the grid.
    Corte(b, "E", 1, 173);
}

// Draws one part from the shared tables plus the few items whose boxes are listed here. The
// argument must be 0 to 2: it indexes the three-part tables directly, and the four-part ones after
// adding 1 to step over E.
void DesenharParte(TBand& b, int parte)  // 0 S1, 1 S2, 2 S3
{
    const std::string id = Partes[parte + 1];
    // Generic because Legendas and Campos are arrays of different lengths; taking them by
    // reference keeps the length, which the range loop needs.
    auto desenhar = [&](const auto& tabela) {
        for (const TComponenteTresPartes& c : tabela)
            if (const char* nome = c.Nome[parte])
                Rotulo(b, nome, c.Caixa[parte], c.Fonte, c.Texto ? c.Texto : nome, c.Alinhamento, c.Negrito);
    };
    desenhar(Legendas);
    desenhar(Campos);
    const TCaixa nomesBanco[3] = {{5, 8, 128, 25}, {0, 1, 136, 30}, {-1, 6, 136, 30}};
    const TCaixa codigosBanco[3] = {{136, 5, 84, 30}, {136, 1, 84, 30}, {136, 6, 84, 30}};
    CaixaNomeBanco(b, NomesBancoPartes[parte + 1], nomesBanco[parte], 10);
    // S1 names carry no number while S2 and S3 end in 2 and 3: txtCodigoBanco, txtCodigoBanco2,
    // txtCodigoBanco3. The instruction memos below follow the same rule.
    CaixaCodigoBanco(b, parte == 0 ? "txtCodigoBanco" : "txtCodigoBanco" + std::to_string(parte + 1),
                     codigosBanco[parte], 18);
    const TCaixa memos[3] = {{7, 144, 502, 105}, {8, 140, 502, 105}, {8, 145, 502, 105}};
    // The last argument turns justification on for S1 and S3 and off for S2.
    Memo(b, parte == 0 ? "txtInstrucoes" : "txtInstrucoes" + std::to_string(parte + 1), memos[parte], 7,
         parte != 1);
    for (const TRegua& r : HorizontaisS[parte]) LinhaH(b, id, r.Em, r.De, r.Ate);
    for (const TRegua& r : VerticaisS[parte]) LinhaV(b, id, r.Em, r.De, r.Ate);
}

}  // namespace

// The order matters: bands first, then the components drawn into them, then the corrections that
// look components up by name and would raise an error if they ran earlier. When it ends, the
// general design is complete and can be altered with the helpers of bsDesenho.
TBoleto::TBoleto()
{
    Page.PaperSize = report::TPaperSize::psA4;
    Page.Orientation = report::poPortrait;
    Page.TopMargin = 5;
    Page.LeftMargin = 10;
    Page.RightMargin = 10;
    Page.BottomMargin = 0;
    ReportUnits = report::TUnits::utScreenPixels;
    // The sub-detail bands are created without a data set (nullptr), so there are no records to
    // count; printing must not depend on finding any.
    PrintIfEmpty = true;
    Columns = 1;
    Copies = 1;

    QRBandComprovanteEntrega = &AddBand(report::btTitle, 187, "QRBandComprovanteEntrega");
    QRSubDetail1 = &AddSubDetail(*QRBandComprovanteEntrega, nullptr, 367, "QRSubDetail1");
    QRFichaRegistro = &AddSubDetail(*QRBandComprovanteEntrega, nullptr, 339, "QRFichaRegistro");
    bandDetalhe = &AddBand(report::btSummary, 378, "bandDetalhe");
    // Painted white, so that the prepared page records where the
    // compensation slip was laid out (ImagemFichaCompensacao cuts there).
    bandDetalhe->Transparent = false;
    // The handler holds this object's address, so it is valid only for the instance that was
    // constructed here.
    bandDetalhe->BeforePrint = [this](TBand& banda, bool& imprimir) { bandDetalheBeforePrint(banda, imprimir); };

    // Index 0 is the delivery receipt, so part n of the three-part tables goes to bandas[n + 1],
    // while the logo columns use the index unchanged.
    TBand* bandas[4] = {QRBandComprovanteEntrega, QRSubDetail1, QRFichaRegistro, bandDetalhe};
    DesenharComprovanteEntrega(*QRBandComprovanteEntrega);
    for (int parte = 0; parte < 3; ++parte) DesenharParte(*bandas[parte + 1], parte);

    Rotulo("lblAgenciaCodigoCedente").Caption = "Agência/Código Beneficiario";
    // Only the compensation slip has the longer caption. The table row gives one text for its
    // three parts, so it is replaced here after drawing.
    Rotulo("lblAutenticacaoMecanica3").Caption = "Autenticação mecânica - Ficha de Compensação";
    report::TLabel& linha3 = Rotulo("txtLinhaDigitavel3");
    linha3.Font.Size = 12;
    linha3.Alignment = report::taCenter;
    // The visible rule of S2 stands at x 126, from the table. This one at 125 is present but
    // hidden, under the name "linhaVS2_125_desabilitada".
    LinhaV(*QRFichaRegistro, "S2", 125, 81, 129, false);
    // The cut lines lie below the last rules, at y 309 on S1 and 304 on S2, and inside their bands
    // of 367 and 339. S3 is the last part and has none under it.
    Corte(*QRSubDetail1, "S1", 1, 343);
    Corte(*QRFichaRegistro, "S2", -1, 333);

    // The fill shows at most one logo per part and draws it above the name
    // box (PreencherBoleto, step 7).
    for (const TLogoDesenho& l : Logos)
        for (int parte = 0; parte < 4; ++parte)
            if (const char* nome = l.Nome[parte]) bsDesenho::Logo(*bandas[parte], nome, l.Banco, l.Caixa[parte]);

    // The qualification is needed: inside the class, plain Imagem means the member that looks an
    // existing picture up, whereas this one adds it to the band. The same holds for Logo in the
    // loop above.
    bsDesenho::Imagem(*bandDetalhe, "imgCodigoBarras3", {0, 316, 415, 49});
}

TBoleto::~TBoleto() = default;

namespace {

// The last argument is the Portuguese kind with its article, used only in the message: "o rótulo"
// gives "O layout do boleto não tem o rótulo" followed by the name.
template <class T>
T& Procurar(const TBoleto& r, const std::string& nome, const char* tipo)
{
    T* p = r.Find<T>(nome);
    if (!p) throw rtl::Exception("O layout do boleto não tem " + std::string(tipo) + " " + nome);
    return *p;
}

}  // namespace

// Each call searches by name, so keep the reference when changing several properties, as the
// constructor does with linha3. The method is const, but the component it returns can be modified.
report::TLabel& TBoleto::Rotulo(const std::string& ANome) const { return Procurar<report::TLabel>(*this, ANome, "o rótulo"); }
report::TMemo& TBoleto::Memo(const std::string& ANome) const { return Procurar<report::TMemo>(*this, ANome, "o memo"); }
report::TImage& TBoleto::Imagem(const std::string& ANome) const { return Procurar<report::TImage>(*this, ANome, "a imagem"); }
TLogoBanco& TBoleto::Logo(const std::string& ANome) const { return Procurar<TLogoBanco>(*this, ANome, "o logotipo"); }

void TBoleto::bandDetalheBeforePrint(TBand&, bool& PrintBand)
{
    // Without a bar-code picture the image component is left as it is, and no lookup takes place.
    // With one, a layout that has removed or renamed imgCodigoBarras3 gets the lookup error here,
    // at printing, not at construction.
    if (ImagemCodigoBarras) Imagem("imgCodigoBarras3").Picture = ImagemCodigoBarras;
    PrintBand = true;
}

// Codes are compared exactly as stored, without filling up zeros, so the three-digit form is
// expected: "021" selects lbBoleto021, while "21" would end at the general layout.
TLayoutBoleto SelecionarLayoutBoleto(const TbsTitulo& ATitulo)
{
    const std::string& banco = ATitulo.Cedente.ContaBancaria.Banco.Codigo;
    // Both conditions are needed: a title of 399 with any other CobrancaRegistrada value passes on
    // through the tests below and gets lbBoleto.
    if (banco == "399" && ATitulo.CobrancaRegistrada == 0) return TLayoutBoleto::lbBoletoSemRegistro;
    if (banco == "104") return TLayoutBoleto::lbBoleto104;
    if (banco == "021") return TLayoutBoleto::lbBoleto021;
    return TLayoutBoleto::lbBoleto;
}
