// The pack's stand-alone editors on a form: data-aware radio groups with
// item values, per-item enabled and read-only, combo and lookup combo
// events, spin edits stepping within their range, date edits, check boxes
// with stored values, and the edit properties' conversions.
#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/cxEditors.h"
#include "tests/ui/FakeDataSet.h"

using namespace ui;
using fake::TFakeDataSet;
using fake::TFakeDataSource;

namespace {

// Every editor test starts from this form with two in-memory datasets: `item` holds the record
// being edited and `kinds` the list that the lookup combo reads. A test adds its controls with
// Add, shows the form, then acts through Person and checks both the control and the dataset.
struct CxEditorsTest : ::testing::Test {
    CxEditorsTest()
        : item({{"ESPECIE"}, {"DIAS_VALIDADE", TFieldKind::fkInteger}, {"ID_TIPO", TFieldKind::fkInteger}}),
          kinds({{"ID", TFieldKind::fkInteger}, {"DESCRICAO"}}) {
        // The tests count on the first row being current when they start: species E, 30 days, kind
        // 1. Moving to the next row gives M, which is the third item of the radio group.
        item.AddRow({"E", 30, 1});
        item.AddRow({"M", 10, 2});
        kinds.AddRow({1, "Resfriado"});
        kinds.AddRow({2, "Congelado"});
        form.reset(Create<TForm>(nullptr));
        form->SetDesignName("F_Item");
        source = new TFakeDataSource(form.get(), &item);
        kindSource = new TFakeDataSource(form.get(), &kinds);
        other = Add<TEdit>("Edit1");
    }
    // The form is both owner and parent of the new control, so the returned pointer must not be
    // deleted by the test and is good only while the form lives.
    template <class T>
    T* Add(const std::string& name) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(form.get());
        return c;
    }
    // "Espécie": Embalagem = E, Outros Insumos = I, Matéria-Prima = M.
    TcxDBRadioGroup* Especie() {
        // Each item has a caption and a separate stored value. The field holds the letter and the
        // group shows the caption, with indexes 0, 1 and 2 in the order added here. No row holds
        // I, so finding it in the field later means that the test wrote it.
        auto* g = Add<TcxDBRadioGroup>("rdgEspecie");
        g->Properties().Items().Add("Embalagem", "E");
        g->Properties().Items().Add("Outros Insumos", "I");
        g->Properties().Items().Add("Matéria-Prima", "M");
        g->DataBinding().SetDataSource(source);
        g->DataBinding().SetDataField("ESPECIE");
        return g;
    }
    TScriptedInteraction script;
    TFakeDataSet item, kinds;
    // Declared after the script and the datasets, so it is destroyed before them. The data sources
    // on the form point at those datasets and must not outlive them.
    TOwned<TForm> form;
    TFakeDataSource *source, *kindSource;
    // A second control to move the focus to, since typed text is taken over when an editor loses
    // the focus.
    TEdit* other;
};

}  // namespace

TEST_F(CxEditorsTest, DataAwareRadioGroupShowsAndWritesItemValues) {
    TcxDBRadioGroup* g = Especie();
    std::vector<std::string> changes, edits;
    // Both handlers are connected before Show and note the value at the moment of the event. The
    // exact lists checked below therefore also prove that showing the form raises neither of them.
    g->Properties().OnChange = [&](TObject*) { changes.push_back(rtl::VarToStr(g->EditValue())); };
    g->Properties().OnEditValueChanged = [&](TObject*) { edits.push_back(rtl::VarToStr(g->EditValue())); };
    form->Show();
    EXPECT_EQ(g->ItemIndex(), 0);
    EXPECT_EQ(rtl::VarToStr(g->EditValue()), "E");
    EXPECT_EQ(g->Items()[2], "Matéria-Prima");

    // The dataset moving changes the shown item: OnChange, not OnEditValueChanged.
    item.Next();
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_EQ(changes, (std::vector<std::string>{"M"}));
    EXPECT_TRUE(edits.empty());

    // The person's choice writes the value through the dataset.
    Person::Select(g, 1);
    // The choice puts the dataset into edit state and leaves it there; nothing is posted by the
    // radio group itself.
    EXPECT_EQ(item.State(), TDataSetState::dsEdit);
    EXPECT_EQ(item.FindField("ESPECIE")->Text(), "I");
    EXPECT_EQ(edits, (std::vector<std::string>{"I"}));

    // Code choosing an item writes the field as the person would.
    g->SetEditValue(rtl::Variant("E"));
    EXPECT_EQ(item.FindField("ESPECIE")->Text(), "E");
    EXPECT_EQ(edits.back(), "E");

    // A disabled item cannot be chosen; a read-only group does not change.
    g->Properties().Items()[2].SetEnabled(false);
    EXPECT_FALSE(g->ItemEnabled(2));
    // The two refusals differ. Choosing a disabled item is a gesture that fails with an exception,
    // while choosing an enabled item in a read-only group goes through quietly and leaves the
    // field at E.
    EXPECT_THROW(Person::Select(g, 2), EGestureError);
    g->Properties().SetReadOnly(true);
    Person::Select(g, 1);
    EXPECT_EQ(item.FindField("ESPECIE")->Text(), "E");
    // Changing an item's caption keeps the chosen item.
    g->Properties().Items()[0].SetCaption("Embalagens");
    EXPECT_EQ(g->ItemIndex(), 0);
    EXPECT_EQ(g->Items()[0], "Embalagens");
}

