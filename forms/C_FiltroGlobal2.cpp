// TF_FiltroGlobal2: form description, the grid's behaviour, the test of the
// new criterion and Filtro.
#include "forms/C_FiltroGlobal2.h"

#include "forms/C_BaseGrid.h"
#include "forms/SqlMarkers.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"

using namespace ui;
using namespace rtl;

// Turns the query into an editable scratch table for the criterion rows. The condition 1 = 0
// returns no rows, and the blank literals give the columns their names and widths; CONECTOR has
// two characters, enough for OU. Cached updates hold the rows in the client, and the update
// object, whose statements are mere SQL comments, lets them be inserted, changed and deleted
// without a real table behind them.
void PreparaCriterios(db::TQuery* Criterios, db::TUpdateSQL* Upd) {
    Criterios->SQL().SetText(
        "SELECT '  ' CONECTOR, '                              ' CAMPO, '               ' OPERADOR, "
        "'                                        ' VALOR1, '                                        ' VALOR2 "
        "FROM DUAL where 1 = 0");
    Criterios->SetCachedUpdates(true);
    Upd->InsertSQL().SetText("/* inserido para permitir inserir */");
    Upd->ModifySQL().SetText("/* inserido para permitir alterar */");
    Upd->DeleteSQL().SetText("/* inserido para permitir excluir */");
    Criterios->SetUpdateObject(Upd);
}

// The scratch query and its data source come first, because the navigator, the grid and the row's
// controls are all bound to DS_Criterio.
TF_FiltroGlobal2::TF_FiltroGlobal2(TComponent* AOwner) : TForm(AOwner) {
    SetDesignName("F_FiltroGlobal2");
    SetCaption("Filtro");
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 640, 360);

    Q_Criterio = new db::TQuery(this);
    Q_Criterio->SetName("Q_Criterio");
    Q_Criterio->SetDatabaseName("Data_base");
    Upd_Criterio = new db::TUpdateSQL(this);
    Upd_Criterio->SetName("Upd_Criterio");
    PreparaCriterios(Q_Criterio, Upd_Criterio);
    Q_Criterio->OnNewRecord = UI_METHOD(Q_CriterioNewRecord);
    DS_Criterio = new db::TDataSource(this);
    DS_Criterio->SetName("DS_Criterio");
    DS_Criterio->SetDataSet(Q_Criterio);

    TBarraDialogo Barra = CriaBarraDialogo(this, "B_OK", "B_Cancela");
    B_OK = Barra.OK;
    B_OK->OnClick = UI_METHOD(B_OKClick);
    B_Cancela = Barra.Cancela;
    B_Cancela->OnClick = UI_METHOD(B_CancelaClick);

    Panel2 = CriaControle<TPanel>(this, this, "Panel2", 0, 37, 632, 24);
    Panel2->SetAlign(TAlign::alTop);
    Label1 = CriaControle<TLabel>(this, Panel2, "Label1", 8, 6, 110, 13);
    Label1->SetCaption("Critério de Seleção");
    Label2 = CriaControle<TLabel>(this, Panel2, "Label2", 120, 6, 60, 13);
    Label2->SetCaption("Campo");
    Label3 = CriaControle<TLabel>(this, Panel2, "Label3", 300, 6, 60, 13);
    Label3->SetCaption("Operador");
    Label4 = CriaControle<TLabel>(this, Panel2, "Label4", 420, 6, 60, 13);
    Label4->SetCaption("Valor");
    DBNavigator1 = CriaControle<TDBNavigator>(this, Panel2, "DBNavigator1", 560, 0, 60, 24);
    DBNavigator1->SetDataSource(DS_Criterio);
    // Hiding these leaves the navigator with insert and delete, the two actions the rows need.
    for (TNavigateBtn b : {TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast,
                           TNavigateBtn::nbEdit, TNavigateBtn::nbPost, TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh})
        DBNavigator1->SetButtonVisible(b, false);
    DBNavigator1->SetConfirmDelete(false);

    Panel1 = CriaControle<TPanel>(this, this, "Panel1", 0, 61, 632, 272);
    Panel1->SetAlign(TAlign::alClient);
    // A control grid repeats one set of controls for every record. The combos and edits below
    // therefore belong to the current row, which is why read-only state and cursor are worked out
    // again whenever an edit is clicked.
    DBCtrlGrid1 = CriaControle<TDBCtrlGrid>(this, Panel1, "DBCtrlGrid1", 0, 0, 632, 272);
    DBCtrlGrid1->SetRowCount(8);
    DBCtrlGrid1->SetPanelHeight(34);
    DBCtrlGrid1->SetDataSource(DS_Criterio);

    DBComboBox3 = CriaControle<TDBComboBox>(this, DBCtrlGrid1, "DBComboBox3", 8, 6, 60, 21);
    DBComboBox3->SetDataSource(DS_Criterio);
    DBComboBox3->SetDataField("CONECTOR");
    DBComboBox3->SetStyle(TComboBoxStyle::csDropDownList);
    DBComboBox3->Items().Add("E");
    DBComboBox3->Items().Add("OU");
    DBComboBox1 = CriaControle<TDBComboBox>(this, DBCtrlGrid1, "DBComboBox1", 120, 6, 170, 21);
    DBComboBox1->SetDataSource(DS_Criterio);
    DBComboBox1->SetDataField("CAMPO");
    DBComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
    DBComboBox2 = CriaControle<TDBComboBox>(this, DBCtrlGrid1, "DBComboBox2", 300, 6, 110, 21);
    DBComboBox2->SetDataSource(DS_Criterio);
    DBComboBox2->SetDataField("OPERADOR");
    DBComboBox2->SetStyle(TComboBoxStyle::csDropDownList);
    DBComboBox2->SetSorted(true);
    // The handlers below compare this text with NULO and ENTRE, and a new row starts with IGUAL,
    // so these spellings must match the list that OperadoresCriterio returns.
    for (const std::string& o : OperadoresCriterio()) DBComboBox2->Items().Add(o);
    DBComboBox2->OnChange = UI_METHOD(DBComboBox2Change);
    DBEdit1 = CriaControle<TDBEdit>(this, DBCtrlGrid1, "DBEdit1", 420, 6, 100, 21);
    DBEdit1->SetDataSource(DS_Criterio);
    DBEdit1->SetDataField("VALOR1");
    DBEdit1->OnClick = UI_METHOD(DBEdit1Click);
    DBEdit2 = CriaControle<TDBEdit>(this, DBCtrlGrid1, "DBEdit2", 524, 6, 100, 21);
    DBEdit2->SetDataSource(DS_Criterio);
    DBEdit2->SetDataField("VALOR2");
    DBEdit2->OnClick = UI_METHOD(DBEdit2Click);
    DBEdit2->OnDblClick = UI_METHOD(DBEdit2Click);
    // Bound to entry as well as to clicks, so that reaching the field with Tab also updates its
    // read-only state.
    DBEdit2->OnEnter = UI_METHOD(DBEdit2Click);
    for (TWinControl* c : std::vector<TWinControl*>{DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2})
        c->SetTabStop(true);

    QryTeste = new db::TQuery(this);
    QryTeste->SetName("QryTeste");
    QryTeste->SetDatabaseName("Data_Base");
}

