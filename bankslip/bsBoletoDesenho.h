// Inside the slip layouts only: the building blocks of their designs (labels,
// memos, rules, cut lines, logos and pictures at design positions in design
// pixels, band-relative) and the edits by which a variant layout changes the
// general design (move, remove, recaption).
#pragma once

#include "bankslip/bsBoleto.h"

#include <string>

namespace bsDesenho {

// Left, top, width and height in design pixels (96 per inch).
struct TCaixa {
    int X = 0, Y = 0, W = 0, H = 0;
};

// Size of the logo pictures drawn at their natural size.
inline constexpr int LarguraLogoNatural = 108;
inline constexpr int AlturaLogoNatural = 27;

inline constexpr report::TAlignment Esq = report::taLeftJustify;
inline constexpr report::TAlignment Dir = report::taRightJustify;
inline constexpr report::TAlignment Cen = report::taCenter;

// A label: one text in a fixed box, top-aligned, wrapped at spaces and
// clipped to the box.
report::TLabel& Rotulo(report::TBand& ABanda, const std::string& ANome, TCaixa ACaixa, double AFonte,
                       const std::string& ATexto, report::TAlignment AAlinhamento = Esq,
                       bool ANegrito = false);
// The bank-name box: a bold label on white, so that a logo drawn above it
// covers it.
report::TLabel& CaixaNomeBanco(report::TBand& ABanda, const std::string& ANome, TCaixa ACaixa,
                               double AFonte);
// The bank-code box: a bold centred label framed on its left and right.
report::TLabel& CaixaCodigoBanco(report::TBand& ABanda, const std::string& ANome, TCaixa ACaixa,
                                 double AFonte);
// The instruction memo, justified on both margins when asked.
report::TMemo& Memo(report::TBand& ABanda, const std::string& ANome, TCaixa ACaixa, double AFonte,
                    bool AJustificado, report::TAlignment AAlinhamento = Esq);
// Rules of one part ("E", "S1", "S2", "S3"): horizontal at y from x1 to x2,
// vertical at x from y1 to y2; a disabled rule is kept but not printed.
void LinhaH(report::TBand& ABanda, const std::string& AParte, int Y, int X1, int X2,
            bool AHabilitada = true);
void LinhaV(report::TBand& ABanda, const std::string& AParte, int X, int Y1, int Y2,
            bool AHabilitada = true);
std::string NomeLinhaH(const std::string& AParte, int Y);
std::string NomeLinhaV(const std::string& AParte, int X);
// The dotted cut line at the foot of a part, 721 by 2.
void Corte(report::TBand& ABanda, const std::string& AParte, int X, int Y);
std::string NomeCorte(const std::string& AParte);
// A bank's logo in its box (108 by 27 for the natural-size pictures).
TLogoBanco& Logo(report::TBand& ABanda, const std::string& ANome, const std::string& ACodigoBanco,
                 TCaixa ACaixa);
// A picture box, stretched, scaled by nearest pixel (the bar code).
report::TImage& Imagem(report::TBand& ABanda, const std::string& ANome, TCaixa ACaixa);

// Edits of a design.
void Mover(const TBoleto& ARelatorio, const std::string& ANome, TCaixa ACaixa);
void MoverPara(const TBoleto& ARelatorio, const std::string& ANome, int X, int Y);
void Redimensionar(const TBoleto& ARelatorio, const std::string& ANome, int W, int H);
void Remover(const TBoleto& ARelatorio, const std::string& ANome);
// Removes every logo of the layout.
void RemoverLogos(const TBoleto& ARelatorio);
void Renomear(const TBoleto& ARelatorio, const std::string& ANome, const std::string& ANovoNome);

// Draws the logo above the part's name box whatever their tops: the layout
// lays the printables of a band out (and so draws them) in the order of
// their tops, and a printable placed relative to another follows it. Only a
// logo that prints may be tied so (a hidden one would draw the name box
// ahead of the logos above it); a null name box unties it.
void LogoSobreNome(TLogoBanco& ALogo, report::TLabel* ANomeBanco);

// The payer's receipt line under the caption "Recebimento através do
// cheque", shared by the payer's receipts of all layouts.
extern const char* const TextoRecebidoComCheque;

}  // namespace bsDesenho
