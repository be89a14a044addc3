// Tests of the file input and output of the remittance and return files:
// line breaks, byte-order signatures and the Windows-1252 code page, whole
// files replaced only once written, and the record builder's amounts.
#include "bankslip/bsArquivoRemessa.h"
#include "bsCnabTestes.h"

#include "platform/rtl/Exceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace rtl;

namespace {

TEST(ArquivoRemessa, DecodesLineBreaksSignaturesAndCodePage)
{
    using namespace std::string_literals;
    const std::vector<std::pair<std::string, std::vector<std::string>>> casos = {
        {"", {}},
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"A", "B"}},
        {"A\rB\r", {"A", "B"}},
        {"A\r\n\r\nB\n\nC", {"A", "", "B", "", "C"}},
        {"\xC7\xE3o \x80", {"Ção €"}},                          // Windows-1252
        {"\xEF\xBB\xBF\xC3\x87\xC3\xA3o\r\nx", {"Ção", "x"}},   // UTF-8 signature
        {"\xFF\xFE" "A\0\xC7\0\r\0\n\0B\0"s, {"AÇ", "B"}},     // UTF-16 little endian
        {"\xFE\xFF\0A\0\xC7\0\n\0B"s, {"AÇ", "B"}},             // UTF-16 big endian
        {"\xFF\xFE" "A\0B"s, {"A\xEF\xBF\xBD"}},                // odd last byte
    };
    for (const auto& [bytes, linhas] : casos) {
        TStringList l;
        l.Add("old");
        DecodificarLinhas(bytes, l);
        EXPECT_EQ(Linhas(l), linhas) << testing::PrintToString(bytes);
    }
}

// An amount field of digits only, or of digits after blanks, gives its
// value; anything else anywhere in the field is refused (the characters
// next to the digits, a control character, a blank inside or after them:
// "1234567 " would read ten times too small).
TEST(ArquivoRemessa, AmountFieldsHoldDigitsOnly)
{
    const std::pair<std::string, long long> bons[] = {
        {"0000000123456", 123456}, {"       000077", 77}, {"12345678", 12345678}, {"000123456789012345", 123456789012345},
        {" 1234567", 1234567}, {"999999999999999", 999999999999999}, {"0000000000000", 0}, {"9", 9},
        {"    12345678", 12345678}, {"1234567890123", 1234567890123},
    };
    for (const auto& [campo, centavos] : bons) {
        TStringList linhas;
        linhas.Add(campo);
        const TLinhaRetorno linha(linhas, 0);
        EXPECT_EQ(linha.Valor(1, static_cast<int>(campo.size()), "Valor").Raw(), centavos * (Currency::Scale / 100)) << campo;
    }
    const std::string maus[] = {"1234567X",      "X2345678",      "123456789012X",    "1234 5678",
                                "0000000:23456", "0000000/23456", "00:0000123456",    "0 00000123456",
                                "X000000123456", "1234567\x01",   "             ",    "1000000000000000",
                                "12345678901234567890", " 1234567 ", "12345678 ", "000000012345 ", "9 ",
                                "   1 2"};
    for (const std::string& campo : maus) {
        TStringList linhas;
        linhas.Add(campo);
        const TLinhaRetorno linha(linhas, 0);
        EXPECT_THROW(linha.Valor(1, static_cast<int>(campo.size()), "Valor"), EConvertError) << campo;
    }
}

// A field is blank when Aparado gives nothing: blanks and control
// characters only, or past the end of the line.
TEST(ArquivoRemessa, BlankFieldsAreWhatTrimTakesAway)
{
    const std::pair<std::string, bool> casos[] = {
        {"  ", true}, {" \t", true}, {"\x01 ", true}, {" 1", false}, {"A ", false}, {"Ç ", false}, {" ~", false},
    };
    for (const auto& [campo, branco] : casos) {
        TStringList linhas;
        linhas.Add("x" + campo);
        const TLinhaRetorno linha(linhas, 0);
        EXPECT_EQ(linha.EmBranco(2, 2), branco) << campo;
        EXPECT_EQ(linha.EmBranco(2, 2), linha.Aparado(2, 2).empty()) << campo;
        EXPECT_TRUE(linha.EmBranco(10, 2)) << campo;
    }
}

