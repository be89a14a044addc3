// Bank 329 (QI SCD): the check digit and free field of bank 237 without a
// correspondent. It writes no files.
#include "bankslip/bsCob329.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"
#include "bankslip/bsCob237.h"

#include "platform/rtl/Text.h"

using namespace bsRegra;

namespace {

// Supplies a bank code, a name and slip texts, and inherits the digit and free field from
// TbsRegrasBanco237, so a change to that base reaches this bank as well.
class TbsBanco329 : public TbsRegrasBanco237 {
public:
    std::string CodigoBanco() const override { return "329"; }
    std::string GetNomeBanco() const override { return "QI SCD"; }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Ced(t), LarguraCedente(t)) + "-" + DCed(t);
        // Copy counts from 1 and keeps the first eleven characters before Z fits them:
        // "1234567890123" is shown as "12345678901".
        ANossoNumero = Z(rtl::Copy(NN(t), 1, 11), 11) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        // The helper receives the output string itself, unlike the assignments above.
        UsoBanco7SePreenchido(t, AUsoBanco);
    }
};

}  // namespace

void RegistrarTbsBanco329()
{
    RegistrarClasseBanco<TbsBanco329>();
}
