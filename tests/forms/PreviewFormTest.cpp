// TF_Preview: the page field (Enter goes to the typed page, page changes
// show in it), the zoom list, the page buttons, the keys that scroll and
// turn pages, the menu shortcuts, and printing from the viewer.
#include "forms/U_Preview.h"

#include "platform/report/Devices.h"
#include "platform/ui/Person.h"
#include "platform/ui/ScriptedInteraction.h"

#include "tests/report/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// 35 detail bands of 100 px: four A4 pages.
struct PagedReport {
    std::shared_ptr<report::TMemoryRowSource> rows = reporttest::ProductRows(35);
    report::TPipeline pipe{"pipe", rows};
    report::TReport r;
    PagedReport() {
        r.DataPipeline = &pipe;
        auto& t = r.AddBand(report::btDetail, 100).Add<report::TDBText>("name");
        t.DataField = "NOME";
        t.SetBounds(0, 0, 200, 20);
    }
};

struct PreviewFormTest : ::testing::Test {
    TScriptedInteraction script;
    PagedReport rep;
    TOwned<TF_Preview> form = MakeOwned<TF_Preview>(nullptr);
    void Run(std::function<void(TF_Preview&)> steps) {
        script.OnModal("F_Preview", [steps](TForm& f) {
            auto& v = dynamic_cast<TF_Preview&>(f);
            steps(v);
            if (v.ModalResult() == mrNone) Person::Click(v.B_Sair);
        });
        form->Execute(rep.r);
        EXPECT_EQ(script.Pending(), 0);
    }
};

}  // namespace

TEST_F(PreviewFormTest, PageFieldButtonsAndZoom) {
    Run([](TF_Preview& v) {
        // The page field takes the focus first: the pages are produced.
        EXPECT_EQ(v.ActiveControl(), v.NumEdit1);
        EXPECT_TRUE(v.Executed);
        EXPECT_EQ(v.ppViewer1->PageCount(), 4);
        EXPECT_EQ(v.ppViewer1->ZoomSetting(), report::zsPageWidth);
        Person::Type(v.NumEdit1, "3\n");
        EXPECT_EQ(v.ppViewer1->AbsolutePageNo(), 3);
        Person::Click(v.SpeedButton5);
        EXPECT_EQ(v.ppViewer1->AbsolutePageNo(), 4);
        EXPECT_DOUBLE_EQ(v.NumEdit1->Value(), 4);  // page changes show in the field
        Person::Click(v.SpeedButton3);
        EXPECT_EQ(v.ppViewer1->AbsolutePageNo(), 1);
        Person::Click(v.SpeedButton6);
        Person::Click(v.SpeedButton4);
        EXPECT_EQ(v.ppViewer1->AbsolutePageNo(), 3);
        EXPECT_EQ(v.L_Status->Caption(), "Página 3 de 4");
        // Leaving the field goes to its page too; past the last: the last.
        Person::Type(v.NumEdit1, "9");
        Person::Focus(v.AdrockComboBox1);
        EXPECT_EQ(v.ppViewer1->AbsolutePageNo(), 4);

        Person::Select(v.AdrockComboBox1, "Página Inteira");
        EXPECT_EQ(v.ppViewer1->ZoomSetting(), report::zsWholePage);
        EXPECT_EQ(v.ActiveControl(), v.NumEdit1);
        Person::Select(v.AdrockComboBox1, "Tamanho Normal");
        EXPECT_EQ(v.ppViewer1->ZoomSetting(), report::zsPercentage);
        EXPECT_EQ(v.ppViewer1->ZoomPercentage(), 100);
        Person::Select(v.AdrockComboBox1, "25%");
        EXPECT_EQ(v.ppViewer1->ZoomPercentage(), 25);
    });
}

TEST_F(PreviewFormTest, KeysScrollAndTurnPages) {
    Run([](TF_Preview& v) {
        v.ppViewer1->SetBounds(0, 0, 600, 400);
        Person::Select(v.AdrockComboBox1, "100%");  // 794 x 1123 px in a 600 x 400 view
        report::TPreviewModel& m = v.ppViewer1->Model();
        Person::PressKey(v.NumEdit1, VK_NEXT);
        EXPECT_EQ(m.ScrollY(), 10 * m.VertStep());
        EXPECT_EQ(m.AbsolutePageNo(), 1);
        Person::PressKey(v.NumEdit1, VK_END);
        EXPECT_TRUE(m.AtBottom());
        Person::PressKey(v.NumEdit1, VK_NEXT);  // at the bottom: next page, at its top
        EXPECT_EQ(m.AbsolutePageNo(), 2);
        EXPECT_TRUE(m.AtTop());
        Person::PressKey(v.NumEdit1, VK_PRIOR);  // at the top: prior page, at its bottom
        EXPECT_EQ(m.AbsolutePageNo(), 1);
        EXPECT_TRUE(m.AtBottom());
        Person::PressKey(v.NumEdit1, VK_HOME);
        EXPECT_TRUE(m.AtTop());
        Person::PressKey(v.NumEdit1, VK_DOWN);
        EXPECT_EQ(m.ScrollY(), m.VertStep());
        Person::PressKey(v.NumEdit1, VK_RIGHT);
        EXPECT_EQ(m.ScrollX(), m.HorzStep());
        Person::PressKey(v.NumEdit1, VK_END, ssCtrl);
        EXPECT_EQ(m.AbsolutePageNo(), 4);
        Person::PressKey(v.NumEdit1, VK_HOME, ssCtrl);
        EXPECT_EQ(m.AbsolutePageNo(), 1);
    });
}

TEST_F(PreviewFormTest, MenuShortcutsAndPrinting) {
    reporttest::ScratchDir dir;
    report::TPrinterSettings saved = report::PrinterSettings();
    report::PrinterSettings().UseCups = false;
    report::PrinterSettings().SpoolFolder = dir.Path("spool");
    Run([](TF_Preview& v) {
        Person::PressKey(&v, 'G', ssCtrl);
        EXPECT_EQ(v.ActiveControl(), v.NumEdit1);
        Person::PressKey(&v, 'Z', ssCtrl);
        EXPECT_EQ(v.ActiveControl(), v.AdrockComboBox1);
        Person::PressKey(&v, 'P', ssCtrl);
        Person::PressKey(&v, VK_ESCAPE);
        EXPECT_EQ(v.ModalResult(), mrCancel);
    });
    report::PrinterSettings() = saved;
    int spooled = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir.Path("spool"))) {
        EXPECT_EQ(reporttest::PdfPages(f.path().string()), 4);
        ++spooled;
    }
    EXPECT_EQ(spooled, 1);
}
