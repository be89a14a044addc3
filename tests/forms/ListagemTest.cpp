// Run-time listings: TF_Listagem and TF_Listagem5 build one caption and one
// data text per grid column, turn the page to landscape at the first column
// that does not fit, drop columns that still do not fit, and load the
// company's logo once per report.
#include "forms/U_Listagem.h"
#include "forms/U_Listagem5.h"

#include "platform/report/Graphics.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ScriptedInteraction.h"

#include "tests/forms/MemoryDataSet.h"
#include "tests/report/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Builds listings from a real grid over three in-memory rows and checks what comes out. A test
// normally describes the grid through Columns, lets the form's CriaRelatorio turn the grid columns
// into items on the header and detail bands, and then reads those bands, the prepared pages or the
// text of a PDF written to the scratch directory. The grid has to be complete before
// CriaRelatorio, because the report items are made during that call. The logo test also replaces a
// global hook, and the preview test scripts the answer to a modal form.
struct Col {
    const char* field;
    const char* caption;
    int width;
    bool visible = true;
};

// Member order matters: source keeps the address of data, and grid is attached to source.
// Destruction runs in reverse, so the grid goes first, then the source, then the rows.
struct ListagemTest : ::testing::Test {
    TScriptedInteraction script;
    reporttest::ScratchDir dir;
    memtest::TMemoryDataSet data{{{"CODIGO", TFieldKind::fkInteger, "Código"},
                                  {"DESCRICAO", TFieldKind::fkString, "Descrição"},
                                  {"PRECO", TFieldKind::fkFloat, "Preço"},
                                  {"UNIDADE", TFieldKind::fkString, "Unidade"},
                                  {"DATA", TFieldKind::fkDateTime, "Data"}}};
    memtest::TMemoryDataSource source{&data};
    TOwned<TDBGrid> grid = MakeOwned<TDBGrid>(nullptr);

    ListagemTest() {
        data.AddRow({101, "Picanha Bovina", 59.9, "KG", rtl::Variant::FromDateTime(45000)});
        data.AddRow({102, "Costela Suína", 24.5, "KG", rtl::Variant::FromDateTime(45001)});
        data.AddRow({103, "Linguiça Toscana", 19.75, "PC", rtl::Variant::FromDateTime(45002)});
    }
    // Attaches the data source as well as adding the columns, so a test that needs a grid without
    // data must add its columns itself. Widths are pixels, the unit of the report positions
    // checked below.
    void Columns(std::initializer_list<Col> cols) {
        grid->SetDataSource(&source);
        for (const Col& c : cols) {
            TColumn* col = grid->Columns().Add();
            col->SetFieldName(c.field);
            col->Title().SetCaption(c.caption);
            col->SetWidth(c.width);
            col->SetVisible(c.visible);
        }
    }
    // Returns caption and left edge of each label in the band's own order; the cast skips
    // printables of other types. Comparing the whole vector therefore checks order, position and
    // number of the captions at once.
    static std::vector<std::pair<std::string, double>> Captions(report::TBand& band) {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& p : band.Printables())
            if (auto* l = dynamic_cast<report::TLabel*>(p.get())) out.push_back({l->Caption, l->Left});
        return out;
    }
};

}  // namespace

