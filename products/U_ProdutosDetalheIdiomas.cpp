// The product editor's languages, the nutrition table, the quality standards
// and the photos: their pages, the two detail dialogs and the actions. Every
// action that writes a child row saves the product first, so the row it
// points to exists; the standard and photo rows are written as soon as they
// are posted, the copies as one block that commits at once.
#include "products/U_ProdutosDetalhe.h"

#include <filesystem>
#include <fstream>

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/db/DBTables.h"
#include "platform/net/Shell.h"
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
#include "products/U_ProdutosDetalheArquivos.h"
#include "products/U_ProdutosDetalheSubForms.h"

using namespace ui;
using db::TDataSetState;

namespace {

// Shared title of the warning boxes that the photo handlers show.
const char* const kAdvertencia = ".:: Advertência ::.";

// The buttons share one size and height, so a caller only chooses x. At 90 pixels wide, the
// positions 4, 98, 192 and 286 used below leave 4 pixels between neighbours: 4 + 90 + 4 = 98.
TSpeedButton* BotaoPagina(TForm* Form, TWinControl* Pai, const std::string& Nome, const std::string& Caption,
                          const std::string& Dica, int x) {
    auto* b = CriaControle<TSpeedButton>(Form, Pai, Nome, x, 3, 90, 22);
    b->SetCaption(Caption);
    b->SetHint(Dica);
    b->SetShowHint(true);
    return b;
}

// A grid with one table view over the data source, filling the page above
// its button panel.
TcxGridDBTableView* Grade(TForm* Form, TWinControl* Pagina, const std::string& NomeGrade, const std::string& NomeView,
                          db::TDataSource* Fonte, TcxGrid*& Grid, int Topo = 0) {
    // The height shrinks by whatever Topo takes, so the bottom edge stays at 536: a Topo of 36
    // gives a grid 500 high. The grid goes out through the reference parameter, while the return
    // value is its view.
    Grid = CriaControle<TcxGrid>(Form, Pagina, NomeGrade, 0, Topo, 976, 536 - Topo);
    auto* Nivel = Grid->Levels().Add();
    Nivel->SetName(NomeGrade + "Level1");
    auto* View = Grid->CreateView<TcxGridDBTableView>();
    View->SetName(NomeView);
    Nivel->SetGridView(View);
    View->DataController().SetDataSource(Fonte);
    View->OptionsView().SetGroupByBox(false);
    return View;
}

// Editavel set to false makes the column display-only. The callers do this for texts that are
// looked up from a code, such as IDIOMA, which follows ID_IDIOMA.
TcxGridColumn* Coluna(TcxGridDBTableView* View, const std::string& Nome, const std::string& Caption,
                      const std::string& Campo, int Largura, bool Editavel = true) {
    auto* c = View->CreateColumn();
    c->SetName(Nome);
    c->SetCaption(Caption);
    c->DataBinding().SetFieldName(Campo);
    c->SetWidth(Largura);
    c->Options().SetEditing(Editavel);
    return c;
}

// Builds a popup menu whose items do no work of their own: each one clicks the button it was
// given. The button pointers are copied when the list is built, so the buttons have to be created
// before this is called.
TPopupMenu* Menu(TForm* Form, const std::string& Nome,
                 std::initializer_list<std::tuple<const char*, const char*, TShortCut, TSpeedButton*, bool>> Itens) {
    auto* m = new TPopupMenu(Form);
    m->SetName(Nome);
    for (const auto& [NomeItem, Caption, Atalho, Botao, SempreClica] : Itens) {
        TMenuItem* i = NewItem(Form, m->Items(), NomeItem, Caption, Atalho);
        // A lambda cannot portably capture a structured binding before C++20, so the button and
        // the flag are copied to plain locals first. The copies also outlive the initializer list,
        // which is gone once the menu is built.
        TSpeedButton* b = Botao;
        const bool Sempre = SempreClica;
        i->OnClick = [b, Sempre](TObject*) {
            // With the flag set, the click goes through even on a disabled button, which suits
            // handlers that test Enabled() themselves, as the language and photo ones do. The
            // nutrition and standards menus pass false, because some of their handlers make no
            // such test.
            if (Sempre || b->Enabled()) b->Click();
        };
    }
    return m;
}

// The memo of a product column, captioned by its group.
void Memorando(TForm* Form, TWinControl* Pagina, db::TDataSource* Fonte, const std::string& Nome,
               const std::string& Caption, const std::string& Campo, int x, int y) {
    auto* Grupo = CriaControle<TGroupBox>(Form, Pagina, "grp" + Nome, x, y, 480, 150);
    Grupo->SetCaption(Caption);
    auto* m = CriaControle<TDBMemo>(Form, Grupo, Nome, 8, 16, 464, 126);
    m->SetDataSource(Fonte);
    m->SetDataField(Campo);
}

}  // namespace

// ---- Pages --------------------------------------------------------------------------

