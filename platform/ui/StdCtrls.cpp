// Standard controls: their properties and what typing and clicking do.
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"

namespace ui {

namespace {

std::u16string U16(const std::string& s) { return rtl::Utf8ToUtf16(s); }
std::string U8(const std::u16string& s) { return rtl::Utf16ToUtf8(s); }

// Rejects the control codes below 32 and 127. Halves of a surrogate pair pass, so they can reach
// typed_.
bool Printable(char16_t c) { return c >= 32 && c != 127; }

// Goes through the installed interaction, so a scripted one counts it in Beeps().
void Beep() { Application->Interaction().Beep(); }

}  // namespace

void TControlStrings::Changed() {
    rtl::TStringList::Changed();
    // While an update is open the owning control is not called, so its index and flags may lag
    // behind the items until a later change is announced.
    if (UpdateCount() == 0 && OnControlChange) OnControlChange();
}

// ---- TLabel ----------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
}

void TLabel::SetFocusControl(TWinControl* control) {
    if (control == focusControl_) return;
    // The old link is dropped before the new one is registered; the registration is what makes
    // Notification run when the target is destroyed.
    if (focusControl_) RemoveFreeNotification(focusControl_);
    focusControl_ = control;
    if (control) FreeNotification(control);
    Changed("FocusControl");
}
void TLabel::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    Changed("AutoSize");
}
void TLabel::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Changed("Alignment");
}
void TLabel::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Changed("Transparent");
}
void TLabel::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    Changed("WordWrap");
}
void TLabel::SetLayout(TTextLayout value) {
    if (value == layout_) return;
    layout_ = value;
    Changed("Layout");
}
void TLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // Clears the pointer when the linked control goes away, so the label does not keep a dangling
    // one.
    if (operation == TOperation::opRemove && component == focusControl_) focusControl_ = nullptr;
}

// ---- TCustomEdit -----------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

std::string TCustomEdit::ApplyCase(const std::string& text) const {
    switch (charCase_) {
    case TEditCharCase::ecUpperCase: return rtl::AnsiUpperCase(text);
    case TEditCharCase::ecLowerCase: return rtl::AnsiLowerCase(text);
    default: return text;
    }
}

void TCustomEdit::SetText(const std::string& text) {
    std::string value = ApplyCase(text);
    // Against the text last announced (a memo's lines may hold the new one already).
    if (value == Caption()) return;
    TWinControl::SetText(value);
    int length = rtl::Length(Text());
    // A shorter text pulls the caret back to its end: a caret at 5 in a text that shrinks to 2
    // units moves to 2. The selection is dropped in each case.
    selStart_ = std::min(selStart_, length);
    selLength_ = 0;
}

void TCustomEdit::TextChanged() { Change(); }

void TCustomEdit::Change() {
    // Set even while events are off; just the OnChange call is held back.
    modified_ = true;
    if (EventsActive()) OnChange(this);
}

void TCustomEdit::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    readOnly_ = value;
    Changed("ReadOnly");
}
void TCustomEdit::SetMaxLength(int value) {
    if (value == maxLength_) return;
    // A negative limit is stored as 0, which the typing and pasting code reads as no limit.
    maxLength_ = std::max(0, value);
    Changed("MaxLength");
}
void TCustomEdit::SetCharCase(TEditCharCase value) {
    if (value == charCase_) return;
    charCase_ = value;
    Changed("CharCase");
    // Runs the present text through ApplyCase again, so it takes on the new case at once; if
    // nothing differs, SetText returns early.
    SetText(Text());
}

void TCustomEdit::SetSelStart(int value) {
    selStart_ = std::clamp(value, 0, rtl::Length(Text()));
    // Moving the start drops the selection, so a caller who wants a range sets the start first and
    // the length second.
    selLength_ = 0;
    Changed("Selection");
}
void TCustomEdit::SetSelLength(int value) {
    // Cut to what lies after the start: in a text of 10 with start 7, a length of 5 becomes 3.
    selLength_ = std::clamp(value, 0, rtl::Length(Text()) - selStart_);
    Changed("Selection");
}
// Start and length count UTF-16 units, so the UTF-8 text is converted before it is cut.
std::string TCustomEdit::SelText() const { return U8(U16(Text()).substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_))); }

