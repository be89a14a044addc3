// The server packages (see Packages.h). Routines that read tables run their
// own statements on the calling session's connection, so they see its open
// transaction and its per-session tables.
#include "server/Packages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/db/Connection.h"
#include "platform/db/Functions.h"
#include "platform/db/Session.h"

namespace server {

namespace {

// Puts the suite's database routines into a function registry, where each runs with the calling
// session. Functions fills the default registry once, and RegisterPackages binds each SQL name to
// a lambda, many of which unpack their arguments and hand over to a helper here. State stays with
// the session: the company is a field, while the NLS counter and the queue of accounting
// inconsistencies sit under the two keys below. On a server connection NlsSetups and
// InconsistenciasPendentes read that state from the server's settings instead. An inconsistency is
// first queued, then either written to its table by GRAVA_INCONSISTENCIA or dropped by
// ZERA_INCONSISTENCIA.
const char* const kNlsKey = "ZEPRA.SET_NLS_PARAMETERS";
const char* const kPendentesKey = "ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES";

// The column name is joined into the SQL because a name cannot be bound, so callers must pass a
// literal, as the three GET_NO_ routines do. The user name is bound as it stands and compared with
// UPPER(USUARIO), so it matches only when it is already in upper case.
db::Value Permissao(db::Session& session, const char* coluna) {
    auto st = session.GetConnection().Prepare(std::string("SELECT ") + coluna +
                                              " FROM ZEPRA.PERMISSAO_USUARIO WHERE UPPER(USUARIO) = :USUARIO");
    st->SetParam("USUARIO", db::Value(session.UserName));
    st->Execute();
    if (!st->Next() || st->ColumnIsNull(0)) return db::Value(0);
    // Any value other than 1 counts as 0, so callers see only 0 or 1.
    return db::Value(st->ColumnInt64(0) == 1 ? 1 : 0);
}

// "ORA-20nnn: texto" (an error raised by the suite's own code) -> "texto".
bool ApplicationErrorText(const std::string& mensagem, std::string& texto) {
    // The shortest match is 11 characters: "ORA-20", three digits and ": ". In "ORA-20001: texto"
    // the digits are at 6 to 8, the separator at 9 and the text starts at 11.
    if (mensagem.size() < 11 || mensagem.compare(0, 6, "ORA-20") != 0) return false;
    for (size_t i = 6; i < 9; ++i)
        if (!std::isdigit(static_cast<unsigned char>(mensagem[i]))) return false;
    if (mensagem.compare(9, 2, ": ") != 0) return false;
    // Only the first line is kept, so call-stack lines after it are dropped. Without a newline,
    // find gives npos, and npos - 11 is still large enough for substr to take the whole rest.
    texto = mensagem.substr(11, mensagem.find('\n', 11) - 11);
    return true;
}

// An argument left out of the call reads as null, so the procedures treat omitted and null alike.
db::Value Arg(const std::vector<db::ProcArg>& args, size_t i) { return i < args.size() ? args[i].Val : db::Value(); }

std::string TextOf(const db::Value& v) { return v.IsNull() ? std::string() : v.AsText(); }

// ---- Invoice tax functions (stand-ins the tests can reckon) ---------------

// The invoice's items as (VALOR_TOTAL, ICMS, VALOR_IPI), nulls as 0.
struct ItemImposto {
    // Icms is used as a percentage rate of Total, while Ipi is already an amount and is simply
    // summed.
    double Total = 0, Icms = 0, Ipi = 0;
};
std::vector<ItemImposto> ItensDaNota(db::Session& session, const db::Value& chave) {
    std::vector<ItemImposto> itens;
    // A null key gives no items and runs no query, so the tax functions return 0 for it, not null.
    if (chave.IsNull()) return itens;
    auto st = session.GetConnection().Prepare(
        "SELECT VALOR_TOTAL, ICMS, VALOR_IPI FROM ZEPRA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :CHAVE");
    st->SetParam("CHAVE", db::Value(chave.AsDouble()));
    st->Execute();
    while (st->Next()) {
        ItemImposto i;
        i.Total = st->ColumnIsNull(0) ? 0 : st->ColumnDouble(0);
        i.Icms = st->ColumnIsNull(1) ? 0 : st->ColumnDouble(1);
        i.Ipi = st->ColumnIsNull(2) ? 0 : st->ColumnDouble(2);
        itens.push_back(i);
    }
    return itens;
}

// Rounds to two decimals, halves away from zero: 10.126 becomes 1012.6, then 1013, then 10.13.
double Centavos(double valor) { return std::round(valor * 100.0) / 100.0; }

// The result is null in three cases: a null key, no such invoice, or an invoice without a code.
db::Value NaturezaDaNota(db::Session& session, const db::Value& chave) {
    if (chave.IsNull()) return db::Value();
    auto st = session.GetConnection().Prepare(
        "SELECT CODIGO_NATUREZA_OPERACAO FROM ZEPRA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :CHAVE");
    st->SetParam("CHAVE", db::Value(chave.AsDouble()));
    st->Execute();
    if (!st->Next() || st->ColumnIsNull(0)) return db::Value();
    return db::Value(st->ColumnDouble(0));
}

void RegisterInvoiceFunctions(db::FunctionRegistry& r) {
    // Both names share this lambda, so they return the same code for the same invoice.
    auto natureza = [](db::Session& s, const std::vector<db::Value>& a) { return NaturezaDaNota(s, a[0]); };
    r.RegisterFunction("ZEPRA_MAT.F_NATUREZA_OPERACAO", natureza, 1, 1);
    r.RegisterFunction("ZEPRA_MAT.NATUREZA_DEVOLUCAO", natureza, 1, 1);
    r.RegisterFunction(
        "ZEPRA_MAT.F_BASE_ICMS",
        [](db::Session& s, const std::vector<db::Value>& a) {
            double base = 0;
            // Items with a zero or null rate stay out of the base: 100.00 at 18 and 50.00 at 0
            // give 100.00.
            for (const auto& i : ItensDaNota(s, a[0]))
                if (i.Icms > 0) base += i.Total;
            return db::Value(Centavos(base));
        },
        1, 1);
    r.RegisterFunction(
        "ZEPRA_MAT.F_VALOR_ICMS",
        [](db::Session& s, const std::vector<db::Value>& a) {
            double valor = 0;
            // The sum is rounded once, at the end. Two items of 0.03 at 18 give 0.0054 each,
            // 0.0108 together and 0.01 as the result; rounding each item first would give 0.02.
            for (const auto& i : ItensDaNota(s, a[0]))
                if (i.Icms > 0) valor += i.Total * i.Icms / 100.0;
            return db::Value(Centavos(valor));
        },
        1, 1);
    r.RegisterFunction(
        "ZEPRA_MAT.F_VALOR_IPI",
        [](db::Session& s, const std::vector<db::Value>& a) {
            double valor = 0;
            for (const auto& i : ItensDaNota(s, a[0])) valor += i.Ipi;
            return db::Value(Centavos(valor));
        },
        1, 1);
    r.RegisterFunction(
        "ZEPRA_MAT.F_ALIQUOTA_ICMS",
        [](db::Session& s, const std::vector<db::Value>& a) {
            double maior = 0;
            // The highest rate among the items, not an average: rates 7 and 18 give 18, and an
            // invoice without items gives 0.
            for (const auto& i : ItensDaNota(s, a[0])) maior = std::max(maior, i.Icms);
            return db::Value(maior);
        },
        1, 1);
}

}  // namespace

namespace {

// On a server the packages' state is the session's settings there
// (server/postgres/30-packages.sql): a setting's text, or fallback when unset.
std::string ServerSetting(db::Session& session, const char* name, const char* fallback) {
    // The fallback goes to the server as the default and is used here again if the query returns
    // no row or a null.
    auto st = session.GetConnection().Prepare("SELECT ZEPRA_ORA.SETTING(:NOME, :PADRAO) FROM DUAL");
    st->SetParam("NOME", db::Value(std::string(name)));
    st->SetParam("PADRAO", db::Value(std::string(fallback)));
    st->Execute();
    return st->Next() && !st->ColumnIsNull(0) ? st->ColumnText(0) : std::string(fallback);
}

// The layout must stay in step with the TO_DATE mask in RegistraInconsistenciaContabil.
// Milliseconds are decoded but not written.
std::string DateText(rtl::TDateTime d) {
    int y, m, dd, h, n, sec, ms;
    rtl::DecodeDateTime(d, y, m, dd, h, n, sec, ms);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", dd, m, y, h, n, sec);
    return buf;
}

}  // namespace

int NlsSetups(db::Session& session) {
    // The server keeps its own counter, so the session's variable is not consulted here. An unset
    // setting reads as "0", and atoi also gives 0 for text that does not start with a number.
    if (session.GetConnection().IsServer())
        return std::atoi(ServerSetting(session, "zepra.set_nls_parameters.chamadas", "0").c_str());
    // Looks the key up with find so that merely asking for the count does not add an entry to the
    // session's variables.
    auto it = session.Variables.find(kNlsKey);
    return it == session.Variables.end() ? 0 : static_cast<int>(it->second.AsInt64());
}

void RegistraInconsistenciaContabil(db::Session& session, InconsistenciaContabil inconsistencia) {
    // On a server the row goes to the server's own queue and the session's local vector is left
    // alone; InconsistenciasPendentes later fetches it back from there.
    if (session.GetConnection().IsServer()) {
        session.GetConnection().Execute(
            "BEGIN ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(:EMPRESA, TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS'), "
            ":CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO); END;",
            {{"EMPRESA", db::Value(inconsistencia.CodigoEmpresa)},
             {"DATA", inconsistencia.Data == 0 ? db::Value() : db::Value(DateText(inconsistencia.Data))},
             {"CHAVE", db::Value(inconsistencia.Chave)},
             {"ESPECIE", db::Value(inconsistencia.Especie)},
             {"DOCUMENTO", db::Value(inconsistencia.Documento)},
             {"DESCRICAO", db::Value(inconsistencia.DescricaoErro)}});
        return;
    }
    session.Slot<std::vector<InconsistenciaContabil>>(kPendentesKey).push_back(std::move(inconsistencia));
}

// The reference points into the session's own vector. On a server each call clears and refills
// that vector, so elements taken from an earlier call must not be used after the next one.
const std::vector<InconsistenciaContabil>& InconsistenciasPendentes(db::Session& session) {
    auto& pendentes = session.Slot<std::vector<InconsistenciaContabil>>(kPendentesKey);
    if (!session.GetConnection().IsServer()) return pendentes;
    // The server's queue, read afresh: a JSON array of the queued rows.
    pendentes.clear();
    // With nothing queued the fallback "[]" parses to an empty array and the loop does not run.
    // Text that is not valid JSON makes parse throw.
    const auto fila = nlohmann::json::parse(ServerSetting(session, "zepra.pkg_inconsistencia_contabil.pendentes", "[]"));
    // A key that is missing, null or not a string reads as empty text, so optional fields do not
    // raise a JSON type error.
    auto texto = [](const nlohmann::json& item, const char* chave) {
        return item.contains(chave) && item[chave].is_string() ? item[chave].get<std::string>() : std::string();
    };
    for (const auto& item : fila) {
        InconsistenciaContabil i;
        i.CodigoEmpresa = item.value("empresa", 0.0);
        int y = 0, m = 0, d = 0, h = 0, n = 0, sec = 0;
        // Three fields are enough, because the time parts start at 0: "2024-05-01" gives midnight,
        // and "2024-05-01T10:30:00" fills all six. With fewer than three, Data keeps 0, which
        // stands for no date.
        if (std::sscanf(texto(item, "data").c_str(), "%d-%d-%dT%d:%d:%d", &y, &m, &d, &h, &n, &sec) >= 3)
            i.Data = rtl::EncodeDateTime(y, m, d, h, n, sec, 0);
        i.Chave = texto(item, "chave");
        i.Especie = texto(item, "especie");
        i.Documento = texto(item, "documento");
        i.DescricaoErro = texto(item, "descricao");
        pendentes.push_back(std::move(i));
    }
    return pendentes;
}

std::string MensagemErro(db::Session& session, const std::string& mensagem) {
    // The table holds the patterns, so the message is on the left of LIKE and PADRAO on the right.
    // When several patterns match, the lowest ID_MENSAGEM_ERRO wins.
    auto st = session.GetConnection().Prepare(
        "SELECT MENSAGEM FROM ZEPRA.MENSAGEM_ERRO WHERE :MENSAGEM LIKE PADRAO ORDER BY ID_MENSAGEM_ERRO");
    st->SetParam("MENSAGEM", db::Value(mensagem));
    st->Execute();
    if (st->Next()) return st->ColumnText(0);
    std::string texto;
    // Tried only after the table, so a row there can replace even the text of an application
    // error.
    if (ApplicationErrorText(mensagem, texto)) return texto;
    return mensagem;
}

void RegisterPackages(db::FunctionRegistry& r) {
    r.RegisterFunction(
        "ZEPRA.PKG_ZEPRA.GET_EMPRESA", [](db::Session& s, const std::vector<db::Value>&) { return db::Value(s.Company); },
        0, 0);
    r.RegisterProcedure("ZEPRA.PKG_ZEPRA.SET_EMPRESA", [](db::Session& s, std::vector<db::ProcArg>& a) {
        db::Value codigo = Arg(a, 0);
        // Checked before the assignment, so a refused call leaves the current company unchanged.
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
        // The right side of the assignment is evaluated first, so NlsSetups still sees the old
        // count: the first call finds no entry and stores 1.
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
                            // Missing or null numbers become 0 and missing texts become empty. A
                            // date of 0 is turned back into null when the row is written.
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
                            // One prepared statement serves the whole queue; every parameter is
                            // set again on each pass, so no value carries over from the row
                            // before.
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
                            // Reached only when every insert succeeded. If one throws, the queue
                            // keeps all its rows; after success, a second call has nothing to
                            // write again.
                            pendentes.clear();
                        });
    r.RegisterProcedure("ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                        [](db::Session& s, std::vector<db::ProcArg>&) {
                            // The queue is emptied along with the table, so a later
                            // GRAVA_INCONSISTENCIA cannot bring back rows queued before this call.
                            s.Slot<std::vector<InconsistenciaContabil>>(kPendentesKey).clear();
                            s.GetConnection().Execute("DELETE FROM ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO");
                        });
    r.RegisterFunction(
        "ZEPRA.SO_NUMERO",
        [](db::Session&, const std::vector<db::Value>& a) {
            if (a[0].IsNull()) return db::Value();
            std::string digitos;
            // The digits are returned as text, so leading zeros survive: "007-1" gives "0071".
            for (char c : a[0].AsText()) {
                if (c >= '0' && c <= '9') digitos += c;
            }
            return digitos.empty() ? db::Value() : db::Value(digitos);   // '' is null, as on Oracle
        },
        1, 1, true);
    RegisterProdutoPackages(r);
    RegisterInvoiceFunctions(r);
}

std::shared_ptr<db::FunctionRegistry> Functions() {
    static std::once_flag once;
    auto registry = db::FunctionRegistry::Default();
    // Threads that arrive during the first call wait until registration is complete. If
    // RegisterPackages throws, the flag stays unset and the next call tries again.
    std::call_once(once, [&] { RegisterPackages(*registry); });
    return registry;
}

}  // namespace server
