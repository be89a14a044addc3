// Bank 237 (Bradesco): the class TbsBanco237 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

// Rules that banks 329 and 457 share with bank 237.
#include "bankslip/bsBancos.h"

// Check digit from the remainder r of the base with weight 7: "P" for 1,
// 0 for 0, otherwise 11 - r.
std::string DigitoResto7(const std::string& ABase);
// Branch:4 + portfolio:2 + nosso número:11 + AConta:7 + "0".
std::string CampoLivreAgenciaCarteira(const TbsTitulo& t, const std::string& AConta);

// A bank class with the check digit (DigitoResto7 of portfolio:2 + nosso
// número:11) and free field (with the account) of bank 237 without a
// correspondent; it writes no files.
class TbsRegrasBanco237 : public TbsBancoSemArquivo {
public:
    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override;
    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override;
};

void RegistrarTbsBanco237();
