// Bank 033 (Santander). A nosso número of more than seven characters as
// stored takes the twelve-digit form, otherwise the seven-digit one. Its
// files are not available.
#include "bankslip/bsCob033.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

// Supplies the bank's check digit, free field and slip texts. NossoNumeroLongo picks the form for
// all three, so digit, bar code and slip use the same width: seven characters stay short, eight
// take the long form.
bool NossoNumeroLongo(const TbsTitulo& t)
{
    return Tamanho(NN(t)) > 7;
}

class TbsBanco033 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "033"; }
    std::string GetNomeBanco() const override { return "Santander"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(NN(t), NossoNumeroLongo(t) ? 12 : 7), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        // The short form gets five zeros in front, 5 + 7 = 12, so both forms fill the same twelve
        // positions and the fields behind them do not move.
        std::string nossoNumero = NossoNumeroLongo(t) ? NNCodigoBarras(t, 12) : "00000" + Z(NN(t), 7);
        return "9" + Z(Ced(t), 7) + nossoNumero + CalcularDigitoNossoNumero(t) + "0" + Z(Cart(t), 3);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        // The payee width depends on its own length, not on the nosso número; the free field uses
        // width 7 in either case.
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Ced(t), Tamanho(Ced(t)) > 7 ? 9 : 7);
        ANossoNumero = Z(NN(t), NossoNumeroLongo(t) ? 12 : 7) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco033()
{
    RegistrarClasseBanco<TbsBanco033>();
}
