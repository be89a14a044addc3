// Standard controls: labels, edits, memos, buttons, check boxes, radio
// buttons and groups, combo and list boxes, panels, bevels, group boxes,
// the progress bar and the date picker. Typing reaches an edit through
// KeyPress (so form and control handlers see every character first).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Controls.h"

namespace ui {

class TPicture;

// A string list that tells its control about every change.
class TControlStrings : public rtl::TStringList {
public:
    std::function<void()> OnControlChange;

protected:
    void Changed() override;
};

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* control);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TWinControl* focusControl_ = nullptr;
    bool autoSize_ = true;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool transparent_ = false;
    bool wordWrap_ = false;
    TTextLayout layout_ = TTextLayout::tlTop;
};

// Edits: the text, its selection, read-only, length and case rules.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);

    void SetText(const std::string& text) override;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // Characters (UTF-16 units) the person may type; 0 = no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);
    char16_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char16_t c) { passwordChar_ = c; }
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

    // Selection in UTF-16 units.
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelStart(int value);
    void SetSelLength(int value);
    std::string SelText() const;
    void SetSelText(const std::string& text);
    void SelectAll();
    void Clear() { SetText(""); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    // Whether typing may change the text now (data-aware edits also ask
    // their dataset).
    virtual bool CanEditText();

    TNotifyEvent OnChange;

protected:
    void TextChanged() override;
    void TypeChar(char16_t& key) override;
    void DoEnter() override;
    // Runs OnChange (data-aware edits also mark their field link).
    virtual void Change();
    // Applies CharCase to text being put in.
    std::string ApplyCase(const std::string& text) const;

private:
    bool readOnly_ = false;
    int maxLength_ = 0;
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
    char16_t passwordChar_ = 0;
    bool modified_ = false;
    int selStart_ = 0;
    int selLength_ = 0;
    TTypedUnits typed_;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

// An edit with an input mask: "mask;save literals;blank char", mask
// characters 0 9 # (digits), L l (letters), A a (letters or digits),
// C c (any), > < (case), \ (next is literal); other characters are
// literals typed for the person.
class TMaskEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(const std::string& mask);
    // The text as the mask shows it (blanks as the blank char).
    std::string EditText() const;
    // Raises EConvertError "Invalid input value..." when a required place
    // is empty and the text is not empty.
    void ValidateEdit();

protected:
    void TypeChar(char16_t& key) override;
    void DoExit() override;

private:
    struct Slot {
        char32_t Literal;   // 0 for a place the person fills
        char Kind;          // mask character for a place
        bool Required;
        int Case;           // -1 lower, 0 as typed, 1 upper
    };
    void ParseMask();
    std::vector<Slot> slots_;
    std::u32string values_;   // one per slot; 0 = empty place
    bool saveLiterals_ = true;
    char32_t blank_ = U'_';
    std::string editMask_;
    void Rebuild();
};

class TMemo : public TCustomEdit {
public:
    explicit TMemo(TComponent* AOwner);
    rtl::TStrings& Lines() { return lines_; }
    const rtl::TStrings& Lines() const { return lines_; }
    std::string Text() const override;
    void SetText(const std::string& text) override;
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool value);
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool WantsKey(Word key, TShiftState shift) const override;

protected:
    void TypeChar(char16_t& key) override;

private:
    TControlStrings lines_;
    bool syncing_ = false;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
    bool wordWrap_ = true;
};

class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* AOwner);
};

class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);
    // Enter clicks the default button of the form; Esc the cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);
    // Clicking sets the form's modal result to this when not mrNone.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value);
    void Click() override;

protected:
    void TypeChar(char16_t& key) override;

private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;
    TPicture& Glyph() { return *glyph_; }
    TBitBtnKind Kind() const { return kind_; }
    // Standard kinds set caption and modal result as the platform did.
    void SetKind(TBitBtnKind kind);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);

private:
    std::unique_ptr<TPicture> glyph_;
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
};

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    TPicture& Glyph() { return *glyph_; }
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }
    bool Down() const { return down_; }
    void SetDown(bool value);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool value) { allowAllUp_ = value; }
    void Click() override;

private:
    bool flat_ = false;
    std::unique_ptr<TPicture> glyph_;
    TButtonLayout layout_ = TButtonLayout::blGlyphLeft;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
};

class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    // Changing the state runs OnClick, as a click does.
    bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
    void SetChecked(bool value) { SetState(value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    virtual void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    // The next state a click gives.
    virtual void Toggle();

protected:
    void TypeChar(char16_t& key) override;

private:
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = TAlignment::taRightJustify;
};

class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    // Checking one unchecks its siblings and runs OnClick.
    bool Checked() const { return checked_; }
    void SetChecked(bool value);

private:
    bool checked_ = false;
};

