// Replays the translator's fuzz target (fuzz/TranslatorFuzz.cpp) in the
// ordinary test build: every statement of the seed corpus, then a
// fixed-seed loop of mutations of them (bytes changed, inserted, removed,
// cut and repeated), so the translator is shaken on every run even where
// clang's libFuzzer is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> Seeds() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZEPRA_SOURCE_DIR) + "/tests/db/fuzz/corpus"))
        files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& f : files) {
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

TEST(TranslatorFuzzTest, SeedsAndTheirMutationsTranslateOrAreRefused) {
    const auto seeds = Seeds();
    ASSERT_GT(seeds.size(), 100u);
    for (const auto& s : seeds) Feed(s);
    std::mt19937 rng(1);
    const std::string symbols = "()(,.:'\"|+-*/=<>!%;\n \x01\xff";
    for (int i = 0; i < 3000; ++i) {
        std::string s = seeds[rng() % seeds.size()];
        for (int k = 1 + static_cast<int>(rng() % 4); k > 0 && !s.empty(); --k) {
            size_t at = rng() % s.size();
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
