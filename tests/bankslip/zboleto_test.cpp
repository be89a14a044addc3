// Tests of the JSON reading of titles and of the zboleto tool, run as a
// separate program on files in a temporary folder: bar code and digitable
// line for every bank, display values, the PNG bar image read back by the
// bar-code reader, errors that name the property, and the remittance and
// return commands with the batch reader and the title writer behind them.
#include "bankslip/bsBancos.h"
#include "bankslip/tools/bsTituloJson.h"
#include "platform/rtl/Exceptions.h"

#include "bsCnabTestes.h"
#include "bsTestes.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using nlohmann::json;

namespace {

// The reading and writing functions are called directly here, while the Zboleto fixture runs the
// built program on files it has put in a per-test folder and compares its exit status and merged
// output. TituloJson builds a small title for a given bank, and LoteJson wraps two variants of it
// in a batch, so most cases start from one valid input and spoil a single value. Messages are
// mostly compared in full, so rewording one in the library or the tool means changing it here too.
// Commands that write a file are also checked for leaving none behind when they refuse the input.
TEST(LerTituloJson, TakesNamedPropertiesByTheirTypes)
{
    TbsTitulo t;
    LerTituloJson(json::parse(R"({
        "Cedente": {"Nome": "Frigorífico", "Cedente7posicoes": true, "TipoInscricao": "tiPessoaJuridica",
                    "ContaBancaria": {"Banco": {"Codigo": "1"}, "ImprimirDigitoBoleto": 1},
                    "Endereco": {"Estado": "SPX"}},
        "DataVencimento": "22/02/2025", "DataDocumento": "",
        "ValorDocumento": 123.45, "ValorIOF": 2,
        "EspecieDocumento": "edDuplicataMercantil",
        "Instrucoes": ["primeira", "segunda"]
    })"), t);
    EXPECT_EQ(t.Cedente.Nome, "Frigorífico");
    EXPECT_TRUE(t.Cedente.Cedente7posicoes);
    EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo.Texto(), "001");  // written through the property
    EXPECT_EQ(t.Cedente.ContaBancaria.ImprimirDigitoBoleto, 1);
    // The state holds two characters, so "SPX" is cut to "SP" without an error.
    EXPECT_EQ(t.Cedente.Endereco.Estado.Texto(), "SP");
    EXPECT_EQ(t.DataVencimento, rtl::EncodeDate(2025, 2, 22));
    // An empty date text is accepted and gives 0, the same as no date; it does not raise the
    // date-format error.
    EXPECT_EQ(t.DataDocumento, 0);
    // The raw value counts ten-thousandths: 123.45 x 10000 = 1234500.
    EXPECT_EQ(t.ValorDocumento, rtl::Currency::FromRaw(1234500));
    EXPECT_EQ(t.ValorIOF, rtl::Currency(2));
    EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil);
    // Text() ends each line with a line feed, the last one included.
    EXPECT_EQ(t.Instrucoes.Text(), "primeira\nsegunda\n");
    // Properties the file does not name keep their defaults.
    EXPECT_EQ(t.LocalPagamento, "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    EXPECT_EQ(t.CobrancaRegistrada, 1);
}

TEST(LerTituloJson, ErrorsNameTheProperty)
{
    // Each pair is an input and the whole message it must raise. Nested names are joined with dots
    // down to the faulty one. The value found is printed as JSON, so texts appear in quotes and
    // numbers do not. 31/02/2025 has the right shape but is no real day, and 1.5 is refused for an
    // integer property, not rounded.
    const std::pair<const char*, const char*> casos[] = {
        {R"({"Cedent": {}})", "Propriedade desconhecida: Cedent"},
        {R"({"Cedente": {"ContaBancaria": {"Agencia": "1"}}})",
         "Propriedade desconhecida: Cedente.ContaBancaria.Agencia"},
        {R"({"NossoNumero": 123})", "A propriedade NossoNumero deve ser um texto (encontrado: 123)"},
        {R"({"ValorDocumento": "1,00"})",
         "A propriedade ValorDocumento deve ser um número (encontrado: \"1,00\")"},
        {R"({"DataVencimento": "31/02/2025"})",
         "A propriedade DataVencimento deve ser uma data dd/mm/aaaa (encontrado: \"31/02/2025\")"},
        {R"({"EspecieDocumento": "edNada"})",
         "A propriedade EspecieDocumento deve ser um valor de enumeração válido (encontrado: \"edNada\")"},
        {R"({"CobrancaRegistrada": 1.5})",
         "A propriedade CobrancaRegistrada deve ser um número inteiro (encontrado: 1.5)"},
        {R"({"Sacado": "x"})", "A propriedade Sacado deve ser um objeto (encontrado: \"x\")"},
        {R"({"Instrucoes": [1]})", "A propriedade Instrucoes[] deve ser um texto (encontrado: 1)"},
        {R"([])", "O título deve ser um objeto JSON"},
    };
    for (const auto& [texto, mensagem] : casos) {
        // A new title for each case, since a failed reading may leave some properties already set.
        TbsTitulo t;
        EXPECT_EQ(MensagemDe([&] { LerTituloJson(json::parse(texto), t); }), mensagem) << texto;
    }
}

