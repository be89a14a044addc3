// Bank 479 (Bank Boston): payee code and a fourteen-digit nosso número in the
// free field, the check digit over its last eight digits. Its files are not
// available.
#include "bankslip/bsCob479.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

class TbsBanco479 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "479"; }
    std::string GetNomeBanco() const override { return "Bank Boston"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(NN(t), 8), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return Z(Ced(t), 9) + NNCodigoBarras(t, 14) + CalcularDigitoNossoNumero(t) + "8";
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Ag(t) + "/" + Ced(t);
        ANossoNumero = Esp(NN(t), 14) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = EspDir(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco479()
{
    RegistrarClasseBanco<TbsBanco479>();
}