// ---- Grid behaviour ---------------------------------------------------------------

void TF_FiltroGlobal2::Q_CriterioNewRecord(db::TDataSet* DataSet) {
    // Gives a new row a usable start. CAMPO is filled in just when blank, with the first field of
    // the list, which Filtro stores in CampoDefault before it opens the query.
    DataSet->FieldByName("CONECTOR")->SetAsString("E");
    DataSet->FieldByName("OPERADOR")->SetAsString("IGUAL");
    if (Trim(DataSet->FieldByName("CAMPO")->AsString()).empty())
        DataSet->FieldByName("CAMPO")->SetAsString(CampoDefault);
}

// NULO compares with no value, so the first value is locked for it and the cursor shows this.
void TF_FiltroGlobal2::DBEdit1Click(TObject*) {
    // The operator as the row's combo shows it (it reaches the field on exit).
    bool Nulo = Trim(DBComboBox2->Text()) == "NULO";
    DBEdit1->SetReadOnly(Nulo);
    DBEdit1->SetCursor(Nulo ? crNo : crIBeam);
}

// ENTRE is the one operator here that unlocks the second value, the upper end of the range.
void TF_FiltroGlobal2::DBEdit2Click(TObject*) {
    bool Entre = Trim(DBComboBox2->Text()) == "ENTRE";
    DBEdit2->SetReadOnly(!Entre);
    DBEdit2->SetCursor(Entre ? crIBeam : crNo);
}

void TF_FiltroGlobal2::DBComboBox2Change(TObject*) {
    // Writing to a field outside edit or insert state raises an exception, so a change of the
    // combo in any other state is ignored.
    if (Q_Criterio->State() != TDataSetState::dsEdit && Q_Criterio->State() != TDataSetState::dsInsert) return;
    std::string Operador = Trim(DBComboBox2->Text());
    // Values the new operator has no use for are wiped, so none stays behind in a locked edit.
    // Going from ENTRE to IGUAL clears VALOR2, and going to NULO clears both.
    if (Operador == "NULO") Q_Criterio->FieldByName("VALOR1")->SetAsString("");
    if (Operador != "ENTRE") Q_Criterio->FieldByName("VALOR2")->SetAsString("");
}

void TF_FiltroGlobal2::B_OKClick(TObject*) { SetModalResult(mrOk); }

void TF_FiltroGlobal2::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }

// ---- Filtro -------------------------------------------------------------------------

