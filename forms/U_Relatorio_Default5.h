// TF_Relatorio_Default5 (unit U_Relatorio_Default5): the second listing
// report base: the frame of TF_Relatorio_Default with the logo after the
// title, a leading blank in the footer text, a further footer line, and the
// logo loaded also by the page header's BeforePrint.
#pragma once

#include "forms/U_Relatorio_Default.h"

class TF_Relatorio_Default5 : public TF_Relatorio_Default {
public:
    explicit TF_Relatorio_Default5(ui::TComponent* AOwner);

    report::TShape* ShapeRodape;

    virtual void QuickRepBeforePrint(report::TCustomReport& Sender);
    virtual void QRBand2BeforePrint(report::TBand& Sender, bool& PrintBand);
};
