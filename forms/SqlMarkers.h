// The SQL markers of the list screens and lookup dialogs: the comment lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" that delimit the
// replaceable filter and sort of a query, and the direction comments of a
// toggling sort. Every title-click sort and every WHERE rewrite of the
// bases and dialogs goes through these routines; they only edit text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {
class TStrings;
}

inline constexpr std::string_view MarcadorWhere = "/* Clausula WHERE */";
inline constexpr std::string_view MarcadorOrderBy = "/* Clausula ORDER BY */";
inline constexpr std::string_view OrdemAsc = " ASC /* ORDER ASC */";
inline constexpr std::string_view OrdemDesc = " DESC /* ORDER DESC */";

// The field name as a quoted identifier: in double quotes, inner double
// quotes doubled.
std::string CampoEntreAspas(const std::string& Campo);

// The byte offsets of the marker where the text has it as a comment of the
// statement; a marker's text inside a literal or a quoted name is none.
std::vector<size_t> MarcadoresNoTexto(const std::string& Texto, std::string_view Marcador);
// The index of the last line that holds the marker as a comment, -1 when none.
int UltimaLinhaComMarcador(const rtl::TStrings& SQL, std::string_view Marcador);

// ---- Title-click sorts --------------------------------------------------------
// One mechanism: find the old sort part, drop it, mark or wrap a query that
// had none, then add the ORDER BY marker line and "ORDER BY" + the quoted
// field + the direction.

// Where the old sort part starts.
enum class TInicioOrdem {
    UltimaLinhaAbaixoDaPrimeira,  // the last marker line, when it is not the first line
    UltimaLinha,                  // the last marker line, wherever it is
    PrimeiraNoTexto,              // the first marker anywhere in the text (the text is cut there)
};
// What a query gets besides the new sort part.
enum class TPreparoOrdem {
    WhereSemOrdem,     // the WHERE marker line, when no old sort part was found
    WhereSemWhere,     // the WHERE marker line, when the text held no WHERE marker
    EnvolveSemOrdem,   // "SELECT * FROM (" + text + ") X", when no old sort part was found
    Nada,
};
void OrdenaSQL(rtl::TStrings& SQL, const std::string& Campo, TInicioOrdem Inicio, TPreparoOrdem Preparo,
               std::string_view Direcao);

// OrdemDesc when Texto holds Prefixo + the quoted field + OrdemAsc (the
// field is sorted ascending now), else OrdemAsc.
std::string_view DirecaoAlternada(std::string_view Texto, std::string_view Prefixo, const std::string& Campo);

// Consultation and second-generation edit screens: always ascending; the
// WHERE marker is added on the first sort of a query without markers.
void OrdenaSQLPorCampo(rtl::TStrings& SQL, const std::string& Campo);
// Second-generation list screens: the WHERE marker is added when the query
// has none; Direcao "ASC", "DESC" (grid-pack headers) or "" (plain grids).
void OrdenaSQLPorCampo5(rtl::TStrings& SQL, const std::string& Campo, std::string_view Direcao = {});
// First-generation list screens: a query without the ORDER BY marker is
// wrapped once in "SELECT * FROM (" ... ") X"; with Alterna, clicks on one
// field alternate ascending and descending (the direction comments).
void OrdenaSQLEnvolvendo(rtl::TStrings& SQL, const std::string& Campo, bool Alterna);
// Lookup dialogs over a wrapped query: the sort part after the last marker
// is replaced, always ascending.
void OrdenaSQLPesquisa(rtl::TStrings& SQL, const std::string& Campo);
// The lookup dialog whose caller writes the query: the text is read as
// base, WHERE part and ORDER BY part (the first "where" and "order by" of
// the statement's own level, in any case, never inside a literal, a quoted
// name, a comment or parentheses) and rebuilt on one line with a toggling
// sort. Raises when the text cannot be split into tokens.
std::string OrdenaTextoPesquisa(const std::string& Texto, const std::string& Campo);

// ---- WHERE parts ----------------------------------------------------------------

// The lines of a lookup's wrapped query: Abertura, the caller's SQL,
// Fechamento, the two markers and, when OrderField is not blank, "ORDER BY"
// with its trimmed name quoted.
void MontaSQLComMarcadores(rtl::TStrings& SQL, const std::string& Abertura, const std::string& Origem,
                           const std::string& Fechamento, const std::string& OrderField = {});
// Replaces the lines from the last WHERE marker up to (not including) the
// last ORDER BY marker by the WHERE marker and Linhas.
void TrocaClausulaWhere(rtl::TStrings& SQL, const std::vector<std::string>& Linhas);
// The criteria grid's split: the lines from the last ORDER BY marker on
// move to Ordem; the lines from the last WHERE marker on are deleted. A
// marker on the first line counts as not found.
void SeparaClausulas(rtl::TStrings& SQL, rtl::TStrings& Ordem);

// The expression builder's SQL: "SELECT * FROM ( " + SQLInicial + ") X",
// " where " + Criterio when there is one, and the ORDER BY marker with
// " order by " + Ordem when there is a sort. With Teste, the condition that
// returns no rows is added (" and 1 = 0", or " where 1 = 0").
std::string EnvolveComFiltro(const std::string& SQLInicial, const std::string& Criterio, const std::string& Ordem,
                             bool Teste);