void TF_ProdutosDetalhe::criaIdiomas() {
    // The pages and button panels already exist when this runs and are found by component name, so
    // renaming one elsewhere breaks the lookup here without a compile error.
    auto Pagina = [this](const char* Nome) { return Achado<TTabSheet>(this, Nome); };
    auto Painel = [this](const char* Nome) { return Achado<TPanel>(this, Nome); };
    tabPadraoMicrobiologico_ = Pagina("tabPadraoMicrobiologico");
    tabCaracteristicasQualidade_ = Pagina("tabCaracteristicasQualidade");
    TabSheet19_ = Pagina("TabSheet19");
    tabCaracteristicasProduto_ = Pagina("tabCaracteristicasProduto");
    tabFichaEmbalagemPrimaria_ = Pagina("tabFichaEmbalagemPrimaria");
    tabFichaEmbalagemSecundaria_ = Pagina("tabFichaEmbalagemSecundaria");
    tabCaracteristicasQualidade_->SetCaption("Características Qualidade");
    tabCaracteristicasProduto_->SetCaption("Características Produto");
    db::TDataSource* P = lista_->DSQ_Produto;
    // The cast is unchecked: the name has to belong to a TDataSource that already exists on the
    // form.
    auto Fonte = [this](const char* Nome) { return static_cast<db::TDataSource*>(FindComponent(Nome)); };

    // Languages. The row holds the language and "(UNICODE)" texts; the
    // dialog's save writes the real ones.
    auto* U = static_cast<db::TUpdateSQL*>(FindComponent("Upd_Descricao"));
    // The insert writes a literal placeholder in both text columns, whatever the dataset holds.
    // The real texts arrive in the separate update made by gravaTextos, in the same save.
    U->InsertSQL().SetText(
        "insert /*PRG# 1737*/ into ZEPRA_VEN.PRODUTO_PCP\n  (ID_PRODUTO_PCP, ID_IDIOMA, SEQUENCIAL_PRODUTO, DESCRICAO, "
        "DESCRICAO_MINISTERIO)\nvalues\n  (:ID_PRODUTO_PCP, :ID_IDIOMA, :SEQUENCIAL_PRODUTO, '(UNICODE)', '(UNICODE)')");
    // The update leaves the two text columns out, so it cannot overwrite stored texts with what
    // the dataset happens to show. The row is found by the key's value from before the edit.
    U->ModifySQL().SetText(
        "update /*PRG# 1737*/ ZEPRA_VEN.PRODUTO_PCP\nset\n  ID_IDIOMA = :ID_IDIOMA,\n  SEQUENCIAL_PRODUTO = "
        ":SEQUENCIAL_PRODUTO\nwhere\n  ID_PRODUTO_PCP = :OLD_ID_PRODUTO_PCP");
    cxGridDBTableViewIdiomas = Grade(this, TabIdiomas, "cxGridIdiomas", "cxGridDBTableViewIdiomas", DS_Descricao, cxGridIdiomas);
    Coluna(cxGridDBTableViewIdiomas, "cxGridDBTableViewIdiomasID_IDIOMA", "Código", "ID_IDIOMA", 60);
    Coluna(cxGridDBTableViewIdiomas, "cxGridDBTableViewIdiomasIDIOMA", "Idioma", "IDIOMA", 160, false);
    Coluna(cxGridDBTableViewIdiomas, "cxGridDBTableViewIdiomasDESCRICAO", "Descrição", "DESCRICAO", 360);
    Coluna(cxGridDBTableViewIdiomas, "cxGridDBTableViewIdiomasDESCRICAO_MINISTERIO", "Descrição Ministério",
           "DESCRICAO_MINISTERIO", 360);
    auto* pnlIdiomas = Painel("pnlBotaoIdiomas");
    B_AdicionaDescricao = BotaoPagina(this, pnlIdiomas, "B_AdicionaDescricao", "Adiciona", "Adiciona", 4);
    B_ModificaDescricao = BotaoPagina(this, pnlIdiomas, "B_ModificaDescricao", "Modifica", "Modifica", 98);
    B_ExcluiDescricao = BotaoPagina(this, pnlIdiomas, "B_ExcluiDescricao", "Exclui", "Exclui", 192);
    PopupMenu5 = Menu(this, "PopupMenu5",
                      {{"MenuItem1", "Adiciona", ShortCut(VK_INSERT, 0), B_AdicionaDescricao, true},
                       {"MenuItem2", "Modifica", ShortCut(VK_RETURN, 0), B_ModificaDescricao, true},
                       {"MenuItem3", "Exclui", ShortCut(VK_DELETE, ssCtrl), B_ExcluiDescricao, true}});
    cxGridIdiomas->SetPopupMenu(PopupMenu5);

    // Nutrition table.
    Memorando(this, TabSheet19_, P, "mmoIngredientes", "Ingredientes", "INGREDIENTES", 0, 386);
    cxGridDBTableViewTabelaNutricional =
        Grade(this, TabSheet19_, "cxGridTabelaNutricional", "cxGridDBTableViewTabelaNutricional",
              Fonte("DS_Tabela_Nutricional"), cxGridTabelaNutricional);
    // The memo below starts at y 386 and is 150 high, ending at 536 like a full grid. A height of
    // 380 leaves 6 pixels between the grid and that memo.
    cxGridTabelaNutricional->SetHeight(380);
    auto* VT = cxGridDBTableViewTabelaNutricional;
    Coluna(VT, "cxGridDBTableViewTabelaNutricionalCODIGO", "Código", "CODIGO", 60);
    Coluna(VT, "cxGridDBTableViewTabelaNutricionalDESCRICAO", "Descrição", "DESCRICAO", 300, false);
    Coluna(VT, "cxGridDBTableViewTabelaNutricionalQUANTIDADE", "Quantidade", "QUANTIDADE", 120);
    Coluna(VT, "cxGridDBTableViewTabelaNutricionalPERCENTUAL_DIARIO", "Percentual Diário ", "PERCENTUAL_DIARIO", 120);
    auto* pnlTabela = Painel("pnlBotaoTabelaNutricional");
    b_adiciona_tabela = BotaoPagina(this, pnlTabela, "b_adiciona_tabela", "Adiciona", "Adiciona", 4);
    b_Modifica_tabela = BotaoPagina(this, pnlTabela, "b_Modifica_tabela", "Modifica", "Modifica", 98);
    b_Exclui_tabela = BotaoPagina(this, pnlTabela, "b_Exclui_tabela", "Exclui", "Exclui", 192);
    b_copiar = BotaoPagina(this, pnlTabela, "b_copiar", "Copiar", "Copiar Tabela", 286);
    PopupMenu8 = Menu(this, "PopupMenu8",
                      {{"Adiciona5", "Adiciona", ShortCut(VK_INSERT, 0), b_adiciona_tabela, false},
                       {"Modifica2", "Modifica", ShortCut(VK_RETURN, 0), b_Modifica_tabela, false},
                       {"Exclui5", "Excluir", ShortCut(VK_DELETE, ssCtrl), b_Exclui_tabela, false},
                       {"Copiar1", "Copiar", ShortCut('C', ssCtrl), b_copiar, false}});
    cxGridTabelaNutricional->SetPopupMenu(PopupMenu8);

    // Standards: one query serves both pages.
    UPD_PadraoProduto = Atualizacao(Q_PadraoProduto, "ZEPRA_PCP.PADRAO_PRODUTO", "ID_PADRAO_PRODUTO",
                                    "ID_PADRAO_PRODUTO,SEQUENCIAL_PRODUTO,TIPO_PADRAO,DESCRICAO,REFERENCIA",
                                    "/*PRG# 1737*/");
    UPD_PadraoProduto->SetName("UPD_PadraoProduto");
    auto* DSPadrao = Fonte("DS_PadraoProduto");
    // Both standards grids hang on the same data source. They show the rows of one type at a time,
    // the type of the active page, which is why changing the page has to reopen the query.
    cxGridDBTableViewMicrobiologico = Grade(this, tabPadraoMicrobiologico_, "cxGridMicrobiologico",
                                            "cxGridDBTableViewMicrobiologico", DSPadrao, cxGridMicrobiologico);
    cxGridDBTableViewCaracteristicasQualidade =
        Grade(this, tabCaracteristicasQualidade_, "cxGridCaracteristicasQualidade",
              "cxGridDBTableViewCaracteristicasQualidade", DSPadrao, cxGridCaracteristicasQualidade);
    // The view's name is the prefix of its columns' names, which keeps them distinct on the form
    // although both views show the same fields.
    for (auto* V : {cxGridDBTableViewMicrobiologico, cxGridDBTableViewCaracteristicasQualidade}) {
        Coluna(V, V->Name() + "DESCRICAO", "Descrição", "DESCRICAO", 500);
        Coluna(V, V->Name() + "REFERENCIA", "Referência", "REFERENCIA", 300);
    }
    auto* pnlMicro = Painel("pnlBotaoMicrobiologio");
    btnAddMicrobiologico = BotaoPagina(this, pnlMicro, "btnAddMicrobiologico", "Adiciona", "Adiciona", 4);
    btnAlteraMicrobiologico = BotaoPagina(this, pnlMicro, "btnAlteraMicrobiologico", "Modifica", "Modifica", 98);
    btnExcluiMicrobiologico = BotaoPagina(this, pnlMicro, "btnExcluiMicrobiologico", "Exclui", "Exclui", 192);
    btnCopiaMicrobiologico = BotaoPagina(this, pnlMicro, "btnCopiaMicrobiologico", "Copiar",
                                         "Copiar Tabela Padrão Microbiológico", 286);
    auto* pnlQual = Painel("pnlBotaoQualidade");
    btnAddCaracteristicasQualidade =
        BotaoPagina(this, pnlQual, "btnAddCaracteristicasQualidade", "Adiciona", "Adiciona", 4);
    btnAlteraCaracteristicasQualidade =
        BotaoPagina(this, pnlQual, "btnAlteraCaracteristicasQualidade", "Modifica", "Modifica", 98);
    btnExcluiCaracteristicasQualidade =
        BotaoPagina(this, pnlQual, "btnExcluiCaracteristicasQualidade", "Exclui", "Exclui", 192);
    btnCopiaCaracteristicasQualidade =
        BotaoPagina(this, pnlQual, "btnCopiaCaracteristicasQualidade", "Copiar", "Copiar Tabela", 286);
    // One menu serves both standards grids and clicks the microbiological buttons from either. The
    // type of the rows still comes out right, because the handlers and the insert event take it
    // from the active page and not from the button.
    PopupMenu10 = Menu(this, "PopupMenu10",
                       {{"mniAdicionaPadrao", "Adiciona", ShortCut(VK_INSERT, 0), btnAddMicrobiologico, false},
                        {"mniModificaPadrao", "Modifica", ShortCut(VK_RETURN, 0), btnAlteraMicrobiologico, false},
                        {"mniExcluiPadrao", "Exclui", ShortCut(VK_DELETE, ssCtrl), btnExcluiMicrobiologico, false},
                        {"mniCopiarPadrao", "Copiar", ShortCut('C', ssCtrl), btnCopiaMicrobiologico, false}});
    cxGridMicrobiologico->SetPopupMenu(PopupMenu10);
    cxGridCaracteristicasQualidade->SetPopupMenu(PopupMenu10);

    // Photos and the descriptive memos of the product and its packaging.
    UPD_ImagemFichaTecnica =
        Atualizacao(Q_ImagemFichaTecnica, "ZEPRA_PCP.IMAGENS_FICHA_TECNICA", "ID_IMAGENS_FICHA_TECNICA",
                    "ID_IMAGENS_FICHA_TECNICA,SEQUENCIAL_PRODUTO,TIPO_IMAGEM,DESCRICAO,NOME_ARQUIVO", "/*PRG# 1737*/");
    // The column list given above has no ARQUIVO: the image's bytes do not travel with the row.
    // Q_ImagemFichaTecnicaAfterPost writes them with its own update.
    UPD_ImagemFichaTecnica->SetName("UPD_ImagemFichaTecnica");
    auto* DSImagem = Fonte("DS_ImagemFichaTecnica");
    // The memos stand at x 490, to the right of the photo grids, which are narrowed to 480 below.
    // Where a page has two, the first ends at 36 + 150 = 186 and the second starts at 196.
    Memorando(this, tabCaracteristicasProduto_, P, "mmoCaracteristicaProduto", "Descritivo", "CARACTERISTICA_PRODUTO",
              490, 36);
    Memorando(this, tabFichaEmbalagemPrimaria_, P, "mmoDescritivoEmbalagemPrimaria", "Descritivo",
              "DESCRITIVO_EMBALAGEM_PRIMARIA", 490, 36);
    Memorando(this, tabFichaEmbalagemPrimaria_, P, "mmoObsAdicEmbalagemPrimaria", "Informações Adicionais",
              "OBS_ADIC_EMBALAGEM_PRIMARIA", 490, 196);
    Memorando(this, tabFichaEmbalagemSecundaria_, P, "mmoDescritivoEmbalagemSecundaria", "Descritivo",
              "DESCRITIVO_EMB_SECUNDARIA", 490, 36);
    Memorando(this, tabFichaEmbalagemSecundaria_, P, "mmoObsAdicEmbalagemSecundaria", "Informações Adicionais",
              "OBS_ADIC_EMB_SECUNDARIA", 490, 196);
    cxGridDBTableViewFotos =
        Grade(this, tabCaracteristicasProduto_, "grdFotos", "cxGridDBTableViewFotos", DSImagem, grdFotos, 36);
    cxGridDBTableViewEmbalagensFoto = Grade(this, tabFichaEmbalagemPrimaria_, "grdEmbalensFoto",
                                            "cxGridDBTableViewEmbalagensFoto", DSImagem, grdEmbalensFoto, 36);
    cxGridEmbalagemSecundariaDBTV = Grade(this, tabFichaEmbalagemSecundaria_, "cxGridEmbalagemSecundaria",
                                          "cxGridEmbalagemSecundariaDBTV", DSImagem, cxGridEmbalagemSecundaria, 36);
    // Each grid stands at the top or left of its page: Tab reaches it before the memos.
    for (TWinControl* Grade : {static_cast<TWinControl*>(cxGridTabelaNutricional), static_cast<TWinControl*>(grdFotos),
                               static_cast<TWinControl*>(grdEmbalensFoto),
                               static_cast<TWinControl*>(cxGridEmbalagemSecundaria)})
        Grade->SetTabOrder(0);
    // The two arrays run in parallel: entry i of Arquivos is the member that receives the file
    // name column of view i. Adding a photo page means extending both, in the same order, and the
    // loop's limit.
    TcxGridColumn** Arquivos[] = {&cxGridDBColumn23, &cxGridDBColumnArquivoPrimaria, &cxGridDBColumnArquivoSecundaria};
    TcxGridDBTableView* Views[] = {cxGridDBTableViewFotos, cxGridDBTableViewEmbalagensFoto,
                                   cxGridEmbalagemSecundariaDBTV};
    for (int i = 0; i < 3; ++i) {
        TcxGridDBTableView* V = Views[i];
        // Grade creates every grid 976 wide. The photo grids give up the right half to the memos
        // at x 490, which leaves a gap of 10 pixels.
        V->Grid()->SetWidth(480);
        Coluna(V, V->Name() + "DESCRICAO", "Descrição", "DESCRICAO", 260);
        // The first column keeps a fixed name of its own. The others take theirs from the view,
        // for example cxGridDBTableViewEmbalagensFotoNOME_ARQUIVO for i = 1.
        TcxGridColumn* c = Coluna(V, i == 0 ? std::string("cxGridDBColumn23") : V->Name() + "NOME_ARQUIVO",
                                  "Nome Arquivo", "NOME_ARQUIVO", 200);
        auto* Botao = c->SetProperties<TcxButtonEditProperties>();
        // The name cannot be typed. It comes from the file picked with the column's button, so the
        // name in the row and the bytes sent after the post belong to the same file.
        Botao->SetReadOnly(true);
        Botao->OnButtonClick = UI_METHOD(cxGridDBColumn23PropertiesButtonClick);
        *Arquivos[i] = c;
    }
    // One row for each photo page. The first three buttons are given as addresses of the form's
    // members, because the loop creates them and stores them there. Abre is a plain pointer copied
    // as the table is built, so those buttons must exist before this point.
    struct TBotoes {
        const char* Painel;
        TSpeedButton** Adiciona;
        const char* NomeAdiciona;
        TSpeedButton** Altera;
        const char* NomeAltera;
        TSpeedButton** Exclui;
        const char* NomeExclui;
        TSpeedButton* Abre;
    };
    const TBotoes Botoes[] = {
        {"pnlBotaoProduto", &btnAdicionarFotoProduto, "btnAdicionarFotoProduto", &btnAlterarFotoProduto,
         "btnAlterarFotoProduto", &btnExcluirFotoProduto, "btnExcluirFotoProduto", btnAbrirFotoProduto},
        {"pnlBotaoEmbalagemPrimaria", &btnAddEmbalagensFoto, "btnAddEmbalagensFoto", &btnAlteraEmbalagensFoto,
         "btnAlteraEmbalagensFoto", &btnExcluiEmbalagensFoto, "btnExcluiEmbalagensFoto", btnAbrirFotoEmbalagemPrimaria},
        {"pnlBotaoEmbalagemSecundaria", &SpeedButton6, "SpeedButton6", &SpeedButton7, "SpeedButton7", &SpeedButton9,
         "SpeedButton9", btnAbrirFotoEmbalagemSecundaria}};
    for (const TBotoes& b : Botoes) {
        auto* pnl = Painel(b.Painel);
        *b.Adiciona = BotaoPagina(this, pnl, b.NomeAdiciona, "Adiciona", "Inserir Imagem", 4);
        *b.Altera = BotaoPagina(this, pnl, b.NomeAltera, "Modifica", "Alterar Imagem", 98);
        *b.Exclui = BotaoPagina(this, pnl, b.NomeExclui, "Exclui", "Excluir Imagem", 192);
        b.Abre->SetHint("Abrir Imagem");
        b.Abre->SetShowHint(true);
    }
    // This has to come after the loop above, which fills in the button pointers that the menu
    // copies. The menu is shared by the three photo grids and clicks the product page's buttons;
    // the handlers work on the active page.
    PopupMenu6 = Menu(this, "PopupMenu6",
                      {{"mniAdicionaFoto", "Adiciona", ShortCut(VK_INSERT, 0), btnAdicionarFotoProduto, true},
                       {"mniModificaFoto", "Modifica", ShortCut(VK_RETURN, 0), btnAlterarFotoProduto, true},
                       {"mniExcluiFoto", "Exclui", ShortCut('D', ssCtrl), btnExcluirFotoProduto, true},
                       {"mniAbrirImagem", "Abrir Imagem", ShortCut('A', ssCtrl), btnAbrirFotoProduto, true}});
    for (TcxGrid* g : {grdFotos, grdEmbalensFoto, cxGridEmbalagemSecundaria}) g->SetPopupMenu(PopupMenu6);
    opdImagem = new TOpenDialog(this);
    opdImagem->SetName("opdImagem");
    // The filter only narrows what the dialog lists. The chosen file's content is still checked by
    // retornaTipoImagem before it is accepted.
    opdImagem->Filter = "All (*.png)|*.png;|Portable Network Graphics (*.png)|*.png";
}

