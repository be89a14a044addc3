// TRDprint: a small layout of our own printed into the text sink, the one
// open report of the process, dropped cells, the set-up dialog's OK and
// Cancel, the preview step, abandoning, and the print job's page selection.
#include <gtest/gtest.h>

#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/textprint/TRDprint.h"
#include "platform/textprint/TextSink.h"
#include "tests/textprint/TestDialogs.h"

namespace textprint {
namespace {

using testing::InstalledDialogs;
using testing::ScriptedDialogs;

class TRDprintTest : public ::testing::Test {
protected:
    TRDprintTest() : installed(dialogs) {
        rd.Saida = sink;
        rd.OnErro = [this](TRDprint&, const std::string& texto) { erros.push_back(texto); };
    }

    // A page of 8 lines by 30 columns.
    void SetupSmallPage(TRDprint& r) {
        r.TamanhoQteLinhas = 8;
        r.TamanhoQteColunas = 30;
        r.TamanhoQteLPP = Seis;
        r.FonteTamanhoPadrao = S12cpp;
    }

    ScriptedDialogs dialogs;
    InstalledDialogs installed;
    std::shared_ptr<TTextSink> sink = std::make_shared<TTextSink>();
    TRDprint rd;
    std::vector<std::string> erros;
};

// A two-page form in the manner of the invoice layouts: blocks placed out
// of order, styled texts, a carry line, then the closing sequence.
void PrintOwnLayout(TRDprint& rd) {
    rd.Abrir();
    rd.Imp(3, 1, "CLIENTE: JOSÉ DA SILVA");
    rd.ImpF(1, 22, "004521", {Expandido});
    rd.Imp(1, 1, "NOTA DE ENTRADA");
    rd.ImpF(5, 3, "ITEM 1", {Negrito, Comp12});
    rd.Imp(5, 20, "1.234,50");
    rd.Imp(8, 10, "A TRANSPORTAR");
    rd.Imp(2, 5, "");  // places nothing
    rd.NovaPagina();
    rd.Imp(1, 1, "NOTA DE ENTRADA");
    rd.ImpF(2, 1, "DE TRANSPORTE", {Comp17});
    rd.Imp(4, 25, "XXXXXXXXXX");  // runs past column 30: kept whole
    rd.Imp(4, 25, "ab");          // overwrites the first two cells
    rd.NovaPagina();              // closing sequence: no blank page follows
    if (rd.Tag == 0) {
        rd.Setup();
        rd.Tag = 1;
    }
    rd.Fechar();
}

TEST_F(TRDprintTest, OwnLayoutFillsTheTextGrid) {
    SetupSmallPage(rd);
    PrintOwnLayout(rd);

    EXPECT_TRUE(erros.empty());
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Fechado);
    EXPECT_EQ(rd.Tag, 1);
    EXPECT_EQ(dialogs.SetupShown.size(), 1u);
    EXPECT_EQ(dialogs.SetupShown[0].Titulo, "Imprimir");
    EXPECT_EQ(dialogs.SetupShown[0].TotalPaginas, 2);
    ASSERT_EQ(sink->Trabalhos(), 1);
    ASSERT_EQ(sink->Paginas().size(), 2u);

    const std::vector<std::string> pagina1 = {
        "NOTA DE ENTRADA      004521   ",
        "                              ",
        "CLIENTE: JOSÉ DA SILVA        ",
        "                              ",
        "  ITEM 1           1.234,50   ",
        "                              ",
        "                              ",
        "         A TRANSPORTAR        ",
    };
    EXPECT_EQ(sink->Paginas()[0].Linhas, pagina1);
    const TPaginaTexto& p2 = sink->Paginas()[1];
    ASSERT_EQ(p2.Linhas.size(), 8u);
    EXPECT_EQ(p2.Linha(2), "DE TRANSPORTE");
    EXPECT_EQ(p2.Linhas[3], "                        abXXXXXXXX");
    EXPECT_EQ(p2.Linha(8), "");
    EXPECT_EQ(sink->Texto().rfind("NOTA DE ENTRADA      004521\n\nCLIENTE: JOSÉ DA SILVA\n", 0), 0u);
    EXPECT_NE(sink->Texto().find("A TRANSPORTAR\n\fNOTA DE ENTRADA\nDE TRANSPORTE\n"), std::string::npos);

    // The second print with the same component skips the dialog.
    sink->Limpa();
    PrintOwnLayout(rd);
    EXPECT_EQ(dialogs.SetupShown.size(), 1u);
    EXPECT_EQ(sink->Paginas().size(), 2u);

