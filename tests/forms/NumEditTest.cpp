// TNumEdit: reading the value with the module's separators, writing and
// showing it, the key filter (sign toggle, one decimal separator, full
// decimal part) and the range check when the control is left.
#include "forms/NumEdit.h"

#include "platform/rtl/Text.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "tests/rtl/BrazilianLocale.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class TNumForm : public TForm {
public:
    explicit TNumForm(TComponent* owner) : TForm(owner) {
        SetDesignName("NumForm");
        Num = new TNumEdit(this);
        Num->SetName("NumEdit1");
        Num->SetParent(this);
        Num->SetTabStop(true);
        Num->OnExit = [this](TObject*) { ++exits; };
        Other = new TEdit(this);
        Other->SetName("Other");
        Other->SetParent(this);
        Other->SetTabStop(true);
    }
    TNumEdit* Num;
    TEdit* Other;
    int exits = 0;
};

struct NumEditTest : ::testing::Test {
    TScriptedInteraction script;
    TOwned<TNumForm> form = MakeOwned<TNumForm>(nullptr);
    void SetUp() override { form->Show(); }
    // Text, caret (selection empty) and one typed key.
    void TypeAt(const std::string& text, int caret, char16_t key) {
        Person::Focus(form->Num);
        form->Num->SetText(text);
        form->Num->SetSelStart(caret);
        form->Num->SetSelLength(0);
        Person::TypeText(form.get(), rtl::Utf16ToUtf8(std::u16string(1, key)));
    }
};

}  // namespace

TEST_F(NumEditTest, ValueReadsDigitsAndTheFirstDecimalSeparator) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"-1.234,56", -1234.56}, {"abc", 0},     {"1.234", 1234}, {"12,5,3", 12.53},
        {"-", 0},                {"", 0},        {"-0,5", -0.5},  {"R$ 10,25", 10.25},
        {"NumEdit1", 0},  // the design placeholder: the control's name
    };
    for (const Case& c : cases) {
        form->Num->SetText(c.text);
        EXPECT_DOUBLE_EQ(form->Num->Value(), c.value) << c.text;
    }
}

TEST_F(NumEditTest, ValueWritesFixedTextAndShowsSeparatorsWhenUnfocused) {
    Person::Focus(form->Other);
    form->Num->SetValue(1234.5);
    EXPECT_EQ(form->Num->Text(), "1234,50");
    EXPECT_EQ(form->Num->DisplayText(), "1.234,50");
    form->Num->SetShowSeparator(false);
    EXPECT_EQ(form->Num->DisplayText(), "1234,50");
    form->Num->SetDecimals(3);
    EXPECT_EQ(form->Num->Text(), "1234,500");
    form->Num->SetDecimals(0);
    EXPECT_EQ(form->Num->Text(), "1235");
    // Focused, the raw text shows and entering selects all of it.
    form->Num->SetDecimals(2);
    form->Num->SetValue(-7);
    Person::Focus(form->Num);
    EXPECT_EQ(form->Num->DisplayText(), "-7,00");
    EXPECT_EQ(form->Num->SelLength(), 5);
}

// Fixed notation at any magnitude, and the text reads back as the value.
TEST_F(NumEditTest, LargeValuesStayInFixedNotationAndReadBack) {
    struct Case {
        double value;
        int decimals;
        const char* text;
        const char* display;
    } cases[] = {
        {1e15, 2, "1000000000000000,00", "1.000.000.000.000.000,00"},
        {-1e15, 2, "-1000000000000000,00", "-1.000.000.000.000.000,00"},
        {1e15 + 1, 0, "1000000000000001", "1.000.000.000.000.001"},
        {123456789012345678.0, 2, "123456789012345680,00", "123.456.789.012.345.680,00"},
        {1e20, 0, "100000000000000000000", "100.000.000.000.000.000.000"},
        {999999999999999.9, 1, "999999999999999,9", "999.999.999.999.999,9"},
    };
    Person::Focus(form->Other);
    for (const Case& c : cases) {
        form->Num->SetDecimals(c.decimals);
        form->Num->SetValue(c.value);
        EXPECT_EQ(form->Num->Text(), c.text) << c.value;
        EXPECT_EQ(form->Num->DisplayText(), c.display) << c.value;
        EXPECT_EQ(form->Num->Value(), c.value) << c.text;
    }
}

