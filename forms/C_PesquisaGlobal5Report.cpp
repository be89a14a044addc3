// TF_PesquisaGlobal5Report: form description, Open with its parameters
// and their reset, the search with the active/inactive filter, the tick
// column with select all, none and invert, and the row colours.
#include "forms/C_PesquisaGlobal5Report.h"

#include "forms/SqlMarkers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"

using namespace ui;
using namespace rtl;

// Lets the person pick one row, or tick several, from a caller's SQL and returns the chosen values
// as a string list. Open copies parametrosPesquisa into Pedido, opens the query once to learn its
// fields, binds the grid columns and shows the dialog; FormShow then runs the first search. Each
// search builds the SQL again from Pedido, adds the field condition and the active/inactive
// filter, and reopens. Two flags steer the events: AjustandoSituacao mutes the check boxes while
// code sets them, and Exibindo permits the automatic choice of a single row.
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

const char* const CampoSelecao = "SEL";
// The selected row: white on dark blue (red 10, green 36, blue 106).
constexpr TColor CorSelecionada = 6956042;

TcxGridColumn* CriaColuna(TcxGridDBTableView* View, const std::string& Nome) {
    TcxGridColumn* Coluna = View->CreateColumn();
    Coluna->SetName(Nome);
    return Coluna;
}

