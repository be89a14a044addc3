// Hosts saving different products at once: for each count of hosts, that
// many zepra-host processes each save their own product a fixed number of
// times through the product editor, on a fresh demo database (a file, or a
// server's empty database). Prints one line of JSON per count: the refused
// saves, the failed hosts and each save's time in milliseconds.
//
//   hosts_saving --build DIR --db FILE|postgresql://... [--hosts 2,8,32] [--saves N]
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/PgLink.h"
#include "tests/module/HostSaves.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string build, database, counts = "2,8,32";
    int saves = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--build") build = argv[i + 1];
        else if (name == "--db") database = argv[i + 1];
        else if (name == "--hosts") counts = argv[i + 1];
        else if (name == "--saves") saves = std::atoi(argv[i + 1]);
    }
    if (build.empty() || database.empty() || saves < 1) {
        std::fprintf(stderr, "usage: hosts_saving --build DIR --db FILE|postgresql://... [--hosts 2,8,32] [--saves N]\n");
        return 2;
    }
    std::vector<int> hosts;
    std::stringstream list(counts);
    for (std::string n; std::getline(list, n, ',');) hosts.push_back(std::atoi(n.c_str()));
    int most = 0;
    for (int h : hosts) most = std::max(most, h);
    try {
        const bool file = !db::pg::IsAddress(database);
        if (file) {
            fs::remove(database);
            fs::remove(database + "-side");
        }
        server::CreateDatabase(database, true);
        hostsaves::Run run;
        run.Host = fs::path(build) / "bin" / "zepra-host";
        run.Module = fs::path(build) / "lib" / "libzepra.so";
        run.Database = database;
        run.Folder = fs::temp_directory_path() / ("zepra-hosts-saving-" + std::to_string(::getpid()));
        run.Timed = true;
        fs::create_directories(run.Folder);
        const auto products = hostsaves::PrepareProducts(database, most);
        for (int h : hosts) {
            const auto r = hostsaves::SaveAtOnce(run, products, h, saves, std::to_string(h));
            std::string ms;
            for (double t : r.SaveMs) ms += (ms.empty() ? "" : ",") + std::to_string(t);
            std::printf("{\"hosts\":%d,\"saves\":%d,\"refused\":%d,\"failed\":%d,\"save_ms\":[%s]}\n", h, saves,
                        r.Refused, r.Failed, ms.c_str());
            std::fflush(stdout);
        }
        fs::remove_all(run.Folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hosts_saving: %s\n", e.what());
        return 1;
    }
    return 0;
}
