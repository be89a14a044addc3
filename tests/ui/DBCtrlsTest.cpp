// Data-aware controls against an in-memory dataset: showing the current
// row, AutoEdit, writing back on exit and on post, read-only fields, check
// box and radio group values, lookup combo boxes, grids and navigators.
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;
using fake::TFakeDataSet;
using fake::TFakeDataSource;

namespace {

// Binds controls to two small in-memory tables and follows a value from gesture to control, to the
// dataset's edit buffer and, on Post, to the stored row. FindField shows the buffer while the
// dataset edits, whereas Stored shows the saved row, so a test can tell typed, written and posted
// apart. Changes also travel back: the dataset notifies its sources, and the bound controls read
// the field again. The datasets are declared before the form because the data sources it owns
// unregister from them when it is destroyed.
struct DBCtrlsTest : ::testing::Test {
    // Values in a row follow the order of the column definitions. The columns cover the cases
    // under test: an integer, a string of size 5, a flag stored as text, a read-only name and a
    // key into the second table.
    DBCtrlsTest()
        : products({{"CODIGO_PRODUTO", TFieldKind::fkInteger},
                    {"DESCRICAO_PRODUTO", TFieldKind::fkString, false, 5},
                    {"ATIVO"},
                    {"USUARIO", TFieldKind::fkString, true},
                    {"ID_TIPO_CONSERVACAO", TFieldKind::fkInteger}}),
          kinds({{"ID", TFieldKind::fkInteger}, {"DESCRICAO"}}) {
        products.AddRow({10, "CARNE", "1", "ANA", 2});
        // The null key gives the tests a row for which a lookup or check box has no value to show.
        products.AddRow({20, "OSSO", "0", "BIA", rtl::Null()});
        kinds.AddRow({1, "Resfriado"});
        kinds.AddRow({2, "Congelado"});
        form.reset(Create<TForm>(nullptr));
        form->SetDesignName("Form1");
        // The form owns both sources, so the raw pointers stay valid until the form goes or a test
        // frees one.
        source = new TFakeDataSource(form.get(), &products);
        kindSource = new TFakeDataSource(form.get(), &kinds);
    }
    // Serves controls bound to one field. The grid and the navigator take a source without a
    // field, so their tests wire them by hand.
    template <class T>
    T* Add(const std::string& name, const std::string& field) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(form.get());
        c->SetDataSource(source);
        c->SetDataField(field);
        return c;
    }
    TScriptedInteraction script;
    TFakeDataSet products;
    TFakeDataSet kinds;
    TOwned<TForm> form;
    TFakeDataSource* source;
    TFakeDataSource* kindSource;
};

}  // namespace

TEST_F(DBCtrlsTest, EditShowsTheRowEditsOnTypingAndWritesOnExit) {
    auto* code = Add<TDBEdit>("DBEdit1", "CODIGO_PRODUTO");
    auto* name = Add<TDBEdit>("DBEdit8", "DESCRICAO_PRODUTO");
    form->Show();
    EXPECT_EQ(code->Text(), "10");
    EXPECT_EQ(name->MaxLength(), 5);   // from the field's size
    // The first key switches the dataset to editing through AutoEdit; the text itself stays in the
    // control for now.
    Person::Type(name, "BOI");
    EXPECT_EQ(products.State(), TDataSetState::dsEdit);
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "CARNE");   // not written yet
    // Taking the focus away is what makes the edit write its text to the field.
    form->SetActiveControl(nullptr);
    EXPECT_EQ(products.FindField("DESCRICAO_PRODUTO")->Text(), "BOI");
    products.Post();
    products.Next();
    EXPECT_EQ(name->Text(), "OSSO");
    // Stored reads row 1 although row 2 is current by now.
    EXPECT_EQ(products.Stored(1, "DESCRICAO_PRODUTO").AsString(), "BOI");
}

