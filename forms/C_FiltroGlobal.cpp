// TF_FiltroGlobal: form description, the criterion buttons, the sort tab,
// OK with its test of the new SQL, and Filtro.
#include "forms/C_FiltroGlobal.h"

#include "forms/SqlLiterals.h"
#include "forms/SqlMarkers.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"

using namespace ui;
using namespace rtl;

// Starts null and the constructor does not set it, so whoever creates the form must assign it
// before using it.
TF_FiltroGlobal* F_FiltroGlobal = nullptr;

namespace {

// Makes one button of the operator box. An empty Hint also switches hint display off, as for
// "Iniciado por", whose caption already says what it does.
TSpeedButton* CriaOperador(TF_FiltroGlobal* Form, TWinControl* Grupo, const std::string& Nome,
                           const std::string& Caption, const std::string& Hint, int Left, int Top, int Width = 50) {
    auto* Botao = CriaControle<TSpeedButton>(Form, Grupo, Nome, Left, Top, Width, 22);
    Botao->SetCaption(Caption);
    Botao->SetHint(Hint);
    Botao->SetShowHint(!Hint.empty());
    return Botao;
}

TLabel* CriaRotulo(TForm* Form, TWinControl* Parent, const std::string& Nome, const std::string& Caption, int Left,
                   int Top) {
    auto* Rotulo = CriaControle<TLabel>(Form, Parent, Nome, Left, Top, 120, 13);
    Rotulo->SetCaption(Caption);
    return Rotulo;
}

}  // namespace

