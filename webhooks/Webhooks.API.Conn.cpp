// The webhook client and its integration log (see Webhooks.API.Conn.h).
#include "webhooks/Webhooks.API.Conn.h"

#include "common/U_Datamodule_Library.h"
#include "common/U_ZEPRA.h"
#include "platform/db/DBTables.h"
#include "platform/db/FireDAC.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"

using namespace rtl;

// Inside the methods of TConexao the bare name Conexao means the member, a database connection,
// which hides this global.
TConexao* Conexao = nullptr;

namespace {

const char* const kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
const char* const kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// Reduces an operation word to its upper-case first letter, so " insert" gives 'I'. Blank text
// gives '\0', which matches no case label and so takes the default branch of each switch that uses
// it.
char PrimeiraLetra(const std::string& texto)
{
    const std::string t = UpperCase(Trim(texto));
    return t.empty() ? '\0' : t[0];
}

// A query on the host's session.
ui::TOwned<db::TQuery> ConsultaHost()
{
    auto q = ui::MakeOwned<db::TQuery>(nullptr);
    q->SetDatabaseName("Data_base");
    return q;
}

// The join of a service and its resources that the lookups share: the
// service whose name contains :nomeApi and has an address. The exact name
// comes first, then the oldest service, so that a test service whose name
// merely contains the production one's never lends its path.
void ConsultaRecurso(db::TQuery& q, const std::string& coluna, const std::string& condicaoRecurso)
{
    // The column and the condition are pasted into the statement, so they must be fixed text from
    // the code; values go in as binds. The caller sets nomeApi, nomeApiExato and the bind named in
    // its own condition before opening.
    q.SQL().Add("select " + coluna);
    q.SQL().Add("  from zepra_mat.integracao_recurso ir, zepra_mat.integracao_api ia");
    q.SQL().Add(" where ir.id_integracao_api = ia.id_integracao_api");
    q.SQL().Add("   and " + condicaoRecurso);
    q.SQL().Add("   and upper(ia.nome) like ('%'||upper(:nomeApi)||'%')");
    q.SQL().Add("   and ia.url is not null");
    // The callers read only the first row, so this order decides which service is used when
    // several names match.
    q.SQL().Add(" order by case when upper(ia.nome) = upper(:nomeApiExato) then 0 else 1 end, ia.id_integracao_api");
}

// Situacao goes to the log row and Mensagem to the resource's last message. Resolve goes to
// resolve_integracao, where 1 means still pending and 0 means settled; the log query finds open
// attempts by that 1.
struct TClasseStatus {
    const char* Situacao;
    const char* Mensagem;
    int Resolve;
};

// Maps a status to the texts and pending flag of the log. 200 is settled, 404 is pending on the
// client side and 503 pending on the server side. A value outside the listed ranges, such as 422,
// takes the last line and also stays pending.
TClasseStatus ClassificaStatus(int status)
{
    if (status >= 200 && status <= 299) return {"Integração Concluida", "Integração OK", 0};
    if (status >= 300 && status <= 414) return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
    if (status >= 500 && status <= 511) return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
    // Not an HTTP status but the Windows socket code for a refused connection. RequestJson passes
    // it when it finds that number in the exception text.
    if (status == 10061) return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
    return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

const char* PalavraOperacao(int tipo)
{
    // Picked by position, so the order must follow the numeric values of TTipoOperacao, and a new
    // operation needs its word here. The words are also stored in the log and compared there, so
    // rewording one stops new attempts from finding older pending rows.
    static const char* const palavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    return palavras[tipo];
}

// The text of a JSON member as the answer gives it: a string as it stands,
// anything else as its JSON text.
std::string TextoMembro(const net::Json& valor)
{
    return valor.is_string() ? valor.get<std::string>() : net::JsonText(valor);
}

}  // namespace

// Only builds the components. The connection is opened later, from AfterConstruction.
TConexao::TConexao(ui::TComponent* AOwner) : ui::TComponent(AOwner)
{
    SetName("Conexao");
    CriaComponentes();
}

TConexao::~TConexao() = default;

void TConexao::CriaComponentes()
{
    idHTTP = std::make_unique<net::HttpClient>();
    idHTTP->Settings().AllowCookies = true;

    Conexao = new db::TFDConnection(this);
    Conexao->SetName("Conexao");
    Conexao->SetDriverName("Ora");
    Conexao->SetLoginPrompt(false);
    Conexao->ResourceOptions.AutoReconnect = true;
    // Hooked up before DataModuleCreate opens the connection, so that the first connect already
    // runs the handler.
    Conexao->AfterConnect = UI_METHOD(ConexaoAfterConnect);

    TDadosAPI = new db::TFDQuery(this);
    TDadosAPI->SetName("TDadosAPI");
    TDadosAPI->SetConnection(Conexao);
    TDadosAPI->FetchOptions.Mode = db::TFDFetchOptions::fmAll;
    TDadosAPI->UpdateOptions.ReadOnly = true;
    TDadosAPI->SQL().Add("SELECT api.id_integracao_api, api.nome,");
    // Drops one trailing slash, because RequestJson puts its own between address and service:
    // "api/" becomes "api", and then "api/" plus the service name.
    TDadosAPI->SQL().Add("       CASE WHEN substr(api.url, length(api.url), 1) = '/'");
    TDadosAPI->SQL().Add("            THEN substr(api.url, 1, length(api.url) - 1) ELSE api.url END url,");
    TDadosAPI->SQL().Add("       trim(api.usuario) usuario, trim(api.senha) senha");
    TDadosAPI->SQL().Add("  FROM zepra_mat.integracao_api api");
    // Only the column is put in upper case, so the caller must bind an upper-case name. The match
    // is exact here, unlike the "contains" match of ConsultaRecurso.
    TDadosAPI->SQL().Add(" WHERE UPPER(nome) = :nome_api");

    TIntegracaoRecurso = new db::TFDQuery(this);
    TIntegracaoRecurso->SetName("TIntegracaoRecurso");
    TIntegracaoRecurso->SetConnection(Conexao);
    // With cached updates a Post changes only the local copy; the AfterPost handler set below
    // sends it to the database. Without that handler the changes would stay in memory.
    TIntegracaoRecurso->SetCachedUpdates(true);
    TIntegracaoRecurso->SQL().Add("select r.id_integracao_recurso, r.id_integracao_api, r.nome_recurso,");
    TIntegracaoRecurso->SQL().Add("       r.stored_procedure, r.frequencia, r.id_job, r.resolve_automatico,");
    TIntegracaoRecurso->SQL().Add("       r.ponteiro_integracao, r.ultima_mensagem");
    TIntegracaoRecurso->SQL().Add("  from zepra_mat.integracao_recurso r");
    TIntegracaoRecurso->SQL().Add(" where upper(r.nome_recurso) = upper( :nome_recurso )");
    TIntegracaoRecurso->SQL().Add("   and upper(r.stored_procedure) like ('%'||upper(:stored_procedure)||'%')");
    TIntegracaoRecurso->SQL().Add("   and rownum <= 1");
    TIntegracaoRecurso->AfterPost = UI_METHOD(TIntegracaoRecursoAfterPost);

    TIntegracaoLog = new db::TFDQuery(this);
    TIntegracaoLog->SetName("TIntegracaoLog");
    TIntegracaoLog->SetConnection(Conexao);
    TIntegracaoLog->SetCachedUpdates(true);
    TIntegracaoLog->SQL().Add("select il.id_integracao_log, il.id_integracao_recurso, il.timestamp_log,");
    TIntegracaoLog->SQL().Add("       il.identificador, il.chave, il.situacao, il.json_envio, il.json_retorno,");
    TIntegracaoLog->SQL().Add("       il.mensagem_retorno, il.resolve_integracao, il.id_resolve_integracao");
    TIntegracaoLog->SQL().Add("  from zepra_mat.integracao_log il");
    TIntegracaoLog->SQL().Add(" where il.id_integracao_recurso = :id_integracao_recurso");
    // Selects the pending rows older than the new log entry, for the same resource, operation and
    // key. The bound is the new entry's own number, so that number has to be drawn before this
    // query is opened.
    TIntegracaoLog->SQL().Add("   and il.id_integracao_log < :id_integracao_log");
    TIntegracaoLog->SQL().Add("   and il.identificador = :identificador");
    TIntegracaoLog->SQL().Add("   and il.resolve_integracao = 1");
    TIntegracaoLog->SQL().Add("   and il.chave = :chave");
    TIntegracaoLog->SQL().Add(" order by il.id_integracao_log");
    TIntegracaoLog->AfterPost = UI_METHOD(TIntegracaoLogAfterPost);
}

// Runs once the object is fully built, so DataModuleCreate finds the connection and its handlers
// in place.
void TConexao::AfterConstruction()
{
    ui::TComponent::AfterConstruction();
    DataModuleCreate(this);
}

void TConexao::DataModuleCreate(TObject*)
{
    // The login is taken from the host's open session, so the host's data module must exist before
    // this object is created.
    if (!DataModule_Library) throw Exception("Data Base Não Conectado");
    const TStrings& origem = DataModule_Library->Database1->Params();
    TStrings& p = Conexao->Params();
    // The host's parameters use other key names, so each value is copied by hand: "SERVER NAME"
    // there is "Database" here.
    p.SetValue("Database", origem.Values("SERVER NAME"));
    p.SetValue("User_Name", origem.Values("USER NAME"));
    p.SetValue("Password", origem.Values("PASSWORD"));
    p.SetValue("DEFAULT COMPANY", origem.Values("DEFAULT COMPANY"));
    Conexao->Open();
}

void TConexao::ConexaoAfterConnect(TObject*)
{
    // Runs the host's role command on this session too, since it is separate from the host's own
    // and starts without it.
    Conexao->ExecSQL(ComandoPapelBanco());
}

void TConexao::TIntegracaoRecursoAfterPost(db::TDataSet*)
{
    // Sends the cached change right after each Post, so GravaLogIntegracao needs no apply step of
    // its own.
    TIntegracaoRecurso->ApplyUpdates();
}

void TConexao::TIntegracaoLogAfterPost(db::TDataSet*)
{
    TIntegracaoLog->ApplyUpdates();
}

// Builds an error in the same shape as a service answer, with status and message. The errorCode is
// the fixed text "404" whatever the cause; the real status travels in AStatusCode or in the
// message.
net::Json TConexao::RetornaJsonErro(const std::string& AMensagem)
{
    net::Json erro = net::Json::object();
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = AMensagem;
    return erro;
}

// Decides by first letter alone: "INSERT", "UPDATE", "GET" and "DELETE" are told apart, while
// "POST", "PUT", "PATCH" and blank text all give toPatch. Callers should pass the operation word
// and not the HTTP verb.
TConexao::TTipoOperacao TConexao::RetornaTipoOperacao(const std::string& AOperacao)
{
    switch (PrimeiraLetra(AOperacao)) {
    case 'I': return toInclusao;
    case 'U': return toAlteracao;
    case 'G': return toConsulta;
    case 'D': return toExclusao;
    default: return toPatch;
    }
}

// Anything that does not start with D or I, blank text included, counts as an update.
std::string TConexao::RetornaOperacao(const std::string& AOperacao)
{
    switch (PrimeiraLetra(AOperacao)) {
    case 'D': return "delete";
    case 'I': return "insert";
    default: return "update";
    }
}

net::Json TConexao::RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                    const std::string& Aid_integracao)
{
    net::Json head = net::Json::object();
    head["documento"] = ADocumento;
    head["operacao"] = AOperacao;
    // Converted so that the id is written as a JSON number and not as quoted text: " 42 " gives
    // 42.
    head["id_integracao"] = net::JsonNumberFromText(Trim(Aid_integracao));
    return head;
}

