// Tests of the bar code of a title: the due-date factor across its 2025
// restart, the amount, the general check digit, the errors for values that do
// not fit, the digitable line, the bar pattern and the drawn image, which a
// bar-code reader (ZXing) must read back as the same 44 digits.
#include "bankslip/bsBancos.h"
#include "bankslip/bsCobranca.h"
#include "platform/rtl/Exceptions.h"

#include "bsTestes.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using rtl::Currency;
using rtl::EncodeDate;

namespace {

// Fields not named here keep the base values of TituloDeTeste. The due date 03/07/2000 gives the
// factor 1000 and the amount 12345 cents. Several tests change one field of this title and compare
// against strings worked out from the others, so a new value here changes their expected results.
TbsTitulo Titulo341()
{
    return TituloDeTeste({{"Banco", "341"}, {"Ag", "57"}, {"Conta", "12345"}, {"Cart", "109"},
                          {"NN", "12345678"}, {"Venc", "03/07/2000"}, {"Valor", "123.45"}});
}

// ---------------------------------------------------------------------------

TEST(FatorVencimento, RestartsAt1000On22February2025)
{
    // The factor counts days from 07/10/1997 up to 9999, then runs in cycles of 9000 days from
    // 1000 to 9999. Day 10000 is 22/02/2025 and gives 1000, and 15/03/2025, 21 days later, gives
    // 1021. Results below 1000 carry no zero padding, while a date of 0 gives four zeros, so "0"
    // and "0000" mean different things.
    const std::pair<rtl::TDateTime, const char*> casos[] = {
        {EncodeDate(1997, 10, 7), "0"},
        {EncodeDate(1997, 10, 6), "-1"},
        {EncodeDate(2000, 7, 2), "999"},
        {EncodeDate(2000, 7, 3), "1000"},
        {EncodeDate(2025, 2, 21), "9999"},
        {EncodeDate(2025, 2, 22), "1000"},
        {EncodeDate(2025, 2, 22) + 0.999, "1000"},  // the time of day does not count
        {EncodeDate(2025, 2, 23), "1001"},
        {EncodeDate(2025, 3, 15), "1021"},
        {EncodeDate(2025, 2, 22) + 8999, "9999"},  // the second cycle ends ...
        {EncodeDate(2025, 2, 22) + 9000, "1000"},  // ... and the third begins
        {0, "0000"},                               // no due date
    };
    for (const auto& [data, fator] : casos) EXPECT_EQ(FatorVencimento(data), fator) << data;
}

// ---------------------------------------------------------------------------

TEST(CodigoBarra, Bank341WorkedExample)
{
    TbsTitulo t = Titulo341();
    TbsCobCodBar cb = t.CodigoBarra();
    // Reading the 44 digits from the left: bank 341, currency 9, general check digit 2, factor
    // 1000, ten digits of amount, then the 25-digit free field. The free field is 109, 12345678, a
    // digit 0, branch 0057, account 12345, a digit 7 and 000. That 7 is not the title's
    // DigitoConta, which is still "1" from the base.
    EXPECT_EQ(cb.Codigo, "34192100000000123451091234567800057123457000");
    EXPECT_EQ(cb.Codigo.substr(9, 10), "0000012345");  // 123.45 in cents
    // The line reorders the code. The first group is 3419 plus free-field digits 10912 and check
    // digit 3; the second is 3456780005 with 6; the third is 7123457000 with 1. The general check
    // digit 2 follows alone, and the factor and amount close the line.
    EXPECT_EQ(cb.LinhaDigitavel(), "34191.09123 34567.800056 71234.570001 2 10000000012345");
    // Groups of 11, 12 and 12 characters, one digit, 14 digits and four spaces make 54.
    EXPECT_EQ(cb.LinhaDigitavel().size(), 54u);
}

TEST(CodigoBarra, DueDateAndAmountFields)
{
    // Valor stays text so that a failure prints the amount as written in the table.
    struct TCaso {
        rtl::TDateTime Vencimento;
        const char* Valor;
        const char* Campo;  // positions 6 to 19
    };
    const TCaso casos[] = {
        {0, "1", "00000000000100"},                                 // no due date: 0000
        {EncodeDate(2025, 2, 22), "99999999.99", "10009999999999"},  // the largest amount
        {EncodeDate(2025, 2, 21), "0.005", "99990000000001"},        // half a cent rounds up
        {EncodeDate(2025, 2, 21), "0.004", "99990000000000"},
    };
    for (const auto& c : casos) {
        TbsTitulo t = Titulo341();
        t.DataVencimento = c.Vencimento;
        t.ValorDocumento = Currency(std::stod(c.Valor));
        TbsCobCodBar cb = t.CodigoBarra();
        // The substring skips the bank, the currency and the general check digit, and takes the 4
        // digits of the factor and the 10 of the amount. An amount of 1 with no due date is 0000
        // followed by 0000000100.
        EXPECT_EQ(cb.Codigo.substr(5, 14), c.Campo) << c.Valor;
        EXPECT_EQ(cb.Codigo.size(), 44u);
    }
}

TEST(CodigoBarra, GeneralCheckDigitIsNeverZero)
{
    // Amounts whose modulo-11 remainder is 0 (0.04) and 1 (0.08) give 1.
    for (const char* valor : {"0.04", "0.08"}) {
        // Only the last cent digit differs between the two amounts, and it has weight 3. The other
        // digits of this title add up to 571, so 0.04 gives 571 + 12 = 583 = 53 x 11, remainder 0,
        // and 0.08 gives 571 + 24 = 595, remainder 1. Eleven minus these would be 11 and 10, which
        // do not fit one digit, so 1 is used. Another field changed in Titulo341 would need other
        // amounts here.
        TbsTitulo t = Titulo341();
        t.ValorDocumento = Currency(std::stod(valor));
        EXPECT_EQ(t.CodigoBarra().Codigo[4], '1') << valor;
    }
}

TEST(CodigoBarra, ValuesThatDoNotFitRaiseClearErrors)
{
    // One title is reused, so each step must replace the fault of the step before, or the earlier
    // message could come up again.
    TbsTitulo t = Titulo341();
    t.ValorDocumento = Currency(100000000);
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }),
              "O valor do documento (100.000.000,00) excede o máximo de 99.999.999,99 do código de barras");
    t.ValorDocumento = Currency(-1);
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }),
              "O valor do documento (-1,00) não pode ser negativo no código de barras");
    // A valid amount is put back so that the date is the only thing left to refuse.
    t.ValorDocumento = Currency(1);
    t.DataVencimento = EncodeDate(1997, 1, 1);
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }),
              "A data de vencimento 01/01/1997 é anterior a 07/10/1997 e não pode ser representada "
              "no código de barras");
}

