// A subject and its limit timed in turn in the same run, alternating which
// goes first so that neither gains from warm caches. Each benchmark
// iteration is one pair; the counters are the ratio subject / limit and the
// two times in milliseconds. scripts/bench runs these with one iteration
// per repetition and takes the min/median/max of the pairs' ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class Subject, class Limit>
void RunPairs(benchmark::State& state, Subject&& subject, Limit&& limit) {
    double subjectNs = 0, limitNs = 0;
    int round = 0;
    auto timed = [](auto& f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        if ((round++ % 2) == 0) {
            subjectNs += timed(subject);
            limitNs += timed(limit);
        } else {
            limitNs += timed(limit);
            subjectNs += timed(subject);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio"] = limitNs > 0 ? subjectNs / limitNs : 0;
    state.counters["subject_ms"] = subjectNs / 1e6 / n;
    state.counters["limit_ms"] = limitNs / 1e6 / n;
}

}  // namespace bench
