// The product editor's fiscal data, the certificate composition and the
// change and blocking histories: their pages, the fiscal lookups with their
// exits, the classification rule that shows the certificate description, the
// retention fields, the certificate rows whose percentages never pass 100,
// the change-history search of the product and the approval situation of
// the header.
#include "products/U_ProdutosDetalhe.h"

#include <cstdlib>
#include <initializer_list>
#include <type_traits>

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalheFormulario.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace ui;
using db::TDataSetState;

namespace {

const char* const kInformacao = ".:: Informação ::.";

// Returns once the box is closed and stops nothing by itself, so a caller that refuses an action
// follows it with rtl::Abort().
void Informa(const std::string& Texto) { Application->MessageBox(Texto, kInformacao, MB_OK | MB_ICONINFORMATION); }

// A tax type that reads as the number 1 ("1", "01", "001").
bool TributacaoUm(const rtl::Variant& Tipo) {
    // Null, blank and text that is no number all answer false, so a classification without a tax
    // type counts as not being type 1.
    if (rtl::VarIsNull(Tipo)) return false;
    const std::string Texto = rtl::Trim(rtl::VarToStr(Tipo));
    if (Texto.empty()) return false;
    double Numero = 0;
    // Compared as a number, not as text: "01" gives 1 and passes, "10" gives 10 and fails. When
    // the parse fails, the && stops before Numero is looked at.
    return rtl::TryCTextToFloat(Texto, Numero) && Numero == 1;
}

// One column of a grid view: caption, field, band (banded views).
struct TColunaGrade {
    const char* Caption;
    const char* Campo;
    // An index into the bands given to Grade, from 0. A view without bands ignores it, so plain
    // grids leave it out.
    int Banda = 0;
};

// A read-only view of the grid over Fonte with its columns; a banded
// view gets its bands (captions) first.
template <class TView>
TView* Grade(TcxGrid* Grid, const std::string& NomeView, db::TDataSource* Fonte,
             std::initializer_list<TColunaGrade> Colunas, std::initializer_list<const char*> Bandas = {}) {
    // The level ties the view to the grid: the view is created and named first, then set as the
    // level's view.
    TcxGridLevel* Nivel = Grid->Levels().Add();
    Nivel->SetName(Grid->Name() + "Level1");
    auto* View = Grid->CreateView<TView>();
    View->SetName(NomeView);
    Nivel->SetGridView(View);
    View->DataController().SetDataSource(Fonte);
    View->OptionsView().SetGroupByBox(false);
    // Editing is switched off for the whole view here and again on each column below, so rows are
    // changed through the buttons and their entry form, not in the cells.
    View->OptionsData().SetEditing(false);
    // Bands() belongs to banded views alone. With if constexpr the loop is dropped when TView is a
    // plain table view, which would not compile otherwise. The bands come before the columns
    // because the columns point at them by index.
    if constexpr (std::is_base_of_v<TcxGridBandedTableView, TView>)
        for (const char* Banda : Bandas) View->Bands().Add()->SetCaption(Banda);
    for (const TColunaGrade& c : Colunas) {
        TcxGridColumn* Coluna = View->CreateColumn();
        // View name plus field name, such as grdHistoricoDBTableView1CHAVE_TABELA. ligaFiscal and
        // b_executaClick find columns by this name, so the pattern must stay, and a field can
        // stand only once in a view if its name is to be unique.
        Coluna->SetName(NomeView + c.Campo);
        Coluna->SetCaption(c.Caption);
        Coluna->DataBinding().SetFieldName(c.Campo);
        Coluna->Options().SetEditing(false);
        // The cast gives null for a column of a plain view, which then simply has no band to set.
        if (auto* Banda = dynamic_cast<TcxGridBandedColumn*>(Coluna)) Banda->Position().SetBandIndex(c.Banda);
    }
    return View;
}

// The typed text of a date edit as a date without time; NullDate when blank
// or when it shows the empty mask "  /  /    ".
rtl::TDateTime DataDe(TcxDateEdit* Edit) {
    // An empty text and the bare mask both hold nothing but blanks and slashes, so one search
    // covers the two. A single typed digit is enough to go on to the conversion.
    const std::string Texto = Edit->Text();
    if (Texto.find_first_not_of(" /") == std::string::npos) return TcxDateEdit::NullDate;
    // The edit's own properties turn the text into a date. A null result is reported as NullDate,
    // so callers have one value to test for both blank and unusable input.
    const rtl::Variant Valor = Edit->Properties().ValueFromText(Edit->Text(), TFieldKind::fkDate);
    if (rtl::VarIsNull(Valor)) return TcxDateEdit::NullDate;
    return rtl::DateOf(Valor.AsDateTime());
}

}  // namespace

// ---- Form description of the tab -----------------------------------------------------

