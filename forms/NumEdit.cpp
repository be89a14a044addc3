// TNumEdit (unit NumEdit): parsing with the module's separators, the key
// filter with its sign toggle and decimal rules, and the range check when
// the control is left.
#include "forms/NumEdit.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

using namespace rtl;

namespace {

char DecimalSeparator() { return FormatSettings.DecimalSeparator; }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TNumEdit::TNumEdit(ui::TComponent* AOwner) : ui::TCustomEdit(AOwner) { SetText(FixedText(0)); }

// "0", then every digit and the first decimal separator of the text (other
// separators and characters skipped); negative when the text begins with
// "-" and something was taken. The design placeholder (the Name) reads 0.
double TNumEdit::Value() const {
    const std::string text = Text();
    if (!Name().empty() && text == Name()) return 0;
    std::string number = "0";
    bool taken = false, separator = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number += c;
            taken = true;
        } else if (c == DecimalSeparator() && !separator) {
            number += '.';
            separator = true;
            taken = true;
        }
    }
    double value = 0;
    TryCTextToFloat(number, value);
    if (!text.empty() && text[0] == '-' && taken) value = -value;
    return value;
}

std::string TNumEdit::FixedText(double value) const {
    return FloatToFixed(value, decimals_);
}

void TNumEdit::SetValue(double value) {
    SetText(FixedText(value));
    if (Focused()) SelectAll();
}

void TNumEdit::SetDecimals(int value) {
    if (value < 0) value = 0;
    if (value > 18) value = 18;
    const double current = Value();
    decimals_ = value;
    SetValue(current);
}

void TNumEdit::SetAlignment(ui::TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Changed("Alignment");
}

void TNumEdit::SetShowSeparator(bool value) {
    if (showSeparator_ == value) return;
    showSeparator_ = value;
    Changed("ShowSeparator");
}

std::string TNumEdit::DisplayText() const {
    if (Focused()) return Text();
    return FloatToFixed(Value(), decimals_, showSeparator_);
}

bool TNumEdit::WholeTextSelected() const { return SelLength() == Length(Text()); }

void TNumEdit::DoEnter() {
    SetText(FixedText(Value()));
    ui::TCustomEdit::DoEnter();
    SelectAll();
}

void TNumEdit::Click() {
    const bool hadFocus = Focused();
    ui::TCustomEdit::Click();
    if (!hadFocus) SelectAll();
}

void TNumEdit::DoExit() {
    const double value = Value();
    const bool noRange = maxValue_ == 0 && minValue_ == 0;
    if (noRange || (minValue_ <= value && value <= maxValue_)) {
        Changed("DisplayText");
        ui::TCustomEdit::DoExit();
        return;
    }
    if (OnOutOfRange) OnOutOfRange(this);
    else ui::Beep();
    SelectAll();
    Abort();  // the focus stays here; OnExit does not run
}

void TNumEdit::TypeChar(char16_t& key) {
    const char16_t separator = static_cast<char16_t>(DecimalSeparator());
    if (key == u',' || key == u'.') key = separator;
    const bool accepted = IsDigit(key) || key == u'-' || key == separator || key == 8 || key == 3 || key == 22 ||
                          key == 24;
    auto drop = [&] {
        ui::Beep();
        key = 0;
    };
    if (!accepted) return drop();
    // Nothing can be typed in front of the sign.
    if (key != u'-' && Value() < 0 && SelStart() == 0 && SelLength() == 0) return drop();
    if (key == separator && decimals_ == 0) return drop();

    const std::u16string text = Utf8ToUtf16(Text());
    const int length = static_cast<int>(text.size());
    const auto sepAt = text.find(separator);
    if (key == u'-') {
        if (WholeTextSelected()) return ui::TCustomEdit::TypeChar(key);
        // The sign toggles; the caret keeps its place among the digits.
        const double value = Value();
        const int caret = SelStart();
        if (value > 0) {
            SetText("-" + Text());
            SetSelStart(caret + 1);
        } else if (value < 0) {
            SetText(Utf16ToUtf8(text.substr(1)));
            SetSelStart(caret > 0 ? caret - 1 : 0);
        }
        key = 0;
        return;
    }
    if (key == separator) {
        if (sepAt != std::u16string::npos && !WholeTextSelected()) {
            SetSelStart(static_cast<int>(sepAt) + 1);
            SetSelLength(0);
            key = 0;
            return;
        }
        if (!WholeTextSelected() && length - SelStart() > decimals_) {
            const int caret = SelStart();
            SetText(Utf16ToUtf8(text.substr(0, static_cast<size_t>(caret + decimals_))));
            SetSelStart(caret);
        }
        return ui::TCustomEdit::TypeChar(key);
    }
    // A digit in a full decimal part takes the place of the last decimal
    // (at the end of the text it is refused). Backspace and the clipboard
    // keys edit as usual.
    if (IsDigit(key) && sepAt != std::u16string::npos && SelStart() > static_cast<int>(sepAt) && SelLength() == 0 &&
        length - static_cast<int>(sepAt) - 1 >= decimals_) {
        if (SelStart() >= length) return drop();
        const int caret = SelStart();
        SetText(Utf16ToUtf8(text.substr(0, static_cast<size_t>(length - 1))));
        SetSelStart(caret);
    }
    ui::TCustomEdit::TypeChar(key);
}
