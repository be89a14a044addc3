// Rendering: a listing to PDF read back with pdftotext, the fonts embedded
// for Arial and fixed pitch, PNG pages of the page size, text alignment as
// drawn, pictures, and files that appear whole or not at all.
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace report;
using reporttest::ScratchDir;

namespace {

std::string Capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (p) pclose(p);
    return out;
}

// A listing as the list screens print one: title in the page header,
// captions in the column header, one data text per column.
struct Listing {
    std::shared_ptr<TMemoryRowSource> rows = reporttest::ProductRows(12);
    TPipeline pipe{"pipe", rows};
    TReport r;
    Listing() {
        r.DataPipeline = &pipe;
        r.Title = "Listagem de Produtos";
        TBand& header = r.AddBand(btPageHeader, 49, "QRBand2");
        auto& title = header.Add<TLabel>("QRLabel1");
        title.Caption = "Listagem de Produtos";
        title.Font.Size = 14;
        title.Alignment = taRightJustify;
        title.SetBounds(200, 10, 518, 24);
        TBand& cols = r.AddBand(btColumnHeader, 18, "ColumnHeaderBand1");
        cols.Transparent = false;
        cols.Color = clSilver;
        TBand& detail = r.AddBand(btDetail, 14, "DetailBand1");
        for (const auto& [field, caption, width] : std::vector<std::tuple<const char*, const char*, int>>{
                 {"CODIGO", "Código", 60}, {"NOME", "Nome do Produto", 250}, {"VALOR", "Valor", 80}}) {
            auto& label = cols.AddPrintable<TLabel>();
            label.Caption = caption;
            label.Width = width;
            label.Font.Bold = true;
            auto& text = detail.Add<TDBText>();
            text.DataField = field;
            text.SetBounds(label.Left, 0, width, 12);
        }
    }
};

}  // namespace

TEST(Render, ListingPdfHoldsTitleCaptionsAndRows) {
    ScratchDir dir;
    Listing l;
    l.r.DeviceType = dtPDFFile;
    l.r.TextFileName = dir.Path("listagem.pdf");
    ASSERT_TRUE(l.r.Print());
    const std::string text = reporttest::PdfText(l.r.TextFileName);
    EXPECT_NE(text.find("Listagem de Produtos"), std::string::npos) << text;
    for (const char* caption : {"Código", "Nome do Produto", "Valor"}) EXPECT_NE(text.find(caption), std::string::npos);
    for (int i = 1; i <= 12; ++i) EXPECT_NE(text.find("Produto " + std::to_string(i)), std::string::npos) << i;
    EXPECT_NE(text.find("Produto 12"), std::string::npos);
    EXPECT_EQ(reporttest::PdfPages(l.r.TextFileName), 1);
    // Arial is drawn with Liberation Sans.
    const std::string fonts = Capture("pdffonts '" + l.r.TextFileName + "'");
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
}

TEST(Render, FixedPitchFontsUseLiberationMono) {
    EXPECT_EQ(ResolveFontFamily(TFont{"Arial"}), "Liberation Sans");
    EXPECT_EQ(ResolveFontFamily(TFont{"Courier New"}), "Liberation Mono");
    TFont fixed{"Arial"};
    fixed.FixedPitch = true;
    EXPECT_EQ(ResolveFontFamily(fixed), "Liberation Mono");
    EXPECT_EQ(ResolveFontFamily(TFont{"Times New Roman"}), "Liberation Serif");
    // Characters the Liberation faces lack come from the Noto CJK face of the same kind.
    EXPECT_EQ(FontFamilyList(TFont{"Arial"}), "Liberation Sans,Noto Sans CJK SC");
    EXPECT_EQ(FontFamilyList(fixed), "Liberation Mono,Noto Sans Mono CJK SC");
    EXPECT_EQ(FontFamilyList(TFont{"Times New Roman"}), "Liberation Serif,Noto Serif CJK SC");
    // Mono: every character as wide as the others.
    TFont mono{"Courier New"};
    EXPECT_NEAR(MeasureText("iiiii", mono, -1, false).Width, MeasureText("WWWWW", mono, -1, false).Width, 0.01);
    EXPECT_LT(MeasureText("iiiii", TFont{}, -1, false).Width, MeasureText("WWWWW", TFont{}, -1, false).Width);
}

TEST(Render, PngPagesHaveThePageSize) {
    ScratchDir dir;
    struct Case {
        TOrientation orientation;
        double dpi;
        int w, h;
    } cases[] = {{poPortrait, 96, 794, 1123}, {poLandscape, 96, 1123, 794}, {poPortrait, 150, 1240, 1754}};
    for (const Case& c : cases) {
        Listing l;
        l.r.Page.Orientation = c.orientation;
        const TPreparedReport& out = l.r.Prepare();
        const std::string file = dir.Path("page.png");
        RenderPng(out.Pages[0], file, c.dpi);
        auto picture = TPicture::FromFile(file);
        EXPECT_EQ(picture->Width(), c.w);
        EXPECT_EQ(picture->Height(), c.h);
    }
}

