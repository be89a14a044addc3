// TF_ProdutosCopiar (unit U_ProdutosCopiar): the dialog that copies a
// product under new keys, with its child rows in eleven other tables, in
// one transaction; the webhook service hears of the new product before
// the commit. The list opens it with the current product's code; after a
// copy the person may copy again without leaving it.
#pragma once

#include <string>

#include "forms/C_Filter5.h"

namespace db {
class TQuery;
class TDataSource;
}  // namespace db
namespace ui {
class TLabel;
class TDBText;
}  // namespace ui
class TNumEdit;

class TF_ProdutosCopiar : public TFilter5 {
public:
    // vNomeTela names what is copied ("Produtos"); it must be given.
    TF_ProdutosCopiar(ui::TComponent* AOwner, const std::string& vNomeTela);

    ui::TLabel* Label1;
    TNumEdit* edt_CodigoOrigem;
    ui::TSpeedButton* b_CodigoOrigem;
    ui::TDBText* txt_DescricaoOrigem;
    ui::TLabel* Label2;
    TNumEdit* edt_NovoCodigo;
    db::TQuery* Q_DescricaoMaterial;
    db::TDataSource* ds_DescricaoMaterial;
    db::TQuery* Q_Layout;
    db::TQuery* Q_InsereProduto;
    db::TQuery* Q_InsereComposicao;
    db::TQuery* Q_InsereComposicaoRastreabilidade;
    db::TQuery* Q_InsereGrupoProdutos;
    db::TQuery* Q_InsereProdutoPCP;
    db::TQuery* Q_InsereComposicaoCertificado;
    db::TQuery* Q_InsereTabelaNutricional;
    db::TQuery* Q_InsereProdSimilarPallet;
    db::TQuery* Q_InsereCotaVendaProduto;
    db::TQuery* Q_InsereMaterialFornecedor;
    db::TQuery* Q_InsereMaterialEstoque;
    db::TQuery* Q_InsereMaterialUnidadeConversao;
    // On the form and never executed.
    db::TQuery* Q_InsereMaterial;
    db::TQuery* Q_InsereUnidadeEquivalente;
    db::TQuery* Q_InsereEstoque;
    db::TQuery* Q_InsereObsMaterial;

    virtual void b_CodigoOrigemClick(ui::TObject* Sender);
    virtual void edt_CodigoOrigemKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    virtual void edt_CodigoOrigemExit(ui::TObject* Sender);
    virtual void edt_NovoCodigoExit(ui::TObject* Sender);
    void SpeedButton2Click(ui::TObject* Sender) override;

private:
    void NotificaWebHooksCopia(const std::string& SequencialProduto);
    void Copia();

    double vSQ_Produto = 0;
    double vCOD_Produto = 0;
    double vCOD_Material = 0;
    bool geraNumero = true;
    std::string NomeTela;
};
