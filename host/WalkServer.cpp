// The walk scripts' stand-in webhook service (see WalkServer.h).
#include "host/WalkServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace zepra {

namespace {

// A stream socket may take only part of the data, so each round offers what is left: of 100 bytes
// with 60 taken, the next call offers 40. MSG_NOSIGNAL turns a client that hung up into an error
// return instead of a SIGPIPE, which would by default end the process.
bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TWalkServer::TWalkServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("webhook-server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below writes the chosen one back into
    // address, so port_ can be read only after it.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        throw std::runtime_error("webhook-server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // The thread starts last because Serve uses listener_ at once, and a throw above must leave no
    // running thread behind.
    thread_ = std::thread([this] { Serve(); });
}

TWalkServer::~TWalkServer() {
    // Stop, join, then close: Serve must have left its loop before the descriptor goes, or it
    // would poll a number that is closed or used again elsewhere.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

std::string TWalkServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::vector<TWalkRequest> TWalkServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TWalkServer::Serve() {
    while (!stop_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 100 ms timeout makes an idle loop look at stop_ again; without it the destructor's
        // join would wait for the next client.
        if (::poll(&waiting, 1, 100) <= 0) continue;
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        Handle(client);
        ::close(client);
    }
}

// One request per connection: the head, "100 Continue" when the client waits
// for it, the body by its length, then the answer.
void TWalkServer::Handle(int client) {
    std::string data;
    char buffer[4096];
    size_t headEnd;
    // The head may come in pieces, so the whole of data is searched after each read; that also
    // finds a blank line split between two reads.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0 || data.size() > (1 << 20)) return;
        data.append(buffer, static_cast<size_t>(n));
    }
    const std::string head = data.substr(0, headEnd);
    // The last read may already have brought the start of the body, which is kept here, past the
    // four bytes of the blank line.
    std::string body = data.substr(headEnd + 4);
    TWalkRequest request;
    // "POST /hook HTTP/1.1" gives sp1 = 4 and sp2 = 10, hence Method "POST" and Target "/hook".
    size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    request.Method = head.substr(0, sp1);
    request.Target = head.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t length = 0;
    bool expectContinue = false;
    // Here at is the line break before a header, so the request line is skipped. The last header
    // has no break after it, as head was cut there, and takes the rest.
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        size_t end = head.find("\r\n", at + 2);
        std::string line = head.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = Lower(line.substr(0, colon)), value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(value.begin());
        if (name == "content-length") length = std::stoul(value);
        if (name == "expect" && Lower(value) == "100-continue") expectContinue = true;
    }
    if (length > (32u << 20)) return;
    // Such a client may hold its body back until it gets this interim answer; when the body came
    // with the head there is nothing to ask for.
    if (expectContinue && body.size() < length && !SendAll(client, "HTTP/1.1 100 Continue\r\n\r\n")) return;
    while (body.size() < length) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        body.append(buffer, static_cast<size_t>(n));
    }
    request.Body = body.substr(0, length);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the answer goes out, so a client that has its "OK" already finds its
        // request in Requests().
        requests_.push_back(request);
    }
    const std::string answer = R"({"status":"OK","message":""})";
    SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
}

}  // namespace zepra
