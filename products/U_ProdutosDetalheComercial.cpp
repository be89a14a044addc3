// The product editor's commercial data: composition, traceability, GTIN
// codes, similar and pallet-similar products, shipping options, and the
// product's own EAN-13 drawn from its contract range. Composition and GTIN
// rows are written when their sub-form saves; traceability rows, similar
// and pallet-similar products at once by the tab's own actions.
#include "products/U_ProdutosDetalhe.h"

#include <memory>
#include <string_view>

#include "common/U_ZEPRA.h"
#include "forms/C_Base.h"
#include "forms/C_Gravacao.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalheApoio.h"
#include "products/U_ProdutosDetalheFormulario.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace ui;
using db::TDataSetState;

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";
const char* const kInformacao = ".:: Informação ::.";
const char* const kErro = ".:: Erro ::.";

using TValores = std::initializer_list<std::pair<const char*, rtl::Variant>>;

// Runs one statement that returns no rows. The SQL text must be set before the values, because the
// parameters are looked up by the names found in that text. The query has no owner and is a local
// object, so it is released when the function ends, also when ExecSQL throws.
void Executa(const std::string& Sql, TValores Valores) {
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText(Sql);
    for (const auto& [Nome, Valor] : Valores) Q.ParamByName(Nome)->SetValue(Valor);
    Q.ExecSQL();
}

// The shared lookup dialog over Sql, searched through :wordsearch: the
// value of column Resultado of the chosen row, Null when cancelled.
rtl::Variant Pesquisa(const std::string& Sql, int Resultado, TValores Valores = {}) {
    // Result columns count from 1 in the order of the SELECT list: the company search passes 1 for
    // its code, while the product and warehouse searches pass 2 because the description comes
    // first there. Reordering a SELECT list therefore means changing its number too.
    return F_PesquisaGlobal->Open(Sql, Resultado, true, ValoresCondicao(Valores.begin(), Valores.end()));
}

// An empty text counts as all digits, so a caller that needs content must test the length itself,
// as Q_EAN13BeforePost does before it calls here.
bool SoDigitos(const std::string& Texto) {
    for (char c : Texto)
        if (c < '0' || c > '9') return false;
    return true;
}

// SetFocus raises an error on a control that is hidden or disabled, so the focus moves only when
// the control can take it. Otherwise the call does nothing and the caller goes on.
void Foca(TWinControl* Controle) {
    if (Controle->CanFocus()) Controle->SetFocus();
}

// Buttons are 90 wide and 22 high at a fixed top of 3, so only x varies. Callers step x by 94, as
// in 4, 98 and 192, which leaves a gap of 4 between neighbours.
TSpeedButton* BotaoAcao(TForm* Form, TWinControl* Pai, const std::string& Nome, const std::string& Caption, int x) {
    auto* b = CriaControle<TSpeedButton>(Form, Pai, Nome, x, 3, 90, 22);
    b->SetCaption(Caption);
    return b;
}

// One column of a grid built by Grade: the component name, the heading and the dataset field it
// shows. The order of the entries is the order of the columns, and criaComercial relies on it when
// it takes a column by its index.
struct TColunaGrade {
    const char* Nome;
    const char* Caption;
    const char* Campo;
};

// A read-only grid of one table view with its columns.
TcxGridDBTableView* Grade(TForm* Form, TWinControl* Pai, const std::string& Nome, const std::string& NomeView, int x,
                          int y, int w, int h, std::initializer_list<TColunaGrade> Colunas) {
    auto* g = CriaControle<TcxGrid>(Form, Pai, Nome, x, y, w, h);
    TcxGridLevel* Nivel = g->Levels().Add();
    Nivel->SetName(Nome + "Level1");
    auto* View = g->CreateView<TcxGridDBTableView>();
    View->SetName(NomeView);
    // A view shows up in the grid only through a level, so the new view has to be attached to the
    // level made for it.
    Nivel->SetGridView(View);
    View->OptionsView().SetGroupByBox(false);
    View->OptionsData().SetEditing(false);
    // The columns share the grid's width, a description three times a code.
    View->OptionsView().SetColumnAutoWidth(true);
    for (const TColunaGrade& c : Colunas) {
        TcxGridColumn* Coluna = View->CreateColumn();
        Coluna->SetName(c.Nome);
        Coluna->SetCaption(c.Caption);
        // The comparison goes through string_view because two const char pointers would compare
        // addresses, not text. With automatic width the numbers act as shares: in the traceability
        // grid, 964 wide with a code and a description, 100 and 300 come to about 241 and 723
        // before borders.
        Coluna->SetWidth(std::string_view(c.Campo) == "DESCRICAO" ? 300 : 100);
        Coluna->DataBinding().SetFieldName(c.Campo);
        // Editing is switched off on the column as well as on the view. A column that must accept
        // typing needs both switched on again, as happens for the similar products' code.
        Coluna->Options().SetEditing(false);
    }
    return View;
}

// Builds a radio group bound to one field of the data source. Each pair holds the stored value
// first and the visible text second, so {"L", "Líquido"} shows Líquido and stores L.
TcxDBRadioGroup* Grupo(TForm* Form, TWinControl* Pai, db::TDataSource* P, const std::string& Nome, const char* Campo,
                       const std::string& Caption, std::initializer_list<std::pair<const char*, const char*>> Itens,
                       int x, int y, int w) {
    auto* g = CriaControle<TcxDBRadioGroup>(Form, Pai, Nome, x, y, w, 42);
    g->SetCaption(Caption);
    // Add takes the text before the value, the reverse of the pair's order. Swapping them would
    // show the codes and store the captions.
    for (const auto& [Valor, Texto] : Itens) g->Properties().Items().Add(Texto, Valor);
    // The group holds one row: its items stand side by side.
    g->Properties().SetColumns(static_cast<int>(Itens.size()));
    g->DataBinding().SetDataSource(P);
    g->DataBinding().SetDataField(Campo);
    return g;
}

// Builds a check box of a fixed 300 by 17 bound to one field. A caller that needs another width
// sets it afterwards, as is done with 200 for the weight range check and 420 for the long prefix
// caption.
TDBCheckBox* Caixa(TForm* Form, TWinControl* Pai, db::TDataSource* P, const std::string& Nome, const char* Campo,
                   const std::string& Caption, int x, int y) {
    auto* c = CriaControle<TDBCheckBox>(Form, Pai, Nome, x, y, 300, 17);
    c->SetCaption(Caption);
    c->SetDataSource(P);
    c->SetDataField(Campo);
    return c;
}

// Places a label at y and its edit 14 below, so y is the top of the label and the pair takes 35 in
// height. The label is named "lbl_" plus the edit's name; criaComercial finds the label of
// DBEdit14 by that name, so the prefix must stay.
TDBEdit* Edita(TForm* Form, TWinControl* Pai, db::TDataSource* P, const std::string& Nome, const char* Campo,
               const std::string& Caption, int x, int y, int w = 120) {
    auto* Rotulo = CriaControle<TLabel>(Form, Pai, "lbl_" + Nome, x, y, w, 13);
    Rotulo->SetCaption(Caption);
    auto* e = CriaControle<TDBEdit>(Form, Pai, Nome, x, y + 14, w, 21);
    e->SetDataSource(P);
    e->SetDataField(Campo);
    // Ties the label to the edit, so that an accelerator key in the caption would move the focus
    // to the edit.
    Rotulo->SetFocusControl(e);
    return e;
}

}  // namespace

// Has the database function work out the check digit, so the rule lives on the server and each
// call costs one query. Barcode is passed without its check digit; the result is the digit as
// text, ready to be appended.
std::string RetornaDigitoBarcode(int Tipo, const std::string& Barcode) {
    auto Q = Consulta(" SELECT /*PRG# 1737*/ ZEPRA.GERA_DIGITO_BARCODE(:P_TIPO, :P_BARCODE) DIGITO FROM DUAL",
                      {{"P_TIPO", rtl::Variant(Tipo)}, {"P_BARCODE", rtl::Variant(Barcode)}});
    return Q->FieldByName("DIGITO")->AsString();
}

// ---- Form description of the tab -----------------------------------------------------