// A Brazilian desktop's C locale (a Qt front end sets it) changes nothing.
TEST_F(NumEditTest, ReadsAndWritesTheSameUnderABrazilianDesktopLocale) {
    test_support::TBrazilianLocale brazil;
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    form->Num->SetText("12,50");
    EXPECT_EQ(form->Num->Value(), 12.5);
    form->Num->SetText("-1.234,56");
    EXPECT_EQ(form->Num->Value(), -1234.56);
    TypeAt("0", 1, u'.');
    Person::TypeText(form.get(), "75");
    EXPECT_EQ(form->Num->Text(), "0,75");
    EXPECT_EQ(form->Num->Value(), 0.75);
    Person::Focus(form->Other);
    form->Num->SetValue(2.5);
    EXPECT_EQ(form->Num->Text(), "2,50");
    EXPECT_EQ(form->Num->Value(), 2.5);
}

TEST_F(NumEditTest, KeyFilter) {
    struct Case {
        const char* text;
        int caret;
        char16_t key;
        const char* expect;
        int caretAfter;
        bool beep;
        int decimals = 2;
    } cases[] = {
        {"12,34", 4, u'5', "12,35", 5, false},    // a full decimal part: the digit takes the last one's place
        {"12,34", 5, u'6', "12,34", 5, true},     // at the end it is refused
        {"12,34", 1, u',', "12,34", 3, false},    // a second separator moves the caret behind the first
        {"12,34", 1, u'.', "12,34", 3, false},    // a full stop is the separator too
        {"12", 2, u'.', "12,", 3, false},
        {"1234", 1, u',', "1,23", 2, false},      // more than Decimals after the caret are cut
        {"12", 2, u',', "12", 2, true, 0},        // no decimals: no separator
        {"12", 1, u'-', "-12", 2, false},         // the sign toggles, the caret stays by its digit
        {"-12", 2, u'-', "12", 1, false},
        {"0", 1, u'-', "0", 1, false},            // zero keeps no sign
        {"-12", 0, u'5', "-12", 0, true},         // nothing in front of the sign
        {"12", 2, u'a', "12", 2, true},
        {"12", 1, u'7', "172", 2, false},
        {"12,34", 4, u'\b', "12,4", 3, false},    // backspace edits as usual
    };
    for (const Case& c : cases) {
        form->Num->SetDecimals(c.decimals);
        const int beeps = script.Beeps();
        TypeAt(c.text, c.caret, c.key);
        EXPECT_EQ(form->Num->Text(), c.expect) << c.text << " + " << static_cast<int>(c.key);
        EXPECT_EQ(form->Num->SelStart(), c.caretAfter) << c.text << " + " << static_cast<int>(c.key);
        EXPECT_EQ(script.Beeps() > beeps, c.beep) << c.text << " + " << static_cast<int>(c.key);
    }
}

TEST_F(NumEditTest, TheSignReplacesAWholeSelection) {
    Person::Type(form->Num, "-5");
    EXPECT_EQ(form->Num->Text(), "-5");
    EXPECT_DOUBLE_EQ(form->Num->Value(), -5);
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocus) {
    form->Num->SetMinValue(1);
    form->Num->SetMaxValue(10);
    Person::Type(form->Num, "11");
    int outOfRange = 0;
    form->Num->OnOutOfRange = [&](TObject*) { ++outOfRange; };
    Person::Focus(form->Other);
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(form->ActiveControl(), form->Num);
    EXPECT_EQ(form->exits, 0);
    EXPECT_EQ(form->Num->SelLength(), 2);
    // Without a handler the bell sounds.
    form->Num->OnOutOfRange = nullptr;
    const int beeps = script.Beeps();
    Person::Focus(form->Other);
    EXPECT_EQ(script.Beeps(), beeps + 1);
    EXPECT_EQ(form->ActiveControl(), form->Num);
    // In range the exit completes.
    Person::Type(form->Num, "10");
    Person::Focus(form->Other);
    EXPECT_EQ(form->ActiveControl(), form->Other);
    EXPECT_EQ(form->exits, 1);
    EXPECT_EQ(outOfRange, 1);
}
