// TNumEdit: the module's numeric edit. It takes only digits, one decimal
// separator and a sign, keeps Decimals decimals, shows the number with
// thousands separators while it does not have the focus, and refuses to
// be left with a value outside MinValue..MaxValue (both 0: no range).
#pragma once

#include "platform/ui/StdCtrls.h"

#include <string>

class TNumEdit : public ui::TCustomEdit {
public:
    explicit TNumEdit(ui::TComponent* AOwner);

    // Reading parses the text (see the .cpp), writing formats the number.
    double Value() const;
    void SetValue(double value);
    int Decimals() const { return decimals_; }
    void SetDecimals(int value);  // rewrites the current value
    ui::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(ui::TAlignment value);
    bool ShowSeparator() const { return showSeparator_; }
    void SetShowSeparator(bool value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value) { maxValue_ = value; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double value) { minValue_ = value; }

    // Called when the person leaves the control with a value out of range
    // (the system beep sounds when unassigned).
    ui::TNotifyEvent OnOutOfRange;

    // What the control shows: the raw text while focused, else the number
    // formatted with Decimals decimals (and separators when ShowSeparator).
    std::string DisplayText() const;
    void Click() override;

protected:
    void DoEnter() override;
    // Out of range: OnOutOfRange (or a beep), the text selected, and the
    // silent abort, which keeps the focus here and skips OnExit.
    void DoExit() override;
    void TypeChar(char16_t& key) override;

private:
    bool WholeTextSelected() const;
    std::string FixedText(double value) const;
    int decimals_ = 2;
    ui::TAlignment alignment_ = ui::TAlignment::taRightJustify;
    bool showSeparator_ = true;
    double maxValue_ = 0;
    double minValue_ = 0;
};
