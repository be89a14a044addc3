// Bank 399 (HSBC): registered titles carry nosso número, branch and account
// (with a special form for correspondent 637); unregistered ones the payee
// code, nosso número and the Julian date. Its files are not available.
#include "bankslip/bsCob399.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Text.h"

using namespace bsRegra;

namespace {

// Account and account digit in the registered free field.
std::string ContaCampoLivre(const TbsTitulo& t)
{
    if (Corresp(t) != "637") return Z(Conta(t), 5) + Z(DConta(t), 2);
    if (Tamanho(DConta(t)) == 1) return Z(Conta(t), 6) + DConta(t);
    return Z(Conta(t), 5) + DConta(t);
}

// Account and account digit as the slip shows them.
std::string ContaExibida(const TbsTitulo& t)
{
    if (Corresp(t) == "637" && Tamanho(DConta(t)) == 1) return Z(Conta(t), 6) + "-" + DConta(t);
    return Z(Conta(t), 5) + "-" + Z(DConta(t), 2);
}

class TbsBanco399 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "399"; }
    std::string GetNomeBanco() const override { return "HSBC"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        if (t.CobrancaRegistrada != 0) return Modulo11(Z(NN(t), 10), 7);
        return Modulo11(NN(t), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        if (t.CobrancaRegistrada != 0)
            return NNCodigoBarras(t, 10) + Modulo11(Z(NN(t), 10), 7) + Z(Ag(t), 4) + ContaCampoLivre(t) + "001";
        // The free field holds the number without its last three characters.
        NNCodigoBarras(t, 16);
        std::string semFinal = rtl::Copy(NN(t), 1, Tamanho(NN(t)) - 3);
        return Z(Ced(t), 7) + Z(semFinal, 13) + Z(t.DataJuliana, 4) + "2";
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& /*ACarteira: the caller's*/,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AEspecieDocumento.clear();
        if (t.CobrancaRegistrada != 1) return;
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + ContaExibida(t);
        ANossoNumero = Z(NN(t), 10) + "-" + t.CalcularDigitoNossoNumero();
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco399()
{
    RegistrarClasseBanco<TbsBanco399>();
}