// A group of radio items drawn by the group itself.
class TRadioGroup : public TWinControl {
public:
    explicit TRadioGroup(TComponent* AOwner);
    rtl::TStrings& Items() { return items_; }
    const rtl::TStrings& Items() const { return items_; }
    int ItemIndex() const { return itemIndex_; }
    // Setting the index runs OnClick when it changes.
    virtual void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int value);
    bool ItemEnabled(int index) const;
    void SetItemEnabled(int index, bool enabled);

protected:
    virtual void ItemsChanged();
    TControlStrings items_;

private:
    int itemIndex_ = -1;
    int columns_ = 1;
    std::vector<bool> disabled_;
};

class TCustomListControl : public TWinControl {
public:
    explicit TCustomListControl(TComponent* AOwner);
    rtl::TStrings& Items() { return items_; }
    const rtl::TStrings& Items() const { return items_; }
    int ItemIndex() const { return itemIndex_; }
    virtual void SetItemIndex(int index);
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool value) { items_.SetSorted(value); }

protected:
    virtual void ItemsChanged();
    TControlStrings items_;
    int itemIndex_ = -1;
};

// Code setting ItemIndex or Text does not run OnChange; the person's
// typing and choosing do.
class TComboBox : public TCustomListControl {
public:
    explicit TComboBox(TComponent* AOwner);
    void SetItemIndex(int index) override;
    void SetText(const std::string& text) override;
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int value) { dropDownCount_ = value; }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value) { charCase_ = value; }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value) { maxLength_ = value; }
    bool DroppedDown() const { return droppedDown_; }
    void SetDroppedDown(bool value);
    // The person's choice of an item: runs OnChange, OnSelect, OnClick.
    virtual void SelectByUser(int index);
    bool WantsKey(Word key, TShiftState shift) const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    void ItemsChanged() override;
    void TypeChar(char16_t& key) override;
    virtual void Change();

private:
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    int dropDownCount_ = 8;
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
    int maxLength_ = 0;
    bool droppedDown_ = false;
    TTypedUnits typed_;
};

class TListBox : public TCustomListControl {
public:
    explicit TListBox(TComponent* AOwner);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    int SelCount() const;
    void SetItemIndex(int index) override;
    bool WantsKey(Word key, TShiftState shift) const override;

protected:
    void ItemsChanged() override;

private:
    bool multiSelect_ = false;
    std::vector<bool> selected_;
};

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    bool ParentBackground() const { return parentBackground_; }
    void SetParentBackground(bool value) { parentBackground_ = value; }

private:
    TBevelCut bevelInner_ = TBevelCut::bvNone;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
    int bevelWidth_ = 1;
    TAlignment alignment_ = TAlignment::taCenter;
    bool parentBackground_ = true;
};

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle value);

private:
    TBevelShape shape_ = TBevelShape::bsBox;
    TBevelStyle style_ = TBevelStyle::bsLowered;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* AOwner);
};

class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int value);
    void SetMax(int value);
    // Kept between Min and Max.
    void SetPosition(int value);
    int Step() const { return step_; }
    void SetStep(int value) { step_ = value; }
    void StepIt() { SetPosition(position_ + step_); }
    void StepBy(int delta) { SetPosition(position_ + delta); }

private:
    int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
};

enum class TDateTimeKind { dtkDate, dtkTime };

// Date (or time) picker; also the module's date edits. Code setting the
// value does not run OnChange; the person's choice does.
class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* AOwner);
    rtl::TDateTime DateTime() const { return value_; }
    void SetDateTime(rtl::TDateTime value);
    rtl::TDateTime Date() const;
    void SetDate(rtl::TDateTime value);
    rtl::TDateTime Time() const;
    void SetTime(rtl::TDateTime value);
    TDateTimeKind Kind() const { return kind_; }
    void SetKind(TDateTimeKind value);
    bool ShowCheckbox() const { return showCheckbox_; }
    void SetShowCheckbox(bool value) { showCheckbox_ = value; }
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    std::string Text() const override;
    // The person's choice.
    void ChooseByUser(rtl::TDateTime value);

    TNotifyEvent OnChange;

private:
    rtl::TDateTime value_ = 0;
    TDateTimeKind kind_ = TDateTimeKind::dtkDate;
    bool showCheckbox_ = false;
    bool checked_ = true;
};

}  // namespace ui
