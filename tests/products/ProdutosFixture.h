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
#include "tests/common/DemoEmMemoria.h"
#include "server/Database.h"

namespace produtostest {

class TProdutos : public zepratest::DemoEmMemoria {
protected:
    ~TProdutos() override { Lista.reset(); }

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
};

}  // namespace produtostest
