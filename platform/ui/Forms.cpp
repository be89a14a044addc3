// Forms: showing, activation, focus moves, closing and the modal loop; the
// application's message queue and exception handling; the screen.
#include "platform/ui/Forms.h"

#include <algorithm>

#include "platform/ui/Menus.h"

namespace ui {

// Ties together three objects: the screen keeps the forms in activation order, the application
// keeps the message queue and the stack of modal forms, and each form tracks its own focus.
// Showing a form activates it, which deactivates the form that was active and lets MoveFocus run
// the exit and enter handlers. A gesture enters through Dispatch, which runs it, then the queue,
// then the close of the innermost modal form. Dialogs and modal waiting go through Interaction. A
// form's constructor registers with Screen, so Screen must exist before a form is built.
TScreen* Screen = new TScreen();
TApplication* Application = new TApplication();

void PostMessage(TWinControl* target, TMessageId message, long wParam, long lParam) {
    Application->PostMessage(target, message, wParam, lParam);
}

// ---- TForm -----------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    SetComponentState(csLoading, true);
    visible_ = false;
    Screen->AddForm(this);
}

TForm::~TForm() {
    Screen->RemoveForm(this);
    // The application's destructor clears the global pointer, so a form destroyed after that has
    // no application to tell.
    if (Application) Application->FormDestroying(this);
}

void TForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(this, std::current_exception());
    }
}

void TForm::BeforeDestruction() {
    // A second call while the form is already being destroyed must not run OnDestroy again.
    if (Destroying()) return;
    try {
        OnDestroy(this);
    } catch (...) {
        Application->HandleException(this, std::current_exception());
    }
    TWinControl::BeforeDestruction();
    // The flag is cleared directly, so a dying form gets no OnDeactivate. RemoveForm also empties
    // the screen's active form, and the next form's Activate then finds no old form to deactivate.
    // The old state is saved because only an active form hands activation on.
    bool wasActive = active_;
    active_ = false;
    Screen->RemoveForm(this);
    Application->FormDestroying(this);
    if (wasActive)
        if (TForm* next = Screen->NextVisibleForm(this)) next->Activate();
}

void TForm::SetDesignName(const std::string& name) {
    std::string candidate = name;
    // A match that is this form itself does not count as taken. With Form1 and Form1_1 held by
    // other components of the owner, the loop tries both and settles on Form1_2. Without an owner
    // the name is used as given.
    for (int n = 1; Owner() && Owner()->FindComponent(candidate) && Owner()->FindComponent(candidate) != this; ++n)
        candidate = name + "_" + std::to_string(n);
    SetName(candidate);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == borderStyle_) return;
    borderStyle_ = value;
    Changed("BorderStyle");
}
void TForm::SetBorderIcons(TBorderIcons value) {
    if (value == borderIcons_) return;
    borderIcons_ = value;
    Changed("BorderIcons");
}
void TForm::SetPosition(TPosition value) {
    if (value == position_) return;
    position_ = value;
    Changed("Position");
}
void TForm::SetWindowState(TWindowState value) {
    if (value == windowState_) return;
    windowState_ = value;
    Changed("WindowState");
}
void TForm::SetFormStyle(TFormStyle value) {
    if (value == formStyle_) return;
    formStyle_ = value;
    Changed("FormStyle");
}
void TForm::SetKeyPreview(bool value) {
    if (value == keyPreview_) return;
    keyPreview_ = value;
    Changed("KeyPreview");
}

bool TForm::Active() const { return active_; }

