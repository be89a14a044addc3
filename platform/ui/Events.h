// Event properties. An event holds a handler and the name it was bound by:
// forms bind their virtual handler members by name in their description
// (UI_METHOD(B_SairClick)), so a descendant that overrides the member gets
// its own handler called; code may read, swap, clear and call events.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/ui/Types.h"

namespace rtl { class TObject; }

namespace ui {

using rtl::TObject;

template <class... Args>
struct TBoundMethod {
    std::function<void(Args...)> Fn;
    std::string Name;
};

template <class Sig>
class TEvent;

template <class... Args>
class TEvent<void(Args...)> {
public:
    TEvent() = default;
    TEvent(std::nullptr_t) {}
    TEvent(TBoundMethod<Args...> method) : fn_(std::move(method.Fn)), name_(std::move(method.Name)) {}
    template <class F>
        requires std::is_invocable_v<F&, Args...> && (!std::is_same_v<std::decay_t<F>, TEvent>)
    TEvent(F fn, std::string name = {}) : fn_(std::move(fn)), name_(std::move(name)) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool Assigned() const { return static_cast<bool>(fn_); }
    // The handler's name in the description ("" for a handler set by code).
    const std::string& Name() const { return name_; }
    void Clear() { fn_ = nullptr; name_.clear(); }
    // Calls the handler when one is set.
    void operator()(Args... args) const {
        if (fn_) fn_(std::forward<Args>(args)...);
    }

private:
    std::function<void(Args...)> fn_;
    std::string name_;
};

// A bound member handler, for events: UI_METHOD(FormCreate) inside a form.
template <class C, class... Args>
TBoundMethod<Args...> Method(C* object, void (C::*member)(Args...), std::string name) {
    return {[object, member](Args... args) { (object->*member)(std::forward<Args>(args)...); },
            std::move(name)};
}

#define UI_METHOD(member) \
    ::ui::Method(this, &std::remove_pointer_t<decltype(this)>::member, #member)

class TColumn;

using TNotifyEvent = TEvent<void(TObject* Sender)>;
using TKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char16_t& Key)>;
using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TEvent<void(TObject* Sender, bool& CanClose)>;
using TTabChangingEvent = TEvent<void(TObject* Sender, bool& AllowChange)>;
using TExceptionEvent = TEvent<void(TObject* Sender, const std::exception& E)>;
using TDBGridClickEvent = TEvent<void(TColumn* Column)>;

}  // namespace ui