// Gives each test its own folder and the means to run the tool on files in it. Tests pass paths
// from Arquivo to Executar and read back whatever the tool wrote in the same folder, which is
// deleted with all its contents afterwards.
class Zboleto : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep apart the folders of tests that run at the same
        // time.
        pasta_ = std::filesystem::temp_directory_path() /
                 ("zboleto_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(pasta_);
    }
    void TearDown() override { std::filesystem::remove_all(pasta_); }

    std::string Arquivo(const std::string& nome, const std::string& conteudo)
    {
        std::string caminho = (pasta_ / nome).string();
        // The stream is a temporary, so it is closed and flushed at the end of this statement,
        // before the tool opens the file. Binary mode keeps the CR LF endings of return files as
        // given.
        std::ofstream(caminho, std::ios::binary) << conteudo;
        return caminho;
    }

    // Runs zboleto with the arguments; returns its exit status and fills the
    // output (stdout and stderr together).
    int Executar(const std::string& argumentos, std::string& saida)
    {
        // The command goes through the shell, which splits the arguments at spaces; file names
        // given to Arquivo must therefore hold no spaces or shell characters. Joining stderr to
        // stdout lets one string check both the printed result and the error text.
        std::string comando = std::string(ZEPRA_BINARY_DIR) + "/bin/zboleto " + argumentos + " 2>&1";
        FILE* p = popen(comando.c_str(), "r");
        if (!p) return -1;
        // Tests reuse one string for several runs, so the output of the run before must go first.
        saida.clear();
        char buffer[512];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) saida.append(buffer, n);
        // pclose gives a wait status, not an exit code; WEXITSTATUS means something only when the
        // process ended by exiting. Any other end returns -1, which none of the expected codes 0,
        // 1 and 2 can match.
        int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path pasta_;
};

// Builds a title with enough fields filled for the bar code of each bank in CodigosBancos, which
// is why it carries a post, an instalment and a Julian date beside the usual account data. The
// bank code is spliced between two raw strings without escaping, so it must be plain digits.
json TituloJson(const std::string& banco)
{
    return json::parse(R"({
        "Cedente": {"CodigoCedente": "7654321", "DigitoCodigoCedente": "3", "CodigoConvenio": "1234567",
                    "ContaBancaria": {"Banco": {"Codigo": ")" + banco + R"("}, "CodigoAgencia": "1234",
                                      "DigitoAgencia": "5", "NumeroConta": "67890", "DigitoConta": "1",
                                      "PostoAgencia": "07"}},
        "Carteira": "09", "NossoNumero": "1234567", "Parcela": "1", "DataJuliana": "0745",
        "DataVencimento": "15/03/2025", "ValorDocumento": 1234.56})");
}

// Compares the tool with the library: the same JSON is read in this process and by the program,
// and both must give the same two lines. It does not prove the digits themselves right; the worked
// example for bank 341 pins those.
TEST_F(Zboleto, CodigoForEveryBank)
{
    int bancos = 0;
    for (const std::string& codigo : CodigosBancos()) {
        json j = TituloJson(codigo);
        TbsTitulo t;
        LerTituloJson(j, t);
        TbsCobCodBar cb = t.CodigoBarra();
        std::string saida;
        ASSERT_EQ(Executar("codigo " + Arquivo(codigo + ".json", j.dump()), saida), 0) << saida;
        EXPECT_EQ(saida, cb.Codigo + "\n" + cb.LinhaDigitavel() + "\n") << codigo;
        ++bancos;
    }
    // Pins the size of the list, so that an empty or shortened list cannot pass by running fewer
    // rounds. Adding a bank means raising this number.
    EXPECT_EQ(bancos, 27);
}