TSpeedButton* CriaBotaoSelecao(TForm* Form, TPanel* Painel, const std::string& Nome, const std::string& Hint,
                               int Left) {
    auto* Botao = CriaControle<TSpeedButton>(Form, Painel, Nome, Left, 2, 25, 25);
    Botao->SetHint(Hint);
    Botao->SetShowHint(true);
    Botao->SetFlat(true);
    return Botao;
}

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(TComponent* AOwner) : TF_PesquisaCampos(AOwner) {
    SetDesignName("F_PesquisaGlobal5Report");
    SetPosition(TPosition::poDefault);
    CriaBarraLocaliza();

    pnlAtivo = CriaControle<TPanel>(this, Panel1, "pnlAtivo", 300, 30, 160, 24);
    pnlAtivo->SetBevelOuter(TBevelCut::bvNone);
    pnlAtivo->SetCaption("");
    chkAtivos = CriaControle<TCheckBox>(this, pnlAtivo, "chkAtivos", 4, 4, 70, 17);
    chkAtivos->SetCaption("Ativos");
    chkAtivos->SetChecked(true);
    chkAtivos->OnClick = UI_METHOD(chkAtivosClick);
    chkInativos = CriaControle<TCheckBox>(this, pnlAtivo, "chkInativos", 80, 4, 70, 17);
    chkInativos->SetCaption("Inativos");
    chkInativos->OnClick = UI_METHOD(chkInativosClick);

    pnlMultiplasSelecao = CriaControle<TPanel>(this, this, "pnlMultiplasSelecao", 0, 370, 560, 30);
    pnlMultiplasSelecao->SetAlign(TAlign::alBottom);
    pnlMultiplasSelecao->SetBevelOuter(TBevelCut::bvNone);
    pnlMultiplasSelecao->SetCaption("");
    b_SelecionarTodos = CriaBotaoSelecao(this, pnlMultiplasSelecao, "b_SelecionarTodos", "Selecionar Todos", 4);
    b_SelecionarTodos->OnClick = UI_METHOD(b_SelecionarTodosClick);
    b_DesmarcarTodos = CriaBotaoSelecao(this, pnlMultiplasSelecao, "b_DesmarcarTodos", "Desmarcar Todos", 32);
    b_DesmarcarTodos->OnClick = UI_METHOD(b_DesmarcarTodosClick);
    b_InverterSelecao = CriaBotaoSelecao(this, pnlMultiplasSelecao, "b_InverterSelecao", "Inverter Seleção", 60);
    b_InverterSelecao->OnClick = UI_METHOD(b_InverterSelecaoClick);

    // Ticks are posted to the query's cache instead of going straight to the database, and the
    // update object is what lets the rows of this wrapped SELECT be edited.
    Query->SetCachedUpdates(true);
    UPD_Query = new db::TUpdateSQL(this);
    UPD_Query->SetName("UPD_Query");
    Query->SetUpdateObject(UPD_Query);

    cxGrid1 = CriaControle<TcxGrid>(this, this, "cxGrid1", 0, 94, 560, 276);
    cxGrid1->SetAlign(TAlign::alClient);
    cxGrid1->SetTabStop(true);
    cxGrid1Level1 = cxGrid1->Levels().Add();
    cxGrid1Level1->SetName("cxGrid1Level1");
    cxGrid1DBTableView1 = cxGrid1->CreateView<TcxGridDBTableView>();
    cxGrid1DBTableView1->SetName("cxGrid1DBTableView1");
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
    cxGrid1DBTableView1->DataController().SetDataSource(DataSource1);
    cxGrid1DBTableView1->OptionsView().SetGroupByBox(false);
    cxGrid1DBTableView1->OnDblClick = UI_METHOD(cxGrid1DBTableView1DblClick);
    cxGrid1DBTableView1->OnCustomDrawCell = UI_METHOD(cxGrid1DBTableView1CustomDrawCell);
    grdColunSelecionado = CriaColuna(cxGrid1DBTableView1, "grdColunSelecionado");
    auto* Marca = grdColunSelecionado->SetProperties<TcxCheckBoxProperties>();
    // The tick column reads and writes SEL as 1 or 0, the same values that MarcaTodos sets and
    // ValoresEscolhidos looks for.
    Marca->SetValueChecked("1");
    Marca->SetValueUnchecked("0");
    // Holds the addresses of the members, so the loop can assign each one. Names start at 2: i = 0
    // creates cxGrid1DBTableView1Column2 and i = 8 creates cxGrid1DBTableView1Column10.
    TcxGridColumn** Colunas[] = {&cxGrid1DBTableView1Column2, &cxGrid1DBTableView1Column3,
                                 &cxGrid1DBTableView1Column4, &cxGrid1DBTableView1Column5,
                                 &cxGrid1DBTableView1Column6, &cxGrid1DBTableView1Column7,
                                 &cxGrid1DBTableView1Column8, &cxGrid1DBTableView1Column9,
                                 &cxGrid1DBTableView1Column10};
    for (size_t i = 0; i < std::size(Colunas); ++i) {
        *Colunas[i] = CriaColuna(cxGrid1DBTableView1, "cxGrid1DBTableView1Column" + std::to_string(i + 2));
        (*Colunas[i])->Options().SetEditing(false);
    }
    // Stays hidden: it only carries the active flag into the grid records, where the cell drawing
    // reads it.
    grdAtivo = CriaColuna(cxGrid1DBTableView1, "grdAtivo");
    grdAtivo->Options().SetEditing(false);
    grdAtivo->SetVisible(false);

    CriaMenu("&Localizar", false);
    cxGrid1->SetPopupMenu(PopupMenu1);

    OnCreate = UI_METHOD(FormCreate);
    OnShow = UI_METHOD(FormShow);
    OnCloseQuery = UI_METHOD(FormCloseQuery);
}

void TF_PesquisaGlobal5Report::FormCreate(TObject*) { ReiniciaParametros(); }

// Assigns a fresh structure, so nothing set for one Open carries over to the next.
void TF_PesquisaGlobal5Report::ReiniciaParametros() { parametrosPesquisa = TParametrosPesquisa(); }

// ---- Open ------------------------------------------------------------------------------