// What a memo shows is announced to the front end as an edit's text is.
struct TTextWatch : IModelObserver {
    // Registers in the body, when watched_ and Announced already have their values, so an
    // announcement arriving at once finds them ready. The destructor removes the observer again,
    // which ties listening to the object's lifetime.
    explicit TTextWatch(TComponent* watched) : watched_(watched) { AddObserver(this); }
    ~TTextWatch() override { RemoveObserver(this); }
    // Announcements come in for other components and properties too; those that are not the
    // watched control's text are skipped.
    void PropertyChanged(TComponent& sender, std::string_view property) override {
        if (&sender == watched_ && property == "Text") ++Announced;
    }
    void StructureChanged(TComponent&, TComponent&, TStructureChange) override {}
    TComponent* watched_;
    int Announced = 0;
};

// Every data-aware text control takes typing alike: the text changes, the
// change is announced and runs OnChange, and the field follows on exit.
TEST_F(DBCtrlsTest, EditsAndMemosTakeTypingAlike) {
    // The table holds factories and not controls, because every pass builds its control on a form
    // of its own.
    const std::vector<std::pair<const char*, std::function<TCustomEdit*(TComponent*)>>> cases = {
        {"edit", [](TComponent* owner) -> TCustomEdit* { return new TDBEdit(owner); }},
        {"memo", [](TComponent* owner) -> TCustomEdit* { return new TDBMemo(owner); }},
    };
    for (const auto& [kind, make] : cases) {
        SCOPED_TRACE(kind);
        // Declared before the form, so that the data source the form owns can still unregister
        // from it on destruction.
        TFakeDataSet notes({{"CODIGO", TFieldKind::fkInteger}, {"NOTA", TFieldKind::fkMemo}});
        notes.AddRow({10, rtl::Null()});
        TOwned<TForm> screen(Create<TForm>(nullptr));
        screen->SetDesignName("Form2");
        auto* notesSource = new TFakeDataSource(screen.get(), &notes);
        TCustomEdit* control = make(screen.get());
        // A second edit whose job is to receive the focus later, so that the control under test is
        // left.
        auto* code = new TDBEdit(screen.get());
        for (TCustomEdit* c : {control, static_cast<TCustomEdit*>(code)}) c->SetParent(screen.get());
        code->SetDataSource(notesSource);
        code->SetDataField("CODIGO");
        // The data settings are made through the concrete type. The other branch casts without
        // checking and relies on the table having just these two kinds; a third kind needs a
        // branch of its own.
        if (auto* memo = dynamic_cast<TDBMemo*>(control)) {
            memo->SetDataSource(notesSource);
            memo->SetDataField("NOTA");
        } else {
            static_cast<TDBEdit*>(control)->SetDataSource(notesSource);
            static_cast<TDBEdit*>(control)->SetDataField("NOTA");
        }
        int changes = 0;
        control->OnChange = [&](TObject*) { ++changes; };
        screen->Show();
        // Created after Show, so announcements from loading the row are not counted, and destroyed
        // before the form that owns the control.
        TTextWatch watch(control);
        Person::Type(control, "FRIO");
        EXPECT_EQ(control->Text(), "FRIO");
        EXPECT_EQ(changes, 4);
        // OnChange runs exactly once per letter of "FRIO", while the front end may be told more
        // often, so this is a lower bound.
        EXPECT_GE(watch.Announced, 4);
        EXPECT_EQ(notes.State(), TDataSetState::dsEdit);
        Person::Focus(code);
        EXPECT_EQ(notes.FindField("NOTA")->Text(), "FRIO");
        notes.Post();
        EXPECT_EQ(notes.Stored(1, "NOTA").AsString(), "FRIO");
    }
}

TEST_F(DBCtrlsTest, PostWritesTheTextStillBeingTyped) {
    auto* name = Add<TDBEdit>("DBEdit8", "DESCRICAO_PRODUTO");
    form->Show();
    Person::Type(name, "PELE");
    products.Post();   // the controls write what is typed before the row is saved
    // The focus never left the edit. Post asks the controls for their text before it copies the
    // buffer into the row.
    EXPECT_EQ(products.Stored(1, "DESCRICAO_PRODUTO").AsString(), "PELE");
}

