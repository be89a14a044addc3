// TF_ProdutosDetalhe: the form description (tabs, the product's controls
// bound to the list's DSQ_Produto, the child datasets with their update
// objects, the eight sub-forms), the show with its permission areas and
// approval lock, the save with its flags and commit hook, and the movement
// rules.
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
#include "products/U_ProdutosDetalheSubForms.h"
#include "techsheets/U_RFichaTecnica.h"

using namespace ui;
using db::TDataSetState;

namespace {

TTabSheet* Aba(TForm* Form, TPageControl* Paginas, const std::string& Nome, const std::string& Caption) {
    auto* Pagina = new TTabSheet(Form);
    Pagina->SetName(Nome);
    Pagina->SetCaption(Caption);
    Pagina->SetPageControl(Paginas);
    return Pagina;
}

std::vector<std::string> Partes(const std::string& Texto, char Separador) {
    std::vector<std::string> r;
    std::stringstream s(Texto);
    std::string c;
    while (std::getline(s, c, Separador)) r.push_back(c);
    return r;
}

// One product control of a tab: kind, name, column, caption, and for radio
// groups the items as "VALUE=Caption|VALUE=Caption".
enum class TTipo { Edit, Check, Radio, Text, Lookup };
struct TControleProduto {
    TTipo Tipo;
    const char* Nome;
    const char* Campo;
    const char* Caption;
    const char* Itens = "";
};

// The height a radio group of Itens items in Colunas columns needs: its
// caption and a row of 19 pixels per line of items.
int AlturaGrupo(int Itens, int Colunas) {
    const int Linhas = (std::max(Itens, 1) + std::max(Colunas, 1) - 1) / std::max(Colunas, 1);
    return 25 + Linhas * 19;
}

// The tab's product controls, laid out in columns of labelled rows: each
// column as tall as the area that holds it, as wide as the area allows
// (320 pixels at most), a group's rows below its caption.
void CriaControles(TF_ProdutosDetalhe* Form, TWinControl* Pagina, db::TDataSource* Fonte,
                   std::initializer_list<TControleProduto> Controles) {
    const bool Grupo = dynamic_cast<TGroupBox*>(Pagina) != nullptr;
    int Altura = Pagina->Height(), Largura0 = Pagina->Width();
    if (auto* Aba = dynamic_cast<TTabSheet*>(Pagina); Aba && Aba->PageControl()) {
        // The page under its tabs.
        Altura = Aba->PageControl()->Height() - 32;
        Largura0 = Aba->PageControl()->Width() - 8;
    }
    const int Topo = Grupo ? 18 : 8;
    const int Fundo = Altura > Topo ? Altura - 4 : std::numeric_limits<int>::max();
    const int Coluna = std::clamp(Largura0 - 16, 120, 320);
    const int Largura = Coluna - 20;
    int x = 8, y = Topo;
    // The next control's place: below the last, or atop the next column
    // when its Alto pixels do not fit; the next one comes Passo below.
    auto Lugar = [&](int Alto, int Passo) {
        if (y > Topo && y + Alto > Fundo) {
            x += Coluna;
            y = Topo;
        }
        const int Em = y;
        y += Passo;
        return Em;
    };
    for (const TControleProduto& c : Controles) {
        if (c.Tipo == TTipo::Check) {
            const int Em = Lugar(25, 30);
            auto* Caixa = CriaControle<TDBCheckBox>(Form, Pagina, c.Nome, x, Em + 8, Largura, 17);
            Caixa->SetCaption(c.Caption);
            Caixa->SetDataSource(Fonte);
            Caixa->SetDataField(c.Campo);
            continue;
        }
        if (c.Tipo == TTipo::Radio) {
            const auto Itens = Partes(c.Itens, '|');
            const int Alto = AlturaGrupo(static_cast<int>(Itens.size()), 1);
            const int Em = Lugar(Alto, Alto + 6);
            auto* Grupo = CriaControle<TcxDBRadioGroup>(Form, Pagina, c.Nome, x, Em, Largura, Alto);
            Grupo->SetCaption(c.Caption);
            for (const std::string& Item : Itens) {
                const auto Igual = Item.find('=');
                Grupo->Properties().Items().Add(Item.substr(Igual + 1), Item.substr(0, Igual));
            }
            Grupo->DataBinding().SetDataSource(Fonte);
            Grupo->DataBinding().SetDataField(c.Campo);
            continue;
        }
        const int Em = Lugar(c.Tipo == TTipo::Text ? 31 : 35, 44);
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

}  // namespace

// The product notification through the webhook client; tests put a recorder
// in its place.
TF_ProdutosDetalhe::TEnvioProduto TF_ProdutosDetalhe::EnvioProdutoPadrao =
    [](const std::string& Sequencial, const std::string& Operacao, const std::string& JsonRetorno) {
        auto Envio = ui::MakeOwned<TProdutos>(nullptr);
        return Envio->Post_Produto_Novo(Sequencial, Operacao, JsonRetorno);
    };

// ---- Form description --------------------------------------------------------------

TF_ProdutosDetalhe::TF_ProdutosDetalhe(TComponent* AOwner, TF_Produtos* Lista) : TF_DetailGrid2(AOwner), lista_(Lista) {
    SetDesignName("F_ProdutosDetalhe");
    SetCaption("Detalhes Produto");
    SetBounds(0, 0, 1000, 720);
    db::TDataSource* P = Lista->DSQ_Produto;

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
    CriaControles(this, Panel5, P,
                  {{TTipo::Edit, "DBEdit1", "CODIGO_PRODUTO", "Código"},
                   {TTipo::Edit, "DBEdit8", "DESCRICAO_PRODUTO", "Descrição"}});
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
    TabInformacoesBasica = Aba(this, PageControl2, "TabInformacoesBasica", "Informações Básicas");
    TabFichaTecnica = Aba(this, PageControl2, "TabFichaTecnica", "Ficha Técnica");
    TabComercial = Aba(this, PageControl2, "TabComercial", "Comercial");
    tabFiscal = Aba(this, PageControl2, "tabFiscal", "Fiscal");
    tabHistoricoAlteracao = Aba(this, PageControl2, "tabHistoricoAlteracao", "Histórico Alteração");
    tabHistoricoBloqueio = Aba(this, PageControl2, "tabHistoricoBloqueio", "Histórico Bloqueio");
    // Basic data.
    CriaControles(this, TabInformacoesBasica, P,
                  {{TTipo::Edit, "edtFamilia", "CODIGO_FAMILIA", "Família"},
                   {TTipo::Text, "txtFamilia", "FAMILIA", ""},
                   {TTipo::Edit, "edtGrupoProduto", "CODIGO_GRUPO", "Grupo"},
                   {TTipo::Text, "txtGrupo", "GRUPO", ""},
                   {TTipo::Edit, "edtIdentificacao", "CODIGO_IDENTIFICACAO", "Identificação"},
                   {TTipo::Text, "txtIdentificacao", "DESCRICAO_IDENTIFICACAO", ""},
                   {TTipo::Edit, "edtMarca", "CODIGO_MARCA", "Marca"},
                   {TTipo::Text, "txtMarca", "DESCRICAO_MARCA", ""},
                   {TTipo::Edit, "edtLinha", "CODIGO_LINHA", "Linha"},
                   {TTipo::Text, "txtLinha", "DESCRICAO_LINHA", ""},
                   {TTipo::Edit, "edtUnidadeVenda", "CODIGO_UNIDADE_MEDIDA", "Unidade Venda"},
                   {TTipo::Edit, "DBEdit3", "CODIGO_UNIDADE_PESO", "Unidade Impressão Nota"},
                   {TTipo::Edit, "DBEdit5", "EMBALAGEM", "Embalagem"},
                   {TTipo::Radio, "AdrockDBRadioGroup7", "NATUREZA", "Natureza",
                    "P=Produto|S=Serviço|M=Mercadoria para Revenda"},
                   {TTipo::Edit, "DBEdit31", "OBSERVACAO", "Observação"},
                   {TTipo::Edit, "dbPesoBrt", "PESO_BRUTO", "Peso Bruto"},
                   {TTipo::Edit, "dbPesoLiq", "PESO_LIQUIDO", "Peso Líquido"},
                   {TTipo::Radio, "DBRGTipoClassificacao", "TIPO_CLASSIFICACAO", "Tipo",
                    "CCO=Tendal       |CSO=Desossa      |MIU=Miúdos       |SUB=Sub - Produto"},
                   {TTipo::Edit, "DBEdit6", "VOLUME", "Volume"},
                   {TTipo::Edit, "DBEdit7", "ID_EMBALAGEM", "Embalagem Padrão"},
                   {TTipo::Edit, "dbEspecie", "ESPECIE_VOLUME", "Espécie Volume"},
                   {TTipo::Check, "DBCheckBox1", "ROMANEIO_COMPOSICAO", "Por Composição Produto"},
                   {TTipo::Check, "DBCheckBox3", "CONVERTE_CAIXA", "Converte Caixa"}});
    b_unid_peso = Botao(this, TabInformacoesBasica, "b_unid_peso", "...", 220, 8 + 11 * 44 + 14);
    pgEstoque = CriaControle<TPageControl>(this, TabInformacoesBasica, "pgEstoque", 648, 0, 336, 598);
    tabEstoque = Aba(this, pgEstoque, "tabEstoque", "Estoque");
    tabConversaoUnidades = Aba(this, pgEstoque, "tabConversaoUnidades", "Conversão Unidades");
    tabCompra = Aba(this, pgEstoque, "tabCompra", "Compra");
    CriaControles(this, tabEstoque, P,
                  {{TTipo::Edit, "edtAlmoxarifado", "CODIGO_ALMOXARIFADO", "Almoxarifado Padrão"},
                   {TTipo::Text, "txtAlmoxarifado", "DESCRICAO_ALMOXARIFADO", ""},
                   {TTipo::Edit, "edtGrupoSeparacao", "ID_GRUPO_PICKING", "Grupo de Separação"},
                   {TTipo::Text, "txtGrupoSeparacao", "DESCRICAO_GRUPO_PICKING", ""}});
    CriaControles(this, tabCompra, P,
                  {{TTipo::Radio, "DBRadioGroup3", "FORMA_COMPRA", "Forma Compra ",
                    "PC=Processo de Compra|DI=Compra Direta|AM=Ambos"}});
    Painel(this, tabEstoque, "pnlBotaoEstoque", 0, 540, 330, 28);
    Painel(this, tabConversaoUnidades, "pnlBotaoConversaoUnidade", 0, 540, 330, 28);
    Painel(this, tabCompra, "pnlBotaoCompra", 0, 540, 330, 28);
    // The lookup buttons beside the code edits; the stock, conversion and
    // supplier lists (bound to their data sources by the tab) with their
    // buttons.
    for (auto [Edit, Nome] : std::initializer_list<std::pair<const char*, const char*>>{
             {"edtFamilia", "b_familia"}, {"edtGrupoProduto", "b_grupo"}, {"edtIdentificacao", "b_identificacao"},
             {"edtMarca", "b_marca"}, {"edtLinha", "b_linha"}, {"edtUnidadeVenda", "b_und"},
             {"edtAlmoxarifado", "b_almoxarifado"}, {"edtGrupoSeparacao", "b_GrupoSeparacao"}}) {
        auto* e = Achado<TDBEdit>(this, Edit);
        Botao(this, e->Parent(), Nome, "...", e->Left() + e->Width() + 4, e->Top())->SetWidth(22);
    }
    auto* GrupoAlmoxarifados = CriaControle<TGroupBox>(this, tabEstoque, "GroupBox6", 0, 184, 330, 352);
    GrupoAlmoxarifados->SetCaption("Almoxarifados");
    // Below the purchase form's group, down to the buttons.
    const int TopoFornecedores = Achado<TControl>(this, "DBRadioGroup3")->Top() + Achado<TControl>(this, "DBRadioGroup3")->Height() + 4;
    auto* GrupoFornecedores =
        CriaControle<TGroupBox>(this, tabCompra, "GroupBox7", 0, TopoFornecedores, 330, 536 - TopoFornecedores);
    GrupoFornecedores->SetCaption("Fornecedores");
    for (auto [Pai, Grade, Visao, Colunas] :
         std::initializer_list<std::tuple<TWinControl*, const char*, const char*, const char*>>{
             {GrupoAlmoxarifados, "cxGrid1", "cxGridDBTableViewEnderecamento",
              "CODIGO_ALMOXARIFADO=Almoxarifado|NOME=Descrição|ATIVADO=Ativo|CODIGO_EMPRESA=Empresa|"
              "ENDERECAMENTO=Endereçamento|CODIGO_UNIDADE_MEDIDA=Und|ESTOQUE_MINIMO=Estoque Mínimo|"
              "ESTOQUE_MAXIMO=Estoque Máximo"},
             {tabConversaoUnidades, "grdUnidadeMedida", "grdUnidadeMedidaDBTableView1",
              "UNIDADE_MEDIDA=Unidade Compra|FATOR_CONVERSAO=Fator Conversão|DESCRICAO_DEFAULT=Padrão"},
             {GrupoFornecedores, "grdMaterialFornecedor", "grdMaterialFornecedorDBTableView1",
              "CODIGO_FORNECEDOR=Fornecedor|RAZAO_SOCIAL_FORNECEDOR=Razão Social|"
              "CODIGO_MATERIAL_FORNECEDOR=Cod. Fabricante|DESCRICAO=Descrição Material Fornecedor|"
              "CODIGO_UNIDADE_MEDIDA=Und"}}) {
        // A page is as large as its page control's client area.
        int w = Pai->Width(), h = Pai->Height();
        if (auto* Pagina = dynamic_cast<TTabSheet*>(Pai); Pagina && Pagina->PageControl()) {
            w = Pagina->PageControl()->Width() - 8;
            h = Pagina->PageControl()->Height() - 32;
        }
        auto* g = CriaControle<TcxGrid>(this, Pai, Grade, 4, 16, w - 8, h - (Pai == tabConversaoUnidades ? 60 : 20));
        TcxGridLevel* Nivel = g->Levels().Add();
        Nivel->SetName(std::string(Grade) + "Level1");
        auto* v = g->CreateView<TcxGridDBTableView>();
        v->SetName(Visao);
        Nivel->SetGridView(v);
        v->OptionsView().SetGroupByBox(false);
        for (const std::string& Coluna : Partes(Colunas, '|')) {
            const auto Igual = Coluna.find('=');
            TcxGridColumn* c = v->CreateColumn();
            c->DataBinding().SetFieldName(Coluna.substr(0, Igual));
            c->SetCaption(Coluna.substr(Igual + 1));
            c->Options().SetEditing(false);
        }
    }
    int xBotao = 4;
    for (auto [Pai, Nome, Caption, Dica] :
         std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
             {"pnlBotaoEstoque", "btnAdicionaAlmoxarifado", "Adiciona", "Inclui Almoxarifado"},
             {"pnlBotaoEstoque", "btnModificaAlmoxarifado", "Modifica", "Modifica Almoxarifado"},
             {"pnlBotaoEstoque", "btnExcluiAlmoxarifado", "Exclui", "Excluir Almoxarifado"},
             {"pnlBotaoConversaoUnidade", "btnAdicionaConversaoUnidades", "Adiciona", "Adiciona Conversão Unidades"},
             {"pnlBotaoConversaoUnidade", "btnModificaConversaoUnidades", "Modifica", "Modifica Conversão Unidades"},
             {"pnlBotaoConversaoUnidade", "btnExcluiConversaoUnidades", "Exclui", "Exclui Conversão Unidades"},
             {"pnlBotaoCompra", "btnAdicionaMaterialFornecedor", "Adiciona", "Adiciona Fornecedor"},
             {"pnlBotaoCompra", "btnAlterarMaterialFornecedor", "Altera", "Altera Fornecedor"},
             {"pnlBotaoCompra", "btnExcluirMaterialFornecedor", "Exclui", "Hint Exclui Fornecedor"}}) {
        auto* b = Botao(this, Achado<TPanel>(this, Pai), Nome, Caption, xBotao, 3);
        b->SetHint(Dica);
        b->SetShowHint(true);
        xBotao = xBotao == 212 ? 4 : xBotao + 104;
    }

    // Technical sheet.
    pgFichaTecnica = CriaControle<TPageControl>(this, TabFichaTecnica, "pgFichaTecnica", 0, 0, 984, 598);
    TabGeral = Aba(this, pgFichaTecnica, "TabGeral", "Geral");
    tabInsumos = Aba(this, pgFichaTecnica, "tabInsumos", "Insumos");
    TabIdiomas = Aba(this, pgFichaTecnica, "TabIdiomas", "Idiomas");
    for (const char* Nome : {"tabPadraoMicrobiologico", "tabCaracteristicasQualidade", "TabSheet19",
                             "tabCaracteristicasProduto", "tabFichaEmbalagemPrimaria", "tabFichaEmbalagemSecundaria"})
        Aba(this, pgFichaTecnica, Nome, Nome);
    Achado<TTabSheet>(this, "tabPadraoMicrobiologico")->SetCaption("Padrão Microbiológico");
    Achado<TTabSheet>(this, "tabCaracteristicasQualidade")->SetCaption("Características Qualidade");
    Achado<TTabSheet>(this, "TabSheet19")->SetCaption("Tabela Nutricional");
    Achado<TTabSheet>(this, "tabCaracteristicasProduto")->SetCaption("Características Produto");
    Achado<TTabSheet>(this, "tabFichaEmbalagemPrimaria")->SetCaption("Embalagem Primária");
    Achado<TTabSheet>(this, "tabFichaEmbalagemSecundaria")->SetCaption("Embalagem Secundária");
    for (const char* Nome : {"pnlBotaoIdiomas"}) Painel(this, TabIdiomas, Nome, 0, 540, 980, 28);
    Painel(this, Achado<TTabSheet>(this, "tabPadraoMicrobiologico"), "pnlBotaoMicrobiologio", 0, 540, 980, 28);
    Painel(this, Achado<TTabSheet>(this, "tabCaracteristicasQualidade"), "pnlBotaoQualidade", 0, 540, 980, 28);
    Painel(this, Achado<TTabSheet>(this, "TabSheet19"), "pnlBotaoTabelaNutricional", 0, 540, 980, 28);
    auto* PaginaProduto = Achado<TTabSheet>(this, "tabCaracteristicasProduto");
    Painel(this, PaginaProduto, "pnlBotaoProduto", 0, 540, 980, 28);
    btnAbrirFotoProduto = Botao(this, PaginaProduto, "btnAbrirFotoProduto", "Abrir Foto", 8, 8);
    auto* PaginaPrimaria = Achado<TTabSheet>(this, "tabFichaEmbalagemPrimaria");
    Painel(this, PaginaPrimaria, "pnlBotaoEmbalagemPrimaria", 0, 540, 980, 28);
    btnAbrirFotoEmbalagemPrimaria = Botao(this, PaginaPrimaria, "btnAbrirFotoEmbalagemPrimaria", "Abrir Foto", 8, 8);
    auto* PaginaSecundaria = Achado<TTabSheet>(this, "tabFichaEmbalagemSecundaria");
    Painel(this, PaginaSecundaria, "pnlBotaoEmbalagemSecundaria", 0, 540, 980, 28);
    btnAbrirFotoEmbalagemSecundaria =
        Botao(this, PaginaSecundaria, "btnAbrirFotoEmbalagemSecundaria", "Abrir Foto", 8, 8);
    lblNomeDocumento = CriaControle<TLabel>(this, tabInsumos, "lblNomeDocumento", 8, 540, 400, 13);

    // General technical page: the top panel of general technical data with
    // the movement kinds, then its inner pages.
    auto* Panel15 = Painel(this, TabGeral, "Panel15", 0, 0, 980, 252);
    // Places the named controls (and their labels) side by side in rows as
    // wide as the panel: each in its place of Largura pixels, a radio group
    // with its items in Colunas columns, a row as tall as its tallest.
    struct TLugar {
        const char* Nome;
        int Largura;
        int Colunas = 0;
    };
    // The Tab key follows the places, row by row.
    auto Dispoe = [this](TWinControl* Painel, std::initializer_list<TLugar> Lugares) {
        int x = 8, y = 8, Alto = 0, Ordem = 0;
        for (const TLugar& l : Lugares) {
            auto* c = Achado<TControl>(this, l.Nome);
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->SetTabOrder(Ordem++);
            auto* Rotulo = dynamic_cast<TLabel*>(FindComponent(std::string("lbl_") + l.Nome));
            if (auto* g = dynamic_cast<TcxDBRadioGroup*>(c)) {
                const int Itens = g->Properties().Items().Count();
                g->Properties().SetColumns(std::max(1, l.Colunas));
                g->SetHeight(AlturaGrupo(Itens, std::max(1, l.Colunas)) - (l.Colunas > 1 ? 2 : 0));
            }
            // A check box without a label stands on the line of the
            // labelled controls beside it.
            const int Desce = !Rotulo && dynamic_cast<TCheckBox*>(c) ? 16 : 0;
            const int h = (Rotulo ? 14 : Desce) + c->Height();
            if (x > 8 && x + l.Largura > Painel->Width() - 8) {
                x = 8;
                y += Alto + 6;
                Alto = 0;
            }
            if (Rotulo) {
                Rotulo->SetBounds(x, y, l.Largura - 8, 13);
                c->SetLeft(x);
                c->SetTop(y + 14);
            } else {
                c->SetLeft(x);
                c->SetTop(y + Desce);
            }
            c->SetWidth(std::min(c->Width(), l.Largura - 12));
            if (dynamic_cast<TcxDBRadioGroup*>(c)) c->SetWidth(l.Largura - 12);
            Alto = std::max(Alto, h);
            x += l.Largura;
        }
    };
    // A lookup button and the description beside a code edit.
    auto Pesquisa = [this](const char* Edit, const char* NomeBotao, const char* NomeTexto, const char* Campo) {
        auto* e = Achado<TControl>(this, Edit);
        e->SetWidth(70);
        auto* b = Botao(this, e->Parent(), NomeBotao, "...", e->Left() + 72, e->Top());
        b->SetWidth(22);
        if (!NomeTexto) return;
        auto* t = CriaControle<TDBText>(this, e->Parent(), NomeTexto, e->Left() + 98, e->Top() + 3, 160, 17);
        t->SetDataSource(lista_->DSQ_Produto);
        t->SetDataField(Campo);
    };
    CriaControles(this, Panel15, P,
                  {{TTipo::Edit, "DBEdit35", "TEMPERATURA_CONSERVACAO", "Temperatura Conservação"},
                   {TTipo::Edit, "DBEdit42", "TEMPO_INCUBACAO", "Bloqueio Produção (hs)"},
                   {TTipo::Edit, "DBEdit18", "CPE", "CPE"},
                   {TTipo::Radio, "cxDBRadioGroup1", "CALCULA_VALIDADE_SOBRE", "Calcula Data Validade com base na",
                    "E=Data Produção|A=Data Abate"},
                   {TTipo::Edit, "DBEdit25", "CODIGO_INSPECAO", "Grupo SIF"},
                   {TTipo::Edit, "edtCategoriaSIF", "ID_CATEGORIA_SIF", "Categoria SIF"},
                   {TTipo::Radio, "grbSexo", "SEXO", "Sexo", "M=Macho|F=Fêmea|S=Sem Sexo"},
                   {TTipo::Radio, "grbMovimentacaoProduto", "FORMA_MOVIMENTACAO", "",
                    "C=Com Código de Barras|S=Sem Código de Barras|L=Agrupar por Lote"},
                   {TTipo::Check, "DBCheckBox13", "UTILIZA_PRE_PESAGEM", "Utiliza Pré-Pesagem"},
                   {TTipo::Text, "DBText1", "NUMERO_REVISAO", "Número Revisão"},
                   {TTipo::Text, "DBText4", "DATA_REVISAO", "Data Revisão"}});
    grbMovimentacaoProduto = Achado<TcxDBRadioGroup>(this, "grbMovimentacaoProduto");
    // A labelled data control of the product on Pai.
    auto Rotulado = [this, P](auto* Controle, TWinControl* Pai, const char* Caption, const char* Campo) {
        auto* Rotulo = CriaControle<TLabel>(this, Pai, "lbl_" + Controle->Name(), Controle->Left(), Controle->Top() - 14,
                                            200, 13);
        Rotulo->SetCaption(Caption);
        Rotulo->SetFocusControl(Controle);
        Controle->SetDataSource(P);
        Controle->SetDataField(Campo);
        return Controle;
    };
    DBLookupComboBoxmoviment =
        Rotulado(CriaControle<TDBLookupComboBox>(this, Panel15, "DBLookupComboBoxmoviment", 640, 22, 200, 21), Panel15,
                 "Movimentação Produto", "MOVIMENTACAO_PRODUCAO");
    cxDBSpinEdit1 = Rotulado(CriaControle<TcxDBSpinEdit>(this, Panel15, "cxDBSpinEdit1", 860, 22, 80, 21), Panel15,
                             "Dias Validade", "DIAS_VALIDADE");
    DBLookupComboBox1 = Rotulado(CriaControle<TDBLookupComboBox>(this, Panel15, "DBLookupComboBox1", 8, 22, 200, 21),
                                 Panel15, "Tipo Conservação", "ID_TIPO_CONSERVACAO");
    Rotulado(CriaControle<TDBLookupComboBox>(this, Panel15, "DBLookupComboBoxtipolinha", 8, 22, 150, 21), Panel15,
             "Tipo de Linha", "TIPO_LINHA");
    Rotulado(CriaControle<TDBMemo>(this, Panel15, "edtInformacoesAdicionais", 8, 22, 300, 40), Panel15,
             "Informações Adicionais", "INF_ADICIONAIS_FICHA");
    Dispoe(Panel15, {{"DBLookupComboBox1", 212},
                     {"DBEdit35", 142},
                     {"DBEdit42", 142},
                     {"DBEdit18", 142},
                     {"cxDBSpinEdit1", 100},
                     {"cxDBRadioGroup1", 232, 2},
                     {"DBEdit25", 270},
                     {"edtCategoriaSIF", 270},
                     {"grbSexo", 270, 3},
                     {"DBLookupComboBoxmoviment", 212},
                     {"grbMovimentacaoProduto", 180, 1},
                     {"DBLookupComboBoxtipolinha", 162},
                     {"DBCheckBox13", 170},
                     {"edtInformacoesAdicionais", 312},
                     {"DBText1", 142},
                     {"DBText4", 142}});
    Pesquisa("DBEdit25", "btnGrupoSIF", "txtGrupoSIF", "DESCRICAO_CERTIFICADO_INSPECAO");
    Pesquisa("edtCategoriaSIF", "btnCategoriaSIF", "txtCategoriaSIF", "DESCRICAO_CATEGORIA_SIF");

    pgMovimentacao = CriaControle<TPageControl>(this, TabGeral, "pgMovimentacao", 0, 252, 980, 316);
    auto* tabTaras = Aba(this, pgMovimentacao, "tabTaras", "Taras");
    auto* tabEmbalagem = Aba(this, pgMovimentacao, "tabEmbalagem", "Peças/Embalagem");
    auto* tabPeso = Aba(this, pgMovimentacao, "tabPeso", "Peso");
    auto* tabEtiquetas = Aba(this, pgMovimentacao, "tabEtiquetas", "Etiquetas");
    auto* tabEstocagem = Aba(this, pgMovimentacao, "tabEstocagem", "Estocagem");
    auto* tabRend = Aba(this, pgMovimentacao, "tabRend", "Rendimento");
    auto* tabRegistroRotulo = Aba(this, pgMovimentacao, "tabRegistroRotulo", "Registro Rótulo");
    tabMovimentacao = Aba(this, pgMovimentacao, "tabMovimentacao", "Movimentação");
    auto Grupo = [this](TWinControl* Pai, const char* Nome, const char* Caption, int x, int w) {
        // As tall as the page under the tabs allows.
        auto* g = CriaControle<TGroupBox>(this, Pai, Nome, x, 4, w, std::min(300, pgMovimentacao->Height() - 40));
        g->SetCaption(Caption);
        return g;
    };
    // Tares.
    CriaControles(this, Grupo(tabTaras, "grbEmbalagemPrimaria", " Embalagem Primária", 4, 200), P,
                  {{TTipo::Edit, "DBEdit13", "EMBALAGEM_COLETIVA", "Coletiva"},
                   {TTipo::Edit, "DBEdit12", "EMBALAGEM_INDIVIDUAL", "Individual"}});
    CriaControles(this, Grupo(tabTaras, "grbTaraTerciaria", "Tara Terciária", 210, 330), P,
                  {{TTipo::Edit, "DBEdit38", "TARA_CARRETILHA", "Carretilha"},
                   {TTipo::Edit, "edtTaraVara", "TARA_VARA", "Vara"},
                   {TTipo::Edit, "edtBalancim", "TARA_BALANCIM", "Balancim"},
                   {TTipo::Check, "dbCkGancheira", "UTILIZA_GANCHEIRA", "Gancheira"},
                   {TTipo::Edit, "dbTaraGancheira", "TARA_GANCHEIRA", "Tara Gancheira"},
                   {TTipo::Check, "chkUtilizaRecipienteIndustrial", "UTILIZA_RECIPIENTE_INDUSTRIAL",
                    "Utiliza Recipiente Industrial"}});
    Achado<TControl>(this, "dbCkGancheira")
        ->SetHint("Marcar esse campo caso o produto seja pesado em Gancheira.\n(Caso não informe o peso, irá pegar a "
                  "parametrização dos parâmetros de produção)");
    Achado<TControl>(this, "chkUtilizaRecipienteIndustrial")
        ->SetHint("Após marcar este campo o Sistema habilita para informar o recipiente industrial nas pesagens de "
                  "produção");
    // The packaging weight edit is described with the basic data; it lives
    // on this page.
    auto* EmbalagemSecundaria = Grupo(tabTaras, "grbEmbalagemSecundaria", "Embalagem Secundária", 550, 400);
    for (const char* Nome : {"lbl_DBEdit7", "DBEdit7"}) Achado<TControl>(this, Nome)->SetParent(EmbalagemSecundaria);
    Achado<TLabel>(this, "lbl_DBEdit7")->SetCaption("Peso Embalagem");
    Achado<TControl>(this, "lbl_DBEdit7")->SetBounds(8, 16, 200, 13);
    Achado<TControl>(this, "DBEdit7")->SetBounds(8, 30, 70, 21);
    b_embalagem = Botao(this, EmbalagemSecundaria, "b_embalagem", "...", 80, 30);
    b_embalagem->SetWidth(22);
    {
        auto* t = CriaControle<TDBText>(this, EmbalagemSecundaria, "txtPesoEmbalagem", 106, 33, 280, 17);
        t->SetDataSource(P);
        t->SetDataField("DESCRICAO_PESO_EMBALAGEM");
    }
    // Pieces and packaging.
    CriaControles(this, tabEmbalagem, P,
                  {{TTipo::Edit, "cxDBSpinEdit2", "QUANTIDADE_CAIXA_PALLET", "Qtd Caixa/Pç por Pallet/Gancheira"},
                   {TTipo::Edit, "AdrockDBSpinEdit1", "FATOR_RASTREABILIDADE_DESOSSA", "Fator Peças Rastreabilidade"},
                   {TTipo::Edit, "DBEdit26", "QUANTIDADE_EMBALAGEM", "Qde Peças Embalagem"}});
    Rotulado(CriaControle<TDBLookupComboBox>(this, tabEmbalagem, "cmbTipoEmbalagem", 8, 22 + 4 * 44, 200, 21),
             tabEmbalagem, "Tipo Embalagem Primária", "ID_TIPO_EMBALAGEM_PRIMARIA");
    CriaControles(this, Grupo(tabEmbalagem, "grbLimitePecas", "Limite de Peças por Embalagem", 330, 200), P,
                  {{TTipo::Edit, "DBEdit39", "QUANTIDADE_MINIMA_PECAS", "Qtde. Mínima"},
                   {TTipo::Edit, "DBEdit40", "QUANTIDADE_MAXIMA_PECAS", "Qtde. Máxima"}});
    CriaControles(this, Grupo(tabEmbalagem, "grbClassificacaoPeso", "Classificação de Peso por Peça", 540, 200), P,
                  {{TTipo::Edit, "DBEdit15", "PESO_PECA_MINIMO", "Mínima"},
                   {TTipo::Edit, "DBEdit17", "PESO_PECA_MAXIMO", "Máxima"}});
    // Weight.
    CriaControles(this, Grupo(tabPeso, "grbLimitePeso", "Limite Peso", 4, 200), P,
                  {{TTipo::Edit, "DBEditPesoMinimo", "LIMITE_PESO_MINIMO", "Mínimo (Kg)"},
                   {TTipo::Edit, "DBEditPesoMaximo", "LIMITE_PESO_MAXIMO", "Máximo (Kg)"}});
    CriaControles(this, Grupo(tabPeso, "grbPesoPadrao", "Peso Padrão", 210, 330), P,
                  {{TTipo::Check, "cbxPesoPadrao", "PERMITE_PESO_PADRAO", "Permite Peso Padrão"},
                   {TTipo::Radio, "cxgTipoPeso", "TIPO_PESO_PADRAO", "", "A=Peso Automático|V=Peso Variável"},
                   {TTipo::Edit, "dbeVariacaoMin", "VARIACAO_PESO_PADRAO_MINIMO", "Variação Mínima (Kg)"},
                   {TTipo::Edit, "dbeVariacaoMax", "VARIACAO_PESO_PADRAO_MAXIMO", "Variação Máxima (Kg)"}});
    // Labels.
    CriaControles(this, tabEtiquetas, P,
                  {{TTipo::Edit, "EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", "Layout Etiqueta Interna"},
                   {TTipo::Edit, "edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", "Layout Testeira Padrão"},
                   {TTipo::Edit, "edtTesteiraSecundaria", "ID_LAYOUT_TEST_SECUNDARIO", "Layout Testeira Secundária"},
                   {TTipo::Edit, "edtInternaSecundaria", "ID_LAYOUT_ETQ_INTERNA_SEC", "Layout Etiq. Interna Secundária"},
                   {TTipo::Edit, "edtEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET", "Layout Etiqueta Pallet"},
                   {TTipo::Edit, "edtIdioma", "ID_IDIOMA_ETIQUETA", "Idioma"},
                   {TTipo::Edit, "DBEdit34", "DESCRICAO_ETIQUETA", "Descrição Etiqueta"}});
    Pesquisa("EdtID_LAYOUT_ETQ_INTERNA", "BtnLAYOUT_ETQ_INTERNA", "txtLayoutEtqInterna", "Descricao_Layout_Etq_Interna");
    Pesquisa("edtTesteiraPadrao", "btnTesteira", "txtTesteiraPadrao", "DESCRICAO_TESTEIRA_PADRAO");
    Pesquisa("edtTesteiraSecundaria", "btnTesteiraSegundaria", "txtTesteiraSecundaria", "DESCRICAO_TESTEIRA_SECUND");
    Pesquisa("edtInternaSecundaria", "btnInternaSecundaria", "txtInternaSecundaria", "DESCRICAO_TESTEIRA_INTERNA");
    Pesquisa("edtEtiquetaPallet", "btnEtiquetaPallet", "txtEtiquetaPallet", "DESCRICAO_TESTEIRA_PALLET");
    Pesquisa("edtIdioma", "btnIdioma", "txtIdioma", "DESCRICAO_IDIOMA");
    {
        // The second column, below the description when it went there.
        auto* Descricao = Achado<TControl>(this, "DBEdit34");
        const int Abaixo = Descricao->Left() > 8 ? Descricao->Top() + Descricao->Height() + 8 : 0;
        auto* Formato = Rotulado(CriaControle<TDBComboBox>(this, tabEtiquetas, "DBComboBox1", 340, Abaixo + 22, 150, 21),
                                 tabEtiquetas, "Formato Padrão Data", "FORMATO_PADRAO_DATA");
        for (const char* Item : {"DD/MM/YYYY", "DD/MM/YY", "MM/DD/YYYY", "MM/YYYY", "YYYY/MM", "YYYY/MM/DD"})
            Formato->Items().Add(Item);
        for (const auto& [Nome, Campo, Caption, y] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, int>>{
                 {"DBCheckBox11", "EXIGE_ETIQUETA_INTERNA",
                  "Exige Conferência de Etiqueta Interna na Embalagem Secundária", 60},
                 {"dbckbxImprimirEtiquetaProducao", "IMPRIMIR_ETIQUETA_PRODUCAO",
                  "Imprimir Etiqueta da Embalagem Secundária (Testeira)", 90}}) {
            auto* Caixa = CriaControle<TDBCheckBox>(this, tabEtiquetas, Nome, 340, Abaixo + y, 420, 17);
            Caixa->SetCaption(Caption);
            Caixa->SetDataSource(P);
            Caixa->SetDataField(Campo);
        }
    }
    // Storage.
    CriaControles(this, tabEstocagem, P,
                  {{TTipo::Radio, "rgApuracaoExpedicao", "APURACAO_QUANTIDADE_EXPEDIDA", "Apuração do Estoque",
                    "0=Por Etiqueta|1=Por Peças da Etiqueta"},
                   {TTipo::Check, "chkEnderecar", "ENDERECAR_AUTOMATICAMENTE", "Endereçar Automaticamente"},
                   {TTipo::Edit, "edtCamara", "CODIGO_CAMARA", "Câmara"},
                   {TTipo::Edit, "edtEnderecoAlmoxarifado", "CODIGO_ENDERECO", "Endereço"}});
    Pesquisa("edtCamara", "btnCamara", "txtCamara", "DESCRICAO_CAMARA");
    Pesquisa("edtEnderecoAlmoxarifado", "btnEnderecoAlmoxarifado", "txtEnderecoAlmoxarifado", "DESCRICAO_ENDERECO");
    // Yield.
    CriaControles(this, tabRend, P,
                  {{TTipo::Edit, "DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "Grupo Rendimento"},
                   {TTipo::Text, "txtRendimentoPadrao", "RENDIMENTO_PADRAO", "Rendimento Produção"},
                   {TTipo::Text, "txtRendimentoReprocesso", "RENDIMENTO_REPROCESSO", "Rendimento Reprocesso"},
                   {TTipo::Text, "txtFamiliaRendimento", "DESC_FAMILIA_RENDIMENTO", "Família Rendimento"},
                   {TTipo::Check, "dbCkRendComposto", "RENDIMENTO_COMPOSTO", "Rendimento Composto"},
                   {TTipo::Check, "cbPertenceVariasFamiliasRendimento", "PERTENCE_VARIAS_FAMILIAS",
                    "Pertence a Várias Famílias de Rendimento"}});
    Pesquisa("DBEdit37", "SpeedButton12", "txtGrupoRendimento", "DESCRICAO_GRUPO_RENDIMENTO");
    // Label registrations per company.
    CriaControles(this, tabRegistroRotulo, P, {{TTipo::Edit, "DBEdit4", "REGISTRO_ROTULO", "Registro Rótulo "}});
    CriaControle<TcxGrid>(this, tabRegistroRotulo, "cxgRegistroRotulo", 8, 56, 600,
                          std::min(240, pgMovimentacao->Height() - 32 - 56 - 8));
    for (const auto& [Nome, Dica, y] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"pbtNovoRotulo", "Cadastrar Novo Registro Rótulo", 56},
             {"sbtnAlteraRotulo", "Alterar Registro Rótulo", 84},
             {"sbtnExcluiRotulo", "Excluir Registro Rótulo", 112}}) {
        auto* b = Botao(this, tabRegistroRotulo, Nome, "", 616, y);
        b->SetHint(Dica);
        b->SetShowHint(true);
    }