    // The report keeps the styles for the other sinks.
    ASSERT_TRUE(rd.UltimoRelatorio().has_value());
    const TRelatorio& rel = *rd.UltimoRelatorio();
    EXPECT_EQ(rel.Config.Colunas, 30);
    EXPECT_EQ(rel.Config.Fonte, S12cpp);
    EXPECT_EQ(rel.Paginas[0].Textos[1].Estilos, (TEstilos{Expandido}));
}

TEST_F(TRDprintTest, CellsOutsideThePageAreDropped) {
    struct Case {
        int linha, coluna;
        bool placed;
    };
    const Case cases[] = {
        {1, 1, true},    {8, 30, true},  {9, 1, true},     {999, 1, true},  {0, 1, false},  {-1, 5, false},
        {1000, 1, false}, {1, 0, false}, {1, 31, false}, {1, 999, false}, {1, 1000, false},
    };
    SetupSmallPage(rd);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.linha << "," << c.coluna);
        erros.clear();
        rd.Abrir();
        rd.Imp(c.linha, c.coluna, "X");
        rd.Imp(2, 2, "ok");
        rd.Fechar();
        EXPECT_EQ(erros.size(), c.placed ? 0u : 1u);
        const TRelatorio& rel = *rd.UltimoRelatorio();
        ASSERT_EQ(rel.Paginas.size(), 1u);
        EXPECT_EQ(rel.Paginas[0].Textos.size(), c.placed ? 2u : 1u);
        const TPaginaTexto& pagina = sink->Paginas().back();
        EXPECT_EQ(pagina.Linha(2), " ok");
        if (c.placed) {
            EXPECT_EQ(pagina.Linhas[static_cast<std::size_t>(c.linha - 1)][static_cast<std::size_t>(c.coluna - 1)], 'X');
        }
        // A line below the page makes that page longer, nothing is lost.
        EXPECT_EQ(pagina.Linhas.size(), static_cast<std::size_t>(c.placed && c.linha > 8 ? c.linha : 8));
    }
}

TEST_F(TRDprintTest, SecondAbrirShowsTheErrorAndOpensNothing) {
    SetupSmallPage(rd);
    TRDprint outro;
    SetupSmallPage(outro);
    outro.Saida = sink;

    rd.Abrir();
    rd.Imp(1, 1, "PRIMEIRO");
    rd.Abrir();    // same component
    outro.Abrir(); // any component of the process
    ASSERT_EQ(dialogs.Messages.size(), 2u);
    EXPECT_EQ(dialogs.Messages[0], "Erro #01 - (ABRIR) Relatório já foi aberto...");
    EXPECT_EQ(dialogs.Messages[1], dialogs.Messages[0]);
    EXPECT_EQ(outro.Estado(), TRDprint::TEstado::Fechado);

    // The open report goes on as it was.
    rd.Imp(2, 1, "SEGUNDO");
    rd.Fechar();
    ASSERT_EQ(sink->Paginas().size(), 1u);
    EXPECT_EQ(sink->Paginas()[0].Linha(1), "PRIMEIRO");
    EXPECT_EQ(sink->Paginas()[0].Linha(2), "SEGUNDO");

    // Once closed, another component may open.
    outro.Abrir();
    EXPECT_EQ(outro.Estado(), TRDprint::TEstado::Aberto);
    outro.Abortar();
    EXPECT_EQ(dialogs.Messages.size(), 2u);

    // A component destroyed with its report open frees the slot.
    {
        TRDprint breve;
        breve.Abrir();
    }
    rd.Abrir();
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Aberto);
    EXPECT_EQ(dialogs.Messages.size(), 2u);
    rd.Abortar();
}

