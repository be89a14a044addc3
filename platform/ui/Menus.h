// Popup menus and their items. An item's shortcut fires it from the
// control that shows the menu and from any control inside it (a form's
// popup menu, so from anywhere on the form); hidden items keep their
// shortcuts, disabled ones do not fire.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Events.h"
#include "platform/ui/Types.h"

namespace ui {

class TPopupMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // A separator line (caption "-").
    bool IsLine() const { return caption_ == "-"; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut shortCut);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;

    // Runs OnClick.
    virtual void Click();
    // The item (here or below) with that shortcut, or nullptr.
    TMenuItem* FindShortCut(TShortCut shortCut);
    // Enabled here and in every parent item.
    bool EnabledInChain() const;
    // Visible here and in every parent item.
    bool VisibleInChain() const;
    // The popup menu the item belongs to, or nullptr.
    TPopupMenu* Menu() const;

    TNotifyEvent OnClick;

private:
    std::string caption_;
    TShortCut shortCut_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    std::string hint_;
    int imageIndex_ = -1;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TPopupMenu* popup_ = nullptr;   // set on a menu's root item
    friend class TPopupMenu;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The root item whose children are the menu's items.
    TMenuItem* Items() const { return items_; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool value);
    // Opens the menu (runs OnPopup).
    void Popup(int x, int y);
    // Clicks the enabled item with that shortcut; true when one fired.
    bool IsShortCut(TShortCut shortCut);

    TNotifyEvent OnPopup;

private:
    TMenuItem* items_;
    bool autoPopup_ = true;
};

// A new item of menu (or of a parent item) with the given design values.
TMenuItem* NewItem(TComponent* owner, TMenuItem* parent, const std::string& name,
                   const std::string& caption, TShortCut shortCut = 0);

}  // namespace ui
