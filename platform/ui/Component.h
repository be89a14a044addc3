// TComponent: the named, owned object every form, control, menu and dialog
// is. An owner frees its components (last created first); components are
// found by name; every change a viewer may care about is announced to the
// model observers (a desktop front end, a test), one vocabulary for all.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Object.h"

namespace ui {

class TComponent;

class EComponentError : public rtl::Exception { using Exception::Exception; };

// Component state bits.
constexpr unsigned csLoading = 1, csDestroying = 2;

enum class TOperation { opInsert, opRemove };

enum class TStructureChange {
    ComponentInserted,  // item got container as its owner
    ComponentRemoved,   // item left its owner
    ControlInserted,    // item got container as its parent
    ControlRemoved,     // item left its parent
    Destroying,         // item (== container) is about to be freed
};

// A viewer of the model. Property names are the getters' names ("Caption",
// "Visible", "Text", "ItemIndex", "ActivePage", "ActiveControl" ...).
class IModelObserver {
public:
    virtual ~IModelObserver() = default;
    virtual void PropertyChanged(TComponent& sender, std::string_view property) = 0;
    virtual void StructureChanged(TComponent& container, TComponent& item, TStructureChange change) = 0;
};

void AddObserver(IModelObserver* observer);
void RemoveObserver(IModelObserver* observer);

class TComponent : public rtl::TObject {
public:
    explicit TComponent(TComponent* AOwner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    ~TComponent() override;

    // Runs BeforeDestruction (a form's OnDestroy) and deletes the object.
    void Free();
    // Called by Create<T> once the most derived constructor has run.
    virtual void AfterConstruction();
    virtual void BeforeDestruction();

    const std::string& Name() const { return name_; }
    // Raises EComponentError when another component of the owner has the
    // name (compared without regard to case).
    void SetName(const std::string& name);
    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // The owned component of that name (any case), or nullptr.
    TComponent* FindComponent(std::string_view name) const;
    template <class T>
    T* Find(std::string_view name) const { return dynamic_cast<T*>(FindComponent(name)); }

    long Tag() const { return tag_; }
    void SetTag(long tag);

    unsigned ComponentState() const { return state_; }
    bool Loading() const { return (state_ & csLoading) != 0; }
    bool Destroying() const { return (state_ & csDestroying) != 0; }

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Asks to be told (Notification opRemove) when component is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // The class name without namespace ("TSpeedButton", "TF_Produtos").
    std::string ClassName() const;

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    // Clears csLoading of this component and its components.
    virtual void Loaded();
    // Announces a property change to the observers.
    void Changed(std::string_view property);
    void SetComponentState(unsigned bits, bool on) { state_ = on ? (state_ | bits) : (state_ & ~bits); }

private:
    std::string name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    long tag_ = 0;
    unsigned state_ = 0;
};

void NotifyPropertyChanged(TComponent& sender, std::string_view property);
void NotifyStructureChanged(TComponent& container, TComponent& item, TStructureChange change);

// Creates a component and completes its construction (a form's OnCreate).
template <class T, class... Args>
T* Create(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    try {
        object->AfterConstruction();
    } catch (...) {
        object->Free();
        throw;
    }
    return object;
}

// unique_ptr deleter that frees a component the model's way.
struct TFreeComponent {
    void operator()(TComponent* component) const {
        if (component) component->Free();
    }
};
template <class T>
using TOwned = std::unique_ptr<T, TFreeComponent>;

template <class T, class... Args>
TOwned<T> MakeOwned(Args&&... args) {
    return TOwned<T>(Create<T>(std::forward<Args>(args)...));
}

}  // namespace ui
