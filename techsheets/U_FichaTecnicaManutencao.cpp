// TF_FichaTecnicaManutencao: form description, the origin and destination
// lookups, the search of the sheets that use the origin, the ticks and the
// replacement in one transaction.
#include "techsheets/U_FichaTecnicaManutencao.h"

#include "common/U_Datamodule_Library.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/NumEdit.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/cxGrid.h"
#include "techsheets/SelecaoFichas.h"

using namespace ui;

namespace {

// Replaces an origin material or component by a destination one in the technical sheets the user
// ticks. The radio button picks the kind, and that choice steers the lookups, the descriptions,
// the list query and the column that is updated. Leaving the origin edit with a new code fills the
// list, the ticks live only in the cached dataset, and Button1Click checks all ticked rows before
// it writes any of them in one transaction. A code of 0 stands for "none" throughout, and
// vMaterialOrigemOld remembers the last origin searched so that an unchanged code does not reload
// the list and lose the ticks.
const char* const kSqlFichas =
    "select 0 selecionado, f.id_ficha_tecnica, f.descricao, f.codigo_unidade_medida, f.codigo_ficha_tecnica from "
    "zepra_pcp.ficha_tecnica f, zepra_pcp.ficha_tecnica_item i where i.id_ficha_tecnica = f.id_ficha_tecnica and "
    "i.id_ficha_tecnica_componente = :id_ficha_tecnica union all select 0 selecionado, f.id_ficha_tecnica, "
    "f.descricao, f.codigo_unidade_medida, f.codigo_ficha_tecnica from zepra_pcp.ficha_tecnica f, "
    "zepra_pcp.ficha_tecnica_item i where i.id_ficha_tecnica = f.id_ficha_tecnica and i.codigo_material = "
    ":codigo_material";

// One block serves both kinds: with :atualizar_componente at 1 it changes
// id_ficha_tecnica_componente, otherwise codigo_material. The subselect picks the items of one
// sheet that hold the origin, so a single run changes all such items of that sheet, not just the
// item behind one row of the list.
const char* const kSqlExecutaFicha =
    "begin if (:atualizar_componente = 1) then update zepra_pcp.ficha_tecnica_item i set id_ficha_tecnica_componente "
    "= :codigo_destino where id_ficha_tecnica_item in ( select it.id_ficha_tecnica_item from zepra_pcp.ficha_tecnica "
    "f, zepra_pcp.ficha_tecnica_item it where it.id_ficha_tecnica = f.id_ficha_tecnica and "
    "it.id_ficha_tecnica_componente = :codigo_origem and f.id_ficha_tecnica = :id_ficha_tecnica) ; else update "
    "zepra_pcp.ficha_tecnica_item i set codigo_material = :codigo_destino where id_ficha_tecnica_item in ( select "
    "it.id_ficha_tecnica_item from zepra_pcp.ficha_tecnica f, zepra_pcp.ficha_tecnica_item it where "
    "it.id_ficha_tecnica = f.id_ficha_tecnica and it.codigo_material = :codigo_origem and f.id_ficha_tecnica = "
    ":id_ficha_tecnica) ; end if; end;";

// Shared by origin and destination. Codes are whole numbers, hence no decimals, although the edit
// hands them over as double.
TNumEdit* EditCodigo(TForm* Form, TWinControl* Pai, const std::string& Nome, int Left, int Top) {
    auto* Edit = CriaControle<TNumEdit>(Form, Pai, Nome, Left, Top, 90, 21);
    Edit->SetDecimals(0);
    Edit->SetShowSeparator(true);
    Edit->SetAlignment(TAlignment::taRightJustify);
    return Edit;
}

// Starts empty; SaidaCodigo fills it once a code has been found and empties it again for 0 or an
// unknown code.
TLabel* RotuloDescricao(TForm* Form, TWinControl* Pai, const std::string& Nome, int Left, int Top) {
    auto* Label = CriaControle<TLabel>(Form, Pai, Nome, Left, Top, 400, 13);
    Label->SetCaption("");
    Label->Font().SetColor(clNavy);
    Label->Font().SetStyle(fsBold);
    return Label;
}

}  // namespace

