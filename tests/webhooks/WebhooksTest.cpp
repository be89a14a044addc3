// The webhook client against the loopback HTTP and HTTPS server: the
// request it sends, the answers of the service with their results and log
// rows, the pending-row chain of one key, the log kept after the host's
// rollback; the payload builders and the dataset-to-JSON conversion.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>

#include "common/U_ZEPRA.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/db/Servers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Text.h"
#include "tests/common/BancoTeste.h"
#include "tests/net/LoopbackServer.h"
#include "webhooks/DataSetConverter4D.h"
#include "webhooks/Webhooks.API.Conn.h"
#include "webhooks/Webhooks.API.Familia.h"
#include "webhooks/Webhooks.API.Notificacao.h"
#include "webhooks/Webhooks.API.Produtos.h"

namespace {

std::string Mensagem(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nenhuma exceção)";
}

const char* const kErro = R"({"errorCode":"404","status":"Erro","message":")";

class Webhooks : public zepratest::BancoTeste {
protected:
    ScratchFolder pastaTls_;
    TestAuthority autoridade_{pastaTls_.Path()};
    LoopbackServer http_;
    net::HttpSettings padrao_ = net::DefaultHttpSettings();

    void SetUp() override
    {
        BancoTeste::SetUp();
        SincronizaComSessaoWebhooks();
        net::HttpSettings s = padrao_;
        s.CaFile = autoridade_.CaFile();
        net::SetDefaultHttpSettings(s);
        Endereco(http_.Url("/"));
        // Demo product 1001 and family 10; the demo families carry no name of their own.
        conn_->Execute("UPDATE zepra_mat.familia SET nome = 'Bovinos' WHERE codigo_familia = 10");
    }
    void TearDown() override
    {
        net::SetDefaultHttpSettings(padrao_);
        DesligaSessaoWebhooks();
        BancoTeste::TearDown();
    }

    // The service's address and login (blanks around it are trimmed when read).
    void Endereco(const std::string& url)
    {
        conn_->Execute("UPDATE zepra_mat.integracao_api SET url = :URL, usuario = ' integra ', senha = ' s3cr:et ' "
                       "WHERE nome = 'TorvanelWebhooks'",
                       {{"URL", url.empty() ? db::Value() : db::Value(url)}});
    }
    std::vector<std::string> Log()
    {
        return Linhas("SELECT situacao, resolve_integracao, json_retorno, mensagem_retorno FROM "
                      "zepra_mat.integracao_log ORDER BY id_integracao_log");
    }
    std::string UltimaMensagem()
    {
        return Linhas("SELECT ultima_mensagem FROM zepra_mat.integracao_recurso WHERE nome_recurso = 'Produtos'")[0];
    }
    void LimpaLog()
    {
        conn_->Execute("DELETE FROM zepra_mat.integracao_log");
        conn_->Execute("UPDATE zepra_mat.integracao_recurso SET ultima_mensagem = NULL, ponteiro_integracao = NULL");
    }
    // One request for key 17 to the products path; the raised message in erro.
    std::string Envia(std::string& erro, const std::string& operacao = "I", const std::string& servico = "produtos")
    {
        auto c = ui::MakeOwned<TConexao>(nullptr);
        net::Json doc = {{"documento", "Produtos"}, {"nome", "Coxão"}};
        int status = -1;
        std::string resultado;
        erro = Mensagem([&] {
            resultado = c->RequestJson("TorvanelWebhooks", operacao, servico, "17", doc, status, operacao, "N");
        });
        return resultado;
    }
};

struct TResposta {
    const char* Caso;
    int Status;
    std::string Corpo;
    std::string Resultado;  // the result, or the raised message when Levanta
    bool Levanta;
    std::vector<std::string> Log;  // situacao|resolve_integracao|json_retorno|mensagem_retorno
};

