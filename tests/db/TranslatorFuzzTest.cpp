// Replays the translator's fuzz target (fuzz/TranslatorFuzz.cpp) in the
// ordinary test build: every statement of the seed corpus, then a
// fixed-seed loop of mutations of them (bytes changed, inserted, removed,
// cut and repeated), so the translator is shaken on every run even where
// clang's libFuzzer is absent.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/common/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (auto& [name, bytes] : fuzzreplay::Corpus(std::string(ZEPRA_SOURCE_DIR) + "/tests/db/fuzz/corpus"))
        seeds.push_back(std::move(bytes));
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
        fuzzreplay::Mutate(rng, s, symbols);
        Feed(s);
    }
}

}  // namespace