// The commercial page control with its shipping, composition, GTIN and
// similar-product pages; the shipping options, the composition and
// traceability grids, the GTIN grid and the similar-product grids with
// their button panels.
void TF_ProdutosDetalhe::criaComercial() {
    using namespace detalhe_produto;
    // The shipping controls share the product data source owned by the list form. What is typed
    // here goes straight into the list's current product row, and no copy is kept in the editor.
    db::TDataSource* P = lista_->DSQ_Produto;
    pgProdutosComercial = CriaControle<TPageControl>(this, TabComercial, "pgProdutosComercial", 0, 0, 984, 598);
    tabExpedicao = Aba(this, pgProdutosComercial, "tabExpedicao", "Expedição");
    // The returned page is dropped here and found again by name further down, where it is stored
    // in tabComposicao. The page name is therefore a key and must match in both places; the same
    // holds for tabSimilares.
    Aba(this, pgProdutosComercial, "tabComposicao", "Composição");
    tabGtin = Aba(this, pgProdutosComercial, "tabGtin", "GTIN");
    Aba(this, pgProdutosComercial, "tabSimilares", "Similares");
    // The left side of the shipping page comes from this table of type, name, field and caption.
    // The controls placed one by one below start at x 340, to the right of it.
    CriaControles(this, tabExpedicao, P,
                  {{TTipo::Check, "DBCheckBox10", "PERMITE_PEDIDO_SEM_LEITOR", "Permite Pedido Manual"},
                   {TTipo::Radio, "cxDBRadioGroupFormaPadrao", "FORMA_EXPEDICAO_PADRAO", "Forma Padrão",
                    "L=Leitor|B=Manual"},
                   {TTipo::Edit, "DBEdit2", "CODIGO_BARRA", "Código Barras Principal"}});
    // The button panels are made before the grids and found by name when their buttons are
    // created. The composition and GTIN panels sit at 540; the similar products page has two, at
    // 500 and 540, one for each of its grids.
    Painel(this, Achado<TTabSheet>(this, "tabComposicao"), "Panel7", 0, 540, 980, 28);
    Painel(this, tabGtin, "pnlBotaoGTIN", 0, 540, 980, 28);
    Painel(this, Achado<TTabSheet>(this, "tabSimilares"), "pnlBotaoSimilares", 0, 500, 980, 28);
    Painel(this, Achado<TTabSheet>(this, "tabSimilares"), "pnlBotaoSimilaresPallet", 0, 540, 980, 28);
    TWinControl* E = tabExpedicao;
    DBEdit9 = Edita(this, E, P, "DBEdit9", "DESCRICAO_EXPORTACAO", "Descrição Exportação", 340, 8, 600);
    DBEdit9->SetCharCase(TEditCharCase::ecUpperCase);
    DBEdit9->SetMaxLength(90);
    grbQntdSercundaria = Grupo(this, E, P, "grbQntdSercundaria", "EPDV_QUANTIDADE_SECUNDARIA",
                               "Quantidade Secundaria Controle de Estoque", {{"1", "Peso"}, {"2", "Quantidade"}}, 340,
                               52, 300);
    DBEdit14 = Edita(this, E, P, "DBEdit14", "PERCENTUAL_LIMITE_PESO", "Nova pesagem com", 660, 52, 80);
    // Edita gave the label the edit's width of 80, which is too narrow for its caption, so it is
    // widened on its own. This must come after the Edita call that creates the label.
    Achado<TLabel>(this, "lbl_DBEdit14")->SetWidth(120);
    DBEdit14->SetHint("Liberar a balança para uma nova pesagem ao atingir a porcentagem aqui parametrizada com "
                      "relação ao peso bruto do produto.");
    // Stands just right of DBEdit14: the edit starts at 660 and is 80 wide, so it ends at 740 and
    // this label begins at 746. Its top of 69 lines up with the edit, which lies at 52 + 14 = 66.
    // Moving the edit means moving this label.
    auto* Porcento = CriaControle<TLabel>(this, E, "lblPercentualPesoBruto", 746, 69, 80, 13);
    Porcento->SetCaption("% Peso Bruto");
    dbckbxEmitirEtiqueta = Caixa(this, E, P, "dbckbxEmitirEtiqueta", "EMITIR_ETIQUETA", "Emitir Etiqueta", 340, 100);
    DBChkExigeLeituraTodasEtiquetas = Caixa(this, E, P, "DBChkExigeLeituraTodasEtiquetas",
                                            "EXIGE_EXPEDIR_TODAS_ETIQUETAS", "Exige Leitura de Todas Etiquetas", 340, 120);
    DBCheckBox8 =
        Caixa(this, E, P, "DBCheckBox8", "PERMITE_CARREGAR_PRODUCAO_DIA", "Permite Carregar Produção Dia ", 340, 140);
    cxDBRadioGroup2 = Grupo(this, E, P, "cxDBRadioGroup2", "TIPO_UNIDADE_EXPEDICAO", "Tipo de Medida Padrão",
                            {{"U", "Unidade"}, {"P", "Quilos"}}, 340, 162, 300);
    chkInfPesoBrutoFechaRomaneio = Caixa(this, E, P, "chkInfPesoBrutoFechaRomaneio", "INF_PESO_BRUTO_FECHA_ROMANEIO",
                                         "Informar Peso Bruto no Fechamento do Romaneio", 340, 210);
    chkMultiplasEtiquetas = Caixa(this, E, P, "chkMultiplasEtiquetas", "MULTIPLAS_ETQ_EXPEDICAO",
                                  "Utiliza Leitura de Múltiplas Etiquetas", 340, 230);
    // Indented by 20 below the box it depends on; controlaMultiplasEtiquetas shows it only while
    // that box is checked.
    chkMultiplasEtiquetasImrprime = Caixa(this, E, P, "chkMultiplasEtiquetasImrprime", "MULTIPLAS_ETQ_EXPEDICAO_IMP",
                                          "Imprimir uma Etiqueta para cada Peça Expedida", 360, 250);
    chkValidarFaixaPeso = Caixa(this, E, P, "chkValidarFaixaPeso", "VALIDAR_LIMITE_PESO", "Validar Faixa Peso", 340, 274);
    chkValidarFaixaPeso->SetWidth(200);   // beside the weight range
    rdgTipoLimitePeso = Grupo(this, E, P, "rdgTipoLimitePeso", "TIPO_LIMITE_PESO", "",
                              {{"L", "Líquido"}, {"B", "Bruto"}}, 340, 294, 200);
    // Both weight limits live in one panel so that chkValidarFaixaPesoClick can lock or free them
    // together by switching the panel alone.
    pnlMinMax = CriaControle<TPanel>(this, E, "pnlMinMax", 550, 290, 300, 50);
    pnlMinMax->SetCaption("");
    dbePesoMinimoExped = Edita(this, pnlMinMax, P, "dbePesoMinimoExped", "PESO_EXPED_MINIMO", "Minimo", 4, 4, 100);
    dbePesoMaximoExped = Edita(this, pnlMinMax, P, "dbePesoMaximoExped", "PESO_EXPED_MAXIMO", "Máximo", 120, 4, 100);
    DBCheckBox14 = Caixa(this, E, P, "DBCheckBox14", "UTILIZA_ETQ_PESO_PREFIXO2",
                         "Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir", 340, 346);
    DBCheckBox14->SetWidth(420);
    AdrockDBRadioGroup3 = Grupo(this, E, P, "AdrockDBRadioGroup3", "CONVERTE_CAIXA", "Converte Quantidade",
                                {{"C", "Cotas"}, {"V", "Vendas"}, {"A", "Ambos"}}, 340, 370, 300);

    // Composition above, its traceability below.
    tabComposicao = Achado<TTabSheet>(this, "tabComposicao");
    auto* Panel7 = Achado<TPanel>(this, "Panel7");
    // Grade returns the view, since the handlers and the data source attach to it. The grid around
    // it is fetched from the view afterwards, because the popup menu belongs to the grid.
    grdComposicaoDBTableView1 =
        Grade(this, tabComposicao, "grdComposicao", "grdComposicaoDBTableView1", 0, 0, 980, 300,
              {{"grdComposicaoAlmoxarifado", "Almoxarifado", "CODIGO_ALMOXARIFADO"},
               {"grdComposicaoProduto", "Produto", "CODIGO_PRODUTO"},
               {"grdComposicaoDescricao", "Descrição", "DESCRICAO"},
               {"grdComposicaoQuantidade", "Quantidade", "QUANTIDADE"},
               {"grdComposicaoFinanceiro", "%Financeiro", "PERCENTUAL_FINANCEIRO"},
               {"grdComposicaoPeso", "% Peso", "PERCENTUAL_PESO"}});
    grdComposicao = grdComposicaoDBTableView1->Grid();
    auto* Rastreabilidade = CriaControle<TGroupBox>(this, tabComposicao, "grpComposicaoRastreabilidade", 0, 304, 980, 230);
    Rastreabilidade->SetCaption("Composição Rastreabilidade");
    grdComposicaoRastreabilidadeDBTableView1 =
        Grade(this, Rastreabilidade, "grdComposicaoRastreabilidade", "grdComposicaoRastreabilidadeDBTableView1", 8, 16,
              964, 206,
              {{"grdComposicaoRastreabilidadeProduto", "Produto", "CODIGO_PRODUTO"},
               {"grdComposicaoRastreabilidadeDescricao", "Descrição", "DESCRICAO"}});
    grdComposicaoRastreabilidade = grdComposicaoRastreabilidadeDBTableView1->Grid();
    // The panel carries buttons for two grids: the first three act on the composition above, the
    // two that start at 400 on the traceability below.
    b_add_composicao = BotaoAcao(this, Panel7, "b_add_composicao", "&Adicionar", 4);
    b_modifica_composicao = BotaoAcao(this, Panel7, "b_modifica_composicao", "&Modificar", 98);
    b_exclui_composicao = BotaoAcao(this, Panel7, "b_exclui_composicao", "&Excluir", 192);
    btnAddComposicaoRast = BotaoAcao(this, Panel7, "btnAddComposicaoRast", "Adicionar Rastr.", 400);
    btnExcluiComposicaoRast = BotaoAcao(this, Panel7, "btnExcluiComposicaoRast", "Excluir Rastr.", 494);

    auto* pnlBotaoGTIN = Achado<TPanel>(this, "pnlBotaoGTIN");
    grdGTINDBTableView1 = Grade(this, tabGtin, "grdGTIN", "grdGTINDBTableView1", 0, 0, 980, 536,
                                {{"grdGTINCodigoEmpresa", "Código Empresa", "CODIGO_EMPRESA"},
                                 {"grdGTINCodigoBarras", "Código Barras", "CODIGO_EAN"},
                                 {"grdGTINEmpresa", "Empresa", "EMPRESA"},
                                 {"grdGTINPadrao", "Padrão", "DESCRICAO_PADRAO"}});
    grdGTIN = grdGTINDBTableView1->Grid();
    btnAddGtin = BotaoAcao(this, pnlBotaoGTIN, "btnAddGtin", "&Adicionar", 4);
    btnAlteraGtin = BotaoAcao(this, pnlBotaoGTIN, "btnAlteraGtin", "&Modificar", 98);
    btnExcluiGtin = BotaoAcao(this, pnlBotaoGTIN, "btnExcluiGtin", "&Excluir", 192);

    tabSimilares = Achado<TTabSheet>(this, "tabSimilares");
    cxGridDBTableViewSimilares = Grade(this, tabSimilares, "grdSimilares", "cxGridDBTableViewSimilares", 0, 0, 980, 250,
                                       {{"cxGridDBColumn5", "Produto", "CODIGO_PRODUTO"},
                                        {"cxGridDBColumn6", "Descrição", "DESCRICAO_PRODUTO"}});
    grdSimilares = cxGridDBTableViewSimilares->Grid();
    // Takes the first column of the list above, the product code, so that column has to stay
    // first.
    cxGridDBColumn5 = static_cast<TcxGridDBColumn*>(cxGridDBTableViewSimilares->Columns(0));
    // The button editor must be set here, before ligaComercial runs, because that method asks the
    // column for these properties to attach the search handler.
    cxGridDBColumn5->SetProperties<TcxButtonEditProperties>();
    // Frees the column that Grade locked. The view itself still refuses editing until
    // b_add_grupo_Click allows it, so a code can be typed only after an add.
    cxGridDBColumn5->Options().SetEditing(true);
    auto* Pallet = CriaControle<TGroupBox>(this, tabSimilares, "grpSimilaresPallet", 0, 254, 980, 240);
    Pallet->SetCaption("Similares Pallet");
    grdSimilaresPalletDBTableView1 =
        Grade(this, Pallet, "grdSimilaresPallet", "grdSimilaresPalletDBTableView1", 8, 16, 964, 216,
              {{"grdSimilaresPalletProduto", "Produto", "CODIGO_PRODUTO_FILHO"},
               {"grdSimilaresPalletDescricao", "Descrição", "PRODUTO_FILHO"}});
    grdSimilaresPallet = grdSimilaresPalletDBTableView1->Grid();
    auto* pnlBotaoSimilares = Achado<TPanel>(this, "pnlBotaoSimilares");
    b_add_grupo = BotaoAcao(this, pnlBotaoSimilares, "b_add_grupo", "&Adicionar", 4);
    b_exclui_grupo = BotaoAcao(this, pnlBotaoSimilares, "b_exclui_grupo", "&Excluir", 98);
    auto* pnlBotaoSimilaresPallet = Achado<TPanel>(this, "pnlBotaoSimilaresPallet");
    btnAddSimilaresPallet = BotaoAcao(this, pnlBotaoSimilaresPallet, "btnAddSimilaresPallet", "&Adicionar", 4);
    btnExcluiSimilaresPallet = BotaoAcao(this, pnlBotaoSimilaresPallet, "btnExcluiSimilaresPallet", "&Excluir", 98);
}

