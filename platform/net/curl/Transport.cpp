// The HTTP transport backend (libzp_net_curl.so): one easy transfer per
// request on a handle that the client keeps (so connections and cookies
// carry over); libcurl's failures mapped to EHttpError kinds with messages a
// user can act on.
#include "platform/net/HttpBackend.h"

#include "platform/rtl/Text.h"

#include <curl/curl.h>

#include <malloc.h>
#include <string.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace net {

namespace {

// libcurl's memory is wiped as it is freed: the login and the Basic header
// it builds from it, and the request it writes out, would otherwise stay in
// freed memory (and so in a core dump) after the request.
void WipingFree(void* p) {
  // The usable size may exceed the size asked for, so the whole block is wiped. explicit_bzero is
  // used because a plain memset just before free may be optimised away.
  if (!p) return;
  explicit_bzero(p, malloc_usable_size(p));
  std::free(p);
}

void* WipingMalloc(size_t size) { return std::malloc(size); }

// Replaces std::realloc, which may move a block and free the old one unwiped. A block with 24
// usable bytes is returned as it is for a request of 16; for 100, a new block is filled from it
// and the old one goes through WipingFree.
void* WipingRealloc(void* p, size_t size) {
  if (!p) return std::malloc(size);
  if (size == 0) {
    WipingFree(p);
    return nullptr;
  }
  const size_t old = malloc_usable_size(p);
  if (old >= size) return p;
  void* grown = std::malloc(size);
  // The old block is left untouched and still belongs to the caller, as realloc promises on
  // failure.
  if (!grown) return nullptr;
  std::memcpy(grown, p, old);
  WipingFree(p);
  return grown;
}

char* WipingStrdup(const char* text) {
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

void* WipingCalloc(size_t count, size_t size) { return std::calloc(count, size); }

// Must run before any other libcurl call, since the memory functions have to be in place before
// libcurl allocates. When the initialisation throws, the once_flag stays unset and the next call
// tries again.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init_mem(CURL_GLOBAL_DEFAULT, WipingMalloc, WipingFree, WipingRealloc, WipingStrdup,
                             WipingCalloc) != CURLE_OK)
      throw EHttpError(HttpErrorKind::Connection, "The HTTP library could not be initialised");
  });
}

// Owns the list for the length of one request; libcurl is only lent the pointer and reads it
// during the transfer.
struct CurlList {
  curl_slist* List = nullptr;
  ~CurlList() { curl_slist_free_all(List); }
  void Add(const std::string& line) {
    // Append returns null on failure and leaves the old list valid, so List is replaced only after
    // the check and the destructor still frees what was there.
    curl_slist* grown = curl_slist_append(List, line.c_str());
    if (!grown) throw std::bad_alloc();
    List = grown;
  }
};

// Where a body goes: the response, or the request's sink; counted against
// the limit. Returning less than given makes libcurl end the transfer.
struct BodyTarget {
  std::string* Body = nullptr;
  // Points at the request's own function; null means the body is collected in Body.
  const std::function<void(const char*, std::size_t)>* Sink = nullptr;
  std::size_t Received = 0;
  std::size_t Limit = 0;
  bool TooLarge = false;
  // Holds what the sink threw until Send can raise it again outside libcurl.
  std::exception_ptr SinkError;
};

size_t WriteBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<BodyTarget*>(target);
  const size_t n = size * count;
  // Received never exceeds Limit, so the subtraction cannot wrap, whereas adding n to Received
  // could. With a limit of 100 and 90 received, 10 more bytes pass and 11 end the transfer.
  if (n > body->Limit - body->Received) {
    body->TooLarge = true;
    return 0;
  }
  body->Received += n;
  if (!body->Sink) {
    body->Body->append(data, n);
    return n;
  }
  try {
    (*body->Sink)(data, n);
  } catch (...) {
    // Carried past libcurl, which must not see an exception, and raised again.
    body->SinkError = std::current_exception();
    return 0;
  }
  return n;
}

// Called once per header line, status lines included. A new status line
// (an interim 1xx answer, or the next hop of a redirect) starts afresh, so
// the response keeps the final answer's headers only.
size_t WriteHeader(char* data, size_t size, size_t count, void* target) {
  auto* response = static_cast<HttpResponse*>(target);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    response->Headers.clear();
    response->Reason.clear();
    // In "HTTP/1.1 404 Not Found" the blanks found are at 8 and 12, so Reason becomes "Not Found".
    // A line that ends after the code leaves it empty.
    size_t codeStart = line.find(' ');
    size_t reasonStart = codeStart == std::string::npos ? std::string::npos : line.find(' ', codeStart + 1);
    if (reasonStart != std::string::npos) response->Reason = line.substr(reasonStart + 1);
  } else if (size_t colon = line.find(':'); colon != std::string::npos) {
    // Appended rather than looked up, so a header sent twice, such as Set-Cookie, keeps both
    // entries in order. The blank line that ends the headers has no colon and adds nothing.
    response->Headers.emplace_back(line.substr(0, colon), rtl::Trim(line.substr(colon + 1)));
  }
  // Every line is reported as fully taken, even one that was ignored; another count would make
  // libcurl end the transfer.
  return size * count;
}

