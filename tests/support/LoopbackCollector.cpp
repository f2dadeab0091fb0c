/*
 * Runs an HTTP listener on a background thread that handles one connection at a time: the
 * constructor binds an ephemeral loopback port and starts serve, which accepts up to the given
 * number of requests, records each one and answers it with the fixed status. Requests and Request
 * join that thread before reading requests_, so the vector is only read once serving has ended.
 * StopWaiting ends an open-ended wait by setting stopping_ and then connecting once itself.
 */
#include "tests/support/LoopbackCollector.h"

#include <ws2tcpip.h>

#include <cstdlib>

namespace orltest {

namespace {

const int kWaitSeconds = 15;

struct WinsockSession {
    WinsockSession() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~WinsockSession() { WSACleanup(); }
};

// A function-local static starts Winsock once, on first use, and cleans it up at process exit.
void ensureWinsock() { static WinsockSession session; }

SOCKET bindLoopback(int* port) {
    ensureWinsock();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back the one it chose.
    address.sin_port = 0;
    int size = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    *port = ntohs(address.sin_port);
    return s;
}

bool readable(SOCKET s) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval timeout{kWaitSeconds, 0};
    // Winsock ignores the first argument of select; a result of 1 means the one socket has data or
    // a pending connection within kWaitSeconds.
    return select(0, &set, nullptr, nullptr, &timeout) == 1;
}

// The request is complete once the headers and Content-Length bytes of body are in.
bool complete(const std::string& request) {
    const size_t end = request.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    size_t length = 0;
    const size_t header = request.find("Content-Length:");
    // 15 is the length of "Content-Length:"; with the blank line starting at index 100 and a
    // length of 5, the request is complete at 109 bytes.
    if (header != std::string::npos && header < end) length = std::strtoul(request.c_str() + header + 15, nullptr, 10);
    return request.size() >= end + 4 + length;
}

}  // namespace

LoopbackCollector::LoopbackCollector(int status, int requests, Wait wait)
    : status_(status), count_(requests), wait_(wait) {
    listener_ = bindLoopback(&port_);
    if (listener_ != INVALID_SOCKET && listen(listener_, 1) == 0) thread_ = std::thread([this] { serve(); });
}

LoopbackCollector::~LoopbackCollector() {
    // Without this wake-up, a kUntilStopped thread would keep waiting and the join inside Request
    // would never return.
    if (wait_ == Wait::kUntilStopped) StopWaiting();
    Request();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
}

std::string LoopbackCollector::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackCollector::Requests() {
    if (thread_.joinable()) thread_.join();
    return requests_;
}

std::string LoopbackCollector::Request() {
    const std::vector<std::string> all = Requests();
    return all.empty() ? std::string() : all.front();
}

void LoopbackCollector::serve() {
    for (int i = 0; i < count_ && serveOne(); ++i) {
    }
}

bool LoopbackCollector::serveOne() {
    // A program under load may take longer than the few seconds to get to its request;
    // its end (StopWaiting) is what says none will come.
    while (!readable(listener_))
        if (wait_ == Wait::kFewSeconds || stopping_) return false;
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return false;
    if (stopping_) {  // the wake-up connection of StopWaiting
        closesocket(client);
        return false;
    }
    std::string request;
    char buffer[4096];
    while (!complete(request) && readable(client)) {
        const int n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    requests_.push_back(request);
    const std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                               " Collector\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    send(client, answer.data(), static_cast<int>(answer.size()), 0);
    // Shutting down the send side before closing lets the client read the whole answer and see
    // where it ends.
    shutdown(client, SD_SEND);
    closesocket(client);
    return true;
}

void LoopbackCollector::StopWaiting() {
    if (!thread_.joinable()) return;
    // stopping_ is set before connecting, so serveOne, when it accepts this connection, knows it
    // is the wake-up and not a request.
    stopping_ = true;
    // A connection of its own wakes the serving thread from its wait.
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s != INVALID_SOCKET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<u_short>(port_));
        connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        closesocket(s);
    }
    thread_.join();
}

int LoopbackCollector::UnusedPort() {
    int port = 0;
    SOCKET s = bindLoopback(&port);
    if (s != INVALID_SOCKET) closesocket(s);
    return port;
}

}  // namespace orltest