// Bank classes that break the rules, registered for these tests only.
class TBancoCampoCurto : public TbsBancoSemArquivo {
public:
    // Codes from 990 on are left out by CodigosBancos, which keeps these classes away from the
    // tests that go through every bank.
    std::string CodigoBanco() const override { return "998"; }
    std::string GetNomeBanco() const override { return "TESTE"; }
    // One character short of the 25 that the bar code needs.
    std::string GetCampoLivreCodigoBarra(const TbsTitulo&) const override { return std::string(24, '1'); }
    std::string CalcularDigitoNossoNumero(const TbsTitulo&) const override { return "0"; }
    // Only the first output is written, so a test can tell a formatted value from a preset.
    void FormatarBoleto(const TbsTitulo&, std::string& a, std::string&, std::string&, std::string&,
                        std::string&) const override
    {
        a = "formatado";
    }
};

// It inherits working overrides, yet Publica answers false for each operation name. The errors
// expected for bank 997 therefore come from that answer and not from an absent method.
class TBancoSemOperacoes : public TBancoCampoCurto {
public:
    std::string CodigoBanco() const override { return "997"; }
    bool Publica(std::string_view) const override { return false; }
};

class CodigoBarraDespacho : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite. Nothing here removes the
    // classes again, so they stay registered for tests that run later in the same process.
    static void SetUpTestSuite()
    {
        RegistrarClasseBanco<TBancoCampoCurto>();
        RegistrarClasseBanco<TBancoSemOperacoes>();
    }
};