// Positions count characters as UTF-16 counts them, whatever a line holds:
// every field of every line is the text's own Copy of it, and a number
// after accented letters is read at its column.
TEST(ArquivoRemessa, FieldsCountCharactersAsUtf16Does)
{
    const std::vector<std::string> casos = {
        "",
        "plain 12",
        "Ção € 12 ÿ",                    // two and three bytes a character
        "AÇ\xF0\x9F\x98\x80Z 12 é",      // a character beyond the first plane: two code units
        "A\xC3",                         // a sequence cut short at the end
        "A\xC0\x80" "B\xE0\x9F\xBF" "C", // sequences longer than their character needs
        "A\xED\xA0\x80" "B \xFF",        // a surrogate written in UTF-8, a byte UTF-8 never holds
        "\xEF\xBF\xBD 12",               // U+FFFD itself
        "ação 0123456789abcdef ção 12 é", // long ASCII runs between accented letters
    };
    TStringList linhas;
    for (const std::string& s : casos) linhas.Add(s);
    // More accented letters than a line keeps track of one by one.
    std::string muitos = "N";
    for (int i = 0; i < 70; ++i) muitos += i % 7 == 0 ? "€x" : "é";
    linhas.Add(muitos + " 12");
    for (int i = 0; i < linhas.Count(); ++i) {
        const std::string& s = linhas[i];
        const TLinhaRetorno linha(linhas, i);
        const int tamanho = Length(s);
        EXPECT_EQ(linha.Tamanho(), tamanho) << s;
        for (int posicao = 0; posicao <= tamanho + 1; ++posicao)
            for (int comprimento = -1; comprimento <= tamanho + 1; ++comprimento) {
                const std::string esperado = Copy(s, posicao, comprimento);
                EXPECT_EQ(linha.Texto(posicao, comprimento), esperado) << s << " " << posicao << " " << comprimento;
                EXPECT_EQ(linha.Campo(posicao, comprimento), esperado) << s << " " << posicao << " " << comprimento;
                EXPECT_EQ(linha.Aparado(posicao, comprimento), Trim(esperado)) << s;
            }
        const int numero = Pos("12", s);
        if (numero > 0) {
            EXPECT_EQ(linha.Inteiro(numero, 2, "Numero"), 12) << s;
        }
    }
}

// A file read in blocks (LerArquivoLinhas), or indexed and read line by line
// (TLinhasRetorno::Arquivo), gives the lines the whole bytes decode to, also
// where a break or a line straddles the blocks of a file of more than 1 MB.
TEST(ArquivoRemessa, FilesReadInBlocksGiveTheSameLines)
{
    using namespace std::string_literals;
    const std::string longa((std::size_t(1) << 20) - 1, 'x');
    const std::vector<std::string> casos = {
        "", "A\r\nB\r\n", "A\rB\r", "A\r\n\r\nB\n\nC", "\xC7\xE3o \x80\r\nx",
        "\xEF\xBB\xBF\xC3\x87\xC3\xA3o\r\nx", "\xFF\xFE" "A\0\xC7\0\r\0\n\0B\0"s,
        longa + "\r\nB\r\n", longa + "\r\rB", longa + "\n\rB", "A\n" + longa + "\xC7" "BC\r\nD",
        "\xEF\xBB\xBF" + longa + "\r\n",
    };
    TPastaTemporaria pasta;
    const std::string nome = pasta.Arquivo("RET.TXT");
    for (const std::string& bytes : casos) {
        std::ofstream(nome, std::ios::binary | std::ios::trunc) << bytes;
        TStringList inteiro;
        DecodificarLinhas(bytes, inteiro);
        TStringList blocos;
        LerArquivoLinhas(nome, blocos);
        EXPECT_EQ(Linhas(blocos), Linhas(inteiro)) << bytes.size();
        const TLinhasRetorno arquivo = TLinhasRetorno::Arquivo(nome);
        ASSERT_EQ(arquivo.Count(), inteiro.Count()) << bytes.size();
        std::string espaco;
        // Out of order too: the file is read again where a line lies.
        for (int i = arquivo.Count() - 1; i >= 0; --i) {
            EXPECT_EQ(arquivo.Linha(i, espaco), inteiro[i]) << bytes.size() << " " << i;
            EXPECT_EQ(arquivo.Vazia(i), inteiro[i].empty());
        }
        // Line readers view the block their line lies in: each kept (and
        // its copies) still reads its own line while lines of other blocks
        // are read after it.
        std::vector<TLinhaRetorno> leitores;
        for (int i = arquivo.Count() - 1; i >= 0; --i) leitores.emplace_back(arquivo, i);
        for (int i = 0; i < arquivo.Count(); ++i) leitores.emplace_back(arquivo, i);
        for (const TLinhaRetorno& leitor : leitores) {
            const int i = leitor.NumeroLinha() - 1;
            EXPECT_EQ(leitor.Texto(1, leitor.Tamanho() + 1), inteiro[i]) << bytes.size() << " " << i;
        }
    }
    EXPECT_THROW(TLinhasRetorno::Arquivo(pasta.Arquivo("NONE.TXT")), EInOutError);
}

