// Shell services of the platform: the temporary folder, fetching a document
// by address into it, and opening a document with the desktop's opener after
// its signature shows it is the kind expected. The opening itself goes
// through a hook that the user-interface layer or the host installs (its
// Interaction); tests install a recording one.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <functional>
#include <string>

namespace net {

class EShellError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// Kinds of document that may be stored or opened, told by their first bytes.
enum class DocumentKind { Unknown, Pdf, Png, Jpeg };

// "PDF", "PNG", "JPEG"; empty for Unknown.
const char* DocumentKindName(DocumentKind kind);

// Kind of the bytes by signature: "%PDF-", the eight-byte PNG signature, or
// FF D8 FF for JPEG; Unknown otherwise (also for too few bytes).
DocumentKind DetectDocumentKind(const void* data, std::size_t size);
DocumentKind DetectDocumentKind(const std::string& bytes);

// Kind of a file's content; raises EShellError when it cannot be read.
DocumentKind DocumentKindOfFile(const std::string& path);

// The temporary folder, ending in "/": the one set with SetTempFolder, else
// $TMPDIR, else the system's. A folder that was set is created when missing.
std::string TempFolder();
void SetTempFolder(const std::string& folder);  // empty: back to the system's

// Copies what an address names into the temporary folder under fileName
// (a bare file name, no folders) and returns the local path. Accepted:
// http:// and https:// addresses (redirects to such addresses are followed;
// any status but 2xx fails) and paths of regular files; any other address
// raises EShellError. The file is complete or absent, never half-written.
// An http(s) answer streams into its file and may be at most
// MaxDownloadSize bytes; a larger one fails (EHttpError, BodyTooLarge)
// and leaves no file.
std::string DownloadToTemp(const std::string& address, const std::string& fileName);

// The largest document a download takes, in bytes (100 MB at start).
std::size_t MaxDownloadSize();
void SetMaxDownloadSize(std::size_t bytes);

// Writes bytes into the temporary folder under fileName (a bare file name)
// and returns the local path; same guarantees as DownloadToTemp.
std::string SaveToTemp(const std::string& fileName, const std::string& bytes);

// Opens a document for the user; receives an absolute path to an existing
// file whose signature has been checked against the kind.
using ShellOpener = std::function<void(const std::string& path, DocumentKind kind)>;

// Installs the opener and returns the one it replaces. An empty one installs
// the desktop's (DesktopOpener), which is also the one at start.
ShellOpener SetShellOpener(ShellOpener opener);

// Opens the file with the installed opener when its signature says it is of
// the expected kind; otherwise raises EShellError and opens nothing, so a
// program that came in place of a document is never started.
void OpenDocument(const std::string& path, DocumentKind expected);

// The desktop's opener: hands the file to xdg-open (its own process, not
// waited for), which shows it in the application registered for its type.
void DesktopOpener(const std::string& path, DocumentKind kind);

}  // namespace net
