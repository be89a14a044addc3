// TF_ProdutosDetalhe: the form's frame (toolbar, header, the page control
// whose tabs each describe their own pages in their own file), the child
// datasets with their update objects, the eight sub-forms, the show with its
// permission areas and approval lock, the save with its flags and commit
// hook, and the movement rules.
#include "products/U_ProdutosDetalhe.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>
#include <filesystem>
#include <limits>
#include <sstream>
#include <tuple>

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "platform/db/DBTables.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "webhooks/Webhooks.API.Produtos.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalheArquivos.h"
#include "products/U_ProdutosDetalheFormulario.h"
#include "products/U_ProdutosDetalheSubForms.h"
#include "techsheets/U_RFichaTecnica.h"

using namespace ui;
using db::TDataSetState;

namespace detalhe_produto {

// Makes a page and puts it into Paginas after its name and caption are set. The pages stand in the
// order of the calls, so the first Aba call on PageControl2 in the constructor makes the page that
// SetActivePageIndex(0) brings up when the editor is shown. Moving those calls changes which tab
// opens first.
TTabSheet* Aba(TForm* Form, TPageControl* Paginas, const std::string& Nome, const std::string& Caption) {
    auto* Pagina = new TTabSheet(Form);
    Pagina->SetName(Nome);
    Pagina->SetCaption(Caption);
    Pagina->SetPageControl(Paginas);
    return Pagina;
}

// Splits without trimming. "A,B" gives "A" and "B", "A,,B" keeps an empty piece in the middle, a
// separator at the very end adds nothing, and an empty text gives an empty vector. The column
// lists and the radio items are written without spaces around the separator, because a space would
// be carried into the generated names and captions.
std::vector<std::string> Partes(const std::string& Texto, char Separador) {
    std::vector<std::string> r;
    std::stringstream s(Texto);
    std::string c;
    while (std::getline(s, c, Separador)) r.push_back(c);
    return r;
}

// The height a radio group of Itens items in Colunas columns needs: its
// caption and a row of 19 pixels per line of items.
int AlturaGrupo(int Itens, int Colunas) {
    // Integer division rounded up, with both numbers raised to at least 1 so that neither an empty
    // group nor zero columns divides by zero. Three items in two columns give (3 + 2 - 1) / 2 = 2
    // lines and a height of 63; six items in one column give 6 lines and 139; no items still get
    // one line, 44.
    const int Linhas = (std::max(Itens, 1) + std::max(Colunas, 1) - 1) / std::max(Colunas, 1);
    return 25 + Linhas * 19;
}

// The tab's product controls, laid out in columns of labelled rows: each
// column as tall as the area that holds it, as wide as the area allows
// (320 pixels at most), a group's rows below its caption.
void CriaControles(TF_ProdutosDetalhe* Form, TWinControl* Pagina, db::TDataSource* Fonte,
                   std::initializer_list<TControleProduto> Controles) {
    // A group box draws its caption inside its own area, so its rows start at 18 instead of 8.
    const bool Grupo = dynamic_cast<TGroupBox*>(Pagina) != nullptr;
    // The area the columns are cut to. A tab sheet that already belongs to a page control is
    // measured by that page control instead, less 32 pixels in height and 8 in width: a control of
    // 992 by 628 gives an area of 984 by 596.
    int Altura = Pagina->Height(), Largura0 = Pagina->Width();
    if (auto* Aba = dynamic_cast<TTabSheet*>(Pagina); Aba && Aba->PageControl()) {
        // The page under its tabs.
        Altura = Aba->PageControl()->Height() - 32;
        Largura0 = Aba->PageControl()->Width() - 8;
    }
    const int Topo = Grupo ? 18 : 8;
    // The last pixel a control may reach. When the container is no taller than the first row's
    // top, for instance because it has no height yet, the limit becomes the largest int, so the
    // controls run down a single column and do not wrap.
    const int Fundo = Altura > Topo ? Altura - 4 : std::numeric_limits<int>::max();
    // The column takes the width less a margin of 16, kept between 120 and 320: an area 984 wide
    // gives 320, one 100 wide still gives 120. The controls are 20 narrower than the column, which
    // leaves a gap between neighbouring columns.
    const int Coluna = std::clamp(Largura0 - 16, 120, 320);
    const int Largura = Coluna - 20;
    int x = 8, y = Topo;
    // The next control's place: below the last, or atop the next column
    // when its Alto pixels do not fit; the next one comes Passo below.
    auto Lugar = [&](int Alto, int Passo) {
        // The test on y > Topo keeps a control that is taller than the area in an empty column,
        // since moving on would not help it. With a bottom of 592 and edits of 35 pixels every 44,
        // thirteen fit from y = 8 to y = 536; the fourteenth would start at 580 and end at 615, so
        // it goes to y = 8 in the next column.
        if (y > Topo && y + Alto > Fundo) {
            x += Coluna;
            y = Topo;
        }
        // The place handed back is the one before the step; y already points to the place below,
        // which is tested when the next control asks for room.
        const int Em = y;
        y += Passo;
        return Em;
    };
    // The order of the list is the order on the page, downwards and then to the right, so putting
    // a control in the middle moves those after it. Check boxes and radio groups finish with
    // continue, because they carry their own caption; the remaining kinds get a separate label
    // above them.
    for (const TControleProduto& c : Controles) {
        if (c.Tipo == TTipo::Check) {
            // The box is 17 high and sits 8 below the place it was given, which makes up the 25
            // pixels asked for. The next control comes 30 below.
            const int Em = Lugar(25, 30);
            auto* Caixa = CriaControle<TDBCheckBox>(Form, Pagina, c.Nome, x, Em + 8, Largura, 17);
            Caixa->SetCaption(c.Caption);
            Caixa->SetDataSource(Fonte);
            Caixa->SetDataField(c.Campo);
            continue;
        }
        if (c.Tipo == TTipo::Radio) {
            const auto Itens = Partes(c.Itens, '|');
            // The height is asked for one column of items, so a group grows by 19 pixels per item,
            // and the 6 added to the step keeps the next control clear of its frame.
            const int Alto = AlturaGrupo(static_cast<int>(Itens.size()), 1);
            const int Em = Lugar(Alto, Alto + 6);
            auto* Grupo = CriaControle<TcxDBRadioGroup>(Form, Pagina, c.Nome, x, Em, Largura, Alto);
            Grupo->SetCaption(c.Caption);
            for (const std::string& Item : Itens) {
                // The text after '=' is passed first and the text before it second. For an item
                // without '=', find returns npos, npos + 1 wraps round to 0, and both arguments
                // become the whole item.
                const auto Igual = Item.find('=');
                Grupo->Properties().Items().Add(Item.substr(Igual + 1), Item.substr(0, Igual));
            }
            Grupo->DataBinding().SetDataSource(Fonte);
            Grupo->DataBinding().SetDataField(c.Campo);
            continue;
        }
        // Label and field move together as one block, so a label is not left at the foot of one
        // column with its field atop the next. The field starts 14 below the label: 14 + 17 = 31
        // for a text, 14 + 21 = 35 for an edit.
        const int Em = Lugar(c.Tipo == TTipo::Text ? 31 : 35, 44);
        // The label's name is the control's name with "lbl_" before it. The constructor finds the
        // header's labels by that name to move them, so the prefix has to stay the same in both
        // places.
        auto* Rotulo = CriaControle<TLabel>(Form, Pagina, std::string("lbl_") + c.Nome, x, Em, Largura, 13);
        Rotulo->SetCaption(c.Caption);
        if (c.Tipo == TTipo::Text) {
            auto* Texto = CriaControle<TDBText>(Form, Pagina, c.Nome, x, Em + 14, Largura, 17);
            Texto->SetDataSource(Fonte);
            Texto->SetDataField(c.Campo);
            continue;
        }
        auto* Edit = CriaControle<TDBEdit>(Form, Pagina, c.Nome, x, Em + 14, std::min(200, Largura), 21);
        Edit->SetDataSource(Fonte);
        Edit->SetDataField(c.Campo);
        // Ties the label to its edit, so that an accelerator key in the caption leads to the edit.
        Rotulo->SetFocusControl(Edit);
    }
}

TSpeedButton* Botao(TForm* Form, TWinControl* Pai, const std::string& Nome, const std::string& Caption, int x, int y) {
    auto* b = CriaControle<TSpeedButton>(Form, Pai, Nome, x, y, 90, 22);
    b->SetCaption(Caption);
    return b;
}

TPanel* Painel(TForm* Form, TWinControl* Pai, const std::string& Nome, int x, int y, int w, int h) {
    auto* p = CriaControle<TPanel>(Form, Pai, Nome, x, y, w, h);
    p->SetCaption("");
    return p;
}

}  // namespace detalhe_produto

using namespace detalhe_produto;

// The product notification through the webhook client; tests put a recorder
// in its place.
TF_ProdutosDetalhe::TEnvioProduto TF_ProdutosDetalhe::EnvioProdutoPadrao =
    [](const std::string& Sequencial, const std::string& Operacao, const std::string& JsonRetorno) {
        // A new client is made for each call and freed when the call returns, so no state is
        // carried from one notification to the next. The returned text goes back unchanged;
        // NotificaWebHooksProduto takes exactly "OK" as success and treats anything else as the
        // error message.
        auto Envio = ui::MakeOwned<TProdutos>(nullptr);
        return Envio->Post_Produto_Novo(Sequencial, Operacao, JsonRetorno);
    };

// ---- Form description --------------------------------------------------------------