    // Movement page with its receiving and shipping rules.
    auto* Entrada = CriaControle<TGroupBox>(this, tabMovimentacao, "grpRegrasEntrada", 0, 0, 480, 252);
    Entrada->SetCaption(" Regras de Entrada ");
    CriaControles(this, Entrada, P,
                  {{TTipo::Radio, "rgFormaRecebimento", "FORMA_RECEBIMENTO", "Forma Recebimento",
                    "EP= Etiqueta Pallet|EL= Etiqueta Lote|SE= Sem Etiqueta|EI= Etiqueta Individual (Serial)|BA= Balança"},
                   {TTipo::Check, "cbCompletarDadosEtqAposRecepcao", "UTILIZA_ATUALIZACAO_ETQ_RECP",
                    "Completar dados da etiqueta após recepção"},
                   {TTipo::Check, "cbPaletizacaoObrigatoria", "PALETIZACAO_OBRIGATORIA", "Paletização Obrigatória"},
                   {TTipo::Check, "cbImprimirEtiquetaProduto", "IMPRIMIR_ETIQUETA_PRODUTO",
                    "Imprimir Etiqueta do Produto"}});
    auto* Saida = CriaControle<TGroupBox>(this, tabMovimentacao, "grpRegrasSaida", 490, 0, 480, 252);
    Saida->SetCaption(" Regras de Saída ");
    CriaControles(this, Saida, P,
                  {{TTipo::Radio, "rgFormaExpedicao", "REGRA_SAIDA", "Forma Expedição",
                    "EL= Etiqueta Lote|EP= Etiqueta Pallet|E2= Etiqueta Prefixo2|CB= Código de Barras|MA= Manual|"
                    "CI= Codigo de Barras Individual (Serial)|BA= Balança"}});
    rgFormaRecebimento = Achado<TcxDBRadioGroup>(this, "rgFormaRecebimento");
    rgFormaExpedicao = Achado<TcxDBRadioGroup>(this, "rgFormaExpedicao");
    cbCompletarDadosEtqAposRecepcao = Achado<TDBCheckBox>(this, "cbCompletarDadosEtqAposRecepcao");
    cbPaletizacaoObrigatoria = Achado<TDBCheckBox>(this, "cbPaletizacaoObrigatoria");
    cbImprimirEtiquetaProduto = Achado<TDBCheckBox>(this, "cbImprimirEtiquetaProduto");
    // The receiving group is taller than its items need: the boxes under it move down.
    for (TControl* c : std::initializer_list<TControl*>{cbCompletarDadosEtqAposRecepcao, cbPaletizacaoObrigatoria,
                                                      cbImprimirEtiquetaProduto})
        c->SetTop(c->Top() + 140 - rgFormaRecebimento->Height());
    rgFormaRecebimento->SetHeight(140);
    rgFormaExpedicao->SetHeight(180);
    comboCodigoBarras = CriaControle<TcxDBLookupComboBox>(this, Saida, "comboCodigoBarras", 8, 200, 400, 21);
    comboSugestaoManual = CriaControle<TcxDBLookupComboBox>(this, Saida, "comboSugestaoManual", 8, 226, 400, 21);