void TF_FiltroGlobal2::AtribuiParametros(db::TQuery* Query) {
    // Values are matched by position, and the loop stops at the shorter of the two lists, so
    // parameters beyond the saved ones are left alone.
    for (int i = 0; i < Query->Params().Count() && i < static_cast<int>(ParametersValues.size()); ++i)
        Query->Params().Items(i)->SetValue(ParametersValues[static_cast<size_t>(i)]);
}

// Tries the SQL on a separate query and tells by Active whether it opened, so a database error
// comes back as false instead of an exception.
bool TF_FiltroGlobal2::TestaCriterio(const TStrings& SQL, bool TemCriterios) {
    QryTeste->Close();
    QryTeste->SQL().Assign(SQL);
    // With criterion rows the SQL already has its WHERE and the condition is joined with AND; with
    // none it needs a WHERE of its own.
    QryTeste->SQL().Add(TemCriterios ? "AND 1 = 0" : "WHERE 1 = 0");
    AtribuiParametros(QryTeste);
    try {
        QryTeste->Open();
    } catch (const std::exception&) {
        // A criterion the database refuses: the caller says so.
    }
    bool Aberta = QryTeste->Active();
    QryTeste->Close();
    return Aberta;
}

// Shows the dialog, builds the new SQL in a copy, tests it and then reopens the list with it. The
// caller reads the outcome in OK, which turns true after a successful reopening and stays false on
// cancel or refusal. ParametersValues serves one call and is emptied on each way out after the
// dialog.
void TF_FiltroGlobal2::Filtro(db::TQuery* MTable) {
    DBComboBox1->Items().Clear();
    for (int i = 0; i < MTable->FieldCount(); ++i) DBComboBox1->Items().Add(MTable->Fields(i)->FieldName());
    CampoDefault = MTable->FieldCount() > 0 ? MTable->Fields(0)->FieldName() : std::string();
    ParametersValues.clear();
    for (int i = 0; i < MTable->Params().Count(); ++i) ParametersValues.push_back(MTable->Params().Items(i)->Value());

    TStringList Trabalho, Ordem;
    Trabalho.Assign(MTable->SQL());

    // Opened just the first time, so the rows of an earlier filter are still there when the dialog
    // is shown again.
    if (!Q_Criterio->Active()) Q_Criterio->Open();
    Q_Criterio->First();
    OK = false;
    if (ShowModal() != mrOk) {
        ParametersValues.clear();
        return;
    }

    // A row still being typed counts.
    if (Q_Criterio->State() == TDataSetState::dsEdit || Q_Criterio->State() == TDataSetState::dsInsert)
        Q_Criterio->Post();
    // What lands in Ordem stays out of the test and is put back after the criterion, since the
    // WHERE lines have to come before it.
    SeparaClausulas(Trabalho, Ordem);
    bool Valido = true;
    try {
        int Linha = 0;
        for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next(), ++Linha) {
            TLinhaCriterio c{Q_Criterio->FieldByName("CONECTOR")->AsString(), Q_Criterio->FieldByName("CAMPO")->AsString(),
                             Q_Criterio->FieldByName("OPERADOR")->AsString(), Q_Criterio->FieldByName("VALOR1")->AsString(),
                             Q_Criterio->FieldByName("VALOR2")->AsString()};
            // The marker and WHERE go in once, before the first row. With no rows neither is
            // added, and the list is reopened without a criterion from this grid.
            if (Linha == 0) {
                Trabalho.Add(std::string(MarcadorWhere));
                Trabalho.Add("WHERE ");
            }
            // The first row is flagged because it has no earlier condition for its connector to
            // join.
            Trabalho.Add(MontaLinhaCriterio(c, Linha == 0, *MTable));
        }
        Valido = TestaCriterio(Trabalho, Linha > 0);
    } catch (const ECriterioInvalido&) {
        // A row that cannot be turned into SQL ends in the same message as a criterion the
        // database refuses.
        Valido = false;
    } catch (...) {
        ParametersValues.clear();
        throw;
    }

    if (Valido) {
        TStringList Nova;
        Nova.Assign(Trabalho);
        Nova.AddStrings(Ordem);
        try {
            // A criterion the test passes but the list cannot run (a pattern
            // too complex for the engine) leaves the list as it was.
            ReabreComNovoSQL(*MTable, [&] {
                MTable->SQL().Assign(Nova);
                // Comes after the SQL is assigned, because the new text rebuilds the parameter
                // list.
                AtribuiParametros(MTable);
            });
        } catch (...) {
            ParametersValues.clear();
            throw;
        }
        OK = true;
    } else {
        // The dialog is already closed here, but its rows stay in Q_Criterio, so the person can
        // correct them the next time it opens.
        MessageDlg("Erro no Critério de Seleção!", TMsgDlgType::mtError, mbOK);
    }
    ParametersValues.clear();
}