// The fiscal page: the header with its lookups, then the invoicing, EFD,
// certificate and fuel pages.
void TF_ProdutosDetalhe::criaFiscal() {
    using namespace detalhe_produto;
    // The product controls of these pages take their row from the data source of the list form, so
    // the editor works on the list's product row and not on a copy.
    db::TDataSource* P = lista_->DSQ_Produto;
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
    // The box may already have been created elsewhere on the form. It is then taken over and moved
    // here, because a second control named DBCheckBox3 would clash with it; otherwise it is
    // created.
    if (!PisCofins) PisCofins = CriaControle<TDBCheckBox>(this, Panel14, "DBCheckBox3", 0, 0, 300, 17);
    PisCofins->SetParent(Panel14);
    // The classification's description is longer than a column: it takes
    // the header's foot, across the columns; the box takes its place.
    {
        // The order matters: the box is placed from the description's position before the
        // description moves. The other way round, the box would land at the foot too. On the 984
        // by 192 header the description ends up at top 170, 968 wide.
        auto* Descricao = Achado<TControl>(this, "DBText3");
        PisCofins->SetBounds(Descricao->Left(), Descricao->Top() - 6, 300, 17);
        Descricao->SetBounds(8, Panel14->Height() - 22, Panel14->Width() - 16, 17);
    }
    PisCofins->SetCaption("Sustituição Tributária PIS/COFINS ");
    // Reached by Tab where it stands, under the classification.
    PisCofins->SetTabOrder(Achado<TWinControl>(this, "DBEdit16")->TabOrder() + 1);
    // Bound by hand since the box is not in the list given to CriaControles above; this holds
    // whether it was found or has just been created.
    PisCofins->SetDataSource(P);
    PisCofins->SetDataField("SUBSTITUICAO_PIS_COFINS");
    // Lookup buttons beside their edits.
    auto AoLado = [this](const char* Nome, int Dx, int Dy) {
        // Gives a point measured from the named control's top left corner. It reads the position
        // the control has now, so it is called only after CriaControles has laid the page out.
        auto* c = Achado<TControl>(this, Nome);
        return std::pair{c->Left() + Dx, c->Top() + Dy};
    };
    auto [xClassificacao, yClassificacao] = AoLado("DBEdit16", 204, 0);
    auto [xICMS, yICMS] = AoLado("dbGrpICMS", 204, 0);
    B_Classificacao = Botao(this, Panel14, "B_Classificacao", "...", xClassificacao, yClassificacao);
    B_ICMS = Botao(this, Panel14, "B_ICMS", "...", xICMS, yICMS);
    // Botao makes buttons 90 wide; a lookup button with just "..." is cut down to a 22 by 22
    // square.
    for (TSpeedButton* b : {B_Classificacao, B_ICMS}) b->SetWidth(22);
    // The captions of the two retention edits, found as "lbl_" plus the edit's name. They are kept
    // as members so that mostraRetencao can hide them along with their edits and the "%" label.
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
    // Only the product's side is bound here, the TIPO_PECA field. The list the user picks from,
    // with its key and shown field, is set in ligaFiscal.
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
    // The tops follow the rows of the list above, 44 apart: row 0 gives 8 + 14 = 22, row 2 gives
    // 110 and row 4 gives 198. The description texts take rows 1 and 3. Adding or moving a control
    // in that list means moving these buttons as well.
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
    // With the page control 404 high, PeCertificado is 404 - 32 - 28 = 344, so the grid gets
    // min(440, 294) = 294 and ends at 342. The button panel then starts at 344, two below it. The
    // limits 440 and 490 would apply only on a higher page control.
    cxGridCertificado =
        CriaControle<TcxGrid>(this, tabCertificado, "cxGridCertificado", 0, 48, 980, std::min(440, PeCertificado - 50));
    auto* PainelCertificado =
        Painel(this, tabCertificado, "pnlBotaoCertificadoGuiaTransito", 0, std::min(490, PeCertificado), 980, 28);
    // The three buttons sit on the panel at the foot, not on Panel4, so they stay in sight when
    // the classification rule hides Panel4.
    btnAddCertificado = Botao(this, PainelCertificado, "btnAddCertificado", "Adicionar", 4, 3);
    btnAlteraCertificado = Botao(this, PainelCertificado, "btnAlteraCertificado", "Alterar", 98, 3);
    btnExcluiCertificado = Botao(this, PainelCertificado, "btnExcluiCertificado", "Excluir", 192, 3);
    CriaControles(this, tabCombustivel, P,
                  {{TTipo::Edit, "DBEditANP", "CODIGO_PRODUTO_ANP", "Código ANP"},
                   {TTipo::Edit, "edtDescricaoProdutoANP", "DESCRICAO_PRODUTO_ANP", "Descrição ANP"},
                   {TTipo::Edit, "edtPercGasNatural", "ANP_Percentual_MixGN", "Percentual de Gás Natural p/ GLP"}});
}

