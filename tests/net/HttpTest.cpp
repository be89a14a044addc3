// HTTP client against the loopback server: methods with bodies, request
// headers and Basic authentication as the server receives them, status and
// body of the answer, and the transport failures (TLS name and chain,
// refused connection, time-out, bad addresses).
#include "platform/net/Http.h"

#include "tests/net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace net;
using namespace std::chrono_literals;

namespace {

class HttpTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new ScratchFolder;
    authority_ = new TestAuthority(folder_->Path());
  }
  static void TearDownTestSuite() {
    delete authority_;
    delete folder_;
  }

  // A client that trusts the test authority only, with short time-outs.
  static HttpSettings TestSettings() {
    HttpSettings settings;
    settings.CaFile = authority_->CaFile();
    settings.ConnectTimeout = 2s;
    settings.TotalTimeout = 5s;
    return settings;
  }

  static HttpErrorKind FailureKind(HttpClient& client, const HttpRequest& request) {
    try {
      client.Send(request);
    } catch (const EHttpError& e) {
      return e.Kind;
    }
    ADD_FAILURE() << "request to " << request.Url << " did not fail";
    return HttpErrorKind::Connection;
  }

  static ScratchFolder* folder_;
  static TestAuthority* authority_;
};

ScratchFolder* HttpTest::folder_ = nullptr;
TestAuthority* HttpTest::authority_ = nullptr;

TEST_F(HttpTest, MethodsSendBodyHeadersAndBasicAuthentication) {
  struct Case {
    HttpMethod Method;
    const char* Name;
  };
  for (Case c : {Case{HttpMethod::Post, "POST"}, Case{HttpMethod::Put, "PUT"}, Case{HttpMethod::Delete, "DELETE"}}) {
    SCOPED_TRACE(c.Name);
    LoopbackServer server(authority_);
    server.Reply({201, "Created", "{\"status\":\"OK\",\"message\":\"ação\"}", {{"X-Answer", "yes"}}});
    HttpClient client(TestSettings());
    HttpRequest request;
    request.Method = c.Method;
    request.Url = server.Url("/api/produtos");
    request.Body = "{\"documento\":\"Produtos\",\"nome\":\"Lingüiça\"}";
    request.ContentType = "application/json";
    request.ContentEncoding = "UTF-8";
    request.Accept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    request.UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    request.Headers = {{"X-Trace", "42"}};
    request.BasicAuthentication = true;
    request.UserName = "integra";
    request.Password = "s3cr:et";

    HttpResponse response = client.Send(request);

    EXPECT_EQ(response.Status, 201);
    EXPECT_EQ(response.Reason, "Created");
    EXPECT_EQ(response.Body, "{\"status\":\"OK\",\"message\":\"ação\"}");
    EXPECT_EQ(response.Header("x-answer"), "yes");
    auto received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    const ReceivedRequest& r = received[0];
    EXPECT_EQ(r.Method, c.Name);
    EXPECT_EQ(r.Target, "/api/produtos");
    EXPECT_EQ(r.Version, "HTTP/1.1");
    EXPECT_EQ(r.Body, request.Body);
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("Content-Encoding"), "UTF-8");
    EXPECT_EQ(r.Header("Accept"), request.Accept);
    EXPECT_EQ(r.Header("User-Agent"), request.UserAgent);
    EXPECT_EQ(r.Header("X-Trace"), "42");
    EXPECT_EQ(r.Header("Expect"), "");
    // base64 of "integra:s3cr:et", on the first request without a challenge
    EXPECT_EQ(r.Header("Authorization"), "Basic aW50ZWdyYTpzM2NyOmV0");
  }
}

TEST_F(HttpTest, ErrorStatusesAndRedirectsAreAnswersNotFailures) {
  LoopbackServer server(authority_);
  server.Route("/missing", {404, "Not Found", "{\"status\":\"Erro\",\"message\":\"não achei\"}", {}});
  server.Route("/broken", {500, "Internal Server Error", "", {}});
  server.Route("/moved", {302, "Found", "", {{"Location", "/elsewhere"}}});
  HttpClient client(TestSettings());
  struct Case {
    const char* Target;
    int Status;
    const char* Body;
  };
  for (Case c : {Case{"/missing", 404, "{\"status\":\"Erro\",\"message\":\"não achei\"}"}, Case{"/broken", 500, ""},
                 Case{"/moved", 302, ""}}) {
    SCOPED_TRACE(c.Target);
    HttpRequest request;
    request.Method = HttpMethod::Post;
    request.Url = server.Url(c.Target);
    request.Body = "{}";
    HttpResponse response = client.Send(request);
    EXPECT_EQ(response.Status, c.Status);
    EXPECT_EQ(response.Body, c.Body);
    EXPECT_FALSE(response.IsSuccess());
  }
  // The redirect was reported, not followed.
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(HttpTest, EmptyContentTypeSendsNoneAndGetSendsNoBody) {
  LoopbackServer server(authority_);
  HttpClient client(TestSettings());
  HttpRequest post;
  post.Method = HttpMethod::Post;
  post.Url = server.Url("/");
  post.Body = "a=1";
  client.Send(post);
  HttpRequest get;
  get.Url = server.Url("/doc");
  client.Send(get);
  auto received = server.Requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].Header("Content-Type"), "");
  EXPECT_EQ(received[1].Method, "GET");
  EXPECT_EQ(received[1].Body, "");
  EXPECT_EQ(received[1].Header("Authorization"), "");
}

