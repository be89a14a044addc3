// Bank 104 (Caixa Econômica Federal): a seventeen-digit nosso número split
// around the payee code in the free field; document kinds shown by their
// codes; remittance and return files of 240 and 400 columns.
#include "bankslip/bsCob104.h"

#include "bankslip/bsBancos.h"
#include "bankslip/bsCnab.h"
#include "bankslip/bsRegrasBanco.h"

#include "platform/rtl/Text.h"

using namespace bsRegra;

namespace {

// Supplies the bank's check digit, free field and slip texts, and passes file work to
// GerarRemessaCaixa and LerRetornoCaixa. The letter codes returned here are for the printed slip,
// where FormatarBoleto is their one user; a kind without a case prints as an empty text. The payee
// setting Cedente7posicoes shapes both the free field and the slip, so the two must be changed
// together.
std::string CodigoEspecie(TEspecieDocumento especie)
{
    switch (especie) {
    case edApoliceSeguro: return "AP";
    case edCheque: return "CH";
    case edDuplicataMercantil: return "DM";
    case edDuplicataMercantialIndicacao: return "DMI";
    case edDuplicataRural: return "DR";
    case edDuplicataServico: return "DS";
    case edDuplicataServicoIndicacao: return "DSI";
    case edFatura: return "FAT";
    case edLetraCambio: return "LC";
    case edMensalidadeEscolar: return "ME";
    case edNotaCreditoComercial: return "NCC";
    case edNotaCreditoExportacao: return "NCE";
    case edNotaCreditoIndustrial: return "NCI";
    case edNotaCreditoRural: return "NCR";
    case edNotaDebito: return "ND";
    case edNotaPromissoria: return "NP";
    case edNotaPromissoriaRural: return "NPR";
    case edNotaSeguro: return "NS";
    case edParcelaConsorcio: return "PC";
    case edRecibo: return "RC";
    case edTriplicataMercantil: return "TM";
    case edTriplicataServico: return "TS";
    default: return "";
    }
}

class TbsBanco104 : public TbsClasseBanco {
public:
    std::string CodigoBanco() const override { return "104"; }
    std::string GetNomeBanco() const override { return "Caixa Econ. Federal"; }

    std::string CalcularDigitoNossoNumero(const TbsTitulo& t) const override
    {
        return Modulo11(Z(NN(t), 17), 9);
    }

    std::string GetCampoLivreCodigoBarra(const TbsTitulo& t) const override
    {
        std::string n = NNCodigoBarras(t, 17);
        // Either way the payee part has seven positions: the code alone, or six of the code plus
        // its check digit. This keeps the later parts in place.
        std::string cedente = t.Cedente.Cedente7posicoes ? Z(Ced(t), 7) : Z(Ced(t), 6) + Z(DCed(t), 1);
        // Takes the nosso número apart by 1-based positions. With n = "12345678901234567" the
        // pieces are "345", "1", "678", "2" and "901234567": the first two digits end up as
        // separators between the groups, and all 17 are used once.
        std::string base = cedente + rtl::Copy(n, 3, 3) + rtl::Copy(n, 1, 1) + rtl::Copy(n, 6, 3) +
                           rtl::Copy(n, 2, 1) + rtl::Copy(n, 9, 9);
        // The digit covers the 7 + 17 = 24 positions before it and must be computed last, over the
        // finished order.
        return base + Modulo11(base, 9);
    }

    void FormatarBoleto(const TbsTitulo& t, std::string& AAgenciaCodigoCedente,
                        std::string& ANossoNumero, std::string& ACarteira,
                        std::string& AEspecieDocumento, std::string& AUsoBanco) const override
    {
        AAgenciaCodigoCedente =
            Z(Ag(t), 4) + "/" + Z(Ced(t), t.Cedente.Cedente7posicoes ? 7 : 6) + "-" + DCed(t);
        ANossoNumero = Z(NN(t), 17) + "-" + t.CalcularDigitoNossoNumero();
        ACarteira = EspDir(Cart(t), 2);
        AEspecieDocumento = CodigoEspecie(t.EspecieDocumento);
        AUsoBanco = UsoBancoAparado(t);
    }

    bool GerarRemessa(TbsCobranca& ACobranca, rtl::TStrings& Remessa) const override
    {
        return GerarRemessaCaixa(ACobranca, Remessa);
    }
    bool LerRetornoPorTitulo(TbsCobranca& ACobranca, const TLinhasRetorno& Retorno,
                             const TbsReceberTitulo& ATitulo) const override
    {
        return LerRetornoCaixa(ACobranca, Retorno, ATitulo);
    }
};

}  // namespace

void RegistrarTbsBanco104()
{
    RegistrarClasseBanco<TbsBanco104>();
}
