// The payload builders' common scheme (see Webhooks.API.Notificacao.h).
#include "webhooks/Webhooks.API.Notificacao.h"

#include "common/U_Datamodule_Library.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"
#include "webhooks/DataSetConverter4D.h"
#include "webhooks/Webhooks.API.Conn.h"

#include <algorithm>

using namespace rtl;

namespace {

// Carries one notification from a row key to a result text. A client is created for the call and
// published in the global Conexao, then the row is read into "dados" under the document head and
// posted. A resource that is not enabled ends with "OK" before the payload query is touched.
const char* const kNomeApi = "TorvanelWebhooks";

// Clears the global and frees the client also after an error.
struct TClienteNotificacao {
    ui::TOwned<TConexao> Cliente;
    TClienteNotificacao() : Cliente(ui::MakeOwned<TConexao>(nullptr)) { Conexao = Cliente.get(); }
    // The body runs before the member is destroyed, so the global is already null when the client
    // is freed.
    ~TClienteNotificacao() { Conexao = nullptr; }
};

}  // namespace

std::chrono::milliseconds LimiteNotificacao()
{
    constexpr int Padrao = 30;
    const std::string Texto = Trim(ConfiguracaoInstalacao("WEBHOOK_TIMEOUT"));
    int Segundos = 0;
    // 86400 is the highest value accepted; "0", "abc" and "86401" all give 30.
    if (!TryStrToInt(Texto, Segundos) || Segundos <= 0 || Segundos > 24 * 60 * 60) Segundos = Padrao;
    return std::chrono::seconds(Segundos);
}

std::string EnviaNotificacao(const TNotificacao& n, const std::string& AChave, const std::string& AOperacao,
                             const std::string& AJsonRetorno)
{
    TClienteNotificacao cliente;
    TConexao& c = *cliente.Cliente;
    auto& Limite = c.idHTTP->Settings().TotalTimeout;
    Limite = std::min(Limite, LimiteNotificacao());
    if (!c.RecursoHabilitado(kNomeApi, n.Recurso)) return "OK";
    try {
        double chave = 0;
        // Text that is no number looks up key 0, which gives NaoEncontrado unless such a row
        // exists.
        if (!TryStrToFloat(Trim(AChave), chave)) chave = 0;
        // The query outlives the call, so it is closed first to read afresh with the new key.
        n.Consulta->Close();
        n.Consulta->ParamByName(n.Parametro)->SetAsFloat(chave);
        n.Consulta->Open();
        if (n.Consulta->IsEmpty()) throw Exception(n.NaoEncontrado);

        const std::string idIntegracao =
            n.CampoChave ? n.Consulta->FieldByName(n.CampoChave)->AsString() : AChave;
        net::Json documento = c.RetornaHeadJson(n.Recurso, c.RetornaOperacao(AOperacao), idIntegracao);
        documento["dados"] = DataSetAsJsonObject(n.Consulta);
        int status = 0;
        // "I" makes every notification a POST; the real operation travels in the document's
        // "operacao" and is passed on as AMetodoLog.
        return c.RequestJson(kNomeApi, "I", c.RetornaNomeServico(kNomeApi, n.Recurso), idIntegracao, documento,
                             status, AOperacao, AJsonRetorno);
    } catch (const std::exception& e) {
        return e.what();
    }
}
