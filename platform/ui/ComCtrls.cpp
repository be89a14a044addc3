// Tool bars, page controls and tab controls.
#include "platform/ui/ComCtrls.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"

namespace ui {

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetAlign(TAlign::alTop);
    SetBounds(0, 0, 150, 29);
}

// Like the other setters here, it returns before Changed when the value stays the same, so Changed
// marks real changes only.
void TToolBar::SetButtonWidth(int value) {
    if (value == buttonWidth_) return;
    buttonWidth_ = value;
    Changed("ButtonWidth");
}
void TToolBar::SetButtonHeight(int value) {
    if (value == buttonHeight_) return;
    buttonHeight_ = value;
    Changed("ButtonHeight");
}
void TToolBar::SetFlat(bool value) {
    if (value == flat_) return;
    flat_ = value;
    Changed("Flat");
}
void TToolBar::SetShowCaptions(bool value) {
    if (value == showCaptions_) return;
    showCaptions_ = value;
    Changed("ShowCaptions");
}
void TToolBar::SetWrapable(bool value) {
    if (value == wrapable_) return;
    wrapable_ = value;
    Changed("Wrapable");
}
void TToolBar::SetIndent(int value) {
    if (value == indent_) return;
    indent_ = value;
    Changed("Indent");
}
void TToolBar::SetImages(TImageList* images) {
    if (images == images_) return;
    // The old list's notification is dropped before the pointer is replaced. The new list is
    // registered so that Notification can clear images_ when that list goes away.
    if (images_) RemoveFreeNotification(images_);
    images_ = images;
    if (images) FreeNotification(images);
    Changed("Images");
}
void TToolBar::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == images_) images_ = nullptr;
}

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

void TToolButton::SetStyle(TToolButtonStyle value) {
    if (value == style_) return;
    style_ = value;
    // Separators and dividers take a width of 8 as the style is set; a width meant to differ has
    // to be set afterwards. Other styles leave the width as it is.
    if (IsSeparator()) SetWidth(8);
    Changed("Style");
}
void TToolButton::SetImageIndex(int value) {
    if (value == imageIndex_) return;
    imageIndex_ = value;
    Changed("ImageIndex");
}
void TToolButton::SetDown(bool value) {
    if (value == down_) return;
    down_ = value;
    Changed("Down");
}
void TToolButton::Click() {
    if (IsSeparator()) return;
    // A check button flips before the inherited Click, which therefore runs with Down at its new
    // value.
    if (style_ == TToolButtonStyle::tbsCheck) SetDown(!down_);
    TGraphicControl::Click();
}

// ---- TTabSheet -------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    SetAlign(TAlign::alClient);
    // A sheet stays hidden until SetActivePage shows it.
    SetVisible(false);
}

// Detaching takes the sheet out of its control's list. If the control is being destroyed it has
// already cleared pageControl_, and this does nothing.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* pageControl) {
    if (pageControl == pageControl_) return;
    // RemovePage clears pageControl_ and picks another active page before the parent changes;
    // InsertPage then sets the new link.
    if (pageControl_) pageControl_->RemovePage(this);
    SetParent(pageControl);
    if (pageControl) pageControl->InsertPage(this);
}

// Counts pages with hidden tabs too, unlike TPageControl::TabIndex; -1 without a control.
int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int index) {
    if (pageControl_) pageControl_->MovePage(this, index);
}

void TTabSheet::SetTabVisible(bool value) {
    if (value == tabVisible_) return;
    tabVisible_ = value;
    Changed("TabVisible");
}

// ---- TPageControl ----------------------------------------------------------

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // Pages are freed as children; forget them first.
    for (auto* page : pages_) page->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return pages_[static_cast<size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    Changed("Pages");
    // The first page becomes active on its own. Its pageControl_ must be set by now, since
    // SetActivePage ignores a page of another control.
    if (!activePage_) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    // The successor is looked up while the page is still in the list, because the search starts
    // from its index. Removing the active last page of A, B, C wraps to A; a lone page finds
    // itself, hence the null below.
    TTabSheet* next = activePage_ == page ? FindNextPage(page, true, false) : activePage_;
    if (next == page) next = nullptr;
    pages_.erase(it);
    page->pageControl_ = nullptr;
    if (activePage_ == page) {
        // With no active page left, SetActivePage treats nothing as the old page: no OnHide runs
        // and the focus is not moved.
        activePage_ = nullptr;
        SetActivePage(next);
    }
    Changed("Pages");
}

