// Whole-or-nothing writes: a completed write replaces the file, a failed one
// leaves the earlier file and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WriteFileAtomically, ReplacesOnlyWhenTheWriteCompletes) {
    fs::path dir = fs::temp_directory_path() / ("zp_rtl_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "saida.txt";

    rtl::WriteBytesAtomically(target.string(), "primeira");
    EXPECT_EQ(ReadAll(target), "primeira");

    EXPECT_THROW(rtl::WriteFileAtomically(target.string(),
                                          [](const std::string& temp) {
                                              std::ofstream(temp) << "pela metade";
                                              throw rtl::Exception("falhou");
                                          }),
                 rtl::Exception);
    EXPECT_EQ(ReadAll(target), "primeira");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    EXPECT_THROW(rtl::WriteBytesAtomically((dir / "nao-existe" / "x.txt").string(), "x"), rtl::EInOutError);
    fs::remove_all(dir);
}

// The bytes as given (none, binary, larger than a write's buffer), in a file
// with the mode a new file gets, replacing a longer one, no temporary left.
TEST(WriteBytesAtomically, WritesTheBytesAsGiven) {
    fs::path dir = fs::temp_directory_path() / ("zp_rtl_bytes_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path target = dir / "nota.txt";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::string binary("a\0b\r\n\xff", 6);
    for (const std::string& bytes : {std::string(300000, 'x'), std::string(), binary, std::string("curta")}) {
        rtl::WriteBytesAtomically(target.string(), bytes);
        EXPECT_EQ(ReadAll(target), bytes) << bytes.size() << " bytes";
        EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), 0666u & ~static_cast<unsigned>(mask));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    }
    fs::remove_all(dir);
}

}  // namespace
