// Shell services: signatures, the temporary folder, downloads of http(s)
// addresses and file paths into it (and the refusal of anything else), and
// opening documents through a recording opener in place of the desktop's.
#include "platform/net/Shell.h"

#include "platform/net/Http.h"
#include "tests/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace net;
namespace fs = std::filesystem;

namespace {

// Smallest text that passes as a PDF here. Tests append to it to get a second version or a body of
// a wanted size, and it still counts as a PDF because the kind is taken from the first bytes.
const std::string PdfBytes = "%PDF-1.4\n1 0 obj<<>>endobj\n%%EOF\n";
// The length is passed because the bytes hold zeros, at which a plain literal would be cut: 8
// signature bytes, 4 length bytes and the 4 letters of IHDR make 16.
const std::string PngBytes = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string JpegBytes = "\xFF\xD8\xFF\xE0\0\x10JFIF";

// Binary mode, so the comparison is byte for byte. A file that can't be opened reads as an empty
// string, so a missing file shows up as a mismatch with the expected bytes.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read at once. Opening truncates, so a second write replaces the first.
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Opened {
  std::string Path;
  DocumentKind Kind;
};

// Temporary folder and opener of the test, both put back afterwards.
class ShellTest : public testing::Test {
 protected:
  void SetUp() override {
    temp_ = source_.Path() + "/temp";
    SetTempFolder(temp_);
    // The opener captures this fixture, so it must not outlive the test: TearDown puts the
    // previous one back before opened_ goes away.
    previous_ = SetShellOpener([this](const std::string& path, DocumentKind kind) { opened_.push_back({path, kind}); });
  }
  void TearDown() override {
    SetShellOpener(previous_);
    SetTempFolder("");
  }
  std::vector<std::string> TempEntries() const {
    std::vector<std::string> names;
    // SetUp only names the folder and does not create it, and directory_iterator throws on a
    // missing path. A folder that isn't there therefore counts as empty.
    if (!fs::exists(temp_)) return names;
    for (const auto& entry : fs::directory_iterator(temp_)) names.push_back(entry.path().filename().string());
    return names;
  }

