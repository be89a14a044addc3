// TForm, TApplication and TScreen. A form is shown modeless or modal;
// modal shows run through the application's Interaction and end when the
// modal result is set and the close is allowed. The application handles
// exceptions of the person's gestures, posted messages and the cursor.
#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Interaction.h"

namespace ui {

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    // Finishes loading and runs OnCreate (an exception there goes to the
    // application's handler, the form stays).
    void AfterConstruction() override;
    // Runs OnDestroy.
    void BeforeDestruction() override;

    // The form's design name; when another component of the owner has it,
    // the form is named name_1, name_2 ... as the platform did.
    void SetDesignName(const std::string& name);

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value);
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState value);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value);

    // The focused control of the form. Setting it runs OnExit of the
    // controls left (a data-aware edit first writes its text into its
    // field) and OnEnter of those entered; nullptr leaves every control.
    // A move a handler stops leaves it where the focus stayed. A hidden
    // form has no control entered: shown again, it enters this one afresh.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    void FocusControl(TWinControl* control);
    // Moves the focus to the next (or previous) control in tab order.
    void SelectNext(TWinControl* current, bool forward = true, bool checkTabStop = true);
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const;

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value);
    bool Modal() const { return modal_; }
    // The form is the active form of the screen.
    bool Active() const;

    void Show();
    TModalResult ShowModal();
    // Modal: sets the modal result to Cancel. Otherwise OnCloseQuery, then
    // OnClose with the action (hide by default) and the action.
    void Close();
    bool CloseQuery();
    // Frees the form when the application next processes messages.
    void Release();
    void BringToFront();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;

    // Gesture support: runs the popup-menu shortcuts of target and its
    // parents; true when an item took the key.
    bool HandleShortCut(TWinControl* target, Word key, TShiftState shift);
    // The focus leaves control (hidden, disabled or removed) without events.
    void DefocusControl(const TControl* control);
    // Called by the application when the modal result was set during a
    // gesture: runs the close steps; true when the modal show may end.
    bool CloseModal();
    bool ModalDone() const { return modalDone_; }

protected:
    void WndProc(TMessageId message, long wParam, long lParam) override;
    void VisibleChanged() override;

private:
    friend class TControl;
    friend class TScreen;
    void DoShowChange(bool visible);
    void Activate();
    void Deactivate();
    void DoClose(TCloseAction& action);
    void MoveFocus(TWinControl* to);

    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = TPosition::poDesigned;
    TWindowState windowState_ = TWindowState::wsNormal;
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    bool keyPreview_ = false;
    TWinControl* activeControl_ = nullptr;
    TWinControl* focused_ = nullptr;   // the control entered (OnEnter ran, OnExit not yet)
    unsigned focusSerial_ = 0;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool modalDone_ = false;
    bool active_ = false;
};

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TForm* ActiveForm() const;
    TWinControl* ActiveControl() const;
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }

    // Model bookkeeping.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    void SetActiveForm(TForm* form);
    // The most recent visible form other than except, or nullptr.
    TForm* NextVisibleForm(const TForm* except) const;

    std::function<void(TCursor)> OnCursorChange;

private:
    TCursor cursor_ = crDefault;
    std::vector<TForm*> forms_;   // most recently activated last
    TForm* activeForm_ = nullptr;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Creates a form owned by the application; the first becomes MainForm.
    template <class T>
    void CreateForm(T*& reference) {
        reference = new T(this);
        if (!mainForm_) mainForm_ = reference;
        reference->AfterConstruction();
    }
    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* form) { mainForm_ = form; }

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Exceptions of gestures and handlers. The silent abort never reaches
    // OnException; without a handler the message is shown.
    TExceptionEvent OnException;
    void HandleException(TObject* sender);  // the exception being handled
    void HandleException(TObject* sender, std::exception_ptr error);
    void ShowException(const std::exception& error);

    // Runs the posted messages (also those posted meanwhile) and lets the
    // front end paint.
    void ProcessMessages();
    void PostMessage(TWinControl* target, TMessageId message, long wParam = 0, long lParam = 0);
    void PostRelease(TForm* form);
    int PendingMessages() const { return static_cast<int>(posted_.size()); }

    int MessageBox(const std::string& text, const std::string& caption, int flags = MB_OK);
    // The request MessageBox hands to the Interaction.
    TDialogRequest MessageBoxRequest(const std::string& text, const std::string& caption, int flags = MB_OK) const;

    // The hidden application window.
    void CreateHandle() { handleAllocated_ = true; }
    bool HandleAllocated() const { return handleAllocated_; }
    // Marks the application as terminated; it never ends the host process.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    TInteraction& Interaction();
    // nullptr gives back the headless default. Not owned.
    void SetInteraction(TInteraction* interaction);

    // Runs a gesture of the person: exceptions go to HandleException, then
    // posted messages run and a modal form whose result was set closes.
    void Dispatch(TObject* sender, const std::function<void()>& gesture);
    // Forms shown modally now, innermost last.
    const std::vector<TForm*>& ModalForms() const { return modalForms_; }

    // Model bookkeeping.
    void PushModal(TForm* form) { modalForms_.push_back(form); }
    void PopModal(TForm* form);
    void FormDestroying(TForm* form);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct Posted {
        TComponent* Target;
        TMessageId Message;
        long WParam, LParam;
        bool Release;
    };
    void CheckModalResult();
    TForm* mainForm_ = nullptr;
    std::string title_;
    std::deque<Posted> posted_;
    bool handleAllocated_ = false;
    bool terminated_ = false;
    TInteraction* interaction_ = nullptr;
    THeadlessInteraction headless_;
    std::vector<TForm*> modalForms_;
};

// The module's application object and the screen. The module may install
// its own TApplication by assigning Application.
extern TApplication* Application;
extern TScreen* Screen;

void PostMessage(TWinControl* target, TMessageId message, long wParam = 0, long lParam = 0);

}  // namespace ui