// Creates parents before children: the page control, its two sheets, then the controls on each
// sheet. The first sheet holds the criterion and the second the sort order. All of them are owned
// by the form and go away with it.
TF_FiltroGlobal::TF_FiltroGlobal(TComponent* AOwner) : TForm(AOwner) {
    SetDesignName("F_FiltroGlobal");
    SetCaption("Filtro");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 520, 380);

    PageControl1 = CriaControle<TPageControl>(this, this, "PageControl1", 0, 37, 512, 316);
    PageControl1->SetTabStop(true);
    TabSheet1 = CriaControle<TTabSheet>(this, PageControl1, "TabSheet1", 4, 24, 504, 288);
    TabSheet1->SetPageControl(PageControl1);
    TabSheet1->SetCaption("Critério de Seleção");
    TabSheet2 = CriaControle<TTabSheet>(this, PageControl1, "TabSheet2", 4, 24, 504, 288);
    TabSheet2->SetPageControl(PageControl1);
    TabSheet2->SetCaption("Classificação");
    PageControl1->SetActivePage(TabSheet1);

    ListFieldOrder = CriaControle<TListBox>(this, TabSheet2, "ListFieldOrder", 8, 24, 200, 250);
    // A sorted list puts a field that B_RemoveClick gives back in its alphabetical place.
    // ListFieldOrderSelect stays unsorted, because the order of its rows is the order of the sort.
    ListFieldOrder->SetSorted(true);
    ListFieldOrder->SetTabStop(true);
    ListFieldOrder->OnDblClick = UI_METHOD(B_adicionaClick);
    ListFieldOrderSelect = CriaControle<TListBox>(this, TabSheet2, "ListFieldOrderSelect", 296, 24, 200, 250);
    ListFieldOrderSelect->SetTabStop(true);
    ListFieldOrderSelect->OnDblClick = UI_METHOD(B_RemoveClick);
    B_adiciona = CriaControle<TSpeedButton>(this, TabSheet2, "B_adiciona", 214, 90, 76, 25);
    B_adiciona->SetCaption("&Adiciona >>");
    B_adiciona->OnClick = UI_METHOD(B_adicionaClick);
    B_Remove = CriaControle<TSpeedButton>(this, TabSheet2, "B_Remove", 214, 122, 76, 25);
    B_Remove->SetCaption("<< &Remove");
    B_Remove->OnClick = UI_METHOD(B_RemoveClick);

    MemoWhere = CriaControle<TMemo>(this, TabSheet1, "MemoWhere", 184, 24, 312, 150);
    MemoWhere->SetTabStop(true);
    // Besides offering fields to the operator buttons, this list is the reference for what OK
    // accepts: Campos hands it to the criterion check, and the sort items are looked up in it.
    ListFieldWhere = CriaControle<TListBox>(this, TabSheet1, "ListFieldWhere", 8, 24, 170, 254);
    ListFieldWhere->SetSorted(true);
    ListFieldWhere->SetTabStop(true);
    ListFieldWhere->OnDblClick = UI_METHOD(ListFieldWhereDblClick);

    Label1 = CriaRotulo(this, TabSheet1, "Label1", "Campos disponíveis", 8, 8);
    Label2 = CriaRotulo(this, TabSheet1, "Label2", "Critério", 184, 8);
    Label3 = CriaRotulo(this, TabSheet2, "Label3", "Campos disponíveis", 8, 8);
    Label4 = CriaRotulo(this, TabSheet2, "Label4", "Classificar por", 296, 8);

    GroupBox1 = CriaControle<TGroupBox>(this, TabSheet1, "GroupBox1", 184, 178, 312, 100);
    GroupBox1->SetCaption("Operadores");
    SpeedButton3 = CriaOperador(this, GroupBox1, "SpeedButton3", "=", "Igual", 8, 16, 30);
    SpeedButton3->OnClick = UI_METHOD(SpeedButton3Click);
    SpeedButton4 = CriaOperador(this, GroupBox1, "SpeedButton4", "(", "Abre Parênteses", 8, 44, 30);
    SpeedButton4->OnClick = UI_METHOD(SpeedButton4Click);
    SpeedButton5 = CriaOperador(this, GroupBox1, "SpeedButton5", ")", "Fecha Parênteses", 40, 44, 30);
    SpeedButton5->OnClick = UI_METHOD(SpeedButton5Click);
    SpeedButton6 = CriaOperador(this, GroupBox1, "SpeedButton6", "<>", "Diferente", 40, 16, 30);
    SpeedButton6->OnClick = UI_METHOD(SpeedButton6Click);
    SpeedButton7 = CriaOperador(this, GroupBox1, "SpeedButton7", "Iniciado por", "", 200, 16, 104);
    SpeedButton7->OnClick = UI_METHOD(SpeedButton7Click);
    SpeedButton8 = CriaOperador(this, GroupBox1, "SpeedButton8", "OU", "", 104, 44, 30);
    SpeedButton8->OnClick = UI_METHOD(SpeedButton8Click);
    SpeedButton9 = CriaOperador(this, GroupBox1, "SpeedButton9", "E", "", 72, 44, 30);
    SpeedButton9->OnClick = UI_METHOD(SpeedButton9Click);
    SpeedButton10 = CriaOperador(this, GroupBox1, "SpeedButton10", "Finalizado por", "", 200, 72, 104);
    SpeedButton10->OnClick = UI_METHOD(SpeedButton10Click);
    SpeedButton11 = CriaOperador(this, GroupBox1, "SpeedButton11", "Contendo", "", 200, 44, 104);
    SpeedButton11->OnClick = UI_METHOD(SpeedButton11Click);
    SpeedButton12 = CriaOperador(this, GroupBox1, "SpeedButton12", "Período", "", 136, 44, 60);
    SpeedButton12->OnClick = UI_METHOD(SpeedButton12Click);
    SpeedButton13 = CriaOperador(this, GroupBox1, "SpeedButton13", "<=", "Menor ou Igual", 136, 16, 30);
    SpeedButton13->OnClick = UI_METHOD(SpeedButton13Click);
    SpeedButton14 = CriaOperador(this, GroupBox1, "SpeedButton14", "<", "Menor", 72, 16, 30);
    SpeedButton14->OnClick = UI_METHOD(SpeedButton14Click);
    SpeedButton15 = CriaOperador(this, GroupBox1, "SpeedButton15", ">=", "Maior ou Igual", 168, 16, 30);
    SpeedButton15->OnClick = UI_METHOD(SpeedButton15Click);
    SpeedButton16 = CriaOperador(this, GroupBox1, "SpeedButton16", ">", "Maior", 104, 16, 30);
    SpeedButton16->OnClick = UI_METHOD(SpeedButton16Click);
    SpeedButton1 = CriaOperador(this, GroupBox1, "SpeedButton1", "&Limpar", "", 8, 72, 60);
    SpeedButton1->OnClick = UI_METHOD(SpeedButton1Click);
    SpeedButton2 = CriaOperador(this, GroupBox1, "SpeedButton2", "&Restaurar", "", 72, 72, 60);
    SpeedButton2->OnClick = UI_METHOD(SpeedButton2Click);

    // Runs the trial of the new SQL in B_OKClick, so the caller's list query is not touched by a
    // criterion that fails.
    Query1 = new db::TQuery(this);
    Query1->SetName("Query1");
    Query1->SetDatabaseName("Data_Base");

    ckDesc = CriaControle<TCheckBox>(this, TabSheet2, "ckDesc", 212, 160, 82, 17);
    ckDesc->SetCaption("Decrescente");
    ckDesc->SetTabStop(true);
    // Tab goes as the page is read: the fields, the order's direction, the
    // chosen order.
    ckDesc->SetTabOrder(ListFieldOrder->TabOrder() + 1);
    ListFieldWhere->SetTabOrder(0);

    TBarraDialogo Barra = CriaBarraDialogo(this, "B_OK", "B_Cancela");
    B_OK = Barra.OK;
    B_OK->OnClick = UI_METHOD(B_OKClick);
    B_Cancela = Barra.Cancela;
    B_Cancela->OnClick = UI_METHOD(B_CancelaClick);
}

