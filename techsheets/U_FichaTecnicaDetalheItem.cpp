// TF_FichaTecnicaDetalheItem: form description, the screen arranged by item
// type, the exits and lookups of material, component, unit and process, the
// substitutes and item colours written at once, and save-and-new with its
// report to the opener's tree.
#include "techsheets/U_FichaTecnicaDetalheItem.h"

#include <cmath>
#include <string>

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_Base.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/db/Params.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxEditors.h"
#include "platform/ui/cxGrid.h"
#include "techsheets/U_FichaTecnicaDetalhe.h"

using namespace ui;

// The constructor does not set this pointer, so the code that creates the dialog assigns it. The
// destructor resets it when it points at the dialog being destroyed.
TF_FichaTecnicaDetalheItem* F_FichaTecnicaDetalheItem = nullptr;

namespace {

// Guards the writes to dataset fields: true only for a dataset in edit or insert state, false for
// a null pointer, a closed dataset or one that is just being browsed.
bool Editando(db::TDataSet* D) { return D && (D->State() == db::dsEdit || D->State() == db::dsInsert); }

std::string Texto(db::TDataSet* D, const std::string& Campo) { return D->FieldByName(Campo)->AsString(); }

// A key as the integer literal of a lookup's text (keys are whole numbers
// of our own rows, never typed text).

rtl::Variant Escolhe(const std::string& Sql, const std::string& Ordem = "", const ValoresCondicao& Valores = {}) {
    // Valores carries the values of the ":NAME" markers in Sql by name, so callers add a condition
    // and its value together instead of writing the value into the text.
    return F_PesquisaGlobal5->Open(Sql, 1, 2, 3, pgWordSearch, Ordem, Valores);
}
// Null and empty both count as "nothing chosen". The callers then return before touching the item.
bool Escolheu(const rtl::Variant& v) { return !v.IsNull() && !v.IsEmpty(); }

// Gives the name shown beside a material code that was just put into a substitute or colour row.
// Those rows normally get the name from the join in their query, which does not run again for a
// row changed in memory.
rtl::Variant NomeMaterial(const rtl::Variant& Codigo) {
    return RetornaValor("zepra_mat.material", "nome", "codigo_material", "", Codigo);
}

// Has no WHERE clause, so a caller can append its own " where ..." as b_AdicionaItemClick does.
// The code is the first column and the description the second.
const char* const kMateriais = "select codigo_material \"Código\", nome \"Descrição\" from zepra_mat.material";

}  // namespace

