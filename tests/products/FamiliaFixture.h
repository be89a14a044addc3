// The product registration on a demo database file with the webhook
// service at a loopback address: the host's session bound to the data
// module, the webhook client's own session registered, the lookup dialogs
// the library creates at load, and a scripted Interaction.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal5.h"
#include "platform/db/Servers.h"
#include "platform/net/Http.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"
#include "tests/common/BancoTeste.h"
#include "tests/net/LoopbackServer.h"

namespace produtostest {

class TCadastroWebhooks : public zepratest::BancoTeste {
protected:
    void SetUp() override {
        BancoTeste::SetUp();
        SincronizaComSessaoWebhooks();
        conn_->Execute("UPDATE zepra_mat.integracao_api SET url = :URL WHERE nome = 'TorvanelWebhooks'",
                       {{"URL", db::Value(http_.Url("/"))}});
        Responde("OK", "");
        F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
        F_PesquisaGlobal5 = ui::Create<TF_PesquisaGlobal5>(ui::Application);
    }
    void TearDown() override {
        F_PesquisaGlobal->Free();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5->Free();
        F_PesquisaGlobal5 = nullptr;
        if (dm_ && dm_->Database1->InTransaction()) dm_->Database1->Rollback();
        DesligaSessaoWebhooks();
        BancoTeste::TearDown();
    }

    // The service's answer to every request.
    void Responde(const std::string& Status, const std::string& Mensagem) {
        http_.Reply({200, "OK", R"({"status":")" + Status + R"(","message":")" + Mensagem + R"("})", {}});
    }
    // A resource taken off the integration: nothing is sent for it.
    void SemRecurso(const std::string& Recurso) {
        conn_->Execute("DELETE FROM zepra_mat.integracao_recurso WHERE nome_recurso = :N", {{"N", db::Value(Recurso)}});
    }
    std::vector<ReceivedRequest> Pedidos() const { return http_.Requests(); }
    std::string Valor(const std::string& Sql, const dbtest::Params& Params = {}) {
        auto r = Linhas(Sql, Params);
        return r.empty() ? "<nenhum>" : r[0];
    }

    LoopbackServer http_;
    ui::TScriptedInteraction Script;
};

}  // namespace produtostest
