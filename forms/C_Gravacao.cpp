// The permission query and the transaction of a save or delete of the edit
// forms.
#include "forms/C_Gravacao.h"

#include "platform/db/DBTables.h"

void LePermissoesUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete) {
    auto Q = std::make_unique<db::TQuery>(nullptr);
    Q->SetDatabaseName("Data_Base");
    Q->SQL().SetText(
        "SELECT NVL(zepra.pkg_zepra.get_NO_INSERT,0) NO_INSERT, NVL(zepra.pkg_zepra.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(zepra.pkg_zepra.get_NO_DELETE,0) NO_DELETE from DUAL");
    Q->Open();
    NO_Insert = Q->FieldByName("NO_INSERT")->AsInteger() == 1;
    NO_Update = Q->FieldByName("NO_UPDATE")->AsInteger() == 1;
    NO_Delete = Q->FieldByName("NO_DELETE")->AsInteger() == 1;
}

namespace {

// The database of the query: the one it runs on, or, while it is closed,
// the one its names lead to.
db::TDatabase& BancoDaQuery(db::TQuery& Query) {
    if (db::TDatabase* Banco = Query.Database()) return *Banco;
    db::TSession* Sessao = db::FindSession(Query.SessionName());
    db::TDatabase* Banco = Sessao ? Sessao->FindDatabase(Query.DatabaseName()) : nullptr;
    if (!Banco) db::DatabaseError("Database not found: " + Query.DatabaseName(), &Query);
    return *Banco;
}

}  // namespace

std::string MensagemConflito(const db::EUpdateConflict& Conflito) {
    if (Conflito.Deleted)
        return "Atenção! Outro usuário excluiu este registro depois que ele foi aberto. Nada foi gravado.";
    std::string Campos;
    for (const std::string& Campo : Conflito.Fields) Campos += (Campos.empty() ? "" : ", ") + Campo;
    return "Atenção! Outro usuário alterou este registro depois que ele foi aberto" +
           (Campos.empty() ? std::string() : " (" + Campos + ")") +
           ". Nada foi gravado e as suas alterações continuam na tela: saia sem gravar, abra o registro novamente e refaça-as.";
}

void GravaEmTransacao(db::TQuery& MainTable, const std::function<void()>& Passo, const TOnCommitProc& OnCommit,
                      bool Exclusao, const std::function<void()>& AoFalhar) {
    db::TDatabase& Banco = BancoDaQuery(MainTable);
    // A transaction already open (the host's, or one the caller left open)
    // is joined, and the commit below ends it.
    try {
        // Beginning waits for the database's write lock; when another
        // session's save holds it past the busy time-out, the save fails here
        // as any other failure does.
        if (!Banco.InTransaction()) Banco.StartTransaction();
        Passo();
        MainTable.ApplyUpdates();
        if (OnCommit) OnCommit(Exclusao);
        if (Banco.InTransaction()) Banco.Commit();
    } catch (...) {
        if (Banco.InTransaction()) Banco.Rollback();
        AoFalhar();
        try {
            throw;
        } catch (const db::EUpdateConflict& Conflito) {
            throw rtl::EDatabaseError(MensagemConflito(Conflito));
        }
    }
    MainTable.CommitUpdates();
}
