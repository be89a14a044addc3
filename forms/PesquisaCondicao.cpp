// The search condition of the lookup dialogs: predicate, field expression
// and the value bound to the search parameter.
#include "forms/PesquisaCondicao.h"

#include <algorithm>

#include "forms/SqlLiterals.h"
#include "forms/SqlMarkers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"

using namespace rtl;

// Turns an operator name, a field and a typed value into a WHERE line and the value to bind to its
// parameter. CondicaoPesquisa brings field and value to one letter case and calls Predicado, which
// first asks PadraoPesquisa for a LIKE pattern and otherwise builds a plain comparison. The typed
// value travels beside the SQL text, and the field name enters that text in double quotes.
bool PadraoPesquisa(const std::string& Operador, const std::string& Texto, std::string& Padrao) {
    const bool Contendo = Operador == "Contendo", Iniciado = Operador == "Iniciado",
               Finalizado = Operador == "Finalizado";
    if (!Contendo && !Iniciado && !Finalizado) return false;
    constexpr int MaiorCampoTexto = 4000;
    if (Length(Texto) > MaiorCampoTexto) {
        // Still returns true, so Predicado stays on the LIKE branch instead of raising for an
        // unknown operator.
        Padrao.clear();
        return true;
    }
    // For "ab", Iniciado gives "ab%", Finalizado "%ab" and Contendo "%ab%"; an empty text leaves
    // only the wildcards.
    Padrao = (Iniciado ? "" : "%") + Texto + (Finalizado ? "" : "%");
    return true;
}

TPredicado Predicado(const std::string& Operador, const std::string& Valor) {
    static const std::vector<std::string> Comparacoes = {"=", "<", "<=", ">", ">=", "<>"};
    const std::string v = Trim(Valor);
    const std::string Parametro = ":" + std::string(ParametroPesquisa);
    std::string Padrao;
    if (PadraoPesquisa(Operador, v, Padrao)) return {"LIKE " + Parametro + " ", Padrao};
    // The operator is joined into the SQL text, so it must be one of the listed comparisons.
    if (std::find(Comparacoes.begin(), Comparacoes.end(), Operador) == Comparacoes.end())
        throw Exception("Operador de pesquisa inválido: " + Operador);
    return {Operador + " " + Parametro + " ", v};
}

TPredicado CondicaoPesquisa(const std::string& Campo, const std::string& Operador, const std::string& Valor,
                            TCaixaPesquisa Caixa) {
    RecusaCaractereNulo(Valor);
    const std::string Nome = CampoEntreAspas(Campo);
    std::string Expressao = Nome;
    std::string Texto = Valor;
    if (Caixa == TCaixaPesquisa::Maiusculas) {
        Expressao = "Upper(" + Nome + ")";
        // The value is folded like the column, or a mixed-case entry would not match the Upper()
        // result.
        Texto = AnsiUpperCase(Valor);
    } else if (Caixa == TCaixaPesquisa::Minusculas) {
        Expressao = "Lower(" + Nome + ")";
        Texto = AnsiLowerCase(Valor);
    }
    TPredicado p = Predicado(Operador, Texto);
    return {"WHERE " + Expressao + " " + p.Texto, p.Valor};
}

const std::vector<std::string>& OperadoresPesquisa2() {
    static const std::vector<std::string> Lista = {"Contendo", "Iniciado", "Finalizado", "=", "<",
                                                   "<=",       ">",        ">=",         "<>"};
    return Lista;
}

const std::vector<std::string>& OperadoresPesquisa5() {
    static const std::vector<std::string> Lista = {"Iniciado", "Finalizado", "Contendo", "=", "<",
                                                   "<=",       ">",          ">=",       "<>"};
    return Lista;
}