// Connects the tab's handlers to its controls (run by the constructor).
void TF_ProdutosDetalhe::ligaIdiomas() {
    // The controls have to be created before anything is connected: every assignment below goes
    // through a pointer that criaIdiomas or the form's earlier setup has filled.
    criaIdiomas();
    B_AdicionaDescricao->OnClick = UI_METHOD(B_AdicionaDescricao_Click);
    B_ModificaDescricao->OnClick = UI_METHOD(B_ModificaDescricaoClick);
    B_ExcluiDescricao->OnClick = UI_METHOD(B_ExcluiDescricaoClick);
    cxGridDBTableViewIdiomas->OnDblClick = UI_METHOD(cxGridDBTableViewIdiomasDblClick);
    // The keys are set in the dataset's events and not in the buttons' handlers, so a row gets
    // them whichever way its insert was started.
    Q_Descricao->AfterInsert = UI_METHOD(Q_DescricaoAfterInsert);
    Q_Descricao->BeforePost = UI_METHOD(Q_DescricaoBeforePost);
    b_adiciona_tabela->OnClick = UI_METHOD(b_adiciona_tabela_Click);
    b_Modifica_tabela->OnClick = UI_METHOD(b_Modifica_tabela_Click);
    b_Exclui_tabela->OnClick = UI_METHOD(b_Exclui_tabela_Click);
    b_copiar->OnClick = UI_METHOD(b_copiar_Click);
    cxGridDBTableViewTabelaNutricional->OnDblClick = UI_METHOD(cxGridDBTableViewTabelaNutricionalDblClick);
    Q_Tabela_Nutricional->AfterInsert = UI_METHOD(Q_Tabela_NutricionalAfterInsert);
    btnAddMicrobiologico->OnClick = UI_METHOD(btnAddMicrobiologicoClick);
    btnAlteraMicrobiologico->OnClick = UI_METHOD(btnAlteraMicrobiologicoClick);
    btnExcluiMicrobiologico->OnClick = UI_METHOD(btnExcluiMicrobiologicoClick);
    btnCopiaMicrobiologico->OnClick = UI_METHOD(btnCopiaMicrobiologicoClick);
    // Both copy buttons share one handler, which looks at Sender to know whose Enabled() to test.
    btnCopiaCaracteristicasQualidade->OnClick = UI_METHOD(btnCopiaMicrobiologicoClick);
    btnAddCaracteristicasQualidade->OnClick = UI_METHOD(btnAddCaracteristicasQualidadeClick);
    btnAlteraCaracteristicasQualidade->OnClick = UI_METHOD(btnAlteraCaracteristicasQualidadeClick);
    btnExcluiCaracteristicasQualidade->OnClick = UI_METHOD(btnExcluiCaracteristicasQualidadeClick);
    Q_PadraoProduto->AfterInsert = UI_METHOD(Q_PadraoProdutoAfterInsert);
    Q_PadraoProduto->AfterPost = UI_METHOD(Q_PadraoProdutoAfterPost);
    // The three photo pages share their handlers. Those handlers test only the product page's
    // button, so its enabled state decides for the packaging pages as well.
    for (TSpeedButton* b : {btnAdicionarFotoProduto, btnAddEmbalagensFoto, SpeedButton6})
        b->OnClick = UI_METHOD(btnAdicionarFotoProdutoClick);
    for (TSpeedButton* b : {btnAlterarFotoProduto, btnAlteraEmbalagensFoto, SpeedButton7})
        b->OnClick = UI_METHOD(btnAlterarFotoProdutoClick);
    for (TSpeedButton* b : {btnExcluirFotoProduto, btnExcluiEmbalagensFoto, SpeedButton9})
        b->OnClick = UI_METHOD(btnExcluirFotoProdutoClick);
    for (TSpeedButton* b : {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria, btnAbrirFotoEmbalagemSecundaria})
        b->OnClick = UI_METHOD(btnAbrirFotoProdutoClick);
    // F3 in a photo grid clicks the "Nome Arquivo" button.
    for (TcxGrid* g : {grdFotos, grdEmbalensFoto, cxGridEmbalagemSecundaria})
        g->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState) {
            if (Key != VK_F3) return;
            // Zeroing the key marks it as handled, so the grid does not process F3 a second time
            // after the file dialog closes.
            Key = 0;
            cxGridDBColumn23PropertiesButtonClick(Sender, 0);
        };
    // Leaving a photo grid posts the row being edited, which validates it and writes it to the
    // database. A row with no description or no file is refused at that moment.
    grdFotos->OnExit = UI_METHOD(grdFotosExit);
    grdEmbalensFoto->OnExit = UI_METHOD(grdEmbalensFotoExit);
    cxGridEmbalagemSecundaria->OnExit = UI_METHOD(cxGridEmbalagemSecundariaExit);
    Q_ImagemFichaTecnica->AfterInsert = UI_METHOD(Q_ImagemFichaTecnicaAfterInsert);
    Q_ImagemFichaTecnica->BeforePost = UI_METHOD(Q_ImagemFichaTecnicaBeforePost);
    Q_ImagemFichaTecnica->AfterPost = UI_METHOD(Q_ImagemFichaTecnicaAfterPost);
    pgFichaTecnica->OnChange = UI_METHOD(pgFichaTecnicaChange);
}

