// Layout engine: bands that do not fit move to a new page, sub-detail and
// summary bands of a slip-like report land at their exact positions,
// stretching memos with two sub-reports paginate, groups, page counts,
// run-time printables, regions and columns.
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace report;

namespace {

// Drawn boxes are in points while these tests design bands in screen pixels; at 96 pixels and 72
// points to the inch the factor is 4/3, so a 20 px row is 15 pt high.
constexpr double PxPerPt = ScreenPixelsPerInch / PointsPerInch;

double Px(double pt) { return pt * PxPerPt; }

// Searches pages and their items in order for a text drawn with exactly this content, and returns
// a pointer into r, so r must outlive the result. When nothing matches, *page keeps its former
// value; callers therefore assert the pointer before they trust the page number, which counts from
// 0.
const TDrawText* FirstText(const TPreparedReport& r, const std::string& text, int* page = nullptr) {
    for (size_t p = 0; p < r.Pages.size(); ++p)
        for (const auto& item : r.Pages[p].Items)
            if (const auto* t = std::get_if<TDrawText>(&item.Item); t && t->Text == text) {
                if (page) *page = static_cast<int>(p);
                return t;
            }
    return nullptr;
}

// The slip's four parts: title band E (187), sub-details S1 (367) and S2
// (339) linked to it and printed once, summary S3 (378); top margin 5 mm,
// no bottom margin, 10 mm at the sides.
struct SlipReport {
    TReport r;
    // These point at bands obtained from r, so they are of use only while this same object lives.
    TBand *e, *s1, *s2, *s3;
    SlipReport() {
        // Band heights and label bounds count as screen pixels from here on, but the page margins
        // stay in millimetres, which is why the tests convert them with / 25.4 * 96.
        r.ReportUnits = TUnits::utScreenPixels;
        r.Page.TopMargin = 5;
        r.Page.BottomMargin = 0;
        r.Page.LeftMargin = r.Page.RightMargin = 10;
        e = &r.AddBand(btTitle, 187, "QRBandComprovanteEntrega");
        // The sub-details get no pipeline (nullptr), so there are no rows to repeat over. They are
        // linked to the title band e, yet must still print when e is hidden, as two of the test's
        // cases require.
        s1 = &r.AddSubDetail(*e, nullptr, 367, "QRSubDetail1");
        s2 = &r.AddSubDetail(*e, nullptr, 339, "QRFichaRegistro");
        s3 = &r.AddBand(btSummary, 378, "bandDetalhe");
        // Each label carries its band's name as caption, so FirstText can find a band by name. It
        // sits 2 px from the left and 37 px below the band's top, the offsets the test adds to the
        // expected positions.
        for (TBand* b : {e, s1, s2, s3}) {
            auto& l = b->Add<TLabel>("lbl" + b->Name);
            l.Caption = b->Name;
            l.SetBounds(2, 37, 510, 11);
            l.Font.Size = 6;
        }
    }
};

}  // namespace

// Hides the title and S2 in all four combinations; a hidden band must take up no height. The page
// ends at 1122.5 px, as there is no bottom margin. The closest fit is the third case: 18.9 + 367 +
// 339 + 378 = 1102.9, so S3 stays on the first page. With all four bands the sum is 1289.9, and S3
// starts the second page at its top margin.
TEST(Layout, SlipPartsStackAndTheSummaryMovesToANewPageWhenItDoesNotFit) {
    struct Case {
        bool e, s2;
        int pages;
        double s1Top, s3Top;
        int s3Page;
    };
    // Band tops in design pixels: the top margin is 5 mm = 18.9 px.
    const double m = 5 / 25.4 * 96;
    const Case cases[] = {
        {false, false, 1, m, m + 367, 0},
        {true, false, 1, m + 187, m + 187 + 367, 0},
        {false, true, 1, m, m + 367 + 339, 0},
        {true, true, 2, m + 187, m, 1},  // 19 + 187 + 367 + 339 = 912: S3 (378) does not fit
    };
    for (const Case& c : cases) {
        // A new report for each case, so neither visibility nor prepared pages carry over from the
        // case before.
        SlipReport slip;
        slip.e->Visible = c.e;
        slip.s2->Visible = c.s2;
        const TPreparedReport& out = slip.r.Prepare();
        ASSERT_EQ(out.PageCount(), c.pages) << c.e << c.s2;
        int page = -1;
        const TDrawText* s1 = FirstText(out, "QRSubDetail1", &page);
        ASSERT_TRUE(s1);
        EXPECT_EQ(page, 0);
        EXPECT_NEAR(Px(s1->Box.Top), c.s1Top + 37, 0.01);
        // The 10 mm side margin is 37.8 px, so the label is expected at 39.8 px from the paper's
        // edge.
        EXPECT_NEAR(Px(s1->Box.Left), 10 / 25.4 * 96 + 2, 0.01);
        const TDrawText* s3 = FirstText(out, "bandDetalhe", &page);
        ASSERT_TRUE(s3);
        EXPECT_EQ(page, c.s3Page);
        EXPECT_NEAR(Px(s3->Box.Top), c.s3Top + 37, 0.01);
        // A hidden band must leave no text on any page, not merely give up its height.
        EXPECT_EQ(FirstText(out, "QRBandComprovanteEntrega") != nullptr, c.e);
        EXPECT_EQ(FirstText(out, "QRFichaRegistro") != nullptr, c.s2);
    }
}