TF_FichaTecnicaManutencao::TF_FichaTecnicaManutencao(TComponent* AOwner) : TF_Single_Form5(AOwner) {
    SetDesignName("F_FichaTecnicaManutencao");
    SetCaption("Manutenção Ficha Técnica");
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 640, 520);

    btnLocalizar = CriaBotaoBarra(this, ToolBar1, "btnLocalizar", "&Localizar", "Localizar as fichas técnicas");
    btnLocalizar->OnClick = UI_METHOD(btnLocalizarClick);

    GroupBox1 = CriaControle<TGroupBox>(this, this, "GroupBox1", 4, 44, 624, 80);
    GroupBox1->SetCaption("Origem");
    rdgComponente = CriaControle<TRadioButton>(this, GroupBox1, "rdgComponente", 10, 16, 100, 17);
    rdgComponente->SetCaption("Componente");
    rdgComponente->SetChecked(true);
    // Attached after SetChecked, so the initial choice cannot run EscolheTipo, which touches
    // labels and edits that are created further down.
    rdgComponente->OnClick = UI_METHOD(rdgComponenteClick);
    rdgMaterial = CriaControle<TRadioButton>(this, GroupBox1, "rdgMaterial", 120, 16, 100, 17);
    rdgMaterial->SetCaption("Material");
    rdgMaterial->OnClick = UI_METHOD(rdgMaterialClick);
    lblTipo = CriaControle<TLabel>(this, GroupBox1, "lblTipo", 10, 42, 70, 13);
    lblTipo->SetCaption("Componente");
    edtMaterialOrigem = EditCodigo(this, GroupBox1, "edtMaterialOrigem", 84, 38);
    edtMaterialOrigem->OnExit = UI_METHOD(edtMaterialOrigemExit);
    edtMaterialOrigem->OnKeyDown = UI_METHOD(edtMaterialOrigemKeyDown);
    btnMaterial = CriaControle<TSpeedButton>(this, GroupBox1, "btnMaterial", 176, 37, 23, 22);
    btnMaterial->OnClick = UI_METHOD(btnMaterialClick);
    txtMaterial = RotuloDescricao(this, GroupBox1, "txtMaterial", 204, 42);

    GroupBox2 = CriaControle<TGroupBox>(this, this, "GroupBox2", 4, 128, 624, 260);
    GroupBox2->SetCaption("Fichas");
    Q_Fichas = new db::TQuery(this);
    Q_Fichas->SetName("Q_Fichas");
    Q_Fichas->SetDatabaseName("Data_Base");
    Q_Fichas->SQL().SetText(kSqlFichas);
    // SELECIONADO is a literal 0 in the select and has no table column behind it. Cached updates
    // let the user change it in memory without anything being sent to the database.
    Q_Fichas->SetCachedUpdates(true);
    // No statements: the ticks stay in the dataset.
    UPD_Fichas = new db::TUpdateSQL(this);
    UPD_Fichas->SetName("UPD_Fichas");
    Q_Fichas->SetUpdateObject(UPD_Fichas);
    dsFichas = new db::TDataSource(this);
    dsFichas->SetName("dsFichas");
    dsFichas->SetDataSet(Q_Fichas);
    cxGridFichas = CriaControle<TcxGrid>(this, GroupBox2, "cxGridFichas", 4, 16, 616, 240);
    cxGridFichasLevel1 = cxGridFichas->Levels().Add();
    cxGridFichasLevel1->SetName("cxGridFichasLevel1");
    cxGridFichasDBTableView1 = cxGridFichas->CreateView<TcxGridDBTableView>();
    cxGridFichasDBTableView1->SetName("cxGridFichasDBTableView1");
    cxGridFichasLevel1->SetGridView(cxGridFichasDBTableView1);
    TcxGridDBTableView* Visao = cxGridFichasDBTableView1;
    Visao->DataController().SetDataSource(dsFichas);
    Visao->OptionsView().SetGroupByBox(false);
    Visao->OptionsData().SetInserting(false);
    Visao->OptionsData().SetDeleting(false);
    // Columns are created read-only; the tick column alone is opened for editing afterwards. The
    // component name is the view's name followed by the field, such as
    // cxGridFichasDBTableView1DESCRICAO.
    auto Coluna = [&](const std::string& Campo, const std::string& Titulo, int Largura) {
        TcxGridColumn* c = Visao->CreateColumn();
        c->SetName("cxGridFichasDBTableView1" + Campo);
        c->DataBinding().SetFieldName(Campo);
        c->SetCaption(Titulo);
        c->SetWidth(Largura);
        c->Options().SetEditing(false);
        return c;
    };
    cxGridFichasDBTableView1SELECIONADO = Coluna("SELECIONADO", "...", 30);
    cxGridFichasDBTableView1SELECIONADO->Options().SetEditing(true);
    auto* Marca = cxGridFichasDBTableView1SELECIONADO->SetProperties<TcxCheckBoxProperties>();
    Marca->SetValueChecked("1");
    Marca->SetValueUnchecked("0");
    // Each change is posted at once.
    Marca->SetImmediatePost(true);
    cxGridFichasDBTableView1CODIGO_FICHA_TECNICA = Coluna("CODIGO_FICHA_TECNICA", "Código", 80);
    cxGridFichasDBTableView1DESCRICAO = Coluna("DESCRICAO", "Descrição", 400);
    cxGridFichasDBTableView1CODIGO_UNIDADE_MEDIDA = Coluna("CODIGO_UNIDADE_MEDIDA", "Und", 50);
    cxGridFichasDBTableView1ID_FICHA_TECNICA = Coluna("ID_FICHA_TECNICA", "ID", 50);
    // Hidden but required: Button1Click reads the sheet's id from this column by its index.
    cxGridFichasDBTableView1ID_FICHA_TECNICA->SetVisible(false);

    GroupBox3 = CriaControle<TGroupBox>(this, this, "GroupBox3", 4, 392, 624, 120);
    GroupBox3->SetCaption("Material ou Componente Destino");
    lblTipoDestino = CriaControle<TLabel>(this, GroupBox3, "lblTipoDestino", 10, 22, 70, 13);
    lblTipoDestino->SetCaption("Componente");
    edtMaterialDestino = EditCodigo(this, GroupBox3, "edtMaterialDestino", 84, 18);
    edtMaterialDestino->OnExit = UI_METHOD(edtMaterialDestinoExit);
    edtMaterialDestino->OnKeyDown = UI_METHOD(edtMaterialDestinoKeyDown);
    btnMaterialDestino = CriaControle<TSpeedButton>(this, GroupBox3, "btnMaterialDestino", 176, 17, 23, 22);
    btnMaterialDestino->OnClick = UI_METHOD(btnMaterialDestinoClick);
    txtMaterialDestino = RotuloDescricao(this, GroupBox3, "txtMaterialDestino", 204, 22);
    auto Botao = [&](const std::string& Nome, const std::string& Texto, int Left, int Largura) {
        auto* b = CriaControle<TButton>(this, GroupBox3, Nome, Left, 50, Largura, 25);
        b->SetCaption(Texto);
        return b;
    };
    b_SelecionarTodos = Botao("b_SelecionarTodos", "Selecionar Todos", 10, 110);
    b_SelecionarTodos->SetHint("Selecionar todas as fichas técnicas");
    b_SelecionarTodos->OnClick = UI_METHOD(b_SelecionarTodosClick);
    b_DesmarcarTodos = Botao("b_DesmarcarTodos", "Desmarcar Todos", 124, 110);
    b_DesmarcarTodos->SetHint("Desmarcar todas as fichas técnicas");
    b_DesmarcarTodos->OnClick = UI_METHOD(b_DesmarcarTodosClick);
    b_InverterSelecao = Botao("b_InverterSelecao", "Inverter Seleção", 238, 110);
    b_InverterSelecao->SetHint("Inverter a seleção das fichas técnicas");
    b_InverterSelecao->OnClick = UI_METHOD(b_InverterSelecaoClick);
    Button1 = Botao("Button1", "&Confirmar", 520, 95);
    Button1->OnClick = UI_METHOD(Button1Click);
    ProgressBarSelecao = CriaControle<TProgressBar>(this, GroupBox3, "ProgressBarSelecao", 10, 84, 604, 16);

    Q_ExecutaFicha = new db::TQuery(this);
    Q_ExecutaFicha->SetName("Q_ExecutaFicha");
    Q_ExecutaFicha->SetDatabaseName("Data_Base");
    Q_ExecutaFicha->SQL().SetText(kSqlExecutaFicha);
}

