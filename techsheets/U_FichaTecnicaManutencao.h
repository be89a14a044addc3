// TF_FichaTecnicaManutencao (unit U_FichaTecnicaManutencao, caption
// "Manutenção Ficha Técnica"): replaces one material, or one component, by
// another in the items of the sheets the person ticks. The list holds one
// row per item that uses the origin; the replacement of all ticked rows is
// one transaction.
#pragma once

#include "forms/C_Form5.h"

namespace db {
class TQuery;
class TDataSource;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TButton;
class TGroupBox;
class TLabel;
class TProgressBar;
class TRadioButton;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBTableView;
class TcxGridColumn;
}  // namespace ui
class TNumEdit;

class TF_FichaTecnicaManutencao : public TF_Single_Form5 {
public:
    explicit TF_FichaTecnicaManutencao(ui::TComponent* AOwner);

    ui::TSpeedButton* btnLocalizar;
    ui::TGroupBox* GroupBox1;  // "Origem"
    ui::TRadioButton* rdgComponente;
    ui::TRadioButton* rdgMaterial;
    ui::TLabel* lblTipo;
    TNumEdit* edtMaterialOrigem;
    ui::TSpeedButton* btnMaterial;
    ui::TLabel* txtMaterial;
    ui::TGroupBox* GroupBox2;  // "Fichas"
    ui::TcxGrid* cxGridFichas;
    ui::TcxGridLevel* cxGridFichasLevel1;
    ui::TcxGridDBTableView* cxGridFichasDBTableView1;
    ui::TcxGridColumn* cxGridFichasDBTableView1SELECIONADO;
    ui::TcxGridColumn* cxGridFichasDBTableView1CODIGO_FICHA_TECNICA;
    ui::TcxGridColumn* cxGridFichasDBTableView1DESCRICAO;
    ui::TcxGridColumn* cxGridFichasDBTableView1CODIGO_UNIDADE_MEDIDA;
    ui::TcxGridColumn* cxGridFichasDBTableView1ID_FICHA_TECNICA;
    ui::TGroupBox* GroupBox3;  // "Material ou Componente Destino"
    ui::TLabel* lblTipoDestino;
    TNumEdit* edtMaterialDestino;
    ui::TSpeedButton* btnMaterialDestino;
    ui::TLabel* txtMaterialDestino;
    ui::TButton* b_SelecionarTodos;
    ui::TButton* b_DesmarcarTodos;
    ui::TButton* b_InverterSelecao;
    ui::TButton* Button1;
    ui::TProgressBar* ProgressBarSelecao;

    db::TQuery* Q_Fichas;
    db::TUpdateSQL* UPD_Fichas;
    db::TDataSource* dsFichas;
    db::TQuery* Q_ExecutaFicha;

    void FormShow(ui::TObject* Sender) override;
    virtual void btnLocalizarClick(ui::TObject* Sender);
    virtual void rdgComponenteClick(ui::TObject* Sender);
    virtual void rdgMaterialClick(ui::TObject* Sender);
    virtual void edtMaterialOrigemExit(ui::TObject* Sender);
    virtual void edtMaterialOrigemKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void btnMaterialClick(ui::TObject* Sender);
    virtual void edtMaterialDestinoExit(ui::TObject* Sender);
    virtual void edtMaterialDestinoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void btnMaterialDestinoClick(ui::TObject* Sender);
    virtual void b_SelecionarTodosClick(ui::TObject* Sender);
    virtual void b_DesmarcarTodosClick(ui::TObject* Sender);
    virtual void b_InverterSelecaoClick(ui::TObject* Sender);
    virtual void Button1Click(ui::TObject* Sender);

    // The origin for which the list was last searched (0 when none).
    double MaterialOrigemPesquisado() const { return vMaterialOrigemOld; }

private:
    // The kind chosen: true for "Componente".
    bool Componente() const;
    void EscolheTipo(ui::TRadioButton* Botao);
    // The description of a material or component, false when there is none.
    bool Descricao(double Codigo, std::string& Texto) const;
    // Leaving a code edit: 0 empties the description (false); an unknown
    // code is refused with a message and cleared; else the description.
    bool SaidaCodigo(TNumEdit* Edit, ui::TLabel* Texto);
    // The lookup of the chosen kind into the edit, then its exit handler.
    void Pesquisa(TNumEdit* Edit, void (TF_FichaTecnicaManutencao::*Saida)(ui::TObject*));
    void MarcaTodos(int Valor);

    double vMaterialOrigemOld = 0;
};