TF_ProdutosDetalhe::TF_ProdutosDetalhe(TComponent* AOwner, TF_Produtos* Lista) : TF_DetailGrid2(AOwner), lista_(Lista) {
    // The build goes in a fixed order: the frame and tabs, the tabs' controls, the member pointers
    // found by name, the datasets with the lists they feed, the handlers, and the menus last. Each
    // stage uses what the earlier ones made; a pointer taken before its tab is described, or a
    // list source set before its combo exists, would have nothing to work on.
    SetDesignName("F_ProdutosDetalhe");
    SetCaption("Detalhes Produto");
    SetBounds(0, 0, 1000, 720);
    // The header binds to the list's own data source, so the editor and the list share one product
    // row and its edit state. There is no copy of the product in this form.
    db::TDataSource* P = Lista->DSQ_Produto;

    // New is switched off on the toolbar and in the menu, and the two click handlers are empty as
    // well, so this editor does not start a new product by itself.
    B_Novo->SetEnabled(false);
    Novo1->SetEnabled(false);
    B_Grava->SetTag(1);
    B_Sair->SetTag(2);
    B_ImprimirFichaTecnica = CriaControle<TSpeedButton>(this, ToolBar1, "B_ImprimirFichaTecnica", 0, 0, 60, 40);
    B_ImprimirFichaTecnica->SetCaption("&Imprimir");
    B_ImprimirFichaTecnica->SetHint("Imprimir Ficha Técnica do Produto");
    B_ImprimirFichaTecnica->SetTag(3);
    B_ImprimirFichaTecnica->OnClick = UI_METHOD(B_ImprimirFichaTecnicaClick);

    // Header.
    Panel5 = Painel(this, this, "Panel5", 0, 44, 992, 48);
    // The panel is 48 high, which leaves room for one row. The general layout therefore puts
    // DBEdit8 atop a second column at x = 328, and the lines below then pull both fields and their
    // labels to their final places in the header.
    CriaControles(this, Panel5, P,
                  {{TTipo::Edit, "DBEdit1", "CODIGO_PRODUTO", "Código"},
                   {TTipo::Edit, "DBEdit8", "DESCRICAO_PRODUTO", "Descrição"}});
    // Controls made by CriaControles are not returned, so they are fetched again by name. The type
    // given to Achado has to agree with the kind in the description above.
    DBEdit1 = Achado<TDBEdit>(this, "DBEdit1");
    DBEdit8 = Achado<TDBEdit>(this, "DBEdit8");
    DBEdit1->SetLeft(8);
    DBEdit1->SetWidth(104);
    Achado<TLabel>(this, "lbl_DBEdit1")->SetWidth(104);
    DBEdit8->SetLeft(120);
    DBEdit8->SetTop(22);
    DBEdit8->SetWidth(500);
    Achado<TLabel>(this, "lbl_DBEdit8")->SetLeft(120);
    Achado<TLabel>(this, "lbl_DBEdit8")->SetTop(8);
    Achado<TLabel>(this, "lbl_DBEdit8")->SetWidth(500);
    DBEdit8->SetCharCase(TEditCharCase::ecUpperCase);
    DBEdit1->OnEnter = UI_METHOD(DBEdit1Enter);
    DBEdit1->OnExit = UI_METHOD(DBEdit1Exit);
    txtCodigoMaterialInterno = CriaControle<TDBText>(this, Panel5, "txtCodigoMaterialInterno", 640, 22, 200, 17);
    txtCodigoMaterialInterno->SetDataSource(P);
    txtCodigoMaterialInterno->SetDataField("DESCRICAO_CODIGO_MATERIAL");
    pnlSituacao = Painel(this, Panel5, "pnlSituacao", 850, 4, 136, 40);

    PageControl2 = CriaControle<TPageControl>(this, this, "PageControl2", 0, 92, 992, 628);
    // The six pages have to exist before the cria calls below, which fill them.
    TabInformacoesBasica = Aba(this, PageControl2, "TabInformacoesBasica", "Informações Básicas");
    TabFichaTecnica = Aba(this, PageControl2, "TabFichaTecnica", "Ficha Técnica");
    TabComercial = Aba(this, PageControl2, "TabComercial", "Comercial");
    tabFiscal = Aba(this, PageControl2, "tabFiscal", "Fiscal");
    tabHistoricoAlteracao = Aba(this, PageControl2, "tabHistoricoAlteracao", "Histórico Alteração");
    tabHistoricoBloqueio = Aba(this, PageControl2, "tabHistoricoBloqueio", "Histórico Bloqueio");
    // Each tab describes its own pages and controls.
    criaBasico();

    criaTecnico();

    criaComercial();

    criaFiscal();

    criaHistoricos();

    // Start pages of the page controls, set once the tabs' own functions have made the nested
    // ones. FormShow sets most of them again for each product.
    PageControl2->SetActivePage(TabInformacoesBasica);
    pgFichaTecnica->SetActivePage(TabGeral);
    pgProdutosComercial->SetActivePage(tabExpedicao);
    pgEstoque->SetActivePage(tabEstoque);
    pgMovimentacao->SetActivePage(Achado<TTabSheet>(this, "tabTaras"));
    PageControl1->SetActivePage(tabFaturamento);

    // Member pointers for controls that the tabs' functions created by name. They are taken here,
    // after all the cria calls for the tabs, so that the handlers and FormShow can use them
    // directly.
    DBEdit2 = Achado<TDBEdit>(this, "DBEdit2");
    DBEdit3 = Achado<TDBEdit>(this, "DBEdit3");
    DBRGTipoClassificacao = Achado<TcxDBRadioGroup>(this, "DBRGTipoClassificacao");
    // Each pair holds the address of a member and the name of the control it points to, so the
    // loop writes straight into the form's fields. A control renamed in its tab has to be renamed
    // in this table too.
    for (const auto& [Campo, Nome] : std::initializer_list<std::pair<TDBEdit**, const char*>>{
             {&DBEdit6, "DBEdit6"}, {&DBEdit7, "DBEdit7"}, {&DBEdit16, "DBEdit16"}, {&dbPesoBrt, "dbPesoBrt"},
             {&dbPesoLiq, "dbPesoLiq"}, {&dbEspecie, "dbEspecie"}, {&dbGrpICMS, "dbGrpICMS"}, {&DBEdit10, "DBEdit10"},
             {&DBEdit11, "DBEdit11"}, {&DBEdit12, "DBEdit12"}, {&DBEdit13, "DBEdit13"}, {&DBEdit38, "DBEdit38"},
             {&dbTaraGancheira, "dbTaraGancheira"}, {&DBEdit17, "DBEdit17"}, {&edtCamara, "edtCamara"},
             {&edtCategoriaSIF, "edtCategoriaSIF"}})
        *Campo = Achado<TDBEdit>(this, Nome);
    DBCheckBox1 = Achado<TDBCheckBox>(this, "DBCheckBox1");
    DBCheckBox3 = Achado<TDBCheckBox>(this, "DBCheckBox3");
    DBCheckBox4 = Achado<TDBCheckBox>(this, "DBCheckBox4");
    DBCheckBox10 = Achado<TDBCheckBox>(this, "DBCheckBox10");
    dbCkGancheira = Achado<TDBCheckBox>(this, "dbCkGancheira");
    DBText9 = Achado<TDBText>(this, "DBText9");
    rgApuracaoExpedicao = Achado<TcxDBRadioGroup>(this, "rgApuracaoExpedicao");
    cxDBRadioGroupFormaPadrao = Achado<TcxDBRadioGroup>(this, "cxDBRadioGroupFormaPadrao");
    FirstTabField = DBEdit1;

    // Must follow the tabs: it connects the new lookup datasets to combos such as
    // DBLookupComboBox1, comboCodigoBarras and comboSugestaoManual, which the tabs have just made.
    criaDescricao();

    // The movement handlers are connected after the controls and their lists are complete, so
    // setting those up does not run the rules. Afterwards the handlers also guard themselves with
    // Visible, exibindo_ and escrevendoRegra_.
    DBLookupComboBoxmoviment->OnCloseUp = UI_METHOD(DBLookupComboBoxmovimentCloseUp);
    grbMovimentacaoProduto->Properties().OnEditValueChanged = UI_METHOD(grbMovimentacaoProdutoPropertiesEditValueChanged);
    rgFormaRecebimento->Properties().OnChange = UI_METHOD(rgFormaRecebimentoPropertiesChange);
    rgFormaExpedicao->Properties().OnChange = UI_METHOD(rgFormaExpedicaoPropertiesChange);
    cbPaletizacaoObrigatoria->OnClick = UI_METHOD(cbPaletizacaoObrigatoriaClick);
    pgMovimentacao->OnChange = UI_METHOD(pgMovimentacaoChange);
    comboCodigoBarras->Properties().OnInitPopup = UI_METHOD(comboCodigoBarrasPropertiesInitPopup);
    OnDestroy = UI_METHOD(FormDestroy);
    // The sender is copied when the form is built. Replacing EnvioProdutoPadrao later affects
    // forms built from then on, while this one keeps its copy until its own EnvioProduto is set.
    EnvioProduto = EnvioProdutoPadrao;

    // Each tab connects its own handlers.
    ligaBasico();

    ligaComercial();

    ligaFiscal();

    ligaTecnico();

    ligaInsumos();

    ligaIdiomas();

    // Last, because the menus look up their grids by name and give way to a popup menu that a tab
    // has already made or attached.
    criaMenus();
}

TF_ProdutosDetalhe::~TF_ProdutosDetalhe() = default;

// Makes a dataset and its data source, both owned by the form. The source's name comes from the
// dataset's: "Q_EAN13" gives "DS_EAN13", while a name without the "Q_" prefix is kept whole, so
// "qryTemplate" gives "DS_qryTemplate". Nothing is opened here; reabreFilhas does that for most of
// them once the product's key is known.
db::TQuery* TF_ProdutosDetalhe::Filha(const std::string& Nome, const std::string& Sql, bool Cache) {
    auto* Q = new db::TQuery(this);
    Q->SetName(Nome);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().SetText(Sql);
    Q->SetCachedUpdates(Cache);
    auto* Fonte = new db::TDataSource(this);
    Fonte->SetName("DS_" + (Nome.rfind("Q_", 0) == 0 ? Nome.substr(2) : Nome));
    Fonte->SetDataSet(Q);
    return Q;
}

// Insert, modify and delete statements of Tabela by its key columns; the
// key of a modify is the old one.
db::TUpdateSQL* TF_ProdutosDetalhe::Atualizacao(db::TQuery* Q, const std::string& Tabela, const std::string& Chaves,
                                               const std::string& Colunas, const char* Etiqueta) {
    // The column list feeds the insert and the set clause, the key list the where clause. For key
    // ID and columns ID,NOME the texts become (ID, NOME), values (:ID, :NOME), set ID = :ID, NOME
    // = :NOME, and where ID = :OLD_ID. At least one key must be given, or the where clause of the
    // update and the delete would end without a condition.
    const auto C = Partes(Colunas, ','), K = Partes(Chaves, ',');
    std::string Insere = "insert " + std::string(Etiqueta) + " into " + Tabela + "\n  (", Valores, Altera, Onde;
    // The separators go before each column except the first, so a list of one column produces no
    // stray comma. The same index drives the three texts, which keeps the insert's columns and
    // values in step.
    for (size_t i = 0; i < C.size(); ++i) {
        Insere += (i ? ", " : "") + C[i];
        Valores += (i ? ", :" : ":") + C[i];
        Altera += (i ? ",\n  " : "  ") + C[i] + " = :" + C[i];
    }
    // The OLD_ prefix asks for the value the row had when it was read, so a row is still found
    // when one of its key columns has been edited. Several keys are joined with "and", as for the
    // stock rows, which are found by store and material together.
    for (size_t i = 0; i < K.size(); ++i) Onde += (i ? "\n  and " : "  ") + K[i] + " = :OLD_" + K[i];
    auto* U = new db::TUpdateSQL(this);
    // The update object is named after the dataset with its first two characters cut off: "Q_Item"
    // gives "Upd_Item". qryTemplate has no such prefix and gets its name spelled out. A new
    // dataset passed here needs the "Q_" prefix for the name to come out whole.
    U->SetName(Q->Name() == "qryTemplate" ? std::string("updTemplate") : "Upd_" + Q->Name().substr(2));
    U->InsertSQL().SetText(Insere + ")\nvalues\n  (" + Valores + ")");
    U->ModifySQL().SetText("update " + std::string(Etiqueta) + " " + Tabela + "\nset\n" + Altera + "\nwhere\n" + Onde);
    U->DeleteSQL().SetText("delete " + std::string(Etiqueta) + " from " + Tabela + "\nwhere\n" + Onde);
    Q->SetUpdateObject(U);
    // Returned so that the caller can replace one of the three statements, as several of the calls
    // in criaDescricao do.
    return U;
}