// Typing nothing over a field's text clears it, as a person selecting the
// text and pressing Backspace does; a read-only field keeps its text.
TEST_F(DBCtrlsTest, TypingNothingClearsTheField) {
    auto* name = Add<TDBEdit>("DBEdit8", "DESCRICAO_PRODUTO");
    auto* user = Add<TDBEdit>("DBEdit2", "USUARIO");
    form->Show();
    // The read-only column refuses the clearing as well, so the text stays.
    Person::Type(user, "");
    EXPECT_EQ(user->Text(), "ANA");
    Person::Type(name, "");
    EXPECT_EQ(name->Text(), "");
    // Clearing counts as an edit even though no character was typed.
    EXPECT_EQ(products.State(), TDataSetState::dsEdit);
    products.Post();
    EXPECT_TRUE(rtl::VarIsNull(products.Stored(1, "DESCRICAO_PRODUTO")));   // an empty text is null
}

TEST_F(DBCtrlsTest, ReadOnlyFieldsAndAutoEditOffRefuseTyping) {
    auto* user = Add<TDBEdit>("DBEdit2", "USUARIO");
    auto* name = Add<TDBEdit>("DBEdit8", "DESCRICAO_PRODUTO");
    form->Show();
    Person::Type(user, "X");
    EXPECT_EQ(user->Text(), "ANA");
    source->SetAutoEdit(false);
    Person::Type(name, "X");
    EXPECT_EQ(name->Text(), "CARNE");
    // Covers both refusals above: neither the read-only column nor the source without AutoEdit let
    // a key start an edit.
    EXPECT_EQ(products.State(), TDataSetState::dsBrowse);
    products.Edit();   // an editing dataset takes the keys without AutoEdit
    Person::Type(name, "Y");
    EXPECT_EQ(name->Text(), "Y");
}

TEST_F(DBCtrlsTest, ABadValueKeepsTheFocusInTheEditAndReachesTheHandler) {
    auto* code = Add<TDBEdit>("DBEdit1", "CODIGO_PRODUTO");
    auto* name = Add<TDBEdit>("DBEdit8", "DESCRICAO_PRODUTO");
    form->Show();
    Person::Type(code, "1x");
    // Announced before the focus moves, because the message comes up while the edit is being left.
    script.Expect("not a valid integer");
    // Leaving the edit tries to convert "1x" to an integer. The conversion fails, so the focus
    // must not arrive at the other edit.
    Person::Focus(name);
    EXPECT_EQ(form->ActiveControl(), code);
    // The whole bad text is selected, so the next typing replaces it.
    EXPECT_EQ(code->SelText(), "1x");
}

TEST_F(DBCtrlsTest, CheckBoxAndRadioGroupMapStoredValues) {
    auto* active = Add<TDBCheckBox>("DBCheckBox1", "ATIVO");
    auto* group = Add<TDBRadioGroup>("RadioGroup1", "ATIVO");
    group->Items().SetCommaText("Sim,Não");
    // Values pair with Items by position: "Sim" stores "1" and "Não" stores "0".
    group->Values().SetCommaText("1,0");
    form->Show();
    EXPECT_TRUE(active->Checked());
    EXPECT_EQ(group->ItemIndex(), 0);
    // A click writes to the field at once, without waiting for the focus to leave. The field's
    // change notification then moves the radio group bound to the same column.
    Person::Click(active);
    EXPECT_EQ(products.FindField("ATIVO")->Text(), "0");
    EXPECT_EQ(group->ItemIndex(), 1);   // follows the field
    Person::Select(group, 0);
    EXPECT_EQ(products.FindField("ATIVO")->Text(), "1");
    EXPECT_TRUE(active->Checked());
    // Setting a field directly requires an editing dataset; the clicks above have started the
    // edit. "S" is neither the checked nor the unchecked value, so the box turns gray.
    products.FindField("ATIVO")->SetValue("S");
    EXPECT_EQ(active->State(), TCheckBoxState::cbGrayed);
    // Several stored values may count as checked, separated by ";". The box compares the current
    // "S" again as soon as the list changes.
    active->SetValueChecked("S;1");
    EXPECT_TRUE(active->Checked());
}

