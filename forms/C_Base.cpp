// Toolbar strip, toolbar buttons and Enter handling of the base forms.
#include "forms/C_Base.h"

#include "platform/ui/DBGrids.h"

using namespace ui;

namespace {

// Builds the toolbar strip of the base forms, fills it with buttons and dividers, and turns Enter
// into a move of the focus or of the grid column. Each new toolbar control starts at the largest
// right edge found among the bar's present controls, hidden ones included, so the order of the
// creating calls is the order from left to right. An empty bar gives 0; a button ending at 70
// followed by a divider 8 wide gives 78. Components are created with the form as owner, and the
// returned structs only carry pointers to them.
int ProximaPosicao(TToolBar* Barra) {
    int Posicao = 0;
    for (int i = 0; i < Barra->ControlCount(); ++i) {
        TControl* c = Barra->Controls(i);
        Posicao = std::max(Posicao, c->Left() + c->Width());
    }
    return Posicao;
}

}  // namespace

TBarraFerramentas CriaBarraFerramentas(TForm* Form) {
    TBarraFerramentas b{};
    b.Panel_ToolBar = new TPanel(Form);
    b.Panel_ToolBar->SetName("Panel_ToolBar");
    b.Panel_ToolBar->SetParent(Form);
    b.Panel_ToolBar->SetAlign(TAlign::alTop);
    b.Panel_ToolBar->SetHeight(37);
    b.Panel_ToolBar->SetBevelOuter(TBevelCut::bvNone);
    b.Panel_ToolBar->SetColor(clWhite);
    b.Panel_ToolBar->SetCaption("");

    // Takes 5 of the strip's 37 pixels at the top, and Bevel_Panel takes 3 at the bottom;
    // ToolBar1, aligned to the client area, gets the 29 left between them.
    b.Panel_TopToolBar = new TPanel(Form);
    b.Panel_TopToolBar->SetName("Panel_TopToolBar");
    b.Panel_TopToolBar->SetParent(b.Panel_ToolBar);
    b.Panel_TopToolBar->SetAlign(TAlign::alTop);
    b.Panel_TopToolBar->SetHeight(5);
    b.Panel_TopToolBar->SetBevelOuter(TBevelCut::bvNone);
    b.Panel_TopToolBar->SetColor(clWhite);
    b.Panel_TopToolBar->SetCaption("");

    b.ToolBar1 = new TToolBar(Form);
    b.ToolBar1->SetName("ToolBar1");
    b.ToolBar1->SetParent(b.Panel_ToolBar);
    b.ToolBar1->SetAlign(TAlign::alClient);
    b.ToolBar1->SetColor(clWhite);
    b.ToolBar1->SetFlat(false);
    b.ToolBar1->SetShowCaptions(true);

    b.Bevel_Panel = new TBevel(Form);
    b.Bevel_Panel->SetName("Bevel_Panel");
    b.Bevel_Panel->SetParent(b.Panel_ToolBar);
    b.Bevel_Panel->SetAlign(TAlign::alBottom);
    b.Bevel_Panel->SetHeight(3);
    b.Bevel_Panel->SetShape(TBevelShape::bsBottomLine);
    return b;
}

void CriaBarraFerramentas(TForm* Form, TPanel*& Panel_ToolBar, TPanel*& Panel_TopToolBar, TToolBar*& ToolBar1,
                          TBevel*& Bevel_Panel) {
    // The caller's members are assigned only after the whole strip exists, so an exception while
    // it is built leaves them as they were.
    TBarraFerramentas b = CriaBarraFerramentas(Form);
    Panel_ToolBar = b.Panel_ToolBar;
    Panel_TopToolBar = b.Panel_TopToolBar;
    ToolBar1 = b.ToolBar1;
    Bevel_Panel = b.Bevel_Panel;
}

