// Standard controls: typing rules, memos, check boxes, combo boxes, page
// and tab controls, shortcut texts and picture headers.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <utility>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"

using namespace ui;

namespace {

// Puts controls on a fresh form, drives them by the gestures a person would make or by plain
// setter calls, then checks text, state and event counts. Add builds a control owned by the form;
// counting handlers go on before the gestures they count, and the form is shown before the first
// gesture. This separates what a person's action triggers from what the same change in code
// triggers. The script, which counts beeps, is declared before the form and so outlives it. The
// last two tests use neither and call the shortcut and picture code directly.
struct ControlsTest : ::testing::Test {
    void SetUp() override {
        form.reset(Create<TForm>(nullptr));
        form->SetDesignName("Form1");
    }
    // The form is the owner even when another parent is given, so a button on a panel still
    // belongs to the form and tests never delete what they add. The parent decides just where the
    // control sits.
    template <class T>
    T* Add(const std::string& name, TWinControl* parent = nullptr) {
        auto* c = new T(form.get());
        c->SetName(name);
        c->SetParent(parent ? parent : form.get());
        return c;
    }
    TScriptedInteraction script;
    TOwned<TForm> form;
};

}  // namespace

TEST_F(ControlsTest, EditTypingFollowsMaxLengthCaseAndReadOnly) {
    auto* edit = Add<TEdit>("Edit1");
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetMaxLength(3);
    edit->SetCharCase(TEditCharCase::ecUpperCase);
    form->Show();
    // The limit counts characters, not UTF-8 bytes: "abç" is four bytes long but fits a limit of
    // 3, and only "d" is refused. Hence three changes and one beep.
    Person::Type(edit, "abçd");
    EXPECT_EQ(edit->Text(), "ABÇ");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(script.Beeps(), 1);   // the fourth character did not fit
    Person::PressKey(edit, VK_BACK);
    EXPECT_EQ(edit->Text(), "AB");
    edit->SetReadOnly(true);
    Person::Type(edit, "z");
    EXPECT_EQ(edit->Text(), "AB");
    // Three accepted letters and one Backspace make 4; the "z" refused by the read-only edit adds
    // nothing.
    EXPECT_EQ(changes, 4);
    edit->SetText("xy");   // code sets text: OnChange runs too, and the case rule holds
    EXPECT_EQ(edit->Text(), "XY");
    EXPECT_EQ(changes, 5);
}

// A character outside the Basic Multilingual Plane is typed whole, in an
// edit and in an editable combo: the two halves of its surrogate pair, one
// key each, make one character; Backspace takes both; a length limit
// counts its two units.
TEST_F(ControlsTest, CharactersOutsideTheBasicPlaneAreTypedWhole) {
    // UTF-8 bytes of one character. In UTF-16, 0x1F600 - 0x10000 = 0xF600; its upper ten bits are
    // 0x3D and its lower ten 0x200, which gives the pair D83D DE00 sent below as two keys.
    const std::string riso = "\xF0\x9F\x98\x80";  // U+1F600
    auto* edit = Add<TEdit>("Edit1");
    auto* combo = Add<TComboBox>("ComboBox1");
    form->Show();
    // The list's element type is spelled out because the two pointers have different types, from
    // which a bare braced list could not be deduced.
    for (TWinControl* c : std::initializer_list<TWinControl*>{edit, combo}) {
        SCOPED_TRACE(c->Name());
        Person::Type(c, "A" + riso + "B");
        EXPECT_EQ(c->Text(), "A" + riso + "B");
        // A keyboard's two keys, unit by unit.
        for (char16_t unit : {char16_t(0xD83D), char16_t(0xDE00)}) c->KeyPress(unit);
        EXPECT_EQ(c->Text(), "A" + riso + "B" + riso);
        Person::PressKey(c, VK_BACK);
        Person::PressKey(c, VK_BACK);
        // Two Backspaces took the last pair and the "B". Removing one unit or byte at a time would
        // leave a broken character here instead of a whole one.
        EXPECT_EQ(c->Text(), "A" + riso);
        Person::PressKey(c, VK_BACK);
        EXPECT_EQ(c->Text(), "A");
    }
    edit->SetMaxLength(2);
    // Typing replaces the old text. "A" uses one unit and the pair needs two more, 3 against a
    // limit of 2, so the pair is refused as a whole, with one beep and no stray half left behind.
    Person::Type(edit, "A" + riso);
    EXPECT_EQ(edit->Text(), "A");
    EXPECT_EQ(script.Beeps(), 1);
}

