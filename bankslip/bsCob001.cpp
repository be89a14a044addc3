// Bank 001 (Banco do Brasil). A seven-character agreement code switches the
// nosso número to 17 digits, in the check digit and in the free field. Its
// files are not available.
#include "bankslip/bsCob001.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

// Supplies the bank's code, check digit, free field and slip texts, and registers the class that
// holds them. Convenio7 is the one switch between the two nosso número forms, and the digit, the
// bar code and the slip all ask it, so they agree on the width. Only a length of exactly seven
// selects 17 digits; six or eight gives 11.
bool Convenio7(const TbsTitulo& t)
{
    return Tamanho(Conv(t)) == 7;
}

class TbsBanco001 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "001"; }
    std::string GetNomeBanco() const override { return "Banco do Brasil SA"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(NN(t), Convenio7(t) ? 17 : 11), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        // Both forms fill 25 positions: 6 + 17 + 2 here, and 11 + 4 + 8 + 2 below, where branch
        // and payee code take the room.
        if (Convenio7(t)) return "000000" + NNCodigoBarras(t, 17) + Z(Cart(t), 2);
        return NNCodigoBarras(t, 11) + Z(Ag(t), 4) + Z(Ced(t), 8) + Z(Cart(t), 2);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "-" + DAg(t) + "/" + Z(Ced(t), 8) + "-" + DCed(t);
        ANossoNumero = Z(NN(t), Convenio7(t) ? 17 : 11);
        if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
            ANossoNumero += "-" + t.CalcularDigitoNossoNumero();
        ACarteira = Z(Cart(t), 2);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco001()
{
    RegistrarClasseBanco<TbsBanco001>();
}
