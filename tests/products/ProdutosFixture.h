// The product list on the demo database: the suite's schemas in memory with
// the demo rows, the shared data module with "Data_Base" bound to the
// session, a scripted Interaction, and the list created as Ex_F_Produtos
// creates it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "server/Database.h"

namespace produtostest {

class TProdutos : public ::testing::Test {
protected:
    TProdutos() {
        DataModule_Library = DataModule.get();
        Database1 = DataModule->Database1;
        Database1->SetHandle(Conexao.get());
    }
    ~TProdutos() override {
        Lista.reset();
        if (Database1->InTransaction()) Database1->Rollback();
        Database1->SetHandle(nullptr);
        DataModule_Library = nullptr;
    }

    void Empresa(int Codigo) {
        Database1->Execute("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(" + std::to_string(Codigo) + "); END;");
    }

    // The list, created and shown as the entry point does.
    TF_Produtos* Abre() {
        Lista = ui::MakeOwned<TF_Produtos>(nullptr);
        F_Produtos = Lista.get();
        Lista->Show();
        return Lista.get();
    }

    // The product codes the list shows, in order.
    std::vector<std::string> Codigos() {
        std::vector<std::string> r;
        db::TQuery* q = Lista->Q_Produto;
        for (q->First(); !q->Eof(); q->Next()) r.push_back(q->FieldByName("CODIGO_PRODUTO")->AsString());
        q->First();
        return r;
    }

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
    ui::TOwned<TF_Produtos> Lista;
};

}  // namespace produtostest