void TF_ProdutosDetalhe::criaDescricao() {
    // The two tags are put into the generated statements as comments. The datasets of the
    // product's tables use T, those of the material's stock, unit conversion and supplier rows use
    // M.
    const char* T = "/*PRG# 1737*/";
    const char* M = "/*PRG# 1733*/";
    Q_Composicao = Filha("Q_Composicao",
                         "SELECT /*PRG# 1737*/ C.*, P.CODIGO_PRODUTO, P.DESCRICAO, A.NOME\n"
                         "  FROM ZEPRA_VEN.COMPOSICAO C, ZEPRA_VEN.PRODUTO P, ZEPRA_MAT.ALMOXARIFADO A\n"
                         " WHERE C.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                         "   AND C.SEQUENCIAL_PRODUTO_FILHO = P.SEQUENCIAL_PRODUTO\n"
                         "   AND C.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO");
    // The generated update is replaced by one that leaves out the key and SEQUENCIAL_PRODUTO, so
    // editing a component does not rewrite which product it belongs to. The insert and the delete
    // stay as generated.
    Atualizacao(Q_Composicao, "ZEPRA_VEN.COMPOSICAO", "SEQUENCIAL_COMPOSICAO",
                "SEQUENCIAL_COMPOSICAO,CODIGO_ALMOXARIFADO,SEQUENCIAL_PRODUTO,SEQUENCIAL_PRODUTO_FILHO,QUANTIDADE,"
                "BAIXA_ESTOQUE,BONIFICADO,PERCENTUAL_FINANCEIRO,PERCENTUAL_PESO",
                T)
        ->ModifySQL()
        .SetText("update /*PRG# 1737*/ ZEPRA_VEN.COMPOSICAO\nset\n  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO,\n"
                 "  SEQUENCIAL_PRODUTO_FILHO = :SEQUENCIAL_PRODUTO_FILHO,\n  QUANTIDADE = :QUANTIDADE,\n"
                 "  BAIXA_ESTOQUE = :BAIXA_ESTOQUE,\n  BONIFICADO = :BONIFICADO,\n"
                 "  PERCENTUAL_FINANCEIRO = :PERCENTUAL_FINANCEIRO,\n  PERCENTUAL_PESO = :PERCENTUAL_PESO\nwhere\n"
                 "  SEQUENCIAL_COMPOSICAO = :OLD_SEQUENCIAL_COMPOSICAO");
    Q_ComposicaoRastreabilidade = Filha(
        "Q_ComposicaoRastreabilidade",
        "SELECT /*PRG# 1737*/ CR.*, P.CODIGO_PRODUTO, P.DESCRICAO\n"
        "  FROM ZEPRA_VEN.COMPOSICAO_RASTREABILIDADE CR, ZEPRA_VEN.PRODUTO P\n"
        " WHERE p.sequencial_produto = cr.sequencial_produto_filho\n"
        "   AND cr.sequencial_produto = :sequencial_produto");
    Atualizacao(Q_ComposicaoRastreabilidade, "ZEPRA_VEN.COMPOSICAO_RASTREABILIDADE", "ID_COMPOSICAO_RASTREABILIDADE",
                "ID_COMPOSICAO_RASTREABILIDADE,SEQUENCIAL_PRODUTO,SEQUENCIAL_PRODUTO_FILHO", T);
    // A row without a pattern is read as 'UI', and the DECODE's last value describes it as 'Uso
    // Interno'. The same reading applies to a pattern that is not one of the four lengths listed,
    // whose description also falls to the last value.
    Q_EAN13 = Filha("Q_EAN13",
                    "SELECT /*PRG# 1737*/ E.ID_PRODUTO_EAN, E.SEQUENCIAL_PRODUTO, E.CODIGO_EMPRESA, E.EMPRESA,\n"
                    "       E.CODIGO_EAN, NVL(E.PADRAO, 'UI') PADRAO,\n"
                    "       DECODE(E.PADRAO, '8', 'GTIN-8', '12', 'GTIN-12', '13', 'GTIN-13', '14', 'GTIN-14', "
                    "'Uso Interno') DESCRICAO_PADRAO\n"
                    "  FROM ZEPRA_VEN.PRODUTO_EAN E\n"
                    " WHERE E.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                    " ORDER BY E.ID_PRODUTO_EAN");
    Atualizacao(Q_EAN13, "ZEPRA_VEN.PRODUTO_EAN", "ID_PRODUTO_EAN",
                "ID_PRODUTO_EAN,SEQUENCIAL_PRODUTO,CODIGO_EMPRESA,EMPRESA,CODIGO_EAN,PADRAO", T);
    DS_EAN13 = Achado<db::TDataSource>(this, "DS_EAN13");
    Q_Grupo_Produto = Filha("Q_Grupo_Produto",
                            "SELECT /*PRG# 1737*/ G.*, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO\n"
                            "  FROM ZEPRA_VEN.GRUPO_PRODUTO G, ZEPRA_VEN.PRODUTO PR\n"
                            " WHERE PR.SEQUENCIAL_PRODUTO(+) = G.PRODUTO_SUBSTITUIDO\n"
                            "   AND G.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                            " ORDER BY G.ID_GRUPO_PRODUTO");
    // The update statement is emptied after it is generated, so this dataset has statements to
    // insert and to delete a row and none to change one. The link to the substituted product is an
    // outer join, which keeps a group row in the list when it has no such product.
    Atualizacao(Q_Grupo_Produto, "ZEPRA_VEN.GRUPO_PRODUTO", "ID_GRUPO_PRODUTO",
                "ID_GRUPO_PRODUTO,SEQUENCIAL_PRODUTO,PRODUTO_SUBSTITUIDO", T)
        ->ModifySQL()
        .Clear();
    // Created with caching off and without an update object, unlike the datasets around it: the
    // rows shown here are not saved through this query.
    Q_Similar_Pallet = Filha("Q_Similar_Pallet",
                             "SELECT /*PRG# 1737*/ S.*, P.CODIGO_PRODUTO CODIGO_PRODUTO_FILHO, P.DESCRICAO PRODUTO_FILHO\n"
                             "  FROM ZEPRA_VEN.PRODUTO_SIMILAR_PALLET S, ZEPRA_VEN.PRODUTO P\n"
                             " WHERE P.SEQUENCIAL_PRODUTO(+) = S.SEQUENCIAL_PRODUTO_FILHO\n"
                             "   AND S.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                             " ORDER BY S.ID_PRODUTO_SIMILAR_PALLET",
                             false);
    // The inner select names the columns and the outer one filters them by product, so the
    // parameter applies to the SEQUENCIAL_PRODUTO that the inner select returns.
    Q_Composicao_Certificado = Filha("Q_Composicao_Certificado",
                                     "SELECT /*PRG# 1737*/ * FROM(\n"
                                     "SELECT C.ID_COMPOSICAO_CERTIFICADO, C.SEQUENCIAL_PRODUTO, C.DESCRICAO, "
                                     "C.QUANTIDADE, C.PERCENTUAL\n"
                                     "  FROM ZEPRA_VEN.COMPOSICAO_CERTIFICADO C\n"
                                     " )\n"
                                     "WHERE sequencial_produto = :sequencial_produto\n"
                                     "ORDER BY ID_COMPOSICAO_CERTIFICADO");
    Atualizacao(Q_Composicao_Certificado, "ZEPRA_VEN.COMPOSICAO_CERTIFICADO", "ID_COMPOSICAO_CERTIFICADO",
                "ID_COMPOSICAO_CERTIFICADO,SEQUENCIAL_PRODUTO,DESCRICAO,QUANTIDADE,PERCENTUAL", T)
        ->ModifySQL()
        .SetText("update /*PRG# 1737*/ ZEPRA_VEN.COMPOSICAO_CERTIFICADO\nset\n  DESCRICAO = :DESCRICAO,\n"
                 "  QUANTIDADE = :QUANTIDADE,\n  PERCENTUAL = :PERCENTUAL\nwhere\n"
                 "  ID_COMPOSICAO_CERTIFICADO = :OLD_ID_COMPOSICAO_CERTIFICADO");
    // Stock rows: the unit is joined outside too, so a row saved without a
    // unit stays in the list.
    Q_Enderecamento = Filha(
        "Q_Enderecamento",
        "SELECT E.*, DECODE(E.ATIVO, 1, 'Sim', 'Não') ATIVADO, A.NOME, A.CODIGO_EMPRESA, EA.DESCRICAO ENDERECAMENTO, "
        "U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, I.DESCRICAO DESCRICAO_IDENTIFICACAO, "
        "ZEPRA.PERMISSAO_EMPRESA(A.CODIGO_EMPRESA) PERMISSAO FROM ZEPRA_MAT.ESTOQUE E, ZEPRA_MAT.ALMOXARIFADO A, "
        "ZEPRA_MAT.ENDERECO_ALMOXARIFADO EA, ZEPRA_MAT.UNIDADE_MEDIDA U, ZEPRA_MAT.IDENTIFICACAO I WHERE "
        "A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO AND EA.ID_ENDERECO_ALMOXARIFADO(+) = E.ID_ENDERECO_ALMOXARIFADO "
        "AND U.CODIGO_UNIDADE_MEDIDA(+) = E.CODIGO_UNIDADE_MEDIDA AND I.CODIGO_IDENTIFICACAO(+) = E.CODIGO_IDENTIFICACAO "
        "AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    Q_Enderecamento->SetRequestLive(true);
    // A stock row is found by the pair of store and material, and both old values go into the
    // where clause. The joined names, the permission and the other descriptions in the select are
    // for display and are not among the columns written.
    Atualizacao(Q_Enderecamento, "ZEPRA_MAT.ESTOQUE", "CODIGO_ALMOXARIFADO,CODIGO_MATERIAL",
                "CODIGO_ALMOXARIFADO,CODIGO_MATERIAL,ID_ENDERECO_ALMOXARIFADO,CODIGO_UNIDADE_MEDIDA,ESTOQUE_MINIMO,"
                "ESTOQUE_MAXIMO,ATIVO,CODIGO_IDENTIFICACAO,XYZ",
                M);
    Q_Conversao_Unidade = Filha("Q_Conversao_Unidade",
                                "SELECT V.CODIGO_MATERIAL, V.UNIDADE_MEDIDA_CONVERSAO, V.UNIDADE_MEDIDA, "
                                "V.FATOR_CONVERSAO, V.UNIDADE_DEFAULT, V.DESCRICAO_DEFAULT FROM "
                                "ZEPRA_MAT.V_CONVERSAO_UNIDADE V WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    // The rows are read from a view and written to the table beneath, so only the table's own four
    // columns are listed. The insert is replaced by one that stores 0 when the factor or the
    // default flag is null; the update keeps the generated form, without that replacement.
    Atualizacao(Q_Conversao_Unidade, "ZEPRA_MAT.CONVERSAO_UNIDADE", "CODIGO_MATERIAL,UNIDADE_MEDIDA_CONVERSAO",
                "CODIGO_MATERIAL,UNIDADE_MEDIDA_CONVERSAO,FATOR_CONVERSAO,UNIDADE_DEFAULT", M)
        ->InsertSQL()
        .SetText("insert /*PRG# 1733*/ into ZEPRA_MAT.CONVERSAO_UNIDADE\n  (CODIGO_MATERIAL, "
                 "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)\nvalues\n  (:CODIGO_MATERIAL, "
                 ":UNIDADE_MEDIDA_CONVERSAO, NVL(:FATOR_CONVERSAO, 0), NVL(:UNIDADE_DEFAULT, 0))");
    Q_Fornecimento = Filha("Q_Fornecimento",
                           "SELECT V.* FROM ZEPRA_MAT.V_MATERIAL_FORNECEDOR V WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    // Also read from a view and written to a table. The column list limits the statements to what
    // the table takes; the view's other columns are for the grid.
    Atualizacao(Q_Fornecimento, "ZEPRA_MAT.MATERIAL_FORNECEDOR", "SEQUENCIAL_MATERIAL_FORNECEDOR",
                "SEQUENCIAL_MATERIAL_FORNECEDOR,CODIGO_FORNECEDOR,CODIGO_MATERIAL,DESCRICAO,CODIGO_UNIDADE_MEDIDA,"
                "CODIGO_MATERIAL_FORNECEDOR,CATEGORIA,SUBCATEGORIA,GRUPO,SUBGRUPO",
                M);
    // With AutoEdit off, typing in a control bound to this source does not put a supplier row into
    // edit. A change has to start with an explicit Edit.
    Achado<db::TDataSource>(this, "DS_Fornecimento")->SetAutoEdit(false);
    // The block history of the material, newest first, with the approval
    // texts and the comments of a reproval; the log of the product's own
    // changes. The log keeps its key, date and new value as CHAVE, DATA and
    // VALOR_NOVO, read here under the names the grids show.
    Q_Bloqueio = Filha("Q_Bloqueio",
                       "SELECT H.ID_HISTORICO_BLOQUEIO_MATERIAL, H.DATA, H.DESCRICAO MOTIVO, H.USUARIO,\n"
                       "       H.SITUACAO_APROVACAO, H.USUARIO_APROVACAO, H.DATA_APROVACAO,\n"
                       "       DECODE(H.TIPO, 'B', 'Bloqueio', 'Desbloqueio') TIPO,\n"
                       "       DECODE(H.TIPO, 'D', DECODE(NVL(H.SITUACAO_APROVACAO, 'A'), 'A', 'Aprovado', 'R', "
                       "'Reprovado', 'Aguardando Aprovação'), NULL) DESCRICAO_SITUACAO_APROVACAO,\n"
                       "       DECODE(H.SITUACAO_APROVACAO, 'R',\n"
                       "              (SELECT CAST(WM_CONCAT(HIS.COMENTARIOS) AS VARCHAR2(512))\n"
                       "                 FROM ZEPRA_GER.HISTORICO_WORKFLOW HIS\n"
                       "                WHERE HIS.ID_TABELA_BASE IN (21, 22)\n"
                       "                  AND HIS.CHAVE = H.ID_HISTORICO_BLOQUEIO_MATERIAL\n"
                       "                  AND HIS.RESPOSTA = 'N'), NULL) DESCRICAO_OPS\n"
                       "  FROM ZEPRA_MAT.HISTORICO_BLOQUEIO_MATERIAL H\n"
                       " WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                       " ORDER BY H.DATA DESC",
                       false);
    // The product's own rows: the outer filter is the product's key, which
    // the log keeps, rather than its code read as the material code.
    Q_Historico = Filha("Q_Historico",
                        "SELECT /*PRG# 1733*/ LOG.*\n"
                        "  FROM (SELECT PRO.CODIGO_PRODUTO CODIGO_MATERIAL, LOG.DATA_ALTERACAO, LOG.USUARIO,\n"
                        "               'PRODUTO' NOME_TABELA, LOG.CHAVE_TABELA, NOME_CAMPO,\n"
                        "               LOG.VALOR_ANTERIOR, LOG.VALOR_ATUAL\n"
                        "          FROM ZEPRA.PARAMETRO_LOG LOG, ZEPRA_VEN.PRODUTO PRO\n"
                        "         WHERE LOG.CHAVE_TABELA = PRO.SEQUENCIAL_PRODUTO\n"
                        "           AND NOME_TABELA = 'ZEPRA_VEN.PRODUTO'\n"
                        "           AND TRUNC(LOG.DATA_ALTERACAO) BETWEEN :DATA_ALTERACAO_INICIAL AND :DATA_ALTERACAO_FINAL) LOG\n"
                        " WHERE LOG.CHAVE_TABELA = :SEQUENCIAL_PRODUTO\n"
                        "   AND LOG.NOME_CAMPO NOT IN ('USUARIO_ALTERACAO', 'DATA_ALTERACAO')\n"
                        " ORDER BY LOG.DATA_ALTERACAO DESC",
                        false);
    Q_Descricao = Filha("Q_Descricao",
                        "SELECT /*PRG# 1737*/ PP.ID_PRODUTO_PCP, PP.ID_IDIOMA, PP.SEQUENCIAL_PRODUTO, "
                        "DECODE(I.UNICODE, 1, '(UNICODE)', SUBSTR(PP.DESCRICAO, 1, 255)) DESCRICAO, "
                        "DECODE(I.UNICODE, 1, '(UNICODE)', SUBSTR(PP.DESCRICAO_MINISTERIO, 1, 255)) DESCRICAO_MINISTERIO, "
                        "I.DESCRICAO IDIOMA FROM ZEPRA_VEN.PRODUTO_PCP PP, ZEPRA_PCP.IDIOMA I WHERE I.ID_IDIOMA(+) = "
                        "PP.ID_IDIOMA AND PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO ORDER BY PP.ID_PRODUTO_PCP");
    Atualizacao(Q_Descricao, "ZEPRA_VEN.PRODUTO_PCP", "ID_PRODUTO_PCP",
                "ID_PRODUTO_PCP,ID_IDIOMA,SEQUENCIAL_PRODUTO,DESCRICAO,DESCRICAO_MINISTERIO", T);
    DS_Descricao = Achado<db::TDataSource>(this, "DS_Descricao");
    Q_Tabela_Nutricional = Filha("Q_Tabela_Nutricional",
                                 "SELECT /*PRG# 1737*/ T.* FROM ZEPRA_VEN.TABELA_NUTRICIONAL T WHERE "
                                 "T.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO ORDER BY T.CODIGO");
    Atualizacao(Q_Tabela_Nutricional, "ZEPRA_VEN.TABELA_NUTRICIONAL", "ID_TABELA_NUTRICIONAL",
                "ID_TABELA_NUTRICIONAL,SEQUENCIAL_PRODUTO,CODIGO,DESCRICAO,QUANTIDADE,PERCENTUAL_DIARIO", T);
    // The one child dataset without the "Q_" prefix. Filha and Atualizacao both allow for it: its
    // source is DS_qryTemplate and its update object updTemplate.
    qryTemplate = Filha("qryTemplate",
                        "SELECT T.* FROM ZEPRA_VEN.PRODUTO_TEMPLATE_EXPORTACAO T WHERE T.SEQUENCIAL_PRODUTO = "
                        ":SEQUENCIAL_PRODUTO");
    Atualizacao(qryTemplate, "ZEPRA_VEN.PRODUTO_TEMPLATE_EXPORTACAO", "ID_PRODUTO_TEMPLATE_EXPORTACAO",
                "ID_PRODUTO_TEMPLATE_EXPORTACAO,SEQUENCIAL_PRODUTO,ID_LAYOUT_EXP,DESCRICAO", T);
    Q_RegistroRotulo = Filha("Q_RegistroRotulo",
                             "SELECT R.*, E.RAZAO_SOCIAL FROM ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO R, ZEPRA_FIS.EMPRESA E "
                             "WHERE E.CODIGO_EMPRESA(+) = R.CODIGO_EMPRESA AND R.SEQUENCIAL_PRODUTO = "
                             ":SEQUENCIAL_PRODUTO ORDER BY R.CODIGO_EMPRESA");
    Atualizacao(Q_RegistroRotulo, "ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO", "ID_REGISTRO_ROTULO",
                "ID_REGISTRO_ROTULO,SEQUENCIAL_PRODUTO,CODIGO_EMPRESA,REGISTRO_ROTULO", T);
    {
        // The lookup uses the name Atualizacao generated, so it has to come before the rename.
        // From here on both the update object and the data source answer to the name with the
        // extra underscore, and a search for the generated one no longer finds them.
        auto* U = Achado<db::TUpdateSQL>(this, "Upd_RegistroRotulo");
        U->SetName("Upd_Registro_Rotulo");
        U->ModifySQL().SetText("update /*PRG# 1737*/ ZEPRA_VEN.PRODUTO_REGISTRO_ROTULO\nset\n  CODIGO_EMPRESA = "
                               ":CODIGO_EMPRESA,\n  REGISTRO_ROTULO = :REGISTRO_ROTULO\nwhere\n  ID_REGISTRO_ROTULO = "
                               ":OLD_ID_REGISTRO_ROTULO");
        Achado<db::TDataSource>(this, "DS_RegistroRotulo")->SetName("DS_Registro_Rotulo");
    }
    Q_Item = Filha("Q_Item",
                   "SELECT /*PRG# 1737*/ I.* FROM ZEPRA_PCP.FICHA_TECNICA_ITEM I WHERE I.ID_FICHA_TECNICA = "
                   ":ID_FICHA_TECNICA ORDER BY I.SEQUENCIA, I.ID_FICHA_TECNICA_ITEM");
    Atualizacao(Q_Item, "ZEPRA_PCP.FICHA_TECNICA_ITEM", "ID_FICHA_TECNICA_ITEM",
                "ID_FICHA_TECNICA_ITEM,ID_FICHA_TECNICA,ID_FICHA_TECNICA_ITEM_PAI,TIPO,CODIGO_MATERIAL,"
                "ID_FICHA_TECNICA_COMPONENTE,DESCRICAO,CODIGO_UNIDADE_MEDIDA,ID_COR,ID_PROCESSO,QUANTIDADE,CONSUMO_REAL,"
                "TIPO_CONSUMO_PREVISTO,TIPO_CONSUMO_REAL,ESPECIE,TIPO_EMBALAGEM,FORMA_CONSUMO,ALTERACAO_PRODUCAO,"
                "GERA_ITEM_SUB_OP,SEQUENCIA",
                T);
    // It takes two parameters, the product and TIPO_PADRAO, and reabreFilhas does not open it.
    // Whoever opens it has to set both, since one dataset serves the different kinds of pattern.
    Q_PadraoProduto = Filha("Q_PadraoProduto",
                            "SELECT /*PRG# 1737*/ P.* FROM ZEPRA_PCP.PADRAO_PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = "
                            ":SEQUENCIAL_PRODUTO AND P.TIPO_PADRAO = :TIPO_PADRAO ORDER BY P.ID_PADRAO_PRODUTO");
    Q_ImagemFichaTecnica = Filha("Q_ImagemFichaTecnica",
                                 "SELECT /*PRG# 1737*/ I.ID_IMAGENS_FICHA_TECNICA, I.SEQUENCIAL_PRODUTO, "
                                 "I.TIPO_IMAGEM, I.DESCRICAO, I.NOME_ARQUIVO FROM ZEPRA_PCP.IMAGENS_FICHA_TECNICA I WHERE "
                                 "I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND I.TIPO_IMAGEM = :TIPO_IMAGEM ORDER BY "
                                 "I.ID_IMAGENS_FICHA_TECNICA");

    // Lookup lists.
    Q_TipoPeca = Filha("Q_TipoPeca",
                       "SELECT NULL ID_TIPO_PECA, NULL DESCRICAO FROM DUAL UNION ALL SELECT 1, 'Traseiro' FROM DUAL "
                       "UNION ALL SELECT 2, 'PA' FROM DUAL UNION ALL SELECT 3, 'Dianteiro' FROM DUAL UNION ALL SELECT "
                       "4, 'TR+PA' FROM DUAL UNION ALL SELECT 5, 'Corte Menor' FROM DUAL UNION ALL SELECT 6, "
                       "'DI+TR+PA' FROM DUAL",
                       false);
    // The lookup lists are created with caching off because their rows are chosen from here and
    // not edited.
    Q_TipoEmbalagem = Filha("Q_TipoEmbalagem",
                            "SELECT /*PRG# 1733*/ T.* FROM ZEPRA_MAT.TIPO_EMBALAGEM T ORDER BY 1", false);
    Q_Tipo_Conservacao = Filha("Q_Tipo_Conservacao",
                               "SELECT /*PRG# 1737*/ T.ID_TIPO_CONSERVACAO, T.DESCRICAO FROM ZEPRA_VEN.TIPO_CONSERVACAO T "
                               "ORDER BY T.DESCRICAO",
                               false);
    DBLookupComboBox1->SetListSource(Achado<db::TDataSource>(this, "DS_Tipo_Conservacao"));
    DBLookupComboBox1->SetKeyField("ID_TIPO_CONSERVACAO");
    DBLookupComboBox1->SetListField("DESCRICAO");
    // The list comes from constants rather than a table. Its codes, 'M' and 'A', are the ones
    // casoMovimentacao and the close-up handler compare with, so a code changed here must change
    // there too.
    Q_movimentacao = Filha("Q_movimentacao",
                           "SELECT 'M' CODIGO, 'Manual' DESCRICAO FROM DUAL UNION ALL SELECT 'A', 'Automático' FROM DUAL",
                           false);
    DBLookupComboBoxmoviment->SetListSource(Achado<db::TDataSource>(this, "DS_movimentacao"));
    DBLookupComboBoxmoviment->SetKeyField("CODIGO");
    DBLookupComboBoxmoviment->SetListField("DESCRICAO");
    Q_Tipolinha = Filha("Q_Tipolinha",
                        "SELECT 0 CODIGO, 'Automático' DESCRICAO FROM DUAL UNION ALL SELECT 1, 'Manual' FROM DUAL",
                        false);
    // The comparison with 'UI' also drops rows whose pattern is null, because a comparison with
    // null is not true in SQL. That agrees with Q_EAN13, which shows a null pattern as 'UI'. The
    // combo therefore offers codes with a stated pattern other than internal use.
    Q_PadraoCodBar = Filha("Q_PadraoCodBar",
                           "select /*PRG# 1737*/ decode(e.padrao, '8', 'GTIN-8', '12', 'GTIN-12', '13', 'GTIN-13', '14', "
                           "'GTIN-14', 'Uso Interno') DESCRICAO_PADRAO, e.ID_PRODUTO_EAN, e.codigo_ean, e.codigo_empresa "
                           "EMPRESA from zepra_ven.produto_ean e where e.sequencial_produto = :sequencial_produto and "
                           "e.padrao <> 'UI' order by e.id_produto_ean",
                           false);
    // The combo stores ID_PRODUTO_EAN in the product and finds the text it shows in this list.
    // While the list is closed, or was opened for another product, that text can be empty although
    // the row holds a key; reabrePadraoCodBar exists for this.
    comboCodigoBarras->Properties().SetListSource(Achado<db::TDataSource>(this, "DS_PadraoCodBar"));
    comboCodigoBarras->Properties().SetKeyFieldNames("ID_PRODUTO_EAN");
    comboCodigoBarras->Properties().SetListFieldNames("DESCRICAO_PADRAO;ID_PRODUTO_EAN;codigo_ean;EMPRESA");
    comboCodigoBarras->DataBinding().SetDataSource(lista_->DSQ_Produto);
    comboCodigoBarras->DataBinding().SetDataField("ID_PRODUTO_EAN");
    Q_SugestaoRegraSaidaManual = Filha("Q_SugestaoRegraSaidaManual",
                                       "SELECT 0 ID, 'Sugerir quantidade e permitir alterar' DESCRIAO FROM DUAL UNION ALL "
                                       "SELECT 1, 'Sugerir quantidade e NÃO permitir alterar' FROM DUAL UNION ALL SELECT "
                                       "2, 'Não sugerir quantidade' FROM DUAL",
                                       false);
    // The alias DESCRIAO in the select and the name given to the list field have to be spelled the
    // same way, or the combo would not find its text column.
    comboSugestaoManual->Properties().SetListSource(Achado<db::TDataSource>(this, "DS_SugestaoRegraSaidaManual"));
    comboSugestaoManual->Properties().SetKeyFieldNames("ID");
    comboSugestaoManual->Properties().SetListFieldNames("DESCRIAO");
    comboSugestaoManual->DataBinding().SetDataSource(lista_->DSQ_Produto);
    comboSugestaoManual->DataBinding().SetDataField("SUGESTAO_REGRA_SAIDA_MANUAL");
}

// ---- Creation, show, close ---------------------------------------------------------

void TF_ProdutosDetalhe::FormCreate(TObject* Sender) {
    // The base form is set up first. The eight sub-forms are then created with the application as
    // owner, so this form's destruction does not free them by ownership: FormDestroy does it, and
    // FreeNotification tells this form when someone else frees one earlier.
    TF_DetailGrid2::FormCreate(Sender);
    F_ProdutosDetalheComposicaoProduto = Create<TF_ProdutosDetalheComposicaoProduto>(Application, this);
    F_ProdutosDetalheDescricao = Create<TF_ProdutosDetalheDescricao>(Application, this);
    F_ProdutosDetalheComposicaoCertificado = Create<TF_ProdutosDetalheComposicaoCertificado>(Application, this);
    F_ProdutosDetalheTabelaNutricional = Create<TF_ProdutosDetalheTabelaNutricional>(Application, this);
    F_ProdutosDetalheGuiaEan13 = Create<TF_ProdutosDetalheGuiaEan13>(Application, this);
    F_ProdutosDetalheEnderecamento = Create<TF_ProdutosDetalheEnderecamento>(Application, this);
    F_ProdutosDetalheConversaoUnidade = Create<TF_ProdutosDetalheConversaoUnidade>(Application, this);
    F_ProdutosDetalheFornecimento = Create<TF_ProdutosDetalheFornecimento>(Application, this);
    // The application may free them first when it ends.
    for (TComponent* Sub : SubFormularios()) Sub->FreeNotification(this);
}

// The list used to register for free notifications. A sub-form added to the class needs a place
// here, in Notification and in FormDestroy: without the first two its pointer would outlive it,
// without the third it would stay alive after the editor.
std::vector<TComponent*> TF_ProdutosDetalhe::SubFormularios() const {
    return {F_ProdutosDetalheComposicaoProduto, F_ProdutosDetalheDescricao, F_ProdutosDetalheComposicaoCertificado,
            F_ProdutosDetalheTabelaNutricional, F_ProdutosDetalheGuiaEan13,  F_ProdutosDetalheEnderecamento,
            F_ProdutosDetalheConversaoUnidade,  F_ProdutosDetalheFornecimento};
}

// Runs when a component that this form watches is going away. The pointer that matches is set to
// null, so FormDestroy, which frees what is not null, does not free the same sub-form a second
// time. Components that match none of the eight change nothing.
void TF_ProdutosDetalhe::Notification(TComponent* AComponent, TOperation Operation) {
    TF_DetailGrid2::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // Sub is a reference to the member pointer itself, so the assignment reaches the form's field.
    // A pointer that is already null does not match and stays null.
    auto Esquece = [AComponent](auto*& Sub) {
        if (static_cast<TComponent*>(Sub) == AComponent) Sub = nullptr;
    };
    Esquece(F_ProdutosDetalheComposicaoProduto);
    Esquece(F_ProdutosDetalheDescricao);
    Esquece(F_ProdutosDetalheComposicaoCertificado);
    Esquece(F_ProdutosDetalheTabelaNutricional);
    Esquece(F_ProdutosDetalheGuiaEan13);
    Esquece(F_ProdutosDetalheEnderecamento);
    Esquece(F_ProdutosDetalheConversaoUnidade);
    Esquece(F_ProdutosDetalheFornecimento);
}

void TF_ProdutosDetalhe::FormDestroy(TObject*) {
    auto Libera = [](auto*& Sub) {
        // Freeing a sub-form comes back through Notification, which may already have cleared this
        // member. Sub refers to that same member, so setting it to null again does no harm, and a
        // sub-form the application freed earlier is skipped by the test.
        if (Sub) Sub->Free();
        Sub = nullptr;
    };
    Libera(F_ProdutosDetalheComposicaoProduto);
    Libera(F_ProdutosDetalheDescricao);
    Libera(F_ProdutosDetalheComposicaoCertificado);
    Libera(F_ProdutosDetalheTabelaNutricional);
    Libera(F_ProdutosDetalheGuiaEan13);
    Libera(F_ProdutosDetalheEnderecamento);
    Libera(F_ProdutosDetalheConversaoUnidade);
    Libera(F_ProdutosDetalheFornecimento);
}

// True for both a changed and a newly inserted product. The rules and handlers ask this before
// writing, because the shared row may also be just browsed.
bool TF_ProdutosDetalhe::editando() const {
    const auto s = lista_->Q_Produto->State();
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

// Used where a product must be stored before something that depends on it goes on. Outside edit
// there is nothing to save and the row stays as it is; otherwise the row is saved and put back in
// edit, so the person can keep typing.
void TF_ProdutosDetalhe::gravaProdutoAntes() {
    if (!editando()) return;
    Grava();
    lista_->Q_Produto->Edit();
}

// Points the child datasets at the current product. The keys are read once at the start, then each
// query is closed, given its key and opened, since a changed parameter takes effect with the next
// Open. A null key matches no row, so a product without a material simply shows empty material
// lists. The product query must be open and on its row.
void TF_ProdutosDetalhe::reabreFilhas() {
    db::TQuery* P = lista_->Q_Produto;
    const rtl::Variant Sequencial = P->FieldByName("SEQUENCIAL_PRODUTO")->Value();
    const rtl::Variant Material = P->FieldByName("CODIGO_MATERIAL")->Value();
    auto Reabre = [](db::TQuery* Q, const char* Parametro, const rtl::Variant& Valor) {
        Q->Close();
        // A null name means the query takes no parameter, as for the fixed lookup lists, and the
        // value passed with it is ignored.
        if (Parametro) Q->ParamByName(Parametro)->SetValue(Valor);
        Q->Open();
    };
    Reabre(Q_TipoPeca, nullptr, {});
    Reabre(Q_TipoEmbalagem, nullptr, {});
    for (db::TQuery* Q : {Q_Composicao, Q_Grupo_Produto, Q_Descricao, Q_Composicao_Certificado, Q_Tabela_Nutricional,
                          Q_EAN13})
        Reabre(Q, "SEQUENCIAL_PRODUTO", Sequencial);
    Reabre(Q_Tipo_Conservacao, nullptr, {});
    Reabre(Q_movimentacao, nullptr, {});
    Reabre(Q_Tipolinha, nullptr, {});
    for (db::TQuery* Q : {Q_Similar_Pallet, Q_ComposicaoRastreabilidade, qryTemplate})
        Reabre(Q, "SEQUENCIAL_PRODUTO", Sequencial);
    // The items hang on the technical sheet and not on the product, so this key is
    // ID_FICHA_TECNICA. A product without a sheet gives an empty list.
    Reabre(Q_Item, "ID_FICHA_TECNICA", P->FieldByName("ID_FICHA_TECNICA")->Value());
    // Opened here because the next step of FormShow reads its first row to see whether an approval
    // is pending.
    Reabre(Q_Bloqueio, "CODIGO_MATERIAL", Material);
    Reabre(Q_RegistroRotulo, nullptr, {});
    for (db::TQuery* Q : {Q_Enderecamento, Q_Conversao_Unidade, Q_Fornecimento}) Reabre(Q, "CODIGO_MATERIAL", Material);
}

void TF_ProdutosDetalhe::FormShow(TObject* Sender) {
    db::TQuery* P = lista_->Q_Produto;
    // While this is set, the change handlers return at once and escolhe does not write, so filling
    // the controls is not taken for the person's choices. The small struct clears it on every way
    // out, including an exception, without which the handlers would stay silent for the rest of
    // the form's life.
    exibindo_ = true;
    struct TFim {
        bool& b;
        ~TFim() { b = false; }
    } Fim{exibindo_};

    // 1.
    V_ALTERANDO_ESTOQUE = false;
    // Keeps the code the product had before any typing. DBEdit1Enter takes it again each time the
    // field is entered.
    v_codigo_produto_old = P->FieldByName("CODIGO_PRODUTO")->AsFloat();
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    // 2. The history period (read by the history tab).
    // The edits hold days: the time of day is dropped.
    dedtDataInicial->SetDate(std::floor(RetornaDataHoraServidor()) - 30);
    // Server time, not the workstation's, with the fraction cut off. At 45000.75 the period runs
    // from 44970 to 45000; Q_Historico compares whole days and includes both ends, so 31 days are
    // covered.
    dedtDataFinal->SetDate(std::floor(RetornaDataHoraServidor()));
    // 3.
    OnCommit = [this](bool Exclusao) { NotificaWebHooksProduto(Exclusao); };
    // 4.
    reabreFilhas();
    // 5.
    if (lista_->vUtilizaAprovacaoWorkflow) {
        // Newest first: the current row is the most recent.
        Q_Bloqueio->First();
        // Only the newest row counts: an older request that is still marked 'P' beneath a decided
        // one gives no warning. This is a message; the lock itself comes from
        // aplicaSituacaoAprovacao.
        if (!Q_Bloqueio->IsEmpty() && Q_Bloqueio->FieldByName("SITUACAO_APROVACAO")->AsString() == "P")
            MessageDlg("Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde passar pelo Processo de "
                       "Aprovação para realizar novas alterações!",
                       TMsgDlgType::mtWarning, mbOK);
    }
    // The blocking history's approval band follows the workflow.
    if (auto* Bloqueios = dynamic_cast<TcxGridDBBandedTableView*>(FindComponent("cxGridBloqueioDBBTV"))) {
        // Without the workflow the approval band is hidden and the remaining columns stretch over
        // the grid's width.
        if (!lista_->vUtilizaAprovacaoWorkflow) Bloqueios->OptionsView().SetColumnAutoWidth(true);
        if (Bloqueios->Bands().Count() > 1) Bloqueios->Bands().Items(1)->SetVisible(lista_->vUtilizaAprovacaoWorkflow);
    }
    // 6.
    aplicaSituacaoAprovacao();
    // The first stock row's own permission, over the areas' enabling.
    if (!Q_Enderecamento->IsEmpty()) Q_EnderecamentoAfterScroll(Q_Enderecamento);
    // True when the person may edit the product area and no approval is pending. It reads
    // vSituacaoAprovacao, so it has to come after aplicaSituacaoAprovacao has set it for this
    // product. The later steps unlock controls under this condition, while their locking branches
    // mostly do not ask for it.
    const bool Livre = lista_->vPermissaoProdutoPD && vSituacaoAprovacao != "P";
    // 7. The inputs tree of the product's sheet.
    TreeList1->Items().Clear();
    create_menu();
    // 8.
    DBLookupComboBox1->SetKeyValue(P->FieldByName("ID_TIPO_CONSERVACAO")->Value());
    // 9. Classification type and invoice-print unit: only on a new product.
    if (P->State() == TDataSetState::dsInsert) {
        // Without the permission, or while an approval is pending, a new product leaves these
        // controls as the area lock set them.
        if (Livre) {
            DBRGTipoClassificacao->SetReadOnly(false);
            DBRGTipoClassificacao->SetEnabled(true);
            DBEdit3->SetEnabled(true);
            DBEdit3->SetColor(clWindow);
            b_unid_peso->SetEnabled(true);
        }
    } else {
        // On a stored product these stay locked even for someone who may edit the rest. It has to
        // follow the area permissions, which have just enabled everything in their containers.
        DBRGTipoClassificacao->SetReadOnly(true);
        DBRGTipoClassificacao->SetEnabled(false);
        DBEdit3->SetEnabled(false);
        DBEdit3->SetReadOnly(true);
        DBEdit3->SetColor(clMenu);
        b_unid_peso->SetEnabled(false);
    }
    // 10.
    PageControl2->SetActivePage(TabInformacoesBasica);
    pgEstoque->SetActivePage(tabEstoque);
    // 11. Box-quantity look.
    if (Livre) {
        // The value 1 gives the fields their normal look. Otherwise the text takes the button-face
        // colour and the field its parent's, so it fades into the page. Only the look changes
        // here; whether a field can be edited is decided in the steps around this one.
        const bool Caixa = P->FieldByName("QUANTIDADE_CAIXA")->AsFloat() == 1;
        for (TDBEdit* e : {DBEdit6, DBEdit7, DBEdit16, dbPesoBrt, dbPesoLiq, dbEspecie, dbGrpICMS}) {
            if (Caixa) {
                e->SetParentColor(false);
                e->Font().SetColor(clBlack);
                e->SetColor(clWindow);
            } else {
                e->SetParentColor(true);
                e->Font().SetColor(clBtnFace);
            }
        }
        for (TDBCheckBox* c : {DBCheckBox1, DBCheckBox3}) {
            c->SetParentColor(!Caixa);
            if (Caixa) c->SetColor(clBtnFace);
        }
        DBText9->SetParentColor(false);
        DBText9->Font().SetColor(Caixa ? clNavy : clBtnFace);
    }
    // 12. Retention fields.
    mostraRetencao();
    // 13. Tare permission.
    {
        // A query without an owner, on the stack, so it is gone at the end of the block. USER is
        // the Oracle session's user, and a login without an employee row counts as 0, that is,
        // without the permission.
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText("SELECT /*PRG# 1737*/ F.PERMITE_ALTERAR_TARA_PRODUTO FROM ZEPRA_RH.FUNCIONARIO F WHERE "
                        "F.USERNAME = USER");
        Q.Open();
        V_PERMITE_ALTERAR_TARA_PRODUTO = Q.IsEmpty() ? 0 : Q.Fields(0)->AsFloat();
        // The permission adds to the other conditions: a nonzero value unlocks the tare fields
        // only when Livre holds too. Zero locks them in any case, undoing what the area
        // permissions enabled in step 6.
        if (V_PERMITE_ALTERAR_TARA_PRODUTO != 0) {
            if (Livre) {
                for (TDBEdit* e : {DBEdit12, DBEdit13, DBEdit7, DBEdit38, dbTaraGancheira}) e->SetReadOnly(false);
                dbCkGancheira->SetReadOnly(false);
                b_embalagem->SetEnabled(true);
            }
        } else {
            for (TDBEdit* e : {DBEdit12, DBEdit13, DBEdit7, DBEdit38, dbTaraGancheira}) e->SetReadOnly(true);
            dbCkGancheira->SetReadOnly(true);
            b_embalagem->SetEnabled(false);
        }
    }
    // 14. The classification shows or hides the certificate description
    // (the show writes nothing into the row). The editor serves one product
    // after another: the last product's change history is not shown for
    // this one until it is searched.
    DBEdit16Exit(DBEdit16);
    Q_Historico->Close();
    // 15. Bar-code edit.
    if (rtl::VarToStr(RetornaConfiguracao("VALIDAR_EAN_PRODUTO")) == "1") {
        // The bar-code edit opens when the setting is 1 and Livre holds. With the setting at 1 but
        // the product locked, it keeps the state the area lock gave it.
        if (Livre) {
            DBEdit2->SetEnabled(true);
            DBEdit2->SetColor(clWindow);
        }
    } else {
        DBEdit2->SetEnabled(false);
        DBEdit2->SetColor(clMenu);
    }
    // 16.
    cbxPesoPadraoClick(cbxPesoPadrao);
    // 17. Stock-ledger lock.
    {
        // Asks whether the product has any ledger entry; rownum = 1 ends the search at the first.
        // One entry is enough to fix how shipping is measured. The lock uses ReadOnly, which
        // habilitaEdicaoControles leaves alone for a radio group, so enabling the area elsewhere
        // does not lift it.
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText("Select /*PRG# 1737*/ 1 from zepra_ven.conta_corrente_produto cc where cc.sequencial_produto = "
                        ":SEQUENCIAL_PRODUTO and rownum = 1");
        Q.ParamByName("SEQUENCIAL_PRODUTO")->SetValue(P->FieldByName("SEQUENCIAL_PRODUTO")->Value());
        Q.Open();
        rgApuracaoExpedicao->SetReadOnly(!Q.IsEmpty());
    }
    // 18.
    const std::string Documento = P->FieldByName("CAMINHO_DOCUMENTO")->AsString();
    lblNomeDocumento->SetCaption(NomeDocumentoFicha(Documento));
    // 19.
    if (Livre) {
        // These steps set enabled states and may write into the row, so they are left out for a
        // product that is only being looked at.
        controlaFormaExpedicaoPadrao();
        chkEnderecarClick(chkEnderecar);
        chkValidarFaixaPesoClick(chkValidarFaixaPeso);
        controlaComposicaoSimilares();
        controlaMultiplasEtiquetas();
        controlaFormaMovimentacao();
    }
    // 20.
    OrganizaBarraFerramentas(ToolBar1);
    // 21.
    PageControl2->SetActivePageIndex(0);
    // The form is used for one product after another, so these page controls go back to their
    // first page instead of staying where the last product left them.
    PageControl1->SetActivePageIndex(0);
    pgMovimentacao->SetActivePageIndex(0);
    pgFichaTecnica->SetActivePageIndex(0);
    pgProdutosComercial->SetActivePageIndex(0);
    // 22.
    Q_SugestaoRegraSaidaManual->Close();
    Q_SugestaoRegraSaidaManual->Open();
    // Comes after the individual controls above, because it sets the enabled state of the movement
    // groups and label boxes anew from the product's values.
    exibeRegrasMovimentacao();
    // The rules enable the movement controls by their own logic; the
    // approval lock and the areas the user may not edit keep them locked.
    reaplicaBloqueios();
}

// ---- Approval lock and permission areas --------------------------------------------

namespace {
// Names of the containers the product permission governs. Each is looked up as a TWinControl and
// everything inside it is handled, so a new area is added by the name of its panel or page. Speed
// buttons meant to follow the permission are reached through the panels listed here.
const char* const kAreasPD[] = {
    "Panel5", "TabInformacoesBasica", "Panel15", "tabTaras", "tabEmbalagem", "tabPeso", "tabEtiquetas",
    "tabEstocagem", "tabRend", "tabInsumos", "pnlBotaoIdiomas", "pnlBotaoMicrobiologio", "pnlBotaoQualidade",
    "pnlBotaoTabelaNutricional", "pnlBotaoProduto", "pnlBotaoEmbalagemPrimaria", "pnlBotaoEmbalagemSecundaria",
    "tabMovimentacao", "tabExpedicao", "Panel7", "pnlBotaoGTIN", "pnlBotaoSimilares", "pnlBotaoSimilaresPallet",
    "pnlBotaoEstoque", "pnlBotaoConversaoUnidade", "pnlBotaoCompra"};
// The areas under the fiscal permission. habilitaPorPermissao treats them after the product areas,
// so for a control that lay in both lists the fiscal answer would stand.
const char* const kAreasFiscal[] = {"Panel14", "tabFaturamento", "tabEFD", "pnlBotaoCertificadoGuiaTransito",
                                    "tabCombustivel"};
}  // namespace

namespace {

// One item of the tabs' popup menus and the button it clicks.
struct TItemMenu {
    const char* Nome;
    const char* Caption;
    TShortCut Atalho;
    // The name of the button the item clicks; an empty text hides the item instead.
    const char* Botao;
};
struct TMenuGrade {
    const char* Nome;
    std::vector<TItemMenu> Itens;
    // The grids (or grid views) the menu belongs to.
    std::vector<const char*> Grades;
    // The language items click their button whatever its state.
    bool Incondicional = false;
};

}  // namespace

// Builds the tabs' popup menus from a table. For each menu the items are found or made, tied to
// buttons by name, and the menu is given to its grids. Going through the buttons keeps one path
// for an action: what the button does, and whether it is enabled, holds for the menu and its
// shortcut as well.
void TF_ProdutosDetalhe::criaMenus() {
    const TShortCut Ins = ShortCut(VK_INSERT, 0), Enter = ShortCut(VK_RETURN, 0),
                    CtrlDel = ShortCut(VK_DELETE, ssCtrl), CtrlD = ShortCut('D', ssCtrl), CtrlC = ShortCut('C', ssCtrl);
    const TMenuGrade Menus[] = {
        {"PopupMenu4",
         {{"Adiciona3", "&Adiciona", Ins, "b_add_composicao"},
          {"Modifica3", "&Modifica", Enter, "b_modifica_composicao"},
          {"Exclui3", "&Exclui", CtrlDel, "b_exclui_composicao"}},
         {"grdComposicao"}},
        {"PopupMenu9",
         {{"Adiciona6", "&Adiciona", Ins, "btnAddGtin"},
          {"Modifica5", "&Modifica", Enter, "btnAlteraGtin"},
          {"Exclui6", "&Exclui", CtrlD, "btnExcluiGtin"}},
         {"grdGTIN"}},
        {"PopupMenu11",
         {{"MenuItem10", "&Adiciona", Ins, "btnAddSimilaresPallet"},
          {"MenuItem11", "&Modifica", Enter, "btnAlteraGtin"},
          {"MenuItem12", "&Exclui", CtrlD, "btnExcluiSimilaresPallet"}},
         {"grdSimilaresPallet"}},
        {"PopupMenu7",
         {{"MenuItem4", "&Adiciona", Ins, "btnAddCertificado"},
          {"MenuItem5", "&Modifica", Enter, "btnAlteraCertificado"},
          {"MenuItem6", "&Exclui", CtrlDel, "btnExcluiCertificado"}},
         {"cxGridDBTableViewEnderecamento", "grdUnidadeMedida", "grdMaterialFornecedor", "cxGridCertificado"}},
        {"PopupMenu5",
         {{"MenuItem1", "&Adiciona", Ins, "B_AdicionaDescricao"},
          {"MenuItem2", "&Modifica", Enter, "B_ModificaDescricao"},
          {"MenuItem3", "&Exclui", CtrlDel, "B_ExcluiDescricao"}},
         {"cxGridDBTableViewIdiomas"},
         true},
        {"PopupMenu8",
         {{"Adiciona5", "&Adiciona", Ins, "b_adiciona_tabela"},
          {"Modifica2", "&Modifica", Enter, "b_Modifica_tabela"},
          {"Exclui5", "Excluir", CtrlDel, "b_Exclui_tabela"},
          {"Copiar1", "&Copiar", CtrlC, "b_copiar"}},
         {"cxGridDBTableViewTabelaNutricional"}},
        {"PopupMenu3",
         {{"Adiciona2", "&Adiciona", Ins, "b_add_grupo"}, {"Exclui2", "&Exclui", CtrlDel, "b_exclui_grupo"}},
         {"cxGridDBTableViewSimilares", "grdMaterialFornecedor"}},
        // The base's own PopupMenu2 serves the traceability grid.
        {"PopupMenu2",
         {{"Adiciona1", "", 0, "btnAddComposicaoRast"},
          {"Exclui1", "", 0, "btnExcluiComposicaoRast"},
          {"Modifica1", "", 0, ""}},
         {"grdComposicaoRastreabilidade", "grdUnidadeMedida"}},
    };
    for (const TMenuGrade& m : Menus) {
        // A tab that makes one of these menus itself keeps its own; the
        // base's PopupMenu2 has its items already.
        auto* Menu = dynamic_cast<TPopupMenu*>(FindComponent(m.Nome));
        if (Menu && Menu != PopupMenu2) continue;
        if (!Menu) {
            Menu = new TPopupMenu(this);
            Menu->SetName(m.Nome);
        }
        for (const TItemMenu& i : m.Itens) {
            auto* Item = dynamic_cast<TMenuItem*>(FindComponent(i.Nome));
            // Items that already exist, as in the base's PopupMenu2, keep their caption and
            // shortcut, which is why the table leaves those blank for them. New ones take both
            // from the table.
            if (!Item) Item = NewItem(this, Menu->Items(), i.Nome, i.Caption, i.Atalho);
            if (!*i.Botao) {
                Item->SetVisible(false);
                continue;
            }
            // The button is looked up when the item is chosen: each tab makes its own.
            const std::string Botao = i.Botao;
            const bool Sempre = m.Incondicional;
            // The handler runs long after this table is gone, so it captures its own copies of the
            // button's name and the flag. If no control of that name exists, or it is disabled and
            // the menu is not unconditional, choosing the item does nothing.
            Item->OnClick = [this, Botao, Sempre](TObject*) {
                auto* b = dynamic_cast<TControl*>(FindComponent(Botao));
                if (b && (Sempre || b->Enabled())) b->Click();
            };
        }
        for (const char* Nome : m.Grades) {
            TComponent* c = FindComponent(Nome);
            TControl* Grade = dynamic_cast<TControl*>(c);
            // A view is not a control and cannot hold a popup menu, so the menu goes to the grid
            // the view belongs to. A name that finds nothing leaves Grade null and is passed over.
            if (auto* Visao = dynamic_cast<TcxCustomGridTableView*>(c)) Grade = Visao->Grid();
            // A grid named by two menus keeps the first.
            if (Grade && !Grade->PopupMenu()) Grade->SetPopupMenu(Menu);
        }
    }
    if (auto* Item = dynamic_cast<TMenuItem*>(FindComponent("MenuItem11"))) Item->SetEnabled(false);
}

// Walks down through pages, page controls, panels and group boxes. The containers themselves are
// not disabled, so the tabs of a locked product can still be opened. Edits become read-only and
// grey rather than disabled, which keeps their text selectable; labels and database texts are left
// alone, and whatever remains, such as buttons, boxes and grids, is enabled or disabled.
void TF_ProdutosDetalhe::habilitaEdicaoControles(TWinControl* Container, bool Habilita) {
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* c = Container->Controls(i);
        if (dynamic_cast<TTabSheet*>(c) || dynamic_cast<TPageControl*>(c) || dynamic_cast<TPanel*>(c) ||
            dynamic_cast<TGroupBox*>(c)) {
            habilitaEdicaoControles(static_cast<TWinControl*>(c), Habilita);
        } else if (auto* d = dynamic_cast<TDBEdit*>(c)) {
            d->SetReadOnly(!Habilita);
            d->SetColor(Habilita ? clWindow : clBtnFace);
        } else if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
            e->SetReadOnly(!Habilita);
            e->SetColor(Habilita ? clWindow : clBtnFace);
        } else if (!dynamic_cast<TLabel*>(c) && !dynamic_cast<TDBText*>(c)) {
            c->SetEnabled(Habilita);
        }
    }
}

// Locks both sets of areas whatever the permissions say, as a pending approval requires. This also
// disables the buttons that open the photos, so both callers enable those again afterwards.
void TF_ProdutosDetalhe::trancaTudo() {
    for (const char* Nome : kAreasPD) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), false);
    for (const char* Nome : kAreasFiscal) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), false);
}

