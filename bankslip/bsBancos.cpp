// The registry of bank classes: a process-wide table from class name to
// factory, filled by RegistrarBancos (bsRegistroBancos.cpp) and read by the
// dispatch of the titles, the bank object, the layouts and the file driver.
#include "bankslip/bsBancos.h"

#include "bankslip/bsArquivoRemessa.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

#include <algorithm>
#include <mutex>

using namespace rtl;

namespace {

// Trava guards Classes, so code that walks or extends the list holds it. Lookups are linear scans
// by exact name.
struct TRegistro {
    std::mutex Trava;
    std::vector<std::pair<std::string, TbsFabricaBanco>> Classes;  // registration order
};

TRegistro& Registro()
{
    // Built on the first call, so a registration made during static initialisation still finds a
    // constructed table.
    static TRegistro registro;
    return registro;
}

}  // namespace

TbsClasseBanco::~TbsClasseBanco() = default;

bool TbsClasseBanco::Publica(std::string_view AOperacao) const
{
    return AOperacao == opGetNomeBanco || AOperacao == opGetCampoLivreCodigoBarra ||
           AOperacao == opCalcularDigitoNossoNumero || AOperacao == opFormatarBoleto ||
           AOperacao == opGerarRemessa || AOperacao == opLerRetorno;
}

bool TbsBancoSemArquivo::GerarRemessa(TbsCobranca&, TStrings&) const
{
    // Answers false and leaves the batch and the lines untouched, where
    // TbsBancoArquivoIndisponivel raises an error naming the bank.
    return false;
}

bool TbsClasseBanco::LerRetorno(TbsCobranca& ACobranca, TStrings& Retorno) const
{
    // The list converts implicitly to a TLinhasRetorno that only borrows it, so Retorno must stay
    // alive and unchanged during the call. Titles go to the receiver that GuardarTitulos supplies.
    return LerRetornoPorTitulo(ACobranca, Retorno, ACobranca.GuardarTitulos());
}

bool TbsBancoSemArquivo::LerRetornoPorTitulo(TbsCobranca&, const TLinhasRetorno&, const TbsReceberTitulo&) const
{
    return false;
}

bool TbsBancoArquivoIndisponivel::GerarRemessa(TbsCobranca&, TStrings&) const
{
    throw Exception(Format("Geração de arquivo remessa não está disponível para o banco %s - %s",
                           CodigoBanco(), GetNomeBanco()));
}

bool TbsBancoArquivoIndisponivel::LerRetornoPorTitulo(TbsCobranca&, const TLinhasRetorno&, const TbsReceberTitulo&) const
{
    throw Exception(Format("Processamento de arquivo retorno não está disponível para o banco %s - %s",
                           CodigoBanco(), GetNomeBanco()));
}

void RegistrarClasseBanco(const std::string& ANomeClasse, TbsFabricaBanco AFabrica)
{
    TRegistro& r = Registro();
    std::lock_guard lock(r.Trava);
    for (const auto& [nome, fabrica] : r.Classes)
        if (nome == ANomeClasse) {
            // Repeating the same name and factory does nothing, so registration may run more than
            // once; only a different factory under a taken name raises.
            if (fabrica == AFabrica) return;
            throw Exception(Format("A classe %s já está registrada", ANomeClasse));
        }
    r.Classes.emplace_back(ANomeClasse, AFabrica);
}

std::string NomeClasseBanco(const std::string& ACodigo)
{
    return "TbsBanco" + AjustarCampo(ACodigo, 3);
}

TbsFabricaBanco ProcurarClasseBanco(const std::string& ANomeClasse)
{
    // Must come before the lock: registration goes through RegistrarClasseBanco, which takes the
    // same non-recursive mutex and would deadlock if it were already held here.
    RegistrarBancos();
    TRegistro& r = Registro();
    std::lock_guard lock(r.Trava);
    for (const auto& [nome, fabrica] : r.Classes)
        if (nome == ANomeClasse) return fabrica;
    return nullptr;
}

std::unique_ptr<TbsClasseBanco> CriarClasseBanco(const std::string& ACodigo)
{
    TbsFabricaBanco fabrica = ProcurarClasseBanco(NomeClasseBanco(ACodigo));
    // The factory runs after the table's lock is released. An unregistered code gives null, which
    // callers must test for.
    return fabrica ? fabrica() : nullptr;
}

std::vector<std::string> ClassesBancoRegistradas()
{
    RegistrarBancos();
    TRegistro& r = Registro();
    std::lock_guard lock(r.Trava);
    std::vector<std::string> nomes;
    for (const auto& entrada : r.Classes) nomes.push_back(entrada.first);
    return nomes;
}

void FalharDespacho(const char* AMensagem, const std::string& ACodigo)
{
    throw Exception(Format(AMensagem, ACodigo));
}

std::string CodigoBancoExibido(const std::string& ACodigoAjustado)
{
    // The comparison is exact, so the code must already be fitted to three digits; "229" is shown
    // as "237" and others pass unchanged.
    return ACodigoAjustado == "229" ? "237" : ACodigoAjustado;
}

TbsValoresBoleto ValoresBoleto(const TbsTitulo& ATitulo)
{
    const TbsContaBancaria& conta = ATitulo.Cedente.ContaBancaria;
    TbsValoresBoleto v;
    // Bank "399" shows the payee code alone; for others, branch "1234" and payee code "56789" give
    // "1234/56789".
    v.AgenciaCodigoCedente = conta.Banco.Codigo == "399"
                                 ? ATitulo.Cedente.CodigoCedente
                                 : conta.CodigoAgencia + "/" + ATitulo.Cedente.CodigoCedente;
    // The check digit is computed only when it is to be printed: "123" with digit "4" becomes
    // "123-4".
    v.NossoNumero = conta.ImprimirDigitoBoleto == 1
                        ? ATitulo.NossoNumero + "-" + ATitulo.CalcularDigitoNossoNumero()
                        : ATitulo.NossoNumero;
    v.Carteira = ATitulo.Carteira;
    // Runs last, so the bank's own formatting starts from the general values set above.
    FormatarValoresBoleto(ATitulo, v);
    return v;
}

void FormatarValoresBoleto(const TbsTitulo& ATitulo, TbsValoresBoleto& AValores)
{
    std::unique_ptr<TbsClasseBanco> banco = CriarClasseBanco(ATitulo.Cedente.ContaBancaria.Banco.Codigo);
    // With no registered class for the bank, AValores stays as the caller filled it.
    if (banco && banco->Publica(opFormatarBoleto)) {
        try {
            banco->FormatarBoleto(ATitulo, AValores.AgenciaCodigoCedente, AValores.NossoNumero,
                                  AValores.Carteira, AValores.EspecieDocumento, AValores.UsoBanco);
        } catch (const rtl::EConvertError& e) {
            // A conversion error alone is handed on together with the title it concerns; other
            // exceptions pass through unchanged.
            FalharCampoNaoNumerico(ATitulo, e);
        }
    }
}
