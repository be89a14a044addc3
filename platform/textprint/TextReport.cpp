// Pitches, line spacings and the style resolution shared by every sink of
// the text-page printer.
#include "platform/textprint/TextReport.h"

#include <algorithm>

namespace textprint {

double CaracteresPorPolegada(TFonteTamanho fonte) {
    switch (fonte) {
        case S05cpp: return 5;
        case S10cpp: return 10;
        case S12cpp: return 12;
        case S17cpp: return 120.0 / 7.0;  // condensed pica, 17.14
        case S20cpp: return 20;
        case S15cpp: return 15;
    }
    return 10;
}

double CaracteresPorPolegada(TFonteEstilo passo) {
    switch (passo) {
        case Comp10: return CaracteresPorPolegada(S10cpp);
        case Comp12: return CaracteresPorPolegada(S12cpp);
        case Comp15: return CaracteresPorPolegada(S15cpp);
        case Comp17: return CaracteresPorPolegada(S17cpp);
        case Comp20: return CaracteresPorPolegada(S20cpp);
        // Style members that are not a pitch, such as Negrito, count as 10 cpi.
        default: return CaracteresPorPolegada(S10cpp);
    }
}

double LinhasPorPolegada(TTamanhoLPP lpp) { return lpp == Oito ? 8 : 6; }

namespace {

// The set member that stands for a default pitch; 5 cpi is 10 cpi at
// double width.
TFonteEstilo PassoDaFonte(TFonteTamanho fonte) {
    switch (fonte) {
        case S12cpp: return Comp12;
        case S15cpp: return Comp15;
        case S17cpp: return Comp17;
        case S20cpp: return Comp20;
        // S05cpp lands here with S10cpp, so the caller has to add the double width itself.
        default: return Comp10;
    }
}

}  // namespace

TEstiloEfetivo ResolveEstilo(const TConfigPagina& config, TEstilos estilos) {
    // The search follows this order, not the order the set was written in: {Comp15, Comp12}
    // resolves to Comp12.
    static constexpr TFonteEstilo passos[] = {Comp10, Comp12, Comp17, Comp20, Comp15};
    TEstiloEfetivo e;
    const TFonteEstilo* passo = std::find_if(std::begin(passos), std::end(passos),
                                             [&](TFonteEstilo p) { return estilos.Contem(p); });
    TEstilos base = estilos;
    if (passo == std::end(passos)) {
        // No pitch named: the default pitch and default style, plus the set.
        e.Passo = PassoDaFonte(config.Fonte);
        // A 5 cpi default becomes Comp10 plus Expandido, so Cpi below stays 10 and the halving to
        // 5 is carried by the flag alone.
        if (config.Fonte == S05cpp) base += Expandido;
        // Defaults are only ever added: a set without a pitch cannot switch off a default bold.
        for (TFonteEstilo m : {Negrito, Italico, Sublinhado, Expandido})
            if (config.EstiloPadrao.Contem(m)) base += m;
    } else {
        // The defaults are skipped here, so {Comp12} prints plain even when EstiloPadrao holds
        // Negrito.
        e.Passo = *passo;
    }
    e.Cpi = CaracteresPorPolegada(e.Passo);
    e.Negrito = base.Contem(Negrito);
    e.Italico = base.Contem(Italico);
    e.Sublinhado = base.Contem(Sublinhado);
    e.Expandido = base.Contem(Expandido);
    return e;
}

int TPagina::UltimaLinha() const {
    // Texts lie in placement order, so the last one need not be the lowest and all are scanned.
    int ultima = 0;
    for (const TTextoPagina& t : Textos) ultima = std::max(ultima, t.Linha);
    return ultima;
}

bool TRelatorio::Vazio() const {
    // True also for a report with no pages, or with only blank ones left by NovaPagina; Fechar
    // then sends nothing.
    return std::all_of(Paginas.begin(), Paginas.end(),
                       [](const TPagina& p) { return p.Textos.empty(); });
}

}  // namespace textprint