TEST_F(CodigoBarraDespacho, FreeFieldOfWrongLength)
{
    TbsTitulo t = TituloDeTeste({{"Banco", "998"}});
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }),
              "O campo livre do código de barras do banco 998 tem 24 caracteres em vez de 25");
}

TEST_F(CodigoBarraDespacho, MissingClassOrOperation)
{
    TbsTitulo t = TituloDeTeste({{"Banco", "999"}});
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }), "Os boletos para o banco 999 não estão disponíveis");
    EXPECT_EQ(MensagemDe([&] { t.CalcularDigitoNossoNumero(); }),
              "Os boletos para o banco 999 não estão disponíveis");

    t.Cedente.ContaBancaria.Banco.Codigo = "229";  // shown as 237, looked up as 229
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }), "Os boletos para o banco 237 não estão disponíveis");
    EXPECT_EQ(MensagemDe([&] { t.DigitoNossoNumero(); }),
              "Os boletos para o banco 237 não estão disponíveis");

    // Bank 997 is registered, so the message now names the operation that is not available instead
    // of saying that the bank has no slips.
    t.Cedente.ContaBancaria.Banco.Codigo = "997";
    EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }),
              "A geração de código de barras para títulos do banco 997 não está disponível");
    EXPECT_EQ(MensagemDe([&] { t.CalcularDigitoNossoNumero(); }),
              "O cálculo do dígito do nosso número para o banco 997 não está disponível");
    EXPECT_EQ(MensagemDe([&] { t.Cedente.ContaBancaria.Banco.Nome(); }),
              "O nome do banco 997 não está disponível");
}

TEST_F(CodigoBarraDespacho, ValoresBoletoKeepThePresetsWithoutFormatarBoleto)
{
    // Bank 997 does not publish its formatting, so the values come straight from the title: branch
    // and payee code without their check digits, and the nosso número as given.
    TbsTitulo t = TituloDeTeste({{"Banco", "997"}, {"Cart", "7"}});
    TbsValoresBoleto v = ValoresBoleto(t);
    EXPECT_EQ(v.AgenciaCodigoCedente, "1234/7654321");
    EXPECT_EQ(v.NossoNumero, "12345678");
    EXPECT_EQ(v.Carteira, "7");
    EXPECT_EQ(v.EspecieDocumento, "");
    t.Cedente.ContaBancaria.Banco.Codigo = "998";
    EXPECT_EQ(ValoresBoleto(t).AgenciaCodigoCedente, "formatado");
    t.Cedente.ContaBancaria.Banco.Codigo = "996";  // not registered: presets too
    EXPECT_EQ(ValoresBoleto(t).AgenciaCodigoCedente, "1234/7654321");
}

TEST(CodigoBarra, ChaveASBACEOnlyForBank021)
{
    TbsTitulo t = TituloDeTeste({{"Banco", "021"}});
    TbsCobCodBar cb = t.CodigoBarra();
    // CodigoBarra also writes to the title: for bank 021 it stores the free field, the 25 digits
    // from index 19 on, in ChaveASBACE.
    EXPECT_EQ(t.ChaveASBACE, cb.Codigo.substr(19));
    EXPECT_EQ(t.ChaveASBACE.size(), 25u);

    TbsTitulo outro = Titulo341();
    // For another bank the call must clear a key left from an earlier use of the title.
    outro.ChaveASBACE = "antiga";
    outro.CodigoBarra();
    EXPECT_EQ(outro.ChaveASBACE, "");
}

// ---------------------------------------------------------------------------

