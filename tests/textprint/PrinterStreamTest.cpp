// The printer stream: ESC/P bytes of a small job, positions at each pitch,
// PC850 accents, the plain-text model, and delivery to a port path and to a
// stand-in for `lp` (arguments, bytes on standard input, its failures).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Exceptions.h"
#include "platform/textprint/PrinterStream.h"
#include "platform/textprint/TRDprint.h"
#include "tests/textprint/TestDialogs.h"

namespace textprint {
namespace {

namespace fs = std::filesystem;

// Checks printer output in two layers. The plain tests compare the results of PrinterStream, Cp850
// and CaminhoDaPorta with values written out by hand. The fixture tests run a report through
// Abrir, Imp and Fechar and look at what arrives at the other end; they build the expected bytes
// with PrinterStream itself, so they prove delivery and lean on the plain tests for the encoding.
// Each fixture test gets its own temporary directory for the port file or the fake spooler and its
// records.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    // Appended one by one so that zero bytes survive; a string made from a plain literal would end
    // at the first one.
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// Kept apart from the letters that follow: a hex escape swallows further hex digits, so "\x1bE"
// would be read as one oversized character.
const std::string kEsc = "\x1b";

// Binary mode keeps \r\n and control bytes as written. A file that cannot be opened reads as empty
// and so shows up as a mismatch.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TempDir {
public:
    TempDir() {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/textprint-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

TRelatorio SmallJob() {
    TRelatorio job;
    job.Config = TConfigPagina{3, 20, Seis, S10cpp, {}};
    job.Paginas.push_back(TPagina{{
        TTextoPagina{2, 11, "Ç", {Negrito, Comp12}},
        TTextoPagina{1, 5, "C", {Expandido}},
        TTextoPagina{1, 1, "AB", {}},
    }});
    job.Paginas.push_back(TPagina{});
    return job;
}

TEST(PrinterStreamTest, EpsonBytesOfASmallJob) {
    // Pitch, condensed, double width, bold, italic and underline are all restated for each text,
    // so no style leaks from the text before.
    const std::string normal10 = kEsc + "P\x12" + kEsc + "W" + Bytes({0}) + kEsc + "F" + kEsc + "5" + kEsc + "-" + Bytes({0});
    std::string expected = kEsc + "@" + kEsc + "(t" + Bytes({3, 0, 1, 3, 0}) + kEsc + "t" + Bytes({1});
    expected += kEsc + "2" + kEsc + "C" + Bytes({3});
    expected += kEsc + "$" + Bytes({0, 0}) + normal10 + "AB";
    // Column 5 at 10 cpi starts at (5 - 1) * 60 / 10 = 24 sixtieths of an inch.
    expected += kEsc + "$" + Bytes({24, 0}) + kEsc + "P\x12" + kEsc + "W" + Bytes({1}) + kEsc + "F" + kEsc + "5" +
                kEsc + "-" + Bytes({0}) + "C\r\n";
    // The position follows the page's pitch, not the text's: column 11 gives 10 * 60 / 10 = 60,
    // though this text is set at 12 cpi, which would give 50.
    expected += kEsc + "$" + Bytes({60, 0}) + kEsc + "M\x12" + kEsc + "W" + Bytes({0}) + kEsc + "E" + kEsc + "5" +
                kEsc + "-" + Bytes({0}) + Bytes({0x80}) + "\r\n";
    expected += "\f";  // first page: two lines used
    expected += "\f";  // second page: empty
    EXPECT_EQ(PrinterStream(SmallJob(), Epson), expected);
}

TEST(PrinterStreamTest, PositionsAndCodesFollowThePitch) {
    struct Case {
        TFonteTamanho fonte;
        TTamanhoLPP lpp;
        int coluna;
        TEstilos estilos;
        std::string spacing;  // line spacing code
        int posicao;          // 1/60 inch
        std::string passo;    // pitch code of the text
    };
    // Positions are (column - 1) * 60 / page pitch, rounded: column 8 at 17 cpi is 24.7, sent as
    // 25. A Comp style changes the pitch code only; the 5 cpi page uses the 10 cpi code with 12
    // units per column.
    const Case cases[] = {
        {S20cpp, Oito, 11, {}, "0", 30, "M\x0f"},
        {S17cpp, Oito, 8, {}, "0", 25, "P\x0f"},
        {S12cpp, Seis, 7, {Comp17}, "2", 30, "P\x0f"},
        {S10cpp, Seis, 3, {Comp20}, "2", 12, "M\x0f"},
        {S15cpp, Seis, 5, {}, "2", 16, "g\x12"},
        {S05cpp, Seis, 2, {}, "2", 12, "P\x12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coluna);
        TRelatorio job;
        job.Config = TConfigPagina{66, 200, c.lpp, c.fonte, {}};
        job.Paginas.push_back(TPagina{{TTextoPagina{1, c.coluna, "x", c.estilos}}});
        const std::string bytes = PrinterStream(job, Epson);
        EXPECT_NE(bytes.find(kEsc + c.spacing + kEsc + "C" + Bytes({66})), std::string::npos);
        EXPECT_NE(bytes.find(kEsc + "$" + Bytes({c.posicao, 0}) + kEsc + c.passo), std::string::npos);
    }
    // Forms longer than 127 lines are given in inches.
    TRelatorio longo;
    // 160 lines at 8 per inch make 20 inches, sent as ESC C 0 20.
    longo.Config = TConfigPagina{160, 80, Oito, S10cpp, {}};
    longo.Paginas.push_back(TPagina{{TTextoPagina{1, 1, "x", {}}}});
    EXPECT_NE(PrinterStream(longo, Epson).find(kEsc + "C" + Bytes({0, 20})), std::string::npos);
}

TEST(PrinterStreamTest, CharactersInCodePage850) {
    EXPECT_EQ(Cp850(U'A'), 'A');
    EXPECT_EQ(Cp850(U'Ç'), '\x80');
    EXPECT_EQ(Cp850(U'ã'), '\xc6');
    EXPECT_EQ(Cp850(U'Õ'), '\xe5');
    EXPECT_EQ(Cp850(U'º'), '\xa7');
    EXPECT_EQ(Cp850(U'€'), '?');
    TRelatorio job;
    job.Config = TConfigPagina{2, 20, Seis, S10cpp, {}};
    job.Paginas.push_back(TPagina{{TTextoPagina{1, 1, "São\tJoão", {}}}});
    // The tab becomes a blank, and each ã, two bytes in UTF-8, becomes one PC850 byte.
    EXPECT_NE(PrinterStream(job, Epson).find("S\xc6o Jo\xc6o"), std::string::npos);
}

TEST(PrinterStreamTest, TextModelWritesTheGridWithoutCodes) {
    // Gaps are filled with blanks: two before column 5, ten before column 11. Styles vanish, but
    // accents are still PC850 and each page still ends in a form feed.
    EXPECT_EQ(PrinterStream(SmallJob(), Texto), "AB  C\r\n          \x80\r\n\f\f");
}

TEST(PrinterStreamTest, PortNames) {
    // Port numbers count from 1 and devices from 0; case and a trailing colon do not matter. LPT0
    // has no device, so it passes through unchanged like a path.
    const std::pair<const char*, const char*> cases[] = {
        {"LPT1", "/dev/lp0"}, {"lpt3:", "/dev/lp2"}, {"PRN", "/dev/lp0"},   {"COM2", "/dev/ttyS1"},
        {"LPT0", "LPT0"},     {"/dev/usb/lp0", "/dev/usb/lp0"}, {"/tmp/saida.prn", "/tmp/saida.prn"},
    };
    for (auto [porta, caminho] : cases) EXPECT_EQ(CaminhoDaPorta(porta), caminho) << porta;
}

class PrinterOutputTest : public ::testing::Test {
protected:
    PrinterOutputTest() : installed(dialogs) {
        rd.TamanhoQteLinhas = 4;
        rd.TamanhoQteColunas = 20;
    }
    void PrintOne() {
        rd.Abrir();
        rd.Imp(1, 1, "NOTA");
        rd.ImpF(2, 4, "Nº 1", {Negrito});
        rd.Fechar();
    }
    // Call it after PrintOne and before changing rd: it rebuilds the job from the last report with
    // the current selection, copies and printer model.
    std::string ExpectedBytes() const {
        EXPECT_TRUE(rd.UltimoRelatorio().has_value());
        return PrinterStream(TrabalhoDeImpressao(*rd.UltimoRelatorio(), rd.Selecao, rd.Copias, 1), rd.Impressora);
    }
    // A stand-in for lp: records its arguments and standard input.
    fs::path FakeSpooler(const std::string& body) {
        const fs::path script = dir.path / "lp";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is run. A second call replaces the first script.
        std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }

    // Declared before installed, which refers to it; destruction runs in reverse, so the dialogs
    // are uninstalled while they still exist.
    testing::ScriptedDialogs dialogs;
    testing::InstalledDialogs installed;
    TempDir dir;
    TRDprint rd;
};

TEST_F(PrinterOutputTest, WritesStraightToThePort) {
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = (dir.path / "porta.prn").string();
    rd.Copias = 2;
    PrintOne();
    const std::string bytes = ReadFile(dir.path / "porta.prn");
    EXPECT_EQ(bytes, ExpectedBytes());
    EXPECT_NE(bytes.find("N\xa7 1"), std::string::npos);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);  // two copies of one page

    // A device that is not there is an error, and no file appears in its place.
    rd.PortaComunicacao = "/dev/lp-textprint-missing";
    EXPECT_THROW(PrintOne(), rtl::EInOutError);
    EXPECT_FALSE(fs::exists("/dev/lp-textprint-missing"));
    // The failed print has released the report, so the next PrintOne can open one.
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Fechado);
    rd.PortaComunicacao = "";
    EXPECT_THROW(PrintOne(), rtl::EInOutError);
}

TEST_F(PrinterOutputTest, SendsRawThroughTheSpooler) {
    const fs::path args = dir.path / "args";
    const fs::path data = dir.path / "data";
    // One argument per line makes the boundaries visible: a name split at its blanks would fill
    // several lines.
    rd.ComandoSpooler = FakeSpooler("for a in \"$@\"; do echo \"$a\"; done > '" + args.string() + "'\ncat > '" +
                                    data.string() + "'\necho 'request id is x'")
                            .string();
    rd.NomeImpressora = "fila; rm -rf /";  // a name, never a shell command
    PrintOne();
    EXPECT_EQ(ReadFile(args), "-d\nfila; rm -rf /\n-o\nraw\n-t\nTRDprint\n");
    EXPECT_EQ(ReadFile(data), ExpectedBytes());

    rd.NomeImpressora.clear();
    PrintOne();
    // Without a printer name, the -d pair is left out altogether.
    EXPECT_EQ(ReadFile(args), "-o\nraw\n-t\nTRDprint\n");
}

TEST_F(PrinterOutputTest, SpoolerFailuresAreErrors) {
    // Reads the whole job before failing, so the error comes from the exit status and the text on
    // standard error, not from a broken pipe.
    rd.ComandoSpooler = FakeSpooler("cat > /dev/null\necho 'lp: The printer or class does not exist.' >&2\nexit 1").string();
    try {
        PrintOne();
        FAIL() << "no error";
    } catch (const rtl::EInOutError& e) {
        EXPECT_NE(e.Message.find("The printer or class does not exist."), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("(saída 1)"), std::string::npos) << e.Message;
    }
    // A spooler that stops reading early does not take the process down.
    rd.ComandoSpooler = FakeSpooler("exit 0").string();
    rd.TamanhoQteLinhas = 999;
    rd.Abrir();
    // The job must outgrow the pipe's buffer, or the write could succeed unread. This page alone
    // holds 999 * 20 characters, 99,900 over five copies, against the usual 64 KiB on Linux. Exit
    // status 0 does not hide the unread job.
    for (int l = 1; l <= 999; ++l) rd.Imp(l, 1, std::string(20, 'x'));
    for (int p = 0; p < 40; ++p) rd.NovaPagina(), rd.Imp(1, 1, "y");
    rd.Copias = 5;
    EXPECT_THROW(rd.Fechar(), rtl::EInOutError);

    // A command that cannot be started gives the same exception type as one that fails.
    rd.ComandoSpooler = (dir.path / "nao-existe").string();
    rd.TamanhoQteLinhas = 4;
    rd.Copias = 1;
    EXPECT_THROW(PrintOne(), rtl::EInOutError);
}

}  // namespace
}  // namespace textprint
