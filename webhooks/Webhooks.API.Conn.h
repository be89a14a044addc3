// TConexao (unit Webhooks.API.Conn): sends a JSON document to an outside
// HTTP service registered in zepra_mat.integracao_api, reads the answer and
// records every outcome in zepra_mat.integracao_log. The log and the
// resource row are written through a second database session of its own
// (Conexao) that commits each write at once, so a log row stays even when
// the host's saving transaction is rolled back; the log key, the lookups and
// the enabled check run in the host's session ("Data_Base"). Addresses and
// logins live in the database; the login never reaches a log row or a
// message.
//
// One TConexao serves one notification: creating it opens its session
// (a failure to log in makes the creation fail), freeing it closes it.
#pragma once

#include <memory>
#include <string>

#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "platform/ui/Component.h"

namespace db {
class TDataSet;
class TFDConnection;
class TFDQuery;
}  // namespace db

class TConexao : public ui::TComponent {
public:
    explicit TConexao(ui::TComponent* AOwner);
    ~TConexao() override;
    // Runs DataModuleCreate (the OnCreate handler).
    void AfterConstruction() override;

    // The HTTP client (TLS chain and host name always verified, cookies
    // kept, the platform's connect and total time limits: a dead service
    // cannot hold the user's save for ever).
    std::unique_ptr<net::HttpClient> idHTTP;
    db::TFDConnection* Conexao;
    db::TFDQuery* TDadosAPI;
    db::TFDQuery* TIntegracaoRecurso;
    db::TFDQuery* TIntegracaoLog;

    // Sends AJson to the service ANomeApi at the path AServico by the method
    // of AOperacao's first letter ("I" POST, "U" PUT, "D" DELETE, any other
    // sends nothing); AStatusCode receives the HTTP status. Returns "OK",
    // the whole answer, an HTTP error status's body or an error document;
    // raises the error's message when no usable answer came (after logging).
    std::string RequestJson(const std::string& ANomeApi, const std::string& AOperacao, const std::string& AServico,
                            const std::string& Aid_integracao, const net::Json& AJson, int& AStatusCode,
                            const std::string& AMetodoLog, const std::string& AJsonRetorno);
    // Whether the service (name containing ANomeApi) has an address and the resource.
    bool RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso);
    // The endpoint path of the resource at the service; the resource name
    // itself when none is registered.
    std::string RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso);
    // "delete", "insert" or "update" by the first letter.
    std::string RetornaOperacao(const std::string& AOperacao);
    // {"documento": ..., "operacao": ..., "id_integracao": <number>}; raises
    // net::EJsonError when the key text is no number.
    net::Json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                              const std::string& Aid_integracao);

    void DataModuleCreate(rtl::TObject* Sender);
    void ConexaoAfterConnect(rtl::TObject* Sender);
    void TIntegracaoRecursoAfterPost(db::TDataSet* DataSet);
    void TIntegracaoLogAfterPost(db::TDataSet* DataSet);

private:
    enum TTipoOperacao { toInclusao, toAlteracao, toConsulta, toExclusao, toPatch };

    net::Json RetornaJsonErro(const std::string& AMensagem);
    void GravaLogIntegracao(const std::string& AServico, TTipoOperacao ATipo, int AStatusCode,
                            const std::string& AChave, const std::string& AJsonEnvio, const std::string& AJsonRetorno,
                            const std::string& AIdentificador, const std::string& ANomeApi,
                            const std::string& AMensagem);
    TTipoOperacao RetornaTipoOperacao(const std::string& AOperacao);
    std::string RetornaNomeRecurso(const std::string& ANomeApi, const std::string& ANomeServico);
    double ProximoValorSequencia(const std::string& ANomeSequencia);
    void CriaComponentes();
};

// The client of the notification in progress (set by the payload builders
// while they run).
extern TConexao* Conexao;