// Runs at the end of FormShow to put back locks that the movement rules loosened. It can only
// lock, apart from the three photo buttons: a product the person may edit passes through
// unchanged, so what the rules decided is kept. With 'P' the whole form is locked, without the
// product permission just the product areas.
void TF_ProdutosDetalhe::reaplicaBloqueios() {
    if (vSituacaoAprovacao == "P") {
        trancaTudo();
        for (TSpeedButton* b : {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria, btnAbrirFotoEmbalagemSecundaria})
            b->SetEnabled(true);
    } else if (!lista_->vPermissaoProdutoPD) {
        for (const char* Nome : kAreasPD) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), false);
    }
}

// Sets the areas in both directions, so a form that was locked for the last product opens again
// for one the person may edit.
void TF_ProdutosDetalhe::habilitaPorPermissao() {
    for (const char* Nome : kAreasPD) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), lista_->vPermissaoProdutoPD);
    for (const char* Nome : kAreasFiscal)
        habilitaEdicaoControles(Achado<TWinControl>(this, Nome), lista_->vPermissaoProdutoFISCAL);
}

void TF_ProdutosDetalhe::aplicaSituacaoAprovacao() {
    // The answer is kept in the member because FormShow, marca and reaplicaBloqueios read it
    // afterwards. It must be refreshed for each product before any of them runs.
    vSituacaoAprovacao = lista_->retornaSituacaoAprovacao(lista_->Q_Produto->FieldByName("CODIGO_MATERIAL")->AsInteger());
    if (vSituacaoAprovacao == "P")
        trancaTudo();
    else
        habilitaPorPermissao();
    // Looking at a photo changes nothing, so these stay usable under every lock. They have to come
    // after the areas are set, since those calls disable the buttons along with their panels.
    for (TSpeedButton* b : {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria, btnAbrirFotoEmbalagemSecundaria})
        b->SetEnabled(true);
    // The label registration grid and DBEdit4 need both the product permission and no pending
    // approval.
    for (TControl* c : std::initializer_list<TControl*>{cxgRegistroRotulo, DBEdit4})
        c->SetEnabled(vSituacaoAprovacao != "P" && lista_->vPermissaoProdutoPD);
}