// Replaces the selection, or inserts at the caret when nothing is selected, and leaves the caret
// behind the new text. With "abcd", start 1 and length 2, inserting "X" gives "aXd" and a caret at
// 2. Typing, deleting, cutting and pasting in an edit all end here.
void TCustomEdit::SetSelText(const std::string& text) {
    std::u16string all = U16(Text());
    size_t start = std::min(static_cast<size_t>(selStart_), all.size());
    size_t length = std::min(static_cast<size_t>(selLength_), all.size() - start);
    // The case is applied before the size is measured, so the caret is computed from the text as
    // it will stand.
    std::u16string inserted = U16(ApplyCase(text));
    all.replace(start, length, inserted);
    int caret = static_cast<int>(start + inserted.size());
    SetText(U8(all));
    // Set again after SetText, which has just clamped the old caret and knows nothing of the
    // inserted text.
    selStart_ = std::min(caret, rtl::Length(Text()));
    selLength_ = 0;
    Changed("Selection");
}

void TCustomEdit::SelectAll() {
    selStart_ = 0;
    selLength_ = rtl::Length(Text());
    Changed("Selection");
}

void TCustomEdit::CopyToClipboard() {
    // Text shown behind a password character is not put on the clipboard.
    if (passwordChar_ == 0) Application->Interaction().SetClipboardText(SelText());
}
void TCustomEdit::CutToClipboard() {
    if (!CanEditText()) return;
    CopyToClipboard();
    SetSelText("");
}
void TCustomEdit::PasteFromClipboard() {
    if (!CanEditText()) return;
    std::string text = Application->Interaction().ClipboardText();
    if (maxLength_ > 0) {
        // The selection is about to be replaced, so it does not count against the limit: with a
        // limit of 10, 8 units of text and 3 selected, there is room for 5. Longer clipboard text
        // is cut to fit instead of refused.
        int room = maxLength_ - (rtl::Length(Text()) - selLength_);
        if (room <= 0) return;
        text = rtl::Copy(text, 1, room);
    }
    SetSelText(text);
}

bool TCustomEdit::CanEditText() { return !readOnly_; }

void TCustomEdit::DoEnter() {
    // Selected on entry so that typing straight after the focus arrives replaces the old text.
    SelectAll();
    TWinControl::DoEnter();
}

// Applies one typed character. The key is passed by reference: a refused character is set to 0
// after the beep, so the caller can tell it was rejected. The control codes are handled first
// because Printable would drop them.
void TCustomEdit::TypeChar(char16_t& key) {
    switch (key) {
    case 3:  // Ctrl+C
        CopyToClipboard();
        return;
    case 22:  // Ctrl+V
        PasteFromClipboard();
        return;
    case 24:  // Ctrl+X
        CutToClipboard();
        return;
    case 1:  // Ctrl+A
        SelectAll();
        return;
    default:
        break;
    }
    if (key == 8) {
        if (!CanEditText()) {
            Beep();
            key = 0;
            return;
        }
        // With no selection, the character before the caret is made the selection and the code
        // below deletes it. For a surrogate pair with the caret at 3, the start becomes 1 and the
        // length 2, so the pair is not split. At caret 0 nothing is selected and nothing is
        // deleted.
        if (selLength_ == 0 && selStart_ > 0) {
            // The character before the caret, both halves of a pair.
            const int units = static_cast<int>(TTypedUnits::LastCharUnits(U16(Text()), static_cast<size_t>(selStart_)));
            selStart_ -= units;
            selLength_ = units;
        }
        if (selLength_ > 0) SetSelText("");
        return;
    }
    if (!Printable(key)) return;
    if (!CanEditText()) {
        Beep();
        key = 0;
        return;
    }
    // Take may give back nothing, and then nothing is inserted, or more than one unit, which is
    // why the limit below adds typed.size() and not 1.
    const std::u16string typed = typed_.Take(key);
    if (typed.empty()) return;
    // The selected part is subtracted since it will be replaced. With a limit of 5 and a full
    // text, one selected unit lets a character in (5 - 1 + 1 = 5); with no selection the sum is 6
    // and the key is refused.
    if (maxLength_ > 0 && rtl::Length(Text()) - selLength_ + static_cast<int>(typed.size()) > maxLength_) {
        Beep();
        key = 0;
        return;
    }
    SetSelText(U8(typed));
}

// ---- TMaskEdit -------------------------------------------------------------