namespace {
// One popup entry: its component name, caption and shortcut, and the button it stands for. The
// button is not owned here; it must outlive the menu item, whose handler keeps the pointer.
struct TItemMenu {
    const char* Nome;
    const char* Caption;
    TShortCut Atalho;
    TSpeedButton* Botao;
};
// A popup menu of a grid whose items click their buttons when enabled.
void Menu(TForm* Form, const std::string& Nome, TWinControl* Grade, std::initializer_list<TItemMenu> Itens) {
    // The form owns the menu, so no delete is needed here.
    auto* M = new TPopupMenu(Form);
    M->SetName(Nome);
    for (const TItemMenu& i : Itens) {
        TSpeedButton* b = i.Botao;
        // The button pointer is captured by value. Capturing the loop entry by reference would
        // dangle, as the list exists only during this call while the handler runs later. Going
        // through the button keeps menu, shortcut and click on one path, and a disabled button
        // blocks all three.
        NewItem(Form, M->Items(), i.Nome, i.Caption, i.Atalho)->OnClick = [b](TObject*) {
            if (b->Enabled()) b->Click();
        };
    }
    Grade->SetPopupMenu(M);
}
}  // namespace

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaComercial() {
    Menu(this, "PopupMenu4", grdComposicao,
         {{"Adiciona3", "&Adiciona", ShortCut(VK_INSERT, 0), b_add_composicao},
          {"Modifica3", "&Modifica", ShortCut(VK_RETURN, 0), b_modifica_composicao},
          {"Exclui3", "&Exclui", ShortCut(VK_DELETE, ssCtrl), b_exclui_composicao}});
    Menu(this, "PopupMenu3", grdSimilares,
         {{"Adiciona2", "&Adiciona", ShortCut(VK_INSERT, 0), b_add_grupo},
          {"Exclui2", "&Exclui", ShortCut(VK_DELETE, ssCtrl), b_exclui_grupo}});
    Menu(this, "PopupMenu9", grdGTIN,
         {{"Adiciona6", "&Adiciona", ShortCut(VK_INSERT, 0), btnAddGtin},
          {"Modifica5", "&Modifica", ShortCut(VK_RETURN, 0), btnAlteraGtin},
          {"Exclui6", "&Exclui", ShortCut('D', ssCtrl), btnExcluiGtin}});
    Menu(this, "PopupMenu11", grdSimilaresPallet,
         {{"MenuItem10", "&Adiciona", ShortCut(VK_INSERT, 0), btnAddSimilaresPallet},
          {"MenuItem11", "&Modifica", ShortCut(VK_RETURN, 0), btnAlteraGtin},
          {"MenuItem12", "&Exclui", ShortCut('D', ssCtrl), btnExcluiSimilaresPallet}});
    // The pallet rows can only be added or excluded, so the modify entry of their menu stays
    // disabled.
    Achado<TMenuItem>(this, "MenuItem11")->SetEnabled(false);
    // The base's second menu serves the traceability grid.
    Adiciona1->OnClick = [this](TObject*) {
        if (btnAddComposicaoRast->Enabled()) btnAddComposicaoRast->Click();
    };
    Exclui1->OnClick = [this](TObject*) {
        if (btnExcluiComposicaoRast->Enabled()) btnExcluiComposicaoRast->Click();
    };
    // Traceability rows can be added and excluded but not changed, so the modify entry is hidden.
    Modifica1->SetVisible(false);
    grdComposicaoRastreabilidade->SetPopupMenu(PopupMenu2);

    // The views are bound here and not when they are built, so that criaComercial needs nothing
    // from the child datasets.
    grdComposicaoDBTableView1->DataController().SetDataSource(Achado<db::TDataSource>(this, "DS_Composicao"));
    grdComposicaoRastreabilidadeDBTableView1->DataController().SetDataSource(
        Achado<db::TDataSource>(this, "DS_ComposicaoRastreabilidade"));
    grdGTINDBTableView1->DataController().SetDataSource(DS_EAN13);
    cxGridDBTableViewSimilares->DataController().SetDataSource(Achado<db::TDataSource>(this, "DS_Grupo_Produto"));
    grdSimilaresPalletDBTableView1->DataController().SetDataSource(Achado<db::TDataSource>(this, "DS_Similar_Pallet"));

    b_add_composicao->OnClick = UI_METHOD(b_add_composicao_Click);
    b_modifica_composicao->OnClick = UI_METHOD(b_modifica_composicao_Click);
    // A double click reaches the handler without passing through the button. That is why the
    // handlers test the button's Enabled state themselves; without the test a double click would
    // open a locked action. The GTIN grid works the same way.
    grdComposicaoDBTableView1->OnDblClick = UI_METHOD(b_modifica_composicao_Click);
    b_exclui_composicao->OnClick = UI_METHOD(b_exclui_composicao_Click);
    // Dataset events carry the rules of the rows: AfterInsert fills keys and defaults, BeforePost
    // refuses bad rows by raising. They therefore hold for whichever form or action inserts or
    // posts.
    Q_Composicao->AfterInsert = UI_METHOD(Q_ComposicaoAfterInsert);
    Q_Composicao->AfterOpen = UI_METHOD(Q_ComposicaoAfterOpen);
    Q_Composicao->BeforePost = UI_METHOD(Q_ComposicaoBeforePost);
    Q_Composicao->AfterPost = UI_METHOD(Q_ComposicaoAfterPost);
    Q_Composicao->AfterDelete = UI_METHOD(Q_ComposicaoAfterDelete);
    Q_Composicao->AfterScroll = UI_METHOD(Q_ComposicaoAfterScroll);
    btnAddComposicaoRast->OnClick = UI_METHOD(btnAddComposicaoRastClick);
    btnExcluiComposicaoRast->OnClick = UI_METHOD(btnExcluiComposicaoRastClick);
    Q_ComposicaoRastreabilidade->AfterInsert = UI_METHOD(Q_ComposicaoRastreabilidadeAfterInsert);
    btnAddGtin->OnClick = UI_METHOD(btnAddGtinClick);
    btnAlteraGtin->OnClick = UI_METHOD(btnAlteraGtinClick);
    grdGTINDBTableView1->OnDblClick = UI_METHOD(btnAlteraGtinClick);
    btnExcluiGtin->OnClick = UI_METHOD(btnExcluiGtinClick);
    Q_EAN13->AfterInsert = UI_METHOD(Q_EAN13AfterInsert);
    Q_EAN13->BeforePost = UI_METHOD(Q_EAN13BeforePost);
    b_add_grupo->OnClick = UI_METHOD(b_add_grupo_Click);
    b_exclui_grupo->OnClick = UI_METHOD(b_exclui_grupo_Click);
    // Only the similar products' column: the language and nutrition code
    // columns have no such button.
    cxGridDBColumn5->PropertiesAs<TcxButtonEditProperties>()->OnButtonClick =
        UI_METHOD(cxGridDBColumn5PropertiesButtonClick);
    Q_Grupo_Produto->AfterInsert = UI_METHOD(Q_Grupo_ProdutoAfterInsert);
    Q_Grupo_Produto->BeforePost = UI_METHOD(Q_Grupo_ProdutoBeforePost);
    Q_Grupo_Produto->AfterPost = UI_METHOD(Q_Grupo_ProdutoAfterPost);
    btnAddSimilaresPallet->OnClick = UI_METHOD(btnAddSimilaresPalletClick);
    btnExcluiSimilaresPallet->OnClick = UI_METHOD(btnExcluiSimilaresPalletClick);
    AdrockDBRadioGroup3->OnClick = UI_METHOD(AdrockDBRadioGroup3Click);
    DBCheckBox1->OnClick = UI_METHOD(DBCheckBox1Click);
    chkValidarFaixaPeso->OnClick = UI_METHOD(chkValidarFaixaPesoClick);
    chkMultiplasEtiquetas->OnClick = UI_METHOD(chkMultiplasEtiquetasClick);
}