// The change history (the period, the search button and the grid) and the
// blocking history.
void TF_ProdutosDetalhe::criaHistoricos() {
    using namespace detalhe_produto;
    auto* PainelPeriodo = Painel(this, tabHistoricoAlteracao, "pnlPeriodoHistorico", 0, 0, 984, 48);
    CriaControle<TLabel>(this, PainelPeriodo, "lblDataInicial", 8, 6, 100, 13)->SetCaption("Data Inicial");
    dedtDataInicial = CriaControle<TcxDateEdit>(this, PainelPeriodo, "dedtDataInicial", 8, 20, 100, 21);
    CriaControle<TLabel>(this, PainelPeriodo, "lblDataFinal", 116, 6, 100, 13)->SetCaption("Data Final");
    dedtDataFinal = CriaControle<TcxDateEdit>(this, PainelPeriodo, "dedtDataFinal", 116, 20, 100, 21);
    b_executa = Botao(this, PainelPeriodo, "b_executa", "Pesquisar", 224, 19);
    b_executa->SetHint("Pesquisar");
    b_executa->SetShowHint(true);
    // Created here without a view; ligaFiscal adds the columns and the data source. It ends at
    // 568, like the blocking grid below.
    grdHistorico = CriaControle<TcxGrid>(this, tabHistoricoAlteracao, "grdHistorico", 0, 48, 984, 520);

    // Blocking history.
    cxGridBloqueio = CriaControle<TcxGrid>(this, tabHistoricoBloqueio, "cxGridBloqueio", 0, 0, 984, 568);
}

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaFiscal() {
    // The controls built from lists are known by name only, so the members are looked up here,
    // which requires criaFiscal to have run. dynamic_cast gives null for an unknown name or
    // another control type, so a control renamed there must be renamed here too.
    DBText3 = dynamic_cast<TDBText*>(FindComponent("DBText3"));
    DBText11 = dynamic_cast<TDBText*>(FindComponent("DBText11"));
    DBCheckBox2 = dynamic_cast<TDBCheckBox*>(FindComponent("DBCheckBox2"));
    DBCheckBox5 = dynamic_cast<TDBCheckBox*>(FindComponent("DBCheckBox5"));
    DBEdit27 = dynamic_cast<TDBEdit*>(FindComponent("DBEdit27"));
    edtEFDTipo = dynamic_cast<TDBEdit*>(FindComponent("edtEFDTipo"));
    edtEFDGenero = dynamic_cast<TDBEdit*>(FindComponent("edtEFDGenero"));
    edtEFDClassificacao = dynamic_cast<TDBEdit*>(FindComponent("edtEFDClassificacao"));
    txtEFDTipo = dynamic_cast<TDBText*>(FindComponent("txtEFDTipo"));
    txtEFDGenero = dynamic_cast<TDBText*>(FindComponent("txtEFDGenero"));
    txtEFDClassificacao = dynamic_cast<TDBText*>(FindComponent("txtEFDClassificacao"));

    // Lookups: exit, F3 and button of each code.
    DBEdit16->OnExit = UI_METHOD(DBEdit16Exit);
    DBEdit16->OnKeyDown = UI_METHOD(DBEdit16KeyDown);
    // The button, F3 and the exit meet in one path: F3 clicks the button, the button's choice goes
    // through Escolhido, and that runs the exit handler. The other four codes are wired in the
    // same way.
    B_Classificacao->OnClick = UI_METHOD(B_ClassificacaoClick);
    dbGrpICMS->OnExit = UI_METHOD(dbGrpICMSExit);
    dbGrpICMS->OnKeyDown = UI_METHOD(dbGrpICMSKeyDown);
    B_ICMS->OnClick = UI_METHOD(B_ICMSClick);
    edtEFDTipo->OnExit = UI_METHOD(edtEFDTipoExit);
    edtEFDTipo->OnKeyDown = UI_METHOD(edtEFDTipoKeyDown);
    btnEFDTipo->OnClick = UI_METHOD(btnEFDTipoClick);
    edtEFDGenero->OnExit = UI_METHOD(edtEFDGeneroExit);
    edtEFDGenero->OnKeyDown = UI_METHOD(edtEFDGeneroKeyDown);
    btnEFDGenero->OnClick = UI_METHOD(btnEFDGeneroClick);
    edtEFDClassificacao->OnExit = UI_METHOD(edtEFDClassificacaoExit);
    edtEFDClassificacao->OnKeyDown = UI_METHOD(edtEFDClassificacaoKeyDown);
    btnEFDClassificacao->OnClick = UI_METHOD(btnEFDClassificacaoClick);
    DBCheckBox4->OnClick = UI_METHOD(DBCheckBox4Click);
    // The shared handler ends in mostraRetencao, which reads DBCheckBox4 alone, so a click on this
    // box just applies the current visibility again.
    DBCheckBox5->OnClick = UI_METHOD(DBCheckBox4Click);

    // The piece type list.
    cmbTipoPeca->SetListSource(dynamic_cast<db::TDataSource*>(FindComponent("DS_TipoPeca")));
    // The product stores ID_TIPO_PECA in its TIPO_PECA field while the user sees and picks the
    // DESCRICAO.
    cmbTipoPeca->SetKeyField("ID_TIPO_PECA");
    cmbTipoPeca->SetListField("DESCRICAO");

    // Certificate composition.
    cxGridCertificadoDBTableView1 = Grade<TcxGridDBTableView>(
        cxGridCertificado, "cxGridCertificadoDBTableView1",
        dynamic_cast<db::TDataSource*>(FindComponent("DS_Composicao_Certificado")),
        {{"Descrição", "DESCRICAO"}, {"Quantidade", "QUANTIDADE"}, {"Percentual", "PERCENTUAL"}});
    btnAddCertificado->OnClick = UI_METHOD(btnAddCertificadoClick);
    btnAlteraCertificado->OnClick = UI_METHOD(btnAlteraCertificadoClick);
    btnExcluiCertificado->OnClick = UI_METHOD(btnExcluiCertificadoClick);
    // The row rules hang on the dataset, not on the buttons: AfterInsert fills the keys and
    // BeforePost checks the percentages whichever way a row of this query is inserted or posted.
    // AfterOpen sets the display formats again at each opening.
    Q_Composicao_Certificado->AfterOpen = UI_METHOD(Q_Composicao_CertificadoAfterOpen);
    Q_Composicao_Certificado->AfterInsert = UI_METHOD(Q_Composicao_CertificadoAfterInsert);
    Q_Composicao_Certificado->BeforePost = UI_METHOD(Q_Composicao_CertificadoBeforePost);

    // Change history.
    grdHistoricoDBTableView1 = Grade<TcxGridDBTableView>(
        grdHistorico, "grdHistoricoDBTableView1", dynamic_cast<db::TDataSource*>(FindComponent("DS_Historico")),
        {{"Data", "DATA_ALTERACAO"},
         {"Usuário", "USUARIO"},
         {"Tabela", "NOME_TABELA"},
         {"Código", "CHAVE_TABELA"},
         {"Campo", "NOME_CAMPO"},
         {"Valor Anterior", "VALOR_ANTERIOR"},
         {"Valor Novo", "VALOR_ATUAL"}});
    // static_cast checks nothing, so the name must be exactly the view name plus the field name,
    // as Grade builds it. The column stays in the view, hidden.
    static_cast<TcxGridColumn*>(FindComponent("grdHistoricoDBTableView1CHAVE_TABELA"))->SetVisible(false);
    b_executa->OnClick = UI_METHOD(b_executaClick);

    // Blocking history: the second band holds the approval.
    cxGridBloqueioDBBTV = Grade<TcxGridDBBandedTableView>(
        cxGridBloqueio, "cxGridBloqueioDBBTV", dynamic_cast<db::TDataSource*>(FindComponent("DS_Bloqueio")),
        {{"Data", "DATA", 0},
         {"Motivo", "MOTIVO", 0},
         {"Ação", "TIPO", 0},
         {"Usuário", "USUARIO", 0},
         {"Situação", "DESCRICAO_SITUACAO_APROVACAO", 1},
         {"Usuário", "USUARIO_APROVACAO", 1},
         {"Data", "DATA_APROVACAO", 1},
         {"Justificativa", "DESCRICAO_OPS", 1}},
        {"", "Aprovação"});
    // This handler does more than serve the grid: it also sets the header's approval panel and
    // vSituacaoAprovacao. Opening Q_Bloqueio again is therefore what brings the panel up to date.
    Q_Bloqueio->AfterOpen = UI_METHOD(Q_BloqueioAfterOpen);
}

