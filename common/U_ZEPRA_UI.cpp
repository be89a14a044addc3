// User-interface routines of the common routines module.
#include "common/U_ZEPRA_UI.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

using namespace ui;

std::string NomeFormAtual;
bool FlagInicio1 = false;
bool FlagInicio2 = false;

namespace {

// Depth first through the children: a child that holds controls is
// searched first and its find wins; otherwise the child itself is tried.
template <class Test>
TControl* ProcuraControle(TWinControl* Container, const Test& Aceita) {
    // A null container simply finds nothing, so callers may pass a parent without checking it.
    if (!Container) return nullptr;
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* Filho = Container->Controls(i);
        if (auto* Caixa = dynamic_cast<TWinControl*>(Filho); Caixa && Caixa->ControlCount() > 0) {
            if (TControl* Achado = ProcuraControle(Caixa, Aceita)) return Achado;
            // A control that holds others is never offered to the test itself; only controls
            // without children are.
            continue;
        }
        if (Aceita(Filho)) return Filho;
    }
    return nullptr;
}

}  // namespace

void ValidaCamposObrigatorios(IDataSet* DataSet, const std::vector<std::string>& Campos, TWinControl* Container) {
    for (const std::string& Campo : Campos) {
        IField* Field = DataSet->FindField(Campo);
        // A name missing from the dataset is an error of the calling code, not of the user's
        // input, so it raises instead of showing the message.
        if (!Field) throw rtl::EDatabaseError("Field '" + Campo + "' not found");
        if (!Field->IsNull() && !Field->Text().empty()) continue;
        std::string Nome = Campo;
        if (TWinControl* Controle = LocalizaControleCampo(Container, Campo)) {
            // Focus moves before the message, so the user is back at the empty field when it
            // closes. Without a control or label, the message names the field itself.
            FocaControle(Controle);
            if (TLabel* Rotulo = LocalizaRotulo(Controle->Parent(), Controle)) Nome = Rotulo->Caption();
        }
        MessageDlg("Atenção! O Campo " + Nome + " deve ser preenchido. Por favor verifique!", TMsgDlgType::mtError,
                   mbOK, 0);
        // Abort raises a silent exception that stops the caller's operation, so only the first
        // empty field is reported each time.
        rtl::Abort();
    }
}

TWinControl* LocalizaControleCampo(TWinControl* Container, const std::string& Campo) {
    // The cast holds because the test accepts only three data controls, which are all windowed.
    return static_cast<TWinControl*>(ProcuraControle(Container, [&](TControl* c) {
        if (auto* e = dynamic_cast<TDBEdit*>(c)) return e->DataField() == Campo;
        if (auto* m = dynamic_cast<TDBMemo*>(c)) return m->DataField() == Campo;
        if (auto* l = dynamic_cast<TDBLookupComboBox*>(c)) return l->DataField() == Campo;
        return false;
    }));
}

TLabel* LocalizaRotulo(TWinControl* Container, TControl* Controle) {
    // The label is recognised by its FocusControl link, not by its position or caption.
    return static_cast<TLabel*>(ProcuraControle(Container, [&](TControl* c) {
        auto* Rotulo = dynamic_cast<TLabel*>(c);
        return Rotulo && Rotulo->FocusControl() == Controle;
    }));
}

void FocaControle(TControl* Controle) {
    // The control and its parents, without the outermost (the form).
    std::vector<TControl*> Cadeia;
    for (TControl* c = Controle; c && c->Parent(); c = c->Parent()) Cadeia.push_back(c);
    // Walked from the outside in, because a control on a hidden tab page cannot take the focus
    // until that page is active.
    for (auto it = Cadeia.rbegin(); it != Cadeia.rend(); ++it) {
        if (auto* Aba = dynamic_cast<TTabSheet*>(*it); Aba && Aba->PageControl())
            Aba->PageControl()->SetActivePage(Aba);
        if (auto* Janela = dynamic_cast<TWinControl*>(*it); Janela && Janela->CanFocus()) Janela->SetFocus();
    }
}

void OrganizaBarraFerramentas(TToolBar* BarraFerramentas) {
    int Posicao = 0;
    int Total = BarraFerramentas->ControlCount();
    // Tag is the position wanted, from 0 to Total - 1; a control with a tag outside that range is
    // not moved.
    for (int Tag = 0; Tag < Total; ++Tag) {
        for (int i = 0; i < Total; ++i) {
            TControl* Controle = BarraFerramentas->Controls(i);
            if (Controle->Tag() != Tag) continue;
            // A hidden control takes no room: with widths 20, 8 and 20 and the second hidden, the
            // third starts at 20.
            if (Controle->Visible()) {
                Controle->SetLeft(Posicao);
                Posicao += Controle->Width();
            }
            // Only the first control with a given tag is placed, so tags must be unique within the
            // bar.
            break;
        }
    }
}