void TForm::SetActiveControl(TWinControl* control) {
    // The form itself as the target means that no control has the focus, which is stored as null.
    if (control == this) control = nullptr;
    if (control && GetParentForm(control) != this)
        throw rtl::EInvalidOperation("Invalid control for ActiveControl");
    // While loading or hidden, the form accepts a control that cannot take the focus yet; Activate
    // checks it again with CanFocus and drops it if it still cannot.
    if (control && !Loading() && Visible() && !control->CanFocus())
        throw rtl::EInvalidOperation("Cannot focus a disabled or invisible window");
    if (!active_) {
        // Remembered; the focus moves there when the form is activated.
        if (control != activeControl_) {
            activeControl_ = control;
            Changed("ActiveControl");
        }
        return;
    }
    MoveFocus(control);
}

void TForm::FocusControl(TWinControl* control) {
    // Read before SetActiveControl, whose handlers may change it. On an inactive form the control
    // was only remembered, and BringToFront then activates the form, which enters it.
    bool wasActive = active_;
    SetActiveControl(control);
    if (!wasActive && Visible()) BringToFront();
}

// Walks up from the focused control running exits, then down to the new one running enters;
// containers holding both are neither left nor entered. Going from an edit in panel A to a button
// in panel B of the same form exits the edit and A, then enters B and the button. Handlers run in
// between and may move the focus, hide the form or throw, so focused_ is updated step by step.
void TForm::MoveFocus(TWinControl* to) {
    TWinControl* from = focused_;
    if (from == to) {
        if (activeControl_ != to) {
            activeControl_ = to;
            Changed("ActiveControl");
        }
        return;
    }
    // Each move takes a new number, and DefocusControl and hiding the form raise it too. A
    // different number after a handler means that this walk is out of date and must not touch the
    // focus further.
    unsigned serial = ++focusSerial_;
    // A move that stops early (a handler failed, moved the focus itself or
    // took the control away) leaves the active control where the focus got
    // to, so that leaving it later runs the exit of the control entered.
    auto stopped = [this] {
        // If the handler hid or deactivated the form, active_ is false here and the remembered
        // active control is kept for the next activation.
        if (active_ && activeControl_ != focused_) {
            activeControl_ = focused_;
            Changed("ActiveControl");
        }
    };
    try {
        // Leave the controls that do not contain the new one, innermost first.
        for (TWinControl* c = from; c && c != this && !(to && c->ContainsControl(to));
             c = c->Parent()) {
            c->DoExit();   // an exception keeps the focus where it was
            if (focusSerial_ != serial) {   // a handler moved the focus itself
                stopped();
                return;
            }
            // Moved up only after the exit succeeded, so a later failure leaves the focus on the
            // container that is still entered. The form itself is stored as null.
            focused_ = c->Parent() == this ? nullptr : c->Parent();
        }
        activeControl_ = to;
        Changed("ActiveControl");
        // Enter from the outermost new container down to the control.
        std::vector<TWinControl*> chain;
        // The climb stops at focused_, the innermost container that stayed entered, so its OnEnter
        // is not run twice.
        for (TWinControl* c = to; c && c != this && c != focused_; c = c->Parent()) chain.push_back(c);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            // Set before the handler runs: if OnEnter throws or moves the focus, this control
            // counts as entered and gets its exit later.
            focused_ = *it;
            (*it)->DoEnter();
            if (focusSerial_ != serial) {
                stopped();
                return;
            }
        }
    } catch (...) {
        stopped();
        throw;
    }
    focused_ = to;
}

// Clears both pointers when they refer to the control or to something inside it. A control that is
// not a TWinControl can hold no others, so only an exact match counts.
void TForm::DefocusControl(const TControl* control) {
    auto* container = dynamic_cast<const TWinControl*>(control);
    auto contains = [&](TWinControl* c) {
        return c && (c == control || (container && container->ContainsControl(c)));
    };
    bool changed = false;
    if (contains(focused_)) {
        focused_ = nullptr;
        changed = true;
    }
    if (contains(activeControl_)) {
        activeControl_ = nullptr;
        changed = true;
    }
    if (changed) {
        // Makes a MoveFocus that is running now, further up the call stack, stop instead of
        // entering a control that was just taken away.
        ++focusSerial_;
        Changed("ActiveControl");
    }
}

