// TF_FichaTecnicaCopiar: form description, the source lookup and the copy.
#include "techsheets/U_FichaTecnicaCopiar.h"

#include "common/U_Datamodule_Library.h"
#include "common/U_ZEPRA.h"
#include "common/U_ZEPRA_UI.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/DBTables.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

using namespace ui;

namespace {

// The sheet code typed: sheet codes are numbers, so a text that is not one
// names no sheet (Null) instead of failing the query.
rtl::Variant CodigoDigitado(const std::string& Texto) {
    double Codigo = 0;
    // Blanks around the code are cut before the conversion, so " 15 " is read as 15. Both callers
    // test the result for Null before they query, so a text such as "abc" costs no query at all.
    if (!rtl::TryStrToFloat(rtl::Trim(Texto), Codigo)) return rtl::Variant::Null();
    return rtl::Variant(Codigo);
}

}  // namespace

TF_FichaTecnicaCopiar::TF_FichaTecnicaCopiar(TComponent* AOwner) : TFilter5(AOwner) {
    SetDesignName("F_FichaTecnicaCopiar");
    SetCaption("Copiar Ficha Técnica...");
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 460, 160);

    Label1 = CriaControle<TLabel>(this, this, "Label1", 8, 52, 120, 13);
    Label1->SetCaption("Ficha Técnica Origem");
    EdFichaOrigem = CriaControle<TEdit>(this, this, "EdFichaOrigem", 8, 68, 90, 21);
    EdFichaOrigem->OnExit = UI_METHOD(EdFichaOrigemExit);
    EdFichaOrigem->OnKeyDown = UI_METHOD(EdFichaOrigemKeyDown);
    b_ficha = CriaControle<TSpeedButton>(this, this, "b_ficha", 100, 67, 23, 22);
    b_ficha->OnClick = UI_METHOD(b_fichaClick);
    lbDescricaoFicha = CriaControle<TLabel>(this, this, "lbDescricaoFicha", 128, 72, 320, 13);
    lbDescricaoFicha->SetCaption("-");
    lbDescricaoFicha->Font().SetColor(clNavy);
    lbDescricaoFicha->Font().SetStyle(fsBold);
    Label2 = CriaControle<TLabel>(this, this, "Label2", 8, 96, 60, 13);
    Label2->SetCaption("Descrição");
    EdDescricaoNovaFicha = CriaControle<TEdit>(this, this, "EdDescricaoNovaFicha", 8, 112, 440, 21);
}

// Shows the description of the sheet whose code is in the edit. Besides leaving the edit, the
// search button and the confirm button call it directly, because neither can count on the edit
// having lost the focus.
void TF_FichaTecnicaCopiar::EdFichaOrigemExit(TObject*) {
    const rtl::Variant Codigo = CodigoDigitado(EdFichaOrigem->Text());
    const rtl::Variant Descricao = rtl::VarIsNull(Codigo)
                                       ? rtl::Variant::Null()
                                       : RetornaValor("zepra_pcp.ficha_tecnica", "descricao", "codigo_ficha_tecnica", "",
                                                      Codigo);
    lbDescricaoFicha->SetCaption(rtl::VarToStr(Descricao));
}

void TF_FichaTecnicaCopiar::EdFichaOrigemKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_F3) b_fichaClick(Sender);
}

void TF_FichaTecnicaCopiar::b_fichaClick(TObject*) {
    FocaControle(EdFichaOrigem);
    const rtl::Variant Escolha = F_PesquisaGlobal5->Open(
        "select /*PRG#7218*/ codigo_ficha_tecnica \"Código\", descricao \"Descrição\" from zepra_pcp.ficha_tecnica", 1,
        2, 3, pgWordSearch, "");
    // A search left without a choice keeps the typed code and its description as they were.
    if (rtl::VarIsNull(Escolha) || Escolha.IsEmpty()) return;
    EdFichaOrigem->SetText(rtl::VarToStr(Escolha));
    // Setting the text from code is not leaving the edit, so the lookup is run by hand to bring
    // the label in line with the chosen code.
    EdFichaOrigemExit(EdFichaOrigem);
}

// Refreshes the description first, so the question names the sheet of the code now in the edit.
// The code is then resolved to the sheet's key, the new description is checked, and the package is
// called last. Each refusal leaves through Abort, so neither the copy nor the base step is
// reached.
void TF_FichaTecnicaCopiar::SpeedButton2Click(TObject* Sender) {
    EdFichaOrigemExit(EdFichaOrigem);
    if (MessageDlg("Deseja copiar a ficha técnica " + lbDescricaoFicha->Caption() + " ?", TMsgDlgType::mtConfirmation,
                   mbYesNo) != mrYes)
        rtl::Abort();

    // Stays Null both for a text that is no number and for a code without a sheet, so one message
    // below covers both cases.
    rtl::Variant Origem = rtl::Variant::Null();
    const rtl::Variant Codigo = CodigoDigitado(EdFichaOrigem->Text());
    if (!rtl::VarIsNull(Codigo)) {
        db::TQuery Q(nullptr);
        Q.SetDatabaseName("Data_Base");
        Q.SQL().SetText(
            "select /*PRG#7218*/ id_ficha_tecnica from zepra_pcp.ficha_tecnica where codigo_ficha_tecnica = "
            ":codigo_ficha_tecnica");
        Q.ParamByName("codigo_ficha_tecnica")->SetAsFloat(Codigo.AsFloat());
        Q.Open();
        if (!Q.IsEmpty()) Origem = Q.Fields(0)->Value();
    }
    if (rtl::VarIsNull(Origem)) {
        MessageDlg("Ficha técnica inválida !", TMsgDlgType::mtError, mbOK);
        FocaControle(EdFichaOrigem);
        rtl::Abort();
    }
    // Trimming serves this test alone: a description of blanks is refused, while an accepted one
    // goes to the package as typed.
    if (rtl::Trim(EdDescricaoNovaFicha->Text()).empty()) {
        MessageDlg("Informe a descrição da nova ficha técnica !", TMsgDlgType::mtError, mbOK);
        FocaControle(EdDescricaoNovaFicha);
        rtl::Abort();
    }

    db::TQuery Copia(nullptr);
    Copia.SetDatabaseName("Data_Base");
    Copia.SQL().SetText(
        "BEGIN zepra_pcp.pkg_ficha_tecnica.copiar(:p_id_ficha_tecnica_origem, :p_descricao_nova_ficha); END;");
    Copia.ParamByName("p_id_ficha_tecnica_origem")->SetAsFloat(Origem.AsFloat());
    Copia.ParamByName("p_descricao_nova_ficha")->SetAsString(EdDescricaoNovaFicha->Text());
    // The copy is one block with its own commit: a failing package leaves
    // no half copy behind.
    db::TDatabase* Banco = DataModule_Library->Database1;
    // When a transaction is already open the copy joins it, and the commit or rollback below then
    // ends that transaction with its earlier work too.
    if (!Banco->InTransaction()) Banco->StartTransaction();
    try {
        Copia.ExecSQL();
        Banco->Commit();
    } catch (...) {
        // The rollback is asked for just while a transaction is still open, and the error is
        // raised again so that the base step below is skipped.
        if (Banco->InTransaction()) Banco->Rollback();
        throw;
    }

    // The base handler comes last, so it runs after a committed copy and not after a refusal or a
    // failure.
    TFilter5::SpeedButton2Click(Sender);
}
