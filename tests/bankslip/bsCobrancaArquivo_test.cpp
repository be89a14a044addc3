// Tests of the batch's remittance and return driver and of its report: which
// bank class is reached, what is written or left alone on disk, the layout
// told by a return file's first line, and the report's lines.
#include "bankslip/bsCobrancaArquivo.h"
#include "bankslip/tools/bsTituloJson.h"
#include "bsCnabTestes.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

using namespace rtl;

namespace {

// Gives each driver test its own temporary folder and a way to put a return file there. Escrever
// numbers the lines through Numerado, encodes them one by one and writes the bytes, and the path
// it returns goes into NomeArquivo before LerRetorno is called. The tests then look at the batch's
// fields, at the exception text caught by MensagemDe, or at the bytes left on disk.
class DriverCobranca : public testing::Test {
protected:
    // Because the lines pass through Numerado, what the sample records hold in their number
    // columns is overwritten; only lines of 400 or 240 characters are touched. The line break is a
    // parameter so that a test can also write bare line feeds.
    std::string Escrever(const std::string& nome, const std::vector<std::string>& linhas,
                         const std::string& quebra = "\r\n")
    {
        std::string bytes;
        for (const auto& l : Numerado(linhas)) bytes += Utf8ToCp1252Texto(l) + quebra;
        const std::string caminho = pasta.Arquivo(nome);
        // Binary mode keeps the chosen line break as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement and the file is complete when the caller
        // opens it.
        std::ofstream(caminho, std::ios::binary) << bytes;
        return caminho;
    }
    // Encodes one line by passing it through CodificarLinhas as a list of its own, so the tests
    // use the same encoding as the remittances.
    static std::string Utf8ToCp1252Texto(const std::string& s)
    {
        TStringList l;
        l.Add(s);
        std::string b = CodificarLinhas(l);
        // The encoded list ends in a carriage return and a line feed; those two bytes are cut off
        // because Escrever adds the break its caller asked for.
        return b.substr(0, b.size() - 2);
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's files, and
    // the folder goes away with the fixture.
    TPastaTemporaria pasta;
};

TEST_F(DriverCobranca, RemittanceIsWrittenByTheBankOfTheFirstTitle)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "341");
    cobranca.NomeArquivo = pasta.Arquivo("REM341.TXT");
    // Starts from a return movement to show that GerarRemessa turns it into tmRemessa; the second
    // half shows that tmRemessaTeste is kept.
    cobranca.TipoMovimento = tmRetorno;
    ASSERT_TRUE(cobranca.GerarRemessa());
    EXPECT_EQ(cobranca.TipoMovimento, tmRemessa);
    EXPECT_EQ(LerBytes(cobranca.NomeArquivo), LerBytes(CaminhoGolden("remessa341.txt")));

    cobranca.TipoMovimento = tmRemessaTeste;
    cobranca.LayoutArquivo = laCNAB240;
    // Only the bank code is changed, so the titles keep the Carteira 109 chosen for bank 341. That
    // is why this half checks the line count and the test mark and compares no golden file.
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) cobranca.Titulos[i].Cedente.ContaBancaria.Banco.Codigo = "104";
    cobranca.NomeArquivo = pasta.Arquivo("REM104.TXT");
    ASSERT_TRUE(cobranca.GerarRemessa());
    EXPECT_EQ(cobranca.TipoMovimento, tmRemessaTeste);
    TStringList linhas;
    LerArquivoLinhas(cobranca.NomeArquivo, linhas);
    ASSERT_EQ(linhas.Count(), 8);
    // Campo counts bytes, so this finds columns 192 to 204 only as long as everything before them
    // in the header takes one byte a character.
    EXPECT_EQ(Campo(linhas[0], 192, 13), "REMESSA-TESTE");
}