TEST_F(ControlsTest, MemoTakesEnterAsANewLineWhenItWantsReturns) {
    auto* memo = Add<TMemo>("Memo1");
    form->Show();
    // The "\n" in typed text stands for the Enter key, which starts the second line while the memo
    // wants returns, as it does by default.
    Person::Type(memo, "linha 1\nlinha 2");
    ASSERT_EQ(memo->Lines().Count(), 2);
    EXPECT_EQ(memo->Lines()[1], "linha 2");
    memo->Lines().Add("linha 3");
    EXPECT_EQ(memo->Text(), "linha 1\nlinha 2\nlinha 3");
    memo->SetWantReturns(false);
    Person::PressKey(form.get(), VK_RETURN);
    // Still the three lines from before: with WantReturns off, Enter adds no line to the memo.
    EXPECT_EQ(memo->Lines().Count(), 3);
}

// Alt and the letter a caption marks with "&" press that button, as a
// click does, wherever the focus is; a hidden or disabled button, an
// ampersand written "&&" and a letter no caption marks press nothing.
TEST_F(ControlsTest, AltAndTheMarkedLetterPressTheButton) {
    auto* bar = Add<TPanel>("Panel_ToolBar");
    auto* grava = Add<TSpeedButton>("B_Grava", bar);
    grava->SetCaption("&Grava");
    auto* ok = Add<TButton>("B_OK");
    ok->SetCaption("&OK");
    auto* exclui = Add<TSpeedButton>("B_Exclui", bar);
    exclui->SetCaption("&Exclui");
    exclui->SetVisible(false);
    auto* novo = Add<TSpeedButton>("B_Novo", bar);
    novo->SetCaption("&Novo");
    novo->SetEnabled(false);
    auto* pd = Add<TCheckBox>("ckbLayoutPD");
    pd->SetCaption("Layout P&&D");
    auto* fiscal = Add<TCheckBox>("ckbLayoutFiscal");
    fiscal->SetCaption("Layout &Fiscal");
    auto* edit = Add<TEdit>("Edit1");
    std::map<TControl*, int> clicks;
    // The handler captures its own control by value and the map by reference, so one lambda body
    // counts for five controls.
    for (TControl* c : std::initializer_list<TControl*>{grava, ok, exclui, novo, pd})
        c->OnClick = [&clicks, c](TObject*) { ++clicks[c]; };
    form->Show();
    // nullptr means no button may react: E belongs to the hidden button, N to the disabled one, D
    // follows an escaped ampersand, and Q is marked in no caption.
    const std::pair<Word, TControl*> cases[] = {{'G', grava}, {'O', ok},      {'E', nullptr},
                                                {'N', nullptr}, {'D', nullptr}, {'Q', nullptr}};
    for (auto [key, pressed] : cases) {
        SCOPED_TRACE(std::string(1, static_cast<char>(key)));
        clicks.clear();
        Person::PressKey(edit, key, ssAlt);
        // Looking up a control that was not clicked inserts a zero, so the comparison also catches
        // a wrong button being pressed.
        for (TControl* c : std::initializer_list<TControl*>{grava, ok, exclui, novo, pd})
            EXPECT_EQ(clicks[c], c == pressed ? 1 : 0) << c->Name();
        // The key is sent to the edit, but with Alt held it must not be typed there.
        EXPECT_EQ(edit->Text(), "");
    }
    // This box has no counting handler; its state shows that the shortcut toggled it just as a
    // click would.
    Person::PressKey(edit, 'F', ssAlt);
    EXPECT_TRUE(fiscal->Checked());
}