// ---- Shared steps ---------------------------------------------------------------------

double TF_ProdutosDetalhe::sequencialProduto() const {
    // The key of the product row that is current now. Read it again after a save instead of
    // keeping an earlier result, as the add actions do.
    return lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat();
}

// Asks the table, not Q_Composicao, so the answer does not depend on what the dataset has loaded
// or where it stands. Each call is one query.
bool TF_ProdutosDetalhe::temComposicao() {
    auto Q = Consulta("SELECT * \n  FROM zepra_ven.composicao c \n WHERE c.sequencial_produto = :sequencial_produto ",
                      {{"sequencial_produto", rtl::Variant(sequencialProduto())}});
    return !Q->IsEmpty();
}

// ---- EAN-13 of the product ----------------------------------------------------------

void TF_ProdutosDetalhe::GeraCodigoBarras() {
    // Fills CODIGO_BARRA of the product row. It leaves without a change when the setting is not 1,
    // when a saved product already has a code, or when the product is not being edited. A product
    // still being inserted gets a fresh code even if one is present, since its product code may
    // have changed.
    if (rtl::VarToStr(RetornaConfiguracao("VALIDAR_EAN_PRODUTO")) != "1") return;
    db::TQuery* P = lista_->Q_Produto;
    // An existing code of a saved product is never replaced (an empty text
    // counts as none, as on the server).
    const bool SemCodigo = rtl::Trim(P->FieldByName("CODIGO_BARRA")->AsString()).empty();
    if (!SemCodigo && P->State() != TDataSetState::dsInsert) return;
    if (!editando()) return;
    // Looks for the contract whose range holds the product code. Both ends count: a range from 100
    // to 199 covers 100 as well as 199.
    auto Contrato = Consulta("SELECT /*PRG# 1737*/ * FROM ZEPRA_MAT.EAN_HOMOLOGADO EH\n"
                             " WHERE EH.FAIXA_PRODUTO_INICIAL <= :CODIGO_PRODUTO\n"
                             "   AND EH.FAIXA_PRODUTO_FINAL   >= :CODIGO_PRODUTO",
                             {{"CODIGO_PRODUTO", P->FieldByName("CODIGO_PRODUTO")->Value()}});
    if (Contrato->IsEmpty()) {
        Application->MessageBox("Contrato EAN não encontrado para o código do produto!", kInformacao,
                                MB_OK | MB_ICONINFORMATION);
        // DBEdit1 may be disabled, and a disabled control cannot take the focus, so DBEdit8 is the
        // fallback. The cast gives both branches of the conditional the same pointer type.
        Foca(DBEdit1->Enabled() ? static_cast<TWinControl*>(DBEdit1) : DBEdit8);
        // Abort raises a silent exception: the user has already seen the message, and the action
        // that called this method stops instead of going on without a code.
        rtl::Abort();
    }
    // The format pads to at least three digits, which keeps size() - 3 from going below zero. Code
    // 7 becomes 007 and gives 007; code 1234 stays 1234 and gives its last three digits, 234.
    const std::string Codigo = rtl::FormatFloat("000", P->FieldByName("CODIGO_PRODUTO")->AsFloat());
    // The contract text comes first, then the three digits. With a contract of nine digits the
    // body has twelve, and the check digit makes it thirteen.
    const std::string Corpo = Contrato->FieldByName("CONTRATO")->AsString() + Codigo.substr(Codigo.size() - 3);
    P->FieldByName("CODIGO_BARRA")->SetAsString(Corpo + RetornaDigitoBarcode(13, Corpo));
}

// ---- GTIN rows ---------------------------------------------------------------------------

namespace {
// The intermediate save of a GTIN action skips the child-table check; it
// is on again for every later save, also when that save failed.
struct TSemChecarFilhas {
    // Turns the check off for as long as the object lives. The destructor turns it on without
    // restoring an earlier value, so two of these must not be nested on the same list form.
    explicit TSemChecarFilhas(TF_Produtos* Lista) : lista(Lista) { lista->ValidarTabelasFilhasProduto = false; }
    ~TSemChecarFilhas() { lista->ValidarTabelasFilhasProduto = true; }
    TF_Produtos* lista;
};
}  // namespace

void TF_ProdutosDetalhe::btnAddGtinClick(TObject*) {
    // Saves the product before a GTIN row is added, because the row carries the product's key. If
    // the save raises, the sub-form is not opened.
    if (!btnAddGtin->Enabled()) return;
    {
        // The inner block ends the guard's life right after the save, so the child-table check is
        // already on again when the sub-form opens.
        TSemChecarFilhas Guarda(lista_);
        gravaProdutoAntes();
    }
    F_ProdutosDetalheGuiaEan13->NovoRegistro(Q_EAN13);
}

void TF_ProdutosDetalhe::btnAlteraGtinClick(TObject*) {
    // With no current row there is nothing to change, so the method leaves before it saves the
    // product.
    if (!btnAlteraGtin->Enabled() || Q_EAN13->IsEmpty()) return;
    {
        TSemChecarFilhas Guarda(lista_);
        gravaProdutoAntes();
    }
    F_ProdutosDetalheGuiaEan13->AlteraRegistro(Q_EAN13);
}

void TF_ProdutosDetalhe::btnExcluiGtinClick(TObject*) {
    if (!btnExcluiGtin->Enabled() || Q_EAN13->IsEmpty()) return;
    {
        TSemChecarFilhas Guarda(lista_);
        gravaProdutoAntes();
    }
    F_ProdutosDetalheGuiaEan13->ExcluiRegistro(Q_EAN13);
}

// Gives a new row its product key and an identifier from the sequence. Both are set at insert,
// before the user types, so the row has its key whatever is filled in later.
void TF_ProdutosDetalhe::Q_EAN13AfterInsert(db::TDataSet*) {
    Q_EAN13->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Q_EAN13->FieldByName("ID_PRODUTO_EAN")->SetValue(RetornaSequencial("ZEPRA_VEN.SQ_Produto_EAN"));
    // Starts the row as internal use, a standard that has no length or digit rule, until the user
    // picks another one.
    Q_EAN13->FieldByName("PADRAO")->SetAsString("UI");
}

// Checks the code against its standard before the row is posted. An abort here keeps the row in
// edit mode, so the user can correct it.
void TF_ProdutosDetalhe::Q_EAN13BeforePost(db::TDataSet*) {
    const std::string Codigo = rtl::Trim(Q_EAN13->FieldByName("CODIGO_EAN")->AsString());
    const std::string Padrao = Q_EAN13->FieldByName("PADRAO")->AsString();
    struct TRegra {
        const char* Padrao;
        size_t Tamanho;
        const char* Nome;
    };
    // Code of the standard, exact length and name for the messages. UI is left out on purpose of
    // the loop below: a standard that matches no entry passes with no check. A new standard needs
    // an entry here and a row in Q_padrao.
    static const TRegra Regras[] = {{"8", 8, "GTIN-08"}, {"12", 12, "GTIN-12"}, {"13", 13, "GTIN-13"}, {"14", 14, "GTIN-14"}};
    for (const TRegra& r : Regras) {
        if (Padrao != r.Padrao) continue;
        // The length is tested first, which also turns away an empty code. With standard 13, a
        // code of 12 characters stops here; one of 13 characters with a letter in it goes on to
        // the digit test.
        if (Codigo.size() != r.Tamanho) {
            Application->MessageBox("É necessario que o código de Barras tenha " + std::to_string(r.Tamanho) +
                                        " caracteres para o padrão " + r.Nome + "!",
                                    kErro, MB_OK | MB_ICONERROR);
            rtl::Abort();
        }
        // Digits 0 to 9 only: no control characters slip through.
        if (!SoDigitos(Codigo)) {
            Application->MessageBox(std::string("Para padrão ") + r.Nome + " é permitido somente números!", kErro,
                                    MB_OK | MB_ICONERROR);
            rtl::Abort();
        }
    }
    db::TQuery* Padroes = F_ProdutosDetalheGuiaEan13->Q_padrao;
    if (Padroes->Active() && !Padroes->IsEmpty())
        Q_EAN13->FieldByName("DESCRICAO_PADRAO")->SetValue(Padroes->FieldByName("descricao")->Value());
}

