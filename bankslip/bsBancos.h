// Bank classes and the registry that finds them by name. Every supported
// bank is a class TbsBanco<code> (units bsCob<code>) registered under its
// class name; callers find the class for a bank code, check that it
// publishes the operation they need and call it. A bank is supported exactly
// when its class is registered.
#pragma once

#include "bankslip/bsCobranca.h"
#include "platform/rtl/Exceptions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TLinhasRetorno;

// Base of the bank classes. They hold no data: every instance of a class
// behaves the same.
class TbsClasseBanco {
public:
    virtual ~TbsClasseBanco();

    // The bank's three-digit code (the class name is "TbsBanco" + code).
    virtual std::string CodigoBanco() const = 0;

    // Published operations.
    virtual std::string GetNomeBanco() const = 0;
    // 25-character free field of the title's bar code.
    virtual std::string GetCampoLivreCodigoBarra(const TbsTitulo& ATitulo) const = 0;
    virtual std::string CalcularDigitoNossoNumero(const TbsTitulo& ATitulo) const = 0;
    // Display forms of five slip fields; a value the bank does not write
    // keeps what the caller put in.
    virtual void FormatarBoleto(const TbsTitulo& ATitulo, std::string& AAgenciaCodigoCedente,
                                std::string& ANossoNumero, std::string& ACarteira,
                                std::string& AEspecieDocumento, std::string& AUsoBanco) const = 0;
    // Remittance file into Remessa; false when the bank produces none.
    virtual bool GerarRemessa(TbsCobranca& ACobranca, rtl::TStrings& Remessa) const = 0;
    // Return file from Retorno into the batch; false when the bank reads none.
    // The titles read go to the batch's list (through LerRetornoPorTitulo).
    virtual bool LerRetorno(TbsCobranca& ACobranca, rtl::TStrings& Retorno) const;
    // The same read title by title: the batch gets the file's own data and
    // an empty list, and each title goes to ATitulo as soon as it is
    // complete. A file refused part-way has handed over the titles before
    // the fault.
    virtual bool LerRetornoPorTitulo(TbsCobranca& ACobranca, const TLinhasRetorno& Retorno,
                                     const TbsReceberTitulo& ATitulo) const = 0;

    // Whether the class publishes the operation of that name: the six above
    // for every bank class.
    virtual bool Publica(std::string_view AOperacao) const;
};

// Banks that write no remittance and read no return file: both operations
// answer false at once and touch neither the batch nor the lines.
class TbsBancoSemArquivo : public TbsClasseBanco {
public:
    bool GerarRemessa(TbsCobranca& ACobranca, rtl::TStrings& Remessa) const override;
    bool LerRetornoPorTitulo(TbsCobranca& ACobranca, const TLinhasRetorno& Retorno,
                             const TbsReceberTitulo& ATitulo) const override;
};

// Banks whose files are not available: the operations raise "Geração de
// arquivo remessa não está disponível para o banco %s - %s" and
// "Processamento de arquivo retorno não está disponível para o banco %s - %s"
// with the bank's code and name.
class TbsBancoArquivoIndisponivel : public TbsClasseBanco {
public:
    bool GerarRemessa(TbsCobranca& ACobranca, rtl::TStrings& Remessa) const override;
    bool LerRetornoPorTitulo(TbsCobranca& ACobranca, const TLinhasRetorno& Retorno,
                             const TbsReceberTitulo& ATitulo) const override;
};

// A bank rule met a character that is no digit where it computes: raises
// "Campo %s com valor '%s' não numérico no código de barras - Nosso número:
// %s / Seu número: %s" for the first of the title's number fields that holds
// one, instead of the bare conversion error; AErro stands as it was when
// none does.
[[noreturn]] void FalharCampoNaoNumerico(const TbsTitulo& ATitulo, const rtl::EConvertError& AErro);

// Names of the published operations.
inline constexpr std::string_view opGetNomeBanco = "GetNomeBanco";
inline constexpr std::string_view opGetCampoLivreCodigoBarra = "GetCampoLivreCodigoBarra";
inline constexpr std::string_view opCalcularDigitoNossoNumero = "CalcularDigitoNossoNumero";
inline constexpr std::string_view opFormatarBoleto = "FormatarBoleto";
inline constexpr std::string_view opGerarRemessa = "GerarRemessa";
inline constexpr std::string_view opLerRetorno = "LerRetorno";

using TbsFabricaBanco = std::unique_ptr<TbsClasseBanco> (*)();

// Registers a bank class under its class name. Registering the same factory
// again does nothing; another class under a taken name raises an error.
void RegistrarClasseBanco(const std::string& ANomeClasse, TbsFabricaBanco AFabrica);

template <class T>
void RegistrarClasseBanco()
{
    RegistrarClasseBanco("TbsBanco" + T().CodigoBanco(),
                         [] { return std::unique_ptr<TbsClasseBanco>(new T); });
}

// Registers the 27 supported banks, in their fixed order; later calls do
// nothing. The library calls it at load; the finders below call it too, so
// the registry is complete before any lookup.
void RegistrarBancos();

// "TbsBanco" + the code fitted to three characters with zeros on the left.
std::string NomeClasseBanco(const std::string& ACodigo);
// The factory registered under the class name, or null.
TbsFabricaBanco ProcurarClasseBanco(const std::string& ANomeClasse);
// A new instance of the class for the bank code, or null when none is
// registered.
std::unique_ptr<TbsClasseBanco> CriarClasseBanco(const std::string& ACodigo);
// Class names in registration order.
std::vector<std::string> ClassesBancoRegistradas();

// Raises rtl::Exception with AMensagem, its %s replaced by ACodigo.
[[noreturn]] void FalharDespacho(const char* AMensagem, const std::string& ACodigo);

// Dispatch of one operation for a bank code: finds the class for ACodigo
// (fitted to three characters), checks that it publishes AOperacao and runs
// chamada on an instance. A missing class raises AClasseAusente, a missing
// operation AOperacaoAusente, each with its %s replaced by ACodigoMensagem.
template <class F>
auto ChamarOperacaoBanco(const std::string& ACodigo, std::string_view AOperacao,
                         const char* AClasseAusente, const char* AOperacaoAusente,
                         const std::string& ACodigoMensagem, F&& chamada)
{
    std::unique_ptr<TbsClasseBanco> banco = CriarClasseBanco(ACodigo);
    if (!banco) FalharDespacho(AClasseAusente, ACodigoMensagem);
    if (!banco->Publica(AOperacao)) FalharDespacho(AOperacaoAusente, ACodigoMensagem);
    return chamada(*banco);
}

// A title's bank code (fitted to three characters) as its messages and bar
// code show it: 229 is shown as 237. The class is still looked up under 229.
std::string CodigoBancoExibido(const std::string& ACodigoAjustado);

// The five display values of a printed slip: the layouts' presets (branch and
// payee code, nosso número with its digit when ImprimirDigitoBoleto is 1, the
// portfolio as stored, three empty texts) passed through the bank's
// FormatarBoleto. A bank without a class or without FormatarBoleto keeps the
// presets, without a message.
struct TbsValoresBoleto {
    std::string AgenciaCodigoCedente;
    std::string NossoNumero;
    std::string Carteira;
    std::string EspecieDocumento;
    std::string UsoBanco;
};
TbsValoresBoleto ValoresBoleto(const TbsTitulo& ATitulo);
// Passes values preset by the caller through the bank's FormatarBoleto (the
// layout of unregistered slips presets other values); a bank without a class
// or without FormatarBoleto leaves them as they are.
void FormatarValoresBoleto(const TbsTitulo& ATitulo, TbsValoresBoleto& AValores);
