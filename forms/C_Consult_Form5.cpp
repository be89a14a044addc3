// TF_Consult_Form5: form description, search button and title-click sort.
#include "forms/C_Consult_Form5.h"

#include "forms/C_BaseGrid.h"

using namespace ui;

// Extends the single form's toolbar with search, detail, print and chart buttons, and sorts a
// grid's query by the clicked title. The base constructor must run first, since ToolBar1 and
// B_Sair come from it. Only B_Localiza gets a click handler here.
TF_Consult_Form5::TF_Consult_Form5(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetDesignName("F_Consult_Form5");
    SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
    B_Sair->SetHint("Fechar a janela");

    ToolButton1 = CriaDivisorBarra(this, ToolBar1, "ToolButton1");
    B_Localiza = CriaBotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    B_Localiza->OnClick = UI_METHOD(B_LocalizaClick);
    b_detalhe = CriaBotaoBarra(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
    b_imprime = CriaBotaoBarra(this, ToolBar1, "b_imprime", "&Imprime", "Imprimir os dados da consulta");
    b_grafico = CriaBotaoBarra(this, ToolBar1, "b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
    // Hidden, yet it keeps its place: a button added later by CriaBotaoBarra goes after it, not
    // over it.
    b_grafico->SetVisible(false);

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName("PrintDialog1");
}

void TF_Consult_Form5::B_LocalizaClick(TObject*) {
    // The exit handler of the control being edited runs first.
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(TColumn* Column) {
    // The returned query is not needed; a click on a column whose dataset is not a query does
    // nothing.
    OrdenaPelaColuna(Column, [](rtl::TStrings& SQL, const std::string& Campo) { OrdenaSQLPorCampo(SQL, Campo); });
}
