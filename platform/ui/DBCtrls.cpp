// Data-aware controls: loading field values, AutoEdit, writing back.
#include "platform/ui/DBCtrls.h"

#include <algorithm>

#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace ui {

namespace {

// Binds edit, text, memo, check box, radio, combo, lookup and image controls to a dataset field,
// and lets a navigator drive the dataset itself. The link's OnDataChange handler copies the field
// into the control, and where there is an OnUpdateData handler it copies the control back into the
// field. User changes first ask link_.Edit(), then raise link_.Modified(true), and UpdateRecord()
// on exit or right after a click asks for the write. Several controls hold loading_ during a load,
// so that text or pictures set by code are not taken for user input. The lookup box differs: it
// writes its key straight into the field and keeps a second link to the list it searches.
bool Printable(char16_t c) { return c >= 32 && c != 127; }

// Whether text is one of the ';'-separated values (any case).
bool ValueMatch(const std::string& values, const std::string& text) {
    // Using <= lets an empty last part count as a value: "Y;" is tried as "Y" and then as "", so
    // it also matches empty text. An empty list likewise matches only empty text.
    size_t start = 0;
    while (start <= values.size()) {
        size_t end = values.find(';', start);
        if (end == std::string::npos) end = values.size();
        if (rtl::SameText(values.substr(start, end - start), text)) return true;
        start = end + 1;
    }
    return false;
}

// Without a ';' find gives npos and substr returns the whole string, so "Y;Yes" gives "Y" and "Y"
// gives "Y".
std::string FirstValue(const std::string& values) { return values.substr(0, values.find(';')); }

// Loading a control from its field must not mark it as typed into.
struct TLoading {
    // The old flag is put back rather than cleared, so a load nested in another does not end the
    // outer guard early. The destructor does this on early returns and exceptions too.
    explicit TLoading(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~TLoading() { flag_ = old_; }
    bool& flag_;
    bool old_;
};

}  // namespace

// ---- TDBEdit ---------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnUpdateData = [this] {
        if (IField* field = link_.Field()) field->SetText(Text());
    };
}

// Both flags must stay in step: the ReadOnly() getter reads the link's flag, while CanEditText
// tests the base edit's own.
void TDBEdit::SetReadOnly(bool value) {
    link_.SetReadOnly(value);
    TCustomEdit::SetReadOnly(value);
}

void TDBEdit::DataChange() {
    TLoading loading(loading_);
    IField* field = link_.Field();
    if (!field) {
        SetText("");
        return;
    }
    // A text field limits what may be typed unless the edit has its own limit.
    if (field->Kind() == TFieldKind::fkString && MaxLength() == 0 && field->Size() > 0) SetMaxLength(field->Size());
    // While the user can edit here, the box holds the raw edit text, because that text is what
    // goes back through SetText. Otherwise it shows the formatted display text. A null field is
    // empty in both cases.
    bool editing = Focused() && link_.CanModify();
    SetText(field->IsNull() ? std::string() : (editing ? field->Text() : field->DisplayText()));
}

void TDBEdit::Change() {
    if (!loading_) link_.Modified(true);
    TCustomEdit::Change();
}

// The read-only test comes first because link_.Edit() may put the dataset into edit mode, which a
// read-only control must not cause.
bool TDBEdit::CanEditText() { return !TCustomEdit::ReadOnly() && link_.Edit(); }

// The key is passed by reference, and setting it to 0 marks it as used up, so the base class is
// not called for it.
void TDBEdit::TypeChar(char16_t& key) {
    if (key == 27) {
        // Esc gives back the field's value.
        link_.Reset();
        SelectAll();
        key = 0;
        return;
    }
    // What the field cannot hold is refused as it is typed.
    if (IField* field = link_.Field(); field && Printable(key) && !field->IsValidChar(key)) {
        Beep();
        key = 0;
        return;
    }
    TCustomEdit::TypeChar(key);
}

void TDBEdit::DoEnter() {
    // Text already typed but not yet written must survive a focus change, so the field is reloaded
    // only when the link is unmodified.
    if (!link_.Modified() && link_.CanModify()) {
        // The edit text, without the display format, while focused.
        TLoading loading(loading_);
        if (IField* field = link_.Field()) SetText(field->IsNull() ? std::string() : field->Text());
    }
    TCustomEdit::DoEnter();
}

