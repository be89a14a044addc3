// The service contracts as a library of their own, libzepra_services.so,
// beside the module: the module opens it when the SOAP registries are first
// used (most runs never handle a message, and the contracts' thousand
// message classes are most of what the loader would otherwise relocate at
// the module's load), and closes it when the module unloads.
#pragma once

namespace services {

// What the library's C entry point ServicesEntryName hands back.
struct TServicesEntry {
    void (*Inicializa)();  // InicializaServicos
    void (*Finaliza)();    // FinalizaServicos
};

inline constexpr const char* ServicesLibraryName = "libzepra_services.so";
inline constexpr const char* ServicesEntryName = "zepra_services_entry";

}  // namespace services