TEST_F(DriverCobranca, NoFileWhenTheBankDeclinesOrFails)
{
    struct TCaso {
        std::string Banco;
        std::string Mensagem;  // empty: the bank declines
    };
    // There are two ways of producing no file: GerarRemessa returns false, or it throws with the
    // message given here. An empty bank code is reported as 000.
    const std::vector<TCaso> casos = {
        {"237", ""},
        {"756", ""},
        {"001", "Geração de arquivo remessa não está disponível para o banco 001 - Banco do Brasil SA"},
        {"999", "Processamento de arquivos remessa / retorno para o banco 999 não está disponível"},
        {"", "Processamento de arquivos remessa / retorno para o banco 000 não está disponível"},
    };
    for (const TCaso& caso : casos) {
        TbsCobranca cobranca;
        PreencherCobranca(cobranca, caso.Banco);
        cobranca.NomeArquivo = pasta.Arquivo("REM.TXT");
        if (caso.Mensagem.empty())
            EXPECT_FALSE(cobranca.GerarRemessa()) << caso.Banco;
        else
            EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }), caso.Mensagem);
        EXPECT_FALSE(std::filesystem::exists(cobranca.NomeArquivo)) << caso.Banco;
    }

    // A remittance that fails half-way leaves an earlier file as it was.
    const std::string anterior = Escrever("REM.TXT", {"earlier remittance"});
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "341");
    cobranca.NomeArquivo = anterior;
    // The fault is put in the second title so that the first has already been accepted when the
    // exception comes. If the driver opened the file before all records were ready, the earlier
    // contents would be lost.
    cobranca.Titulos[1].TipoOcorrencia = toRemessaDebitarEmConta;
    EXPECT_EQ(MensagemDe([&] { cobranca.GerarRemessa(); }),
              "Ocorrência inválida em remessa - Nosso número: 1002 / Seu número: PED-1002");
    EXPECT_EQ(LerBytes(anterior), "earlier remittance\r\n");

    TbsCobranca vazia;
    vazia.NomeArquivo = pasta.Arquivo("VAZIA.TXT");
    EXPECT_EQ(MensagemDe([&] { vazia.GerarRemessa(); }),
              "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    // A new batch starts as tmRetorno. That it is still so here shows that the check for titles
    // comes before GerarRemessa changes the movement.
    EXPECT_EQ(vazia.TipoMovimento, tmRetorno);
    EXPECT_FALSE(std::filesystem::exists(vazia.NomeArquivo));

    PreencherCobranca(vazia, "341");
    vazia.NomeArquivo = pasta.Arquivo("no/such/folder/REM.TXT");
    // Only the path is looked for, so the rest of the message may vary.
    EXPECT_THAT(MensagemDe([&] { vazia.GerarRemessa(); }), testing::HasSubstr(vazia.NomeArquivo));
}

// Within this namespace the name hides the Header400 of bsCnabTestes.h, which is still reached as
// ::Header400. The file number 7 is put at 109, where the bank 341 records have it, and at 390,
// where those of bank 104 have it, so one header serves both banks.
std::string Header400(const std::string& banco)
{
    return TRegistroTeste(400).Em(1, "02RETORNO01COBRANCA").Em(47, "FRIGORIFICO").Em(77, banco).Em(95, "150325")
        .Em(109, "00007").Em(390, "00007");
}

// Hides the helper of the same name in bsCnabTestes.h and, like the header above, serves banks 341
// and 104: the occurrence stands at 109 for the first and at 80 for the second. The 117 zeros fill
// columns 176 to 292, so every amount there reads as zero, and the eight zeros from 294 cover the
// credit date of both layouts.
std::string Detalhe400(const std::string& nome)
{
    // The record is built in bytes: an accented name takes more bytes than
    // characters, made up with blanks so the record keeps 400 characters.
    std::string linha = TRegistroTeste(400).Em(1, "1").Em(2, "02").Em(80, "021").Em(109, "06")
        .Em(153, "0000000010000").Em(174, "01").Em(176, std::string(117, '0')).Em(294, "00000000").Em(325, nome);
    // With JOSÉ DA SILVA the 400 bytes hold 399 characters, so one blank is added and the record
    // has 401 bytes. The blank goes at the end, after the name, and so moves no field.
    return linha + std::string(linha.size() - static_cast<std::size_t>(rtl::Length(linha)), ' ');
}

