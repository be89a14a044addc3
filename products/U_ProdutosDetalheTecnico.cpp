// The product editor's technical data: the technical sheet's pages, the
// lookups and code checks of the "Geral" panel and of the pages Taras,
// Peças/Embalagem, Peso, Etiquetas, Estocagem and Rendimento, the tare, weight, stock-counting, storage and
// composite-yield rules, and the label registrations per company. Every
// value these pages write goes into the product record while it is being
// edited; the numbers that restrict a lookup or a check are bound.
#include "products/U_ProdutosDetalhe.h"

#include <tuple>

#include "common/U_ZEPRA.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalheFormulario.h"
#include "products/U_ProdutosDetalhe_Rotulo.h"

using namespace ui;
using db::TDataSetState;

namespace {

// Showing the message does not stop the caller. Where the action must not go on, the call is
// followed by rtl::Abort, which unwinds out of the handler.
void Aviso(const std::string& Texto) {
    Application->MessageBox(Texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
}
void Erro(const std::string& Texto) { Application->MessageBox(Texto, ".:: Erro ::.", MB_OK | MB_ICONERROR); }
void Informacao(const std::string& Texto) {
    Application->MessageBox(Texto, ".:: Informação ::.", MB_OK | MB_ICONINFORMATION);
}

// A code that reads as absent: null, empty or 0.
bool Vazio(const db::TField* Campo) { return Campo->IsNull() || rtl::Trim(Campo->AsString()).empty() || Campo->AsFloat() == 0; }

// The stock warehouses of the material: the lists and checks of chambers
// and addresses are restricted to them.
const char* const kAlmoxarifadosDoMaterial =
    "SELECT S.CODIGO_ALMOXARIFADO FROM ZEPRA_MAT.ESTOQUE S WHERE S.CODIGO_MATERIAL = :CODIGO_MATERIAL";

// The lookup of a code edit: the dialog, its source and where its result
// goes.
enum class TDialogo { Global, Global2 };
struct TPesquisa {
    const char* Botao;
    const char* Edit;
    const char* Campo;
    // Moves the focus to the code edit before the dialog opens. For the chamber, pesquisaCodigo
    // adds the condition that the edit is enabled.
    bool FocaAntes;
    TDialogo Dialogo;
    // F_PesquisaGlobal: ResultField and WordSearch; F_PesquisaGlobal2:
    // result, default field and default operator.
    int Resultado, Padrao, Operador;
    // The result is written as a number, else as it comes.
    bool Numero;
    // Null stands for one of two things: the label layout rows fall back to kSqlLayouts, while the
    // chamber and address rows get a statement built in pesquisaCodigo because theirs depends on
    // the record.
    const char* Sql;
};

// Buttons and edits are tied together by component name, and ligaTecnico looks up both names of
// every row, so a renamed control must be renamed here too. Resultado agrees with the position of
// the code column: 2 where the description comes first, as for b_embalagem, and 1 where the code
// does. SpeedButton12 is the row with word search on, matching the :wordsearch in its statement.
const TPesquisa kPesquisas[] = {
    {"btnGrupoSIF", "DBEdit25", "codigo_inspecao", false, TDialogo::Global2, 1, 2, 1, true,
     "SELECT /*PRG# 1737*/ codigo_inspecao \"Código\", descricao \"Descrição\" FROM zepra_pec.inspecao_federal"},
    {"btnCategoriaSIF", "edtCategoriaSIF", "ID_CATEGORIA_SIF", false, TDialogo::Global2, 1, 2, 1, true,
     "SELECT ID_CATEGORIA_SIF \"código\", DESCRICAO \"Descrição\" FROM ZEPRA_VEN.V_CATEGORIA_SIF ORDER BY "
     "ID_CATEGORIA_SIF ASC"},
    {"b_embalagem", "DBEdit7", "ID_EMBALAGEM", true, TDialogo::Global, 2, 0, 0, true,
     "SELECT /*PRG# 1737*/ DESCRICAO \"Descrição\", ID_EMBALAGEM \"Código\" FROM ZEPRA_VEN.EMBALAGEM"},
    {"SpeedButton12", "DBEdit37", "CODIGO_GRUPO_RENDIMENTO", true, TDialogo::Global, 2, 1, 0, false,
     "SELECT /*PRG# 1737*/ descricao \"Descrição\", codigo_grupo \"Código\", DECODE(ativo, 1, 'Sim', 'Não') "
     "\"Ativo\" FROM ZEPRA_pcp.grupo WHERE Descricao LIKE :wordsearch AND ativo = 1"},
    {"BtnLAYOUT_ETQ_INTERNA", "EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", true, TDialogo::Global2, 1, 2, 1,
     true, nullptr},
    {"btnTesteira", "edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", true, TDialogo::Global2, 1, 2, 1, true, nullptr},
    {"btnTesteiraSegundaria", "edtTesteiraSecundaria", "ID_LAYOUT_TEST_SECUNDARIO", true, TDialogo::Global2, 1, 2, 1,
     true, nullptr},
    {"btnInternaSecundaria", "edtInternaSecundaria", "ID_LAYOUT_ETQ_INTERNA_SEC", true, TDialogo::Global2, 1, 2, 1,
     true, nullptr},
    {"btnEtiquetaPallet", "edtEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET", true, TDialogo::Global2, 1, 2, 1, true, nullptr},
    {"btnIdioma", "edtIdioma", "ID_IDIOMA_ETIQUETA", true, TDialogo::Global2, 1, 2, 1, true,
     "SELECT ID_IDIOMA \"Código\", DESCRICAO \"Descrição\" FROM ZEPRA_PCP.IDIOMA"},
    {"btnCamara", "edtCamara", "codigo_camara", true, TDialogo::Global2, 1, 2, 3, true, nullptr},
    {"btnEnderecoAlmoxarifado", "edtEnderecoAlmoxarifado", "CODIGO_ENDERECO", true, TDialogo::Global2, 1, 2, 3, false,
     nullptr},
};

// Shared by the five layout lookups. The ativo = 1 filter matches the condition in kCodigosTabela,
// so a layout that can be picked also passes the check that follows the pick.
const char* const kSqlLayouts =
    "SELECT /*PRG# 1737*/ id_layout_exp \"Código\", descricao \"Descrição\" FROM zepra_ven.layout_exp WHERE ativo = 1";

// A linear search by name; null tells pesquisaCodigo that the sender is not a lookup button, and
// it then does nothing.
const TPesquisa* PesquisaDoBotao(const std::string& Botao) {
    for (const TPesquisa& p : kPesquisas)
        if (Botao == p.Botao) return &p;
    return nullptr;
}

// The reverse way in, from the edit. codigoKeyDown tests for null, but verificaCodigo dereferences
// the result directly for the edits of kCodigosTabela.
const TPesquisa* PesquisaDoEdit(const std::string& Edit) {
    for (const TPesquisa& p : kPesquisas)
        if (Edit == p.Edit) return &p;
    return nullptr;
}

// The code edits looked up in a table: label layouts (active ones) and the
// label language; 0 or empty clears the description, a code not found is
// refused.
struct TCodigoTabela {
    const char* Edit;
    const char* Tabela;
    const char* Chave;
    // Extra filter handed to RetornaValor; an empty text, as for the language, adds no condition.
    const char* Condicao;
    const char* Descricao;
    const char* Mensagem;
};
// Each Edit here must also have a row in kPesquisas, because the column holding the code is taken
// from there and is not repeated in this table.
const TCodigoTabela kCodigosTabela[] = {
    {"EdtID_LAYOUT_ETQ_INTERNA", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "Descricao_Layout_Etq_Interna",
     "Layout de Etiqueta Interna não encontrado no Sistema!"},
    {"edtTesteiraPadrao", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_PADRAO",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtTesteiraSecundaria", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_SECUND",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtInternaSecundaria", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_INTERNA",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtEtiquetaPallet", "ZEPRA_VEN.LAYOUT_EXP", "ID_LAYOUT_EXP", "ATIVO = 1", "DESCRICAO_TESTEIRA_PALLET",
     "Layout de Etiqueta não encontrado no Sistema!"},
    {"edtIdioma", "ZEPRA_PCP.IDIOMA", "ID_IDIOMA", "", "DESCRICAO_IDIOMA", "Idioma não cadastrado no Sistema!"},
};

}  // namespace

// ---- Form description of the tab -----------------------------------------------------

// The technical sheet: its pages and button panels, the general page with
// its panel of technical data, the tare, packaging, weight, label, storage,
// yield and label-registration pages, and the movement page with its
// receiving and shipping rules.
void TF_ProdutosDetalhe::criaTecnico() {
    using namespace detalhe_produto;
    db::TDataSource* P = lista_->DSQ_Produto;
    // Controls are created from the outside in, since each needs its parent. Later steps also move
    // or read controls made earlier, so the order of the blocks in this method matters.
    pgFichaTecnica = CriaControle<TPageControl>(this, TabFichaTecnica, "pgFichaTecnica", 0, 0, 984, 598);
    TabGeral = Aba(this, pgFichaTecnica, "TabGeral", "Geral");
    tabInsumos = Aba(this, pgFichaTecnica, "tabInsumos", "Insumos");
    TabIdiomas = Aba(this, pgFichaTecnica, "TabIdiomas", "Idiomas");
    for (const char* Nome : {"tabPadraoMicrobiologico", "tabCaracteristicasQualidade", "TabSheet19",
                             "tabCaracteristicasProduto", "tabFichaEmbalagemPrimaria", "tabFichaEmbalagemSecundaria"})
        Aba(this, pgFichaTecnica, Nome, Nome);
    // The loop above gave these pages their component names as captions; the readable captions
    // replace them here.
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
        // Width of the place, gap included: a labelled control has its label cut to 8 pixels less
        // and its own width limited to 12 less.
        int Largura;
        // Read for radio groups alone; 0 is raised to 1 column before use.
        int Colunas = 0;
    };
    // The Tab key follows the places, row by row.
    auto Dispoe = [this](TWinControl* Painel, std::initializer_list<TLugar> Lugares) {
        // x and y are the corner of the next place, Alto the tallest place of the current row, and
        // Ordem the running tab position.
        int x = 8, y = 8, Alto = 0, Ordem = 0;
        for (const TLugar& l : Lugares) {
            auto* c = Achado<TControl>(this, l.Nome);
            // Ordem advances for window controls alone, so texts placed in between leave no hole
            // in the tab sequence.
            if (auto* w = dynamic_cast<TWinControl*>(c)) w->SetTabOrder(Ordem++);
            // The label is found by the lbl_ prefix, the same naming Rotulado uses. A control
            // without such a label gets null and is placed at the row's top.
            auto* Rotulo = dynamic_cast<TLabel*>(FindComponent(std::string("lbl_") + l.Nome));
            if (auto* g = dynamic_cast<TcxDBRadioGroup*>(c)) {
                const int Itens = g->Properties().Items().Count();
                // Columns and height are set before h is computed below, because the row's height
                // depends on the group's final height.
                g->Properties().SetColumns(std::max(1, l.Colunas));
                g->SetHeight(AlturaGrupo(Itens, std::max(1, l.Colunas)) - (l.Colunas > 1 ? 2 : 0));
            }
            // A check box without a label stands on the line of the
            // labelled controls beside it.
            const int Desce = !Rotulo && dynamic_cast<TCheckBox*>(c) ? 16 : 0;
            const int h = (Rotulo ? 14 : Desce) + c->Height();
            // Wraps when the place would pass the right margin. Panel15 is 980 wide, so the limit
            // is 972: after the first five places x is 746, and the 232 of cxDBRadioGroup1 would
            // reach 978, so it opens the second row. The x > 8 test keeps a place wider than the
            // panel from wrapping on an empty row.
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
            // A radio group is stretched to its place, whereas the line above can make other
            // controls narrower but not wider.
            if (dynamic_cast<TcxDBRadioGroup*>(c)) c->SetWidth(l.Largura - 12);
            Alto = std::max(Alto, h);
            x += l.Largura;
        }
    };
    // A lookup button and the description beside a code edit.
    auto Pesquisa = [this](const char* Edit, const char* NomeBotao, const char* NomeTexto, const char* Campo) {
        auto* e = Achado<TControl>(this, Edit);
        // The edit shrinks to 70 pixels to make room: the button covers 72 to 94 and the text 98
        // to 258 from the edit's left. That fills a 270 pixel place less the usual 12.
        e->SetWidth(70);
        auto* b = Botao(this, e->Parent(), NomeBotao, "...", e->Left() + 72, e->Top());
        b->SetWidth(22);
        // Without a text name the button alone is added, and Campo is not used.
        if (!NomeTexto) return;
        auto* t = CriaControle<TDBText>(this, e->Parent(), NomeTexto, e->Left() + 98, e->Top() + 3, 160, 17);
        t->SetDataSource(lista_->DSQ_Produto);
        t->SetDataField(Campo);
    };
    // The positions given here are provisional; Dispoe rearranges the panel's controls once those
    // that need their own creation calls exist too.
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
        // The label is placed 14 pixels above the control, so callers pass a top that leaves this
        // room; 22 puts the label at 8.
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
    // This combo, the line type and the additional information are created on the same spot, 8 and
    // 22. Dispoe separates them, so a control left out of its list would stay there on top of
    // others.
    DBLookupComboBox1 = Rotulado(CriaControle<TDBLookupComboBox>(this, Panel15, "DBLookupComboBox1", 8, 22, 200, 21),
                                 Panel15, "Tipo Conservação", "ID_TIPO_CONSERVACAO");
    Rotulado(CriaControle<TDBLookupComboBox>(this, Panel15, "DBLookupComboBoxtipolinha", 8, 22, 150, 21), Panel15,
             "Tipo de Linha", "TIPO_LINHA");
    Rotulado(CriaControle<TDBMemo>(this, Panel15, "edtInformacoesAdicionais", 8, 22, 300, 40), Panel15,
             "Informações Adicionais", "INF_ADICIONAIS_FICHA");
    // The order of this list is both the visual order and the tab order. The widths give four
    // rows, broken before cxDBRadioGroup1, grbSexo and DBCheckBox13; changing one width can shift
    // the places after it.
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
    // Has to follow Dispoe: the button and text are positioned from the edit's final place and are
    // not moved along with it afterwards.
    Pesquisa("DBEdit25", "btnGrupoSIF", "txtGrupoSIF", "DESCRICAO_CERTIFICADO_INSPECAO");
    Pesquisa("edtCategoriaSIF", "btnCategoriaSIF", "txtCategoriaSIF", "DESCRICAO_CATEGORIA_SIF");