// ---- Shared steps -------------------------------------------------------------------

void TF_ProdutosDetalhe::pgFichaTecnicaChange(TObject*) {
    TTabSheet* Pagina = pgFichaTecnica->ActivePage();
    // The standards pages share one query and the photo pages another, each filtered by the type
    // of the active page. Without the reopen, a page would still show the rows of the page visited
    // before it. Other pages, such as the nutrition table, need nothing here.
    if (Pagina == tabPadraoMicrobiologico_ || Pagina == tabCaracteristicasQualidade_)
        reabrePadraoProduto();
    else if (Pagina == tabCaracteristicasProduto_ || Pagina == tabFichaEmbalagemPrimaria_ ||
             Pagina == tabFichaEmbalagemSecundaria_)
        reabreImagens();
}

// Every page other than the quality one yields "M", so the result has meaning only while one of
// the two standards pages is active.
std::string TF_ProdutosDetalhe::tipoPadraoAtual() const {
    return pgFichaTecnica->ActivePage() == tabCaracteristicasQualidade_ ? "Q" : "M";
}

// "ES" is the fallback and not a tested case: it is also returned when no photo page is active.
// Callers are expected to run from a photo page.
std::string TF_ProdutosDetalhe::tipoImagemAtual() const {
    TTabSheet* Pagina = pgFichaTecnica->ActivePage();
    if (Pagina == tabCaracteristicasProduto_) return "PR";
    if (Pagina == tabFichaEmbalagemPrimaria_) return "EP";
    return "ES";
}

void TF_ProdutosDetalhe::reabrePadraoProduto() {
    // The query is closed first so that the new parameters take effect on opening. Both are read
    // afresh each time: the product from the list's current row and the type from the active page.
    Q_PadraoProduto->Close();
    Q_PadraoProduto->ParamByName("SEQUENCIAL_PRODUTO")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Q_PadraoProduto->ParamByName("TIPO_PADRAO")->SetAsString(tipoPadraoAtual());
    Q_PadraoProduto->Open();
}

void TF_ProdutosDetalhe::reabreImagens() {
    // Same pattern as reabrePadraoProduto: close, bind the current product and the page's image
    // type, open. Rows not yet posted are not carried over, so a caller with a pending edit has to
    // post it first.
    Q_ImagemFichaTecnica->Close();
    Q_ImagemFichaTecnica->ParamByName("SEQUENCIAL_PRODUTO")
        ->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    Q_ImagemFichaTecnica->ParamByName("TIPO_IMAGEM")->SetAsString(tipoImagemAtual());
    Q_ImagemFichaTecnica->Open();
}

// The current row deleted and written at once.
void TF_ProdutosDetalhe::excluiLinhaAplicando(db::TQuery* Q) {
    // The dataset caches its changes: Delete only marks the row, ApplyUpdates sends the deletion
    // to the database and CommitUpdates clears the cache. If ApplyUpdates raises, CommitUpdates is
    // skipped and the deletion stays pending in the cache.
    Q->Delete();
    Q->ApplyUpdates();
    Q->CommitUpdates();
}

// ---- Languages ----------------------------------------------------------------------

// The product may not have its first language yet: this save does not ask
// for one.
void TF_ProdutosDetalhe::gravaProdutoSemIdiomas() {
    // With no product edit under way there is nothing to save, and the flag below is left alone.
    if (!editando()) return;
    // This flag lives in the list form and outlasts this call. It is put back on both ways out,
    // success and exception; otherwise later saves would also skip the check on the child tables.
    lista_->ValidarTabelasFilhasProduto = false;
    try {
        gravaProdutoAntes();
    } catch (...) {
        lista_->ValidarTabelasFilhasProduto = true;
        // The exception goes on to the caller, so the language dialog does not open on a product
        // that failed to save.
        throw;
    }
    lista_->ValidarTabelasFilhasProduto = true;
}

// The Enabled() test matters because the popup menu clicks this button even when it is disabled.
void TF_ProdutosDetalhe::B_AdicionaDescricao_Click(TObject*) {
    if (!B_AdicionaDescricao->Enabled()) return;
    gravaProdutoSemIdiomas();
    F_ProdutosDetalheDescricao->NovoRegistro(Q_Descricao);
}