// ---- Save, close, hook --------------------------------------------------------------

void TF_ProdutosDetalhe::B_GravaClick(TObject* Sender) {
    // The combo shows the stored pattern only through its list of the
    // product's codes, which the page opens only when it is visited.
    const bool CodigoBarras = lista_->Q_Produto->FieldByName("REGRA_SAIDA")->AsString() == "CB";
    // Without this a product whose pattern is stored but whose movement page was not visited would
    // show an empty combo and be refused below.
    if (CodigoBarras) reabrePadraoCodBar();
    if (CodigoBarras && comboCodigoBarras->Text().empty()) {
        MessageDlg("Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório "
                   "informar um padrão de código de barras.",
                   TMsgDlgType::mtWarning, mbOK);
        // Abort ends the save without a second message, before the flag is set and before the base
        // writes anything.
        rtl::Abort();
    }
    // Tells the list that the child tables are to be checked; it is set before the base's save,
    // which is what the check belongs to.
    lista_->ValidarTabelasFilhasProduto = true;
    TF_DetailGrid2::B_GravaClick(Sender);
}

// The product is saved first (and put back in edit), so the document shows
// what is stored; the revision number advances before the document shows.
void TF_ProdutosDetalhe::B_ImprimirFichaTecnicaClick(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (editando()) {
        Grava();
        P->Edit();
    }
    // The sheet is freed when the method ends. It is given the product and its search is switched
    // off, so the person sees the document of this product and cannot change to another from
    // there.
    auto Impressao = MakeOwned<TF_RFichaTecnica>(this);
    Impressao->SetCaption("Impressão - " + P->FieldByName("CODIGO_PRODUTO")->AsString() + " - " +
                          P->FieldByName("DESCRICAO_PRODUTO")->AsString());
    Impressao->setSequencialProduto(P->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Impressao->habilitaPesquisaProduto(false);
    lista_->atualizaNumeroRevisaoFichaTecnica(P->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    Impressao->ShowModal();
}

// Empty on purpose of the class's own behaviour: a click that still reaches these handlers does
// not insert a row, in line with the disabled button and menu item.
void TF_ProdutosDetalhe::B_NovoClick(TObject*) {}
void TF_ProdutosDetalhe::Novo1Click(TObject*) {}

void TF_ProdutosDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    (void)Sender;
    // The question is asked only with a main table and when NO_Update is not set; otherwise the
    // form closes without looking for changes.
    if (MainTable && !NO_Update) {
        // Text typed into the focused edit is a change too; its exit check
        // is not run here (a code it refuses must not keep the editor from
        // closing: "No" gives the row up whatever that check would say).
        if (editando())
            if (auto* Edit = dynamic_cast<TDBEdit*>(ActiveControl())) Edit->DataLink().UpdateRecord();
        // Changes can be in two places: rows already in the update cache, and the current row
        // still being edited, which RegistroAlterado is asked about. Testing the cache alone would
        // let typed but unposted values go without a question.
        if (MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable))) {
            switch (MessageDlg("Dados alterados. Deseja gravar o registro?", TMsgDlgType::mtConfirmation,
                               mbYesNoCancel)) {
            case mrYes:
                Grava();
                lista_->ValidarTabelasFilhasProduto = true;
                lista_->validaTabelasFilhasProduto();
                lista_->atualizaNumeroRevisaoFichaTecnica(
                    lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
                break;
            // No gives the changes up and lets the form close. Any other answer, Cancel or closing
            // the question, sets caNone and the editor stays open.
            case mrNo: Cancela(); break;
            default: Action = TCloseAction::caNone; break;
            }
        }
    }
    Tipo_Operacao = "N";
    EnviaWebHooks = "N";
}