// ---- Lookups --------------------------------------------------------------------------

namespace {

// The value a lookup chose goes into the edit's field and the edit's exit runs.
void Escolhido(db::TDataSet* Produto, TDBEdit* Edit, const rtl::Variant& Escolha) {
    // Null means nothing was chosen. Leaving before Edit() keeps the product out of edit state, so
    // a cancelled search leaves no pending change.
    if (rtl::VarIsNull(Escolha)) return;
    // Only a browsed row has to be put into edit; one being edited or inserted already takes the
    // value. Without this, EscreveProduto would skip the writes of the exit run below.
    if (Produto->State() == TDataSetState::dsBrowse) Produto->Edit();
    Produto->FieldByName(Edit->DataField())->SetValue(Escolha);
    // Setting the field from code does not make the user leave the edit, so its exit is run by
    // hand. It reads the description and ids that belong to the new code; without it they would
    // still be those of the former one.
    if (Edit->OnExit) Edit->OnExit(Edit);
}

// Goes through the button, so a lookup whose button is disabled cannot be opened from the keyboard
// either.
void F3(Word Key, TSpeedButton* Botao) {
    if (Key == VK_F3 && Botao->Enabled()) Botao->Click();
}

// ResultField is the column of the select, counted from 1, whose value comes back. The callers
// pass 1 and put the code first, so reordering a select means changing these numbers with it.
rtl::Variant PesquisaComPalavra(TDBEdit* Edit, const std::string& Sql, int ResultField, int DefaultField) {
    FocaControle(Edit);
    return F_PesquisaGlobal2->Open(Sql, ResultField, DefaultField, 1, pgWordSearch);
}

// Writes Valor into the main row's field, only while the row is being
// edited and only when it differs, so that leaving an edit unchanged
// changes nothing.
void EscreveProduto(db::TDataSet* Produto, const std::string& Campo, const rtl::Variant& Valor) {
    if (Produto->State() != TDataSetState::dsEdit && Produto->State() != TDataSetState::dsInsert) return;
    db::TField* f = Produto->FieldByName(Campo);
    const rtl::Variant Atual = f->Value();
    // Null and empty count as the same absence of a value, so swapping one for the other is not
    // taken as a change.
    const bool NuloAtual = rtl::VarIsNull(Atual) || Atual.IsEmpty(),
               NuloNovo = rtl::VarIsNull(Valor) || Valor.IsEmpty();
    if (NuloAtual && NuloNovo) return;
    // Compared as text, so a number 5 in the field and a looked-up "5" are equal and nothing is
    // written. A null field that receives 0 is a change, since only one side is null.
    if (!NuloAtual && !NuloNovo && rtl::VarToStr(Atual) == rtl::VarToStr(Valor)) return;
    f->SetValue(Valor);
}

// Each pair names a column of Tabela and the main-row field that gets it,
// read by the code in CampoCodigo matched against ColunaCodigo.
void CopiaPorCodigo(db::TDataSet* Produto, const std::string& Tabela, const std::string& ColunaCodigo,
                    const std::string& CampoCodigo, std::initializer_list<std::pair<const char*, const char*>> Copias) {
    // The code is read once, before the first copy, so the copies all use the same code even if a
    // write should touch the field it came from.
    const rtl::Variant Codigo = Produto->FieldByName(CampoCodigo)->Value();
    // Each pair costs a lookup of its own. A null answer is written like any other value and
    // clears the field, so a description cannot outlive the code it belonged to.
    for (const auto& [Coluna, Campo] : Copias)
        EscreveProduto(Produto, Campo, RetornaValor(Tabela, Coluna, ColunaCodigo, "", Codigo));
}

}  // namespace

