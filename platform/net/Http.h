// HTTP client of the platform: one synchronous request at a time over
// libcurl, HTTPS through OpenSSL with the certificate chain and the host name
// always verified. Error statuses come back as responses; a request that gets
// no response at all (refused, time-out, TLS, bad address) throws EHttpError.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {

enum class HttpMethod { Get, Post, Put, Delete };

// Name of the method as sent on the request line ("GET", "POST" ...).
const char* HttpMethodName(HttpMethod method);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod Method = HttpMethod::Get;
  std::string Url;   // http:// or https:// address; nothing else is accepted
  std::string Body;  // sent as is with POST, PUT and DELETE (empty: no body)

  // Headers the callers set by name; an empty one is not sent.
  std::string ContentType;
  std::string ContentEncoding;
  std::string Accept;
  std::string UserAgent;
  HttpHeaders Headers;  // further headers, in order

  // Basic authentication, sent with the first request (no challenge round).
  // The transport wipes its own copies of the login and of the header built
  // from it once the request is done; the caller wipes these (WipeText).
  bool BasicAuthentication = false;
  std::string UserName;
  std::string Password;

  // Redirects are answered with their 3xx response unless this is set; then
  // up to five are followed, to http and https addresses only.
  bool FollowRedirects = false;

  // When set, the body of the answer is handed here piece by piece instead
  // of being kept in the response (a download writes it to its file). An
  // exception it raises ends the request and passes on.
  std::function<void(const char* data, std::size_t size)> BodySink;
  // The largest body accepted for this request; 0: the client's setting.
  std::size_t MaxBodySize = 0;
};

struct HttpResponse {
  int Status = 0;
  std::string Reason;   // the status line's text after the code ("Not Found")
  std::string Body;
  HttpHeaders Headers;  // of the final response, in the order received

  // Value of the first header of that name (case-insensitive); empty if none.
  std::string Header(const std::string& name) const;
  bool IsSuccess() const { return Status >= 200 && Status <= 299; }
};

struct HttpSettings {
  // Time to set up the connection, TLS handshake included.
  std::chrono::milliseconds ConnectTimeout{std::chrono::seconds(30)};
  // Time for the whole request, from the start to the last byte of the answer.
  // A request that never returns would hold the user-interface thread (and any
  // open database transaction) for ever, so there is always a limit.
  std::chrono::milliseconds TotalTimeout{std::chrono::minutes(5)};
  // Certificate authorities to trust: empty uses the system's store; a PEM
  // file here replaces it (tests trust only an authority of their own).
  std::string CaFile;
  // Cookies that the server sets are kept and sent back by this client.
  bool AllowCookies = true;
  // The largest answer body kept, in bytes: past it the request fails with
  // BodyTooLarge, so an endless or huge answer never exhausts the memory.
  std::size_t MaxBodySize = 32u * 1024 * 1024;
};

// Settings that every new client starts with; the host may change them once
// at start-up (for instance from its configuration).
HttpSettings DefaultHttpSettings();
void SetDefaultHttpSettings(const HttpSettings& settings);

enum class HttpErrorKind {
  InvalidAddress,     // not an http/https address, or malformed
  InvalidRequest,     // a header name or value that would break the request
  NameResolution,     // the host name does not resolve
  ConnectionRefused,  // nothing listens at the address
  Timeout,            // connect or total time-out
  Tls,                // handshake failed, certificate or host name not trusted
  Connection,         // connection broken or other transport failure
  BodyTooLarge,       // the answer's body is larger than the limit
};

// A request that got no HTTP response. Message says what failed and where
// (the address without any credentials). A refused connection's message
// starts "Socket Error # 10061", the form in which the module's callers
// recognise a refused connection.
class EHttpError : public rtl::Exception {
 public:
  EHttpError(HttpErrorKind kind, const std::string& message)
      : rtl::Exception(message), Kind(kind) {}
  HttpErrorKind Kind;
};

// One client keeps one connection cache and one cookie store; it is not meant
// to be shared between threads.
class HttpClient {
 public:
  HttpClient();
  explicit HttpClient(const HttpSettings& settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpSettings& Settings() { return settings_; }
  const HttpSettings& Settings() const { return settings_; }

  // Sends the request and waits for the whole answer. Any status is a
  // response; only a transport failure throws EHttpError.
  HttpResponse Send(const HttpRequest& request);

 private:
  struct Handle;
  HttpSettings settings_;
  std::unique_ptr<Handle> handle_;
};

// The address with any "user:password@" removed, for messages.
std::string AddressForMessage(const std::string& url);

// Overwrites the text and all of its room with zeros and empties it, so a
// secret (a password once its request is sent) does not stay in memory that
// is freed, and so in a core dump.
void WipeText(std::string& text);

}  // namespace net
