// Forms: ownership, handler binding by name, showing and closing, modal
// shows through the scripted interaction, focus moves, key routing,
// exceptions of gestures and the observer notifications.
#include <gtest/gtest.h>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/StdCtrls.h"

using namespace ui;

namespace {

// A small form whose description binds its handlers by name.
class TTestForm : public TForm {
public:
    // The form is both owner and parent of its controls: the owner keeps them for lookup by name
    // and frees them, the parent places them on the form. The order of creation, Edit1, Edit2,
    // Button1, is also the tab order the focus tests count on.
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        SetDesignName("TestForm");
        Edit1 = NewEdit("Edit1");
        Edit2 = NewEdit("Edit2");
        Button1 = new TButton(this);
        Button1->SetName("Button1");
        Button1->SetParent(this);
        // Bound in the base constructor yet reaching a descendant's override: the handler runs
        // later, when the object is complete, and the method is virtual.
        Button1->OnClick = UI_METHOD(Button1Click);
        // Set in the constructor body and run after it, before MakeOwned returns, so the log of a
        // fresh form already starts with "create;".
        OnCreate = UI_METHOD(FormCreate);
    }
    TEdit* NewEdit(const std::string& name) {
        auto* e = new TEdit(this);
        e->SetName(name);
        e->SetParent(this);
        return e;
    }
    virtual void FormCreate(TObject*) { log += "create;"; }
    virtual void Button1Click(TObject*) { log += "base-click;"; }

    TEdit* Edit1;
    TEdit* Edit2;
    TButton* Button1;
    std::string log;
};

class TDerivedForm : public TTestForm {
public:
    using TTestForm::TTestForm;
    void Button1Click(TObject* sender) override {
        log += "derived-click;";
        TTestForm::Button1Click(sender);
    }
};

struct FormsTest : ::testing::Test {
    TScriptedInteraction script;
};

}  // namespace

TEST_F(FormsTest, OwnerFreesComponentsAndFindsThemByName) {
    auto form = MakeOwned<TTestForm>(nullptr);
    // Names are compared without regard to case: "edit2" finds Edit2, and for the same reason
    // "EDIT1" collides with Edit1 below.
    EXPECT_EQ(form->FindComponent("edit2"), form->Edit2);
    EXPECT_EQ(form->ComponentCount(), 3);
    EXPECT_THROW(form->Edit2->SetName("EDIT1"), EComponentError);
    // Freeing a control takes it off both lists, the owner's components and the parent's controls:
    // 3 less 1 leaves 2. The Edit2 member is not reset and must not be used after this line.
    form->Edit2->Free();
    EXPECT_EQ(form->FindComponent("Edit2"), nullptr);
    EXPECT_EQ(form->ControlCount(), 2);
    // A second form of the same design name gets a numbered name.
    TApplication app;
    TTestForm* a = nullptr;
    TTestForm* b = nullptr;
    app.CreateForm(a);
    app.CreateForm(b);
    EXPECT_EQ(a->Name(), "TestForm");
    EXPECT_EQ(b->Name(), "TestForm_1");
    EXPECT_EQ(app.MainForm(), a);
}

TEST_F(FormsTest, HandlersBoundByNameReachTheDescendantsOverride) {
    auto form = MakeOwned<TDerivedForm>(nullptr);
    EXPECT_EQ(form->log, "create;");
    EXPECT_EQ(form->Button1->OnClick.Name(), "Button1Click");
    form->Show();
    Person::Click(form->Button1);
    EXPECT_EQ(form->log, "create;derived-click;base-click;");
    // Handlers can be read, swapped, cleared and called with a sender.
    TNotifyEvent saved = form->Button1->OnClick;
    form->Button1->OnClick = nullptr;
    Person::Click(form->Button1);
    saved(form->Button1);
    form->Button1->OnClick = saved;
    EXPECT_EQ(form->log, "create;derived-click;base-click;derived-click;base-click;");
}

