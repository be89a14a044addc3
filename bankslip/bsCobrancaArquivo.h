// The collection batch's file driver: which bank class writes a remittance
// or reads a return, the file input and output around it, and the plain-text
// report of a batch and its titles. The batch's own operations GerarRemessa,
// LerRetorno and GerarRelatorio (bsCobranca.h) are defined here.
#pragma once

#include "bankslip/bsArquivoRemessa.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/Strings.h"

#include <string>

// The lines of the return file ANomeArquivo, read from the file as the
// readers ask for them (TLinhasRetorno::Arquivo), as TbsCobranca::LerRetorno
// reads them: raises "O arquivo %s não foi localizado" when there is no such
// file.
TLinhasRetorno LinhasArquivoRetorno(const std::string& ANomeArquivo);

// TbsCobranca::LerRetorno on lines already read: tells the layout by the
// first line, sets LayoutArquivo and TipoMovimento and hands the lines to
// the bank class it names; false when there are fewer than three lines or
// the bank reads no return files.
bool LerRetornoCobranca(TbsCobranca& ACobranca, const rtl::TStrings& ARetorno);
// The same title by title: each title goes to ATitulo as soon as it is
// complete and the batch's list stays empty. A file refused part-way has
// handed over the titles before the fault, so a caller that must not act on
// a damaged file reads it once with a receiver that does nothing first.
bool LerRetornoCobranca(TbsCobranca& ACobranca, const TLinhasRetorno& ARetorno, const TbsReceberTitulo& ATitulo);
