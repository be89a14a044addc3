// A small customer table on an in-memory database bound to "Data_Base",
// and a scripted interaction, for the lookup dialogs' tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "tests/db/DbTestUtil.h"

namespace pesquisatest {

class PesquisaFixture : public ::testing::Test {
protected:
    PesquisaFixture() {
        conn_->Execute(
            "CREATE TABLE ZEPRA_FIN.CLIENTE (CODIGO NUMBER(6) PRIMARY KEY, NOME VARCHAR2(60), CIDADE VARCHAR2(40), "
            "ATIVO NUMBER(1))");
        const std::vector<std::tuple<int, std::string, std::string, int>> linhas = {
            {1, "JOAO D'AVILA", "PELOTAS", 1}, {2, "MARIA SILVA", "BAGE", 1},  {3, "PEDRO SILVA", "PELOTAS", 0},
            {4, "ANA SOUZA", "RIO GRANDE", 1}, {5, "WHERE LTDA", "CAMAQUA", 0},
        };
        for (const auto& [codigo, nome, cidade, ativo] : linhas)
            conn_->Execute("INSERT INTO ZEPRA_FIN.CLIENTE VALUES (:C, :N, :D, :A)",
                           {{"C", db::Value(codigo)}, {"N", db::Value(nome)}, {"D", db::Value(cidade)},
                            {"A", db::Value(ativo)}});
        database_ = ui::Create<db::TDatabase>(&owner_);
        database_->SetName("Database1");
        database_->SetDatabaseName("Data_Base");
        database_->SetHandle(conn_.get());
    }

    // Every scripted answer and modal step was used.
    void TearDown() override { EXPECT_EQ(script_.Pending(), 0); }

    // Runs steps inside the next modal show of the form named Nome.
    void NoDialogo(const std::string& Nome, std::function<void(ui::TForm&)> steps) {
        script_.OnModal(Nome, std::move(steps));
    }

    ui::TComponent owner_{nullptr};
    std::shared_ptr<db::Connection> conn_ = db::Connection::OpenMemory(dbtest::TestOptions());
    db::TDatabase* database_ = nullptr;
    ui::TScriptedInteraction script_;
};

}  // namespace pesquisatest