void TF_ProdutosDetalhe::B_ModificaDescricaoClick(TObject*) {
    // The empty test comes before the save: with no language row selected, nothing is opened and
    // the product is not saved either.
    if (!B_ModificaDescricao->Enabled() || Q_Descricao->IsEmpty()) return;
    gravaProdutoSemIdiomas();
    F_ProdutosDetalheDescricao->AlteraRegistro(Q_Descricao);
}

// Unlike the other two language actions, this one does not save the product first. It goes
// straight to the dialog's deletion of the current row.
void TF_ProdutosDetalhe::B_ExcluiDescricaoClick(TObject*) {
    if (!B_ExcluiDescricao->Enabled() || Q_Descricao->IsEmpty()) return;
    F_ProdutosDetalheDescricao->ExcluiRegistro(Q_Descricao);
}

// Goes through the button, so its handler's tests for the enabled state and for an empty table
// apply to a double click too.
void TF_ProdutosDetalhe::cxGridDBTableViewIdiomasDblClick(TObject*) { B_ModificaDescricao->Click(); }

// Gives the new row its product and its key as soon as the insert starts. The dialog depends on
// both: its query for the texts and its final update find the row by these fields.
void TF_ProdutosDetalhe::Q_DescricaoAfterInsert(db::TDataSet* D) {
    D->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    D->FieldByName("ID_PRODUTO_PCP")->SetAsFloat(RetornaSequencial("ZEPRA_VEN.SQ_Produto_PCP"));
}

// A second chance to link the row to its product, for the case where the field is still empty at
// posting time. A value already there is kept.
void TF_ProdutosDetalhe::Q_DescricaoBeforePost(db::TDataSet* D) {
    if (D->FieldByName("SEQUENCIAL_PRODUTO")->IsNull())
        D->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
}

// The language dialog's own controls: the two texts are plain edits in
// upper case, read and written by the dialog itself.
void TF_ProdutosDetalheDescricao::monta() {
    DBEdit2 = static_cast<TDBEdit*>(FindComponent("DBEdit2"));
    b_idioma = static_cast<TSpeedButton*>(FindComponent("b_idioma"));
    DBText1 = static_cast<TDBText*>(FindComponent("DBText1"));
    // Each label and edit pair takes 44 pixels: the label at y, the edit 14 below it and 21 high,
    // then a gap of 9. With DBEdit2 at Top 40, the pairs start at 70 and 114, y ends at 158 and
    // the form becomes 178 high.
    int y = DBEdit2->Top() + 30;
    for (auto [Campo, Nome, Caption] : std::initializer_list<std::tuple<TEdit**, const char*, const char*>>{
             {&TntEdit1, "TntEdit1", "Descrição"}, {&TntEdit2, "TntEdit2", "Descrição Ministério"}}) {
        auto* Rotulo = CriaControle<TLabel>(this, this, std::string("lbl_") + Nome, 8, y, 200, 13);
        Rotulo->SetCaption(Caption);
        *Campo = CriaControle<TEdit>(this, this, Nome, 8, y + 14, 520, 21);
        (*Campo)->SetCharCase(TEditCharCase::ecUpperCase);
        Rotulo->SetFocusControl(*Campo);
        y += 44;
    }
    SetHeight(y + 20);
    b_idioma->OnClick = UI_METHOD(b_idiomaClick);
    DBEdit2->OnExit = UI_METHOD(DBEdit2Exit);
    DBEdit2->OnKeyDown = UI_METHOD(DBEdit2KeyDown);
}

// Prepares the dialog for the current row each time it is shown: hooks the text update to the
// save, blanks the two edits and fills them from the database.
void TF_ProdutosDetalheDescricao::FormShow(TObject* Sender) {
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(Sender);
    // gravaTextos is hooked to the save and skipped for a deletion, when there is no row left to
    // receive the texts.
    OnCommit = [this](bool Exclusao) {
        if (!Exclusao) gravaTextos();
    };
    // The edits are not bound to the dataset and would keep the texts of the row shown before. For
    // a new row, the query below finds nothing and the early return leaves them blank.
    TntEdit1->SetText("");
    TntEdit2->SetText("");
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    // The texts are read from the table and not from MainTable, whose fields may hold only the
    // "(UNICODE)" placeholder. The join brings the language's UNICODE flag along, which tells how
    // the texts were stored.
    Q.SQL().SetText("SELECT P.DESCRICAO , P.DESCRICAO_MINISTERIO,I.UNICODE FROM ZEPRA_VEN.PRODUTO_PCP P, "
                    "ZEPRA_PCP.IDIOMA I WHERE I.ID_IDIOMA = P.ID_IDIOMA AND P.SEQUENCIAL_PRODUTO = "
                    ":SEQUENCIAL_PRODUTO AND P.ID_PRODUTO_PCP = :ID_PRODUTO_PCP AND P.ID_IDIOMA = :ID_IDIOMA");
    for (const char* Campo : {"SEQUENCIAL_PRODUTO", "ID_PRODUTO_PCP", "ID_IDIOMA"})
        Q.ParamByName(Campo)->SetValue(MainTable->FieldByName(Campo)->Value());
    Q.Open();
    if (Q.IsEmpty()) return;
    const bool Unicode = Q.FieldByName("UNICODE")->AsInteger() == 1;
    // Languages flagged with UNICODE = 1 have their texts stored as hexadecimal and decoded here.
    // This has to mirror the encoding in gravaTextos; changing one side alone makes stored texts
    // unreadable.
    auto Texto = [&](const char* Campo) {
        const std::string t = Q.FieldByName(Campo)->AsString();
        return Unicode ? HexParaStr(t) : t;
    };
    TntEdit1->SetText(Texto("DESCRICAO"));
    TntEdit2->SetText(Texto("DESCRICAO_MINISTERIO"));
}

void TF_ProdutosDetalheDescricao::b_idiomaClick(TObject*) {
    FocaControle(DBEdit2);
    const rtl::Variant Escolha = F_PesquisaGlobal->Open(
        "SELECT descricao \"Descrição\", Id_Idioma \"Código\" FROM ZEPRA_PCP.IDIOMA WHERE descricao like :wordsearch",
        2, true);
    if (rtl::VarIsNull(Escolha)) return;
    // Only a row in browse state needs Edit. A row being inserted already accepts values and has
    // to stay an insert.
    if (MainTable->State() == TDataSetState::dsBrowse) MainTable->Edit();
    MainTable->FieldByName("ID_IDIOMA")->SetValue(Escolha);
    // Setting the field from code does not fire the edit's exit event, so the handler is called
    // directly to bring the language's name up to date with the new code.
    DBEdit2Exit(DBEdit2);
}

void TF_ProdutosDetalheDescricao::DBEdit2KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) b_idioma->Click();
}

void TF_ProdutosDetalheDescricao::DBEdit2Exit(TObject*) {
    // Outside edit or insert state, assigning a field raises an error, so simply passing through
    // the edit while browsing does nothing.
    if (!MainTable || !EmEdicao(MainTable)) return;
    MainTable->FieldByName("IDIOMA")->SetValue(
        RetornaValor("ZEPRA_PCP.IDIOMA", "descricao", "id_idioma", "", MainTable->FieldByName("ID_IDIOMA")->Value()));
}

// Decides how the texts will be stored, puts the values to display in the row and then lets the
// inherited save write it. gravaTextos runs from within that save, through OnCommit.
void TF_ProdutosDetalheDescricao::Grava() {
    ExecutaOnExit();
    // The flag is kept in a member because gravaTextos needs the same answer later, during the
    // inherited save. It is read again on each save, since the user may have changed the language
    // after the dialog opened.
    unicode_ = rtl::VarToStr(RetornaValor("ZEPRA_PCP.IDIOMA", "UNICODE", "ID_IDIOMA", "",
                                          MainTable->FieldByName("ID_IDIOMA")->Value())) == "1";
    // The two texts are plain edits, so typing in them does not put the dataset in edit state.
    // Without this, a change to the texts alone would reach the assignments below with the row
    // still in browse state.
    if (!EmEdicao(MainTable)) MainTable->Edit();
    // These values serve the dataset and its grid only, since neither the insert nor the update
    // statement of the row takes them. For a Unicode language, the row shows the placeholder while
    // the encoded text goes through gravaTextos.
    MainTable->FieldByName("DESCRICAO")->SetAsString(unicode_ ? std::string("(UNICODE)") : TntEdit1->Text());
    MainTable->FieldByName("DESCRICAO_MINISTERIO")->SetAsString(unicode_ ? std::string("(UNICODE)") : TntEdit2->Text());
    TF_DetailGrid2::Grava();
}

