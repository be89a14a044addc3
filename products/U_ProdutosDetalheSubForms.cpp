// The product editor's child-row edit forms: their captions and controls.
#include "products/U_ProdutosDetalheSubForms.h"

#include <sstream>

#include "forms/C_Base.h"
#include "platform/db/DBTables.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "products/U_ProdutosDetalhe.h"

using namespace ui;

// Works through Controles in table order, with y as the top of the next row and Anterior as the
// last labelled edit or lookup. In the composition table, DBEdit2 gets its label at 52 and its
// edit at 66, its button and text reuse that 66, and the next edit's label starts at 96. Table
// order is therefore screen order, and moving a line moves the control.
TF_ProdutosDetalheFilho::TF_ProdutosDetalheFilho(TComponent* AOwner, TF_ProdutosDetalhe* Editor, const char* Nome,
                                                 const char* Caption, const char* Fonte,
                                                 std::initializer_list<TControle> Controles)
    : TF_DetailGrid2(AOwner), editor_(Editor) {
    SetDesignName(Nome);
    SetCaption(Caption);
    // The cast gives null both when the editor has no component of that name and when the
    // component is of another kind. Either case ends in the exception before a single control is
    // created.
    auto* DS = dynamic_cast<db::TDataSource*>(Editor->FindComponent(Fonte));
    if (!DS) throw rtl::Exception(std::string("fonte de dados não encontrada: ") + Fonte);
    int y = 52;
    TWinControl* Anterior = nullptr;
    for (const TControle& c : Controles) {
        // Buttons and texts attach to Anterior and leave y alone, so they take no row of their
        // own. Check boxes and radio groups do not update Anterior, so a button listed after one
        // would stand beside the edit or lookup above it.
        if (c.Tipo == TTipo::Botao || c.Tipo == TTipo::Texto) {
            // Beside the edit before it.
            const int x = c.Tipo == TTipo::Botao ? 216 : 244;
            // A table that starts with a button or text has no Anterior yet; it then falls back to
            // the top of the current row.
            const int top = Anterior ? Anterior->Top() : y;
            if (c.Tipo == TTipo::Botao) {
                CriaControle<TSpeedButton>(this, this, c.Nome, x, top, 22, 21)->SetCaption("...");
            } else {
                // The edits are 200 wide from 8 and end at 208, the button covers 216 to 238, and
                // the text starts at 244 even when there is no button. The 3 pixels bring the text
                // down towards the middle of the edit's height.
                auto* t = CriaControle<TDBText>(this, this, c.Nome, x, top + 3, 260, 17);
                t->SetDataSource(DS);
                t->SetDataField(c.Campo);
            }
            continue;
        }
        if (c.Tipo == TTipo::Check) {
            auto* k = CriaControle<TDBCheckBox>(this, this, c.Nome, 8, y, 300, 17);
            k->SetCaption(c.Caption);
            k->SetDataSource(DS);
            k->SetDataField(c.Campo);
            y += 26;
            continue;
        }
        if (c.Tipo == TTipo::Radio) {
            auto* g = CriaControle<TcxDBRadioGroup>(this, this, c.Nome, 8, y, 300, 40);
            g->SetCaption(c.Caption);
            // Itens is cut at the bars, and each piece serves as both stored value and caption, so
            // "X|Y|Z" stores X, Y or Z. A piece of the form value=caption would be stored whole
            // here.
            std::stringstream s(c.Itens);
            std::string i;
            while (std::getline(s, i, '|')) g->Properties().Items().Add(i, i);
            // One row of 40 pixels: the items stand side by side.
            g->Properties().SetColumns(g->Properties().Items().Count());
            g->DataBinding().SetDataSource(DS);
            g->DataBinding().SetDataField(c.Campo);
            y += 48;
            continue;
        }
        // The name is derived from the control's own, so unique control names in the table keep
        // the label names unique as well.
        auto* Rotulo = CriaControle<TLabel>(this, this, std::string("lbl_") + c.Nome, 8, y, 200, 13);
        Rotulo->SetCaption(c.Caption);
        TWinControl* Controle;
        if (c.Tipo == TTipo::Lookup) {
            auto* l = CriaControle<TDBLookupComboBox>(this, this, c.Nome, 8, y + 14, 200, 21);
            l->SetDataSource(DS);
            l->SetDataField(c.Campo);
            Controle = l;
        } else {
            auto* e = CriaControle<TDBEdit>(this, this, c.Nome, 8, y + 14, 200, 21);
            e->SetDataSource(DS);
            e->SetDataField(c.Campo);
            // Maiusculas differs from Edit in this one setting and otherwise takes the same path,
            // including the chance to become FirstTabField.
            if (c.Tipo == TTipo::Maiusculas) e->SetCharCase(TEditCharCase::ecUpperCase);
            Controle = e;
            // The first plain edit in the table wins; a lookup, check box or radio group listed
            // earlier is passed over.
            if (!FirstTabField) FirstTabField = e;
        }
        Rotulo->SetFocusControl(Controle);
        Anterior = Controle;
        // A labelled row takes 44 pixels: 14 down to the control, 21 of control and 9 of gap.
        y += 44;
    }
    // The height follows from the table. The supply form has eight labelled rows, so y ends at 52
    // + 8 * 44 = 404 and the form is 424 high.
    SetBounds(0, 0, 560, y + 20);
}