  // Holds each test's source files, and temp_ lies directly inside it, so "../name" seen from
  // temp_ lands here.
  ScratchFolder source_;
  std::string temp_;
  ShellOpener previous_;
  std::vector<Opened> opened_;
};

TEST(DocumentSignature, KindsByFirstBytes) {
  struct Case {
    std::string Bytes;
    DocumentKind Kind;
  };
  // The near misses fix how much of a signature is needed: "%PDF" without what follows, a PNG cut
  // after its first line end and two JPEG bytes are all Unknown. The ELF literal is split because
  // the E would otherwise be read as another digit of the hex escape.
  for (const Case& c : {Case{PdfBytes, DocumentKind::Pdf}, Case{PngBytes, DocumentKind::Png},
                        Case{JpegBytes, DocumentKind::Jpeg}, Case{"\x7f" "ELF\2\1\1", DocumentKind::Unknown},
                        Case{"#!/bin/sh\nrm -rf ~\n", DocumentKind::Unknown}, Case{"BM6\0\0", DocumentKind::Unknown},
                        Case{"%PDF", DocumentKind::Unknown}, Case{"\x89PNG\r\n", DocumentKind::Unknown},
                        Case{"\xFF\xD8", DocumentKind::Unknown}, Case{"", DocumentKind::Unknown}}) {
    SCOPED_TRACE(c.Bytes);
    EXPECT_EQ(DetectDocumentKind(c.Bytes), c.Kind);
  }
  EXPECT_STREQ(DocumentKindName(DocumentKind::Jpeg), "JPEG");
}

TEST_F(ShellTest, TempFolderIsTheOneSetEndingInSlash) {
  EXPECT_EQ(TempFolder(), temp_ + "/");
  // Nothing in the test creates the folder, so finding it here means the Shell calls did.
  EXPECT_TRUE(fs::is_directory(temp_));
}

TEST_F(ShellTest, DownloadCopiesAFilePathAndReplacesAnEarlierCopy) {
  std::string source = source_.Path() + "/ficha técnica.pdf";
  WriteFile(source, PdfBytes);
  std::string local = DownloadToTemp(source, "ficha técnica.pdf");
  EXPECT_EQ(local, temp_ + "/ficha técnica.pdf");
  EXPECT_EQ(ReadFile(local), PdfBytes);

  // The source changes but the target name doesn't, so this fails if an existing copy is kept or
  // only partly overwritten.
  WriteFile(source, PdfBytes + "% second version\n");
  DownloadToTemp(source, "ficha técnica.pdf");
  EXPECT_EQ(ReadFile(local), PdfBytes + "% second version\n");
  EXPECT_EQ(TempEntries(), std::vector<std::string>{"ficha técnica.pdf"});  // nothing half-written left

  // The copy of a file onto itself keeps its content.
  DownloadToTemp(local, "ficha técnica.pdf");
  EXPECT_EQ(ReadFile(local), PdfBytes + "% second version\n");
}

TEST_F(ShellTest, DownloadRefusesOtherAddressesAndNamesOutsideTheFolder) {
  std::string source = source_.Path() + "/doc.pdf";
  WriteFile(source, PdfBytes);
  struct Case {
    std::string Address, FileName;
  };
  for (const Case& c : {Case{"ftp://localhost/doc.pdf", "doc.pdf"}, Case{"file://" + source, "doc.pdf"},
                        Case{"smb://server/share/doc.pdf", "doc.pdf"}, Case{"javascript:alert(1)", "doc.pdf"},
                        Case{"", "doc.pdf"}, Case{source_.Path(), "doc.pdf"}, Case{"/dev/zero", "doc.pdf"},
                        Case{source_.Path() + "/missing.pdf", "doc.pdf"}, Case{source, "../doc.pdf"},
                        Case{source, "sub/doc.pdf"}, Case{source, ".."}, Case{source, ""}}) {
    SCOPED_TRACE(c.Address + " -> " + c.FileName);
    EXPECT_THROW(DownloadToTemp(c.Address, c.FileName), EShellError);
  }
  EXPECT_TRUE(TempEntries().empty());
  // From temp_, "../doc.pdf" is the source folder's doc.pdf. A partial file for it would lie
  // outside the folder TempEntries looks at, so it is checked on its own.
  EXPECT_FALSE(fs::exists(source_.Path() + "/doc.pdf.tmp"));
}

TEST_F(ShellTest, DownloadOverHttpsFollowsRedirectsAndFailsOnErrorStatus) {
  ScratchFolder certificates;
  TestAuthority authority(certificates.Path());
  // The default HTTP settings are shared by the whole process, so they are kept here and put back
  // at the end of the test.
  HttpSettings saved = DefaultHttpSettings();
  HttpSettings settings = saved;
  settings.CaFile = authority.CaFile();
  SetDefaultHttpSettings(settings);

  LoopbackServer server(&authority);
  server.Route("/docs/ficha.pdf", {200, "OK", PdfBytes, {{"Content-Type", "application/pdf"}}});
  server.Route("/old/ficha.pdf", {301, "Moved Permanently", "", {{"Location", "/docs/ficha.pdf"}}});
  server.Route("/gone.pdf", {404, "Not Found", "<html>no</html>", {}});

  // The 301 has an empty body, so finding PdfBytes in the file shows that the redirect was
  // followed and only the final answer was stored.
  std::string local = DownloadToTemp(server.Url("/old/ficha.pdf"), "ficha.pdf");
  EXPECT_EQ(ReadFile(local), PdfBytes);
  // A try block instead of EXPECT_THROW, because the message is examined too: it has to carry the
  // status code.
  try {
    DownloadToTemp(server.Url("/gone.pdf"), "gone.pdf");
    ADD_FAILURE() << "a 404 was taken as a document";
  } catch (const EShellError& e) {
    EXPECT_NE(e.Message.find("404"), std::string::npos) << e.Message;
  }
  EXPECT_FALSE(fs::exists(temp_ + "/gone.pdf"));

  // Downloaded and opened as the product editor does with its document.
  OpenDocument(local, DocumentKind::Pdf);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Path, local);
  EXPECT_EQ(opened_[0].Kind, DocumentKind::Pdf);
  SetDefaultHttpSettings(saved);
}

// A download streams into its file under its own limit: past it the
// download fails and leaves no file, not even a partial one.
TEST_F(ShellTest, DownloadPastItsLimitLeavesNoFile) {
  const std::size_t saved = MaxDownloadSize();
  // The limit is 102400 bytes. The first body has 204800 bytes after its PDF header and goes past
  // it; the second has 51200 and stays under.
  SetMaxDownloadSize(100 * 1024);
  LoopbackServer server;
  server.Route("/grande.pdf", {200, "OK", PdfBytes + std::string(200 * 1024, 'x'), {}});
  server.Route("/pequeno.pdf", {200, "OK", PdfBytes + std::string(50 * 1024, 'x'), {}});
  // Going past the limit surfaces as EHttpError, unlike a 404 or a refused address, which arrive
  // as EShellError.
  EXPECT_THROW(DownloadToTemp(server.Url("/grande.pdf"), "grande.pdf"), EHttpError);
  EXPECT_TRUE(TempEntries().empty());
  const std::string local = DownloadToTemp(server.Url("/pequeno.pdf"), "pequeno.pdf");
  EXPECT_EQ(fs::file_size(local), PdfBytes.size() + 50 * 1024);
  EXPECT_EQ(TempEntries(), std::vector<std::string>{"pequeno.pdf"});
  SetMaxDownloadSize(saved);
}