TEST_F(Zboleto, Bank341WorkedExample)
{
    std::string titulo = Arquivo("341.json", R"({"Cedente": {"CodigoCedente": "12345", "DigitoCodigoCedente": "6",
        "ContaBancaria": {"Banco": {"Codigo": "341"}, "CodigoAgencia": "57", "NumeroConta": "12345"}},
        "Carteira": "109", "NossoNumero": "12345678", "DataVencimento": "03/07/2000", "ValorDocumento": 123.45})");
    std::string saida;
    ASSERT_EQ(Executar("codigo " + titulo, saida), 0) << saida;
    // The 44 digits split as 341, 9, check digit 2, due-date factor 1000, amount 0000012345, then
    // 109, 12345678, 0, 0057, 12345, 7 and 000. The factor counts days from 07/10/1997, and
    // 03/07/2000 is day 1000. Agency "57" is padded to 0057. The second line regroups the same
    // digits into three fields, each with a check digit of its own, followed by the 2 and by
    // factor and amount together.
    EXPECT_EQ(saida, "34192100000000123451091234567800057123457000\n"
                     "34191.09123 34567.800056 71234.570001 2 10000000012345\n");
    ASSERT_EQ(Executar("formatar " + titulo, saida), 0) << saida;
    // The 0 after the dash in NossoNumero is the same digit that follows 12345678 in the bar code.
    // EspecieDocumento prints DM although the JSON does not name it, so it comes from the default,
    // and a name with an empty value still gets its line.
    EXPECT_EQ(saida, "AgenciaCodigoCedente=0057/12345-6\n"
                     "NossoNumero=109/12345678-0\n"
                     "Carteira=109\n"
                     "EspecieDocumento=DM\n"
                     "UsoBanco=\n");
}

TEST_F(Zboleto, ImagemIsReadBackAsTheBarCode)
{
    json j = TituloJson("104");
    TbsTitulo t;
    LerTituloJson(j, t);
    std::string png = (pasta_ / "barras.png").string();
    std::string saida;
    ASSERT_EQ(Executar("imagem " + Arquivo("104.json", j.dump()) + " " + png, saida), 0) << saida;

    // libpng's simplified reader needs the structure zeroed and the version set before the first
    // call.
    png_image leitura{};
    leitura.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&leitura, png.c_str()));
    // Set between the two read calls, this makes libpng deliver one grey byte per pixel whatever
    // the format stored in the file.
    leitura.format = PNG_FORMAT_GRAY;
    // In interleaved 2 of 5 with narrow elements of 1 pixel and wide ones of 3, a pair of digits
    // takes 6 x 1 + 4 x 3 = 18 pixels. The 44 digits make 22 pairs, or 396 pixels, and the start
    // (4) and stop (5) patterns bring the width to 405.
    ASSERT_EQ(leitura.width, 405u);
    ASSERT_EQ(leitura.height, 50u);
    // Read into a wider white canvas: the reader needs a quiet zone.
    const int margem = 20;
    const int largura = static_cast<int>(leitura.width) + 2 * margem;
    // The canvas is 405 + 2 x 20 = 445 pixels wide and starts all white (255), so the margins need
    // no further drawing.
    std::vector<png_byte> pixels(static_cast<std::size_t>(largura) * leitura.height, 255);
    // Reading starts 20 bytes into the buffer with a row stride of 445, so each row lands between
    // two white margins. The last row ends at 20 + 49 x 445 + 405 = 22230, inside the 22250 bytes
    // of the canvas.
    ASSERT_TRUE(png_image_finish_read(&leitura, nullptr, pixels.data() + margem, largura, nullptr));
    EXPECT_EQ(LerBarras(pixels, largura, 50), t.CodigoBarra().Codigo);
}

TEST_F(Zboleto, ErrorsAndUsage)
{
    std::string saida;
    // Input that cannot be used ends the tool with status 1, while a wrong command line ends it
    // with 2.
    EXPECT_EQ(Executar("codigo " + Arquivo("ruim.json", R"({"ValorDocumento": "x"})"), saida), 1);
    EXPECT_EQ(saida, "zboleto: A propriedade ValorDocumento deve ser um número (encontrado: \"x\")\n");
    // An amount beyond the money type names the property.
    json enorme = TituloJson("341");
    // 1e300 is a valid JSON number and fits a double, so the refusal has to come from the
    // conversion to money and not from the parser.
    enorme["ValorDocumento"] = 1e300;
    EXPECT_EQ(Executar("codigo " + Arquivo("enorme.json", enorme.dump()), saida), 1);
    EXPECT_EQ(saida, "zboleto: A propriedade ValorDocumento deve ser uma quantia dentro do limite da moeda "
                     "(encontrado: 1e+300)\n");
    // A lone brace fails in the JSON parser, before any property is looked at. Here and for the
    // absent file below just the fixed part of the message is checked.
    EXPECT_EQ(Executar("codigo " + Arquivo("quebrado.json", "{"), saida), 1);
    EXPECT_NE(saida.find("não contém JSON válido"), std::string::npos) << saida;
    EXPECT_EQ(Executar("codigo " + (pasta_ / "nada.json").string(), saida), 1);
    EXPECT_NE(saida.find("não foi localizado"), std::string::npos) << saida;
    // The title reads without error, as 999 is a well-formed code; the refusal comes when the slip
    // of that bank is asked for.
    EXPECT_EQ(Executar("codigo " + Arquivo("999.json", TituloJson("999").dump()), saida), 1);
    EXPECT_EQ(saida, "zboleto: Os boletos para o banco 999 não estão disponíveis\n");
    // An unknown command and a missing one are both usage errors.
    EXPECT_EQ(Executar("desconhecido x", saida), 2);
    EXPECT_EQ(Executar("", saida), 2);
}

