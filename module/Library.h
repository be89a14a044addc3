// Start-up of the module library: the initialisation that the loader runs
// once after every unit of the library has been initialised.
#pragma once

void InicializaBiblioteca();