TEST(Layout, PageHeaderAndFooterOnEveryPageAndTheDetailNeverCrossesTheFooter) {
    auto rows = reporttest::ProductRows(100);
    TPipeline pipe("pipe", rows);
    TReport r;
    // The pipeline is attached by address, so pipe has to live at least as long as the report uses
    // it.
    r.DataPipeline = &pipe;
    TBand& header = r.AddBand(btPageHeader, 40, "header");
    header.Add<TLabel>("title").Caption = "Listagem";
    TBand& detail = r.AddBand(btDetail, 20, "detail");
    auto& name = detail.Add<TDBText>("name");
    name.DataField = "NOME";
    name.SetBounds(0, 0, 200, 16);
    TBand& footer = r.AddBand(btPageFooter, 30, "footer");
    auto& pageNo = footer.Add<TSysData>("pageNo");
    pageNo.Data = sdPageOfPages;
    pageNo.Text = "Página ";
    pageNo.SetBounds(500, 5, 200, 16);

    const TPreparedReport& out = r.Prepare();
    // The space left for rows: the default 10 mm margins (37.8 px) and the 40 px header put its
    // top at 77.8, and the 30 px footer its bottom at 1054.7 on a page 1122.52 px high.
    const double bodyTop = 10 / 25.4 * 96 + 40, bodyBottom = 1122.52 - 10 / 25.4 * 96 - 30;
    // 976.9 / 20 is 48.8, cut to 48 whole rows, since a row is not split. A hundred rows then need
    // (100 + 47) / 48 = 3 pages of 48, 48 and 4 rows.
    const int perPage = static_cast<int>((bodyBottom - bodyTop) / 20);
    ASSERT_EQ(out.PageCount(), (100 + perPage - 1) / perPage);
    int seen = 0;
    for (int p = 0; p < out.PageCount(); ++p) {
        const TPage& page = out.Pages[static_cast<size_t>(p)];
        EXPECT_EQ(page.ItemsOf("title").size(), 1u);
        const auto footerText = page.ItemsOf("pageNo");
        ASSERT_EQ(footerText.size(), 1u);
        // The first page already has to show the final total, \"Página 1 de 3\", although the
        // later pages are laid out after it.
        EXPECT_EQ(std::get<TDrawText>(footerText[0]->Item).Text,
                  "Página " + std::to_string(p + 1) + " de " + std::to_string(out.PageCount()));
        for (const TDrawItem* item : page.ItemsOf("name")) {
            const auto& t = std::get<TDrawText>(item->Item);
            // One counter runs across all pages, so a row lost, repeated or out of order at a page
            // break fails here.
            EXPECT_EQ(t.Text, "Produto " + std::to_string(++seen));
            EXPECT_GE(Px(t.Box.Top), bodyTop - 0.01);
            // The text lies at the top of its band, so its top plus the band's 20 px, not the
            // text's own 16, gives the row's lower edge.
            EXPECT_LE(Px(t.Box.Top) + 20, bodyBottom + 0.01);
        }
    }
    EXPECT_EQ(seen, 100);
}

