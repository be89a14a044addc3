// The pack's editors. Edit properties say how a value is shown and typed
// (text, check box with stored values, button edit, combo and lookup combo,
// date, spin, currency, image, radio group); a grid column holds one kind,
// and each stand-alone editor holds its own, bound to the control. The
// editors themselves build on the form model's controls, so the person's
// gestures (Person::Type, Select, Check) work on them as on the others.
// Events: Properties().OnChange runs on every change of what an editor
// shows; Properties().OnEditValueChanged when the person (or code through
// EditValue / ItemIndex) changed the value, not when the data changed it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DataLink.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

// Properties.OnValidate: Error true refuses the value with ErrorText.
using TcxEditValidateEvent =
    TEvent<void(TObject* Sender, rtl::Variant& DisplayValue, std::string& ErrorText, bool& Error)>;
// Properties.OnButtonClick of a button edit: the button's index from 0.
using TcxEditButtonClickEvent = TEvent<void(TObject* Sender, int AButtonIndex)>;

// ---- Edit properties ---------------------------------------------------------

class TcxCustomEditProperties {
public:
    TcxCustomEditProperties() = default;
    TcxCustomEditProperties(const TcxCustomEditProperties&) = delete;
    TcxCustomEditProperties& operator=(const TcxCustomEditProperties&) = delete;
    virtual ~TcxCustomEditProperties() = default;

    // "TcxTextEditProperties", "TcxCheckBoxProperties" ...
    virtual std::string ClassName() const = 0;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    // Horizontal alignment of the value.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    // A value the person gives in a grid cell is posted with its row at once.
    bool ImmediatePost() const { return immediatePost_; }
    void SetImmediatePost(bool value);

    // The text shown for a stored value; fieldText is the field's own
    // display text for it (with the field's display format).
    virtual std::string DisplayText(const rtl::Variant& value, const std::string& fieldText) const;
    // The value to store for text the person typed into a field of that
    // kind; empty text gives Null. Raises rtl::EConvertError for bad text.
    virtual rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const;
    // Whether the person types text into it (check boxes and images do not).
    virtual bool AcceptsText() const { return true; }
    // Runs OnValidate for a value about to be stored; raises rtl::Exception
    // with the handler's error text when it refuses.
    void Validate(TObject* sender, rtl::Variant& value) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnEditValueChanged;
    TcxEditValidateEvent OnValidate;
    // Told after a property changed (the holder announces "Properties").
    std::function<void()> OnPropertiesChanged;

protected:
    void PropertiesChanged() const;

private:
    bool readOnly_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool immediatePost_ = false;
};

class TcxTextEditProperties : public TcxCustomEditProperties {
public:
    std::string ClassName() const override { return "TcxTextEditProperties"; }
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase value);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    // The text with CharCase applied and cut to MaxLength.
    std::string AdjustText(const std::string& text) const;
    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;

private:
    TEditCharCase charCase_ = TEditCharCase::ecNormal;
    int maxLength_ = 0;
};

class TcxButtonEditProperties : public TcxTextEditProperties {
public:
    std::string ClassName() const override { return "TcxButtonEditProperties"; }
    // Number of buttons beside the text (1 unless set).
    int ButtonCount() const { return buttonCount_; }
    void SetButtonCount(int value);
    TcxEditButtonClickEvent OnButtonClick;

private:
    int buttonCount_ = 1;
};

enum class TcxCheckBoxState { Unchecked, Checked, Grayed };

class TcxCheckBoxProperties : public TcxCustomEditProperties {
public:
    std::string ClassName() const override { return "TcxCheckBoxProperties"; }
    // Stored values ("1" and "0" unless set); compared as text.
    const std::string& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const std::string& value);
    const std::string& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const std::string& value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    // Shown texts; the pack's texts ("True", "False") unless set.
    std::string DisplayChecked() const;
    void SetDisplayChecked(const std::string& text) { displayChecked_ = text; }
    std::string DisplayUnchecked() const;
    void SetDisplayUnchecked(const std::string& text) { displayUnchecked_ = text; }

    // The state a stored value shows: Null and unknown values are grayed.
    TcxCheckBoxState State(const rtl::Variant& value) const;
    // The value to store for a state, typed for a field of that kind (a
    // number for numeric fields, text otherwise); grayed stores Null.
    rtl::Variant StoredValue(TcxCheckBoxState state, TFieldKind kind) const;
    // The state a click gives after this one.
    TcxCheckBoxState NextState(TcxCheckBoxState state) const;

    std::string DisplayText(const rtl::Variant& value, const std::string& fieldText) const override;
    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;
    bool AcceptsText() const override { return false; }