TEST_F(CxEditorsTest, PlainRadioGroupGivesItsItemValue) {
    auto* g = Add<TcxRadioGroup>("grbQntdSercundaria");
    g->Properties().Items().Add("Peso", "1");
    g->Properties().Items().Add("Quantidade", "2");
    g->Properties().SetColumns(2);
    int edits = 0;
    g->Properties().OnEditValueChanged = [&](TObject*) { ++edits; };
    form->Show();
    // With no field behind it and nothing chosen, the group has a null value, not that of its
    // first item.
    EXPECT_TRUE(g->EditValue().IsNull());
    Person::Select(g, 1);
    EXPECT_EQ(rtl::VarToStr(g->EditValue()), "2");
    EXPECT_EQ(g->Columns(), 2);
    g->SetEditValue(rtl::Variant("1"));
    EXPECT_EQ(g->ItemIndex(), 0);
    // One event for the person's choice of 2 and one for the value 1 set by code: both paths raise
    // OnEditValueChanged.
    EXPECT_EQ(edits, 2);
    // DisplayText works from the value passed in, not from the current choice. The group stands at
    // 1 here, yet 2 still gives its own caption.
    EXPECT_EQ(g->Properties().DisplayText(rtl::Variant("2"), {}), "Quantidade");
}

TEST_F(CxEditorsTest, ComboAndLookupComboRunTheirPopupAndCloseUpEvents) {
    auto* combo = Add<TcxComboBox>("cmbSituacao");
    combo->Properties().SetDropDownListStyle(TcxDropDownListStyle::lsFixedList);
    combo->Properties().Items().Add("Todos");
    combo->Properties().Items().Add("Bloqueados");
    combo->Properties().Items().Add("Desbloqueados");
    // Set before the handlers are connected, so this first choice leaves no entry in the event
    // list.
    combo->SetItemIndex(0);
    // Both combos write into this one list, so the comparison below checks the order of events
    // within each control and also that one control's choice does not set off the other's
    // handlers.
    std::vector<std::string> events;
    combo->Properties().OnInitPopup = [&](TObject*) { events.push_back("popup"); };
    combo->Properties().OnCloseUp = [&](TObject*) { events.push_back("closeup " + combo->Text()); };
    combo->Properties().OnChange = [&](TObject*) { events.push_back("change"); };

    auto* lookup = Add<TcxDBLookupComboBox>("DBLookupComboBox1");
    lookup->DataBinding().SetDataSource(source);
    lookup->DataBinding().SetDataField("ID_TIPO");
    lookup->Properties().SetListSource(kindSource);
    lookup->Properties().SetKeyFieldNames("ID");
    lookup->Properties().SetListFieldNames("ID;DESCRICAO");
    // The index counts from 0 within the list field names, so 1 picks DESCRICAO as the text shown.
    // The row's ID_TIPO of 1 is looked up in ID and gives Resfriado.
    lookup->Properties().SetListFieldIndex(1);
    lookup->Properties().OnInitPopup = [&](TObject*) { events.push_back("lookup popup"); };
    lookup->Properties().OnCloseUp = [&](TObject*) {
        // Reading the field here, not the control, checks the order: the new key 2 must already be
        // in the dataset when OnCloseUp runs.
        events.push_back("lookup closeup " + rtl::VarToStr(item.FindField("ID_TIPO")->Value()));
    };
    form->Show();
    EXPECT_EQ(combo->Style(), TComboBoxStyle::csDropDownList);
    EXPECT_EQ(lookup->Text(), "Resfriado");

    Person::Select(combo, "Bloqueados");
    Person::Select(lookup, "Congelado");
    // The combo's change comes between its popup and its close-up, so a close-up handler already
    // sees the new text. The lookup has no OnChange handler, hence no change entry for it.
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "change", "closeup Bloqueados", "lookup popup",
                                                "lookup closeup 2"}));
    EXPECT_EQ(rtl::VarToStr(lookup->EditValue()), "2");
    // Read-only: the person's choice changes nothing.
    combo->Properties().SetReadOnly(true);
    Person::Select(combo, "Todos");
    EXPECT_EQ(combo->Text(), "Bloqueados");
}