// Compares the engine with a small model of the same flow, worked out further down. The detail's
// parts hang on each other through ShiftRelativeTo, memo, subA, subB, label, so growth in one
// pushes down those after it and may carry them over several pages.
TEST(Layout, StretchingMemoAndTwoSubReportsPaginate) {
    // Three masters; each detail holds a memo that stretches, then
    // sub-report A (40 rows) below it and sub-report B (15 rows) below A.
    auto masters = std::make_shared<TMemoryRowSource>();
    masters->AddColumn("ID", TFieldKind::fkInteger);
    masters->AddColumn("TEXTO", TFieldKind::fkMemo);
    const std::string longText(900, 'x');
    std::string words;
    for (int i = 0; i < 150; ++i) words += "palavra ";
    for (int i = 1; i <= 3; ++i) masters->AddRow({i, words});
    TPipeline master("master", masters);

    // Both sources start empty with just their column; the sub-reports' BeforePrint handlers fill
    // them anew for each master row.
    auto rowsA = std::make_shared<TMemoryRowSource>();
    rowsA->AddColumn("TXT");
    auto rowsB = std::make_shared<TMemoryRowSource>();
    rowsB->AddColumn("TXT");
    TPipeline pipeA("a", rowsA), pipeB("b", rowsB);

    TReport r;
    r.DataPipeline = &master;
    r.AddBand(btPageHeader, 40, "header").Add<TLabel>("title").Caption = "Cabeçalho";
    r.AddBand(btPageFooter, 30, "footer");
    TBand& detail = r.AddBand(btDetail, 130, "detail");
    auto& memo = detail.Add<TDBMemo>("memo");
    memo.DataField = "TEXTO";
    memo.Stretch = true;
    memo.SetBounds(0, 0, 600, 20);
    auto& subA = detail.Add<TSubReport>("subA");
    subA.SetBounds(0, 30, 600, 40);
    // The design leaves 10 px between the memo's bottom (20) and this top (30), and that gap must
    // survive when the memo grows. In the same way subB keeps 80 - 70 = 10 px below subA, and the
    // label 120 - 120 = 0 below subB.
    subA.ShiftRelativeTo = &memo;
    subA.Report().DataPipeline = &pipeA;
    // Runs before the sub-report prints, while master stands on the row being printed, so the ID
    // read here is that row's. Without Clear the second master would print the first one's 40 rows
    // again. The lambda holds references to locals, which stay alive for the whole Prepare.
    subA.Report().BeforePrint = [&](TCustomReport&) {
        // reopened per master row, as a detail query would be
        rowsA->Clear();
        const int id = master.Value("ID").AsInteger();
        for (int i = 1; i <= 40; ++i) rowsA->AddRow({"A" + std::to_string(id) + "-" + std::to_string(i)});
    };
    auto& aText = subA.Report().AddBand(btDetail, 20, "aDetail").Add<TDBText>("aText");
    aText.DataField = "TXT";
    aText.SetBounds(0, 0, 300, 16);
    auto& subB = detail.Add<TSubReport>("subB");
    subB.SetBounds(0, 80, 600, 40);
    subB.ShiftRelativeTo = &subA;
    subB.Report().DataPipeline = &pipeB;
    subB.Report().BeforePrint = [&](TCustomReport&) {
        rowsB->Clear();
        const int id = master.Value("ID").AsInteger();
        for (int i = 1; i <= 15; ++i) rowsB->AddRow({"B" + std::to_string(id) + "-" + std::to_string(i)});
    };
    auto& bText = subB.Report().AddBand(btDetail, 20, "bDetail").Add<TDBText>("bText");
    bText.DataField = "TXT";
    bText.SetBounds(0, 0, 300, 16);
    auto& after = detail.Add<TLabel>("after");
    after.Caption = "fim";
    after.SetBounds(0, 120, 100, 10);
    // Keeps the label at its designed 10 px height, the amount the expected flow reserves for it.
    after.AutoSize = false;
    after.ShiftRelativeTo = &subB;

    const TPreparedReport& out = r.Prepare();

    // Expected flow, in design pixels: memo, 10 px gap, 40 rows of A, 10 px,
    // 15 rows of B, 0 px, the label; a row that does not fit starts a page.
    const double memoH = std::max(20.0, Px(MeasureText(words, memo.Font, 600 / PxPerPt, true).Height));
    // The same room for rows as with any 40 px header and 30 px footer inside 10 mm margins: 77.8
    // to 1054.7 px.
    const double top = 10 / 25.4 * 96 + 40, bottom = 1122.52 - 10 / 25.4 * 96 - 30;
    int page = 0;
    double y = top;
    std::vector<std::pair<int, double>> expectA, expectB, expectAfter;
    // Models one unsplittable row: if its lower edge would pass the bottom, it goes to the top of
    // a new page; then its place is noted and y moves below it. The 0.01 lets a row that ends
    // exactly on the bottom stay despite rounding.
    auto row = [&](double h, std::vector<std::pair<int, double>>& into) {
        if (y + h > bottom + 0.01) {
            ++page;
            y = top;
        }
        into.push_back({page, y});
        y += h;
    };
    // The label ends at 130, the detail band's full height, so the next master begins directly
    // below it with no extra space.
    for (int m = 0; m < 3; ++m) {
        if (y + memoH + 10 > bottom) {  // what lies above the first sub-report must fit
            ++page;
            y = top;
        }
        y += memoH + 10;
        for (int i = 0; i < 40; ++i) row(20, expectA);
        // The gap alone never turns the page; if it runs past the bottom, the next row's own check
        // does.
        y += 10;
        for (int i = 0; i < 15; ++i) row(20, expectB);
        row(10, expectAfter);
    }
    // page counts from 0, hence the + 1.
    ASSERT_EQ(out.PageCount(), page + 1);
    // Gathers, in print order, the page and top in pixels of everything drawn by one printable,
    // with the texts in a parallel list, so index i means the same row in both lists and in the
    // expected one.
    auto collect = [&](const std::string& source) {
        std::vector<std::pair<int, double>> at;
        std::vector<std::string> texts;
        for (int p = 0; p < out.PageCount(); ++p)
            for (const TDrawItem* item : out.Pages[static_cast<size_t>(p)].ItemsOf(source)) {
                const auto& t = std::get<TDrawText>(item->Item);
                at.push_back({p, Px(t.Box.Top) });
                texts.push_back(t.Text);
            }
        return std::make_pair(at, texts);
    };
    const auto [atA, textA] = collect("aText");
    const auto [atB, textB] = collect("bText");
    const auto [atAfter, textAfter] = collect("after");
    // Sizes are asserted first because the loops below index both lists: 3 x 40 = 120 rows of A, 3
    // x 15 = 45 of B and 3 labels.
    ASSERT_EQ(atA.size(), expectA.size());
    ASSERT_EQ(atB.size(), expectB.size());
    ASSERT_EQ(atAfter.size(), 3u);
    for (size_t i = 0; i < atA.size(); ++i) {
        EXPECT_EQ(atA[i].first, expectA[i].first) << i;
        EXPECT_NEAR(atA[i].second, expectA[i].second, 0.05) << i;
    }
    for (size_t i = 0; i < atB.size(); ++i) {
        EXPECT_EQ(atB[i].first, expectB[i].first) << i;
        EXPECT_NEAR(atB[i].second, expectB[i].second, 0.05) << i;
    }
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(atAfter[i].first, expectAfter[i].first);
        EXPECT_NEAR(atAfter[i].second, expectAfter[i].second, 0.05);
    }
    // Positions alone would not show stale data. These texts prove that the rows were reloaded per
    // master: B's rows 0 to 14 belong to the first master, so index 15 is the second one's first
    // row.
    EXPECT_EQ(textA.front(), "A1-1");
    EXPECT_EQ(textA.back(), "A3-40");
    EXPECT_EQ(textB[15], "B2-1");
    // Every page repeats the page header.
    for (const TPage& p : out.Pages) EXPECT_EQ(p.ItemsOf("title").size(), 1u);
    (void)longText;
}

