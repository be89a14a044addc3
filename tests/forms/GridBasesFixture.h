// The database of the list and edit base tests: the suite's schemas in
// memory, the shared data module with "Data_Base" bound to the session (and
// its language dispatcher), a small table of products and the list query
// over it with cached updates and an update object, and the user's
// permissions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "server/Database.h"

namespace gridtest {

// The list screen's dataset as the callers of the edit forms hold it, on
// the list form (Owner) or on a component of its own.
struct TLista {
    ui::TOwned<ui::TComponent> Dono;
    db::TQuery* Q;
    db::TUpdateSQL* Upd;
    db::TDataSource* DS;

    explicit TLista(ui::TComponent* Owner = nullptr) {
        if (!Owner) {
            Dono = ui::MakeOwned<ui::TComponent>(nullptr);
            Owner = Dono.get();
        }
        Q = new db::TQuery(Owner);
        Q->SetName("Q_Teste");
        Q->SetDatabaseName("Data_Base");
        Q->SQL().SetText("SELECT CODIGO, NOME, PRECO FROM ZEPRA.TESTE_BASE ORDER BY CODIGO");
        Q->SetCachedUpdates(true);
        Upd = new db::TUpdateSQL(Owner);
        Upd->SetName("Upd_Teste");
        Upd->InsertSQL().SetText(
            "INSERT INTO ZEPRA.TESTE_BASE (CODIGO, NOME, PRECO) VALUES (:CODIGO, :NOME, :PRECO)");
        Upd->ModifySQL().SetText("UPDATE ZEPRA.TESTE_BASE SET NOME = :NOME, PRECO = :PRECO WHERE CODIGO = :OLD_CODIGO");
        Upd->DeleteSQL().SetText("DELETE FROM ZEPRA.TESTE_BASE WHERE CODIGO = :OLD_CODIGO");
        Q->SetUpdateObject(Upd);
        DS = new db::TDataSource(Owner);
        DS->SetName("DS_Teste");
        DS->SetDataSet(Q);
    }
};

class TBancoTeste : public ::testing::Test {
protected:
    TBancoTeste() {
        DataModule_Library = DataModule.get();
        Database1 = DataModule->Database1;
        Database1->SetHandle(Conexao.get());
        Database1->Execute("CREATE TABLE ZEPRA.TESTE_BASE (CODIGO NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), PRECO NUMBER(15,2))");
        Database1->Execute("INSERT INTO ZEPRA.TESTE_BASE VALUES (1, 'PICANHA', 59.9)");
        Database1->Execute("INSERT INTO ZEPRA.TESTE_BASE VALUES (2, 'FRALDINHA', 39.5)");
        Database1->Execute("INSERT INTO ZEPRA.TESTE_BASE VALUES (3, 'COSTELA', 29.0)");
    }
    ~TBancoTeste() override {
        if (Database1->InTransaction()) Database1->Rollback();
        Database1->SetHandle(nullptr);
        DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(1);
        DataModule_Library = nullptr;
    }

    // The permissions of the session's user; true denies.
    void Permissoes(bool NoInsert, bool NoUpdate, bool NoDelete) {
        Database1->Execute("DELETE FROM ZEPRA.PERMISSAO_USUARIO");
        Database1->Execute("INSERT INTO ZEPRA.PERMISSAO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (USER, " +
                           std::to_string(NoInsert) + ", " + std::to_string(NoUpdate) + ", " +
                           std::to_string(NoDelete) + ")");
    }

    // The NOME of a product in the table, "" when it has no row.
    std::string Nome(int Codigo) {
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText("SELECT NOME FROM ZEPRA.TESTE_BASE WHERE CODIGO = " + std::to_string(Codigo));
        q.Open();
        return q.IsEmpty() ? std::string() : q.FieldByName("NOME")->AsString();
    }

    ui::TScriptedInteraction Script;
    std::shared_ptr<db::Connection> Conexao = server::OpenMemory();
    ui::TOwned<TDataModule_Library> DataModule = ui::MakeOwned<TDataModule_Library>(nullptr);
    db::TDatabase* Database1;
};

}  // namespace gridtest
