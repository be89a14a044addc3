// What a contract registered, as the one line per contract that zsoap
// prints; the tests compare whole tables of such lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/soap/Registry.h"

namespace testing_services {

inline std::string CountLine(const soap::ContractCounts& c) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%s interfaces=%d methods=%d classes=%d elements=%d arrays=%d enums=%d itemnames=%d "
                  "operations=%d params=%d texttypes=%d\n",
                  c.Contract.c_str(), c.Interfaces, c.Methods, c.Classes, c.Elements, c.Arrays, c.Enums,
                  c.ItemNames, c.Operations, c.Params, c.TextTypes);
    return buf;
}

inline std::string CountLines(const std::vector<soap::ContractCounts>& rows) {
    std::string text;
    for (const auto& c : rows) text += CountLine(c);
    return text;
}

}  // namespace testing_services