TBarraDialogo CriaBarraDialogo(TForm* Form, const std::string& NomeOK, const std::string& NomeCancela) {
    TBarraDialogo d{CriaBarraFerramentas(Form), nullptr, nullptr};
    // The size must be set before the buttons are made, because CriaBotaoBarra reads it from the
    // bar at that moment. OK is then placed at 0 and Cancela at 70.
    d.Barra.ToolBar1->SetButtonWidth(70);
    d.Barra.ToolBar1->SetButtonHeight(26);
    d.OK = CriaBotaoBarra(Form, d.Barra.ToolBar1, NomeOK, "&OK", "");
    d.Cancela = CriaBotaoBarra(Form, d.Barra.ToolBar1, NomeCancela, "&Cancela", "");
    return d;
}

TSpeedButton* CriaBotaoBarra(TForm* Form, TToolBar* Barra, const std::string& Nome, const std::string& Caption,
                             const std::string& Hint) {
    auto* Botao = new TSpeedButton(Form);
    Botao->SetName(Nome);
    // The position is taken before SetParent, while the new button is not yet among the bar's
    // controls and cannot count its own edge.
    Botao->SetBounds(ProximaPosicao(Barra), 0, Barra->ButtonWidth(), Barra->ButtonHeight());
    Botao->SetParent(Barra);
    Botao->SetCaption(Caption);
    Botao->SetHint(Hint);
    Botao->SetShowHint(!Hint.empty());
    Botao->SetFlat(true);
    Botao->SetLayout(TButtonLayout::blGlyphTop);
    Botao->Font().SetColor(clNavy);
    Botao->Font().SetStyle(fsBold);
    return Botao;
}

TToolButton* CriaDivisorBarra(TForm* Form, TToolBar* Barra, const std::string& Nome) {
    auto* Divisor = new TToolButton(Form);
    Divisor->SetName(Nome);
    Divisor->SetStyle(TToolButtonStyle::tbsDivider);
    // The fixed width of 8 becomes the gap before the next button, since ProximaPosicao counts
    // dividers like other controls.
    Divisor->SetBounds(ProximaPosicao(Barra), 0, 8, Barra->ButtonHeight());
    Divisor->SetParent(Barra);
    return Divisor;
}

TToolButton* CriaSeparadorBarra(TForm* Form, TToolBar* Barra, const std::string& Nome, int Largura) {
    auto* Separador = new TToolButton(Form);
    Separador->SetName(Nome);
    Separador->SetStyle(TToolButtonStyle::tbsSeparator);
    Separador->SetBounds(ProximaPosicao(Barra), 0, Largura, Barra->ButtonHeight());
    Separador->SetParent(Barra);
    return Separador;
}

void TrataTeclaEnter(TForm& Form, char16_t& Key, TModoEnter Modo) {
    if (Key != u'\r') return;
    TWinControl* Atual = Form.ActiveControl();
    if (auto* Grade = dynamic_cast<TDBGrid*>(Atual)) {
        int Colunas = Grade->Columns().Count();
        // With 3 columns, index 1 goes to 2, and index 2 goes back to 0 because 2 + 1 is not below
        // 3. A grid without columns is left alone, as there is no valid index to select.
        if (Colunas > 0) Grade->SetSelectedIndex(Grade->SelectedIndex() + 1 < Colunas ? Grade->SelectedIndex() + 1 : 0);
        return;
    }
    if (Modo == TModoEnter::ExcetoMemo) {
        if (dynamic_cast<TMemo*>(Atual)) return;
        // Cleared before the move, so the key stays swallowed even when SelectNext raises; in this
        // mode the error passes on to the caller.
        Key = 0;
        Form.SelectNext(Atual, true, true);
        return;
    }
    // Without a focused control this mode leaves the key untouched, while ExcetoMemo swallows it
    // and still calls SelectNext. A memo has no exemption here.
    if (!Atual) return;
    Key = 0;
    try {
        Form.SelectNext(Atual, true, true);
    } catch (const rtl::Exception&) {
        // This flavour leaves the focus where it is when the move fails.
    }
}
