// Each layer opens its backend library on first use: loading the module
// maps none of the libraries behind them; with the backend folder set to
// where a backend is not, its first use fails with the layer's own error
// naming the library and leaves nothing behind; with the folder back to its
// default (beside the layer) the same call works.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "host/ModuleLoader.h"
#include "platform/net/Http.h"
#include "platform/report/Spreadsheet.h"
#include "platform/report/TextMetrics.h"
#include "platform/rtl/Backend.h"
#include "platform/soap/Remotable.h"
#include "platform/textprint/PdfSink.h"
#include "server/Database.h"

namespace {

namespace fs = std::filesystem;

// First in the program, before any backend is open.
TEST(StartUp, TheModuleLoadsWithoutTheLibrariesBehindTheBackends) {
    zepra::ModuleLoader loader(fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra.so");
    for (const char* library : {"libcairo.so.2", "libpango-1.0.so.0", "libfontconfig.so.1", "libjpeg.so.62",
                                "libxlsxwriter.so.4", "libcurl.so.4", "libssl.so.3", "libxml2.so.2"})
        EXPECT_EQ(dlopen(library, RTLD_NOW | RTLD_NOLOAD), nullptr) << library;
    loader.RequireAs<void (*)()>("LibExit")();
    loader.Unload();
}

class BackendLoad : public ::testing::Test {
protected:
    BackendLoad() {
        char pattern[] = "/tmp/backend-load-XXXXXX";
        dir = mkdtemp(pattern);
    }
    ~BackendLoad() override {
        rtl::SetBackendFolder("");
        fs::remove_all(dir);
    }

    // `use` fails with E naming `library` while the backend folder is one
    // without it, then works with the default folder.
    template <class E>
    void MissingThenFound(const std::string& library, const std::function<void()>& use) {
        rtl::SetBackendFolder((dir / "empty").string());
        try {
            use();
            ADD_FAILURE() << "no error without " << library;
        } catch (const E& e) {
            EXPECT_NE(e.Message.find(library), std::string::npos) << e.Message;
            EXPECT_NE(e.Message.find((dir / "empty").string()), std::string::npos) << e.Message;
        }
        rtl::SetBackendFolder("");
        EXPECT_NO_THROW(use());
    }

    fs::path dir;
};

TEST_F(BackendLoad, ReportTextAndDrawing) {
    MissingThenFound<report::EReportError>("libzp_report_cairo.so", [] {
        EXPECT_GT(report::MeasureText("Zepra", report::TFont{}, -1, false).Width, 0);
    });
}

TEST_F(BackendLoad, ReportSpreadsheetLeavesNoFile) {
    const std::string file = (dir / "book.xlsx").string();
    report::TWorkbook book;
    book.AddSheet("Dados").WriteText(0, 0, "Zepra");
    MissingThenFound<report::EReportError>("libzp_report_xlsx.so", [&] {
        EXPECT_FALSE(fs::exists(file));
        book.SaveToFile(file);
    });
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(BackendLoad, TextPagePdfLeavesNoFile) {
    const std::string file = (dir / "job.pdf").string();
    textprint::TRelatorio job;
    job.Paginas.push_back(textprint::TPagina{{textprint::TTextoPagina{1, 1, "Zepra", {}}}});
    MissingThenFound<rtl::EInOutError>("libzp_textprint_cairo.so", [&] {
        EXPECT_FALSE(fs::exists(file));
        textprint::GravaPdf(job, file);
    });
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(BackendLoad, HttpClient) {
    MissingThenFound<net::EHttpError>("libzp_net_curl.so", [] {
        try {
            net::HttpClient client;
        } catch (const net::EHttpError& e) {
            EXPECT_EQ(e.Kind, net::HttpErrorKind::Connection);
            throw;
        }
    });
}

TEST_F(BackendLoad, SoapXml) {
    MissingThenFound<soap::ESOAPError>("libzp_soap_xml.so", [] { soap::IXMLDocument document("<a>1</a>"); });
}

TEST_F(BackendLoad, DemoDatabaseLeavesNoFile) {
    const std::string file = (dir / "demo.db").string();
    MissingThenFound<rtl::EDatabaseError>("libzp_server_cairo.so", [&] {
        EXPECT_FALSE(fs::exists(file));
        server::CreateDatabase(file, true);
    });
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