// Read from the radio button at each use and stored nowhere else, so a single answer steers
// descriptions, lookups, search and replacement.
bool TF_FichaTecnicaManutencao::Componente() const { return rdgComponente->Checked(); }

void TF_FichaTecnicaManutencao::FormShow(TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    // Called directly to clear codes and descriptions on each showing. With the remembered origin
    // back at 0, the first valid code entered then triggers a search.
    rdgComponenteClick(rdgComponente);
    vMaterialOrigemOld = 0;
}

// A code of one kind means nothing in the other, so both codes and both descriptions are dropped
// along with the change of captions.
void TF_FichaTecnicaManutencao::EscolheTipo(TRadioButton* Botao) {
    lblTipo->SetCaption(Botao->Caption());
    lblTipoDestino->SetCaption(Botao->Caption());
    edtMaterialOrigem->SetValue(0);
    edtMaterialDestino->SetValue(0);
    txtMaterial->SetCaption("");
    txtMaterialDestino->SetCaption("");
}

void TF_FichaTecnicaManutencao::rdgComponenteClick(TObject*) { EscolheTipo(rdgComponente); }

void TF_FichaTecnicaManutencao::rdgMaterialClick(TObject*) { EscolheTipo(rdgMaterial); }

// Uses a query of its own, leaving the list's dataset untouched. Both selects must keep the
// description as their first column, because the result is read by position. Texto is unchanged
// when false is returned.
bool TF_FichaTecnicaManutencao::Descricao(double Codigo, std::string& Texto) const {
    db::TQuery Q(nullptr);
    Q.SetDatabaseName("Data_Base");
    if (Componente()) {
        Q.SQL().SetText(
            "select f.descricao, f.codigo_unidade_medida, (select count(1) from zepra_pcp.ficha_tecnica_unidade u "
            "where u.id_ficha_tecnica = f.id_ficha_tecnica) tem_conversao from zepra_pcp.ficha_tecnica f where "
            "f.id_ficha_tecnica = :id_ficha_tecnica");
        Q.ParamByName("id_ficha_tecnica")->SetAsFloat(Codigo);
    } else {
        Q.SQL().SetText(
            "select nome, codigo_unidade_medida from zepra_mat.material where codigo_material = :codigo_material");
        Q.ParamByName("codigo_material")->SetAsFloat(Codigo);
    }
    Q.Open();
    if (Q.IsEmpty()) return false;
    Texto = Q.Fields(0)->AsString();
    return true;
}

