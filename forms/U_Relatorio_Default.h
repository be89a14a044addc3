// TF_Relatorio_Default (unit U_Relatorio_Default): the report base of the
// run-time listings. A banded report with the common page frame: company
// logo and title in the page header, issue date and time and page number
// in the footer. The logo is the current company's, loaded once per report.
#pragma once

#include "platform/report/Report.h"
#include "platform/ui/Component.h"

#include <cstddef>
#include <functional>
#include <string>

// A routine the library sets while it loads. It is constant-initialised
// (no code runs to build it), so no static initialiser of any unit, run
// before or after the library's load hook in whatever order the linker
// gives, can set it back to empty.
class TGanchoLogotipo {
public:
    constexpr TGanchoLogotipo() = default;
    TGanchoLogotipo(const TGanchoLogotipo&) = delete;
    TGanchoLogotipo& operator=(const TGanchoLogotipo&) = delete;
    TGanchoLogotipo& operator=(std::function<std::string()> Rotina);
    TGanchoLogotipo& operator=(std::nullptr_t);
    explicit operator bool() const { return Rotina_ != nullptr; }
    std::string operator()() const;

private:
    // Freed when the hook is set again or cleared (the library clears it
    // at LibExit).
    std::function<std::string()>* Rotina_ = nullptr;
};

// Bytes of the current company's logo picture (PNG, JPEG or BMP), empty
// when the company has none. The common module points it at its company
// logo routine; unset, the listings print without a logo.
extern constinit TGanchoLogotipo ObtemLogotipoEmpresa;

// Width of the bands of an A4 portrait page between 10 mm margins, in
// design pixels.
constexpr double LarguraBandaRetrato = 718;

class TF_Relatorio_Default : public ui::TComponent {
public:
    explicit TF_Relatorio_Default(ui::TComponent* AOwner);

    report::TReport QuickRep;
    report::TBand* QRBand2;      // page header
    report::TImage* QRImage1;
    report::TLabel* QRLabel1;    // title
    report::TShape* QRShape1;
    report::TBand* QRBand4;      // page footer
    report::TShape* QRShape2;
    report::TLabel* QRLabel4;
    report::TLabel* QRLabel5;
    report::TSysData* QRSysData1;
    report::TLabel* QRLabel6;
    report::TSysData* QRSysData2;

    virtual void F_Relatorio_DefaultBeforePrint(report::TCustomReport& Sender);

    // The report pack's preview: the viewer window.
    void Preview();

protected:
    // The frame's design; TF_Relatorio_Default5 lays it out its own way.
    struct TVariante {
        bool ImagemDepoisDoTitulo;
        const char* TextoRodape;
    };
    TF_Relatorio_Default(ui::TComponent* AOwner, const TVariante& variante);
    // Copies the company's logo into QRImage1 once per report.
    void CarregaLogotipo();
    // Moves the footer's date clear of its label, once the fonts are set.
    void PosicionaDataEmissao();

private:
    void CreateComponents(const TVariante& variante);
};