TEST_F(DriverCobranca, ReturnFileIsReadByTheBankItsHeaderNames)
{
    TbsCobranca cobranca;
    cobranca.NomeArquivo =
        Escrever("RET341.TXT", {Header400("341"), Detalhe400("JOSÉ DA SILVA"), Detalhe400("AÇOUGUE"), Trailer400()});
    // Layout and movement are set to values the file contradicts, so the checks below can pass
    // only if LerRetorno sets both.
    cobranca.LayoutArquivo = laCNAB240;
    cobranca.TipoMovimento = tmRemessa;
    ASSERT_TRUE(cobranca.LerRetorno());
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);
    EXPECT_EQ(cobranca.NumeroArquivo, 7);
    ASSERT_EQ(cobranca.Titulos.Count(), 2);
    // Names from a 400-column file keep the blanks that fill their field, hence the Trim.
    EXPECT_EQ(Trim(cobranca.Titulos[0].Sacado.Nome), "JOSÉ DA SILVA");
    EXPECT_EQ(Trim(cobranca.Titulos[1].Sacado.Nome), "AÇOUGUE");
    // The detail records carry no bank code; the second title can have it only from the header.
    EXPECT_EQ(cobranca.Titulos[1].Cedente.ContaBancaria.Banco.Codigo, "341");

    // Bank 104 in both layouts, with bare line feeds.
    cobranca.NomeArquivo =
        Escrever("RET104.TXT", {Header400("104"), Detalhe400("X"), Trailer400()}, "\n");
    ASSERT_TRUE(cobranca.LerRetorno());
    // Occurrence 021 at column 80 gives this result; the 06 at 109 is there for bank 341.
    EXPECT_EQ(cobranca.Titulos[0].TipoOcorrencia, toRetornoLiquidado);

    const std::string header240 = TRegistroTeste(240).Em(1, "10400000").Em(143, "2");
    // The file header above holds no date, so the 1 February 2025 expected below can come only
    // from this batch header.
    const std::string lote240 = TRegistroTeste(240).Em(1, "10400011").Em(9, "T01").Em(184, "00000003")
        .Em(192, "01022025");
    // Column 8 is left blank, so Numerado counts the record in its batch but gives it no segment
    // number.
    const std::string t = TRegistroTeste(240).Em(14, "T").Em(16, "02").Em(74, "00000000")
        .Em(82, std::string(15, '0')).Em(199, std::string(15, '0'));
    // The batch header, two details and the trailer make 4 records, which Numerado writes in the
    // batch trailer; the file trailer gets 1 batch and 6 records.
    cobranca.NomeArquivo = Escrever("RET240.TXT", {header240, lote240, t, t, TrailerLote240(), TrailerArquivo240()});
    ASSERT_TRUE(cobranca.LerRetorno());
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB240);
    // Two T segments without a U still make two titles, and the one title of the previous file is
    // no longer in the list.
    EXPECT_EQ(cobranca.Titulos.Count(), 2);
    EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 2, 1));
}

// Read title by title, the batch's list stays empty and the receiver gets
// the titles the list form keeps. The list form takes each title over (it is
// moved in); a receiver that only looks at them (and copies) sees the same
// titles, so the readers' working titles carry their values on either way.
TEST_F(DriverCobranca, TitleByTitleReadingHandsOverTheTitlesTheListKeeps)
{
    const std::string corpus = std::string(ZEPRA_SOURCE_DIR) + "/tests/bankslip/fuzz/corpus/";
    for (const char* nome : {"retorno341.txt", "retorno653.txt", "retorno104_240.txt", "retorno104_400.txt"}) {
        TStringList linhas;
        LerArquivoLinhas(corpus + nome, linhas);
        TbsCobranca lista;
        ASSERT_TRUE(LerRetornoCobranca(lista, linhas)) << nome;
        TbsCobranca porTitulo;
        // A title left over from before, so that the empty list expected below proves that it was
        // cleared and not just never filled.
        porTitulo.Titulos.Add(TbsTitulo());
        std::vector<TbsTitulo> recebidos;
        ASSERT_TRUE(LerRetornoCobranca(porTitulo, linhas, [&](const TbsTitulo& t, const TbsPropriedadesLidas&) {
            // Copies the title. It is lent as a const reference while the reader goes on, so a
            // receiver that needs it later must keep its own copy.
            recebidos.push_back(t);
        })) << nome;
        EXPECT_EQ(porTitulo.Titulos.Count(), 0) << nome;
        EXPECT_EQ(porTitulo.NumeroArquivo, lista.NumeroArquivo) << nome;
        EXPECT_EQ(porTitulo.LayoutArquivo, lista.LayoutArquivo) << nome;
        ASSERT_EQ(static_cast<int>(recebidos.size()), lista.Titulos.Count()) << nome;
        // With a single title the test could not show whether values are carried correctly from
        // one title to the next.
        ASSERT_GT(recebidos.size(), 1u) << nome;
        // Comparing the JSON form covers all the values it writes at once, and a mismatch shows
        // both texts.
        for (std::size_t i = 0; i < recebidos.size(); ++i)
            EXPECT_EQ(TituloParaJson(recebidos[i]), TituloParaJson(lista.Titulos[static_cast<int>(i)]))
                << nome << " " << i;
    }
}

