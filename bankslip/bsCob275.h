// Bank 275 (Banco Real): the class TbsBanco275 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

// Rule that bank 356 shares with bank 275.
#include "bankslip/bsCobranca.h"

// Modulo10 of nosso número:15 + branch:4 + account:7.
std::string DigitoNossoNumeroAgenciaConta(const TbsTitulo& t);

void RegistrarTbsBanco275();