std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::Open() {
    std::unique_ptr<TStringList> Lista;
    // The dialog works on this copy because FormCloseQuery resets parametrosPesquisa on a cancel,
    // and the caller's settings have to last until Open is done.
    Pedido = parametrosPesquisa;
    try {
        pnlMultiplasSelecao->SetVisible(Multipla());
        grdColunSelecionado->SetVisible(Multipla());
        if (Pedido.nomeCampoAtivo.empty() && ContainsStr(AnsiUpperCase(Pedido.Sql), "ATIVO"))
            Pedido.nomeCampoAtivo = "ATIVO";
        // The name is compared with == against the field names below, so it is put in upper case
        // to match names returned that way.
        Pedido.nomeCampoAtivo = AnsiUpperCase(Pedido.nomeCampoAtivo);
        // Opened before the dialog shows, because the check for the active column and
        // PreparaColunas both need the query's fields.
        MontaConsulta(true);
        // The filter needs the column: a word ATIVO elsewhere in the SQL
        // (a longer name, a text) does not make one.
        bool TemAtivo = false;
        for (int i = 0; i < Query->FieldCount() && !Pedido.nomeCampoAtivo.empty(); ++i)
            TemAtivo = TemAtivo || Query->Fields(i)->FieldName() == Pedido.nomeCampoAtivo;
        if (!TemAtivo) Pedido.nomeCampoAtivo.clear();
        pnlAtivo->SetVisible(TemAtivo);
        grdAtivo->DataBinding().SetFieldName(Pedido.nomeCampoAtivo);

        MostraPesquisa(true, B_Localiza);
        PreparaColunas();
        B_Localiza->SetEnabled(!Word_Search->Text().empty());

        const bool OK = ShowModal() == mrOk;
        // Turned off again so that the first search of the next Open, run from FormShow, does not
        // press OK on a single row.
        Exibindo = false;
        // The values are read while the query is still open. After a cancel Lista stays null,
        // which differs from the empty list given by OK with several rows and no tick.
        if (OK) Lista = ValoresEscolhidos();
        ReiniciaParametros();
        Query->Close();
    } catch (...) {
        // The same clean-up as after a normal close, so a failure leaves the reused form ready for
        // the next Open; the exception then goes on to the caller.
        Exibindo = false;
        ReiniciaParametros();
        Query->Close();
        throw;
    }
    return Lista;
}

void TF_PesquisaGlobal5Report::MontaConsulta(bool Abre) {
    // The alias T lets the outer SELECT take all columns of the caller's text. With Abre false
    // only the text is written, so PesquisaCom can add its conditions before opening.
    MontaComMarcadores("SELECT T.*  FROM (", Pedido.Sql, ") T ");
    if (Abre) Query->Open();
}

void TF_PesquisaGlobal5Report::PreparaColunas() {
    PreencheCampos();
    const TcxGridColumn* Texto[] = {cxGrid1DBTableView1Column2, cxGrid1DBTableView1Column3,
                                    cxGrid1DBTableView1Column4, cxGrid1DBTableView1Column5,
                                    cxGrid1DBTableView1Column6, cxGrid1DBTableView1Column7,
                                    cxGrid1DBTableView1Column8, cxGrid1DBTableView1Column9,
                                    cxGrid1DBTableView1Column10};
    // In multiple selection field 0 is SEL, shown by the tick column; the
    // text columns show the fields after it. A column shows nothing when
    // its field is missing or is the active flag.
    const int Primeiro = Multipla() ? 1 : 0;
    if (Multipla()) {
        grdColunSelecionado->DataBinding().SetFieldName(Query->FieldCount() > 0 ? Query->Fields(0)->FieldName() : "");
        grdColunSelecionado->SetCaption("");
    } else {
        grdColunSelecionado->DataBinding().SetFieldName("");
    }
    for (size_t i = 0; i < std::size(Texto); ++i) {
        auto* Coluna = const_cast<TcxGridColumn*>(Texto[i]);
        // In multiple selection with five fields, 0 to 4, Column2 to Column5 show fields 1 to 4,
        // and from Column6 on the columns are hidden. There are nine text columns, so fields
        // beyond the ninth are not shown.
        const int Campo = Primeiro + static_cast<int>(i);
        std::string Nome = Campo < Query->FieldCount() ? Query->Fields(Campo)->FieldName() : "";
        // The flag's column is emptied, not filled with the next field: the fields after it keep
        // their places and a hidden column is left between them.
        if (!Nome.empty() && Nome == Pedido.nomeCampoAtivo) Nome.clear();
        Coluna->DataBinding().SetFieldName(Nome);
        // Fields(Campo) is read only when Nome is not empty, which also means that Campo is within
        // the field count.
        Coluna->SetCaption(Nome.empty() ? "" : Query->Fields(Campo)->DisplayLabel());
        Coluna->SetVisible(!Nome.empty());
    }

    if (!Pedido.nomeCampoAtivo.empty()) RemoveCampo(Pedido.nomeCampoAtivo);
    // With more than three entries each column gets the width of its content; with fewer, the
    // columns stretch to fill the grid. SEL is taken out only after this test.
    if (ComboBox1->Items().Count() > 3) {
        cxGrid1DBTableView1->OptionsView().SetColumnAutoWidth(false);
        cxGrid1DBTableView1->ApplyBestFit();
    } else {
        cxGrid1DBTableView1->OptionsView().SetColumnAutoWidth(true);
    }
    if (Multipla()) RemoveCampo(CampoSelecao);
    // Comes after the removals, so DefaultField counts positions in the list without SEL and
    // without the active flag.
    SelecionaPadroes(Pedido.DefaultField.AsInteger(), Pedido.DefaultOperator.AsInteger());
}

