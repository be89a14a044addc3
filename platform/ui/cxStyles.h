// Styles of the grid pack: a style (background and text colours, font), the
// style repository that holds styles and style sheets, and the table-view
// style sheet whose slots (content, selection, header ...) a view falls
// back on for the slots it does not set itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

// Which values of a style are set: a set of these bits.
using TcxStyleValues = unsigned;
constexpr TcxStyleValues svColor = 1, svFont = 2, svTextColor = 4;

class TcxStyle : public TComponent {
public:
    explicit TcxStyle(TComponent* AOwner);
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor value);
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    TcxStyleValues AssignedValues() const { return assigned_; }
    void SetAssignedValues(TcxStyleValues values) { assigned_ = values; }

private:
    TColor color_ = clWindow;
    TColor textColor_ = clWindowText;
    TFont font_;
    TcxStyleValues assigned_ = 0;
};

// The style slots of a table view (and of its style sheet).
enum class TcxTableStyleSlot {
    Background, Content, ContentEven, ContentOdd, Footer, Group, GroupByBox, Header, Inactive,
    IncSearch, Indicator, Preview, Selection, BandBackground, BandHeader
};
constexpr int cxTableStyleSlotCount = 15;

// The slots of a view or sheet. The holder is told when a style it holds
// is freed (its Notification calls Forget).
class TcxTableViewStyles {
public:
    explicit TcxTableViewStyles(TComponent& holder) : holder_(holder) {}
    TcxStyle* Get(TcxTableStyleSlot slot) const { return slots_[static_cast<size_t>(slot)]; }
    void Set(TcxTableStyleSlot slot, TcxStyle* style);
    TcxStyle* Content() const { return Get(TcxTableStyleSlot::Content); }
    void SetContent(TcxStyle* s) { Set(TcxTableStyleSlot::Content, s); }
    TcxStyle* Selection() const { return Get(TcxTableStyleSlot::Selection); }
    void SetSelection(TcxStyle* s) { Set(TcxTableStyleSlot::Selection, s); }
    TcxStyle* Header() const { return Get(TcxTableStyleSlot::Header); }
    void SetHeader(TcxStyle* s) { Set(TcxTableStyleSlot::Header, s); }
    TcxStyle* Inactive() const { return Get(TcxTableStyleSlot::Inactive); }
    void SetInactive(TcxStyle* s) { Set(TcxTableStyleSlot::Inactive, s); }
    TcxStyle* Footer() const { return Get(TcxTableStyleSlot::Footer); }
    void SetFooter(TcxStyle* s) { Set(TcxTableStyleSlot::Footer, s); }
    // A style that is freed leaves every slot that held it.
    void Forget(const TComponent* style);

private:
    TComponent& holder_;
    TcxStyle* slots_[cxTableStyleSlotCount] = {};
};

class TcxGridTableViewStyleSheet : public TComponent {
public:
    explicit TcxGridTableViewStyleSheet(TComponent* AOwner);
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TcxTableViewStyles& Styles() { return styles_; }
    const TcxTableViewStyles& Styles() const { return styles_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::string caption_;
    TcxTableViewStyles styles_;
};

// Holds styles and style sheets; they belong to the repository's owner (so
// they are found by name on the form or data module) and leave the
// repository when they are freed.
class TcxStyleRepository : public TComponent {
public:
    explicit TcxStyleRepository(TComponent* AOwner);
    ~TcxStyleRepository() override;
    TcxStyle* CreateStyle(const std::string& name = {});
    TcxGridTableViewStyleSheet* CreateStyleSheet(const std::string& name = {});
    int Count() const { return static_cast<int>(styles_.size()); }
    TcxStyle* Items(int index) const;
    int StyleSheetCount() const { return static_cast<int>(sheets_.size()); }
    TcxGridTableViewStyleSheet* StyleSheets(int index) const;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<TcxStyle*> styles_;
    std::vector<TcxGridTableViewStyleSheet*> sheets_;
};

}  // namespace ui