void TPageControl::MovePage(TTabSheet* page, int index) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    // Clamped after the erase, when PageCount is one less: moving the first of three pages to 5
    // gives 2, the end of the remaining two.
    index = std::clamp(index, 0, PageCount());
    pages_.insert(pages_.begin() + index, page);
    Changed("Pages");
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page && page->pageControl_ != this) return;
    if (page == activePage_) return;
    TForm* form = GetParentForm(this);
    // Worked out before any page is hidden, while activePage_ is still the old one.
    bool focusInside = form && activePage_ && form->ActiveControl() && activePage_->ContainsControl(form->ActiveControl());
    TTabSheet* old = activePage_;
    // The new page is shown before the old one is hidden, and OnHide already finds the new page in
    // ActivePage.
    if (page) page->SetVisible(true);
    activePage_ = page;
    if (old) {
        old->SetVisible(false);
        if (EventsActive()) old->OnHide(old);
    }
    Changed("ActivePage");
    if (page && EventsActive()) page->OnShow(page);
    if (focusInside) {
        // The focus leaves the hidden page for the page shown.
        if (page && page->CanFocus())
            form->SetActiveControl(page);
        else
            form->SetActiveControl(nullptr);
    }
}

int TPageControl::ActivePageIndex() const { return activePage_ ? activePage_->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index) {
    // An index out of range leaves no page active, where Pages would throw.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr);
}

// With tabs A, B (hidden) and C active, this gives 1 while ActivePageIndex gives 2.
int TPageControl::TabIndex() const {
    if (!activePage_ || !activePage_->TabVisible()) return -1;
    int n = 0;
    for (auto* page : pages_) {
        if (page == activePage_) return n;
        if (page->TabVisible()) ++n;
    }
    return -1;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const {
    if (pages_.empty()) return nullptr;
    int n = PageCount();
    int start = current ? current->PageIndex() : -1;
    // Without a current page the start is set so that the first step lands on page 0 going
    // forward, or on the last page going back.
    if (start < 0 || start >= n) start = forward ? n - 1 : 0;
    int i = start;
    // The n steps wrap round and end on the start itself, so the current page can be returned when
    // no other qualifies.
    for (int step = 0; step < n; ++step) {
        i = forward ? (i + 1) % n : (i + n - 1) % n;
        TTabSheet* page = pages_[static_cast<size_t>(i)];
        if (!checkTabVisible || page->TabVisible()) return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool forward, bool checkTabVisible) {
    if (TTabSheet* page = FindNextPage(activePage_, forward, checkTabVisible); page && page != activePage_)
        ChooseByUser(page);
}

bool TPageControl::ChooseByUser(TTabSheet* page) {
    if (!page || page == activePage_) return false;
    bool allow = true;
    // OnChanging runs while the old page is still active; a refusal leaves everything untouched.
    if (EventsActive()) OnChanging(this, allow);
    if (!allow) return false;
    SetActivePage(page);
    if (EventsActive()) OnChange(this);
    return true;
}

// The four arrow keys have consecutive codes: left, up, right, down. The shift state plays no
// part.
bool TPageControl::WantsKey(Word key, TShiftState) const { return key >= VK_LEFT && key <= VK_DOWN; }

// ---- TTabControl -----------------------------------------------------------

TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
    tabs_.OnControlChange = [this] {
        // Keeps the index valid as the strings change: with index 2, going from three tabs to two
        // gives 1, and emptying the list gives -1. An index of -1 becomes 0 once there are tabs.
        if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
        if (tabIndex_ < 0 && tabs_.Count() > 0) tabIndex_ = 0;
        Changed("Tabs");
    };
}

void TTabControl::SetTabIndex(int index) {
    // Out of range means no tab selected, not the nearest one; ChooseByUser refuses such an index
    // instead.
    if (index < -1 || index >= tabs_.Count()) index = -1;
    if (index == tabIndex_) return;
    tabIndex_ = index;
    Changed("TabIndex");
}

bool TTabControl::ChooseByUser(int index) {
    if (index < 0 || index >= tabs_.Count() || index == tabIndex_) return false;
    bool allow = true;
    if (EventsActive()) OnChanging(this, allow);
    if (!allow) return false;
    SetTabIndex(index);
    if (EventsActive()) OnChange(this);
    return true;
}

}  // namespace ui
