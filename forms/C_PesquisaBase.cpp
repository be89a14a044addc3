// The shared parts of the lookup dialogs: toolbar, query, popup menus,
// the search controls and the WHERE line of a search by field.
#include "forms/C_PesquisaBase.h"

#include "forms/SqlMarkers.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

using namespace ui;
using namespace rtl;

// Hourglasses do not stack: the destructor sets the default cursor rather than the one found here,
// so the end of an inner object also ends the hourglass of an outer one.
TCursorAmpulheta::TCursorAmpulheta() { Screen->SetCursor(crHourGlass); }
TCursorAmpulheta::~TCursorAmpulheta() { Screen->SetCursor(crDefault); }

// ---- TF_PesquisaBase -------------------------------------------------------------

TF_PesquisaBase::TF_PesquisaBase(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Pesquisa ");
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 560, 400);

    // The form owns the query and the data source, so both live as long as the dialog and can be
    // reopened for one lookup after another.
    Query = new db::TQuery(this);
    Query->SetName("Query");
    Query->SetDatabaseName("Data_Base");
    DataSource1 = new db::TDataSource(this);
    DataSource1->SetName("DataSource1");
    DataSource1->SetDataSet(Query);
}

// Has to run before AcabaBarra, CriaBotaoBarra and CriaControlesPesquisa, which place their
// controls on the ToolBar1 and Panel1 assigned here; neither member has an initial value.
void TF_PesquisaBase::CriaBarra(const std::string& Divisor) {
    TBarraDialogo Barra = CriaBarraDialogo(this, "B_OK", "B_Cancela");
    Panel_ToolBar = Barra.Barra.Panel_ToolBar;
    Panel_TopToolBar = Barra.Barra.Panel_TopToolBar;
    ToolBar1 = Barra.Barra.ToolBar1;
    Bevel_Panel = Barra.Barra.Bevel_Panel;
    B_OK = Barra.OK;
    B_OK->OnClick = UI_METHOD(B_OKClick);
    B_Cancela = Barra.Cancela;
    B_Cancela->OnClick = UI_METHOD(B_CancelaClick);
    CriaDivisorBarra(this, ToolBar1, Divisor);

    Panel1 = CriaControle<TPanel>(this, this, "Panel1", 0, 37, 560, 57);
    Panel1->SetAlign(TAlign::alTop);
    Panel1->SetBevelOuter(TBevelCut::bvNone);
    Panel1->SetCaption("");
}

void TF_PesquisaBase::AcabaBarra() {
    B_Tabela = CriaBotaoBarra(this, ToolBar1, "B_Tabela", "&Tabela", "");
    B_Tabela->SetVisible(false);
}

void TF_PesquisaBase::CriaMenu(const std::string& CaptionPesquisar, bool ComSeparador) {
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    Pesquisar1 = NewItem(this, PopupMenu1->Items(), "Pesquisar1", CaptionPesquisar, ShortCut(VK_F3, 0));
    Pesquisar1->OnClick = UI_METHOD(Pesquisar1Click);
    if (ComSeparador) NewItem(this, PopupMenu1->Items(), "N1", "-");
    OK1 = NewItem(this, PopupMenu1->Items(), "OK1", "OK", ShortCut(VK_RETURN, 0));
    OK1->OnClick = UI_METHOD(OK1Click);
    Cancela1 = NewItem(this, PopupMenu1->Items(), "Cancela1", "Cancela", ShortCut(VK_ESCAPE, 0));
    Cancela1->OnClick = UI_METHOD(Cancela1Click);
    SetPopupMenu(PopupMenu1);
}

// PopupMenu1 has no initial value until CriaMenu sets it, which is why the menu must exist first.
// The grid is client-aligned and so takes the room that the top-aligned Panel1 leaves.
TDBGrid* TF_PesquisaBase::CriaGrade() {
    auto* Grade = CriaControle<TDBGrid>(this, this, "DBGrid1", 0, 94, 560, 306);
    Grade->SetAlign(TAlign::alClient);
    Grade->SetDataSource(DataSource1);
    Grade->SetReadOnly(true);
    Grade->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    Grade->SetTabStop(true);
    Grade->SetPopupMenu(PopupMenu1);
    return Grade;
}

// Setting the modal result ends the ShowModal in EscolheLinha; mrOk makes it read the current row,
// any other result leaves its answer Null.
void TF_PesquisaBase::B_OKClick(TObject*) { SetModalResult(mrOk); }
void TF_PesquisaBase::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
void TF_PesquisaBase::OK1Click(TObject*) { B_OK->Click(); }
void TF_PesquisaBase::Cancela1Click(TObject*) { B_Cancela->Click(); }

Variant TF_PesquisaBase::ValorDoCampo(int Posicao) {
    // Positions count from 1 while Fields counts from 0: with five fields, 5 reads Fields(4), and
    // 0 or 6 raises the exception.
    if (Posicao < 1 || Posicao > Query->FieldCount())
        throw Exception(Format("Campo %d não existe na pesquisa", Posicao));
    return Query->Fields(Posicao - 1)->Value();
}