// Binds the controls of the GTIN sub-form by name and builds the list of standards. DBEdit1 and
// the others are this form's own controls, not those of the same name in the product editor.
void TF_ProdutosDetalheGuiaEan13::liga() {
    DBEdit1 = Achado<TDBEdit>(this, "DBEdit1");
    b_idioma = Achado<TSpeedButton>(this, "b_idioma");
    DBEdit2 = Achado<TDBEdit>(this, "DBEdit2");
    DBEdit3 = Achado<TDBEdit>(this, "DBEdit3");
    DBLookupComboBox1 = Achado<TDBLookupComboBox>(this, "DBLookupComboBox1");
    Label4 = CriaControle<TLabel>(this, this, "Label4", 244, DBEdit1->Top() + 3, 300, 13);
    Label4->SetCaption("");
    Q_padrao = new db::TQuery(this);
    Q_padrao->SetName("Q_padrao");
    Q_padrao->SetDatabaseName("Data_Base");
    // The list is fixed in the query and needs no table. The first SELECT names the columns for
    // the whole union. Sorting goes by description, where the zero in GTIN-08 keeps it ahead of
    // GTIN-12, and Uso Interno comes last.
    Q_padrao->SQL().SetText("SELECT '8' CODIGO, 'GTIN-08' DESCRICAO FROM DUAL UNION ALL\n"
                            "SELECT '12', 'GTIN-12' FROM DUAL UNION ALL\n"
                            "SELECT '13', 'GTIN-13' FROM DUAL UNION ALL\n"
                            "SELECT '14', 'GTIN-14' FROM DUAL UNION ALL\n"
                            "SELECT 'UI', 'Uso Interno' FROM DUAL\n"
                            "ORDER BY 2");
    DS_padrao = new db::TDataSource(this);
    DS_padrao->SetName("DS_padrao");
    DS_padrao->SetDataSet(Q_padrao);
    DBLookupComboBox1->SetListSource(DS_padrao);
    DBLookupComboBox1->SetKeyField("CODIGO");
    DBLookupComboBox1->SetListField("DESCRICAO");
    b_idioma->OnClick = UI_METHOD(b_idiomaClick);
    DBEdit1->OnExit = UI_METHOD(DBEdit1Exit);
    DBEdit3->OnKeyPress = UI_METHOD(DBEdit3KeyPress);
}

// Shows the company name of the row before the base handler runs, then reopens the list of
// standards. FirstTabField is set first so that it is in place when the base handler is called.
void TF_ProdutosDetalheGuiaEan13::FormShow(TObject* Sender) {
    FirstTabField = DBEdit1;
    DBEdit1Exit(DBEdit1);
    TF_ProdutosDetalheFilho::FormShow(Sender);
    Q_padrao->Close();
    Q_padrao->Open();
}

void TF_ProdutosDetalheGuiaEan13::b_idiomaClick(TObject*) {
    // A speed button does not take the focus itself, so the field it serves is focused first and
    // the user is back there when the search closes.
    Foca(DBEdit1);
    const rtl::Variant Escolha = Pesquisa("Select codigo_empresa \"Codigo\", razao_social \"Razão social\"\n"
                                          "FROM zepra_fis.empresa\n"
                                          "WHERE razao_social like :wordsearch ",
                                          1);
    // A cancelled search returns null and leaves the field as it was. The row is also tested,
    // because the button can be clicked while the row is not open for editing.
    if (rtl::VarIsNull(Escolha) || !MainTable || !EmEdicao(MainTable)) return;
    MainTable->FieldByName("CODIGO_EMPRESA")->SetValue(Escolha);
    // Setting the field from code triggers no exit event, so the handler is called directly to
    // refresh the company name and to propose the barcode.
    DBEdit1Exit(DBEdit1);
}

// Runs when the company field is left, and also from FormShow and after a search. It needs an open
// dataset and a company on screen; without them it changes nothing.
void TF_ProdutosDetalheGuiaEan13::DBEdit1Exit(TObject*) {
    if (!MainTable || !MainTable->Active()) return;
    if (rtl::Trim(DBEdit1->Text()).empty()) return;
    Label4->SetCaption(rtl::VarToStr(RetornaValor("ZEPRA_FIS.Empresa", "Razao_Social", "Codigo_empresa", "",
                                                  MainTable->FieldByName("CODIGO_EMPRESA")->Value())));
    // From here on only a new row is concerned: the product's main barcode is offered as its code,
    // and an existing row keeps the code it has.
    if (MainTable->State() != TDataSetState::dsInsert) return;
    db::TQuery* Produto = Editor()->Lista()->Q_Produto;
    auto Q = Consulta("SELECT 1 FROM ZEPRA_VEN.PRODUTO_EAN P \nWHERE P.CODIGO_EAN = :CODIGO_EAN\nAND P.CODIGO_EMPRESA = "
                      ":CODIGO_EMPRESA",
                      {{"CODIGO_EAN", Produto->FieldByName("CODIGO_BARRA")->Value()},
                       {"CODIGO_EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA")->Value()}});
    // The offer is made only if the chosen company has no EAN row with that barcode. The query
    // does not filter by product, so a row of another product counts as well.
    if (Q->IsEmpty()) MainTable->FieldByName("CODIGO_EAN")->SetValue(Produto->FieldByName("CODIGO_BARRA")->Value());
}

// Filters typing in the code field. Under the internal-use standard, or while the list has no row,
// any key passes. Otherwise only digits and key 8 get through, and setting Key to 0 drops the
// rest. Text that arrives without key presses is still tested by Q_EAN13BeforePost.
void TF_ProdutosDetalheGuiaEan13::DBEdit3KeyPress(TObject*, char16_t& Key) {
    if (!Q_padrao->Active() || Q_padrao->IsEmpty() || Q_padrao->FieldByName("CODIGO")->AsString() == "UI") return;
    if (Key != 8 && !(Key >= u'0' && Key <= u'9')) Key = 0;
}

// ---- Composition ---------------------------------------------------------------------------

void TF_ProdutosDetalhe::b_add_composicao_Click(TObject*) {
    if (!b_add_composicao->Enabled()) return;
    // The product is saved first because the new composition row refers to its key. If the save
    // raises, the sub-form does not open.
    gravaProdutoAntes();
    F_ProdutosDetalheComposicaoProduto->NovoRegistro(Q_Composicao);
}

void TF_ProdutosDetalhe::b_modifica_composicao_Click(TObject*) {
    if (!b_modifica_composicao->Enabled() || Q_Composicao->IsEmpty()) return;
    // Whether the product was being edited is noted before the save, since the save can change
    // that state.
    const bool Gravou = editando();
    gravaProdutoAntes();
    if (Gravou)
        Q_Composicao->ParamByName("sequencial_produto")
            ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    F_ProdutosDetalheComposicaoProduto->AlteraRegistro(Q_Composicao);
}

// Tells whether the company has a shipped order item of this product. DISTINCT reduces many
// matching items to one row, which a subquery used as a value requires, and NVL turns no match
// into 0, so the field is always 1 or 0.
bool TF_ProdutosDetalhe::existePedidoExpedido(double Empresa, double SequencialProduto) {
    auto Q = Consulta(" SELECT /*PRG# 1737*/ \n"
                      "    NVL((SELECT DISTINCT 1 \n"
                      "           FROM zepra_ven.item_pedido i, zepra_ven.pedido p \n"
                      "          WHERE i.sequencial_pedido = p.sequencial_pedido and i.expedido = 1 \n"
                      "            AND i.sequencial_produto = :sequencial_produto \n"
                      "            and p.codigo_empresa = :codigo_empresa ),0) PRODUTO_EXPEDIDO \n"
                      "   FROM DUAL ",
                      {{"sequencial_produto", rtl::Variant(SequencialProduto)}, {"codigo_empresa", rtl::Variant(Empresa)}});
    return Q->FieldByName("PRODUTO_EXPEDIDO")->AsFloat() != 0;
}

// Refuses to exclude a component once the product has shipped for the company that owns the
// component's warehouse. An order shipped by another company does not block it.
void TF_ProdutosDetalhe::b_exclui_composicao_Click(TObject*) {
    if (!b_exclui_composicao->Enabled() || Q_Composicao->IsEmpty()) return;
    const rtl::Variant Empresa = RetornaValor("ZEPRA_MAT.almoxarifado", "codigo_empresa", "Codigo_Almoxarifado", "",
                                              Q_Composicao->FieldByName("CODIGO_ALMOXARIFADO")->Value());
    // A warehouse with no company gives 0, and the order search then looks for company 0.
    const double CodigoEmpresa = rtl::VarIsNull(Empresa) ? 0 : Empresa.AsFloat();
    if (existePedidoExpedido(CodigoEmpresa, sequencialProduto())) {
        Application->MessageBox("Atenção! A Composição não pode ser excluída!\nExistem Pedidos Expedidos com o Produto " +
                                    lista_->Q_Produto->FieldByName("CODIGO_PRODUTO")->AsString() + ".",
                                "Atenção", MB_OK | MB_ICONWARNING);
        rtl::Abort();
    }
    F_ProdutosDetalheComposicaoProduto->ExcluiRegistro(Q_Composicao);
}

void TF_ProdutosDetalhe::Q_ComposicaoAfterInsert(db::TDataSet*) {
    Q_Composicao->FieldByName("SEQUENCIAL_COMPOSICAO")->SetValue(RetornaSequencial("ZEPRA_VEN.SQ_COMPOSICAO"));
    Q_Composicao->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    // These columns start at 0 rather than null, so a new row has a number in them even if the
    // user skips them. A PERCENTUAL_PESO left at 0 is still refused at post, unless the product's
    // ROMANEIO_COMPOSICAO is set.
    for (const char* Campo : {"BAIXA_ESTOQUE", "BONIFICADO", "PERCENTUAL_PESO"}) Q_Composicao->FieldByName(Campo)->SetValue(0);
}

// Formats are set after each opening, when the fields are there to receive them. They change only
// what is shown, with two decimals, and not the stored value.
void TF_ProdutosDetalhe::Q_ComposicaoAfterOpen(db::TDataSet*) {
    auto Formata = [this](const char* Campo, const char* Formato) {
        Q_Composicao->FieldByName(Campo)->SetDisplayFormat(Formato);
    };
    Formata("QUANTIDADE", "##,###,##0.00");
    Formata("PERCENTUAL_FINANCEIRO", "##0.00");
    Formata("PERCENTUAL_PESO", "##0.00");
}

