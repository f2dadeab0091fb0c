/*
 * Registers a window class whose procedure finds its object through the window's user data, counts
 * message 3014 and calls the callback while still inside that message.
 */
#include "tests/support/ListenerWindow.h"

namespace orltest {

ListenerWindow::ListenerWindow(std::function<void()> onDone) : onDone_(std::move(onDone)) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ListenerWindow::proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrlTestListener";
    RegisterClassW(&wc);
    window_ = CreateWindowW(L"OrlTestListener", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ListenerWindow::~ListenerWindow() { DestroyWindow(window_); }

LRESULT CALLBACK ListenerWindow::proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ListenerWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    // The user data is set only after CreateWindowW returns, so messages sent during creation see
    // null and go to the default procedure.
    if (self && msg == 3014) {
        ++self->received_;
        if (self->onDone_) self->onDone_();
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace orltest
