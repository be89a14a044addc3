// The eight edit forms of the product editor's child rows, each on the
// first-generation edit base and bound to one of the editor's child data
// sources: composition, languages, certificate composition, nutrition
// table, GTIN codes, stock addressing, unit conversion and supply.
#pragma once

#include "forms/C_DetailGrid2.h"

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

#define ZEPRA_SUBFORM(Classe)                                                   \
    class Classe : public TF_ProdutosDetalheFilho {                            \
    public:                                                                    \
        Classe(ui::TComponent* AOwner, TF_ProdutosDetalhe* Editor);            \
    };

ZEPRA_SUBFORM(TF_ProdutosDetalheComposicaoProduto)
ZEPRA_SUBFORM(TF_ProdutosDetalheDescricao)
ZEPRA_SUBFORM(TF_ProdutosDetalheComposicaoCertificado)
ZEPRA_SUBFORM(TF_ProdutosDetalheTabelaNutricional)
ZEPRA_SUBFORM(TF_ProdutosDetalheGuiaEan13)
ZEPRA_SUBFORM(TF_ProdutosDetalheEnderecamento)
ZEPRA_SUBFORM(TF_ProdutosDetalheConversaoUnidade)
ZEPRA_SUBFORM(TF_ProdutosDetalheFornecimento)

#undef ZEPRA_SUBFORM
