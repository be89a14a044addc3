// Preview model (pages, zoom, scrolling), the printer device (CUPS through
// lp, or PDF files in the spool folder), the printer list, the spreadsheet
// writer and the office automation stand-in.
#include "platform/report/Devices.h"
#include "platform/report/Office.h"
#include "platform/report/Preview.h"
#include "platform/report/Spreadsheet.h"

#include "ReportTestSupport.h"
#include "tests/rtl/BrazilianLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace report;
using reporttest::ScratchDir;

namespace {

// A report of `rows` detail bands of 100 px: 10 per A4 page.
struct PagedReport {
    // The order of these members matters: pipe is built from rows, and r keeps the address of
    // pipe. They are destroyed in reverse, so the report goes before the data it points at.
    std::shared_ptr<TMemoryRowSource> rows;
    TPipeline pipe;
    TReport r;
    explicit PagedReport(int count) : rows(reporttest::ProductRows(count)), pipe("pipe", rows) {
        // Stores the address of this object's own member, so a PagedReport must stay where it was
        // built; a copy's report would still point at the original's pipeline.
        r.DataPipeline = &pipe;
        auto& t = r.AddBand(btDetail, 100).Add<TDBText>("name");
        t.DataField = "NOME";
        t.SetBounds(0, 0, 200, 20);
    }
};

// Restores the process's printer settings after a test.
struct PrinterSettingsGuard {
    // Copied when the guard is built, so declare it before the test changes any setting. The
    // destructor puts the copy back even when a failed ASSERT leaves the test early.
    TPrinterSettings saved = PrinterSettings();
    ~PrinterSettingsGuard() { PrinterSettings() = saved; }
};

void WriteScript(const std::string& path, const std::string& body) {
    reporttest::WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

}  // namespace

// 35 rows at 10 to a page give 4 pages, numbered from 1.
TEST(Preview, NavigatesPagesAndClamps) {
    PagedReport p(35);
    TPreviewModel v;
    int changes = 0;
    // Hooked up before SetReport, because opening the report is itself counted as a page change.
    v.OnPageChange = [&] { ++changes; };
    v.SetReport(&p.r);
    ASSERT_EQ(v.PageCount(), 4);
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    v.NextPage();
    v.NextPage();
    EXPECT_EQ(v.AbsolutePageNo(), 3);
    v.LastPage();
    EXPECT_EQ(v.AbsolutePageNo(), 4);
    v.NextPage();
    EXPECT_EQ(v.AbsolutePageNo(), 4);
    // Numbers out of range go to the nearest page: 0 to the first, 99 to the last.
    v.GotoPage(0);
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    v.GotoPage(99);
    EXPECT_EQ(v.AbsolutePageNo(), 4);
    v.FirstPage();
    v.PriorPage();
    EXPECT_EQ(v.AbsolutePageNo(), 1);
    // Opening, two steps forward, LastPage, GotoPage(0), GotoPage(99) and FirstPage make 7.
    // NextPage on the last page and PriorPage on the first change nothing and must stay silent.
    EXPECT_EQ(changes, 7);  // opening, and each move that changed the page
    EXPECT_EQ(v.StatusText(), "Página 1 de 4");
}

TEST(Preview, ZoomFollowsTheViewportAndScrollsInsideThePage) {
    PagedReport p(3);
    TPreviewModel v;
    v.SetReport(&p.r);
    v.SetViewport(600, 400);
    EXPECT_EQ(v.ZoomSetting(), zsPageWidth);
    EXPECT_EQ(v.PageWidthPixels(), 600);
    // A4 upright is limited by the height here: at 400 px high it is about 283 px wide, well
    // inside the 600. Nothing is left to scroll, so top and bottom are reached at once.
    v.SetZoomSetting(zsWholePage);
    EXPECT_EQ(v.PageHeightPixels(), 400);
    EXPECT_TRUE(v.AtTop() && v.AtBottom());
    v.SetZoomPercentage(100);
    // A4 at 96 pixels to the inch is 793.7 x 1122.5, rounded to 794 x 1123.
    EXPECT_EQ(v.PageWidthPixels(), 794);
    EXPECT_EQ(v.PageHeightPixels(), 1123);
    EXPECT_TRUE(v.AtTop());
    // Ten steps come to 160, so one step is 16 px at this zoom.
    v.ScrollBy(0, 10 * v.VertStep());
    EXPECT_EQ(v.ScrollY(), 160);
    v.ScrollToBottom();
    // The lowest position leaves the last 400 px of the page in view: 1123 - 400 = 723. Scrolling
    // on from there has no effect.
    EXPECT_EQ(v.ScrollY(), 1123 - 400);
    EXPECT_TRUE(v.AtBottom());
    v.ScrollBy(0, 50);
    EXPECT_EQ(v.ScrollY(), 1123 - 400);
    auto picture = v.RenderCurrentPage();
    ASSERT_TRUE(picture);
    // The picture is the whole page at the current zoom, wider than the 600 px viewport.
    EXPECT_EQ(picture->Width(), 794);
    v.SetZoomPercentage(50);
    EXPECT_EQ(v.PageWidthPixels(), 397);
}

TEST(Devices, PrinterListFromConfigurationWhenCupsIsAbsent) {
    PrinterSettingsGuard guard;
    // A command that cannot be run makes the list fall back on the configured names and default,
    // with FromCups telling the caller which source was used.
    PrinterSettings().LpstatCommand = "/nonexistent/lpstat";
    PrinterSettings().ConfiguredPrinters = {"Fila A", "PDF Virtual"};
    PrinterSettings().ConfiguredDefault = "PDF Virtual";
    TPrinterList list = Printers();
    EXPECT_FALSE(list.FromCups);
    EXPECT_EQ(list.Names, (std::vector<std::string>{"Fila A", "PDF Virtual"}));
    EXPECT_EQ(list.Default(), "PDF Virtual");
}

TEST(Devices, PrinterListAndJobsGoThroughCups) {
    PrinterSettingsGuard guard;
    ScratchDir dir;
    const std::string log = dir.Path("lp.log");
    // Stands in for lpstat: -e lists one printer per line, and -d answers with a sentence whose
    // last part, after the colon, is the default printer.
    WriteScript(dir.Path("lpstat"),
                "case \"$1\" in -e) printf 'Laser\\nPDF_Printer\\n';; -d) echo 'system default destination: PDF_Printer';; esac\n");
    // Stands in for lp: it logs every argument on a line of its own, then takes the last one as
    // the file to print and logs its first 5 bytes.
    WriteScript(dir.Path("lp"), "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log + "'; done\n"
                                "for a in \"$@\"; do f=\"$a\"; done; head -c 5 \"$f\" >> '" + log + "'\n");
    PrinterSettings().LpstatCommand = dir.Path("lpstat");
    PrinterSettings().LpCommand = dir.Path("lp");
    TPrinterList list = Printers();
    EXPECT_TRUE(list.FromCups);
    EXPECT_EQ(list.Names, (std::vector<std::string>{"Laser", "PDF_Printer"}));
    EXPECT_EQ(list.Default(), "PDF_Printer");

    PagedReport p(2);
    // The semicolon and blanks would split this title into several words or commands if a shell
    // read it; in the log it has to stand on one line, as one argument.
    p.r.Title = "Teste; rm -rf /";
    p.r.DeviceType = dtPrinter;
    p.r.PrinterName = "Laser";
    p.r.Copies = 2;
    ASSERT_TRUE(p.r.Print());
    // Read directly after Print, so lp must have finished by the time Print returns.
    const std::string args = reporttest::ReadFile(log);
    // Arguments reach lp as they are, the title included, and the file is a PDF.
    EXPECT_NE(args.find("-d\nLaser\n-n\n2\n-t\nTeste; rm -rf /\n"), std::string::npos) << args;
    // These are the 5 bytes the script copied from the file, the mark every PDF begins with.
    EXPECT_NE(args.find("%PDF-"), std::string::npos);
}

// The spooled file is named by the title: its letters (accented ones
// whole), blanks and points as "_", nothing else; at most 40 bytes, never
// half a letter.
TEST(Devices, SpooledFileNamesKeepTheTitlesLetters) {
    PrinterSettingsGuard guard;
    ScratchDir dir;
    PrinterSettings().UseCups = false;
    PrinterSettings().SpoolFolder = dir.Path("spool");
    // The second title loses its slash, colon and quotes without a replacement. In the third,
    // \"Produtos_\" takes 9 bytes and each é two, so 15 of them reach 39 and one more would pass
    // 40. The last keeps no character at all and falls back on \"report\".
    const std::pair<std::string, std::string> casos[] = {
        {"Ficha Técnica - Produto 1001", "Ficha_Técnica_-_Produto_1001"},
        {"Relação/Inconsistências: \"x\"", "RelaçãoInconsistências_x"},
        {"Produtos ééééééééééééééééééééééééééé", "Produtos_ééééééééééééééé"},
        {"//", "report"},
    };
    for (const auto& [titulo, nome] : casos) {
        PagedReport p(1);
        p.r.Title = titulo;
        const std::string path = SendToPrinter(p.r.Prepare(), "");
        const std::string arquivo = std::filesystem::path(path).filename().string();
        // What follows the title is cut off at the next \"-\". The search starts behind the
        // expected name because the first title contains a \"-\" itself; a file name longer than
        // expected still differs.
        EXPECT_EQ(arquivo.substr(0, arquivo.find('-', nome.size())), nome) << titulo;
    }
}

TEST(Devices, PrinterWithoutCupsSpoolsAPdf) {
    PrinterSettingsGuard guard;
    ScratchDir dir;
    PrinterSettings().UseCups = false;
    PrinterSettings().SpoolFolder = dir.Path("spool");
    PagedReport p(2);
    p.r.Title = "Ficha Técnica";
    const std::string path = SendToPrinter(p.r.Prepare(), "");
    ASSERT_FALSE(path.empty());
    // The test does not create this folder; sending the job has to.
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir.Path("spool"));
    // Two bands of 100 px share one page.
    EXPECT_EQ(reporttest::PdfPages(path), 1);
}