    // Commercial.
    pgProdutosComercial = CriaControle<TPageControl>(this, TabComercial, "pgProdutosComercial", 0, 0, 984, 598);
    tabExpedicao = Aba(this, pgProdutosComercial, "tabExpedicao", "Expedição");
    Aba(this, pgProdutosComercial, "tabComposicao", "Composição");
    tabGtin = Aba(this, pgProdutosComercial, "tabGtin", "GTIN");
    Aba(this, pgProdutosComercial, "tabSimilares", "Similares");
    CriaControles(this, tabExpedicao, P,
                  {{TTipo::Check, "DBCheckBox10", "PERMITE_PEDIDO_SEM_LEITOR", "Permite Pedido Manual"},
                   {TTipo::Radio, "cxDBRadioGroupFormaPadrao", "FORMA_EXPEDICAO_PADRAO", "Forma Padrão",
                    "L=Leitor|B=Manual"},
                   {TTipo::Edit, "DBEdit2", "CODIGO_BARRA", "Código Barras Principal"}});
    Painel(this, Achado<TTabSheet>(this, "tabComposicao"), "Panel7", 0, 540, 980, 28);
    Painel(this, tabGtin, "pnlBotaoGTIN", 0, 540, 980, 28);
    Painel(this, Achado<TTabSheet>(this, "tabSimilares"), "pnlBotaoSimilares", 0, 500, 980, 28);
    Painel(this, Achado<TTabSheet>(this, "tabSimilares"), "pnlBotaoSimilaresPallet", 0, 540, 980, 28);
    criaComercial();