// The footer prints ITEM, a field that differs from row to row, to show which row is current at
// that moment. If the pipeline had already moved on, group A's footer would read b1 instead of a2.
TEST(Layout, GroupFooterPrintsWhileTheGroupsLastRowIsCurrent) {
    auto rows = std::make_shared<TMemoryRowSource>();
    rows->AddColumn("GRUPO");
    rows->AddColumn("ITEM");
    for (const auto& [g, i] : std::vector<std::pair<const char*, const char*>>{
             {"A", "a1"}, {"A", "a2"}, {"B", "b1"}, {"C", "c1"}, {"C", "c2"}, {"C", "c3"}})
        rows->AddRow({g, i});
    TPipeline pipe("pipe", rows);
    TReport r;
    r.DataPipeline = &pipe;
    TGroup& g = r.AddGroup("grupo", "GRUPO", 20, 20);
    auto& gh = g.HeaderBand->Add<TDBText>("gh");
    gh.DataField = "GRUPO";
    gh.SetBounds(0, 0, 100, 16);
    auto& gf = g.FooterBand->Add<TDBText>("gf");
    gf.DataField = "ITEM";
    gf.SetBounds(0, 0, 100, 16);
    auto& d = r.AddBand(btDetail, 20).Add<TDBText>("d");
    d.DataField = "ITEM";
    d.SetBounds(0, 0, 100, 16);
    const TPreparedReport& out = r.Prepare();
    ASSERT_EQ(out.PageCount(), 1);
    // Texts come in print order: for each group its header, its items, then the footer repeating
    // the last item. Group B has one row, so b1 appears twice in a row.
    EXPECT_EQ(out.Pages[0].Texts(), (std::vector<std::string>{"A", "a1", "a2", "a2", "B", "b1", "b1", "C", "c1", "c2",
                                                               "c3", "c3"}));
}

