// The product editor's basic data: its page, the lookup fields, the family
// and group rules, the classification type, and the stock, unit-conversion
// and supplier rows of the product's material with their three edit forms.
#include "products/U_ProdutosDetalhe.h"

#include <memory>

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Familia.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalheApoio.h"
#include "products/U_ProdutosDetalheFormulario.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace ui;
using db::TDataSetState;
using rtl::Variant;

namespace {

// Builds the page's controls by name in criaBasico, then finds them by the same names in
// ligaBasico and attaches the handlers, so the first must run before the second. A code is typed
// or comes from a lookup button (F3 clicks it); both paths end in the edit's exit handler, which
// fetches the description and works only while the row is in edit or insert. The stock, conversion
// and supplier buttons go through acaoEstoque, which saves the product first and then hands the
// list's query to one of three edit forms. The queries' BeforePost handlers check a row last: a
// post they refuse shows a message and ends in rtl::Abort.
const char* const kInformacao = ".:: Informação ::.";
const char* const kErro = ".:: Erro ::.";

// Icone is one of the MB_ICON flags and is joined to MB_OK, so the box has a single button and its
// answer is not needed.
void Caixa(const std::string& Texto, const char* Titulo, int Icone) {
    Application->MessageBox(Texto, Titulo, MB_OK | Icone);
}

// Closing first makes the statement run again, with the values its parameters already hold. No
// parameter is bound here, so whoever changes the material must have bound it before.
void Reabre(db::TQuery* Q) {
    Q->Close();
    Q->Open();
}

// F3 in a code edit clicks its lookup button.
void TeclaPesquisa(TSpeedButton* Botao, Word Key) {
    // Going through Click keeps one path for mouse and keyboard. Keys other than F3 are left alone
    // and go on to the edit.
    if (Key == VK_F3) Botao->Click();
}

// The writes of a lookup go into the row being edited.
void EscreveCampo(db::TDataSet* D, const char* Campo, const Variant& Valor) {
    // Only a browsing row is switched to edit; a row being inserted stays in insert, which the
    // exits that treat new products differently rely on. This also puts the row in the state the
    // exit handlers demand, so a lookup must write through here before it calls its exit.
    if (D->State() == TDataSetState::dsBrowse) D->Edit();
    D->FieldByName(Campo)->SetValue(Valor);
}

// One code lookup through F_PesquisaGlobal, its edit focused first: the
// value of the second column of the chosen row, or Null; Valores are bound
// to the named parameters of the text.
Variant Pesquisa(TWinControl* Edit, const std::string& Sql, bool WordSearch,
                 const std::vector<std::pair<std::string, Variant>>& Valores = {}) {
    // Edit may be null, as in b_undClick, when the caller manages the focus itself.
    if (Edit) FocaControle(Edit);
    // The 2 picks the result column, so a statement passed here must select the description first
    // and the code second. WordSearch goes with the text: the calls that pass true have a
    // ":wordsearch" parameter in their statement, and those that pass false have none.
    return F_PesquisaGlobal->Open(Sql, 2, WordSearch, Valores);
}

// Used by the unit lookups of both the stock-row form and the conversion form. The code must stay
// the second column, because Pesquisa returns that one.
const char* const kSqlUnidadesSubForm =
    "select descricao \"Descrição\", codigo_unidade_medida \"Código\" from zepra_mat.unidade_medida ";

}  // namespace

// ---- Wiring ------------------------------------------------------------------------------

// ---- Form description of the tab -----------------------------------------------------

// The basic-data page: the product's codes and units, the lookup buttons
// beside them, and the stock, unit-conversion and purchase pages with their
// lists and buttons.
void TF_ProdutosDetalhe::criaBasico() {
    using namespace detalhe_produto;
    // The product's data source, shared by the edits of this page and of the stock and purchase
    // pages, so they all show and change the same product row.
    db::TDataSource* P = lista_->DSQ_Produto;
    // An entry gives the control's kind, its component name, the field it is bound to and its
    // caption; a radio group adds its choices as value=caption pairs. ligaBasico and the handlers
    // look controls up by these names, so renaming one here means renaming it there. In
    // DBRGTipoClassificacao the CCO choice must stay first, because the change handler tests for
    // item index 0.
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
    // Placed by fixed numbers, top 8 + 484 + 14 = 506, while the loop further down puts the other
    // lookup buttons beside the real position of their edit. If the entries above move, this
    // position has to be changed by hand.
    b_unid_peso = Botao(this, TabInformacoesBasica, "b_unid_peso", "...", 220, 8 + 11 * 44 + 14);
    // The size set here is the base for the lists below: a list placed directly on a page takes
    // its room from 336 x 598, less the frame and the tab row.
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
    // The three button panels start at 540. The two group boxes below are sized to end at 536,
    // which leaves 4 pixels between box and panel.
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
        // The button goes on the edit's own parent, 4 pixels to its right, so it lands on the
        // right page even for the two edits that sit on the stock page. The edits must already
        // exist, which is why this loop follows the calls that create them.
        auto* e = Achado<TDBEdit>(this, Edit);
        Botao(this, e->Parent(), Nome, "...", e->Left() + e->Width() + 4, e->Top())->SetWidth(22);
    }
    // Starts at 184 and is 352 high, so it ends at 536, just above the button panel at 540.
    auto* GrupoAlmoxarifados = CriaControle<TGroupBox>(this, tabEstoque, "GroupBox6", 0, 184, 330, 352);
    GrupoAlmoxarifados->SetCaption("Almoxarifados");
    // Below the purchase form's group, down to the buttons.
    const int TopoFornecedores = Achado<TControl>(this, "DBRadioGroup3")->Top() + Achado<TControl>(this, "DBRadioGroup3")->Height() + 4;
    // The height is what remains down to 536. With a radio group ending at 60, for example, the
    // top would be 64 and the height 472, and the lower edge stays at 536 however tall the radio
    // group is.
    auto* GrupoFornecedores =
        CriaControle<TGroupBox>(this, tabCompra, "GroupBox7", 0, TopoFornecedores, 330, 536 - TopoFornecedores);
    GrupoFornecedores->SetCaption("Fornecedores");
    // One row per list: the parent, the grid's name, the view's name and the columns as
    // field=caption pairs. ligaBasico finds the views by these names to bind them to their data
    // sources, and finds the grids to attach their menus.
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
        // Only the conversion list lies directly on a page; the other two parents are group boxes,
        // for which the cast gives null and their own size is used. For the page the result is 336
        // - 8 = 328 wide and 598 - 32 = 566 high.
        if (auto* Pagina = dynamic_cast<TTabSheet*>(Pai); Pagina && Pagina->PageControl()) {
            w = Pagina->PageControl()->Width() - 8;
            h = Pagina->PageControl()->Height() - 32;
        }
        // The conversion list gives up 60 pixels instead of 20 because its page also holds the
        // button panel: 566 - 60 = 506 high from top 16 ends at 522, above the panel at 540. In
        // the warehouse box, 352 - 20 = 332 ends at 348, inside the box.
        auto* g = CriaControle<TcxGrid>(this, Pai, Grade, 4, 16, w - 8, h - (Pai == tabConversaoUnidades ? 60 : 20));
        TcxGridLevel* Nivel = g->Levels().Add();
        Nivel->SetName(std::string(Grade) + "Level1");
        auto* v = g->CreateView<TcxGridDBTableView>();
        v->SetName(Visao);
        // The view is made by the grid but shows only through a level, so the two are joined here.
        Nivel->SetGridView(v);
        v->OptionsView().SetGroupByBox(false);
        for (const std::string& Coluna : Partes(Colunas, '|')) {
            // The first "=" separates field and caption, so "NOME=Descrição" gives field NOME with
            // the caption Descrição. An entry without "=" would use its whole text for both, since
            // npos + 1 wraps round to 0.
            const auto Igual = Coluna.find('=');
            TcxGridColumn* c = v->CreateColumn();
            c->DataBinding().SetFieldName(Coluna.substr(0, Igual));
            c->SetCaption(Coluna.substr(Igual + 1));
            // Cells are read-only: rows change only through the edit forms, whose way in saves the
            // product first and sets V_ALTERANDO_ESTOQUE.
            c->Options().SetEditing(false);
        }
    }
    // Runs on across the three panels, so it is declared outside the loop.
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
        // Gives the positions 4, 108 and 212 and then starts again at 4 for the next panel. This
        // holds only while the table lists exactly three buttons per panel, kept together; a
        // fourth button on a panel would be drawn over the first.
        xBotao = xBotao == 212 ? 4 : xBotao + 104;
    }
}

