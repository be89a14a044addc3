// Data sources' link lists and the links that keep controls in step with
// their dataset.
#include "platform/ui/DataLink.h"

#include <algorithm>

#include "platform/rtl/Text.h"

namespace ui {

// Events travel from a data source through NotifyLinks into each link's DataEvent, which turns
// them into the virtual hooks that controls override. Source and links point at each other without
// ownership: a link enters the source's list in SetDataSource and leaves it when destroyed, while
// a dying source empties the list and tells its links through SourceGone. Links remember their
// last active and editing flags, so UpdateState calls those hooks only on a real change.
// TFieldDataLink narrows this to one field, and its modified_ flag decides whether UpdateRecord
// writes anything.
TDataSourceBase::~TDataSourceBase() { DetachLinks(); }

TDataSetState TDataSourceBase::State() const {
    IDataSet* dataSet = DataSet();
    return dataSet && dataSet->Active() ? dataSet->State() : TDataSetState::dsInactive;
}

void TDataSourceBase::Edit() {
    // State() gives dsBrowse only with an open dataset, so DataSet() is not null here; one already
    // editing or inserting is left alone.
    if (AutoEdit() && State() == TDataSetState::dsBrowse) DataSet()->Edit();
}

void TDataSourceBase::NotifyLinks(TDataEvent event, const std::string& fieldName) {
    // A handler may detach or destroy links during the walk, so it runs over a copy and looks each
    // link up in the live list before the call. A link attached meanwhile misses this event.
    auto links = links_;
    for (auto* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->DataEvent(event, fieldName);
}

void TDataSourceBase::DetachLinks() {
    auto links = links_;
    links_.clear();
    for (auto* link : links) link->SourceGone();
}

TDataLink::~TDataLink() {
    if (dataSource_) {
        auto& list = dataSource_->links_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TDataLink::SetDataSource(TDataSourceBase* dataSource) {
    if (dataSource == dataSource_) return;
    if (dataSource_) {
        auto& list = dataSource_->links_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    dataSource_ = dataSource;
    if (dataSource_) dataSource_->links_.push_back(this);
    UpdateState();
    // Moving between two open sources changes neither flag, so UpdateState stays silent and this
    // call is what makes the control reload.
    DataSetChanged();
}

void TDataLink::SourceGone() {
    // Cleared first, so Active() is false without asking the source for DataSet(), which is pure
    // virtual by the time the base destructor runs.
    dataSource_ = nullptr;
    UpdateState();
    DataSetChanged();
}

IDataSet* TDataLink::DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

bool TDataLink::Active() const {
    return dataSource_ && dataSource_->Enabled() && dataSource_->DataSet() && dataSource_->DataSet()->Active();
}

bool TDataLink::Editing() const {
    if (!Active()) return false;
    auto state = DataSet()->State();
    return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

bool TDataLink::Edit() {
    if (!readOnly_ && dataSource_) dataSource_->Edit();
    return Editing();
}

void TDataLink::UpdateState() {
    bool active = Active();
    if (active != active_) {
        active_ = active;
        ActiveChanged();
    }
    bool editing = Editing();
    if (editing != editing_) {
        editing_ = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, const std::string& fieldName) {
    switch (event) {
    case TDataEvent::StateChange:
        UpdateState();
        break;
    case TDataEvent::DataSetChange:
        UpdateState();
        DataSetChanged();
        break;
    case TDataEvent::Scroll:
        DataSetScrolled();
        break;
    case TDataEvent::FieldChange:
        RecordChanged(fieldName);
        break;
    case TDataEvent::LayoutChange:
        UpdateState();
        LayoutChanged();
        break;
    case TDataEvent::UpdateRecord:
        UpdateData();
        break;
    }
}

void TFieldDataLink::SetFieldName(const std::string& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    if (OnDataChange) OnDataChange();
    // Cleared after the handler, so a control that sets Modified while loading its text is not
    // left with a pending write.
    modified_ = false;
}

IField* TFieldDataLink::Field() const {
    if (fieldName_.empty() || !Active()) return nullptr;
    return DataSet()->FindField(fieldName_);
}

bool TFieldDataLink::CanModify() const {
    IField* field = Field();
    return !ReadOnly() && field && !field->ReadOnly() && DataSet()->CanModify();
}

bool TFieldDataLink::Edit() {
    if (CanModify()) TDataLink::Edit();
    return Editing();
}

void TFieldDataLink::Reset() {
    if (OnDataChange) OnDataChange();
    modified_ = false;
}

void TFieldDataLink::UpdateRecord() {
    if (!modified_) return;
    if (OnUpdateData) OnUpdateData();
    // Reached only if OnUpdateData returns; when it throws, the text still counts as pending.
    modified_ = false;
}

void TFieldDataLink::ActiveChanged() {
    if (OnActiveChange) OnActiveChange();
    if (OnDataChange) OnDataChange();
    modified_ = false;
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::RecordChanged(const std::string& fieldName) {
    // Any change of the row, or of this field.
    if (!fieldName.empty() && !rtl::SameText(fieldName, fieldName_)) return;
    if (OnDataChange) OnDataChange();
    modified_ = false;
}

void TFieldDataLink::LayoutChanged() { RecordChanged({}); }

void TFieldDataLink::UpdateData() { UpdateRecord(); }

}  // namespace ui
