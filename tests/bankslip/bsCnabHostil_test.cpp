// Return files a bank, a transfer or a disk could damage, and remittance
// values the bank would read as other values: each must be refused with a
// message that says where, and nothing may be handed out or written as if
// whole. Also the nosso número that does not fit the bar code of the banks
// with remittance files.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCnab.h"
#include "bankslip/bsCobrancaArquivo.h"
#include "bsCnabTestes.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

using namespace rtl;

namespace {

// The line with ACaractere inserted before the column (from 1).
std::string Inserir(const std::string& linha, int coluna, char caractere = '0')
{
    // Columns count from 1 and substr from 0, so coluna - 1 characters stay in front.
    // Inserir(linha, 100) keeps columns 1 to 99, puts the new character at 100 and moves the old
    // column 100 to 101, so a record of 400 becomes one of 401 with its later fields shifted by
    // one. A column more than one past the end makes substr throw std::out_of_range.
    return linha.substr(0, static_cast<std::size_t>(coluna - 1)) + caractere +
           linha.substr(static_cast<std::size_t>(coluna - 1));
}

// The line without the character at the column (from 1).
std::string Remover(const std::string& linha, int coluna)
{
    // The first part ends at column coluna - 1 and the second starts at index coluna, which is
    // column coluna + 1, so just one character falls out. Remover(linha, 100) on 400 characters
    // joins columns 1 to 99 to 101 to 400 and gives 399. The column must exist in the line: beyond
    // the end, the second substr throws.
    return linha.substr(0, static_cast<std::size_t>(coluna - 1)) + linha.substr(static_cast<std::size_t>(coluna));
}

// Selects the function a row is read with: lrDriver goes through LerRetornoCobranca, lr341Direto
// and lr240Direto call the reader of one layout without it. The rows whose header has the wrong
// length use the direct readers.
enum TLeitor { lrDriver, lr341Direto, lr240Direto };

// One row of the two damage tables, used by the test of damaged records and the test of joined or
// shortened files. The members are filled by position in the tables, so their order here must stay
// as it is.
struct TRetornoHostil {
    // Printed when a check fails, since the loops run many rows through the same two expectations.
    const char* Caso;
    TLeitor Leitor;
    // The file, one string per record. The first test loads it with Preencher and the second with
    // PreencherComoEstao, where the numbering in the strings is itself under test.
    std::vector<std::string> Linhas;
    // The whole text expected, compared for equality, with the line and, for a field, its first
    // column, both counted from 1.
    std::string Mensagem;
    int TitulosLidos;  // titles kept from the records before the fault
};

// The damage here lies within a record or in the end of the file being absent. Each row has one
// defect, so the message can be tied to it.
TEST(RetornoHostil, EveryDamageIsRefusedWithItsPlace)
{
    // Fifteen characters, the width of the 240-column amount at columns 82 to 96. The count
    // constructor is needed because a literal would end at its first NUL. The 341 row uses
    // nuls.substr(2), which leaves 11 NULs and "56", the 13 characters of its field at 153.
    const std::string nuls = std::string(13, '\0') + "56";
    std::string nulsVisiveis;  // as the message shows them
    // The doubled backslash gives four visible characters for one NUL. That is why the 341 row
    // cuts 8 characters from this text where it cuts 2 from nuls: two NULs fewer are 2 x 4
    // characters fewer.
    for (int i = 0; i < 13; ++i) nulsVisiveis += "\\x00";
    nulsVisiveis += "56";
    // TRegistroTeste(n).Em(1, record).Em(column, text) lays a sound record down and then writes
    // over part of it, so the length stays right and the content alone is bad. The blanks go on
    // the last character of a field: the amount at 153 is 13 wide and ends at 165, the fee at 176
    // ends at 188, the 240-column amount at 82 is 15 wide and ends at 96. In 240 columns a title
    // is T with its U: a bad amount in U expects 0 titles, while a record of unknown letter after
    // T expects that T to be kept.
    const std::vector<TRetornoHostil> casos = {
        // 341/653, 400 columns
        {"341 header of 401", lr341Direto, {HeaderRetorno341() + " ", DetalheRetorno341(), Trailer400()},
         "Linha 1 do arquivo retorno: registro com 401 caracteres, esperados 400", 0},
        {"341 detail of 401, blank credit date", lrDriver,
         {HeaderRetorno341(), Inserir(DetalheRetorno341("06", "01", "      "), 100), Trailer400()},
         "Linha 2 do arquivo retorno: registro com 401 caracteres, esperados 400", 0},
        {"341 detail of 399 after a good one", lrDriver,
         {HeaderRetorno341(), DetalheRetorno341(), Remover(DetalheRetorno341(), 100), Trailer400()},
         "Linha 3 do arquivo retorno: registro com 399 caracteres, esperados 400", 1},
        {"341 trailer of 401", lrDriver, {HeaderRetorno341(), DetalheRetorno341(), Trailer400() + " "},
         "Linha 3 do arquivo retorno: registro com 401 caracteres, esperados 400", 0},
        {"341 cut before the trailer", lrDriver, {HeaderRetorno341(), DetalheRetorno341(), DetalheRetorno341("02")},
         "Arquivo retorno incompleto: falta o registro trailer", 0},
        {"341 header only", lr341Direto, {HeaderRetorno341()}, "Arquivo retorno incompleto: falta o registro trailer",
         0},
        {"341 NULs in an amount", lrDriver,
         {HeaderRetorno341(), TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(153, nuls.substr(2)), Trailer400()},
         "Linha 2, coluna 153 do arquivo retorno, campo ValorDocumento: '" + nulsVisiveis.substr(8) + "' não é um número", 0},
        // 104, 400 columns
        {"104/400 detail of 401", lrDriver, {Header400(), Inserir(Detalhe400(), 200), Trailer400()},
         "Linha 2 do arquivo retorno: registro com 401 caracteres, esperados 400", 0},
        {"104/400 cut before the trailer", lrDriver, {Header400(), Detalhe400(), Detalhe400()},
         "Arquivo retorno incompleto: falta o registro trailer", 0},
        // 104, 240 columns
        {"240 header of 241", lr240Direto,
         {Header240() + " ", Lote240(), SegmentoT(), SegmentoU(), TrailerLote240(), TrailerArquivo240()},
         "Tamanho de registro diferente de 240 bytes. Tamanho = 241 bytes", 0},
        {"240 batch header of 239", lrDriver,
         {Header240(), Remover(Lote240(), 200), SegmentoT(), SegmentoU(), TrailerLote240(), TrailerArquivo240()},
         "Linha 2 do arquivo retorno: registro com 239 caracteres, esperados 240", 0},
        {"240 T of 241", lrDriver,
         {Header240(), Lote240(), Inserir(SegmentoT(), 140, '9'), SegmentoU(), TrailerLote240(), TrailerArquivo240()},
         "Linha 3 do arquivo retorno: registro com 241 caracteres, esperados 240", 0},
        {"240 U of 239", lrDriver,
         {Header240(), Lote240(), SegmentoT(), SegmentoU(), SegmentoT(), Remover(SegmentoU(), 20), TrailerLote240(),
          TrailerArquivo240()},
         "Linha 6 do arquivo retorno: registro com 239 caracteres, esperados 240", 1},
        {"240 without the file trailer", lrDriver,
         {Header240(), Lote240(), SegmentoT(), SegmentoU(), TrailerLote240()},
         "Arquivo retorno incompleto: falta o registro trailer", 0},
        {"240 without either trailer", lrDriver, {Header240(), Lote240(), SegmentoT(), SegmentoU()},
         "Arquivo retorno incompleto: falta o registro trailer", 0},
        {"240 trailers swapped", lrDriver,
         {Header240(), Lote240(), SegmentoT(), SegmentoU(), TrailerArquivo240(), TrailerLote240()},
         "Arquivo retorno incompleto: falta o registro trailer", 0},
        {"240 file trailer of 241", lrDriver,
         {Header240(), Lote240(), SegmentoT(), SegmentoU(), TrailerLote240(), TrailerArquivo240() + "0"},
         "Linha 6 do arquivo retorno: registro com 241 caracteres, esperados 240", 0},
        {"240 NULs in an amount", lrDriver,
         {Header240(), Lote240(), TRegistroTeste(240).Em(1, SegmentoT()).Em(82, nuls), SegmentoU(), TrailerLote240(),
          TrailerArquivo240()},
         "Linha 3, coluna 82 do arquivo retorno, campo ValorDocumento: '" + nulsVisiveis + "' não é um número", 0},
        // A blank inside a number field is refused, not read as another
        // number; a record of no kind of the layout is refused, not passed over.
        {"341 blank at the end of an amount", lrDriver,
         {HeaderRetorno341(), TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(165, " "), Trailer400()},
         "Linha 2, coluna 153 do arquivo retorno, campo ValorDocumento: '000000012345 ' não é um número", 0},
        {"341 blank at the end of the fee", lrDriver,
         {HeaderRetorno341(), DetalheRetorno341(), TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(188, " "),
          Trailer400()},
         "Linha 3, coluna 176 do arquivo retorno, campo ValorDespesaCobranca: '000000000025 ' não é um número", 1},
        {"341 blank in the occurrence", lrDriver, {HeaderRetorno341(), DetalheRetorno341("2 "), Trailer400()},
         "Linha 2, coluna 109 do arquivo retorno, campo TipoOcorrencia: '2 ' não é um número", 0},
        {"341 blank record type", lrDriver,
         {HeaderRetorno341(), DetalheRetorno341(), TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(1, " "),
          Trailer400()},
         "Linha 3 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 1},
        {"341 letter as record type", lrDriver,
         {HeaderRetorno341(), TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(1, "A"), Trailer400()},
         "Linha 2 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 0},
        {"653 blank at the end of an amount", lrDriver,
         {HeaderRetorno341("653"), TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(292, " "), Trailer400()},
         "Linha 2, coluna 280 do arquivo retorno, campo ValorOutrosCreditos: '       00007 ' não é um número", 0},
        {"653 NUL as record type", lrDriver,
         {HeaderRetorno341("653"), TRegistroTeste(400).Em(1, DetalheRetorno341()).Em(1, std::string(1, '\0')),
          Trailer400()},
         "Linha 2 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 0},
        {"104/400 blank at the end of an amount", lrDriver,
         {Header400(), TRegistroTeste(400).Em(1, Detalhe400()).Em(165, " "), Trailer400()},
         "Linha 2, coluna 153 do arquivo retorno, campo ValorDocumento: '000000012345 ' não é um número", 0},
        {"104/400 blank in the occurrence", lrDriver, {Header400(), Detalhe400("02 "), Trailer400()},
         "Linha 2, coluna 80 do arquivo retorno, campo TipoOcorrencia: '02 ' não é um número", 0},
        {"104/400 blank record type", lrDriver,
         {Header400(), Detalhe400(), TRegistroTeste(400).Em(1, Detalhe400()).Em(1, " "), Trailer400()},
         "Linha 3 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 1},
        {"240 blank at the end of an amount", lrDriver,
         {Header240(), Lote240(), TRegistroTeste(240).Em(1, SegmentoT()).Em(96, " "), SegmentoU(), TrailerLote240(),
          TrailerArquivo240()},
         "Linha 3, coluna 82 do arquivo retorno, campo ValorDocumento: '00000000012345 ' não é um número", 0},
        {"240 blank at the end of an amount of U", lrDriver,
         {Header240(), Lote240(), SegmentoT(), TRegistroTeste(240).Em(1, SegmentoU()).Em(32, " "), TrailerLote240(),
          TrailerArquivo240()},
         "Linha 4, coluna 18 do arquivo retorno, campo ValorMoraJuros: '00000000000003 ' não é um número", 0},
        {"240 blank in the occurrence", lrDriver,
         {Header240(), Lote240(), SegmentoT("2 "), SegmentoU(), TrailerLote240(), TrailerArquivo240()},
         "Linha 3, coluna 16 do arquivo retorno, campo TipoOcorrencia: '2 ' não é um número", 0},
        {"240 blank segment letter", lrDriver,
         {Header240(), Lote240(), SegmentoT(), SegmentoU(), TRegistroTeste(240).Em(1, SegmentoT()).Em(14, " "),
          TrailerLote240(), TrailerArquivo240()},
         "Linha 5 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 1},
        {"240 letter of no segment read", lrDriver,
         {Header240(), Lote240(), SegmentoT(), TRegistroTeste(240).Em(1, SegmentoU()).Em(14, "X"), TrailerLote240(),
          TrailerArquivo240()},
         "Linha 4 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 1},
        {"240 NUL as segment letter", lrDriver,
         {Header240(), Lote240(), TRegistroTeste(240).Em(1, SegmentoT()).Em(14, std::string(1, '\0')), SegmentoU(),
          TrailerLote240(), TrailerArquivo240()},
         "Linha 3 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 0},
        {"240 U without T", lrDriver,
         {Header240(), Lote240(), SegmentoT(), SegmentoU(), SegmentoU(), TrailerLote240(), TrailerArquivo240()},
         "Linha 5 do arquivo retorno: segmento U sem o segmento T do título", 1},
    };
    // Runs the rows independently, going on to the next after a mismatch because the checks are
    // EXPECT and not ASSERT.
    for (const TRetornoHostil& caso : casos) {
        // A new object for the row, so the titles counted below can come from this file alone.
        TbsCobranca cobranca;
        TStringList r;
        Preencher(r, caso.Linhas);
        // Held as std::function so that the direct readers can replace the default. The lambdas
        // capture by reference, which is sound because ler is called within the same pass of the
        // loop, while cobranca and r still live.
        std::function<void()> ler = [&] { LerRetornoCobranca(cobranca, r); };
        // The 341 reader takes the bank class as an argument, and it is created when ler runs.
        // Rows marked lrDriver keep the call assigned above.
        if (caso.Leitor == lr341Direto)
            ler = [&] { LerRetornoCnab400Itau(*CriarClasseBanco("341"), cobranca, r); };
        else if (caso.Leitor == lr240Direto)
            ler = [&] { LerRetornoCaixa240(cobranca, r); };
        // The reading happens inside MensagemDe, so this line must come before the count of titles
        // below.
        EXPECT_EQ(MensagemDe(ler), caso.Mensagem) << caso.Caso;
        // Titles read before the damage stay in the object after the refusal. The caller learns
        // from the message, not from an empty list, that the file was not read to its end.
        EXPECT_EQ(cobranca.Titulos.Count(), caso.TitulosLidos) << caso.Caso;
    }
}

// The same files whole are read: the damage above is the only fault.
TEST(RetornoHostil, TheUndamagedFilesAreRead)
{
    // Two titles in each file. The first has a detail with a blank credit date, which is accepted,
    // and the 240-column file ends its batch with a T that has no U, which still counts as a
    // title. Without these, a row of the damage test could pass because of such a detail and not
    // because of its damage.
    const std::vector<std::vector<std::string>> arquivos = {
        {HeaderRetorno341(), DetalheRetorno341("06", "01", "      "), DetalheRetorno341(), Trailer400()},
        {Header400(), Detalhe400(), Detalhe400(), Trailer400()},
        {Header240(), Lote240(), SegmentoT(), SegmentoU(), SegmentoT(), TrailerLote240(), TrailerArquivo240()},
    };
    // Goes through the driver for the three layouts, with linhas[0], the header, printed to tell
    // which one failed.
    for (const auto& linhas : arquivos) {
        TbsCobranca cobranca;
        TStringList r;
        Preencher(r, linhas);
        // ASSERT and not EXPECT: there is no sense in looking at titles of a file that was not
        // read.
        ASSERT_TRUE(LerRetornoCobranca(cobranca, r)) << linhas[0];
        // ASSERT again, because the next line takes element 0 and must not do so on an empty list.
        ASSERT_EQ(cobranca.Titulos.Count(), 2) << linhas[0];
        // The amount field has its last two digits as cents: 0000000123456 in 13 columns is
        // 1234.56. The comparison shows that the fields are taken from the right columns and not
        // merely that the records are accepted.
        EXPECT_EQ(cobranca.Titulos[0].ValorDocumento, Currency(1234.56));
    }
}

// Files joined, records dropped or doubled, counts that differ: every sound
// file below is numbered as the bank numbers it, then damaged; each damage
// is refused naming the first line that shows it.
TEST(RetornoHostil, JoinedShortenedOrDoubledFilesAreRefused)
{
    // Numerado gives the records the numbers 1 to 4 at column 395, so in a sound file of 400
    // columns the number equals the line. The rows below rely on that: they find the expected
    // number from the line where the damage shows.
    const std::vector<std::string> f341 =
        Numerado({HeaderRetorno341(), DetalheRetorno341(), DetalheRetorno341("02"), Trailer400()});
    // Same details as the 341 file, with just the bank in the header changed.
    const std::vector<std::string> f653 =
        Numerado({HeaderRetorno341("653"), DetalheRetorno341(), DetalheRetorno341("02"), Trailer400()});
    // The second detail has another occurrence, so that the two details are different records and
    // not one record twice.
    const std::vector<std::string> f400 = Numerado({Header400(), Detalhe400(), Detalhe400("022"), Trailer400()});
    // Here the numbering restarts in the batch: T, U, T, U carry 1 to 4 at column 9. The batch
    // trailer counts 6 records, its own header and itself included, and the file trailer counts 1
    // batch and 8 records.
    const std::vector<std::string> f240 = Numerado({Header240(), Lote240(), SegmentoT(), SegmentoU(), SegmentoT("02"),
                                                    SegmentoU(), TrailerLote240(), TrailerArquivo240()});
    // The first list is taken by value, so the sound file it came from is left as it was for the
    // rows that follow. The lambdas below do the same.
    auto juntar = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Removing a line moves the later ones up, so sem(sem(f240, 3), 3) takes out T and then the U
    // that has moved into its place, a whole title.
    auto sem = [](std::vector<std::string> a, int linha) {  // line from 1
        a.erase(a.begin() + linha - 1);
        return a;
    };
    auto dobrada = [](std::vector<std::string> a, int linha) {
        // The element inserted belongs to the same vector; std::vector::insert of a single value
        // must work in that case, even when it reallocates.
        a.insert(a.begin() + linha - 1, a[static_cast<std::size_t>(linha - 1)]);
        return a;
    };
    // Writes a value over one field of a line. The record length is fixed at 240, so this is for
    // f240; the 341 row with a wrong header number builds its record with TRegistroTeste(400)
    // itself.
    auto com = [](std::vector<std::string> a, int linha, int posicao, const std::string& valor) {
        a[static_cast<std::size_t>(linha - 1)] = TRegistroTeste(240).Em(1, a[static_cast<std::size_t>(linha - 1)]).Em(posicao, valor);
        return a;
    };
    // Tail of the message for a second header. The rows put "Linha N " before it.
    const std::string juntados = "do arquivo retorno: registro header de outro arquivo (dois arquivos juntados em um)";
    // Tail shared by the messages on numbers and counts, which name the value found and the one
    // expected.
    const std::string falta = ": falta ou sobra registro no arquivo";
    const std::vector<TRetornoHostil> casos = {
        {"341 twice", lrDriver, juntar(f341, f341), "Linha 5 " + juntados, 2},
        {"653 after 341", lrDriver, juntar(f341, f653), "Linha 5 " + juntados, 2},
        {"104/400 twice", lrDriver, juntar(f400, f400), "Linha 5 " + juntados, 2},
        {"240 twice", lrDriver, juntar(f240, f240),
         "Linha 8 do arquivo retorno: o registro não é header, detalhe nem trailer do layout", 2},
        {"341 first detail dropped", lrDriver, sem(f341, 2),
         "Linha 2, coluna 395 do arquivo retorno, campo NumeroSequencial: '000003', esperado 2" + falta, 0},
        {"341 last detail dropped", lrDriver, sem(f341, 3),
         "Linha 3, coluna 395 do arquivo retorno, campo NumeroSequencial: '000004', esperado 3" + falta, 1},
        {"341 detail doubled", lrDriver, dobrada(f341, 2),
         "Linha 3, coluna 395 do arquivo retorno, campo NumeroSequencial: '000002', esperado 3" + falta, 1},
        {"653 detail doubled", lrDriver, dobrada(f653, 3),
         "Linha 4, coluna 395 do arquivo retorno, campo NumeroSequencial: '000003', esperado 4" + falta, 2},
        {"341 unnumbered detail", lrDriver, {f341[0], DetalheRetorno341(), f341[3]},
         "Linha 2, coluna 395 do arquivo retorno, campo NumeroSequencial: '      ', esperado 2" + falta, 0},
        {"341 header numbered 2", lr341Direto, {TRegistroTeste(400).Em(1, f341[0]).Em(395, "000002"), f341[1], f341[2], f341[3]},
         "Linha 1, coluna 395 do arquivo retorno, campo NumeroSequencial: '000002', esperado 1" + falta, 0},
        {"104/400 detail dropped", lrDriver, sem(f400, 2),
         "Linha 2, coluna 395 do arquivo retorno, campo NumeroSequencial: '000003', esperado 2" + falta, 0},
        {"104/400 detail doubled", lrDriver, dobrada(f400, 3),
         "Linha 4, coluna 395 do arquivo retorno, campo NumeroSequencial: '000003', esperado 4" + falta, 2},
        {"240 U dropped", lrDriver, sem(f240, 4),
         "Linha 4, coluna 9 do arquivo retorno, campo NumeroRegistroLote: '00003', esperado 2" + falta, 1},
        {"240 last U dropped", lrDriver, sem(f240, 6),
         "Linha 6, coluna 18 do arquivo retorno, campo QuantidadeRegistrosLote: '000006', esperado 5" + falta, 2},
        {"240 T doubled", lrDriver, dobrada(f240, 5),
         "Linha 6, coluna 9 do arquivo retorno, campo NumeroRegistroLote: '00003', esperado 4" + falta, 2},
        {"240 title dropped", lrDriver, sem(sem(f240, 3), 3),
         "Linha 3, coluna 9 do arquivo retorno, campo NumeroRegistroLote: '00003', esperado 1" + falta, 0},
        {"240 batch trailer counts more", lrDriver, com(f240, 7, 18, "000007"),
         "Linha 7, coluna 18 do arquivo retorno, campo QuantidadeRegistrosLote: '000007', esperado 6" + falta, 2},
        {"240 file trailer counts two batches", lrDriver, com(f240, 8, 18, "000002"),
         "Linha 8, coluna 18 do arquivo retorno, campo QuantidadeLotes: '000002', esperado 1" + falta, 2},
        {"240 file trailer counts more records", lrDriver, com(f240, 8, 24, "000009"),
         "Linha 8, coluna 24 do arquivo retorno, campo QuantidadeRegistros: '000009', esperado 8" + falta, 2},
        // What follows the trailer must hold nothing.
        {"341 a record after the trailer", lrDriver, juntar(f341, {"X"}),
         "Arquivo retorno incompleto: falta o registro trailer", 0},
        {"341 a detail after the trailer", lrDriver, juntar(f341, {f341[1]}),
         "Arquivo retorno incompleto: falta o registro trailer", 0},
    };
    // As in the first damage test, one new object and one new list for the row.
    for (const TRetornoHostil& caso : casos) {
        TbsCobranca cobranca;
        TStringList r;
        // The strings must reach the reader with the numbers they have. The row with the
        // unnumbered detail depends on it: its message quotes six blanks as the number found.
        PreencherComoEstao(r, caso.Linhas);
        std::function<void()> ler = [&] { LerRetornoCobranca(cobranca, r); };
        // This table has rows for the driver and for the direct 341 reader, so there is no branch
        // for lr240Direto; a row with it would be read through the driver.
        if (caso.Leitor == lr341Direto) ler = [&] { LerRetornoCnab400Itau(*CriarClasseBanco("341"), cobranca, r); };
        // The reading takes place here, before the titles are counted.
        EXPECT_EQ(MensagemDe(ler), caso.Mensagem) << caso.Caso;
        // In the joined files the 2 titles are those of the first file; nothing of the second may
        // be added to them.
        EXPECT_EQ(cobranca.Titulos.Count(), caso.TitulosLidos) << caso.Caso;
    }
}

// Blanks and the end-of-file byte 0x1A after the trailer hold nothing: the
// file is read whole, from a list and from the file.
TEST(RetornoHostil, BlanksAndEndOfFileByteAfterTheTrailerAreIgnored)
{
    // One folder for the whole test. RET.TXT is written again in it for each combination.
    TPastaTemporaria pasta;
    // Files with their right numbers, since they are loaded as they stand and a wrong number would
    // be refused before the ending mattered.
    const std::vector<std::vector<std::string>> arquivos = {
        Numerado({HeaderRetorno341(), DetalheRetorno341(), DetalheRetorno341(), Trailer400()}),
        Numerado({Header400(), Detalhe400(), Detalhe400(), Trailer400()}),
        Numerado({Header240(), Lote240(), SegmentoT(), SegmentoU(), SegmentoT(), SegmentoU(), TrailerLote240(),
                  TrailerArquivo240()}),
    };
    // Endings tried after each layout. A line of 400 or 240 blanks is tried on the files of the
    // other width too, so a blank line must be passed over whatever its length, and the empty line
    // before the byte shows that the two kinds may be mixed.
    const std::vector<std::vector<std::string>> finais = {
        {"\x1A"}, {std::string(400, ' ')}, {"   "}, {"", "\x1A"}, {std::string(240, ' '), "\x1A\x1A"}};
    for (const auto& arquivo : arquivos) {
        for (const auto& final : finais) {
            // A copy, so that the ending is added to the file and does not pile up on the one of
            // the pass before.
            std::vector<std::string> linhas = arquivo;
            linhas.insert(linhas.end(), final.begin(), final.end());
            TStringList r;
            PreencherComoEstao(r, linhas);
            TbsCobranca cobranca;
            // First from the list in memory, then below from the disk: the two ways in must agree.
            ASSERT_TRUE(LerRetornoCobranca(cobranca, r)) << linhas[0];
            EXPECT_EQ(cobranca.Titulos.Count(), 2) << linhas[0];

            // The same object is used again, with its 2 titles already in it. The count below is
            // still 2 and not 4, so LerRetorno must begin from an empty list.
            cobranca.NomeArquivo = pasta.Arquivo("RET.TXT");
            // Binary mode keeps the line ends and the byte 0x1A as encoded, with no translation on
            // Windows. The unnamed stream closes at the end of this statement, so the file is
            // complete before LerRetorno opens it.
            std::ofstream(cobranca.NomeArquivo, std::ios::binary) << CodificarLinhas(r);
            ASSERT_TRUE(cobranca.LerRetorno()) << linhas[0];
            EXPECT_EQ(cobranca.Titulos.Count(), 2) << linhas[0];
        }
        // The byte written straight after the trailer, with or without a
        // line break after it.
        for (const bool quebra : {true, false}) {
            // A new copy for the same reason as above: the byte must be added once.
            std::vector<std::string> linhas = arquivo;
            // The trailer now has 401 or 241 characters and must still be accepted, whereas an
            // ordinary extra character, as in the rows "341 trailer of 401" and "240 file trailer
            // of 241", is refused.
            linhas.back() += "\x1A";
            TStringList r;
            PreencherComoEstao(r, linhas);
            TbsCobranca cobranca;
            // The list is the same with or without the line break, which exists in the bytes
            // alone, so it is read from memory in one of the two passes.
            if (quebra) {
                ASSERT_TRUE(LerRetornoCobranca(cobranca, r)) << linhas[0];
                EXPECT_EQ(cobranca.Titulos.Count(), 2) << linhas[0];
            }
            // For the pass without a break, the loop below takes off every CR and LF at the end
            // and stops at 0x1A, which then is the last byte of the file.
            std::string bytes = CodificarLinhas(r);
            if (!quebra)
                while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
            cobranca.NomeArquivo = pasta.Arquivo("RET.TXT");
            // The name was used by the passes before, so the old content must go: a shorter file
            // written over a longer one would otherwise keep its end.
            std::ofstream(cobranca.NomeArquivo, std::ios::binary | std::ios::trunc) << bytes;
            ASSERT_TRUE(cobranca.LerRetorno()) << linhas[0] << (quebra ? " (line break)" : "");
            // Also in the pass with the break, where the object already held the 2 titles read
            // from the list.
            EXPECT_EQ(cobranca.Titulos.Count(), 2) << linhas[0];
        }
    }
}

// ---------------------------------------------------------------------------
// Remittance values

enum TLayout { ly341, ly104_400, ly104_240 };

// One value put in a batch that is otherwise good, with one of two outcomes: a message and no
// file, or a file in which the listed fields are looked up.
struct TValorRemessa {
    const char* Caso;
    TLayout Layout;
    // Runs after PreencherCobranca, so it can use what is already set, as the rows do that add
    // days to DataVencimento.
    std::function<void(TbsTitulo&)> Alterar;  // applied to the second title
    std::string Mensagem;                     // empty: the file is written
    // Unlike the messages of the return files, the line counts from 0 here: in 400 columns 0 is
    // the header and 2 the second detail; in 240 columns 4 and 5 are P and Q of the second title.
    // The column counts from 1. Left empty in the rows with a message, where it is not looked at.
    std::vector<TCampo> Campos;               // then these fields stand in it: the
                                              // second detail (400) or segments P and Q (240)
};

// Ending of the messages, naming the altered title. Rows that change the nosso número or the seu
// número cannot use it, because the message quotes the changed value. Being a plain pointer, it
// needs a std::string on its left to be added to a text.
const char* const kTitulo2 = " em remessa - Nosso número: 1002 / Seu número: PED-1002";

// A refusal has two parts, the exact message and the absence of the file. The rows that are
// written show where the limit lies, so that a check made too strict fails as well.
TEST(RemessaValores, ValuesThatDoNotFitAreRefusedAndNoFileIsWritten)
{
    // Amounts are counted in cents against the field. FromRaw takes four decimals: 999999999999900
    // is 99,999,999,999.99, or 9999999999999, the most 13 digits hold, and 100,000,000,000.00
    // needs 14. Days come from the difference of dates, so 100 does not fit in 2 digits. Leading
    // zeros do not count: 0012345 goes into 5 columns as 12345. A postal code is trimmed and
    // filled with zeros on the right, " 14020 " giving 14020000. The literal "10\0" "02" is split
    // because \002 would be one octal escape, and its length 5 keeps what follows the NUL.
    const std::vector<TValorRemessa> casos = {
        {"341 negative amount", ly341, [](TbsTitulo& t) { t.ValorDocumento = Currency(-10); },
         std::string("Campo ValorDocumento com valor -10,00 negativo") + kTitulo2, {}},
        {"341 amount of 15 digits", ly341, [](TbsTitulo& t) { t.ValorDocumento = Currency::FromRaw(12345678901234500LL); },
         std::string("Campo ValorDocumento com valor 1.234.567.890.123,45 maior que os 13 dígitos do registro") +
             kTitulo2,
         {}},
        {"341 largest amount", ly341, [](TbsTitulo& t) { t.ValorDocumento = Currency::FromRaw(999999999999900LL); },
         "", {{2, 127, "9999999999999"}}},
        {"341 negative interest", ly341, [](TbsTitulo& t) { t.ValorMoraJuros = Currency(-0.01); },
         std::string("Campo ValorMoraJuros com valor -0,01 negativo") + kTitulo2, {}},
        {"341 negative discount", ly341, [](TbsTitulo& t) { t.ValorDesconto = Currency(-5); },
         std::string("Campo ValorDesconto com valor -5,00 negativo") + kTitulo2, {}},
        {"341 negative tax", ly341, [](TbsTitulo& t) { t.ValorIOF = Currency(-1); },
         std::string("Campo ValorIOF com valor -1,00 negativo") + kTitulo2, {}},
        {"341 rebate too large", ly341, [](TbsTitulo& t) { t.ValorAbatimento = Currency(100000000000.0); },
         std::string("Campo ValorAbatimento com valor 100.000.000.000,00 maior que os 13 dígitos do registro") +
             kTitulo2,
         {}},
        {"104/400 negative amount", ly104_400, [](TbsTitulo& t) { t.ValorDocumento = Currency(-10); },
         std::string("Campo ValorDocumento com valor -10,00 negativo") + kTitulo2, {}},
        {"240 amount of 16 digits", ly104_240,
         [](TbsTitulo& t) { t.ValorDocumento = Currency(10000000000000.0); },
         std::string("Campo ValorDocumento com valor 10.000.000.000.000,00 maior que os 15 dígitos do registro") +
             kTitulo2,
         {}},
        {"240 negative interest", ly104_240, [](TbsTitulo& t) { t.ValorMoraJuros = Currency(-0.33); },
         std::string("Campo ValorMoraJuros com valor -0,33 negativo") + kTitulo2, {}},
        {"240 negative rebate", ly104_240, [](TbsTitulo& t) { t.ValorAbatimento = Currency(-1.5); },
         std::string("Campo ValorAbatimento com valor -1,50 negativo") + kTitulo2, {}},
        {"240 protest after 100 days", ly104_240, [](TbsTitulo& t) { t.DataProtesto = t.DataVencimento + 100; },
         std::string("Campo DiasProtesto com valor 100 maior que os 2 dígitos do registro") + kTitulo2, {}},
        {"240 protest after 366 days", ly104_240, [](TbsTitulo& t) { t.DataProtesto = t.DataVencimento + 366; },
         std::string("Campo DiasProtesto com valor 366 maior que os 2 dígitos do registro") + kTitulo2, {}},
        {"240 write-off after 1096 days", ly104_240, [](TbsTitulo& t) { t.DataBaixa = t.DataVencimento + 1096; },
         std::string("Campo DiasBaixa com valor 1096 maior que os 3 dígitos do registro") + kTitulo2, {}},
        // Taxpayer numbers with their masks.
        {"341 punctuated documents", ly341,
         [](TbsTitulo& t) {
             // The mask goes before the digits are counted: 12.345.678/0001-95 has 18 characters
             // but 14 digits, and these fill the field at column 4.
             t.Cedente.NumeroCPFCGC = "12.345.678/0001-95";
             // A CPF has 11 digits, so three zeros stand before it in the 14 columns:
             // 00012345678909.
             t.Sacado.NumeroCPFCGC = "123.456.789-09";
         },
         "", {{2, 4, "12345678000195"}, {2, 221, "00012345678909"}}},
        {"104/400 punctuated documents", ly104_400,
         [](TbsTitulo& t) {
             t.Cedente.NumeroCPFCGC = "12.345.678/0001-95";
             // A CNPJ fills the 14 columns here with no zero in front. In the 240 row below, the
             // same number has 15 columns and takes one zero.
             t.Sacado.NumeroCPFCGC = "98.765.432/0001-10";
         },
         "", {{2, 4, "12345678000195"}, {2, 221, "98765432000110"}}},
        {"240 punctuated documents", ly104_240, [](TbsTitulo& t) { t.Sacado.NumeroCPFCGC = "98.765.432/0001-10"; },
         "", {{5, 19, "098765432000110"}}},
        // Numeric fields take digits only, and a required date must be set.
        {"341 nosso número -1", ly341, [](TbsTitulo& t) { t.NossoNumero = "-1"; },
         "Campo NossoNumero com valor '-1' não numérico em remessa - Nosso número: -1 / Seu número: PED-1002", {}},
        {"341 nosso número of letters", ly341, [](TbsTitulo& t) { t.NossoNumero = "abc"; },
         "Campo NossoNumero com valor 'abc' não numérico em remessa - Nosso número: abc / Seu número: PED-1002", {}},
        {"341 no nosso número", ly341, [](TbsTitulo& t) { t.NossoNumero = ""; },
         "Campo NossoNumero não informado em remessa - Nosso número:  / Seu número: PED-1002", {}},
        {"341 postal code of letters", ly341, [](TbsTitulo& t) { t.Sacado.Endereco.CEP = "ABCDEFGH"; },
         std::string("Campo CEP com valor 'ABCDEFGH' não numérico") + kTitulo2, {}},
        {"341 no due date", ly341, [](TbsTitulo& t) { t.DataVencimento = 0; },
         std::string("Campo DataVencimento não informado") + kTitulo2, {}},
        // The issue date is not required: unset, it is written as 30/12/1899.
        {"341 no issue date", ly341, [](TbsTitulo& t) { t.DataDocumento = 0; }, "", {{2, 151, "301299"}}},
        {"341 branch with a letter", ly341, [](TbsTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "00A7"; },
         std::string("Campo CodigoAgencia com valor '00A7' não numérico") + kTitulo2, {}},
        {"341 postal code with blanks around", ly341, [](TbsTitulo& t) { t.Sacado.Endereco.CEP = " 14020 "; }, "",
         {{2, 327, "14020000"}}},
        {"104/400 nosso número of letters", ly104_400, [](TbsTitulo& t) { t.NossoNumero = "abc"; },
         "Campo NossoNumero com valor 'abc' não numérico em remessa - Nosso número: abc / Seu número: PED-1002", {}},
        {"104/400 no due date", ly104_400, [](TbsTitulo& t) { t.DataVencimento = 0; },
         std::string("Campo DataVencimento não informado") + kTitulo2, {}},
        {"104/400 postal code of letters", ly104_400, [](TbsTitulo& t) { t.Sacado.Endereco.CEP = "ABCDEFGH"; },
         std::string("Campo CEP com valor 'ABCDEFGH' não numérico") + kTitulo2, {}},
        {"240 nosso número -1", ly104_240, [](TbsTitulo& t) { t.NossoNumero = "-1"; },
         "Campo NossoNumero com valor '-1' não numérico em remessa - Nosso número: -1 / Seu número: PED-1002", {}},
        {"240 no nosso número", ly104_240, [](TbsTitulo& t) { t.NossoNumero = "  "; },
         "Campo NossoNumero não informado em remessa - Nosso número:    / Seu número: PED-1002", {}},
        {"240 NUL inside the nosso número", ly104_240, [](TbsTitulo& t) { t.NossoNumero = std::string("10\0" "02", 5); },
         "Campo NossoNumero com valor '" + std::string("10\0" "02", 5) + "' não numérico em remessa - Nosso número: " +
             std::string("10\0" "02", 5) + " / Seu número: PED-1002",
         {}},
        {"240 postal code of letters", ly104_240, [](TbsTitulo& t) { t.Sacado.Endereco.CEP = "ABCDEFGH"; },
         std::string("Campo CEP com valor 'ABCDEFGH' não numérico") + kTitulo2, {}},
        {"240 no due date", ly104_240, [](TbsTitulo& t) { t.DataVencimento = 0; },
         std::string("Campo DataVencimento não informado") + kTitulo2, {}},
        {"240 no issue date", ly104_240, [](TbsTitulo& t) { t.DataDocumento = 0; }, "", {{4, 110, "30121899"}}},
        {"240 account with a sign", ly104_240, [](TbsTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "-12345"; },
         std::string("Campo NumeroConta com valor '-12345' não numérico") + kTitulo2, {}},
        // Number fields that do not fit are refused, not cut into another
        // account, branch or portfolio; leading zeros may go.
        {"341 account of 6 digits", ly341, [](TbsTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "956789"; },
         std::string("Campo NumeroConta com valor 956789 maior que os 5 dígitos do registro") + kTitulo2, {}},
        {"341 branch of 5 digits", ly341, [](TbsTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "10057"; },
         std::string("Campo CodigoAgencia com valor 10057 maior que os 4 dígitos do registro") + kTitulo2, {}},
        {"341 portfolio of 4 digits", ly341, [](TbsTitulo& t) { t.Carteira = "1109"; },
         std::string("Campo Carteira com valor 1109 maior que os 3 dígitos do registro") + kTitulo2, {}},
        {"341 account with zeros before it", ly341, [](TbsTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "0012345"; },
         "", {{2, 24, "12345"}}},
        {"104/400 portfolio of 3 digits", ly104_400, [](TbsTitulo& t) { t.Carteira = "109"; },
         std::string("Campo Carteira com valor 109 maior que os 2 dígitos do registro") + kTitulo2, {}},
        {"240 account of 13 digits", ly104_240,
         [](TbsTitulo& t) { t.Cedente.ContaBancaria.NumeroConta = "1234567890123"; },
         std::string("Campo NumeroConta com valor 1234567890123 maior que os 12 dígitos do registro") + kTitulo2, {}},
        {"240 seu número of 12 characters", ly104_240, [](TbsTitulo& t) { t.SeuNumero = "PED-10020000"; },
         "Campo SeuNumero com valor PED-10020000 maior que os 11 caracteres do registro em remessa - Nosso número: "
         "1002 / Seu número: PED-10020000",
         {}},
        {"341 CNPJ of 15 digits", ly341, [](TbsTitulo& t) { t.Sacado.NumeroCPFCGC = "198765432000110"; },
         std::string("Campo NumeroCPFCGC com valor 198765432000110 maior que os 14 dígitos do registro") + kTitulo2,
         {}},
        // The nosso número.
        {"341 nosso número of 12 digits", ly341, [](TbsTitulo& t) { t.NossoNumero = "123456789012"; },
         "Campo NossoNumero com valor 123456789012 maior que os 8 dígitos do registro em remessa - Nosso número: "
         "123456789012 / Seu número: PED-1002",
         {}},
        {"341 nosso número with leading zeros", ly341, [](TbsTitulo& t) { t.NossoNumero = "000012345678"; }, "",
         {{2, 63, "12345678"}}},
        {"104/400 nosso número of 11 digits", ly104_400, [](TbsTitulo& t) { t.NossoNumero = "12345678901"; },
         "Campo NossoNumero com valor 12345678901 maior que os 10 dígitos do registro em remessa - Nosso número: "
         "12345678901 / Seu número: PED-1002",
         {}},
        {"240 nosso número of 12 digits", ly104_240, [](TbsTitulo& t) { t.NossoNumero = "123456789012"; },
         "Campo NossoNumero com valor 123456789012 maior que os 11 dígitos do registro em remessa - Nosso número: "
         "123456789012 / Seu número: PED-1002",
         {}},
    };
    // As the rows share nothing, a value changed in one cannot reach the next.
    for (const TValorRemessa& caso : casos) {
        // A folder of its own for the row. With a shared one, a file written by an earlier row
        // could make the check for no file fail.
        TPastaTemporaria pasta;
        TbsCobranca cobranca;
        // Fills the batch with titles that can be written, the first two numbered 1001 and 1002,
        // so that the change below is the one reason for a refusal.
        PreencherCobranca(cobranca, caso.Layout == ly341 ? "341" : "104");
        // Bank 104 has two layouts and the bank code does not tell them apart, so the layout is
        // set here; 341 takes 400 columns.
        cobranca.LayoutArquivo = caso.Layout == ly104_240 ? laCNAB240 : laCNAB400;
        cobranca.NomeArquivo = pasta.Arquivo("REMESSA.TXT");
        // Index 1 is the second title, 1002. A good title comes before it, which shows that a
        // batch is refused whole and not written as far as the bad title.
        caso.Alterar(cobranca.Titulos[1]);
        if (!caso.Mensagem.empty()) {
            // GerarRemessa runs inside MensagemDe, so the look at the disk has to come after it.
            EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }), caso.Mensagem) << caso.Caso;
            // Even a partial file would be wrong here, as it could be sent to the bank: the
            // refusal must leave nothing under this name.
            EXPECT_FALSE(std::filesystem::exists(cobranca.NomeArquivo)) << caso.Caso;
            continue;
        }
        // ASSERT, because the fields below cannot be read from a file that was not written.
        ASSERT_TRUE(cobranca.GerarRemessa()) << caso.Caso;
        TStringList r;
        LerArquivoLinhas(cobranca.NomeArquivo, r);
        // Reads the fields back from the file on disk, so encoding and line breaks are covered
        // along with the values.
        VerificarCampos(r, caso.Campos);
    }
}

// Values of the batch and of the first title, which the headers carry.
TEST(RemessaValores, HeaderValuesThatDoNotFitAreRefusedAndNoFileIsWritten)
{
    // The headers have no title of their own, yet the message names one: the first, from which the
    // payee and account come. It is named even when the bad value is NumeroArquivo, which belongs
    // to the batch.
    const char* const titulo1 = " em remessa - Nosso número: 1001 / Seu número: PED-1001";
    // The change receives the whole batch, since NumeroArquivo is not in a title. The values are
    // one digit over the field: 123456 for 5 digits, 1234567 for 6, 17 digits of payee code for
    // 16. There are no rows that are written, so an empty message has no special meaning in this
    // table.
    const std::vector<std::tuple<const char*, TLayout, std::function<void(TbsCobranca&)>, std::string>> casos = {
        {"104/400 file number 123456", ly104_400, [](TbsCobranca& c) { c.NumeroArquivo = 123456; },
         std::string("Campo NumeroArquivo com valor 123456 maior que os 5 dígitos do registro") + titulo1},
        {"240 file number 1234567", ly104_240, [](TbsCobranca& c) { c.NumeroArquivo = 1234567; },
         std::string("Campo NumeroArquivo com valor 1234567 maior que os 6 dígitos do registro") + titulo1},
        {"240 payee code of 17 digits", ly104_240,
         [](TbsCobranca& c) { c.Titulos[0].Cedente.CodigoCedente = "12345678901234567"; },
         std::string("Campo CodigoCedente com valor 12345678901234567 maior que os 16 dígitos do registro") +
             titulo1},
        {"341 account of 6 digits in the header", ly341,
         [](TbsCobranca& c) { c.Titulos[0].Cedente.ContaBancaria.NumeroConta = "956789"; },
         std::string("Campo NumeroConta com valor 956789 maior que os 5 dígitos do registro") + titulo1},
    };
    for (const auto& [caso, layout, alterar, mensagem] : casos) {
        // A new folder for the row, as above, so that the absence of the file can be relied on.
        TPastaTemporaria pasta;
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, layout == ly341 ? "341" : "104");
        cobranca.LayoutArquivo = layout == ly104_240 ? laCNAB240 : laCNAB400;
        cobranca.NomeArquivo = pasta.Arquivo("REMESSA.TXT");
        // After the filling, which would otherwise put its own values over the changed one.
        alterar(cobranca);
        // The lambda uses cobranca and none of the names unpacked by the loop: C++17 does not let
        // a lambda capture a structured binding.
        EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }), mensagem) << caso;
        EXPECT_FALSE(std::filesystem::exists(cobranca.NomeArquivo)) << caso;
    }
}

// The bar code of the banks with remittance files refuses a nosso número
// its free field cannot hold, instead of keeping its last digits.
TEST(RemessaValores, BarCodeRefusesALongNossoNumero)
{
    // The free field holds 8 digits for 341 and 653 and 17 for 104. What counts is the number
    // without its leading zeros: 0000012345678 has 13 characters but 8 digits and fits, and
    // 012345678901234567 has 18 characters and 17 digits. The 653 row with 9 digits and the 104
    // row with 18 are one over the limit.
    const std::vector<std::tuple<std::string, std::string, std::string>> casos = {
        {"341", "123456789012", "O nosso número 123456789012 tem mais de 8 dígitos e não cabe no código de barras do banco 341"},
        {"653", "123456789", "O nosso número 123456789 tem mais de 8 dígitos e não cabe no código de barras do banco 653"},
        {"104", "123456789012345678",
         "O nosso número 123456789012345678 tem mais de 17 dígitos e não cabe no código de barras do banco 104"},
        {"341", "0000012345678", ""},
        {"104", "012345678901234567", ""},
    };
    for (const auto& [banco, nosso, mensagem] : casos) {
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, banco);
        // A reference and not a copy, so the number set below is the one in the batch.
        TbsTitulo& t = cobranca.Titulos[0];
        t.NossoNumero = nosso;
        // An empty message marks the numbers that fit.
        if (mensagem.empty()) {
            // 44 is the fixed length of a bank slip's bar code, so a number with zeros before it
            // must not make the code longer.
            EXPECT_EQ(Length(t.CodigoBarra().Codigo), 44) << banco << " " << nosso;
            continue;
        }
        // No row name is printed: the message expected already holds the bank and the number.
        EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }), mensagem);
    }
}

}  // namespace
