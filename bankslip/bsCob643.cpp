// Bank 643 (Banco Pine): the check digit and free field of bank 707; the slip
// shows the nosso número with its digit and no hyphen. Its files are not
// available.
#include "bankslip/bsCob643.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"
#include "bankslip/bsCob707.h"

using namespace bsRegra;

namespace {

class TbsBanco643 : public TbsRegrasBanco707<TbsBancoArquivoIndisponivel> {
public:
    std::string CodigoBanco() const override { return "643"; }
    std::string GetNomeBanco() const override { return "Banco Pine S/A"; }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Ced(t), 7);
        ANossoNumero = Z(Ag(t), 4) + "/" + Z(Cart(t), 3) + "/" + Z(NN(t), 10) + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBanco(t);
    }
};

}  // namespace

void RegistrarTbsBanco643()
{
    RegistrarClasseBanco<TbsBanco643>();
}