TEST_F(DriverCobranca, LayoutIsToldByTheFirstLine)
{
    struct TCaso {
        std::string Header;
        std::string Mensagem;
        TLayoutArquivo Layout;
    };
    // The same path Escrever returns for this name; it is needed beforehand because the expected
    // messages quote it.
    const std::string nome = pasta.Arquivo("RET.TXT");
    const std::vector<TCaso> casos = {
        {TRegistroTeste(240).Em(1, "10400000").Em(143, "1"),
         nome + " não é um arquivo de retorno de cobrança com layout CNAB240", laCNAB240},
        {TRegistroTeste(400).Em(1, "01REMESSA01COBRANCA"),
         nome + " não é um arquivo de retorno de cobrança com layout CNAB400", laCNAB400},
        {std::string(241, ' '), nome + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400",
         laOutro},
        {Header400("001"), "Processamento de arquivo retorno não está disponível para o banco 001 - Banco do Brasil SA",
         laCNAB400},
        {Header400("999"), "Processamento de arquivos remessa / retorno para o banco 999 não está disponível",
         laCNAB400},
        // The code as it stands: no fitting to three digits.
        {Header400(" 41"), "Processamento de arquivos remessa / retorno para o banco  41 não está disponível",
         laCNAB400},
        {TRegistroTeste(240).Em(1, "41 00000").Em(143, "2"),
         "Processamento de arquivos remessa / retorno para o banco 41  não está disponível", laCNAB240},
    };
    for (const TCaso& caso : casos) {
        // The detail and the trailer are there only to reach the three lines below which
        // LerRetorno returns false without looking at the layout. They stay 400 columns wide even
        // under a 240-column header, since the first line alone decides.
        Escrever("RET.TXT", {caso.Header, Detalhe400("X"), Trailer400()});
        TbsCobranca cobranca;
        // The batch starts with two titles, so the count of 0 below shows that the list is emptied
        // even when the reading fails.
        PreencherCobranca(cobranca, "341");
        cobranca.NomeArquivo = nome;
        // Starts from a layout other than the expected one, so a value left untouched cannot pass.
        // When laCNAB240 is expected, for instance, the batch starts as laOutro.
        cobranca.LayoutArquivo = caso.Layout == laOutro ? laCNAB400 : laOutro;
        EXPECT_EQ(MensagemDe([&] { cobranca.LerRetorno(); }), caso.Mensagem);
        EXPECT_EQ(cobranca.LayoutArquivo, caso.Layout) << caso.Mensagem;
        EXPECT_EQ(cobranca.Titulos.Count(), 0);
    }
}