void TMaskEdit::SetEditMask(const std::string& mask) {
    if (mask == editMask_) return;
    // Kept before ParseMask, which empties the slots and their values.
    std::string current = Text();
    editMask_ = mask;
    ParseMask();
    Changed("EditMask");
    // An empty mask has no slots; the control then behaves as a plain edit and keeps its text.
    if (!slots_.empty()) {
        // Refill from the current text.
        values_.assign(slots_.size(), 0);
        std::u32string in = rtl::Utf8ToUtf32(current);
        size_t k = 0;
        for (size_t i = 0; i < slots_.size() && k < in.size(); ++i) {
            if (slots_[i].Literal) {
                // A literal is consumed from the text where it matches and passed over where it is
                // missing, so for the mask "00-00" both "12-34" and "1234" fill the slots with 1,
                // 2, 3, 4.
                if (in[k] == slots_[i].Literal) ++k;
                continue;
            }
            values_[i] = in[k++];
        }
        Rebuild();
    }
}

// Turns the mask into slots, one for each position shown: either a fixed literal or a place for a
// typed character with its kind, whether it is required, and its case.
void TMaskEdit::ParseMask() {
    slots_.clear();
    values_.clear();
    saveLiterals_ = true;
    blank_ = U'_';
    std::u32string mask = rtl::Utf8ToUtf32(editMask_);
    // "mask;save;blank": the last two fields are single characters.
    size_t end = mask.size();
    // The fields are peeled off from the end. "00-00;0;*" first gives the blank '*', then the save
    // field '0', and leaves "00-00" as the mask proper.
    if (end >= 2 && mask[end - 2] == U';') {
        blank_ = mask[end - 1];
        end -= 2;
        if (end >= 2 && mask[end - 2] == U';') {
            // Any character but 0 keeps the literals in Text().
            saveLiterals_ = mask[end - 1] != U'0';
            end -= 2;
        }
    }
    // Applies to the slots that follow until it is changed: 1 for upper case, -1 for lower case, 0
    // for as typed. "<>" goes back to 0.
    int caseMode = 0;
    for (size_t i = 0; i < end; ++i) {
        char32_t c = mask[i];
        switch (c) {
        case U'\\':
            // The character after a backslash becomes a literal even if it is a mask letter; a
            // backslash at the very end adds no slot.
            if (i + 1 < end) slots_.push_back({mask[++i], 0, false, 0});
            break;
        case U'>': caseMode = 1; break;
        case U'<':
            if (i + 1 < end && mask[i + 1] == U'>') {
                caseMode = 0;
                ++i;
            } else {
                caseMode = -1;
            }
            break;
        // Accepted, but it takes up no position.
        case U'!': break;
        case U'0': case U'9': case U'#': case U'L': case U'l': case U'A': case U'a': case U'C': case U'c':
            // The digit 0 and the capital letters mark required places; 9, # and the small letters
            // mark optional ones.
            slots_.push_back({0, static_cast<char>(c), c == U'0' || c == U'L' || c == U'A' || c == U'C', caseMode});
            break;
        default:
            slots_.push_back({c, 0, false, 0});
            break;
        }
    }
    // Runs parallel to slots_, with 0 for a place not filled yet. Code that changes one must keep
    // the other at the same size.
    values_.assign(slots_.size(), 0);
}

// Makes Text() from the slots. Open places become spaces so that later characters keep their
// position, and trailing spaces are trimmed. With "00-00" and 1, 2 typed, the text is "12-" when
// literals are saved and "12" when they are not.
void TMaskEdit::Rebuild() {
    std::u32string text;
    bool any = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].Literal) {
            if (saveLiterals_) text += slots_[i].Literal;
        } else {
            text += values_[i] ? values_[i] : U' ';
            any = any || values_[i];
        }
    }
    // With no place filled the text is empty, not a row of bare literals, so an untouched field
    // reads as blank.
    TCustomEdit::SetText(any ? rtl::TrimRight(rtl::Utf32ToUtf8(text)) : "");
}

// What the screen shows, as opposed to Text(): literals appear even if they are not saved, and
// open places show the blank character. With "00-00", blank '_' and 1, 2 typed, it is "12-__".
std::string TMaskEdit::EditText() const {
    if (slots_.empty()) return Text();
    std::u32string text;
    for (size_t i = 0; i < slots_.size(); ++i)
        text += slots_[i].Literal ? slots_[i].Literal : (values_[i] ? values_[i] : blank_);
    return rtl::Utf32ToUtf8(text);
}

// An entirely empty field is accepted even if places are required; a started one must have every
// required place filled. With a single 1 typed, the mask "00" throws and "09" passes.
void TMaskEdit::ValidateEdit() {
    if (slots_.empty()) return;
    bool any = false, missing = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].Literal) continue;
        any = any || values_[i];
        missing = missing || (slots_[i].Required && !values_[i]);
    }
    if (any && missing) throw rtl::EConvertError("Invalid input value.  Use escape key to abandon changes");
}