// Fills the control members from the names given in criaBasico and attaches the handlers. DBEdit3,
// DBRGTipoClassificacao and the three queries are used without being looked up in this method, so
// they must already be set when it runs.
void TF_ProdutosDetalhe::ligaBasico() {
    edtFamilia = Achado<TDBEdit>(this, "edtFamilia");
    edtGrupoProduto = Achado<TDBEdit>(this, "edtGrupoProduto");
    edtIdentificacao = Achado<TDBEdit>(this, "edtIdentificacao");
    edtMarca = Achado<TDBEdit>(this, "edtMarca");
    edtLinha = Achado<TDBEdit>(this, "edtLinha");
    edtUnidadeVenda = Achado<TDBEdit>(this, "edtUnidadeVenda");
    edtAlmoxarifado = Achado<TDBEdit>(this, "edtAlmoxarifado");
    edtGrupoSeparacao = Achado<TDBEdit>(this, "edtGrupoSeparacao");
    DBRadioGroup3 = Achado<TcxDBRadioGroup>(this, "DBRadioGroup3");

    // Ties one code edit to its lookup button and its three handlers. Botao is the address of the
    // form's member, so the loop can fill that member from NomeBotao as well as attach the click.
    struct TCampoPesquisa {
        TDBEdit* Edit;
        TSpeedButton** Botao;
        const char* NomeBotao;
        void (TF_ProdutosDetalhe::*Saida)(TObject*);
        void (TF_ProdutosDetalhe::*Tecla)(TObject*, Word&, TShiftState);
        void (TF_ProdutosDetalhe::*Clique)(TObject*);
    };
    using T = TF_ProdutosDetalhe;
    // Copies the edit pointers as they stand at this moment, so the lookups above must come first.
    // A new code field needs a row here besides its entry in criaBasico.
    const TCampoPesquisa Campos[] = {
        {edtFamilia, &b_familia, "b_familia", &T::edtFamiliaExit, &T::edtFamiliaKeyDown, &T::b_familiaClick},
        {edtGrupoProduto, &b_grupo, "b_grupo", &T::edtGrupoProdutoExit, &T::edtGrupoProdutoKeyDown, &T::b_grupoClick},
        {edtIdentificacao, &b_identificacao, "b_identificacao", &T::edtIdentificacaoExit, &T::edtIdentificacaoKeyDown,
         &T::b_identificacaoClick},
        {edtMarca, &b_marca, "b_marca", &T::edtMarcaExit, &T::edtMarcaKeyDown, &T::b_marcaClick},
        {edtLinha, &b_linha, "b_linha", &T::edtLinhaExit, &T::edtLinhaKeyDown, &T::b_linhaClick},
        {edtUnidadeVenda, &b_und, "b_und", &T::edtUnidadeVendaExit, &T::edtUnidadeVendaKeyDown, &T::b_undClick},
        {DBEdit3, &b_unid_peso, "b_unid_peso", &T::DBEdit3Exit, &T::DBEdit3KeyDown, &T::b_unid_pesoClick},
        {edtAlmoxarifado, &b_almoxarifado, "b_almoxarifado", &T::edtAlmoxarifadoExit, &T::edtAlmoxarifadoKeyDown,
         &T::b_almoxarifadoClick},
        {edtGrupoSeparacao, &b_GrupoSeparacao, "b_GrupoSeparacao", &T::edtGrupoSeparacaoExit,
         &T::edtGrupoSeparacaoKeyDown, &T::b_GrupoSeparacaoClick},
    };
    for (const TCampoPesquisa& c : Campos) {
        *c.Botao = Achado<TSpeedButton>(this, c.NomeBotao);
        // The member pointers are copied into locals because the handlers outlive the Campos
        // table; a lambda holding a reference to c would point into an array that is gone once
        // this method returns.
        auto Saida = c.Saida;
        auto Tecla = c.Tecla;
        auto Clique = c.Clique;
        c.Edit->OnExit = [this, Saida](TObject* s) { (this->*Saida)(s); };
        c.Edit->OnKeyDown = [this, Tecla](TObject* s, Word& k, TShiftState sh) { (this->*Tecla)(s, k, sh); };
        (*c.Botao)->OnClick = [this, Clique](TObject* s) { (this->*Clique)(s); };
    }
    DBRGTipoClassificacao->Properties().OnChange = UI_METHOD(DBRGTipoClassificacaoPropertiesChange);
    pgEstoque->OnChange = UI_METHOD(pgEstoqueChange);

    // The same idea for the buttons of the three lists, which have no edit and therefore only a
    // click handler.
    struct TBotaoEstoque {
        TSpeedButton** Botao;
        const char* Nome;
        void (TF_ProdutosDetalhe::*Clique)(TObject*);
    };
    const TBotaoEstoque Botoes[] = {
        {&btnAdicionaAlmoxarifado, "btnAdicionaAlmoxarifado", &T::btnAdicionaAlmoxarifadoClick},
        {&btnModificaAlmoxarifado, "btnModificaAlmoxarifado", &T::btnModificaAlmoxarifadoClick},
        {&btnExcluiAlmoxarifado, "btnExcluiAlmoxarifado", &T::btnExcluiAlmoxarifadoClick},
        {&btnAdicionaConversaoUnidades, "btnAdicionaConversaoUnidades", &T::btnAdicionaConversaoUnidadesClick},
        {&btnModificaConversaoUnidades, "btnModificaConversaoUnidades", &T::btnModificaConversaoUnidadesClick},
        {&btnExcluiConversaoUnidades, "btnExcluiConversaoUnidades", &T::btnExcluiConversaoUnidadesClick},
        {&btnAdicionaMaterialFornecedor, "btnAdicionaMaterialFornecedor", &T::btnAdicionaMaterialFornecedorClick},
        {&btnAlterarMaterialFornecedor, "btnAlterarMaterialFornecedor", &T::btnAlterarMaterialFornecedorClick},
        {&btnExcluirMaterialFornecedor, "btnExcluirMaterialFornecedor", &T::btnExcluirMaterialFornecedorClick},
    };
    // Has to run before the Menus table is built, since that table copies the button pointers
    // stored here.
    for (const TBotaoEstoque& b : Botoes) {
        *b.Botao = Achado<TSpeedButton>(this, b.Nome);
        auto Clique = b.Clique;
        (*b.Botao)->OnClick = [this, Clique](TObject* s) { (this->*Clique)(s); };
    }

    // The lists of the stock, conversion and supplier pages.
    for (auto [Visao, Fonte] : std::initializer_list<std::pair<const char*, const char*>>{
             {"cxGridDBTableViewEnderecamento", "DS_Enderecamento"},
             {"grdUnidadeMedidaDBTableView1", "DS_Conversao_Unidade"},
             {"grdMaterialFornecedorDBTableView1", "DS_Fornecimento"}})
        Achado<TcxGridDBTableView>(this, Visao)->DataController().SetDataSource(
            Achado<db::TDataSource>(this, Fonte));

    // Each list's menu clicks the list's own buttons (Ins, Enter, Ctrl+Del),
    // when they are enabled.
    struct TMenuLista {
        // Grid and menu are given by name. Botoes must hold add, change and delete in that order,
        // because the position alone decides which menu item clicks which button.
        const char* Grade;
        const char* Menu;
        TSpeedButton* Botoes[3];
    };
    // Copies the button members by value, so they must have been filled by the loop above; built
    // earlier, the table would give the menu items stale pointers.
    const TMenuLista Menus[] = {
        {"cxGrid1", "PopupMenuEstoque", {btnAdicionaAlmoxarifado, btnModificaAlmoxarifado, btnExcluiAlmoxarifado}},
        {"grdUnidadeMedida",
         "PopupMenuConversaoUnidade",
         {btnAdicionaConversaoUnidades, btnModificaConversaoUnidades, btnExcluiConversaoUnidades}},
        {"grdMaterialFornecedor",
         "PopupMenuFornecimento",
         {btnAdicionaMaterialFornecedor, btnAlterarMaterialFornecedor, btnExcluirMaterialFornecedor}},
    };
    for (const TMenuLista& m : Menus) {
        auto* Menu = new TPopupMenu(this);
        Menu->SetName(m.Menu);
        // The order matches TMenuLista::Botoes: index 0 adds, 1 changes, 2 deletes.
        const std::pair<const char*, TShortCut> Itens[] = {
            {"Adiciona", ShortCut(VK_INSERT, 0)}, {"Modifica", ShortCut(VK_RETURN, 0)}, {"Exclui", ShortCut(VK_DELETE, ssCtrl)}};
        for (int i = 0; i < 3; ++i) {
            TSpeedButton* Botao = m.Botoes[i];
            // The third argument joins the menu's name and the caption, such as
            // PopupMenuEstoqueAdiciona, which tells apart the items that carry the same caption in
            // the three menus.
            TMenuItem* Item = NewItem(this, Menu->Items(), std::string(m.Menu) + Itens[i].first, Itens[i].first,
                                      Itens[i].second);
            // The button pointer is captured by value, and its state is read when the item is
            // chosen. So when Q_EnderecamentoAfterScroll disables a button for the current row,
            // the menu item and its shortcut stop working too.
            Item->OnClick = [Botao](TObject*) {
                if (Botao->Enabled()) Botao->Click();
            };
        }
        Achado<TcxGrid>(this, m.Grade)->SetPopupMenu(Menu);
    }

    // The events sit on the queries, not on the forms, so defaults and checks apply to a row
    // whichever way it is inserted or posted. The supplier query has no AfterOpen handler, as it
    // has no number format to set.
    Q_Enderecamento->AfterInsert = [this](db::TDataSet* d) { Q_EnderecamentoAfterInsert(d); };
    Q_Enderecamento->AfterOpen = [this](db::TDataSet* d) { Q_EnderecamentoAfterOpen(d); };
    Q_Enderecamento->AfterScroll = [this](db::TDataSet* d) { Q_EnderecamentoAfterScroll(d); };
    Q_Enderecamento->BeforePost = [this](db::TDataSet* d) { Q_EnderecamentoBeforePost(d); };
    Q_Conversao_Unidade->AfterInsert = [this](db::TDataSet* d) { Q_Conversao_UnidadeAfterInsert(d); };
    Q_Conversao_Unidade->AfterOpen = [this](db::TDataSet* d) { Q_Conversao_UnidadeAfterOpen(d); };
    Q_Conversao_Unidade->BeforePost = [this](db::TDataSet* d) { Q_Conversao_UnidadeBeforePost(d); };
    Q_Fornecimento->AfterInsert = [this](db::TDataSet* d) { Q_FornecimentoAfterInsert(d); };
    Q_Fornecimento->BeforePost = [this](db::TDataSet* d) { Q_FornecimentoBeforePost(d); };
}