TEST_F(Webhooks, ServiceAnswersGiveTheirResultsAndLogRows)
{
    const std::string ok = R"({"status":"OK","message":""})";
    const std::vector<TResposta> casos = {
        {"200 OK", 200, ok, "OK", false, {"Integração Concluida|0|" + ok + "|" + ok}},
        {"200 ERRO", 200, R"({"status":"ERRO","message":"x"})", "x", true,
         {R"(Integração Concluida|0|{"status":"ERRO","message":"x"}|{"status":"ERRO","message":"x"})",
          std::string("Integração Pendente (Cliente)|1|") + kErro + R"(x"}|)" + kErro + R"(x"})"}},
        {"mensagem for message", 201, R"({"status":"OK","mensagem":"1","b":{"mensagem":"2"}})", "OK", false,
         {R"(Integração Concluida|0|{"status":"OK","message":"1","b":{"mensagem":"2"}}|{"status":"OK","message":"1","b":{"mensagem":"2"}})"}},
        {"no status member", 200, R"({"message":"status recebido"})", R"({"message":"status recebido"})", false,
         {R"(Integração Concluida|0|{"message":"status recebido"}|{"message":"status recebido"})"}},
        {"404 JSON", 404, R"({"status":"ERRO","message":"nao achou"})", R"({"status":"ERRO","message":"nao achou"})",
         false,
         {R"(Integração Pendente (Cliente)|1|{"status":"ERRO","message":"nao achou"}|{"status":"ERRO","message":"nao achou"})"}},
        {"403 blank", 403, "  ", std::string(kErro) + R"(403 : Permissão negada"})", false,
         {std::string("Integração Pendente (Cliente)|1|") + kErro + R"(403 : Permissão negada"}|)" + kErro +
          R"(403 : Permissão negada"})"}},
        {"415", 415, "tipo", "tipo", false, {"ERRO DESCONHECIDO|1|tipo|tipo"}},
        {"500", 500, "falhou", "falhou", false, {"Integração Pendente (Servidor)|1|falhou|falhou"}},
        {"512", 512, "x", "x", false, {"ERRO DESCONHECIDO|1|x|x"}},
        {"out of pattern", 200, "tudo certo", "Atenção Json fora do padrão esperado pelo Torvanel ERP! Campos "
                                             "esperados: status e message, por favor verifique!",
         true,
         {"Integração Pendente (Cliente)|1|tudo certo|Atenção Json fora do padrão esperado pelo Torvanel ERP! Campos "
          "esperados: status e message, por favor verifique!"}},
    };
    for (const TResposta& caso : casos) {
        LimpaLog();
        http_.Reply({caso.Status, "Motivo", caso.Corpo, {}});
        std::string erro;
        const std::string resultado = Envia(erro);
        if (caso.Levanta) {
            EXPECT_EQ(erro, caso.Resultado) << caso.Caso;
        } else {
            EXPECT_EQ(erro, "(nenhuma exceção)") << caso.Caso;
            EXPECT_EQ(resultado, caso.Resultado) << caso.Caso;
        }
        EXPECT_EQ(Log(), caso.Log) << caso.Caso;
        // Nothing was pending before any row: the resource row carries the last one's short message.
        const bool concluida = caso.Log.back().rfind("Integração Concluida", 0) == 0;
        EXPECT_EQ(UltimaMensagem(), concluida ? "Integração OK" : "Integração com pendências") << caso.Caso;
    }
}

TEST_F(Webhooks, FailuresWithoutAnAnswerAreLoggedAndRaised)
{
    // Nothing listens: the socket layer's refusal.
    Endereco("http://localhost:" + std::to_string(ClosedPort()));
    std::string erro;
    Envia(erro);
    EXPECT_EQ(erro.rfind("Socket Error # 10061", 0), 0u) << erro;
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("Conexão Recusada (Servidor não está online)|1|" + std::string(kErro), 0), 0u);
    EXPECT_EQ(UltimaMensagem(), "Não Houve Integração");

    // An answer slower than the limit.
    LimpaLog();
    net::HttpSettings curto = net::DefaultHttpSettings();
    curto.TotalTimeout = std::chrono::milliseconds(300);
    net::SetDefaultHttpSettings(curto);
    Endereco(http_.Url(""));
    http_.Silent(true);
    Envia(erro);
    http_.Silent(false);
    EXPECT_NE(erro, "(nenhuma exceção)");
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("Integração Pendente (Cliente)|1|" + std::string(kErro), 0), 0u) << Log()[0];

    // A TLS server whose certificate names another host.
    LimpaLog();
    LoopbackServer https(&autoridade_);
    https.Reply({200, "OK", R"({"status":"OK","message":""})", {}});
    Endereco("https://127.0.0.1:" + std::to_string(https.Port()));
    Envia(erro);
    EXPECT_NE(erro, "(nenhuma exceção)");
    EXPECT_TRUE(https.Requests().empty());
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("Integração Pendente (Cliente)|1|", 0), 0u);

    // The same server by its own name is trusted.
    LimpaLog();
    Endereco(https.Url("/"));
    EXPECT_EQ(Envia(erro), "OK") << erro;
    // Neither the login nor its password reaches a row.
    for (const std::string& linha : Linhas("SELECT * FROM zepra_mat.integracao_log"))
        EXPECT_EQ(linha.find("s3cr"), std::string::npos);
}