// Finds the editor, builds the dialog's own substitute and colour datasets, then stacks the panels
// from the top down. The item itself has no dataset here: its controls are bound to the editor's
// DS_Item, so what is typed goes straight into the current row of the editor's Q_Item.
TF_FichaTecnicaDetalheItem::TF_FichaTecnicaDetalheItem(TComponent* AOwner) : TF_DetailGrid5(AOwner) {
    SetDesignName("F_FichaTecnicaDetalheItem");
    SetCaption("Detalhes Item");
    SetBounds(0, 0, 560, 620);
    // The editor is normally the owner. With another owner the global editor is used, and without
    // either the dialog refuses to open, since the methods below use Editor without testing it.
    Editor = dynamic_cast<TF_FichaTecnicaDetalhe*>(AOwner);
    if (!Editor) Editor = F_FichaTecnicaDetalhe;
    if (!Editor) throw rtl::Exception("O diálogo de item precisa do editor de ficha técnica.");
    // Read once here, so the editor must have created DS_Item before it creates this dialog.
    db::TDataSource* DS = Editor->DS_Item;

    // ---- own datasets ----
    Q_Item_substituto = new db::TQuery(this);
    Q_Item_substituto->SetName("Q_Item_substituto");
    Q_Item_substituto->SetDatabaseName("Data_Base");
    // The name comes from an inner join, so a substitute appears only while its material exists.
    // The name is for display and is not part of the insert statement.
    Q_Item_substituto->SQL().SetText(
        "select t.id_ficha_tecnica_item_sub, t.id_ficha_tecnica_item, t.codigo_material, m.nome from "
        "zepra_pcp.ficha_tecnica_item_sub t, zepra_mat.material m WHERE t.codigo_material = m.codigo_material AND "
        "t.id_ficha_tecnica_item = :id_ficha_tecnica_item ORDER BY m.nome");
    // With cached updates a Post or Delete changes only the rows in memory. ApplyUpdates sends
    // them through the statements below and CommitUpdates then empties the cache, so the methods
    // that add or remove a substitute call both at once.
    Q_Item_substituto->SetCachedUpdates(true);
    Upd_Item_substituto = new db::TUpdateSQL(this);
    Upd_Item_substituto->SetName("Upd_Item_substituto");
    Upd_Item_substituto->InsertSQL().SetText(
        "INSERT INTO ZEPRA_PCP.FICHA_TECNICA_ITEM_SUB (ID_FICHA_TECNICA_ITEM_SUB, ID_FICHA_TECNICA_ITEM, "
        "CODIGO_MATERIAL) VALUES (:ID_FICHA_TECNICA_ITEM_SUB, :ID_FICHA_TECNICA_ITEM, :CODIGO_MATERIAL)");
    // The OLD_ prefix takes the key the row had before the change, which is what identifies a
    // deleted row. There is no update statement, because substitutes are added and removed but not
    // edited.
    Upd_Item_substituto->DeleteSQL().SetText(
        "DELETE FROM ZEPRA_PCP.FICHA_TECNICA_ITEM_SUB WHERE ID_FICHA_TECNICA_ITEM_SUB = :OLD_ID_FICHA_TECNICA_ITEM_SUB");
    Q_Item_substituto->SetUpdateObject(Upd_Item_substituto);
    Q_Item_substituto->AfterInsert = [this](db::TDataSet* D) { Q_Item_substitutoAfterInsert(D); };
    DS_Item_substituto = new db::TDataSource(this);
    DS_Item_substituto->SetName("DS_Item_substituto");
    DS_Item_substituto->SetDataSet(Q_Item_substituto);

    Q_CorItem = new db::TQuery(this);
    Q_CorItem->SetName("Q_CorItem");
    Q_CorItem->SetDatabaseName("Data_Base");
    // The first half lists the colours saved for the item (possui_cor 1), keeping those without a
    // material through the outer join. The second half lists the sheet's colours the item lacks
    // (possui_cor 0), with a null row key. For a sheet with colours 1, 2 and 3 and an item holding
    // only 2, the result is 2 marked with 1, and 1 and 3 marked with 0. A colour saved for the
    // item still shows after it leaves the sheet.
    Q_CorItem->SQL().SetText(
        "select 1 possui_cor, FIC.id_cor, C.descricao descricao_cor, FIC.codigo_material, M.nome nome_material, "
        "FIC.id_ficha_tecnica_item_cor from zepra_pcp.cor C, zepra_mat.material M, zepra_pcp.ficha_tecnica_item_cor "
        "FIC where C.id_cor = FIC.id_cor and M.codigo_material (+) = FIC.codigo_material and "
        "FIC.id_ficha_tecnica_item = :id_ficha_tecnica_item UNION ALL select 0 possui_cor, FC.id_cor, C.descricao "
        "descricao_cor, null codigo_material, null nome_material, null id_ficha_tecnica_item_cor from zepra_pcp.cor "
        "C, zepra_pcp.ficha_tecnica_cor FC where C.id_cor = FC.id_cor and FC.id_ficha_tecnica = :id_ficha_tecnica and "
        "not exists (select 1 from zepra_pcp.ficha_tecnica_item_cor R where R.id_ficha_tecnica_item = "
        ":id_ficha_tecnica_item and R.id_cor = FC.id_cor )");
    Q_CorItem->SetCachedUpdates(true);
    // The rows are written by Q_CorItemBeforePost; the statements stay empty.
    Upd_CorItem = new db::TUpdateSQL(this);
    Upd_CorItem->SetName("Upd_CorItem");
    Q_CorItem->SetUpdateObject(Upd_CorItem);
    Q_CorItem->BeforePost = [this](db::TDataSet* D) { Q_CorItemBeforePost(D); };
    DS_CorItem = new db::TDataSource(this);
    DS_CorItem->SetName("DS_CorItem");
    DS_CorItem->SetDataSet(Q_CorItem);

    // ---- layout ----
    int Topo = 52;
    // Places a panel at the running top and moves that top down by the panel's height, so the
    // calls must follow the order on the screen. pnlTipo takes 52 to 96, pnlSequencia 96 to 124,
    // pnlDados 124 to 320, and the substitutes group ends up at 496.
    auto Painel = [&](const std::string& Nome, int Altura) {
        auto* p = CriaControle<TPanel>(this, this, Nome, 0, Topo, 552, Altura);
        Topo += Altura;
        return p;
    };
    // The widths keep a label clear of its neighbour: one at 8 ends at 100, before the control at
    // 104, and the "X" at 40 ends at 54, before the radio group at 56.
    auto Rotulo = [this](TWinControl* Pai, const std::string& Nome, const std::string& Texto, int Left, int Top) {
        // At the left, up to the control at 104; elsewhere a sign before the next control.
        auto* l = CriaControle<TLabel>(this, Pai, Nome, Left, Top, Left <= 8 ? 92 : 14, 13);
        l->SetCaption(Texto);
        return l;
    };
    auto Edita = [&](TWinControl* Pai, const std::string& Nome, const std::string& Campo, int Left, int Top, int Width) {
        auto* e = CriaControle<TDBEdit>(this, Pai, Nome, Left, Top, Width, 21);
        e->SetDataSource(DS);
        e->SetDataField(Campo);
        e->SetTabStop(true);
        return e;
    };
    auto TextoDB = [&](TWinControl* Pai, const std::string& Nome, const std::string& Campo, int Left, int Top) {
        auto* t = CriaControle<TDBText>(this, Pai, Nome, Left, Top, 260, 13);
        t->SetDataSource(DS);
        t->SetDataField(Campo);
        return t;
    };
    auto Botao = [&](TWinControl* Pai, const std::string& Nome, int Left, int Top, TNotifyEvent OnClick) {
        auto* b = CriaControle<TSpeedButton>(this, Pai, Nome, Left, Top, 23, 22);
        b->OnClick = std::move(OnClick);
        return b;
    };
    // Each pair is the caption shown and the value stored in the field. The order of the pairs
    // also fixes ItemIndex, which matters where code tests the index instead of the value.
    auto Radio = [&](TWinControl* Pai, const std::string& Nome, const std::string& Campo, int Left, int Top, int Width,
                     std::initializer_list<std::pair<const char*, const char*>> Itens, int Colunas) {
        auto* r = CriaControle<TcxDBRadioGroup>(this, Pai, Nome, Left, Top, Width, 36);
        r->Properties().SetColumns(Colunas);
        for (const auto& [Caption, Valor] : Itens) r->Properties().Items().Add(Caption, Valor);
        r->DataBinding().SetDataSource(DS);
        r->DataBinding().SetDataField(Campo);
        return r;
    };
    auto Marca = [&](TWinControl* Pai, const std::string& Nome, const std::string& Caption, const std::string& Campo,
                     int Left, int Top) {
        auto* c = CriaControle<TDBCheckBox>(this, Pai, Nome, Left, Top, 300, 17);
        c->SetCaption(Caption);
        c->SetDataSource(DS);
        c->SetDataField(Campo);
        c->SetValueChecked("1");
        c->SetValueUnchecked("0");
        // Both check boxes made here share this handler, which looks only at cbxAlteraProducao. A
        // click on the other box therefore just repeats the same test.
        c->OnClick = UI_METHOD(cbxAlteraProducaoClick);
        return c;
    };

    pnlTipo = Painel("pnlTipo", 44);
    Rotulo(pnlTipo, "Label1", "Tipo", 8, 4);
    // AdrockDBRadioGrup1Click and DBEdit1KeyDown rely on this order: index 0 is "M", 1 is "G" and
    // 2 is "C". Changing the order here means changing the numbers there.
    AdrockDBRadioGroup1 = Radio(pnlTipo, "AdrockDBRadioGroup1", "TIPO", 104, 4, 330,
                                {{"Item", "M"}, {"Grupo", "G"}, {"Componente", "C"}}, 3);
    AdrockDBRadioGroup1->OnClick = UI_METHOD(AdrockDBRadioGrup1Click);

    pnlSequencia = Painel("pnlSequencia", 28);
    Rotulo(pnlSequencia, "Label2", "Sequência", 8, 6);
    dbeSequencia = Edita(pnlSequencia, "dbeSequencia", "SEQUENCIA", 104, 2, 60);

    pnlDados = Painel("pnlDados", 196);
    lbTipo = Rotulo(pnlDados, "lbTipo", "Material", 8, 6);
    // CODIGO_MATERIAL is only the starting field. AdrockDBRadioGrup1Click points this box at
    // DESCRICAO for a group and at ID_FICHA_TECNICA_COMPONENTE for a component, so code using
    // DBEdit1 has to look at the item's type first.
    DBEdit1 = Edita(pnlDados, "DBEdit1", "CODIGO_MATERIAL", 104, 2, 71);
    DBEdit1->OnExit = UI_METHOD(DBEdit1Exit);
    DBEdit1->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit1KeyDown(s, k, sh); };
    lbTipo->SetFocusControl(DBEdit1);
    b_Pesquisa = Botao(pnlDados, "b_Pesquisa", 178, 1, UI_METHOD(b_PesquisaClick));
    DBText1 = TextoDB(pnlDados, "DBText1", "DESCRICAO_MATERIAL", 206, 6);
    Rotulo(pnlDados, "Label3", "Unidade Medida", 8, 32);
    DBEdit2 = Edita(pnlDados, "DBEdit2", "CODIGO_UNIDADE_MEDIDA", 104, 28, 71);
    DBEdit2->OnExit = UI_METHOD(DBEdit2Exit);
    DBEdit2->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit2KeyDown(s, k, sh); };
    b_PesquisaUnidade = Botao(pnlDados, "b_PesquisaUnidade", 178, 27, UI_METHOD(b_PesquisaUnidadeClick));
    Rotulo(pnlDados, "Label4", "Processo", 8, 58);
    DBEdit3 = Edita(pnlDados, "DBEdit3", "ID_PROCESSO", 104, 54, 71);
    DBEdit3->OnExit = UI_METHOD(DBEdit3Exit);
    DBEdit3->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { DBEdit3KeyDown(s, k, sh); };
    b_PesquisaProcesso = Botao(pnlDados, "b_PesquisaProcesso", 178, 53, UI_METHOD(b_PesquisaProcessoClick));
    DBText2 = TextoDB(pnlDados, "DBText2", "DESCRICAO_PROCESSO", 206, 58);
    grpconsumo = CriaControle<TGroupBox>(this, pnlDados, "grpconsumo", 4, 80, 544, 112);
    Rotulo(grpconsumo, "Label5", "Consumo Previsto", 8, 18);
    DBEdit5 = Edita(grpconsumo, "DBEdit5", "QUANTIDADE", 8, 34, 90);
    Rotulo(grpconsumo, "Label6", "Consumo Teórico", 8, 62);
    DBEdit6 = Edita(grpconsumo, "DBEdit6", "CONSUMO_REAL", 8, 78, 90);
    Panel4 = CriaControle<TPanel>(this, grpconsumo, "Panel4", 104, 14, 436, 94);
    DBTextUnidadePrevisto = TextoDB(Panel4, "DBTextUnidadePrevisto", "DESC_UNIDADE_MEDIDA", 0, 24);
    DBTextUnidadePrevisto->SetWidth(38);   // the unit, left of the "X"
    Rotulo(Panel4, "Label7", "X", 40, 24);
    cxDBRadioGroup1 = Radio(Panel4, "cxDBRadioGroup1", "TIPO_CONSUMO_PREVISTO", 56, 10, 360,
                            {{"", "F"}, {"Peso Produzido", "U"}}, 2);
    Rotulo(Panel4, "Label8", "", 76, 24);
    DBTextUnidadeReal = TextoDB(Panel4, "DBTextUnidadeReal", "DESC_UNIDADE_MEDIDA", 0, 68);
    DBTextUnidadeReal->SetWidth(38);
    Rotulo(Panel4, "Label9", "X", 40, 68);
    gruopunidadeproduzido = Radio(Panel4, "gruopunidadeproduzido", "TIPO_CONSUMO_REAL", 56, 54, 360,
                                  {{"", "F"}, {"Peças Produzida", "U"}, {"Peso Produzido", "P"}}, 3);

    pnlEspecie = Painel("pnlEspecie", 44);
    Rotulo(pnlEspecie, "Label10", "Espécie", 8, 4);
    rdgEspecie = Radio(pnlEspecie, "rdgEspecie", "ESPECIE", 104, 4, 400,
                       {{"Embalagem", "E"}, {"Outros Insumos", "I"}, {"Matéria-Prima", "M"}}, 3);
    rdgEspecie->Properties().OnChange = UI_METHOD(rdgEspeciePropertiesChange);

    pnlTipoEmbalagem = Painel("pnlTipoEmbalagem", 44);
    Rotulo(pnlTipoEmbalagem, "Label11", "Tipo Embalagem", 8, 4);
    cxDBRadioGroup2 = Radio(pnlTipoEmbalagem, "cxDBRadioGroup2", "TIPO_EMBALAGEM", 104, 4, 260,
                            {{"Primária", "P"}, {"Secundária", "S"}}, 2);

    pnlTipoItem = Painel("pnlTipoItem", 88);
    Rotulo(pnlTipoItem, "Label12", "Forma Consumo", 8, 4);
    rdgFormaConsumo = Radio(pnlTipoItem, "rdgFormaConsumo", "FORMA_CONSUMO", 104, 4, 300,
                            {{"Entrada da Produção", "P"}, {"Requisição", "R"}}, 2);
    rdgFormaConsumo->Properties().OnChange = UI_METHOD(rdgFormaConsumoPropertiesChange);
    cbxAlteraProducao = Marca(pnlTipoItem, "cbxAlteraProducao", "Sofrer Alteração Produção", "ALTERACAO_PRODUCAO", 104,
                              44);
    chkGerarItensSubOP = Marca(pnlTipoItem, "chkGerarItensSubOP", "Gerar Itens Substitutos na Ordem de Produção",
                               "GERA_ITEM_SUB_OP", 104, 64);

    grpItemSubstituto = CriaControle<TGroupBox>(this, this, "grpItemSubstituto", 0, Topo, 552, 120);
    grpItemSubstituto->SetCaption("Itens Substitutos");
    cxGridItemSub = CriaControle<TcxGrid>(this, grpItemSubstituto, "cxGridItemSub", 8, 16, 420, 96);
    TcxGridLevel* Nivel = cxGridItemSub->Levels().Add();
    Nivel->SetName("cxGridItemSubLevel1");
    cxGridItemSubDBTableView1 = cxGridItemSub->CreateView<TcxGridDBTableView>();
    cxGridItemSubDBTableView1->SetName("cxGridItemSubDBTableView1");
    Nivel->SetGridView(cxGridItemSubDBTableView1);
    cxGridItemSubDBTableView1->DataController().SetDataSource(DS_Item_substituto);
    cxGridItemSubDBTableView1->OptionsView().SetGroupByBox(false);
    // Rows enter and leave through the two buttons only, because adding one may first have to save
    // the item it belongs to.
    cxGridItemSubDBTableView1->OptionsData().SetEditing(false);
    for (const auto& [Caption, Campo] :
         {std::pair<const char*, const char*>{"Código", "CODIGO_MATERIAL"}, {"Descrição", "NOME"}}) {
        TcxGridColumn* Coluna = cxGridItemSubDBTableView1->CreateColumn();
        Coluna->SetCaption(Caption);
        static_cast<TcxGridDBColumn*>(Coluna)->DataBinding().SetFieldName(Campo);
        Coluna->Options().SetEditing(false);
    }
    cxGridItemSub->OnExit = UI_METHOD(cxGrid1Exit);
    b_AdicionaItem = CriaControle<TButton>(this, grpItemSubstituto, "b_AdicionaItem", 436, 16, 110, 25);
    b_AdicionaItem->SetCaption("Inclui Item");
    b_AdicionaItem->OnClick = UI_METHOD(b_AdicionaItemClick);
    b_ExcluiItem = CriaControle<TButton>(this, grpItemSubstituto, "b_ExcluiItem", 436, 46, 110, 25);
    b_ExcluiItem->SetCaption("Exclui Item");
    b_ExcluiItem->OnClick = UI_METHOD(b_ExcluiItemClick);

    SetActiveControl(AdrockDBRadioGroup1);
}