TEST_F(TRDprintTest, SetupCancelAbandonsTheReport) {
    SetupSmallPage(rd);
    rd.Copias = 3;
    dialogs.SetupAnswers.push_back([](TDadosSetup& d) {
        d.Copias = 9;  // changed, then cancelled: not taken
        return false;
    });
    rd.Abrir();
    rd.Imp(1, 1, "NADA");
    EXPECT_FALSE(rd.Setup());
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Abandonado);
    rd.Imp(2, 1, "DEPOIS");  // an abandoned report takes nothing
    rd.Fechar();
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Fechado);
    EXPECT_EQ(sink->Trabalhos(), 0);
    EXPECT_FALSE(rd.UltimoRelatorio().has_value());
    EXPECT_EQ(rd.Copias, 3);
    EXPECT_TRUE(erros.empty());

    // The next print starts afresh, also without a Fechar in between.
    rd.Abrir();
    EXPECT_TRUE(rd.Setup());
    rd.Imp(1, 1, "NOVO");
    rd.Fechar();
    ASSERT_EQ(sink->Paginas().size(), 3u);  // OK this time; three copies
    EXPECT_EQ(sink->Paginas()[0].Linha(1), "NOVO");
    EXPECT_EQ(sink->Paginas()[0].Linha(2), "");
    EXPECT_TRUE(dialogs.Messages.empty());

    dialogs.SetupAnswers.push_back([](TDadosSetup&) { return false; });
    rd.Abrir();
    EXPECT_FALSE(rd.Setup());
    rd.Abrir();  // the cancel released the report
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Aberto);
    EXPECT_TRUE(dialogs.Messages.empty());
    rd.Abortar();
}

TEST_F(TRDprintTest, SetupOkAppliesTheChoices) {
    SetupSmallPage(rd);
    dialogs.SetupAnswers.push_back([](TDadosSetup& d) {
        EXPECT_EQ(d.PaginaAtual, 3);
        d.Copias = 2;
        d.Agrupar = false;
        d.Paginas = piLista;
        d.ListaPaginas = "1,3";
        d.NomeImpressora = "matricial";
        d.Impressora = Texto;
        return true;
    });
    rd.Abrir();
    for (const char* texto : {"P1", "P2", "P3"}) {
        rd.Imp(1, 1, texto);
        rd.NovaPagina();
    }
    EXPECT_TRUE(rd.Setup());
    rd.Fechar();
    EXPECT_EQ(rd.NomeImpressora, "matricial");
    EXPECT_EQ(rd.Impressora, Texto);
    std::vector<std::string> primeiras;
    for (const TPaginaTexto& p : sink->Paginas()) primeiras.push_back(p.Linha(1));
    EXPECT_EQ(primeiras, (std::vector<std::string>{"P1", "P1", "P3", "P3"}));

    // Choices that cannot print are refused, and none of them is taken.
    dialogs.SetupAnswers.push_back([](TDadosSetup& d) {
        d.ListaPaginas = "2-x";
        d.NomeImpressora = "outra";
        return true;
    });
    rd.Abrir();
    EXPECT_THROW(rd.Setup(), rtl::EArgumentError);
    EXPECT_EQ(rd.NomeImpressora, "matricial");
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Aberto);
    dialogs.SetupAnswers.push_back([](TDadosSetup& d) {
        d.Copias = 0;
        return true;
    });
    EXPECT_THROW(rd.Setup(), rtl::EArgumentError);
    EXPECT_EQ(rd.Copias, 2);
    rd.Abortar();
}

TEST_F(TRDprintTest, PrintJobFollowsTheSelection) {
    TRelatorio rel;
    for (const char* t : {"1", "2", "3", "4"}) rel.Paginas.push_back(TPagina{{TTextoPagina{1, 1, t, {}}}});
    struct Case {
        TSelecaoPaginas selecao;
        int copias;
        std::string paginas;
    };
    const Case cases[] = {
        {{}, 1, "1234"},
        {{piTodas, "", ptImpares, true, false}, 1, "13"},
        {{piTodas, "", ptPares, true, true}, 1, "42"},
        {{piAtual, "", ptTodas, true, false}, 2, "22"},
        {{piLista, "4, 1-2,9", ptTodas, true, false}, 1, "412"},
        {{piLista, "1-3", ptTodas, true, false}, 2, "123123"},
        {{piLista, "1-3", ptTodas, false, false}, 2, "112233"},
        {{piLista, "1-3", ptImpares, false, true}, 2, "3311"},
        {{piLista, "7", ptTodas, true, false}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selecao.ListaPaginas + " -> " + c.paginas);
        TRelatorio job = TrabalhoDeImpressao(rel, c.selecao, c.copias, 2);
        std::string paginas;
        for (const TPagina& p : job.Paginas) paginas += p.Textos[0].Texto;
        EXPECT_EQ(paginas, c.paginas);
    }
    for (const char* lista : {"", " ", "a", "1,", "3-1", "0", "1;2", "-2", "1--2"})
        EXPECT_THROW(TrabalhoDeImpressao(rel, {piLista, lista, ptTodas, true, false}, 1, 1), rtl::EArgumentError)
            << lista;
    EXPECT_THROW(TrabalhoDeImpressao(rel, {}, 0, 1), rtl::EArgumentError);
}

