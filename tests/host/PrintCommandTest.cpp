// The print command's arguments: an export and one or more invoice keys,
// and the files a batch writes, one per key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/PrintCommand.h"

namespace {

// The arguments become an argv for ParsePrintOptions, which returns a bool and fills either
// options or error. The keys keep the order typed and their repeats: 301 twice gives {301, 301}. A
// switch among them is skipped, so 301 302 --headless 305 gives three keys.
TEST(PrintCommand, ReadsTheExportAndEveryKey) {
    struct Case {
        std::vector<std::string> args;  // after "zepra-host print"
        std::vector<double> keys;       // none: a usage error
        std::string error;
    };
    const Case cases[] = {
        {{"ex_ImpressaoNotaEntradaTresmolina", "301"}, {301}, ""},
        {{"ex_ImpressaoNotaEntradaTresmolina", "301", "302", "--headless", "305"}, {301, 302, 305}, ""},
        {{"ex_ImpressaoNotaEntradaTresmolina", "301", "301"}, {301, 301}, ""},
        {{"ex_ImpressaoNotaEntradaTresmolina"}, {}, "needs EXPORT and INVOICE-KEY..."},
        {{"ex_ImpressaoNotaEntradaTresmolina", "301", "3o2"}, {}, "the invoice key must be a number, not 3o2"},
        {{"DBSync", "301", "302"}, {}, "DBSync is not a print entry point of the module"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"zepra-host", "print"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // These pointers go into the strings held by words, so words must not grow or change
        // before the parse returns.
        for (std::string& w : words) argv.push_back(w.data());
        zepra::PrintOptions options;
        std::string error;
        const bool ok = zepra::ParsePrintOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        SCOPED_TRACE(words.back());
        EXPECT_EQ(ok, c.error.empty());
        EXPECT_EQ(error, c.error);
        // Keys are compared only after a successful parse; what a refused command line leaves in
        // options is not fixed here.
        if (ok) {
            EXPECT_EQ(options.Keys, c.keys);
        }
    }
}

TEST(PrintCommand, ABatchWritesOneFilePerKey) {
    struct Case {
        std::string file;
        double key;
        bool several;
        std::string expected;
    };
    // With several keys, the key goes before the extension of the last path component, so the dot
    // in lote.2026 is not taken for one. A name without an extension gets the key at its end, and
    // 3.5 keeps its fraction.
    const Case cases[] = {
        {"notas.pdf", 301, false, "notas.pdf"},
        {"notas.pdf", 301, true, "notas-301.pdf"},
        {"saida/nota.txt", 302, true, "saida/nota-302.txt"},
        {"/tmp/lote.2026/nota.pdf", 4521, true, "/tmp/lote.2026/nota-4521.pdf"},
        {"nota", 7, true, "nota-7"},
        {"nota.pdf", 3.5, true, "nota-3.5.pdf"},
        {"", 301, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zepra::OutputFileFor(c.file, c.key, c.several), c.expected) << c.file << " " << c.key;
}

}  // namespace
