// TF_Listagem: the listing's bands and the columns built from a TDBGrid;
// the column placement shared with TF_Listagem5.
#include "forms/U_Listagem.h"

// Builds a printed listing from a grid at run time. The constructor adds a header band and a
// detail band to the inherited report frame; CriaRelatorio then walks the grid's visible columns
// and puts a caption in one band and a data text in the other. Fonte wraps the grid's dataset,
// Pipeline reads its rows from Fonte, and the report and the data texts point to that Pipeline.
// The placement function also serves TF_Listagem5, so a change to it affects both listings.
TF_Listagem* F_Listagem = nullptr;

report::TAlignment AlinhamentoRelatorio(ui::TAlignment alignment) {
    switch (alignment) {
    case ui::TAlignment::taLeftJustify: return report::taLeftJustify;
    case ui::TAlignment::taRightJustify: return report::taRightJustify;
    case ui::TAlignment::taCenter: return report::taCenter;
    }
    // Reached only by a value outside the three enumerators, which then prints left-aligned.
    return report::taLeftJustify;
}

bool AdicionaColunaListagem(TF_Relatorio_Default& Relatorio, report::TBand& Cabecalho, report::TBand& Detalhe,
                            report::TPipeline& Pipeline, const TColunaListagem& Coluna) {
    auto& Rotulo = Cabecalho.AddPrintable<report::TLabel>();
    Rotulo.AutoSize = false;
    Rotulo.Caption = Coluna.Caption;
    Rotulo.Width = Coluna.Width;
    Rotulo.Font.Bold = true;
    Rotulo.Transparent = true;
    Rotulo.Alignment = Coluna.AlinhamentoTitulo;

    auto& Texto = Detalhe.Add<report::TDBText>();
    Texto.AutoSize = false;
    Texto.DataPipeline = &Pipeline;
    Texto.DataField = Coluna.FieldName;
    // The data text copies the caption's Left and Width, so the caption must have its final width
    // before this line for the two to stay in line.
    Texto.SetBounds(Rotulo.Left, 0, Rotulo.Width, Detalhe.Height);
    Texto.Alignment = Coluna.Alinhamento;

    report::TReport& Rel = Relatorio.QuickRep;
    // The orientation test fails once the page is landscape, so later columns do not shift the
    // four frame items by 328 again. The turn stays even when this column is removed below.
    if (Texto.Right() > Detalhe.Width() && Rel.Page.Orientation == report::poPortrait) {
        Rel.Page.Orientation = report::poLandscape;
        for (report::TPrintable* p : std::initializer_list<report::TPrintable*>{
                 Relatorio.QRLabel5, Relatorio.QRSysData1, Relatorio.QRLabel6, Relatorio.QRSysData2})
            p->Left += 328;
    }
    // Measured again because the turn can change the band's width. Caption and text are removed
    // together, so no heading stays without data.
    if (Texto.Right() > Detalhe.Width()) {
        Cabecalho.Remove(Rotulo);
        Detalhe.Remove(Texto);
        return false;
    }
    return true;
}

TF_Listagem::TF_Listagem(ui::TComponent* AOwner) : TF_Relatorio_Default(AOwner) {
    QRBand2->Height = 49;
    QRShape1->Visible = false;
    QRShape2->Visible = false;
    QRLabel1->Font.Size = 14;
    for (report::TPrintable* p : std::initializer_list<report::TPrintable*>{QRLabel4, QRLabel5, QRSysData1, QRLabel6,
                                                                           QRSysData2})
        p->Font.Size = 10;
    ColumnHeaderBand1 = &QuickRep.AddBand(report::btColumnHeader, 18, "ColumnHeaderBand1");
    ColumnHeaderBand1->Transparent = false;
    ColumnHeaderBand1->Color = report::clSilver;
    DetailBand1 = &QuickRep.AddBand(report::btDetail, 14, "DetailBand1");
    DetailBand1->Transparent = false;
    DetailBand1->Color = report::clWhite;
    DetailBand1->Font.Size = 9;  // 12 pixels high
}

// Without a grid, a data source or a dataset it returns with no columns added. Columns are
// appended to the bands, so a second call on the same instance would add them again.
void TF_Listagem::CriaRelatorio(ui::TDBGrid* Grid) {
    ui::IDataSet* DataSet = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!DataSet) return;
    Fonte.SetDataSet(DataSet);
    QuickRep.DataPipeline = &Pipeline;
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        ui::TColumn* c = Grid->Columns()[i];
        if (!c->Visible()) continue;
        TColunaListagem Coluna;
        Coluna.Caption = c->Title().Caption();
        Coluna.FieldName = c->FieldName();
        Coluna.Width = c->Width();
        Coluna.AlinhamentoTitulo = AlinhamentoRelatorio(c->Title().Alignment());
        Coluna.Alinhamento = AlinhamentoRelatorio(c->Alignment());
        AdicionaColunaListagem(*this, *ColumnHeaderBand1, *DetailBand1, Pipeline, Coluna);
    }
}