TEST_F(TRDprintTest, PreviewDecidesWhetherToPrint) {
    SetupSmallPage(rd);
    rd.OpcoesPreview.Preview = true;
    dialogs.PreviewAnswers = {false, true};

    rd.Abrir();
    rd.Imp(1, 1, "VISTA");
    rd.Fechar();  // closed from the preview without printing
    EXPECT_EQ(dialogs.PreviewPages, (std::vector<int>{1}));
    EXPECT_EQ(sink->Trabalhos(), 0);
    ASSERT_TRUE(rd.UltimoRelatorio().has_value());

    rd.Abrir();
    rd.Imp(1, 1, "VISTA");
    rd.Fechar();  // printed from the preview
    EXPECT_EQ(sink->Trabalhos(), 1);
    EXPECT_EQ(dialogs.PreviewPages.size(), 2u);
}

TEST_F(TRDprintTest, AbortarAndEmptyReportsOutputNothing) {
    SetupSmallPage(rd);
    rd.OpcoesPreview.Preview = true;

    rd.Abrir();
    rd.Imp(1, 1, "DESCARTADO");
    rd.Abortar();
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Fechado);
    rd.Fechar();  // nothing left to close

    rd.Abrir();   // no header row: opened and closed with nothing printed
    rd.NovaPagina();
    rd.Fechar();
    EXPECT_EQ(sink->Trabalhos(), 0);
    EXPECT_TRUE(dialogs.PreviewPages.empty());
    EXPECT_TRUE(dialogs.Messages.empty());

    // Two page breaks in a row leave a blank page between.
    rd.OpcoesPreview.Preview = false;
    rd.Abrir();
    rd.Imp(1, 1, "A");
    rd.NovaPagina();
    rd.NovaPagina();
    rd.Imp(1, 1, "C");
    EXPECT_EQ(rd.PaginaAtual(), 3);
    rd.Fechar();
    ASSERT_EQ(sink->Paginas().size(), 3u);
    EXPECT_EQ(sink->Paginas()[1].Linha(1), "");
}

TEST_F(TRDprintTest, CallsWithoutAnOpenReport) {
    rd.Imp(1, 1, "X");
    rd.NovaPagina();
    rd.Fechar();
    EXPECT_EQ(erros.size(), 2u);
    EXPECT_EQ(rd.PaginaAtual(), 0);
    EXPECT_EQ(sink->Trabalhos(), 0);

    rd.TamanhoQteColunas = 0;
    EXPECT_THROW(rd.Abrir(), rtl::EArgumentError);
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Fechado);
    rd.TamanhoQteColunas = 80;
    rd.Abrir();  // the refused Abrir held nothing
    EXPECT_EQ(rd.Estado(), TRDprint::TEstado::Aberto);
    rd.Abortar();
}

