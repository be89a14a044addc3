// TBoleto021, the slip layout of bank 021: the general design without name
// boxes, with the bank's logo in every part and the ASBACE key printed under
// shortened instruction memos.
#include "bankslip/bsBoleto.h"

#include "bankslip/bsBoletoDesenho.h"

using namespace bsDesenho;

TBoleto021::TBoleto021()
{
    RemoverLogos(*this);
    for (const char* nome : {"txtNomeBancoEntrega", "txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"})
        Remover(*this, nome);
    bsDesenho::Logo(*QRBandComprovanteEntrega, "imgNomeBancoEntregaBanestes", "021", {2, 3, 136, 32});
    bsDesenho::Logo(*QRSubDetail1, "imgNomeBancoBanestes1", "021", {2, 2, 131, 32});
    bsDesenho::Logo(*QRFichaRegistro, "imgNomeBancoBanestes2", "021", {1, 0, 132, 28});
    bsDesenho::Logo(*bandDetalhe, "imgNomeBancoBanestes3", "021", {4, 5, 128, 26});
    bsDesenho::Imagem(*bandDetalhe, "imgNomebancoFibra2", {1, 2, 134, 32});  // empty: prints nothing

    bsDesenho::Rotulo(*QRSubDetail1, "txtChaveASBACE1", {5, 240, 504, 12}, 6, "CHAVE ASBACE", Esq, true);
    bsDesenho::Rotulo(*QRFichaRegistro, "txtChaveASBACE2", {5, 236, 504, 12}, 6, "CHAVE ASBACE", Esq, true);
    bsDesenho::Rotulo(*bandDetalhe, "txtChaveASBACE3", {5, 239, 504, 12}, 6, "CHAVE ASBACE", Esq, true);
    Mover(*this, "txtInstrucoes", {7, 144, 502, 96});
    Mover(*this, "txtInstrucoes2", {8, 140, 502, 96});
    Mover(*this, "txtInstrucoes3", {8, 145, 502, 95});

    Mover(*this, "txtCodigoBanco", {135, 6, 84, 30});
    Mover(*this, "lblLocalPagamento", {2, 37, 510, 20});
}
