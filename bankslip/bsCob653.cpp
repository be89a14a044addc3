// Bank 653 (Banco Indusval - Voiter): nosso número and the payee's company
// code at the bank in the free field; remittance and return files of 400
// columns.
#include "bankslip/bsCob653.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsCnab.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

// Produces the digit, free field and slip texts from a title, and passes remittance and return
// files to the same routines as bank 341. The digit is computed from the number alone, and neither
// the free field nor the slip text includes it.
class TbsBanco653 : public TbsClasseBanco {
public:
    std::string CodigoBanco() const override { return "653"; }
    std::string GetNomeBanco() const override { return "Banco Indusval S. A. - Voiter"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo10(Z(NN(t), 8));
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        // The fixed "30000" and "0000" surround the number and the company code, giving 5 + 8 + 8
        // + 4 = 25 positions. Branch and account do not appear.
        return "30000" + NNCodigoBarras(t, 8) + Z(Emp(t), 8) + "0000";
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "/" + Z(Ced(t), 9) + "-" + DCed(t);
        ANossoNumero = Z(NN(t), 8);
        ACarteira = Z(Cart(t), 3);
        AEspecieDocumento = "DM";
        AUsoBanco = UsoBancoAparado(t);
    }

    bool GerarRemessa(TbsCobranca& ACobranca, rtl::TStrings& Remessa) const override
    {
        return GerarRemessaCnab400Itau(*this, ACobranca, Remessa);
    }
    bool LerRetornoPorTitulo(TbsCobranca& ACobranca, const TLinhasRetorno& Retorno,
                             const TbsReceberTitulo& ATitulo) const override
    {
        // The caller's ATitulo is handed on, and the shared reader's result is returned unchanged.
        return LerRetornoCnab400Itau(*this, ACobranca, Retorno, ATitulo);
    }
};

}  // namespace

void RegistrarTbsBanco653()
{
    RegistrarClasseBanco<TbsBanco653>();
}
