// The library's start-up and its internal routines: the initialisation that
// the loader runs once when it maps the library (in no fixed order with the
// units' own static initialisers, so what it sets is constant-initialised),
// the form show with its clock check, and the release at unload of what the
// module's code still has alive.
#pragma once

#include "module/ModuleExports.h"

namespace ui {
class TForm;
}

// Raises when a shared object cannot be created (a malformed grid
// translation file); what was created is freed again, and DBSync then
// raises with the reason.
void InicializaBiblioteca();

// The exported session hand-over and shutdown (see module/ModuleExports.h).
// DBSync's handle is the host's open engine connection (db::Connection).
extern "C" ZEPRA_MODULE_EXPORT void DBSync(void* Reservado1, void* Handle, void* Reservado3);
extern "C" ZEPRA_MODULE_EXPORT void LibExit();
extern "C" ZEPRA_MODULE_EXPORT void Ex_F_Produtos(void* Reservado, bool Modal);

// Shows Form modeless (it stays open), or modal when the database server's
// clock is within three hours of the local clock (both bounds included);
// otherwise shows "Data/hora do servidor é muito diferente do computador
// local.". After a modal show, or a refused one, the form is freed.
void MostraFormulario(ui::TForm* Form, bool Modal);

// True while the library is initialised and LibExit has not run.
bool BibliotecaAtiva();

// Run when the library is about to be unloaded: a library that never got
// LibExit is released as LibExit would (the refusal of the grid pack is
// reported on the standard error, since an unload cannot be stopped here);
// then every component of the module's application object whose class is
// code of this library is freed, so nothing that outlives the library
// refers to its code.
void FinalizaBiblioteca();