// ---- Criterion ---------------------------------------------------------------

void TF_FiltroGlobal::Acrescenta(const std::string& Texto) { MemoWhere->SetText(MemoWhere->Text() + Texto); }

// With no row selected ItemIndex is -1 and the result is an empty string, which the operator
// handlers test for before they build an expression.
std::string TF_FiltroGlobal::CampoSelecionado() const {
    int i = ListFieldWhere->ItemIndex();
    return i < 0 ? std::string() : ListFieldWhere->Items()[i];
}

std::vector<std::string> TF_FiltroGlobal::Campos() const { return ListFieldWhere->Items().ToVector(); }

// Shows the reason and then raises through Abort, so control does not come back to the caller. In
// B_OKClick this means the modal result is not set and the dialog stays open with the criterion as
// typed.
void TF_FiltroGlobal::RecusaFiltro(const std::string& Motivo) {
    MessageDlg("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r" + Motivo,
               TMsgDlgType::mtError, mbOK);
    Abort();
}

// The selected field's class decides how the typed text is read. A good value comes back from
// LiteralDoValor as SQL text. A bad date is reported and aborts at once, while a value refused as
// a number gets a second chance below as a literal the person wrote out in full.
std::string TF_FiltroGlobal::FormataValor(const std::string& Valor) {
    // MTable is null until Filtro has run, and the class is then worked out from a null field.
    IField* Campo = MTable ? MTable->FindField(CampoSelecionado()) : nullptr;
    std::string Literal;
    switch (LiteralDoValor(Valor, ClasseValor(Campo), Literal)) {
    case TFalhaLiteral::Nenhuma: return Literal;
    case TFalhaLiteral::Data:
        MessageDlg("Data Inválida!\n\rEstilo válido : DD/MM/AAAA", TMsgDlgType::mtError, mbOK);
        Abort();
    case TFalhaLiteral::Numero: break;
    }
    // Any other field also takes a literal typed as one (a quoted text, a
    // TO_DATE of texts).
    if (!LiteralDigitado(Valor)) RecusaFiltro("Valor inválido: " + Valor);
    return Valor;
}