// Runs when the user leaves the code, after a lookup through Escolhido, and while the form is
// being shown. The tax type of the classification decides whether Panel4 is visible; outside the
// show, the fields that depend on the code are brought into line as well.
void TF_ProdutosDetalhe::DBEdit16Exit(TObject*) {
    const rtl::Variant Tipo =
        RetornaValor("ZEPRA_FIS.CLASSIFICACAO_FISCAL", "CODIGO_TIPO_TRIBUTACAO", "CODIGO_CLASSIFICACAO", "",
                     lista_->Q_Produto->FieldByName("CODIGO_CLASSIFICACAO_FISCAL")->Value());
    const bool Certificado = TributacaoUm(Tipo);
    // Set before the exibindo_ test because the show needs this part. Panel4 holds the certificate
    // description alone; the composition grid and its buttons sit on the tab itself and stay
    // visible.
    Panel4->SetVisible(Certificado);
    // Run by the show, the rule only shows or hides the panel: opening a
    // product never changes it.
    if (exibindo_) return;
    // The first name of each pair is a column or expression of the classification table, the
    // second the product field. The description is cut to 255 characters and put in capitals by
    // the database.
    CopiaPorCodigo(lista_->Q_Produto, "ZEPRA_FIS.CLASSIFICACAO_FISCAL", "CODIGO_CLASSIFICACAO",
                   "CODIGO_CLASSIFICACAO_FISCAL",
                   {{"UPPER(SUBSTR(DESCRICAO,1,255))", "DESCRICAO_CLASSIFICACAO"},
                    {"ID_CLASSIFICACAO_FISCAL", "ID_CLASSIFICACAO_FISCAL"},
                    {"CODIGO_NCM", "CODIGO_NCM"}});
    // Type "02" hides Panel4 and sets this field to 0, even when it was null; type "1" leaves it
    // as the user set it. A value already 0 is not written again.
    if (!Certificado) EscreveProduto(lista_->Q_Produto, "DESTACA_IPI_BASE_CALCULO_ICMS", rtl::Variant(0));
}

void TF_ProdutosDetalhe::DBEdit16KeyDown(TObject*, Word& Key, TShiftState) { F3(Key, B_Classificacao); }

// Column 1 of the select, the classification code, is what comes back.
void TF_ProdutosDetalhe::B_ClassificacaoClick(TObject*) {
    // The code is kept as the classification holds it (a text such as
    // "0201.30.00"), so it matches when the exit reads it back.
    Escolhido(lista_->Q_Produto, DBEdit16,
              PesquisaComPalavra(DBEdit16,
                                 "SELECT /*PRG# 1737*/ codigo_classificacao \"Código\", codigo_ncm \"Código NCM\", "
                                 "UPPER(substr(descricao,1,255)) \"Descrição\"   FROM ZEPRA_FIS.Classificacao_Fiscal ",
                                 1, 3));
}