TEST_F(Webhooks, RequestAsTheServiceExpectsIt)
{
    http_.Reply({200, "OK", R"({"status":"OK","message":""})", {}});
    std::string erro;
    Envia(erro, "I");
    Envia(erro, "U");
    Envia(erro, "D");
    const auto pedidos = http_.Requests();
    ASSERT_EQ(pedidos.size(), 3u);
    const ReceivedRequest& r = pedidos[0];
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Target, "/produtos");  // the stored trailing "/" is dropped
    EXPECT_EQ(r.Version, "HTTP/1.1");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("Content-Encoding"), "UTF-8");
    EXPECT_EQ(r.Header("Accept"), "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(r.Header("User-Agent"), "Mozilla/3.0 (compatible; Indy Library)");
    EXPECT_EQ(r.Header("Authorization"), "Basic aW50ZWdyYTpzM2NyOmV0");
    EXPECT_EQ(r.Body, "{\"documento\":\"Produtos\",\"nome\":\"Cox\xC3\xA3o\"}");
    EXPECT_EQ(pedidos[1].Method, "PUT");
    EXPECT_EQ(pedidos[2].Method, "DELETE");
    EXPECT_EQ(pedidos[2].Body, r.Body);
    EXPECT_EQ(Linhas("SELECT identificador FROM zepra_mat.integracao_log ORDER BY id_integracao_log"),
              (std::vector<std::string>{"INCLUSÃO", "ALTERAÇÃO", "EXCLUSÃO"}));

    // Another letter sends nothing and ends as an answer out of pattern.
    LimpaLog();
    Envia(erro, "G");
    EXPECT_EQ(http_.Requests().size(), 3u);
    EXPECT_EQ(erro.rfind("Atenção Json fora do padrão", 0), 0u);
    EXPECT_EQ(Linhas("SELECT identificador, situacao FROM zepra_mat.integracao_log"),
              std::vector<std::string>{"CONSULTA|Integração Pendente (Cliente)"});

    // No address: an error document, nothing sent or logged.
    LimpaLog();
    Endereco("");
    EXPECT_EQ(Envia(erro), std::string(kErro) + "URL API não informado.\"}");
    EXPECT_EQ(erro, "(nenhuma exceção)");
    EXPECT_EQ(http_.Requests().size(), 3u);
    EXPECT_TRUE(Log().empty());

    // A path no resource of the service has: sent, not logged.
    Endereco(http_.Url("/"));
    EXPECT_EQ(Envia(erro, "I", "outro"), "OK");
    EXPECT_TRUE(Log().empty());
}

// fail, fail, success for one key: each attempt resolves the pending one
// before it; the resource row moves only when nothing was pending.
TEST_F(Webhooks, OnePendingRowPerKey)
{
    std::string erro;
    for (int status : {500, 404, 200, 200}) {
        http_.Reply({status, "x", R"({"status":"OK","message":""})", {}});
        Envia(erro);
        if (status == 500) {
            EXPECT_EQ(UltimaMensagem(), "Integração com pendências");
        }
    }
    EXPECT_EQ(Linhas("SELECT resolve_integracao, id_resolve_integracao - id_integracao_log FROM "
                     "zepra_mat.integracao_log ORDER BY id_integracao_log"),
              (std::vector<std::string>{"0|1", "0|1", "0|", "0|"}));
    EXPECT_EQ(UltimaMensagem(), "Integração OK");  // set by the fourth only

    LimpaLog();
    http_.Reply({500, "x", "", {}});
    Envia(erro);
    http_.Reply({200, "x", R"({"status":"OK","message":""})", {}});
    Envia(erro);
    EXPECT_EQ(UltimaMensagem(), "Integração com pendências");  // the success resolved a pending row
}