TEST(LinhaDigitavel, CheckDigitsOfTheGroups)
{
    TbsCobCodBar cb;
    // Codigo is set by hand, without CodigoBarra. Zeros sum to 0, so each group check digit must
    // be 0 and not 10.
    cb.Codigo = "00000000000000000000000000000000000000000000";
    EXPECT_EQ(cb.LinhaDigitavel(), "00000.00000 00000.000000 00000.000000 0 00000000000000");
    // The X falls in the first group, whose check digit cannot be computed from a letter.
    cb.Codigo = "3X192100000000123451091234567800057123457000";
    EXPECT_THROW(cb.LinhaDigitavel(), rtl::EConvertError);
}

TEST(PadraoBarras, StartInterleavedPairsStop)
{
    TbsCobCodBar cb;
    // With no digits only the start 0000 and the stop 100 remain.
    EXPECT_EQ(cb.PadraoBarras(), "0000100");
    cb.Codigo = "01";  // 0 = 00110 as bars, 1 = 10001 as spaces
    EXPECT_EQ(cb.PadraoBarras(), "0000" "0100101001" "100");
    cb.Codigo = "1";   // odd length: drawn with a leading zero digit
    EXPECT_EQ(cb.PadraoBarras(), "0000" "0100101001" "100");
    cb.Codigo = "12a4";
    // Bad input gives the word "Erro" here, not an exception, so a caller has to compare the
    // result.
    EXPECT_EQ(cb.PadraoBarras(), "Erro");
    cb.Codigo = Titulo341().CodigoBarra().Codigo;
    // Four elements of start, five for each of the 44 digits and three of stop: 4 + 220 + 3 = 227.
    EXPECT_EQ(cb.PadraoBarras().size(), 227u);
}

TEST(Imagem, SizesAndColumns)
{
    TbsCobCodBar vazio;
    TMonoBitmap img = vazio.Imagem();
    EXPECT_EQ(img.Width(), 9);  // 0000 (4) + wide bar (3) + space + bar
    EXPECT_EQ(img.Height(), 50);

    TbsCobCodBar erro;
    erro.Codigo = "12a4";
    // The "Erro" pattern is not drawn: the image keeps its height but has no columns.
    EXPECT_EQ(erro.Imagem().Width(), 0);
    EXPECT_EQ(erro.Imagem().Height(), 50);

    TbsCobCodBar cb = Titulo341().CodigoBarra();
    img = cb.Imagem();
    // A narrow element is 1 pixel wide and a wide one 3, so a digit with three narrow and two wide
    // elements takes 9. The total is 4 for the start, 44 x 9 = 396 for the digits and 5 for the
    // stop.
    ASSERT_EQ(img.Width(), 405);
    ASSERT_EQ(img.Height(), 50);
    // Columns are uniform and follow the pattern: bar, space, bar, space ...
    std::string colunas;
    for (int x = 0; x < img.Width(); ++x) {
        colunas += img.Pixel(x, 0) ? 'B' : 'W';
        for (int y = 1; y < img.Height(); ++y) ASSERT_EQ(img.Pixel(x, y), img.Pixel(x, 0)) << x;
    }
    std::string esperado;
    std::string padrao = cb.PadraoBarras();
    // Elements at even positions are bars and those at odd positions are spaces; '1' marks a wide
    // one.
    for (std::size_t j = 0; j < padrao.size(); ++j)
        esperado += std::string(padrao[j] == '1' ? 3 : 1, j % 2 == 0 ? 'B' : 'W');
    EXPECT_EQ(colunas, esperado);
    EXPECT_EQ(colunas.substr(0, 4), "BWBW");
    EXPECT_EQ(colunas.substr(400), "BBBWB");
}

// The image with a white quiet zone, as a reader needs it.
std::vector<std::uint8_t> ComMargem(const TMonoBitmap& img, int margem, int& largura)
{
    // The margin is added at the left and right only. The new width goes back through largura,
    // because the reader needs it as the row length: 405 columns with a margin of 20 make 445.
    largura = img.Width() + 2 * margem;
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(largura) * img.Height(), 255);
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (img.Pixel(x, y)) lum[static_cast<std::size_t>(y) * largura + margem + x] = 0;
    return lum;
}