using T = TF_ProdutosDetalheFilho;

// The base constructor has created the whole table by the time the body runs, so liga() finds its
// controls in existence. Names and columns are plain strings here; a mistyped one is not caught by
// the compiler.
TF_ProdutosDetalheComposicaoProduto::TF_ProdutosDetalheComposicaoProduto(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheComposicaoProduto", "Detalhes Composição Produto", "DS_Composicao",
        {{TTipo::Edit, "DBEdit2", "CODIGO_PRODUTO", "Produto"},
         {TTipo::Botao, "b_material", "", ""},
         {TTipo::Texto, "DBText1", "DESCRICAO", ""},
         {TTipo::Edit, "DBEdit5", "QUANTIDADE", "Quantidade"},
         {TTipo::Check, "DBCheckBox1", "BONIFICADO", "Bonificado"},
         {TTipo::Edit, "DBEdit3", "PERCENTUAL_FINANCEIRO", "Participação Financeira"},
         {TTipo::Edit, "DBEdit4", "PERCENTUAL_PESO", "Percentual Peso"},
         {TTipo::Check, "AdrockDBCheckBox1", "BAIXA_ESTOQUE", "Baixa Estoque"},
         {TTipo::Edit, "DBEdit1", "CODIGO_ALMOXARIFADO", "Almoxarifado"},
         {TTipo::Botao, "b_almoxarifado", "", ""},
         {TTipo::Texto, "DBText2", "NOME", ""}}) {
    liga();
}

TF_ProdutosDetalheDescricao::TF_ProdutosDetalheDescricao(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheDescricao", "Detalhe Descrição Produto", "DS_Descricao",
        {{TTipo::Edit, "DBEdit2", "ID_IDIOMA", "Idioma"},
         {TTipo::Botao, "b_idioma", "", ""},
         {TTipo::Texto, "DBText1", "IDIOMA", ""}}) {
    // Called after the base has laid out the language row, which ends at y = 96 and leaves a form
    // 116 high.
    monta();
}

TF_ProdutosDetalheComposicaoCertificado::TF_ProdutosDetalheComposicaoCertificado(TComponent* AOwner,
                                                                                 TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheComposicaoCertificado",
        "Detalhes da Composição do Certificado e Guia de Trânsito", "DS_Composicao_Certificado",
        {{TTipo::Maiusculas, "DBEdit1", "DESCRICAO", "Descrição"},
         {TTipo::Edit, "DBEdit2", "QUANTIDADE", "Quantidade"},
         {TTipo::Edit, "DBEdit3", "PERCENTUAL", "Percentual"}}) {}

// DBText1 has no button before it, so it stands beside the DBEdit3 row: that edit's top is 52 + 2
// * 44 + 14 = 154 and the text goes to 157.
TF_ProdutosDetalheTabelaNutricional::TF_ProdutosDetalheTabelaNutricional(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheTabelaNutricional", "Detalhes da Tabela Nutricional", "DS_Tabela_Nutricional",
        {{TTipo::Edit, "DBEdit1", "DESCRICAO", "Descrição"},
         {TTipo::Edit, "DBEdit2", "QUANTIDADE", "Quantidade"},
         {TTipo::Edit, "DBEdit3", "PERCENTUAL_DIARIO", "Percentual Diário"},
         {TTipo::Texto, "DBText1", "CODIGO", ""}}) {}