// Searches the tab order as a ring and returns the first control that qualifies, or null. The
// current control itself is not a result, even when it is the only one that could take the focus.
TWinControl* TForm::FindNextControl(TWinControl* current, bool forward, bool checkTabStop) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    // Minus one stands for no starting point, also when current is not in the list: forward then
    // begins at index 0 and backward at n - 1.
    int start = -1;
    if (current) {
        auto it = std::find(list.begin(), list.end(), current);
        if (it != list.end()) start = static_cast<int>(it - list.begin());
    }
    int i = start;
    // With three controls and a start at index 2, forward tries 0 and 1 and stops on reaching 2.
    // With a start of minus one the index never equals it, so the step count ends the search after
    // all n controls.
    for (int step = 0; step < n; ++step) {
        if (forward)
            i = (i + 1) % n;
        else
            i = i <= 0 ? n - 1 : i - 1;
        if (i == start) break;
        TWinControl* c = list[static_cast<size_t>(i)];
        if ((!checkTabStop || c->TabStop()) && c->CanFocus()) return c;
    }
    return nullptr;
}

void TForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) next->SetFocus();
}

void TForm::SetModalResult(TModalResult value) {
    if (value == modalResult_) return;
    modalResult_ = value;
    Changed("ModalResult");
}

void TForm::VisibleChanged() { DoShowChange(Visible()); }

void TForm::DoShowChange(bool visible) {
    if (visible) {
        if (EventsActive()) OnShow(this);
        // OnShow may have hidden the form again, so visibility is read afresh before activating.
        if (Visible()) Activate();
    } else {
        // Its controls stop showing: the focus leaves them without events,
        // and the active control is where it goes when the form shows again.
        if (focused_) {
            focused_ = nullptr;
            // Stops a focus move whose handler is hiding the form.
            ++focusSerial_;
        }
        if (EventsActive()) OnHide(this);
        if (active_) {
            Deactivate();
            if (TForm* next = Screen->NextVisibleForm(this)) next->Activate();
        }
    }
}

// Makes this the active form and then settles the focus. The old form is deactivated first, so its
// OnDeactivate runs before this form's OnActivate.
void TForm::Activate() {
    if (active_ || !Visible() || Destroying()) return;
    if (TForm* old = Screen->ActiveForm(); old && old != this) old->Deactivate();
    Screen->SetActiveForm(this);
    active_ = true;
    Changed("Active");
    if (EventsActive()) OnActivate(this);
    // OnActivate may have hidden this form or activated another; the focus must then stay as it
    // is.
    if (!active_) return;
    // Without a remembered control, the first tab stop that can take the focus is chosen.
    if (!activeControl_) activeControl_ = FindNextControl(nullptr, true, true);
    if (activeControl_ && !activeControl_->CanFocus()) activeControl_ = nullptr;
    // Deactivate leaves focused_ alone, so a form that comes back with the same active control
    // runs no enter handler. If another control was set meanwhile, MoveFocus exits the old one and
    // enters the new one.
    if (focused_ != activeControl_) MoveFocus(activeControl_);
}