// A batch of two titles of a bank, in the form of the batch reader.
// The bytes of a file the tool wrote.
std::string Bytes(const std::string& arquivo)
{
    // Binary mode keeps CR LF as two bytes, which the size and offset checks rely on. A file that
    // cannot be opened reads as an empty string.
    std::ifstream f(arquivo, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

json LoteJson(const std::string& banco)
{
    json titulo = TituloJson(banco);
    titulo["Sacado"] = json::parse(R"({"Nome": "José da Silva", "NumeroCPFCGC": "12345678909",
                                       "Endereco": {"Cidade": "São Paulo", "Estado": "SP", "CEP": "01310100"}})");
    // The second title is a copy with another number and the occurrence toRemessaBaixar, so tests
    // can tell the two apart and see from a message which of them was refused.
    json segundo = titulo;
    segundo["NossoNumero"] = "12345679";
    segundo["TipoOcorrencia"] = "toRemessaBaixar";
    // The outer braces become a JSON object because each element is a pair that starts with a
    // text; json::array states that the titles are a list.
    return {{"NumeroArquivo", 3}, {"DataArquivo", "15/03/2025"}, {"LayoutArquivo", "laCNAB400"},
            {"Titulos", json::array({titulo, segundo})}};
}

TEST(LerCobrancaJson, BatchPropertiesAndTitles)
{
    TbsCobranca c;
    LerCobrancaJson(LoteJson("341"), c);
    EXPECT_EQ(c.NumeroArquivo, 3);
    EXPECT_EQ(c.DataArquivo, rtl::EncodeDate(2025, 3, 15));
    ASSERT_EQ(c.Titulos.Count(), 2);
    EXPECT_EQ(c.Titulos[1].NossoNumero, "12345679");
    EXPECT_EQ(c.Titulos[1].TipoOcorrencia, toRemessaBaixar);

    // Errors inside a title carry its position counted from zero, so the second element is
    // Titulos[1]. An empty object is a valid title, which lets the cases put the fault in the
    // second place.
    const std::pair<const char*, const char*> casos[] = {
        {R"({"Titulos": {}})", "A propriedade Titulos deve ser uma lista de títulos (encontrado: {})"},
        {R"({"Titulos": [{}, 1]})", "A propriedade Titulos[1] deve ser um objeto (encontrado: 1)"},
        {R"({"Titulos": [{"Foo": 1}]})", "Propriedade desconhecida: Titulos[0].Foo"},
        {R"({"LayoutArquivo": "CNAB"})",
         "A propriedade LayoutArquivo deve ser um valor de enumeração válido (encontrado: \"CNAB\")"},
        {R"([])", "A cobrança deve ser um objeto JSON"},
        {R"({"Titulos": [{}, {"ValorMoraJuros": 1e300}]})",
         "A propriedade Titulos[1].ValorMoraJuros deve ser uma quantia dentro do limite da moeda (encontrado: 1e+300)"},
    };
    for (const auto& [texto, mensagem] : casos) {
        TbsCobranca outra;
        EXPECT_EQ(MensagemDe([&] { LerCobrancaJson(json::parse(texto), outra); }), mensagem) << texto;
    }
}

// A title written as JSON reads back into the same title.
TEST(TituloParaJson, ReadsBackTheSameTitle)
{
    TbsTitulo t = TituloDeTeste({{"Banco", "104"}, {"Especie", "edDuplicataMercantil"}});
    t.Instrucoes.Add("primeira");
    t.Sacado.Endereco.Estado = "SP";
    t.ValorIOF = rtl::Currency(0.01);
    t.Cedente.Cedente7posicoes = true;
    // Going through text and back checks what a file would hold, not just the value in memory.
    json j = json::parse(TituloParaJson(t).dump());
    EXPECT_EQ(j["Cedente"]["ContaBancaria"]["Banco"]["Codigo"], "104");
    EXPECT_EQ(j["DataVencimento"], "15/03/2025");
    EXPECT_EQ(j["DataDocumento"], "");
    TbsTitulo lido;
    LerTituloJson(j, lido);
    // Comparing the two written forms covers the properties the writer puts out. The empty
    // DataDocumento above must also read back as no date for them to match.
    EXPECT_EQ(TituloParaJson(lido).dump(), TituloParaJson(t).dump());

    // Written straight to a stream: the same document, texts with quotes,
    // accents and control characters escaped alike.
    t.Sacado.Nome = "Açougue \"São\" José\t\\";
    std::ostringstream escrito;
    EscreverTituloJson(escrito, t);
    EXPECT_EQ(escrito.str(), TituloParaJson(t).dump());
}

// Amounts and texts written by a record's plan are the library's own text:
// whole cents near the edges of the digits written without the library,
// other amounts, and texts that pass as they stand or need escaping.
TEST(TituloParaJson, WritesAmountsAndTextsAsTheLibraryDoes)
{
    // Raw values in ten-thousandths: 100 is one cent, while 1, 99 or 12345 (1.2345) are not whole
    // cents. 999999999999 and 1000000000000 stand on either side of one hundred million, and the
    // negative values repeat both sides.
    const std::int64_t quantias[] = {0, 1, 5, 10, 50, 99, 100, 101, 110, 12345, 123450, 999999999999LL,
                                     1000000000000LL, 1000000000100LL, 99999999999999900LL, -1, -100, -12345,
                                     -999999999999LL, -1000000000000LL, 3, 12345678, -7};
    // The list mixes plain ASCII, trailing spaces that must be kept, quotes, backslashes, control
    // characters, and UTF-8 sequences of two, three and four bytes. Some entries combine an accent
    // with a character that needs escaping.
    const char* textos[] = {"", "A", "JOSE DA SILVA ARAUJO", "PED-00000001             ", "aspas \"no meio\"",
                            "barra \\ invertida", "tab\tno meio", "\x7F", "abcdefg\x01", "Açougue São José",
                            "~ 0123456789 ~", "Açougue \"São\" José", "€ ÿ \x7F é", "é\x01", "emoji 😀",
                            "\xEF\xBF\xBD"};
    for (const std::int64_t bruto : quantias) {
        // Pairing each amount with each text shows that neither affects how the other is written.
        for (const char* texto : textos) {
            TbsTitulo t;
            TbsPropriedadesLidas lidas;
            // Assigning through the marker both sets the property and records it, so the writer
            // called below puts out these two properties and no others.
            const auto ler = lidas.Marcador(t);
            ler(t.Sacado.Nome) = texto;
            ler(t.ValorDocumento) = rtl::Currency::FromRaw(bruto);
            // ordered_json keeps the order of insertion, so the expected text has Sacado before
            // ValorDocumento because they are added that way.
            nlohmann::ordered_json esperado;
            esperado["Sacado"]["Nome"] = texto;
            // The library prints the shortest digits that give the double back: raw 12345 becomes
            // 1.2345, and 0 becomes 0.0.
            esperado["ValorDocumento"] = static_cast<double>(bruto) / rtl::Currency::Scale;
            std::string escrito;
            EscreverTituloJson(escrito, t, lidas);
            EXPECT_EQ(escrito, esperado.dump()) << bruto << " " << texto;
        }
    }
}

// With the properties a reader recorded, only those are written, each with
// its path of nested objects; a recorded value equal to the default stays
// and an object holding none is left out.
TEST(TituloParaJson, WritesOnlyTheRecordedProperties)
{
    TbsTitulo t = TituloDeTeste({{"Banco", "341"}});
    TbsPropriedadesLidas lidas;
    std::ostringstream vazio;
    // The title is filled, but nothing has been recorded for it yet, so the result is an empty
    // object.
    EscreverTituloJson(vazio, t, lidas);
    EXPECT_EQ(vazio.str(), "{}");

    const auto ler = lidas.Marcador(t);
    ler(t.ValorIOF) = rtl::Currency(0);
    ler(t.Cedente.ContaBancaria.Banco.Codigo) = "341";
    ler(t.Cedente.Nome) = "Frigorífico";
    ler(t.Cedente.Nome) = "Frigorífico \"A\"";  // recorded once
    ler(t.TipoOcorrencia) = toRetornoLiquidado;
    std::ostringstream escrito;
    EscreverTituloJson(escrito, t, lidas);
    // The order written is not the order recorded: ValorIOF was recorded first and comes last, and
    // TipoOcorrencia was recorded last and comes first. Nome and Banco share a single Cedente
    // object although they were recorded separately.
    EXPECT_EQ(escrito.str(), R"({"TipoOcorrencia":"toRetornoLiquidado","Cedente":{"Nome":"Frigorífico \"A\"",)"
                             R"("ContaBancaria":{"Banco":{"Codigo":"341"}}},"ValorIOF":0.0})");

    // The record copies those properties to another title and nothing else.
    TbsTitulo outro;
    outro.Sacado.Nome = "fica";
    lidas.Copiar(t, outro);
    EXPECT_EQ(outro.Cedente.Nome, "Frigorífico \"A\"");
    EXPECT_EQ(outro.Cedente.ContaBancaria.Banco.Codigo, "341");
    EXPECT_EQ(outro.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(outro.Sacado.Nome, "fica");
    // Copying goes by property, not by object: Banco.Codigo was copied, while its neighbour in
    // ContaBancaria keeps the default.
    EXPECT_EQ(outro.Cedente.ContaBancaria.CodigoAgencia, "");
}

// One call writes the slips of every title of a batch as one PDF document.
TEST_F(Zboleto, PdfLoteWritesEveryTitleOfTheBatchInOneDocument)
{
    std::string saida;
    const std::string lote = Arquivo("lote.json", LoteJson("341").dump());
    const std::string pdf = (pasta_ / "LOTE.PDF").string();
    ASSERT_EQ(Executar("pdf-lote " + lote + " " + pdf, saida), 0) << saida;
    // The tool prints how many titles it wrote.
    EXPECT_EQ(saida, "2\n");
    const std::string bytes = Bytes(pdf);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // The page tree of a PDF gives its number of pages in /Count, here one page for each of the
    // two titles.
    EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
}

TEST_F(Zboleto, RemessaWritesTheFileOfTheBatch)
{
    std::string saida;
    const std::string lote = Arquivo("lote.json", LoteJson("341").dump());
    const std::string remessa = (pasta_ / "REMESSA.TXT").string();
    ASSERT_EQ(Executar("remessa " + lote + " " + remessa, saida), 0) << saida;
    EXPECT_EQ(saida, "");
    const std::string bytes = Bytes(remessa);
    // Header, two titles and trailer, each of 400 characters plus CR LF: 4 x 402 = 1608 bytes. The
    // record with index n therefore starts at byte n x 402, and the trailer at 1206.
    ASSERT_EQ(bytes.size(), 4u * 402u);
    EXPECT_EQ(bytes.substr(0, 11), "01REMESSA01");
    EXPECT_EQ(bytes.substr(400, 2), "\r\n");
    EXPECT_EQ(bytes.substr(3 * 402, 1), "9");

    // A bank that writes no remittance: no file, and the tool says so.
    const std::string outro = (pasta_ / "OUTRO.TXT").string();
    EXPECT_EQ(Executar("remessa " + Arquivo("lote237.json", LoteJson("237").dump()) + " " + outro, saida), 1);
    EXPECT_EQ(saida, "zboleto: o banco 237 não gera arquivo remessa\n");
    EXPECT_FALSE(std::filesystem::exists(outro));
    // An empty object is a valid batch to the reader; it is refused at the next step because it
    // has no titles.
    EXPECT_EQ(Executar("remessa " + Arquivo("vazio.json", "{}") + " " + outro, saida), 1);
    EXPECT_EQ(saida, "zboleto: Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia\n");
}

// Amounts of a hundred million and more are written to the cent, as exactly
// as the small ones: a double has no room for their cents.
TEST_F(Zboleto, RetornoWritesEveryAmountExactToTheCent)
{
    // The field holds fifteen digits, the last two of them cents: 633875004743957 is
    // 6338750047439.57. In ten-thousandths that is about 6.3 x 10^16, beyond 2^53, up to which a
    // double holds every whole number. Trailing zeros are dropped down to one decimal place, so
    // 123450 cents print as 1234.5.
    const std::vector<std::pair<std::string, std::string>> valores = {
        {"633875004743957", "6338750047439.57"}, {"999999999999999", "9999999999999.99"},
        {"000001000000001", "10000000.01"},      {"000000000123450", "1234.5"},
        {"000000000000005", "0.05"},             {"000000000000000", "0.0"},
    };
    for (const auto& [campo, json] : valores) {
        // The amount is laid over a complete T segment at column 82, counted from 1, and fills
        // columns 82 to 96. The U segment follows its T because the reader refuses a U without
        // one.
        const std::vector<std::string> linhas =
            Numerado({Header240(), Lote240(), TRegistroTeste(240).Em(1, SegmentoT()).Em(82, campo), SegmentoU(),
                      TrailerLote240(), TrailerArquivo240()});
        std::string bytes;
        for (const auto& l : linhas) bytes += l + "\r\n";
        std::string saida;
        ASSERT_EQ(Executar("retorno " + Arquivo("RET240.TXT", bytes), saida), 0) << saida;
        // The output is searched as text, since parsing it would pass the amount through a double
        // and could hide a lost cent. The comma at the end stops 1234.5 from matching a longer
        // number such as 1234.57.
        EXPECT_NE(saida.find("\"ValorDocumento\":" + json + ","), std::string::npos) << json << "\n" << saida;
    }
}

TEST_F(Zboleto, RetornoPrintsTitlesAndReport)
{
    // Records start as 400 spaces, and each replacement puts in as many characters as it takes
    // out, so the length stays right. Offsets count from 0, one less than the column number.
    std::string header(400, ' '), detalhe(400, ' '), trailer(400, ' ');
    header.replace(0, 19, "02RETORNO01COBRANCA");
    header.replace(76, 3, "341");
    header.replace(94, 6, "150325");
    header.replace(108, 5, "00003");
    detalhe.replace(0, 1, "1");
    detalhe.replace(62, 8, "12345678");
    detalhe.replace(108, 2, "06");
    // Thirteen digits with the cents at the end: 0000000123456 is 1234.56.
    detalhe.replace(152, 13, "0000000123456");
    // Fills offsets 175 to 291 with zeros, so that the numeric fields in that stretch read as 0
    // and not as blanks.
    detalhe.replace(175, 117, std::string(117, '0'));
    detalhe.replace(295, 6, "160325");
    trailer.replace(0, 1, "9");
    header.replace(394, 6, "000001");
    detalhe.replace(394, 6, "000002");
    trailer.replace(394, 6, "000003");
    const std::string retorno = Arquivo("RET.TXT", header + "\r\n" + detalhe + "\r\n" + trailer + "\r\n");

    std::string saida;
    ASSERT_EQ(Executar("retorno " + retorno, saida), 0) << saida;
    // A title is printed as one line of JSON, so the first line parses by itself; the row of 80
    // equal signs then opens the report.
    std::istringstream linhas(saida);
    std::string linha;
    std::getline(linhas, linha);
    json titulo = json::parse(linha);
    EXPECT_EQ(titulo["NossoNumero"], "12345678");
    EXPECT_EQ(titulo["TipoOcorrencia"], "toRetornoLiquidado");
    EXPECT_EQ(titulo["ValorDocumento"], 1234.56);
    EXPECT_EQ(titulo["DataCredito"], "16/03/2025");
    // Only what the file carried: a value equal to the default stays, the
    // properties the file has no field for are left out.
    EXPECT_EQ(titulo["ValorIOF"], 0.0);
    EXPECT_EQ(titulo["Cedente"]["ContaBancaria"]["Banco"]["Codigo"], "341");
    for (const char* ausente : {"LocalPagamento", "SacadoAvalista", "Instrucoes", "DataVencimento", "CobrancaRegistrada"})
        EXPECT_FALSE(titulo.contains(ausente)) << ausente;
    EXPECT_FALSE(titulo["Cedente"].contains("Endereco"));
    std::getline(linhas, linha);
    EXPECT_EQ(linha, std::string(80, '='));
    EXPECT_NE(saida.find("\nNúmero do arquivo: 3\n"), std::string::npos) << saida;
    EXPECT_NE(saida.find("\nTipo ocorrência  : O título foi liquidado\n"), std::string::npos) << saida;
    EXPECT_NE(saida.find("\nValor do crédito : 1.234,56\n"), std::string::npos) << saida;

    // The header alone is one line, below the minimum of three that the message names.
    EXPECT_EQ(Executar("retorno " + Arquivo("CURTO.TXT", header + "\r\n"), saida), 1);
    // Only the refusal: no header of defaults (a file number of 0, a date of 30/12/1899).
    EXPECT_EQ(saida, "zboleto: o arquivo " + (pasta_ / "CURTO.TXT").string() +
                         " não foi processado (menos de três linhas, ou o banco não lê arquivos retorno)\n");
    EXPECT_EQ(Executar("retorno " + (pasta_ / "NADA.TXT").string(), saida), 1);
    EXPECT_EQ(saida, "zboleto: O arquivo " + (pasta_ / "NADA.TXT").string() + " não foi localizado\n");
}

// Damaged return files and values the bank would misread stop the tool
// with the reader's message: no title is printed and no file written.
TEST_F(Zboleto, RefusesDamagedReturnsAndValuesThatDoNotFit)
{
    const std::string corpus = std::string(ZEPRA_SOURCE_DIR) + "/tests/bankslip/fuzz/corpus/";
    const std::pair<const char*, const char*> retornos[] = {
        {"refusa341_sem_trailer.txt", "zboleto: Arquivo retorno incompleto: falta o registro trailer\n"},
        {"refusa341_detalhe_401.txt", "zboleto: Linha 2 do arquivo retorno: registro com 401 caracteres, esperados 400\n"},
        {"refusa104_240_u_sem_t.txt", "zboleto: Linha 3 do arquivo retorno: segmento U sem o segmento T do título\n"},
    };
    std::string saida;
    for (const auto& [arquivo, mensagem] : retornos) {
        EXPECT_EQ(Executar("retorno " + corpus + arquivo, saida), 1) << arquivo;
        EXPECT_EQ(saida, mensagem);
    }
    // Every damaged file of the corpus: one error line and no title printed.
    for (const auto& e : std::filesystem::directory_iterator(corpus)) {
        // The file name decides: a file whose name starts with "refusa" must be refused, so a new
        // damaged sample joins the test by being put in the folder under such a name.
        if (!e.path().filename().string().starts_with("refusa")) continue;
        EXPECT_EQ(Executar("retorno " + e.path().string(), saida), 1) << e.path();
        EXPECT_EQ(saida.rfind("zboleto: ", 0), 0u) << saida;
        // The first line feed is also the last character, so the output is exactly one line.
        EXPECT_EQ(saida.find('\n'), saida.size() - 1) << saida;
    }

    json lote = LoteJson("341");
    // The fault is in the second title. The first is valid, so the check below that no file exists
    // also shows that a refusal halfway leaves no partial remittance.
    lote["Titulos"][1]["ValorDocumento"] = -10;
    const std::string remessa = (pasta_ / "REMESSA.TXT").string();
    EXPECT_EQ(Executar("remessa " + Arquivo("negativo.json", lote.dump()) + " " + remessa, saida), 1);
    EXPECT_EQ(saida.rfind("zboleto: Campo ValorDocumento com valor -10,00 negativo em remessa - Nosso número: 12345679 /", 0),
              0u)
        << saida;
    EXPECT_FALSE(std::filesystem::exists(remessa));

    // Values that do not fit their fields.
    const std::vector<std::tuple<std::string, std::string, json, std::string>> valores = {
        {"ValorDocumento", "laCNAB400", 1234567890123.45,
         "Campo ValorDocumento com valor 1.234.567.890.123,45 maior que os 13 dígitos do registro"},
        {"NossoNumero", "laCNAB400", "123456789012",
         "Campo NossoNumero com valor 123456789012 maior que os 8 dígitos do registro"},
        {"DataProtesto", "laCNAB240", "27/08/2025", "Campo DiasProtesto com valor 165 maior que os 2 dígitos do registro"},
        {"DataBaixa", "laCNAB240", "15/03/2028", "Campo DiasBaixa com valor 1096 maior que os 3 dígitos do registro"},
    };
    // In cents the amount has 15 digits, against 13 in the field. Protest and write-off are sent
    // as days after the due date of 15/03/2025: 27/08/2025 is 165 days later, too long for two
    // digits, and 15/03/2028 is 365 + 365 + 366 = 1096 days later, too long for three.
    for (const auto& [campo, layout, valor, mensagem] : valores) {
        // The batch is rebuilt on each round so that the bad value of the last one is gone. Bank
        // 104 serves the 240-column layout and bank 341 the 400-column one.
        lote = LoteJson(layout == "laCNAB240" ? "104" : "341");
        lote["LayoutArquivo"] = layout;
        lote["Titulos"][1][campo] = valor;
        EXPECT_EQ(Executar("remessa " + Arquivo("valor.json", lote.dump()) + " " + remessa, saida), 1) << campo;
        // The comparison stops before the title's number, because one of the cases changes that
        // number itself.
        EXPECT_EQ(saida.rfind("zboleto: " + mensagem + " em remessa - Nosso número: ", 0), 0u) << saida;
        EXPECT_FALSE(std::filesystem::exists(remessa)) << campo;
    }

    lote = LoteJson("341");
    lote["Titulos"][1]["Sacado"]["NumeroCPFCGC"] = "123.456.789-09";
    ASSERT_EQ(Executar("remessa " + Arquivo("mascara.json", lote.dump()) + " " + remessa, saida), 0) << saida;
    const std::string bytes = Bytes(remessa);
    // The record at index 2 is the second title. The dots and the dash are dropped and the eleven
    // digits are padded with zeros on the left to fill fourteen.
    EXPECT_EQ(bytes.substr(2 * 402 + 220, 14), "00012345678909");
}

}  // namespace
