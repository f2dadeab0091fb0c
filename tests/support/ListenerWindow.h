#pragma once
// A message-only window that stands in for the program listening to an installation:
// it counts the completion message 3014 and calls back while the installer waits in
// SendMessage, so a test can look at the installer's state at that moment.
#include <windows.h>

#include <functional>

namespace orltest {

class ListenerWindow {
public:
    explicit ListenerWindow(std::function<void()> onDone = {});
    ~ListenerWindow();
    ListenerWindow(const ListenerWindow&) = delete;
    ListenerWindow& operator=(const ListenerWindow&) = delete;

    HWND Handle() const { return window_; }
    // The window as "/InstallListenWnd <n>" wants it.
    unsigned long Number() const { return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window_)); }
    int Received() const { return received_; }

private:
    static LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
    std::function<void()> onDone_;
    int received_ = 0;
    HWND window_;
};

}  // namespace orltest