// The record with the texts put at their columns (counted in characters):
// each replaces as many blanks as it has characters, however many bytes it
// takes, so the record keeps its width. Put from the last column back, each
// lands where everything before it is still one byte a character.
std::string Acentuado(std::string registro, std::vector<std::pair<int, std::string>> textos)
{
    // The order matters: PED-ÇÃO-1001 takes two bytes more than it has characters, so if it were
    // put at 38 first, a name meant for column 325 would land at 323.
    std::sort(textos.begin(), textos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The position and the number of bytes replaced are counted in the old record, which must
    // still be plain there; the texts must not overlap.
    for (const auto& [posicao, texto] : textos)
        registro.replace(static_cast<std::size_t>(posicao - 1), static_cast<std::size_t>(Length(texto)), texto);
    return registro;
}

// Accented texts in every return layout, read from a file in the banks' code
// page, from a file signed as UTF-8 and from lines already read: the names
// and texts come out as written, and every field after an accented letter
// (amounts, dates, codes, later texts) is read at its own column.
TEST_F(DriverCobranca, AccentedTextsAreReadInEveryLayout)
{
    // The payee fills its field; the euro sign (0x80) takes three bytes in UTF-8.
    const std::string cedente = "FRIGORÍFICOS SÃO JOÃO € IRMÃOS";
    // The second name is longer than the 400-column field, cut after an accent.
    const std::vector<std::string> sacados = {"JOSÉ DA CONCEIÇÃO ARAÚJO", "AÇOUGUE ÿ MÜLLER DE ASSUNÇÃO ÉÇ"};
    const std::string seuNumero = "PED-ÇÃO-1001";
    struct TLayout {
        const char* Nome;
        std::vector<std::string> Linhas;
        int LarguraNome;  // a 400-column name keeps its blanks, a 240-column one is trimmed
    };
    auto detalhe400 = [&](const std::string& detalhe, int seu, const std::string& sacado) {
        // The detail already holds PED-1001 at this column; the longer text replaces it and the
        // blanks after it, within a field of 25.
        return Acentuado(detalhe, {{seu, seuNumero}, {325, Copy(sacado, 1, 30)}});
    };
    auto segmentoT = [&](const std::string& sacado) {
        // The number is cut to the 11 characters this layout's sample has at column 59, which
        // gives PED-ÇÃO-100. The 31-character name goes in whole, since the next field starts at
        // 199.
        return Acentuado(SegmentoT(), {{59, Copy(seuNumero, 1, 11)}, {149, sacado}, {214, "MOTIVO É Ç"}});
    };
    const std::vector<TLayout> layouts = {
        {"341", {Acentuado(HeaderRetorno341(), {{47, cedente}}), detalhe400(DetalheRetorno341(), 38, sacados[0]),
                 detalhe400(DetalheRetorno341(), 38, sacados[1]), Trailer400()}, 30},
        {"653", {Acentuado(HeaderRetorno341("653"), {{47, cedente}}), detalhe400(DetalheRetorno341(), 38, sacados[0]),
                 detalhe400(DetalheRetorno341(), 38, sacados[1]), Trailer400()}, 30},
        {"104/400", {Acentuado(::Header400(), {{47, cedente}}), detalhe400(::Detalhe400(), 38, sacados[0]),
                     detalhe400(::Detalhe400(), 38, sacados[1]), Trailer400()}, 30},
        {"104/240", {Acentuado(Header240(), {{73, cedente}}), Lote240(), segmentoT(sacados[0]), SegmentoU(),
                     segmentoT(sacados[1]), SegmentoU(), TrailerLote240(), TrailerArquivo240()}, 0},
    };
    // Text as the readers give it: trimmed, or fitted to the field's width.
    auto largura = [](const std::string& texto, int caracteres) {
        if (caracteres == 0) return Trim(texto);
        // Cutting and filling are done in UTF-16, where each letter used here, the euro sign
        // included, is one unit. Done on UTF-8 bytes, the cut could split an accented letter.
        const std::u16string u = Utf8ToUtf16(texto).substr(0, static_cast<std::size_t>(caracteres));
        return Utf16ToUtf8(u + std::u16string(static_cast<std::size_t>(caracteres) - u.size(), u' '));
    };
    // Taken by value because the lines are renumbered below.
    for (TLayout layout : layouts) {
        // Needed here because the UTF-8 file and the list do not go through Escrever. Both T
        // segments say 00001 as built; here the four segments become 1 to 4 and the batch trailer
        // counts 6 records. Numbering them again in Escrever changes nothing.
        layout.Linhas = Numerado(layout.Linhas);
        // Checks the test's own data: a record widened or narrowed by an accented text would
        // otherwise show up as a reading error.
        for (const std::string& linha : layout.Linhas)
            ASSERT_EQ(Length(linha), Length(layout.Linhas[0])) << layout.Nome << ": " << linha;
        TStringList lista;
        for (const std::string& linha : layout.Linhas) lista.Add(linha);
        // The UTF-8 byte order mark. Only this file has it; the lines after it are written without
        // conversion.
        std::string assinado = "\xEF\xBB\xBF";
        for (const std::string& linha : layout.Linhas) assinado += linha + "\r\n";
        std::ofstream(pasta.Arquivo("RETUTF8.TXT"), std::ios::binary) << assinado;

        struct TOrigem {
            const char* Nome;
            std::function<bool(TbsCobranca&)> Ler;
        };
        const std::vector<TOrigem> origens = {
            {"Windows-1252 file",
             [&](TbsCobranca& c) {
                 c.NomeArquivo = Escrever("RET1252.TXT", layout.Linhas);
                 return c.LerRetorno();
             }},
            {"UTF-8 file",
             [&](TbsCobranca& c) {
                 c.NomeArquivo = pasta.Arquivo("RETUTF8.TXT");
                 return c.LerRetorno();
             }},
            {"lines", [&](TbsCobranca& c) { return LerRetornoCobranca(c, lista); }},
        };
        for (const TOrigem& origem : origens) {
            const std::string caso = std::string(layout.Nome) + ", " + origem.Nome;
            TbsCobranca cobranca;
            ASSERT_TRUE(origem.Ler(cobranca)) << caso;
            // Each sample header holds 42 at its own columns, some filled with zeros and some with
            // blanks.
            EXPECT_EQ(cobranca.NumeroArquivo, 42) << caso;
            EXPECT_EQ(cobranca.DataArquivo, EncodeDate(2025, 3, 15)) << caso;
            ASSERT_EQ(cobranca.Titulos.Count(), 2) << caso;
            for (int i = 0; i < 2; ++i) {
                const TbsTitulo& t = cobranca.Titulos[i];
                EXPECT_EQ(t.Cedente.Nome, cedente) << caso;
                EXPECT_EQ(t.Sacado.Nome, largura(sacados[static_cast<std::size_t>(i)], layout.LarguraNome)) << caso;
                EXPECT_EQ(t.ValorDocumento, Currency(1234.56)) << caso;
                EXPECT_EQ(t.ValorDespesaCobranca, Currency(2.5)) << caso;
                // A width of 0 marks the 240-column layout, whose texts come trimmed and whose
                // number is cut to 11 characters.
                if (layout.LarguraNome == 0) {
                    EXPECT_EQ(t.SeuNumero, Copy(seuNumero, 1, 11)) << caso;
                    EXPECT_EQ(t.NossoNumero, "0000001001") << caso;
                    EXPECT_EQ(t.MotivoRejeicaoComando, "MOTIVO É Ç") << caso;
                    EXPECT_EQ(t.DataVencimento, EncodeDate(2025, 4, 14)) << caso;
                    // This date stands in segment U, so it also shows that each U is joined to the
                    // T before it.
                    EXPECT_EQ(t.DataCredito, EncodeDate(2025, 4, 16)) << caso;
                } else {
                    EXPECT_EQ(t.SeuNumero, largura(seuNumero, 25)) << caso;
                    // The samples say 06 for banks 341 and 653 and 021 for bank 104; both mean a
                    // paid title.
                    EXPECT_EQ(t.TipoOcorrencia, toRetornoLiquidado) << caso;
                    VerificarValoresRetorno(t);
                    EXPECT_EQ(t.DataCredito, EncodeDate(2025, 4, 16)) << caso;
                }
            }
        }
    }
}

TEST_F(DriverCobranca, ShortMissingAndDecliningReturns)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "341");
    cobranca.NomeArquivo = pasta.Arquivo("NONE.TXT");
    EXPECT_EQ(MensagemDe([&] { cobranca.LerRetorno(); }), "O arquivo " + cobranca.NomeArquivo + " não foi localizado");
    // An empty name leaves the path of the folder itself, which exists but must be reported like a
    // missing file.
    cobranca.NomeArquivo = pasta.Arquivo("");
    EXPECT_EQ(MensagemDe([&] { cobranca.LerRetorno(); }), "O arquivo " + cobranca.NomeArquivo + " não foi localizado");

    // Fewer than three lines: false, titles emptied, layout and movement kept.
    cobranca.Titulos.Add(TbsTitulo());
    cobranca.LayoutArquivo = laCNAB240;
    cobranca.TipoMovimento = tmRemessa;
    cobranca.NomeArquivo = Escrever("TWO.TXT", {Header400("341"), Trailer400()});
    EXPECT_FALSE(cobranca.LerRetorno());
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB240);
    EXPECT_EQ(cobranca.TipoMovimento, tmRemessa);
    cobranca.NomeArquivo = Escrever("EMPTY.TXT", {});
    EXPECT_FALSE(cobranca.LerRetorno());

    // A bank that reads no return files answers false, and the driver says so.
    cobranca.NomeArquivo = Escrever("RET237.TXT", {Header400("237"), Detalhe400("X"), Trailer400()});
    EXPECT_FALSE(cobranca.LerRetorno());
    // Unlike the two-line file above, this one changes layout and movement although the answer is
    // also false: the driver sets both before the bank declines.
    EXPECT_EQ(cobranca.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento, tmRetorno);
    EXPECT_EQ(cobranca.Titulos.Count(), 0);
}

