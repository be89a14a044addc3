// TComponent ownership, names, free notifications and the observer list.
#include "platform/ui/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/rtl/Memory.h"
#include "platform/rtl/Text.h"

namespace ui {

namespace {

// A function-local static is built on the first call, so the list is ready even for an observer
// added while other statics are still being set up. It holds plain pointers and frees none of
// them.
std::vector<IModelObserver*>& Observers() {
    static std::vector<IModelObserver*> observers;
    return observers;
}

}  // namespace

void AddObserver(IModelObserver* observer) {
    // Null is ignored and a second add of the same observer does nothing, so one change gives one
    // call. Observers are told in the order they were added.
    if (observer && std::find(Observers().begin(), Observers().end(), observer) == Observers().end())
        Observers().push_back(observer);
}

void RemoveObserver(IModelObserver* observer) {
    auto& list = Observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

void NotifyPropertyChanged(TComponent& sender, std::string_view property) {
    // Copy: an observer may unsubscribe while being told.
    auto list = Observers();
    for (auto* observer : list) observer->PropertyChanged(sender, property);
}

void NotifyStructureChanged(TComponent& container, TComponent& item, TStructureChange change) {
    auto list = Observers();
    for (auto* observer : list) observer->StructureChanged(container, item, change);
}

TComponent::TComponent(TComponent* AOwner) {
    rtl::FaultInHeap();
    // The loading state is inherited before the insert, so whoever is told of the insert already
    // sees it. The object is only a TComponent at this point: its derived constructors have not
    // run, and ClassName would give "TComponent".
    if (AOwner) {
        if (AOwner->Loading()) state_ |= csLoading;
        AOwner->InsertComponent(this);
    }
}

TComponent::~TComponent() {
    state_ |= csDestroying;
    // Owned components go last created first.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        last->Free();
        // Free removed it from components_ through its destructor; guard
        // against a component that refused to leave.
        if (!components_.empty() && components_.back() == last) components_.pop_back();
    }
    // A handler may call RemoveFreeNotification, which edits freeNotifies_ and would upset a loop
    // over the member itself.
    auto notifies = freeNotifies_;
    freeNotifies_.clear();
    for (auto* other : notifies) {
        other->Notification(this, TOperation::opRemove);
        // The link is held on both sides. Left in place, this entry would make the other component
        // notify a freed object from its own destructor.
        auto& back = other->freeNotifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
    }
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Free() {
    // Runs before delete, while the object is whole, so virtual calls still reach the derived
    // class; inside the destructor they no longer would.
    if (!Destroying()) BeforeDestruction();
    delete this;
}

void TComponent::AfterConstruction() { Loaded(); }

void TComponent::BeforeDestruction() {
    state_ |= csDestroying;
    NotifyStructureChanged(*this, *this, TStructureChange::Destroying);
}

void TComponent::Loaded() {
    state_ &= ~csLoading;
    // Goes down only into components still loading; one that has finished is skipped together with
    // what it owns.
    for (auto* component : components_)
        if (component->Loading()) component->Loaded();
}

void TComponent::SetName(const std::string& name) {
    if (name == name_) return;
    if (!name.empty() && owner_) {
        // The search ignores case, so it can find this component itself: renaming "Edit1" to
        // "edit1" is allowed, while a sibling "EDIT1" raises. Empty names may repeat.
        if (TComponent* other = owner_->FindComponent(name); other && other != this)
            throw EComponentError("A component named " + name + " already exists");
    }
    name_ = name;
    Changed("Name");
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    // Unnamed components store an empty name, so without this test a search for "" would return
    // the first of them.
    if (name.empty()) return nullptr;
    for (auto* component : components_)
        if (rtl::SameText(component->name_, name)) return component;
    return nullptr;
}

void TComponent::SetTag(long tag) {
    if (tag == tag_) return;
    tag_ = tag;
    Changed("Tag");
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this) return;
    // The name is checked before the old owner is left, so a clash raises with both owners
    // unchanged.
    if (!component->name_.empty() && FindComponent(component->name_))
        throw EComponentError("A component named " + component->name_ + " already exists");
    if (component->owner_) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    // Both links are in place by now, so handlers can rely on Owner() and the component list.
    Notification(component, TOperation::opInsert);
    NotifyStructureChanged(*this, *component, TStructureChange::ComponentInserted);
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    // Nothing is read through the pointer until it is found here, so null or a component of
    // another owner changes nothing.
    if (it == components_.end()) return;
    components_.erase(it);
    component->owner_ = nullptr;
    Notification(component, TOperation::opRemove);
    NotifyStructureChanged(*this, *component, TStructureChange::ComponentRemoved);
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // Each side records the other, so whichever is freed first tells the one that remains. The
    // searches keep repeated calls from adding duplicates.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
    auto& back = component->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::Changed(std::string_view property) { NotifyPropertyChanged(*this, property); }

std::string TComponent::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // With no buffer passed in, the result is allocated with malloc and must go to free, which
    // accepts the null of a failed call. On failure the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Cuts after the last "::": in "ui::TControl" it is found at 2, and the text from 4 on is
    // "TControl".
    auto colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace ui