    // Fiscal: the header, then the invoicing, EFD, certificate and fuel pages.
    Panel14 = Painel(this, tabFiscal, "Panel14", 0, 0, 984, 192);
    PageControl1 = CriaControle<TPageControl>(this, tabFiscal, "PageControl1", 0, 192, 984, 404);
    tabFaturamento = Aba(this, PageControl1, "tabFaturamento", "Faturamento");
    tabEFD = Aba(this, PageControl1, "tabEFD", "EFD");
    tabCertificado = Aba(this, PageControl1, "tabCertificado", "Certificado e Guia de Trânsito");
    tabCombustivel = Aba(this, PageControl1, "tabCombustivel", "Combustível");
    CriaControles(this, Panel14, P,
                  {{TTipo::Edit, "DBEdit16", "CODIGO_CLASSIFICACAO_FISCAL", "Classificação Fiscal"},
                   {TTipo::Text, "DBText3", "DESCRICAO_CLASSIFICACAO", ""},
                   {TTipo::Text, "DBText11", "CODIGO_NCM", "Código NCM"},
                   {TTipo::Check, "DBCheckBox2", "DESTACA_IPI_BASE_CALCULO_ICMS", "Destaca IPI Base de Cálculo Imposto"},
                   {TTipo::Edit, "dbGrpICMS", "CODIGO_GRUPO_ICMS", "Grupo ICMS"},
                   {TTipo::Text, "DBText9", "DESCRICAO_GRUPO_ICMS", ""},
                   {TTipo::Check, "DBCheckBox4", "SUBSTITUICAO_RETENCAO", "Sustituição Tributária Retenção "},
                   {TTipo::Edit, "DBEdit10", "VALOR_UNITARIO_RETENCAO", "Valor Unitário"},
                   {TTipo::Edit, "DBEdit11", "ALIQUOTA_RETENCAO", "Alíquota"},
                   {TTipo::Check, "DBCheckBox5", "DESCONTA_DIFERENCA_ICMS", "Permite Desconto Diferença ICMS "},
                   {TTipo::Check, "cbkPapelImune", "PAPEL_IMUNE", "Papel Imune"},
                   {TTipo::Edit, "edtNumeroRecopi", "NUMERO_RECOPI", "Número RECOPI"}});
    // "Sustituição Tributária PIS/COFINS " stands in the header too.
    auto* PisCofins = dynamic_cast<TDBCheckBox*>(FindComponent("DBCheckBox3"));
    if (!PisCofins) PisCofins = CriaControle<TDBCheckBox>(this, Panel14, "DBCheckBox3", 0, 0, 300, 17);
    PisCofins->SetParent(Panel14);
    // The classification's description is longer than a column: it takes
    // the header's foot, across the columns; the box takes its place.
    {
        auto* Descricao = Achado<TControl>(this, "DBText3");
        PisCofins->SetBounds(Descricao->Left(), Descricao->Top() - 6, 300, 17);
        Descricao->SetBounds(8, Panel14->Height() - 22, Panel14->Width() - 16, 17);
    }
    PisCofins->SetCaption("Sustituição Tributária PIS/COFINS ");
    // Reached by Tab where it stands, under the classification.
    PisCofins->SetTabOrder(Achado<TWinControl>(this, "DBEdit16")->TabOrder() + 1);
    PisCofins->SetDataSource(P);
    PisCofins->SetDataField("SUBSTITUICAO_PIS_COFINS");
    // Lookup buttons beside their edits.
    auto AoLado = [this](const char* Nome, int Dx, int Dy) {
        auto* c = Achado<TControl>(this, Nome);
        return std::pair{c->Left() + Dx, c->Top() + Dy};
    };
    auto [xClassificacao, yClassificacao] = AoLado("DBEdit16", 204, 0);
    auto [xICMS, yICMS] = AoLado("dbGrpICMS", 204, 0);
    B_Classificacao = Botao(this, Panel14, "B_Classificacao", "...", xClassificacao, yClassificacao);
    B_ICMS = Botao(this, Panel14, "B_ICMS", "...", xICMS, yICMS);
    for (TSpeedButton* b : {B_Classificacao, B_ICMS}) b->SetWidth(22);
    Label15 = Achado<TLabel>(this, "lbl_DBEdit10");
    Label17 = Achado<TLabel>(this, "lbl_DBEdit11");
    auto [xPorcento, yPorcento] = AoLado("DBEdit11", 204, 3);
    Label18 = CriaControle<TLabel>(this, Panel14, "Label18", xPorcento, yPorcento, 20, 13);
    Label18->SetCaption("%");
    CriaControles(this, tabFaturamento, P,
                  {{TTipo::Edit, "DBEdit32", "DESCRICAO_FATURAMENTO", "Descrição Faturamento"},
                   {TTipo::Radio, "AdrockDBRadioGroup1", "TIPO_FRETE", "Tipo Frete", "C=Carne |S=Sebo |F=Farinha "},
                   {TTipo::Edit, "DBEdit29", "NBM", "NBM"},
                   {TTipo::Check, "DBCheckBox6", "COMESTIVEL", "Comestível"},
                   {TTipo::Check, "DBCheckBox7", "UTILIZA_PAGAMENTO_ICMS", "Utiliza Pagamento de Imposto à Vista"},
                   {TTipo::Edit, "DBEdit30", "CREDITO_PRESUMIDO", "Crédito Presumido"},
                   {TTipo::Check, "DBCheckBox9", "PRINCIPAL", "Principal"},
                   {TTipo::Edit, "DBEdit41", "CODIGO_INAC", "Código INAC "},
                   {TTipo::Edit, "DBEdit44", "HAM", "HAM"},
                   {TTipo::Edit, "DBEdit22", "DESCRICAO_MINISTERIO", "Descrição Ministerio"},
                   {TTipo::Edit, "dbAnvisa", "CODIGO_ANVISA", "ANVISA"}});
    Achado<TDBEdit>(this, "DBEdit32")->SetMaxLength(90);
    // At the top of the column after the page's last field.
    const int xTipoPeca = Achado<TControl>(this, "dbAnvisa")->Left() + 320;
    auto* RotuloTipoPeca = CriaControle<TLabel>(this, tabFaturamento, "lbl_cmbTipoPeca", xTipoPeca, 8, 200, 13);
    RotuloTipoPeca->SetCaption("Tipo Peça");
    cmbTipoPeca = CriaControle<TDBLookupComboBox>(this, tabFaturamento, "cmbTipoPeca", xTipoPeca, 22, 200, 21);
    cmbTipoPeca->SetDataSource(P);
    cmbTipoPeca->SetDataField("TIPO_PECA");
    RotuloTipoPeca->SetFocusControl(cmbTipoPeca);
    CriaControles(this, tabEFD, P,
                  {{TTipo::Edit, "edtEFDTipo", "CODIGO_TIPO_EFD", "Tipo"},
                   {TTipo::Text, "txtEFDTipo", "DESC_TIPO_EFD", ""},
                   {TTipo::Edit, "edtEFDGenero", "CODIGO_GENERO", "Gênero"},
                   {TTipo::Text, "txtEFDGenero", "DESC_GENERO", ""},
                   {TTipo::Edit, "edtEFDClassificacao", "CODIGO_CLASSIFICACAO", "Classificação"},
                   {TTipo::Text, "txtEFDClassificacao", "DESC_CLASSIFICACAO", ""},
                   {TTipo::Edit, "edtEFDCodigoEX", "CODIGO_EX_IPI", "Código EX"},
                   {TTipo::Edit, "edtEFDCodigoServico", "CODIGO_LST", "Código do Serviço"},
                   {TTipo::Edit, "edtEFDAliquotaICMS", "ALIQUOTA_ICMS_INTERNO", "Alíquota ICMS"}});
    btnEFDTipo = Botao(this, tabEFD, "btnEFDTipo", "...", 212, 22);
    btnEFDGenero = Botao(this, tabEFD, "btnEFDGenero", "...", 212, 8 + 2 * 44 + 14);
    btnEFDClassificacao = Botao(this, tabEFD, "btnEFDClassificacao", "...", 212, 8 + 4 * 44 + 14);
    for (TSpeedButton* b : {btnEFDTipo, btnEFDGenero, btnEFDClassificacao}) b->SetWidth(22);
    {
        auto [x, y] = AoLado("edtEFDAliquotaICMS", 204, 3);
        CriaControle<TLabel>(this, tabEFD, "lblAliquotaICMS", x, y, 20, 13)->SetCaption("%");
    }
    Panel4 = Painel(this, tabCertificado, "Panel4", 0, 0, 980, 48);
    CriaControles(this, Panel4, P,
                  {{TTipo::Edit, "DBEdit27", "DESCRICAO_CERTIFICADO", "Descrição Certificado"}});
    // The list down to the buttons at the page's foot.
    const int PeCertificado = PageControl1->Height() - 32 - 28;
    cxGridCertificado =
        CriaControle<TcxGrid>(this, tabCertificado, "cxGridCertificado", 0, 48, 980, std::min(440, PeCertificado - 50));
    auto* PainelCertificado =
        Painel(this, tabCertificado, "pnlBotaoCertificadoGuiaTransito", 0, std::min(490, PeCertificado), 980, 28);
    btnAddCertificado = Botao(this, PainelCertificado, "btnAddCertificado", "Adicionar", 4, 3);
    btnAlteraCertificado = Botao(this, PainelCertificado, "btnAlteraCertificado", "Alterar", 98, 3);
    btnExcluiCertificado = Botao(this, PainelCertificado, "btnExcluiCertificado", "Excluir", 192, 3);
    CriaControles(this, tabCombustivel, P,
                  {{TTipo::Edit, "DBEditANP", "CODIGO_PRODUTO_ANP", "Código ANP"},
                   {TTipo::Edit, "edtDescricaoProdutoANP", "DESCRICAO_PRODUTO_ANP", "Descrição ANP"},
                   {TTipo::Edit, "edtPercGasNatural", "ANP_Percentual_MixGN", "Percentual de Gás Natural p/ GLP"}});