// The global is cleared only when it refers to this instance, so destroying a second dialog does
// not lose the first. The datasets and data sources were created with the dialog as owner and are
// freed with it.
TF_FichaTecnicaDetalheItem::~TF_FichaTecnicaDetalheItem() {
    if (F_FichaTecnicaDetalheItem == this) F_FichaTecnicaDetalheItem = nullptr;
}

// Says whose tree hears about a saved item: the opener set in Chamador, or the editor itself,
// which implements the same interface.
TChamadorItemFicha* TF_FichaTecnicaDetalheItem::Abridor() const {
    return Chamador ? Chamador : static_cast<TChamadorItemFicha*>(Editor);
}

// A new parameter value takes effect only when the query is opened again, hence the close first.
// The key comes from the current row of Q_Item, so this must run again whenever the dialog moves
// to another item.
void TF_FichaTecnicaDetalheItem::AbreSubstitutos() {
    Q_Item_substituto->Close();
    Q_Item_substituto->ParamByName("id_ficha_tecnica_item")
        ->SetValue(Editor->Q_Item->FieldByName("id_ficha_tecnica_item")->Value());
    Q_Item_substituto->Open();
}

void TF_FichaTecnicaDetalheItem::AbreCoresItem() {
    // Needs two keys: the item's for its saved colours, and its sheet's for the colours still
    // available. Called for materials and components; a group leaves the query closed.
    db::TQuery* Item = Editor->Q_Item;
    Q_CorItem->Close();
    Q_CorItem->ParamByName("id_ficha_tecnica_item")->SetValue(Item->FieldByName("id_ficha_tecnica_item")->Value());
    Q_CorItem->ParamByName("id_ficha_tecnica")->SetValue(Item->FieldByName("id_ficha_tecnica")->Value());
    Q_CorItem->Open();
}

