// Tool bars and tool buttons, page controls with their tab sheets, and tab
// controls. Code that sets the active page or the tab index does not run
// OnChange; the person choosing a tab runs OnChanging and OnChange.
#pragma once

#include "platform/ui/StdCtrls.h"

namespace ui {

class TImageList;

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int value);
    bool Flat() const { return flat_; }
    void SetFlat(bool value);
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool value);
    bool Wrapable() const { return wrapable_; }
    void SetWrapable(bool value);
    int Indent() const { return indent_; }
    void SetIndent(int value);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    int buttonWidth_ = 23, buttonHeight_ = 22, indent_ = 0;
    bool flat_ = false, showCaptions_ = false, wrapable_ = true;
    TImageList* images_ = nullptr;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle value);
    bool IsSeparator() const { return style_ == TToolButtonStyle::tbsSeparator || style_ == TToolButtonStyle::tbsDivider; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    bool Down() const { return down_; }
    void SetDown(bool value);
    void Click() override;

private:
    TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
    int imageIndex_ = -1;
    bool down_ = false;
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pageControl);
    int PageIndex() const;
    void SetPageIndex(int index);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    int imageIndex_ = -1;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return activePage_; }
    // Shows the page (the focus inside the old page moves to the new one);
    // OnChange does not run.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The position of the active page among the visible tabs, or -1.
    int TabIndex() const;
    // The next page with a visible tab after (or before) current.
    TTabSheet* FindNextPage(TTabSheet* current, bool forward, bool checkTabVisible) const;
    void SelectNextPage(bool forward, bool checkTabVisible = true);
    // The person clicking a tab: OnChanging may refuse, then OnChange.
    bool ChooseByUser(TTabSheet* page);
    bool WantsKey(Word key, TShiftState shift) const override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
};

class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* AOwner);
    rtl::TStrings& Tabs() { return tabs_; }
    const rtl::TStrings& Tabs() const { return tabs_; }
    int TabIndex() const { return tabIndex_; }
    // Set by code: OnChange does not run.
    void SetTabIndex(int index);
    bool ChooseByUser(int index);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

private:
    TControlStrings tabs_;
    int tabIndex_ = -1;
};

}  // namespace ui
