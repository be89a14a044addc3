// The remittance and return files of the banks that have them: the 400-column
// layout shared by banks 341 and 653, and the 240- and 400-column layouts of
// bank 104. The bank classes (bsCob341, bsCob653, bsCob104) publish these as
// their GerarRemessa and LerRetorno; the batch's driver reaches them through
// the registry.
#pragma once

#include "bankslip/bsArquivoRemessa.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/Strings.h"

class TbsClasseBanco;

// Banks 341 and 653, 400 columns; ABanco gives the bank's own code and name
// for the checks and messages.
bool GerarRemessaCnab400Itau(const TbsClasseBanco& ABanco, TbsCobranca& ACobranca, rtl::TStrings& ARemessa);
bool LerRetornoCnab400Itau(const TbsClasseBanco& ABanco, TbsCobranca& ACobranca, const rtl::TStrings& ARetorno);

// Each reader also reads title by title, handing each title to ATitulo as
// soon as it is complete instead of keeping it in the batch's list (which it
// empties); the forms without ATitulo keep the titles there.
bool LerRetornoCnab400Itau(const TbsClasseBanco& ABanco, TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno,
                           const TbsReceberTitulo& ATitulo);

// Bank 104: the remittance by the batch's LayoutArquivo (false for laOutro),
// the return by the length of its first line.
bool GerarRemessaCaixa(TbsCobranca& ACobranca, rtl::TStrings& ARemessa);
bool LerRetornoCaixa(TbsCobranca& ACobranca, const rtl::TStrings& ARetorno);
bool LerRetornoCaixa(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo);

// The layouts of bank 104 one by one.
bool GerarRemessaCaixa240(TbsCobranca& ACobranca, rtl::TStrings& ARemessa);
bool LerRetornoCaixa240(TbsCobranca& ACobranca, const rtl::TStrings& ARetorno);
bool LerRetornoCaixa240(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo);
bool GerarRemessaCaixa400(TbsCobranca& ACobranca, rtl::TStrings& ARemessa);
bool LerRetornoCaixa400(TbsCobranca& ACobranca, const rtl::TStrings& ARetorno);
bool LerRetornoCaixa400(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo);
// The header of a return of bank 104 in one of its layouts: empties the
// batch's titles; a first line that is not ATamanho characters long sets
// LayoutArquivo to laOutro and raises "Tamanho de registro diferente de %d
// bytes. Tamanho = %d bytes"; otherwise LayoutArquivo becomes ALayout.
TLinhaRetorno HeaderRetornoCaixa(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, int ATamanho,
                                 TLayoutArquivo ALayout);