// A box over a null column shows no value: the person's first click
// checks it and stores the checked value; a box that offers the grayed
// state keeps it as one of its states.
TEST_F(DBCtrlsTest, AClickOnACheckBoxOverANullColumnChecksIt) {
    auto* box = Add<TDBCheckBox>("DBCheckBox1", "ID_TIPO_CONSERVACAO");
    form->Show();
    products.Next();  // the row whose column is null
    EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed);
    Person::Click(box);
    EXPECT_EQ(box->State(), TCheckBoxState::cbChecked);
    EXPECT_EQ(products.FindField("ID_TIPO_CONSERVACAO")->Text(), "1");
    // Without AllowGrayed, clicks alternate between checked and unchecked and never return to
    // gray.
    Person::Click(box);
    EXPECT_EQ(box->State(), TCheckBoxState::cbUnchecked);
    EXPECT_EQ(products.FindField("ID_TIPO_CONSERVACAO")->Text(), "0");

    box->SetAllowGrayed(true);
    products.FindField("ID_TIPO_CONSERVACAO")->SetValue(rtl::Null());
    EXPECT_EQ(box->State(), TCheckBoxState::cbGrayed);
    // With AllowGrayed, gray is a regular state whose successor is unchecked, so the same null
    // column now gives "0" where the first click above gave "1".
    Person::Click(box);
    EXPECT_EQ(box->State(), TCheckBoxState::cbUnchecked);
    EXPECT_EQ(products.FindField("ID_TIPO_CONSERVACAO")->Text(), "0");
}

TEST_F(DBCtrlsTest, LookupShowsTheListTextOfTheKeyAndWritesTheChoice) {
    auto* lookup = Add<TDBLookupComboBox>("DBLookupComboBox1", "ID_TIPO_CONSERVACAO");
    // The bound field holds a key, KeyField names the list column it is matched with, and
    // ListField names the column shown. Key 2 therefore shows "Congelado".
    lookup->SetListSource(kindSource);
    lookup->SetKeyField("ID");
    lookup->SetListField("DESCRICAO");
    form->Show();
    EXPECT_EQ(lookup->Text(), "Congelado");
    products.Next();
    EXPECT_EQ(lookup->Text(), "");
    Person::Select(lookup, "Resfriado");
    // The key of the chosen row is written, not its text.
    EXPECT_EQ(products.FindField("ID_TIPO_CONSERVACAO")->Value().AsInteger(), 1);
    lookup->SetKeyValue(2);   // by code: shown, not written
    EXPECT_EQ(lookup->Text(), "Congelado");
    EXPECT_EQ(products.FindField("ID_TIPO_CONSERVACAO")->Value().AsInteger(), 1);
}

TEST_F(DBCtrlsTest, LookupMovesTheListToTheRowOfItsKey) {
    auto* lookup = Add<TDBLookupComboBox>("DBLookupComboBox1", "ID_TIPO_CONSERVACAO");
    lookup->SetListSource(kindSource);
    lookup->SetKeyField("ID");
    lookup->SetListField("DESCRICAO");
    form->Show();
    // Read from the bound field: the list follows.
    EXPECT_EQ(kinds.RecNo(), 2);
    // Chosen by the person.
    Person::Select(lookup, "Resfriado");
    EXPECT_EQ(kinds.RecNo(), 1);
    EXPECT_EQ(kinds.FindField("DESCRICAO")->Value().AsString(), "Resfriado");
    // Saves key 1 in the first row; the return to that row further down depends on it.
    products.Post();
    // Set by code.
    lookup->SetKeyValue(2);
    EXPECT_EQ(kinds.RecNo(), 2);
    // A key not in the list, or none, leaves the list where it is.
    lookup->SetKeyValue(9);
    // Key 9 matches no row, so the list keeps the position that key 2 gave it.
    EXPECT_EQ(kinds.RecNo(), 2);
    products.Next();   // ID_TIPO_CONSERVACAO null
    EXPECT_EQ(kinds.RecNo(), 2);
    // The row with the chosen key again; reopened, the list goes back to it.
    products.Prior();
    // The key set by code was never written, so the stored 1 is read again and moves the list.
    EXPECT_EQ(kinds.RecNo(), 1);
    // Moves the list away from its key first. The fake keeps its record number across Close and
    // Open, so only the lookup can bring it back to 1.
    kinds.Last();
    kinds.Close();
    kinds.Open();
    EXPECT_EQ(kinds.RecNo(), 1);
}