// Four checks run in this order, and the first that fails stops the post by raising. The first
// three query the database, so the row is compared with what is stored there.
void TF_ProdutosDetalhe::Q_ComposicaoBeforePost(db::TDataSet*) {
    db::TQuery* C = Q_Composicao;
    const rtl::Variant Produto = C->FieldByName("SEQUENCIAL_PRODUTO")->Value();
    const rtl::Variant Almoxarifado = C->FieldByName("CODIGO_ALMOXARIFADO")->Value();
    // 1. The product's default warehouse or one where its material has stock.
    {
        // The first half accepts the warehouse set on the product's material, the second any
        // warehouse with an ESTOQUE row for that material. No quantity is tested, so a row with a
        // zero balance is enough. Keep both halves in step with the search in b_almoxarifadoClick,
        // or it will offer warehouses that are refused here.
        auto Q = Consulta("SELECT /*PRG# 1737*/ a.codigo_almoxarifado\n"
                          "  FROM ZEPRA_Mat.v_Almoxarifado a, zepra_mat.material m, zepra_ven.produto p\n"
                          " WHERE m.codigo_almoxarifado = a.codigo_almoxarifado\n"
                          "   and m.codigo_material = p.codigo_material\n"
                          "   and p.sequencial_produto = :sequencial_produto\n"
                          "   and a.codigo_almoxarifado = :codigo_almoxarifado\n"
                          "UNION\n"
                          "SELECT a.codigo_almoxarifado\n"
                          "  FROM ZEPRA_MAT.ESTOQUE E, ZEPRA_Mat.v_Almoxarifado a, zepra_ven.produto p\n"
                          " WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
                          "   and e.codigo_material = p.codigo_material\n"
                          "   and p.sequencial_produto = :sequencial_produto\n"
                          "   and a.codigo_almoxarifado = :codigo_almoxarifado",
                          {{"sequencial_produto", Produto}, {"codigo_almoxarifado", Almoxarifado}});
        if (Q->IsEmpty()) {
            Application->MessageBox("ATENÇÃO: Almoxarifado inexistente ou não permitido ! É necessário informar o "
                                    "Almoxarifado Padrão ou algum pertencente aos Depósitos!",
                                    kErro, MB_OK | MB_ICONERROR);
            Foca(F_ProdutosDetalheComposicaoProduto->DBEdit1);
            rtl::Abort();
        }
    }
    // 2. Weight shares of the product in that warehouse.
    {
        // Adds up the other components' shares only. The row being posted is left out by its key,
        // because its stored share may be out of date and would count twice when the new one is
        // added below.
        auto Q = Consulta("SELECT /*PRG# 1737*/ SUM(nvl(c.percentual_peso,0)) PERCENTUAL\n"
                          "  FROM zepra_ven.composicao c, zepra_mat.almoxarifado a\n"
                          " WHERE c.codigo_almoxarifado = a.codigo_almoxarifado\n"
                          "   and c.sequencial_produto = :sequencial_produto\n"
                          "   and a.codigo_almoxarifado = :codigo_almoxarifado\n"
                          "   and c.sequencial_composicao <> :sequencial_composicao",
                          {{"sequencial_produto", Produto},
                           {"codigo_almoxarifado", Almoxarifado},
                           {"sequencial_composicao", C->FieldByName("SEQUENCIAL_COMPOSICAO")->Value()}});
        const double Outros = Q->FieldByName("PERCENTUAL")->AsFloat();
        // Both sides go through the same rounding, so tiny floating-point remainders do not push a
        // full 100 over the limit. The test is strictly greater: others at 70 plus 30 here passes,
        // 70 plus 31 is refused.
        if (arredonda(2, Outros + C->FieldByName("PERCENTUAL_PESO")->AsFloat()) > arredonda(2, 100)) {
            Application->MessageBox("A soma dos Percentuais para este produto e almoxarifado " + rtl::VarToStr(Almoxarifado) +
                                        " não pode ultrapassar 100%!",
                                    kErro, MB_OK | MB_ICONERROR);
            rtl::Abort();
        }
    }
    // 3. The component exists.
    {
        auto Q = Consulta(" SELECT /*PRG# 1737*/ Codigo_Produto, Descricao, apuracao_quantidade_expedida \n"
                          "   FROM zepra_ven.produto p \n"
                          "  WHERE p.codigo_produto = :codigo_produto_filho",
                          {{"codigo_produto_filho", C->FieldByName("CODIGO_PRODUTO")->Value()}});
        if (Q->IsEmpty()) throw rtl::Exception("Produto não encontrado!");
    }
    // 4. A weight share is required unless the product ships by composition.
    db::TField* Peso = C->FieldByName("PERCENTUAL_PESO");
    // Only a new row or a changed share is held to the rule. A row stored earlier with a zero
    // share can still have its other fields edited without being forced to get one.
    const bool Mudou = C->State() == TDataSetState::dsInsert ||
                       (C->State() == TDataSetState::dsEdit && !(Peso->Value() == Peso->OldValue()));
    if (Mudou && Peso->AsFloat() == 0 && lista_->Q_Produto->FieldByName("ROMANEIO_COMPOSICAO")->AsFloat() == 0) {
        Application->MessageBox("ATENÇÃO: É Necessário informar o Percentual de Peso para a Composição", kAdvertencia,
                                MB_OK | MB_ICONWARNING);
        rtl::Abort();
    }
}

void TF_ProdutosDetalhe::Q_ComposicaoAfterPost(db::TDataSet*) { controlaComposicaoSimilares(); }

// The box shows ROMANEIO_COMPOSICAO: unchecking it writes the column.
void TF_ProdutosDetalhe::desmarcaPorComposicao() {
    // A value can be written to the product row only while it is being edited. Outside an edit
    // just the box on screen is cleared and the column keeps its value.
    if (editando())
        lista_->Q_Produto->FieldByName("ROMANEIO_COMPOSICAO")->SetValue(0);
    else
        DBCheckBox1->SetChecked(false);
}

// When the last component is gone, the product can no longer ship by composition, so the option is
// cleared with it.
void TF_ProdutosDetalhe::Q_ComposicaoAfterDelete(db::TDataSet*) {
    if (Q_Composicao->IsEmpty() && DBCheckBox1->Checked()) desmarcaPorComposicao();
}

void TF_ProdutosDetalhe::Q_ComposicaoAfterScroll(db::TDataSet*) {}

void TF_ProdutosDetalhe::DBCheckBox1Click(TObject*) {
    // Only the person's change while the editor is up; the row's own value
    // shown on opening is left as it is.
    if (!Visible() || exibindo_ || !editando() || !DBCheckBox1->Checked()) return;
    // Searches by material, not by this product's key: a composition stored under any product with
    // the same material is enough to allow the option.
    auto Q = Consulta("Select 1 \n  from zepra_ven.composicao c, zepra_ven.produto p \n"
                      " where c.sequencial_produto = p.sequencial_produto \n   and p.codigo_material = :codigo_material",
                      {{"codigo_material", lista_->Q_Produto->FieldByName("CODIGO_MATERIAL")->Value()}});
    if (!Q->IsEmpty()) return;
    Application->MessageBox("ATENÇÃO: Não é possível ativar este parametro pois não há Composições cadastradas para o "
                            "produto!",
                            kErro, MB_OK | MB_ICONERROR);
    // Clearing the box may fire this handler again, which then ends at the test for a checked box,
    // so the message does not repeat.
    desmarcaPorComposicao();
}

// Copies the chosen item into CONVERTE_CAIXA at the click, without waiting for the group to lose
// the focus. The index is below 0 when nothing is chosen. Choosing the second item, Vendas, gives
// index 1 and stores V; an equal value is not written again.
void TF_ProdutosDetalhe::AdrockDBRadioGroup3Click(TObject*) {
    const int i = AdrockDBRadioGroup3->ItemIndex();
    if (i < 0 || !editando()) return;
    const std::string Valor = AdrockDBRadioGroup3->Properties().Items()[i].Value();
    db::TField* Campo = lista_->Q_Produto->FieldByName("CONVERTE_CAIXA");
    if (Campo->AsString() != Valor) Campo->SetAsString(Valor);
}

// Here DBEdit2 holds the component's product code and DBEdit1 the warehouse. Each has a search
// button, an exit handler that fills in the name, and a key that opens the same search.
void TF_ProdutosDetalheComposicaoProduto::liga() {
    DBEdit2 = Achado<TDBEdit>(this, "DBEdit2");
    b_material = Achado<TSpeedButton>(this, "b_material");
    DBText1 = Achado<TDBText>(this, "DBText1");
    DBEdit5 = Achado<TDBEdit>(this, "DBEdit5");
    DBCheckBox1 = Achado<TDBCheckBox>(this, "DBCheckBox1");
    DBEdit3 = Achado<TDBEdit>(this, "DBEdit3");
    DBEdit4 = Achado<TDBEdit>(this, "DBEdit4");
    AdrockDBCheckBox1 = Achado<TDBCheckBox>(this, "AdrockDBCheckBox1");
    DBEdit1 = Achado<TDBEdit>(this, "DBEdit1");
    b_almoxarifado = Achado<TSpeedButton>(this, "b_almoxarifado");
    DBText2 = Achado<TDBText>(this, "DBText2");
    b_material->OnClick = UI_METHOD(b_materialClick);
    DBEdit2->OnExit = UI_METHOD(DBEdit2Exit);
    DBEdit2->OnKeyDown = UI_METHOD(DBEdit2KeyDown);
    b_almoxarifado->OnClick = UI_METHOD(b_almoxarifadoClick);
    DBEdit1->OnExit = UI_METHOD(DBEdit1Exit);
    DBEdit1->OnKeyDown = UI_METHOD(DBEdit1KeyDown);
}

