// The host's side of the session hand-over (see HostSession.h).
#include "host/HostSession.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Translation.h"

namespace zepra {

namespace {

// Prepares what the host hands to the module and reads back what the module took over. Parameters
// are checked as a whole list and then inserted as numbered rows, while passwords from a file or
// standard input are cut to their first line. The remaining functions are independent helpers that
// share no state. ReadModuleSessionState needs the module's data module to exist already, and
// raises when it or one of its two components is absent.
bool HasControlCharacter(const std::string& text) {
    // Read as unsigned: where char is signed, the bytes of accented UTF-8 letters would be
    // negative and pass for values below 0x20.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::string FirstLine(std::string text) {
    // Stops at either character, so a line ending in CR LF leaves no CR at the end of the
    // password.
    size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

}  // namespace

void CheckSessionParameter(const SessionParameter& parameter) {
    const auto& [name, value] = parameter;
    if (name.empty() || name.find('=') != std::string::npos || HasControlCharacter(name))
        throw std::invalid_argument("invalid session parameter name (empty, or with '=', a line break or a control character)");
    if (HasControlCharacter(value))
        throw std::invalid_argument("the value of session parameter " + name +
                                    " holds a line break or another control character");
}

void SwitchCoreDumpsOff() {
    const char* asked = std::getenv("ZEPRA_CORE_DUMPS");
    // Only the exact text "1" keeps the dumps; "0", "yes" or an empty value still switch them off.
    if (asked && std::strcmp(asked, "1") == 0) return;
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    struct rlimit none {};
    if (::getrlimit(RLIMIT_CORE, &none) == 0) {
        // Only the soft limit drops to 0; the hard limit goes back as it was read.
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &none);
    }
}

std::string ReadPasswordFile(const std::string& path) {
    if (path == "-") {
        std::string line;
        std::getline(std::cin, line);
        return FirstLine(line);
    }
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the password file " + path + ": " + std::strerror(errno));
    struct stat info {};
    // Asks about the open descriptor and not the path, so the file checked is the very one read
    // below, even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw std::runtime_error("the password file " + path + " is not a regular file");
    }
    // Any group or other permission bit refuses the file: mode 0640 leaves 0040 under the mask,
    // mode 0600 leaves 0.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        throw std::runtime_error("the password file " + path +
                                 " must belong to this user and be readable by nobody else (chmod 600)");
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no end of file; the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content.append(buffer, static_cast<size_t>(n));
        if (content.size() > 64 * 1024) break;  // a password is one short line
    }
    ::close(fd);
    return FirstLine(content);
}

void WriteSessionRows(db::Connection& connection, const std::vector<SessionParameter>& parameters) {
    // A loop of its own, ahead of the inserts, so that a bad third parameter does not leave the
    // first two written.
    for (const auto& parameter : parameters) CheckSessionParameter(parameter);
    double order = 0;
    for (const auto& [name, value] : parameters)
        connection.Execute("insert into zepra.zepra_session (name, c_value, n_value) values (:name, :value, :n)",
                           {{"name", db::Value("*BDE*" + name)}, {"value", db::Value(value)}, {"n", db::Value(++order)}});
}

std::filesystem::path DefaultDatabasePath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "demo.db";
    // Two steps up from the program: /opt/z/bin/host gives /opt/z/demo.db. When the link cannot be
    // read, the name above is relative to the current directory.
    return self.parent_path().parent_path() / "demo.db";
}

ModuleSessionState ReadModuleSessionState() {
    ui::TComponent* dataModule = ui::Application ? ui::Application->FindComponent("DataModule_Library") : nullptr;
    if (!dataModule) throw std::runtime_error("the module's data module DataModule_Library is not loaded");
    auto* dispatcher = dataModule->Find<ui::TsiLangDispatcher>("siLangDispatcher_Main");
    auto* database = dataModule->Find<db::TDatabase>("Database1");
    if (!dispatcher || !database)
        throw std::runtime_error("DataModule_Library lacks siLangDispatcher_Main or Database1");
    return {dispatcher->ActiveLanguage(), database->Params().Count()};
}

}  // namespace zepra