bool TConexao::RecursoHabilitado(const std::string& ANomeApi, const std::string& ANomeRecurso)
{
    return RecursoApiHabilitado(ANomeApi, ANomeRecurso);
}

std::string TConexao::RetornaNomeServico(const std::string& ANomeApi, const std::string& ANomeRecurso)
{
    auto q = ConsultaHost();
    ConsultaRecurso(*q, "ir.stored_procedure \"Servico\"", "upper(ir.nome_recurso) = upper(:NomeRecurso)");
    q->ParamByName("NomeRecurso")->SetAsString(ANomeRecurso);
    q->ParamByName("nomeApi")->SetAsString(ANomeApi);
    q->ParamByName("nomeApiExato")->SetAsString(ANomeApi);
    q->Open();
    // With no matching row the resource name itself serves as the service name, so a caller gets
    // back a name even for an unregistered resource.
    return q->IsEmpty() ? ANomeRecurso : q->FieldByName("Servico")->AsString();
}

// The reverse of RetornaNomeServico, with the same fallback to the name given. GravaLogIntegracao
// uses it to find the resource row from the service that was called.
std::string TConexao::RetornaNomeRecurso(const std::string& ANomeApi, const std::string& ANomeServico)
{
    auto q = ConsultaHost();
    ConsultaRecurso(*q, "ir.nome_recurso \"Recurso\"", "upper(ir.stored_procedure) = upper(:NomeServico)");
    q->ParamByName("NomeServico")->SetAsString(ANomeServico);
    q->ParamByName("nomeApi")->SetAsString(ANomeApi);
    q->ParamByName("nomeApiExato")->SetAsString(ANomeApi);
    q->Open();
    return q->IsEmpty() ? ANomeServico : q->FieldByName("Recurso")->AsString();
}

