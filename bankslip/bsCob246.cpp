// Bank 246 (ABC do Brasil): the check digit and free field of bank 707, its
// own slip display (also used by bank 212). Its files are not available.
#include "bankslip/bsCob246.h"

#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

void TbsBanco246::FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                                 std::string& ANossoNumero, std::string& ACarteira,
                                 std::string& AEspecieDocumento, std::string& AUsoBanco) const
{
    AAgenciaCodigoCedente = Z(Ag(t), 5) + "/" + Z(Ced(t), 8) + DCed(t);
    ANossoNumero = Z(Ag(t), 4) + Z(DAg(t), 1) + "/" + Z(Cart(t), 3) + "/" + Z(NN(t), 10) + "-" +
                   t.CalcularDigitoNossoNumero();
    ACarteira = Z(Cart(t), 3);
    AEspecieDocumento = "DM";
    AUsoBanco = UsoBancoAparado(t);
}

void RegistrarTbsBanco246()
{
    RegistrarClasseBanco<TbsBanco246>();
}