// Called through OnCommit. It sends nothing for a deletion, when the webhook resource is off, when
// the operation is neither 'I' nor 'U', or when EnviaWebHooks is not "S". An answer other than
// "OK" becomes an exception, so the caller of the hook learns of the failure.
void TF_ProdutosDetalhe::NotificaWebHooksProduto(bool Exclusao) {
    if (Exclusao) return;
    if (!RecursoApiHabilitado("TorvanelWebhooks", "Produtos")) return;
    if (Tipo_Operacao != "I" && Tipo_Operacao != "U") return;
    if (EnviaWebHooks != "S") return;
    try {
        if (!EnvioProduto) throw rtl::Exception("o envio do produto ainda não foi ligado a este módulo");
        const std::string Resposta =
            EnvioProduto(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsString(), Tipo_Operacao, "N");
        if (Resposta != "OK") throw rtl::Exception(Resposta);
        // Cleared after a successful sending, so a second commit does not notify again for the
        // same change. After a failure the flag is still "S", and the next commit tries once more.
        EnviaWebHooks = "N";
    } catch (const std::exception& e) {
        // The service's answer and any error thrown on the way come out in one form, with the same
        // opening text before the cause.
        throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks ") + e.what());
    }
}

void TF_ProdutosDetalhe::DBEdit1Enter(TObject*) {
    v_codigo_produto_old = lista_->Q_Produto->FieldByName("CODIGO_PRODUTO")->AsFloat();
}