double TConexao::ProximoValorSequencia(const std::string& ANomeSequencia)
{
    return RetornaSequencial(ANomeSequencia);
}

// Writes one log row for an attempt, closes the older pending rows of the same key and operation,
// and may move the resource's pointer. The steps depend on their order: find the resource, draw
// the log number, close the old rows, append the new one.
void TConexao::GravaLogIntegracao(const std::string& AServico, TTipoOperacao ATipo, int AStatusCode,
                                  const std::string& AChave, const std::string& AJsonEnvio,
                                  const std::string& AJsonRetorno, const std::string& AIdentificador,
                                  const std::string& ANomeApi, const std::string& AMensagem)
{
    // With no identifier this is just the operation word, "INCLUSÃO"; with "PEDIDO" it is "PEDIDO
    // INCLUSÃO". The same text is stored and searched, so an insert never settles a pending delete
    // of the same key.
    const std::string identificador =
        AIdentificador.empty() ? PalavraOperacao(ATipo) : AIdentificador + " " + PalavraOperacao(ATipo);
    const TClasseStatus classe = ClassificaStatus(AStatusCode);
    const std::string mensagem = AMensagem.empty() ? AJsonRetorno : AMensagem;

    // The query may still be open from the last call; it is closed so that the new parameters take
    // effect when it opens again.
    TIntegracaoRecurso->Close();
    TIntegracaoRecurso->ParamByName("nome_recurso")->SetAsString(RetornaNomeRecurso(ANomeApi, AServico));
    TIntegracaoRecurso->ParamByName("stored_procedure")->SetAsString(UpperCase(AServico));
    TIntegracaoRecurso->Open();
    // A service with no resource row is not logged at all. Leaving here also avoids using up a
    // sequence number.
    if (TIntegracaoRecurso->IsEmpty()) return;
    const double recurso = TIntegracaoRecurso->FieldByName("id_integracao_recurso")->AsFloat();

    // Drawn before the log query opens, because it serves three times: as the upper bound of the
    // search, as the id written into the settled rows, and as the key of the new row.
    const double chaveLog = ProximoValorSequencia("zepra_mat.sq_integracao_log");
    // Read once so that the log row and the resource pointer carry the same time.
    const TDateTime agora = Now();

    // Earlier pending attempts of this key and operation are resolved by this one.
    TIntegracaoLog->Close();
    TIntegracaoLog->ParamByName("id_integracao_recurso")->SetAsFloat(recurso);
    TIntegracaoLog->ParamByName("id_integracao_log")->SetAsFloat(chaveLog);
    TIntegracaoLog->ParamByName("Identificador")->SetAsString(identificador);
    TIntegracaoLog->ParamByName("chave")->SetAsString(AChave);
    TIntegracaoLog->Open();
    // Must be read before the Append below, after which the dataset would hold the new row and
    // never look empty.
    const bool haviaPendente = !TIntegracaoLog->IsEmpty();
    // Older rows are closed even when the new attempt failed, since the new row then carries the
    // pending flag. If row 100 failed with 500 and row 105 succeeds, row 100 gets
    // id_resolve_integracao 105 and flag 0, and row 105 is stored with flag 0.
    for (TIntegracaoLog->First(); !TIntegracaoLog->Eof(); TIntegracaoLog->Next()) {
        TIntegracaoLog->Edit();
        TIntegracaoLog->FieldByName("id_resolve_integracao")->SetAsFloat(chaveLog);
        TIntegracaoLog->FieldByName("resolve_integracao")->SetAsInteger(0);
        TIntegracaoLog->Post();
    }

    // The new row goes in through the same dataset although the query's own filter leaves it out;
    // the query only supplies the columns here.
    TIntegracaoLog->Append();
    TIntegracaoLog->FieldByName("id_integracao_log")->SetAsFloat(chaveLog);
    TIntegracaoLog->FieldByName("id_integracao_recurso")->SetAsFloat(recurso);
    TIntegracaoLog->FieldByName("timestamp_log")->SetAsDateTime(agora);
    TIntegracaoLog->FieldByName("identificador")->SetAsString(identificador);
    TIntegracaoLog->FieldByName("chave")->SetAsString(AChave);
    TIntegracaoLog->FieldByName("situacao")->SetAsString(classe.Situacao);
    TIntegracaoLog->FieldByName("json_envio")->SetAsString(AJsonEnvio);
    TIntegracaoLog->FieldByName("json_retorno")->SetAsString(AJsonRetorno);
    TIntegracaoLog->FieldByName("mensagem_retorno")->SetAsString(mensagem);
    TIntegracaoLog->FieldByName("resolve_integracao")->SetAsInteger(classe.Resolve);
    TIntegracaoLog->Post();

    // The pointer and last message move only when this key had no pending row. An attempt that
    // settles earlier ones leaves them as they were. The resource query is still on the row found
    // above.
    if (!haviaPendente) {
        TIntegracaoRecurso->Edit();
        TIntegracaoRecurso->FieldByName("ponteiro_integracao")->SetAsDateTime(agora);
        TIntegracaoRecurso->FieldByName("ultima_mensagem")->SetAsString(classe.Mensagem);
        TIntegracaoRecurso->Post();
    }
}

