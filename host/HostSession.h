// The host's side of the session hand-over: the session rows it writes for
// the module before DBSync, the demo database it opens by default, and what
// the module took over (read through the platform's components by name:
// the module's data module, its language dispatcher and its database).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace zepra {

// A connection parameter as the host hands it over.
using SessionParameter = std::pair<std::string, std::string>;

// Raises std::invalid_argument when a name is empty or holds '=', or a name
// or value holds a line break or another control character: the module
// reads the rows as lines of NAME=VALUE, so such a text would add
// parameters of its own.
void CheckSessionParameter(const SessionParameter& parameter);

// Writes one row of zepra.zepra_session per parameter: name "*BDE*" +
// the parameter's name, the value in c_value, n_value 1, 2 ... in order.
// Every parameter is checked first; a refused one writes nothing.
void WriteSessionRows(db::Connection& connection, const std::vector<SessionParameter>& parameters);

// The login password from a file ("-": the first line of standard input):
// its first line without the line break. The file must be a regular file
// of the user readable by nobody else; raises std::runtime_error otherwise.
std::string ReadPasswordFile(const std::string& path);

// Switches core dumps off for this process (not dumpable, core limit 0):
// a core file would hold what the process had in memory, logins and
// passwords included. The environment variable ZEPRA_CORE_DUMPS=1 keeps
// them on, for a developer chasing a crash.
void SwitchCoreDumpsOff();

// The demo database that scripts/run builds: <bin>/../demo.db.
std::filesystem::path DefaultDatabasePath();

// What the module's shared data module holds after DBSync.
struct ModuleSessionState {
    int Language = 0;    // the active language of siLangDispatcher_Main
    int Parameters = 0;  // the connection parameters of Database1
};

// Read from the application object's components; raises
// std::runtime_error when the module's data module is not there.
ModuleSessionState ReadModuleSessionState();

}  // namespace zepra