TEST(ArquivoRemessa, EncodesWindows1252WithCrLf)
{
    TStringList l;
    l.Add("Ção €");
    l.Add("");
    l.Add("\xC4\x80");  // U+0100 has no byte in the code page
    EXPECT_EQ(CodificarLinhas(l), "\xC7\xE3o \x80\r\n\r\n?\r\n");
    EXPECT_EQ(CodificarLinhas(TStringList()), "");
}

TEST(ArquivoRemessa, WritesWholeFilesAndReadsThemBack)
{
    TPastaTemporaria pasta;
    const std::string nome = pasta.Arquivo("REM.TXT");
    std::ofstream(nome) << "an older file with more text than the new one\n";

    TStringList l;
    l.Add("01REMESSA");
    l.Add("JOSÉ");
    GravarArquivoLinhas(nome, l);
    EXPECT_EQ(LerBytes(nome), "01REMESSA\r\nJOS\xC9\r\n");
    TStringList lidas;
    LerArquivoLinhas(nome, lidas);
    EXPECT_EQ(Linhas(lidas), Linhas(l));

    // Nothing but the file itself is left in the folder.
    int arquivos = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(std::filesystem::path(nome).parent_path()))
        ++arquivos;
    EXPECT_EQ(arquivos, 1);
}

TEST(ArquivoRemessa, FailuresNameTheFile)
{
    TPastaTemporaria pasta;
    const std::string nome = pasta.Arquivo("missing/REM.TXT");
    TStringList l;
    l.Add("x");
    EXPECT_THAT(MensagemDe([&] { GravarArquivoLinhas(nome, l); }), testing::HasSubstr(nome));
    EXPECT_FALSE(std::filesystem::exists(nome));
    EXPECT_THROW(LerArquivoLinhas(nome, l), EInOutError);
}

TEST(RegistroCnab, AmountsInCentsAndFieldsThatDoNotFit)
{
    const std::vector<std::pair<Currency, std::string>> casos = {
        {Currency(0), "0000000"},          {Currency(1234.56), "0123456"}, {Currency(12.345), "0001235"},
        {Currency(0.004), "0000000"},      {Currency(0.005), "0000001"},   {Currency(99999.99), "9999999"},
    };
    for (const auto& [valor, texto] : casos)
        EXPECT_EQ(TRegistroCnab(10).Valor(2, 7, valor, "Valor").Linha(), " " + texto + "  ") << valor.ToString();

    // A field outside the record is a fault of the layout routine.
    EXPECT_THROW(TRegistroCnab(10).Numero(8, 4, "1", "Campo"), Exception);
    EXPECT_THROW(TRegistroCnab(10).Fixo(0, "1"), Exception);
    EXPECT_EQ(TRegistroCnab(6).Texto(1, 3, "ação").TextoDireita(4, 3, "a").Linha(), "ACA  A");
}

}  // namespace
