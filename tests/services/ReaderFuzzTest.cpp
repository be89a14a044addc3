// Replays the reader's fuzz target (fuzz/ReaderFuzz.cpp) in the ordinary
// test build: every message of the seed corpus, then a fixed-seed loop of
// mutations of them (bytes changed, inserted, removed, cut and repeated),
// so the reader is shaken on every run even where clang's libFuzzer is
// absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "platform/soap/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The seeds, and the contracts whose messages they are (from the names).
std::vector<std::string> Seeds(std::set<std::string>& contracts) {
    std::vector<std::filesystem::path> files;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(ZEPRA_SOURCE_DIR) + "/tests/services/fuzz/corpus"))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& f : files) {
        std::string name = f.filename().string();
        std::size_t from = name.find('-') + 1;
        contracts.insert(name.substr(from, name.find('-', from) - from));
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        seeds.push_back(s.str());
    }
    return seeds;
}

void Feed(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(ReaderFuzzTest, SeedsOfEveryContractAndTheirMutationsReadOrAreRefused) {
    std::set<std::string> contracts;
    const auto seeds = Seeds(contracts);
    for (const auto& s : seeds) Feed(s);
    // Every contract the module registers has messages in the corpus.
    for (const auto& c : soap::CountsByContract()) EXPECT_TRUE(contracts.count(c.Contract)) << c.Contract;
    std::mt19937 rng(1);
    const std::string symbols = "<>/=\"':& \n\x01\xff#id=href";
    for (int i = 0; i < 3000; ++i) {
        std::string s = seeds[rng() % seeds.size()];
        const std::size_t body = s.find('\n') + 1;
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0 && s.size() > body; --k) {
            size_t at = body + rng() % (s.size() - body);
            switch (rng() % 5) {
            case 0: s[at] = symbols[rng() % symbols.size()]; break;
            case 1: s.insert(at, 1, symbols[rng() % symbols.size()]); break;
            case 2: s.erase(at, 1 + rng() % 8); break;
            case 3: s.resize(at); break;
            default: s.insert(at, s.substr(at, rng() % 40)); break;
            }
        }
        Feed(s);
    }
}

}  // namespace