// The sound lookup: with a test service whose name contains the production
// one's, the exact name's path wins.
TEST_F(Webhooks, ExactServiceNameWinsTheLookup)
{
    conn_->Execute("INSERT INTO zepra_mat.integracao_api (id_integracao_api, nome, url) VALUES (0, "
                   "'TorvanelWebhooksTeste', 'http://teste')");
    conn_->Execute("INSERT INTO zepra_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
                   "nome_recurso, stored_procedure) VALUES (0, 0, 'Produtos', 'produtos-teste')");
    auto c = ui::MakeOwned<TConexao>(nullptr);
    EXPECT_EQ(c->RetornaNomeServico("TorvanelWebhooks", "Produtos"), "produtos");
    EXPECT_EQ(c->RetornaNomeServico("TorvanelWebhooks", "Outro"), "Outro");
    EXPECT_EQ(c->RetornaOperacao("u"), "update");
    EXPECT_EQ(c->RetornaOperacao("Delete"), "delete");
    EXPECT_EQ(c->RetornaOperacao("X"), "update");
    EXPECT_EQ(net::JsonText(c->RetornaHeadJson("Produtos", "insert", "1234")),
              R"({"documento":"Produtos","operacao":"insert","id_integracao":1234})");
    EXPECT_THROW(c->RetornaHeadJson("Produtos", "insert", "abc"), net::EJsonError);
}

// ---------------------------------------------------------------------------
// Payload builders

TEST_F(Webhooks, ProductNotificationInsideTheHostsTransactionStaysAfterRollback)
{
    http_.Reply({200, "OK", R"({"status":"OK","message":""})", {}});
    conn_->StartTransaction();
    conn_->Execute("UPDATE zepra_ven.produto SET descricao = 'PICANHA PREMIUM' WHERE sequencial_produto = 1001");
    auto p = ui::MakeOwned<TProdutos>(nullptr);
    EXPECT_EQ(p->Post_Produto_Novo("1001", "U", "N"), "OK");
    conn_->Rollback();

    const auto pedidos = http_.Requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Method, "POST");  // always, whatever the operation
    EXPECT_EQ(pedidos[0].Target, "/produtos");
    EXPECT_EQ(pedidos[0].Body,
              R"({"documento":"Produtos","operacao":"update","id_integracao":1001,"dados":{"codigo_produto":1001,)"
              R"("nome":"PICANHA PREMIUM","tipo":"P","codigo_unidade_medida":"KG","codigo_almoxarifado":1,)"
              R"("codigo_familia":10,"codigo_grupo":1}})");
    // Committed by the client's own session: they stay after the rollback.
    EXPECT_EQ(Linhas("SELECT identificador, chave, situacao FROM zepra_mat.integracao_log"),
              std::vector<std::string>{"ALTERAÇÃO|1001|Integração Concluida"});
    EXPECT_EQ(Linhas("SELECT ultima_mensagem, ponteiro_integracao IS NOT NULL FROM zepra_mat.integracao_recurso "
                     "WHERE nome_recurso = 'Produtos'"),
              std::vector<std::string>{"Integração OK|1"});
    EXPECT_EQ(Linhas("SELECT descricao FROM zepra_ven.produto WHERE sequencial_produto = 1001"),
              std::vector<std::string>{"PICANHA BOVINA RESFRIADA"});

    // The next attempt draws a new log key: the one drawn inside the rolled-back transaction is never reused.
    EXPECT_EQ(p->Post_Produto_Novo("1001", "I", "N"), "OK");
    EXPECT_EQ(Linhas("SELECT COUNT(DISTINCT id_integracao_log), COUNT(*) FROM zepra_mat.integracao_log"),
              std::vector<std::string>{"2|2"});
}