// The product keeps the group's code, description and sequence number side by side, so both
// dependents are read again from the same code. There is no exibindo_ test here: outside edit and
// insert, EscreveProduto drops the writes.
void TF_ProdutosDetalhe::dbGrpICMSExit(TObject*) {
    const rtl::Variant Codigo = lista_->Q_Produto->FieldByName("CODIGO_GRUPO_ICMS")->Value();
    EscreveProduto(lista_->Q_Produto, "DESCRICAO_GRUPO_ICMS",
                   RetornaValor("ZEPRA_VEN.Grupo_Icms", "Descricao", "Codigo_Grupo_Icms", "", Codigo));
    EscreveProduto(lista_->Q_Produto, "SEQUENCIAL_GRUPO_ICMS",
                   RetornaValor("ZEPRA_VEN.GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS", "CODIGO_GRUPO_ICMS", "", Codigo));
}

void TF_ProdutosDetalhe::dbGrpICMSKeyDown(TObject*, Word& Key, TShiftState) { F3(Key, B_ICMS); }

// This search does not go through PesquisaComPalavra, so it sets the focus itself. The description
// comes first in its select, hence result column 2 for the code.
void TF_ProdutosDetalhe::B_ICMSClick(TObject*) {
    FocaControle(dbGrpICMS);
    Escolhido(lista_->Q_Produto, dbGrpICMS,
              F_PesquisaGlobal->Open("SELECT /*PRG# 1737*/ descricao \"Descrição\", Codigo_Grupo_Icms \"Código\" "
                                     "FROM ZEPRA_VEN.Grupo_Icms",
                                     2, false));
}

// Copies the type's description and id for the typed code. On a product that is not being edited
// the lookups run but nothing is stored.
void TF_ProdutosDetalhe::edtEFDTipoExit(TObject*) {
    CopiaPorCodigo(lista_->Q_Produto, "ZEPRA_FIS.TIPO_ITEM_EFD", "CODIGO_TIPO_EFD", "CODIGO_TIPO_EFD",
                   {{"DESCRICAO", "DESC_TIPO_EFD"}, {"ID_TIPO_ITEM_EFD", "ID_TIPO_ITEM_EFD"}});
}

void TF_ProdutosDetalhe::edtEFDTipoKeyDown(TObject*, Word& Key, TShiftState) { F3(Key, btnEFDTipo); }

void TF_ProdutosDetalhe::btnEFDTipoClick(TObject*) {
    Escolhido(lista_->Q_Produto, edtEFDTipo,
              PesquisaComPalavra(edtEFDTipo,
                                 "SELECT CODIGO_TIPO_EFD\"Código\", DESCRICAO \"Descrição\" FROM ZEPRA_FIS.TIPO_ITEM_EFD",
                                 1, 2));
}

// The table calls its code CODIGO while the product calls it CODIGO_GENERO, so the two names
// passed here differ, unlike those of the EFD type.
void TF_ProdutosDetalhe::edtEFDGeneroExit(TObject*) {
    CopiaPorCodigo(lista_->Q_Produto, "ZEPRA_FIS.GENERO_ITEM", "CODIGO", "CODIGO_GENERO",
                   {{"DESCRICAO", "DESC_GENERO"}, {"ID_GENERO_ITEM", "ID_GENERO_ITEM"}});
}

void TF_ProdutosDetalhe::edtEFDGeneroKeyDown(TObject*, Word& Key, TShiftState) { F3(Key, btnEFDGenero); }

// The cut to 150 characters shortens the search list only; the exit that follows copies the whole
// DESCRICAO into the product.
void TF_ProdutosDetalhe::btnEFDGeneroClick(TObject*) {
    Escolhido(lista_->Q_Produto, edtEFDGenero,
              PesquisaComPalavra(edtEFDGenero,
                                 "SELECT CODIGO\"Código\", SUBSTR(DESCRICAO,1,150)\"Descrição\" FROM ZEPRA_FIS.GENERO_ITEM",
                                 1, 2));
}

// CODIGO_CLASSIFICACAO is here the product's field for the NFe item classification. The fiscal
// classification of DBEdit16 is kept in CODIGO_CLASSIFICACAO_FISCAL; the two codes come from
// different tables and must not be mixed.
void TF_ProdutosDetalhe::edtEFDClassificacaoExit(TObject*) {
    CopiaPorCodigo(lista_->Q_Produto, "ZEPRA_FIS.CLASSIFICACAO_ITEM_NFE", "CODIGO", "CODIGO_CLASSIFICACAO",
                   {{"DESCRICAO", "DESC_CLASSIFICACAO"}, {"ID_CLASSIFICACAO_ITEM_NFE", "ID_CLASSIFICACAO_ITEM_NFE"}});
}

void TF_ProdutosDetalhe::edtEFDClassificacaoKeyDown(TObject*, Word& Key, TShiftState) {
    F3(Key, btnEFDClassificacao);
}

void TF_ProdutosDetalhe::btnEFDClassificacaoClick(TObject*) {
    Escolhido(lista_->Q_Produto, edtEFDClassificacao,
              PesquisaComPalavra(edtEFDClassificacao,
                                 "SELECT CODIGO\"Código\", SUBSTR(DESCRICAO,1,150) \"Descrição\" FROM "
                                 "ZEPRA_FIS.CLASSIFICACAO_ITEM_NFe",
                                 1, 2));
}

