// Loopback test server and certificate authority for the net tests. One
// connection at a time, one request per connection ("Connection: close"),
// blocking sockets with short read time-outs so a stuck peer cannot hang it.
#include "tests/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <stdexcept>

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    char detail[256] = {};
    ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
    throw std::runtime_error(std::string(what) + ": " + detail);
  }
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* NewCertificate(EVP_PKEY* key, const char* commonName, long serial) {
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Zepra tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* file = std::fopen(path.c_str(), "w");
  Check(file != nullptr, "open PEM file");
  bool ok = cert ? PEM_write_X509(file, cert) == 1 : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(file);
  Check(ok, "write PEM file");
}

bool WaitReadable(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, milliseconds) > 0;
}

}  // namespace

TestAuthority::TestAuthority(const std::string& folder)
    : caFile_(folder + "/ca.pem"), certFile_(folder + "/server.pem"), keyFile_(folder + "/server-key.pem") {
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  Check(caKey && serverKey, "key generation");

  X509* ca = NewCertificate(caKey, "Zepra Test Authority", 1);
  X509_set_issuer_name(ca, X509_get_subject_name(ca));
  AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca, ca, NID_subject_key_identifier, "hash");
  Check(X509_sign(ca, caKey, EVP_sha256()) > 0, "sign authority");

  X509* server = NewCertificate(serverKey, "localhost", 2);
  X509_set_issuer_name(server, X509_get_subject_name(ca));
  AddExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(server, ca, NID_key_usage, "critical,digitalSignature");
  AddExtension(server, ca, NID_ext_key_usage, "serverAuth");
  AddExtension(server, ca, NID_subject_alt_name, "DNS:localhost");
  AddExtension(server, ca, NID_authority_key_identifier, "keyid");
  Check(X509_sign(server, caKey, EVP_sha256()) > 0, "sign server certificate");

  WritePem(caFile_, ca, nullptr);
  WritePem(certFile_, server, nullptr);
  WritePem(keyFile_, nullptr, serverKey);
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(caKey);
}

TestAuthority::~TestAuthority() = default;

std::string ReceivedRequest::Header(const std::string& name) const {
  for (const auto& [key, value] : Headers)
    if (Lower(key) == Lower(name)) return value;
  return {};
}

struct LoopbackServer::Tls {
  SSL_CTX* Context = nullptr;
  ~Tls() { SSL_CTX_free(Context); }
};

LoopbackServer::LoopbackServer(const TestAuthority* tls) {
  if (tls) {
    tls_ = std::make_unique<Tls>();
    tls_->Context = SSL_CTX_new(TLS_server_method());
    Check(tls_->Context != nullptr, "server TLS context");
    Check(SSL_CTX_use_certificate_file(tls_->Context, tls->CertFile().c_str(), SSL_FILETYPE_PEM) == 1, "server certificate");
    Check(SSL_CTX_use_PrivateKey_file(tls_->Context, tls->KeyFile().c_str(), SSL_FILETYPE_PEM) == 1, "server key");
  }
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listenFd_, 8) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("loopback server: cannot listen");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://localhost:" + std::to_string(port_) + path;
}

void LoopbackServer::Reply(ServerReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  reply_ = std::move(reply);
}

void LoopbackServer::Route(const std::string& target, ServerReply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_.emplace_back(target, std::move(reply));
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackServer::Serve() {
  // A client that hangs up makes TLS writes raise SIGPIPE in this thread;
  // blocked here only, so the client side stays tested without such help.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  while (!stop_) {
    if (!WaitReadable(listenFd_, 20)) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    HandleConnection(fd);
    ::close(fd);
  }
}

void LoopbackServer::HandleConnection(int fd) {
  SSL* ssl = nullptr;
  if (tls_) {
    ssl = SSL_new(tls_->Context);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {  // the client refused our certificate, say
      SSL_free(ssl);
      ERR_clear_error();
      return;
    }
  }
  if (hangUp_) {
    SSL_free(ssl);  // no close_notify: the socket just closes
    return;
  }
  auto receive = [&](char* buffer, int size) -> int {
    return ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(::recv(fd, buffer, size, 0));
  };
  auto sendAll = [&](const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      int n = ssl ? SSL_write(ssl, data.data() + done, static_cast<int>(data.size() - done))
                  : static_cast<int>(::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL));
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  };

  std::string input;
  char buffer[4096];
  size_t headEnd;
  while ((headEnd = input.find("\r\n\r\n")) == std::string::npos) {
    int n = receive(buffer, sizeof buffer);
    if (n <= 0) break;
    input.append(buffer, static_cast<size_t>(n));
  }
  if (headEnd != std::string::npos) {
    ReceivedRequest request;
    std::string head = input.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    size_t first = requestLine.find(' '), second = requestLine.rfind(' ');
    request.Method = requestLine.substr(0, first);
    request.Target = requestLine.substr(first + 1, second - first - 1);
    request.Version = requestLine.substr(second + 1);
    while (lineEnd != std::string::npos) {
      size_t next = head.find("\r\n", lineEnd + 2);
      std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
      if (size_t colon = line.find(':'); colon != std::string::npos) {
        size_t valueStart = line.find_first_not_of(' ', colon + 1);
        request.Headers.emplace_back(line.substr(0, colon), valueStart == std::string::npos ? "" : line.substr(valueStart));
      }
      lineEnd = next;
    }
    request.Body = input.substr(headEnd + 4);
    size_t length = 0;
    if (std::string text = request.Header("Content-Length"); !text.empty()) length = std::stoul(text);
    while (request.Body.size() < length) {
      int n = receive(buffer, sizeof buffer);
      if (n <= 0) break;
      request.Body.append(buffer, static_cast<size_t>(n));
    }

    ServerReply reply;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(request);
      reply = reply_;
      for (const auto& [target, routed] : routes_)
        if (target == request.Target) reply = routed;
    }
    if (silent_) {
      // Hold the connection until the client gives up or the test ends.
      while (!stop_) {
        if (WaitReadable(fd, 20) && receive(buffer, sizeof buffer) <= 0) break;
      }
    } else if (endless_) {
      // The body as one chunk, again and again, until the client hangs up.
      std::string out = "HTTP/1.1 " + std::to_string(reply.Status) + " " + reply.Reason + "\r\n";
      out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", reply.Body.size());
      const std::string chunk = size + reply.Body + "\r\n";
      for (bool sent = sendAll(out); sent && !stop_;) sent = sendAll(chunk);
    } else {
      std::string out = "HTTP/1.1 " + std::to_string(reply.Status) + " " + reply.Reason + "\r\n";
      for (const auto& [name, value] : reply.Headers) out += name + ": " + value + "\r\n";
      out += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\nConnection: close\r\n\r\n" + reply.Body;
      sendAll(out);
    }
  }
  if (ssl) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  ERR_clear_error();
}

int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zepra-net-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;  // a leftover folder in /tmp is not worth failing a test
  std::filesystem::remove_all(path_, ignored);
}