// Appends field, operator and literal to the end of the memo, with a leading space. No AND or OR
// is put in, so the person joins two comparisons with the E or OU button. If FormataValor refuses
// the value it raises before Acrescenta runs, and the memo stays as it was.
void TF_FiltroGlobal::Expressao(const std::string& Caption, const std::string& Operador) {
    // InputBox returns its default when cancelled. The default is empty here, so cancelling and
    // leaving the box blank both end without adding anything.
    std::string Valor = InputBox(Caption, "", "");
    if (CampoSelecionado().empty()) {
        MessageDlg("Selecione um campo disponível!", TMsgDlgType::mtError, mbOK);
        return;
    }
    if (Valor.empty()) return;
    Acrescenta(" " + CampoEntreAspas(CampoSelecionado()) + " " + Operador + " " + FormataValor(Valor));
}

// The wildcard's place follows Opcao. For the typed text SIL, 1 gives SIL%, 2 gives %SIL% and 3
// gives %SIL. Any value other than 1 or 2 is treated as 3.
void TF_FiltroGlobal::ExpressaoLike(int Opcao) {
    if (CampoSelecionado().empty()) throw Exception("Nenhum campo foi selecionado !");
    const char* Caption = Opcao == 1 ? "Iniciado por" : Opcao == 2 ? "Contendo" : "Finalizado por";
    std::string Valor = InputBox(Caption, "", "");
    if (Valor.empty()) return;
    // Checked before Trim, so that the check sees the text exactly as it was typed.
    RecusaCaractereNulo(Valor);
    std::string Texto = Trim(Valor);
    std::string Padrao = Opcao == 1 ? Texto + "%" : Opcao == 2 ? "%" + Texto + "%" : "%" + Texto;
    Acrescenta(" " + CampoEntreAspas(CampoSelecionado()) + " like " + LiteralTexto(Padrao));
}

void TF_FiltroGlobal::SpeedButton3Click(TObject*) { Expressao("Valor igual a", "="); }
void TF_FiltroGlobal::SpeedButton6Click(TObject*) { Expressao("Diferente de", "<>"); }
void TF_FiltroGlobal::SpeedButton14Click(TObject*) { Expressao("Menor que", "<"); }
void TF_FiltroGlobal::SpeedButton16Click(TObject*) { Expressao("Maior que", ">"); }
void TF_FiltroGlobal::SpeedButton13Click(TObject*) { Expressao("Menor ou igual a", "<="); }
void TF_FiltroGlobal::SpeedButton15Click(TObject*) { Expressao("Maior ou igual a", ">="); }
void TF_FiltroGlobal::SpeedButton7Click(TObject*) { ExpressaoLike(1); }
void TF_FiltroGlobal::SpeedButton11Click(TObject*) { ExpressaoLike(2); }
void TF_FiltroGlobal::SpeedButton10Click(TObject*) { ExpressaoLike(3); }

// Both ends are turned into literals before anything is appended. If either one is refused,
// FormataValor raises and the memo does not end up with half a BETWEEN.
void TF_FiltroGlobal::SpeedButton12Click(TObject*) {
    if (CampoSelecionado().empty()) {
        MessageDlg("Selecione um campo disponível!", TMsgDlgType::mtError, mbOK);
        return;
    }
    std::string Inicial = InputBox("Valor Inicial", "", "");
    std::string Final = InputBox("Valor Final", "", "");
    std::string De = FormataValor(Inicial);
    std::string Ate = FormataValor(Final);
    Acrescenta(" " + CampoEntreAspas(CampoSelecionado()) + " BETWEEN " + De + " AND " + Ate);
}

// The spaces on both sides keep the connectors and parentheses apart from whatever text is already
// in the memo or is added next.
void TF_FiltroGlobal::SpeedButton9Click(TObject*) { Acrescenta(" AND "); }
void TF_FiltroGlobal::SpeedButton8Click(TObject*) { Acrescenta(" OR "); }
void TF_FiltroGlobal::SpeedButton4Click(TObject*) { Acrescenta(" ( "); }
void TF_FiltroGlobal::SpeedButton5Click(TObject*) { Acrescenta(" ) "); }
void TF_FiltroGlobal::SpeedButton1Click(TObject*) { MemoWhere->SetText(""); }
// Goes back to the text the memo held when Filtro was last called, which may be the criterion of
// an earlier use rather than an empty one.
void TF_FiltroGlobal::SpeedButton2Click(TObject*) { MemoWhere->SetText(StrWhere); }