void TMaskEdit::DoExit() {
    // Checked before the inherited exit step, so a throw keeps that step from running.
    ValidateEdit();
    TCustomEdit::DoExit();
}

void TMaskEdit::TypeChar(char16_t& key) {
    if (slots_.empty()) {
        TCustomEdit::TypeChar(key);
        return;
    }
    if (!CanEditText()) {
        Beep();
        key = 0;
        return;
    }
    if (key == 8) {
        // Backspace clears the last filled place wherever the caret is. The decrement sits in the
        // condition because the index is unsigned and must stop at 0.
        for (size_t i = slots_.size(); i-- > 0;)
            if (!slots_[i].Literal && values_[i]) {
                values_[i] = 0;
                break;
            }
        Rebuild();
        return;
    }
    if (!Printable(key)) return;
    char32_t c = key;
    // The character goes to the first open place, not to the caret. If it does not suit that place
    // it is refused; later places are not tried.
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        if (slot.Literal || values_[i]) continue;
        bool digit = c >= U'0' && c <= U'9';
        // A letter is recognized by having different upper and lower forms, which digits and
        // punctuation do not.
        bool letter = rtl::CharUpper(c) != rtl::CharLower(c);
        bool ok = true;
        switch (slot.Kind) {
        case '0': case '9': ok = digit; break;
        case '#': ok = digit || c == U'+' || c == U'-'; break;
        case 'L': case 'l': ok = letter; break;
        case 'A': case 'a': ok = letter || digit; break;
        // The kinds C and c take any printable character.
        default: break;
        }
        if (!ok) {
            Beep();
            key = 0;
            return;
        }
        // Converted after the check, so the case rule changes what is stored and not what is
        // accepted.
        if (slot.Case > 0) c = rtl::CharUpper(c);
        if (slot.Case < 0) c = rtl::CharLower(c);
        values_[i] = c;
        Rebuild();
        return;
    }
    // Reached when no place is open: the character is refused.
    Beep();
    key = 0;
}

// ---- TMemo -----------------------------------------------------------------

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
    SetBounds(0, 0, 185, 89);
    // Handles code that edits the lines directly. text_ holds the text last announced, and the
    // comparison keeps the same text from being announced twice.
    lines_.OnControlChange = [this] {
        // SetText is replacing the lines and will announce the finished text itself.
        if (syncing_) return;
        std::string joined = Text();
        if (joined != text_) {
            text_ = joined;
            Changed("Text");
            TextChanged();
        }
    };
}

// Breaks go between lines, not after the last one, so a text ending in a break needs an empty last
// line: "a", "b", "" gives "a\nb\n".
std::string TMemo::Text() const {
    std::string joined;
    for (int i = 0; i < lines_.Count(); ++i) {
        if (i) joined += '\n';
        joined += lines_[i];
    }
    return joined;
}

void TMemo::SetText(const std::string& text) {
    std::string value = ApplyCase(text);
    // Both must match, because the lines may already hold the value while text_ still has the old
    // one, and then the change must still be announced.
    if (value == Text() && value == text_) return;
    // Keeps the lines callback quiet while the text is half built, for example before the empty
    // last line is added.
    syncing_ = true;
    try {
        lines_.SetText(value);
        // A final line break starts an empty last line.
        if (!value.empty() && value.back() == '\n') lines_.Add("");
    } catch (...) {
        // Without this reset, later direct edits of the lines would be ignored.
        syncing_ = false;
        throw;
    }
    syncing_ = false;
    // Announced as an edit's text is: the front end shows it, OnChange runs
    // and a data-aware memo marks its field.
    TCustomEdit::SetText(Text());
}

void TMemo::SetWantReturns(bool value) {
    if (value == wantReturns_) return;
    wantReturns_ = value;
    Changed("WantReturns");
}
void TMemo::SetWantTabs(bool value) {
    if (value == wantTabs_) return;
    wantTabs_ = value;
    Changed("WantTabs");
}
void TMemo::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    Changed("ScrollBars");
}
void TMemo::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    wordWrap_ = value;
    Changed("WordWrap");
}