    // Change history: the period, the search button and the grid.
    auto* PainelPeriodo = Painel(this, tabHistoricoAlteracao, "pnlPeriodoHistorico", 0, 0, 984, 48);
    CriaControle<TLabel>(this, PainelPeriodo, "lblDataInicial", 8, 6, 100, 13)->SetCaption("Data Inicial");
    dedtDataInicial = CriaControle<TcxDateEdit>(this, PainelPeriodo, "dedtDataInicial", 8, 20, 100, 21);
    CriaControle<TLabel>(this, PainelPeriodo, "lblDataFinal", 116, 6, 100, 13)->SetCaption("Data Final");
    dedtDataFinal = CriaControle<TcxDateEdit>(this, PainelPeriodo, "dedtDataFinal", 116, 20, 100, 21);
    b_executa = Botao(this, PainelPeriodo, "b_executa", "Pesquisar", 224, 19);
    b_executa->SetHint("Pesquisar");
    b_executa->SetShowHint(true);
    grdHistorico = CriaControle<TcxGrid>(this, tabHistoricoAlteracao, "grdHistorico", 0, 48, 984, 520);

    // Blocking history.
    cxGridBloqueio = CriaControle<TcxGrid>(this, tabHistoricoBloqueio, "cxGridBloqueio", 0, 0, 984, 568);