// The values are copied out while the query is still open, before the Close at the end. On cancel
// Linha keeps whatever the caller had in it. A Null result can mean a cancel or a chosen row whose
// field is null.
Variant TF_PesquisaBase::EscolheLinha(int ResultField, std::vector<Variant>* Linha) {
    Variant Resultado = Null();
    try {
        if (ShowModal() == mrOk) {
            Resultado = ValorDoCampo(ResultField);
            if (Linha) {
                Linha->clear();
                for (int i = 0; i < Query->FieldCount(); ++i) Linha->push_back(Query->Fields(i)->Value());
            }
        }
    } catch (...) {
        // An error from the dialog or from ValorDoCampo still closes the query before it reaches
        // the caller.
        Query->Close();
        throw;
    }
    Query->Close();
    return Resultado;
}

// ---- TF_PesquisaCampos -------------------------------------------------------------

TF_PesquisaCampos::TF_PesquisaCampos(TComponent* AOwner) : TF_PesquisaBase(AOwner) {}

void TF_PesquisaCampos::CriaControlesPesquisa(const std::vector<std::string>& Operadores,
                                              const std::string& CaptionLocalizar) {
    ComboBox1 = CriaControle<TComboBox>(this, Panel1, "ComboBox1", 8, 8, 150, 21);
    ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
    ComboBox1->SetTabStop(true);
    ComboBox2 = CriaControle<TComboBox>(this, Panel1, "ComboBox2", 162, 8, 90, 21);
    ComboBox2->SetStyle(TComboBoxStyle::csDropDownList);
    ComboBox2->SetTabStop(true);
    ComboBox2->Items().AddStrings(Operadores);
    Word_Search = CriaControle<TEdit>(this, Panel1, "Word_Search", 256, 8, 290, 21);
    Word_Search->SetTabStop(true);
    RadioMinuscula = CriaControle<TRadioButton>(this, Panel1, "RadioMinuscula", 8, 34, 90, 17);
    RadioMinuscula->SetCaption("Mi&núsculas");
    RadioMaiuscula = CriaControle<TRadioButton>(this, Panel1, "RadioMaiuscula", 104, 34, 90, 17);
    RadioMaiuscula->SetCaption("&Maiúsculas");
    RadioMaiuscula->SetChecked(true);
    RadioIdentico = CriaControle<TRadioButton>(this, Panel1, "RadioIdentico", 200, 34, 90, 17);
    RadioIdentico->SetCaption("&Idêntico");

    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName("PopupMenu2");
    Localizar1 = NewItem(this, PopupMenu2->Items(), "Localizar1", CaptionLocalizar, ShortCut(VK_RETURN, 0));
    Localizar1->OnClick = UI_METHOD(Localizar1Click);
    // Enter is the shortcut of OK1 in PopupMenu1 and of Localizar1 here; giving the panel and the
    // box their own menu lets Enter mean search there and OK elsewhere.
    Panel1->SetPopupMenu(PopupMenu2);
    Word_Search->SetPopupMenu(PopupMenu2);
}

void TF_PesquisaCampos::CriaBarraLocaliza() {
    CriaBarra("ToolButton1");
    B_Localiza = CriaBotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    // The box starts empty, so the button starts disabled; Word_SearchChange, connected below,
    // keeps the two in step from then on.
    B_Localiza->SetEnabled(false);
    B_Localiza->OnClick = UI_METHOD(B_LocalizaClick);
    AcabaBarra();
    CriaControlesPesquisa(OperadoresPesquisa5(), "Localizar");
    Word_Search->OnChange = UI_METHOD(Word_SearchChange);
}

void TF_PesquisaCampos::B_LocalizaClick(TObject*) { Pesquisa(); }
void TF_PesquisaCampos::Pesquisar1Click(TObject*) { Pesquisa(); }

void TF_PesquisaCampos::Word_SearchChange(TObject*) {
    // B_Localiza stays null in a dialog that builds its controls without CriaBarraLocaliza.
    if (B_Localiza) B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

TPredicado TF_PesquisaCampos::Predicado(const std::string& operador, const std::string& valor) const {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::Predicado(operador, valor);
}

void TF_PesquisaCampos::PreencheCampos() {
    ComboBox1->Items().Clear();
    for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->Items().Add(Query->Fields(i)->FieldName());
}

void TF_PesquisaCampos::RemoveCampo(const std::string& Nome) {
    const std::string Escolhido = ComboBox1->ItemIndex() >= 0 ? ComboBox1->Items()[ComboBox1->ItemIndex()] : "";
    // Runs from the end so that a deletion does not shift the entries still to be checked.
    for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i)
        if (SameText(ComboBox1->Items()[i], Nome)) ComboBox1->Items().Delete(i);
    // The choice is found again by its text because positions move: with A, B, C and C chosen at
    // index 2, removing A leaves C at index 1. If the chosen field itself was removed, IndexOf
    // gives -1 and nothing is selected.
    ComboBox1->SetItemIndex(ComboBox1->Items().IndexOf(Escolhido));
}

