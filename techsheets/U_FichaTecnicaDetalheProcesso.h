// TF_FichaTecnicaDetalheProcesso (unit U_FichaTecnicaDetalheProcesso,
// caption "Detalhes Processo"): one process of a technical sheet, on the
// sheet editor's Q_Processo (F_FichaTecnicaDetalhe->DS_Processo): the
// process with its lookup, its order and the four grouping options.
#pragma once

#include "forms/C_DetailGrid5.h"

namespace ui {
class TDBEdit;
class TDBText;
class TDBCheckBox;
class TGroupBox;
}  // namespace ui

class TF_FichaTecnicaDetalheProcesso : public TF_DetailGrid5 {
public:
    explicit TF_FichaTecnicaDetalheProcesso(ui::TComponent* AOwner);
    ~TF_FichaTecnicaDetalheProcesso() override;

    ui::TPanel* Panel1 = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;  // ID_PROCESSO
    ui::TSpeedButton* b_PesquisaProcesso = nullptr;
    ui::TDBText* DBText1 = nullptr;  // DESCRICAO_PROCESSO
    ui::TDBEdit* DBEdit2 = nullptr;  // ORDEM
    ui::TGroupBox* GroupBox1 = nullptr;  // "Opções"
    ui::TDBCheckBox* DBCheckBox1 = nullptr;  // AGRUPAR_ORDEM_PRODUCAO
    ui::TDBCheckBox* DBCheckBox2 = nullptr;  // AGRUPAR_COMPONENTE
    ui::TDBCheckBox* DBCheckBox3 = nullptr;  // AGRUPAR_COR
    ui::TDBCheckBox* DBCheckBox4 = nullptr;  // EXIBIR_MATERIA_PRIMA

    void FormShow(ui::TObject* Sender) override;
    virtual void b_PesquisaProcessoClick(ui::TObject* Sender);
    virtual void DBEdit1Exit(ui::TObject* Sender);
    virtual void DBEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
};

extern TF_FichaTecnicaDetalheProcesso* F_FichaTecnicaDetalheProcesso;
