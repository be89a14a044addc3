// TF_PesquisaGlobal: form description, the search box that fills the
// caller's WordSearch parameter, Open with the kept row, and the toggling
// title-click sort of the caller's SQL.
#include "forms/C_PesquisaGlobal.h"

#include "forms/SqlMarkers.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"

using namespace ui;
using namespace rtl;

// Runs a caller's own SELECT in a modal grid and returns one column of the chosen row, keeping the
// rest of that row for GetResults. The long Open stores the text, the parameter values and the
// settings, then goes through the short Open; FormShow opens the query when the dialog comes up.
// With the search box on, FormShow and each search write the parameter WordSearch before opening,
// so the SQL has to name it. A title click rewrites the SQL of the query itself.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(TComponent* AOwner) : TF_PesquisaBase(AOwner) {
    SetDesignName("F_PesquisaGlobal");
    CriaBarra("ToolButton1");
    AcabaBarra();

    Word_Search = CriaControle<TEdit>(this, Panel1, "Word_Search", 8, 8, 330, 21);
    Word_Search->SetTabStop(true);
    B_Pesquisa = CriaControle<TSpeedButton>(this, Panel1, "B_Pesquisa", 344, 6, 90, 25);
    B_Pesquisa->SetCaption("&Pesquisar");
    B_Pesquisa->OnClick = UI_METHOD(B_PesquisaClick);
    Label1 = CriaControle<TLabel>(this, Panel1, "Label1", 8, 36, 100, 13);
    Label1->SetCaption("Modo de Pesquisa:");
    RadioButton1 = CriaControle<TRadioButton>(this, Panel1, "RadioButton1", 110, 34, 80, 17);
    RadioButton1->SetCaption("Conteúdo");
    RadioButton1->SetHint("Considera o conteúdo do campo para executar a pesquisa");
    // AtribuiParametro falls back to this mode when neither of the other two is checked. FormShow
    // does not reset the buttons, so a mode picked in one Open is still set in the next.
    RadioButton1->SetChecked(true);
    RadioButton2 = CriaControle<TRadioButton>(this, Panel1, "RadioButton2", 196, 34, 90, 17);
    RadioButton2->SetCaption("Iniciado por");
    RadioButton2->SetHint("Considera o início do campo para executar a pesquisa");
    RadioButton3 = CriaControle<TRadioButton>(this, Panel1, "RadioButton3", 292, 34, 100, 17);
    RadioButton3->SetCaption("Finalizado por");
    RadioButton3->SetHint("Considera o final do campo para executar a pesquisa");
    for (TRadioButton* r : {RadioButton1, RadioButton2, RadioButton3}) r->SetShowHint(true);

    CriaMenu("&Pesquisar", true);
    DBGrid1 = CriaGrade();
    DBGrid1->OnDblClick = UI_METHOD(DBGrid1DblClick);
    DBGrid1->OnTitleClick = UI_METHOD(DBGrid1TitleClick);
    PopupMenu2 = new TPopupMenu(this);
    PopupMenu2->SetName("PopupMenu2");
    Pesquisar2 = NewItem(this, PopupMenu2->Items(), "Pesquisar2", "&Localizar", ShortCut(VK_RETURN, 0));
    Pesquisar2->OnClick = UI_METHOD(Pesquisar2Click);
    Panel1->SetPopupMenu(PopupMenu2);
    Word_Search->SetPopupMenu(PopupMenu2);

    OnShow = UI_METHOD(FormShow);
}

// Results goes in by address to receive the whole row, while the return value is the column
// ResultField alone.
Variant TF_PesquisaGlobal::Open() { return EscolheLinha(ResultField, &Results); }

Variant TF_PesquisaGlobal::Open(const std::string& Sql, int AResultField, bool AWordSearch,
                                const ValoresCondicao& Valores) {
    // The text goes in before the values, since the parameters are looked up by the names it
    // contains. WordSearch has to be set before the short Open, because FormShow reads it.
    Query->Close();
    Query->SQL().Clear();
    Query->SQL().Add(Sql);
    for (const auto& [Nome, Valor] : Valores) Query->ParamByName(Nome)->SetValue(Valor);
    ResultField = AResultField;
    WordSearch = AWordSearch;
    return Open();
}

