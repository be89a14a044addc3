// The title the bank-slip benchmarks start from: branch 1234-5, account
// 67890-1, payee 7654321-3, nosso número 1234567 (which every bank's bar
// code holds), portfolio 09, due 15/03/2025, 1,234.56, of the bank given.
#pragma once

#include "bankslip/bsCobranca.h"
#include "platform/rtl/DateTime.h"

#include <string>

inline TbsTitulo Titulo(const std::string& banco)
{
    TbsTitulo t;
    TbsContaBancaria& c = t.Cedente.ContaBancaria;
    c.Banco.Codigo = banco;
    c.CodigoAgencia = "1234";
    c.DigitoAgencia = "5";
    c.NumeroConta = "67890";
    c.DigitoConta = "1";
    c.PostoAgencia = "07";
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.DigitoCodigoCedente = "3";
    t.Cedente.CodigoConvenio = "1234567";
    t.NossoNumero = "1234567";
    t.Carteira = "09";
    t.DataJuliana = "0745";
    t.DataVencimento = rtl::EncodeDate(2025, 3, 15);
    t.ValorDocumento = rtl::Currency(1234.56);
    return t;
}