bool TF_FichaTecnicaManutencao::SaidaCodigo(TNumEdit* Edit, TLabel* Texto) {
    const double Codigo = Edit->Value();
    // An empty edit is no error: it skips the database and returns false, which also keeps the
    // origin's exit handler from searching.
    if (Codigo == 0) {
        Texto->SetCaption("");
        return false;
    }
    std::string Lido;
    if (!Descricao(Codigo, Lido)) {
        MessageDlg(Componente() ? "Componente não Encontrado!" : "Material não Encontrado!", TMsgDlgType::mtWarning,
                   mbOK);
        // Focus returns to the refused edit so the user can type another code at once.
        FocaControle(Edit);
        Edit->SetValue(0);
        Texto->SetCaption("");
        // Both edits share this method, but only the origin has a remembered search. Resetting it
        // makes the next valid origin search again, even if it is the one searched before.
        if (Edit == edtMaterialOrigem) vMaterialOrigemOld = 0;
        // Raises the silent exception: the message has already been shown, and the caller must not
        // go on as if a code had been accepted.
        rtl::Abort();
    }
    Texto->SetCaption(Lido);
    return true;
}

void TF_FichaTecnicaManutencao::edtMaterialOrigemExit(TObject*) {
    // SaidaCodigo stands first so that the description is refreshed even when no search follows.
    // Example: after a search for 120, leaving the edit again with 120 keeps the list and its
    // ticks, while 121 reloads it.
    if (SaidaCodigo(edtMaterialOrigem, txtMaterial) && edtMaterialOrigem->Value() != vMaterialOrigemOld)
        btnLocalizarClick(btnLocalizar);
}

