// The product list on the demo database: the suite's schemas in memory with
// the demo rows, the shared data module with "Data_Base" bound to the
// session, a scripted Interaction, and the list created as Ex_F_Produtos
// creates it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/U_Datamodule_Library.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "platform/net/Shell.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "tests/common/DemoEmMemoria.h"
#include "server/Database.h"

namespace produtostest {

class TProdutos : public zepratest::DemoEmMemoria {
protected:
    ~TProdutos() override {
        Lista.reset();
        if (pesquisas_) {
            F_PesquisaGlobal->Free();
            F_PesquisaGlobal = nullptr;
            F_PesquisaGlobal2->Free();
            F_PesquisaGlobal2 = nullptr;
        }
        if (!Pasta.empty()) {
            net::SetTempFolder("");
            std::error_code e;
            std::filesystem::remove_all(Pasta, e);
        }
    }

    // The shared lookup dialogs the editor's tabs open, created on the
    // application as the entry point does; freed after the list.
    void CriaPesquisas() {
        F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
        F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(ui::Application);
        pesquisas_ = true;
    }

    // A folder of this test process named after Prefixo, with its "tmp"
    // as the temporary folder of the downloads; removed at the end.
    void CriaPasta(const std::string& Prefixo) {
        Pasta = std::filesystem::temp_directory_path() / (Prefixo + std::to_string(::getpid()));
        std::filesystem::create_directories(Pasta / "tmp");
        net::SetTempFolder((Pasta / "tmp").string());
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

    ui::TOwned<TF_Produtos> Lista;
    std::filesystem::path Pasta;

private:
    bool pesquisas_ = false;
};

}  // namespace produtostest
