// Bank 457 (UY3): the check digit and free field of bank 237 without a
// correspondent. It writes no files.
#include "bankslip/bsCob457.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"
#include "bankslip/bsCob237.h"

using namespace bsRegra;

namespace {

// Adds a bank code, a name and slip texts to the rules of TbsRegrasBanco237, which provides the
// digit and free field; edits to that base therefore change this bank too.
class TbsBanco457 : public TbsRegrasBanco237 {
public:
    std::string CodigoBanco() const override { return "457"; }
    std::string GetNomeBanco() const override { return "UY3"; }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        // The payee width comes from LarguraCedente and can depend on the title. DAg and DCed are
        // joined as they come, so an empty one leaves its hyphen in place.
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "-" + DAg(t) + "/" + Z(Ced(t), LarguraCedente(t)) + "-" + DCed(t);
        ANossoNumero = Z(Cart(t), 2) + "/" + Z(NN(t), 11) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 2);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBanco(t);
    }
};

}  // namespace

void RegistrarTbsBanco457()
{
    RegistrarClasseBanco<TbsBanco457>();
}