// A notification sent from inside a save has a total limit of its own, the
// setting WEBHOOK_TIMEOUT of zepra.conf (30 s when it is not a positive
// number), below the platform's request limit; a service that never answers
// is logged and its time-out is the builder's result.
TEST_F(Webhooks, ANotificationFromASaveHasATimeLimitOfItsOwn)
{
    const std::string papel = "ROLE_NAME=ZEPRA_USER\nROLE_PASSWORD=papel secreto\n";
    const std::pair<const char*, int> limites[] = {
        {"", 30}, {"WEBHOOK_TIMEOUT=5\n", 5}, {"webhook_timeout = 12\n", 12},
        {"WEBHOOK_TIMEOUT=abc\n", 30}, {"WEBHOOK_TIMEOUT=0\n", 30}, {"WEBHOOK_TIMEOUT=-3\n", 30},
    };
    for (const auto& [linha, segundos] : limites) {
        Grava("zepra.conf", papel + linha);
        EXPECT_EQ(LimiteNotificacao(), std::chrono::seconds(segundos)) << linha;
    }

    Grava("zepra.conf", papel + "WEBHOOK_TIMEOUT=1\n");
    net::HttpSettings s = net::DefaultHttpSettings();
    s.TotalTimeout = std::chrono::seconds(4);  // the platform's limit, longer
    net::SetDefaultHttpSettings(s);
    http_.Silent(true);
    auto p = ui::MakeOwned<TProdutos>(nullptr);
    const std::string resultado = p->Post_Produto_Novo("1001", "U", "N");
    http_.Silent(false);
    // libcurl says after how long it gave up.
    std::smatch apos;
    ASSERT_TRUE(std::regex_search(resultado, apos, std::regex("timed out after ([0-9]+) milli"))) << resultado;
    EXPECT_LT(std::stoi(apos[1]), 3000) << resultado;
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("Integração Pendente (Cliente)|1|", 0), 0u) << Log()[0];
}

TEST_F(Webhooks, BuildersAnswerWithTextAndNeverRaise)
{
    http_.Reply({200, "OK", R"({"status":"ERRO","message":"Família inválida"})", {}});
    auto p = ui::MakeOwned<TProdutos>(nullptr);
    auto f = ui::MakeOwned<TFamilia>(nullptr);
    EXPECT_EQ(p->Post_Produto_Novo("abc", "I", "N"), "Produto não foi encontrado, Verifique.");
    EXPECT_EQ(p->Post_Produto("999999", "I", "N"), "Produto não foi encontrado, Verifique.");
    EXPECT_EQ(f->Post_Familia("99", "I", "N"), "Familia não foi encontrada, Verifique.");
    EXPECT_EQ(f->Post_Familia("10", "I", "N"), "Família inválida");
    EXPECT_EQ(http_.Requests().back().Body,
              R"({"documento":"Familia","operacao":"insert","id_integracao":10,"dados":{"codigo_familia":10,)"
              R"("descricao":"Bovinos"}})");
    EXPECT_EQ(http_.Requests().back().Target, "/familias");

    // A service without an address: the resource is not enabled, nothing is sent.
    Endereco("");
    EXPECT_EQ(p->Post_Produto_Novo("1001", "I", "N"), "OK");
    EXPECT_EQ(http_.Requests().size(), 1u);

    // The family query refuses to open while Database1 is not connected.
    dm_->Database1->SetHandle(nullptr);
    EXPECT_EQ(Mensagem([&] { f->TFamiliaQuery->Open(); }), "Data Base Não Conectado");
    dm_->Database1->SetHandle(conn_.get());

    // The client's own session cannot open: that escapes the builder.
    db::UnregisterServer("ZEPRA_WEBHOOKS");
    EXPECT_THROW(p->Post_Produto_Novo("1001", "I", "N"), std::exception);
    EXPECT_EQ(Conexao, nullptr);
}

// ---------------------------------------------------------------------------
// Dataset rows as JSON

class TDadosTeste : public db::TDataSet {
public:
    explicit TDadosTeste(ui::TComponent* dono) : db::TDataSet(dono) {}
    void Coluna(const std::string& nome, db::TFieldType tipo) { colunas_.push_back({nome, tipo, 0, ""}); }

protected:
    void InternalOpen(bool defineFields) override
    {
        if (defineFields) DefineFields(colunas_);
    }
    bool CanWriteDirectly() const override { return true; }
    void ApplyRecord(db::TUpdateKind) override {}

private:
    std::vector<TColumnDef> colunas_;
};

