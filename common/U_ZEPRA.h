// U_ZEPRA: the common routines every screen uses. One-shot queries on the
// shared connection "Data_Base" (each creates its own query and frees it
// before returning, also on failure), the IN-list table, the read of the
// host's session rows for DBSync, and text and dataset helpers. The
// user-interface routines and the module's globals are in U_ZEPRA_UI.h,
// included here so that callers see one unit.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/U_ZEPRA_UI.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace db {
class TDataSet;
class TParams;
class TQuery;
}  // namespace db
namespace ui {
class TPicture;
}

// Months and operation kinds as the screens show them.
extern const char* const NomesMeses[12];
extern const char* const TiposOperacao[3];

// ---- Database routines -------------------------------------------------------
// Tabela, Campo, CampoChave and Condicao are SQL text composed by the calling
// code (names, and conditions built from literals it formats); the key is
// always bound, with its own type (a text key still matches a number column).

// Values the condition refers to by name (":CODIGO_MATERIAL"), bound with
// their own type like the key, so that input never goes into the text.
using ValoresCondicao = std::vector<std::pair<std::string, rtl::Variant>>;

// Campo of the first row of Tabela whose CampoChave equals Chave (and that
// meets Condicao, when given); Null when no row matches.
rtl::Variant RetornaValor(const std::string& Tabela, const std::string& Campo, const std::string& CampoChave,
                          const std::string& Condicao, const rtl::Variant& Chave,
                          const ValoresCondicao& Valores = {});
// The columns (a list such as "A, B") of that row as a new parameter list,
// one input-output parameter per column with its data type and its value as
// text ("" for null); nothing when no row matches.
std::unique_ptr<db::TParams> RetornaRegistro(const std::string& Tabela, const std::string& Campos,
                                             const std::string& CampoChave, const std::string& Condicao,
                                             const rtl::Variant& Chave, const ValoresCondicao& Valores = {});
// The system parameter Campo of ZEPRA.CONFIG_ZEPRA; Null when the table is empty.
rtl::Variant RetornaConfiguracao(const std::string& Campo);
// The session's current company (an integer; 0 when the server has none).
rtl::Variant RetornaEmpresa();
// The company's legal name in upper case ("" when there is no such
// company); "<Todas>" for a code of 0 or less, without a query.
std::string RetornaNomeEmpresa(double Empresa);
// The current company's logo, or nothing (also when it cannot be read).
std::unique_ptr<ui::TPicture> RetornaLogotipoEmpresa();
// The database user of the session.
std::string RetornaUsuarioBanco();
// The next value of the named sequence; "Sequence <name> não existe!" when
// the query fails.
double RetornaSequencial(const std::string& NomeSequencia);
// The database server's clock.
rtl::TDateTime RetornaDataHoraServidor();
// Empties the session's IN-list rows of the key.
void ExcluiClausulaIn(int Chave);
// Adds a value to the session's IN list of the key: numbers go to NUMERO,
// dates to DATA, texts to CARACTER; any other type raises "Tipo de dado
// inválido!" and writes nothing.
void GravaClausulaIn(int Chave, const rtl::Variant& Valor);
// A new query on "Data_Base" with the SQL, opened, stored in Query and
// returned; the caller frees it. When the open fails the query is freed,
// Query is left null and the error passes on.
db::TQuery* AbreQuery(db::TQuery*& Query, const std::string& SQL);
// True when the integration service (name contains NomeApi, without regard
// to case) has an address and the resource NomeRecurso.
bool RecursoApiHabilitado(const std::string& NomeApi, const std::string& NomeRecurso);
// The host's session rows (zepra.zepra_session, names "*BDE*..."), ordered by
// n_value, as "NAME=value" lines; the rows are deleted afterwards.
std::string LeParametrosSessaoBDE();

// ---- Dataset routines ---------------------------------------------------------

// Every line of the query's SQL with SubstituiTexto applied.
void SubstituiTextoSQL(db::TQuery* Query, const std::string& Antigo, const std::string& Novo);
// Whether the row being edited or inserted holds a change: a modified
// large object, a field whose text differs from its old text (edit), a
// field that is not null (insert). False for no query, a closed or empty one.
bool RegistroAlterado(db::TDataSet* Query);

// ---- Text routines ----------------------------------------------------------

// Texto with every occurrence of Antigo (exact, case-sensitive) replaced by
// Novo, scanning from the left; replaced text is not scanned again. An empty
// Antigo leaves the text unchanged.
std::string SubstituiTexto(const std::string& Texto, const std::string& Antigo, const std::string& Novo);
// The lines of Texto, each trimmed of blanks and control characters and
// followed by one blank, then the whole trimmed: an empty line leaves two
// blanks between its neighbours.
std::string JuntaLinhas(const std::string& Texto);
// The UTF-16 code units of Texto in memory order (little-endian), each byte
// as two upper-case hexadecimal digits: "A" gives "4100".
std::string StrParaHex(const std::string& Texto);
// The reverse of StrParaHex (digits of either case). A final odd digit or
// byte is ignored; decoding stops at the first pair that is not two
// hexadecimal digits.
std::string HexParaStr(const std::string& Hex);
// Valor1 when Condicao reads as true, else Valor2.
rtl::Variant IIf(const rtl::Variant& Condicao, const rtl::Variant& Valor1, const rtl::Variant& Valor2);