// ---- Retention ------------------------------------------------------------------------

void TF_ProdutosDetalhe::mostraRetencao() {
    // Takes the state of the box, not of the field. Hiding the controls does not clear them: the
    // unit value and the rate stay in the product when the box is unticked.
    const bool Retencao = DBCheckBox4->Checked();
    // The list type is spelled out because labels and edits are different classes; a bare braced
    // list of them would have no common type to deduce.
    for (TControl* c : std::initializer_list<TControl*>{Label15, Label17, Label18, DBEdit10, DBEdit11})
        c->SetVisible(Retencao);
}

void TF_ProdutosDetalhe::DBCheckBox4Click(TObject*) { mostraRetencao(); }

// ---- Certificate composition ----------------------------------------------------------

void TF_ProdutosDetalhe::btnAddCertificadoClick(TObject*) {
    // The button's state is tested again, so a call that does not come from a click respects it
    // too.
    if (!btnAddCertificado->Enabled()) return;
    // Comes before the entry form inserts a row, because AfterInsert copies the product's
    // SEQUENCIAL_PRODUTO into the new row. The change and delete buttons keep the same order.
    gravaProdutoAntes();
    F_ProdutosDetalheComposicaoCertificado->NovoRegistro(Q_Composicao_Certificado);
}

void TF_ProdutosDetalhe::btnAlteraCertificadoClick(TObject*) {
    // With no composition row there is nothing to open, and leaving here also spares the product
    // the call below.
    if (!btnAlteraCertificado->Enabled() || Q_Composicao_Certificado->IsEmpty()) return;
    gravaProdutoAntes();
    F_ProdutosDetalheComposicaoCertificado->AlteraRegistro(Q_Composicao_Certificado);
}

void TF_ProdutosDetalhe::btnExcluiCertificadoClick(TObject*) {
    if (!btnExcluiCertificado->Enabled() || Q_Composicao_Certificado->IsEmpty()) return;
    gravaProdutoAntes();
    F_ProdutosDetalheComposicaoCertificado->ExcluiRegistro(Q_Composicao_Certificado);
}

void TF_ProdutosDetalhe::Q_Composicao_CertificadoAfterOpen(db::TDataSet* DataSet) {
    // The formats shape the display only: 12.5 shows as 12.50 and the stored value stays as it is.
    // The limit check in BeforePost does its own rounding.
    DataSet->FieldByName("QUANTIDADE")->SetDisplayFormat("##,###,##0.00");
    DataSet->FieldByName("PERCENTUAL")->SetDisplayFormat("##0.00");
}