TEST(DataSetAsJsonObject, EveryFieldTypeAndItsNull)
{
    struct TCaso {
        const char* Nome;
        db::TFieldType Tipo;
        rtl::Variant Valor;
        std::string Json, JsonNulo;
        const char* Origem;
    };
    const rtl::TDateTime quando = rtl::EncodeDateTime(2024, 1, 15, 10, 30, 5, 0);
    const std::vector<TCaso> casos = {
        {"TEXTO", db::ftString, rtl::Variant("Coxão"), "\"Coxão\"", "\"\"", ""},
        {"memo", db::ftMemo, rtl::Variant("a\nb"), "\"a\\nb\"", "\"\"", ""},
        {"pequeno", db::ftSmallint, rtl::Variant(7), "7", "0", ""},
        {"inteiro", db::ftInteger, rtl::Variant(-3), "-3", "0", ""},
        {"grande", db::ftLargeint, rtl::Variant(std::int64_t(12345678901)), "12345678901", "0", ""},
        {"real", db::ftFloat, rtl::Variant(2.5), "2.5", "0", ""},
        {"real_inteiro", db::ftFloat, rtl::Variant(1234.0), "1234", "0", ""},
        {"bcd", db::ftBCD, rtl::Variant(1.25), "1.25", "null", ""},
        {"moeda", db::ftCurrency, rtl::Variant(rtl::Currency(1234.5)), "\"1234,50\"", "null", ""},
        {"moeda4", db::ftCurrency, rtl::Variant(rtl::Currency(1.2346)), "\"1,2346\"", "null", ""},
        {"logico", db::ftBoolean, rtl::Variant(true), "true", "false", "Boolean"},
        {"logico_int", db::ftBoolean, rtl::Variant(true), "1", "0", " integer "},
        {"data", db::ftDate, rtl::Variant::FromDateTime(quando), "\"2024-01-15\"", "null", ""},
        {"datahora", db::ftDateTime, rtl::Variant::FromDateTime(quando), "\"2024-01-15 10:30:05\"", "null", ""},
        {"hora", db::ftTime, rtl::Variant::FromDateTime(quando), "\"10:30:05\"", "null", ""},
        {"blob", db::ftBlob, rtl::Variant(std::string("\x00\xFF" "A", 3)), "[0,255,65]", "[]", ""},
    };
    for (bool nulo : {false, true}) {
        auto ds = ui::MakeOwned<TDadosTeste>(nullptr);
        for (const TCaso& c : casos) ds->Coluna(c.Nome, c.Tipo);
        EXPECT_EQ(DataSetAsJsonObject(ds.get()), nullptr);  // closed and empty
        ds->Open();
        EXPECT_EQ(DataSetAsJsonObject(ds.get()), nullptr);
        for (const TCaso& c : casos) ds->FieldByName(c.Nome)->SetOrigin(c.Origem);
        ds->Append();
        if (!nulo)
            for (const TCaso& c : casos) ds->FieldByName(c.Nome)->SetValue(c.Valor);
        ds->Post();
        std::string esperado = "{";
        for (const TCaso& c : casos)
            esperado += (esperado.size() > 1 ? "," : "") + ("\"" + rtl::AnsiLowerCase(c.Nome) + "\":") +
                        (nulo ? c.JsonNulo : c.Json);
        EXPECT_EQ(net::JsonText(DataSetAsJsonObject(ds.get())), esperado + "}") << nulo;
    }

    auto ds = ui::MakeOwned<TDadosTeste>(nullptr);
    ds->Coluna("Palavra", db::ftWord);
    ds->Open();
    ds->Append();
    ds->Post();
    EXPECT_EQ(Mensagem([&] { DataSetAsJsonObject(ds.get()); }), "Cannot find type for field \"palavra\"");
    EXPECT_EQ(Mensagem([&] { DataSetAsJsonObject(nullptr); }), "DataSet Uninformed.");
}

}  // namespace