// ---- showing and arranging ----------------------------------------------------------

void TF_FichaTecnicaDetalheItem::FormShow(TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    db::TQuery* Item = Editor->Q_Item;
    // Opening a saved item changes nothing in it: a close without a change
    // then asks nothing.
    mostrandoGravado_ = Item->State() != db::dsInsert;
    try {
        AdrockDBRadioGrup1Click(AdrockDBRadioGroup1);
    } catch (...) {
        // The flag has to be reset on failure too. Left set, it would make a later change of type
        // keep the fields of the former type.
        mostrandoGravado_ = false;
        throw;
    }
    mostrandoGravado_ = false;
    // The same dialog may have shown a saved item before, which leaves the group disabled. It is
    // enabled before the focus test, as a disabled control cannot take the focus.
    AdrockDBRadioGroup1->SetEnabled(true);
    if (AdrockDBRadioGroup1->CanFocus()) AdrockDBRadioGroup1->SetFocus();
    AbreSubstitutos();
    if (Item->State() != db::dsInsert) {
        // A saved item keeps its type; its texts come from the material or
        // component sheet again.
        DBEdit1Exit(DBEdit1);
        // Disabled only now, after the type was used to arrange the screen and fill the texts. The
        // focus then moves on to one of the boxes below.
        AdrockDBRadioGroup1->SetEnabled(false);
    }
    // Decided by the stored field, not by the check box, as are the two visibilities at the end of
    // this method. The click and change handlers take over once the user alters a value.
    grpItemSubstituto->SetVisible(Item->FieldByName("ALTERACAO_PRODUCAO")->AsString() == "1");
    // The sequence panel is hidden for groups and components, so there the focus goes to the
    // description or component box instead.
    if (dbeSequencia->CanFocus())
        dbeSequencia->SetFocus();
    else if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    pnlTipoEmbalagem->SetVisible(Texto(Item, "ESPECIE") == "E");
    chkGerarItensSubOP->SetVisible(Texto(Item, "FORMA_CONSUMO") == "R");
}

