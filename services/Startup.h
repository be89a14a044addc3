// The start-up and shut-down of the service contract modules: each
// module's Initialize in load order when the library loads, each Finalize
// in reverse order when it unloads, then the SOAP registries emptied (they
// live in the runtime library, which outlives the module, and must keep no
// pointer into the module's unloaded code).
#pragma once

namespace services {

void InicializaServicos();
void FinalizaServicos();

}  // namespace services