    // Starts where Panel15 ends, at 252, and its 316 pixels reach 568, the same bottom line as the
    // button panels of the other pages (540 + 28).
    pgMovimentacao = CriaControle<TPageControl>(this, TabGeral, "pgMovimentacao", 0, 252, 980, 316);
    auto* tabTaras = Aba(this, pgMovimentacao, "tabTaras", "Taras");
    auto* tabEmbalagem = Aba(this, pgMovimentacao, "tabEmbalagem", "Peças/Embalagem");
    auto* tabPeso = Aba(this, pgMovimentacao, "tabPeso", "Peso");
    auto* tabEtiquetas = Aba(this, pgMovimentacao, "tabEtiquetas", "Etiquetas");
    auto* tabEstocagem = Aba(this, pgMovimentacao, "tabEstocagem", "Estocagem");
    auto* tabRend = Aba(this, pgMovimentacao, "tabRend", "Rendimento");
    auto* tabRegistroRotulo = Aba(this, pgMovimentacao, "tabRegistroRotulo", "Registro Rótulo");
    tabMovimentacao = Aba(this, pgMovimentacao, "tabMovimentacao", "Movimentação");
    // With the page control 316 high the group gets min(300, 276) = 276 pixels, so a change of
    // that height carries over to the groups.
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
    // Label and edit are moved, not created, so both must exist before this method runs. Their old
    // coordinates mean nothing in the new parent, hence the new bounds below.
    for (const char* Nome : {"lbl_DBEdit7", "DBEdit7"}) Achado<TControl>(this, Nome)->SetParent(EmbalagemSecundaria);
    Achado<TLabel>(this, "lbl_DBEdit7")->SetCaption("Peso Embalagem");
    Achado<TControl>(this, "lbl_DBEdit7")->SetBounds(8, 16, 200, 13);
    Achado<TControl>(this, "DBEdit7")->SetBounds(8, 30, 70, 21);
    // Placed by hand rather than through Pesquisa, at the edit's 8 + 72; the description beside it
    // gets 280 pixels instead of 160.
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
    // The order of the items in TIPO_PESO_PADRAO matters: cxgTipoPesoClick recognises the variable
    // weight by its index 1.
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
    // The edits have to be on the page already, since Pesquisa reads their position and hangs the
    // button and text on the same parent.
    Pesquisa("EdtID_LAYOUT_ETQ_INTERNA", "BtnLAYOUT_ETQ_INTERNA", "txtLayoutEtqInterna", "Descricao_Layout_Etq_Interna");
    Pesquisa("edtTesteiraPadrao", "btnTesteira", "txtTesteiraPadrao", "DESCRICAO_TESTEIRA_PADRAO");
    Pesquisa("edtTesteiraSecundaria", "btnTesteiraSegundaria", "txtTesteiraSecundaria", "DESCRICAO_TESTEIRA_SECUND");
    Pesquisa("edtInternaSecundaria", "btnInternaSecundaria", "txtInternaSecundaria", "DESCRICAO_TESTEIRA_INTERNA");
    Pesquisa("edtEtiquetaPallet", "btnEtiquetaPallet", "txtEtiquetaPallet", "DESCRICAO_TESTEIRA_PALLET");
    Pesquisa("edtIdioma", "btnIdioma", "txtIdioma", "DESCRICAO_IDIOMA");
    {
        // The second column, below the description when it went there.
        auto* Descricao = Achado<TControl>(this, "DBEdit34");
        // A Left above 8 means DBEdit34 was placed in another column, where this block would cover
        // it. With a top of 22 and a height of 21, for example, Abaixo is 51 and the date format
        // goes to 73; otherwise Abaixo is 0 and the block starts at the top.
        const int Abaixo = Descricao->Left() > 8 ? Descricao->Top() + Descricao->Height() + 8 : 0;
        auto* Formato = Rotulado(CriaControle<TDBComboBox>(this, tabEtiquetas, "DBComboBox1", 340, Abaixo + 22, 150, 21),
                                 tabEtiquetas, "Formato Padrão Data", "FORMATO_PADRAO_DATA");
        for (const char* Item : {"DD/MM/YYYY", "DD/MM/YY", "MM/DD/YYYY", "MM/YYYY", "YYYY/MM", "YYYY/MM/DD"})
            Formato->Items().Add(Item);
        // The last number of each entry is an offset from Abaixo, so both boxes move down together
        // with the date format combo.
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
    // chkEnderecarClick later enables or disables these edits and buttons together.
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
    // The height is what the page leaves under the grid's top: 316 - 32 - 56 - 8 = 220, which is
    // below the cap of 240.
    CriaControle<TcxGrid>(this, tabRegistroRotulo, "cxgRegistroRotulo", 8, 56, 600,
                          std::min(240, pgMovimentacao->Height() - 32 - 56 - 8));
    for (const auto& [Nome, Dica, y] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"pbtNovoRotulo", "Cadastrar Novo Registro Rótulo", 56},
             {"sbtnAlteraRotulo", "Alterar Registro Rótulo", 84},
             {"sbtnExcluiRotulo", "Excluir Registro Rótulo", 112}}) {
        // The buttons carry no caption, so the hint is what tells the user which action each one
        // stands for.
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
    // These fields are filled here rather than in ligaTecnico because the adjustment just below
    // already works through them.
    rgFormaRecebimento = Achado<TcxDBRadioGroup>(this, "rgFormaRecebimento");
    rgFormaExpedicao = Achado<TcxDBRadioGroup>(this, "rgFormaExpedicao");
    cbCompletarDadosEtqAposRecepcao = Achado<TDBCheckBox>(this, "cbCompletarDadosEtqAposRecepcao");
    cbPaletizacaoObrigatoria = Achado<TDBCheckBox>(this, "cbPaletizacaoObrigatoria");
    cbImprimirEtiquetaProduto = Achado<TDBCheckBox>(this, "cbImprimirEtiquetaProduto");
    // The receiving group is taller than its items need: the boxes under it move down.
    for (TControl* c : std::initializer_list<TControl*>{cbCompletarDadosEtqAposRecepcao, cbPaletizacaoObrigatoria,
                                                      cbImprimirEtiquetaProduto})
        c->SetTop(c->Top() + 140 - rgFormaRecebimento->Height());
    // Must come after the loop, which uses the group's old height to find the shift. A group 110
    // high moves the boxes by 140 - 110 = 30; with the height set first the shift would be 0.
    rgFormaRecebimento->SetHeight(140);
    rgFormaExpedicao->SetHeight(180);
    comboCodigoBarras = CriaControle<TcxDBLookupComboBox>(this, Saida, "comboCodigoBarras", 8, 200, 400, 21);
    comboSugestaoManual = CriaControle<TcxDBLookupComboBox>(this, Saida, "comboSugestaoManual", 8, 226, 400, 21);
}

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaTecnico() {
    // Fetches by name the controls criaTecnico made, so that method has to run first. Members used
    // below without being assigned here, such as dbCkGancheira, DBEdit17 and rgApuracaoExpedicao,
    // must also be set by then.
    DBEdit25 = Achado<TDBEdit>(this, "DBEdit25");
    btnGrupoSIF = Achado<TSpeedButton>(this, "btnGrupoSIF");
    btnCategoriaSIF = Achado<TSpeedButton>(this, "btnCategoriaSIF");
    DBLookupComboBoxtipolinha = Achado<TDBLookupComboBox>(this, "DBLookupComboBoxtipolinha");
    DBCheckBox13 = Achado<TDBCheckBox>(this, "DBCheckBox13");
    chkUtilizaRecipienteIndustrial = Achado<TDBCheckBox>(this, "chkUtilizaRecipienteIndustrial");
    cmbTipoEmbalagem = Achado<TDBLookupComboBox>(this, "cmbTipoEmbalagem");
    DBEdit15 = Achado<TDBEdit>(this, "DBEdit15");
    cbxPesoPadrao = Achado<TDBCheckBox>(this, "cbxPesoPadrao");
    cxgTipoPeso = Achado<TcxDBRadioGroup>(this, "cxgTipoPeso");
    dbeVariacaoMin = Achado<TDBEdit>(this, "dbeVariacaoMin");
    dbeVariacaoMax = Achado<TDBEdit>(this, "dbeVariacaoMax");
    EdtID_LAYOUT_ETQ_INTERNA = Achado<TDBEdit>(this, "EdtID_LAYOUT_ETQ_INTERNA");
    edtTesteiraPadrao = Achado<TDBEdit>(this, "edtTesteiraPadrao");
    edtTesteiraSecundaria = Achado<TDBEdit>(this, "edtTesteiraSecundaria");
    edtInternaSecundaria = Achado<TDBEdit>(this, "edtInternaSecundaria");
    edtEtiquetaPallet = Achado<TDBEdit>(this, "edtEtiquetaPallet");
    edtIdioma = Achado<TDBEdit>(this, "edtIdioma");
    chkEnderecar = Achado<TDBCheckBox>(this, "chkEnderecar");
    btnCamara = Achado<TSpeedButton>(this, "btnCamara");
    edtEnderecoAlmoxarifado = Achado<TDBEdit>(this, "edtEnderecoAlmoxarifado");
    btnEnderecoAlmoxarifado = Achado<TSpeedButton>(this, "btnEnderecoAlmoxarifado");
    DBEdit37 = Achado<TDBEdit>(this, "DBEdit37");
    SpeedButton12 = Achado<TSpeedButton>(this, "SpeedButton12");
    dbCkRendComposto = Achado<TDBCheckBox>(this, "dbCkRendComposto");
    DBEdit4 = Achado<TDBEdit>(this, "DBEdit4");
    cxgRegistroRotulo = Achado<TcxGrid>(this, "cxgRegistroRotulo");
    pbtNovoRotulo = Achado<TSpeedButton>(this, "pbtNovoRotulo");
    sbtnAlteraRotulo = Achado<TSpeedButton>(this, "sbtnAlteraRotulo");
    sbtnExcluiRotulo = Achado<TSpeedButton>(this, "sbtnExcluiRotulo");
    DS_Registro_Rotulo = Achado<db::TDataSource>(this, "DS_Registro_Rotulo");

    // Lists of the lookup combos.
    DBLookupComboBoxtipolinha->SetListSource(Achado<db::TDataSource>(this, "DS_Tipolinha"));
    // CODIGO is the value compared with and stored in TIPO_LINHA, while DESCRICAO is what the list
    // shows.
    DBLookupComboBoxtipolinha->SetKeyField("CODIGO");
    DBLookupComboBoxtipolinha->SetListField("DESCRICAO");
    cmbTipoEmbalagem->SetListSource(Achado<db::TDataSource>(this, "DS_TipoEmbalagem"));
    cmbTipoEmbalagem->SetKeyField("ID_TIPO_EMBALAGEM");
    cmbTipoEmbalagem->SetListField("DESCRICAO");

    // Code edits and their lookup buttons.
    for (const TPesquisa& p : kPesquisas) {
        auto* Edit = Achado<TDBEdit>(this, p.Edit);
        // Edit is captured by value, so each handler keeps its own edit after the loop has moved
        // on and can hand it to verificaCodigo.
        Edit->OnExit = [this, Edit](TObject*) { verificaCodigo(Edit); };
        Edit->OnKeyDown = UI_METHOD(codigoKeyDown);
        Achado<TSpeedButton>(this, p.Botao)->OnClick = UI_METHOD(pesquisaCodigo);
    }

    // Rules.
    chkEnderecar->OnClick = UI_METHOD(chkEnderecarClick);
    // The three boxes share one handler that ignores its sender and reads dbCkGancheira itself.
    for (TDBCheckBox* c : {dbCkGancheira, chkUtilizaRecipienteIndustrial, DBCheckBox13})
        c->OnClick = UI_METHOD(dbCkGancheiraClick);
    DBEdit15->OnExit = UI_METHOD(DBEdit15Exit);
    DBEdit17->OnExit = UI_METHOD(DBEdit17Exit);
    cbxPesoPadrao->OnClick = UI_METHOD(cbxPesoPadraoClick);
    cxgTipoPeso->OnClick = UI_METHOD(cxgTipoPesoClick);
    rgApuracaoExpedicao->OnClick = UI_METHOD(rgApuracaoExpedicaoClick);
    for (TDBCheckBox* c : {dbCkRendComposto, cbCompletarDadosEtqAposRecepcao})
        c->OnClick = UI_METHOD(dbCkRendCompostoClick);

    // Label registrations.
    cxgRegistroRotuloDBTableView1 = cxgRegistroRotulo->CreateView<TcxGridDBTableView>();
    cxgRegistroRotuloDBTableView1->SetName("cxgRegistroRotuloDBTableView1");
    cxgRegistroRotulo->Levels().Add()->SetGridView(cxgRegistroRotuloDBTableView1);
    cxgRegistroRotuloDBTableView1->DataController().SetDataSource(DS_Registro_Rotulo);
    // Rows are changed through the registration dialog, which registroRotulo wraps with the saving
    // of the product and the new revision number, so typing in the grid is turned off.
    cxgRegistroRotuloDBTableView1->OptionsData().SetEditing(false);
    for (const auto& [Campo, Caption, Largura] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"CODIGO_EMPRESA", "Empresa", 60}, {"RAZAO_SOCIAL", "Razão Social", 320}, {"REGISTRO_ROTULO", "Registro Rótulo", 200}}) {
        // The cast relies on the view having been created as a TcxGridDBTableView just above;
        // columns of another view type would make it invalid.
        auto* Coluna = static_cast<TcxGridDBColumn*>(cxgRegistroRotuloDBTableView1->CreateColumn());
        Coluna->SetName(std::string("cxgRegistroRotuloDBTableView1") + Campo);
        Coluna->SetCaption(Caption);
        Coluna->DataBinding().SetFieldName(Campo);
        Coluna->SetWidth(Largura);
    }
    // Goes through the button rather than calling the dialog, so a double click meets the same
    // test for an empty list as the button does.
    cxgRegistroRotuloDBTableView1->OnCellDblClick = [this](TcxCustomGridTableView*, TcxGridTableDataCellViewInfo*,
                                                           TMouseButton, TShiftState, bool&) {
        sbtnAlteraRotulo->Click();
    };
    pbtNovoRotulo->OnClick = UI_METHOD(pbtNovoRotuloClick);
    sbtnAlteraRotulo->OnClick = UI_METHOD(sbtnAlteraRotuloClick);
    sbtnExcluiRotulo->OnClick = UI_METHOD(sbtnExcluiRotuloClick);
    // Both handlers must be in place before the query is first opened or inserted into: one
    // supplies its parameter, the other the new row's keys.
    Q_RegistroRotulo->BeforeOpen = UI_METHOD(Q_RegistroRotuloBeforeOpen);
    Q_RegistroRotulo->AfterInsert = UI_METHOD(Q_RegistroRotuloAfterInsert);
}