TEST_F(ListagemTest, SmallQueryPrintsTitleCaptionsAndRowsToPdf) {
    // With the 10 px gap between columns these occupy 0..60, 70..320 and 330..410, well inside the
    // 718 px portrait band, so the page must not turn.
    Columns({{"CODIGO", "Código", 60}, {"DESCRICAO", "Descrição", 250}, {"PRECO", "Preço", 80}});
    auto listagem = MakeOwned<TF_Listagem>(nullptr);
    listagem->CriaRelatorio(grid.get());
    listagem->QRLabel1->Caption = "Produtos";
    EXPECT_EQ(listagem->QuickRep.Page.Orientation, report::poPortrait);
    listagem->QuickRep.DeviceType = report::dtPDFFile;
    listagem->QuickRep.TextFileName = dir.Path("listagem.pdf");
    ASSERT_TRUE(listagem->QuickRep.Print());
    const std::string text = reporttest::PdfText(listagem->QuickRep.TextFileName);
    // The price is stored as 19.75 and looked for as 19,75, so this also covers the decimal comma.
    // A failure prints the whole extracted text.
    for (const char* s : {"Produtos", "Código", "Descrição", "Preço", "101", "Picanha Bovina", "Costela Suína",
                          "Linguiça Toscana", "19,75", "ZEPRA - Sistemas Corporativos", "Emissão:", "Página:"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

// Both listings, read back from their PDF: no text over another, none past
// the 10 mm margins, the footer's date after the colon of "Emissão:".
TEST_F(ListagemTest, ListingTextsNeitherOverlapNorLeaveTheMargins) {
    Columns({{"CODIGO", "Código", 60}, {"DESCRICAO", "Descrição", 250}, {"PRECO", "Preço", 80}});
    auto listagem = MakeOwned<TF_Listagem>(nullptr);
    listagem->CriaRelatorio(grid.get());
    auto listagem5 = MakeOwned<TF_Listagem5>(nullptr);
    listagem5->CriaRelatorio(grid.get());
    // Both reports write to the same file name, so each PDF has to be examined before the next
    // pass replaces it.
    for (report::TReport* r : {&listagem->QuickRep, &listagem5->QuickRep}) {
        r->DeviceType = report::dtPDFFile;
        r->TextFileName = dir.Path("margens.pdf");
        ASSERT_TRUE(r->Print());
        EXPECT_EQ(reporttest::PdfLayoutFaults(r->TextFileName, report::MmToPoints(10)), "");
    }
}

TEST_F(ListagemTest, FirstOverflowTurnsToLandscapeAndWhatStillDoesNotFitIsDropped) {
    // Portrait bands are 718 px wide, landscape 1047.
    Columns({{"CODIGO", "Código", 300},
             {"DESCRICAO", "Descrição", 300},
             {"PRECO", "Preço", 200},      // 620..820: landscape
             {"UNIDADE", "Unidade", 300},  // 830..1130: dropped
             {"DATA", "Data", 100}});      // placed right of the last kept one
    auto listagem = MakeOwned<TF_Listagem>(nullptr);
    // Read before CriaRelatorio, because turning the page moves these footer items to the right
    // and the check needs their portrait positions.
    const double emissao = listagem->QRLabel5->Left, pagina = listagem->QRSysData2->Left;
    listagem->CriaRelatorio(grid.get());
    EXPECT_EQ(listagem->QuickRep.Page.Orientation, report::poLandscape);
    EXPECT_EQ(listagem->QRLabel5->Left, emissao + 328);
    EXPECT_EQ(listagem->QRSysData2->Left, pagina + 328);
    // Data starts at 620 + 200 + 10 = 830, the place the dropped Unidade would have had: a dropped
    // column uses no width. Its right edge, 930, fits the 1047 px band, whereas Unidade would have
    // reached 1130.
    EXPECT_EQ(Captions(*listagem->ColumnHeaderBand1),
              (std::vector<std::pair<std::string, double>>{{"Código", 0}, {"Descrição", 310}, {"Preço", 620}, {"Data", 830}}));
    EXPECT_EQ(listagem->DetailBand1->Printables().size(), 4u);
    // The cast to a reference throws if the last printable is not a data text, which fails the
    // test instead of reading a wrong object.
    const auto& last = dynamic_cast<report::TDBText&>(*listagem->DetailBand1->Printables().back());
    EXPECT_EQ(last.DataField, "DATA");
    EXPECT_EQ(last.Left, 830);
    EXPECT_EQ(last.Width, 100);
    const report::TPreparedReport& pages = listagem->QuickRep.Prepare();
    ASSERT_EQ(pages.PageCount(), 1);
    // The orientation must also reach the prepared page, not just the report's page settings.
    EXPECT_GT(pages.Pages[0].Width, pages.Pages[0].Height);
}

TEST_F(ListagemTest, HiddenColumnsAndAlignments) {
    Columns({{"CODIGO", "Código", 60}, {"DESCRICAO", "Descrição", 200, false}, {"PRECO", "Preço", 80}});
    // Only the title of CODIGO is centred, not its data, so header and detail must differ for that
    // column.
    grid->Columns()[0]->Title().SetAlignment(TAlignment::taCenter);
    grid->Columns()[2]->SetAlignment(TAlignment::taRightJustify);
    // TF_Listagem: visible columns, alignments of the grid's columns and titles.
    auto l = MakeOwned<TF_Listagem>(nullptr);
    l->CriaRelatorio(grid.get());
    // The hidden DESCRICAO gets no item, so index 1 in the bands is PRECO although it is column 2
    // of the grid.
    ASSERT_EQ(l->ColumnHeaderBand1->Printables().size(), 2u);
    EXPECT_EQ(l->ColumnHeaderBand1->Printables()[0]->Alignment, report::taCenter);
    EXPECT_EQ(l->DetailBand1->Printables()[0]->Alignment, report::taLeftJustify);
    EXPECT_EQ(l->DetailBand1->Printables()[1]->Alignment, report::taRightJustify);
    // TF_Listagem5 from a TDBGrid: every column, numeric fields right-aligned.
    auto l5 = MakeOwned<TF_Listagem5>(nullptr);
    l5->CriaRelatorio(grid.get());
    ASSERT_EQ(l5->ColumnHeaderBand1->Printables().size(), 3u);
    // CODIGO is expected right-aligned even in the header, so the centred title set on the grid
    // has no effect in this listing.
    const report::TAlignment expected[] = {report::taRightJustify, report::taLeftJustify, report::taRightJustify};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l5->ColumnHeaderBand1->Printables()[static_cast<size_t>(i)]->Alignment, expected[i]) << i;
        EXPECT_EQ(l5->DetailBand1->Printables()[static_cast<size_t>(i)]->Alignment, expected[i]) << i;
    }
    // Grid-pack views count strings and date-times as numeric too.
    struct Case {
        const char* field;
        bool grid, pack;
    } cases[] = {{"CODIGO", true, true}, {"PRECO", true, true}, {"DESCRICAO", false, true}, {"DATA", false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(CampoNumericoListagem(data.FindField(c.field), false), c.grid) << c.field;
        EXPECT_EQ(CampoNumericoListagem(data.FindField(c.field), true), c.pack) << c.field;
    }
}

// Columns is bypassed here because it would attach the source. The column exists and names a
// field, yet neither listing may create an item for it.
TEST_F(ListagemTest, GridWithoutDataSourceGivesAnEmptyReport) {
    TColumn* col = grid->Columns().Add();
    col->SetFieldName("CODIGO");
    auto l = MakeOwned<TF_Listagem>(nullptr);
    l->CriaRelatorio(grid.get());
    EXPECT_TRUE(l->ColumnHeaderBand1->Printables().empty());
    auto l5 = MakeOwned<TF_Listagem5>(nullptr);
    l5->CriaRelatorio(grid.get());
    EXPECT_TRUE(l5->DetailBand1->Printables().empty());
}

TEST_F(ListagemTest, CompanyLogoIsLoadedOncePerReport) {
    // A 4 x 2 picture needs exactly 8 pixels; the width of 4 is checked again after the PNG has
    // been loaded.
    const std::string logo = report::TPicture::FromPixels(4, 2, std::vector<std::uint32_t>(8, 0xFF336699))->ToPng();
    int calls = 0;
    bool fail = false;
    // The lambda captures by reference, so changing fail later switches the same hook from
    // delivering the logo to throwing.
    ObtemLogotipoEmpresa = [&] {
        ++calls;
        if (fail) throw rtl::Exception("sem acesso");
        return logo;
    };
    Columns({{"CODIGO", "Código", 60}});
    auto l5 = MakeOwned<TF_Listagem5>(nullptr);
    l5->CriaRelatorio(grid.get());
    l5->QuickRep.Prepare();
    l5->QuickRep.Prepare();
    EXPECT_EQ(calls, 1);  // the report's and the header's BeforePrint: once
    ASSERT_TRUE(l5->QRImage1->Picture);
    EXPECT_EQ(l5->QRImage1->Picture->Width(), 4);
    EXPECT_EQ(l5->QuickRep.PreparedPages().Pages[0].ItemsOf("QRImage1").size(), 1u);
    // A failure keeps the picture the image had.
    auto l = MakeOwned<TF_Listagem>(nullptr);
    // The image starts with a picture, so finding one after the failed load proves it was kept.
    l->QRImage1->Picture = l5->QRImage1->Picture;
    fail = true;
    // The hook's exception has to be handled inside Prepare; if it escaped, the test would fail at
    // this call.
    l->QuickRep.Prepare();
    EXPECT_TRUE(l->QRImage1->Picture);
    EXPECT_EQ(l->QRImage1->Tag, 1);
    // A company without a logo prints an empty logo area.
    fail = false;
    ObtemLogotipoEmpresa = [] { return std::string(); };
    auto empty = MakeOwned<TF_Listagem>(nullptr);
    // Starting with a picture shows that an empty logo actively clears the image, in contrast to
    // the failure above.
    empty->QRImage1->Picture = l5->QRImage1->Picture;
    empty->QuickRep.PrintIfEmpty = true;
    empty->QuickRep.Prepare();
    EXPECT_FALSE(empty->QRImage1->Picture);
    // The hook is global and outlives the test, so it is cleared for the tests that run
    // afterwards.
    ObtemLogotipoEmpresa = nullptr;
}

TEST_F(ListagemTest, PreviewShowsTheListingInTheViewer) {
    Columns({{"DESCRICAO", "Descrição", 200}});
    auto l = MakeOwned<TF_Listagem>(nullptr);
    l->CriaRelatorio(grid.get());
    // The answer must be registered before Preview, which shows the viewer modally; the handler
    // closes it so that the call can return.
    script.OnModal("F_Preview", [](TForm& f) { f.Close(); });
    l->Preview();
    // The prepared pages are still available after the viewer has closed.
    EXPECT_EQ(l->QuickRep.PreparedPages().PageCount(), 1);
    EXPECT_EQ(script.ModalShows().size(), 1u);
}
