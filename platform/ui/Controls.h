// TControl and TWinControl: the visual objects of a form. A control has a
// parent (which shows it) besides its owner (which frees it); window
// controls hold children, take the focus in tab order and receive keys.
// TGraphicControl (labels, speed buttons) never takes the focus.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Events.h"
#include "platform/ui/Types.h"

namespace ui {

// Typed UTF-16 units made whole characters. A character outside the Basic
// Multilingual Plane comes as a surrogate pair, one unit at a time: the
// first half waits for its second, and the two are typed as one.
class TTypedUnits {
public:
    // The character that this unit completes (one unit, or both halves of a
    // pair); empty while a first half waits, and for a second half that
    // follows no first.
    std::u16string Take(char16_t unit);
    // The units of the character that ends at end (2 for a pair, else 1; 0 at the start).
    static size_t LastCharUnits(const std::u16string& text, size_t end);

private:
    char16_t high_ = 0;
};

class TWinControl;
class TForm;
class TPopupMenu;

class TFont {
public:
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    int Size() const { return size_; }
    void SetSize(int size);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    void Assign(const TFont& other);
    bool operator==(const TFont& other) const;

    // Called after every change (the owning control announces "Font").
    std::function<void()> OnChange;

private:
    void Changed();
    std::string name_ = "Tahoma";
    int size_ = 8;
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    void BeforeDestruction() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Visible with every parent up to a shown form.
    bool Showing() const;
    // Enabled with every parent.
    bool EnabledInChain() const;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    // Caption and Text are one property of a control (announced "Text").
    const std::string& Caption() const { return text_; }
    void SetCaption(const std::string& caption) { SetText(caption); }
    virtual std::string Text() const { return text_; }
    virtual void SetText(const std::string& text);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    // Whether user events may run (not while the form is being built or freed).
    bool EventsActive() const;

    // Runs OnClick (the control's own action, where it has one, first).
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Called after the text changed (edits run OnChange).
    virtual void TextChanged() {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    std::string text_;

private:
    friend class TWinControl;
    friend class TForm;
    TWinControl* parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = TAlign::alNone;
    std::string hint_;
    bool showHint_ = false;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    TFont font_;
    bool parentFont_ = true;
    TCursor cursor_ = crDefault;
    TPopupMenu* popupMenu_ = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    bool ContainsControl(const TControl* control) const;
    // The child (direct) of that name, or nullptr.
    TControl* FindChildControl(std::string_view name) const;

    // Position among the parent's window controls in tab order.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    // The window controls of this one, depth first, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;

    // Showing and enabled with its parents, on a form that can take input.
    virtual bool CanFocus() const;
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window"
    // when the control cannot take the focus.
    void SetFocus();
    bool Focused() const;

    // Runs a message at once (WM_CLOSE, WM_SYSCOMMAND, WM_USER + n).
    void Perform(TMessageId message, long wParam = 0, long lParam = 0);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    // Messages the control does not handle itself (WM_USER + n).
    std::function<void(TMessageId message, long wParam, long lParam)> OnMessage;

    // Focus and key steps; the form and the gestures call them.
    virtual void DoEnter();
    virtual void DoExit();
    // Runs OnKeyDown; Key 0 on return means the key was handled.
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyUp(Word& key, TShiftState shift);
    // Runs OnKeyPress and then the control's own typing; Key 0 = swallowed.
    virtual void KeyPress(char16_t& key);
    // Whether the control takes this key itself instead of the form's
    // dialog handling (Tab, Enter, Esc, arrows).
    virtual bool WantsKey(Word key, TShiftState shift) const;

protected:
    virtual void WndProc(TMessageId message, long wParam, long lParam);
    // The control's own reaction to a typed character (edits insert it).
    virtual void TypeChar(char16_t& key) { (void)key; }

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
};

class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

// The form that holds the control (the control itself when it is a form).
TForm* GetParentForm(const TControl* control);

}  // namespace ui
