// The suite's server packages as the module calls them, registered with the
// engine as functions and procedures that receive the calling session:
// the current company, the permissions of the database user, the NLS set-up,
// the translation of error messages and the accounting inconsistencies.
// State that Oracle keeps in package variables is kept per session.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"

namespace db {
class FunctionRegistry;
class Session;
}  // namespace db

namespace server {

// Registers every package routine in the registry:
//   ZEPRA.PKG_ZEPRA.GET_EMPRESA, SET_EMPRESA(codigo)   the session's company
//   ZEPRA.PKG_ZEPRA.GET_NO_INSERT / GET_NO_UPDATE / GET_NO_DELETE
//       1 when ZEPRA.PERMISSAO_USUARIO refuses the operation to the session's
//       database user, 0 otherwise (also when the user has no row)
//   ZEPRA.SET_NLS_PARAMETERS                          no effect (counted)
//   ZEPRA.PKG_ERRO.MENSAGEM_ERRO(mensagem)            the user's text
//   ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(empresa,
//       data, chave, especie, documento, descricao)   queues one inconsistency
//   ZEPRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA / ZERA_INCONSISTENCIA
//   ZEPRA.SO_NUMERO(texto)                            the digits of the text (null when none)
void RegisterPackages(db::FunctionRegistry& registry);

// The engine's default registry with the packages registered (once).
std::shared_ptr<db::FunctionRegistry> Functions();

// Times ZEPRA.SET_NLS_PARAMETERS ran in the session.
int NlsSetups(db::Session& session);

// An accounting posting that failed: what GRAVA_INCONSISTENCIA records in
// ZEPRA_FIS.INCONSISTENCIA_CONTABILIZACAO.
struct InconsistenciaContabil {
    double CodigoEmpresa = 0;
    rtl::TDateTime Data = 0;
    std::string Chave, Especie, Documento, DescricaoErro;
};

// Queues an inconsistency of the session's failed posting; a posting routine
// calls it before it raises its "CTB_ONLINE" error.
void RegistraInconsistenciaContabil(db::Session& session, InconsistenciaContabil inconsistencia);
const std::vector<InconsistenciaContabil>& InconsistenciasPendentes(db::Session& session);

// MENSAGEM_ERRO's rule: the text of the first ZEPRA.MENSAGEM_ERRO row whose
// pattern the message matches; otherwise the text of an application error
// ("ORA-20001: texto" gives "texto"); otherwise the message itself.
std::string MensagemErro(db::Session& session, const std::string& mensagem);

// ---- product registration (subsystem 2) ----
// Registered by RegisterPackages:
//   ZEPRA_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT(produto)  a new revision
//       row of the product's technical sheet: highest number + 1, today
//   ZEPRA_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO(material)
//       the sector that approves an unblock (SetorAlteracao)
//   ZEPRA.GERA_DIGITO_BARCODE(tipo, corpo)  the GTIN check digit (DigitoGtin)
//   ZEPRA_PCP.PKG_FICHA_TECNICA.COPIAR(origem, descricao)  copies a sheet
void RegisterProdutoPackages(db::FunctionRegistry& registry);
// GTIN mod-10: weights 3 and 1 from the rightmost digit of the body.
std::string DigitoGtin(const std::string& corpo);
// 'F' when only fiscal changes of the material wait for approval, 'P' when
// only technical-sheet revisions do, 'A' otherwise (both, or none).
std::string SetorAlteracao(db::Session& session, double codigoMaterial);
// ---- end of product registration ----

}  // namespace server
