// TF_ProdutosDetalhe_Rotulo (caption "Detalhes Registro Rótulo"): the
// dialog of one label registration of the product for a company, on the
// editor's Q_RegistroRotulo. A company may hold one registration per
// product; the company lookup offers only those without one.
#pragma once

#include "products/U_ProdutosDetalheSubForms.h"

namespace ui {
class TDBEdit;
class TSpeedButton;
}  // namespace ui

class TF_ProdutosDetalhe_Rotulo : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalhe_Rotulo(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);

    ui::TDBEdit* edtEmpresa;  // CODIGO_EMPRESA
    ui::TSpeedButton* btnEmpresa;
    ui::TDBEdit* edtRotulo;  // REGISTRO_ROTULO

    void FormShow(ui::TObject* Sender) override;
    void B_GravaClick(ui::TObject* Sender) override;
    void btnEmpresaClick(ui::TObject* Sender);
    void edtEmpresaExit(ui::TObject* Sender);
    void edtEmpresaKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

    // Refuses a company that already holds a registration for the product.
    void validaEmpresaRegistroRotulo();
};