TF_ProdutosDetalheGuiaEan13::TF_ProdutosDetalheGuiaEan13(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheGuiaEan13", "Detalhes GTIN", "DS_EAN13",
        {{TTipo::Edit, "DBEdit1", "CODIGO_EMPRESA", "Código Empresa"},
         {TTipo::Botao, "b_idioma", "", ""},
         {TTipo::Edit, "DBEdit2", "EMPRESA", "Empresa"},
         {TTipo::Edit, "DBEdit3", "CODIGO_EAN", "Código Barras"},
         {TTipo::Lookup, "DBLookupComboBox1", "PADRAO", "Padrão"}}) {
    liga();
}

// The radio group closes the table: five labelled rows, the check box and the DBEdit3 row bring y
// to 342, and its 48 pixels give a form height of 410.
TF_ProdutosDetalheEnderecamento::TF_ProdutosDetalheEnderecamento(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheEnderecamento", "Detalhes Endereçamento", "DS_Enderecamento",
        {{TTipo::Edit, "DBEdit1", "CODIGO_ALMOXARIFADO", "Almoxarifado"},
         {TTipo::Botao, "b_almoxarifado", "", ""},
         {TTipo::Texto, "DBText1", "NOME", ""},
         {TTipo::Edit, "DBEdit2", "ENDERECAMENTO", "Endereçamento"},
         {TTipo::Botao, "b_enderecamento", "", ""},
         {TTipo::Maiusculas, "DBEdit11", "CODIGO_UNIDADE_MEDIDA", "Unidade Medida"},
         {TTipo::Botao, "b_unidade", "", ""},
         {TTipo::Texto, "DBText8", "DESCRICAO_UNIDADE_MEDIDA", ""},
         {TTipo::Edit, "DBEdit7", "ESTOQUE_MINIMO", "Estoque Mínimo"},
         {TTipo::Edit, "DBEdit8", "ESTOQUE_MAXIMO", "Estoque Máximo"},
         {TTipo::Check, "DBCheckBox1", "ATIVO", "Ativo"},
         {TTipo::Edit, "DBEdit3", "CODIGO_IDENTIFICACAO", "Identificação"},
         {TTipo::Botao, "b_identificacao", "", ""},
         {TTipo::Texto, "DBText2", "DESCRICAO_IDENTIFICACAO", ""},
         {TTipo::Radio, "AdrockDBRadioGroup2", "XYZ", "Classificação", "X|Y|Z"}}) {
    liga();
}

TF_ProdutosDetalheConversaoUnidade::TF_ProdutosDetalheConversaoUnidade(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheConversaoUnidade", "Detalhes Conversão Unidade Medida", "DS_Conversao_Unidade",
        {{TTipo::Maiusculas, "DBEdit11", "UNIDADE_MEDIDA_CONVERSAO", "Unidade Compra"},
         {TTipo::Botao, "b_unidade", "", ""},
         {TTipo::Texto, "DBText8", "UNIDADE_MEDIDA", ""},
         {TTipo::Edit, "DBEdit1", "FATOR_CONVERSAO", "Fator Conversão"},
         {TTipo::Check, "DBCheckBox1", "UNIDADE_DEFAULT", "Padrão"}}) {
    liga();
}

TF_ProdutosDetalheFornecimento::TF_ProdutosDetalheFornecimento(TComponent* AOwner, TF_ProdutosDetalhe* E)
    : T(AOwner, E, "F_ProdutosDetalheFornecimento", "Detalhes Fornecimento", "DS_Fornecimento",
        {{TTipo::Edit, "DBEdit1", "CODIGO_FORNECEDOR", "Fornecedor"},
         {TTipo::Botao, "b_fornecedor", "", ""},
         {TTipo::Texto, "DBText1", "RAZAO_SOCIAL_FORNECEDOR", ""},
         {TTipo::Edit, "DBEdit2", "DESCRICAO", "Descrição Material "},
         {TTipo::Lookup, "DBLookupComboBox1", "CODIGO_UNIDADE_MEDIDA", "Unidade Medida"},
         {TTipo::Edit, "DBEdit3", "CODIGO_MATERIAL_FORNECEDOR", "Código do Fabricante"},
         {TTipo::Edit, "DBEdit4", "CATEGORIA", "Categoria"},
         {TTipo::Edit, "DBEdit5", "SUBCATEGORIA", "SubCategoría"},
         {TTipo::Edit, "DBEdit6", "GRUPO", "Grupo"},
         {TTipo::Edit, "DBEdit7", "SUBGRUPO", "SubGrupo"}}) {
    liga();
}
