// Bank 748 (Sicredi): branch, service post and payee code (the account when
// the payee code is all zeros) in the check digit and the free field, which
// ends with its own Modulo11 digit. It writes no files.
#include "bankslip/bsCob748.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Text.h"

using namespace bsRegra;

namespace {

// The payee code fitted to 5, or the account when the code is all zeros.
std::string CedenteOuConta(const TbsTitulo& t)
{
    std::string cedente = Z(Ced(t), 5);
    return cedente == "00000" ? Z(Conta(t), 5) : cedente;
}

class TbsBanco748 : public TbsBancoSemArquivo {
public:
    std::string CodigoBanco() const override { return "748"; }
    std::string GetNomeBanco() const override { return "SICREDI"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(Ag(t), 4) + Z(Posto(t), 2) + CedenteOuConta(t) + Z(NN(t), 8), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        std::string tipo = t.CobrancaRegistrada == 1 ? "1" : "3";
        std::string base = tipo + Z(Cart(t), 1) + Z(NNCodigoBarras(t, 8) + CalcularDigitoNossoNumero(t), 9) + Z(Ag(t), 4) +
                           Z(Posto(t), 2) + CedenteOuConta(t) + "10";
        return base + Modulo11(base, 9);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "." + Posto(t) + "." + Z(Ced(t), 5);
        ANossoNumero = Z(rtl::Copy(NN(t), 1, 2), 2) + "/" + Z(rtl::Copy(NN(t), 3, 6), 6) + "-" +
                       t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        UsoBanco7SePreenchido(t, AUsoBanco);
    }
};

}  // namespace

void RegistrarTbsBanco748()
{
    RegistrarClasseBanco<TbsBanco748>();
}
