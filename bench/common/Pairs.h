// A subject and its limit timed in turn in the same run, alternating which
// goes first so that neither gains from warm caches. Each benchmark
// iteration is one pair; the counters are the ratio subject / limit and the
// two times in milliseconds. scripts/bench runs these with one iteration
// per repetition and takes the min/median/max of the pairs' ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// Each iteration runs subject and limit `turns` times each, taking turns
// (which side goes first alternates from turn to turn), so that a change in
// the machine's speed meets both sides alike; the functions get the turn's
// number (0 .. turns-1).
template <class Subject, class Limit>
void RunTurns(benchmark::State& state, int turns, Subject&& subject, Limit&& limit) {
    double subjectNs = 0, limitNs = 0;
    int round = 0;
    auto timed = [](auto& f, int turn) {
        const auto t0 = std::chrono::steady_clock::now();
        f(turn);
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        for (int turn = 0; turn < turns; ++turn) {
            if ((round++ % 2) == 0) {
                subjectNs += timed(subject, turn);
                limitNs += timed(limit, turn);
            } else {
                limitNs += timed(limit, turn);
                subjectNs += timed(subject, turn);
            }
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ratio"] = limitNs > 0 ? subjectNs / limitNs : 0;
    state.counters["subject_ms"] = subjectNs / 1e6 / n;
    state.counters["limit_ms"] = limitNs / 1e6 / n;
}

template <class Subject, class Limit>
void RunPairs(benchmark::State& state, Subject&& subject, Limit&& limit) {
    RunTurns(state, 1, [&](int) { subject(); }, [&](int) { limit(); });
}

}  // namespace bench