// Keeps both the active and the focused control, which Activate relies on when the form returns.
void TForm::Deactivate() {
    if (!active_) return;
    active_ = false;
    if (Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    Changed("Active");
    if (EventsActive()) OnDeactivate(this);
}

void TForm::Show() {
    SetVisible(true);
    BringToFront();
}

// The ZOrder change is reported even when the form is already active and Activate returns at once.
void TForm::BringToFront() {
    if (!Visible()) return;
    Activate();
    Changed("ZOrder");
}

// Shows the form and loops until a close is allowed, the application is terminated or nobody is
// left to answer. CloseModal may run from this loop or, through Dispatch, from inside
// ProcessMessages or RunModal, so modalDone_ is checked after each of them. Throws when the form
// is visible, already modal or disabled.
TModalResult TForm::ShowModal() {
    if (Visible() || modal_ || !Enabled())
        throw rtl::EInvalidOperation("Cannot make a visible window modal");
    modal_ = true;
    modalDone_ = false;
    modalResult_ = mrNone;
    Application->PushModal(this);
    // Taken before Show, which replaces the active form.
    TForm* previous = Screen->ActiveForm();
    // Runs on both the normal and the exception path. Hiding the form may already have activated
    // another one, so the previous form is activated only if none is active.
    auto finish = [&] {
        modal_ = false;
        Application->PopModal(this);
        if (Visible()) SetVisible(false);
        if (previous && previous != this && previous->Visible() && !Screen->ActiveForm())
            previous->Activate();
    };
    try {
        Show();
        while (!modalDone_) {
            Application->ProcessMessages();
            if (modalDone_) break;
            if (modalResult_ != mrNone) {
                if (CloseModal()) break;
                // The close was refused and CloseModal has set the result back to mrNone, so the
                // show goes on.
                continue;
            }
            // Termination ends the show without asking OnCloseQuery.
            if (Application->Terminated()) {
                modalResult_ = mrCancel;
                break;
            }
            Application->Interaction().RunModal(*this);
            if (modalDone_) break;
            if (modalResult_ == mrNone) {
                // Nobody is left to close the form: end as the close box does.
                modalResult_ = mrCancel;
                if (!CloseModal()) {
                    // The refused close reset the result to mrNone, but with no one to answer the
                    // show ends anyway and must still return a cancel.
                    modalResult_ = mrCancel;
                    break;
                }
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // A form closed with caFree can still be read here, because ProcessMessages puts off its
    // release while Modal() is true.
    return modalResult_;
}

namespace {

// The forms whose close runs its questions and handlers now: a close asked
// meanwhile (by a handler the question's box set off) is not started.
std::vector<const TForm*>& ClosingForms() {
    // A list rather than one pointer, since a handler of one closing form may close another.
    static std::vector<const TForm*> forms;
    return forms;
}

bool Closing(const TForm* form) {
    const auto& forms = ClosingForms();
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

// The destructor takes the form off the list on every way out, including early returns and
// exceptions. Otherwise a refused close would block all later ones for that form.
struct TClosingScope {
    explicit TClosingScope(const TForm* form) : Form(form) { ClosingForms().push_back(form); }
    ~TClosingScope() {
        auto& forms = ClosingForms();
        forms.erase(std::find(forms.begin(), forms.end(), Form));
    }
    const TForm* Form;
};

}  // namespace

bool TForm::CloseModal() {
    // A close asked while this one still asks (a handler run by the
    // question's box) is ignored: the close in progress decides.
    if (Closing(this)) return false;
    {
        TClosingScope closing(this);
        // Stays caNone when OnCloseQuery refuses, so a refusal and an OnClose that picks caNone
        // share the same path below. Any other action ends the show and hides the form, caMinimize
        // included.
        TCloseAction action = TCloseAction::caNone;
        try {
            if (CloseQuery()) {
                action = TCloseAction::caHide;
                DoClose(action);
            }
            if (action == TCloseAction::caNone) {
                SetModalResult(mrNone);
                return false;
            }
            if (action == TCloseAction::caFree) Release();
        } catch (const EInteractionFailure&) {
            throw;
        } catch (...) {
            // A handler that fails counts as a refusal: the result is cleared so the modal loop
            // continues, and the error goes to the application's handler. EInteractionFailure
            // instead leaves the modal show altogether.
            SetModalResult(mrNone);
            Application->HandleException(this, std::current_exception());
            return false;
        }
    }
    modalDone_ = true;
    if (Visible()) SetVisible(false);
    return true;
}

// On a modal form this only records the result; the modal loop or Dispatch later runs CloseModal,
// which asks the questions. Handler exceptions on a modeless form go to the caller and leave it
// open.
void TForm::Close() {
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (Closing(this)) return;
    // The default that OnClose receives and may change. An MDI child is minimized if its border
    // icons allow that, otherwise it stays as it is.
    TCloseAction action = formStyle_ == TFormStyle::fsMDIChild
                              ? ((borderIcons_ & biMinimize) ? TCloseAction::caMinimize : TCloseAction::caNone)
                              : TCloseAction::caHide;
    {
        TClosingScope closing(this);
        if (!CloseQuery()) return;
        DoClose(action);
    }
    switch (action) {
    case TCloseAction::caNone:
        return;
    case TCloseAction::caHide:
        // Closing the main form sets the terminated flag, which running modal loops look at.
        if (Application->MainForm() == this) Application->Terminate();
        Hide();
        return;
    case TCloseAction::caMinimize:
        SetWindowState(TWindowState::wsMinimized);
        return;
    case TCloseAction::caFree:
        if (Application->MainForm() == this) Application->Terminate();
        Release();
        return;
    }
}

bool TForm::CloseQuery() {
    // Closing is allowed unless a handler says otherwise, so with events off the answer is yes.
    bool canClose = true;
    if (EventsActive()) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& action) {
    if (EventsActive()) OnClose(this, action);
}

// Freeing is queued rather than done here because the caller is often a handler of this very form.
void TForm::Release() { Application->PostRelease(this); }

// Climbs from the target to the form and stops at the first popup menu that takes the key, so an
// inner control's menu wins over an outer one. A null target starts at the form.
bool TForm::HandleShortCut(TWinControl* target, Word key, TShiftState shift) {
    TShortCut sc = ui::ShortCut(key, shift);
    if (sc == 0) return false;
    for (TControl* c = target ? static_cast<TControl*>(target) : this; c; c = c->Parent())
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(sc)) return true;
    return false;
}

void TForm::WndProc(TMessageId message, long wParam, long lParam) {
    switch (message) {
    case WM_CLOSE:
        Close();
        return;
    case WM_SYSCOMMAND:
        // The low four bits of a WM_SYSCOMMAND parameter are used by the system, so they are
        // masked off before comparing; 0x1234 would be compared as 0x1230.
        switch (static_cast<unsigned>(wParam) & 0xFFF0u) {
        case SC_CLOSE:
            Close();
            return;
        case SC_MINIMIZE:
            SetWindowState(TWindowState::wsMinimized);
            return;
        case SC_MAXIMIZE:
            SetWindowState(TWindowState::wsMaximized);
            return;
        case SC_RESTORE:
            SetWindowState(TWindowState::wsNormal);
            return;
        default:
            break;
        }
        break;
    case WM_NEXTDLGCTL:
        // A zero wParam goes forward in tab order, any other value goes back.
        SelectNext(activeControl_, wParam == 0, true);
        return;
    default:
        break;
    }
    TWinControl::WndProc(message, wParam, lParam);
}

// ---- TScreen ---------------------------------------------------------------

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (OnCursorChange) OnCursorChange(cursor);
}

TForm* TScreen::ActiveForm() const { return activeForm_; }

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::AddForm(TForm* form) {
    // New forms go to the front, the least recently activated end, so a form that was not yet
    // activated is the last choice of NextVisibleForm.
    if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.insert(forms_.begin(), form);
}

// Does nothing for a form that is not listed, so both BeforeDestruction and the destructor can
// call it.
void TScreen::RemoveForm(TForm* form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (activeForm_ == form) activeForm_ = nullptr;
}

// Only keeps the records and runs no events; those belong to Activate and Deactivate. Null clears
// the active form and leaves the order alone.
void TScreen::SetActiveForm(TForm* form) {
    activeForm_ = form;
    if (form) {
        forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
        forms_.push_back(form);
    }
}

TForm* TScreen::NextVisibleForm(const TForm* except) const {
    // A modal form blocks the others: it comes back first.
    for (auto it = Application->ModalForms().rbegin(); it != Application->ModalForms().rend(); ++it)
        if (*it != except && (*it)->Visible()) return *it;
    // Walked from the back, where the most recently activated form stands.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if (*it != except && (*it)->Visible() && !(*it)->Destroying()) return *it;
    return nullptr;
}

// ---- TApplication ----------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    posted_.clear();
    // Another application object may have been installed meanwhile; its pointer must stay.
    if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    Changed("Title");
}

void TApplication::HandleException(TObject* sender) { HandleException(sender, std::current_exception()); }

// Rethrows the stored exception to sort it by type. The two special types are caught ahead of
// std::exception so that they do not reach OnException or the message box. A null pointer, as when
// no exception is being handled, is ignored.
void TApplication::HandleException(TObject* sender, std::exception_ptr error) {
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (const rtl::EAbort&) {
        // The silent abort ends the action without a message.
    } catch (const EInteractionFailure&) {
        throw;
    } catch (const std::exception& e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    }
}

void TApplication::ShowException(const std::exception& error) {
    TDialogRequest request;
    request.Kind = TDialogKind::ShowException;
    request.Caption = title_;
    request.Text = error.what();
    request.Type = TMsgDlgType::mtError;
    request.Buttons = mbOK;
    request.DefaultButton = mrOk;
    Interaction().ShowDialog(request);
}

// Runs the queue until it is empty, so a handler that keeps posting keeps this loop going. A
// failing message is reported and the next one still runs, except for EInteractionFailure, which
// HandleException throws on.
void TApplication::ProcessMessages() {
    std::deque<Posted> deferred;
    while (!posted_.empty()) {
        // Copied and removed before it runs, because the handler may post, process messages itself
        // or destroy a target, all of which change the queue.
        Posted message = posted_.front();
        posted_.pop_front();
        if (message.Release) {
            auto* form = static_cast<TForm*>(message.Target);
            if (form->Modal()) {
                // A modal form is freed once its modal show has ended.
                deferred.push_back(message);
                continue;
            }
            RemoveFreeNotification(form);
            form->Free();
            continue;
        }
        auto* target = static_cast<TWinControl*>(message.Target);
        try {
            target->Perform(message.Message, message.WParam, message.LParam);
        } catch (...) {
            HandleException(target, std::current_exception());
        }
    }
    for (auto& message : deferred) posted_.push_back(message);
    Interaction().ProcessEvents();
}

void TApplication::PostMessage(TWinControl* target, TMessageId message, long wParam, long lParam) {
    if (!target) return;
    // Asks to be told when the target is destroyed, so that Notification can drop its messages
    // before they reach a dead object.
    FreeNotification(target);
    posted_.push_back({target, message, wParam, lParam, false});
}

void TApplication::PostRelease(TForm* form) {
    if (!form) return;
    // One queued release is enough; a second would ask to free the same form again.
    for (auto& message : posted_)
        if (message.Release && message.Target == form) return;
    FreeNotification(form);
    posted_.push_back({form, 0, 0, 0, true});
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                 [component](const Posted& m) { return m.Target == component; }),
                  posted_.end());
    if (mainForm_ == component) mainForm_ = nullptr;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    return Interaction().ShowDialog(MessageBoxRequest(text, caption, flags));
}

