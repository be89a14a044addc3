// The report of the text-page printer as its sinks see it: pages of texts
// placed at line and column cells, with the page set-up taken when the
// report was opened, and the style sets of the print calls. TRDprint fills
// one; the text, PDF and printer-stream sinks and the preview read it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace textprint {

// Line spacing (TamanhoQteLPP).
enum TTamanhoLPP { Seis = 0, Oito = 1 };

// Default pitch (FonteTamanhoPadrao), in characters per inch.
enum TFonteTamanho { S05cpp = 0, S10cpp = 1, S12cpp = 2, S17cpp = 3, S20cpp = 4, S15cpp = 5 };

// Members of a style set: bold, italic, underlined, expanded (double width)
// and one pitch.
enum TFonteEstilo {
    Negrito = 0,
    Italico = 1,
    Sublinhado = 2,
    Expandido = 3,
    Comp10 = 4,
    Comp12 = 5,
    Comp17 = 6,
    Comp20 = 7,
    Comp15 = 8,
};

// A set of TFonteEstilo members, written {Negrito, Comp12}.
class TEstilos {
public:
    constexpr TEstilos() = default;
    constexpr TEstilos(std::initializer_list<TFonteEstilo> membros) {
        for (TFonteEstilo m : membros) bits_ |= Bit(m);
    }
    constexpr bool Contem(TFonteEstilo m) const { return (bits_ & Bit(m)) != 0; }
    constexpr bool Vazio() const { return bits_ == 0; }
    constexpr TEstilos& operator+=(TFonteEstilo m) { bits_ |= Bit(m); return *this; }
    constexpr TEstilos& operator-=(TFonteEstilo m) { bits_ &= ~Bit(m); return *this; }
    constexpr std::uint16_t Bits() const { return bits_; }
    friend constexpr bool operator==(TEstilos, TEstilos) = default;

private:
    static constexpr std::uint16_t Bit(TFonteEstilo m) { return static_cast<std::uint16_t>(1u << m); }
    std::uint16_t bits_ = 0;
};

// Page set-up of a report, taken from the component at Abrir.
struct TConfigPagina {
    int Linhas = 66;                       // lines per page
    int Colunas = 80;                      // columns per line
    TTamanhoLPP LPP = Seis;                // line spacing
    TFonteTamanho Fonte = S10cpp;          // default pitch
    TEstilos EstiloPadrao;                 // default bold, italic, underline
};

// The style a text prints in once its set has been combined with the
// report's defaults.
struct TEstiloEfetivo {
    double Cpi = 10;        // characters per inch of the pitch, before double width
    bool Negrito = false;
    bool Italico = false;
    bool Sublinhado = false;
    bool Expandido = false;
    TFonteEstilo Passo = Comp10;  // the pitch as a set member
};

// Characters per inch of a default pitch; 17 is the printers' condensed
// pica, 17.14 characters per inch.
double CaracteresPorPolegada(TFonteTamanho fonte);
double CaracteresPorPolegada(TFonteEstilo passo);
double LinhasPorPolegada(TTamanhoLPP lpp);

// A set that names no pitch takes the default pitch and the default style
// and adds its own members; a set that names a pitch stands as it is (the
// first pitch member counts when it names several).
TEstiloEfetivo ResolveEstilo(const TConfigPagina& config, TEstilos estilos);

// One text as the layout placed it; line and column from 1.
struct TTextoPagina {
    int Linha = 1;
    int Coluna = 1;
    std::string Texto;  // UTF-8
    TEstilos Estilos;   // empty: the report's default style
};

struct TPagina {
    std::vector<TTextoPagina> Textos;  // in the order they were placed
    // The last line that holds a text (0 for an empty page).
    int UltimaLinha() const;
};

struct TRelatorio {
    TConfigPagina Config;
    std::vector<TPagina> Paginas;
    bool Vazio() const;  // no text on any page
};

}  // namespace textprint