void TF_ProdutosDetalhe::DBEdit1Exit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    // The code is checked only while the field can take the focus and the row is in edit, so
    // leaving the field of a browsed product raises no complaint. The product's own key goes along
    // with the code. If the check throws, the bar code is not generated.
    if (DBEdit1->CanFocus() && editando())
        lista_->validaCodigoProduto(P->FieldByName("CODIGO_PRODUTO")->AsFloat(),
                                    P->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    GeraCodigoBarras();
}

// Rounds halves to the even neighbour. With two decimals 0.125 scales to 12.5, the floor 12 is
// even, and the result is 0.12; 0.135 scales to 13.5, the floor 13 is odd, and the result is 0.14.
// For -0.125 the floor is -13, which is odd, so it becomes -12 and the result is -0.12.
double TF_ProdutosDetalhe::arredonda(int Decimais, double Valor) {
    const double Escala = std::pow(10.0, Decimais);
    // The scaled value is rounded at a tolerance, so 0.125 * 100 is the half
    // it stands for, then halves go to the even neighbour.
    const double x = Valor * Escala;
    const double Baixo = std::floor(x);
    const double Resto = x - Baixo;
    double r;
    // The scaled product is seldom exact in binary, so anything within 1e-9 of a half is treated
    // as one. Outside that band the value is plainly nearer to one side and std::round decides.
    if (std::fabs(Resto - 0.5) < 1e-9)
        r = std::fmod(Baixo, 2.0) == 0 ? Baixo : Baixo + 1;
    else
        r = std::round(x);
    return r / Escala;
}

// Lets through digits and the keys backspace, return and escape, so it suits single typed
// characters as well as whole texts. A sign, a space or a decimal separator is refused, and an
// empty text passes.
bool TF_ProdutosDetalhe::somenteNumeros(const std::string& Texto) {
    for (char c : Texto)
        if (!((c >= '0' && c <= '9') || c == '\b' || c == '\r' || c == 27)) return false;
    return true;
}

// ---- Movement rules ------------------------------------------------------------------

namespace {
// The code of the chosen item, or an empty text when none is chosen, which then matches none of
// the rules' codes.
std::string Valor(TcxDBRadioGroup* g) {
    const int i = g->ItemIndex();
    return i < 0 ? std::string() : g->Properties().Items()[i].Value();
}
}  // namespace

// Both read what the radio group shows, not the product's column, so the rules see the choice the
// person has just made.
std::string TF_ProdutosDetalhe::recebimento() const { return Valor(rgFormaRecebimento); }
std::string TF_ProdutosDetalhe::expedicao() const { return Valor(rgFormaExpedicao); }

// Products classified as "CCO" follow a separate set of rules, in which the value 'BA' may be used
// for receiving and shipping. For the others that item is disabled.
bool TF_ProdutosDetalhe::tendal() const {
    return lista_->Q_Produto->FieldByName("TIPO_CLASSIFICACAO")->AsString() == "CCO";
}

// Reduces production and product movement to one case. Production 'A' with product 'C' gives "AC",
// with 'L' "AL", with 'S' "MS"; production 'M' gives "MS" whatever the group shows. Anything else,
// such as a new product with neither filled in, gives an empty text, and the rules then go by the
// receiving form and the pallet box.
std::string TF_ProdutosDetalhe::casoMovimentacao() const {
    const std::string Producao = lista_->Q_Produto->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString();
    const std::string Produto = Valor(grbMovimentacaoProduto);
    if (Producao == "A" && Produto == "C") return "AC";
    if (Producao == "A" && Produto == "L") return "AL";
    if (Producao == "M" || (Producao == "A" && Produto == "S")) return "MS";
    return "";
}

// Enables one choice of the group by its code. The code has to be among the group's items, since
// the index found is used directly. Disabling an item does not take away a choice already made;
// the callers change the value separately where they need to.
void TF_ProdutosDetalhe::itemRecebimento(const char* v, bool h) {
    auto& Itens = rgFormaRecebimento->Properties().Items();
    Itens[Itens.IndexOfValue(v)].SetEnabled(h);
}
void TF_ProdutosDetalhe::itemExpedicao(const char* v, bool h) {
    auto& Itens = rgFormaExpedicao->Properties().Items();
    Itens[Itens.IndexOfValue(v)].SetEnabled(h);
}
// The starting point of a pass over the rules: the items are opened first, then each case closes
// those it forbids, so a restriction from the last case does not linger.
void TF_ProdutosDetalhe::todosItens(bool h) {
    for (TcxDBRadioGroup* g : {rgFormaRecebimento, rgFormaExpedicao})
        for (int i = 0; i < g->Properties().Items().Count(); ++i) g->Properties().Items()[i].SetEnabled(h);
}

// A rule checks or unchecks a box as the person would: the value goes into
// the box's column (the box follows its column), also while the editor is
// being shown, so that a locked box never shows what the row does not hold.
// A product the person may not edit here (no permission, awaiting
// approval) is only shown.
void TF_ProdutosDetalhe::marca(TDBCheckBox* Caixa, bool Marcada) {
    // The guard makes this safe to call from code that only displays. Unlike escolhe, it does not
    // look at exibindo_, so it can write during the show.
    if (!editando() || !lista_->vPermissaoProdutoPD || vSituacaoAprovacao == "P") return;
    db::TField* Campo = lista_->Q_Produto->FieldByName(Caixa->DataField());
    // A box may accept several values separated by ';', and the first is the one stored: "1;S"
    // writes "1". Without a ';' the find returns npos and the whole text is taken.
    const std::string& Valores = Marcada ? Caixa->ValueChecked() : Caixa->ValueUnchecked();
    const std::string Valor = Valores.substr(0, Valores.find(';'));
    // Writing an equal value would mark the row as changed for nothing. A null counts as
    // different, so an unset column does receive the unchecked value.
    if (!Campo->IsNull() && Campo->AsString() == Valor) return;
    Campo->SetText(Valor);
}

// Sets a group as if the person had chosen the item, so the group's change handler may run in
// turn. The test for the value already chosen ends that chain: the two groups' handlers call each
// other through here and would otherwise keep answering.
void TF_ProdutosDetalhe::escolhe(TcxDBRadioGroup* Grupo, const char* v) {
    if (exibindo_ || !editando() || Valor(Grupo) == v) return;
    Grupo->SetEditValue(rtl::Variant(std::string(v)));
}

// Each combo belongs to one shipping form, 'CB' or 'MA', and to an enabled shipping group. It
// reads the group's enabled state, so the rule methods call it last, after they have locked or
// opened the groups.
void TF_ProdutosDetalhe::regraCombos() {
    comboCodigoBarras->SetEnabled(rgFormaExpedicao->Enabled() && expedicao() == "CB");
    comboSugestaoManual->SetEnabled(rgFormaExpedicao->Enabled() && expedicao() == "MA");
}

// The seven controls the movement rules govern. grbMovimentacaoProduto is not among them, because
// it is what the person uses to leave a locked case.
void TF_ProdutosDetalhe::seteControles(bool h) {
    for (TControl* c : std::initializer_list<TControl*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                         comboSugestaoManual, cbImprimirEtiquetaProduto,
                                                         cbPaletizacaoObrigatoria, cbCompletarDadosEtqAposRecepcao})
        c->SetEnabled(h);
}

// The product movement can be chosen only under automatic production, which is also the only
// setting in which casoMovimentacao makes a difference by it.
void TF_ProdutosDetalhe::controlaFormaMovimentacao() {
    grbMovimentacaoProduto->SetEnabled(lista_->Q_Produto->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString() == "A");
}

void TF_ProdutosDetalhe::controlaFormaExpedicaoPadrao() {
    db::TQuery* P = lista_->Q_Produto;
    // This runs in the show step only: the show is where the default becomes "L".
    if (!DBCheckBox10->Checked() && editando() && P->FieldByName("FORMA_EXPEDICAO_PADRAO")->AsString() != "L")
        P->FieldByName("FORMA_EXPEDICAO_PADRAO")->SetAsString("L");
    // The default shipping form is locked under automatic production with movement 'C' or 'L'.
    // Production 'A' with 'S', or 'M' with any movement, leaves it open.
    const std::string Forma = P->FieldByName("FORMA_MOVIMENTACAO")->AsString();
    cxDBRadioGroupFormaPadrao->SetEnabled(
        !(P->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString() == "A" && (Forma == "C" || Forma == "L")));
}

