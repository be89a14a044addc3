// Shell services: temporary folder, download by address into it, signature
// checks and the hand-over of documents to the installed opener (xdg-open
// unless the user-interface layer or a test installs another).
#include "platform/net/Shell.h"

#include "platform/net/Http.h"
#include "platform/rtl/Text.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <iterator>
#include <thread>

// Puts documents into a temporary folder and hands them to an opener once their first bytes match
// the kind asked for. DownloadToTemp and SaveToTemp check the file name, build the target path
// from TempFolder and write through TempFileWriter, which renames a finished file into place.
// OpenDocument reads the signature back from a file and calls the installed opener, or
// DesktopOpener when none is installed. The folder, the size limit and the opener are shared
// between threads under one mutex, held just long enough to copy or replace a value.
extern char** environ;

namespace net {

namespace fs = std::filesystem;

namespace {

// Guards the three variables below. It is not recursive, so code that holds it must not call a
// function that locks it too.
std::mutex shellMutex;
std::string tempFolderOverride;
std::size_t maxDownloadSize = 100u * 1024 * 1024;
ShellOpener installedOpener;  // empty: the desktop's

// The size is tested first, so memcmp does not read past the end of a short input.
bool StartsWith(const unsigned char* data, std::size_t size, const char* signature, std::size_t length) {
  return size >= length && std::memcmp(data, signature, length) == 0;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A scheme of two letters or more ("ftp:", "file:"); a single letter before
// the colon is taken for a drive letter, i.e. a path.
bool HasOtherScheme(const std::string& address) {
  size_t colon = address.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(address[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(address[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsHttpAddress(const std::string& address) {
  std::string head = rtl::LowerCase(address.substr(0, 8));
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The name must stay inside the temporary folder.
void CheckBareFileName(const std::string& fileName) {
  // The length 2 keeps the zero byte in the set searched for; a plain literal would end at it. A
  // name with a zero byte would be cut short once passed to the system as a C string.
  if (fileName.empty() || fileName == "." || fileName == ".." ||
      fileName.find_first_of(std::string("/\0", 2)) != std::string::npos)
    throw EShellError("Invalid file name for the temporary folder: \"" + fileName + "\"");
}

std::string ReadRegularFile(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error))
    throw EShellError("File not found: " + path);
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw EShellError("The file could not be read: " + path);
  return bytes;
}

// A file written under a temporary name beside its target and renamed over
// it by Commit, so a reader never sees a partial file; dropped when not
// committed. The file is private to the user and not executable.
class TempFileWriter {
 public:
  explicit TempFileWriter(const std::string& target) : target_(target) {
    // The temporary file lies in the target's own folder because rename can replace a file in one
    // step only within one file system.
    temp_ = fs::path(target).parent_path().string() + "/.zepra-XXXXXX";
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0)
      throw EShellError("Could not create a file in " + fs::path(target).parent_path().string() + ": " +
                        std::strerror(errno));
  }
  ~TempFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  TempFileWriter(const TempFileWriter&) = delete;
  TempFileWriter& operator=(const TempFileWriter&) = delete;

  void Write(const char* data, size_t left) {
    while (left > 0) {
      // write may take fewer bytes than asked: of 10 bytes with 4 taken, data moves on by 4 and
      // the loop repeats for the other 6.
      ssize_t written = ::write(fd_, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw EShellError("Could not write " + target_ + ": " + std::strerror(errno));
      data += written;
      left -= static_cast<size_t>(written);
    }
  }
  void Commit() {
    int result = ::close(fd_);
    // Cleared before the result is tested, so the destructor does not close the same descriptor
    // number a second time.
    fd_ = -1;
    // close can report a write error that write did not, so it is checked before the rename. On
    // either failure committed_ stays false and the destructor removes the temporary file.
    if (result != 0 || std::rename(temp_.c_str(), target_.c_str()) != 0)
      throw EShellError("Could not write " + target_ + ": " + std::strerror(errno));
    committed_ = true;
  }

 private:
  std::string target_, temp_;
  int fd_ = -1;
  bool committed_ = false;
};

void WriteWhole(const std::string& path, const std::string& bytes) {
  TempFileWriter file(path);
  file.Write(bytes.data(), bytes.size());
  file.Commit();
}

// The answer streams into the file; past the download limit the request
// fails, and a failed request or an error status leaves no file.
void FetchHttp(const std::string& address, const std::string& target) {
  // Declared before the request, so that it outlives the sink holding a reference to it.
  TempFileWriter file(target);
  HttpClient client;
  HttpRequest request;
  request.Method = HttpMethod::Get;
  request.Url = address;
  request.FollowRedirects = true;
  request.MaxBodySize = MaxDownloadSize();
  request.BodySink = [&file](const char* data, std::size_t size) { file.Write(data, size); };
  HttpResponse response = client.Send(request);
  // The body of an error answer has gone into the temporary file by now; throwing before Commit
  // discards it.
  if (!response.IsSuccess())
    throw EShellError("Download of " + AddressForMessage(address) + " failed: HTTP " +
                      std::to_string(response.Status) + (response.Reason.empty() ? "" : " " + response.Reason));
  file.Commit();
}

}  // namespace

const char* DocumentKindName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Pdf: return "PDF";
    case DocumentKind::Png: return "PNG";
    case DocumentKind::Jpeg: return "JPEG";
    case DocumentKind::Unknown: break;
  }
  return "";
}

DocumentKind DetectDocumentKind(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (StartsWith(bytes, size, "%PDF-", 5)) return DocumentKind::Pdf;
  if (StartsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) return DocumentKind::Png;
  if (StartsWith(bytes, size, "\xFF\xD8\xFF", 3)) return DocumentKind::Jpeg;
  return DocumentKind::Unknown;
}

DocumentKind DetectDocumentKind(const std::string& bytes) {
  return DetectDocumentKind(bytes.data(), bytes.size());
}

DocumentKind DocumentKindOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EShellError("The file could not be read: " + path);
  // Eight bytes hold the longest signature, PNG's. A shorter file is not an error: gcount passes
  // on how many bytes were really read, and only signatures that fit into them can match.
  char head[8] = {};
  in.read(head, sizeof head);
  return DetectDocumentKind(head, static_cast<std::size_t>(in.gcount()));
}

std::string TempFolder() {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(shellMutex);
    folder = tempFolderOverride;
  }
  if (!folder.empty()) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw EShellError("The temporary folder " + folder + " could not be created: " + error.message());
    return WithSlash(folder);
  }
  if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir) return WithSlash(tmpdir);
  std::error_code error;
  // The overload with an error code reports an unusable folder without throwing, and "/tmp" takes
  // its place.
  fs::path system = fs::temp_directory_path(error);
  return WithSlash(error ? "/tmp" : system.string());
}

void SetTempFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(shellMutex);
  tempFolderOverride = folder;
}

std::string DownloadToTemp(const std::string& address, const std::string& fileName) {
  // Checked first, so a bad name fails before a folder is created or anything is fetched.
  CheckBareFileName(fileName);
  if (rtl::Trim(address).empty()) throw EShellError("No address to download");
  std::string target = TempFolder() + fileName;
  // This test must come before HasOtherScheme, which would take "http:" for a foreign scheme. A
  // local file is read whole before the target is replaced, so source and target may be the same
  // file.
  if (IsHttpAddress(address))
    FetchHttp(address, target);
  else if (HasOtherScheme(address))
    throw EShellError("Unsupported address " + AddressForMessage(address) +
                      ": only http and https addresses and file paths can be downloaded");
  else
    WriteWhole(target, ReadRegularFile(address));
  return target;
}

std::size_t MaxDownloadSize() {
  std::lock_guard<std::mutex> lock(shellMutex);
  return maxDownloadSize;
}

void SetMaxDownloadSize(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(shellMutex);
  maxDownloadSize = bytes;
}

std::string SaveToTemp(const std::string& fileName, const std::string& bytes) {
  CheckBareFileName(fileName);
  std::string target = TempFolder() + fileName;
  WriteWhole(target, bytes);
  return target;
}

ShellOpener SetShellOpener(ShellOpener opener) {
  std::lock_guard<std::mutex> lock(shellMutex);
  ShellOpener previous = std::move(installedOpener);
  installedOpener = std::move(opener);
  // The result is not empty even if no opener was installed, so a caller can pass it back later to
  // restore what was in force.
  return previous ? previous : ShellOpener(DesktopOpener);
}

void OpenDocument(const std::string& path, DocumentKind expected) {
  // Without this test, a file of unrecognised content would be detected as Unknown, equal the
  // expected kind and be opened.
  if (expected == DocumentKind::Unknown) throw EShellError("No document kind given to open " + path);
  std::error_code error;
  if (!fs::is_regular_file(path, error)) throw EShellError("File not found: " + path);
  DocumentKind found = DocumentKindOfFile(path);
  if (found != expected)
    throw EShellError("The file " + path + " is not a " + DocumentKindName(expected) + " document; it was not opened");
  std::string absolute = fs::absolute(path, error).string();
  if (error) absolute = path;
  ShellOpener opener;
  {
    std::lock_guard<std::mutex> lock(shellMutex);
    // Copied so that the call runs without the lock; an opener may then take its time or call
    // SetShellOpener itself without a deadlock.
    opener = installedOpener;
  }
  if (opener)
    opener(absolute, expected);
  else
    DesktopOpener(absolute, expected);
}

void DesktopOpener(const std::string& path, DocumentKind) {
  // An absolute path never reads as one of xdg-open's options.
  std::error_code error;
  std::string absolute = fs::absolute(path, error).string();
  if (error || absolute.empty() || absolute[0] != '/') throw EShellError("Invalid document path: " + path);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  char program[] = "xdg-open";
  char* argv[] = {program, absolute.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the message below is made from result and not
  // from errno.
  int result = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0)
    throw EShellError("The desktop's document opener (xdg-open) could not be started: " + std::string(std::strerror(result)));
  // xdg-open may stay until the viewer closes; reap it without waiting here.
  std::thread([pid] {
    // Without this wait the ended child would stay a zombie while the program runs. The pid is
    // captured by value because the function returns before the thread ends. The exit status is
    // dropped, so only a failure to start is reported to the caller.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace net
