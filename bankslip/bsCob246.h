// Bank 246 (ABC do Brasil): the class TbsBanco246 with its check digit, bar-code free
// field, slip display values and file support.
#pragma once

// Bank 212 shows its slips as bank 246 does.
#include "bankslip/bsCob707.h"

class TbsBanco246 : public TbsRegrasBanco707<TbsBancoArquivoIndisponivel> {
public:
    std::string CodigoBanco() const override { return "246"; }
    std::string GetNomeBanco() const override { return "ABC do Brasil"; }
    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override;
};

void RegistrarTbsBanco246();
