/*
 * Creates a hidden listener window on its own thread and counts the messages that arrive. The
 * constructor waits up to 10 s for run to create the window and publish its handle. windowProc
 * finds the object through GWLP_USERDATA, stores wParam and lParam, calls onMessage and only then
 * increments count_, so WaitFor returns after onMessage has finished. The destructor posts
 * WM_CLOSE, whose default handling destroys the window; WM_DESTROY posts quit, the loop ends, and
 * the thread is joined.
 */
#include "tests/windowed/ListenerWindow.h"

#include "utility/base/UniqueResource.h"

namespace windowed {

namespace {
const wchar_t kClass[] = L"OrlTestInstallListener";
}

ListenerWindow::ListenerWindow(std::function<void()> onMessage) : onMessage_(std::move(onMessage)) {
    orl::UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread_ = std::thread([this, event = ready.get()] { run(event); });
    ::WaitForSingleObject(ready.get(), 10000);
}

ListenerWindow::~ListenerWindow() {
    if (window_) ::PostMessageW(window_, WM_CLOSE, 0, 0);
    if (thread_.joinable()) thread_.join();
}

std::wstring ListenerWindow::SwitchText() const {
    // The handle is written as an unsigned decimal number.
    return L"/InstallListenWnd " + std::to_wstring(reinterpret_cast<ULONG_PTR>(window_.load()));
}

bool ListenerWindow::WaitFor(int count, DWORD timeoutMs) const {
    const DWORD start = ::GetTickCount();
    while (count_ < count) {
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(20);
    }
    return true;
}

LRESULT CALLBACK ListenerWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ListenerWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // self is null for messages that arrive during CreateWindowExW, before the pointer is stored;
    // those messages go to DefWindowProcW.
    if (message == kInstallDoneMessage && self) {
        self->wParam_ = wParam;
        self->lParam_ = lParam;
        if (self->onMessage_) self->onMessage_();
        ++self->count_;
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void ListenerWindow::run(HANDLE ready) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClass;
    ::RegisterClassW(&windowClass);
    // A hidden top-level window: message-only windows cannot be found by handle from
    // every process under all systems, ordinary ones can.
    HWND window = ::CreateWindowExW(0, kClass, L"listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                    windowClass.hInstance, nullptr);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
    ::SetEvent(ready);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Cleared after the loop ends, so Handle and SwitchText stop reporting the destroyed window.
    window_ = nullptr;
}

}  // namespace windowed
