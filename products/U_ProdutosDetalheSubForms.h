// The eight edit forms of the product editor's child rows, each on the
// first-generation edit base and bound to one of the editor's child data
// sources: composition, languages, certificate composition, nutrition
// table, GTIN codes, stock addressing, unit conversion and supply.
#pragma once

#include "forms/C_DetailGrid2.h"

namespace db {
class TQuery;
class TDataSource;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBText;
class TDBCheckBox;
class TDBLookupComboBox;
class TLabel;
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

    ui::TDBEdit* DBEdit2;  // CODIGO_PRODUTO
    ui::TSpeedButton* b_material;
    ui::TDBText* DBText1;  // DESCRICAO
    ui::TDBEdit* DBEdit5;  // QUANTIDADE
    ui::TDBCheckBox* DBCheckBox1;  // BONIFICADO
    ui::TDBEdit* DBEdit3;  // PERCENTUAL_FINANCEIRO
    ui::TDBEdit* DBEdit4;  // PERCENTUAL_PESO
    ui::TDBCheckBox* AdrockDBCheckBox1;  // BAIXA_ESTOQUE
    ui::TDBEdit* DBEdit1;  // CODIGO_ALMOXARIFADO
    ui::TSpeedButton* b_almoxarifado;
    ui::TDBText* DBText2;  // NOME

    void FormShow(ui::TObject* Sender) override;
    void b_materialClick(ui::TObject* Sender);
    void DBEdit2Exit(ui::TObject* Sender);
    void DBEdit2KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
    void b_almoxarifadoClick(ui::TObject* Sender);
    void DBEdit1Exit(ui::TObject* Sender);
    void DBEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

private:
    void liga();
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

    // The row's percentage when the form was shown (0 for a new row): the
    // stored total holds it while the row is edited.
    double porcentagem_anterior = 0;

    void FormShow(ui::TObject* Sender) override;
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

    ui::TDBEdit* DBEdit1;  // CODIGO_EMPRESA
    ui::TSpeedButton* b_idioma;
    ui::TLabel* Label4;    // the company's name
    ui::TDBEdit* DBEdit2;  // EMPRESA
    ui::TDBEdit* DBEdit3;  // CODIGO_EAN
    ui::TDBLookupComboBox* DBLookupComboBox1;  // PADRAO
    // The patterns, ordered by their text.
    db::TQuery* Q_padrao;
    db::TDataSource* DS_padrao;

    void FormShow(ui::TObject* Sender) override;
    void b_idiomaClick(ui::TObject* Sender);
    void DBEdit1Exit(ui::TObject* Sender);
    void DBEdit3KeyPress(ui::TObject* Sender, char16_t& Key);

private:
    void liga();
};

namespace ui {
class TDBEdit;
class TDBCheckBox;
class TDBLookupComboBox;
}  // namespace ui

// Stock rows (U_ProdutosDetalheBasico.cpp).
class TF_ProdutosDetalheEnderecamento : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheEnderecamento(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);

    ui::TDBEdit* DBEdit1;   // CODIGO_ALMOXARIFADO
    ui::TDBEdit* DBEdit2;   // ENDERECAMENTO
    ui::TDBEdit* DBEdit11;  // CODIGO_UNIDADE_MEDIDA
    ui::TDBEdit* DBEdit3;   // CODIGO_IDENTIFICACAO
    ui::TSpeedButton* b_almoxarifado;
    ui::TSpeedButton* b_enderecamento;
    ui::TSpeedButton* b_unidade;
    ui::TSpeedButton* b_identificacao;

    void FormShow(ui::TObject* Sender) override;
    void B_GravaClick(ui::TObject* Sender) override;
    void b_almoxarifadoClick(ui::TObject* Sender);
    void DBEdit1Exit(ui::TObject* Sender);
    void b_enderecamentoClick(ui::TObject* Sender);
    void DBEdit2Exit(ui::TObject* Sender);
    void b_unidadeClick(ui::TObject* Sender);
    void DBEdit11Exit(ui::TObject* Sender);
    void b_identificacaoClick(ui::TObject* Sender);
    void DBEdit3Exit(ui::TObject* Sender);
    // F3 in a code edit clicks its button.
    void CodigoKeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

private:
    void liga();
};

// Unit conversions (U_ProdutosDetalheBasico.cpp).
class TF_ProdutosDetalheConversaoUnidade : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheConversaoUnidade(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);

    ui::TDBEdit* DBEdit11;  // UNIDADE_MEDIDA_CONVERSAO
    ui::TDBEdit* DBEdit1;   // FATOR_CONVERSAO
    ui::TDBCheckBox* DBCheckBox1;  // UNIDADE_DEFAULT
    ui::TSpeedButton* b_unidade;

    void FormShow(ui::TObject* Sender) override;
    void B_NovoClick(ui::TObject* Sender) override;
    void B_GravaClick(ui::TObject* Sender) override;
    void b_unidadeClick(ui::TObject* Sender);
    void DBEdit11Exit(ui::TObject* Sender);
    void DBEdit11KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

private:
    void liga();
    // Refuses a second default unit of the material.
    void verificaPadrao();
};

// Supplier codes (U_ProdutosDetalheBasico.cpp).
class TF_ProdutosDetalheFornecimento : public TF_ProdutosDetalheFilho {
public:
    TF_ProdutosDetalheFornecimento(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);

    ui::TDBEdit* DBEdit1;  // CODIGO_FORNECEDOR
    ui::TDBLookupComboBox* DBLookupComboBox1;  // CODIGO_UNIDADE_MEDIDA
    ui::TSpeedButton* b_fornecedor;

    void FormShow(ui::TObject* Sender) override;
    void b_fornecedorClick(ui::TObject* Sender);
    void DBEdit1Exit(ui::TObject* Sender);
    void DBEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

private:
    void liga();
};