private:
    std::string valueChecked_ = "1";
    std::string valueUnchecked_ = "0";
    std::string displayChecked_, displayUnchecked_;
    bool allowGrayed_ = false;
};

enum class TcxDropDownListStyle { lsEditList, lsEditFixedList, lsFixedList };

class TcxComboBoxProperties : public TcxCustomEditProperties {
public:
    TcxComboBoxProperties();
    std::string ClassName() const override { return "TcxComboBoxProperties"; }
    rtl::TStrings& Items() { return *items_; }
    const rtl::TStrings& Items() const { return *items_; }
    TcxDropDownListStyle DropDownListStyle() const { return listStyle_; }
    void SetDropDownListStyle(TcxDropDownListStyle value);
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int value) { dropDownRows_ = value; }
    // A fixed list refuses text that is not one of its items.
    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;
    // An editor shows its own item list through these properties.
    void BindItems(rtl::TStrings* items) { items_ = items ? items : &ownItems_; }

    TNotifyEvent OnCloseUp;
    TNotifyEvent OnInitPopup;

private:
    rtl::TStringList ownItems_;
    rtl::TStrings* items_;
    TcxDropDownListStyle listStyle_ = TcxDropDownListStyle::lsEditList;
    int dropDownRows_ = 8;
};

// Shows ListFieldNames of the ListSource row whose KeyFieldNames equals
// the value; the person chooses a row by its shown text.
class TcxLookupComboBoxProperties : public TcxCustomEditProperties {
public:
    std::string ClassName() const override { return "TcxLookupComboBoxProperties"; }
    TDataSourceBase* ListSource() const { return listLink_.DataSource(); }
    void SetListSource(TDataSourceBase* source);
    const std::string& KeyFieldNames() const { return keyFieldNames_; }
    void SetKeyFieldNames(const std::string& names);
    // Fields shown in the list, separated by ';'.
    const std::string& ListFieldNames() const { return listFieldNames_; }
    void SetListFieldNames(const std::string& names);
    // Which of the list fields is the shown text (from 0).
    int ListFieldIndex() const { return listFieldIndex_; }
    void SetListFieldIndex(int value);
    TcxDropDownListStyle DropDownListStyle() const { return listStyle_; }
    void SetDropDownListStyle(TcxDropDownListStyle value) { listStyle_ = value; }

    // The shown text of the list row of that key ("" when none).
    std::string ListText(const rtl::Variant& key) const;
    // The shown texts of the list rows, in order.
    std::vector<std::string> ListItems() const;
    // The key of the first row shown as text; false when none is.
    bool KeyOfText(const std::string& text, rtl::Variant& key) const;

    std::string DisplayText(const rtl::Variant& value, const std::string& fieldText) const override;
    // The key of the row whose shown text it is.
    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;

    TNotifyEvent OnCloseUp;
    TNotifyEvent OnInitPopup;

private:
    std::string ShownField() const;
    IDataSet* List() const { return listLink_.Active() ? listLink_.DataSet() : nullptr; }
    TDataLink listLink_;
    std::string keyFieldNames_, listFieldNames_;
    int listFieldIndex_ = 0;
    TcxDropDownListStyle listStyle_ = TcxDropDownListStyle::lsFixedList;
};

enum class TcxDateEditKind { ckDate, ckDateTime };

class TcxDateEditProperties : public TcxCustomEditProperties {
public:
    std::string ClassName() const override { return "TcxDateEditProperties"; }
    TcxDateEditKind Kind() const { return kind_; }
    void SetKind(TcxDateEditKind value);
    // FormatDateTime mask; the module's short date format (and the time
    // for ckDateTime) when empty.
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const std::string& value);
    std::string Format(rtl::TDateTime value) const;

    std::string DisplayText(const rtl::Variant& value, const std::string& fieldText) const override;
    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;

    TNotifyEvent OnCloseUp;

private:
    TcxDateEditKind kind_ = TcxDateEditKind::ckDate;
    std::string displayFormat_;
};

enum class TcxSpinEditValueType { vtInt, vtFloat };

class TcxSpinEditProperties : public TcxCustomEditProperties {
public:
    std::string ClassName() const override { return "TcxSpinEditProperties"; }
    // Both 0: no range.
    double MinValue() const { return minValue_; }
    void SetMinValue(double value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double value);
    double Increment() const { return increment_; }
    void SetIncrement(double value) { increment_ = value; }
    double LargeIncrement() const { return largeIncrement_; }
    void SetLargeIncrement(double value) { largeIncrement_ = value; }
    TcxSpinEditValueType ValueType() const { return valueType_; }
    void SetValueType(TcxSpinEditValueType value);