void TF_FichaTecnicaDetalheItem::AdrockDBRadioGrup1Click(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    // The group also clicks when the data moves (the tree walks Q_Item):
    // only the dialog on the screen is arranged.
    if (!Visible() || !Item->Active()) return;
    // False both when the item is only browsed and while FormShow displays a saved one. In these
    // cases the helpers below change the look of the controls but not the row.
    const bool Edita = Editando(Item) && !mostrandoGravado_;
    auto Limpa = [&](std::initializer_list<const char*> Campos) {
        if (!Edita) return;
        for (const char* c : Campos) Item->FieldByName(c)->Clear();
    };
    // Puts a "?" where the unit will appear beside the consumptions, until a material, component
    // or unit is chosen. A unit already present is kept.
    auto UnidadeInterrogacao = [&] {
        if (Edita && Item->FieldByName("desc_unidade_medida")->IsNull())
            Item->FieldByName("desc_unidade_medida")->SetAsString("?");
    };
    // The box and its lookup button are switched together. F3 also tests the button, so disabling
    // it closes both ways to the lookup.
    auto Unidade = [&](bool Editavel) {
        DBEdit2->SetReadOnly(!Editavel);
        DBEdit2->SetColor(Editavel ? clWindow : clMenu);
        b_PesquisaUnidade->SetEnabled(Editavel);
    };
    auto Processo = [&](bool Editavel) {
        DBEdit3->SetReadOnly(!Editavel);
        DBEdit3->SetColor(Editavel ? clWindow : clMenu);
        b_PesquisaProcesso->SetEnabled(Editavel);
    };
    auto Consumos = [&](bool Editavel) {
        for (TDBEdit* e : {DBEdit5, DBEdit6}) {
            e->SetReadOnly(!Editavel);
            e->SetColor(Editavel ? clWindow : clMenu);
        }
    };
    const int Indice = AdrockDBRadioGroup1->ItemIndex();
    switch (Indice) {
    case 1:  // "Grupo"
        pnlSequencia->SetVisible(false);
        lbTipo->SetCaption("Descrição");
        // A group has no code, so the main box edits its free text and is widened for it. The text
        // beside it is unbound as well as hidden, to stop it showing the field of the former type.
        DBEdit1->SetDataField("DESCRICAO");
        DBEdit1->SetWidth(355);
        DBText1->SetDataField("");
        DBText1->SetVisible(false);
        b_Pesquisa->SetVisible(false);
        // Clears what belongs to materials and components. DESCRICAO is left out, because it is
        // the group's own text.
        Limpa({"codigo_material", "descricao_material", "descricao_ficha_componente", "id_ficha_tecnica_componente",
               "codigo_unidade_medida", "desc_unidade_medida", "id_processo", "descricao_processo", "id_cor",
               "descricao_cor"});
        Unidade(false);
        Processo(false);
        Consumos(false);
        if (Edita) {
            Item->FieldByName("QUANTIDADE")->SetAsFloat(0);
            Item->FieldByName("CONSUMO_REAL")->SetAsFloat(0);
        }
        // A group has no colours: its colour rows go at once (when the item
        // becomes a group).
        Q_CorItem->Close();
        // The delete is skipped while a saved item is being displayed, so merely opening a group
        // sends nothing to the database.
        if (!mostrandoGravado_) {
            db::TQuery Q(nullptr);
            Q.SetDatabaseName("Data_Base");
            Q.SQL().SetText("delete from zepra_pcp.ficha_tecnica_item_cor where id_ficha_tecnica_item = "
                            ":id_ficha_tecnica_item");
            Q.ParamByName("id_ficha_tecnica_item")->SetValue(Item->FieldByName("id_ficha_tecnica_item")->Value());
            Q.ExecSQL();
        }
        Panel4->SetVisible(false);
        pnlTipoItem->SetVisible(false);
        break;
    case 2:  // "Componente"
        pnlSequencia->SetVisible(false);
        lbTipo->SetCaption("Componente");
        DBEdit1->SetDataField("ID_FICHA_TECNICA_COMPONENTE");
        DBEdit1->SetWidth(71);
        DBText1->SetDataField("DESCRICAO_FICHA_COMPONENTE");
        DBText1->SetVisible(true);
        b_Pesquisa->SetVisible(true);
        // The component's key is kept and the fields of the two other types are cleared: the
        // material and the free description.
        Limpa({"codigo_material", "descricao_material", "descricao"});
        // Provisional: DBEdit1Exit locks the unit again when the component's sheet has no further
        // units to choose from.
        Unidade(true);
        UnidadeInterrogacao();
        Processo(true);
        Consumos(true);
        AbreCoresItem();
        Panel4->SetVisible(true);
        pnlTipoItem->SetVisible(false);
        break;
    default:  // "Item"
        // Index 0 lands here, and so does -1 when no type is selected, so an undecided item starts
        // with the material layout.
        pnlSequencia->SetVisible(true);
        lbTipo->SetCaption("Material");
        DBEdit1->SetDataField("CODIGO_MATERIAL");
        DBEdit1->SetWidth(71);
        DBText1->SetDataField("DESCRICAO_MATERIAL");
        DBText1->SetVisible(true);
        b_Pesquisa->SetVisible(true);
        Limpa({"descricao", "descricao_material", "descricao_ficha_componente", "id_ficha_tecnica_componente"});
        // Locked because DBEdit1Exit copies the unit from the material, and a unit typed here
        // would be overwritten.
        Unidade(false);
        UnidadeInterrogacao();
        Processo(true);
        Consumos(true);
        AbreCoresItem();
        Panel4->SetVisible(true);
        pnlTipoItem->SetVisible(true);
        break;
    }
}

// Follows the box on the screen, which may already differ from the stored field.
void TF_FichaTecnicaDetalheItem::ajusta_tela_subst() { grpItemSubstituto->SetVisible(cbxAlteraProducao->Checked()); }

