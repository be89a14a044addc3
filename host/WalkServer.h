// A small HTTP listener on 127.0.0.1 for walk scripts: it stands for the
// outside webhook service, records each request and answers every one with
// the service's "OK". It serves on a thread of its own while the screens
// run on the main thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zepra {

struct TWalkRequest {
    std::string Method, Target, Body;
};

class TWalkServer {
public:
    TWalkServer();  // listens on a free port of 127.0.0.1
    ~TWalkServer();
    TWalkServer(const TWalkServer&) = delete;
    TWalkServer& operator=(const TWalkServer&) = delete;

    std::string Url() const;  // "http://127.0.0.1:PORT/"
    std::vector<TWalkRequest> Requests() const;

private:
    void Serve();
    void Handle(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<TWalkRequest> requests_;
    std::thread thread_;
};

}  // namespace zepra
