// Whole-or-nothing file writes (see Files.h).
#include "platform/rtl/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/rtl/Exceptions.h"

namespace rtl {

namespace {

// A new private file beside fileName, with the mode a new file would get;
// its descriptor, open for writing, and its name in temp.
int CreateBeside(const std::string& fileName, std::string& temp) {
    namespace fs = std::filesystem;
    const fs::path target(fileName);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw EInOutError("Cannot create the file " + fileName + ": " + std::strerror(errno));
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return fd;
}

// The written temp file in fileName's place.
void Publish(const std::string& temp, const std::string& fileName) {
    if (std::rename(temp.c_str(), fileName.c_str()) != 0)
        throw EInOutError("Cannot create the file " + fileName + ": " + std::strerror(errno));
}

}  // namespace

void WriteFileAtomically(const std::string& fileName,
                         const std::function<void(const std::string&)>& write) {
    std::string temp;
    close(CreateBeside(fileName, temp));
    try {
        write(temp);
        Publish(temp, fileName);
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
}

void WriteBytesAtomically(const std::string& fileName, const std::string& bytes) {
    // Written through the descriptor that made the file: opening it again
    // by name costs more than the write.
    std::string temp;
    const int fd = CreateBeside(fileName, temp);
    bool written = true;
    for (std::size_t done = 0; done < bytes.size() && written;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else written = n < 0 && errno == EINTR;
    }
    written = close(fd) == 0 && written;
    try {
        if (!written) throw EInOutError("Cannot write the file " + fileName);
        Publish(temp, fileName);
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
}

std::string ExecutableFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

}  // namespace rtl
