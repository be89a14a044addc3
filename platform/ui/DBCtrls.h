// Data-aware controls: each shows a field of its data source's current
// row, follows the row and the dataset's state, and writes what the person
// typed back into the field when it is left (or when the dataset posts).
// Typing into a browsing dataset edits it when the data source's AutoEdit
// allows; read-only fields and datasets refuse the keys.
#pragma once

#include <string>

#include "platform/ui/DataLink.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

// DataSource / DataField / Field / ReadOnly of a bound control.
#define UI_FIELD_LINK_PROPERTIES                                                     \
    TDataSourceBase* DataSource() const { return link_.DataSource(); }               \
    void SetDataSource(TDataSourceBase* dataSource) { link_.SetDataSource(dataSource); } \
    const std::string& DataField() const { return link_.FieldName(); }               \
    void SetDataField(const std::string& name) { link_.SetFieldName(name); }         \
    IField* Field() const { return link_.Field(); }                                  \
    TFieldDataLink& DataLink() { return link_; }

class TDBEdit : public TCustomEdit {
public:
    explicit TDBEdit(TComponent* AOwner);
    UI_FIELD_LINK_PROPERTIES
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value);
    bool CanEditText() override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void Change() override;
    void TypeChar(char16_t& key) override;

private:
    void DataChange();
    TFieldDataLink link_;
    bool loading_ = false;
};

class TDBText : public TGraphicControl {
public:
    explicit TDBText(TComponent* AOwner);
    UI_FIELD_LINK_PROPERTIES
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value) { autoSize_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }

private:
    TFieldDataLink link_;
    bool autoSize_ = false;
    bool transparent_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
};

class TDBMemo : public TMemo {
public:
    explicit TDBMemo(TComponent* AOwner);
    UI_FIELD_LINK_PROPERTIES
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value);
    bool CanEditText() override;
    void DoExit() override;

protected:
    void Change() override;
    void TypeChar(char16_t& key) override;

private:
    void DataChange();
    TFieldDataLink link_;
    bool loading_ = false;
};

// Checked when the field's text matches ValueChecked ("1" unless set;
// several values may be given separated by ';'), unchecked for
// ValueUnchecked ("0"), grayed otherwise; a click writes the first value.
class TDBCheckBox : public TCheckBox {
public:
    explicit TDBCheckBox(TComponent* AOwner);
    UI_FIELD_LINK_PROPERTIES
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }
    const std::string& ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const std::string& value);
    const std::string& ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const std::string& value);
    void Toggle() override;
    void DoExit() override;

private:
    void DataChange();
    TFieldDataLink link_;
    std::string valueChecked_ = "1";
    std::string valueUnchecked_ = "0";
    bool loading_ = false;
};

// Items shown, Values stored (the items themselves when Values is empty).
class TDBRadioGroup : public TRadioGroup {
public:
    explicit TDBRadioGroup(TComponent* AOwner);
    UI_FIELD_LINK_PROPERTIES
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }
    rtl::TStrings& Values() { return values_; }
    // The stored value of the selected item ("" when none).
    std::string Value() const;
    // The person's choice: edits the dataset and writes the value at once.
    bool ChooseByUser(int index);

protected:
    void ItemsChanged() override;

private:
    void DataChange();
    std::string ItemValue(int index) const;
    TFieldDataLink link_;
    TControlStrings values_;
    bool loading_ = false;
};

class TDBComboBox : public TComboBox {
public:
    explicit TDBComboBox(TComponent* AOwner);
    UI_FIELD_LINK_PROPERTIES
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }
    void SelectByUser(int index) override;
    void DoExit() override;

protected:
    void Change() override;
    void TypeChar(char16_t& key) override;

private:
    void DataChange();
    TFieldDataLink link_;
    bool loading_ = false;
};