void TF_ProdutosDetalhe::Q_Composicao_CertificadoAfterInsert(db::TDataSet* DataSet) {
    // The key is drawn as soon as the insert starts, before anything is typed, so the row has its
    // identity by the time it is posted.
    DataSet->FieldByName("ID_COMPOSICAO_CERTIFICADO")->SetAsFloat(RetornaSequencial("ZEPRA_VEN.SQ_COMPOSICAO_CERTIFICADO"));
    // Ties the row to the product. BeforePost adds up the stored rows by this same number, so a
    // row without it would escape the 100 % limit.
    DataSet->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

// Refuses a row whose share is below 0 or would lift the product's total over 100. Both tests
// round to two places first: -0.004 passes as 0, while -0.01 is refused.
void TF_ProdutosDetalhe::Q_Composicao_CertificadoBeforePost(db::TDataSet* DataSet) {
    // A negative share would let the others pass 100 %.
    if (arredonda(2, DataSet->FieldByName("percentual")->AsFloat()) < 0) {
        Informa("Porcentagem não deve ser menor que 0% !");
        // Abort leaves by an exception that shows no message of its own, so the post does not
        // happen and the user can correct the row.
        rtl::Abort();
    }
    // The sum is read from the database, so while a row is being changed it still contains that
    // row's old share. The query is local and has no owner: it is destroyed on leaving, also when
    // Abort unwinds.
    db::TQuery Soma(nullptr);
    Soma.SetDatabaseName("Data_Base");
    Soma.SQL().Add(" select /*PRG# 1737*/ sum(percentual) percentual from zepra_ven.composicao_certificado ");
    Soma.SQL().Add(" where sequencial_produto = :sequencial_produto ");
    Soma.ParamByName("sequencial_produto")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Soma.Open();
    // A product without stored rows gives a null total: 0.
    const double Gravado = Soma.Fields(0)->AsFloat();
    const double Linha = DataSet->FieldByName("percentual")->AsFloat();
    // A new row is not in the stored sum yet: 60 stored plus 40 gives 100 and passes. A changed
    // row is, so its old share comes off first: 100 stored, 30 changed to 35, gives 100 - 30 + 35
    // = 105 and is refused; changed to 25 it gives 95.
    const double Total = DataSet->State() == TDataSetState::dsInsert
                             ? Gravado + Linha
                             : Gravado - F_ProdutosDetalheComposicaoCertificado->porcentagem_anterior + Linha;
    // Rounding keeps the tiny errors of binary fractions from refusing shares that add up to
    // exactly 100, such as 33.33, 33.33 and 33.34. A total of 100.01 is still refused.
    if (arredonda(2, Total) > 100) {
        Informa("Porcentagem não deve ultrapassar a 100% !");
        rtl::Abort();
    }
}

// Notes the row's share at the moment the form opens, before the user can type. BeforePost
// subtracts it from the stored sum, so a row must be changed through this form for its total to
// come out right.
void TF_ProdutosDetalheComposicaoCertificado::FormShow(TObject* Sender) {
    FirstTabField = dynamic_cast<TWinControl*>(FindComponent("DBEdit1"));
    TF_DetailGrid2::FormShow(Sender);
    // Without a table there is no former share and 0 is kept. For a new row the number goes
    // unused, since BeforePost subtracts it only outside dsInsert.
    porcentagem_anterior = MainTable ? MainTable->FieldByName("percentual")->AsFloat() : 0;
}

// ---- Change history -------------------------------------------------------------------

void TF_ProdutosDetalhe::b_executaClick(TObject*) {
    const rtl::TDateTime Inicial = DataDe(dedtDataInicial), Final = DataDe(dedtDataFinal);
    // Both ends of the period are required; a blank edit, the bare mask and a text without a date
    // all arrive here as NullDate.
    if (Inicial == TcxDateEdit::NullDate || Final == TcxDateEdit::NullDate) {
        Informa("Informe uma data inicial e final.");
        rtl::Abort();
    }
    // Equal dates pass, so a single day can be searched.
    if (Final < Inicial) {
        Informa("A data inicial não pode ser maior que a data final.");
        rtl::Abort();
    }
    // Closed only after the checks, so a refused period leaves the former result on the screen.
    // The query has to be closed and opened again to run with the new parameters.
    Q_Historico->Close();
    // The product's own rows: the log keys them by SEQUENCIAL_PRODUTO.
    Q_Historico->ParamByName("SEQUENCIAL_PRODUTO")
        ->SetAsString(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsString());
    Q_Historico->ParamByName("DATA_ALTERACAO_INICIAL")->SetAsDate(Inicial);
    Q_Historico->ParamByName("DATA_ALTERACAO_FINAL")->SetAsDate(Final);
    // The two values show whatever the log holds, as text.
    for (const char* Campo : {"VALOR_ANTERIOR", "VALOR_ATUAL"})
        static_cast<TcxGridColumn*>(FindComponent(std::string("grdHistoricoDBTableView1") + Campo))
            ->SetProperties<TcxTextEditProperties>();
    // Opened last, once the product, both dates and the text display of the two value columns are
    // set.
    Q_Historico->Open();
}

// ---- Blocking history and the approval situation -------------------------------------

void TF_ProdutosDetalhe::Q_BloqueioAfterOpen(db::TDataSet*) {
    // The starting value "A" is what remains when the workflow is not in use: the product then
    // counts as approved and the panel is hidden. Otherwise the last line replaces it with the
    // code of the situation found.
    vSituacaoAprovacao = "A";
    if (!lista_->vUtilizaAprovacaoWorkflow) {
        pnlSituacao->SetVisible(false);
        return;
    }
    pnlSituacao->SetVisible(true);
    db::TQuery* P = lista_->Q_Produto;
    const std::string Situacao = P->FieldByName("SITUACAO_APROVACAO_HISTORICO")->AsString();
    // Keeps the caption, the colours and the code of one situation together, so the panel and
    // vSituacaoAprovacao cannot disagree.
    struct TSituacao {
        const char* Texto;
        TColor Cor, Fonte;
        const char* Valor;
    };
    static const TSituacao Aguardando{"Aguardando Aprovação", clYellow, clBlack, "P"};
    static const TSituacao Aprovado{"Aprovado", clGreen, clWhite, "A"};
    static const TSituacao Reprovado{"Reprovado", clRed, clWhite, "R"};
    // The first match wins, so the order counts. A product being inserted waits for approval
    // whatever the history says. ATIVO "B" with "A" or a blank situation waits too, but "B" with
    // "R" is rejected. With another ATIVO, anything except "P" and "R", blank included, is
    // approved.
    const TSituacao& s = (P->State() == TDataSetState::dsInsert || Situacao == "P")            ? Aguardando
                         : (P->FieldByName("ATIVO")->AsString() == "B" && Situacao != "R") ? Aguardando
                         : Situacao != "R"                                                  ? Aprovado
                                                                                            : Reprovado;
    pnlSituacao->SetCaption(s.Texto);
    pnlSituacao->SetColor(s.Cor);
    pnlSituacao->Font().SetColor(s.Fonte);
    // Stores "P", "A" or "R", the same letters that the history field is compared with above.
    vSituacaoAprovacao = s.Valor;
}