TEST(Render, AlignedTextEndsWhereItsBoxSays) {
    // Ink of a right-aligned text ends at the right edge of its box, of a
    // centred one is balanced around the centre, of a left one starts at the left.
    for (TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
        TPage page{300, 100, {}};
        TDrawText t;
        t.Box = {50, 20, 200, 30};
        t.Text = "MMMM";
        t.Font.Size = 20;
        t.Alignment = a;
        page.Items.push_back({"t", t});
        auto pic = RenderPage(page, 72);  // one pixel per point
        int minX = pic->Width(), maxX = -1;
        for (int y = 0; y < pic->Height(); ++y)
            for (int x = 0; x < pic->Width(); ++x)
                if ((pic->Pixel(x, y) & 0xFF) < 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        ASSERT_GE(maxX, 0);
        if (a == taLeftJustify) {
            EXPECT_NEAR(minX, 50, 3);
        } else if (a == taRightJustify) {
            EXPECT_NEAR(maxX, 250, 3);
        } else {
            EXPECT_NEAR((minX + maxX) / 2.0, 150, 3);
        }
    }
}

// A text wider than its box keeps its start whatever its alignment, on the
// page picture (the preview) and in the PDF: the box cuts its end.
TEST(Render, TextWiderThanItsBoxKeepsItsStart) {
    ScratchDir dir;
    auto pagina = [](TAlignment a) {
        TPage page{300, 100, {}};
        TDrawText t;
        t.Box = {50, 20, 60, 30};
        t.Text = "Desbloqueado";
        t.Font.Size = 20;
        t.Alignment = a;
        page.Items.push_back({"t", t});
        return page;
    };
    auto esquerda = RenderPage(pagina(taLeftJustify), 72);
    for (TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
        // The page picture is the left-aligned one's.
        auto pic = RenderPage(pagina(a), 72);
        int diferentes = 0;
        for (int y = 0; y < pic->Height(); ++y)
            for (int x = 0; x < pic->Width(); ++x) diferentes += pic->Pixel(x, y) != esquerda->Pixel(x, y);
        EXPECT_EQ(diferentes, 0) << "alignment " << static_cast<int>(a);
        TPreparedReport r;
        r.Pages.push_back(pagina(a));
        const std::string file = dir.Path("wide.pdf");
        RenderPdf(r, file);
        const std::string xml = Capture("pdftotext -bbox '" + file + "' -");
        const auto at = xml.find("xMin=\"");
        ASSERT_NE(at, std::string::npos) << xml;
        EXPECT_NEAR(std::stod(xml.substr(at + 6)), 50, 3) << "alignment " << static_cast<int>(a) << "\n" << xml;
    }
}

TEST(Render, PicturesDecodeAndDrawStretched) {
    // A 2 x 1 picture, left red and right blue, stretched over a 100 x 50 box.
    auto pic = TPicture::FromPixels(2, 1, {0xFFFF0000, 0xFF0000FF});
    const std::string png = pic->ToPng();
    EXPECT_EQ(PictureFormat(png), "PNG");
    auto back = TPicture::FromBytes(png);
    EXPECT_EQ(back->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(back->Pixel(1, 0), 0xFF0000FFu);
    // A 24-bit BMP of the same picture.
    std::string bmp = "BM";
    auto le = [&](std::uint32_t v, int n) { for (int i = 0; i < n; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF); };
    le(62, 4); le(0, 4); le(54, 4); le(40, 4); le(2, 4); le(1, 4); le(1, 2); le(24, 2); le(0, 4); le(8, 4);
    le(0, 4); le(0, 4); le(0, 4); le(0, 4);
    bmp += std::string("\x00\x00\xFF\xFF\x00\x00\x00\x00", 8);  // BGR red, BGR blue, padding
    auto fromBmp = TPicture::FromBytes(bmp);
    EXPECT_EQ(fromBmp->Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(fromBmp->Pixel(1, 0), 0xFF0000FFu);
    EXPECT_THROW(TPicture::FromBytes("not a picture"), EReportError);
    EXPECT_THROW(TPicture::FromBytes(png.substr(0, 20)), EReportError);

    TPage page{100, 50, {}};
    TDrawImage img;
    img.Box = img.Clip = {0, 0, 100, 50};
    img.Picture = back;
    img.Smooth = false;
    page.Items.push_back({"img", img});
    auto drawn = RenderPage(page, 72);
    EXPECT_EQ(drawn->Pixel(10, 25), 0xFFFF0000u);
    EXPECT_EQ(drawn->Pixel(90, 25), 0xFF0000FFu);
}

TEST(Render, FilesAppearWholeOrNotAtAll) {
    ScratchDir dir;
    const std::string target = dir.Path("relatorio.pdf");
    reporttest::WriteFile(target, "old contents");
    // A writer that fails leaves the old file and no temporary file.
    EXPECT_THROW(WriteFileAtomically(target, [](const std::string& temp) {
                     reporttest::WriteFile(temp, "half");
                     throw EReportError("disk full");
                 }),
                 EReportError);
    EXPECT_EQ(reporttest::ReadFile(target), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Dir()), {}), 1);
    // A report replaces it whole.
    Listing l;
    RenderPdf(l.r.Prepare(), target);
    EXPECT_EQ(reporttest::ReadFile(target).substr(0, 5), "%PDF-");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Dir()), {}), 1);
    // A folder that does not exist: an error, and nothing is written.
    l.r.DeviceType = "PDF";
    l.r.TextFileName = dir.Path("missing/relatorio.pdf");
    EXPECT_THROW(l.r.Print(), EReportError);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("missing")));
}

TEST(Render, PdfPagesKeepTheirOwnSizes) {
    ScratchDir dir;
    TPreparedReport r;
    r.Pages.push_back(TPage{MmToPoints(210), MmToPoints(297), {}});
    r.Pages.push_back(TPage{MmToPoints(297), MmToPoints(210), {}});
    const std::string file = dir.Path("sizes.pdf");
    RenderPdf(r, file);
    const std::string info = Capture("pdfinfo -f 1 -l 2 '" + file + "'");
    EXPECT_NE(info.find("Page    1 size:  595.276 x 841.89"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  841.89 x 595.276"), std::string::npos) << info;
}
