// Inside the HTTP layer only: its transport backend (libzp_net_curl.so,
// libcurl and with it the TLS, name-service and authentication libraries),
// opened when the first client is made, so that a program that never sends
// a request maps none of them.
#pragma once

#include "platform/net/Http.h"

#include <memory>
#include <string>
#include <vector>

namespace net::detail {

// One connection cache and cookie store (a libcurl handle).
class THttpTransport {
public:
  virtual ~THttpTransport() = default;
  // The request, already checked by the client: an http(s) address, header
  // lines ("Name: value") safe to send. EHttpError when no response came.
  virtual HttpResponse Send(const HttpRequest& request, const HttpSettings& settings,
                            const std::vector<std::string>& headerLines, const std::string& address) = 0;
};

class THttpBackend {
public:
  // EHttpError when the library cannot make a handle.
  virtual std::unique_ptr<THttpTransport> NewTransport() const = 0;

protected:
  ~THttpBackend() = default;
};

// Opened once on the first call; EHttpError (Connection) naming the library
// when it cannot be, and the next call tries again.
const THttpBackend& HttpBackend();

}  // namespace net::detail
