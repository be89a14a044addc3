// The collection batch's file driver: which bank class writes a remittance
// or reads a return, the file input and output around it, and the plain-text
// report of a batch and its titles.
#pragma once

#include "bankslip/bsCobranca.h"
#include "platform/rtl/Strings.h"

#include <memory>

// Writes the remittance of the batch to its NomeArquivo through the bank
// class of the first title; false when that bank produces none (no file is
// written then, nor when the bank fails).
bool GerarRemessaCobranca(TbsCobranca& ACobranca);
// Reads the return file NomeArquivo into the batch's titles through the bank
// class that its first line names; false when the file has fewer than three
// lines or the bank reads no return.
bool LerRetornoCobranca(TbsCobranca& ACobranca);
// The same on lines already read: tells the layout by the first line, sets
// LayoutArquivo and TipoMovimento and hands the lines to the bank class.
bool LerRetornoCobranca(TbsCobranca& ACobranca, const rtl::TStrings& ARetorno);
// The report of the batch and its titles, one item per line (the caller owns
// the list).
std::unique_ptr<rtl::TStringList> GerarRelatorioCobranca(const TbsCobranca& ACobranca);