// ---------------------------------------------------------------------------
// Report

TEST(RelatorioCobranca, EmptyBatchIsTheHeaderOnly)
{
    // Layout and movement are not set, so the first comparison also fixes the defaults of a new
    // batch: CNAB400 and return.
    TbsCobranca cobranca;
    cobranca.NomeArquivo = "RET.TXT";
    cobranca.NumeroArquivo = 12;
    cobranca.DataArquivo = EncodeDate(2025, 3, 15);
    auto r = cobranca.GerarRelatorio();
    const std::vector<std::string> esperado = {
        std::string(80, '='),
        "",
        "Nome do arquivo  : RET.TXT",
        "Número do arquivo: 12",
        "Data do arquivo  : 15/03/2025",
        "Layout do arquivo: CNAB400",
        "Tipo de movimento: Retorno",
        "",
        std::string(80, '='),
    };
    EXPECT_EQ(Linhas(*r), esperado);

    const std::vector<std::tuple<TLayoutArquivo, TTipoMovimento, std::string, std::string>> casos = {
        {laCNAB240, tmRemessa, "Layout do arquivo: CNAB240", "Tipo de movimento: Remessa"},
        {laOutro, tmRemessaTeste, "Layout do arquivo: Outro", "Tipo de movimento: Remessa - Teste"},
        {laCNAB400, tmRetornoTeste, "Layout do arquivo: CNAB400", "Tipo de movimento: Retorno - Teste"},
        {laCNAB400, tmOutro, "Layout do arquivo: CNAB400", "Tipo de movimento: Outro"},
    };
    // The time is printed only when the date has one; at midnight, as above, the line ends after
    // the year.
    cobranca.DataArquivo = EncodeDateTime(2025, 3, 15, 10, 30, 45, 0);
    for (const auto& [layout, movimento, linhaLayout, linhaMovimento] : casos) {
        cobranca.LayoutArquivo = layout;
        cobranca.TipoMovimento = movimento;
        r = cobranca.GerarRelatorio();
        EXPECT_EQ((*r)[4], "Data do arquivo  : 15/03/2025 10:30:45");
        EXPECT_EQ((*r)[5], linhaLayout);
        EXPECT_EQ((*r)[6], linhaMovimento);
    }
}