Variant TF_PesquisaGlobal::GetResults(int index) const {
    // Index 1 reads Results[0]; zero, a negative index or one past the last column gives Null
    // instead of reading outside the vector.
    if (index < 1 || index > static_cast<int>(Results.size())) return Null();
    return Results[static_cast<size_t>(index - 1)];
}

void TF_PesquisaGlobal::FormShow(TObject*) {
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->Clear();
    Panel1->SetVisible(WordSearch);
    // The box was just cleared, so the parameter becomes "%%" in content mode and "%" in the other
    // two. It has to be set before the query opens below.
    if (WordSearch) {
        FocusControl(Word_Search);
        AtribuiParametro();
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::AtribuiParametro() {
    // Outer spaces go and the text turns upper case, so a case-sensitive comparison in the
    // caller's SQL needs upper case data. Typing " abc " gives "%ABC%" by content, "ABC%" for the
    // start and "%ABC" for the end.
    const std::string Texto = AnsiUpperCase(Trim(Word_Search->Text()));
    const std::string Valor = RadioButton2->Checked()   ? Texto + "%"
                              : RadioButton3->Checked() ? "%" + Texto
                                                        : "%" + Texto + "%";
    Query->ParamByName("WordSearch")->SetAsString(Valor);
}

void TF_PesquisaGlobal::B_PesquisaClick(TObject*) {
    AtribuiParametro();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::Pesquisar1Click(TObject* Sender) { B_PesquisaClick(Sender); }

void TF_PesquisaGlobal::Pesquisar2Click(TObject* Sender) {
    B_PesquisaClick(Sender);
    FocusControl(DBGrid1);
}

void TF_PesquisaGlobal::DBGrid1DblClick(TObject*) { SetModalResult(mrOk); }

void TF_PesquisaGlobal::DBGrid1TitleClick(TColumn* Column) { OrdenaPesquisaPorColuna(DBGrid1, Column); }

void OrdenaPesquisaPorColuna(TDBGrid* Grid, TColumn* Column) {
    TCursorAmpulheta Ampulheta;
    // A grid without a data source, or over a dataset that is not a TQuery, is left as it is, with
    // no message.
    auto* Consulta = dynamic_cast<db::TQuery*>(Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr);
    if (!Consulta) return;

    struct TValorParametro {
        std::string Nome;
        Variant Valor;
    };
    // Names and values are copied while the old text is in place, so that they survive its
    // replacement.
    std::vector<TValorParametro> Parametros;
    for (int i = 0; i < Consulta->Params().Count(); ++i)
        Parametros.push_back({Consulta->Params().Items(i)->Name(), Consulta->Params().Items(i)->Value()});
    auto DevolveParametros = [&] {
        for (const TValorParametro& p : Parametros)
            if (db::TParam* Parametro = Consulta->Params().FindParam(p.Nome)) Parametro->SetValue(p.Valor);
    };
    const std::string Antigo = Consulta->SQL().Text();

    try {
        // Read before the query closes: closing rebuilds the grid's columns.
        const std::string Novo = OrdenaTextoPesquisa(Antigo, Column->FieldName());
        Consulta->Close();
        Consulta->SQL().Clear();
        Consulta->SQL().Add(Novo);
        DevolveParametros();
        Consulta->Open();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // The sort that failed is dropped: the person sees the message and
        // the list as it was.
        MessageDlg("Erro no filtro!", TMsgDlgType::mtError, mbOK);
        // The old values go back after the old text, as with the new one. If this Open fails too,
        // its own exception leaves the function and Abort is not reached.
        Consulta->Close();
        Consulta->SQL().SetText(Antigo);
        DevolveParametros();
        Consulta->Open();
        Abort();
    }
}
