// Whole-or-nothing file writes (see Files.h).
#include "platform/rtl/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/rtl/Exceptions.h"

namespace rtl {

void WriteFileAtomically(const std::string& fileName,
                         const std::function<void(const std::string&)>& write) {
    namespace fs = std::filesystem;
    const fs::path target(fileName);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw EInOutError("Cannot create the file " + fileName + ": " + std::strerror(errno));
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    try {
        write(temp);
        if (std::rename(temp.c_str(), fileName.c_str()) != 0)
            throw EInOutError("Cannot create the file " + fileName + ": " + std::strerror(errno));
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
}

void WriteBytesAtomically(const std::string& fileName, const std::string& bytes) {
    WriteFileAtomically(fileName, [&](const std::string& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw EInOutError("Cannot write the file " + fileName);
    });
}

std::string ExecutableFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace rtl