// Each added printable starts 10 px right of the one before: 0 + 120 + 10 = 130, then 130 + 50 +
// 10 = 190. The place is taken from the widths at the time of the call, so a width has to be set
// before the next printable is added.
TEST(Layout, RunTimePrintablesArePlacedToTheRightOfTheOthers) {
    TReport r;
    TBand& band = r.AddBand(btColumnHeader, 18, "cols");
    auto& a = band.AddPrintable<TLabel>("a");
    EXPECT_EQ(a.Left, 0);
    a.Width = 120;
    auto& b = band.AddPrintable<TLabel>("b");
    EXPECT_EQ(b.Left, 130);
    b.Width = 50;
    auto& c = band.AddPrintable<TLabel>("c");
    EXPECT_EQ(c.Left, 190);
    band.Remove(c);
    EXPECT_EQ(band.Printables().size(), 2u);
    // Removing c frees its place: the last one left is b, ending at 180, so the next starts at 190
    // again.
    EXPECT_EQ(band.AddPrintable<TLabel>("d").Left, 190);
    EXPECT_GT(a.Height, 0);
    // The band's width is the page's width between the margins.
    EXPECT_NEAR(band.Width(), (210 - 20) / 25.4 * 96, 1e-6);
    // The width follows the page's current settings and is not fixed when the band is added: 190
    // mm (718.1 px) upright becomes 277 mm (1046.9 px) on its side.
    r.Page.Orientation = poLandscape;
    EXPECT_NEAR(band.Width(), (297 - 20) / 25.4 * 96, 1e-6);
}

// The region spans 10 to 60 and the label below it is designed at 70. When the region is hidden
// the label moves up to the region's top, 10, so the 10 px gap between them goes as well as the
// region's 50 px.
TEST(Layout, HiddenRegionGivesItsPlaceToWhatIsPlacedBelowIt) {
    for (bool shown : {true, false}) {
        TReport r;
        TBand& band = r.AddBand(btTitle, 200, "band");
        auto& region = band.Add<TRegion>("region");
        region.SetBounds(0, 10, 300, 50);
        auto& inside = band.Add<TLabel>("inside");
        inside.Caption = "dentro";
        inside.SetBounds(5, 20, 100, 12);
        // The label belongs to the band; adding it to the region as well is what makes it vanish
        // with the region, since its own Visible is never changed.
        region.Add(inside);
        auto& below = band.Add<TLabel>("below");
        below.Caption = "abaixo";
        below.SetBounds(0, 70, 100, 12);
        below.ShiftRelativeTo = &region;
        region.Visible = shown;
        const TPreparedReport& out = r.Prepare();
        const TDrawText* t = FirstText(out, "abaixo");
        ASSERT_TRUE(t);
        const double bandTop = 10 / 25.4 * 96;
        EXPECT_NEAR(Px(t->Box.Top), bandTop + (shown ? 70 : 10), 0.01);
        EXPECT_EQ(FirstText(out, "dentro") != nullptr, shown);
    }
}

