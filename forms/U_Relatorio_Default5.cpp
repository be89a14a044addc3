// TF_Relatorio_Default5: the second frame's footer line and logo events.
#include "forms/U_Relatorio_Default5.h"

// Extends the base frame with a horizontal line in QRBand4 and binds two print events: the
// report's places the issue date and loads the logo, and QRBand2's loads the logo again.
TF_Relatorio_Default5::TF_Relatorio_Default5(ui::TComponent* AOwner)
    : TF_Relatorio_Default(AOwner, TVariante{true, " ZEPRA - Sistemas Corporativos"}) {
    ShapeRodape = &QRBand4->Add<report::TShape>("ShapeRodape");
    ShapeRodape->Shape = report::stHorLine;
    ShapeRodape->SetBounds(0, 20, LarguraBandaRetrato, 4);
    // The handlers are reached through virtual methods, so a derived class's override runs without
    // binding the events again.
    QuickRep.BeforePrint = [this](report::TCustomReport& r) { QuickRepBeforePrint(r); };
    QRBand2->BeforePrint = [this](report::TBand& b, bool& print) { QRBand2BeforePrint(b, print); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(report::TCustomReport&) {
    PosicionaDataEmissao();
    CarregaLogotipo();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(report::TBand&, bool&) { CarregaLogotipo(); }
