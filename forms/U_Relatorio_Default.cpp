// The listing report base: its page frame, the logo loading and the
// preview through the viewer window.
#include "forms/U_Relatorio_Default.h"

#include "forms/U_Preview.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <utility>

// Lays out the common page frame for listing reports and completes it just before printing. The
// constructor builds the header and footer bands; the BeforePrint handler then places the issue
// date and loads the logo through this global hook. The hook may be unset, in which case the
// picture is cleared. Preview hands the finished report to the viewer window.
constinit TGanchoLogotipo ObtemLogotipoEmpresa;

// An empty function is stored as null, so the bool test stays false for it. The new object is
// built before the old one is deleted, so a failed allocation leaves the current routine in place.
TGanchoLogotipo& TGanchoLogotipo::operator=(std::function<std::string()> Rotina) {
    auto* Nova = Rotina ? new std::function<std::string()>(std::move(Rotina)) : nullptr;
    delete Rotina_;
    Rotina_ = Nova;
    return *this;
}

TGanchoLogotipo& TGanchoLogotipo::operator=(std::nullptr_t) {
    // Deleting a null pointer does nothing, so clearing an unset hook is harmless.
    delete Rotina_;
    Rotina_ = nullptr;
    return *this;
}

// An unset hook yields an empty string, where calling an empty std::function would throw.
std::string TGanchoLogotipo::operator()() const { return Rotina_ ? (*Rotina_)() : std::string(); }


// Only this constructor connects BeforePrint. A derived class that uses the protected one must
// connect its own handler to get the logo and the date placement.
TF_Relatorio_Default::TF_Relatorio_Default(ui::TComponent* AOwner)
    : TF_Relatorio_Default(AOwner, TVariante{false, "ZEPRA - Sistemas Corporativos"}) {
    QuickRep.BeforePrint = [this](report::TCustomReport& r) { F_Relatorio_DefaultBeforePrint(r); };
}

TF_Relatorio_Default::TF_Relatorio_Default(ui::TComponent* AOwner, const TVariante& variante)
    : ui::TComponent(AOwner) {
    CreateComponents(variante);
}

void TF_Relatorio_Default::CreateComponents(const TVariante& variante) {
    QuickRep.Name = "QuickRep";
    QuickRep.ReportUnits = report::TUnits::utScreenPixels;
    QuickRep.Page.PaperSize = report::TPaperSize::psA4;
    QuickRep.Page.Orientation = report::poPortrait;
    QuickRep.Page.LeftMargin = QuickRep.Page.RightMargin = 10;
    QuickRep.Page.TopMargin = QuickRep.Page.BottomMargin = 10;
    QuickRep.FirstPageHeader = true;
    QuickRep.LastPageFooter = true;
    QuickRep.PrintIfEmpty = false;

    QRBand2 = &QuickRep.AddBand(report::btPageHeader, 60, "QRBand2");
    // A lambda, so that the image can be added before or after the title, which changes the order
    // of the elements in the band.
    auto addImage = [&] {
        QRImage1 = &QRBand2->Add<report::TImage>("QRImage1");
        QRImage1->SetBounds(0, 0, 146, 47);
        QRImage1->Stretch = true;
    };
    if (!variante.ImagemDepoisDoTitulo) addImage();
    QRLabel1 = &QRBand2->Add<report::TLabel>("QRLabel1");
    QRLabel1->Caption = "Título do Relatório";
    QRLabel1->AutoSize = false;
    QRLabel1->Alignment = report::taRightJustify;
    QRLabel1->Font.Size = 14;  // 19 pixels high
    // The box runs from 718 - 450 = 268 to the band's right edge. With AutoSize off it keeps that
    // width, and the title is aligned to the right edge.
    QRLabel1->SetBounds(LarguraBandaRetrato - 450, 10, 450, 24);
    if (variante.ImagemDepoisDoTitulo) addImage();
    QRShape1 = &QRBand2->Add<report::TShape>("QRShape1");
    QRShape1->Shape = report::stHorLine;
    QRShape1->SetBounds(0, 52, LarguraBandaRetrato, 4);

    QRBand4 = &QuickRep.AddBand(report::btPageFooter, 24, "QRBand4");
    QRShape2 = &QRBand4->Add<report::TShape>("QRShape2");
    QRShape2->Shape = report::stHorLine;
    QRShape2->SetBounds(0, 0, LarguraBandaRetrato, 4);
    auto footerLabel = [&](const char* name, const char* caption, double left) {
        auto& l = QRBand4->Add<report::TLabel>(name);
        l.Caption = caption;
        l.SetBounds(left, 6, 0, 14);
        return &l;
    };
    QRLabel4 = footerLabel("QRLabel4", variante.TextoRodape, 0);
    QRLabel5 = footerLabel("QRLabel5", "Emissão:", 420);
    QRSysData1 = &QRBand4->Add<report::TSysData>("QRSysData1");
    QRSysData1->Data = report::sdDateTime;
    QRSysData1->SetBounds(470, 6, 0, 14);
    QRLabel6 = footerLabel("QRLabel6", "Página:", 616);
    QRSysData2 = &QRBand4->Add<report::TSysData>("QRSysData2");
    QRSysData2->Data = report::sdPageNumber;
    QRSysData2->Alignment = report::taRightJustify;
    // The page number's box ends at 668 + 50 = 718, flush with the band.
    QRSysData2->SetBounds(668, 6, 50, 14);
}

// Tag marks that loading was tried. It is set before the attempt, so a failing logo is not retried
// for this report. A hidden image returns without the mark and can still load once it is visible.
void TF_Relatorio_Default::CarregaLogotipo() {
    if (!QRImage1->Visible || QRImage1->Tag != 0) return;
    QRImage1->Tag = 1;
    try {
        const std::string logo = ObtemLogotipoEmpresa ? ObtemLogotipoEmpresa() : std::string();
        if (logo.empty()) QRImage1->Clear();
        else QRImage1->LoadFromBytes(logo);
    } catch (const std::exception&) {
        // A logo that cannot be read leaves the picture the image had.
    }
}

void TF_Relatorio_Default::PosicionaDataEmissao() {
    // The date starts after the colon of "Emissão:" in the font the
    // listing gave the footer.
    QRSysData1->Left = std::max(QRSysData1->Left, report::AfterLabel(*QRLabel5, QuickRep.Units()));
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(report::TCustomReport&) {
    PosicionaDataEmissao();
    CarregaLogotipo();
}

// The viewer works on QuickRep itself, so this object must live until the call returns.
void TF_Relatorio_Default::Preview() { VisualizaRelatorio(QuickRep); }
