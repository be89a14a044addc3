// The server packages (see Packages.h). Routines that read tables run their
// own statements on the calling session's connection, so they see its open
// transaction and its per-session tables.
#include "server/Packages.h"

#include <cctype>
#include <mutex>

#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "platform/db/Session.h"

namespace server {

namespace {

const char* const kNlsKey = "ZEPRA.SET_NLS_PARAMETERS";
const char* const kPendentesKey = "ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES";

db::Value Permissao(db::Session& session, const char* coluna) {
    auto st = session.GetConnection().Prepare(std::string("SELECT ") + coluna +
                                              " FROM ZEPRA.PERMISSAO_USUARIO WHERE UPPER(USUARIO) = :USUARIO");
    st->SetParam("USUARIO", db::Value(session.UserName));
    st->Execute();
    if (!st->Next() || st->ColumnIsNull(0)) return db::Value(0);
    return db::Value(st->ColumnInt64(0) == 1 ? 1 : 0);
}

// "ORA-20nnn: texto" (an error raised by the suite's own code) -> "texto".
bool ApplicationErrorText(const std::string& mensagem, std::string& texto) {
    if (mensagem.size() < 11 || mensagem.compare(0, 6, "ORA-20") != 0) return false;
    for (size_t i = 6; i < 9; ++i)
        if (!std::isdigit(static_cast<unsigned char>(mensagem[i]))) return false;
    if (mensagem.compare(9, 2, ": ") != 0) return false;
    texto = mensagem.substr(11, mensagem.find('\n', 11) - 11);
    return true;
}

db::Value Arg(const std::vector<db::ProcArg>& args, size_t i) { return i < args.size() ? args[i].Val : db::Value(); }

std::string TextOf(const db::Value& v) { return v.IsNull() ? std::string() : v.AsText(); }

}  // namespace

int NlsSetups(db::Session& session) {
    auto it = session.Variables.find(kNlsKey);
    return it == session.Variables.end() ? 0 : static_cast<int>(it->second.AsInt64());
}

void RegistraInconsistenciaContabil(db::Session& session, InconsistenciaContabil inconsistencia) {
    session.Slot<std::vector<InconsistenciaContabil>>(kPendentesKey).push_back(std::move(inconsistencia));
}

const std::vector<InconsistenciaContabil>& InconsistenciasPendentes(db::Session& session) {
    return session.Slot<std::vector<InconsistenciaContabil>>(kPendentesKey);
}

std::string MensagemErro(db::Session& session, const std::string& mensagem) {
    auto st = session.GetConnection().Prepare(
        "SELECT MENSAGEM FROM ZEPRA.MENSAGEM_ERRO WHERE :MENSAGEM LIKE PADRAO ORDER BY ID_MENSAGEM_ERRO");
    st->SetParam("MENSAGEM", db::Value(mensagem));
    st->Execute();
    if (st->Next()) return st->ColumnText(0);
    std::string texto;
    if (ApplicationErrorText(mensagem, texto)) return texto;
    return mensagem;
}

void RegisterPackages(db::FunctionRegistry& r) {
    r.RegisterFunction(
        "ZEPRA.PKG_ZEPRA.GET_EMPRESA", [](db::Session& s, const std::vector<db::Value>&) { return db::Value(s.Company); },
        0, 0);
    r.RegisterProcedure("ZEPRA.PKG_ZEPRA.SET_EMPRESA", [](db::Session& s, std::vector<db::ProcArg>& a) {
        db::Value codigo = Arg(a, 0);
        if (codigo.IsNull()) throw db::EDbError(20000, "SET_EMPRESA: informe o código da empresa");
        s.Company = codigo.AsDouble();
    });
    r.RegisterFunction(
        "ZEPRA.PKG_ZEPRA.GET_NO_INSERT", [](db::Session& s, const std::vector<db::Value>&) { return Permissao(s, "NO_INSERT"); },
        0, 0);
    r.RegisterFunction(
        "ZEPRA.PKG_ZEPRA.GET_NO_UPDATE", [](db::Session& s, const std::vector<db::Value>&) { return Permissao(s, "NO_UPDATE"); },
        0, 0);
    r.RegisterFunction(
        "ZEPRA.PKG_ZEPRA.GET_NO_DELETE", [](db::Session& s, const std::vector<db::Value>&) { return Permissao(s, "NO_DELETE"); },
        0, 0);
    r.RegisterProcedure("ZEPRA.SET_NLS_PARAMETERS", [](db::Session& s, std::vector<db::ProcArg>&) {
        s.Variables[kNlsKey] = db::Value(static_cast<std::int64_t>(NlsSetups(s) + 1));
    });
    r.RegisterFunction(
        "ZEPRA.PKG_ERRO.MENSAGEM_ERRO",
        [](db::Session& s, const std::vector<db::Value>& a) {
            if (a[0].IsNull()) return db::Value();
            return db::Value(MensagemErro(s, a[0].AsText()));
        },
        1, 1);
    r.RegisterProcedure("ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
                        [](db::Session& s, std::vector<db::ProcArg>& a) {
                            InconsistenciaContabil i;
                            i.CodigoEmpresa = Arg(a, 0).IsNull() ? 0 : Arg(a, 0).AsDouble();
                            i.Data = Arg(a, 1).IsNull() ? 0 : Arg(a, 1).AsDouble();
                            i.Chave = TextOf(Arg(a, 2));
                            i.Especie = TextOf(Arg(a, 3));
                            i.Documento = TextOf(Arg(a, 4));
                            i.DescricaoErro = TextOf(Arg(a, 5));
                            RegistraInconsistenciaContabil(s, std::move(i));
                        });
    r.RegisterProcedure("ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                        [](db::Session& s, std::vector<db::ProcArg>&) {
                            auto& pendentes = s.Slot<std::vector<InconsistenciaContabil>>(kPendentesKey);
                            auto st = s.GetConnection().Prepare(
                                "INSERT INTO ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                                "DOCUMENTO, DESCRICAO_ERRO) VALUES (:EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO)");
                            for (const auto& i : pendentes) {
                                st->SetParam("EMPRESA", db::Value(i.CodigoEmpresa));
                                st->SetParam("DATA", i.Data == 0 ? db::Value() : db::Value(i.Data));
                                st->SetParam("CHAVE", db::Value(i.Chave));
                                st->SetParam("ESPECIE", db::Value(i.Especie));
                                st->SetParam("DOCUMENTO", db::Value(i.Documento));
                                st->SetParam("DESCRICAO", db::Value(i.DescricaoErro));
                                st->Execute();
                            }
                            pendentes.clear();
                        });
    r.RegisterProcedure("ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                        [](db::Session& s, std::vector<db::ProcArg>&) {
                            s.Slot<std::vector<InconsistenciaContabil>>(kPendentesKey).clear();
                            s.GetConnection().Execute("DELETE FROM ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO");
                        });
    r.RegisterFunction(
        "ZEPRA.SO_NUMERO",
        [](db::Session&, const std::vector<db::Value>& a) {
            if (a[0].IsNull()) return db::Value();
            std::string digitos;
            for (char c : a[0].AsText()) {
                if (c >= '0' && c <= '9') digitos += c;
            }
            return digitos.empty() ? db::Value() : db::Value(digitos);   // '' is null, as on Oracle
        },
        1, 1, true);
    RegisterProdutoPackages(r);
}

std::shared_ptr<db::FunctionRegistry> Functions() {
    static std::once_flag once;
    auto registry = db::FunctionRegistry::Default();
    std::call_once(once, [&] { RegisterPackages(*registry); });
    return registry;
}

}  // namespace server