// ---- Lookup fields ---------------------------------------------------------------------

void TF_ProdutosDetalhe::b_familiaClick(TObject*) {
    const Variant v = Pesquisa(
        edtFamilia, "select /*PRG# 1733*/ nome \"Nome\", codigo_familia \"Código\" from zepra_mat.familia ", false);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(lista_->Q_Produto, "CODIGO_FAMILIA", v);
    edtFamiliaExit(edtFamilia);
}

void TF_ProdutosDetalhe::b_grupoClick(TObject*) {
    // The list depends on the family already in the row and shows only its active groups. Without
    // a family the parameter is null, "codigo_familia = null" is true for no row, and the list
    // stays empty.
    const Variant v = Pesquisa(edtGrupoProduto,
                                     "select /*PRG# 1733*/ nome \"Nome\", codigo_grupo \"Código\" from zepra_mat.grupo "
                                     " where codigo_familia = :familia "
                                     "   and ativo          = 1 ",
                                     false, {{"familia", lista_->Q_Produto->FieldByName("codigo_familia")->Value()}});
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(lista_->Q_Produto, "CODIGO_GRUPO", v);
    edtGrupoProdutoExit(edtGrupoProduto);
}

// Follows the same path as the family lookup; the exit only fetches the description.
void TF_ProdutosDetalhe::b_identificacaoClick(TObject*) {
    const Variant v = Pesquisa(edtIdentificacao,
                                     "select /*PRG# 1733*/ descricao \"Descrição\", codigo_identificacao \"Código\" "
                                     "from zepra_mat.identificacao ",
                                     false);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(lista_->Q_Produto, "CODIGO_IDENTIFICACAO", v);
    edtIdentificacaoExit(edtIdentificacao);
}

void TF_ProdutosDetalhe::b_marcaClick(TObject*) {
    // The search text is bound to ":wordsearch", so the statement and the true at the end belong
    // together.
    const Variant v = Pesquisa(edtMarca,
                                     "select /*PRG# 1733*/ descricao \"Nome\", codigo_marca \"Código\" from "
                                     "zepra_mat.marca "
                                     " WHERE Descricao like :wordsearch ",
                                     true);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(lista_->Q_Produto, "CODIGO_MARCA", v);
    edtMarcaExit(edtMarca);
}

void TF_ProdutosDetalhe::b_linhaClick(TObject*) {
    const Variant v = Pesquisa(edtLinha,
                                     "SELECT /*PRG# 1737*/ descricao \"Descrição\", Codigo_Linha \"Código\" "
                                     "FROM ZEPRA_VEN.Linha",
                                     false);
    if (rtl::VarIsNull(v)) return;
    // The line's code goes in as typed text; the exit finds its key.
    if (lista_->Q_Produto->State() == TDataSetState::dsBrowse) lista_->Q_Produto->Edit();
    // Needs the row in edit first and the text set before the exit: edtLinhaExit returns at once
    // outside edit or insert, and it takes the code from the edit's text and not from a field.
    edtLinha->SetText(rtl::VarToStr(v));
    edtLinhaExit(edtLinha);
}

namespace {
// Shared by the sale unit and the invoice-print unit. As Pesquisa requires, the code is the second
// column.
const char* const kSqlUnidades =
    "SELECT /*PRG# 1737*/ Descricao \"Descrição\", Codigo_Unidade_Medida \"Código\" "
    "FROM ZEPRA_Mat.Unidade_Medida ";
}  // namespace

void TF_ProdutosDetalhe::b_undClick(TObject*) {
    // The sale unit's lookup leaves the focus where the invoice-print unit
    // takes it next.
    SetActiveControl(nullptr);
    // Null stands for the edit so that Pesquisa does not put the focus back on the sale unit.
    const Variant v = Pesquisa(nullptr, kSqlUnidades, false);
    // There is no early return on a cancelled lookup, unlike in the other lookups, because the
    // focus still has to move on to DBEdit3 below.
    if (!rtl::VarIsNull(v)) {
        EscreveCampo(lista_->Q_Produto, "CODIGO_UNIDADE_MEDIDA", v);
        edtUnidadeVendaExit(edtUnidadeVenda);
    }
    if (DBEdit3->CanFocus()) DBEdit3->SetFocus();
}

void TF_ProdutosDetalhe::b_unid_pesoClick(TObject*) {
    const Variant v = Pesquisa(DBEdit3, kSqlUnidades, false);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(lista_->Q_Produto, "CODIGO_UNIDADE_PESO", v);
    // Runs the check of the code, which for this field also decides whether it stays in the row.
    DBEdit3Exit(DBEdit3);
}

void TF_ProdutosDetalhe::b_almoxarifadoClick(TObject*) {
    // The current company is bound, not written into the text.
    const Variant v = Pesquisa(edtAlmoxarifado,
                                     "select /*PRG# 1733*/ Nome \"Nome\", codigo_almoxarifado \"Código\" from "
                                     "zepra_mat.v_almoxarifado "
                                     " WHERE Nome like :wordsearch  AND CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                     true, {{"CODIGO_EMPRESA", RetornaEmpresa()}});
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(lista_->Q_Produto, "CODIGO_ALMOXARIFADO", v);
    edtAlmoxarifadoExit(edtAlmoxarifado);
}

void TF_ProdutosDetalhe::b_GrupoSeparacaoClick(TObject*) {
    // The exit called at the end clears the code again if the group is not found, so typed and
    // chosen codes meet the same rule.
    const Variant v = Pesquisa(edtGrupoSeparacao,
                                     "select Descricao \"Descrição\", ID_GRUPO_PICKING \"Código\" from "
                                     "zepra_ven.GRUPO_PICKING "
                                     " WHERE Descricao like :wordsearch ",
                                     true);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(lista_->Q_Produto, "ID_GRUPO_PICKING", v);
    edtGrupoSeparacaoExit(edtGrupoSeparacao);
}

// This and the eight key handlers below differ only in the button they pass on. They read the
// button member when the key is pressed, not when the handler is attached.
void TF_ProdutosDetalhe::edtFamiliaKeyDown(TObject*, Word& Key, TShiftState) { TeclaPesquisa(b_familia, Key); }
void TF_ProdutosDetalhe::edtGrupoProdutoKeyDown(TObject*, Word& Key, TShiftState) { TeclaPesquisa(b_grupo, Key); }
void TF_ProdutosDetalhe::edtIdentificacaoKeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(b_identificacao, Key);
}
void TF_ProdutosDetalhe::edtMarcaKeyDown(TObject*, Word& Key, TShiftState) { TeclaPesquisa(b_marca, Key); }
void TF_ProdutosDetalhe::edtLinhaKeyDown(TObject*, Word& Key, TShiftState) { TeclaPesquisa(b_linha, Key); }
void TF_ProdutosDetalhe::edtUnidadeVendaKeyDown(TObject*, Word& Key, TShiftState) { TeclaPesquisa(b_und, Key); }
void TF_ProdutosDetalhe::DBEdit3KeyDown(TObject*, Word& Key, TShiftState) { TeclaPesquisa(b_unid_peso, Key); }
void TF_ProdutosDetalhe::edtAlmoxarifadoKeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(b_almoxarifado, Key);
}
void TF_ProdutosDetalhe::edtGrupoSeparacaoKeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(b_GrupoSeparacao, Key);
}

