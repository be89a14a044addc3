// Reading titles from JSON for the zboleto tool and the tests: properties by
// their published names, nested objects mirroring the property paths; texts
// as strings, amounts as numbers, dates as "dd/mm/yyyy", enumerations by
// value name. A property the file does not name keeps its value. Batches
// (TbsCobranca) take the same form with their titles in "Titulos", and a
// title can be written back in that form.
#pragma once

#include "bankslip/bsCobranca.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

// Raises rtl::Exception naming the property for anything it cannot take.
void LerTituloJson(const nlohmann::json& AJson, TbsTitulo& ATitulo);
// The same for a file; a file that is not JSON raises a message naming it.
void LerTituloArquivoJson(const std::string& ANomeArquivo, TbsTitulo& ATitulo);
// A batch: its published properties, and "Titulos", a list of titles that
// are appended to the batch's own.
void LerCobrancaJson(const nlohmann::json& AJson, TbsCobranca& ACobranca);
void LerCobrancaArquivoJson(const std::string& ANomeArquivo, TbsCobranca& ACobranca);
// Every published property of the title in the form the readers take (an
// unset date as "").
nlohmann::ordered_json TituloParaJson(const TbsTitulo& ATitulo);
// The same document written to a stream as one line, without building it.
void EscreverTituloJson(std::ostream& AOut, const TbsTitulo& ATitulo);
// Only the properties ALidas records, with their names and values as above;
// a nested object holding none of them is left out.
void EscreverTituloJson(std::ostream& AOut, const TbsTitulo& ATitulo, const TbsPropriedadesLidas& ALidas);
// The same appended to ATexto.
void EscreverTituloJson(std::string& ATexto, const TbsTitulo& ATitulo, const TbsPropriedadesLidas& ALidas);
