// HTTP client: checks each request (address, header texts) and hands it to
// the transport that the client keeps, a libcurl handle in the backend
// library (curl/Transport.cpp), so connections and cookies carry over.
#include "platform/net/Http.h"

#include "platform/net/HttpBackend.h"

#include "platform/rtl/Backend.h"
#include "platform/rtl/Text.h"

#include <string.h>

#include <mutex>

namespace net {

namespace {

// Guards defaultSettings, which clients on several threads may read while the host sets it.
std::mutex settingsMutex;
HttpSettings defaultSettings;

// Compares only the first characters, in lower case; an address shorter than the scheme just fails
// to match.
bool HasScheme(const std::string& url, const char* scheme) {
  return rtl::LowerCase(url.substr(0, std::char_traits<char>::length(scheme))) == scheme;
}

// A header part with a line break (or NUL) would let its text start a header
// or a request of its own.
bool SafeHeaderText(const std::string& text) {
  // The length 3 is needed: without it the string would end at the NUL and that character would go
  // unchecked.
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

}  // namespace

const char* HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Delete: return "DELETE";
  }
  // Reached only by a value outside the enumerators.
  return "GET";
}

std::string HttpResponse::Header(const std::string& name) const {
  std::string wanted = rtl::LowerCase(name);
  for (const auto& [key, value] : Headers)
    if (rtl::LowerCase(key) == wanted) return value;
  return {};
}

// Returns a copy made under the lock, so the caller can use it without holding the mutex.
HttpSettings DefaultHttpSettings() {
  std::lock_guard<std::mutex> lock(settingsMutex);
  return defaultSettings;
}

// Clients that already exist keep the copy they took when they were made.
void SetDefaultHttpSettings(const HttpSettings& settings) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  defaultSettings = settings;
}

std::string AddressForMessage(const std::string& url) {
  size_t authority = url.find("://");
  if (authority == std::string::npos) return url;
  authority += 3;
  // The search for '@' goes backwards from the end of the authority, so one in the path or query
  // does not count: after the scheme, "u:p@host/a@b" becomes "host/a@b". Taking the last '@' also
  // covers a password that contains one.
  size_t end = url.find_first_of("/?#", authority);
  size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at == std::string::npos || at < authority) return url;
  return url.substr(0, authority) + url.substr(at + 1);
}

void WipeText(std::string& text) {
  // A plain memset could be dropped by the optimizer as a dead store. The capacity is used because
  // room past the current length may still hold an older, longer text.
  explicit_bzero(text.data(), text.capacity());
  text.clear();
}

namespace detail {

const THttpBackend& HttpBackend() {
  // The language runs this initializer once, with other threads waiting for it. If it throws, the
  // static stays unset, which is what lets a later call try again.
  static const THttpBackend* const backend = [] {
    std::string error;
    void* table = rtl::OpenBackend(reinterpret_cast<const void*>(&HttpMethodName), "libzp_net_curl.so",
                                   "zp_net_curl_backend", error);
    if (table == nullptr) throw EHttpError(HttpErrorKind::Connection, error);
    return static_cast<const THttpBackend*>(table);
  }();
  return *backend;
}

}  // namespace detail

struct HttpClient::Handle {
  std::unique_ptr<detail::THttpTransport> Transport;
};

HttpClient::HttpClient() : HttpClient(DefaultHttpSettings()) {}

HttpClient::HttpClient(const HttpSettings& settings) : settings_(settings), handle_(std::make_unique<Handle>()) {
  // The first client made opens the backend here, so constructing a client can throw EHttpError.
  handle_->Transport = detail::HttpBackend().NewTransport();
}

// Defined here, where Handle is complete, because unique_ptr needs the full type to delete it.
HttpClient::~HttpClient() = default;

HttpResponse HttpClient::Send(const HttpRequest& request) {
  // Errors must quote this text and not request.Url, which may carry a login.
  const std::string address = AddressForMessage(request.Url);
  if (!HasScheme(request.Url, "http://") && !HasScheme(request.Url, "https://"))
    throw EHttpError(HttpErrorKind::InvalidAddress, "Invalid HTTP address (http or https expected): " + address);

  std::vector<std::string> headers;
  auto header = [&](const std::string& name, const std::string& value) {
    // A colon in the name would move the point where name and value split. The check comes before
    // the test for an empty value, so a bad name is refused even when nothing would be sent.
    if (!SafeHeaderText(name) || !SafeHeaderText(value) || name.find(':') != std::string::npos || name.empty())
      throw EHttpError(HttpErrorKind::InvalidRequest, "Invalid HTTP header \"" + name + "\" for " + address);
    if (!value.empty()) headers.push_back(name + ": " + value);
  };
  header("Content-Type", request.ContentType);
  header("Content-Encoding", request.ContentEncoding);
  header("Accept", request.Accept);
  for (const auto& [name, value] : request.Headers) header(name, value);
  if (request.ContentType.empty() && request.Method != HttpMethod::Get)
    headers.push_back("Content-Type:");  // no form-encoded type made up by libcurl
  headers.push_back("Expect:");          // send the body at once, no 100-continue round
  // The user agent is not among the header lines but reaches the transport inside the request, so
  // it needs its own check.
  if (!SafeHeaderText(request.UserAgent))
    throw EHttpError(HttpErrorKind::InvalidRequest, "Invalid HTTP user agent for " + address);
  // settings_ is passed with each call, so a change made through Settings() applies from the next
  // request.
  return handle_->Transport->Send(request, settings_, headers, address);
}

}  // namespace net
