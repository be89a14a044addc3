// The search condition of the lookup dialogs: the WHERE line that a search
// writes between the SQL markers of the wrapped query, built from the
// chosen field, operator, letter case and typed value. The typed value is
// never part of the text: it is bound to the parameter ParametroPesquisa.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The bind variable that carries the typed value.
inline constexpr std::string_view ParametroPesquisa = "VALOR_PESQUISA";

// The letter case of a search: "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class TCaixaPesquisa { Maiusculas, Minusculas, Identico };

// A predicate and the value bound to its parameter.
struct TPredicado {
    std::string Texto;
    std::string Valor;
};

// The LIKE pattern of the trimmed search text Texto for "Contendo",
// "Iniciado" or "Finalizado": the text inside, before or after "%"; "" for
// any other operator. A text of more characters than the widest text field
// (4000) is longer than any field it searches: it finds nothing, so the
// pattern is "" (bound as null, which matches no row and runs no pattern,
// where a pattern that long would fail as too complex).
bool PadraoPesquisa(const std::string& Operador, const std::string& Texto, std::string& Padrao);

// "Contendo", "Iniciado" and "Finalizado" give "LIKE :VALOR_PESQUISA " with
// the pattern of PadraoPesquisa; "=", "<", "<=", ">", ">=" and "<>" compare
// with the trimmed value as a text. Any other operator raises.
TPredicado Predicado(const std::string& Operador, const std::string& Valor);

// "WHERE " + the field expression (Upper("FIELD"), Lower("FIELD") or
// "FIELD") + " " + the predicate, the value in the same letter case.
TPredicado CondicaoPesquisa(const std::string& Campo, const std::string& Operador, const std::string& Valor,
                            TCaixaPesquisa Caixa);

// The operator lists of the dialogs, in the order of their combo boxes.
const std::vector<std::string>& OperadoresPesquisa2();
const std::vector<std::string>& OperadoresPesquisa5();
