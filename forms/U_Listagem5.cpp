// TF_Listagem5: the listing's bands and its columns from a TDBGrid or a
// grid-pack view.
#include "forms/U_Listagem5.h"

#include "platform/ui/cxGrid.h"

// Turns a grid or a grid-pack view into a listing. Three of the CriaRelatorio overloads reduce
// their source to a dataset and a list of TColunaListagem; the fourth connects the dataset to the
// report, aligns each column by the kind of its field and hands it to AdicionaColunaListagem. The
// VisaoPacote flag travels with the list because the alignment rule differs between the two kinds
// of source.
TF_Listagem5* F_Listagem5 = nullptr;

// A null field, such as a column name not found in the dataset, counts as not numeric. The same
// string field gives false from a TDBGrid and true from a grid-pack view, so it prints
// left-aligned in one listing and right-aligned in the other.
bool CampoNumericoListagem(const ui::IField* Field, bool VisaoPacote) {
    if (!Field) return false;
    switch (Field->Kind()) {
    case ui::TFieldKind::fkInteger:
    case ui::TFieldKind::fkFloat:
    case ui::TFieldKind::fkCurrency: return true;
    case ui::TFieldKind::fkString:
    case ui::TFieldKind::fkDateTime: return VisaoPacote;
    default: return false;
    }
}

TF_Listagem5::TF_Listagem5(ui::TComponent* AOwner) : TF_Relatorio_Default5(AOwner) {
    QRBand2->Height = 66;
    QRLabel1->Top = 40;
    QRImage1->Height = 61;
    QRShape1->Visible = false;
    ShapeRodape->Visible = false;
    for (report::TPrintable* p : std::initializer_list<report::TPrintable*>{QRLabel4, QRLabel5, QRSysData1, QRLabel6,
                                                                           QRSysData2})
        p->Font.Size = 10;
    DetailBand1 = &QuickRep.AddBand(report::btDetail, 17, "DetailBand1");
    DetailBand1->Transparent = false;
    DetailBand1->Color = report::clWhite;
    ColumnHeaderBand1 = &QuickRep.AddBand(report::btColumnHeader, 20, "ColumnHeaderBand1");
    ColumnHeaderBand1->Transparent = false;
    ColumnHeaderBand1->Color = report::clSilver;
}

// The grid's own alignments are not copied, because the shared overload overwrites both from the
// field's kind.
void TF_Listagem5::CriaRelatorio(ui::TDBGrid* Grid) {
    ui::IDataSet* DataSet = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!DataSet) return;
    std::vector<TColunaListagem> Colunas;
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        ui::TColumn* c = Grid->Columns()[i];
        TColunaListagem Coluna;
        Coluna.Caption = c->Title().Caption();
        Coluna.FieldName = c->FieldName();
        Coluna.Width = c->Width();
        Colunas.push_back(Coluna);
    }
    CriaRelatorio(DataSet, Colunas, false);
}

namespace {

// Keeps the order of the list it gets and does not test visibility: the caller decides which
// columns are in it.
std::vector<TColunaListagem> ColunasDaVisao(const std::vector<ui::TcxGridColumn*>& Colunas) {
    std::vector<TColunaListagem> r;
    for (ui::TcxGridColumn* c : Colunas) {
        TColunaListagem Coluna;
        Coluna.Caption = c->Caption();
        Coluna.FieldName = c->DataBinding().FieldName();
        Coluna.Width = c->Width();
        r.push_back(Coluna);
    }
    return r;
}

}  // namespace

void TF_Listagem5::CriaRelatorio(ui::TcxGridDBTableView* cxGridTV) {
    if (!cxGridTV) return;
    std::vector<ui::TcxGridColumn*> Todas;
    for (int i = 0; i < cxGridTV->ColumnCount(); ++i) Todas.push_back(cxGridTV->Columns(i));
    CriaRelatorio(cxGridTV->DataController().DataSet(), ColunasDaVisao(Todas), true);
}

void TF_Listagem5::CriaRelatorio(ui::TcxGridDBBandedTableView* cxGridBDTV) {
    if (!cxGridBDTV) return;
    CriaRelatorio(cxGridBDTV->DataController().DataSet(), ColunasDaVisao(cxGridBDTV->VisibleColumnList()), true);
}

void TF_Listagem5::CriaRelatorio(ui::IDataSet* DataSet, const std::vector<TColunaListagem>& Colunas,
                                 bool VisaoPacote) {
    if (!DataSet) return;
    Fonte.SetDataSet(DataSet);
    QuickRep.DataPipeline = &Pipeline;
    // Each column is taken by value because its alignments are set here while the caller's list is
    // const. The result of the placement is ignored, so a column that does not fit is skipped and
    // the next one is still tried.
    for (TColunaListagem Coluna : Colunas) {
        const bool Numerico = CampoNumericoListagem(DataSet->FindField(Coluna.FieldName), VisaoPacote);
        Coluna.AlinhamentoTitulo = Coluna.Alinhamento = Numerico ? report::taRightJustify : report::taLeftJustify;
        AdicionaColunaListagem(*this, *ColumnHeaderBand1, *DetailBand1, Pipeline, Coluna);
    }
}