// Overlapping texts on the text page as on paper, where the head strikes
// only the characters it prints.
TEST(PaginaTextoTest, OverlappingTextsKeepWhatThePaperShows) {
    struct Case {
        const char* first;
        int column;       // of the second text, the first starts at 1
        const char* second;
        const char* line;
    };
    const Case cases[] = {
        {"CB", 2, "   10,000", "CB  10,000"},      // leading blanks leave the unit
        {"10,000", 4, "  2.480,50", "10,002.480,50"},  // a printed character: the later one
        {"ABC", 1, "\t\n ", "ABC"},                  // control characters print as blanks
        {"ABC", 2, "x y", "AxCy"},
        {"", 3, " ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        TConfigPagina config{2, 20, Seis, S10cpp, {}};
        TPagina pagina;
        pagina.Textos.push_back(TTextoPagina{1, 1, c.first, {}});
        pagina.Textos.push_back(TTextoPagina{1, c.column, c.second, {}});
        EXPECT_EQ(PaginaTexto(config, pagina).Linha(1), c.line);
    }
}

// Every line of a text page is as wide as the page (or as the text past its
// last column), blank where nothing is printed; Linha and the sink's text
// leave the trailing blanks out.
TEST(PaginaTextoTest, LinesArePaddedToThePageAndReadWithoutTrailingBlanks) {
    TConfigPagina config{4, 20, Seis, S10cpp, {}};
    TPagina pagina;
    pagina.Textos.push_back(TTextoPagina{1, 3, "ab c", {}});
    pagina.Textos.push_back(TTextoPagina{3, 18, "fim do texto", {}});
    pagina.Textos.push_back(TTextoPagina{4, 1, "ção          ", {}});
    const TPaginaTexto texto = PaginaTexto(config, pagina);
    const std::vector<std::string> linhas = {"  ab c" + std::string(14, ' '), std::string(20, ' '),
                                             std::string(17, ' ') + "fim do texto", "ção" + std::string(17, ' ')};
    EXPECT_EQ(texto.Linhas, linhas);
    const std::vector<std::string> lidas = {"  ab c", "", std::string(17, ' ') + "fim do texto", "ção"};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(texto.Linha(n), lidas[static_cast<std::size_t>(n - 1)]);
    TTextSink sink;
    TRelatorio relatorio;
    relatorio.Config = config;
    relatorio.Paginas = {pagina, pagina};
    sink.Output(relatorio);
    const std::string pagina1 = "  ab c\n\n" + std::string(17, ' ') + "fim do texto\nção\n";
    EXPECT_EQ(sink.Texto(), pagina1 + "\f" + pagina1);
    EXPECT_EQ(TextoDasPaginas(relatorio), sink.Texto());
}

// The pages' text written straight from the texts is the text of the pages
// the sink keeps: lines of ASCII and lines with other characters, texts
// over texts, past the last column and below the last line.
TEST(PaginaTextoTest, TextOfThePagesIsTheSinksText) {
    const std::vector<std::vector<TTextoPagina>> paginas = {
        {},
        {{1, 1, "ABC", {}}, {1, 2, "x y", {}}, {2, 5, "\t\n  ", {}}},
        {{3, 1, "título", {}}, {3, 4, "AB", {}}, {3, 10, "ç ", {}}, {1, 1, "só ASCII   ", {}}},
        {{2, 18, "passa da coluna", {}}, {6, 1, "abaixo da última linha", {}}, {2, 1, "  ", {}}},
        {{1, 3, "\xff\xfe inválido", {}}, {1, 1, "ab", {}}, {4, 20, "z", {}}},
    };
    TRelatorio relatorio;
    relatorio.Config = TConfigPagina{4, 20, Seis, S10cpp, {}};
    for (const auto& textos : paginas) {
        TPagina pagina;
        pagina.Textos = textos;
        relatorio.Paginas.push_back(pagina);
        TRelatorio so;
        so.Config = relatorio.Config;
        so.Paginas = {pagina};
        TTextSink sink;
        sink.Output(so);
        EXPECT_EQ(TextoDasPaginas(so), sink.Texto()) << relatorio.Paginas.size();
    }
    TTextSink sink;
    sink.Output(relatorio);
    EXPECT_EQ(TextoDasPaginas(relatorio), sink.Texto());
}

TEST(ResolveEstiloTest, SetsWithoutPitchTakeTheDefaults) {
    TConfigPagina config;
    config.Fonte = S20cpp;
    config.EstiloPadrao = {Italico};
    struct Case {
        TEstilos estilos;
        TFonteEstilo passo;
        bool negrito, italico, sublinhado, expandido;
    };
    const Case cases[] = {
        {{}, Comp20, false, true, false, false},
        {{Expandido}, Comp20, false, true, false, true},
        {{Negrito, Sublinhado}, Comp20, true, true, true, false},
        {{Comp12}, Comp12, false, false, false, false},
        {{Negrito, Comp12}, Comp12, true, false, false, false},
        {{Comp17}, Comp17, false, false, false, false},
        {{Comp15, Comp10}, Comp10, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.estilos.Bits());
        TEstiloEfetivo e = ResolveEstilo(config, c.estilos);
        EXPECT_EQ(e.Passo, c.passo);
        EXPECT_EQ(e.Negrito, c.negrito);
        EXPECT_EQ(e.Italico, c.italico);
        EXPECT_EQ(e.Sublinhado, c.sublinhado);
        EXPECT_EQ(e.Expandido, c.expandido);
    }
    config.Fonte = S05cpp;  // 5 cpi is 10 cpi at double width
    TEstiloEfetivo cinco = ResolveEstilo(config, {});
    EXPECT_EQ(cinco.Passo, Comp10);
    EXPECT_TRUE(cinco.Expandido);
    EXPECT_DOUBLE_EQ(cinco.Cpi, 10);  // before the double width
}

}  // namespace
}  // namespace textprint