    PageControl2->SetActivePage(TabInformacoesBasica);
    pgFichaTecnica->SetActivePage(TabGeral);
    pgProdutosComercial->SetActivePage(tabExpedicao);
    pgEstoque->SetActivePage(tabEstoque);
    pgMovimentacao->SetActivePage(tabTaras);
    PageControl1->SetActivePage(tabFaturamento);

    DBEdit2 = Achado<TDBEdit>(this, "DBEdit2");
    DBEdit3 = Achado<TDBEdit>(this, "DBEdit3");
    DBRGTipoClassificacao = Achado<TcxDBRadioGroup>(this, "DBRGTipoClassificacao");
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

    criaDescricao();

    DBLookupComboBoxmoviment->OnCloseUp = UI_METHOD(DBLookupComboBoxmovimentCloseUp);
    grbMovimentacaoProduto->Properties().OnEditValueChanged = UI_METHOD(grbMovimentacaoProdutoPropertiesEditValueChanged);
    rgFormaRecebimento->Properties().OnChange = UI_METHOD(rgFormaRecebimentoPropertiesChange);
    rgFormaExpedicao->Properties().OnChange = UI_METHOD(rgFormaExpedicaoPropertiesChange);
    cbPaletizacaoObrigatoria->OnClick = UI_METHOD(cbPaletizacaoObrigatoriaClick);
    pgMovimentacao->OnChange = UI_METHOD(pgMovimentacaoChange);
    comboCodigoBarras->Properties().OnInitPopup = UI_METHOD(comboCodigoBarrasPropertiesInitPopup);
    OnDestroy = UI_METHOD(FormDestroy);
    EnvioProduto = EnvioProdutoPadrao;

    // Each tab connects its own handlers.
    ligaBasico();

    ligaComercial();

    ligaFiscal();

    ligaTecnico();

    ligaInsumos();

    ligaIdiomas();

    criaMenus();
}

TF_ProdutosDetalhe::~TF_ProdutosDetalhe() = default;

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
    const auto C = Partes(Colunas, ','), K = Partes(Chaves, ',');
    std::string Insere = "insert " + std::string(Etiqueta) + " into " + Tabela + "\n  (", Valores, Altera, Onde;
    for (size_t i = 0; i < C.size(); ++i) {
        Insere += (i ? ", " : "") + C[i];
        Valores += (i ? ", :" : ":") + C[i];
        Altera += (i ? ",\n  " : "  ") + C[i] + " = :" + C[i];
    }
    for (size_t i = 0; i < K.size(); ++i) Onde += (i ? "\n  and " : "  ") + K[i] + " = :OLD_" + K[i];
    auto* U = new db::TUpdateSQL(this);
    U->SetName(Q->Name() == "qryTemplate" ? std::string("updTemplate") : "Upd_" + Q->Name().substr(2));
    U->InsertSQL().SetText(Insere + ")\nvalues\n  (" + Valores + ")");
    U->ModifySQL().SetText("update " + std::string(Etiqueta) + " " + Tabela + "\nset\n" + Altera + "\nwhere\n" + Onde);
    U->DeleteSQL().SetText("delete " + std::string(Etiqueta) + " from " + Tabela + "\nwhere\n" + Onde);
    Q->SetUpdateObject(U);
    return U;
}

void TF_ProdutosDetalhe::criaDescricao() {
    const char* T = "/*PRG# 1737*/";
    const char* M = "/*PRG# 1733*/";
    Q_Composicao = Filha("Q_Composicao",
                         "SELECT /*PRG# 1737*/ C.*, P.CODIGO_PRODUTO, P.DESCRICAO, A.NOME\n"
                         "  FROM ZEPRA_VEN.COMPOSICAO C, ZEPRA_VEN.PRODUTO P, ZEPRA_MAT.ALMOXARIFADO A\n"
                         " WHERE C.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                         "   AND C.SEQUENCIAL_PRODUTO_FILHO = P.SEQUENCIAL_PRODUTO\n"
                         "   AND C.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO");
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
    Atualizacao(Q_Grupo_Produto, "ZEPRA_VEN.GRUPO_PRODUTO", "ID_GRUPO_PRODUTO",
                "ID_GRUPO_PRODUTO,SEQUENCIAL_PRODUTO,PRODUTO_SUBSTITUIDO", T)
        ->ModifySQL()
        .Clear();
    Q_Similar_Pallet = Filha("Q_Similar_Pallet",
                             "SELECT /*PRG# 1737*/ S.*, P.CODIGO_PRODUTO CODIGO_PRODUTO_FILHO, P.DESCRICAO PRODUTO_FILHO\n"
                             "  FROM ZEPRA_VEN.PRODUTO_SIMILAR_PALLET S, ZEPRA_VEN.PRODUTO P\n"
                             " WHERE P.SEQUENCIAL_PRODUTO(+) = S.SEQUENCIAL_PRODUTO_FILHO\n"
                             "   AND S.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                             " ORDER BY S.ID_PRODUTO_SIMILAR_PALLET",
                             false);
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
    Atualizacao(Q_Enderecamento, "ZEPRA_MAT.ESTOQUE", "CODIGO_ALMOXARIFADO,CODIGO_MATERIAL",
                "CODIGO_ALMOXARIFADO,CODIGO_MATERIAL,ID_ENDERECO_ALMOXARIFADO,CODIGO_UNIDADE_MEDIDA,ESTOQUE_MINIMO,"
                "ESTOQUE_MAXIMO,ATIVO,CODIGO_IDENTIFICACAO,XYZ",
                M);
    Q_Conversao_Unidade = Filha("Q_Conversao_Unidade",
                                "SELECT V.CODIGO_MATERIAL, V.UNIDADE_MEDIDA_CONVERSAO, V.UNIDADE_MEDIDA, "
                                "V.FATOR_CONVERSAO, V.UNIDADE_DEFAULT, V.DESCRICAO_DEFAULT FROM "
                                "ZEPRA_MAT.V_CONVERSAO_UNIDADE V WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    Atualizacao(Q_Conversao_Unidade, "ZEPRA_MAT.CONVERSAO_UNIDADE", "CODIGO_MATERIAL,UNIDADE_MEDIDA_CONVERSAO",
                "CODIGO_MATERIAL,UNIDADE_MEDIDA_CONVERSAO,FATOR_CONVERSAO,UNIDADE_DEFAULT", M)
        ->InsertSQL()
        .SetText("insert /*PRG# 1733*/ into ZEPRA_MAT.CONVERSAO_UNIDADE\n  (CODIGO_MATERIAL, "
                 "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)\nvalues\n  (:CODIGO_MATERIAL, "
                 ":UNIDADE_MEDIDA_CONVERSAO, NVL(:FATOR_CONVERSAO, 0), NVL(:UNIDADE_DEFAULT, 0))");
    Q_Fornecimento = Filha("Q_Fornecimento",
                           "SELECT V.* FROM ZEPRA_MAT.V_MATERIAL_FORNECEDOR V WHERE V.CODIGO_MATERIAL = :CODIGO_MATERIAL");
    Atualizacao(Q_Fornecimento, "ZEPRA_MAT.MATERIAL_FORNECEDOR", "SEQUENCIAL_MATERIAL_FORNECEDOR",
                "SEQUENCIAL_MATERIAL_FORNECEDOR,CODIGO_FORNECEDOR,CODIGO_MATERIAL,DESCRICAO,CODIGO_UNIDADE_MEDIDA,"
                "CODIGO_MATERIAL_FORNECEDOR,CATEGORIA,SUBCATEGORIA,GRUPO,SUBGRUPO",
                M);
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
    Q_TipoEmbalagem = Filha("Q_TipoEmbalagem",
                            "SELECT /*PRG# 1733*/ T.* FROM ZEPRA_MAT.TIPO_EMBALAGEM T ORDER BY 1", false);
    Q_Tipo_Conservacao = Filha("Q_Tipo_Conservacao",
                               "SELECT /*PRG# 1737*/ T.ID_TIPO_CONSERVACAO, T.DESCRICAO FROM ZEPRA_VEN.TIPO_CONSERVACAO T "
                               "ORDER BY T.DESCRICAO",
                               false);
    DBLookupComboBox1->SetListSource(Achado<db::TDataSource>(this, "DS_Tipo_Conservacao"));
    DBLookupComboBox1->SetKeyField("ID_TIPO_CONSERVACAO");
    DBLookupComboBox1->SetListField("DESCRICAO");
    Q_movimentacao = Filha("Q_movimentacao",
                           "SELECT 'M' CODIGO, 'Manual' DESCRICAO FROM DUAL UNION ALL SELECT 'A', 'Automático' FROM DUAL",
                           false);
    DBLookupComboBoxmoviment->SetListSource(Achado<db::TDataSource>(this, "DS_movimentacao"));
    DBLookupComboBoxmoviment->SetKeyField("CODIGO");
    DBLookupComboBoxmoviment->SetListField("DESCRICAO");
    Q_Tipolinha = Filha("Q_Tipolinha",
                        "SELECT 0 CODIGO, 'Automático' DESCRICAO FROM DUAL UNION ALL SELECT 1, 'Manual' FROM DUAL",
                        false);
    Q_PadraoCodBar = Filha("Q_PadraoCodBar",
                           "select /*PRG# 1737*/ decode(e.padrao, '8', 'GTIN-8', '12', 'GTIN-12', '13', 'GTIN-13', '14', "
                           "'GTIN-14', 'Uso Interno') DESCRICAO_PADRAO, e.ID_PRODUTO_EAN, e.codigo_ean, e.codigo_empresa "
                           "EMPRESA from zepra_ven.produto_ean e where e.sequencial_produto = :sequencial_produto and "
                           "e.padrao <> 'UI' order by e.id_produto_ean",
                           false);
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
    comboSugestaoManual->Properties().SetListSource(Achado<db::TDataSource>(this, "DS_SugestaoRegraSaidaManual"));
    comboSugestaoManual->Properties().SetKeyFieldNames("ID");
    comboSugestaoManual->Properties().SetListFieldNames("DESCRIAO");
    comboSugestaoManual->DataBinding().SetDataSource(lista_->DSQ_Produto);
    comboSugestaoManual->DataBinding().SetDataField("SUGESTAO_REGRA_SAIDA_MANUAL");
}

