// TF_Familia_Detalhe (unit U_Familia_Detalhe, caption "Detalhes Família"):
// the family editor over F_Familia's record. Code edits with F3 lookups
// whose exits fill the descriptions and the keys the record stores, and
// the notification of a new or renamed family to the webhook service
// inside the save's transaction.
#pragma once

#include <string>

#include "forms/C_DetailGrid2.h"

namespace db {
class TDataSource;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBText;
class TDBCheckBox;
class TDBRadioGroup;
class TPageControl;
class TTabSheet;
class TGroupBox;
class TLabel;
}  // namespace ui

class TF_Familia_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Familia_Detalhe(ui::TComponent* AOwner);

    ui::TPanel* Panel1;
    ui::TDBEdit* DBEdit12;  // CODIGO_FAMILIA
    ui::TDBEdit* DBEdit2;   // NOME
    ui::TPageControl* PageControl1;
    ui::TTabSheet* tabGeral;
    ui::TDBCheckBox* DBCheckBox4;
    ui::TDBCheckBox* DBCheckBox5;
    ui::TTabSheet* tabInformacoesIniciais;
    ui::TGroupBox* GroupBox1;
    ui::TDBEdit* DBEdit4;  // CODIGO_IDENTIFICACAO
    ui::TDBEdit* DBEdit1;  // CODIGO_MARCA
    ui::TDBEdit* DBEdit6;  // CODIGO_UNIDADE_MEDIDA
    ui::TDBEdit* DBEdit5;  // CODIGO_ALMOXARIFADO
    ui::TDBEdit* DBEdit10;  // LEAD_TIME
    ui::TDBRadioGroup* AdrockDBRadioGroup1;  // FORMA_COMPRA
    ui::TDBRadioGroup* AdrockDBRadioGroup2;  // CLASSIFICACAO_XYZ
    ui::TDBCheckBox* DBCheckBox1;            // APLICACAO_DIRETA
    ui::TDBEdit* edtTipoEFD;
    ui::TDBText* DBText2;
    ui::TDBText* DBText6;
    ui::TDBText* DBText4;
    ui::TDBText* DBText3;
    ui::TDBText* txtTipoEFD;
    ui::TSpeedButton* b_identificacao;
    ui::TSpeedButton* b_marca;
    ui::TSpeedButton* b_unidade;
    ui::TSpeedButton* b_almoxarifado;
    ui::TSpeedButton* btnTipoEFD;
    ui::TGroupBox* GroupBox2;
    ui::TDBEdit* edtLinha;
    ui::TSpeedButton* b_Linha;
    ui::TDBText* txtLinha;
    ui::TDBEdit* edtGrupoICMS;
    ui::TSpeedButton* btnGrupoICMS;
    ui::TDBText* txtGrupoICMS;
    ui::TDBEdit* edtEspecieVolume;
    // On the form and never used.
    db::TDataSource* DS_Familia_Unidade_Medida;
    db::TUpdateSQL* Upd_Familia_Unidade_Medida;
    ui::TPopupMenu* PopupMenu3;
    ui::TPopupMenu* PopupMenu4;

    // "I" insert, "U" update, "N" none.
    std::string Tipo_Operacao;
    // "S" a notification is due, "N" none.
    std::string EnviaWebHooks;

    void FormShow(ui::TObject* Sender) override;
    void FormClose(ui::TObject* Sender, ui::TCloseAction& Action) override;
    virtual void b_identificacaoClick(ui::TObject* Sender);
    virtual void b_marcaClick(ui::TObject* Sender);
    virtual void b_unidadeClick(ui::TObject* Sender);
    virtual void b_almoxarifadoClick(ui::TObject* Sender);
    virtual void btnTipoEFDClick(ui::TObject* Sender);
    virtual void b_LinhaClick(ui::TObject* Sender);
    virtual void btnGrupoICMSClick(ui::TObject* Sender);
    virtual void DBEdit4Exit(ui::TObject* Sender);
    virtual void DBEdit1Exit(ui::TObject* Sender);
    virtual void DBEdit6Exit(ui::TObject* Sender);
    virtual void DBEdit5Exit(ui::TObject* Sender);
    virtual void edtTipoEFDExit(ui::TObject* Sender);
    virtual void edtLinhaExit(ui::TObject* Sender);
    virtual void edtGrupoICMSExit(ui::TObject* Sender);
    // F3 clicks the edit's lookup button when that is enabled.
    virtual void CodigoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    // F3 in the line and packing-kind edits clicks b_Linha whatever its state.
    virtual void edtLinhaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

private:
    void Pesquisa(ui::TDBEdit* Edit, const std::string& Sql, bool WordSearch, const std::string& Campo);
};

// The commit hook of the family editor (installed by its FormShow).
void NotificaWebHooksFamilia(bool Exclusao);

extern TF_Familia_Detalhe* F_Familia_Detalhe;