// The preview's print button: a report not printed when empty sends no
// page to the printer when it has no rows; with rows it sends its pages.
TEST(Preview, PrintSendsNothingForAnEmptyReport) {
    PrinterSettingsGuard guard;
    ScratchDir dir;
    PrinterSettings().UseCups = false;
    PrinterSettings().SpoolFolder = dir.Path("spool");
    // Both runs use the same spool folder, so the file count after the loop covers them together.
    for (int count : {0, 12}) {
        SCOPED_TRACE(count);
        PagedReport p(count);
        // Set before SetReport, since the page count checked right after it already depends on
        // this.
        p.r.PrintIfEmpty = false;
        TPreviewModel v;
        v.SetReport(&p.r);
        EXPECT_EQ(v.PageCount(), count == 0 ? 0 : 2);
        v.Print();
    }
    std::vector<std::filesystem::path> spooled;
    // The folder may not exist if nothing was spooled, and iterating over a missing one would
    // throw instead of failing the count below.
    if (std::filesystem::exists(dir.Path("spool")))
        for (const auto& f : std::filesystem::directory_iterator(dir.Path("spool"))) spooled.push_back(f.path());
    ASSERT_EQ(spooled.size(), 1u);
    // The one file comes from the 12 rows, which fill one page and start a second.
    EXPECT_EQ(reporttest::PdfPages(spooled[0].string()), 2);
}