// Tells which keys the memo keeps for itself. Enter with Ctrl or Alt, and Tab with Ctrl, are not
// claimed even if returns or tabs are wanted. The range at the end covers Page Up, Page Down, End,
// Home and the four arrows, whose codes are consecutive.
bool TMemo::WantsKey(Word key, TShiftState shift) const {
    if (key == VK_RETURN) return wantReturns_ && !(shift & (ssCtrl | ssAlt));
    if (key == VK_TAB) return wantTabs_ && !(shift & ssCtrl);
    return key >= VK_PRIOR && key <= VK_DOWN;
}

void TMemo::TypeChar(char16_t& key) {
    // Enter and Tab are handled here because the inherited method drops them as control codes.
    if (key == u'\r') {
        if (!wantReturns_) return;
        if (!CanEditText()) {
            Beep();
            key = 0;
            return;
        }
        SetSelText("\n");
        return;
    }
    if (key == u'\t') {
        if (wantTabs_ && CanEditText()) SetSelText("\t");
        return;
    }
    TCustomEdit::TypeChar(key);
}

// ---- Buttons ---------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool value) {
    if (value == default_) return;
    default_ = value;
    Changed("Default");
}
void TButton::SetCancel(bool value) {
    if (value == cancel_) return;
    cancel_ = value;
    Changed("Cancel");
}
void TButton::SetModalResult(TModalResult value) {
    if (value == modalResult_) return;
    modalResult_ = value;
    Changed("ModalResult");
}

void TButton::Click() {
    // The result is set before the inherited Click, so whatever that runs sees it and can still
    // change it, for instance back to mrNone to keep the form open.
    if (modalResult_ != mrNone)
        if (TForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TButton::TypeChar(char16_t& key) {
    if (key == u' ') {
        Click();
        // A zero key marks the space as used up.
        key = 0;
    }
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), glyph_(std::make_unique<TPicture>()) {
    // Passes on changes made inside the picture, which do not go through a setter of the button.
    glyph_->OnChange = [this] { Changed("Glyph"); };
}
TBitBtn::~TBitBtn() = default;

// Sets caption, modal result and the default or cancel role together. There is no test for an
// equal value, so setting the same kind again restores a caption changed meanwhile.
void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    struct KindText {
        const char* Caption;
        TModalResult Result;
    };
    // Indexed by the numeric value of the kind, so the rows must stay in the order of the enum.
    // Help and Close carry mrNone: clicking them sets no result on the form.
    static const KindText texts[] = {{"", mrNone},      {"OK", mrOk},        {"Cancel", mrCancel},
                                     {"&Help", mrNone}, {"&Yes", mrYes},     {"&No", mrNo},
                                     {"&Close", mrNone}, {"Abort", mrAbort}, {"&Retry", mrRetry},
                                     {"&Ignore", mrIgnore}, {"&All", mrAll}};
    // A custom button keeps the caption and result it has.
    if (kind != TBitBtnKind::bkCustom) {
        const KindText& text = texts[static_cast<int>(kind)];
        SetCaption(text.Caption);
        SetModalResult(text.Result);
        if (kind == TBitBtnKind::bkOK || kind == TBitBtnKind::bkYes) SetDefault(true);
        if (kind == TBitBtnKind::bkCancel || kind == TBitBtnKind::bkNo) SetCancel(true);
    }
    Changed("Kind");
}

void TBitBtn::SetLayout(TButtonLayout value) {
    if (value == layout_) return;
    layout_ = value;
    Changed("Layout");
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), glyph_(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 23, 22);
    glyph_->OnChange = [this] { Changed("Glyph"); };
}
TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetFlat(bool value) {
    if (value == flat_) return;
    flat_ = value;
    Changed("Flat");
}
void TSpeedButton::SetLayout(TButtonLayout value) {
    if (value == layout_) return;
    layout_ = value;
    Changed("Layout");
}
void TSpeedButton::SetDown(bool value) {
    if (value == down_) return;
    down_ = value;
    // Pressing a button releases the others of its group under the same parent. Each of those
    // calls arrives with down_ false and skips this loop, so the recursion ends after one level.
    if (down_ && groupIndex_ != 0 && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
                other && other != this && other->groupIndex_ == groupIndex_)
                other->SetDown(false);
    Changed("Down");
}

void TSpeedButton::Click() {
    // Group 0 is a plain button that does not stay down. In a group, a click presses a raised
    // button and releases a pressed one only if all may be up. The inherited Click runs in each
    // case, even when the state stays.
    if (groupIndex_ != 0) {
        if (!down_)
            SetDown(true);
        else if (allowAllUp_)
            SetDown(false);
    }
    TGraphicControl::Click();
}

