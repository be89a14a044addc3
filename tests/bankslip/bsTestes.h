// Helpers for the bank-slip tests: the message of a raised error, a title
// built from the shorthand names of the bank rules (Ag, Conta, NN ...) over a
// common base, and a clock pinned to a date for the rules that read the year.
#pragma once

#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#define ZX_USE_UTF8 1  // Result::text() as UTF-8
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The message of the rtl::Exception that acao raises.
inline std::string MensagemDe(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const rtl::Exception& e) {
        return e.Message;
    }
    return "(nenhuma exceção)";
}

using TCampos = std::vector<std::pair<std::string, std::string>>;

// The title of the base case (branch 1234-5, account 67890-1, payee 7654321-3,
// nosso número 12345678, portfolio 09, agreement 1234567, due 15/03/2025,
// 1,234.56) with the given fields replaced.
inline TbsTitulo TituloDeTeste(const TCampos& campos)
{
    TbsTitulo t;
    TbsContaBancaria& c = t.Cedente.ContaBancaria;
    c.CodigoAgencia = "1234";
    c.DigitoAgencia = "5";
    c.NumeroConta = "67890";
    c.DigitoConta = "1";
    t.Cedente.CodigoCedente = "7654321";
    t.Cedente.DigitoCodigoCedente = "3";
    t.Cedente.CodigoConvenio = "1234567";
    t.NossoNumero = "12345678";
    t.Carteira = "09";
    t.DataVencimento = rtl::EncodeDate(2025, 3, 15);
    t.ValorDocumento = rtl::Currency(1234.56);
    for (const auto& [campo, valor] : campos) {
        if (campo == "Banco") c.Banco.Codigo = valor;
        else if (campo == "Ag") c.CodigoAgencia = valor;
        else if (campo == "DAg") c.DigitoAgencia = valor;
        else if (campo == "Posto") c.PostoAgencia = valor;
        else if (campo == "Conta") c.NumeroConta = valor;
        else if (campo == "DConta") c.DigitoConta = valor;
        else if (campo == "Corresp") c.BancoCorrespondente = valor;
        else if (campo == "AgCorresp") c.CodigoAgenciaCorrespondente = valor;
        else if (campo == "TipoConta") c.TipoConta = valor;
        else if (campo == "TipoContrato") c.TipoContrato = valor;
        else if (campo == "NumeroContrato") c.NumeroContrato = valor;
        else if (campo == "DigitoContrato") c.DigitoContrato = valor;
        else if (campo == "UsoBanco") c.UsoBanco = valor;
        else if (campo == "ImprimirDigitoBoleto") c.ImprimirDigitoBoleto = std::stoi(valor);
        else if (campo == "NossoNumeroRegraPadrao") c.NossoNumeroRegraPadrao = std::stoi(valor);
        else if (campo == "Ced") t.Cedente.CodigoCedente = valor;
        else if (campo == "DCed") t.Cedente.DigitoCodigoCedente = valor;
        else if (campo == "Conv") t.Cedente.CodigoConvenio = valor;
        else if (campo == "Emp") t.Cedente.CodigoEmpresaBanco = valor;
        else if (campo == "C7") t.Cedente.Cedente7posicoes = valor == "1";
        else if (campo == "NN") t.NossoNumero = valor;
        else if (campo == "Cart") t.Carteira = valor;
        else if (campo == "CobrancaRegistrada") t.CobrancaRegistrada = std::stoi(valor);
        else if (campo == "DataJuliana") t.DataJuliana = valor;
        else if (campo == "Parcela") t.Parcela = valor;
        else if (campo == "Venc") t.DataVencimento = rtl::StrToDate(valor);
        else if (campo == "Valor") t.ValorDocumento = rtl::Currency(std::stod(valor));
        else if (campo == "Especie") EXPECT_TRUE(ValorPorNome(valor, t.EspecieDocumento)) << valor;
        else ADD_FAILURE() << "campo desconhecido: " << campo;
    }
    return t;
}

// Codes of the registered banks, leaving out the classes some tests register
// for themselves (codes from 990 on).
inline std::vector<std::string> CodigosBancos()
{
    std::vector<std::string> codigos;
    for (const std::string& nome : ClassesBancoRegistradas())
        if (nome.substr(8) < "990") codigos.push_back(nome.substr(8));
    return codigos;
}

// The text of the interleaved 2 of 5 bar code a reader finds in an 8-bit
// luminance picture, or "" when it finds none.
inline std::string LerBarras(const std::vector<std::uint8_t>& luminancia, int largura, int altura)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::ITF);
    ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(luminancia.data(), largura, altura, ZXing::ImageFormat::Lum), hints);
    return r.isValid() ? r.text() : std::string();
}

// Pins the clock to a date for the lifetime of the object.
class TRelogioFixo {
public:
    explicit TRelogioFixo(rtl::TDateTime agora) { rtl::SetClock([agora] { return agora; }); }
    ~TRelogioFixo() { rtl::ResetClock(); }
    TRelogioFixo(const TRelogioFixo&) = delete;
    TRelogioFixo& operator=(const TRelogioFixo&) = delete;
};
