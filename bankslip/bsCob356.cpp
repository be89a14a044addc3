// Bank 356 (Banco Real ABN AMRO): the check digit of bank 275; the free field
// carries its own Modulo10 digit of nosso número, branch and account. Its
// files are not available.
#include "bankslip/bsCob356.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsCob275.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

class TbsBanco356 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "356"; }
    std::string GetNomeBanco() const override { return "Banco Real ABN AMRO"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return DigitoNossoNumeroAgenciaConta(t);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        std::string digito = Modulo10(Z(NN(t), 13) + Z(Ag(t), 4) + Z(Conta(t), 7));
        return Z(Ag(t), 4) + Z(Conta(t), 7) + digito + NNCodigoBarras(t, 13);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        std::string digito = Modulo10(Z(NN(t), 7) + Z(Ag(t), 4) + Z(Conta(t), 7));
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Conta(t), 7) + "-" + digito;
        ANossoNumero = Z(NN(t), 7);
        ACarteira = Z(Cart(t), 2);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco356()
{
    RegistrarClasseBanco<TbsBanco356>();
}
