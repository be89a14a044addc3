// The contracts at the module's load: the built libzepra.so loaded with
// dlopen registers every contract in load order, with the counts of the
// whole table and no dropped call; LibExit and the unload empty the
// registries, and a reload registers the same again. The start-up routine
// linked directly registers once however often it runs. zsoap prints the
// table.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/ModuleLoader.h"
#include "platform/soap/Registry.h"
#include "services/Startup.h"
#include "tests/services/CountLines.h"

namespace fs = std::filesystem;

namespace {

fs::path BuiltModule() { return fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra.so"; }

// The contracts of this build in load order, with what each registers.
using soap::ContractCounts;
using testing_services::CountLines;
const std::vector<ContractCounts> kTable = {
    // contract, interfaces, methods, classes, elements, arrays, enums,
    // item names, operations, parameter registrations, text types
    {"postalcode", 1, 0, 1, 0, 1, 0, 0, 9, 0, 0},
    {"tripmonitoring", 3, 0, 35, 4, 16, 0, 6, 49, 0, 0},
    {"meattraceability", 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {"invoices", 1, 34, 174, 87, 30, 50, 32, 34, 82, 0},
    {"transportdocuments", 1, 42, 238, 119, 49, 62, 53, 42, 110, 0},
    {"cargomanifest", 1, 11, 94, 47, 17, 32, 21, 11, 28, 0},
    {"nferetrieval", 1, 0, 0, 0, 0, 0, 0, 2, 0, 2},
    {"receivedinvoices", 1, 0, 1, 0, 1, 0, 0, 9, 0, 0},
    {"routeplanning", 1, 0, 0, 0, 0, 0, 0, 3, 0, 0},
    {"freightpayment", 1, 1, 2, 0, 1, 0, 1, 1, 2, 0},
    {"insuranceendorsement", 1, 0, 0, 0, 0, 0, 0, 7, 0, 0},
};

std::string Expected() { return CountLines(kTable); }

TEST(ContractsAtLoad, TableInLoadOrderUnloadAndReload) {
    soap::FreeRegistries();
    std::string first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        zepra::ModuleLoader loader(BuiltModule());
        std::string counts = CountLines(soap::CountsByContract());
        EXPECT_EQ(counts, Expected());
        EXPECT_EQ(soap::DroppedCalls(), 0u);
        // Interfaces in load order.
        auto interfaces = soap::InvRegistry().Interfaces();
        ASSERT_FALSE(interfaces.empty());
        EXPECT_STREQ(interfaces.front().Info->Name, "ISDMCep");
        EXPECT_STREQ(interfaces.back().Info->Name, "ATMWebSvrPortType");
        loader.RequireAs<void (*)()>("LibExit")();
        loader.Unload();
        // The registries keep nothing of the unloaded module.
        EXPECT_TRUE(soap::InvRegistry().Interfaces().empty());
        EXPECT_TRUE(soap::CountsByContract().empty());
        if (round == 0) first = counts;
        else EXPECT_EQ(counts, first);
    }
    soap::FreeRegistries();
}

TEST(ContractsAtLoad, StartingTwiceAddsNothing) {
    soap::FreeRegistries();
    services::InicializaServicos();
    auto once = CountLines(soap::CountsByContract());
    services::InicializaServicos();
    EXPECT_EQ(CountLines(soap::CountsByContract()), once);
    EXPECT_EQ(once, Expected());
    services::FinalizaServicos();
    services::FinalizaServicos();
    EXPECT_TRUE(soap::CountsByContract().empty());
    // After as many finalisations as starts, a start registers again.
    services::InicializaServicos();
    EXPECT_EQ(CountLines(soap::CountsByContract()), once);
    services::FinalizaServicos();
}

TEST(ContractsAtLoad, ZsoapCountsPrintsTheTable) {
    std::string command = (fs::path(ZEPRA_BINARY_DIR) / "bin" / "zsoap").string() + " counts --module " +
                          BuiltModule().string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 512> buffer{};
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_EQ(out, Expected());
}

}  // namespace