// ---- Lookups and code checks --------------------------------------------------------

void TF_ProdutosDetalhe::codigoKeyDown(TObject* Sender, Word& Key, TShiftState) {
    // F3 is the keyboard way to the button beside the edit; other keys go on untouched.
    if (Key != VK_F3) return;
    const TPesquisa* p = PesquisaDoEdit(static_cast<TComponent*>(Sender)->Name());
    if (!p) return;
    auto* Botao = Achado<TSpeedButton>(this, p->Botao);
    // These three buttons answer F3 only while enabled, so an address or chamber lookup switched
    // off by chkEnderecar stays off for the keyboard as well. The rest are clicked without the
    // test.
    const bool SoHabilitado = Botao == b_embalagem || Botao == btnCamara || Botao == btnEnderecoAlmoxarifado;
    if (SoHabilitado && !Botao->Enabled()) return;
    Botao->Click();
}

// One handler for every button in kPesquisas: finds the row by the sender's name, settles the
// statement, shows the dialog, writes the choice to the record and then runs the same check as
// leaving the edit.
void TF_ProdutosDetalhe::pesquisaCodigo(TObject* Sender) {
    const TPesquisa* p = PesquisaDoBotao(static_cast<TComponent*>(Sender)->Name());
    if (!p) return;
    db::TQuery* P = lista_->Q_Produto;
    auto* Edit = Achado<TDBEdit>(this, p->Edit);
    // The chamber and address rows also pass through the layout default here, but their branches
    // below replace the text before it is used.
    std::string Sql = p->Sql ? p->Sql : kSqlLayouts;
    ValoresCondicao Valores;
    if (Sender == btnCamara) {
        // The default warehouse serves as a precondition only; the list itself covers every
        // warehouse with a stock row for the material, through the subquery.
        if (P->FieldByName("CODIGO_ALMOXARIFADO")->AsString().empty()) {
            Aviso("É necessário informar o Almoxarifado Padrâo!");
            rtl::Abort();
        }
        // DISTINCT is needed because the join yields one row per address, and a chamber with many
        // addresses would otherwise be listed many times.
        Sql = "SELECT DISTINCT c.codigo_camara \"Código\", c.descricao \"Descrição\" FROM zepra_mat.camara c, "
              "zepra_mat.endereco_almoxarifado e WHERE e.id_camara = c.id_camara AND e.codigo_almoxarifado IN (" +
              std::string(kAlmoxarifadosDoMaterial) + ") ORDER BY c.codigo_camara";
        Valores = {{"CODIGO_MATERIAL", P->FieldByName("CODIGO_MATERIAL")->Value()}};
    } else if (Sender == btnEnderecoAlmoxarifado) {
        // An address is searched within one chamber, so without it the lookup stops and the focus
        // goes to the chamber edit.
        if (P->FieldByName("codigo_camara")->IsNull()) {
            Erro("Atenção! Informe uma Câmara!");
            FocaControle(edtCamara);
            rtl::Abort();
        }
        // The code offered is e.busca, the same column verificaCodigo compares with
        // CODIGO_ENDERECO, and the same filters on active addresses, warehouses and chamber apply
        // there. The two statements should be changed together.
        Sql = "SELECT e.busca \"Código\", e.descricao \"Descrição\" FROM zepra_mat.endereco_almoxarifado e, "
              "zepra_mat.camara c WHERE c.id_camara = e.id_camara AND e.ativo = 1 AND e.codigo_almoxarifado IN (" +
              std::string(kAlmoxarifadosDoMaterial) + ") AND c.codigo_camara = :CODIGO_CAMARA";
        Valores = {{"CODIGO_MATERIAL", P->FieldByName("CODIGO_MATERIAL")->Value()},
                   {"CODIGO_CAMARA", P->FieldByName("CODIGO_CAMARA")->Value()}};
    }
    if (p->FocaAntes && (Sender != btnCamara || Edit->Enabled())) FocaControle(Edit);
    rtl::Variant Escolha;
    // The Global dialog takes a yes or no for word search in the place where Global2 takes a
    // default field, so Padrao is reduced to a bool. Valores goes to Global2 alone; a statement
    // with bound values cannot use the other dialog.
    if (p->Dialogo == TDialogo::Global) {
        Escolha = F_PesquisaGlobal->Open(Sql, p->Resultado, p->Padrao != 0);
    } else {
        Escolha = F_PesquisaGlobal2->Open(Sql, p->Resultado, p->Padrao, p->Operador, pgWordSearch, Valores);
    }
    // Without a choice the record stays as it was. The same holds when the product is not being
    // edited, so the lookup can then be used just to browse.
    if (rtl::VarIsNull(Escolha) || !editando()) return;
    db::TField* Campo = P->FieldByName(p->Campo);
    if (p->Numero)
        Campo->SetAsFloat(Escolha.AsFloat());
    else
        Campo->SetValue(Escolha);
    // Fills the description and the internal ids that belong to the new code. A refusal in the
    // check can therefore also come right after a pick.
    verificaCodigo(Edit);
}