void TF_ProdutosDetalheComposicaoProduto::FormShow(TObject* Sender) {
    FirstTabField = DBEdit2;
    TF_ProdutosDetalheFilho::FormShow(Sender);
}

// Writes the chosen code into the row and then runs the exit step by hand, since a value set from
// code raises no exit event. Without that call the description and the component's key would stay
// those of the previous code.
void TF_ProdutosDetalheComposicaoProduto::b_materialClick(TObject*) {
    Foca(DBEdit2);
    const rtl::Variant Escolha = Pesquisa("SELECT /*PRG# 1836*/ descricao \"Descrição\", Codigo_produto \"Código\" \n"
                                          "FROM ZEPRA_ven.produto \n"
                                          "WHERE descricao like :wordsearch ",
                                          2);
    if (rtl::VarIsNull(Escolha) || !MainTable || !EmEdicao(MainTable)) return;
    MainTable->FieldByName("CODIGO_PRODUTO")->SetValue(Escolha);
    DBEdit2Exit(DBEdit2);
}

// Turns the typed code into a description and the component's key. It works only on a row open for
// editing, as it writes to three-part data: the code is read, the other two fields are set.
void TF_ProdutosDetalheComposicaoProduto::DBEdit2Exit(TObject*) {
    if (!MainTable || !EmEdicao(MainTable)) return;
    const rtl::Variant Codigo = MainTable->FieldByName("CODIGO_PRODUTO")->Value();
    const rtl::Variant Descricao = RetornaValor("ZEPRA_ven.Produto", "Descricao", "Codigo_Produto", "", Codigo);
    // The description is written even when nothing was found, so an unknown code shows an empty
    // description instead of the former one. No message appears here; Q_ComposicaoBeforePost
    // refuses the code when the row is posted.
    MainTable->FieldByName("DESCRICAO")->SetValue(Descricao);
    if (rtl::VarToStr(Descricao).empty()) return;
    auto Q = Consulta("select /*PRG# 1836*/ sequencial_produto from zepra_ven.produto where codigo_produto = "
                      ":codigo_produto",
                      {{"codigo_produto", Codigo}});
    if (Q->IsEmpty()) {
        Application->MessageBox("Produto não encontrado! ", kErro, MB_OK | MB_ICONERROR);
        return;
    }
    // The row links to its component by key, while the user works with the code, so the key has to
    // follow each change of code.
    MainTable->FieldByName("SEQUENCIAL_PRODUTO_FILHO")->SetValue(Q->Fields(0)->Value());
}

void TF_ProdutosDetalheComposicaoProduto::DBEdit2KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == 114) b_materialClick(b_material);
}

void TF_ProdutosDetalheComposicaoProduto::b_almoxarifadoClick(TObject*) {
    Foca(DBEdit1);
    // The text holds SQL comments that begin with two hyphens and run to the end of their line.
    // The line breaks after them are therefore part of the query: without them the rest of the
    // text would be commented out.
    const rtl::Variant Escolha = Pesquisa(
        "--almoxarifado padrão \n"
        "SELECT /*PRG# 1836*/ a.Nome \"Descrição\", a.Codigo_Almoxarifado \"Código\" \n"
        "  FROM ZEPRA_Mat.v_Almoxarifado a, zepra_mat.material m, zepra_ven.produto p\n"
        " WHERE m.codigo_almoxarifado = a.codigo_almoxarifado\n"
        "   and m.codigo_material = p.codigo_material\n"
        "   and p.sequencial_produto = :sequencial_produto\n"
        "   and a.nome like :wordsearch\n"
        "UNION\n"
        "--Depósitos\n"
        "SELECT a.Nome \"Descrição\", a.Codigo_Almoxarifado \"Código\" \n"
        "  FROM ZEPRA_MAT.ESTOQUE E, zepra_mat.v_almoxarifado a, zepra_ven.produto p\n"
        " WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
        "   and e.codigo_material = p.codigo_material\n"
        "   and p.sequencial_produto = :sequencial_produto\n"
        "   and a.nome like :wordsearch",
        2, {{"sequencial_produto", Editor()->Lista()->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value()}});
    if (rtl::VarIsNull(Escolha) || !MainTable || !EmEdicao(MainTable)) return;
    MainTable->FieldByName("CODIGO_ALMOXARIFADO")->SetValue(Escolha);
    DBEdit1Exit(DBEdit1);
}

// Shows the name of the typed warehouse, empty when the code is unknown. Whether the warehouse is
// allowed for the product is decided only when the row is posted.
void TF_ProdutosDetalheComposicaoProduto::DBEdit1Exit(TObject*) {
    if (!MainTable || !EmEdicao(MainTable)) return;
    MainTable->FieldByName("NOME")->SetValue(RetornaValor("ZEPRA_MAT.v_almoxarifado", "Nome", "Codigo_Almoxarifado", "",
                                                          MainTable->FieldByName("CODIGO_ALMOXARIFADO")->Value()));
}

void TF_ProdutosDetalheComposicaoProduto::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == 114) b_almoxarifadoClick(b_almoxarifado);
}

// ---- Composition traceability -----------------------------------------------------------

void TF_ProdutosDetalhe::btnAddComposicaoRastClick(TObject*) {
    if (!btnAddComposicaoRast->Enabled()) return;
    // Offers the products not yet linked to this one; the first column, the code, is returned. The
    // search comes before the save, so cancelling it leaves the product untouched.
    const rtl::Variant Codigo = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #7877 */ p.codigo_produto \"Código\", p.descricao \"Descrição\"\n"
        "  FROM zepra_ven.produto p\n"
        " WHERE p.sequencial_produto NOT IN (SELECT cr.sequencial_produto_filho\n"
        "                                      FROM zepra_ven.composicao_rastreabilidade cr\n"
        "                                     WHERE cr.sequencial_produto = :sequencial_produto)\n"
        " ORDER BY p.descricao",
        1, 2, 2, pgWordSearch, {{"sequencial_produto", rtl::Variant(sequencialProduto())}});
    if (rtl::VarIsNull(Codigo)) return;
    gravaProdutoAntes();
    db::TQuery* R = Q_ComposicaoRastreabilidade;
    R->Append();
    // The search returned a code, but the link is stored by key, so it is translated here. The
    // row's own identifier and the product's key were already set by the AfterInsert event that
    // Append fires.
    R->FieldByName("SEQUENCIAL_PRODUTO_FILHO")
        ->SetValue(RetornaValor("zepra_ven.produto", "sequencial_produto", "codigo_produto", "", Codigo));
    R->Post();
    // Post only puts the row in the dataset's cache. ApplyUpdates sends it to the database, and
    // CommitUpdates then clears the cache so that it is not sent a second time.
    R->ApplyUpdates();
    R->CommitUpdates();
    // The query is run again because the code and description shown in the grid were not filled in
    // above. The key is set anew, as the product was saved in between.
    R->Close();
    R->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(rtl::Variant(sequencialProduto()));
    R->Open();
}