TEST_F(ShellTest, OpenHandsOnlyMatchingDocumentsToTheOpener) {
  struct Case {
    std::string Bytes;
    DocumentKind Expected;
    bool Opens;
  };
  int n = 0;
  // Every file is named .pdf, even the PNG and JPEG that open, so the outcome depends on the bytes
  // matching the expected kind and not on the extension. Expecting Unknown is refused even for a
  // real PDF.
  for (const Case& c : {Case{PdfBytes, DocumentKind::Pdf, true}, Case{PngBytes, DocumentKind::Png, true},
                        Case{JpegBytes, DocumentKind::Jpeg, true}, Case{JpegBytes, DocumentKind::Png, false},
                        Case{"\x7f" "ELF\2\1\1\0", DocumentKind::Pdf, false},
                        Case{"#!/bin/sh\necho hi\n", DocumentKind::Pdf, false}, Case{"", DocumentKind::Pdf, false},
                        Case{PdfBytes, DocumentKind::Unknown, false}}) {
    SCOPED_TRACE(n);
    opened_.clear();
    // The counter goes up only here, after the trace has taken it, so a failure traced as 3
    // belongs to document3.pdf.
    std::string path = SaveToTemp("document" + std::to_string(n++) + ".pdf", c.Bytes);
    if (c.Opens) {
      OpenDocument(path, c.Expected);
      ASSERT_EQ(opened_.size(), 1u);
      EXPECT_EQ(opened_[0].Path, path);
    } else {
      EXPECT_THROW(OpenDocument(path, c.Expected), EShellError);
      EXPECT_TRUE(opened_.empty());
    }
  }
  EXPECT_THROW(OpenDocument(temp_ + "/absent.pdf", DocumentKind::Pdf), EShellError);
}

TEST_F(ShellTest, SavedBytesAreAPrivateFileThatIsNotAProgram) {
  std::string path = SaveToTemp("foto.png", PngBytes);
  EXPECT_EQ(ReadFile(path), PngBytes);
  fs::perms perms = fs::status(path).permissions();
  // The mask is octal 0177. Mode 0600 leaves 0 and passes; 0644 leaves 0044 and fails because
  // others could read the file.
  EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(ShellTest, RelativePathsReachTheOpenerAbsolute) {
  std::string path = SaveToTemp("relativo.pdf", PdfBytes);
  fs::path saved = fs::current_path();
  fs::current_path(temp_);
  OpenDocument("relativo.pdf", DocumentKind::Pdf);
  // Restored before the assertion, which returns from the test on failure and would leave later
  // tests in a folder that gets removed.
  fs::current_path(saved);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].Path, path);
}

TEST_F(ShellTest, DesktopOpenerPassesThePathAsOneArgumentToXdgOpen) {
  // A stand-in xdg-open on PATH writes down the arguments it was given.
  std::string bin = source_.Path() + "/bin";
  fs::create_directories(bin);
  std::string record = source_.Path() + "/arguments";
  // The script writes the argument count and then each argument, all ended by a bar. It writes to
  // a .part file and renames it, so the wait below can't see a half-written record. mv has a full
  // path because PATH will hold only the bin folder.
  WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + record + ".part'\n/bin/mv '" + record +
                                   ".part' '" + record + "'\n");
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  // The name holds a semicolon, spaces and a command substitution. Passed through a shell it would
  // be split or run; passed directly it arrives whole.
  std::string path = SaveToTemp("nota; rm -rf ~ $(id).pdf", PdfBytes);
  // Copied into a string before setenv, which may invalidate the pointer getenv returned.
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  DesktopOpener(path, DocumentKind::Pdf);
  setenv("PATH", savedPath.c_str(), 1);
  // The script may still be running when the opener returns, so its record is awaited for up to
  // 500 steps of 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFile(record), "1|" + path + "|");

  // With PATH naming a folder that doesn't exist there is no xdg-open to start, and that has to
  // reach the caller as an exception.
  setenv("PATH", (source_.Path() + "/nowhere").c_str(), 1);
  EXPECT_THROW(DesktopOpener(path, DocumentKind::Pdf), EShellError);
  setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
