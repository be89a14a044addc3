// The save protocol shared by the edit forms of both generations, and the
// user's permission flags that the list and edit bases read. A save or a
// delete runs in one transaction of the dataset's database (the host's when
// one is open): the change, the cached updates applied, the form's commit
// hook, the commit, and only then the cache confirmed.
#pragma once

#include <functional>
#include <string>

namespace db {
class TQuery;
class EUpdateConflict;
}

// The commit hook of an edit form, called inside the save (Exclusao false)
// and delete (Exclusao true) transactions. A hook that needs its form or
// its list captures them; it never looks them up through a global.
using TOnCommitProc = std::function<void(bool Exclusao)>;
// The cancel hook of the edit forms (installed, never called).
using TOnCancelProc = std::function<void()>;

// Runs the permission query of the connected user on "Data_Base"; each
// flag becomes true when the operation is denied.
void LePermissoesUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete);

// One change of MainTable written in a transaction: joins the open
// transaction of its database or starts one; runs Passo (the post or the
// delete), applies the cached updates, calls OnCommit with Exclusao and
// commits whatever transaction is open then; after the commit confirms the
// cached updates. On any failure the open transaction is rolled back,
// AoFalhar puts the dataset back (its cached changes stay pending unless
// AoFalhar discards them) and the exception travels on; a write refused
// because another user changed the record meanwhile travels on as the
// message of MensagemConflito.
void GravaEmTransacao(db::TQuery& MainTable, const std::function<void()>& Passo, const TOnCommitProc& OnCommit,
                      bool Exclusao, const std::function<void()>& AoFalhar);

// What the person is told when a save would put back what another user
// changed in the record since it was opened (or the record is gone).
std::string MensagemConflito(const db::EUpdateConflict& Conflito);