void TF_ProdutosDetalhe::btnExcluiComposicaoRastClick(TObject*) {
    if (!btnExcluiComposicaoRast->Enabled() || Q_ComposicaoRastreabilidade->IsEmpty()) return;
    // Anything but Yes leaves the row alone, including closing the dialog.
    if (MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    db::TQuery* R = Q_ComposicaoRastreabilidade;
    // A failure rolls back and puts back only the traceability row: the
    // product's unsaved edits stay as typed.
    GravaEmTransacao(
        *R, [R] { R->Delete(); }, OnCommit, true, [R] { R->CancelUpdates(); });
}

// The product key is copied from the list's current row at the moment of insert, so the product
// must already have its key when a row is appended.
void TF_ProdutosDetalhe::Q_ComposicaoRastreabilidadeAfterInsert(db::TDataSet*) {
    Q_ComposicaoRastreabilidade->FieldByName("ID_COMPOSICAO_RASTREABILIDADE")
        ->SetValue(RetornaSequencial("ZEPRA_VEN.SQ_COMPOSICAO_RASTREABILIDADE"));
    Q_ComposicaoRastreabilidade->FieldByName("SEQUENCIAL_PRODUTO")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

// ---- Similar products ----------------------------------------------------------------------

void TF_ProdutosDetalhe::b_add_grupo_Click(TObject*) {
    if (!b_add_grupo->Enabled()) return;
    // The save comes first so that the product's key is in place for both the composition check
    // and the new row.
    gravaProdutoAntes();
    if (temComposicao()) {
        Application->MessageBox("Atenção! Não é possivel cadastrar Produtos Similares para este produto pois o mesmo é "
                                "um produto composto.",
                                kErro, MB_OK | MB_ICONERROR);
        // A product with components may not have similar products, so typing in the grid is locked
        // again in case an earlier add had opened it.
        cxGridDBTableViewSimilares->OptionsData().SetEditing(false);
        return;
    }
    Q_Grupo_Produto->Append();
    // Together with the column freed in criaComercial this makes the code cell editable; Grade had
    // built the view locked. The other column keeps its own lock.
    cxGridDBTableViewSimilares->OptionsData().SetEditing(true);
    // What the person types next goes into the new row.
    cxGridDBTableViewSimilares->Controller().FocusFirstEditableCell();
}

// Fills the key and the product as soon as the row is appended, whether by the add button or by
// the search in the grid column.
void TF_ProdutosDetalhe::Q_Grupo_ProdutoAfterInsert(db::TDataSet*) {
    Q_Grupo_Produto->FieldByName("id_grupo_produto")->SetValue(RetornaSequencial("zepra_ven.sq_grupo_produto"));
    Q_Grupo_Produto->FieldByName("sequencial_produto")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

void TF_ProdutosDetalhe::cxGridDBColumn5PropertiesButtonClick(TObject*, int) {
    gravaProdutoAntes();
    // The third column, the product's key, is returned here, not the code. The product itself and
    // the products already on its list are left out of the choice.
    const rtl::Variant Escolha = F_PesquisaGlobal2->Open(
        "SELECT /*PRG# 1737*/ p.codigo_produto \"Código\", p.descricao \"Descrição\", p.sequencial_produto "
        "\"Sequencial\" FROM zepra_ven.produto p WHERE not exists (select 1 from zepra_ven.grupo_produto g  where "
        "g.produto_substituido = p.sequencial_produto     and g.sequencial_produto  = :sequencial_produto)"
        " AND p.sequencial_produto <> :sequencial_produto",
        3, 2, 1, pgWordSearch, {{"sequencial_produto", rtl::Variant(sequencialProduto())}});
    if (rtl::VarIsNull(Escolha)) return;
    db::TQuery* G = Q_Grupo_Produto;
    // Rows are only inserted: a chosen product always makes a new one.
    if (!EmEdicao(G)) G->Append();
    G->FieldByName("produto_substituido")->SetValue(Escolha);
    // With the description filled in, Q_Grupo_ProdutoBeforePost skips its search by typed code,
    // which would fail here because CODIGO_PRODUTO is not set yet. That event then fills in the
    // code from the key.
    G->FieldByName("DESCRICAO_PRODUTO")
        ->SetValue(RetornaValor("ZEPRA_VEN.PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO", "", Escolha));
    // Posting also writes the row to the database, through the AfterPost event.
    G->Post();
}

// Completes a row that came in by either of two ways: typed with a code only, or chosen in the
// search with key and description. Both leave here with key, code and description filled.
void TF_ProdutosDetalhe::Q_Grupo_ProdutoBeforePost(db::TDataSet*) {
    db::TQuery* G = Q_Grupo_Produto;
    if (EmEdicao(G)) {
        db::TField* Substituido = G->FieldByName("produto_substituido");
        db::TField* Codigo = G->FieldByName("CODIGO_PRODUTO");
        // A row with neither key nor code is an empty line, for example one appended and left
        // without typing. It is stopped without a message.
        if (Substituido->IsNull() && Codigo->IsNull()) rtl::Abort();
        // An empty description marks a row whose code was typed, so the key has to be found from
        // the code.
        if (G->FieldByName("DESCRICAO_PRODUTO")->IsNull()) {
            const rtl::Variant Chave =
                RetornaValor("ZEPRA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", Codigo->Value());
            // A code of no product, or of the product itself, is refused.
            if (rtl::VarIsNull(Chave) || Chave.AsFloat() == sequencialProduto()) {
                Application->MessageBox("Produto não encontrado!", kErro, MB_OK | MB_ICONERROR);
                rtl::Abort();
            }
            Substituido->SetValue(Chave);
            G->FieldByName("DESCRICAO_PRODUTO")
                ->SetValue(RetornaValor("ZEPRA_VEN.PRODUTO", "DESCRICAO", "SEQUENCIAL_PRODUTO", "", Chave));
        }
        // Code and description are read again from the product's key, so the row shows what is
        // stored under that key however it was chosen.
        auto Q = Consulta("SELECT /*PRG# 1737*/ codigo_produto, descricao FROM zepra_ven.produto "
                          " WHERE sequencial_produto = :sequencial_produto ",
                          {{"sequencial_produto", Substituido->Value()}});
        if (!Q->IsEmpty()) {
            Codigo->SetValue(Q->FieldByName("codigo_produto")->Value());
            G->FieldByName("descricao_produto")->SetValue(Q->FieldByName("descricao")->Value());
        }
    }
    // Asked again although b_add_grupo_Click asks it too: the search button in the grid appends a
    // row without that test, so this is the check that covers both ways.
    if (temComposicao()) {
        Application->MessageBox("Atneção! Ja existe composição cadastrada para este produto, não é possivel cadastrar "
                                "produtos similares.",
                                kErro, MB_OK | MB_ICONERROR);
        rtl::Abort();
    }
}

// Sends the row as soon as it is posted, without waiting for the product to be saved, then sets
// the composition buttons, since a product with similar products may not receive components.
void TF_ProdutosDetalhe::Q_Grupo_ProdutoAfterPost(db::TDataSet*) {
    Q_Grupo_Produto->ApplyUpdates();
    Q_Grupo_Produto->CommitUpdates();
    controlaComposicaoSimilares();
}

// A disabled button, a product with components or an empty list ends the action without a message,
// before the question is asked.
void TF_ProdutosDetalhe::b_exclui_grupo_Click(TObject*) {
    if (!b_exclui_grupo->Enabled() || temComposicao() || Q_Grupo_Produto->IsEmpty()) return;
    if (MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    Q_Grupo_Produto->Delete();
    // The delete above is only in the dataset's cache until this call sends it to the database.
    Q_Grupo_Produto->ApplyUpdates();
    Q_Grupo_Produto->CommitUpdates();
}

// ---- Pallet similars -------------------------------------------------------------------------

void TF_ProdutosDetalhe::btnAddSimilaresPalletClick(TObject*) {
    if (!btnAddSimilaresPallet->Enabled()) return;
    // Offers products that are not this one and are not yet linked to it. The second column, the
    // code, is returned and turned into a key in the insert below.
    const rtl::Variant Codigo = F_PesquisaGlobal2->Open(
        "SELECT /*PRG# 1737*/ p.descricao \"Produto\", p.codigo_produto \"Código\"\n"
        "  FROM zepra_ven.produto p\n"
        " WHERE not exists (select 1 from zepra_ven.produto_similar_pallet s\n"
        "                    where s.sequencial_produto_filho = p.sequencial_produto\n"
        "                      and s.sequencial_produto = :sequencial_produto)\n"
        "   AND p.sequencial_produto <> :sequencial_produto",
        2, 1, 1, pgWordSearch, {{"sequencial_produto", rtl::Variant(sequencialProduto())}});
    if (rtl::VarIsNull(Codigo)) return;
    gravaProdutoAntes();
    // The row is inserted by a direct statement and takes its identifier from the sequence inside
    // it, so Q_Similar_Pallet knows nothing of it until it is reopened. The product key is read
    // after the save.
    Executa("  INSERT /*PRG# 1737*/ INTO zepra_ven.produto_similar_pallet\n"
            "     (id_produto_similar_pallet, sequencial_produto, sequencial_produto_filho)\n"
            "   VALUES\n"
            "     (zepra_ven.sq_Produto_similar_pallet.nextval, :sequencial_produto, :sequencial_produto_filho) ",
            {{"sequencial_produto", rtl::Variant(sequencialProduto())},
             {"sequencial_produto_filho",
              RetornaValor("ZEPRA_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", Codigo)}});
    // The parameter is set while the query is closed and takes effect at the next opening. It is
    // set again because the save may have come between this key and the one the query was last
    // opened with.
    Q_Similar_Pallet->Close();
    Q_Similar_Pallet->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(rtl::Variant(sequencialProduto()));
    Q_Similar_Pallet->Open();
}

// Excludes the current row by its own identifier, so just that link goes. The product is not saved
// first, as nothing in the statement depends on its edits.
void TF_ProdutosDetalhe::btnExcluiSimilaresPalletClick(TObject*) {
    if (!btnExcluiSimilaresPallet->Enabled() || Q_Similar_Pallet->IsEmpty()) return;
    if (MessageDlg("Deseja excluir o Registro? ", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    Executa("  delete zepra_ven.produto_similar_pallet\n   where id_produto_similar_pallet = :id_produto_similar_pallet",
            {{"id_produto_similar_pallet", Q_Similar_Pallet->FieldByName("ID_PRODUTO_SIMILAR_PALLET")->Value()}});
    // The parameter is left as it is, because the product has not changed; reopening alone drops
    // the deleted row from the grid.
    Q_Similar_Pallet->Close();
    Q_Similar_Pallet->Open();
}

// ---- Mutual exclusion and shipping options ---------------------------------------------------

void TF_ProdutosDetalhe::controlaComposicaoSimilares() {
    // Keeps composition and similar products apart: rows of one kind disable the buttons of the
    // other. Without the list's vPermissaoProdutoPD flag it returns before touching them, so it
    // never enables a button for a user who lacks it.
    if (!lista_->vPermissaoProdutoPD) return;
    auto Similares = Consulta("SELECT * \n  FROM zepra_ven.grupo_produto c \n WHERE c.sequencial_produto = "
                              ":sequencial_produto ",
                              {{"sequencial_produto", rtl::Variant(sequencialProduto())}});
    // With one similar product stored, the three composition buttons go off. The popup entries and
    // the double click follow, since they test these same buttons.
    for (TSpeedButton* b : {b_add_composicao, b_modifica_composicao, b_exclui_composicao})
        b->SetEnabled(Similares->IsEmpty());
    const bool Composto = temComposicao();
    for (TSpeedButton* b : {b_add_grupo, b_exclui_grupo}) b->SetEnabled(!Composto);
}

// Switches the choice of net or gross and the two limits with the box. The values themselves stay
// in the product row when the box is cleared, so checking it again brings them back.
void TF_ProdutosDetalhe::chkValidarFaixaPesoClick(TObject*) {
    const bool Valida = chkValidarFaixaPeso->Checked();
    rdgTipoLimitePeso->SetEnabled(Valida);
    pnlMinMax->SetEnabled(Valida);
}

// Shows the print option only while reading several labels is on. Hiding it does not change the
// value of its field.
void TF_ProdutosDetalhe::controlaMultiplasEtiquetas() {
    chkMultiplasEtiquetasImrprime->SetVisible(chkMultiplasEtiquetas->Checked());
}

void TF_ProdutosDetalhe::chkMultiplasEtiquetasClick(TObject*) { controlaMultiplasEtiquetas(); }
