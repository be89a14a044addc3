// The demo database for the technical-sheet screens: the suite's schemas in
// memory with the demo rows, the shared data module with "Data_Base" bound
// to the session in company 1, and a scripted Interaction.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "server/Database.h"

namespace fichastest {

class TFichas : public ::testing::Test {
protected:
    TFichas() {
        DataModule_Library = DataModule.get();
        Database1 = DataModule->Database1;
        Database1->SetHandle(Conexao.get());
        Executa("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(1); END;");
    }
    ~TFichas() override {
        if (Database1->InTransaction()) Database1->Rollback();
        Database1->SetHandle(nullptr);
        DataModule_Library = nullptr;
    }

    void Executa(const std::string& Sql) { Database1->Execute(Sql); }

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

}  // namespace fichastest