TEST_F(HttpTest, ClientSendsBackCookiesItWasGiven) {
  LoopbackServer server;
  server.Route("/login", {200, "OK", "", {{"Set-Cookie", "session=abc; Path=/"}}});
  HttpClient client(TestSettings());
  HttpRequest request;
  request.Url = server.Url("/login");
  client.Send(request);
  request.Url = server.Url("/next");
  client.Send(request);
  EXPECT_EQ(server.Requests().at(1).Header("Cookie"), "session=abc");
}

TEST_F(HttpTest, TlsRequiresTrustedChainAndMatchingHostName) {
  LoopbackServer server(authority_);
  HttpRequest request;
  request.Method = HttpMethod::Post;
  request.Body = "{}";

  // The certificate names "localhost", not the address.
  HttpClient trusting(TestSettings());
  request.Url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/";
  EXPECT_EQ(FailureKind(trusting, request), HttpErrorKind::Tls);

  // The system's store does not know the test authority.
  HttpSettings systemStore = TestSettings();
  systemStore.CaFile.clear();
  HttpClient untrusting(systemStore);
  request.Url = server.Url("/");
  EXPECT_EQ(FailureKind(untrusting, request), HttpErrorKind::Tls);

  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(trusting.Send(request).Status, 200);  // and the right name passes
}

TEST_F(HttpTest, RefusedConnectionNamesTheSocketErrorWithoutCredentials) {
  HttpClient client(TestSettings());
  HttpRequest request;
  request.Method = HttpMethod::Post;
  request.Url = "http://integra:s3cret@127.0.0.1:" + std::to_string(ClosedPort()) + "/produtos";
  try {
    client.Send(request);
    FAIL() << "no failure";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Kind, HttpErrorKind::ConnectionRefused);
    EXPECT_EQ(e.Message.substr(15, 5), "10061");
    EXPECT_NE(e.Message.find("127.0.0.1"), std::string::npos);
    EXPECT_EQ(e.Message.find("s3cret"), std::string::npos);
  }
}

TEST_F(HttpTest, ServerThatNeverAnswersTimesOut) {
  LoopbackServer server(authority_);
  server.Silent(true);
  HttpSettings settings = TestSettings();
  settings.TotalTimeout = 300ms;
  HttpClient client(settings);
  HttpRequest request;
  request.Method = HttpMethod::Post;
  request.Url = server.Url("/");
  request.Body = "{}";
  EXPECT_EQ(FailureKind(client, request), HttpErrorKind::Timeout);
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpTest, ServerHangingUpMidRequestIsAFailure) {
  // The rest of the body goes to a closed connection: an error, and no
  // SIGPIPE that would end the process.
  LoopbackServer server(authority_);
  server.HangUp(true);
  HttpClient client(TestSettings());
  HttpRequest request;
  request.Method = HttpMethod::Post;
  request.Url = server.Url("/");
  request.Body.assign(8 << 20, 'x');
  EXPECT_EQ(FailureKind(client, request), HttpErrorKind::Connection);
}

TEST_F(HttpTest, BadAddressesAndHeadersAreRefusedBeforeSending) {
  LoopbackServer server;
  HttpClient client(TestSettings());
  struct Case {
    std::string Url;
    HttpHeaders Headers;
    HttpErrorKind Kind;
  };
  const std::string good = server.Url("/");
  for (const Case& c : {Case{"ftp://localhost/a.pdf", {}, HttpErrorKind::InvalidAddress},
                        Case{"file:///etc/passwd", {}, HttpErrorKind::InvalidAddress},
                        Case{"localhost/produtos", {}, HttpErrorKind::InvalidAddress},
                        Case{good, {{"X-Bad", "a\r\nX-Injected: 1"}}, HttpErrorKind::InvalidRequest},
                        Case{good, {{"X:Bad", "1"}}, HttpErrorKind::InvalidRequest}}) {
    SCOPED_TRACE(c.Url);
    HttpRequest request;
    request.Url = c.Url;
    request.Headers = c.Headers;
    EXPECT_EQ(FailureKind(client, request), c.Kind);
  }
  EXPECT_TRUE(server.Requests().empty());
}

