// The contracts at the module's load: the built libzepra.so loaded with
// dlopen registers every contract in load order, with the counts of the
// whole table and no dropped call; LibExit and the unload empty the
// registries, and a reload registers the same again. The contracts' code
// is a library of its own that the module opens on the registries' first
// use and closes at its unload. The start-up routine linked directly
// registers once however often it runs. zsoap prints the table.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/ModuleLoader.h"
#include "platform/rtl/Backend.h"
#include "platform/soap/Registry.h"
#include "services/Startup.h"
#include "tests/services/CountLines.h"

namespace fs = std::filesystem;

namespace {

fs::path BuiltModule() { return fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra.so"; }
fs::path BuiltContracts() { return fs::path(ZEPRA_BINARY_DIR) / "lib" / "libzepra_services.so"; }

// Whether the contracts' library is mapped in this process.
bool ContractsMapped() {
    void* handle = dlopen(BuiltContracts().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// The contracts of this build in load order, with what each registers.
using soap::ContractCounts;
using testing_services::CountLines;
const std::vector<ContractCounts> kTable = {
    // contract, interfaces, methods, classes, elements, arrays, enums,
    // item names, operations, parameter registrations, text types
    {"postalcode", 1, 0, 1, 0, 1, 0, 0, 9, 0, 0},
    {"tripmonitoring", 3, 0, 35, 4, 16, 0, 6, 49, 0, 0},
    {"meattraceability", 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {"loads", 1, 101, 468, 234, 89, 91, 117, 101, 187, 0},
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
        // The whole module's totals.
        ContractCounts total;
        for (const ContractCounts& c : soap::CountsByContract()) {
            total.Interfaces += c.Interfaces;
            total.Methods += c.Methods;
            total.Classes += c.Classes;
            total.Elements += c.Elements;
            total.Arrays += c.Arrays;
            total.Enums += c.Enums;
            total.ItemNames += c.ItemNames;
            total.Operations += c.Operations;
            total.Params += c.Params;
            total.TextTypes += c.TextTypes;
        }
        EXPECT_EQ((std::array<int, 10>{total.Interfaces, total.Methods, total.Classes, total.Elements, total.Arrays,
                                       total.Enums, total.ItemNames, total.Operations, total.Params, total.TextTypes}),
                  (std::array<int, 10>{14, 189, 1013, 491, 204, 235, 230, 269, 409, 2}));
        // A name several contracts register resolves, without a contract, to
        // the first registered: the load service's vehicle.
        const soap::TypeInfo* veiculo = soap::RemTypeRegistry().XMLToType(
            soap::NamespaceURI("dc:Dominio.ObjetosDeValor.Embarcador.Frota"), "Veiculo");
        ASSERT_NE(veiculo, nullptr);
        EXPECT_STREQ(veiculo->Name, "Veiculo4");
        EXPECT_STREQ(veiculo->Contract, "loads");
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

TEST(ContractsAtLoad, TheirLibraryOpensOnFirstUseAndClosesAtUnload) {
    soap::FreeRegistries();
    for (bool used : {true, false}) {
        SCOPED_TRACE(used);
        zepra::ModuleLoader loader(BuiltModule());
        EXPECT_FALSE(ContractsMapped());
        if (used) {
            EXPECT_EQ(CountLines(soap::CountsByContract()), Expected());
            EXPECT_TRUE(ContractsMapped());
        }
        loader.RequireAs<void (*)()>("LibExit")();
        loader.Unload();
        EXPECT_FALSE(ContractsMapped());
        EXPECT_TRUE(soap::CountsByContract().empty());
    }
    soap::FreeRegistries();
}

// Without the contracts' library beside it, the module says why on the
// standard error and goes on without contracts.
TEST(ContractsAtLoad, WithoutTheirLibraryTheModuleGoesOnWithout) {
    soap::FreeRegistries();
    const fs::path empty = fs::temp_directory_path() / ("zepra-no-contracts-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    rtl::SetBackendFolder(empty.string());
    {
        zepra::ModuleLoader loader(BuiltModule());
        testing::internal::CaptureStderr();
        EXPECT_TRUE(soap::CountsByContract().empty());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("libzepra_services.so"), std::string::npos) << said;
        EXPECT_NE(said.find(empty.string()), std::string::npos) << said;
        rtl::SetBackendFolder("");
        EXPECT_TRUE(soap::CountsByContract().empty());
        loader.RequireAs<void (*)()>("LibExit")();
    }
    EXPECT_FALSE(ContractsMapped());
    fs::remove_all(empty);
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
