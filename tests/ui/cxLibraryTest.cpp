// The pack as a whole: the refusal to unload a library that did not shut
// the pack down, and the localizer reading translation files (languages as
// sections, a chosen language, activation, malformed files refused).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/cxEditors.h"
#include "platform/ui/cxLibrary.h"

using namespace ui;

namespace {

const char* kTranslation =
    "; grid texts\n"
    "[English]\n"
    "scxGridGroupByBoxCaption=Drag a column header here\n"
    "[Português (Brasil)]\r\n"
    "scxGridGroupByBoxCaption=Arraste o cabeçalho de uma coluna aqui para agrupar\r\n"
    "scxGridNoDataInfoText=<Sem dados para mostrar>\r\n"
    "scxEditCheckBoxChecked=Sim\r\n";

struct LocalizerTest : ::testing::Test {
    ~LocalizerTest() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir);
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cxlocalizer_" + std::to_string(::getpid()));
};

}  // namespace

TEST(CxLibrary, UnloadIsRefusedUntilThePackIsShutDown) {
    EXPECT_EQ(dxUnloadRefusal(), "");
    dxInitialize();
    EXPECT_TRUE(dxInitialized());
    EXPECT_EQ(dxUnloadRefusal(), "Need call dxFinalize before free library!");
    try {
        dxCheckUnload();
        ADD_FAILURE() << "unload allowed";
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Need call dxFinalize before free library!");
    }
    dxFinalize();
    EXPECT_NO_THROW(dxCheckUnload());
}

TEST_F(LocalizerTest, LoadsTheFileAndGivesTheChosenLanguagesTexts) {
    TOwned<TcxLocalizer> localizer(Create<TcxLocalizer>(nullptr));
    localizer->SetFileName(Write("traducaodevexpress.ini", kTranslation));
    localizer->LoadFromFile();
    EXPECT_EQ(localizer->Languages(), (std::vector<std::string>{"English", "Português (Brasil)"}));
    EXPECT_EQ(cxGetResourceString(cxres::GroupByBoxCaption), "Drag a column header here to group by that column");
    localizer->SetLanguageIndex(1);
    EXPECT_EQ(cxGetResourceString(cxres::NoDataInfoText), "<No data to display>");   // not active yet
    localizer->SetActive(true);
    EXPECT_EQ(cxActiveLocalizer(), localizer.get());
    EXPECT_EQ(cxGetResourceString(cxres::GroupByBoxCaption), "Arraste o cabeçalho de uma coluna aqui para agrupar");
    EXPECT_EQ(cxGetResourceString(cxres::NoDataInfoText), "<Sem dados para mostrar>");
    EXPECT_EQ(TcxCheckBoxProperties().DisplayChecked(), "Sim");
    // A text the language does not give stays the pack's own.
    EXPECT_EQ(cxGetResourceString(cxres::FilterBoxAllCaption), "(All)");
    // A language index the file does not have chooses none.
    localizer->SetLanguageIndex(5);
    EXPECT_EQ(localizer->LanguageIndex(), -1);
    EXPECT_EQ(cxGetResourceString(cxres::NoDataInfoText), "<No data to display>");
    localizer->SetLanguageIndex(1);
    localizer.reset();   // a freed localizer gives no more texts
    EXPECT_EQ(cxActiveLocalizer(), nullptr);
    EXPECT_EQ(cxGetResourceString(cxres::NoDataInfoText), "<No data to display>");
}

TEST_F(LocalizerTest, ReadsWindowsTextAndRefusesMalformedOrMissingFiles) {
    TOwned<TcxLocalizer> localizer(Create<TcxLocalizer>(nullptr));
    localizer->LoadFromFile(Write("cp1252.ini", "[pt]\nscxGridNoDataInfoText=Sem informa\xE7\xF5" "es\n"));
    localizer->SetLanguageIndex(0);
    std::string text;
    ASSERT_TRUE(localizer->Translate(cxres::NoDataInfoText, text));
    EXPECT_EQ(text, "Sem informações");

    struct Case {
        const char* Text;
        const char* Why;
    } cases[] = {{"scxA=b\n[pt]\n", "before the first language"},
                 {"[pt\nscxA=b\n", "not closed"},
                 {"[pt]\nscxA b\n", "no '='"},
                 {"[]\n", "no name"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        try {
            localizer->LoadFromText(c.Text, "bad.ini");
            ADD_FAILURE() << "accepted";
        } catch (const ELocalizerError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Why), std::string::npos) << e.what();
        }
        // What was loaded before stays.
        EXPECT_EQ(localizer->Languages(), (std::vector<std::string>{"pt"}));
    }
    EXPECT_THROW(localizer->LoadFromFile((dir / "absent.ini").string()), ELocalizerError);
    EXPECT_THROW(localizer->LoadFromFile(dir.string()), ELocalizerError);   // a folder
}
