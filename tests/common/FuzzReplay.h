// What the fuzz targets' replays in the ordinary test build share: the seed
// corpus of a folder, read in name order, and a fixed-seed mutation of a
// seed (bytes changed, inserted, removed, cut and repeated), so a target is
// shaken on every run even where clang's libFuzzer is absent.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fuzzreplay {

// The corpus files below `folder`, as (file name, bytes), sorted by name.
inline std::vector<std::pair<std::string, std::string>> Corpus(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        seeds.emplace_back(f.filename().string(), s.str());
    }
    return seeds;
}

// One to four mutations of `s` at or after byte `from`, drawing new bytes
// from `symbols`.
inline void Mutate(std::mt19937& rng, std::string& s, const std::string& symbols, std::size_t from = 0) {
    for (int k = 1 + static_cast<int>(rng() % 4); k > 0 && s.size() > from; --k) {
        std::size_t at = from + rng() % (s.size() - from);
        switch (rng() % 5) {
        case 0: s[at] = symbols[rng() % symbols.size()]; break;
        case 1: s.insert(at, 1, symbols[rng() % symbols.size()]); break;
        case 2: s.erase(at, 1 + rng() % 8); break;
        case 3: s.resize(at); break;
        default: s.insert(at, s.substr(at, rng() % 40)); break;
        }
    }
}

}  // namespace fuzzreplay