// The result is ignored because the destination plays no part in the list; only its description
// and the check for an unknown code matter here.
void TF_FichaTecnicaManutencao::edtMaterialDestinoExit(TObject*) { SaidaCodigo(edtMaterialDestino, txtMaterialDestino); }

// The member pointer tells which exit handler completes the choice; as the handlers are virtual,
// an override in a derived form is still called. The component lookup offers only sheets whose
// tipo is 'C'.
void TF_FichaTecnicaManutencao::Pesquisa(TNumEdit* Edit, void (TF_FichaTecnicaManutencao::*Saida)(TObject*)) {
    const rtl::Variant Escolha = F_PesquisaGlobal5->Open(
        Componente() ? "select id_ficha_tecnica \"Código\", descricao \"Descrição\" from zepra_pcp.ficha_tecnica "
                       "where tipo = 'C'"
                     : "select codigo_material \"Código\", nome \"Descrição\" from zepra_mat.material",
        1, 2, 3, pgWordSearch, "");
    // Closing the lookup without a choice keeps the code that was there and does not run the exit
    // handler.
    if (rtl::VarIsNull(Escolha) || Escolha.IsEmpty()) return;
    Edit->SetValue(Escolha.AsFloat());
    (this->*Saida)(Edit);
}

void TF_FichaTecnicaManutencao::btnMaterialClick(TObject*) {
    // A chosen origin passes through the same exit handler as a typed one, so it too searches the
    // list when it differs from the last origin.
    Pesquisa(edtMaterialOrigem, &TF_FichaTecnicaManutencao::edtMaterialOrigemExit);
}

void TF_FichaTecnicaManutencao::btnMaterialDestinoClick(TObject*) {
    Pesquisa(edtMaterialDestino, &TF_FichaTecnicaManutencao::edtMaterialDestinoExit);
}

void TF_FichaTecnicaManutencao::edtMaterialOrigemKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) btnMaterial->Click();
}

void TF_FichaTecnicaManutencao::edtMaterialDestinoKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_F3) btnMaterialDestino->Click();
}

