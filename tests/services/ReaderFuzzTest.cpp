// Replays the reader's fuzz target (fuzz/ReaderFuzz.cpp) in the ordinary
// test build: every message of the seed corpus, then a fixed-seed loop of
// mutations of them (bytes changed, inserted, removed, cut and repeated),
// so the reader is shaken on every run even where clang's libFuzzer is
// absent.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/soap/Registry.h"
#include "tests/common/FuzzReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The seeds, and the contracts whose messages they are (from the names).
std::vector<std::string> Seeds(std::set<std::string>& contracts) {
    std::vector<std::string> seeds;
    for (auto& [name, bytes] : fuzzreplay::Corpus(std::string(ZEPRA_SOURCE_DIR) + "/tests/services/fuzz/corpus")) {
        std::size_t from = name.find('-') + 1;
        contracts.insert(name.substr(from, name.find('-', from) - from));
        seeds.push_back(std::move(bytes));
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
        fuzzreplay::Mutate(rng, s, symbols, s.find('\n') + 1);
        Feed(s);
    }
}

}  // namespace