// Takes one edit per call and leaves through the branch that matches it, by pointer for edits with
// rules of their own and by name for those of kCodigosTabela. Each branch keeps the code column in
// step with its description and, where there is one, its internal id.
void TF_ProdutosDetalhe::verificaCodigo(TDBEdit* Edit) {
    // Only a row being edited has anything to check; the exits that a
    // check causes itself check nothing.
    if (verificando_ || !editando()) return;
    verificando_ = true;
    // Resets the flag on each way out: the many returns, the exception raised by rtl::Abort and
    // database errors. Without it one refused code would switch off the checks that follow.
    struct TFim {
        bool& b;
        ~TFim() { b = false; }
    } Fim{verificando_};
    db::TQuery* P = lista_->Q_Produto;
    auto F = [P](const char* Nome) { return P->FieldByName(Nome); };
    const rtl::Variant Material = F("CODIGO_MATERIAL")->Value();
    const std::string Nome = Edit->Name();

    // Neither result is tested: when the lookup yields null, description and id both become null,
    // no message appears and the typed code remains.
    if (Edit == DBEdit25) {
        const rtl::Variant Codigo = F("CODIGO_INSPECAO")->Value();
        F("descricao_certificado_inspecao")
            ->SetValue(RetornaValor("zepra_pec.inspecao_federal", "Descricao", "codigo_inspecao", "", Codigo));
        F("id_inspecao_federal")
            ->SetValue(RetornaValor("zepra_pec.inspecao_federal", "id_inspecao_federal", "codigo_inspecao", "", Codigo));
        return;
    }
    if (Edit == edtCategoriaSIF) {
        // Tests the text on screen rather than the field, so blanks count as empty too.
        if (rtl::Trim(Edit->Text()).empty()) {
            F("DESCRICAO_CATEGORIA_SIF")->Clear();
            return;
        }
        const rtl::Variant Descricao =
            RetornaValor("ZEPRA_VEN.V_CATEGORIA_SIF", "DESCRICAO", "ID_CATEGORIA_SIF", "", F("ID_CATEGORIA_SIF")->Value());
        // Written before the null test on purpose of order: an unknown category thus loses its old
        // description even though the code is kept.
        F("DESCRICAO_CATEGORIA_SIF")->SetValue(Descricao);
        // The code stays and the person goes on.
        if (rtl::VarIsNull(Descricao)) Erro("Atenção! Categoria SIF não localizada. Por favor verifique.");
        return;
    }
    if (Edit == DBEdit7) {
        // The database builds the text from weight and description: a weight of 0.35 described as
        // Caixa gives 0.350 (Caixa), preceded by the blank TO_CHAR keeps for the sign.
        F("DESCRICAO_PESO_EMBALAGEM")
            ->SetValue(RetornaValor("ZEPRA_VEN.EMBALAGEM",
                                    "TO_CHAR(EMBALAGEM.PESO, '0.000')||' ('||EMBALAGEM.DESCRICAO||')'", "ID_EMBALAGEM",
                                    "", F("ID_EMBALAGEM")->Value()));
        return;
    }
    if (Edit == DBEdit37) {
        db::TField* Codigo = F("CODIGO_GRUPO_RENDIMENTO");
        if (Codigo->IsNull()) {
            F("ID_GRUPO")->Clear();
            F("DESCRICAO_GRUPO_RENDIMENTO")->Clear();
            return;
        }
        // Reads the state first. Null for an unknown group and a value other than 1 for an
        // inactive one lead to the same refusal.
        const rtl::Variant Ativo = RetornaValor("ZEPRA_PCP.GRUPO", "ATIVO", "CODIGO_GRUPO", "", Codigo->Value());
        if (rtl::VarIsNull(Ativo) || Ativo.AsFloat() != 1) {
            // Id, description and code are cleared before rtl::Abort, because nothing after it
            // runs and the record would otherwise keep part of the refused group.
            F("ID_GRUPO")->Clear();
            F("DESCRICAO_GRUPO_RENDIMENTO")->Clear();
            Codigo->Clear();
            Aviso("Atenção! Família Rendimento Inativa no sistema!");
            rtl::Abort();
        }
        F("ID_GRUPO")->SetValue(RetornaValor("ZEPRA_PCP.GRUPO", "ID_GRUPO", "CODIGO_GRUPO", "", Codigo->Value()));
        F("DESCRICAO_GRUPO_RENDIMENTO")
            ->SetValue(RetornaValor("ZEPRA_PCP.GRUPO", "Descricao", "CODIGO_GRUPO", "", Codigo->Value()));
        return;
    }
    for (const TCodigoTabela& t : kCodigosTabela) {
        if (Nome != t.Edit) continue;
        // The pointer is used without a test, which relies on every edit of kCodigosTabela also
        // being in kPesquisas.
        db::TField* Codigo = P->FieldByName(PesquisaDoEdit(t.Edit)->Campo);
        if (Vazio(Codigo)) {
            F(t.Descricao)->Clear();
            return;
        }
        // The layouts carry the condition ATIVO = 1, so an inactive layout comes back as null and
        // is refused just like one that does not exist.
        const rtl::Variant Descricao = RetornaValor(t.Tabela, "DESCRICAO", t.Chave, t.Condicao, Codigo->Value());
        if (rtl::VarIsNull(Descricao)) {
            Aviso(t.Mensagem);
            rtl::Abort();
        }
        F(t.Descricao)->SetValue(Descricao);
        return;
    }
    if (Edit == edtCamara) {
        db::TField* Codigo = F("codigo_camara");
        if (Codigo->IsNull()) {
            F("descricao_camara")->Clear();
            return;
        }
        // Joins chamber and address because the warehouse is recorded on the address: a chamber is
        // accepted when at least one of its addresses lies in a warehouse that stocks the
        // material.
        const rtl::Variant Descricao = RetornaValor(
            "ZEPRA_MAT.CAMARA C, ZEPRA_MAT.ENDERECO_ALMOXARIFADO E", "C.DESCRICAO", "C.CODIGO_CAMARA",
            "E.ID_CAMARA = C.ID_CAMARA AND E.CODIGO_ALMOXARIFADO IN (" + std::string(kAlmoxarifadosDoMaterial) + ")",
            Codigo->Value(), {{"CODIGO_MATERIAL", Material}});
        if (rtl::VarIsNull(Descricao)) {
            Aviso("Câmara não localizada para o almoxarifado padrão!");
            // The refused code and its description go before the abort, so the record is not left
            // pointing at a chamber outside the material's warehouses.
            Codigo->Clear();
            F("descricao_camara")->Clear();
            rtl::Abort();
        }
        F("descricao_camara")->SetValue(Descricao);
        return;
    }
    if (Edit == edtEnderecoAlmoxarifado) {
        db::TField* Codigo = F("CODIGO_ENDERECO");
        if (Codigo->IsNull()) {
            F("DESCRICAO_ENDERECO")->Clear();
            return;
        }
        // The address code is looked up inside a chamber, so without one the check cannot be made.
        // The focus change happens while verificando_ is set, and the exit it triggers starts no
        // second check.
        if (F("codigo_Camara")->IsNull()) {
            Erro("Atenção! É necessário informar a Câmara!");
            FocaControle(edtCamara);
            return;
        }
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText(
            "SELECT /*PRG# 1737*/ e.descricao, e.id_endereco_almoxarifado\n  FROM zepra_mat.endereco_almoxarifado e, "
            "zepra_mat.camara c\n WHERE c.id_camara = e.id_camara\n   AND e.BUSCA = :CODIGO_ENDERECO\n   AND "
            "e.codigo_almoxarifado IN (SELECT s.codigo_almoxarifado FROM ZEPRA_MAT.ESTOQUE s WHERE s.CODIGO_MATERIAL = "
            ":CODIGO_MATERIAL)\n   AND e.ativo = 1\n   AND c.codigo_camara = :codigo_camara");
        // The values are bound, so an address code containing quotes or other special characters
        // cannot alter the statement.
        Q.ParamByName("CODIGO_ENDERECO")->SetValue(Codigo->Value());
        Q.ParamByName("CODIGO_MATERIAL")->SetAsFloat(F("CODIGO_MATERIAL")->AsFloat());
        Q.ParamByName("codigo_camara")->SetAsFloat(F("CODIGO_CAMARA")->AsFloat());
        Q.Open();
        if (Q.IsEmpty()) {
            Erro("Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou não está "
                 "ativo! Verifique!");
            // An address is held in three fields, the typed code, its id and its description; they
            // are cleared together before the focus returns to the edit.
            F("ID_ENDERECO_ALMOXARIFADO")->Clear();
            F("DESCRICAO_ENDERECO")->Clear();
            Codigo->Clear();
            FocaControle(edtEnderecoAlmoxarifado);
            return;
        }
        // Takes description and id from the same row, so the two cannot belong to different
        // addresses.
        F("descricao_endereco")->SetValue(Q.FieldByName("descricao")->Value());
        F("id_endereco_almoxarifado")->SetValue(Q.FieldByName("id_endereco_almoxarifado")->Value());
    }
}

