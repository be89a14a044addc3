// The ordered list of the modules of services/: one line per contract (or
// query-text module), in the order in which they initialise at load.
#include "services/Startup.h"

#include "platform/soap/Registry.h"

// M(<namespace under services>): a module with Initialize() and Finalize();
// the query-text modules follow their contracts.
#define ZEPRA_SERVICE_MODULES(M)                          \
    M(postalcode)                                         \
    M(tripmonitoring)                                     \
    M(tripmonitoring::texts)                              \
    M(meattraceability)                                   \
    M(meattraceability::texts)                            \
    M(invoices)                                           \
    M(transportdocuments)                                 \
    M(cargomanifest)                                      \
    M(nferetrieval)                                       \
    M(receivedinvoices)                                   \
    M(routeplanning)                                      \
    M(freightpayment)                                     \
    M(insuranceendorsement)

#define ZEPRA_DECLARE_MODULE(name) \
    namespace services::name {     \
    void Initialize();             \
    void Finalize();               \
    }
ZEPRA_SERVICE_MODULES(ZEPRA_DECLARE_MODULE)

namespace services {

namespace {

struct Module {
    void (*Initialize)();
    void (*Finalize)();
};

#define ZEPRA_MODULE_ENTRY(name) {&services::name::Initialize, &services::name::Finalize},
constexpr Module kModules[] = {ZEPRA_SERVICE_MODULES(ZEPRA_MODULE_ENTRY)};

}  // namespace

void InicializaServicos() {
    for (const Module& m : kModules) m.Initialize();
}

void FinalizaServicos() {
    for (auto it = std::rbegin(kModules); it != std::rend(kModules); ++it) it->Finalize();
    soap::FreeRegistries();
}

}  // namespace services
