// Bank 004 (Banco do Nordeste): a seven-digit nosso número with a Modulo11
// digit, placed after branch and account in the free field. Its files are not
// available.
#include "bankslip/bsCob004.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

class TbsBanco004 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "004"; }
    std::string GetNomeBanco() const override { return "BANCO DO NORDESTE"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(NN(t), 7), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return Z(Ag(t), 4) + Z(Conta(t), 7) + Z(DConta(t), 1) + NNCodigoBarras(t, 7) +
               Z(CalcularDigitoNossoNumero(t), 1) + Z(Cart(t), 2) + "000";
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "-" + DAg(t) + "/" + Z(Ced(t), 7) + "-" + DCed(t);
        ANossoNumero = Z(NN(t), 7) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 2);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco004()
{
    RegistrarClasseBanco<TbsBanco004>();
}