// ---- Storage, tares, weights ------------------------------------------------------

void TF_ProdutosDetalhe::chkEnderecarClick(TObject*) {
    // Runs for user clicks and also while the editor is being shown. The first part adjusts the
    // controls in both cases; the clearing further down is limited to an unchecked box on a record
    // in edit.
    const bool Marcado = chkEnderecar->Checked();
    for (TControl* c : std::initializer_list<TControl*>{edtCamara, btnCamara, edtEnderecoAlmoxarifado,
                                                         btnEnderecoAlmoxarifado})
        c->SetEnabled(Marcado);
    for (TDBEdit* e : {edtCamara, edtEnderecoAlmoxarifado}) e->SetColor(Marcado ? clWindow : clBtnFace);
    // Showing the editor never changes the row.
    if (Marcado || exibindo_ || !lista_->Q_Produto->Active() || !editando()) return;
    // Without automatic addressing, chamber and address would be leftovers in controls the user
    // can no longer reach, so codes, descriptions and id are removed together.
    for (const char* Campo : {"CODIGO_CAMARA", "DESCRICAO_CAMARA", "ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO",
                              "CODIGO_ENDERECO"})
        lista_->Q_Produto->FieldByName(Campo)->Clear();
}

// The box's state is copied into the field first and the tare edit is then set from the field, so
// the order of the two steps must stay.
void TF_ProdutosDetalhe::dbCkGancheiraClick(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    if (!P->Active()) return;
    if (editando() && !exibindo_) {
        db::TField* Usa = P->FieldByName("utiliza_gancheira");
        const std::string Valor = dbCkGancheira->Checked() ? "1" : "0";
        // Writing only a differing value avoids marking the record as changed, and notifying its
        // controls, when the click brought nothing new.
        if (Usa->AsString() != Valor) Usa->SetAsString(Valor);
    }
    habilitaTaraGancheira();
}