void TF_PesquisaCampos::SelecionaPadroes(int Campo, int Operador) {
    // Turns a 1-based position into an index: 2 selects index 1, while 0 or one past the count
    // gives -1. With no field selected, EscreveCondicao refuses to search.
    ComboBox1->SetItemIndex(Campo >= 1 && Campo <= ComboBox1->Items().Count() ? Campo - 1 : -1);
    ComboBox2->SetItemIndex(Operador >= 1 && Operador <= ComboBox2->Items().Count() ? Operador - 1 : -1);
}

// The condition is built before the query is touched, so a missing field raises its exception
// while the open rows, the SQL and the kept value are still those of the last search. A missing
// operator is not refused here; it is passed on as an empty text.
void TF_PesquisaCampos::EscreveCondicao() {
    if (ComboBox1->ItemIndex() < 0) throw Exception("Escolha o campo da pesquisa.");
    TCaixaPesquisa Caixa = RadioMaiuscula->Checked()   ? TCaixaPesquisa::Maiusculas
                           : RadioMinuscula->Checked() ? TCaixaPesquisa::Minusculas
                                                       : TCaixaPesquisa::Identico;
    const int Operador = ComboBox2->ItemIndex();
    TPredicado Condicao = CondicaoPesquisa(ComboBox1->Items()[ComboBox1->ItemIndex()],
                                           Operador >= 0 ? ComboBox2->Items()[Operador] : std::string(),
                                           Word_Search->Text(), Caixa);
    Query->Close();
    TrocaClausulaWhere(Query->SQL(), {Condicao.Texto});
    // Kept outside the query so that AbreQuery can bind the same value again when a sort reopens
    // it.
    ValorPesquisa = Condicao.Valor;
}

void TF_PesquisaCampos::AbreQuery() {
    // ParamByName is used for names that MontaComMarcadores has already checked against the SQL;
    // the search parameter below is looked up with FindParam because the SQL may not contain it,
    // and is then skipped.
    for (const auto& [Nome, Valor] : ValoresChamador) Query->Params().ParamByName(Nome)->SetValue(Valor);
    if (ValorPesquisa)
        if (db::TParam* Parametro = Query->Params().FindParam(std::string(ParametroPesquisa)))
            Parametro->SetAsString(*ValorPesquisa);
    Query->Open();
}

void TF_PesquisaCampos::Localizar1Click(TObject*) {
    Pesquisa();
    // A search that chose its row has closed the dialog already.
    if (ModalResult() == mrNone) FocusControl(Grade());
}

void TF_PesquisaCampos::MontaComMarcadores(const std::string& Abertura, const std::string& SQL,
                                           const std::string& Fechamento, const std::string& OrderField,
                                           const ValoresCondicao& Valores) {
    // What the previous lookup kept is dropped before the new SQL goes in. If a name in Valores is
    // then refused, ValoresChamador stays empty, as it is filled only after all the names have
    // passed.
    Query->Close();
    ValorPesquisa.reset();
    ValoresChamador.clear();
    MontaSQLComMarcadores(Query->SQL(), Abertura, SQL, Fechamento, OrderField);
    // Nothing of an earlier lookup's values survives into this one.
    for (int i = 0; i < Query->Params().Count(); ++i) Query->Params().Items(i)->Clear();
    // The search's own parameter is refused as a caller's name because AbreQuery binds the typed
    // value after the caller's values and would overwrite it.
    for (const auto& Valor : Valores)
        if (SameText(Valor.first, std::string(ParametroPesquisa)) || !Query->Params().FindParam(Valor.first))
            throw Exception(Format("Parâmetro %s não existe na pesquisa", Valor.first));
    ValoresChamador = Valores;
}

void TF_PesquisaCampos::AbreComMarcadores(const std::string& Abertura, const std::string& SQL,
                                          const std::string& Fechamento, const std::string& OrderField,
                                          const ValoresCondicao& Valores) {
    // A refused name raises its exception here, before the query is opened.
    MontaComMarcadores(Abertura, SQL, Fechamento, OrderField, Valores);
    AbreQuery();
}

void TF_PesquisaCampos::OrdenaPorCampo(std::string Campo) {
    TCursorAmpulheta Ampulheta;
    Query->Close();
    // Only the sort changes; AbreQuery then binds the kept search value and the caller's values
    // again, so the same rows come back in the new order.
    OrdenaSQLPesquisa(Query->SQL(), Campo);
    AbreQuery();
}

// Botao is used without a null check, so a caller must pass a control. Pesquisar1 is disabled
// along with the hidden panel so that F3 cannot start a search whose controls are out of sight.
void TF_PesquisaCampos::MostraPesquisa(bool Mostra, TControl* Botao) {
    Botao->SetVisible(Mostra);
    Panel1->SetVisible(Mostra);
    Pesquisar1->SetEnabled(Mostra);
}
