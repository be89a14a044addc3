// The collection batch's file driver: which bank class writes a remittance
// or reads a return, the file input and output around it, and the plain-text
// report of a batch and its titles. The batch's own operations GerarRemessa,
// LerRetorno and GerarRelatorio (bsCobranca.h) are defined here.
#pragma once

#include "bankslip/bsCobranca.h"
#include "platform/rtl/Strings.h"

// TbsCobranca::LerRetorno on lines already read: tells the layout by the
// first line, sets LayoutArquivo and TipoMovimento and hands the lines to
// the bank class it names; false when there are fewer than three lines or
// the bank reads no return files.
bool LerRetornoCobranca(TbsCobranca& ACobranca, const rtl::TStrings& ARetorno);