// Decides by the record rather than by the box, so it gives the right state for a product that is
// merely shown. Any value but 1 disables the edit.
void TF_ProdutosDetalhe::habilitaTaraGancheira() {
    dbTaraGancheira->SetEnabled(lista_->Q_Produto->FieldByName("utiliza_gancheira")->AsInteger() == 1);
}

void TF_ProdutosDetalhe::DBEdit15Exit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    db::TField* Maximo = P->FieldByName("PESO_PECA_MAXIMO");
    // An empty maximum passes, so that the minimum can be typed first; equal values pass too. A
    // minimum of 5 against a maximum of 4 is refused.
    if (Maximo->IsNull() || Maximo->AsFloat() >= P->FieldByName("PESO_PECA_MINIMO")->AsFloat()) return;
    Informacao("O Peso mínimo deverá ser menor que o Peso máximo!");
    rtl::Abort();
}

// The counterpart check, without the way out for an empty maximum: with both empty 0 >= 0 passes,
// while a minimum of 2 and no maximum is refused.
void TF_ProdutosDetalhe::DBEdit17Exit(TObject*) {
    db::TQuery* P = lista_->Q_Produto;
    // An empty maximum reads as 0.
    if (P->FieldByName("PESO_PECA_MAXIMO")->AsFloat() >= P->FieldByName("PESO_PECA_MINIMO")->AsFloat()) return;
    Informacao("O Peso máximo deverá ser maior que o Peso mínino!");
    rtl::Abort();
}