// Applies a new movement choice: opens everything, works out the case, writes the values that
// belong to it and closes what it does not allow. exibeRegrasMovimentacao follows the same cases
// for a product being shown, without writing these sets, so a case changed in one has to be
// compared with the other.
void TF_ProdutosDetalhe::aplicaRegrasMovimentacao() {
    db::TQuery* P = lista_->Q_Produto;
    // When the row is not in edit, or during the show, Escreve does nothing and the method just
    // sets the enabled states.
    const bool Grava = editando() && !exibindo_;
    // A rule's values are written as one set: the change handlers of the
    // groups and boxes would otherwise answer each value in turn (a pallet
    // box still checked sent the receiving form back to "EP").
    auto Escreve = [&](std::initializer_list<std::pair<const char*, const char*>> Valores) {
        if (!Grava) return;
        // Raised for the length of the writing and lowered also when a field refuses its value;
        // the exception then goes on. Left raised, it would keep the group and box handlers silent
        // from then on.
        escrevendoRegra_ = true;
        try {
            for (auto [Campo, v] : Valores) P->FieldByName(Campo)->SetAsString(v);
        } catch (...) {
            escrevendoRegra_ = false;
            throw;
        }
        escrevendoRegra_ = false;
    };
    // Everything is opened first because the branches below only close things.
    seteControles(true);
    todosItens(true);
    const std::string Caso = casoMovimentacao();
    // Locks the two groups with their combos when the case leaves a single possible pair of
    // values. The label boxes are not included.
    auto TravaGrupos = [&] {
        for (TControl* c : std::initializer_list<TControl*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                             comboSugestaoManual})
            c->SetEnabled(false);
    };
    if (tendal()) {
        // Under "AC" the receiving and shipping forms are both 'BA' and cannot be changed. Under
        // "AL" both start at 'EP' and the choices tied to other forms are closed. Under "MS" the
        // boxes are cleared too and all seven controls are locked.
        if (Caso == "AC") {
            Escreve({{"FORMA_RECEBIMENTO", "BA"}, {"REGRA_SAIDA", "BA"}});
            TravaGrupos();
            marca(cbCompletarDadosEtqAposRecepcao, false);
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
        } else if (Caso == "AL") {
            Escreve({{"FORMA_RECEBIMENTO", "EP"}, {"REGRA_SAIDA", "EP"}, {"UTILIZA_ATUALIZACAO_ETQ_RECP", "0"}});
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
            itemRecebimento("EI", false);
            itemRecebimento("BA", false);
            itemExpedicao("CI", false);
            itemExpedicao("BA", false);
        } else if (Caso == "MS") {
            Escreve({{"FORMA_RECEBIMENTO", "BA"},
                     {"REGRA_SAIDA", "BA"},
                     {"IMPRIMIR_ETIQUETA_PRODUTO", "0"},
                     {"PALETIZACAO_OBRIGATORIA", "0"},
                     {"UTILIZA_ATUALIZACAO_ETQ_RECP", "0"}});
            seteControles(false);
        }
    } else {
        // Comes before the cases, so 'BA' is closed for these products whichever branch follows,
        // including when none does.
        itemRecebimento("BA", false);
        itemExpedicao("BA", false);
        if (Caso == "AC") {
            Escreve({{"FORMA_RECEBIMENTO", "EI"}, {"REGRA_SAIDA", "CI"}});
            TravaGrupos();
        } else if (Caso == "AL") {
            // The values are written before the items are closed, so the choice has already moved
            // to 'EP' when 'EI' and 'CI' stop being available.
            Escreve({{"FORMA_RECEBIMENTO", "EP"}, {"REGRA_SAIDA", "EP"}, {"UTILIZA_ATUALIZACAO_ETQ_RECP", "0"}});
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
            itemRecebimento("EI", false);
            itemExpedicao("CI", false);
        } else if (Caso == "MS") {
            Escreve({{"FORMA_RECEBIMENTO", "SE"},
                     {"REGRA_SAIDA", "MA"},
                     {"IMPRIMIR_ETIQUETA_PRODUTO", "0"},
                     {"PALETIZACAO_OBRIGATORIA", "0"},
                     {"UTILIZA_ATUALIZACAO_ETQ_RECP", "0"}});
            seteControles(false);
        } else if (recebimento() == "SE") {
            for (const char* v : {"EL", "EP", "CI"}) itemExpedicao(v, false);
            // The pallet box is cleared before the shipping form is chosen. With movement 'L' and
            // the box still checked, the shipping handler would answer by setting the receiving
            // form to 'EP', undoing the 'SE' this branch starts from.
            marca(cbPaletizacaoObrigatoria, false);
            cbPaletizacaoObrigatoria->SetEnabled(false);
            marca(cbCompletarDadosEtqAposRecepcao, false);
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
            escolhe(rgFormaExpedicao, "MA");
        } else if (cbPaletizacaoObrigatoria->Checked() && Valor(grbMovimentacaoProduto) == "L") {
            itemRecebimento("SE", false);
            escolhe(rgFormaRecebimento, "EP");
        }
    }
    regraCombos();
}

// The label boxes by the receiving and shipping forms.
void TF_ProdutosDetalhe::tabelaEtiquetas() {
    // Both forms are read once at the start, so the boxes changed below do not affect which branch
    // is taken. The order of the branches matters: 'EL' with 'EL' and 'EL' with 'EP' are taken
    // first, and the later 'EL' branch is left with the other shipping forms. Receiving forms not
    // named here leave the boxes as they are.
    const std::string r = recebimento(), s = expedicao();
    auto Fixa = [this](TDBCheckBox* c, bool Marcada) {
        marca(c, Marcada);
        c->SetEnabled(false);
    };
    if (r == "EL" && s == "EL") {
        cbPaletizacaoObrigatoria->SetEnabled(true);
        Fixa(cbImprimirEtiquetaProduto, false);
        Fixa(cbCompletarDadosEtqAposRecepcao, false);
    } else if ((r == "EL" && s == "EP") || r == "EP") {
        // Pallets are compulsory here, so the box is checked and fixed, and the two other boxes
        // are cleared and fixed. With receiving 'EP' this holds whatever the shipping form is.
        Fixa(cbPaletizacaoObrigatoria, true);
        Fixa(cbImprimirEtiquetaProduto, false);
        Fixa(cbCompletarDadosEtqAposRecepcao, false);
    } else if (r == "EL") {
        cbPaletizacaoObrigatoria->SetEnabled(true);
        cbImprimirEtiquetaProduto->SetEnabled(true);
    } else if (r == "SE") {
        Fixa(cbPaletizacaoObrigatoria, false);
        Fixa(cbImprimirEtiquetaProduto, false);
    }
}

// Sets the movement controls for the product on display. It does not write the value sets that
// aplicaRegrasMovimentacao does; the boxes may still be corrected through marca, which has its own
// checks. FormShow calls reaplicaBloqueios right after it, because the opening step here ignores
// permissions.
void TF_ProdutosDetalhe::exibeRegrasMovimentacao() {
    {
        // Looks for labels of the product that are neither shipped nor cancelled. While one
        // exists, the way production and product are moved cannot be changed, since stock is
        // already held under the present way.
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText("select 1 lote_entrada from zepra.v_posicao_etiqueta v where v.SEQUENCIAL_PRODUTO = "
                        ":SEQUENCIAL_PRODUTO and v.EXPEDIDO = 0 and v.CANCELADO = 0");
        Q.ParamByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
        Q.Open();
        DBLookupComboBoxmoviment->SetEnabled(Q.IsEmpty());
        grbMovimentacaoProduto->SetEnabled(Q.IsEmpty());
    }
    seteControles(true);
    // Receiving by 'EP' goes with the pallet box, so a row that does not have it is corrected
    // before the cases below read the box.
    if (recebimento() == "EP") marca(cbPaletizacaoObrigatoria, true);
    todosItens(true);
    const std::string Caso = casoMovimentacao();
    auto TravaGrupos = [&] {
        for (TControl* c : std::initializer_list<TControl*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                             comboSugestaoManual})
            c->SetEnabled(false);
    };
    if (tendal()) {
        if (Caso == "AC") {
            TravaGrupos();
            marca(cbCompletarDadosEtqAposRecepcao, false);
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
        } else if (Caso == "AL") {
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
            itemRecebimento("EI", false);
            itemRecebimento("BA", false);
            itemExpedicao("CI", false);
            itemExpedicao("BA", false);
        } else if (Caso == "MS") {
            seteControles(false);
        }
    } else {
        itemRecebimento("BA", false);
        itemExpedicao("BA", false);
        if (Caso == "AC") {
            TravaGrupos();
        } else if (Caso == "AL") {
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
            marca(cbCompletarDadosEtqAposRecepcao, false);
            // The label boxes depend on the pair of forms in this case. With receiving 'EP', for
            // instance, the pallet box ends checked and the label box cleared, both fixed.
            tabelaEtiquetas();
            itemRecebimento("EI", false);
            itemExpedicao("CI", false);
        } else if (Caso == "MS") {
            seteControles(false);
        } else if (recebimento() == "SE") {
            for (const char* v : {"EL", "EP", "CI"}) itemExpedicao(v, false);
            cbPaletizacaoObrigatoria->SetEnabled(false);
            cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
        } else if (cbPaletizacaoObrigatoria->Checked() && Valor(grbMovimentacaoProduto) == "L") {
            itemRecebimento("SE", false);
        }
    }
    regraCombos();
}

// Runs when the list closes. Going to manual is refused while validarEstoqueProduto reports active
// labels: the column is put back to 'A', the message names the store, and Abort stops before the
// rules are applied. Otherwise the rules follow the new value, and the product movement group is
// then opened or closed by it.
void TF_ProdutosDetalhe::DBLookupComboBoxmovimentCloseUp(TObject*) {
    if (!editando()) return;
    db::TQuery* P = lista_->Q_Produto;
    if (P->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString() == "M" && lista_->validarEstoqueProduto()) {
        // Put back before the message, so the combo already shows the value that stays while the
        // person reads it.
        P->FieldByName("MOVIMENTACAO_PRODUCAO")->SetAsString("A");
        MessageDlg("Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois existem etiquetas "
                   "ativas no estoque(Almoxarifado " +
                       rtl::FloatToStr(lista_->cod_almoxarifado) +
                       "). Efetue um inventário para que as etiquetas sejam canceladas e então proceda com a alteração!",
                   TMsgDlgType::mtError, mbOK);
        rtl::Abort();
    }
    aplicaRegrasMovimentacao();
    controlaFormaMovimentacao();
}

void TF_ProdutosDetalhe::grbMovimentacaoProdutoPropertiesEditValueChanged(TObject*) {
    // Changes that come from loading a product are not choices, so the rules are not applied to
    // them.
    if (!Visible() || exibindo_) return;
    aplicaRegrasMovimentacao();
}

void TF_ProdutosDetalhe::rgFormaRecebimentoPropertiesChange(TObject*) {
    if (!Visible() || exibindo_ || escrevendoRegra_) return;
    // The two forms are taken as they were on entry. The branches below can change the shipping
    // form, which runs the other handler, and the choice of branch must not depend on that.
    const std::string r = recebimento(), s = expedicao();
    if (r == "SE") {
        for (const char* v : {"EL", "EP", "CI"}) itemExpedicao(v, false);
        // Clearing the box has to come before escolhe at the end of this branch: choosing 'MA'
        // runs the shipping handler, which sets receiving to 'EP' if it finds the box checked with
        // movement 'L'.
        marca(cbPaletizacaoObrigatoria, false);
        cbPaletizacaoObrigatoria->SetEnabled(false);
        marca(cbImprimirEtiquetaProduto, false);
        cbImprimirEtiquetaProduto->SetEnabled(false);
        escolhe(rgFormaExpedicao, "MA");
    } else if (r == "EL" && (s == "EL" || s == "EP")) {
        itemExpedicao("CI", false);
        itemExpedicao("BA", false);
        // Shipping by 'EL' leaves pallets optional; shipping by 'EP' makes them compulsory, so the
        // box is checked and fixed.
        if (s == "EL") {
            cbPaletizacaoObrigatoria->SetEnabled(true);
        } else {
            marca(cbPaletizacaoObrigatoria, true);
            cbPaletizacaoObrigatoria->SetEnabled(false);
        }
        for (TDBCheckBox* c : {cbImprimirEtiquetaProduto, cbCompletarDadosEtqAposRecepcao}) {
            marca(c, false);
            c->SetEnabled(false);
        }
    } else {
        itemExpedicao("EL", true);
        itemExpedicao("EP", true);
        itemExpedicao("CI", false);
        cbPaletizacaoObrigatoria->SetEnabled(true);
        cbImprimirEtiquetaProduto->SetEnabled(true);
    }
    // Read again because the lines above may have changed it, and placed after the branches
    // because the last of them enables the pallet box. For 'EP' the box has to end checked and
    // locked.
    if (recebimento() == "EP") {
        marca(cbPaletizacaoObrigatoria, true);
        cbPaletizacaoObrigatoria->SetEnabled(false);
    }
}

void TF_ProdutosDetalhe::rgFormaExpedicaoPropertiesChange(TObject*) {
    if (!Visible() || exibindo_ || escrevendoRegra_) return;
    // 'SE' is offered again here, as an earlier rule may have closed it when the pallet box was
    // checked.
    itemRecebimento("SE", true);
    // Compulsory pallets with movement 'L' go with receiving by 'EP'. The receiving handler may
    // run from here; it finds the forms already agreeing and the exchange ends.
    if (cbPaletizacaoObrigatoria->Checked() && Valor(grbMovimentacaoProduto) == "L") escolhe(rgFormaRecebimento, "EP");
    regraCombos();
    // Tested with fresh readings, since the line above may have just moved receiving to 'EP'. In
    // this pair the pallet box is fixed on and the two label boxes are fixed off.
    if (recebimento() == "EP" && expedicao() == "EL") {
        itemExpedicao("CI", false);
        itemExpedicao("BA", false);
        marca(cbPaletizacaoObrigatoria, true);
        cbPaletizacaoObrigatoria->SetEnabled(false);
        for (TDBCheckBox* c : {cbImprimirEtiquetaProduto, cbCompletarDadosEtqAposRecepcao}) {
            marca(c, false);
            c->SetEnabled(false);
        }
    }
}

void TF_ProdutosDetalhe::cbPaletizacaoObrigatoriaClick(TObject*) {
    // The box drives the receiving form only under movement 'L'. While a rule is writing its
    // values the click is ignored, because the rule is already setting both.
    if (!Visible() || exibindo_ || escrevendoRegra_ || Valor(grbMovimentacaoProduto) != "L") return;
    itemRecebimento("SE", true);
    // Checking the box moves receiving to 'EP'. Unchecking it changes no value; it merely leaves
    // 'SE' available again through the line above.
    if (cbPaletizacaoObrigatoria->Checked() && recebimento() != "EP") escolhe(rgFormaRecebimento, "EP");
}

// Reads the product's bar codes again for the combo. Codes may have been added or removed on
// another page since the last opening, and the list is not reopened by reabreFilhas.
void TF_ProdutosDetalhe::reabrePadraoCodBar() {
    Q_PadraoCodBar->Close();
    Q_PadraoCodBar->ParamByName("sequencial_produto")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Q_PadraoCodBar->Open();
}

void TF_ProdutosDetalhe::pgMovimentacaoChange(TObject*) {
    // The list is refreshed first, so the combo can show its stored pattern as soon as regraCombos
    // enables it.
    reabrePadraoCodBar();
    regraCombos();
}

void TF_ProdutosDetalhe::comboCodigoBarrasPropertiesInitPopup(TObject*) {
    // The list is read again on opening only for shipping by 'CB', the one form under which
    // regraCombos enables this combo.
    if (expedicao() == "CB") reabrePadraoCodBar();
}