TEST_F(DBCtrlsTest, GridShowsRowsMovesColumnsAndEditsCells) {
    auto* grid = new TDBGrid(form.get());
    grid->SetName("DBGrid1");
    grid->SetParent(form.get());
    grid->SetDataSource(source);
    EXPECT_EQ(grid->Columns().Count(), 5);   // one per field without own columns
    // The first column added by hand replaces the automatic ones, so two additions leave 2 columns
    // and not 7.
    TColumn* column = grid->Columns().Add();
    column->SetFieldName("DESCRICAO_PRODUTO");
    grid->Columns().Add()->SetFieldName("CODIGO_PRODUTO");
    ASSERT_EQ(grid->Columns().Count(), 2);
    // Rows count from 1 like record numbers, columns from 0. Row 2 can be read while record 1 is
    // current.
    EXPECT_EQ(grid->CellText(2, 0), "OSSO");
    int exits = 0;
    grid->OnColExit = [&](TObject*) { ++exits; };
    std::string clicked;
    grid->OnTitleClick = [&](TColumn* c) { clicked = c->FieldName(); };
    form->Show();
    // Changes row and column together: the dataset moves to record 2, and leaving column 0 runs
    // OnColExit once.
    Person::SelectCell(grid, 2, 1);
    EXPECT_EQ(products.RecNo(), 2);
    EXPECT_EQ(exits, 1);
    Person::TitleClick(grid, 0);
    EXPECT_EQ(clicked, "DESCRICAO_PRODUTO");
    // Clicking a title did not move the selected cell, so the text still goes to the code column
    // of record 2.
    Person::TypeCell(grid, "25");
    EXPECT_EQ(products.FindField("CODIGO_PRODUTO")->Value().AsInteger(), 25);
    grid->SetReadOnly(true);
    Person::TypeCell(grid, "26");
    EXPECT_EQ(products.FindField("CODIGO_PRODUTO")->Value().AsInteger(), 25);
}

TEST_F(DBCtrlsTest, NavigatorButtonsFollowPositionAndState) {
    auto* nav = new TDBNavigator(form.get());
    nav->SetName("DBNavigator1");
    nav->SetParent(form.get());
    nav->SetDataSource(source);
    form->Show();
    // On record 1 of 2 while browsing there is nothing before, something after and nothing to
    // post.
    EXPECT_FALSE(nav->ButtonEnabled(TNavigateBtn::nbPrior));
    EXPECT_TRUE(nav->ButtonEnabled(TNavigateBtn::nbNext));
    EXPECT_FALSE(nav->ButtonEnabled(TNavigateBtn::nbPost));
    Person::Navigate(nav, TNavigateBtn::nbLast);
    EXPECT_EQ(products.RecNo(), 2);
    Person::Navigate(nav, TNavigateBtn::nbEdit);
    EXPECT_TRUE(nav->ButtonEnabled(TNavigateBtn::nbPost));
    // Ends the edit, so the deletion starts from browsing with no pending row to save.
    Person::Navigate(nav, TNavigateBtn::nbCancel);
    // The answer must be lined up before the button is pressed, because the question appears
    // during the gesture. Cancel keeps both rows.
    script.Answer(mrCancel, "Delete record?");
    Person::Navigate(nav, TNavigateBtn::nbDelete);
    EXPECT_EQ(products.RecordCount(), 2);
}

TEST_F(DBCtrlsTest, FreeingTheDataSourceLeavesTheControlsEmpty) {
    auto* name = Add<TDBEdit>("DBEdit8", "DESCRICAO_PRODUTO");
    EXPECT_EQ(name->Text(), "CARNE");
    // Destroying the source detaches its links, so the edit drops its pointer and its text. The
    // fixture's source pointer is not used after this.
    source->Free();
    EXPECT_EQ(name->DataSource(), nullptr);
    EXPECT_EQ(name->Text(), "");
}