TEST_F(FormsTest, CloseHidesQueriesAndFreesByAction) {
    auto form = MakeOwned<TTestForm>(nullptr);
    // Two gates in turn: OnCloseQuery may refuse, then OnClose picks the action. The three closes
    // below are refused by the query, allowed but answered caNone, and allowed with caHide; the
    // last alone hides the form. The lambdas read the locals by reference, so each close sees the
    // current values.
    bool canClose = false;
    TCloseAction wanted = TCloseAction::caHide;
    form->OnCloseQuery = [&](TObject*, bool& c) { c = canClose; };
    form->OnClose = [&](TObject*, TCloseAction& a) { a = wanted; };
    form->Show();
    Person::CloseForm(form.get());
    EXPECT_TRUE(form->Visible());
    canClose = true;
    wanted = TCloseAction::caNone;
    Person::CloseForm(form.get());
    EXPECT_TRUE(form->Visible());
    wanted = TCloseAction::caHide;
    Person::CloseForm(form.get());
    EXPECT_FALSE(form->Visible());

    // caFree releases the form when messages are processed.
    auto* freed = Create<TTestForm>(nullptr);
    bool destroyed = false;
    freed->OnDestroy = [&](TObject*) { destroyed = true; };
    freed->OnClose = [](TObject*, TCloseAction& a) { a = TCloseAction::caFree; };
    freed->Show();
    // Close returns with the form still alive; its release waits for ProcessMessages. That is why
    // the form is held by a plain pointer here and not by MakeOwned, and why freed must not be
    // touched after the messages are processed.
    freed->Close();
    EXPECT_FALSE(destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

TEST_F(FormsTest, ModalShowEndsWithTheResultTheScriptSets) {
    auto form = MakeOwned<TTestForm>(nullptr);
    form->Button1->SetModalResult(mrOk);
    // ShowModal runs this step while the form is up and returns after it, so the step has to be
    // registered first. The click sets the button's mrOk on the form, which ends the show.
    script.OnModal("TestForm", [&](TForm& f) {
        EXPECT_TRUE(f.Modal());
        Person::Type(form->Edit1, "abc");
        Person::Click(form->Button1);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->Edit1->Text(), "abc");

    // Close on a modal form leaves Cancel; a handler may set OK after it.
    form->Button1->SetModalResult(mrNone);
    // Close alone would leave mrCancel. The result is acted on after the handler ends, so the mrOk
    // set after the Close call replaces it and is what ShowModal returns.
    form->Button1->OnClick = [&](TObject*) {
        form->Close();
        form->SetModalResult(mrOk);
    };
    // This step names the form by its class, TTestForm, where the others use the design name,
    // TestForm; both match the same form.
    script.OnModal("TTestForm", [&](TForm&) { Person::Click(form->Button1); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    form->Button1->OnClick = [&](TObject*) { form->Close(); };
    script.OnModal("TestForm", [&](TForm&) { Person::Click(form->Button1); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(FormsTest, CloseQueryRefusalKeepsModalFormOpenUntilAllowed) {
    auto form = MakeOwned<TTestForm>(nullptr);
    int asked = 0;
    // The counter rises on each question: 1 > 1 refuses the first close, 2 > 1 allows the second.
    form->OnCloseQuery = [&](TObject*, bool& c) { c = ++asked > 1; };
    form->Button1->SetModalResult(mrYes);
    script.OnModal("TestForm", [&](TForm& f) {
        Person::Click(form->Button1);
        EXPECT_TRUE(f.Visible());
        // The refusal has to clear the button's mrYes, or the modal show would still see a result
        // to end with. The second click sets mrYes anew.
        EXPECT_EQ(f.ModalResult(), mrNone);
        Person::Click(form->Button1);
    });
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(asked, 2);
}

// While the close's question is up, the front end runs handlers of its own
// (the pointer leaving a panel as the box appears): those handlers run the
// modal-result check again, which must not start a second close.
TEST(FormsCloseTest, ACloseAskedWhileTheCloseAsksIsIgnored) {
    class TBusyInteraction : public TScriptedInteraction {
    public:
        TControl* Panel = nullptr;
        // Raised around Dispatch, so it is above zero just when a dialog is asked for from within
        // another one. A close started twice would arrive here with Depth 1 and add a second entry
        // to Dialogs().
        int Depth = 0;
        TModalResult ShowDialog(const TDialogRequest& request) override {
            // Deep enough to show a re-entered close, shallow enough to end.
            if (Panel && Depth < 3) {
                ++Depth;
                Application->Dispatch(Panel, [] {});
                --Depth;
            }
            return TScriptedInteraction::ShowDialog(request);
        }
    };
    const struct {
        TModalResult Answer;
        bool Saved, Closed;
    } cases[] = {{mrYes, true, true}, {mrNo, false, true}, {mrCancel, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        TBusyInteraction script;
        auto form = MakeOwned<TTestForm>(nullptr);
        auto* panel = new TPanel(form.get());
        panel->SetName("Panel1");
        panel->SetParent(form.get());
        script.Panel = panel;
        bool saved = false;
        form->OnCloseQuery = [&](TObject*, bool& canClose) {
            TModalResult answer = MessageDlg("Dados alterados. Deseja gravar o registro?", TMsgDlgType::mtConfirmation,
                                             mbYesNoCancel);
            saved = answer == mrYes;
            canClose = answer != mrCancel;
        };
        form->Button1->OnClick = [&](TObject*) { form->Close(); };
        script.Answer(c.Answer, "Dados alterados");
        script.OnModal("TestForm", [&](TForm& f) {
            Person::Click(form->Button1);
            EXPECT_EQ(script.Dialogs().size(), 1u);
            EXPECT_EQ(f.Visible(), !c.Closed);
            // A form left open closes on the next try, asked once more.
            if (!c.Closed) {
                script.Answer(mrNo, "Dados alterados");
                Person::Click(form->Button1);
            }
        });
        // The result comes from Close, which leaves mrCancel, and not from the answer to the
        // question, so it is the same in all three cases.
        EXPECT_EQ(form->ShowModal(), mrCancel);
        EXPECT_EQ(saved, c.Saved);
        EXPECT_EQ(script.Dialogs().size(), c.Closed ? 1u : 2u);
    }
}

TEST_F(FormsTest, CloseRequestPostedDuringCreateEndsTheModalShow) {
    class TSelfClosing : public TTestForm {
    public:
        using TTestForm::TTestForm;
        // Posting only queues the request: the form is not yet shown, and the message is still
        // pending when MakeOwned returns.
        void FormCreate(TObject*) override { PostMessage(this, WM_SYSCOMMAND, SC_CLOSE, 0); }
    };
    auto form = MakeOwned<TSelfClosing>(nullptr);
    EXPECT_EQ(Application->PendingMessages(), 1);
    EXPECT_EQ(form->ShowModal(), mrCancel);   // no script step needed
    // ShowModal works off the queued close before it turns to the script, so no show is recorded
    // and a missing step is no failure.
    EXPECT_TRUE(script.ModalShows().empty());
}

TEST_F(FormsTest, UnexpectedDialogAndUnscriptedModalFailWithTheirText) {
    try {
        MessageDlg("Deseja excluir registro?", TMsgDlgType::mtConfirmation, mbYesNo);
        FAIL() << "no failure";
    } catch (const EInteractionFailure& e) {
        EXPECT_NE(std::string(e.what()).find("Deseja excluir registro?"), std::string::npos);
    }
    auto form = MakeOwned<TTestForm>(nullptr);
    form->SetCaption("Detalhes");
    EXPECT_THROW(form->ShowModal(), EInteractionFailure);
    EXPECT_FALSE(form->Visible());
    // A step that returns without ending the show is a failure too, since nothing else would close
    // the form.
    script.OnModal("TestForm", [](TForm&) {});
    EXPECT_THROW(form->ShowModal(), EInteractionFailure);   // left open
}

TEST_F(FormsTest, DialogsRecordWhatWasShownAndAnswerFromTheQueue) {
    // Answers are taken in the order queued. The optional text must occur in the dialog, here
    // "gravar" in the first question; the second answer goes to whichever dialog comes next.
    script.Answer(mrNo, "gravar").Answer(mrOk);
    EXPECT_EQ(MessageDlg("Dados alterados. Deseja gravar o registro?", TMsgDlgType::mtConfirmation, mbYesNoCancel),
              mrNo);
    EXPECT_EQ(Application->MessageBox("Falhou", ".:: Erro ::.", MB_OK | MB_ICONERROR), IDOK);
    ASSERT_EQ(script.Dialogs().size(), 2u);
    EXPECT_EQ(script.Dialogs()[0].Request.Buttons, mbYesNoCancel);
    EXPECT_EQ(script.Dialogs()[1].Request.Caption, ".:: Erro ::.");
    EXPECT_EQ(script.Dialogs()[1].Request.Type, TMsgDlgType::mtError);
    // InputBox returns what was typed, or its third argument, "0", when the person cancels.
    script.AnswerInput("42");
    EXPECT_EQ(InputBox("c", "p", "0"), "42");
    script.CancelInput();
    EXPECT_EQ(InputBox("c", "p", "0"), "0");
    Clipboard()->SetAsText("x");
    EXPECT_EQ(Clipboard()->AsText(), "x");
    TSaveDialog save(nullptr);
    // Given without a dot; Execute adds it when the chosen name has no extension: "/tmp/relatorio"
    // becomes "/tmp/relatorio.pdf".
    save.DefaultExt = "pdf";
    script.ChooseFile("/tmp/relatorio");
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/relatorio.pdf");
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(FormsTest, GestureExceptionsReachTheHandlerButTheSilentAbortDoesNot) {
    auto form = MakeOwned<TTestForm>(nullptr);
    form->Show();
    std::vector<std::string> handled;
    // Application outlives this test and the lambda refers to the local vector, so the handler is
    // taken off again before the vector goes.
    Application->OnException = [&](TObject*, const std::exception& e) { handled.push_back(e.what()); };
    form->Button1->OnClick = [](TObject*) { rtl::Abort(); };
    Person::Click(form->Button1);
    form->Button1->OnClick = [](TObject*) { throw rtl::Exception("falhou"); };
    Person::Click(form->Button1);
    Application->OnException = nullptr;
    EXPECT_EQ(handled, std::vector<std::string>{"falhou"});
    // Without a handler the message is shown.
    script.Expect("falhou");
    Person::Click(form->Button1);
    EXPECT_EQ(script.Dialogs().back().Request.Kind, TDialogKind::ShowException);
}

TEST_F(FormsTest, ActiveControlRunsExitAndAFailingExitKeepsTheFocus) {
    auto form = MakeOwned<TTestForm>(nullptr);
    std::string log;
    form->Edit1->OnEnter = [&](TObject*) { log += "enter1;"; };
    form->Edit1->OnExit = [&](TObject*) { log += "exit1;"; };
    form->Edit2->OnEnter = [&](TObject*) { log += "enter2;"; };
    form->Show();
    EXPECT_EQ(form->ActiveControl(), form->Edit1);   // first in tab order
    EXPECT_TRUE(form->Edit1->Focused());
    form->SetActiveControl(nullptr);
    EXPECT_EQ(log, "enter1;exit1;");
    EXPECT_EQ(form->ActiveControl(), nullptr);
    form->Edit1->SetFocus();
    // The exit runs before the focus moves, so its exception stops the move. SetFocus called from
    // code hands the exception to the caller, unlike a person's gesture, whose exceptions go to
    // Application.
    form->Edit1->OnExit = [&](TObject*) { throw rtl::Exception("código inválido"); };
    EXPECT_THROW(form->Edit2->SetFocus(), rtl::Exception);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    // Hidden or disabled controls cannot take the focus.
    form->Edit1->OnExit = nullptr;
    form->Edit2->SetEnabled(false);
    EXPECT_FALSE(form->Edit2->CanFocus());
    EXPECT_THROW(form->Edit2->SetFocus(), rtl::EInvalidOperation);
}

// A form closed while its focused edit holds a value its exit refuses (a
// date edit showing only its mask) and shown again with the focus put on
// another control: that control is the one entered, so Tab runs its exit.
TEST_F(FormsTest, AFormShownAgainEntersItsActiveControlAfresh) {
    auto form = MakeOwned<TTestForm>(nullptr);
    std::string log;
    form->Edit1->OnExit = [&](TObject*) { throw rtl::Exception("data inválida"); };
    form->Edit2->OnEnter = [&](TObject*) { log += "enter2;"; };
    form->Edit2->OnExit = [&](TObject*) { log += "exit2;"; };
    form->Show();
    form->Edit1->SetFocus();
    // Hiding must not let the exit's exception out, although Edit1 has the focus and would refuse
    // to give it up.
    form->SetVisible(false);
    form->OnShow = [&](TObject*) {
        try {
            form->Edit2->SetFocus();
        } catch (const std::exception&) {
        }
    };
    form->Show();
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
    EXPECT_TRUE(form->Edit2->Focused());
    Person::PressKey(form.get(), VK_TAB);
    // One enter and one exit, both of Edit2. Were Edit1 still taken for the entered control, Tab
    // would run its throwing exit and the focus would not reach Button1.
    EXPECT_EQ(log, "enter2;exit2;");
    EXPECT_EQ(form->ActiveControl(), form->Button1);
}

// A focus move a failing exit stops leaves the active control where the
// focus stayed: on the edit when the form comes back to the front with
// another control remembered, on the container whose exit failed after its
// edit was left.
TEST_F(FormsTest, AFocusMoveAnExitStopsLeavesTheActiveControlWhereTheFocusStayed) {
    auto form = MakeOwned<TTestForm>(nullptr);
    form->Edit1->OnExit = [&](TObject*) { throw rtl::Exception("código inválido"); };
    form->Show();
    form->Edit1->SetFocus();
    auto other = MakeOwned<TTestForm>(nullptr);
    other->Show();
    EXPECT_FALSE(form->Active());
    // The form is in the background, so this just remembers Edit2; no exit runs yet. Hiding the
    // other form brings this one forward, and the move from Edit1 to Edit2 made then is what
    // throws out of SetVisible.
    form->SetActiveControl(form->Edit2);
    EXPECT_THROW(other->SetVisible(false), rtl::Exception);
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    EXPECT_TRUE(form->Edit1->Focused());
    form->Edit1->OnExit = nullptr;

    std::string log;
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    auto* inner = new TEdit(form.get());
    inner->SetParent(panel);
    inner->OnExit = [&](TObject*) { log += "exit-inner;"; };
    panel->OnExit = [&](TObject*) { throw rtl::Exception("painel incompleto"); };
    inner->SetFocus();
    // Inner's exit succeeds and is logged, then the panel's throws. Inner is already left, so the
    // panel becomes the active control and the second move has just the panel's exit to run, which
    // keeps "exit-inner;" single in the log.
    EXPECT_THROW(form->Edit2->SetFocus(), rtl::Exception);
    EXPECT_EQ(form->ActiveControl(), panel);
    panel->OnExit = nullptr;
    form->Edit2->SetFocus();
    EXPECT_EQ(log, "exit-inner;");
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
}

TEST_F(FormsTest, TabOrderDecidesTheNextControl) {
    auto form = MakeOwned<TTestForm>(nullptr);
    // Moving Edit2 to place 0 pushes the others back: Edit2, Edit1, Button1. Tab wraps from
    // Button1 to Edit2, Shift+Tab wraps the other way.
    form->Edit2->SetTabOrder(0);
    form->Show();
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
    Person::PressKey(form.get(), VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    Person::PressKey(form.get(), VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->Button1);
    Person::PressKey(form.get(), VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
    Person::PressKey(form.get(), VK_TAB, ssShift);
    EXPECT_EQ(form->ActiveControl(), form->Button1);
}

TEST_F(FormsTest, KeysGoToShortcutsThenPreviewThenTheControl) {
    auto form = MakeOwned<TTestForm>(nullptr);
    auto* menu = new TPopupMenu(form.get());
    int inserted = 0, hidden = 0, disabled = 0;
    NewItem(form.get(), menu->Items(), "Novo1", "&Novo", ShortCut(VK_INSERT, 0))->OnClick = [&](TObject*) { ++inserted; };
    auto* mudar = NewItem(form.get(), menu->Items(), "MudarFoco1", "Alterar Foco", ShortCut(VK_TAB, ssCtrl));
    // An invisible item still answers its shortcut, a disabled one does not: hidden ends at 1,
    // disabled at 0.
    mudar->SetVisible(false);
    mudar->OnClick = [&](TObject*) { ++hidden; };
    auto* off = NewItem(form.get(), menu->Items(), "Exclui1", "&Exclui", TextToShortCut("Ctrl+Del"));
    off->SetEnabled(false);
    off->OnClick = [&](TObject*) { ++disabled; };
    form->SetPopupMenu(menu);
    std::string seen;
    // With key preview on, the form's OnKeyPress sees each character before the focused edit.
    // Setting it to 0 swallows it: of "axb" the handler sees all three and Edit1 gets "ab".
    form->SetKeyPreview(true);
    form->OnKeyPress = [&](TObject*, char16_t& k) {
        seen += static_cast<char>(k);
        if (k == u'x') k = 0;
    };
    form->Show();
    Person::PressKey(form->Edit1, VK_INSERT);   // the form's popup works from any control
    Person::PressKey(form.get(), VK_TAB, ssCtrl);
    Person::PressKey(form.get(), VK_DELETE, ssCtrl);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(disabled, 0);
    Person::TypeText(form.get(), "axb");
    EXPECT_EQ(seen, "axb");
    EXPECT_EQ(form->Edit1->Text(), "ab");
}

TEST_F(FormsTest, GesturesOnUnreachableControlsAreRefused) {
    auto form = MakeOwned<TTestForm>(nullptr);
    EXPECT_THROW(Person::Click(form->Button1), EGestureError);   // form not shown
    form->Show();
    form->Button1->SetEnabled(false);
    EXPECT_THROW(Person::Click(form->Button1), EGestureError);
    form->Button1->SetEnabled(true);
    auto other = MakeOwned<TTestForm>(nullptr);
    script.OnModal("TestForm_1", [&](TForm& f) {
        EXPECT_THROW(Person::Click(form->Button1), EGestureError);   // behind the modal form
        f.SetModalResult(mrCancel);
    });
    other->SetDesignName("TestForm_1");
    other->ShowModal();
}

TEST_F(FormsTest, ObserversHearPropertyAndStructureChanges) {
    struct TRecorder : IModelObserver {
        std::vector<std::string> events;
        void PropertyChanged(TComponent& s, std::string_view p) override {
            // Components without a name are skipped. The name is already set when its own change
            // is announced, so naming the label gives "Label1.Name".
            if (!s.Name().empty()) events.push_back(s.Name() + "." + std::string(p));
        }
        void StructureChanged(TComponent& c, TComponent& i, TStructureChange k) override {
            if (k == TStructureChange::ControlInserted) events.push_back(c.Name() + "+" + i.Name());
        }
    } recorder;
    auto form = MakeOwned<TTestForm>(nullptr);
    AddObserver(&recorder);
    form->Button1->SetCaption("&OK");
    form->Button1->SetCaption("&OK");   // unchanged: not announced again
    auto* label = new TLabel(form.get());
    label->SetName("Label1");
    label->SetParent(form.get());
    // Taken off before the recorder and the form go out of scope, so no later change calls a
    // destroyed observer.
    RemoveObserver(&recorder);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Button1.Text", "Label1.Name", "TestForm+Label1"}));
}
