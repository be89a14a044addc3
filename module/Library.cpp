// The library's entry code: runs once when the host loads the module. The
// units' own initialisation comes first (the bank classes register by
// name), then the library's start-up. The exported entry points live beside
// it and join as their parts of the module are built.
#include "module/Library.h"

#include "bankslip/bsBancos.h"

namespace {

// Load-time hook: the loader calls this once dlopen has mapped the library.
// Registration is explicit so that no unit depends on a static initialiser
// that the linker could drop.
__attribute__((constructor)) void LibraryEntry() {
  RegistrarBancos();
  InicializaBiblioteca();
}

}  // namespace

void InicializaBiblioteca() {}
