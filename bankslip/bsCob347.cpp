// Bank 347 (Sudameris): a Modulo10 digit over nosso número, branch and payee
// code joins branch and payee code in the free field and on the slip; the
// slip shows the document kind as a two-digit code. Its files are not
// available.
#include "bankslip/bsCob347.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsRegrasBanco.h"

using namespace bsRegra;

namespace {

std::string DigitoAgenciaCedente(const TbsTitulo& t)
{
    return Modulo10(Z(NN(t), 13) + Z(Ag(t), 4) + Z(Ced(t), 7));
}

std::string CodigoEspecie(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edNotaSeguro: return "03";
    case edRecibo: return "05";
    default: return "";
    }
}

class TbsBanco347 : public TbsBancoArquivoIndisponivel {
public:
    std::string CodigoBanco() const override { return "347"; }
    std::string GetNomeBanco() const override { return "SUDAMERIS"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(Cart(t), 2) + Z(NN(t), 6), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        return Z(Ag(t), 4) + Z(Ced(t), 7) + DigitoAgenciaCedente(t) + NNCodigoBarras(t, 13);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente = Z(Ag(t), 4) + "." + Z(Ced(t), 7) + "." + DigitoAgenciaCedente(t);
        ANossoNumero = Z(NN(t), 13);
        ACarteira = EspDir(Cart(t), 2);
        AEspecieDocumento = CodigoEspecie(t.EspecieDocumento);
        AUsoBanco = UsoBancoAparado(t);
    }
};

}  // namespace

void RegistrarTbsBanco347()
{
    RegistrarClasseBanco<TbsBanco347>();
}
