// TF_Preview: the form description of the viewer window, then its handlers
// in the order of the window: zoom, page buttons, menu, viewer, page field.
#include "forms/U_Preview.h"

#include "platform/report/Report.h"

// Shows a report in a modal window with zoom, paging and printing. VisualizaRelatorio creates the
// window and frees it; Execute hands the report to ppViewer1 before the window opens, and FormShow
// has it produced when needed. Buttons, menu items and the page field all act on ppViewer1, which
// reports back through its page and status events, so NumEdit1 and L_Status follow the viewer.
// NumEdit1 is also the keyboard centre: its key handler scrolls the page and moves between pages.
TF_Preview* F_Preview = nullptr;

namespace {

// The caption decides the width: 70 with a text, 25 without. The page buttons are created without
// one and get their arrow and final bounds later in CreateComponents.
ui::TSpeedButton* SpeedButton(ui::TComponent* owner, ui::TWinControl* parent, const char* name,
                              const std::string& caption, const std::string& hint, int left) {
    auto* b = new ui::TSpeedButton(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->SetBounds(left, 4, caption.empty() ? 25 : 70, 25);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetFlat(true);
    return b;
}

}  // namespace

TF_Preview::TF_Preview(ui::TComponent* AOwner) : ui::TForm(AOwner) { CreateComponents(); }

void TF_Preview::CreateComponents() {
    SetDesignName("F_Preview");
    SetCaption("Visualização");
    SetWindowState(ui::TWindowState::wsMaximized);
    SetPosition(ui::TPosition::poScreenCenter);
    SetBounds(0, 0, 800, 600);

    PopupMenu1 = new ui::TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    // The shortcuts belong to the menu items, whose handlers click the toolbar buttons or move the
    // focus to the page field or the zoom list.
    Imprime1 = ui::NewItem(this, PopupMenu1->Items(), "Imprime1", "Imprime", ui::ShortCut('P', ui::ssCtrl));
    N1 = ui::NewItem(this, PopupMenu1->Items(), "N1", "-");
    Irparapgina1 = ui::NewItem(this, PopupMenu1->Items(), "Irparapgina1", "Ir para página ...", ui::ShortCut('G', ui::ssCtrl));
    Zoom1 = ui::NewItem(this, PopupMenu1->Items(), "Zoom1", "Zoom", ui::ShortCut('Z', ui::ssCtrl));
    N2 = ui::NewItem(this, PopupMenu1->Items(), "N2", "-");
    Sair1 = ui::NewItem(this, PopupMenu1->Items(), "Sair1", "Sair", ui::ShortCut(ui::VK_ESCAPE, 0));
    Imprime1->OnClick = UI_METHOD(Imprime1Click);
    Irparapgina1->OnClick = UI_METHOD(Irparapgina1Click);
    Zoom1->OnClick = UI_METHOD(Zoom1Click);
    Sair1->OnClick = UI_METHOD(Sair1Click);
    SetPopupMenu(PopupMenu1);

    Panel_ToolBar = new ui::TPanel(this);
    Panel_ToolBar->SetName("Panel_ToolBar");
    Panel_ToolBar->SetParent(this);
    Panel_ToolBar->SetAlign(ui::TAlign::alTop);
    Panel_ToolBar->SetHeight(48);
    Panel_ToolBar->SetColor(ui::clWhite);
    Panel_ToolBar->SetCaption("");

    B_Sair = SpeedButton(this, Panel_ToolBar, "B_Sair", "&Sair", "Fechar a janela", 4);
    B_Sair->OnClick = UI_METHOD(B_SairClick);
    B_Imprime = SpeedButton(this, Panel_ToolBar, "B_Imprime", "&Imprime", "Imprimir o relatório", 78);
    B_Imprime->OnClick = UI_METHOD(B_ImprimeClick);

    GroupBox_Paginacao = new ui::TGroupBox(this);
    GroupBox_Paginacao->SetName("GroupBox_Paginacao");
    GroupBox_Paginacao->SetParent(Panel_ToolBar);
    GroupBox_Paginacao->SetCaption("Paginação");
    GroupBox_Paginacao->SetBounds(160, 0, 200, 46);
    // The page buttons stand beside the page field, under the group's title,
    // each with an arrow for its direction.
    SpeedButton3 = SpeedButton(this, GroupBox_Paginacao, "SpeedButton3", "", "Primeira página", 4);
    SpeedButton3->OnClick = UI_METHOD(SpeedButton3Click);
    SpeedButton4 = SpeedButton(this, GroupBox_Paginacao, "SpeedButton4", "", "Página anterior", 30);
    SpeedButton4->OnClick = UI_METHOD(SpeedButton4Click);
    NumEdit1 = new TNumEdit(this);
    NumEdit1->SetName("NumEdit1");
    NumEdit1->SetParent(GroupBox_Paginacao);
    NumEdit1->SetBounds(58, 16, 80, 21);
    NumEdit1->SetHint("Ir para a página ...");
    NumEdit1->SetShowHint(true);
    NumEdit1->SetAlignment(ui::TAlignment::taCenter);
    // No decimals, since the value is cast to an int page number in NumEdit1Exit.
    NumEdit1->SetDecimals(0);
    NumEdit1->SetTabStop(true);
    NumEdit1->OnEnter = UI_METHOD(NumEdit1Enter);
    NumEdit1->OnExit = UI_METHOD(NumEdit1Exit);
    NumEdit1->OnKeyDown = UI_METHOD(NumEdit1KeyDown);
    SpeedButton5 = SpeedButton(this, GroupBox_Paginacao, "SpeedButton5", "", "Próxima página", 142);
    SpeedButton5->OnClick = UI_METHOD(SpeedButton5Click);
    SpeedButton6 = SpeedButton(this, GroupBox_Paginacao, "SpeedButton6", "", "Última página", 168);
    SpeedButton6->OnClick = UI_METHOD(SpeedButton6Click);
    const std::pair<ui::TSpeedButton*, const char*> Setas[] = {
        {SpeedButton3, "|<"}, {SpeedButton4, "<"}, {SpeedButton5, ">"}, {SpeedButton6, ">|"}};
    // Keeps each button's Left and replaces the rest: the helper's top of 4 becomes 16, level with
    // the page field, and the height drops from 25 to 22.
    for (auto [Botao, Seta] : Setas) {
        Botao->SetBounds(Botao->Left(), 16, 25, 22);
        Botao->SetCaption(Seta);
    }

    GroupBox_Zoom = new ui::TGroupBox(this);
    GroupBox_Zoom->SetName("GroupBox_Zoom");
    GroupBox_Zoom->SetParent(Panel_ToolBar);
    GroupBox_Zoom->SetCaption("Zoom");
    GroupBox_Zoom->SetBounds(364, 0, 160, 46);
    AdrockComboBox1 = new ui::TComboBox(this);
    AdrockComboBox1->SetName("AdrockComboBox1");
    AdrockComboBox1->SetParent(GroupBox_Zoom);
    AdrockComboBox1->SetBounds(6, 16, 148, 21);
    AdrockComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
    AdrockComboBox1->SetHint("Zoom");
    AdrockComboBox1->SetShowHint(true);
    AdrockComboBox1->SetTabStop(true);
    // AdrockComboBox1Change compares these texts literally and FormShow looks up the first one, so
    // a changed wording must be changed there too. A new percentage needs no further code if it is
    // digits followed by "%".
    for (const char* item : {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%",
                             "100%", "150%"})
        AdrockComboBox1->Items().Add(item);
    AdrockComboBox1->OnChange = UI_METHOD(AdrockComboBox1Change);

    Panel_Status = new ui::TPanel(this);
    Panel_Status->SetName("Panel_Status");
    Panel_Status->SetParent(this);
    Panel_Status->SetAlign(ui::TAlign::alBottom);
    Panel_Status->SetHeight(20);
    Panel_Status->SetCaption("");
    L_Status = new ui::TLabel(this);
    L_Status->SetName("L_Status");
    L_Status->SetParent(Panel_Status);
    L_Status->SetBounds(4, 3, 400, 13);
    L_Status->SetCaption("");

    ppViewer1 = new TReportViewer(this);
    ppViewer1->SetName("ppViewer1");
    ppViewer1->SetParent(this);
    ppViewer1->SetAlign(ui::TAlign::alClient);
    ppViewer1->SetZoomPercentage(100);
    // Page width is the setting the window opens with; FormShow selects the matching entry in the
    // zoom list.
    ppViewer1->SetZoomSetting(report::zsPageWidth);
    ppViewer1->OnPageChange = UI_METHOD(ppViewer1PageChange);
    ppViewer1->OnStatusChange = UI_METHOD(ppViewer1StatusChange);

    OnShow = UI_METHOD(FormShow);
}

// Returns only after the window is closed, so the report must stay alive during the whole call.
// F_Preview points to the window just for that time and is null again afterwards, on the failing
// path too.
void VisualizaRelatorio(report::TReport& report) {
    // Stands outside the try: if the creation throws, there is no new window to free.
    F_Preview = ui::Create<TF_Preview>(ui::Application);
    try {
        F_Preview->Execute(report);
    } catch (...) {
        F_Preview->Free();
        F_Preview = nullptr;
        throw;
    }
    F_Preview->Free();
    F_Preview = nullptr;
}

void TF_Preview::Execute(report::TReport& report) {
    // Must come before ShowModal, because FormShow reads the viewer's report while the window
    // opens.
    ppViewer1->SetReport(&report);
    ShowModal();
}

void TF_Preview::FormShow(ui::TObject*) {
    // Makes the next entry into the page field check again that the pages have been produced.
    Executed = false;
    AdrockComboBox1->SetItemIndex(AdrockComboBox1->Items().IndexOf("Largura da Página"));
    // The viewer shows the report's first page when the window opens.
    if (ppViewer1->Report() && !ppViewer1->Prepared()) ppViewer1->PrintToScreen();
}

// The two named fits choose a zoom setting and everything else sets a percentage. "75%" loses its
// last character and "75" is converted to 75; "Tamanho Normal" and "100%" both give 100. A text
// that matches no branch leaves the zoom as it is.
void TF_Preview::AdrockComboBox1Change(ui::TObject*) {
    const std::string zoom = AdrockComboBox1->Text();
    if (zoom == "Largura da Página") {
        ppViewer1->SetZoomSetting(report::zsPageWidth);
    } else if (zoom == "Página Inteira") {
        ppViewer1->SetZoomSetting(report::zsWholePage);
    } else if (zoom == "Tamanho Normal" || zoom == "100%") {
        ppViewer1->SetZoomPercentage(100);
    } else if (!zoom.empty() && zoom.back() == '%') {
        ppViewer1->SetZoomPercentage(std::stoi(zoom.substr(0, zoom.size() - 1)));
    }
    // Hands the focus to the page field so that the arrow and page keys scroll the report again
    // instead of changing the zoom entry. Skipped when the field cannot take the focus.
    if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

void TF_Preview::SpeedButton1Click(ui::TObject*) { ppViewer1->Print(); }
void TF_Preview::SpeedButton2Click(ui::TObject*) { Close(); }
void TF_Preview::SpeedButton3Click(ui::TObject*) { ppViewer1->FirstPage(); }
void TF_Preview::SpeedButton4Click(ui::TObject*) { ppViewer1->PriorPage(); }
void TF_Preview::SpeedButton5Click(ui::TObject*) { ppViewer1->NextPage(); }
void TF_Preview::SpeedButton6Click(ui::TObject*) { ppViewer1->LastPage(); }
void TF_Preview::B_SairClick(ui::TObject*) { Close(); }
void TF_Preview::B_ImprimeClick(ui::TObject*) { ppViewer1->Print(); }

// Goes through the button's Click, so menu and toolbar share one handler.
void TF_Preview::Imprime1Click(ui::TObject*) { B_Imprime->Click(); }
void TF_Preview::Irparapgina1Click(ui::TObject*) { NumEdit1->SetFocus(); }
void TF_Preview::Zoom1Click(ui::TObject*) { AdrockComboBox1->SetFocus(); }
void TF_Preview::Sair1Click(ui::TObject*) { B_Sair->Click(); }

// Keeps the field equal to the page on view, whichever button or key changed it. NumEdit1Exit
// relies on this: leaving the field without typing asks for the page already shown.
void TF_Preview::ppViewer1PageChange(ui::TObject*) { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); }

void TF_Preview::ppViewer1StatusChange(ui::TObject*) { L_Status->SetCaption(ppViewer1->Status()); }

void TF_Preview::NumEdit1Enter(ui::TObject*) {
    if (!Executed) {
        // The pages are produced so that every page number can be reached.
        if (!ppViewer1->Prepared()) ppViewer1->PrintToScreen();
        // Set only after the pages are produced, so if PrintToScreen throws, the next entry into
        // the field tries again.
        Executed = true;
    }
}

// Runs when the focus leaves the field and, through NumEdit1KeyDown, on Enter: typing 7 and
// pressing Enter calls GotoPage(7).
void TF_Preview::NumEdit1Exit(ui::TObject*) { ppViewer1->GotoPage(static_cast<int>(NumEdit1->Value())); }

// Lets the page field drive the viewer without losing the focus. The arrows scroll by one step and
// the page keys by ten; Home and End go to the edges of the page or, with Ctrl, to the first and
// last page. Key is not changed here.
void TF_Preview::NumEdit1KeyDown(ui::TObject* Sender, ui::Word& Key, ui::TShiftState Shift) {
    report::TPreviewModel& view = ppViewer1->Model();
    const bool ctrl = (Shift & ui::ssCtrl) != 0;
    switch (Key) {
    case ui::VK_RETURN:
        NumEdit1Exit(Sender);
        break;
    case ui::VK_PRIOR:
        // Scrolls up within the page first and changes page only from its top. From the top of
        // page 3 it shows the bottom of page 2, so reading backwards is continuous; at the top of
        // page 1 nothing happens.
        if (!view.AtTop()) {
            ppViewer1->ScrollBy(0, -10 * view.VertStep());
        } else if (view.AbsolutePageNo() > 1) {
            ppViewer1->PriorPage();
            // Comes after PriorPage so that it applies to the page just reached.
            view.ScrollToBottom();
        }
        break;
    case ui::VK_NEXT:
        // The mirror of the case above: from the bottom of page 2 of 5 it shows the top of page 3,
        // and at the bottom of page 5 it does nothing.
        if (!view.AtBottom()) {
            ppViewer1->ScrollBy(0, 10 * view.VertStep());
        } else if (view.AbsolutePageNo() < view.PageCount()) {
            ppViewer1->NextPage();
            view.ScrollToTop();
        }
        break;
    case ui::VK_END:
        if (ctrl) ppViewer1->LastPage();
        else view.ScrollToBottom();
        break;
    case ui::VK_HOME:
        if (ctrl) ppViewer1->FirstPage();
        else view.ScrollToTop();
        break;
    case ui::VK_LEFT: ppViewer1->ScrollBy(-view.HorzStep(), 0); break;
    case ui::VK_RIGHT: ppViewer1->ScrollBy(view.HorzStep(), 0); break;
    case ui::VK_UP: ppViewer1->ScrollBy(0, -view.VertStep()); break;
    case ui::VK_DOWN: ppViewer1->ScrollBy(0, view.VertStep()); break;
    default: break;
    }
}