TEST(RelatorioCobranca, TitleBlockWithEveryLine)
{
    TbsCobranca cobranca;
    PreencherCobranca(cobranca, "341");
    // Leaves only the title with all values. The reference below is taken after the deletion,
    // since the titles move up.
    cobranca.Titulos.Delete(0);
    TbsTitulo& t = cobranca.Titulos[0];
    t.MotivoRejeicaoComando = "03";
    t.DataOcorrencia = EncodeDate(2025, 5, 2);
    t.DataCredito = EncodeDate(2025, 5, 5);
    t.ValorDespesaCobranca = Currency(2.5);
    t.DataAbatimento = EncodeDate(2025, 4, 25);
    t.ValorOutrosCreditos = Currency(1234);
    // Has no line of its own in the report but lowers the credit: 99,90 + 0,33 + 1.234,00 - 2,50 -
    // 1,50 - 5,00 - 0,75 = 1.324,48. The IOF of 0,12 is printed but does not enter the sum.
    t.ValorOutrasDespesas = Currency(0.75);
    t.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;

    auto r = cobranca.GerarRelatorio();
    std::vector<std::string> linhas = Linhas(*r);
    // Erasing nine lines from a shorter list would be undefined behaviour, so the test stops here
    // first.
    ASSERT_GT(linhas.size(), 9u);
    linhas.erase(linhas.begin(), linhas.begin() + 9);
    // With their dates set, discount and interest are printed as amounts per day, each after its
    // date line. The instructions are a single entry with a line feed inside, not one entry for
    // each.
    const std::vector<std::string> esperado = {
        "",
        "Tipo ocorrência  : Protestar o título",
        "Motivo rejeição  : 03",
        "Seu número       : PED-1002",
        "Nosso número     : 1002-3",
        "Carteira         : 109",
        "Número documento : NF 1002",
        "Data documento   : 14/03/2025",
        "Data vencimento  : 30/04/2025",
        "Data ocorrência  : 02/05/2025",
        "Data crédito     : 05/05/2025",
        "Valor documento  : 99,90",
        "Despesa cobrança : 2,50",
        "Abatimento até   : 25/04/2025",
        "Valor abatimento : 1,50",
        "Desconto até     : 20/04/2025",
        "Vr. desconto/dia : 5,00",
        "Juros a partir de: 01/05/2025",
        "Valor juros/dia  : 0,33",
        "Outros acréscimos: 1.234,00",
        "Valor IOF        : 0,12",
        "Valor do crédito : 1.324,48",
        "Protestar em     : 10/05/2025",
        "Baixar em        : 29/06/2025",
        "CEDENTE",
        " Nome / CNPJ     : Frigorífico São João Ltda / 12.345.678/0001-90",
        " Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 0057 / 12345-6",
        " Código cedente  : 654321-7",
        "SACADO",
        " Nome / CNPJ     : Açougue Boa Carne ME / 98.765.432/0001-10",
        " Endereço        : Avenida Brasil 4500  - Jardim América - Ribeirão Preto - S - 14020-260",
        "<INSTRUÇÕES>     :",
        "Não receber após 30 dias\nMulta de 2%",
        "",
        std::string(80, '-'),
    };
    EXPECT_EQ(linhas, esperado);
}

