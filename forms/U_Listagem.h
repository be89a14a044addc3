// TF_Listagem (unit U_Listagem): the plain listing that the list screens
// print from their TDBGrid: one caption and one data field per grid column,
// added at run time; the page turns to landscape at the first column that
// does not fit and columns that still do not fit are left out.
#pragma once

#include "forms/ReportDataSet.h"
#include "forms/U_Relatorio_Default.h"
#include "platform/ui/DBGrids.h"

#include <string>
#include <vector>

// One column of a listing as the grid shows it.
struct TColunaListagem {
    std::string Caption;
    std::string FieldName;
    int Width = 64;
    report::TAlignment AlinhamentoTitulo = report::taLeftJustify;
    report::TAlignment Alinhamento = report::taLeftJustify;
};

report::TAlignment AlinhamentoRelatorio(ui::TAlignment alignment);

// Adds a column's caption to the column header and its data text to the
// detail; returns false when the column was left out (it does not fit even
// on a landscape page).
bool AdicionaColunaListagem(TF_Relatorio_Default& Relatorio, report::TBand& Cabecalho, report::TBand& Detalhe,
                            report::TPipeline& Pipeline, const TColunaListagem& Coluna);

class TF_Listagem : public TF_Relatorio_Default {
public:
    explicit TF_Listagem(ui::TComponent* AOwner);

    report::TBand* ColumnHeaderBand1;
    report::TBand* DetailBand1;

    void CriaRelatorio(ui::TDBGrid* Grid);

    // The grid's dataset as the report's rows.
    TDataSetRowSource Fonte;
    report::TPipeline Pipeline{"Pipeline", &Fonte};
};

extern TF_Listagem* F_Listagem;