TEST_F(ControlsTest, CheckBoxClickRunsOnCodeChangesAsOnClicks) {
    auto* box = Add<TCheckBox>("CheckBox1");
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    box->SetChecked(true);
    Person::Click(box);
    Person::Check(box, false);   // already unchecked: nothing
    EXPECT_FALSE(box->Checked());
    // One run for SetChecked(true), one for the click that unchecks the box.
    EXPECT_EQ(clicks, 2);
    auto* r1 = Add<TRadioButton>("R1");
    auto* r2 = Add<TRadioButton>("R2");
    r1->SetChecked(true);
    // Both buttons have the form as parent and so form one group: checking the second clears the
    // first.
    Person::Click(r2);
    EXPECT_FALSE(r1->Checked());
    EXPECT_TRUE(r2->Checked());
}

TEST_F(ControlsTest, ComboChangeRunsForThePersonNotForCode) {
    auto* combo = Add<TComboBox>("ComboBox2");
    combo->Items().SetCommaText("Contendo,Iniciado,Finalizado");
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    // Indexes start at 0, so 1 is "Iniciado". The text follows, but OnChange stays silent because
    // code made the choice.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Iniciado");
    EXPECT_EQ(changes, 0);
    form->Show();
    Person::Select(combo, "Finalizado");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
    combo->SetStyle(TComboBoxStyle::csDropDownList);
    // In the drop-down list style the text has to be one of the items. An unknown one is not kept:
    // the selection is cleared to -1 and the text becomes empty.
    combo->SetText("nada");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
}

TEST_F(ControlsTest, RadioGroupItemsCanBeDisabledOneByOne) {
    auto* group = Add<TRadioGroup>("RadioGroup1");
    group->Items().SetCommaText("X,Y,Z");
    group->SetItemEnabled(1, false);
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    EXPECT_THROW(Person::Select(group, 1), EGestureError);
    Person::Select(group, 2);
    EXPECT_EQ(group->ItemIndex(), 2);
    // The refused choice of item 1 ran no OnClick, so only the choice of item 2 is counted.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, PageChangeRunsOnlyForTheTabThePersonPicks) {
    auto* pages = Add<TPageControl>("PageControl1");
    // Sheets are built by hand instead of through Add because SetPageControl is what places them
    // on the page control. The first one attached is the active page when the form is shown.
    auto* tab1 = new TTabSheet(form.get());
    tab1->SetName("TabSheet1");
    tab1->SetPageControl(pages);
    auto* tab2 = new TTabSheet(form.get());
    tab2->SetName("TabSheet2");
    tab2->SetPageControl(pages);
    auto* edit = Add<TEdit>("Edit1", tab1);
    auto* edit2 = Add<TEdit>("Edit2", tab2);
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    form->Show();
    EXPECT_EQ(pages->ActivePage(), tab1);
    EXPECT_FALSE(edit2->CanFocus());   // on a hidden page
    // Focus is put on the first page on purpose, so that switching pages in code has to move it
    // away.
    edit->SetFocus();
    pages->SetActivePage(tab2);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(edit2->CanFocus());
    EXPECT_NE(form->ActiveControl(), edit);   // the focus left the hidden page
    bool allow = false;
    // The handler reads allow by reference, so changing the variable later turns the same handler
    // from a veto into a permission.
    pages->OnChanging = [&](TObject*, bool& a) { a = allow; };
    Person::SelectTab(pages, tab1);
    EXPECT_EQ(pages->ActivePage(), tab2);
    allow = true;
    Person::SelectTab(pages, tab1);
    EXPECT_EQ(pages->ActivePage(), tab1);
    // The switch by code and the vetoed pick count nothing; the permitted pick counts one.
    EXPECT_EQ(changes, 1);
    tab2->SetTabVisible(false);
    EXPECT_THROW(Person::SelectTab(pages, tab2), EGestureError);

    auto* tabs = Add<TTabControl>("TabControl");
    // The quotes keep the name with a space as one item, which gives three tabs, numbered 0 to 2.
    tabs->Tabs().SetCommaText("Aprovados,\"Aguardando Aprovação\",Reprovados");
    int tabChanges = 0;
    tabs->OnChange = [&](TObject*) { ++tabChanges; };
    tabs->SetTabIndex(2);
    EXPECT_EQ(tabChanges, 0);
    Person::SelectTab(tabs, 1);
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(tabChanges, 1);
}