void TF_FiltroGlobal::ListFieldWhereDblClick(TObject*) {}

// ---- Sort tab ------------------------------------------------------------------

void TF_FiltroGlobal::B_adicionaClick(TObject*) {
    int i = ListFieldOrder->ItemIndex();
    if (i < 0) return;
    std::string Campo = ListFieldOrder->Items()[i];
    // The direction travels inside the item's text, as in "NOME desc". B_RemoveClick and B_OKClick
    // recognise this exact suffix, so the three must change together.
    ListFieldOrderSelect->Items().Add(ckDesc->Checked() ? Campo + " desc" : Campo);
    // Taking the field out of the available list keeps it from being chosen twice, once per
    // direction.
    ListFieldOrder->Items().Delete(i);
}

void TF_FiltroGlobal::B_RemoveClick(TObject*) {
    int i = ListFieldOrderSelect->ItemIndex();
    if (i < 0) return;
    std::string Item = ListFieldOrderSelect->Items()[i];
    // The suffix is five characters long with its space: "NOME desc" has 9, and cutting it to 4
    // leaves "NOME".
    if (EndsStr(" desc", Item)) Item.resize(Item.size() - 5);
    ListFieldOrder->Items().Add(Item);
    ListFieldOrderSelect->Items().Delete(i);
}

// CommaText puts quotes around an item that contains a space, so the choices NOME desc and IDADE
// arrive as "NOME desc",IDADE. The database would read the quoted part as one name, so the closing
// quote is moved in front of the direction, giving "NOME" desc,IDADE.
std::string TF_FiltroGlobal::AjustaOrdemDesc(std::string Texto) {
    // Case-blind search of  desc" ; ASCII lower case keeps the positions.
    auto Procura = [](const std::string& s) {
        std::string m = s;
        for (char& c : m)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return m.find(" desc\"");
    };
    // Each pass moves one closing quote to the left, so the matches run out and the loop ends.
    for (size_t p = Procura(Texto); p != std::string::npos; p = Procura(Texto)) {
        // In "NOME desc" the match starts at 5 and the closing quote is at 10, which is p + 5. It
        // is erased before the insertion, since inserting first would shift it to p + 6.
        Texto.erase(p + 5, 1);
        Texto.insert(p, "\"");
    }
    return Texto;
}

// ---- OK, Cancel and Filtro -------------------------------------------------------

