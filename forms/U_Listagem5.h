// TF_Listagem5 (unit U_Listagem5): the listing of the second-generation
// list screens, built from a TDBGrid or from a view of the grid pack, on
// the frame of TF_Relatorio_Default5. Numeric columns print right-aligned.
#pragma once

#include "forms/U_Listagem.h"
#include "forms/U_Relatorio_Default5.h"

namespace ui {
class TcxGridDBTableView;
class TcxGridDBBandedTableView;
}  // namespace ui

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    explicit TF_Listagem5(ui::TComponent* AOwner);

    report::TBand* DetailBand1;
    report::TBand* ColumnHeaderBand1;

    // Every column of the grid, hidden ones too.
    void CriaRelatorio(ui::TDBGrid* Grid);
    // Every column of the table view, hidden ones too.
    void CriaRelatorio(ui::TcxGridDBTableView* cxGridTV);
    // The visible columns of the banded view.
    void CriaRelatorio(ui::TcxGridDBBandedTableView* cxGridBDTV);
    // The columns of a grid-pack view over a dataset: the table view gives
    // all its columns, the banded view only its visible ones (the caller
    // passes what the view gives). For these views string and date-time
    // fields count as numeric too.
    void CriaRelatorio(ui::IDataSet* DataSet, const std::vector<TColunaListagem>& Colunas, bool VisaoPacote);

    TDataSetRowSource Fonte;
    report::TPipeline Pipeline{"Pipeline", &Fonte};
};

// Whether a listing prints the field right-aligned.
bool CampoNumericoListagem(const ui::IField* Field, bool VisaoPacote);

extern TF_Listagem5* F_Listagem5;