// ---- Exits ----------------------------------------------------------------------------

void TF_ProdutosDetalhe::edtIdentificacaoExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P)) return;
    P->FieldByName("Descricao_Identificacao")
        ->SetValue(RetornaValor("Zepra_Mat.Identificacao", "descricao", "codigo_identificacao", "",
                                P->FieldByName("CODIGO_IDENTIFICACAO")->Value()));
}

void TF_ProdutosDetalhe::edtMarcaExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P)) return;
    P->FieldByName("DESCRICAO_MARCA")
        ->SetValue(RetornaValor("ZEPRA_MAT.MARCA", "DESCRICAO", "CODIGO_MARCA", "", P->FieldByName("CODIGO_MARCA")->Value()));
    // The row carries the brand's text in two fields. MARCA is copied from the one just set, so
    // both hold the same text, or both are null when the code is unknown.
    P->FieldByName("MARCA")->SetValue(P->FieldByName("DESCRICAO_MARCA")->Value());
}

// Translates the typed code into the line's description and its key, sequencial_linha, the column
// by which the family query further down joins to the line table. The code comes from the edit's
// text, so a caller that writes the field first depends on the bound edit already showing it. An
// unknown code empties both fields.
void TF_ProdutosDetalhe::edtLinhaExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P)) return;
    const Variant Codigo(edtLinha->Text());
    P->FieldByName("descricao_linha")->SetValue(RetornaValor("ZEPRA_VEN.Linha", "Descricao", "Codigo_Linha", "", Codigo));
    P->FieldByName("sequencial_linha")
        ->SetValue(RetornaValor("ZEPRA_VEN.Linha", "sequencial_linha", "Codigo_Linha", "", Codigo));
}

void TF_ProdutosDetalhe::edtUnidadeVendaExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P)) return;
    db::TField* Venda = P->FieldByName("Codigo_Unidade_Medida");
    // Asks the unit table for the very column it searches by: a known code comes back unchanged,
    // an unknown one comes back Null and so empties the field. The value is passed as text because
    // unit codes are text.
    Venda->SetValue(RetornaValor("ZEPRA_MAT.Unidade_Medida", "Codigo_Unidade_Medida", "Codigo_Unidade_Medida", "",
                                 Variant(Venda->AsString())));
    // Asked only for a new product, and only when the two units differ. With sale unit KG and
    // print unit CX the question appears, and OK makes both KG; with KG in both, the && stops
    // before the dialog. The order of the conditions matters, since the dialog must come last.
    if (P->State() == TDataSetState::dsInsert &&
        Venda->AsString() != P->FieldByName("CODIGO_UNIDADE_PESO")->AsString() &&
        MessageDlg("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?", TMsgDlgType::mtConfirmation,
                   mbOKCancel) == mrOk)
        P->FieldByName("CODIGO_UNIDADE_PESO")->SetValue(Venda->Value());
}

void TF_ProdutosDetalhe::DBEdit3Exit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P)) return;
    db::TField* Peso = P->FieldByName("Codigo_Unidade_Peso");
    // The same test as for the sale unit: an unknown code comes back Null and empties the field.
    // No question follows, so the two units may differ.
    Peso->SetValue(RetornaValor("ZEPRA_MAT.Unidade_Medida", "Codigo_Unidade_Medida", "Codigo_Unidade_Medida", "",
                                Variant(Peso->AsString())));
}

void TF_ProdutosDetalhe::edtAlmoxarifadoExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    // A null field reads as 0, so both an empty code and 0 mean "no warehouse" and are not
    // checked.
    if (!EmEdicao(P) || P->FieldByName("codigo_almoxarifado")->AsFloat() == 0) return;
    // Only a warehouse of the current company; the company is bound.
    const Variant Nome = RetornaValor("Zepra_Mat.v_Almoxarifado", "nome", "codigo_almoxarifado",
                                      "CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                      P->FieldByName("codigo_almoxarifado")->Value(),
                                      {{"CODIGO_EMPRESA", RetornaEmpresa()}});
    // Null covers both an unknown warehouse and one of another company. The code and the
    // description are cleared before the Abort because nothing after it runs; the row is then left
    // without a warehouse, not with a refused one.
    if (rtl::VarIsNull(Nome)) {
        Caixa("Almoxarifado não cadastrado ou inativo no Sistema!", kInformacao, MB_ICONINFORMATION);
        P->FieldByName("codigo_almoxarifado")->Clear();
        P->FieldByName("DESCRICAO_ALMOXARIFADO")->Clear();
        rtl::Abort();
    }
    P->FieldByName("DESCRICAO_ALMOXARIFADO")->SetValue(Nome);
}

// Works like the warehouse exit, without the company condition: empty or 0 passes unchecked, and
// an unknown group is reported, cleared from code and description, and ended with an Abort that
// edtFamiliaExit or the form has to handle.
void TF_ProdutosDetalhe::edtGrupoSeparacaoExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P) || P->FieldByName("ID_GRUPO_PICKING")->AsFloat() == 0) return;
    const Variant Descricao = RetornaValor("Zepra_ven.GRUPO_PICKING", "descricao", "ID_GRUPO_PICKING", "",
                                           P->FieldByName("ID_GRUPO_PICKING")->Value());
    if (rtl::VarIsNull(Descricao)) {
        Caixa("Grupo de Separação não cadastrado no sistema!", kInformacao, MB_ICONINFORMATION);
        P->FieldByName("ID_GRUPO_PICKING")->Clear();
        P->FieldByName("DESCRICAO_GRUPO_PICKING")->Clear();
        rtl::Abort();
    }
    P->FieldByName("DESCRICAO_GRUPO_PICKING")->SetValue(Descricao);
}

void TF_ProdutosDetalhe::edtGrupoProdutoExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P)) return;
    // A group is identified by family and code together, so without a family there is nothing to
    // look up: the name is cleared and the code is left as it is.
    if (P->FieldByName("codigo_familia")->IsNull()) {
        P->FieldByName("grupo")->Clear();
        return;
    }
    auto Q = Consulta("select /*PRG# 1733*/ nome, ativo from zepra_mat.grupo g  "
                      " where codigo_familia = :familia "
                      "   and codigo_grupo   = :grupo ",
                      {{"familia", P->FieldByName("codigo_familia")->Value()},
                       {"grupo", P->FieldByName("codigo_grupo")->Value()}});
    // A pair that does not exist gives an empty name, so the name of an earlier group does not
    // remain beside the new code.
    P->FieldByName("grupo")->SetAsString(Q->IsEmpty() ? std::string() : Q->FieldByName("nome")->AsString());
    // A group that is not active, or not of the family, is only warned of.
    const bool Ativo = !Q->IsEmpty() && Q->FieldByName("ativo")->AsFloat() != 0;
    // Ativo is false both for an inactive group and for one that was not found. An empty code or 0
    // gives no warning, since then no group was given.
    if (!Ativo && P->FieldByName("codigo_grupo")->AsFloat() != 0)
        Caixa("ATENÇÃO: O grupo informado não está ativo !", kErro, MB_ICONERROR);
}

