// The library's outer face: its initialisation (InicializaBiblioteca), the
// session hand-over DBSync, the shutdown LibExit and the form show
// MostraFormulario. The screen and print exports join as their parts of the
// module are built.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "common/U_Datamodule_Library.h"
#include "common/U_ZEPRA.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/U_Erro.h"
#include "forms/U_Relatorio_Default.h"
#include "module/Library.h"
#include "module/ModuleExports.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Translation.h"
#include "platform/ui/cxLibrary.h"
#include "products/U_Produtos.h"

using namespace ui;

namespace {

bool Inicializada = false;
// Why the library's initialisation failed; "" when it did not.
std::string FalhaInicializacao;

// Frees a module-wide object: its global is cleared first.
template <class T>
void Libera(T*& Global) {
    T* Objeto = Global;
    Global = nullptr;
    if (Objeto) Objeto->Free();
}

// The exports need the initialised library.
void VerificaInicializacao() {
    if (!Inicializada)
        throw rtl::Exception(FalhaInicializacao.empty()
                                 ? std::string("The module library is not initialised")
                                 : "The module library could not be initialised: " + FalhaInicializacao);
}

}  // namespace

void InicializaBiblioteca() {
    FalhaInicializacao.clear();
    try {
        // The grid pack starts before any of its controls is created.
        dxInitialize();
        // Owned by the module's application object, not shown.
        F_PesquisaGlobal = Create<TF_PesquisaGlobal>(Application);
        F_PesquisaGlobal2 = Create<TF_PesquisaGlobal2>(Application);
        F_PesquisaGlobal5 = Create<TF_PesquisaGlobal5>(Application);
        F_PesquisaGlobal5Report = Create<TF_PesquisaGlobal5Report>(Application);
        F_Erro = Create<TF_Erro>(Application);
        // Its creation reads the grid translation file, which may be malformed.
        DataModule_Library = Create<TDataModule_Library>(Application);
    } catch (const std::exception& E) {
        // What was created goes again; the exports then refuse to run.
        FalhaInicializacao = E.what();
        Libera(DataModule_Library);
        Libera(F_Erro);
        Libera(F_PesquisaGlobal5Report);
        Libera(F_PesquisaGlobal5);
        Libera(F_PesquisaGlobal2);
        Libera(F_PesquisaGlobal);
        dxFinalize();
        throw;
    }
    rtl::FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    // The listings print the current company's logo, read on "Data_Base"
    // only when a listing is built.
    ObtemLogotipoEmpresa = [] {
        std::unique_ptr<TPicture> Logo = RetornaLogotipoEmpresa();
        return Logo ? Logo->Data() : std::string();
    };
    Inicializada = true;
}

bool BibliotecaAtiva() { return Inicializada; }

void MostraFormulario(TForm* Form, bool Modal) {
    rtl::TDateTime Servidor = RetornaDataHoraServidor();
    rtl::TDateTime Local = rtl::Now();
    if (!Modal) {
        Form->Show();
        return;
    }
    try {
        // Compared in whole milliseconds, so that exactly three hours is
        // inside whatever the rounding of the two day numbers.
        long long Diferenca = std::llround((Local - Servidor) * rtl::MSecsPerDay);
        if (std::llabs(Diferenca) <= 3LL * 60 * 60 * 1000)
            Form->ShowModal();
        else
            MessageDlg("Data/hora do servidor é muito diferente do computador local.", TMsgDlgType::mtWarning, mbOK);
    } catch (...) {
        Form->Free();
        throw;
    }
    Form->Free();
}

extern "C" void DBSync(void*, void* Handle, void*) {
    VerificaInicializacao();
    Application->CreateHandle();
    Application->OnException = Method(F_Erro, &TF_Erro::Translate, "Translate");
    db::TDatabase* Database1 = DataModule_Library->Database1;
    Database1->CloseDataSets();
    Database1->Close();
    auto* Conexao = static_cast<db::Connection*>(Handle);
    Database1->SetHandle(Conexao);
    std::string Parametros = LeParametrosSessaoBDE();
    Database1->SetHandle(nullptr);
    Database1->Params().SetText(Parametros);
    Database1->SetHandle(Conexao);
    // A missing, non-numeric or unknown language is the first one.
    int Idioma = rtl::StrToIntDef(Database1->Params().Values("LANGUAGE"), 1);
    if (Idioma < 1 || Idioma > DataModule_Library->siLangDispatcher_Main->NumOfLanguages()) Idioma = 1;
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(Idioma);
}

// ---- product registration ----
extern "C" void Ex_F_Produtos(void*, bool Modal) {
    VerificaInicializacao();
    F_Produtos = Create<TF_Produtos>(Application);
    TF_Produtos* Lista = F_Produtos;
    try {
        MostraFormulario(Lista, Modal);
    } catch (...) {
        // A modal list is freed by MostraFormulario, also on failure.
        if (Modal && F_Produtos == Lista) F_Produtos = nullptr;
        throw;
    }
    if (Modal && F_Produtos == Lista) F_Produtos = nullptr;
}
// ---- end of product registration ----

extern "C" void LibExit() {
    if (!Inicializada) return;
    Libera(F_PesquisaGlobal);
    Libera(F_PesquisaGlobal2);
    Libera(F_PesquisaGlobal5);
    Application->OnException.Clear();  // it is F_Erro's
    Libera(F_Erro);
    if (DataModule_Library) {
        // What still uses Database1 (a modeless screen left open) lets go
        // of it before it goes; the host's connection stays open.
        DataModule_Library->Database1->CloseDataSets();
        Libera(DataModule_Library);
    }
    ObtemLogotipoEmpresa = nullptr;  // it reads through the freed data module
    // F_PesquisaGlobal5Report stays: it goes with the application object's
    // share of the library when the library is unloaded.
    dxFinalize();
    Inicializada = false;
}

namespace {

// The base address at which this library is mapped.
const void* BaseDaBiblioteca() {
    Dl_info Info{};
    if (dladdr(reinterpret_cast<const void*>(&BaseDaBiblioteca), &Info) == 0) return nullptr;
    return Info.dli_fbase;
}

// Whether the dynamic class of the component is code of this library
// (its virtual table lies in this library's image).
bool ClasseDaBiblioteca(const TComponent* Componente, const void* Base) {
    const void* Tabela = *reinterpret_cast<const void* const*>(Componente);
    Dl_info Info{};
    return dladdr(Tabela, &Info) != 0 && Info.dli_fbase == Base;
}

}  // namespace

void FinalizaBiblioteca() {
    if (Inicializada) {
        std::fprintf(stderr, "zepra: %s\n", dxUnloadRefusal().c_str());
        LibExit();
    }
    if (!Application) return;
    const void* Base = BaseDaBiblioteca();
    if (!Base) return;
    // One at a time: freeing a form may free others of the library.
    for (;;) {
        TComponent* Componente = nullptr;
        for (int i = 0; i < Application->ComponentCount() && !Componente; ++i)
            if (ClasseDaBiblioteca(Application->Components(i), Base)) Componente = Application->Components(i);
        if (!Componente) break;
        try {
            Componente->Free();
        } catch (...) {
            // Its destruction steps failed before it was deleted: the
            // library is going away, so it is deleted all the same.
            delete Componente;
        }
    }
}
