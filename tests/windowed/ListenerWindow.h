#pragma once
// A listener window in the test process, on a thread of its own, that receives the
// installer's end-of-installation message 3014. Its handle goes on the installer's
// command line ("/InstallListenWnd <decimal handle>"). The installer waits in SendMessage
// while onMessage runs, so onMessage sees the installer's state at that very moment.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace windowed {

class ListenerWindow {
public:
    static constexpr UINT kInstallDoneMessage = 3014;

    explicit ListenerWindow(std::function<void()> onMessage = {});
    ~ListenerWindow();
    ListenerWindow(const ListenerWindow&) = delete;
    ListenerWindow& operator=(const ListenerWindow&) = delete;

    HWND Handle() const { return window_; }
    std::wstring SwitchText() const;  // "/InstallListenWnd <handle>"
    int Count() const { return count_; }
    // wParam and lParam of the last message.
    WPARAM LastWParam() const { return wParam_; }
    LPARAM LastLParam() const { return lParam_; }
    bool WaitFor(int count, DWORD timeoutMs = 60000) const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void run(HANDLE ready);

    std::function<void()> onMessage_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<int> count_{0};
    std::atomic<WPARAM> wParam_{0};
    std::atomic<LPARAM> lParam_{0};
    std::thread thread_;
};

}  // namespace windowed