void TF_FichaTecnicaDetalheItem::rdgEspeciePropertiesChange(TObject*) {
    // Reads the value currently held by the control. A null value becomes "" and hides the panel.
    // FormShow makes the same decision from the ESPECIE field.
    pnlTipoEmbalagem->SetVisible(rtl::VarToStr(rdgEspecie->EditValue()) == "E");
}

void TF_FichaTecnicaDetalheItem::rdgFormaConsumoPropertiesChange(TObject*) {
    chkGerarItensSubOP->SetVisible(rtl::VarToStr(rdgFormaConsumo->EditValue()) == "R");
}

void TF_FichaTecnicaDetalheItem::cbxAlteraProducaoClick(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    // Refuses to clear the box while a saved item still has substitutes, which would otherwise
    // stay in the table with their list hidden. An item still being inserted, an empty or closed
    // list and a dialog not on the screen all pass.
    if (!cbxAlteraProducao->Checked() && Q_Item_substituto->Active() && !Q_Item_substituto->IsEmpty() &&
        Item->State() != db::dsInsert && Visible()) {
        MessageDlg("Atenção! Não é permitido desmarcar o parâmetro \"Sofrer Alteração Produção\" sem antes excluir os "
                   "itens Substitutos!",
                   TMsgDlgType::mtError, mbOK);
        // The field can be written only in edit state, and the click may come while the row is
        // just browsed.
        if (Item->State() == db::dsBrowse) Item->Edit();
        Item->FieldByName("ALTERACAO_PRODUCAO")->SetAsFloat(1);
        cbxAlteraProducao->SetChecked(true);
        // Abort raises the silent exception: the caller stops without a second message, and the
        // substitutes group keeps its visibility because the last line is not reached.
        rtl::Abort();
    }
    ajusta_tela_subst();
}

// ---- exits --------------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::DBEdit1Exit(TObject*) {
    // Fills the description and unit from the code in DBEdit1, according to the type; a group has
    // nothing to look up. It is also called directly by the lookup and by FormShow, and does
    // nothing when the item is not being edited.
    db::TQuery* Item = Editor->Q_Item;
    if (!Editando(Item)) return;
    const std::string Tipo = Texto(Item, "tipo");
    // The unit's code goes into both fields, so the text beside the consumptions shows the code
    // and not a longer name.
    auto PoeUnidade = [&](const rtl::Variant& Und) {
        Item->FieldByName("codigo_unidade_medida")->SetValue(Und);
        Item->FieldByName("desc_unidade_medida")->SetValue(Und);
    };
    // Without an owner, the query lives on the stack and is closed and freed when the method ends,
    // by return or by exception.
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    if (Tipo == "M") {
        Q.SQL().SetText("select nome, codigo_unidade_medida from zepra_mat.material where codigo_material = "
                        ":codigo_material");
        Q.ParamByName("codigo_material")->SetValue(Item->FieldByName("codigo_material")->Value());
        Q.Open();
        // A material is always consumed in its own unit.
        Item->FieldByName("descricao_material")->SetValue(Q.IsEmpty() ? rtl::Null() : Q.Fields(0)->Value());
        // An unknown code gives null here as for the name, so nothing of the previously chosen
        // material remains in the row.
        PoeUnidade(Q.IsEmpty() ? rtl::Null() : Q.Fields(1)->Value());
    } else if (Tipo == "C") {
        // The third column counts the sheet's further units. Any count above zero means the user
        // may choose the unit.
        Q.SQL().SetText("select f.descricao, f.codigo_unidade_medida, (select count(1) from "
                        "zepra_pcp.ficha_tecnica_unidade u where u.id_ficha_tecnica = f.id_ficha_tecnica) tem_conversao "
                        "from zepra_pcp.ficha_tecnica f where f.id_ficha_tecnica = :id_ficha_tecnica");
        Q.ParamByName("id_ficha_tecnica")->SetValue(Item->FieldByName("id_ficha_tecnica_componente")->Value());
        Q.Open();
        const rtl::Variant Und = Q.IsEmpty() ? rtl::Null() : Q.Fields(1)->Value();
        Item->FieldByName("descricao_ficha_componente")->SetValue(Q.IsEmpty() ? rtl::Null() : Q.Fields(0)->Value());
        const bool TemConversao = !Q.IsEmpty() && Q.Fields(2)->AsFloat() != 0;
        if (TemConversao) {
            // With further units, a saved item's unit is respected. If the component's sheet is in
            // KG and also has CX, an item saved in CX stays in CX, while a new item or one without
            // a unit gets KG. Without further units the sheet's own unit is the only valid one,
            // and the other branch sets it each time.
            if (Item->State() == db::dsInsert || Item->FieldByName("codigo_unidade_medida")->IsNull()) PoeUnidade(Und);
        } else {
            PoeUnidade(Und);
        }
        DBEdit2->SetReadOnly(!TemConversao);
        DBEdit2->SetColor(TemConversao ? clWindow : clMenu);
        b_PesquisaUnidade->SetEnabled(TemConversao);
    }
}

void TF_FichaTecnicaDetalheItem::DBEdit2Exit(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    if (!Editando(Item)) return;
    Item->FieldByName("desc_unidade_medida")->SetValue(Item->FieldByName("codigo_unidade_medida")->Value());
}

void TF_FichaTecnicaDetalheItem::DBEdit3Exit(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    if (!Editando(Item)) return;
    // The process text is looked up again from its key. b_PesquisaProcessoClick calls this method
    // itself, because writing the field from code does not make the box lose the focus.
    Item->FieldByName("descricao_processo")
        ->SetValue(RetornaValor("zepra_pcp.processo", "descricao", "id_processo", "",
                                Item->FieldByName("id_processo")->Value()));
}

void TF_FichaTecnicaDetalheItem::DBEdit4Exit(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    if (!Editando(Item)) return;
    Item->FieldByName("descricao_cor")
        ->SetValue(RetornaValor("zepra_pcp.cor", "descricao", "id_cor", "", Item->FieldByName("id_cor")->Value()));
}

// ---- lookups ------------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::DBEdit1KeyDown(TObject*, Word& Key, TShiftState) {
    const int Indice = AdrockDBRadioGroup1->ItemIndex();
    // F3 is ignored for a group, whose box holds free text.
    if (Key == VK_F3 && (Indice == 0 || Indice == 2) && b_Pesquisa->Enabled()) b_Pesquisa->Click();
}