void TF_FiltroGlobal::B_OKClick(TObject*) {
    // The criterion as it runs: a decimal comma typed in it reads as the
    // number (the memo keeps it as typed).
    std::string Texto = MemoWhere->Text();
    if (!Trim(Texto).empty()) {
        std::string Motivo;
        // A refusal raises here, before ResultCommand is rebuilt. An empty memo skips the check,
        // as it just means no criterion.
        if (!CriterioPermitido(Texto, Campos(), Motivo, &Texto)) RecusaFiltro(Motivo);
    }
    std::string Criterio;
    // Each part gets its own parentheses because AND binds tighter than OR. With A = 1 OR B = 2
    // typed and C = 3 as the extra condition, the result is (A = 1 OR B = 2) AND (C = 3), so the
    // extra condition holds for both alternatives. It is joined after the check above and so is
    // not limited to the list's fields. With neither part Criterio stays empty.
    const bool TemExtra = !Trim(CONDICAO_EXTRA).empty(), TemTexto = !Trim(Texto).empty();
    if (TemExtra && TemTexto)
        Criterio = "(" + Texto + ") AND (" + CONDICAO_EXTRA + ")";
    else if (TemTexto)
        Criterio = "(" + Texto + ")";
    else if (TemExtra)
        Criterio = "(" + CONDICAO_EXTRA + ")";

    // Sort items are fields of the list, each maybe followed by " desc".
    for (const std::string& Item : ListFieldOrderSelect->Items().ToVector()) {
        std::string Campo = EndsStr(" desc", Item) ? Item.substr(0, Item.size() - 5) : Item;
        // The lookup uses ListFieldWhere because a chosen field has been moved out of
        // ListFieldOrder. Choices survive from one call of Filtro to the next, so this also stops
        // one left over from a query with other fields.
        if (ListFieldWhere->Items().IndexOf(Campo) < 0) RecusaFiltro("Campo de classificação desconhecido: " + Item);
    }
    std::string Ordem = AjustaOrdemDesc(Trim(ListFieldOrderSelect->Items().CommaText()));

    std::string Teste = EnvolveComFiltro(SQL_MAINTABLE, Criterio, Ordem, true);
    // Differs from the trial SQL just in the last argument. Both start from SQL_MAINTABLE, so a
    // new filter replaces the previous one instead of piling up on it.
    ResultCommand = EnvolveComFiltro(SQL_MAINTABLE, Criterio, Ordem, false);

    try {
        Query1->Close();
        // Setting the text makes the query rebuild its parameter list, so the saved values have to
        // be assigned after this line.
        Query1->SQL().SetText(Teste);
        for (const TParametroSalvo& p : ParametersValues) {
            // Parameters are matched by name, and a saved one that the trial SQL does not have is
            // skipped.
            db::TParam* Parametro = Query1->Params().FindParam(p.Nome);
            if (!Parametro) continue;
            Parametro->SetValue(p.Valor);
            // Set after the value so that the saved type stands, whatever type the assignment of
            // the value may have inferred.
            Parametro->SetDataType(p.Tipo);
        }
        // Opening makes the database parse and run the statement, which is the whole test. The
        // result is not read.
        Query1->Open();
        Query1->Close();
    } catch (const EAbort&) {
        // An abort goes on as it is, so that the handler below does not report it as an error in
        // the filter.
        throw;
    } catch (const std::exception& e) {
        // Raises again, so the mrOk below is reached just when the trial has opened.
        RecusaFiltro(e.what());
    }
    SetModalResult(mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }

// Takes a snapshot of the query's parameters and fields, lets OK build ResultCommand, and returns
// text without changing MainTable. SQL_MAINTABLE, and CONDICAO_EXTRA if wanted, must be set before
// the call. The memo and the chosen sort items are not cleared, so a form that is kept opens with
// its last filter.
std::string TF_FiltroGlobal::Filtro(db::TQuery* MainTable, bool Oculto) {
    MTable = MainTable;
    ParametersValues.clear();
    ParametersCount = MTable->Params().Count();
    for (int i = 0; i < ParametersCount; ++i) {
        db::TParam* p = MTable->Params().Items(i);
        ParametersValues.push_back({p->Value(), p->Name(), p->DataType()});
    }

    ListFieldWhere->Items().Clear();
    ListFieldOrder->Items().Clear();
    for (int i = 0; i < MTable->FieldCount(); ++i) {
        std::string Nome = MTable->Fields(i)->FieldName();
        ListFieldWhere->Items().Add(Nome);
        const rtl::TStrings& Escolhidos = ListFieldOrderSelect->Items();
        // A field already chosen in either direction is kept out of the available list: with "NOME
        // desc" chosen, NOME is not offered again.
        if (Escolhidos.IndexOf(Nome) < 0 && Escolhidos.IndexOf(Nome + " desc") < 0) ListFieldOrder->Items().Add(Nome);
    }
    // Must be read before the dialog is shown, since SpeedButton2Click restores this text.
    StrWhere = MemoWhere->Text();

    if (Oculto) {
        // Without a dialog a refused criterion still shows its message, and the exception then
        // leaves Filtro, so the caller must be ready for it.
        B_OKClick(this);
        return ResultCommand;
    }
    if (ShowModal() == mrOk) return ResultCommand;
    // This is the SQL the query has now, which may already carry an earlier filter, and not
    // SQL_MAINTABLE.
    return MTable->SQL().Text();
}