// Five rows in two columns must fill each line from left to right before going down, leaving the
// fifth alone on the third line. The title band is only 10 mm high, so the sub-report also has to
// outgrow it.
TEST(Layout, DetailColumnsFillAcrossThenDown) {
    auto rows = reporttest::ProductRows(5);
    TPipeline pipe("pipe", rows);
    TReport r;
    // Set on the outer report alone, yet the sub-report's sizes count as millimetres too, as the
    // 30 mm steps expected below show.
    r.ReportUnits = TUnits::utMillimeters;
    r.Page.LeftMargin = r.Page.RightMargin = 10;
    TBand& title = r.AddBand(btTitle, 10, "title");
    auto& sub = title.Add<TSubReport>("photos");
    sub.SetBounds(0, 0, 180, 10);
    sub.Report().DataPipeline = &pipe;
    sub.Report().Columns = 2;
    auto& t = sub.Report().AddBand(btDetail, 30, "photo").Add<TDBText>("name");
    t.DataField = "NOME";
    t.SetBounds(0, 0, 80, 5);
    const TPreparedReport& out = r.Prepare();
    std::vector<std::pair<double, double>> at;
    for (const TDrawItem* item : out.Pages[0].ItemsOf("name")) {
        const auto& d = std::get<TDrawText>(item->Item);
        at.push_back({PointsToMm(d.Box.Left), PointsToMm(d.Box.Top)});
    }
    ASSERT_EQ(at.size(), 5u);
    // The column width is half the sub-report's 180 mm, not half the 190 mm between the margins,
    // so the second column starts at 10 + 90 = 100. y0 is the default top margin.
    const double x0 = 10, x1 = 100, y0 = 10;
    const std::vector<std::pair<double, double>> expect{{x0, y0}, {x1, y0}, {x0, y0 + 30}, {x1, y0 + 30}, {x0, y0 + 60}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(at[i].first, expect[i].first, 1e-6) << i;
        EXPECT_NEAR(at[i].second, expect[i].second, 1e-6) << i;
    }
}

TEST(Layout, BeforePrintEventsChangeWhatPrints) {
    auto rows = reporttest::ProductRows(4);
    TPipeline pipe("pipe", rows);
    TReport r;
    r.DataPipeline = &pipe;
    TBand& detail = r.AddBand(btDetail, 20, "detail");
    auto& name = detail.Add<TDBText>("name");
    name.DataField = "NOME";
    name.SetBounds(0, 0, 200, 16);
    auto& value = detail.Add<TDBText>("value");
    value.DataField = "VALOR";
    value.DisplayFormat = "#,##0.00";
    value.SetBounds(300, 0, 100, 16);
    // Called for each row with the pipeline standing on it; clearing print skips the band. Bold is
    // assigned on every row, true or false, because one name object serves them all: set only for
    // row 3, it would still be on for row 4.
    detail.BeforePrint = [&](TBand&, bool& print) {
        print = pipe.Value("CODIGO").AsInteger() != 2;            // skip the second row
        name.Font.Bold = pipe.Value("CODIGO").AsInteger() == 3;   // bold third row
    };
    const TPreparedReport& out = r.Prepare();
    // The picture \"#,##0.00\" writes its point as the decimal sign, which prints as a comma here,
    // so 1.5 becomes \"1,50\".
    EXPECT_EQ(out.Pages[0].Texts(),
              (std::vector<std::string>{"Produto 1", "1,50", "Produto 3", "4,50", "Produto 4", "6,00"}));
    const auto names = out.Pages[0].ItemsOf("name");
    ASSERT_EQ(names.size(), 3u);
    // Read after all rows are printed, so each drawn text must hold its own font from its printing
    // time; a shared one would make both rows look alike.
    EXPECT_TRUE(std::get<TDrawText>(names[1]->Item).Font.Bold);
    EXPECT_FALSE(std::get<TDrawText>(names[2]->Item).Font.Bold);
    // The skipped row leaves no gap.
    EXPECT_NEAR(std::get<TDrawText>(names[1]->Item).Box.Top - std::get<TDrawText>(names[0]->Item).Box.Top,
                20 / PxPerPt, 1e-6);
}

