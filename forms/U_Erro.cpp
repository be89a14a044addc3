// TF_Erro: form description, the exception handler and its two paths (the
// translated message, the accounting inconsistencies), and the copy of the
// technical information.
#include "forms/U_Erro.h"

#include "forms/C_Base.h"
#include "forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"

using namespace ui;

TF_Erro* F_Erro = nullptr;

namespace {

// The text of the exception being handled; "" for one that is not a
// std::exception.
std::string MensagemDe(std::exception_ptr Falha) {
    try {
        std::rethrow_exception(Falha);
    } catch (const std::exception& E) {
        return E.what();
    } catch (...) {
        return {};
    }
}

// Runs a block on the shared connection, on a query created for it and
// freed afterwards.
void ExecutaBloco(TComponent* Owner, const std::string& Bloco) {
    TOwned<db::TQuery> Query(new db::TQuery(Owner));
    Query->SetDatabaseName("Data_Base");
    Query->SQL().Add(Bloco);
    Query->ExecSQL();
}

// Set while the inconsistency report is being processed, so that an error
// raised meanwhile is shown as a message instead of starting over.
bool ProcessandoInconsistencias = false;

}  // namespace

TF_Erro::TF_Erro(TComponent* AOwner) : TForm(AOwner) { CreateComponents(); }

void TF_Erro::CreateComponents() {
    SetDesignName("F_Erro");
    SetCaption("Mensagem");
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetColor(clWhite);
    SetPosition(TPosition::poScreenCenter);
    SetBounds(0, 0, 400, 180);

    Image1 = CriaControle<TImage>(this, this, "Image1", 0, 0, 400, 180);
    Image1->SetAlign(TAlign::alClient);
    Image1->SetStretch(true);

    Image2 = CriaControle<TImage>(this, this, "Image2", 12, 12, 32, 32);
    Image2->SetTransparent(true);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    Copiarinformaestcnicas1 =
        NewItem(this, PopupMenu1->Items(), "Copiarinformaestcnicas1", "Copiar informações técnicas");
    Copiarinformaestcnicas1->OnClick = UI_METHOD(Copiarinformaestcnicas1Click);
    Fechar1 = NewItem(this, PopupMenu1->Items(), "Fechar1", "Fechar", ShortCut(VK_RETURN, 0));
    Fechar1->OnClick = UI_METHOD(SpeedButton1Click);

    Memo1 = CriaControle<TMemo>(this, this, "Memo1", 52, 12, 336, 120);
    Memo1->SetReadOnly(true);
    Memo1->SetColor(clWhite);
    Memo1->Font().SetColor(clNavy);
    Memo1->SetScrollBars(TScrollStyle::ssVertical);
    Memo1->SetPopupMenu(PopupMenu1);
    Memo1->Lines().Clear();

    SpeedButton1 = CriaControle<TSpeedButton>(this, this, "SpeedButton1", 314, 144, 74, 26);
    SpeedButton1->SetCaption("&OK");
    SpeedButton1->SetFlat(true);
    SpeedButton1->Font().SetColor(clNavy);
    SpeedButton1->Font().SetStyle(fsBold);
    SpeedButton1->SetCursor(crHandPoint);
    SpeedButton1->OnClick = UI_METHOD(SpeedButton1Click);
}

void TF_Erro::Translate(TObject*, const std::exception& E) {
    std::string Mensagem = E.what();
    // The test is case-sensitive: a lower-case "ctb_online" is an ordinary message.
    if (rtl::Pos("CTB_ONLINE", Mensagem) > 0 && !ProcessandoInconsistencias)
        ProcessaInconsistencias();
    else
        MostraMensagem(Mensagem);
}

void TF_Erro::MostraMensagem(const std::string& Mensagem) {
    sMensagemTecnica = Mensagem;
    std::string Texto;
    try {
        TOwned<db::TQuery> Query(new db::TQuery(this));
        Query->SetDatabaseName("Data_Base");
        Query->SQL().Add("select zepra.pkg_erro.mensagem_erro(:1) mensagem from dual");
        Query->ParamByName("1")->SetAsString(Mensagem);
        Query->Open();
        Texto = Query->FieldByName("mensagem")->AsString();
    } catch (const EInteractionFailure&) {
        throw;
    } catch (...) {
        // The server cannot translate (no connection, a failing function):
        // the person reads the raw message instead.
        Texto = Mensagem;
    }
    Memo1->SetText(Texto);
    // A second error while the dialog is up replaces the text it shows.
    if (Visible() || Modal()) return;
    try {
        ShowModal();
    } catch (const EInteractionFailure&) {
        throw;
    } catch (...) {
        // Nothing is left to show the failure of the error dialog itself.
    }
}

void TF_Erro::ProcessaInconsistencias() {
    ProcessandoInconsistencias = true;
    std::exception_ptr Falha;
    std::exception_ptr FalhaTeste;
    try {
        ExecutaBloco(this, "BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
        F_ProcessarContabilizacaoInconsistencia =
            Create<TF_ProcessarContabilizacaoInconsistencia>(Application);
        auto* Q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        Q->Close();
        Q->Open();
        if (!Q->IsEmpty()) F_ProcessarContabilizacaoInconsistencia->ShowModal();
    } catch (const EInteractionFailure&) {
        FalhaTeste = std::current_exception();
    } catch (...) {
        Falha = std::current_exception();
    }
    // Whatever happened: release the report and empty the table.
    if (auto* Relatorio = F_ProcessarContabilizacaoInconsistencia) {
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        try {
            Relatorio->Free();
        } catch (...) {
            if (!Falha) Falha = std::current_exception();
        }
    }
    try {
        ExecutaBloco(this,
                     "BEGIN  ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                     "  DELETE ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    } catch (...) {
        if (!Falha) Falha = std::current_exception();
    }
    ProcessandoInconsistencias = false;
    if (FalhaTeste) std::rethrow_exception(FalhaTeste);
    // The handler never raises: the failure is passed on to the person in
    // the error dialog.
    if (Falha) MostraMensagem(MensagemDe(Falha));
}

void TF_Erro::SpeedButton1Click(TObject*) { SetModalResult(mrOk); }

void TF_Erro::Copiarinformaestcnicas1Click(TObject*) {
    rtl::TStringList Linhas;
    Linhas.Add("****** Mensagem Exibida ******");
    Linhas.Add(Memo1->Text());
    Linhas.Add("");
    Linhas.Add("****** Mensagem Técnica ******");
    Linhas.Add(sMensagemTecnica);
    Clipboard()->SetAsText(Linhas.Text());
}