void TF_FichaTecnicaDetalheItem::DBEdit2KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3 && b_PesquisaUnidade->Enabled()) b_PesquisaUnidade->Click();
}

void TF_FichaTecnicaDetalheItem::DBEdit3KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3 && b_PesquisaProcesso->Enabled()) b_PesquisaProcesso->Click();
}

void TF_FichaTecnicaDetalheItem::b_PesquisaClick(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    FocaControle(DBEdit1);
    const std::string Tipo = Texto(Item, "tipo");
    if (Tipo != "M" && Tipo != "C") return;
    // The component list leaves out the sheet that holds the item, so a sheet cannot directly
    // contain itself. A longer loop through other sheets is not excluded by this query.
    const rtl::Variant Escolha =
        Tipo == "M" ? Escolhe(kMateriais)
                    : Escolhe("select id_ficha_tecnica \"Código\", descricao \"Descrição\" from zepra_pcp.ficha_tecnica "
                              "where tipo = 'C' and id_ficha_tecnica <> :ID_FICHA_TECNICA",
                              "", {{"ID_FICHA_TECNICA", Item->FieldByName("id_ficha_tecnica")->Value()}});
    if (!Escolheu(Escolha)) return;
    // A choice may arrive while the row is only browsed, and its fields cannot be written before
    // Edit.
    if (Item->State() == db::dsBrowse) Item->Edit();
    Item->FieldByName(Tipo == "M" ? "codigo_material" : "id_ficha_tecnica_componente")->SetValue(Escolha);
    // Called by hand because setting the field raises no exit event; without it the description
    // and unit would still be those of the former choice.
    DBEdit1Exit(DBEdit1);
}

void TF_FichaTecnicaDetalheItem::b_PesquisaUnidadeClick(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    FocaControle(DBEdit2);
    std::string Sql = "select codigo_unidade_medida \"Código\", descricao \"Descrição\" from zepra_mat.unidade_medida";
    ValoresCondicao Valores;
    if (Texto(Item, "tipo") == "C") {
        // The component sheet's own unit and its further units.
        Sql += " where codigo_unidade_medida in (select codigo_unidade_medida from zepra_pcp.ficha_tecnica_unidade "
               "where id_ficha_tecnica = :ID_COMPONENTE"
               " union select codigo_unidade_medida from zepra_pcp.ficha_tecnica where id_ficha_tecnica = :ID_COMPONENTE)";
        // The marker occurs twice in the text, but one entry serves both places since values are
        // matched by name.
        Valores.push_back({"ID_COMPONENTE", Item->FieldByName("id_ficha_tecnica_componente")->Value()});
    }
    const rtl::Variant Escolha = Escolhe(Sql, "", Valores);
    if (!Escolheu(Escolha)) return;
    if (Item->State() == db::dsBrowse) Item->Edit();
    Item->FieldByName("codigo_unidade_medida")->SetValue(Escolha);
    Item->FieldByName("desc_unidade_medida")->SetValue(Escolha);
}

void TF_FichaTecnicaDetalheItem::b_PesquisaProcessoClick(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    FocaControle(DBEdit3);
    const rtl::Variant Escolha =
        Escolhe("select id_processo \"Código\", descricao \"Descrição\" from zepra_pcp.processo");
    if (!Escolheu(Escolha)) return;
    if (Item->State() == db::dsBrowse) Item->Edit();
    Item->FieldByName("id_processo")->SetValue(Escolha);
    DBEdit3Exit(DBEdit3);
}

// ---- substitutes --------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::Q_Item_substitutoAfterInsert(db::TDataSet* D) {
    // The key is drawn from the sequence when the row is created, so the row in memory already
    // knows it and b_ExcluiItemClick can delete it without reopening the list.
    D->FieldByName("id_ficha_tecnica_item_sub")->SetAsFloat(RetornaSequencial("zepra_pcp.sq_ficha_tecnica_item_sub"));
    D->FieldByName("id_ficha_tecnica_item")->SetValue(Editor->Q_Item->FieldByName("id_ficha_tecnica_item")->Value());
}

void TF_FichaTecnicaDetalheItem::b_AdicionaItemClick(TObject*) {
    db::TQuery* Item = Editor->Q_Item;
    const rtl::Variant Chave = Item->FieldByName("id_ficha_tecnica_item")->Value();
    // The subquery reads the saved substitutes. That is enough because each addition is written at
    // once, so the list cannot offer a material just added.
    std::string Sql = std::string(kMateriais) +
                      " where codigo_material not in (select s.codigo_material from zepra_pcp.ficha_tecnica_item_sub s "
                      "where s.id_ficha_tecnica_item = :ID_FICHA_TECNICA_ITEM)";
    // An item without a key sends 0 in its place, so the marker always carries a number.
    ValoresCondicao Valores{{"ID_FICHA_TECNICA_ITEM", Chave.IsNull() ? rtl::Variant(0.0) : Chave}};
    // The condition is added only when there is a material to exclude. Comparing with a null code
    // would be true for no row and would leave the lookup empty.
    if (Texto(Item, "tipo") == "M" && !Item->FieldByName("codigo_material")->IsNull()) {
        Sql += " and codigo_material <> :CODIGO_MATERIAL";
        Valores.push_back({"CODIGO_MATERIAL", Item->FieldByName("codigo_material")->Value()});
    }
    // Ordered by the name, which the wrapped lookup calls "Descrição".
    const rtl::Variant Escolha = Escolhe(Sql, "Descrição", Valores);
    if (!Escolheu(Escolha)) return;
    if (Editando(Item)) {
        // The item is written first, so that its substitute has a parent row.
        Item->Post();
        // Post only puts the item in the cache, so the row reaches the database here. Edit then
        // returns the item to the state the user was working in. If the item cannot be saved, the
        // exception leaves before a substitute is appended.
        Item->ApplyUpdates();
        Item->CommitUpdates();
        Item->Edit();
    }
    // Append runs Q_Item_substitutoAfterInsert, which sets both keys. Only the material and its
    // display name remain to be filled in.
    Q_Item_substituto->Append();
    Q_Item_substituto->FieldByName("codigo_material")->SetValue(Escolha);
    Q_Item_substituto->FieldByName("nome")->SetValue(NomeMaterial(Escolha));
    Q_Item_substituto->Post();
    Q_Item_substituto->ApplyUpdates();
    Q_Item_substituto->CommitUpdates();
}