std::unique_ptr<TStringList> TF_PesquisaGlobal5Report::ValoresEscolhidos() {
    auto Lista = std::make_unique<TStringList>();
    // In multiple selection SEL is field 0, so ResultField 1 means the first field after it.
    const int ResultField = Pedido.ResultField.AsInteger();
    if (!Multipla()) {
        Lista->Add(VarToStr(ValorDoCampo(ResultField)));
        return Lista;
    }
    // Counted after SEL: field ResultField, 0-based.
    if (ResultField < 0 || ResultField >= Query->FieldCount())
        throw Exception(Format("Campo %d não existe na pesquisa", ResultField));
    db::TField* Valor = Query->Fields(ResultField);
    db::TField* Marca = Query->FieldByName(CampoSelecao);
    Query->First();
    // A single row is returned even without a tick, which is what lets PesquisaCom press OK by
    // itself in multiple selection too.
    if (Query->RecordCount() == 1) {
        Lista->Add(Valor->AsString());
        return Lista;
    }
    // Goes through the rows in query order; a null SEL counts as not ticked.
    for (; !Query->Eof(); Query->Next())
        if (!Marca->IsNull() && Marca->AsInteger() == 1) Lista->Add(Valor->AsString());
    return Lista;
}

// ---- Show, close ------------------------------------------------------------------------

void TF_PesquisaGlobal5Report::FormShow(TObject*) {
    FocusControl(Word_Search);
    Word_Search->SelectAll();
    // Changing a check box from code fires its OnClick, and without this flag each change would
    // start a search of its own before the one below.
    AjustandoSituacao = true;
    chkInativos->SetChecked(false);
    chkAtivos->SetChecked(true);
    AjustandoSituacao = false;
    // The opening search with an empty box shows every row, also those
    // whose search field is null (a LIKE of '%%' would leave them out).
    PesquisaCom(!Trim(Word_Search->Text()).empty());
    // Set only after the opening search, so a list that starts with one row is shown to the person
    // instead of being accepted at once.
    Exibindo = true;
}

void TF_PesquisaGlobal5Report::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = true;
    if (ModalResult() != mrOk) ReiniciaParametros();
}

// ---- Search -----------------------------------------------------------------------------

void TF_PesquisaGlobal5Report::Pesquisa() { PesquisaCom(true); }