// Inside the save's transaction, after the row is written: a failure rolls
// the row back with it, so no row is left without its texts.
void TF_ProdutosDetalheDescricao::gravaTextos() {
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    // The language is part of the condition, so this update depends on the row having been written
    // first. If the user changed the language, only a row already holding the new ID_IDIOMA
    // matches; run earlier, the update would touch no row.
    Q.SQL().SetText("UPDATE ZEPRA_VEN.PRODUTO_PCP SET DESCRICAO = :DESCRICAO, DESCRICAO_MINISTERIO = "
                    ":DESCRICAO_MINISTERIO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND ID_PRODUTO_PCP = "
                    ":ID_PRODUTO_PCP AND ID_IDIOMA = :ID_IDIOMA");
    // Encodes exactly when FormShow would decode: with the UNICODE flag set, the text is stored as
    // hexadecimal, otherwise as typed.
    auto Texto = [this](TEdit* e) { return unicode_ ? StrParaHex(e->Text()) : e->Text(); };
    Q.ParamByName("DESCRICAO")->SetAsString(Texto(TntEdit1));
    Q.ParamByName("DESCRICAO_MINISTERIO")->SetAsString(Texto(TntEdit2));
    for (const char* Campo : {"SEQUENCIAL_PRODUTO", "ID_PRODUTO_PCP", "ID_IDIOMA"})
        Q.ParamByName(Campo)->SetValue(MainTable->FieldByName(Campo)->Value());
    Q.ExecSQL();
}

// ---- Nutrition table ----------------------------------------------------------------

void TF_ProdutosDetalhe::b_adiciona_tabela_Click(TObject*) {
    // There is no Enabled() test in the nutrition add, modify and delete handlers. The popup menu
    // and the double click make it before they click the button.
    gravaProdutoAntes();
    F_ProdutosDetalheTabelaNutricional->NovoRegistro(Q_Tabela_Nutricional);
}

void TF_ProdutosDetalhe::b_Modifica_tabela_Click(TObject*) {
    // Tested before the save, so that an action with no row to work on does not save the product
    // as a side effect.
    if (Q_Tabela_Nutricional->IsEmpty()) return;
    gravaProdutoAntes();
    F_ProdutosDetalheTabelaNutricional->AlteraRegistro(Q_Tabela_Nutricional);
}

void TF_ProdutosDetalhe::b_Exclui_tabela_Click(TObject*) {
    if (Q_Tabela_Nutricional->IsEmpty()) return;
    gravaProdutoAntes();
    F_ProdutosDetalheTabelaNutricional->ExcluiRegistro(Q_Tabela_Nutricional);
}

// The test stands here because b_Modifica_tabela_Click itself does not look at the button's state.
void TF_ProdutosDetalhe::cxGridDBTableViewTabelaNutricionalDblClick(TObject*) {
    if (b_Modifica_tabela->Enabled()) b_Modifica_tabela->Click();
}

// Fills the new nutrition row's product, key and a suggested code. CODIGO stays editable in the
// grid, so the code is only a starting value.
void TF_ProdutosDetalhe::Q_Tabela_NutricionalAfterInsert(db::TDataSet* D) {
    const rtl::Variant Sequencial = lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value();
    D->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(Sequencial);
    D->FieldByName("ID_TABELA_NUTRICIONAL")->SetAsFloat(RetornaSequencial("ZEPRA_VEN.SQ_TABELA_NUTRICIONAL"));
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    // The next code is counted per product from the rows in the table: codes 1, 2 and 5 give 6.
    // For a product with no rows, max is null, nvl turns it into 0 and the first code is 1.
    Q.SQL().SetText("SELECT /*PRG# 1737*/ nvl(max(codigo),0) + 1 codigo FROM zepra_ven.tabela_nutricional WHERE "
                    "sequencial_produto = :sequencial_produto");
    Q.ParamByName("sequencial_produto")->SetValue(Sequencial);
    Q.Open();
    D->FieldByName("CODIGO")->SetValue(Q.FieldByName("codigo")->Value());
}

void TF_ProdutosDetalheTabelaNutricional::FormShow(TObject* Sender) {
    FirstTabField = static_cast<TWinControl*>(FindComponent("DBEdit1"));
    TF_DetailGrid2::FormShow(Sender);
}

// The chosen product's rows copied for this one in one block that commits.
void TF_ProdutosDetalhe::b_copiar_Click(TObject*) {
    if (!b_copiar->Enabled()) return;
    // Read once and used for three things: leaving this product out of the search, serving as the
    // copy's destination and reopening the query at the end.
    const long long Sequencial = lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger();
    const rtl::Variant Escolha = F_PesquisaGlobal2->Open(
        "SELECT /*PRG# 1737*/ codigo_produto \"Código\", descricao \"Descrição\", sequencial_produto \"Sequencial\" "
        "FROM zepra_ven.produto WHERE sequencial_produto <> :sequencial_produto",
        3, 2, 1, pgWordSearch, {{"sequencial_produto", rtl::Variant(static_cast<double>(Sequencial))}});
    // The save comes before the test for a cancelled search, so closing the search without a
    // choice still saves the product but copies nothing.
    gravaProdutoAntes();
    if (rtl::VarIsNull(Escolha)) return;
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    // The copy adds to the rows this product already has and replaces none. Each new row draws its
    // own key from the sequence and keeps the source's code. An error in the insert leaves the
    // block before COMMIT; on success, COMMIT also makes permanent any other work pending in the
    // same session.
    Q.SQL().SetText("BEGIN INSERT INTO zepra_ven.tabela_nutricional (id_tabela_nutricional, sequencial_produto, codigo, "
                    "descricao, quantidade, percentual_diario) SELECT zepra_ven.sq_tabela_nutricional.NEXTVAL, "
                    ":sequencial_destino, t.codigo, t.descricao, t.quantidade, t.percentual_diario FROM "
                    "zepra_ven.tabela_nutricional t WHERE t.sequencial_produto = :sequencial_origem; COMMIT; END;");
    Q.ParamByName("sequencial_destino")->SetValue(rtl::Variant(static_cast<double>(Sequencial)));
    Q.ParamByName("sequencial_origem")->SetValue(Escolha);
    Q.ExecSQL();
    // The rows were inserted behind the dataset's back, so it has to be reopened to show them.
    Q_Tabela_Nutricional->Close();
    Q_Tabela_Nutricional->ParamByName("SEQUENCIAL_PRODUTO")->SetValue(rtl::Variant(static_cast<double>(Sequencial)));
    Q_Tabela_Nutricional->Open();
}

// ---- Standards ----------------------------------------------------------------------

void TF_ProdutosDetalhe::btnAddMicrobiologicoClick(TObject*) {
    if (!btnAddMicrobiologico->Enabled()) return;
    gravaProdutoAntes();
    // The query is normally opened by the page change. This covers the case where the page was
    // already active and that event has not run yet.
    if (!Q_PadraoProduto->Active()) reabrePadraoProduto();
    Q_PadraoProduto->Append();
    // The standard is typed in the grid: the focus goes to the new row.
    cxGridDBTableViewMicrobiologico->Controller().FocusFirstEditableCell();
}

void TF_ProdutosDetalhe::btnAddCaracteristicasQualidadeClick(TObject*) {
    if (!btnAddCaracteristicasQualidade->Enabled()) return;
    gravaProdutoAntes();
    if (!Q_PadraoProduto->Active()) reabrePadraoProduto();
    Q_PadraoProduto->Append();
    cxGridDBTableViewCaracteristicasQualidade->Controller().FocusFirstEditableCell();
}

// Only puts the current row in edit state; the user types in the grid, and the post that follows
// writes the change through Q_PadraoProdutoAfterPost.
void TF_ProdutosDetalhe::btnAlteraMicrobiologicoClick(TObject*) {
    gravaProdutoAntes();
    if (Q_PadraoProduto->Active() && !Q_PadraoProduto->IsEmpty()) Q_PadraoProduto->Edit();
}

// The query is shared and holds the active page's rows, so the same handler edits the right row on
// either page.
void TF_ProdutosDetalhe::btnAlteraCaracteristicasQualidadeClick(TObject* Sender) { btnAlteraMicrobiologicoClick(Sender); }