// A nosso número with more significant digits than the bank's field in the
// bar code is refused by every bank with one message, so that two titles can
// never share a bar code; leading zeros may go.
TEST(CodigoBarras, EveryBankRefusesANossoNumeroItsFieldCannotHold)
{
    std::vector<TCampos> casos;
    // Banco must be the first pair of each case, since the loop takes the bank's code from
    // campos[0].
    for (const std::string& banco : CodigosBancos()) casos.push_back({{"Banco", banco}});
    // The variants whose field differs.
    casos.push_back({{"Banco", "001"}, {"Conv", "1234567"}, {"C7", "1"}});
    casos.push_back({{"Banco", "399"}, {"CobrancaRegistrada", "0"}});
    casos.push_back({{"Banco", "748"}, {"CobrancaRegistrada", "0"}});
    casos.push_back({{"Banco", "237"}, {"Corresp", "422"}});
    // It has 21 digits and starts with 9, so none of them can be dropped as a leading zero.
    const std::string longo = "912345678901234567890";
    for (const TCampos& campos : casos) {
        const std::string banco = campos[0].second;
        TCampos comLongo = campos;
        comLongo.push_back({"NN", longo});
        TbsTitulo t = TituloDeTeste(comLongo);
        const std::string mensagem = MensagemDe([&] { t.CodigoBarra(); });
        EXPECT_TRUE(mensagem.starts_with("O nosso número " + longo + " tem mais de ")) << banco << ": " << mensagem;
        EXPECT_TRUE(mensagem.ends_with(" dígitos e não cabe no código de barras do banco " + banco))
            << banco << ": " << mensagem;

        // The widest number the field holds, with zeros before it, is taken.
        const std::string::size_type de = mensagem.find(" tem mais de ") + 13;
        // When the phrase is absent, find gives npos, and npos + 13 wraps round to 12, which the
        // first test catches. The case has already failed above, and skipping it keeps stoi away
        // from text without a number.
        if (de < 13 || de >= mensagem.size()) continue;
        // stoi stops at the space after the number, so the bank's own message supplies the width
        // and no table of widths is kept here.
        const int largura = std::stoi(mensagem.substr(de));
        TCampos cabe = campos;
        // The three zeros make the text longer than the field while its significant digits fill it
        // exactly.
        cabe.push_back({"NN", "000" + std::string(static_cast<std::size_t>(largura), '7')});
        TbsTitulo u = TituloDeTeste(cabe);
        EXPECT_EQ(u.CodigoBarra().Codigo.size(), 44u) << banco;
    }
}

// A letter in a number field of the bar code is refused naming the field and
// the title, whichever rule meets it.
TEST(CodigoBarras, ALetterInANumberFieldNamesTheFieldAndTheTitle)
{
    const std::vector<std::pair<TCampos, std::string>> casos = {
        {{{"Banco", "341"}, {"Cart", "1A9"}}, "Campo Carteira com valor '1A9'"},
        {{{"Banco", "237"}, {"Ag", "12A4"}}, "Campo CodigoAgencia com valor '12A4'"},
        {{{"Banco", "001"}, {"NN", "1234A678"}}, "Campo NossoNumero com valor '1234A678'"},
        {{{"Banco", "104"}, {"NN", "1234A678"}}, "Campo NossoNumero com valor '1234A678'"},
        {{{"Banco", "756"}, {"NN", "12A4567"}}, "Campo NossoNumero com valor '12A4567'"},
    };
    for (const auto& [campos, campo] : casos) {
        TbsTitulo t = TituloDeTeste(campos);
        // SeuNumero has no shorthand in TituloDeTeste, so it is set directly.
        t.SeuNumero = "PED-7";
        const std::string mensagem =
            campo + " não numérico no código de barras - Nosso número: " + t.NossoNumero + " / Seu número: PED-7";
        EXPECT_EQ(MensagemDe([&] { t.CodigoBarra(); }), mensagem) << campos[0].second;
        // The check digit and the display values of the slip name it too.
        for (const auto& [nome, operacao] : std::vector<std::pair<const char*, std::function<void()>>>{
                 {"check digit", [&] { t.CalcularDigitoNossoNumero(); }},
                 {"display values", [&] { ValoresBoleto(t); }}}) {
            const std::string outra = MensagemDe(operacao);
            // The text is what MensagemDe returns when nothing was raised. An operation that does
            // not meet the damaged field may succeed, but if it fails it must give the same
            // message as the bar code.
            if (outra != "(nenhuma exceção)") {
                EXPECT_EQ(outra, mensagem) << campos[0].second << " " << nome;
            }
        }
    }
}