// A Brazilian desktop's C locale writes "12,5" through printf; the file
// keeps the spreadsheet's own form of numbers, "12.5".
TEST(Spreadsheet, NumbersKeepTheirFormUnderABrazilianDesktopLocale) {
    // Holds the process in the Brazilian locale until the end of the test. The assertion after it
    // matters: without that locale the file would contain points anyway and the test would prove
    // nothing.
    test_support::TBrazilianLocale brazil;
    ASSERT_TRUE(brazil.Active()) << test_support::TBrazilianLocale::kMissing;
    ScratchDir dir;
    TWorkbook book;
    TWorksheet& s = book.AddSheet("Pesos");
    s.WriteNumber(0, 0, 12.5);
    s.WriteDateTime(0, 1, 45000.5);
    s.SetColumnWidth(0, 30);
    const std::string file = dir.Path("pesos.xlsx");
    book.SaveToFile(file);
    const std::string sheet = reporttest::ZipMember(file, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<v>12.5</v>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<v>45000.5</v>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("width=\"30.7"), std::string::npos) << sheet;
    // Looks for the column width's comma form: 30 is written as a little over 30.7, a fraction
    // that would also go through number formatting.
    EXPECT_EQ(sheet.find("0,7"), std::string::npos) << sheet;
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");  // the process's locale is left as it was
}

