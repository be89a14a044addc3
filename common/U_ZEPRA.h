// U_ZEPRA: the common routines every screen uses. One-shot queries on the
// shared connection "Data_Base" (each creates its own query and frees it
// before returning, also on failure), the IN-list table, the read of the
// host's session rows for DBSync, and text and dataset helpers. The
// user-interface routines and the module's globals are in U_ZEPRA_UI.h,
// included here so that callers see one unit.
#pragma once

#include <string>

#include "common/U_ZEPRA_UI.h"
#include "platform/rtl/Variant.h"

// Months and operation kinds as the screens show them.
extern const char* const NomesMeses[12];
extern const char* const TiposOperacao[3];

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