void TF_FichaTecnicaManutencao::btnLocalizarClick(TObject*) {
    const double Origem = edtMaterialOrigem->Value();
    Q_Fichas->Close();
    // The query joins two selects, one per kind, and the one not wanted gets 0. Component 120
    // binds 120 and 0, material 120 binds 0 and 120. Since the union keeps duplicates, a sheet
    // with two items using the origin appears twice.
    Q_Fichas->ParamByName("id_ficha_tecnica")->SetAsFloat(Componente() ? Origem : 0);
    Q_Fichas->ParamByName("codigo_material")->SetAsFloat(Componente() ? 0 : Origem);
    Q_Fichas->Open();
    ProgressBarSelecao->SetPosition(0);
    // Recorded last, so an origin whose query failed does not count as searched and the next exit
    // tries it again.
    vMaterialOrigemOld = Origem;
}

void TF_FichaTecnicaManutencao::b_SelecionarTodosClick(TObject*) {
    // The values 1 here and 0 in the handler below match the checked and unchecked values of the
    // tick column.
    MarcaLinhasVisao(cxGridFichasDBTableView1, "SELECIONADO", 1, ProgressBarSelecao);
}

void TF_FichaTecnicaManutencao::b_DesmarcarTodosClick(TObject*) {
    MarcaLinhasVisao(cxGridFichasDBTableView1, "SELECIONADO", 0, ProgressBarSelecao);
}

void TF_FichaTecnicaManutencao::b_InverterSelecaoClick(TObject*) {
    InverteLinhasVisao(cxGridFichasDBTableView1, "SELECIONADO", "CODIGO_FICHA_TECNICA", ProgressBarSelecao);
}

