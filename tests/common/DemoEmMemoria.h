// Fixture of the screens' tests on the demo database in memory: the suite's
// schemas with the demo rows, the shared data module with "Data_Base" bound
// to that session, and a scripted Interaction. The session's company is set
// with Empresa; a transaction left open is rolled back at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "server/Database.h"

namespace zepratest {

class DemoEmMemoria : public ::testing::Test {
protected:
    DemoEmMemoria() {
        DataModule_Library = DataModule.get();
        Database1 = DataModule->Database1;
        Database1->SetHandle(Conexao.get());
    }
    ~DemoEmMemoria() override {
        if (Database1->InTransaction()) Database1->Rollback();
        Database1->SetHandle(nullptr);
        DataModule_Library = nullptr;
    }

    void Executa(const std::string& Sql) { Database1->Execute(Sql); }
    void Empresa(int Codigo) { Executa("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(" + std::to_string(Codigo) + "); END;"); }

    // The first column of the statement's first row, "<nenhum>" without one.
    std::string Valor(const std::string& Sql) {
        db::TQuery q(nullptr);
        q.SetDatabaseName("Data_Base");
        q.SQL().SetText(Sql);
        q.Open();
        return q.IsEmpty() ? std::string("<nenhum>") : q.Fields(0)->AsString();
    }

    ui::TScriptedInteraction Script;
    std::shared_ptr<db::Connection> Conexao = server::OpenMemory(true);
    ui::TOwned<TDataModule_Library> DataModule = ui::MakeOwned<TDataModule_Library>(nullptr);
    db::TDatabase* Database1;
};

}  // namespace zepratest
