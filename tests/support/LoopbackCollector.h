#pragma once
// An HTTP collector on 127.0.0.1 for a given number of requests: each connection must
// come within a few seconds (or, when told to wait until stopped, any time before
// StopWaiting); it reads one request and answers it with the given status.
#include <winsock2.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace orltest {

class LoopbackCollector {
public:
    enum class Wait { kFewSeconds, kUntilStopped };
    explicit LoopbackCollector(int status, int requests = 1, Wait wait = Wait::kFewSeconds);
    ~LoopbackCollector();
    LoopbackCollector(const LoopbackCollector&) = delete;
    LoopbackCollector& operator=(const LoopbackCollector&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    // Wait for the serving thread; the (first) request as received, empty when none came.
    std::string Request();
    std::vector<std::string> Requests();

    // Ends the wait for requests that will not come (the program that would have sent
    // them has ended); what was received stays.
    void StopWaiting();

    // A loopback port that nobody listens on.
    static int UnusedPort();

private:
    void serve();
    bool serveOne();

    int status_;
    int count_;
    Wait wait_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    SOCKET listener_ = INVALID_SOCKET;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace orltest