    bool HasRange() const { return minValue_ != 0 || maxValue_ != 0; }
    // The value kept within the range, whole for vtInt.
    double Clamp(double value) const;
    // The text of a number as the editor shows it.
    std::string FormatValue(double value) const;
    // The number in a text (blank gives 0); raises rtl::EConvertError.
    double ParseText(const std::string& text) const;
    // The text after steps of Increment from the text's number.
    std::string StepText(const std::string& text, double steps) const;
    // Digits, a sign and (for vtFloat) the decimal separator.
    bool AcceptsChar(char16_t c) const;

    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;

private:
    double minValue_ = 0, maxValue_ = 0, increment_ = 1, largeIncrement_ = 10;
    TcxSpinEditValueType valueType_ = TcxSpinEditValueType::vtInt;
};

class TcxCurrencyEditProperties : public TcxCustomEditProperties {
public:
    TcxCurrencyEditProperties();
    std::string ClassName() const override { return "TcxCurrencyEditProperties"; }
    // FormatFloat mask (",0.00;-,0.00" unless set).
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const std::string& value);
    int DecimalPlaces() const { return decimalPlaces_; }
    void SetDecimalPlaces(int value) { decimalPlaces_ = value; }
    std::string DisplayText(const rtl::Variant& value, const std::string& fieldText) const override;
    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;

private:
    std::string displayFormat_ = ",0.00;-,0.00";
    int decimalPlaces_ = 2;
};

// A picture stored in the field (its bytes); it shows no text.
class TcxImageProperties : public TcxCustomEditProperties {
public:
    TcxImageProperties();
    std::string ClassName() const override { return "TcxImageProperties"; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value) { stretch_ = value; }
    bool Center() const { return center_; }
    void SetCenter(bool value) { center_ = value; }
    std::string DisplayText(const rtl::Variant& value, const std::string& fieldText) const override;
    bool AcceptsText() const override { return false; }

private:
    bool stretch_ = false, center_ = true;
};

class TcxRadioGroupProperties;

class TcxRadioGroupItem {
public:
    TcxRadioGroupItem(TcxRadioGroupProperties& owner, std::string caption, std::string value)
        : owner_(owner), caption_(std::move(caption)), value_(std::move(value)) {}
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // The stored value; the caption is stored when it is empty.
    const std::string& Value() const { return value_; }
    void SetValue(const std::string& value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

private:
    TcxRadioGroupProperties& owner_;
    std::string caption_, value_;
    bool enabled_ = true;
};

class TcxRadioGroupItems {
public:
    explicit TcxRadioGroupItems(TcxRadioGroupProperties& owner) : owner_(owner) {}
    TcxRadioGroupItem& Add(const std::string& caption, const std::string& value = {});
    int Count() const { return static_cast<int>(items_.size()); }
    TcxRadioGroupItem& Items(int index) const;
    TcxRadioGroupItem& operator[](int index) const { return Items(index); }
    void Delete(int index);
    void Clear();
    // The index of the item that stores value, or -1.
    int IndexOfValue(const std::string& value) const;

private:
    TcxRadioGroupProperties& owner_;
    std::vector<std::unique_ptr<TcxRadioGroupItem>> items_;
};

class TcxRadioGroupProperties : public TcxCustomEditProperties {
public:
    TcxRadioGroupProperties() : items_(*this) {}
    std::string ClassName() const override { return "TcxRadioGroupProperties"; }
    TcxRadioGroupItems& Items() { return items_; }
    const TcxRadioGroupItems& Items() const { return items_; }
    int Columns() const { return columns_; }
    void SetColumns(int value);
    std::string DisplayText(const rtl::Variant& value, const std::string& fieldText) const override;
    rtl::Variant ValueFromText(const std::string& text, TFieldKind kind) const override;

private:
    friend class TcxRadioGroupItem;
    friend class TcxRadioGroupItems;
    TcxRadioGroupItems items_;
    int columns_ = 1;
};

// Properties of a kind by class name ("TcxCheckBoxProperties" ...); raises
// rtl::EArgumentError for a name that is none of them.
std::unique_ptr<TcxCustomEditProperties> CreateEditProperties(const std::string& className);

// ---- Data binding of the data-aware editors ------------------------------------

class TcxDBEditDataBinding {
public:
    explicit TcxDBEditDataBinding(TFieldDataLink& link) : link_(link) {}
    TDataSourceBase* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSourceBase* source) { link_.SetDataSource(source); }
    const std::string& DataField() const { return link_.FieldName(); }
    void SetDataField(const std::string& name) { link_.SetFieldName(name); }
    IField* Field() const { return link_.Field(); }

private:
    TFieldDataLink& link_;
};