// An answer past the body limit fails, whether it announces its length or
// streams chunks without end; one within the limit is whole.
TEST_F(HttpTest, BodiesPastTheLimitFailInsteadOfFillingTheMemory) {
  HttpSettings settings = TestSettings();
  settings.MaxBodySize = 64 * 1024;
  HttpClient client(settings);
  HttpRequest request;

  LoopbackServer announced;
  announced.Reply({200, "OK", std::string(settings.MaxBodySize + 1, 'x'), {}});
  request.Url = announced.Url("/grande");
  try {
    client.Send(request);
    ADD_FAILURE() << "a body past the limit was taken";
  } catch (const EHttpError& e) {
    EXPECT_EQ(e.Kind, HttpErrorKind::BodyTooLarge);
    EXPECT_NE(e.Message.find("65536 bytes"), std::string::npos) << e.Message;
  }

  LoopbackServer endless;
  endless.Endless(true);
  endless.Reply({200, "OK", std::string(4096, 'y'), {}});
  request.Url = endless.Url("/sem-fim");
  EXPECT_EQ(FailureKind(client, request), HttpErrorKind::BodyTooLarge);
  // A request may take a larger limit of its own, and a sink gets the pieces.
  std::size_t received = 0;
  request.MaxBodySize = 256 * 1024;
  request.BodySink = [&](const char*, std::size_t size) { received += size; };
  EXPECT_EQ(FailureKind(client, request), HttpErrorKind::BodyTooLarge);
  EXPECT_GT(received, settings.MaxBodySize);
  EXPECT_LE(received, request.MaxBodySize);

  LoopbackServer fits;
  fits.Reply({200, "OK", std::string(settings.MaxBodySize, 'z'), {}});
  HttpRequest small;
  small.Url = fits.Url("/cabe");
  EXPECT_EQ(client.Send(small).Body.size(), settings.MaxBodySize);
}

TEST(HttpAddress, CredentialsAreLeftOutOfMessages) {
  EXPECT_EQ(AddressForMessage("https://u:p@host:1/x@y"), "https://host:1/x@y");
  EXPECT_EQ(AddressForMessage("https://host/path"), "https://host/path");
  EXPECT_EQ(AddressForMessage("/tmp/a.pdf"), "/tmp/a.pdf");
}

}  // namespace

namespace {

// Whether the text stands anywhere in the process's writable memory (heap,
// stacks, the libraries' data): what a core dump of it would hold. The text
// searched for lies in read-only memory itself.
bool InWritableMemory(const char* text) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  const size_t size = std::strlen(text);
  while (std::getline(maps, line)) {
    unsigned long from = 0, to = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3) continue;
    if (perms[0] != 'r' || perms[1] != 'w' || line.find("[vvar") != std::string::npos) continue;
    if (memmem(reinterpret_cast<const void*>(from), to - from, text, size)) return true;
  }
  return false;
}

// After a request with Basic authentication whose caller wiped its login,
// neither the password nor the header built from it stays in memory. Run in
// a child process of its own, whose memory holds no earlier request.
TEST(HttpLogin, TheLoginAndItsHeaderDoNotStayInMemoryAfterTheRequest) {
  LoopbackServer server;
  server.Reply({200, "OK", "{}", {}});
  const std::string url = server.Url("/api/produtos");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int found = 0;
    try {
      HttpClient client;
      HttpRequest request;
      request.Method = HttpMethod::Post;
      request.Url = url;
      request.Body = "{}";
      request.BasicAuthentication = true;
      request.UserName = "integracao-webhook";
      request.Password = "s3nh4-d0-s3rv1c0";
      HttpResponse response = client.Send(request);
      WipeText(request.UserName);
      WipeText(request.Password);
      if (response.Status != 200) found |= 4;
    } catch (...) {
      found |= 8;
    }
    // base64 of "integracao-webhook:s3nh4-d0-s3rv1c0"
    if (InWritableMemory("aW50ZWdyYWNhby13ZWJob29rOnMzbmg0LWQwLXMzcnYxYzA=")) found |= 1;
    if (InWritableMemory("s3nh4-d0-s3rv1c0")) found |= 2;
    _exit(found);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 1: the header, 2: the password, 4: no answer, 8: the request failed
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Authorization"), "Basic aW50ZWdyYWNhby13ZWJob29rOnMzbmg0LWQwLXMzcnYxYzA=");
}

}  // namespace
