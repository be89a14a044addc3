// The eight edit forms of the product editor's child rows, each on the
// first-generation edit base and bound to one of the editor's child data
// sources: composition, languages, certificate composition, nutrition
// table, GTIN codes, stock addressing, unit conversion and supply.
#pragma once

#include "forms/C_DetailGrid2.h"

namespace ui {
class TDBEdit;
class TDBText;
class TEdit;
class TSpeedButton;
}  // namespace ui

class TF_ProdutosDetalhe;

// What the eight share: the editor they edit for and their labelled
// controls laid out from a table.
class TF_ProdutosDetalheFilho : public TF_DetailGrid2 {
public:
    TF_ProdutosDetalhe* Editor() const { return editor_; }

protected:
    enum class TTipo { Edit, Maiusculas, Texto, Check, Radio, Lookup, Botao };
    struct TControle {
        TTipo Tipo;
        const char* Nome;
        const char* Campo;
        const char* Caption;
        const char* Itens = "";
    };
    TF_ProdutosDetalheFilho(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor, const char* Nome, const char* Caption,
                            const char* Fonte, std::initializer_list<TControle> Controles);

private:
    TF_ProdutosDetalhe* editor_;
};

// Composition rows (U_ProdutosDetalheComercial.cpp).
class TF_ProdutosDetalheComposicaoProduto : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheComposicaoProduto(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);
};

// Language descriptions (U_ProdutosDetalheIdiomas.cpp). The two texts are
// plain edits: the row holds "(UNICODE)" for a language written outside the
// database's code page, and the save writes the real texts (hexadecimal for
// such a language) inside its own transaction.
class TF_ProdutosDetalheDescricao : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheDescricao(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);

    ui::TDBEdit* DBEdit2;
    ui::TSpeedButton* b_idioma;
    ui::TDBText* DBText1;
    ui::TEdit* TntEdit1;
    ui::TEdit* TntEdit2;

    void FormShow(ui::TObject* Sender) override;
    void b_idiomaClick(ui::TObject* Sender);
    void DBEdit2Exit(ui::TObject* Sender);
    void DBEdit2KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    // Puts the row's description columns and the texts' update in place,
    // then saves.
    void Grava() override;

private:
    void monta();
    // The texts' update of the row just saved, run by the commit hook.
    void gravaTextos();
    bool unicode_ = false;
};

// Certificate composition (U_ProdutosDetalheFiscal.cpp).
class TF_ProdutosDetalheComposicaoCertificado : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheComposicaoCertificado(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);
};

// Nutrition table (U_ProdutosDetalheIdiomas.cpp).
class TF_ProdutosDetalheTabelaNutricional : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheTabelaNutricional(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);

    void FormShow(ui::TObject* Sender) override;
};

// GTIN codes (U_ProdutosDetalheComercial.cpp).
class TF_ProdutosDetalheGuiaEan13 : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheGuiaEan13(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);
};

// Stock rows (U_ProdutosDetalheBasico.cpp).
class TF_ProdutosDetalheEnderecamento : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheEnderecamento(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);
};

// Unit conversions (U_ProdutosDetalheBasico.cpp).
class TF_ProdutosDetalheConversaoUnidade : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheConversaoUnidade(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);
};

// Supplier codes (U_ProdutosDetalheBasico.cpp).
class TF_ProdutosDetalheFornecimento : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheFornecimento(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);
};
