/*
 * Runs the listener window on a thread of its own with a message loop. The constructor waits up to
 * 10 s for that thread to publish the window's number and its thread id. onDone runs before done_
 * is incremented, so WaitFor returns only after onDone has finished. The destructor posts WM_QUIT
 * to that thread id to end the loop, then joins the thread.
 */
#include "tests/windowed/ListenerThread.h"

#include "tests/support/ListenerWindow.h"
#include "utility/common/UniqueResource.h"

namespace windowed {

ListenerThread::ListenerThread(std::function<void()> onDone) : onDone_(std::move(onDone)) {
    orl::UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread_ = std::thread([this, event = ready.get()] {
        orltest::ListenerWindow listener([this] {
            if (onDone_) onDone_();
            ++done_;
        });
        number_ = listener.Number();
        threadId_ = ::GetCurrentThreadId();
        ::SetEvent(event);
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
    });
    ::WaitForSingleObject(ready.get(), 10000);
}

ListenerThread::~ListenerThread() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    if (thread_.joinable()) thread_.join();
}

std::wstring ListenerThread::SwitchText() const { return L"/InstallListenWnd " + std::to_wstring(number_.load()); }

bool ListenerThread::WaitFor(int count, DWORD timeoutMs) const {
    const DWORD start = ::GetTickCount();
    while (done_ < count) {
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(20);
    }
    return true;
}

}  // namespace windowed
