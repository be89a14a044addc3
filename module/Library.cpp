// The library's entry code: runs once when the host loads the module and
// once when it unloads it. The units' own initialisation comes first (the
// service contracts' registration with the SOAP runtime is deferred to the
// registries' first use, the bank classes register by name, the service
// field maps are built), then the library's start-up; at unload the units
// finalise in reverse order.
#include "module/Library.h"

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <string>

#include "bankslip/bsBancos.h"
#include "common/UDeDadosParaJSON.h"
#include "platform/rtl/Backend.h"
#include "platform/soap/Registry.h"
#include "services/Entry.h"

namespace {

// The contracts' library while it is open (it registered), and its entry.
void* Servicos = nullptr;
const services::TServicesEntry* EntradaServicos = nullptr;

// The contracts live in a library of their own beside this one, opened
// here on the registries' first use.
void RegistraServicos() {
    std::string Erro;
    const void* Entrada = rtl::OpenBackend(reinterpret_cast<const void*>(&RegistraServicos),
                                           services::ServicesLibraryName, services::ServicesEntryName, Erro,
                                           Servicos);
    if (!Entrada) {
        // The library goes on without its contracts and says why.
        std::fprintf(stderr, "zepra: %s\n", Erro.c_str());
        return;
    }
    EntradaServicos = static_cast<const services::TServicesEntry*>(Entrada);
    try {
        EntradaServicos->Inicializa();
    } catch (const std::exception& E) {
        // Registration raises nothing of its own; should the runtime fail
        // (out of memory), the library goes on without its contracts.
        std::fprintf(stderr, "zepra: %s\n", E.what());
    }
}

// Load-time hook: the loader calls this once dlopen has mapped the library.
// Registration is explicit so that no unit depends on a static initialiser
// that the linker could drop. It runs among the units' static initialisers,
// before or after any of them as the linker orders them: what it sets must
// be constant-initialised, never built by an initialiser. The contracts register on the first use of
// the SOAP registries rather than here: most runs never handle a message.
__attribute__((constructor)) void LibraryEntry() {
    soap::DeferRegistration(&RegistraServicos);
    RegistrarBancos();
    InicializaDeDadosParaJSON();
    try {
        InicializaBiblioteca();
    } catch (const std::exception& E) {
        // Nothing may escape the loader's call; the library stays loaded
        // without its shared objects and DBSync reports why.
        std::fprintf(stderr, "zepra: %s\n", E.what());
    }
}

// Unload-time hook: dlclose calls this before the library's code goes.
__attribute__((destructor)) void LibraryExit() {
    FinalizaBiblioteca();
    FinalizaDeDadosParaJSON();
    // Contracts that never registered have nothing to finalise; the
    // registries are emptied either way, before the contracts' code goes.
    soap::CancelDeferredRegistration();
    if (EntradaServicos) EntradaServicos->Finaliza();
    else soap::FreeRegistries();
    if (Servicos) dlclose(Servicos);
    Servicos = nullptr;
    EntradaServicos = nullptr;
}

}  // namespace
