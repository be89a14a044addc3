// Bank 604 (Banco Industrial do Brasil): the check digit and free field of
// bank 707 with its own slip display. Its files are not available.
#include "bankslip/bsCob604.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"
#include "bankslip/bsCob707.h"

using namespace bsRegra;

namespace {

class TbsBanco604 : public TbsRegrasBanco707<TbsBancoArquivoIndisponivel> {
public:
    std::string CodigoBanco() const override { return "604"; }
    std::string GetNomeBanco() const override { return "BANCO INDUSTRIAL DO BRASIL"; }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + Z(DAg(t), 1) + "/" + Z(Ced(t), 8) + Z(DCed(t), 1);
        ANossoNumero = Z(Ag(t), 4) + Z(DAg(t), 1) + "/" + Z(Cart(t), 3) + "/" + Z(NN(t), 10) + "-" +
                       t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco604()
{
    RegistrarClasseBanco<TbsBanco604>();
}
