// Checked literals and the free-text condition check of the filter dialogs.
// The condition is split by the database layer's own tokenizer, so what is
// checked here is exactly what the engine will read.
#include "forms/SqlLiterals.h"

#include <exception>
#include <typeinfo>

#include "platform/db/Fields.h"
#include "platform/db/OracleFormat.h"

#include "platform/db/translator/Tokenizer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

using namespace rtl;
using db::ora::Token;
using db::ora::TokenKind;

namespace {

bool SoEspacos(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return false;
    return true;
}

// The tokens of Texto without the end token; false when it cannot be split
// or when anything but blanks (a comment) lies between two tokens.
bool Tokens(const std::string& Texto, std::vector<Token>& Saida, std::string& Motivo) {
    try {
        Saida = db::ora::Tokenize(Texto);
    } catch (const std::exception& e) {
        Motivo = e.what();
        return false;
    }
    int Anterior = 0;
    for (const Token& t : Saida) {
        if (!SoEspacos(std::string_view(Texto).substr(Anterior, t.Pos - Anterior))) {
            Motivo = "Comentários não são permitidos";
            return false;
        }
        Anterior = t.EndPos;
    }
    Saida.pop_back();
    return true;
}

// TO_DATE ( 'text' [, 'text'] ) from token i; the tokens it takes, 0 when
// it is not one.
size_t LiteralDataEm(const std::vector<Token>& t, size_t i) {
    if (!t[i].IsWord("TO_DATE")) return 0;
    if (i + 3 < t.size() && t[i + 1].IsSymbol("(") && t[i + 2].Kind == TokenKind::String) {
        if (t[i + 3].IsSymbol(")")) return 4;
        if (i + 5 < t.size() && t[i + 3].IsSymbol(",") && t[i + 4].Kind == TokenKind::String && t[i + 5].IsSymbol(")"))
            return 6;
    }
    return 0;
}

bool Sinal(const Token& t) { return t.IsSymbol("-") || t.IsSymbol("+"); }

bool EhCampo(const std::string& Nome, const std::vector<std::string>& Campos) {
    for (const std::string& c : Campos)
        if (SameText(c, Nome)) return true;
    return false;
}

// Words that begin a query, a clause or another statement: never taken for
// a field when written without quotes.
bool Reservada(const Token& t) {
    static const char* const Palavras[] = {
        "SELECT", "FROM",   "WHERE",    "UNION",  "INTERSECT", "MINUS", "EXCEPT",   "WITH",   "ORDER",
        "GROUP",  "HAVING", "CONNECT",  "START",  "PRIOR",     "INSERT", "UPDATE",  "DELETE", "MERGE",
        "INTO",   "VALUES", "DROP",     "CREATE", "ALTER",     "TRUNCATE", "GRANT", "REVOKE", "BEGIN",
        "END",    "DECLARE", "EXECUTE", "EXEC",   "CALL",      "COMMIT", "ROLLBACK", "LOCK",  "TABLE",
        "EXISTS", "ANY",    "SOME",     "ALL",    "CASE",      "ROWNUM", "ROWID",   "LEVEL",  "SYSDATE",
        "USER",   "DUAL"};
    for (const char* p : Palavras)
        if (t.IsWord(p)) return true;
    return false;
}

// The database's scalar functions a filter may call: each reads only its
// arguments (the row's values, constants and the clock), never a table;
// no aggregate, no analytic function.
bool FuncaoPermitida(const Token& t) {
    static const char* const Funcoes[] = {
        "UPPER",    "LOWER",     "INITCAP",    "NVL",      "NVL2",           "NULLIF",   "COALESCE", "DECODE",
        "TRIM",     "LTRIM",     "RTRIM",      "LPAD",     "RPAD",           "SUBSTR",   "SUBSTRB",  "INSTR",
        "REPLACE",  "TRANSLATE", "CONCAT",     "LENGTH",   "LENGTHB",        "CHR",      "ASCII",    "TO_CHAR",
        "TO_DATE",  "TO_NUMBER", "TRUNC",      "ROUND",    "ABS",            "MOD",      "CEIL",     "FLOOR",
        "SIGN",     "POWER",     "SQRT",       "GREATEST", "LEAST",          "EXTRACT",  "ADD_MONTHS",
        "LAST_DAY", "NEXT_DAY",  "MONTHS_BETWEEN"};
    for (const char* f : Funcoes)
        if (t.IsWord(f)) return true;
    return false;
}

// The clock's words: the database's date and time of the moment.
bool Relogio(const Token& t) {
    return t.IsWord("SYSDATE") || t.IsWord("SYSTIMESTAMP") || t.IsWord("CURRENT_DATE") ||
           t.IsWord("CURRENT_TIMESTAMP");
}

// EXTRACT ( UNIT FROM ...: token i is the unit or its FROM.
bool PartesExtract(const std::vector<Token>& t, size_t i) {
    static const char* const Unidades[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    auto unidade = [&](size_t j) {
        for (const char* u : Unidades)
            if (t[j].IsWord(u)) return j >= 2 && t[j - 1].IsSymbol("(") && t[j - 2].IsWord("EXTRACT");
        return false;
    };
    if (t[i].IsWord("FROM")) return i >= 1 && unidade(i - 1);
    return unidade(i) && i + 1 < t.size() && t[i + 1].IsWord("FROM");
}

// A TO_DATE of constant texts at token i: the text must be a date of its
// mask (the session's date format without one), so that a criterion that
// would fail when the list runs is refused while it is built. Anything
// else is left to the database.
bool DataConstanteValida(const std::vector<Token>& t, size_t i, std::string& Motivo) {
    size_t n = LiteralDataEm(t, i);
    if (n == 0) return true;
    try {
        db::NlsSettings Nls;
        db::ParseOracleDate(t[i + 2].Text, n == 6 ? t[i + 4].Text : Nls.DateFormat, Nls);
    } catch (const std::exception& e) {
        Motivo = e.what();
        return false;
    }
    return true;
}

// A comma at token i written between two numbers with nothing between
// them, the first without a decimal point or exponent and the second of
// digits only: a decimal comma.
bool VirgulaDecimal(const std::vector<Token>& t, size_t i) {
    if (i == 0 || i + 1 >= t.size()) return false;
    const Token &Antes = t[i - 1], &Depois = t[i + 1];
    if (Antes.Kind != TokenKind::Number || Depois.Kind != TokenKind::Number) return false;
    if (Antes.EndPos != t[i].Pos || Depois.Pos != t[i].EndPos) return false;
    if (Antes.Text.find_first_not_of("0123456789") != std::string::npos) return false;
    return Depois.Text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

TClasseValor ClasseValor(const ui::IField* Campo) {
    if (!Campo) return TClasseValor::Outro;
    if (auto* f = dynamic_cast<const db::TField*>(Campo)) {
        if (typeid(*f) == typeid(db::TStringField)) return TClasseValor::Texto;
        if (typeid(*f) == typeid(db::TDateTimeField)) return TClasseValor::Data;
        return TClasseValor::Outro;
    }
    if (Campo->Kind() == ui::TFieldKind::fkString) return TClasseValor::Texto;
    if (Campo->Kind() == ui::TFieldKind::fkDateTime) return TClasseValor::Data;
    return TClasseValor::Outro;
}

bool LiteralData(const std::string& Valor, std::string& Literal) {
    TDateTime Data;
    if (!TryStrToDate(Trim(Valor), Data, FormatSettings)) return false;
    Literal = "TO_DATE('" + FormatDateTime("dd/mm/yyyy", Data) + "', 'DD-MM-YYYY')";
    return true;
}

bool LiteralNumero(const std::string& Valor, std::string& Literal) {
    std::string v = Trim(Valor);
    std::string r;
    size_t i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) {
        if (v[i] == '-') r += '-';
        ++i;
    }
    bool Digitos = false, Separador = false;
    for (; i < v.size(); ++i) {
        char c = v[i];
        if (c >= '0' && c <= '9') {
            r += c;
            Digitos = true;
        } else if ((c == ',' || c == '.') && !Separador) {
            if (!Digitos) r += '0';
            r += '.';
            Separador = true;
        } else {
            return false;
        }
    }
    if (!Digitos) return false;
    if (r.back() == '.') r.pop_back();
    Literal = r;
    return true;
}

bool LiteralDigitado(const std::string& Valor) {
    std::vector<Token> t;
    std::string Motivo;
    if (!Tokens(Valor, t, Motivo) || t.empty()) return false;
    if (t.size() == 1) return t[0].Kind == TokenKind::Number || t[0].Kind == TokenKind::String;
    if (t.size() == 2) return Sinal(t[0]) && t[1].Kind == TokenKind::Number;
    return LiteralDataEm(t, 0) == t.size() && DataConstanteValida(t, 0, Motivo);
}

TFalhaLiteral LiteralDoValor(const std::string& Valor, TClasseValor Classe, std::string& Literal) {
    RecusaCaractereNulo(Valor);
    if (Classe == TClasseValor::Texto) {
        Literal = LiteralTexto(Valor);
        return TFalhaLiteral::Nenhuma;
    }
    if (Classe == TClasseValor::Data) return LiteralData(Valor, Literal) ? TFalhaLiteral::Nenhuma : TFalhaLiteral::Data;
    return LiteralNumero(Valor, Literal) ? TFalhaLiteral::Nenhuma : TFalhaLiteral::Numero;
}

std::string LiteralTexto(const std::string& Valor) {
    std::vector<std::string> Partes;
    for (size_t De = 0;;) {
        const size_t Ate = Valor.find('\r', De);
        const std::string Parte = Valor.substr(De, Ate == std::string::npos ? std::string::npos : Ate - De);
        if (!Parte.empty()) Partes.push_back(QuotedStr(Parte));
        if (Ate == std::string::npos) break;
        Partes.push_back("CHR(13)");
        De = Ate + 1;
    }
    if (Partes.empty()) return "''";
    std::string Saida = Partes[0];
    for (size_t i = 1; i < Partes.size(); ++i) Saida += " || " + Partes[i];
    return Saida;
}

void RecusaCaractereNulo(const std::string& Valor) {
    if (Valor.find('\0') != std::string::npos)
        throw Exception("O valor digitado contém um caractere nulo (código 0), que não é permitido.");
}

bool CriterioPermitido(const std::string& Criterio, const std::vector<std::string>& Campos, std::string& Motivo,
                       std::string* Lido) {
    if (Criterio.find('\0') != std::string::npos) {
        Motivo = "O critério contém um caractere nulo (código 0), que não é permitido.";
        return false;
    }
    std::vector<Token> t;
    if (!Tokens(Criterio, t, Motivo)) return false;
    static const char* const Palavras[] = {"AND", "OR", "NOT", "LIKE", "ESCAPE", "BETWEEN", "IN", "IS", "NULL"};
    static const char* const Simbolos[] = {"=", "<>", "!=", "^=", "<", "<=", ">", ">=",
                                           "+", "-", "*", "/", "||"};
    int Nivel = 0;
    // Per open parenthesis: whether it holds a list (of IN, or of a call's
    // arguments), where a comma separates. Elsewhere a comma between two
    // numbers written together is the decimal comma a person types (1,5).
    std::vector<bool> Lista;
    std::string Texto = Criterio;
    size_t Juntado = t.size();  // the number that a decimal comma ended
    for (size_t i = 0; i < t.size(); ++i) {
        const Token& k = t[i];
        const bool Chamada = i + 1 < t.size() && t[i + 1].IsSymbol("(");
        bool Aceito = false;
        switch (k.Kind) {
            case TokenKind::String:
            case TokenKind::Number:
                Aceito = true;
                break;
            case TokenKind::QuotedIdent:
                Aceito = !Chamada && EhCampo(k.Text, Campos);
                break;
            case TokenKind::Identifier:
                for (const char* p : Palavras) Aceito = Aceito || k.IsWord(p);
                Aceito = Aceito || (!Chamada && Relogio(k)) || PartesExtract(t, i);
                if (Aceito) break;
                if (Chamada) {
                    Aceito = FuncaoPermitida(k);
                    if (Aceito && !DataConstanteValida(t, i, Motivo)) return false;
                } else {
                    Aceito = !Reservada(k) && EhCampo(k.Text, Campos);
                }
                break;
            case TokenKind::Symbol:
                if (k.IsSymbol("(")) {
                    ++Nivel;
                    Lista.push_back(i > 0 && (t[i - 1].IsWord("IN") || (t[i - 1].Kind == TokenKind::Identifier &&
                                                                         FuncaoPermitida(t[i - 1]))));
                    Aceito = true;
                } else if (k.IsSymbol(")")) {
                    Aceito = --Nivel >= 0;
                    if (!Lista.empty()) Lista.pop_back();
                } else if (k.IsSymbol(",")) {
                    if (!Lista.empty() && Lista.back()) {
                        Aceito = true;
                        break;
                    }
                    if (!VirgulaDecimal(t, i) || Juntado == i - 1) {
                        Motivo = "Vírgula fora de uma lista ou de uma função (um número decimal se escreve 1,5 ou "
                                 "1.5): " + Criterio.substr(static_cast<size_t>(t[i > 0 ? i - 1 : i].Pos));
                        return false;
                    }
                    Texto[static_cast<size_t>(k.Pos)] = '.';
                    Juntado = i + 1;
                    Aceito = true;
                } else {
                    for (const char* s : Simbolos) Aceito = Aceito || k.IsSymbol(s);
                }
                break;
            default:
                break;
        }
        if (!Aceito) {
            Motivo = "Termo não permitido: " + Criterio.substr(static_cast<size_t>(k.Pos),
                                                               static_cast<size_t>(k.EndPos - k.Pos));
            return false;
        }
    }
    if (Nivel != 0) {
        Motivo = "Parênteses sem par";
        return false;
    }
    if (Lido) *Lido = std::move(Texto);
    return true;
}
