// Bank 707 (Daycoval): the class TbsBanco707 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

// Rules that banks 246, 212, 643, 224 and 604 share with bank 707.
#include "bankslip/bsBancos.h"

// Modulo10 of branch:4 + portfolio:3 + nosso número:10.
std::string DigitoAgenciaCarteiraNossoNumero(const TbsTitulo& t);
// Branch:4 + portfolio:3 + agreement:7 + nosso número:10 + digit.
std::string CampoLivreAgenciaCarteiraConvenio(const TbsTitulo& t, const std::string& ADigito);

// A bank class with the check digit and free field of bank 707; Base gives
// its file behaviour.
template <class Base>
class TbsRegrasBanco707 : public Base {
public:
    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return DigitoAgenciaCarteiraNossoNumero(t);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return CampoLivreAgenciaCarteiraConvenio(t, DigitoAgenciaCarteiraNossoNumero(t));
    }
};

void RegistrarTbsBanco707();