// With no rows, a report still yields one page by default, which carries the header. With
// PrintIfEmpty off it yields none, and Print then returns false and must not leave an empty PDF
// behind. The same report is prepared twice, so a changed setting has to take effect on the next
// Prepare.
TEST(Layout, EmptyPipelineAndPrintIfEmpty) {
    auto rows = reporttest::ProductRows(0);
    TPipeline pipe("pipe", rows);
    TReport r;
    r.DataPipeline = &pipe;
    r.AddBand(btPageHeader, 20).Add<TLabel>("t").Caption = "Título";
    r.AddBand(btDetail, 20);
    EXPECT_EQ(r.Prepare().PageCount(), 1);
    r.PrintIfEmpty = false;
    EXPECT_EQ(r.Prepare().PageCount(), 0);
    reporttest::ScratchDir dir;
    r.DeviceType = dtPDFFile;
    r.TextFileName = dir.Path("vazio.pdf");
    EXPECT_FALSE(r.Print());
    EXPECT_FALSE(std::filesystem::exists(r.TextFileName));
}

// The report has no pipeline, so its detail prints once, with a memo of 200 lines that no single
// page can hold. The memo has to be cut between lines and its pieces placed on successive pages.
TEST(Layout, TallStretchingTextContinuesOnTheNextPages) {
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "linha " + std::to_string(i) + "\n";
    TReport r;
    auto& memo = r.AddBand(btDetail, 20).Add<TMemo>("memo");
    memo.Lines.SetText(text);
    memo.Stretch = true;
    memo.SetBounds(0, 0, 400, 20);
    const TPreparedReport& out = r.Prepare();
    // Guards the rest of the test: on a single page nothing would be continued.
    ASSERT_GE(out.PageCount(), 2);
    std::string all;
    for (const TPage& p : out.Pages)
        for (const TDrawItem* item : p.ItemsOf("memo")) {
            const auto& t = std::get<TDrawText>(item->Item);
            // This comparison is in points, the unit of page and box alike; MmToPoints(10) is the
            // default bottom margin, about 28.3 pt.
            EXPECT_LE(t.Box.Bottom(), p.Height - MmToPoints(10) + 0.01);
            // A piece does not end with a line break, so one is put back after each. The result
            // equals the source only if no line was lost, repeated or cut in half at a page break.
            all += t.Text + "\n";
        }
    EXPECT_EQ(all, text);
}

// flag keeps its default true value, which the integer 1 matches, while carne is given \"C\". The
// null row tests that a field without a value still draws its box but no tick.
TEST(Layout, DataTickBoxIsTickedWhenItsFieldEqualsTheTrueValue) {
    auto rows = std::make_shared<TMemoryRowSource>();
    rows->AddColumn("FLAG", TFieldKind::fkInteger);
    rows->AddColumn("FRETE");
    rows->AddRow({rtl::Variant(1), rtl::Variant("C")});
    rows->AddRow({rtl::Variant(0), rtl::Variant("S")});
    rows->AddRow({rtl::Variant(), rtl::Variant()});
    TPipeline pipe("pipe", rows);
    TReport r;
    r.DataPipeline = &pipe;
    TBand& detail = r.AddBand(btDetail, 20, "detail");
    auto& flag = detail.Add<TDBCheckBox>("flag");
    flag.DataField = "FLAG";
    flag.SetBounds(0, 0, 14, 14);
    auto& carne = detail.Add<TDBCheckBox>("carne");
    carne.DataField = "FRETE";
    carne.BooleanTrue = "C";
    carne.SetBounds(40, 0, 14, 14);
    const TPreparedReport& out = r.Prepare();
    // One square per row, plus the two strokes of the tick when ticked.
    auto counts = [&](const std::string& name) {
        const auto items = out.Pages[0].ItemsOf(name);
        int squares = 0, strokes = 0;
        for (const TDrawItem* i : items) {
            if (std::holds_alternative<TDrawShape>(i->Item)) ++squares;
            if (std::holds_alternative<TDrawLine>(i->Item)) ++strokes;
        }
        return std::pair{squares, strokes};
    };
    EXPECT_EQ(counts("flag"), std::pair(3, 2));   // only the "1" row
    EXPECT_EQ(counts("carne"), std::pair(3, 2));  // only the "C" row
    // A tick of the second row ("S") lies lower than one of the first.
    carne.BooleanTrue = "S";
    // Prepared again, because the changed BooleanTrue has no effect on pages already laid out.
    const auto& again = r.Prepare();
    const auto items = again.Pages[0].ItemsOf("carne");
    const TDrawLine* tick = nullptr;
    for (const TDrawItem* i : items)
        if (auto* l = std::get_if<TDrawLine>(&i->Item)) tick = l;
    ASSERT_NE(tick, nullptr);
    EXPECT_GT(tick->Y1, 20 / PxPerPt);
}
