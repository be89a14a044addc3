// Values and conditions that a person types into the filter and lookup
// dialogs, made safe for the SQL those dialogs build: typed values become
// checked literals, and a free-text condition is accepted only when it is
// made of the dataset's fields, literals, comparisons, LIKE, BETWEEN, IN,
// IS NULL, AND, OR, NOT and parentheses, so the filtered query stays one
// read-only statement.
#pragma once

#include <string>
#include <vector>

namespace ui {
class IField;
}

// How the filters write a value of a field: in quotes for a field of
// exactly the text class, through TO_DATE for exactly the date-time class,
// any other field as a number or as typed.
enum class TClasseValor { Texto, Data, Outro };
TClasseValor ClasseValor(const ui::IField* Campo);

// "TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY')" of a date typed in the module's
// short date format; false when Valor is no date.
bool LiteralData(const std::string& Valor, std::string& Literal);

// A typed number (optional sign, digits, at most one decimal separator,
// ',' or '.') written as an SQL number (decimal point); false otherwise.
bool LiteralNumero(const std::string& Valor, std::string& Literal);

// Whether Valor, as typed, is one SQL literal: a number (with its sign), a
// text in single quotes, or TO_DATE of text literals that make a date.
bool LiteralDigitado(const std::string& Valor);

// A typed value as a literal of a field of class Classe, for both filter
// dialogs: a text in single quotes (inner quotes doubled), a date through
// TO_DATE (LiteralData), anything else a number (LiteralNumero). What kind
// of value it was not, when it is none.
enum class TFalhaLiteral { Nenhuma, Data, Numero };
TFalhaLiteral LiteralDoValor(const std::string& Valor, TClasseValor Classe, std::string& Literal);

// A text literal whose carriage returns are written as CHR(13), so that a
// value goes through a memo's lines with its characters as typed.
std::string LiteralTexto(const std::string& Valor);

// Raises with a clear message when a typed value holds a NUL character:
// no condition or bound value can carry it.
void RecusaCaractereNulo(const std::string& Valor);

// Whether Criterio may become a WHERE condition over a dataset with the
// fields Campos: every token a field (quoted or not), a literal (texts
// also as N'...' and q'[...]'), a comparison operator, arithmetic
// (+ - * /), ||, LIKE with or without ESCAPE, BETWEEN, IN, IS, NULL, AND,
// OR, NOT, a parenthesis (balanced), a call of one of the scalar functions
// of a filter (UPPER, LOWER, NVL, TRIM, LTRIM, RTRIM, SUBSTR, LENGTH,
// TO_CHAR, TO_DATE, TO_NUMBER, TRUNC, ROUND, ABS, CHR), or a comma inside
// an IN list or a call; a TO_DATE of constant texts must make a date. No
// comments, binds, other functions, subqueries or further statements. When
// not, Motivo says what was refused. A comma elsewhere between two numbers
// written together (1,5) is a decimal comma: Lido, when given, gets the
// criterion as it is to run, with those commas as decimal points.
bool CriterioPermitido(const std::string& Criterio, const std::vector<std::string>& Campos, std::string& Motivo,
                       std::string* Lido = nullptr);