// The value is written before the base exit runs. If the field refuses it, the exception leaves
// the typed text selected for correction and the base DoExit is skipped. Only after a successful
// exit, with nothing pending, does the box return to the formatted display text.
void TDBEdit::DoExit() {
    try {
        link_.UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
    TCustomEdit::DoExit();
    if (!link_.Modified()) {
        TLoading loading(loading_);
        if (IField* field = link_.Field()) SetText(field->IsNull() ? std::string() : field->DisplayText());
    }
}

// ---- TDBText ---------------------------------------------------------------

TDBText::TDBText(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
    // Only the loading direction is hooked, since this control takes no input and has nothing to
    // write back.
    link_.OnDataChange = [this] {
        IField* field = link_.Field();
        SetText(field ? field->DisplayText() : std::string());
    };
}

// ---- TDBMemo ---------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* AOwner) : TMemo(AOwner) {
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnUpdateData = [this] {
        if (IField* field = link_.Field()) field->SetText(Text());
    };
}

void TDBMemo::SetReadOnly(bool value) {
    link_.SetReadOnly(value);
    TMemo::SetReadOnly(value);
}

// A memo shows the field's plain text whether focused or not, so unlike TDBEdit it needs no reload
// on entering and leaving.
void TDBMemo::DataChange() {
    TLoading loading(loading_);
    IField* field = link_.Field();
    SetText(field && !field->IsNull() ? field->Text() : std::string());
}

void TDBMemo::Change() {
    if (!loading_) link_.Modified(true);
    TMemo::Change();
}

bool TDBMemo::CanEditText() { return !TMemo::ReadOnly() && link_.Edit(); }

// Esc drops the typed text by resetting the link, and the key is then cleared so that the base
// memo does not handle it as well.
void TDBMemo::TypeChar(char16_t& key) {
    if (key == 27) {
        link_.Reset();
        key = 0;
        return;
    }
    TMemo::TypeChar(key);
}

// As in TDBEdit, a failed write selects the text and rethrows before the base exit has run.
void TDBMemo::DoExit() {
    try {
        link_.UpdateRecord();
    } catch (...) {
        SelectAll();
        throw;
    }
    TMemo::DoExit();
}

// ---- TDBCheckBox -----------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCheckBox(AOwner) {
    link_.OnDataChange = [this] { DataChange(); };
    // The reverse of DataChange: grayed is stored as null, a boolean field takes the checked flag,
    // and other fields take the first listed text. With valueChecked_ "Y;Yes", a field reading
    // "yes" shows as checked, but checking the box writes "Y".
    link_.OnUpdateData = [this] {
        IField* field = link_.Field();
        if (!field) return;
        if (State() == TCheckBoxState::cbGrayed)
            field->SetValue(rtl::Null());
        else if (field->Kind() == TFieldKind::fkBoolean)
            field->SetValue(Checked());
        else
            field->SetText(FirstValue(Checked() ? valueChecked_ : valueUnchecked_));
    };
}

// The field has not changed, but its text may now match differently, so the state is worked out
// again from the field.
void TDBCheckBox::SetValueChecked(const std::string& value) {
    valueChecked_ = value;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const std::string& value) {
    valueUnchecked_ = value;
    DataChange();
}

// The order of the tests decides the state. Boolean fields ignore both value lists, and a text
// found in both lists counts as checked because that list is tried first. A text in neither list
// keeps the initial grayed state.
void TDBCheckBox::DataChange() {
    TLoading loading(loading_);
    IField* field = link_.Field();
    TCheckBoxState state = TCheckBoxState::cbGrayed;
    if (!field)
        state = TCheckBoxState::cbUnchecked;
    else if (field->IsNull())
        state = TCheckBoxState::cbGrayed;
    else if (field->Kind() == TFieldKind::fkBoolean)
        state = field->Value().AsBoolean() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    else if (ValueMatch(valueChecked_, field->Text()))
        state = TCheckBoxState::cbChecked;
    else if (ValueMatch(valueUnchecked_, field->Text()))
        state = TCheckBoxState::cbUnchecked;
    SetState(state);
}

void TDBCheckBox::Toggle() {
    // Editing is requested before the state changes, so a refusal leaves the box as it was and
    // still in agreement with the field.
    if (!link_.Edit()) return;
    // A box that shows no value (its field is null) and offers no grayed
    // state is checked by the click, as the grid's check boxes are.
    if (State() == TCheckBoxState::cbGrayed && !AllowGrayed())
        SetState(TCheckBoxState::cbChecked);
    else
        TCheckBox::Toggle();
    // The new state goes into the field at once, as a click does.
    link_.Modified(true);
    // The flag is raised first so that the link has a pending change to write when UpdateRecord is
    // called.
    link_.UpdateRecord();
}