TEST(Spreadsheet, WritesSheetsCellsAndWidths) {
    ScratchDir dir;
    TWorkbook book;
    // Cells are addressed column first, then row, both from 0: (1, 0) is B1 and (0, 1) is A2.
    TWorksheet& s = book.AddSheet("Relatório");
    s.WriteText(0, 0, "Código");
    s.WriteText(1, 0, "Nome");
    s.WriteInteger(0, 1, 42);
    s.WriteText(1, 1, "Picanha & Cia <especial>");
    s.WriteNumber(2, 1, 12.5);
    s.WriteDateTime(3, 1, 45000.5);
    s.SetColumnWidth(1, 30);
    // A sheet added without a name is called after its position, so the second becomes
    // \"Planilha2\". The reference s is used again afterwards, so adding a sheet must not
    // invalidate it.
    book.AddSheet();
    const std::string file = dir.Path("planilha.xlsx");
    book.SaveToFile(file);
    const std::string workbook = reporttest::ZipMember(file, "xl/workbook.xml");
    EXPECT_NE(workbook.find("name=\"Relatório\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("name=\"Planilha2\""), std::string::npos);
    const std::string sheet = reporttest::ZipMember(file, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"A2\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<v>42</v>"), std::string::npos);
    EXPECT_NE(sheet.find("<v>12.5</v>"), std::string::npos);
    EXPECT_NE(sheet.find("<v>45000.5</v>"), std::string::npos);
    EXPECT_NE(sheet.find("width=\"30.7"), std::string::npos);
    const std::string strings = reporttest::ZipMember(file, "xl/sharedStrings.xml");
    // Texts are kept in the shared strings part, not in the sheet, and &, < and > have to be
    // escaped or the XML would be broken.
    EXPECT_NE(strings.find("Picanha &amp; Cia &lt;especial&gt;"), std::string::npos) << strings;
    EXPECT_EQ(s.RowCount(), 2);
    EXPECT_EQ(s.Cell(0, 1)->Kind, TCellKind::ckInteger);
}

// Date cells hold the spreadsheet's serial of their day, which counts a
// 29 February 1900 that never was: days before 1 March 1900 are one less.
TEST(Spreadsheet, DatesGetTheSpreadsheetsSerials) {
    // The day numbers of rtl count from 30/12/1899, so 1 January 1900 is 2 and must be written as
    // 1, and 28 February is 60 and becomes 59. From 1 March, 61, both counts agree; serial 60
    // belongs to no real day.
    struct {
        int Year, Month, Day;
        const char* Serial;
    } casos[] = {{1900, 1, 1, "1"}, {1900, 2, 28, "59"}, {1900, 3, 1, "61"}, {2023, 3, 15, "45000"}};
    ScratchDir dir;
    TWorkbook book;
    TWorksheet& s = book.AddSheet();
    int row = 0;
    for (const auto& c : casos) s.WriteDateTime(0, row++, rtl::EncodeDate(c.Year, c.Month, c.Day));
    const std::string file = dir.Path("datas.xlsx");
    book.SaveToFile(file);
    const std::string sheet = reporttest::ZipMember(file, "xl/worksheets/sheet1.xml");
    // Cell names count rows from 1, while WriteDateTime counts them from 0.
    row = 1;
    for (const auto& c : casos) {
        const std::string cell = "<c r=\"A" + std::to_string(row++) + "\" s=\"1\"><v>" + c.Serial + "</v></c>";
        EXPECT_NE(sheet.find(cell), std::string::npos) << cell << "\n" << sheet;
    }
}