void TF_PesquisaGlobal5Report::PesquisaCom(bool PeloCampo) {
    // With neither situation ticked the search stops before touching the SQL, so the list on
    // screen stays as it was.
    if (pnlAtivo->Visible() && !chkAtivos->Checked() && !chkInativos->Checked()) {
        MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", TMsgDlgType::mtInformation, mbOK);
        return;
    }
    // Building the text anew drops the filter line of the previous search. Otherwise " = 1"
    // followed by " = 0" on the same column would pile up and match no row.
    MontaConsulta(false);
    TCursorAmpulheta Ampulheta;
    if (PeloCampo)
        EscreveCondicao();
    else
        TrocaClausulaWhere(Query->SQL(), {"WHERE 1 = 1"});
    if (pnlAtivo->Visible()) {
        // Only Ativos ticked adds " AND ATIVO = 1 " when the column is ATIVO, and only Inativos
        // adds the same with 0. Both ticked add no condition. The line starts with AND, so it
        // relies on the WHERE written just above, which is why the search without a field still
        // writes "1 = 1".
        const std::string& Campo = Pedido.nomeCampoAtivo;
        if (chkAtivos->Checked() && !chkInativos->Checked())
            Query->SQL().Add(" AND " + Campo + " = 1 ");
        else if (chkInativos->Checked() && !chkAtivos->Checked())
            Query->SQL().Add(" AND " + Campo + " = 0 ");
        else
            Query->SQL().Add("");
    }
    AbreQuery();
    // A single match presses OK for the person, but only once the dialog is up. With no rows the
    // dialog stays open.
    if (Query->RecordCount() == 1 && Exibindo)
        B_OK->Click();
    else if (Query->RecordCount() > 1)
        Query->First();
}


void TF_PesquisaGlobal5Report::chkAtivosClick(TObject*) {
    if (!AjustandoSituacao) Pesquisa();
}

void TF_PesquisaGlobal5Report::chkInativosClick(TObject*) {
    if (!AjustandoSituacao) Pesquisa();
}

// ---- Ticks ------------------------------------------------------------------------------

void TF_PesquisaGlobal5Report::MarcaTodos(int (*Novo)(int)) {
    // Applies Novo to the tick of each grid row. Moving the grid's focused row also moves the
    // query's current record, so Marca, Edit and Post work on that row.
    if (!Query->Active()) AbreQuery();
    if (Query->IsEmpty()) return;
    db::TField* Marca = Query->FieldByName(CampoSelecao);
    TcxGridDataController& Dados = cxGrid1DBTableView1->DataController();
    // Remembers the person's row, since the loop ends on the last one.
    const db::TBookmark Atual = Query->GetBookmark();
    for (int Linha = 0; Linha < Dados.RowCount(); ++Linha) {
        Dados.SetFocusedRowIndex(Linha);
        // A null tick is passed to Novo as 0, so inverting turns it into 1.
        const int Antigo = Marca->IsNull() ? 0 : Marca->AsInteger();
        Query->Edit();
        Marca->SetAsInteger(Novo(Antigo));
        Query->Post();
    }
    Query->GotoBookmark(Atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(TObject*) {
    MarcaTodos([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(TObject*) {
    MarcaTodos([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(TObject*) {
    // 1 becomes 0, and anything else becomes 1.
    MarcaTodos([](int Antigo) { return Antigo == 1 ? 0 : 1; });
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(TObject*) {
    if (!Query->Active() || Query->IsEmpty()) return;
    // The row is ticked before OK because ValoresEscolhidos collects ticked rows. Rows ticked
    // earlier stay in the result with it.
    if (Multipla()) {
        Query->Edit();
        Query->FieldByName(CampoSelecao)->SetAsInteger(1);
        Query->Post();
    }
    B_OK->Click();
}

// ---- Drawing ----------------------------------------------------------------------------

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(TcxCustomGridTableView*, TcxCanvas* ACanvas,
                                                                 TcxGridTableDataCellViewInfo* AViewInfo, bool&) {
    // The selected row keeps its own colours and returns here, so an inactive row is not drawn in
    // red while selected.
    if (AViewInfo->Selected()) {
        ACanvas->Brush().SetColor(CorSelecionada);
        ACanvas->Font().SetColor(clWhite);
        return;
    }
    ACanvas->Font().SetColor(clBlack);
    if (pnlAtivo->Visible()) {
        // Read from the record being drawn, not from the query, whose current record may be
        // another row.
        Variant Ativo = AViewInfo->GridRecord()->Values(grdAtivo->Index());
        // A flag that is null, empty or other than 1 draws the row in red. The null and empty
        // tests come first, so AsInteger is only called on a real value.
        if (VarIsNull(Ativo) || Ativo.IsEmpty() || Ativo.AsInteger() != 1) ACanvas->Font().SetColor(clRed);
    }
}