// Runs in a fixed order: confirmation, checks on the codes, checks on the ticked rows, then the
// writing. A refusal aborts before the transaction starts, so no ticked sheet has been changed by
// then.
void TF_FichaTecnicaManutencao::Button1Click(TObject*) {
    if (MessageDlg("Deseja Alterar os Registros Selecionados?", TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
    const double Origem = edtMaterialOrigem->Value();
    const double Destino = edtMaterialDestino->Value();
    // Tested before the check for 0, so with both edits empty, 0 against 0, the user gets the
    // message about equal codes and not the one about a missing destination.
    if (Destino == Origem) {
        MessageDlg("Atenção! O Destino esta Igual a Origem.", TMsgDlgType::mtWarning, mbOK);
        rtl::Abort();
    }
    if (Destino == 0) {
        MessageDlg("Atenção! É Necessário Informar um Destino.", TMsgDlgType::mtWarning, mbOK);
        rtl::Abort();
    }
    TcxGridDataController& Linhas = cxGridFichasDBTableView1->DataController();
    if (!Q_Fichas->Active() || Linhas.RowCount() == 0) {
        MessageDlg("É Necessário Selecionar um Registro!", TMsgDlgType::mtWarning, mbOK);
        rtl::Abort();
    }
    const int Marca = cxGridFichasDBTableView1SELECIONADO->Index();
    const int Ficha = cxGridFichasDBTableView1ID_FICHA_TECNICA->Index();
    // A row is a position on screen, while values are stored by record, so RowRecordIndex
    // translates between them and the order shown does not matter. Comparing as text treats a
    // number 1 and a string "1" alike.
    auto Marcada = [&](int r) { return rtl::VarToStr(Linhas.Values(Linhas.RowRecordIndex(r), Marca)) == "1"; };
    auto FichaDa = [&](int r) { return Linhas.Values(Linhas.RowRecordIndex(r), Ficha).AsFloat(); };
    // A sheet never becomes its own component: refused before anything is
    // written, as the item editor refuses it.
    if (Componente())
        for (int r = 0; r < Linhas.RowCount(); ++r)
            if (Marcada(r) && FichaDa(r) == Destino) {
                MessageDlg("Componente inválido! O componente não poder ser igual à Ficha Técnica !",
                           TMsgDlgType::mtError, mbOK);
                rtl::Abort();
            }
    // Nor does an item get one of its own substitutes as its material: an
    // item's material is never among its substitutes.
    if (!Componente()) {
        // A single query serves all rows; it is closed before each new set of parameters and
        // opened again for the next sheet.
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        // A returned row means that an item made of the origin has the destination among its
        // substitutes. If an item of material 10 has substitutes 20 and 30, replacing 10 by 20 is
        // refused, while 40 finds nothing and passes.
        Q.SQL().SetText(
            "select 1 from zepra_pcp.ficha_tecnica_item i, zepra_pcp.ficha_tecnica_item_sub s where "
            "s.id_ficha_tecnica_item = i.id_ficha_tecnica_item and i.id_ficha_tecnica = :id_ficha_tecnica and "
            "i.codigo_material = :codigo_origem and s.codigo_material = :codigo_destino");
        const int Codigo = cxGridFichasDBTableView1CODIGO_FICHA_TECNICA->Index();
        for (int r = 0; r < Linhas.RowCount(); ++r) {
            if (!Marcada(r)) continue;
            Q.Close();
            Q.ParamByName("id_ficha_tecnica")->SetAsFloat(FichaDa(r));
            Q.ParamByName("codigo_origem")->SetAsFloat(Origem);
            Q.ParamByName("codigo_destino")->SetAsFloat(Destino);
            Q.Open();
            // No conflict in this sheet, so the loop moves on. The first conflict ends the whole
            // operation, including for the sheets already checked.
            if (Q.IsEmpty()) continue;
            MessageDlg("Atenção! O Destino é Item Substituto da Origem na Ficha Técnica " +
                           rtl::VarToStr(Linhas.Values(Linhas.RowRecordIndex(r), Codigo)) + ".",
                       TMsgDlgType::mtWarning, mbOK);
            rtl::Abort();
        }
    }

    db::TDatabase* Banco = DataModule_Library->Database1;
    try {
        // The database object allows only one transaction at a time, so one already open is
        // joined. The commit below then ends that one as well.
        if (!Banco->InTransaction()) Banco->StartTransaction();
        ProgressBarSelecao->SetMin(0);
        // Positions run from 0 to the last row, so 5 rows give a maximum of 4 and the bar is full
        // at the last one.
        ProgressBarSelecao->SetMax(Linhas.RowCount() - 1);
        for (int r = 0; r < Linhas.RowCount(); ++r) {
            ProgressBarSelecao->SetPosition(r);
            // Skipped only after the bar has moved, so progress counts rows passed and not sheets
            // changed.
            if (!Marcada(r)) continue;
            Q_ExecutaFicha->ParamByName("ID_FICHA_TECNICA")->SetAsFloat(FichaDa(r));
            Q_ExecutaFicha->ParamByName("CODIGO_ORIGEM")->SetAsFloat(Origem);
            Q_ExecutaFicha->ParamByName("CODIGO_DESTINO")->SetAsFloat(Destino);
            Q_ExecutaFicha->ParamByName("ATUALIZAR_COMPONENTE")->SetAsInteger(Componente() ? 1 : 0);
            // For a sheet ticked on two rows the second run changes nothing: the first has already
            // replaced the origin everywhere in it, and the destination is known to differ from
            // the origin.
            Q_ExecutaFicha->ExecSQL();
        }
        Banco->Commit();
        // Searching again after the commit shows which sheets still use the origin; those just
        // replaced drop out and the ticks start again at 0.
        btnLocalizarClick(btnLocalizar);
    } catch (const rtl::EAbort&) {
        // A silent abort undoes the pending changes and travels on without a message. This handler
        // has to precede the general one, which would report the abort as an error.
        if (Banco->InTransaction()) Banco->Rollback();
        throw;
    } catch (const std::exception& e) {
        // The check matters because the new search also runs inside the try: if it fails, the
        // commit is already done and there is nothing left to roll back. An error during the
        // replacement itself undoes all sheets, not just the failing one.
        if (Banco->InTransaction()) Banco->Rollback();
        MessageDlg(std::string("Erro:") + e.what(), TMsgDlgType::mtError, mbOK);
    }
}
