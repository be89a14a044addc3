// The output of a shell command (the PDF tests read their files back with
// poppler-utils); "" when it cannot run.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace textprint::testing {

inline std::string RunCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

}  // namespace textprint::testing
