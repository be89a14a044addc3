// Bank 224 (Banco Fibra): the check digit and free field of bank 707 with its
// own slip display. It writes no files.
#include "bankslip/bsCob224.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"
#include "bankslip/bsCob707.h"

using namespace bsRegra;

namespace {

class TbsBanco224 : public TbsRegrasBanco707<TbsBancoSemArquivo> {
public:
    std::string CodigoBanco() const override { return "224"; }
    std::string GetNomeBanco() const override { return "BANCO FIBRA"; }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Ced(t), 9) + DCed(t);
        ANossoNumero = Z(Ag(t), 4) + "/" + Z(Cart(t), 3) + "/" + Z(NN(t), 10) + "-" +
                       t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBanco(t);
    }
};

}  // namespace

void RegistrarTbsBanco224()
{
    RegistrarClasseBanco<TbsBanco224>();
}