// ---- Check boxes and radio buttons -----------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetState(TCheckBoxState state) {
    if (state == state_) return;
    state_ = state;
    Changed("Checked");
    // A change made by code clicks too, not just one made by the person. Setting the present state
    // returns above and clicks nothing.
    Click();
}

// Steps from unchecked to checked, then to grayed if that is allowed, then back to unchecked. The
// click comes from SetState.
void TCheckBox::Toggle() {
    switch (state_) {
    case TCheckBoxState::cbUnchecked: SetState(TCheckBoxState::cbChecked); break;
    case TCheckBoxState::cbChecked:
        SetState(allowGrayed_ ? TCheckBoxState::cbGrayed : TCheckBoxState::cbUnchecked);
        break;
    case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbUnchecked); break;
    }
}

void TCheckBox::TypeChar(char16_t& key) {
    if (key == u' ') {
        Toggle();
        key = 0;
    }
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    Changed("Checked");
    // A button being cleared stops here, which keeps it from clicking and from clearing its
    // siblings. When B is checked while A was, A loses its mark silently and B alone clicks.
    if (!value) return;
    if (Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
                other->SetChecked(false);
    Click();
}

// ---- TRadioGroup -----------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 185, 105);
    items_.OnControlChange = [this] { ItemsChanged(); };
}

// Keeps the flags as long as the list. If the chosen item fell off the end, the last remaining one
// becomes chosen, without a click: index 3 with 2 items left becomes 1, and an empty list gives
// -1.
void TRadioGroup::ItemsChanged() {
    disabled_.resize(static_cast<size_t>(items_.Count()), false);
    if (itemIndex_ >= items_.Count()) itemIndex_ = items_.Count() - 1;
    Changed("Items");
}

void TRadioGroup::SetItemIndex(int index) {
    // An index out of range goes to the nearest valid one, unlike in the list controls, where it
    // means no selection. With 3 items, 7 becomes 2.
    index = std::clamp(index, -1, items_.Count() - 1);
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed("ItemIndex");
    Click();
}

void TRadioGroup::SetColumns(int value) {
    value = std::clamp(value, 1, 16);
    if (value == columns_) return;
    columns_ = value;
    Changed("Columns");
}

// An index outside the list counts as disabled; an item the flags do not reach yet counts as
// enabled.
bool TRadioGroup::ItemEnabled(int index) const {
    return index >= 0 && index < items_.Count() &&
           !(static_cast<size_t>(index) < disabled_.size() && disabled_[static_cast<size_t>(index)]);
}

void TRadioGroup::SetItemEnabled(int index, bool enabled) {
    if (index < 0 || index >= items_.Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    // Repeated here because ItemsChanged does not run while an update of the items is open, and
    // the flags could be too short.
    disabled_.resize(static_cast<size_t>(items_.Count()), false);
    if (disabled_[static_cast<size_t>(index)] == !enabled) return;
    disabled_[static_cast<size_t>(index)] = !enabled;
    Changed("ItemEnabled");
}

// ---- List controls ---------------------------------------------------------

TCustomListControl::TCustomListControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
    items_.OnControlChange = [this] { ItemsChanged(); };
}

void TCustomListControl::ItemsChanged() {
    // The index is dropped when it points past the end; otherwise it keeps its number, even if
    // another item now stands there.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    Changed("Items");
}

void TCustomListControl::SetItemIndex(int index) {
    if (index < -1 || index >= items_.Count()) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed("ItemIndex");
}

TComboBox::TComboBox(TComponent* AOwner) : TCustomListControl(AOwner) { SetBounds(0, 0, 145, 21); }

void TComboBox::ItemsChanged() {
    TCustomListControl::ItemsChanged();
    // The choice follows the text and not the position. With "a", "b" and "b" chosen, inserting
    // "c" in front makes item 1 "a", so the index moves to 2. If the text is gone from the list,
    // the index becomes -1 and the text stays.
    if (itemIndex_ >= 0 && items_[itemIndex_] != text_) itemIndex_ = items_.IndexOf(text_);
}

void TComboBox::SetItemIndex(int index) {
    // Repeats the range test of the inherited method because the index is used below to read the
    // item.
    if (index < -1 || index >= items_.Count()) index = -1;
    TCustomListControl::SetItemIndex(index);
    // The text follows the index, and -1 empties it. No Change runs here; that belongs to choices
    // made by the person.
    std::string text = index >= 0 ? items_[index] : std::string();
    if (text != text_) {
        text_ = text;
        Changed("Text");
    }
}