// Prefers the text libcurl wrote into the error buffer, which is more specific, and falls back to
// the general text for the code.
EHttpError TransportError(CURLcode code, long osErrno, const std::string& detail, const std::string& address) {
  std::string what = detail.empty() ? curl_easy_strerror(code) : detail;
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return EHttpError(HttpErrorKind::InvalidAddress, "Invalid HTTP address " + address + ": " + what);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return EHttpError(HttpErrorKind::NameResolution, "Host not found for " + address + ": " + what);
    case CURLE_COULDNT_CONNECT:
      // libcurl has one code for every failed connect; the system's error number tells a refusal
      // from, say, an unreachable host.
      if (osErrno == ECONNREFUSED)
        return EHttpError(HttpErrorKind::ConnectionRefused,
                          "Socket Error # 10061 Connection refused: " + address);
      return EHttpError(HttpErrorKind::Connection, "Could not connect to " + address + ": " + what);
    case CURLE_OPERATION_TIMEDOUT:
      return EHttpError(HttpErrorKind::Timeout, "HTTP request to " + address + " timed out: " + what);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
      return EHttpError(HttpErrorKind::Tls, "Secure connection to " + address + " failed: " + what);
    default:
      return EHttpError(HttpErrorKind::Connection, "HTTP request to " + address + " failed: " + what);
  }
}

}  // namespace

namespace {

// Owns one easy handle for its whole life. Such a handle may not be used by two threads at once,
// so calls of Send on one transport must not overlap.
class TCurlTransport final : public detail::THttpTransport {
public:
  TCurlTransport() {
    GlobalInit();
    curl_ = curl_easy_init();
    if (!curl_) throw EHttpError(HttpErrorKind::Connection, "The HTTP client could not be created");
  }
  ~TCurlTransport() override { curl_easy_cleanup(curl_); }
  TCurlTransport(const TCurlTransport&) = delete;
  TCurlTransport& operator=(const TCurlTransport&) = delete;

  HttpResponse Send(const HttpRequest& request, const HttpSettings& settings,
                    const std::vector<std::string>& headerLines, const std::string& address) override;

private:
  CURL* curl_ = nullptr;
};

HttpResponse TCurlTransport::Send(const HttpRequest& request, const HttpSettings& settings,
                                  const std::vector<std::string>& headerLines, const std::string& address) {
  CurlList headers;
  for (const std::string& line : headerLines) headers.Add(line);

  CURL* curl = curl_;
  // Clears the options of the request before, such as a custom verb, but keeps open connections
  // and collected cookies.
  curl_easy_reset(curl);
  HttpResponse response;
  // Starts out empty, which TransportError takes to mean that libcurl gave no detail.
  char errorText[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
  // Limits both the first address and redirect targets, so an answer cannot lead on to a file: or
  // ftp: address.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.FollowRedirects ? 1L : 0L);
  // A sixth redirect fails the transfer, and TransportError reports it through its default branch.
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Keeps libcurl from using signals for timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.ConnectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.TotalTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 demands that the certificate carry the host's name, besides the check of its chain
  // above.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.CaFile.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, settings.CaFile.c_str());
    // Without this, a certificate folder built into libcurl could still be consulted beside the
    // given file.
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  }
  // Set for each request because the reset drops the option, though not the cookies already held.
  if (settings.AllowCookies) curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  BodyTarget body;
  body.Body = &response.Body;
  if (request.BodySink) body.Sink = &request.BodySink;
  // A limit of 0 in the request means none was given there, and the settings' limit applies.
  body.Limit = request.MaxBodySize ? request.MaxBodySize : settings.MaxBodySize;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // An answer that announces a larger length fails before its body comes.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.Limit));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, WriteHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response);
  if (!request.UserAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.UserAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.List);

  switch (request.Method) {
    case HttpMethod::Get:
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      break;
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
      // POSTFIELDS below makes the request a POST, and CUSTOMREQUEST changes only the verb. It is
      // not set for POST itself because a custom verb is repeated on redirects, where libcurl may
      // otherwise switch to GET.
      if (request.Method != HttpMethod::Post)
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, HttpMethodName(request.Method));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.Body.data());
      // The explicit size lets the body contain zero bytes. libcurl does not copy the body, so it
      // must stay in place until the transfer ends.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
      break;
  }

  if (request.BasicAuthentication) {
    // With Basic as the only method allowed, the login goes out with the first request, without
    // waiting for a 401.
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.UserName.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.Password.c_str());
  }

  CURLcode code = curl_easy_perform(curl);
  // The handle keeps the options until the next request; none of them may
  // point at this request's buffers after it returns.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  // The sink's error and the limit are tested before the code, because a stopped WriteBody shows
  // there only as a general write error.
  if (body.SinkError) {
    curl_easy_reset(curl);
    std::rethrow_exception(body.SinkError);
  }
  // A length announced too large gives the libcurl code; a body without an announced length is
  // caught by WriteBody while it arrives.
  if (body.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    curl_easy_reset(curl);
    throw EHttpError(HttpErrorKind::BodyTooLarge, "The answer of " + address + " is larger than the limit of " +
                                                      std::to_string(body.Limit) + " bytes");
  }
  if (code != CURLE_OK) {
    long osErrno = 0;
    // Read before the reset, which puts the handle back to its starting state.
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
    curl_easy_reset(curl);
    throw TransportError(code, osErrno, errorText, address);
  }
  long status = 0;
  // An error status such as 404 is no transport failure: it is returned like any other, and the
  // caller decides.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_reset(curl);  // drops the credentials and body pointers set above
  response.Status = static_cast<int>(status);
  return response;
}

class TCurlBackend final : public detail::THttpBackend {
public:
  std::unique_ptr<detail::THttpTransport> NewTransport() const override { return std::make_unique<TCurlTransport>(); }
};

}  // namespace

}  // namespace net

// The C name can be looked up without C++ mangling. The cast to the base comes before the
// conversion to void*, so a receiver casting back to THttpBackend gets the right address. The
// object belongs to this library.
extern "C" __attribute__((visibility("default"))) void* zp_net_curl_backend() {
  static net::TCurlBackend backend;
  return static_cast<net::detail::THttpBackend*>(&backend);
}