void TF_ProdutosDetalhe::cbxPesoPadraoClick(TObject*) {
    if (cbxPesoPadrao->Checked()) {
        cxgTipoPeso->SetEnabled(true);
        // Called directly because enabling the group is no click: the two variation edits must
        // follow the type already chosen, and not simply be enabled with it.
        cxgTipoPesoClick(cxgTipoPeso);
        return;
    }
    // Without a standard weight neither its type nor its variation applies; the stored values are
    // left as they are.
    for (TControl* c : std::initializer_list<TControl*>{cxgTipoPeso, dbeVariacaoMin, dbeVariacaoMax})
        c->SetEnabled(false);
}

void TF_ProdutosDetalhe::cxgTipoPesoClick(TObject*) {
    // Index 1 is the second item, V for variable weight. With index 0, or with nothing selected,
    // the variation edits are disabled.
    const bool Variavel = cxgTipoPeso->ItemIndex() == 1;
    dbeVariacaoMin->SetEnabled(Variavel);
    dbeVariacaoMax->SetEnabled(Variavel);
}

// ---- Stock counting and composite yield --------------------------------------------

namespace {
// Sql must return its number in the first column and contain the parameter :SEQUENCIAL_PRODUTO.
// The local query makes the count independent of the editor's open datasets.
double Conta(const std::string& Sql, const rtl::Variant& Sequencial) {
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText(Sql);
    Q.ParamByName("SEQUENCIAL_PRODUTO")->SetValue(Sequencial);
    Q.Open();
    return Q.Fields(0)->AsFloat();
}
}  // namespace