void TDBCheckBox::DoExit() {
    link_.UpdateRecord();
    TCheckBox::DoExit();
}

// ---- TDBRadioGroup ---------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(TComponent* AOwner) : TRadioGroup(AOwner) {
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnUpdateData = [this] {
        if (IField* field = link_.Field()) field->SetText(Value());
    };
    // Changing the stored values can change which item the field's text belongs to, so the
    // selection is looked up again.
    values_.OnControlChange = [this] { DataChange(); };
}

// Items without an entry of their own in values_ stand for themselves. With items Red, Green, Blue
// and values R, G, index 1 gives "G" and index 2 gives "Blue". Index -1, meaning no selection,
// gives an empty string.
std::string TDBRadioGroup::ItemValue(int index) const {
    if (index < 0) return {};
    if (index < values_.Count()) return values_[index];
    return index < items_.Count() ? items_[index] : std::string();
}

std::string TDBRadioGroup::Value() const { return ItemValue(ItemIndex()); }

void TDBRadioGroup::ItemsChanged() {
    TRadioGroup::ItemsChanged();
    DataChange();
}

// The comparison is exact, including case, unlike the check box's value lists. If two items share
// a value the first one is selected, and a null or unknown value leaves the group with no
// selection (-1).
void TDBRadioGroup::DataChange() {
    TLoading loading(loading_);
    IField* field = link_.Field();
    int index = -1;
    if (field && !field->IsNull()) {
        std::string text = field->Text();
        for (int i = 0; i < items_.Count(); ++i)
            if (ItemValue(i) == text) {
                index = i;
                break;
            }
    }
    SetItemIndex(index);
}

// A disabled item is refused before Edit(), so trying it does not touch the dataset. The index
// must be set before UpdateRecord, because the update handler reads the value to store from the
// current ItemIndex through Value().
bool TDBRadioGroup::ChooseByUser(int index) {
    if (!ItemEnabled(index)) return false;
    if (!link_.Edit()) return false;
    SetItemIndex(index);
    link_.Modified(true);
    link_.UpdateRecord();
    return true;
}

// ---- TDBComboBox -----------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* AOwner) : TComboBox(AOwner) {
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnUpdateData = [this] {
        if (IField* field = link_.Field()) field->SetText(Text());
    };
}

void TDBComboBox::DataChange() {
    TLoading loading(loading_);
    IField* field = link_.Field();
    SetText(field && !field->IsNull() ? field->Text() : std::string());
}

void TDBComboBox::Change() {
    if (!loading_) link_.Modified(true);
    TComboBox::Change();
}

// The choice is made only once editing is granted, and is marked as modified here. Unlike a radio
// choice, it is not written at once: DoExit asks for the write.
void TDBComboBox::SelectByUser(int index) {
    if (!link_.Edit()) return;
    TComboBox::SelectByUser(index);
    link_.Modified(true);
}

void TDBComboBox::TypeChar(char16_t& key) {
    if (key == 27) {
        link_.Reset();
        key = 0;
        return;
    }
    // Only keys that change the text, printable ones and backspace (8), need the dataset in edit
    // mode. Other control characters go to the base combo without starting an edit.
    if ((Printable(key) || key == 8) && !link_.Edit()) {
        Beep();
        key = 0;
        return;
    }
    TComboBox::TypeChar(key);
}

void TDBComboBox::DoExit() {
    link_.UpdateRecord();
    TComboBox::DoExit();
}

// ---- TDBLookupComboBox -----------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(TComponent* AOwner) : TWinControl(AOwner), list_(*this) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    // There is no OnUpdateData handler because ChooseByUser sets the field itself, so no change
    // waits for the exit.
    link_.OnDataChange = [this] { DataChange(); };
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::SetKeyField(const std::string& name) {
    keyField_ = name;
    LocateKey();
    UpdateText();
}

void TDBLookupComboBox::SetListField(const std::string& name) {
    listField_ = name;
    UpdateText();
}

std::string TDBLookupComboBox::FirstListField() const { return listField_.substr(0, listField_.find(';')); }

// A bound field supplies the key. When a source and field name are set but the field cannot be
// found, the key becomes null, so no stale text stays on show.
void TDBLookupComboBox::DataChange() {
    if (IField* field = link_.Field())
        keyValue_ = field->Value();
    else if (!link_.DataSource() || link_.FieldName().empty())
        return;   // unbound: KeyValue stays as code set it
    else
        keyValue_ = rtl::Null();
    LocateKey();
    UpdateText();
}