// ---- Stand-alone editors ------------------------------------------------------------

class TcxTextEdit : public TCustomEdit {
public:
    explicit TcxTextEdit(TComponent* AOwner);
    TcxTextEditProperties& Properties() { return properties_; }
    rtl::Variant EditValue() const { return rtl::Variant(Text()); }
    void SetEditValue(const rtl::Variant& value);

protected:
    void Change() override;
    void DoEnter() override;
    void DoExit() override;

private:
    TcxTextEditProperties properties_;
    std::string enterText_;
};

class TcxDBTextEdit : public TDBEdit {
public:
    explicit TcxDBTextEdit(TComponent* AOwner);
    TcxTextEditProperties& Properties() { return properties_; }
    TcxDBEditDataBinding& DataBinding() { return binding_; }
    rtl::Variant EditValue() const;

protected:
    void Change() override;

private:
    TcxTextEditProperties properties_;
    TcxDBEditDataBinding binding_;
};

// Items() and Properties().Items() are the same list. Use the properties'
// OnCloseUp and OnInitPopup: the combo's own OnDropDown and OnCloseUp run
// them.
class TcxComboBox : public TComboBox {
public:
    explicit TcxComboBox(TComponent* AOwner);
    TcxComboBoxProperties& Properties() { return properties_; }
    rtl::Variant EditValue() const { return rtl::Variant(Text()); }
    void SetEditValue(const rtl::Variant& value);
    void SelectByUser(int index) override;

protected:
    void Change() override;
    void TypeChar(char16_t& key) override;

private:
    TcxComboBoxProperties properties_;
};

// EditValue is the key of the chosen list row.
class TcxLookupComboBox : public TDBLookupComboBox {
public:
    explicit TcxLookupComboBox(TComponent* AOwner);
    TcxLookupComboBoxProperties& Properties() { return properties_; }
    rtl::Variant EditValue() const { return KeyValue(); }
    void SetEditValue(const rtl::Variant& value);

private:
    void SyncProperties();
    TcxLookupComboBoxProperties properties_;
};

class TcxDBLookupComboBox : public TcxLookupComboBox {
public:
    explicit TcxDBLookupComboBox(TComponent* AOwner) : TcxLookupComboBox(AOwner), binding_(DataLink()) {}
    TcxDBEditDataBinding& DataBinding() { return binding_; }

private:
    TcxDBEditDataBinding binding_;
};

// A date typed as text (the module's short date format) or chosen from the
// drop-down; blank text is no date (EditValue Null, Date() NullDate).
class TcxDateEdit : public TCustomEdit {
public:
    static constexpr rtl::TDateTime NullDate = -700000;
    explicit TcxDateEdit(TComponent* AOwner);
    TcxDateEditProperties& Properties() { return properties_; }
    rtl::TDateTime Date() const { return date_; }
    void SetDate(rtl::TDateTime value);
    rtl::Variant EditValue() const;
    void SetEditValue(const rtl::Variant& value);
    // The person's choice in the drop-down calendar.
    void ChooseByUser(rtl::TDateTime value);

protected:
    void Change() override;
    void DoExit() override;

private:
    void Show(rtl::TDateTime value);
    void Commit(rtl::TDateTime value);
    TcxDateEditProperties properties_;
    rtl::TDateTime date_ = NullDate;
    bool showing_ = false;
};

// ValueChecked / ValueUnchecked of the properties give EditValue.
class TcxCheckBox : public TCheckBox {
public:
    explicit TcxCheckBox(TComponent* AOwner);
    TcxCheckBoxProperties& Properties() { return properties_; }
    rtl::Variant EditValue() const;
    void SetEditValue(const rtl::Variant& value);
    void SetState(TCheckBoxState state) override;
    // A read-only box does not change on a click.
    void Toggle() override;

private:
    TcxCheckBoxProperties properties_;
};