// Refuses counting by label for a product that takes part in a composition, whether as parent or
// as component. The test runs when the choice is made, before it counts as accepted.
void TF_ProdutosDetalhe::rgApuracaoExpedicaoClick(TObject*) {
    // The list closing or reopening its record moves the group too.
    if (!lista_->Q_Produto->Active()) return;
    db::TField* Apuracao = lista_->Q_Produto->FieldByName("APURACAO_QUANTIDADE_EXPEDIDA");
    // The group showing the row's own value is no choice.
    const int Escolhido = rgApuracaoExpedicao->ItemIndex();
    // Turns the stored value into an item position. A row holding 1 has position 1, so a click on
    // the first item gives 0 against 1 and goes on to the count.
    const int DaLinha = rgApuracaoExpedicao->Properties().Items().IndexOfValue(Apuracao->AsString());
    // Only the first item, by label, is restricted; choosing by pieces needs no query. This test
    // also ends the repeated call that can come from the SetItemIndex below, since the group then
    // equals the row.
    if (Escolhido == DaLinha || Escolhido != 0) return;
    const double Composicoes =
        Conta("SELECT /*PRG# 1737*/ count(1) qtd_composicao\n  FROM zepra_ven.composicao c\n WHERE "
              "c.sequencial_produto = :SEQUENCIAL_PRODUTO\n    OR c.sequencial_produto_filho = :SEQUENCIAL_PRODUTO",
              lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    if (Composicoes <= 0) return;
    // The column keeps its value, and the group shows it again.
    rgApuracaoExpedicao->SetItemIndex(DaLinha);
    // Thrown after the group has been set back, since nothing behind the throw would run.
    throw rtl::Exception(
        "Este Produto possui \"Composição Produto\" cadastrada. Para Apurar Expedição \"Por etiquetas\" lidas o produto "
        "não deve fazer parte de nenhuma composição.");
}

// Keeps the composite yield box checked while yield compositions of the product exist. An attempt
// to clear it is undone first and explained afterwards by the exception.
void TF_ProdutosDetalhe::dbCkRendCompostoClick(TObject*) {
    // Ignores the changes that occur before the form is visible, and those this method causes
    // itself when it checks the box again.
    if (!Visible() || alterandoRendimentoComposicao) return;
    alterandoRendimentoComposicao = true;
    // Lowers the flag on the early return and on the exception at the end alike; otherwise later
    // clicks would be ignored.
    struct TFim {
        bool& b;
        ~TFim() { b = false; }
    } Fim{alterandoRendimentoComposicao};
    db::TQuery* P = lista_->Q_Produto;
    const double Familias = Conta("select /*PRG# 1737*/ count(1) qtd_composicao\n  from "
                                  "zepra_pcp.familia_composicao_produto f\n where f.sequencial_produto = "
                                  ":SEQUENCIAL_PRODUTO",
                                  P->FieldByName("sequencial_produto")->Value());
    // Without compositions the box is free, and a checked box agrees with existing ones; what
    // remains is an unchecked box with compositions behind it.
    if (Familias <= 0 || dbCkRendComposto->Checked()) return;
    // The field can be written only in edit state, and the click may arrive while the product is
    // just being shown.
    if (!editando()) P->Edit();
    dbCkRendComposto->SetChecked(true);
    // Sets the column as well as the box, so that the record holds 1 whatever the click had put
    // there.
    P->FieldByName("rendimento_composto")->SetAsInteger(1);
    throw rtl::Exception("Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de Rendimentos.\r"
                         "Exclua a composição de rendimento para poder desmarcá-lo!");
}

// ---- Label registrations ------------------------------------------------------------

void TF_ProdutosDetalhe::Q_RegistroRotuloBeforeOpen(db::TDataSet*) {
    // Reads the product at the moment of opening. After moving to another product the query must
    // be closed and opened again to show that product's registrations.
    Q_RegistroRotulo->ParamByName("SEQUENCIAL_PRODUTO")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

void TF_ProdutosDetalhe::Q_RegistroRotuloAfterInsert(db::TDataSet*) {
    // The key is drawn as soon as the row is inserted, before the user has entered anything.
    Q_RegistroRotulo->FieldByName("ID_REGISTRO_ROTULO")->SetAsFloat(RetornaSequencial("ZEPRA_VEN.SQ_REGISTRO_ROTULO"));
    Q_RegistroRotulo->FieldByName("SEQUENCIAL_PRODUTO")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

// The product is saved first, as for every child row: a registration never
// refers to a product that is not stored.
void TF_ProdutosDetalhe::registroRotulo(const std::function<void(TF_ProdutosDetalhe_Rotulo&)>& Chamada) {
    // Comes before the dialog is created: if saving fails, the exception leaves from here, no
    // dialog appears and the revision stays unchanged.
    gravaProdutoAntes();
    auto Dialogo = MakeOwned<TF_ProdutosDetalhe_Rotulo>(this, this);
    // Read after the save and before the dialog, so the revision update below refers to this
    // product regardless of what happens in between.
    const double Sequencial = lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsFloat();
    // The revision goes up whatever came of the dialog, also when it failed.
    try {
        Chamada(*Dialogo);
    } catch (...) {
        lista_->atualizaNumeroRevisaoFichaTecnica(Sequencial);
        // Passes the original exception on, so the caller still learns of the failure after the
        // revision has been raised.
        throw;
    }
    lista_->atualizaNumeroRevisaoFichaTecnica(Sequencial);
}

// Unlike altering and deleting it has no test for an empty list, since the first registration is
// created from here.
void TF_ProdutosDetalhe::pbtNovoRotuloClick(TObject*) {
    registroRotulo([this](TF_ProdutosDetalhe_Rotulo& d) { d.NovoRegistro(Q_RegistroRotulo); });
}

void TF_ProdutosDetalhe::sbtnAlteraRotuloClick(TObject*) {
    // Nothing to alter or delete without a registration.
    if (Q_RegistroRotulo->IsEmpty()) return;
    registroRotulo([this](TF_ProdutosDetalhe_Rotulo& d) { d.AlteraRegistro(Q_RegistroRotulo); });
}

void TF_ProdutosDetalhe::sbtnExcluiRotuloClick(TObject*) {
    // Returns before registroRotulo, so a click on an empty list neither saves the product nor
    // raises its revision.
    if (Q_RegistroRotulo->IsEmpty()) return;
    registroRotulo([this](TF_ProdutosDetalhe_Rotulo& d) {
        d.ExcluiRegistro(Q_RegistroRotulo);
        // Reading the list anew shows the state after the deletion; the opening runs the
        // BeforeOpen handler, which binds the product again.
        Q_RegistroRotulo->Close();
        Q_RegistroRotulo->Open();
    });
}