TEST_F(CxEditorsTest, SpinEditsStepAndKeepTheirRange) {
    auto* spin = Add<TcxSpinEdit>("cxSpinEdit1");
    spin->Properties().SetMinValue(1);
    spin->Properties().SetMaxValue(12);
    form->Show();
    Person::Type(spin, "5");
    Person::PressKey(spin, VK_UP);
    // The arrow key steps the text just typed, 5, without waiting for the focus to leave.
    EXPECT_EQ(spin->Text(), "6");
    Person::PressKey(spin, VK_PRIOR);   // by LargeIncrement, within the range
    EXPECT_EQ(spin->Text(), "12");
    // Typing may pass the limit for a while; the range is applied when the focus leaves, and 50
    // becomes 12.
    Person::Type(spin, "50");
    Person::Focus(other);
    EXPECT_EQ(spin->Value(), 12);
    EXPECT_EQ(spin->Text(), "12");
    Person::Type(spin, "7x");   // the letter is refused
    // Typing replaces the old text, so 12 becomes 7 and not 127. The single beep belongs to the
    // letter: stepping and typing beyond the range were corrected without one.
    EXPECT_EQ(spin->Text(), "7");
    EXPECT_EQ(script.Beeps(), 1);

    auto* days = Add<TcxDBSpinEdit>("cxDBSpinEdit1");
    days->DataBinding().SetDataSource(source);
    days->DataBinding().SetDataField("DIAS_VALIDADE");
    days->Properties().SetMinValue(0);
    days->Properties().SetMaxValue(365);
    // The form is already showing when this editor is added and bound, and it takes up the current
    // row's value at once.
    EXPECT_EQ(days->Text(), "30");
    // The step puts the dataset into edit state straight away. The field is read after the focus
    // has left: 30 - 1 = 29.
    Person::PressKey(days, VK_DOWN);
    EXPECT_EQ(item.State(), TDataSetState::dsEdit);
    Person::Focus(other);
    EXPECT_EQ(item.FindField("DIAS_VALIDADE")->Value().AsInteger(), 29);
    Person::Type(days, "400");
    Person::Focus(other);
    // The limit is applied before the value reaches the field, so the dataset gets 365 and never
    // sees 400 as its final value.
    EXPECT_EQ(item.FindField("DIAS_VALIDADE")->Value().AsInteger(), 365);
}

TEST_F(CxEditorsTest, DateEditTakesTypedOrChosenDatesAndRefusesOthers) {
    auto* date = Add<TcxDateEdit>("dedtDataInicial");
    int changes = 0;
    date->Properties().OnEditValueChanged = [&](TObject*) { ++changes; };
    form->Show();
    EXPECT_TRUE(date->EditValue().IsNull());
    // An empty date edit has a null value, while Date, which must return some date, gives the
    // NullDate constant. Code that reads Date has to compare with it.
    EXPECT_EQ(date->Date(), TcxDateEdit::NullDate);
    Person::Type(date, "5/3/2024");
    Person::Focus(other);
    // Text is read day first, so 5/3/2024 is 5 March and not 3 May. On leaving, the text is
    // rewritten with two-digit day and month.
    EXPECT_EQ(date->Date(), rtl::EncodeDate(2024, 3, 5));
    EXPECT_EQ(date->Text(), "05/03/2024");
    Person::ChooseDate(date, rtl::EncodeDateTime(2024, 4, 1, 10, 30, 0, 0));
    EXPECT_EQ(date->Date(), rtl::EncodeDate(2024, 4, 1));   // the time is dropped
    // One change for the typed date and one for the chosen date; rewriting the text as 05/03/2024
    // does not count as another.
    EXPECT_EQ(changes, 2);
    // Text that is no date: the error reaches the application and the focus stays.
    script.AnswerUnscriptedWithDefault(true);
    Person::Type(date, "31/02/2024");
    Person::Focus(other);
    EXPECT_EQ(form->ActiveControl(), date);
    EXPECT_EQ(script.Dialogs().size(), 1u);
    Person::Type(date, "\b");   // the text cleared is no date
    Person::Focus(other);
    EXPECT_TRUE(date->EditValue().IsNull());
}