TEST(ShortCutTest, TextsNameTheKeysTheMenusUse) {
    const struct {
        const char* Text;
        Word Key;
        TShiftState Shift;
    } cases[] = {{"Ins", VK_INSERT, 0},          {"Alt+Enter", VK_RETURN, ssAlt}, {"Ctrl+Del", VK_DELETE, ssCtrl},
                 {"Ctrl+F", 'F', ssCtrl},         {"Ctrl+P", 'P', ssCtrl},         {"Esc", VK_ESCAPE, 0},
                 {"Alt+F4", VK_F4, ssAlt},        {"F3", VK_F3, 0},                {"Enter", VK_RETURN, 0},
                 {"Ctrl+Tab", VK_TAB, ssCtrl},    {"Shift+Ctrl+S", 'S', ssShift | ssCtrl}};
    // Each row is checked in both directions, so its text must be exactly the form ShortCutToText
    // writes, including the order "Shift+Ctrl" and not "Ctrl+Shift".
    for (const auto& c : cases) {
        TShortCut sc = ShortCut(c.Key, c.Shift);
        EXPECT_EQ(TextToShortCut(c.Text), sc) << c.Text;
        EXPECT_EQ(ShortCutToText(sc), c.Text);
    }
    // An unknown key name makes the whole text yield 0; the valid "Ctrl" part does not survive on
    // its own.
    EXPECT_EQ(TextToShortCut("Ctrl+Nada"), 0);
}

TEST(PictureTest, HeadersGiveFormatAndSize) {
    // The length 24 is given because the literal contains zero bytes, at which a plain conversion
    // to std::string would stop. Width and height are big-endian: 0x0102 = 258 and 0x30 = 48.
    std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x02\0\0\0\x30", 24);
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    // BMP numbers are little-endian, so the low byte comes first. The height's sign gives only the
    // row order, and the reported height is 10.
    bmp[18] = 40;
    bmp[22] = static_cast<char>(0xF6);   // height -10 (top-down)
    bmp[23] = bmp[24] = bmp[25] = static_cast<char>(0xFF);
    // The segment after the start marker has to be skipped by its length to reach the frame
    // header, where the height (7) comes before the width (9).
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\x00\x07\x00\x09", 17);
    const struct {
        std::string Bytes;
        TPictureFormat Format;
        int Width, Height;
    } cases[] = {{png, TPictureFormat::pfPNG, 258, 48}, {bmp, TPictureFormat::pfBMP, 40, 10},
                 {jpeg, TPictureFormat::pfJPEG, 9, 7}};
    for (const auto& c : cases) {
        TPicture picture;
        picture.LoadFromBytes(c.Bytes);
        EXPECT_EQ(picture.Format(), c.Format);
        EXPECT_EQ(picture.Width(), c.Width);
        EXPECT_EQ(picture.Height(), c.Height);
    }
    TPicture picture;
    picture.LoadFromBytes(png);
    // A failed load throws and must leave the picture already held untouched.
    EXPECT_THROW(picture.LoadFromBytes("GIF89a"), EInvalidGraphic);
    EXPECT_EQ(picture.Format(), TPictureFormat::pfPNG);   // kept
}