// The product is saved before the row is checked or the user asked, so answering no cancels the
// deletion but not that save.
void TF_ProdutosDetalhe::btnExcluiMicrobiologicoClick(TObject*) {
    gravaProdutoAntes();
    if (!Q_PadraoProduto->Active() || Q_PadraoProduto->IsEmpty()) return;
    if (MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    excluiLinhaAplicando(Q_PadraoProduto);
}

void TF_ProdutosDetalhe::btnExcluiCaracteristicasQualidadeClick(TObject* Sender) { btnExcluiMicrobiologicoClick(Sender); }

// Sets the fields that the grid does not show. TIPO_PADRAO ties the row to the active page: with a
// wrong type, it would vanish from this page at the next reopen and appear on the other one.
void TF_ProdutosDetalhe::Q_PadraoProdutoAfterInsert(db::TDataSet* D) {
    D->FieldByName("ID_PADRAO_PRODUTO")->SetAsFloat(RetornaSequencial("ZEPRA_PCP.SQ_PADRAO_PRODUTO"));
    D->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    D->FieldByName("TIPO_PADRAO")->SetAsString(tipoPadraoAtual());
}

void TF_ProdutosDetalhe::Q_PadraoProdutoAfterPost(db::TDataSet*) {
    // Post leaves the row in the dataset's cache. Applying it here makes each standard permanent
    // on its own, without waiting for another save of the product.
    Q_PadraoProduto->ApplyUpdates();
    Q_PadraoProduto->CommitUpdates();
}

void TF_ProdutosDetalhe::btnCopiaMicrobiologicoClick(TObject* Sender) {
    TSpeedButton* Botao = Sender == btnCopiaCaracteristicasQualidade ? btnCopiaCaracteristicasQualidade
                                                                      : btnCopiaMicrobiologico;
    if (!Botao->Enabled()) return;
    // The type comes from the page and not from the button, so the shared menu, which clicks the
    // microbiological button, still copies "Q" rows on the quality page.
    const std::string Tipo = tipoPadraoAtual();
    const long long Sequencial = lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->AsInteger();
    // Only products that have at least one standard of this type are offered, so a choice is not
    // expected to lead to an empty copy. The current product is left out.
    const rtl::Variant Escolha = F_PesquisaGlobal2->Open(
        "SELECT /*PRG# 1737*/ P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", P.SEQUENCIAL_PRODUTO "
        "\"Sequencial\" FROM ZEPRA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO <> :SEQUENCIAL_PRODUTO "
        "AND EXISTS (SELECT 1 FROM ZEPRA_PCP.PADRAO_PRODUTO PP WHERE PP.SEQUENCIAL_PRODUTO = "
        "P.SEQUENCIAL_PRODUTO AND PP.TIPO_PADRAO = :TIPO_PADRAO)",
        3, 2, 1, pgWordSearch,
        {{"SEQUENCIAL_PRODUTO", rtl::Variant(static_cast<double>(Sequencial))}, {"TIPO_PADRAO", rtl::Variant(Tipo)}});
    gravaProdutoAntes();
    if (!rtl::VarIsNull(Escolha)) {
        const std::string Origem =
            rtl::VarToStr(RetornaValor("ZEPRA_VEN.PRODUTO", "CODIGO_PRODUTO || ' - ' || DESCRICAO",
                                       "SEQUENCIAL_PRODUTO", "", Escolha));
        // With Tipo "Q" and a source "10 - Leite", the question reads "Confirma a cópia das
        // Características de Qualidade do 10 - Leite ?".
        const std::string Pergunta = std::string("Confirma a cópia ") +
                                     (Tipo == "Q" ? "das Características de Qualidade do " : "do Padrão Microbiológico do ") +
                                     Origem + " ?";
        if (MessageDlg(Pergunta, TMsgDlgType::mtWarning, mbYesNo) == mrYes) {
            db::TQuery Q(nullptr);
            Q.SetDatabaseName("Data_Base");
            // Only the rows of the given type are copied, each with a new key. They join the
            // standards this product already has, and the block commits them itself, so cancelling
            // the product's edit later does not undo them.
            Q.SQL().SetText("BEGIN INSERT INTO ZEPRA_PCP.PADRAO_PRODUTO (ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, "
                            "TIPO_PADRAO, DESCRICAO, REFERENCIA) SELECT ZEPRA_PCP.SQ_PADRAO_PRODUTO.NEXTVAL, "
                            ":SEQUENCIAL_DESTINO, P.TIPO_PADRAO, P.DESCRICAO, P.REFERENCIA FROM ZEPRA_PCP.PADRAO_PRODUTO P "
                            "WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_ORIGEM AND P.TIPO_PADRAO = :TIPO_PADRAO; COMMIT; END;");
            Q.ParamByName("SEQUENCIAL_DESTINO")->SetValue(rtl::Variant(static_cast<double>(Sequencial)));
            Q.ParamByName("SEQUENCIAL_ORIGEM")->SetValue(Escolha);
            Q.ParamByName("TIPO_PADRAO")->SetAsString(Tipo);
            Q.ExecSQL();
        }
    }
    // Runs on every way through, including a cancelled search or a refused confirmation, so the
    // grid reflects the table in each case.
    reabrePadraoProduto();
}

// ---- Photos -------------------------------------------------------------------------

void TF_ProdutosDetalhe::postaFotoPendente() {
    // Posting fires the whole chain: BeforePost may refuse the row with Abort, which also stops
    // the caller, and AfterPost writes the row and its file.
    if (EmEdicao(Q_ImagemFichaTecnica)) Q_ImagemFichaTecnica->Post();
}

void TF_ProdutosDetalhe::focaGradeFotos() {
    TTabSheet* Pagina = pgFichaTecnica->ActivePage();
    TcxGridDBTableView* V = Pagina == tabCaracteristicasProduto_   ? cxGridDBTableViewFotos
                            : Pagina == tabFichaEmbalagemPrimaria_ ? cxGridDBTableViewEmbalagensFoto
                                                                   : cxGridEmbalagemSecundariaDBTV;
    // Setting the focus on a control that is hidden or disabled raises an error, hence the test.
    if (V->Grid()->CanFocus()) V->Grid()->SetFocus();
    // The description is the field to type; the file name column is read-only and filled by its
    // button.
    if (TcxGridColumn* c = V->GetColumnByFieldName("DESCRICAO")) V->Controller().SetFocusedColumn(c);
}

// Adding a photo opens an empty row in the active page's grid. The row reaches the database only
// once it is posted with both a description and a file.
void TF_ProdutosDetalhe::btnAdicionarFotoProdutoClick(TObject*) {
    if (!btnAdicionarFotoProduto->Enabled()) return;
    gravaProdutoAntes();
    if (!Q_ImagemFichaTecnica->Active()) reabreImagens();
    // The pending row has to be posted before the flag and the path are cleared. Its AfterPost
    // still needs them to store the chosen file; in the reverse order, the row would be written
    // without its image.
    postaFotoPendente();
    alterouImagem = false;
    caminhoFisicoImagem.clear();
    focaGradeFotos();
    Q_ImagemFichaTecnica->Append();
}

void TF_ProdutosDetalhe::btnAlterarFotoProdutoClick(TObject*) {
    if (!btnAlterarFotoProduto->Enabled()) return;
    gravaProdutoAntes();
    if (!Q_ImagemFichaTecnica->Active() || Q_ImagemFichaTecnica->IsEmpty()) return;
    // As when adding, the earlier row is posted while its flag and path are still valid. After the
    // reset, an edit that changes only the description leaves the stored image as it is.
    postaFotoPendente();
    alterouImagem = false;
    caminhoFisicoImagem.clear();
    Q_ImagemFichaTecnica->Edit();
}

void TF_ProdutosDetalhe::btnExcluirFotoProdutoClick(TObject*) {
    if (!btnExcluirFotoProduto->Enabled()) return;
    gravaProdutoAntes();
    if (!Q_ImagemFichaTecnica->Active() || Q_ImagemFichaTecnica->IsEmpty()) return;
    // Deleting a photo removes the database row, image included, as soon as the user confirms. No
    // later save of the product is needed.
    if (MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    excluiLinhaAplicando(Q_ImagemFichaTecnica);
}

// Tells the type from the file's first bytes and falls back on the extension. An empty result
// means that the file could not be read, is too short, or has neither a known start nor an
// extension.
std::string TF_ProdutosDetalhe::retornaTipoImagem(const std::string& Caminho) {
    std::ifstream Arquivo(Caminho, std::ios::binary);
    char Cabeca[14] = {};
    Arquivo.read(Cabeca, sizeof Cabeca);
    // Fewer than 14 bytes hold no image, whatever they begin with.
    if (Arquivo.gcount() < static_cast<std::streamsize>(sizeof Cabeca)) return "";
    // Plain char may be signed, in which case the byte 0xFF would read as -1 and fail the
    // comparison. Converting to unsigned char avoids that.
    const auto b0 = static_cast<unsigned char>(Cabeca[0]), b1 = static_cast<unsigned char>(Cabeca[1]);
    if (b0 == 0xFF && b1 == 0xD8) return "JPEG";
    if (b0 == 0x42 && b1 == 0x4D) return "BMP";
    if (b0 == 0x89 && b1 == 0x50) return "PNG";
    // With no known signature, the extension answers in upper case: "foto.gif" gives "GIF", and a
    // name without a dot gives an empty string. The result also fills in the refusal message.
    const std::string Nome = NomeArquivoSimples(Caminho);
    const auto Ponto = Nome.rfind('.');
    return Ponto == std::string::npos ? std::string() : rtl::UpperCase(Nome.substr(Ponto + 1));
}

// Serves the column's button and F3 in the three photo grids. It only records the choice: the name
// goes into the row, while the path and flag wait for the post that loads the file.
void TF_ProdutosDetalhe::cxGridDBColumn23PropertiesButtonClick(TObject*, int) {
    if (!opdImagem->Execute()) return;
    const std::string Arquivo = opdImagem->FileName;
    std::error_code Erro;
    // The overload with an error code does not throw, so a path that is missing or cannot be read
    // simply ends the action with the row untouched.
    if (!std::filesystem::is_regular_file(Arquivo, Erro)) return;
    // The file is loaded later, when the row is posted. An absolute path still points to it if the
    // working directory has changed by then.
    caminhoFisicoImagem = std::filesystem::absolute(Arquivo, Erro).string();
    alterouImagem = true;
    const std::string Tipo = retornaTipoImagem(Arquivo);
    if (Tipo != "PNG") {
        Application->MessageBox("É possível inserir somente imagens com extensão (.PNG). A imagem selecionada é (." +
                                    Tipo + ").",
                                kAdvertencia, MB_OK | MB_ICONQUESTION);
        // The flag was raised before the type check, so it is taken down again here; otherwise the
        // next post would load the refused file.
        alterouImagem = false;
        return;
    }
    if (!Q_ImagemFichaTecnica->Active()) reabreImagens();
    // A row just appended is in insert state and accepts the name directly. Only a row in browse
    // state has to be opened for editing.
    if (Q_ImagemFichaTecnica->State() == TDataSetState::dsBrowse) Q_ImagemFichaTecnica->Edit();
    Q_ImagemFichaTecnica->FieldByName("NOME_ARQUIVO")->SetAsString(NomeArquivoSimples(Arquivo));
}

void TF_ProdutosDetalhe::grdFotosExit(TObject*) { postaFotoPendente(); }
void TF_ProdutosDetalhe::grdEmbalensFotoExit(TObject*) { postaFotoPendente(); }
void TF_ProdutosDetalhe::cxGridEmbalagemSecundariaExit(TObject*) { postaFotoPendente(); }

// Gives the new photo its key, its product and the type of the active page. The key is needed
// beyond the row itself: the update that stores the file and the query that opens the image both
// search by it.
void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaAfterInsert(db::TDataSet* D) {
    D->FieldByName("ID_IMAGENS_FICHA_TECNICA")->SetAsFloat(RetornaSequencial("ZEPRA_PCP.SQ_IMAGENS_FICHA_TECNICA"));
    D->FieldByName("SEQUENCIAL_PRODUTO")->SetValue(lista_->Q_Produto->FieldByName("SEQUENCIAL_PRODUTO")->Value());
    D->FieldByName("TIPO_IMAGEM")->SetAsString(tipoImagemAtual());
}

// Stops the post while the description or the file name is missing. Text made only of blanks
// counts as missing. Abort ends the operation silently after the message, and the row stays in
// edit for the user to complete.
void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaBeforePost(db::TDataSet* D) {
    if (rtl::Trim(D->FieldByName("DESCRICAO")->AsString()).empty()) {
        Application->MessageBox("Atenção! É Obrigatório Informar a Descrição da Foto. Por favro verifique.", kAdvertencia,
                                MB_OK | MB_ICONWARNING);
        rtl::Abort();
    }
    if (rtl::Trim(D->FieldByName("NOME_ARQUIVO")->AsString()).empty()) {
        Application->MessageBox("Atenção! É Obrigatório Informar a Foto do Produto. Por favro verifique.", kAdvertencia,
                                MB_OK | MB_ICONWARNING);
        rtl::Abort();
    }
}

void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaAfterPost(db::TDataSet* D) {
    // The row has to be in the table before the file is sent, because the update below looks for
    // it by key. For a new photo sent in the reverse order, it would match nothing.
    Q_ImagemFichaTecnica->ApplyUpdates();
    Q_ImagemFichaTecnica->CommitUpdates();
    // No new file was chosen, as when only the description changed: the image already stored is
    // kept.
    if (!alterouImagem) return;
    // The file goes to this row only: the flag is down before the next post.
    alterouImagem = false;
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText(" UPDATE ZEPRA_PCP.IMAGENS_FICHA_TECNICA  SET ARQUIVO = :ARQUIVO WHERE ID_IMAGENS_FICHA_TECNICA = "
                    ":ID_IMAGENS_FICHA_TECNICA");
    Q.ParamByName("ARQUIVO")->LoadFromFile(caminhoFisicoImagem);
    Q.ParamByName("ID_IMAGENS_FICHA_TECNICA")->SetValue(D->FieldByName("ID_IMAGENS_FICHA_TECNICA")->Value());
    Q.ExecSQL();
}

// Opens the image as it is stored in the database, not the file the user picked, so it works on
// any machine that shows the row.
void TF_ProdutosDetalhe::btnAbrirFotoProdutoClick(TObject*) {
    if (!btnAbrirFotoProduto->Enabled()) return;
    if (!Q_ImagemFichaTecnica->Active()) return;
    // A photo just chosen is not in the table until its row is posted. Posting first lets the
    // query below find it; if the row is incomplete, the post is aborted and nothing opens.
    postaFotoPendente();
    if (Q_ImagemFichaTecnica->IsEmpty() || Q_ImagemFichaTecnica->FieldByName("ID_IMAGENS_FICHA_TECNICA")->AsFloat() <= 0)
        return;
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    Q.SQL().SetText("SELECT NOME_ARQUIVO, ARQUIVO FROM ZEPRA_PCP.IMAGENS_FICHA_TECNICA WHERE ID_IMAGENS_FICHA_TECNICA "
                    "= :ID_IMAGENS_FICHA_TECNICA");
    Q.ParamByName("ID_IMAGENS_FICHA_TECNICA")
        ->SetValue(Q_ImagemFichaTecnica->FieldByName("ID_IMAGENS_FICHA_TECNICA")->Value());
    Q.Open();
    if (Q.IsEmpty()) {
        Application->MessageBox(
            "Atenção! Não foi possivem abrir a imagem ou imagem não localizada. Por favro verifique.", kAdvertencia,
            MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string Bytes = Q.FieldByName("ARQUIVO")->AsString();
    std::string Nome = NomeArquivoSimples(Q.FieldByName("NOME_ARQUIVO")->AsString());
    // A row stored without a name still gets a usable one: key 17 gives "imagem17.png".
    if (Nome.empty()) Nome = "imagem" + Q_ImagemFichaTecnica->FieldByName("ID_IMAGENS_FICHA_TECNICA")->AsString() + ".png";
    // Only an image is handed to the desktop: bytes of another kind could
    // be a program under an image's name.
    if (net::DetectDocumentKind(Bytes) != net::DocumentKind::Png) {
        Application->MessageBox("Atenção! A imagem gravada não é uma imagem PNG e não foi aberta. Por favor verifique.",
                                kAdvertencia, MB_OK | MB_ICONWARNING);
        return;
    }
    // The desktop needs a file to open, so the bytes go to a temporary one under the name settled
    // above.
    AbreDocumentoTemporario(net::SaveToTemp(Nome, Bytes), net::DocumentKind::Png);
}