TEST_F(CxEditorsTest, CheckBoxGivesItsStoredValues) {
    auto* box = Add<TcxCheckBox>("chkAtivos");
    box->Properties().SetValueChecked("S");
    box->Properties().SetValueUnchecked("N");
    int edits = 0;
    box->Properties().OnEditValueChanged = [&](TObject*) { ++edits; };
    form->Show();
    // An untouched box already gives its unchecked value, not null, unlike the radio group with
    // nothing chosen.
    EXPECT_EQ(rtl::VarToStr(box->EditValue()), "N");
    Person::Check(box, true);
    EXPECT_EQ(rtl::VarToStr(box->EditValue()), "S");
    box->SetEditValue(rtl::Variant("N"));
    EXPECT_FALSE(box->Checked());
    // Ticking by the person and setting N by code raise the event once each.
    EXPECT_EQ(edits, 2);
    box->Properties().SetReadOnly(true);
    // The box is clear at this point, so a click that got through the read-only setting would show
    // as a tick.
    Person::Click(box);
    EXPECT_FALSE(box->Checked());
}

TEST(CxEditProperties, ConvertTypedTextByKind) {
    // One row of the table: the properties object, the typed text, the kind of field it is meant
    // for and the result expected. The row owns its properties through a unique_ptr, so rows can
    // be moved but not copied.
    struct Case {
        std::unique_ptr<TcxCustomEditProperties> Properties;
        std::string Text;
        TFieldKind Kind;
        std::string Stored;   // VarToStr of the value, or "error"
    };
    // The three objects that need settings are prepared first, because moving them into the table
    // leaves these variables null.
    auto spin = std::make_unique<TcxSpinEditProperties>();
    spin->SetMinValue(0);
    spin->SetMaxValue(10);
    auto combo = std::make_unique<TcxComboBoxProperties>();
    combo->Items().Add("A");
    combo->SetDropDownListStyle(TcxDropDownListStyle::lsFixedList);
    auto text = std::make_unique<TcxTextEditProperties>();
    text->SetCharCase(TEditCharCase::ecUpperCase);
    text->SetMaxLength(3);
    std::vector<Case> cases;
    // A number beyond the range is not an error: 12 is brought down to the maximum of 10.
    cases.push_back({std::move(spin), "12", TFieldKind::fkInteger, "10"});
    cases.push_back({CreateEditProperties("TcxSpinEditProperties"), "x", TFieldKind::fkInteger, "error"});
    // A fixed list takes only its own items, and B is not among them.
    cases.push_back({std::move(combo), "B", TFieldKind::fkString, "error"});
    // Upper case and the limit of three characters both apply: carne becomes CARNE, then CAR.
    cases.push_back({std::move(text), "carne", TFieldKind::fkString, "CAR"});
    // The point groups thousands and the comma marks decimals. 1234.567 is rounded to two places,
    // and VarToStr writes it without grouping as 1234,57.
    cases.push_back({CreateEditProperties("TcxCurrencyEditProperties"), "1.234,567", TFieldKind::fkCurrency, "1234,57"});
    cases.push_back({CreateEditProperties("TcxDateEditProperties"), "01/02/2024", TFieldKind::fkDate, "01/02/2024"});
    // The kind of field decides the type of the result, so a ticked box gives the number 1 for an
    // integer field.
    cases.push_back({CreateEditProperties("TcxCheckBoxProperties"), "True", TFieldKind::fkInteger, "1"});
    cases.push_back({CreateEditProperties("TcxTextEditProperties"), "", TFieldKind::fkString, "null"});
    for (auto& c : cases) {
        // Names the properties class and the text in a failure message, since all rows share the
        // same checks.
        SCOPED_TRACE(c.Properties->ClassName() + " " + c.Text);
        if (c.Stored == "error") {
            EXPECT_THROW(c.Properties->ValueFromText(c.Text, c.Kind), rtl::EConvertError);
            continue;
        }
        rtl::Variant v = c.Properties->ValueFromText(c.Text, c.Kind);
        EXPECT_EQ(v.IsNull() ? "null" : rtl::VarToStr(v), c.Stored);
    }
    // An unknown class name raises an error, so a caller does not have to test the result for
    // null.
    EXPECT_THROW(CreateEditProperties("TcxNoSuchProperties"), rtl::EArgumentError);
    TcxCurrencyEditProperties money;
    // Display differs from the stored text above: thousands are grouped and the decimals filled up
    // to two, so -1234.5 shows as -1.234,50.
    EXPECT_EQ(money.DisplayText(rtl::Variant(-1234.5), {}), "-1.234,50");
}