// ---- Creation, show, close ---------------------------------------------------------

void TF_ProdutosDetalhe::FormCreate(TObject* Sender) {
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

std::vector<TComponent*> TF_ProdutosDetalhe::SubFormularios() const {
    return {F_ProdutosDetalheComposicaoProduto, F_ProdutosDetalheDescricao, F_ProdutosDetalheComposicaoCertificado,
            F_ProdutosDetalheTabelaNutricional, F_ProdutosDetalheGuiaEan13,  F_ProdutosDetalheEnderecamento,
            F_ProdutosDetalheConversaoUnidade,  F_ProdutosDetalheFornecimento};
}

void TF_ProdutosDetalhe::Notification(TComponent* AComponent, TOperation Operation) {
    TF_DetailGrid2::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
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

bool TF_ProdutosDetalhe::editando() const {
    const auto s = lista_->Q_Produto->State();
    return s == TDataSetState::dsEdit || s == TDataSetState::dsInsert;
}

void TF_ProdutosDetalhe::gravaProdutoAntes() {
    if (!editando()) return;
    Grava();
    lista_->Q_Produto->Edit();
}

void TF_ProdutosDetalhe::reabreFilhas() {
    db::TQuery* P = lista_->Q_Produto;
    const rtl::Variant Sequencial = P->FieldByName("SEQUENCIAL_PRODUTO")->Value();
    const rtl::Variant Material = P->FieldByName("CODIGO_MATERIAL")->Value();
    auto Reabre = [](db::TQuery* Q, const char* Parametro, const rtl::Variant& Valor) {
        Q->Close();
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
    Reabre(Q_Item, "ID_FICHA_TECNICA", P->FieldByName("ID_FICHA_TECNICA")->Value());
    Reabre(Q_Bloqueio, "CODIGO_MATERIAL", Material);
    Reabre(Q_RegistroRotulo, nullptr, {});
    for (db::TQuery* Q : {Q_Enderecamento, Q_Conversao_Unidade, Q_Fornecimento}) Reabre(Q, "CODIGO_MATERIAL", Material);
}

void TF_ProdutosDetalhe::FormShow(TObject* Sender) {
    db::TQuery* P = lista_->Q_Produto;
    exibindo_ = true;
    struct TFim {
        bool& b;
        ~TFim() { b = false; }
    } Fim{exibindo_};

    // 1.
    V_ALTERANDO_ESTOQUE = false;
    v_codigo_produto_old = P->FieldByName("CODIGO_PRODUTO")->AsFloat();
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    // 2. The history period (read by the history tab).
    // The edits hold days: the time of day is dropped.
    dedtDataInicial->SetDate(std::floor(RetornaDataHoraServidor()) - 30);
    dedtDataFinal->SetDate(std::floor(RetornaDataHoraServidor()));
    // 3.
    OnCommit = [this](bool Exclusao) { NotificaWebHooksProduto(Exclusao); };
    // 4.
    reabreFilhas();
    // 5.
    if (lista_->vUtilizaAprovacaoWorkflow) {
        // Newest first: the current row is the most recent.
        Q_Bloqueio->First();
        if (!Q_Bloqueio->IsEmpty() && Q_Bloqueio->FieldByName("SITUACAO_APROVACAO")->AsString() == "P")
            MessageDlg("Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde passar pelo Processo de "
                       "Aprovação para realizar novas alterações!",
                       TMsgDlgType::mtWarning, mbOK);
    }
    // The blocking history's approval band follows the workflow.
    if (auto* Bloqueios = dynamic_cast<TcxGridDBBandedTableView*>(FindComponent("cxGridBloqueioDBBTV"))) {
        if (!lista_->vUtilizaAprovacaoWorkflow) Bloqueios->OptionsView().SetColumnAutoWidth(true);
        if (Bloqueios->Bands().Count() > 1) Bloqueios->Bands().Items(1)->SetVisible(lista_->vUtilizaAprovacaoWorkflow);
    }
    // 6.
    aplicaSituacaoAprovacao();
    // The first stock row's own permission, over the areas' enabling.
    if (!Q_Enderecamento->IsEmpty()) Q_EnderecamentoAfterScroll(Q_Enderecamento);
    const bool Livre = lista_->vPermissaoProdutoPD && vSituacaoAprovacao != "P";
    // 7. The inputs tree of the product's sheet.
    TreeList1->Items().Clear();
    create_menu();
    // 8.
    DBLookupComboBox1->SetKeyValue(P->FieldByName("ID_TIPO_CONSERVACAO")->Value());
    // 9. Classification type and invoice-print unit: only on a new product.
    if (P->State() == TDataSetState::dsInsert) {
        if (Livre) {
            DBRGTipoClassificacao->SetReadOnly(false);
            DBRGTipoClassificacao->SetEnabled(true);
            DBEdit3->SetEnabled(true);
            DBEdit3->SetColor(clWindow);
            b_unid_peso->SetEnabled(true);
        }
    } else {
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
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText("SELECT /*PRG# 1737*/ F.PERMITE_ALTERAR_TARA_PRODUTO FROM ZEPRA_RH.FUNCIONARIO F WHERE "
                        "F.USERNAME = USER");
        Q.Open();
        V_PERMITE_ALTERAR_TARA_PRODUTO = Q.IsEmpty() ? 0 : Q.Fields(0)->AsFloat();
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
    PageControl1->SetActivePageIndex(0);
    pgMovimentacao->SetActivePageIndex(0);
    pgFichaTecnica->SetActivePageIndex(0);
    pgProdutosComercial->SetActivePageIndex(0);
    // 22.
    Q_SugestaoRegraSaidaManual->Close();
    Q_SugestaoRegraSaidaManual->Open();
    exibeRegrasMovimentacao();
    // The rules enable the movement controls by their own logic; the
    // approval lock and the areas the user may not edit keep them locked.
    reaplicaBloqueios();
}

// ---- Approval lock and permission areas --------------------------------------------

namespace {
const char* const kAreasPD[] = {
    "Panel5", "TabInformacoesBasica", "Panel15", "tabTaras", "tabEmbalagem", "tabPeso", "tabEtiquetas",
    "tabEstocagem", "tabRend", "tabInsumos", "pnlBotaoIdiomas", "pnlBotaoMicrobiologio", "pnlBotaoQualidade",
    "pnlBotaoTabelaNutricional", "pnlBotaoProduto", "pnlBotaoEmbalagemPrimaria", "pnlBotaoEmbalagemSecundaria",
    "tabMovimentacao", "tabExpedicao", "Panel7", "pnlBotaoGTIN", "pnlBotaoSimilares", "pnlBotaoSimilaresPallet",
    "pnlBotaoEstoque", "pnlBotaoConversaoUnidade", "pnlBotaoCompra"};
const char* const kAreasFiscal[] = {"Panel14", "tabFaturamento", "tabEFD", "pnlBotaoCertificadoGuiaTransito",
                                    "tabCombustivel"};
}  // namespace

namespace {

// One item of the tabs' popup menus and the button it clicks.
struct TItemMenu {
    const char* Nome;
    const char* Caption;
    TShortCut Atalho;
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
            if (!Item) Item = NewItem(this, Menu->Items(), i.Nome, i.Caption, i.Atalho);
            if (!*i.Botao) {
                Item->SetVisible(false);
                continue;
            }
            // The button is looked up when the item is chosen: each tab makes its own.
            const std::string Botao = i.Botao;
            const bool Sempre = m.Incondicional;
            Item->OnClick = [this, Botao, Sempre](TObject*) {
                auto* b = dynamic_cast<TControl*>(FindComponent(Botao));
                if (b && (Sempre || b->Enabled())) b->Click();
            };
        }
        for (const char* Nome : m.Grades) {
            TComponent* c = FindComponent(Nome);
            TControl* Grade = dynamic_cast<TControl*>(c);
            if (auto* Visao = dynamic_cast<TcxCustomGridTableView*>(c)) Grade = Visao->Grid();
            // A grid named by two menus keeps the first.
            if (Grade && !Grade->PopupMenu()) Grade->SetPopupMenu(Menu);
        }
    }
    if (auto* Item = dynamic_cast<TMenuItem*>(FindComponent("MenuItem11"))) Item->SetEnabled(false);
}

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

void TF_ProdutosDetalhe::trancaTudo() {
    for (const char* Nome : kAreasPD) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), false);
    for (const char* Nome : kAreasFiscal) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), false);
}

void TF_ProdutosDetalhe::reaplicaBloqueios() {
    if (vSituacaoAprovacao == "P") {
        trancaTudo();
        for (TSpeedButton* b : {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria, btnAbrirFotoEmbalagemSecundaria})
            b->SetEnabled(true);
    } else if (!lista_->vPermissaoProdutoPD) {
        for (const char* Nome : kAreasPD) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), false);
    }
}

void TF_ProdutosDetalhe::habilitaPorPermissao() {
    for (const char* Nome : kAreasPD) habilitaEdicaoControles(Achado<TWinControl>(this, Nome), lista_->vPermissaoProdutoPD);
    for (const char* Nome : kAreasFiscal)
        habilitaEdicaoControles(Achado<TWinControl>(this, Nome), lista_->vPermissaoProdutoFISCAL);
}

void TF_ProdutosDetalhe::aplicaSituacaoAprovacao() {
    vSituacaoAprovacao = lista_->retornaSituacaoAprovacao(lista_->Q_Produto->FieldByName("CODIGO_MATERIAL")->AsInteger());
    if (vSituacaoAprovacao == "P")
        trancaTudo();
    else
        habilitaPorPermissao();
    for (TSpeedButton* b : {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria, btnAbrirFotoEmbalagemSecundaria})
        b->SetEnabled(true);
    for (TControl* c : std::initializer_list<TControl*>{cxgRegistroRotulo, DBEdit4})
        c->SetEnabled(vSituacaoAprovacao != "P" && lista_->vPermissaoProdutoPD);
}

// ---- Save, close, hook --------------------------------------------------------------

