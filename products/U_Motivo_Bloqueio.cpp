// TF_Motivo_Bloqueio: form description, the motive lookup and its check.
#include "products/U_Motivo_Bloqueio.h"

#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/NumEdit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

using namespace ui;

// Runs the small dialog that takes a motive code and hands it back through edtMotivo. Typing the
// code or picking it from the search both end in ValidaMotivo, which looks it up among the active
// motives of the kind in tipoMotivo and shows its description. The caller sets tipoMotivo before
// the dialog is shown and reads the edit's value after mrOk.
TF_Motivo_Bloqueio* F_Motivo_Bloqueio = nullptr;

TF_Motivo_Bloqueio::TF_Motivo_Bloqueio(TComponent* AOwner) : TFilter(AOwner) {
    SetDesignName("F_Motivo_Bloqueio");
    SetCaption("Informe o motivo...");
    SetBorderIcons(biSystemMenu);
    SetBounds(0, 0, 420, 120);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    OK1 = NewItem(this, PopupMenu1->Items(), "OK1", "&OK", ShortCut(VK_RETURN, 0));
    OK1->OnClick = UI_METHOD(B_OKClick);
    Cancela1 = NewItem(this, PopupMenu1->Items(), "Cancela1", "&Cancela", ShortCut(VK_ESCAPE, 0));
    Cancela1->OnClick = [this](TObject* s) { B_CancelaClick(s); };
    SetPopupMenu(PopupMenu1);
    OnShow = UI_METHOD(FormShow);

    lblMotivo = CriaControle<TLabel>(this, this, "lblMotivo", 8, 63, 40, 13);
    lblMotivo->SetCaption("Motivo");
    edtMotivo = CriaControle<TNumEdit>(this, this, "edtMotivo", 56, 60, 80, 21);
    edtMotivo->SetDecimals(0);
    edtMotivo->SetShowSeparator(true);
    edtMotivo->SetAlignment(TAlignment::taRightJustify);
    edtMotivo->SetTabStop(true);
    edtMotivo->OnExit = UI_METHOD(edtMotivoExit);
    edtMotivo->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { edtMotivoKeyDown(s, k, sh); };
    btnMotivo = CriaControle<TSpeedButton>(this, this, "btnMotivo", 140, 60, 23, 22);
    btnMotivo->OnClick = UI_METHOD(btnMotivoClick);
    txtMotivo = CriaControle<TLabel>(this, this, "txtMotivo", 168, 63, 240, 13);
    txtMotivo->Font().SetColor(clNavy);
    txtMotivo->Font().SetStyle(fsBold);
}

void TF_Motivo_Bloqueio::FormShow(TObject*) {
    edtMotivo->Clear();
    txtMotivo->SetCaption("");
}

void TF_Motivo_Bloqueio::btnMotivoClick(TObject*) {
    FocaControle(edtMotivo);
    // The kind is the caller's own 'B' or 'D', never typed input.
    const std::string Tipo = tipoMotivo == "D" ? "D" : "B";
    const rtl::Variant Escolha = F_PesquisaGlobal5->Open(
        "SELECT MBM.ID_MOTIVO_BLOQUEIO_MATERIAL \"Código\", MBM.DESCRICAO \"Descrição\" FROM "
        "ZEPRA_MAT.MOTIVO_BLOQUEIO_MATERIAL MBM WHERE MBM.ATIVO = 1 AND MBM.TIPO = '" + Tipo + "'",
        1, 2, 3, pgWordSearch, "");
    if (rtl::VarIsNull(Escolha)) return;
    edtMotivo->SetValue(Escolha.AsFloat());
    // Setting the value from code does not leave the edit, so the check that shows the description
    // is called here.
    ValidaMotivo(edtMotivo->Value());
}

void TF_Motivo_Bloqueio::edtMotivoKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_RETURN) ValidaMotivo(edtMotivo->Value());
    else if (Key == VK_F3) btnMotivoClick(Sender);
}

void TF_Motivo_Bloqueio::edtMotivoExit(TObject*) { ValidaMotivo(edtMotivo->Value()); }

void TF_Motivo_Bloqueio::ValidaMotivo(double Codigo) {
    // Zero stands for nothing entered and passes silently, so the user can leave the empty edit or
    // cancel. B_OKClick refuses it by its own test.
    if (Codigo == 0) {
        txtMotivo->SetCaption("");
        return;
    }
    // Repeats the conditions of the search, so a typed code of the other kind, or of an inactive
    // motive, counts as not found.
    const rtl::Variant Descricao =
        RetornaValor("ZEPRA_MAT.MOTIVO_BLOQUEIO_MATERIAL", "DESCRICAO", "ID_MOTIVO_BLOQUEIO_MATERIAL",
                     "ATIVO = 1 AND TIPO = :TIPO", rtl::Variant(Codigo), {{"TIPO", rtl::Variant(tipoMotivo)}});
    if (rtl::VarIsNull(Descricao)) {
        Application->MessageBox("Atenção! Motivo não localizado. Por favor verifique!", ".:: Advertência ::.",
                                MB_OK | MB_ICONWARNING);
        txtMotivo->SetCaption("");
        rtl::Abort();
    }
    txtMotivo->SetCaption(rtl::VarToStr(Descricao));
}

void TF_Motivo_Bloqueio::B_OKClick(TObject* Sender) {
    if (edtMotivo->Value() == 0) {
        Application->MessageBox("Atenção! É obrigatório informar o motivo. Por favor verifique!", ".:: Advertência ::.",
                                MB_OK | MB_ICONWARNING);
        rtl::Abort();
    }
    // Checked again because the Enter shortcut can trigger OK while the edit still has the focus,
    // with no exit before it. An Abort here skips the lines below, so the dialog stays open; mrOk
    // is set last.
    ValidaMotivo(edtMotivo->Value());
    TFilter::B_OKClick(Sender);
    SetModalResult(mrOk);
}
