#pragma once
// The test listener window (tests/support/ListenerWindow) on a thread of its own that
// pumps its messages, so the installer's SendMessage of 3014 is answered while the test
// thread polls the screen or clicks. onDone runs on that thread while the installer waits
// in SendMessage; Count() counts the messages whose onDone has returned.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace windowed {

class ListenerThread {
public:
    explicit ListenerThread(std::function<void()> onDone = {});
    ~ListenerThread();
    ListenerThread(const ListenerThread&) = delete;
    ListenerThread& operator=(const ListenerThread&) = delete;

    std::wstring SwitchText() const;  // "/InstallListenWnd <handle>"
    int Count() const { return done_; }
    bool WaitFor(int count, DWORD timeoutMs = 60000) const;

private:
    std::function<void()> onDone_;
    std::atomic<int> done_{0};
    std::atomic<unsigned long> number_{0};
    std::atomic<DWORD> threadId_{0};
    std::thread thread_;
};

}  // namespace windowed