void TF_ProdutosDetalhe::B_GravaClick(TObject* Sender) {
    // The combo shows the stored pattern only through its list of the
    // product's codes, which the page opens only when it is visited.
    const bool CodigoBarras = lista_->Q_Produto->FieldByName("REGRA_SAIDA")->AsString() == "CB";
    if (CodigoBarras) reabrePadraoCodBar();
    if (CodigoBarras && comboCodigoBarras->Text().empty()) {
        MessageDlg("Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório "
                   "informar um padrão de código de barras.",
                   TMsgDlgType::mtWarning, mbOK);
        rtl::Abort();
    }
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
    auto Impressao = MakeOwned<TF_RFichaTecnica>(this);
    Impressao->SetCaption("Impressão - " + P->FieldByName("CODIGO_PRODUTO")->AsString() + " - " +
                          P->FieldByName("DESCRICAO_PRODUTO")->AsString());
    Impressao->setSequencialProduto(P->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Impressao->habilitaPesquisaProduto(false);
    lista_->atualizaNumeroRevisaoFichaTecnica(P->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    Impressao->ShowModal();
}

void TF_ProdutosDetalhe::B_NovoClick(TObject*) {}
void TF_ProdutosDetalhe::Novo1Click(TObject*) {}

void TF_ProdutosDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
    (void)Sender;
    if (MainTable && !NO_Update) {
        // Text typed into the focused edit is a change too; its exit check
        // is not run here (a code it refuses must not keep the editor from
        // closing: "No" gives the row up whatever that check would say).
        if (editando())
            if (auto* Edit = dynamic_cast<TDBEdit*>(ActiveControl())) Edit->DataLink().UpdateRecord();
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
            case mrNo: Cancela(); break;
            default: Action = TCloseAction::caNone; break;
            }
        }
    }
    Tipo_Operacao = "N";
    EnviaWebHooks = "N";
}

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
        EnviaWebHooks = "N";
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao comunicar com o WebHooks ") + e.what());
    }
}

void TF_ProdutosDetalhe::DBEdit1Enter(TObject*) {
    v_codigo_produto_old = lista_->Q_Produto->FieldByName("CODIGO_PRODUTO")->AsFloat();
}

void TF_ProdutosDetalhe::DBEdit1Exit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (DBEdit1->CanFocus() && editando())
        lista_->validaCodigoProduto(P->FieldByName("CODIGO_PRODUTO")->AsFloat(),
                                    P->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat());
    GeraCodigoBarras();
}

double TF_ProdutosDetalhe::arredonda(int Decimais, double Valor) {
    const double Escala = std::pow(10.0, Decimais);
    // The scaled value is rounded at a tolerance, so 0.125 * 100 is the half
    // it stands for, then halves go to the even neighbour.
    const double x = Valor * Escala;
    const double Baixo = std::floor(x);
    const double Resto = x - Baixo;
    double r;
    if (std::fabs(Resto - 0.5) < 1e-9)
        r = std::fmod(Baixo, 2.0) == 0 ? Baixo : Baixo + 1;
    else
        r = std::round(x);
    return r / Escala;
}

bool TF_ProdutosDetalhe::somenteNumeros(const std::string& Texto) {
    for (char c : Texto)
        if (!((c >= '0' && c <= '9') || c == '\b' || c == '\r' || c == 27)) return false;
    return true;
}

// ---- Movement rules ------------------------------------------------------------------

namespace {
std::string Valor(TcxDBRadioGroup* g) {
    const int i = g->ItemIndex();
    return i < 0 ? std::string() : g->Properties().Items()[i].Value();
}
}  // namespace

std::string TF_ProdutosDetalhe::recebimento() const { return Valor(rgFormaRecebimento); }
std::string TF_ProdutosDetalhe::expedicao() const { return Valor(rgFormaExpedicao); }

bool TF_ProdutosDetalhe::tendal() const {
    return lista_->Q_Produto->FieldByName("TIPO_CLASSIFICACAO")->AsString() == "CCO";
}

std::string TF_ProdutosDetalhe::casoMovimentacao() const {
    const std::string Producao = lista_->Q_Produto->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString();
    const std::string Produto = Valor(grbMovimentacaoProduto);
    if (Producao == "A" && Produto == "C") return "AC";
    if (Producao == "A" && Produto == "L") return "AL";
    if (Producao == "M" || (Producao == "A" && Produto == "S")) return "MS";
    return "";
}

void TF_ProdutosDetalhe::itemRecebimento(const char* v, bool h) {
    auto& Itens = rgFormaRecebimento->Properties().Items();
    Itens[Itens.IndexOfValue(v)].SetEnabled(h);
}
void TF_ProdutosDetalhe::itemExpedicao(const char* v, bool h) {
    auto& Itens = rgFormaExpedicao->Properties().Items();
    Itens[Itens.IndexOfValue(v)].SetEnabled(h);
}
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
    if (!editando() || !lista_->vPermissaoProdutoPD || vSituacaoAprovacao == "P") return;
    db::TField* Campo = lista_->Q_Produto->FieldByName(Caixa->DataField());
    const std::string& Valores = Marcada ? Caixa->ValueChecked() : Caixa->ValueUnchecked();
    const std::string Valor = Valores.substr(0, Valores.find(';'));
    if (!Campo->IsNull() && Campo->AsString() == Valor) return;
    Campo->SetText(Valor);
}

void TF_ProdutosDetalhe::escolhe(TcxDBRadioGroup* Grupo, const char* v) {
    if (exibindo_ || !editando() || Valor(Grupo) == v) return;
    Grupo->SetEditValue(rtl::Variant(std::string(v)));
}

void TF_ProdutosDetalhe::regraCombos() {
    comboCodigoBarras->SetEnabled(rgFormaExpedicao->Enabled() && expedicao() == "CB");
    comboSugestaoManual->SetEnabled(rgFormaExpedicao->Enabled() && expedicao() == "MA");
}

void TF_ProdutosDetalhe::seteControles(bool h) {
    for (TControl* c : std::initializer_list<TControl*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                         comboSugestaoManual, cbImprimirEtiquetaProduto,
                                                         cbPaletizacaoObrigatoria, cbCompletarDadosEtqAposRecepcao})
        c->SetEnabled(h);
}

void TF_ProdutosDetalhe::controlaFormaMovimentacao() {
    grbMovimentacaoProduto->SetEnabled(lista_->Q_Produto->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString() == "A");
}

void TF_ProdutosDetalhe::controlaFormaExpedicaoPadrao() {
    db::TQuery* P = lista_->Q_Produto;
    // This runs in the show step only: the show is where the default becomes "L".
    if (!DBCheckBox10->Checked() && editando() && P->FieldByName("FORMA_EXPEDICAO_PADRAO")->AsString() != "L")
        P->FieldByName("FORMA_EXPEDICAO_PADRAO")->SetAsString("L");
    const std::string Forma = P->FieldByName("FORMA_MOVIMENTACAO")->AsString();
    cxDBRadioGroupFormaPadrao->SetEnabled(
        !(P->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString() == "A" && (Forma == "C" || Forma == "L")));
}

void TF_ProdutosDetalhe::aplicaRegrasMovimentacao() {
    db::TQuery* P = lista_->Q_Produto;
    const bool Grava = editando() && !exibindo_;
    // A rule's values are written as one set: the change handlers of the
    // groups and boxes would otherwise answer each value in turn (a pallet
    // box still checked sent the receiving form back to "EP").
    auto Escreve = [&](std::initializer_list<std::pair<const char*, const char*>> Valores) {
        if (!Grava) return;
        escrevendoRegra_ = true;
        try {
            for (auto [Campo, v] : Valores) P->FieldByName(Campo)->SetAsString(v);
        } catch (...) {
            escrevendoRegra_ = false;
            throw;
        }
        escrevendoRegra_ = false;
    };
    seteControles(true);
    todosItens(true);
    const std::string Caso = casoMovimentacao();
    auto TravaGrupos = [&] {
        for (TControl* c : std::initializer_list<TControl*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                             comboSugestaoManual})
            c->SetEnabled(false);
    };
    if (tendal()) {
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
        itemRecebimento("BA", false);
        itemExpedicao("BA", false);
        if (Caso == "AC") {
            Escreve({{"FORMA_RECEBIMENTO", "EI"}, {"REGRA_SAIDA", "CI"}});
            TravaGrupos();
        } else if (Caso == "AL") {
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

void TF_ProdutosDetalhe::exibeRegrasMovimentacao() {
    {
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

void TF_ProdutosDetalhe::DBLookupComboBoxmovimentCloseUp(TObject*) {
    if (!editando()) return;
    db::TQuery* P = lista_->Q_Produto;
    if (P->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString() == "M" && lista_->validarEstoqueProduto()) {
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
    if (!Visible() || exibindo_) return;
    aplicaRegrasMovimentacao();
}

void TF_ProdutosDetalhe::rgFormaRecebimentoPropertiesChange(TObject*) {
    if (!Visible() || exibindo_ || escrevendoRegra_) return;
    const std::string r = recebimento(), s = expedicao();
    if (r == "SE") {
        for (const char* v : {"EL", "EP", "CI"}) itemExpedicao(v, false);
        marca(cbPaletizacaoObrigatoria, false);
        cbPaletizacaoObrigatoria->SetEnabled(false);
        marca(cbImprimirEtiquetaProduto, false);
        cbImprimirEtiquetaProduto->SetEnabled(false);
        escolhe(rgFormaExpedicao, "MA");
    } else if (r == "EL" && (s == "EL" || s == "EP")) {
        itemExpedicao("CI", false);
        itemExpedicao("BA", false);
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
    if (recebimento() == "EP") {
        marca(cbPaletizacaoObrigatoria, true);
        cbPaletizacaoObrigatoria->SetEnabled(false);
    }
}

void TF_ProdutosDetalhe::rgFormaExpedicaoPropertiesChange(TObject*) {
    if (!Visible() || exibindo_ || escrevendoRegra_) return;
    itemRecebimento("SE", true);
    if (cbPaletizacaoObrigatoria->Checked() && Valor(grbMovimentacaoProduto) == "L") escolhe(rgFormaRecebimento, "EP");
    regraCombos();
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
    if (!Visible() || exibindo_ || escrevendoRegra_ || Valor(grbMovimentacaoProduto) != "L") return;
    itemRecebimento("SE", true);
    if (cbPaletizacaoObrigatoria->Checked() && recebimento() != "EP") escolhe(rgFormaRecebimento, "EP");
}

void TF_ProdutosDetalhe::reabrePadraoCodBar() {
    Q_PadraoCodBar->Close();
    Q_PadraoCodBar->ParamByName("sequencial_produto")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Q_PadraoCodBar->Open();
}

void TF_ProdutosDetalhe::pgMovimentacaoChange(TObject*) {
    reabrePadraoCodBar();
    regraCombos();
}

void TF_ProdutosDetalhe::comboCodigoBarrasPropertiesInitPopup(TObject*) {
    if (expedicao() == "CB") reabrePadraoCodBar();
}
