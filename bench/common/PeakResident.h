// The peak resident size of this program, for the benchmarks that measure
// one thing per process. Linux carries the peak of the process that started
// it over into getrusage's figure (the fork before the exec), so a script
// that runs it would floor every figure at its own size: VmHWM counts this
// program's memory alone.
#pragma once

#include <sys/resource.h>

#include <cstdio>

namespace zbench {

inline long PeakResidentKb() {
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
        if (kb >= 0) return kb;
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

}  // namespace zbench