// Shows ListField of the ListSource row whose KeyField equals the
// DataField's value (or KeyValue when unbound). The person's choice
// writes the key into the field at once. Whenever the key changes (chosen,
// set by code, or read from the field) and whenever the list opens, the
// list dataset moves to the row of that key, so code that reads the list's
// current row reads the chosen one; a key not in the list leaves it.
class TDBLookupComboBox : public TWinControl {
public:
    explicit TDBLookupComboBox(TComponent* AOwner);
    ~TDBLookupComboBox() override;
    UI_FIELD_LINK_PROPERTIES
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }
    TDataSourceBase* ListSource() const { return list_.DataSource(); }
    void SetListSource(TDataSourceBase* source) { list_.SetDataSource(source); }
    const std::string& KeyField() const { return keyField_; }
    void SetKeyField(const std::string& name);
    // The field shown; with several (separated by ';') the first is shown.
    const std::string& ListField() const { return listField_; }
    void SetListField(const std::string& name);
    const rtl::Variant& KeyValue() const { return keyValue_; }
    // Set by code: shows the row of that key; the field is not written.
    void SetKeyValue(const rtl::Variant& value);
    std::string Text() const override;
    // The shown texts of the list rows, in order.
    std::vector<std::string> ListItems() const;
    // The person's choice of list row (1-based), or by shown text.
    bool ChooseByUser(int listRecNo);
    bool ChooseByUser(const std::string& listText);
    bool WantsKey(Word key, TShiftState shift) const override;

    TNotifyEvent OnCloseUp;

private:
    class TListLink : public TDataLink {
    public:
        explicit TListLink(TDBLookupComboBox& owner) : owner_(owner) {}

    protected:
        void DataSetChanged() override { owner_.UpdateText(); }
        void ActiveChanged() override {
            owner_.LocateKey();
            owner_.UpdateText();
        }

    private:
        TDBLookupComboBox& owner_;
    };
    void DataChange();
    void UpdateText();
    // Moves a browsing list dataset to the row of keyValue_.
    void LocateKey();
    std::string FirstListField() const;
    TFieldDataLink link_;
    TListLink list_;
    std::string keyField_, listField_;
    rtl::Variant keyValue_;
    std::string shown_;
};

class TDBImage : public TWinControl {
public:
    explicit TDBImage(TComponent* AOwner);
    UI_FIELD_LINK_PROPERTIES
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool value) { link_.SetReadOnly(value); }
    TPicture& Picture() { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    // The person loading or pasting a picture: edits the dataset; the
    // bytes reach the field on exit or when the dataset posts.
    bool LoadByUser(const std::string& bytes);
    void DoExit() override;

private:
    void DataChange();
    TFieldDataLink link_;
    TPicture picture_;
    bool stretch_ = false;
    bool loading_ = false;
};

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

class TDBNavigator : public TWinControl {
public:
    explicit TDBNavigator(TComponent* AOwner);
    TDataSourceBase* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSourceBase* dataSource) { link_.SetDataSource(dataSource); }
    bool ButtonVisible(TNavigateBtn button) const;
    void SetButtonVisible(TNavigateBtn button, bool visible);
    // Enabled as the dataset's position and state allow.
    bool ButtonEnabled(TNavigateBtn button) const;
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool value) { confirmDelete_ = value; }
    // Runs BeforeAction, the dataset operation, then OnClick.
    void BtnClick(TNavigateBtn button);

    TEvent<void(TObject* Sender, TNavigateBtn Button)> BeforeAction;
    TEvent<void(TObject* Sender, TNavigateBtn Button)> OnNavigate;

private:
    class TNavLink : public TDataLink {
    public:
        explicit TNavLink(TDBNavigator& owner) : owner_(owner) {}

    protected:
        void DataSetChanged() override { owner_.Changed("Buttons"); }
        void EditingChanged() override { owner_.Changed("Buttons"); }
        void ActiveChanged() override { owner_.Changed("Buttons"); }

    private:
        TDBNavigator& owner_;
    };
    TNavLink link_;
    unsigned hidden_ = 0;
    bool confirmDelete_ = true;
};

// A grid of panels, one per row; its child controls show the current row.
class TDBCtrlGrid : public TWinControl {
public:
    explicit TDBCtrlGrid(TComponent* AOwner);
    TDataSourceBase* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSourceBase* dataSource) { link_.SetDataSource(dataSource); }
    int RowCount() const { return rowCount_; }
    void SetRowCount(int value) { rowCount_ = std::max(1, value); }
    int ColCount() const { return colCount_; }
    void SetColCount(int value) { colCount_ = std::max(1, value); }
    int PanelHeight() const { return panelHeight_; }
    void SetPanelHeight(int value) { panelHeight_ = value; }
    int PanelWidth() const { return panelWidth_; }
    void SetPanelWidth(int value) { panelWidth_ = value; }
    // The panel of the current row among the visible ones.
    int PanelIndex() const;

private:
    TDataLink link_;
    int rowCount_ = 3, colCount_ = 1, panelHeight_ = 72, panelWidth_ = 200;
};

}  // namespace ui
