// The print layouts of a bank slip: TBoleto, the general layout, and its
// variants TBoleto104, TBoleto021 and TBoletoSemRegistro, each a band report
// of the report layer holding the slip's parts (delivery receipt, payer's
// receipt, registration record, compensation slip) with their labels, rules
// and pictures at the design positions. The fills (bsBoletoPreencher.cpp)
// write a title into them; the output operations (bsBoletoSaida.cpp) choose,
// fill and show, print or render them.
#pragma once

#include "platform/report/Report.h"

#include <memory>
#include <string>

class TbsTitulo;

// A bank's logo. The component carries no logo pictures: the box shows the
// bank's name in bold type, on white, fitted to the box when it prints.
class TLogoBanco : public report::TLabel {
public:
    TLogoBanco();
    std::string CodigoBanco;
};

// The general layout; the variants are built as this design with their
// differences applied.
class TBoleto : public report::TReport {
public:
    TBoleto();
    ~TBoleto() override;

    report::TBand* QRBandComprovanteEntrega = nullptr;  // E, delivery receipt (title band)
    report::TBand* QRSubDetail1 = nullptr;              // S1, payer's receipt
    report::TBand* QRFichaRegistro = nullptr;           // S2, registration record
    report::TBand* bandDetalhe = nullptr;               // S3, compensation slip (summary band)

    // Components by name; a name the layout does not hold raises an error.
    report::TLabel& Rotulo(const std::string& ANome) const;
    report::TMemo& Memo(const std::string& ANome) const;
    report::TImage& Imagem(const std::string& ANome) const;
    TLogoBanco& Logo(const std::string& ANome) const;
    bool Possui(const std::string& ANome) const { return FindComponent(ANome) != nullptr; }

    // How the preview window of the layout opens.
    struct TJanelaPreview {
        bool Padrao = false;  // the platform's defaults (maximized, 100 %) instead of the rest
        int Left = 0, Top = 0, Width = 500, Height = 500;
        bool AjustarPagina = true;      // zoomed to show the whole page
        std::string FormatoSalvar = "PDF";
    } JanelaPreview;

    // The bar picture the fill gave the compensation slip.
    report::TPictureRef ImagemCodigoBarras;
    // Before-print event of bandDetalhe: puts the bar picture into
    // imgCodigoBarras3, so that the picture of the fill is the one printed.
    // The band always prints.
    virtual void bandDetalheBeforePrint(report::TBand& Sender, bool& PrintBand);
};

class TBoleto104 : public TBoleto {
public:
    TBoleto104();
};

class TBoleto021 : public TBoleto {
public:
    TBoleto021();
};

// Unregistered collection of bank 399; its payer's receipt is a design of
// its own and its compensation slip has no before-print handler.
class TBoletoSemRegistro : public TBoleto {
public:
    TBoletoSemRegistro();
};

enum class TLayoutBoleto { lbBoleto, lbBoleto104, lbBoleto021, lbBoletoSemRegistro };

// The layout for the title's bank code (compared as exact text): "399"
// with CobrancaRegistrada 0 the unregistered layout, "104" and "021" their
// own, any other the general one.
TLayoutBoleto SelecionarLayoutBoleto(const TbsTitulo& ATitulo);

// Creates the layout (the selected one, or TBoleto when AGeral is set) and
// fills it from the title's current values with the layout's fill.
std::unique_ptr<TBoleto> CriarBoletoPreenchido(TbsTitulo& ATitulo, bool AGeral = false);