TEST(Imagem, ReaderDecodesTheDrawnBars)
{
    for (const char* banco : {"341", "237", "001", "104", "021"}) {
        TbsTitulo t = TituloDeTeste({{"Banco", banco}});
        TbsCobCodBar cb = t.CodigoBarra();
        TMonoBitmap img = cb.Imagem();
        int largura = 0;
        // Interleaved 2 of 5 asks for a quiet zone of at least ten narrow widths on each side; a
        // narrow bar is 1 pixel here, so 20 is enough. LerBarras gives "" when it finds no code,
        // which fails the comparison below.
        std::vector<std::uint8_t> lum = ComMargem(img, 20, largura);
        EXPECT_EQ(LerBarras(lum, largura, img.Height()), cb.Codigo) << banco;
    }
}

// Gives each test a folder of its own under the system's temporary one and removes it with its
// contents afterwards. PngRoundTrip counts the files in it, so the folder must start empty.
class ImagemArquivo : public ::testing::Test {
protected:
    void SetUp() override
    {
        pasta_ = std::filesystem::temp_directory_path() /
                 ("bankslip_imagem_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(pasta_);
    }
    void TearDown() override { std::filesystem::remove_all(pasta_); }
    std::filesystem::path pasta_;
};

TEST_F(ImagemArquivo, PngRoundTrip)
{
    TMonoBitmap img = Titulo341().CodigoBarra().Imagem();
    std::string nome = (pasta_ / "barras.png").string();
    img.SaveToPNG(nome);

    png_image leitura{};
    // libpng's simplified reader needs the version set before the file is opened.
    leitura.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&leitura, nome.c_str()));
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on it. One grey byte per pixel gives 405 x 50 = 20250 bytes, the
    // layout that ToLuminance is compared with.
    leitura.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(leitura));
    ASSERT_TRUE(png_image_finish_read(&leitura, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(leitura.width, 405u);
    ASSERT_EQ(leitura.height, 50u);
    EXPECT_EQ(pixels, img.ToLuminance());
    // Nothing is left behind beside the picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta_), {}), 1);
}

TEST_F(ImagemArquivo, PbmAndErrors)
{
    // Ten columns do not fill whole bytes, so this size also checks the padding at the end of each
    // row.
    TMonoBitmap img(10, 2);
    img.SetPixel(0, 0, true);
    img.SetPixel(9, 1, true);
    std::string nome = (pasta_ / "x.pbm").string();
    img.SaveToPBM(nome);
    std::ifstream in(nome, std::ios::binary);
    std::string conteudo((std::istreambuf_iterator<char>(in)), {});
    // Each row takes two bytes, with the leftmost pixel in the highest bit. Pixel 0 of the first
    // row gives 80 00, and pixel 9 of the second is the second bit of its second byte, 00 40. The
    // length 12 is given because the data contains zero bytes, at which a plain literal would end.
    EXPECT_EQ(conteudo, std::string("P4\n10 2\n\x80\x00\x00\x40", 12));

    // An image without pixels cannot be saved as PNG.
    EXPECT_THROW(TMonoBitmap().SaveToPNG((pasta_ / "vazia.png").string()), rtl::Exception);
    EXPECT_THROW(img.SaveToPNG((pasta_ / "nao" / "existe.png").string()), rtl::Exception);
    // Columns run from 0 to 9, so 10 is the first one outside.
    EXPECT_THROW(img.Pixel(10, 0), rtl::Exception);
}

}  // namespace