void TF_FichaTecnicaDetalheItem::b_ExcluiItemClick(TObject*) {
    // Deleting from a closed or empty list would raise an error, so the button then does nothing.
    if (!Q_Item_substituto->Active() || Q_Item_substituto->IsEmpty()) return;
    Q_Item_substituto->Delete();
    Q_Item_substituto->ApplyUpdates();
    Q_Item_substituto->CommitUpdates();
}

// ---- item colours -------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::Q_CorItemBeforePost(db::TDataSet* D) {
    // Writes the colour row itself, choosing by possui_cor. A marked colour is updated or
    // inserted, an unmarked one that has a saved row is deleted, and an unmarked one never saved
    // causes no statement at all.
    db::TQuery* Item = Editor->Q_Item;
    const rtl::Variant Chave = Item->FieldByName("id_ficha_tecnica_item")->Value();
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    if (D->FieldByName("possui_cor")->AsFloat() != 0) {
        // An item with pending changes goes through Grava first, so that the colour row has a
        // saved item to refer to.
        if (Editando(Item)) {
            Grava();
            Altera();
        }
        // The update is tried first, and SQL%NOTFOUND is true when it touched no row. Posting
        // colour 3 for an item without it updates nothing and inserts one row; posting it again
        // updates that row, so no duplicate appears. Bind names ignore case, so each value is set
        // once although the two statements spell the markers differently.
        Q.SQL().SetText(
            "BEGIN update zepra_pcp.ficha_tecnica_item_cor set codigo_material = :codigo_material where "
            "id_ficha_tecnica_item = :id_ficha_tecnica_item and id_cor = :id_cor; IF SQL%NOTFOUND THEN insert into "
            "zepra_pcp.ficha_tecnica_item_cor (ID_FICHA_TECNICA_ITEM_COR, ID_FICHA_TECNICA_ITEM, ID_COR, "
            "CODIGO_MATERIAL) values (zepra_pcp.sq_ficha_tecnica_item_cor.nextval, :ID_FICHA_TECNICA_ITEM, :ID_COR, "
            ":CODIGO_MATERIAL); END IF; END;");
        Q.ParamByName("codigo_material")->SetValue(D->FieldByName("codigo_material")->Value());
        Q.ParamByName("id_ficha_tecnica_item")->SetValue(Chave);
        Q.ParamByName("id_cor")->SetValue(D->FieldByName("id_cor")->Value());
        Q.ExecSQL();
    } else if (!D->FieldByName("id_ficha_tecnica_item_cor")->IsNull()) {
        // An unmarked colour must not go on showing a material. The row can still be changed here
        // because the post has not yet happened.
        D->FieldByName("codigo_material")->Clear();
        D->FieldByName("nome_material")->Clear();
        Q.SQL().SetText("delete from zepra_pcp.ficha_tecnica_item_cor where id_ficha_tecnica_item = "
                        ":id_ficha_tecnica_item and id_cor = :id_cor");
        Q.ParamByName("id_ficha_tecnica_item")->SetValue(Chave);
        Q.ParamByName("id_cor")->SetValue(D->FieldByName("id_cor")->Value());
        Q.ExecSQL();
    }
}

void TF_FichaTecnicaDetalheItem::cxQ_CorItemCODIGO_MATERIALPropertiesButtonClick(TObject*, int) {
    const rtl::Variant Escolha = Escolhe(kMateriais);
    if (!Escolheu(Escolha)) return;
    // The button can be used on a row that is not being edited. The choice stays in the row until
    // a Post, when Q_CorItemBeforePost writes it.
    if (Q_CorItem->State() == db::dsBrowse) Q_CorItem->Edit();
    Q_CorItem->FieldByName("codigo_material")->SetValue(Escolha);
    Q_CorItem->FieldByName("nome_material")->SetValue(NomeMaterial(Escolha));
}

void TF_FichaTecnicaDetalheItem::cxQ_CorItemCODIGO_MATERIALPropertiesValidate(TObject*, rtl::Variant& DisplayValue,
                                                                             std::string&, bool&) {
    if (!Editando(Q_CorItem)) return;
    // DisplayValue is what was typed in the cell. The name is fetched along with it, so code and
    // name agree before the row is posted.
    Q_CorItem->FieldByName("codigo_material")->SetValue(DisplayValue);
    Q_CorItem->FieldByName("nome_material")->SetValue(NomeMaterial(DisplayValue));
}

void TF_FichaTecnicaDetalheItem::cxGrid1Exit(TObject*) {
    // Leaving the grid completes a pending colour change: Post triggers Q_CorItemBeforePost, which
    // sends the statement. Without a pending change nothing is written.
    if (Editando(Q_CorItem)) Q_CorItem->Post();
}

// ---- save and new -------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::B_NovoClick(TObject* Sender) {
    // The next item is a new one, so its type must be open to choice again.
    AdrockDBRadioGroup1->Properties().SetReadOnly(false);
    ExecutaOnExit();
    // Saving comes before the report because the tree node is built from the saved item, and
    // before Novo because that starts the next one. If saving fails, the exception leaves the tree
    // and operacao untouched.
    Grava();
    TChamadorItemFicha* Arvore = Abridor();
    if (operacao != "N") {
        // Here CurrentNode is the node of the modified item. It is cleared afterwards so that the
        // next item, now an addition, goes to the top level and not beneath the item just changed.
        Arvore->AlteraItemTreeView(CurrentNode);
        CurrentNode = nullptr;
        operacao.assign(1, 'N');
    } else {
        // Here CurrentNode is the parent. It is kept, so a run of new items entered one after
        // another lands under the same node.
        Arvore->IncluiItemTreeView(CurrentNode);
    }
    Novo();
    // The dialog stays open between items, so its show handler is run by hand to rearrange the
    // panels, reload the substitutes and set the focus for the new item.
    if (OnShow) OnShow(Sender);
}