void TComboBox::SetText(const std::string& text) {
    int index = items_.IndexOf(text);
    // A drop-down list can show nothing but its own items, so a text not among them clears the
    // choice.
    if (style_ == TComboBoxStyle::csDropDownList) {
        SetItemIndex(index);
        return;
    }
    if (text != text_) {
        text_ = text;
        Changed("Text");
    }
    // Calls the inherited method on purpose: the combo's own would overwrite the free text, with
    // an empty one for index -1.
    TCustomListControl::SetItemIndex(index);
}

void TComboBox::SetStyle(TComboBoxStyle style) {
    if (style == style_) return;
    style_ = style;
    Changed("Style");
    // The present text must now be one of the items; if it is not, it is cleared.
    if (style_ == TComboBoxStyle::csDropDownList) SetText(text_);
}

void TComboBox::SetDroppedDown(bool value) {
    if (value == droppedDown_) return;
    droppedDown_ = value;
    Changed("DroppedDown");
    if (!EventsActive()) return;
    if (value)
        OnDropDown(this);
    else
        OnCloseUp(this);
}

void TComboBox::Change() {
    if (EventsActive()) OnChange(this);
}

// The path for a choice made at the screen: index and text first, then Click, then either
// OnSelect, if it is assigned and events are on, or Change, not both.
void TComboBox::SelectByUser(int index) {
    SetItemIndex(index);
    Click();
    if (OnSelect && EventsActive())
        OnSelect(this);
    else
        Change();
}

bool TComboBox::WantsKey(Word key, TShiftState) const {
    // Claimed while the list is open; with the list closed they are left to the caller.
    if (key == VK_RETURN || key == VK_ESCAPE) return droppedDown_;
    return key >= VK_PRIOR && key <= VK_DOWN;
}

void TComboBox::TypeChar(char16_t& key) {
    if (style_ == TComboBoxStyle::csDropDownList) {
        if (!Printable(key)) return;
        std::string prefix = U8(std::u16string(1, key));
        // A typed character picks the first item that starts with it. Typing it again finds the
        // same item and does nothing, since the search does not go on from the present one.
        for (int i = 0; i < items_.Count(); ++i)
            if (rtl::StartsText(prefix, items_[i])) {
                if (i != itemIndex_) SelectByUser(i);
                return;
            }
        return;
    }
    // Editing takes place at the end of the text; there is no caret or selection here as in an
    // edit.
    std::u16string all = U16(text_);
    if (key == 8) {
        // Takes off the whole last character, so both halves of a pair go together.
        all.resize(all.size() - TTypedUnits::LastCharUnits(all, all.size()));
    } else if (Printable(key)) {
        const std::u16string unit = typed_.Take(key);
        if (unit.empty()) return;
        if (maxLength_ > 0 && static_cast<int>(all.size() + unit.size()) > maxLength_) {
            Beep();
            key = 0;
            return;
        }
        std::string typed = U8(unit);
        if (charCase_ == TEditCharCase::ecUpperCase) typed = rtl::AnsiUpperCase(typed);
        if (charCase_ == TEditCharCase::ecLowerCase) typed = rtl::AnsiLowerCase(typed);
        all += U16(typed);
    } else {
        return;
    }
    text_ = U8(all);
    Changed("Text");
    // The text is already stored, so the inherited method matches the index to it without
    // rewriting what was typed. Change comes last and sees both in agreement.
    TCustomListControl::SetItemIndex(items_.IndexOf(text_));
    Change();
}

TListBox::TListBox(TComponent* AOwner) : TCustomListControl(AOwner) { SetBounds(0, 0, 121, 97); }

void TListBox::ItemsChanged() {
    // Resized before the change is announced, so the flags already fit the new count. Added items
    // start unselected.
    selected_.resize(static_cast<size_t>(items_.Count()), false);
    TCustomListControl::ItemsChanged();
}

void TListBox::SetMultiSelect(bool value) {
    if (value == multiSelect_) return;
    multiSelect_ = value;
    Changed("MultiSelect");
}

bool TListBox::Selected(int index) const {
    if (index < 0 || index >= items_.Count())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    // A single-select list has no flags of its own in use: the chosen index is the selection.
    if (!multiSelect_) return index == itemIndex_;
    return static_cast<size_t>(index) < selected_.size() && selected_[static_cast<size_t>(index)];
}

