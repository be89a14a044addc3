// TF_ProdutosDetalhe (unit U_ProdutosDetalhe, caption "Detalhes Produto"):
// the modal editor of one product, on the first-generation edit base. It
// edits the current row of the product list's Q_Produto through the list's
// DSQ_Produto. Built so far: the public fields and the edits the record's
// checks read and focus, the tabs they bring to the front, and the child
// queries of the language descriptions (Q_Descricao) and GTIN codes
// (Q_EAN13); the tabs' own content comes with the editor's other parts.
#pragma once

#include <string>

#include "forms/C_DetailGrid2.h"

namespace db {
class TQuery;
class TDataSource;
}  // namespace db
namespace ui {
class TDBEdit;
class TPageControl;
class TTabSheet;
class TcxDBSpinEdit;
}  // namespace ui

class TF_Produtos;

class TF_ProdutosDetalhe : public TF_DetailGrid2 {
public:
    TF_ProdutosDetalhe(ui::TComponent* AOwner, TF_Produtos* Lista);

    // "I" insert, "U" update, "N" none: read by the commit hook.
    std::string Tipo_Operacao = "N";
    // "S" send the product webhook, "N" do not.
    std::string EnviaWebHooks = "N";
    // True while a stock, unit-conversion or supplier action saves the product.
    bool V_ALTERANDO_ESTOQUE = false;
    // The product code when the editor was shown (put back by a refused code).
    double v_codigo_produto_old = 0;

    ui::TPageControl* PageControl1;
    ui::TTabSheet* TabInformacoesBasica;
    ui::TTabSheet* TabFichaTecnica;
    ui::TTabSheet* TabComercial;
    ui::TTabSheet* tabFiscal;
    ui::TTabSheet* tabHistoricoAlteracao;
    ui::TTabSheet* tabHistoricoBloqueio;
    ui::TPageControl* PageControl2;  // inside TabFichaTecnica
    ui::TTabSheet* TabGeral;
    ui::TTabSheet* TabIdiomas;
    ui::TPageControl* PageControl3;  // inside TabComercial
    ui::TTabSheet* tabGtin;

    ui::TDBEdit* DBEdit1;         // CODIGO_PRODUTO
    ui::TDBEdit* DBEdit2;         // CODIGO_BARRA
    ui::TDBEdit* DBEdit17;        // PESO_PECA_MAXIMO
    ui::TcxDBSpinEdit* cxDBSpinEdit1;  // DIAS_VALIDADE
    ui::TDBEdit* edtCamara;       // CODIGO_CAMARA
    ui::TDBEdit* edtCategoriaSIF; // ID_CATEGORIA_SIF

    db::TQuery* Q_Descricao;
    db::TDataSource* DS_Descricao;
    db::TQuery* Q_EAN13;
    db::TDataSource* DS_EAN13;

    void FormShow(ui::TObject* Sender) override;

private:
    TF_Produtos* lista_;
};
