// A small HTTP/HTTPS server on 127.0.0.1 for the net tests: it records each
// request and answers with the reply set by the test, or stays silent to
// exercise time-outs. TestAuthority makes a certificate authority and a
// server certificate for "localhost" at run time with OpenSSL.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A throw-away certificate authority and one server certificate signed by it
// for the name "localhost" (no IP address), written as PEM into a folder.
class TestAuthority {
 public:
  explicit TestAuthority(const std::string& folder);
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  const std::string& CaFile() const { return caFile_; }  // trust anchor for clients
  const std::string& CertFile() const { return certFile_; }
  const std::string& KeyFile() const { return keyFile_; }

 private:
  std::string caFile_, certFile_, keyFile_;
};

struct ReceivedRequest {
  std::string Method, Target, Version;
  HeaderList Headers;
  std::string Body;
  std::string Header(const std::string& name) const;  // case-insensitive; empty if none
};

struct ServerReply {
  int Status = 200;
  std::string Reason = "OK";
  std::string Body;
  HeaderList Headers;
};

class LoopbackServer {
 public:
  // Plain HTTP without an authority, HTTPS with its server certificate.
  explicit LoopbackServer(const TestAuthority* tls = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  // "http://localhost:PORT" or "https://localhost:PORT", followed by path.
  std::string Url(const std::string& path = "/") const;

  // Every request gets this reply; a reply whose target matches a routed one
  // gets that instead.
  void Reply(ServerReply reply);
  void Route(const std::string& target, ServerReply reply);
  // Reads requests but never answers them, holding the connection open.
  void Silent(bool silent) { silent_ = silent; }
  // Hangs up as soon as a connection is set up (after the TLS handshake).
  void HangUp(bool hangUp) { hangUp_ = hangUp; }
  // Sends the reply's body as chunks without end, until the client hangs up.
  void Endless(bool endless) { endless_ = endless; }

  std::vector<ReceivedRequest> Requests() const;

 private:
  struct Tls;
  void Serve();
  void HandleConnection(int fd);

  std::unique_ptr<Tls> tls_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<bool> hangUp_{false};
  std::atomic<bool> endless_{false};
  mutable std::mutex mutex_;
  ServerReply reply_;
  std::vector<std::pair<std::string, ServerReply>> routes_;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

// A local port on which nothing listens (bound once, then closed).
int ClosedPort();

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the scope.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