void TListBox::SetSelected(int index, bool value) {
    // Called for its range check, which throws EListError before anything is changed.
    Selected(index);
    if (!multiSelect_) {
        // Deselecting an item that is not the chosen one leaves the choice alone.
        if (value) SetItemIndex(index);
        else if (index == itemIndex_) SetItemIndex(-1);
        return;
    }
    selected_.resize(static_cast<size_t>(items_.Count()), false);
    selected_[static_cast<size_t>(index)] = value;
    Changed("Selected");
}

int TListBox::SelCount() const {
    if (!multiSelect_) return itemIndex_ >= 0 ? 1 : 0;
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TListBox::SetItemIndex(int index) {
    TCustomListControl::SetItemIndex(index);
    // In a multi-select list the item with the index is marked as well; items marked before stay
    // marked.
    if (multiSelect_ && index >= 0) {
        selected_.resize(static_cast<size_t>(items_.Count()), false);
        selected_[static_cast<size_t>(index)] = true;
    }
}

bool TListBox::WantsKey(Word key, TShiftState) const { return key >= VK_PRIOR && key <= VK_DOWN; }

// ---- Containers and decorations --------------------------------------------

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetBevelInner(TBevelCut value) {
    if (value == bevelInner_) return;
    bevelInner_ = value;
    Changed("BevelInner");
}
void TPanel::SetBevelOuter(TBevelCut value) {
    if (value == bevelOuter_) return;
    bevelOuter_ = value;
    Changed("BevelOuter");
}
void TPanel::SetBevelWidth(int value) {
    if (value == bevelWidth_) return;
    bevelWidth_ = value;
    Changed("BevelWidth");
}
void TPanel::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    alignment_ = value;
    Changed("Alignment");
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape value) {
    if (value == shape_) return;
    shape_ = value;
    Changed("Shape");
}
void TBevel::SetStyle(TBevelStyle value) {
    if (value == style_) return;
    style_ = value;
    Changed("Style");
}

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 185, 105); }

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::SetMin(int value) {
    if (value == min_) return;
    min_ = value;
    // Moves the other limit along so that min_ <= max_ holds, which std::clamp in SetPosition
    // requires. From 0 to 100, a minimum of 150 makes the maximum 150 too.
    if (max_ < min_) max_ = min_;
    Changed("Min");
    // Brings the position into the new range, with its own notice if it moves.
    SetPosition(position_);
}
void TProgressBar::SetMax(int value) {
    if (value == max_) return;
    max_ = value;
    if (min_ > max_) min_ = max_;
    Changed("Max");
    SetPosition(position_);
}
void TProgressBar::SetPosition(int value) {
    value = std::clamp(value, min_, max_);
    if (value == position_) return;
    position_ = value;
    Changed("Position");
}

// ---- TDateTimePicker -------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 186, 21);
    value_ = rtl::Now();
}

void TDateTimePicker::SetDateTime(rtl::TDateTime value) {
    if (value == value_) return;
    value_ = value;
    Changed("DateTime");
    // The text is derived from the value, so both are announced.
    Changed("Text");
}
rtl::TDateTime TDateTimePicker::Date() const { return rtl::DateOf(value_); }
// Changes the day and keeps the time. A date-time holds days before the point and the time after
// it: 45000.25 given the date 45010.75 becomes 45010.25. SetTime does the reverse.
void TDateTimePicker::SetDate(rtl::TDateTime value) { SetDateTime(rtl::DateOf(value) + rtl::TimeOf(value_)); }
rtl::TDateTime TDateTimePicker::Time() const { return rtl::TimeOf(value_); }
void TDateTimePicker::SetTime(rtl::TDateTime value) { SetDateTime(rtl::DateOf(value_) + rtl::TimeOf(value)); }
void TDateTimePicker::SetKind(TDateTimeKind value) {
    if (value == kind_) return;
    kind_ = value;
    Changed("Kind");
}
void TDateTimePicker::SetChecked(bool value) {
    if (value == checked_) return;
    checked_ = value;
    Changed("Checked");
}
std::string TDateTimePicker::Text() const {
    // The kind decides which half is shown; the value keeps both.
    return kind_ == TDateTimeKind::dtkDate ? rtl::DateToStr(value_) : rtl::TimeToStr(value_);
}
void TDateTimePicker::ChooseByUser(rtl::TDateTime value) {
    SetDateTime(value);
    // OnChange belongs to a choice at the screen: setting the value from code does not run it,
    // while choosing the same value again does.
    if (EventsActive()) OnChange(this);
}

}  // namespace ui