void TF_ProdutosDetalhe::edtFamiliaExit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!EmEdicao(P)) return;
    // 1. A family that lacks one of the values it gives its products is
    // opened for completion first.
    if (lista_->vPermissaoProdutoPD) {
        // The family form lives only inside this block and is gone before the query below runs.
        // The order matters: the query reads the family after it may have been completed, so the
        // values just filled in can be copied to the product.
        TOwned<TF_Familia> Familias(Create<TF_Familia>(this));
        Familias->ValidarAbrirModoEdicao(P->FieldByName("CODIGO_FAMILIA")->AsFloat());
    }
    // 2.
    auto F = Consulta("SELECT F.* "
                      "      ,L.CODIGO_LINHA "
                      "      ,G.CODIGO_GRUPO_ICMS "
                      "      ,T.CODIGO_TIPO_EFD "
                      "  FROM ZEPRA_MAT.FAMILIA F, ZEPRA_VEN.LINHA L, ZEPRA_VEN.GRUPO_ICMS G, ZEPRA_FIS.TIPO_ITEM_EFD T "
                      " WHERE T.ID_TIPO_ITEM_EFD(+) = F.ID_TIPO_ITEM_EFD "
                      "   AND G.SEQUENCIAL_GRUPO_ICMS(+) = F.SEQUENCIAL_GRUPO_ICMS "
                      "   AND L.SEQUENCIAL_LINHA(+) = F.SEQUENCIAL_LINHA "
                      "   AND F.CODIGO_FAMILIA = :CODIGO_FAMILIA",
                      {{"CODIGO_FAMILIA", P->FieldByName("CODIGO_FAMILIA")->Value()}});
    // 3.
    if (F->IsEmpty()) return;
    P->FieldByName("familia")->SetValue(F->FieldByName("nome")->Value());
    // 4. A new product takes the family's defaults, each checked by the exit
    // of the edit that receives it. The family never refuses: a default
    // that its exit refuses is cleared there, with its message, and the
    // others are still copied.
    if (P->State() != TDataSetState::dsInsert) return;
    // Copies one column, which must have the same name in both datasets, and then runs the exit
    // that checks it. Only EAbort is caught, the signal of an exit that has already shown its
    // message and cleared its field; other errors, such as a failed query, still reach the caller.
    auto Copia = [&](const char* Coluna, bool Tem, auto Saida) {
        if (!Tem) return;
        P->FieldByName(Coluna)->SetValue(F->FieldByName(Coluna)->Value());
        try {
            Saida();
        } catch (const rtl::EAbort&) {
        }
    };
    // Texto and Numero tell whether the family has a default at all. A null codigo_marca reads as
    // 0, so Numero is false, Copia returns at once and the product keeps what it had, instead of
    // being blanked.
    auto Texto = [&](const char* c) { return !F->FieldByName(c)->AsString().empty(); };
    auto Numero = [&](const char* c) { return F->FieldByName(c)->AsFloat() != 0; };
    // The product is being inserted here, so this exit may also ask whether the print unit should
    // be made equal.
    Copia("codigo_unidade_medida", Texto("codigo_unidade_medida"), [&] { edtUnidadeVendaExit(edtUnidadeVenda); });
    Copia("codigo_almoxarifado", Numero("codigo_almoxarifado"), [&] { edtAlmoxarifadoExit(edtAlmoxarifado); });
    Copia("codigo_identificacao", Numero("codigo_identificacao"), [&] { edtIdentificacaoExit(edtIdentificacao); });
    Copia("codigo_marca", Numero("codigo_marca"), [&] { edtMarcaExit(edtMarca); });
    // This exit and the next belong to edits outside the basic page, so those edits must be wired
    // before a new product can take a family.
    Copia("CODIGO_TIPO_EFD", Texto("CODIGO_TIPO_EFD"), [&] { edtEFDTipoExit(edtEFDTipo); });
    Copia("CODIGO_GRUPO_ICMS", Numero("CODIGO_GRUPO_ICMS"), [&] { dbGrpICMSExit(dbGrpICMS); });
    // edtLinhaExit reads the edit's text, so this works through the bound edit showing the
    // CODIGO_LINHA that Copia has just written.
    Copia("CODIGO_LINHA", Texto("CODIGO_LINHA"), [&] { edtLinhaExit(edtLinha); });
    // Copied with an empty exit, as this text has no table to be checked against here.
    Copia("ESPECIE_VOLUME", Texto("ESPECIE_VOLUME"), [] {});
}

// ---- Classification type and inner pages ----------------------------------------------

void TF_ProdutosDetalhe::DBRGTipoClassificacaoPropertiesChange(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    // While the editor is being shown the rules change controls, never the row.
    const bool Grava = EmEdicao(P) && !exibindo_;
    // Found by name: the row can change while the tabs are still being wired.
    auto* TipoPeca = dynamic_cast<TDBLookupComboBox*>(FindComponent("cmbTipoPeca"));
    if (!TipoPeca) return;
    if (DBRGTipoClassificacao->ItemIndex() != 0) {
        TipoPeca->SetEnabled(false);
        if (Grava) {
            // The field is cleared after the combo's key is set to 0, so that the row ends with a
            // null TIPO_PECA and not with 0.
            TipoPeca->SetKeyValue(Variant(0));
            P->FieldByName("TIPO_PECA")->Clear();
        }
        return;
    }
    TipoPeca->SetEnabled(true);
    if (P->FieldByName("MOVIMENTACAO_PRODUCAO")->AsString() != "A") return;
    if (Grava) {
        P->FieldByName("FORMA_RECEBIMENTO")->SetAsString("BA");
        P->FieldByName("REGRA_SAIDA")->SetAsString("BA");
    }
    // Outside the Grava test on purpose of state: the controls are locked for such a product even
    // when it is only being shown, while the two "BA" values are written only in edit or insert.
    for (TControl* c : std::initializer_list<TControl*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                         comboSugestaoManual})
        c->SetEnabled(false);
}

// Only the list of the page just opened is read again, so it shows the rows as they now stand in
// the database and the hidden lists cost no query.
void TF_ProdutosDetalhe::pgEstoqueChange(TObject*) {
    TTabSheet* Pagina = pgEstoque->ActivePage();
    if (Pagina == tabEstoque) Reabre(Q_Enderecamento);
    else if (Pagina == tabConversaoUnidades) Reabre(Q_Conversao_Unidade);
    else if (Pagina == tabCompra) Reabre(Q_Fornecimento);
}

// ---- Stock, conversion and supplier buttons --------------------------------------------

void TF_ProdutosDetalhe::acaoEstoque(TSpeedButton* Botao, const std::function<void()>& Acao) {
    // Checks the button itself, so a call that does not come from a mouse click obeys the same
    // permission as one that does.
    if (!Botao->Enabled()) return;
    // The flag holds from before the product's save until the edit form
    // closes, also when either fails.
    V_ALTERANDO_ESTOQUE = true;
    try {
        // The product is saved before the form opens, because a new stock, conversion or supplier
        // row takes its CODIGO_MATERIAL from the product row. If the save raises, Acao does not
        // run.
        gravaProdutoAntes();
        Acao();
    } catch (...) {
        // The exception is passed on after the reset, so an Abort from the save or the form still
        // stops the caller. Without the reset the flag would stay true after the first failure.
        V_ALTERANDO_ESTOQUE = false;
        throw;
    }
    V_ALTERANDO_ESTOQUE = false;
}

// This and the eight handlers below follow one scheme: the button that was clicked, the form of
// the list, and NovoRegistro, AlteraRegistro or ExcluiRegistro on the list's query. Deleting takes
// the same route, so it too saves the product first and runs under the flag.
void TF_ProdutosDetalhe::btnAdicionaAlmoxarifadoClick(TObject*) {
    acaoEstoque(btnAdicionaAlmoxarifado, [this] { F_ProdutosDetalheEnderecamento->NovoRegistro(Q_Enderecamento); });
}
void TF_ProdutosDetalhe::btnModificaAlmoxarifadoClick(TObject*) {
    acaoEstoque(btnModificaAlmoxarifado, [this] { F_ProdutosDetalheEnderecamento->AlteraRegistro(Q_Enderecamento); });
}
void TF_ProdutosDetalhe::btnExcluiAlmoxarifadoClick(TObject*) {
    acaoEstoque(btnExcluiAlmoxarifado, [this] { F_ProdutosDetalheEnderecamento->ExcluiRegistro(Q_Enderecamento); });
}
void TF_ProdutosDetalhe::btnAdicionaConversaoUnidadesClick(TObject*) {
    acaoEstoque(btnAdicionaConversaoUnidades,
                [this] { F_ProdutosDetalheConversaoUnidade->NovoRegistro(Q_Conversao_Unidade); });
}
void TF_ProdutosDetalhe::btnModificaConversaoUnidadesClick(TObject*) {
    acaoEstoque(btnModificaConversaoUnidades,
                [this] { F_ProdutosDetalheConversaoUnidade->AlteraRegistro(Q_Conversao_Unidade); });
}
void TF_ProdutosDetalhe::btnExcluiConversaoUnidadesClick(TObject*) {
    acaoEstoque(btnExcluiConversaoUnidades,
                [this] { F_ProdutosDetalheConversaoUnidade->ExcluiRegistro(Q_Conversao_Unidade); });
}
void TF_ProdutosDetalhe::btnAdicionaMaterialFornecedorClick(TObject*) {
    acaoEstoque(btnAdicionaMaterialFornecedor, [this] { F_ProdutosDetalheFornecimento->NovoRegistro(Q_Fornecimento); });
}
void TF_ProdutosDetalhe::btnAlterarMaterialFornecedorClick(TObject*) {
    acaoEstoque(btnAlterarMaterialFornecedor, [this] { F_ProdutosDetalheFornecimento->AlteraRegistro(Q_Fornecimento); });
}
void TF_ProdutosDetalhe::btnExcluirMaterialFornecedorClick(TObject*) {
    acaoEstoque(btnExcluirMaterialFornecedor, [this] { F_ProdutosDetalheFornecimento->ExcluiRegistro(Q_Fornecimento); });
}

