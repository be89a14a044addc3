// The C entry point of libzepra_services.so (see Entry.h).
#include "services/Entry.h"

#include "services/Startup.h"

extern "C" __attribute__((visibility("default"))) const void* zepra_services_entry() {
    static constexpr services::TServicesEntry entry{&services::InicializaServicos, &services::FinalizaServicos};
    return &entry;
}
