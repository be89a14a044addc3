// The library's entry code: runs once when the host loads the module, after
// every unit's own initialisation. The exported entry points live beside it
// and join as their parts of the module are built.
#include "module/Library.h"

namespace {

// Load-time hook: the loader calls this once dlopen has mapped the library.
__attribute__((constructor)) void LibraryEntry() { InicializaBiblioteca(); }

}  // namespace

void InicializaBiblioteca() {}