// A date before 1 January 1900, the first day the spreadsheet counts, is
// written as its text in the column's date format.
TEST(Spreadsheet, DatesBeforeTheFirstSerialDayAreWrittenAsText) {
    // The time is subtracted in the last case because before day 0 the fraction counts by its
    // size, not its sign: 1 January 1800 is -36522 and 10:30 is 0.4375, so the value is
    // -36522.4375. Adding it would land on another day. Dates without a time get no time in their
    // text.
    const std::pair<rtl::TDateTime, const char*> casos[] = {
        {rtl::EncodeDate(1899, 12, 31), "31/12/1899"},
        {rtl::EncodeDate(1899, 12, 30), "30/12/1899"},
        {rtl::EncodeDate(1800, 1, 1), "01/01/1800"},
        {rtl::EncodeDate(1800, 1, 1) - rtl::EncodeTime(10, 30, 0, 0), "01/01/1800 10:30:00"},
    };
    ScratchDir dir;
    TWorkbook book;
    TWorksheet& s = book.AddSheet();
    int row = 0;
    for (const auto& c : casos) s.WriteDateTime(0, row++, c.first);
    // The first day with a serial, written in the row after the texts, marks the boundary: it must
    // still be a number.
    s.WriteDateTime(0, row, rtl::EncodeDate(1900, 1, 1));
    const std::string file = dir.Path("antigas.xlsx");
    book.SaveToFile(file);
    const std::string sheet = reporttest::ZipMember(file, "xl/worksheets/sheet1.xml");
    const std::string strings = reporttest::ZipMember(file, "xl/sharedStrings.xml");
    row = 1;
    for (const auto& c : casos) {
        // t=\"s\" marks a cell that refers to a shared string by index. The index is left out of
        // the check, and the text is looked for in the strings part instead.
        const std::string cell = "<c r=\"A" + std::to_string(row) + "\" t=\"s\">";
        EXPECT_NE(sheet.find(cell), std::string::npos) << cell << "\n" << sheet;
        EXPECT_NE(strings.find(std::string(">") + c.second + "<"), std::string::npos) << c.second << "\n" << strings;
        ++row;
    }
    EXPECT_NE(sheet.find("<c r=\"A" + std::to_string(row) + "\" s=\"1\"><v>1</v></c>"), std::string::npos) << sheet;
}

TEST(Spreadsheet, InvalidSheetNameWritesNothing) {
    ScratchDir dir;
    TWorkbook book;
    // The slash is not allowed in a sheet name, but AddSheet accepts it; the error comes when
    // saving.
    book.AddSheet("a/b").WriteText(0, 0, "x");
    const std::string file = dir.Path("bad.xlsx");
    EXPECT_THROW(book.SaveToFile(file), EReportError);
    // The name has to be refused before anything is written, so that not even a partial file
    // remains.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Dir()));
}

// Both starting a new office program and attaching to a running one must fail with an exception,
// not with an empty object, for an Excel name as for a com.sun.star one.
TEST(Office, AutomationIsNotAvailable) {
    EXPECT_THROW(CreateOleObject("Excel.Application"), EOleError);
    EXPECT_THROW(GetActiveOleObject("com.sun.star.ServiceManager"), EOleError);
}