void TDBLookupComboBox::SetKeyValue(const rtl::Variant& value) {
    keyValue_ = value;
    Changed("KeyValue");
    LocateKey();
    UpdateText();
}

void TDBLookupComboBox::LocateKey() {
    IDataSet* list = list_.Active() ? list_.DataSet() : nullptr;
    if (!list || keyField_.empty() || keyValue_.IsNull() || keyValue_.IsEmpty()) return;
    // A list being edited keeps its row; so does a list that is also the
    // bound dataset (moving it would move the field being shown).
    if (list->State() != TDataSetState::dsBrowse) return;
    if (link_.DataSource() && link_.DataSet() == list) return;
    // If the current row already has the key it is kept, which avoids a needless move and, with
    // duplicate keys, keeps the list from jumping to the first of them.
    if (list->RecNo() >= 1 && list->ValueAt(list->RecNo(), keyField_) == keyValue_) return;
    // Rows are numbered from 1 and searched in order, so the first match wins. A key that is not
    // found leaves the list where it was.
    for (int row = 1; row <= list->RecordCount(); ++row)
        if (list->ValueAt(row, keyField_) == keyValue_) {
            list->SetRecNo(row);
            return;
        }
}

// The text is found by its own search and does not rely on the list's current row, so it is right
// even when LocateKey declined to move the list. "Text" is announced only when the shown string
// differs.
void TDBLookupComboBox::UpdateText() {
    std::string shown;
    IDataSet* list = list_.Active() ? list_.DataSet() : nullptr;
    if (list && !keyValue_.IsNull() && !keyValue_.IsEmpty() && !keyField_.empty() && !listField_.empty()) {
        for (int row = 1; row <= list->RecordCount(); ++row)
            if (list->ValueAt(row, keyField_) == keyValue_) {
                shown = list->DisplayTextAt(row, FirstListField());
                break;
            }
    }
    if (shown != shown_) {
        shown_ = shown;
        Changed("Text");
    }
}

std::string TDBLookupComboBox::Text() const { return shown_; }

std::vector<std::string> TDBLookupComboBox::ListItems() const {
    std::vector<std::string> items;
    IDataSet* list = list_.Active() ? list_.DataSet() : nullptr;
    if (!list || listField_.empty()) return items;
    for (int row = 1; row <= list->RecordCount(); ++row) items.push_back(list->DisplayTextAt(row, FirstListField()));
    return items;
}

// The key is read from the chosen row before anything is changed. When bound, the edit must be
// granted before the field and KeyValue change, so a refusal leaves both alone. When unbound, only
// KeyValue is set. The events come last and so see the new key.
bool TDBLookupComboBox::ChooseByUser(int listRecNo) {
    IDataSet* list = list_.Active() ? list_.DataSet() : nullptr;
    if (!list || listRecNo < 1 || listRecNo > list->RecordCount()) return false;
    rtl::Variant key = list->ValueAt(listRecNo, keyField_);
    if (link_.DataSource() && !link_.FieldName().empty()) {
        if (!link_.Edit()) return false;
        if (IField* field = link_.Field()) field->SetValue(key);
    }
    SetKeyValue(key);
    if (EventsActive()) {
        OnCloseUp(this);
        Click();
    }
    return true;
}

// Items start at 0 and list rows at 1, so a match at index 2 chooses row 3. When several rows show
// the same text, the first is chosen.
bool TDBLookupComboBox::ChooseByUser(const std::string& listText) {
    auto items = ListItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == listText) return ChooseByUser(static_cast<int>(i) + 1);
    return false;
}

// The Windows key codes from VK_PRIOR to VK_DOWN are contiguous: page up, page down, end, home and
// the four arrows.
bool TDBLookupComboBox::WantsKey(Word key, TShiftState) const { return key >= VK_PRIOR && key <= VK_DOWN; }

// ---- TDBImage --------------------------------------------------------------

TDBImage::TDBImage(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 105, 105);
    link_.OnDataChange = [this] { DataChange(); };
    link_.OnUpdateData = [this] {
        IField* field = link_.Field();
        if (!field) return;
        if (picture_.Empty())
            field->SetValue(rtl::Null());
        else
            field->SetValue(rtl::Variant(picture_.Data()));
    };
    // This handler marks the link for user changes, so LoadByUser does not do it itself. Loads
    // from the field run under loading_ and only announce the new picture.
    picture_.OnChange = [this] {
        if (!loading_) link_.Modified(true);
        Changed("Picture");
    };
}

void TDBImage::SetStretch(bool value) {
    if (value == stretch_) return;
    stretch_ = value;
    Changed("Stretch");
}