TEST(RelatorioCobranca, SparseTitleAndPersonForms)
{
    TbsCobranca cobranca;
    TbsTitulo t;
    t.TipoOcorrencia = toRetornoLiquidadoParcialmente;
    // A number of blanks only counts as empty and gets no line.
    t.SeuNumero = "   ";
    // Without a date, discount and interest appear under other labels than in the full block, with
    // no date line before them.
    t.ValorDesconto = Currency(3);
    t.ValorMoraJuros = Currency(4);
    t.Sacado.Nome = "Maria";
    t.Sacado.NumeroCPFCGC = "12345678909";
    t.Sacado.Endereco.CEP = "01310";
    // This type prints the number as it stands, under the label Inscrição. The payer's type is
    // left at its default, which gives the CPF label and mask.
    t.Cedente.TipoInscricao = tiOutro;
    t.Cedente.Nome = "Frigorífico";
    t.Cedente.NumeroCPFCGC = "X-1";
    cobranca.Titulos.Add(t);
    auto r = cobranca.GerarRelatorio();
    std::vector<std::string> linhas = Linhas(*r);
    linhas.erase(linhas.begin(), linhas.begin() + 9);
    // The document's value is printed even when zero, while the other empty amounts are left out.
    // With no bank code there is no account line, and the short CEP is filled with blanks in its
    // mask.
    const std::vector<std::string> esperado = {
        "",
        "Tipo ocorrência  : Outra ocorrência não identificada",
        "Valor documento  : 0,00",
        "Valor desconto   : 3,00",
        "Valor mora/juros : 4,00",
        "CEDENTE",
        " Nome / Inscrição: Frigorífico / X-1",
        "SACADO",
        " Nome / CPF      : Maria / 123.456.789-09",
        " Endereço        :    -  -  -  - 01310-  ",
        "",
        std::string(80, '-'),
    };
    EXPECT_EQ(linhas, esperado);

    // An account at an unregistered bank fails when its name is read.
    cobranca.Titulos[0].Sacado.ContaBancaria.Banco.Codigo = "999";
    EXPECT_EQ(MensagemDe([&] { cobranca.GerarRelatorio(); }), "O banco 999 não está disponível");
}

TEST(RelatorioCobranca, OccurrenceTexts)
{
    const std::vector<std::pair<TTipoOcorrencia, std::string>> casos = {
        {toRemessaRegistrar, "Registrar o título no banco"},
        {toRemessaAlterarNumeroControle, "Outra ocorrência não identificada"},
        {toRemessaOutrasOcorrencias, "Outras ocorrências de remessa"},
        {toRetornoLiquidado, "O título foi liquidado"},
        {toRetornoLiquidadoEmCartorio, "Outra ocorrência não identificada"},
        {toRetornoBaixado, "O título foi baixado"},
        {toRetornoRecebimentoInstrucaoDispensarJuros, "Recebimento de instrucão para dispensar juros"},
        {toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, "Recebimento instrução para alterar endereço do sacado"},
        {toRetornoDebitoCustasAntecipadas, "Outra ocorrência não identificada"},
        {toRetornoDebitoTarifas, "Débito de tarifas"},
        {toRetornoAcertoDepositaria, "Outra ocorrência não identificada"},
        {toRetornoOutrasOcorrencias, "Outra ocorrência de retorno"},
    };
    for (const auto& [ocorrencia, texto] : casos) {
        TbsCobranca cobranca;
        TbsTitulo t;
        t.TipoOcorrencia = ocorrencia;
        cobranca.Titulos.Add(t);
        // Entries 0 to 8 are the header, 9 is the blank line that opens the title block, and 10 is
        // its first text.
        EXPECT_EQ((*cobranca.GerarRelatorio())[10], "Tipo ocorrência  : " + texto) << ocorrencia;
    }

    // Every value without a text of its own: 12, 18 to 23, 25 to 27, 43, 44,
    // 49, 64 to 66 and 69.
    int sem = 0;
    // Walks the enumeration by number, so it relies on the values running from 0 without gaps and
    // on toRetornoOutrasOcorrencias being the last.
    for (int o = 0; o <= toRetornoOutrasOcorrencias; ++o) {
        TbsCobranca cobranca;
        TbsTitulo t;
        t.TipoOcorrencia = static_cast<TTipoOcorrencia>(o);
        cobranca.Titulos.Add(t);
        sem += (*cobranca.GerarRelatorio())[10] == "Tipo ocorrência  : Outra ocorrência não identificada";
    }
    // One term for each group listed above, 17 in all. A new occurrence without a text raises the
    // count and makes the test fail.
    EXPECT_EQ(sem, 1 + 6 + 3 + 2 + 1 + 3 + 1);
}

}  // namespace