// ---- Stock rows -----------------------------------------------------------------------

void TF_ProdutosDetalhe::Q_EnderecamentoAfterInsert(db::TDataSet* D) {
    db::TQuery* P = lista_->Q_Produto;
    D->FieldByName("CODIGO_MATERIAL")->SetValue(P->FieldByName("CODIGO_MATERIAL")->Value());
    D->FieldByName("ESTOQUE_MINIMO")->SetAsFloat(0);
    D->FieldByName("ESTOQUE_MAXIMO")->SetAsFloat(0);
    D->FieldByName("ATIVO")->SetAsInteger(1);
    D->FieldByName("XYZ")->SetAsString("X");
    D->FieldByName("CODIGO_IDENTIFICACAO")->SetValue(P->FieldByName("CODIGO_IDENTIFICACAO")->Value());
    D->FieldByName("DESCRICAO_IDENTIFICACAO")->SetValue(P->FieldByName("DESCRICAO_IDENTIFICACAO")->Value());
}

void TF_ProdutosDetalhe::Q_EnderecamentoAfterOpen(db::TDataSet* D) {
    // Set on each open because pgEstoqueChange and the form's save close and reopen the query. The
    // pattern groups thousands and keeps two decimals, so 0 is shown with two zeros after the
    // separator and not as an empty cell.
    for (const char* c : {"estoque_minimo", "estoque_maximo"}) D->FieldByName(c)->SetDisplayFormat("##,###,##0.00");
}

void TF_ProdutosDetalhe::Q_EnderecamentoAfterScroll(db::TDataSet* D) {
    // Without the product permission, or while the approval state is "P", the buttons are left as
    // they are, so that moving through the list does not enable what was disabled for the whole
    // editor.
    if (!lista_->vPermissaoProdutoPD || vSituacaoAprovacao == "P") return;
    // The query supplies PERMISSAO per row. A null reads as 0, so a row without the value, or an
    // empty list, disables both buttons; the add button does not depend on the row and is not
    // touched.
    const bool Permitido = D->FieldByName("PERMISSAO")->AsFloat() == 1;
    btnModificaAlmoxarifado->SetEnabled(Permitido);
    btnExcluiAlmoxarifado->SetEnabled(Permitido);
}

namespace {
// Finds an address by its exact description within one warehouse, since the description alone does
// not say which warehouse it belongs to. A null ativo counts as active through nvl. Both the
// form's exit and the BeforePost use this text and read the columns by the aliases "Código" and
// Status, so those names must stay.
const char* const kSqlEndereco =
    "select Descricao \"Descrição\",            "
    "       id_endereco_almoxarifado \"Código\","
    "      nvl(ativo,1)Status                 "
    "  from zepra_mat.endereco_almoxarifado   "
    " where descricao = :enderecamento        "
    "   and codigo_almoxarifado   = :codigo_almoxarifado   ";

std::string MensagemEnderecoInativo(const std::string& Endereco) {
    return "ATENÇÃO: Endereçamento " + Endereco + ", não está ativo no Sistema. Por favor verifique!";
}
}  // namespace

void TF_ProdutosDetalhe::Q_EnderecamentoBeforePost(db::TDataSet* D) {
    // 1. A warehouse of a company the user may work for.
    auto Almoxarifado = Consulta("select Nome \"Nome\", codigo_almoxarifado \"Código\"  from zepra_mat.v_almoxarifado  "
                                 " WHERE zepra.permissao_empresa(codigo_empresa) = 1 "
                                 "   and codigo_almoxarifado   = :codigo ",
                                 {{"codigo", D->FieldByName("CODIGO_ALMOXARIFADO")->Value()}});
    if (Almoxarifado->IsEmpty()) {
        // The exit of the form's warehouse edit only leaves the name empty for such a warehouse;
        // the refusal happens here, and the Abort keeps the row from being posted.
        Caixa("ATENÇÃO: Almoxarifado inexistente ou a empresa não tem permissão !", kErro, MB_ICONERROR);
        rtl::Abort();
    }
    // 2. The address typed, in that warehouse.
    TF_ProdutosDetalheEnderecamento* Sub = F_ProdutosDetalheEnderecamento;
    // The address comes from the edit form's control, not from the dataset, so that form must
    // exist and be wired whenever a stock row is posted.
    const std::string Endereco = Sub->DBEdit2->Text();
    auto Q = Consulta(kSqlEndereco, {{"enderecamento", Variant(Endereco)},
                                     {"codigo_almoxarifado", D->FieldByName("CODIGO_ALMOXARIFADO")->Value()}});
    if (Q->IsEmpty()) {
        // An address is optional: if it is blank or not found, the id is cleared and the post goes
        // on. Clearing it matters, or the row would keep the id of the address it had before.
        D->FieldByName("id_endereco_almoxarifado")->Clear();
        return;
    }
    if (Q->FieldByName("Status")->AsFloat() == 0) {
        Caixa(MensagemEnderecoInativo(Endereco), kErro, MB_ICONERROR);
        // The focus has to be set before the Abort, which leaves the method. CanFocus guards
        // against a hidden or disabled edit.
        if (Sub->DBEdit2->CanFocus()) Sub->DBEdit2->SetFocus();
        rtl::Abort();
    }
    // Only the id links the row to the address; it is resolved again at each post, so it fits the
    // warehouse and text as they are now, even if the warehouse was changed after the address was
    // typed.
    D->FieldByName("id_endereco_almoxarifado")->SetValue(Q->FieldByName("Código")->Value());
}

// ---- Unit conversions --------------------------------------------------------------------

void TF_ProdutosDetalhe::Q_Conversao_UnidadeAfterInsert(db::TDataSet* D) {
    D->FieldByName("codigo_material")->SetValue(lista_->Q_Produto->FieldByName("CODIGO_MATERIAL")->Value());
    // A new conversion starts as not the default, so adding one does not clash with the default
    // that verificaPadrao looks for.
    D->FieldByName("unidade_default")->SetAsInteger(0);
}

void TF_ProdutosDetalhe::Q_Conversao_UnidadeAfterOpen(db::TDataSet* D) {
    D->FieldByName("fator_conversao")->SetDisplayFormat("##,##0.0000");
}

void TF_ProdutosDetalhe::Q_Conversao_UnidadeBeforePost(db::TDataSet* D) {
    // The list shows DESCRICAO_DEFAULT, a text derived from the flag: 1 gives "Sim", and 0 or null
    // gives "Não". Setting it at post time keeps the text and the flag in step.
    D->FieldByName("descricao_default")->SetAsString(D->FieldByName("unidade_default")->AsFloat() == 1 ? "Sim" : "Não");
    // Written as "not greater than zero" so that 0, a negative factor and an empty field, which
    // reads as 0, are all refused by one test.
    if (!(D->FieldByName("FATOR_CONVERSAO")->AsFloat() > 0)) {
        Caixa("Atenção! O Fator de Conversão tem que ser maior que zero", "Atenção", MB_ICONWARNING);
        rtl::Abort();
    }
}

// ---- Supplier codes ------------------------------------------------------------------------

void TF_ProdutosDetalhe::Q_FornecimentoAfterInsert(db::TDataSet* D) {
    db::TQuery* P = lista_->Q_Produto;
    // The key is fetched as soon as the row is inserted because Q_FornecimentoBeforePost needs it:
    // compared with a null key, its "<>" would be true for no row and a duplicate would go
    // unnoticed.
    D->FieldByName("sequencial_material_fornecedor")->SetAsFloat(RetornaSequencial("ZEPRA_MAT.SQ_MATERIAL_FORNECEDOR"));
    D->FieldByName("CODIGO_MATERIAL")->SetValue(P->FieldByName("CODIGO_MATERIAL")->Value());
    // The maker's code starts as the material's own code.
    D->FieldByName("CODIGO_MATERIAL_FORNECEDOR")->SetAsString(P->FieldByName("CODIGO_MATERIAL")->AsString());
}

