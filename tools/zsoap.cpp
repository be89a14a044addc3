// zsoap: support tool for the service contracts. "zsoap counts" loads the
// built module as the host does, prints what each contract registered with
// the SOAP runtime (one line per contract, in load order), then calls
// LibExit and unloads the module. Exit status 1 when registration calls
// were dropped. No message contents are printed.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "host/ModuleLoader.h"
#include "platform/soap/Registry.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zsoap counts [--module PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "counts") != 0) return Usage();
    std::filesystem::path module = zepra::DefaultModulePath();
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            module = argv[++i];
        } else {
            return Usage();
        }
    }
    try {
        zepra::ModuleLoader loader(module);
        for (const soap::ContractCounts& c : soap::CountsByContract()) {
            std::printf("%s interfaces=%d methods=%d classes=%d elements=%d arrays=%d enums=%d itemnames=%d "
                        "operations=%d params=%d texttypes=%d\n",
                        c.Contract.c_str(), c.Interfaces, c.Methods, c.Classes, c.Elements, c.Arrays, c.Enums,
                        c.ItemNames, c.Operations, c.Params, c.TextTypes);
        }
        std::uint64_t dropped = soap::DroppedCalls();
        loader.RequireAs<void (*)()>("LibExit")();
        loader.Unload();
        if (dropped != 0) {
            std::fprintf(stderr, "zsoap: %llu registration calls were dropped\n",
                         static_cast<unsigned long long>(dropped));
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zsoap: %s\n", e.what());
        return 1;
    }
}