void TDBImage::DataChange() {
    TLoading loading(loading_);
    IField* field = link_.Field();
    if (!field || field->IsNull()) {
        picture_.Clear();
        return;
    }
    try {
        picture_.LoadFromBytes(field->Value().AsString());
    } catch (const EInvalidGraphic&) {
        // Bytes of no picture format show as an empty picture.
        picture_.Clear();
    }
}

bool TDBImage::LoadByUser(const std::string& bytes) {
    if (!link_.Edit()) return false;
    picture_.LoadFromBytes(bytes);
    return true;
}

void TDBImage::DoExit() {
    link_.UpdateRecord();
    TWinControl::DoExit();
}

// ---- TDBNavigator ----------------------------------------------------------

TDBNavigator::TDBNavigator(TComponent* AOwner) : TWinControl(AOwner), link_(*this) {
    SetBounds(0, 0, 240, 25);
}

// Each bit of hidden_ stands for the button with that enum position, so nbDelete, at position 5,
// has mask 32. The initial 0 means that every button is visible.
bool TDBNavigator::ButtonVisible(TNavigateBtn button) const {
    return !(hidden_ & (1u << static_cast<unsigned>(button)));
}

void TDBNavigator::SetButtonVisible(TNavigateBtn button, bool visible) {
    unsigned bit = 1u << static_cast<unsigned>(button);
    hidden_ = visible ? (hidden_ & ~bit) : (hidden_ | bit);
    Changed("Buttons");
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const {
    // The active test must come before the dataset is used below, since ds is dereferenced without
    // a null check.
    if (!Enabled() || !link_.Active() || !ButtonVisible(button)) return false;
    IDataSet* ds = link_.DataSet();
    bool editing = link_.Editing();
    bool canModify = ds->CanModify();
    switch (button) {
    case TNavigateBtn::nbFirst:
    case TNavigateBtn::nbPrior: return !ds->Bof();
    case TNavigateBtn::nbNext:
    case TNavigateBtn::nbLast: return !ds->Eof();
    case TNavigateBtn::nbInsert: return canModify;
    // Bof and Eof are both true when the dataset has no rows, and then there is nothing to delete.
    case TNavigateBtn::nbDelete: return canModify && !(ds->Bof() && ds->Eof());
    case TNavigateBtn::nbEdit: return canModify && !editing;
    case TNavigateBtn::nbPost:
    case TNavigateBtn::nbCancel: return canModify && editing;
    case TNavigateBtn::nbRefresh: return !editing;
    }
    return false;
}

// The enabled test is repeated here, so a call from code for a disabled or hidden button does
// nothing and raises no events. BeforeAction runs before the operation, and an exception from it
// stops the operation. Cancelling the delete prompt skips only Delete(), and OnNavigate still
// follows.
void TDBNavigator::BtnClick(TNavigateBtn button) {
    if (!ButtonEnabled(button)) return;
    if (EventsActive()) BeforeAction(this, button);
    IDataSet* ds = link_.DataSet();
    switch (button) {
    case TNavigateBtn::nbFirst: ds->First(); break;
    case TNavigateBtn::nbPrior: ds->Prior(); break;
    case TNavigateBtn::nbNext: ds->Next(); break;
    case TNavigateBtn::nbLast: ds->Last(); break;
    case TNavigateBtn::nbInsert: ds->Insert(); break;
    case TNavigateBtn::nbEdit: ds->Edit(); break;
    case TNavigateBtn::nbPost: ds->Post(); break;
    case TNavigateBtn::nbCancel: ds->Cancel(); break;
    case TNavigateBtn::nbRefresh: ds->Refresh(); break;
    case TNavigateBtn::nbDelete:
        if (!confirmDelete_ || MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOKCancel) != mrCancel)
            ds->Delete();
        break;
    }
    if (EventsActive()) OnNavigate(this, button);
}

// ---- TDBCtrlGrid -----------------------------------------------------------

TDBCtrlGrid::TDBCtrlGrid(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 200, 216);
}

// Records fill the panels page by page. With the default 3 rows and 1 column, record 5 gives (5 -
// 1) % 3 = 1, the second panel. The setters keep both counts at 1 or more, so the divisor is never
// 0. An inactive link or a record number below 1 gives -1.
int TDBCtrlGrid::PanelIndex() const {
    if (!link_.Active()) return -1;
    int recNo = link_.DataSet()->RecNo();
    if (recNo <= 0) return -1;
    return (recNo - 1) % (rowCount_ * colCount_);
}

}  // namespace ui