// Refuses a second row with the same material, supplier and supplier code. If material 10 already
// has supplier 5 with code A1, another 5 with A1 is refused, while 5 with B2 is accepted. The
// condition on the key leaves out the row being posted, so saving an existing row without changes
// does not collide with itself.
void TF_ProdutosDetalhe::Q_FornecimentoBeforePost(db::TDataSet* D) {
    auto Q = Consulta(" select 1   "
                      "   from zepra_mat.material_fornecedor "
                      "  where codigo_material = :codigo_material "
                      "    and codigo_fornecedor = :codigo_fornecedor "
                      "    and codigo_material_fornecedor = :codigo_material_fornecedor "
                      "    and sequencial_material_fornecedor <> :sequencial_material_fornecedor",
                      {{"codigo_material", D->FieldByName("codigo_material")->Value()},
                       {"codigo_fornecedor", D->FieldByName("codigo_fornecedor")->Value()},
                       {"codigo_material_fornecedor", D->FieldByName("codigo_material_fornecedor")->Value()},
                       {"sequencial_material_fornecedor", D->FieldByName("sequencial_material_fornecedor")->Value()}});
    if (!Q->IsEmpty()) {
        Caixa("Atenção! Este material já está cadastrado para este fornecedor! Por favor, verifique!", kErro,
              MB_ICONERROR);
        rtl::Abort();
    }
}

// ---- Stock-row edit form --------------------------------------------------------------------


void TF_ProdutosDetalheEnderecamento::liga() {
    DBEdit1 = Achado<TDBEdit>(this, "DBEdit1");
    DBEdit2 = Achado<TDBEdit>(this, "DBEdit2");
    DBEdit11 = Achado<TDBEdit>(this, "DBEdit11");
    DBEdit3 = Achado<TDBEdit>(this, "DBEdit3");
    b_almoxarifado = Achado<TSpeedButton>(this, "b_almoxarifado");
    b_enderecamento = Achado<TSpeedButton>(this, "b_enderecamento");
    b_unidade = Achado<TSpeedButton>(this, "b_unidade");
    b_identificacao = Achado<TSpeedButton>(this, "b_identificacao");
    DBEdit1->OnExit = UI_METHOD(DBEdit1Exit);
    DBEdit2->OnExit = UI_METHOD(DBEdit2Exit);
    DBEdit11->OnExit = UI_METHOD(DBEdit11Exit);
    DBEdit3->OnExit = UI_METHOD(DBEdit3Exit);
    b_almoxarifado->OnClick = UI_METHOD(b_almoxarifadoClick);
    b_enderecamento->OnClick = UI_METHOD(b_enderecamentoClick);
    b_unidade->OnClick = UI_METHOD(b_unidadeClick);
    b_identificacao->OnClick = UI_METHOD(b_identificacaoClick);
    // The four edits share one key handler, which tells them apart by Sender.
    for (TDBEdit* e : {DBEdit1, DBEdit2, DBEdit11, DBEdit3})
        e->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { CodigoKeyDown(s, k, sh); };
}

void TF_ProdutosDetalheEnderecamento::FormShow(TObject* Sender) {
    // The warehouse of a stored stock row cannot change.
    const bool Inserindo = MainTable->State() == TDataSetState::dsInsert;
    DBEdit1->SetEnabled(Inserindo);
    b_almoxarifado->SetEnabled(Inserindo);
    // Chosen before the inherited FormShow is called, so the choice is in place when that runs.
    // For a stored row DBEdit1 is disabled and cannot take the focus, hence DBEdit2.
    FirstTabField = Inserindo ? DBEdit1 : DBEdit2;
    TF_DetailGrid2::FormShow(Sender);
}

// After the inherited save the list is read again for the product's material, so that values the
// statement itself supplies, such as PERMISSAO, match the stored row. If the save raises, the
// lines below do not run and the row stays open for correction.
void TF_ProdutosDetalheEnderecamento::B_GravaClick(TObject* Sender) {
    TF_DetailGrid2::B_GravaClick(Sender);
    db::TQuery* Q = Editor()->Q_Enderecamento;
    Q->Close();
    Q->ParamByName("CODIGO_MATERIAL")->SetValue(Editor()->Lista()->Q_Produto->FieldByName("CODIGO_MATERIAL")->Value());
    Q->Open();
}

// Sends F3 to the button of the edit it was pressed in, comparing pointers with Sender. A new code
// edit needs a branch here as well as an entry in the loop of liga.
void TF_ProdutosDetalheEnderecamento::CodigoKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Sender == DBEdit1) TeclaPesquisa(b_almoxarifado, Key);
    else if (Sender == DBEdit2) TeclaPesquisa(b_enderecamento, Key);
    else if (Sender == DBEdit11) TeclaPesquisa(b_unidade, Key);
    else if (Sender == DBEdit3) TeclaPesquisa(b_identificacao, Key);
}

void TF_ProdutosDetalheEnderecamento::b_almoxarifadoClick(TObject*) {
    // Offers the warehouses of the companies the user may work for, not just the current one,
    // which is wider than the lookup of the product's default warehouse. DBEdit1Exit and the
    // BeforePost apply the same permission test.
    const Variant v = Pesquisa(DBEdit1,
                                      "select Nome \"Nome\", codigo_almoxarifado \"Código\" from zepra_mat.v_almoxarifado "
                                      " WHERE Nome like :wordsearch AND zepra.permissao_empresa(codigo_empresa) = 1 "
                                      "order by \"Nome\"",
                                      true);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(MainTable, "codigo_almoxarifado", v);
    DBEdit1Exit(DBEdit1);
}

void TF_ProdutosDetalheEnderecamento::DBEdit1Exit(TObject*) {
    if (!EmEdicao(MainTable)) return;
    const Variant Codigo = MainTable->FieldByName("codigo_almoxarifado")->Value();
    // The permission test is part of this search only, so a warehouse the user has no right to
    // gets an empty name, while the company below is still filled in. Nothing is refused here; the
    // BeforePost does that.
    MainTable->FieldByName("nome")->SetValue(RetornaValor("Zepra_Mat.v_Almoxarifado", "nome", "codigo_almoxarifado",
                                                          "zepra.permissao_empresa(codigo_empresa) = 1", Codigo));
    MainTable->FieldByName("codigo_empresa")
        ->SetValue(RetornaValor("Zepra_Mat.Almoxarifado", "codigo_empresa", "codigo_almoxarifado", "", Codigo));
}

void TF_ProdutosDetalheEnderecamento::b_enderecamentoClick(TObject*) {
    if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
    // Only the addresses of the row's warehouse: none without one.
    const Variant Almoxarifado = MainTable->FieldByName("codigo_almoxarifado")->Value();
    if (rtl::VarIsNull(Almoxarifado)) return;
    // The first number again picks the result column: the statement has only the description, so
    // the text itself comes back and DBEdit2Exit finds its id.
    const Variant v =
        F_PesquisaGlobal2->Open("select Descricao \"Descrição\" from zepra_mat.endereco_almoxarifado where "
                                "codigo_almoxarifado = :codigo_almoxarifado  and ativo = 1 ",
                                1, 1, 1, pgWordSearch, {{"codigo_almoxarifado", Almoxarifado}});
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(MainTable, "enderecamento", Variant(rtl::VarToStr(v)));
    // The exit reads DBEdit2's text, so the field must be written first and the bound edit must
    // show it.
    DBEdit2Exit(DBEdit2);
}

void TF_ProdutosDetalheEnderecamento::DBEdit2Exit(TObject*) {
    if (!EmEdicao(MainTable)) return;
    const std::string Endereco = DBEdit2->Text();
    // A blank address is allowed and asks nothing here; the BeforePost then finds no match and
    // clears the id.
    if (rtl::Trim(Endereco).empty()) return;
    auto Q = Consulta(kSqlEndereco, {{"enderecamento", Variant(Endereco)},
                                     {"codigo_almoxarifado", MainTable->FieldByName("codigo_almoxarifado")->Value()}});
    // An unknown address is taken out of the row, id and text together, and the user can move on.
    // An inactive one, below, is treated more strictly: its text stays for correction, the focus
    // returns and the Abort ends the action.
    if (Q->IsEmpty()) {
        Caixa("Endereçamento não cadastrado no Sistema!", kErro, MB_ICONERROR);
        MainTable->FieldByName("ID_ENDERECO_ALMOXARIFADO")->Clear();
        MainTable->FieldByName("ENDERECAMENTO")->Clear();
        return;
    }
    if (Q->FieldByName("Status")->AsFloat() == 0) {
        Caixa(MensagemEnderecoInativo(Endereco), kErro, MB_ICONERROR);
        if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
        rtl::Abort();
    }
    MainTable->FieldByName("id_endereco_almoxarifado")->SetValue(Q->FieldByName("Código")->Value());
}