// The spin behaviour over an edit (TCustomEdit, or TDBEdit for the
// data-aware form): a number typed (other characters beep), or stepped with
// the Up and Down keys (Page Up and Page Down by LargeIncrement) within the
// range; stepping a data-aware edit edits the dataset as typing does.
template <class Edit>
class TcxSpinEditBase : public Edit {
public:
    explicit TcxSpinEditBase(TComponent* AOwner);
    TcxSpinEditProperties& Properties() { return properties_; }
    // The number shown, kept within the range.
    double Value() const;
    bool WantsKey(Word key, TShiftState shift) const override;
    void KeyDown(Word& key, TShiftState shift) override;

protected:
    void Change() override;
    void TypeChar(char16_t& key) override;
    // The text of the value within the range (raises for text that is no number).
    std::string RangedText();
    virtual void Stepped() {}
    TcxSpinEditProperties properties_;
};

extern template class TcxSpinEditBase<TCustomEdit>;
extern template class TcxSpinEditBase<TDBEdit>;

// Leaving it keeps the value within the range.
class TcxSpinEdit : public TcxSpinEditBase<TCustomEdit> {
public:
    explicit TcxSpinEdit(TComponent* AOwner);
    void SetValue(double value);
    rtl::Variant EditValue() const;

protected:
    void DoExit() override;
    void Stepped() override;
};

class TcxDBSpinEdit : public TcxSpinEditBase<TDBEdit> {
public:
    explicit TcxDBSpinEdit(TComponent* AOwner) : TcxSpinEditBase<TDBEdit>(AOwner), binding_(DataLink()) {}
    TcxDBEditDataBinding& DataBinding() { return binding_; }
    rtl::Variant EditValue() const;
    void DoExit() override;

private:
    TcxDBEditDataBinding binding_;
};

// The items come from Properties().Items() (caption, stored value, enabled).
// EditValue is the stored value of the chosen item, Null when none.
class TcxRadioGroup : public TRadioGroup {
public:
    explicit TcxRadioGroup(TComponent* AOwner);
    TcxRadioGroupProperties& Properties() { return properties_; }
    rtl::Variant EditValue() const;
    void SetEditValue(const rtl::Variant& value);
    void SetItemIndex(int index) override;
    // The person's choice; false (nothing changes) when the group is
    // read-only or the item disabled.
    bool ChooseByUser(int index);

private:
    void SyncItems();
    TcxRadioGroupProperties properties_;
};

// The data-aware radio group: choosing an item, or setting ItemIndex or
// EditValue by code, writes the item's value into the field as the person
// would; the field's value chooses the item.
class TcxDBRadioGroup : public TDBRadioGroup {
public:
    explicit TcxDBRadioGroup(TComponent* AOwner);
    TcxRadioGroupProperties& Properties() { return properties_; }
    TcxDBEditDataBinding& DataBinding() { return binding_; }
    rtl::Variant EditValue() const;
    void SetEditValue(const rtl::Variant& value);
    void SetItemIndex(int index) override;
    // The person's choice; false when read-only, disabled or the dataset
    // cannot edit.
    bool ChooseByUser(int index);

private:
    void SyncItems();
    TcxRadioGroupProperties properties_;
    TcxDBEditDataBinding binding_;
    bool dataLoading_ = false;
    bool choosing_ = false;
};

// The pack's page control: the form model's page control with the pack's
// property names.
class TcxPageControl : public TPageControl {
public:
    explicit TcxPageControl(TComponent* AOwner);
    class TProperties {
    public:
        explicit TProperties(TcxPageControl& owner) : owner_(owner) {}
        TTabSheet* ActivePage() const { return owner_.ActivePage(); }
        void SetActivePage(TTabSheet* page) { owner_.SetActivePage(page); }
        int TabIndex() const { return owner_.ActivePageIndex(); }
        void SetTabIndex(int index) { owner_.SetActivePageIndex(index); }
        bool HideTabs() const { return hideTabs_; }
        void SetHideTabs(bool value);

    private:
        TcxPageControl& owner_;
        bool hideTabs_ = false;
    };
    TProperties& Properties() { return properties_; }

private:
    TProperties properties_;
};

using TcxTabSheet = TTabSheet;

// The person's gestures on the pack's editors (more specific than the form
// model's, so they are chosen for these editors): a read-only editor does
// not change, a disabled item cannot be chosen.
namespace Person {
void Select(TcxRadioGroup* group, int index);
void Select(TcxDBRadioGroup* group, int index);
// Opens the drop-down (Properties().OnInitPopup) and chooses the row shown
// as listText.
void Select(TcxLookupComboBox* lookup, const std::string& listText);
void ChooseDate(TcxDateEdit* edit, rtl::TDateTime value);
}  // namespace Person

}  // namespace ui