// Splits the flags into three fields: the low four bits choose the buttons, the next four the
// icon, and bits 8 and 9 the default button. An icon value not listed gives mtCustom, and an
// unknown button set gives a single OK.
TDialogRequest TApplication::MessageBoxRequest(const std::string& text, const std::string& caption, int flags) const {
    TDialogRequest request;
    request.Kind = TDialogKind::MessageBox;
    request.Caption = caption;
    request.Text = text;
    switch (flags & 0xF0) {
    case MB_ICONERROR: request.Type = TMsgDlgType::mtError; break;
    case MB_ICONQUESTION: request.Type = TMsgDlgType::mtConfirmation; break;
    case MB_ICONWARNING: request.Type = TMsgDlgType::mtWarning; break;
    case MB_ICONINFORMATION: request.Type = TMsgDlgType::mtInformation; break;
    default: request.Type = TMsgDlgType::mtCustom; break;
    }
    TModalResult first = mrOk;
    switch (flags & 0x0F) {
    case MB_OKCANCEL: request.Buttons = mbOKCancel; first = mrOk; break;
    case MB_ABORTRETRYIGNORE: request.Buttons = mbAbortRetryIgnore; first = mrAbort; break;
    case MB_YESNOCANCEL: request.Buttons = mbYesNoCancel; first = mrYes; break;
    case MB_YESNO: request.Buttons = mbYesNo; first = mrYes; break;
    case MB_RETRYCANCEL: request.Buttons = mbRetry | mbCancel; first = mrRetry; break;
    default: request.Buttons = mbOK; first = mrOk; break;
    }
    // One row per button set, in the order of the flag values. Sets with fewer than three buttons
    // repeat their last one, so a default beyond the end lands on it.
    static const TModalResult order[][3] = {
        {mrOk, mrOk, mrOk}, {mrOk, mrCancel, mrCancel}, {mrAbort, mrRetry, mrIgnore},
        {mrYes, mrNo, mrCancel}, {mrYes, mrNo, mrNo}, {mrRetry, mrCancel, mrCancel}};
    int set = std::min(flags & 0x0F, 5);
    int def = (flags >> 8) & 0x3;
    // For flags 0x104 the set is 4 and the default is 1, which gives mrNo; 0x204 also gives mrNo
    // through the repeated entry. A default of 3 is cut to 2 to stay inside the row.
    request.DefaultButton = def == 0 ? first : order[set][std::min(def, 2)];
    return request;
}