void TF_ProdutosDetalheEnderecamento::b_unidadeClick(TObject*) {
    const Variant v = Pesquisa(DBEdit11, kSqlUnidadesSubForm, false);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(MainTable, "codigo_unidade_medida", v);
    // Needed because the lookup writes only the code; the exit adds the description of the unit.
    DBEdit11Exit(DBEdit11);
}

// The code is passed as text, as in the product's unit exits. An unknown unit empties the
// description and leaves the code in the row.
void TF_ProdutosDetalheEnderecamento::DBEdit11Exit(TObject*) {
    if (!EmEdicao(MainTable)) return;
    MainTable->FieldByName("descricao_unidade_medida")
        ->SetValue(RetornaValor("Zepra_Mat.Unidade_Medida", "descricao", "codigo_unidade_medida", "",
                                Variant(MainTable->FieldByName("codigo_unidade_medida")->AsString())));
}

void TF_ProdutosDetalheEnderecamento::b_identificacaoClick(TObject*) {
    const Variant v = Pesquisa(
        DBEdit3, "select descricao \"Descrição\", codigo_identificacao \"Código\" from zepra_mat.identificacao ", false);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(MainTable, "codigo_identificacao", v);
    DBEdit3Exit(DBEdit3);
}

// Replaces the description copied from the product at insert, so it follows the row's own
// identification once that is changed.
void TF_ProdutosDetalheEnderecamento::DBEdit3Exit(TObject*) {
    if (!EmEdicao(MainTable)) return;
    MainTable->FieldByName("Descricao_Identificacao")
        ->SetValue(RetornaValor("Zepra_Mat.Identificacao", "descricao", "codigo_identificacao", "",
                                MainTable->FieldByName("codigo_identificacao")->Value()));
}

// ---- Unit-conversion edit form ------------------------------------------------------------

void TF_ProdutosDetalheConversaoUnidade::liga() {
    DBEdit11 = Achado<TDBEdit>(this, "DBEdit11");
    DBEdit1 = Achado<TDBEdit>(this, "DBEdit1");
    DBCheckBox1 = Achado<TDBCheckBox>(this, "DBCheckBox1");
    b_unidade = Achado<TSpeedButton>(this, "b_unidade");
    DBEdit11->OnExit = UI_METHOD(DBEdit11Exit);
    DBEdit11->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit11KeyDown(s, k, sh); };
    b_unidade->OnClick = UI_METHOD(b_unidadeClick);
}

void TF_ProdutosDetalheConversaoUnidade::FormShow(TObject* Sender) {
    FirstTabField = DBEdit11;
    TF_DetailGrid2::FormShow(Sender);
    // The conversion of the sale unit itself is fixed.
    const bool Fixa = MainTable->FieldByName("UNIDADE_MEDIDA_CONVERSAO")->AsString() ==
                      Editor()->Lista()->Q_Produto->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString();
    for (TDBEdit* e : {DBEdit1, DBEdit11}) {
        // Both states are set on each show, not only the locked one, because the same form object
        // serves one row after another and would otherwise stay locked after the sale unit's row.
        // The check box is not touched, so even the sale unit's conversion can be made the default
        // or stop being it.
        e->SetEnabled(!Fixa);
        e->SetColor(Fixa ? clMenu : clWindow);
    }
    b_unidade->SetEnabled(!Fixa);
}

// Keeps one default conversion per material. With KG stored as the default, saving CX with the box
// ticked is refused; saving KG again passes, because the row's own unit is left out of the search.
// An unticked box needs no query. The search sees stored rows only, so it must run before the save
// it protects.
void TF_ProdutosDetalheConversaoUnidade::verificaPadrao() {
    if (!DBCheckBox1->Checked()) return;
    auto Q = Consulta("SELECT *  FROM ZEPRA_MAT.Conversao_Unidade "
                      " WHERE (codigo_material = :material"
                      "   AND  unidade_medida_conversao <> :unidade "
                      "   AND  unidade_default = 1)",
                      {{"material", Editor()->Lista()->Q_Produto->FieldByName("CODIGO_MATERIAL")->Value()},
                       {"unidade", Variant(MainTable->FieldByName("UNIDADE_MEDIDA_CONVERSAO")->AsString())}});
    if (Q->IsEmpty()) return;
    Caixa("Já existe uma outra unidade conversão marcada como default !", kErro, MB_ICONERROR);
    if (DBCheckBox1->CanFocus()) DBCheckBox1->SetFocus();
    rtl::Abort();
}

void TF_ProdutosDetalheConversaoUnidade::B_NovoClick(TObject* Sender) {
    // Checked before the inherited action, so the Abort leaves that action undone and the row
    // stays on screen with the focus on the check box.
    verificaPadrao();
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_ProdutosDetalheConversaoUnidade::B_GravaClick(TObject* Sender) {
    // The same check guards a plain save. It stands here and not in the BeforePost because it
    // reads the form's check box.
    verificaPadrao();
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_ProdutosDetalheConversaoUnidade::b_unidadeClick(TObject*) {
    const Variant v = Pesquisa(DBEdit11, kSqlUnidadesSubForm, false);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(MainTable, "unidade_medida_conversao", v);
    // Fills in the unit's description, which is the column the list shows, while the row itself is
    // tied to the code.
    DBEdit11Exit(DBEdit11);
}

// Turns the code into the description in unidade_medida. An unknown code leaves the description
// empty, without a message.
void TF_ProdutosDetalheConversaoUnidade::DBEdit11Exit(TObject*) {
    if (!EmEdicao(MainTable)) return;
    MainTable->FieldByName("unidade_medida")
        ->SetValue(RetornaValor("Zepra_Mat.Unidade_Medida", "descricao", "codigo_unidade_medida", "",
                                Variant(MainTable->FieldByName("unidade_medida_conversao")->AsString())));
}

void TF_ProdutosDetalheConversaoUnidade::DBEdit11KeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(b_unidade, Key);
}

// ---- Supplier edit form -------------------------------------------------------------------

void TF_ProdutosDetalheFornecimento::liga() {
    DBEdit1 = Achado<TDBEdit>(this, "DBEdit1");
    DBLookupComboBox1 = Achado<TDBLookupComboBox>(this, "DBLookupComboBox1");
    b_fornecedor = Achado<TSpeedButton>(this, "b_fornecedor");
    DBEdit1->OnExit = UI_METHOD(DBEdit1Exit);
    DBEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
    b_fornecedor->OnClick = UI_METHOD(b_fornecedorClick);
    DBLookupComboBox1->SetListSource(Editor()->Lista()->DS_Unidade_Medida);
    DBLookupComboBox1->SetKeyField("CODIGO_UNIDADE_MEDIDA");
    DBLookupComboBox1->SetListField("DESCRICAO");
}

void TF_ProdutosDetalheFornecimento::FormShow(TObject* Sender) {
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
}

void TF_ProdutosDetalheFornecimento::b_fornecedorClick(TObject*) {
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    // Shows four columns to help recognise the supplier, but the 2 returns only the second, the
    // code. Columns may be added after it; putting one before it would change what is written to
    // the row.
    const Variant v = F_PesquisaGlobal2->Open(
        "SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", cgc \"CGC\", nome_fantasia \"Fantasia\" "
        "FROM ZEPRA_MAT.Fornecedor",
        2, 1, 1, pgWordSearch);
    if (rtl::VarIsNull(v)) return;
    EscreveCampo(MainTable, "CODIGO_FORNECEDOR", v);
    DBEdit1Exit(DBEdit1);
}

// Fetches the company name for the code. An unknown supplier only leaves the name empty here; the
// check for duplicates comes later, in Q_FornecimentoBeforePost.
void TF_ProdutosDetalheFornecimento::DBEdit1Exit(TObject*) {
    if (!EmEdicao(MainTable)) return;
    MainTable->FieldByName("razao_social_fornecedor")
        ->SetValue(RetornaValor("Zepra_Mat.Fornecedor", "Razao_Social", "codigo_fornecedor", "",
                                MainTable->FieldByName("codigo_fornecedor")->Value()));
}

void TF_ProdutosDetalheFornecimento::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
    TeclaPesquisa(b_fornecedor, Key);
}