// Sends AJson to the service and returns its answer. AOperacao chooses the HTTP method, while
// AMetodoLog chooses the operation word in the log. An error status is returned as text with
// AStatusCode set; a failed connection or a malformed answer is logged and thrown, so callers must
// handle both ways.
std::string TConexao::RequestJson(const std::string& ANomeApi, const std::string& AOperacao,
                                  const std::string& AServico, const std::string& Aid_integracao,
                                  const net::Json& AJson, int& AStatusCode, const std::string& AMetodoLog,
                                  const std::string& AJsonRetorno)
{
    const TTipoOperacao tipoLog = RetornaTipoOperacao(AMetodoLog);
    // Declared outside the try so that the catch block can log what had been built or received by
    // then.
    std::string corpo;
    std::string resposta;
    bool respostaGuardada = false;  // an answer out of pattern, kept for the log
    try {
        corpo = net::JsonText(AJson);

        bool envia = true;
        net::HttpMethod metodo = net::HttpMethod::Post;
        switch (PrimeiraLetra(AOperacao)) {
        case 'I': metodo = net::HttpMethod::Post; break;
        case 'U': metodo = net::HttpMethod::Put; break;
        case 'D': metodo = net::HttpMethod::Delete; break;
        // Other operations send nothing. The answer stays empty, fails the pattern check below and
        // ends in the catch block as an exception.
        default: envia = false;
        }

        TDadosAPI->Close();
        TDadosAPI->ParamByName("nome_api")->SetAsString(UpperCase(ANomeApi));
        TDadosAPI->Open();
        // A service without an address gives an error JSON instead of an exception. Nothing is
        // logged and AStatusCode keeps the caller's value.
        if (TDadosAPI->IsEmpty() || TDadosAPI->FieldByName("url")->IsNull())
            return net::JsonText(RetornaJsonErro("URL API não informado."));

        if (envia) {
            net::HttpRequest pedido;
            pedido.Method = metodo;
            pedido.Url = TDadosAPI->FieldByName("url")->AsString() + "/" + AServico;
            pedido.Body = corpo;
            pedido.ContentType = "application/json";
            pedido.ContentEncoding = "UTF-8";
            pedido.Accept = kAccept;
            pedido.UserAgent = kUserAgent;
            pedido.BasicAuthentication = true;
            // The login is wiped once the request is done, however it ends,
            // so that it does not stay in the process's memory.
            struct TLoginApagado {
                // Declared after pedido, so it is destroyed first and its reference still points
                // to a live request. The login is filled in only after this object exists, so an
                // exception from that point on still runs the wipe.
                net::HttpRequest& Pedido;
                ~TLoginApagado()
                {
                    net::WipeText(Pedido.UserName);
                    net::WipeText(Pedido.Password);
                }
            } apagado{pedido};
            pedido.UserName = TDadosAPI->FieldByName("usuario")->AsString();
            pedido.Password = TDadosAPI->FieldByName("senha")->AsString();
            const net::HttpResponse r = idHTTP->Send(pedido);

            if (!r.IsSuccess()) {
                // An error status is an answer: logged and handed back.
                AStatusCode = r.Status;
                std::string resultado = r.Body;
                // An empty 403 body would leave both the log and the caller without a reason, so a
                // message is put in its place.
                if (r.Status == 403 && Trim(r.Body).empty())
                    resultado = net::JsonText(RetornaJsonErro("403 : Permissão negada"));
                // With no message given, the log uses the answer as the message. The return does
                // not throw, so the caller has to look at AStatusCode to notice the failure.
                GravaLogIntegracao(AServico, tipoLog, r.Status, Aid_integracao, corpo, resultado, "", ANomeApi, "");
                return resultado;
            }
            AStatusCode = r.Status;
            // Lets services that answer with "mensagem" pass the check below. The quotes limit the
            // change to the quoted word, and the changed text is what gets logged and returned.
            resposta = StringReplace(r.Body, "\"mensagem\"", "\"message\"");
        }

        // A plain text search and not a parse: it accepts the words anywhere in the answer, and
        // the case must match.
        if (resposta.find("status") == std::string::npos || resposta.find("message") == std::string::npos) {
            // Tells the catch block to log the answer as received instead of a built error. An
            // empty answer has nothing worth keeping.
            respostaGuardada = !resposta.empty();
            throw Exception("Atenção Json fora do padrão esperado pelo Torvanel ERP! Campos esperados: status e "
                            "message, por favor verifique!");
        }

        // Logged by HTTP status before the answer's own status is read. With AJsonRetorno "N", a
        // 200 answer that reports an error is logged here and again in the catch block, the second
        // time as 404.
        GravaLogIntegracao(AServico, tipoLog, AStatusCode, Aid_integracao, corpo, resposta, "", ANomeApi, "");

        // Any value but "N" returns the answer text as it is. "N" asks for the short form: "OK",
        // or an exception with the service's message.
        if (AJsonRetorno != "N") return resposta;
        const net::Json documento = net::ParseJson(resposta);
        // An answer that passed the text search but has no status member at its top level cannot
        // be judged, so it is returned whole.
        if (!documento.is_object() || !documento.contains("status")) return resposta;
        if (TextoMembro(documento["status"]) == "OK") return "OK";
        // The member may be missing here, since the word can have been found elsewhere in the
        // text; the exception then has an empty message.
        throw Exception(documento.contains("message") ? TextoMembro(documento["message"]) : std::string());
    } catch (const std::exception& e) {
        const std::string mensagem = e.what();
        const std::string resultado = respostaGuardada ? resposta : net::JsonText(RetornaJsonErro(mensagem));
        // Copy counts from 1, so this reads characters 16 to 20. In "Socket Error # 10061" the
        // first 15 characters are "Socket Error # " and the next five are the code. Any other text
        // is logged as 404. AStatusCode is not changed here.
        const int status = Copy(Trim(mensagem), 16, 5) == "10061" ? 10061 : 404;
        // The message is passed only when the raw answer was kept, because that answer does not
        // contain the reason. A built error already holds it, and the log falls back to that JSON.
        GravaLogIntegracao(AServico, tipoLog, status, Aid_integracao, corpo, resultado, "", ANomeApi,
                           respostaGuardada ? mensagem : std::string());
        // Thrown again after logging, so callers see one exception type whatever failed above.
        throw Exception(mensagem);
    }
}