// Callers get a usable object even when none is installed.
TInteraction& TApplication::Interaction() { return interaction_ ? *interaction_ : headless_; }

void TApplication::SetInteraction(TInteraction* interaction) { interaction_ = interaction; }

void TApplication::Dispatch(TObject* sender, const std::function<void()>& gesture) {
    try {
        gesture();
    } catch (...) {
        HandleException(sender, std::current_exception());
    }
    // The queue runs before the modal check because a posted message, such as WM_CLOSE, may be
    // what sets the modal result.
    ProcessMessages();
    CheckModalResult();
}

// Looks only at the innermost modal form. ModalDone keeps a form that has closed, but whose
// ShowModal has not returned yet, from closing twice.
void TApplication::CheckModalResult() {
    if (modalForms_.empty()) return;
    TForm* top = modalForms_.back();
    if (top->ModalResult() != mrNone && !top->ModalDone()) top->CloseModal();
}

void TApplication::PopModal(TForm* form) {
    // Removed by value, not from the end, since a form being destroyed may stand anywhere in the
    // stack or not be in it.
    modalForms_.erase(std::remove(modalForms_.begin(), modalForms_.end(), form), modalForms_.end());
}

// Drops every pointer the application holds to the form. It can run more than once for one form,
// as later calls find nothing left.
void TApplication::FormDestroying(TForm* form) {
    PopModal(form);
    posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                 [form](const Posted& m) { return m.Target == form; }),
                  posted_.end());
    if (mainForm_ == form) mainForm_ = nullptr;
}

// ---- THeadlessInteraction --------------------------------------------------

TModalResult THeadlessInteraction::ShowDialog(const TDialogRequest& request) { return request.DefaultButton; }

// Only sets the result; ShowModal then runs CloseModal on its next pass, so OnCloseQuery and
// OnClose still take part.
void THeadlessInteraction::RunModal(TForm& form) { form.SetModalResult(mrCancel); }

}  // namespace ui
