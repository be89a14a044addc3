// The server directory (see Servers.h).
#include "platform/db/Servers.h"

#include <map>
#include <mutex>

#include "platform/rtl/Text.h"

namespace db {

namespace {

// Registered names lead to connection options and an optional login check; ConnectServer copies
// the entry, runs the check, then opens the connection.
struct TServer {
    ConnectOptions Options;
    TLoginCheck Check;
};

std::mutex& DirectoryMutex() {
    static std::mutex m;
    return m;
}

// Hold DirectoryMutex for as long as the returned map or an iterator into it is in use.
std::map<std::string, TServer>& Directory() {
    static std::map<std::string, TServer> servers;
    return servers;
}

}  // namespace

void RegisterServer(const std::string& serverName, const ConnectOptions& options, TLoginCheck check) {
    std::lock_guard<std::mutex> lock(DirectoryMutex());
    // Every lookup builds the key the same way, so " main " and "MAIN" are one entry; registering
    // a name again replaces its options and check.
    Directory()[rtl::UpperCase(rtl::Trim(serverName))] = TServer{options, std::move(check)};
}

void UnregisterServer(const std::string& serverName) {
    std::lock_guard<std::mutex> lock(DirectoryMutex());
    Directory().erase(rtl::UpperCase(rtl::Trim(serverName)));
}

bool ServerRegistered(const std::string& serverName) {
    std::lock_guard<std::mutex> lock(DirectoryMutex());
    return Directory().count(rtl::UpperCase(rtl::Trim(serverName))) > 0;
}

std::shared_ptr<Connection> ConnectServer(const std::string& serverName, const std::string& userName,
                                          const std::string& password) {
    // A copy lets the check and the open run after the lock is released, so a slow login doesn't
    // block other sessions and a check may itself use the directory.
    TServer server;
    {
        std::lock_guard<std::mutex> lock(DirectoryMutex());
        auto it = Directory().find(rtl::UpperCase(rtl::Trim(serverName)));
        if (it == Directory().end()) throw EDbError(12154, "TNS:could not resolve the connect identifier specified");
        server = it->second;
    }
    if (server.Check) {
        try {
            server.Check(userName, password);
        } catch (const EDbError&) {
            // Keeps the check's own error code; other standard exceptions become 1017.
            throw;
        } catch (const std::exception&) {
            throw EDbError(1017, "invalid username/password; logon denied");
        }
    }
    // Changes only the copy; an empty name leaves the registered user in place.
    if (!userName.empty()) server.Options.UserName = userName;
    return Connection::Open(server.Options);
}

}  // namespace db
