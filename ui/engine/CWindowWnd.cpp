/*
 * Binds a native window to a C++ object and routes its messages to the virtual HandleMessage,
 * whose default passes them to oldWndProc_. Windows of classes registered here use windowProc,
 * which keeps the object in GWLP_USERDATA. Superclassed and subclassed windows use controlProc,
 * which keeps it in a window property and forwards to the system class's or the replaced
 * procedure. Both procedures capture the object at WM_NCCREATE. On WM_NCDESTROY both run the
 * previous procedure, cut the link, clear hwnd_ and call OnFinalMessage last, so that hook may
 * free the object.
 */
#include "ui/engine/CWindowWnd.h"

#include <string>

#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

// Property name under which controlProc finds the object for superclassed and subclassed windows.
constexpr wchar_t kSubclassProperty[] = L"SkinUI.WindowWnd";

HINSTANCE moduleInstance() {
    HINSTANCE instance = CPaintManagerUI::GetInstance();
    // Falls back to the executable's module when the manager has no instance set.
    return instance != nullptr ? instance : ::GetModuleHandleW(nullptr);
}

}  // namespace

bool CWindowWnd::registerWindowClass() {
    WNDCLASSW wc{};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = &CWindowWnd::windowProc;
    wc.hInstance = moduleInstance();
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = GetWindowClassName();
    // A class that is already registered counts as success, so each Create after the first still
    // works.
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A system class under our name: its procedure becomes the previous one we pass to.
bool CWindowWnd::registerSuperclass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Tries system classes first (null instance), then a class registered by this module.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
        !::GetClassInfoExW(moduleInstance(), GetSuperClassName(), &wc)) {
        return false;
    }
    // The system class's procedure is kept per object, so HandleMessage forwards unhandled
    // messages to it.
    oldWndProc_ = wc.lpfnWndProc;
    wc.lpfnWndProc = &CWindowWnd::controlProc;
    wc.hInstance = moduleInstance();
    wc.lpszClassName = GetWindowClassName();
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, const RECT& rc, HMENU menu) {
    return Create(parent, name, style, exStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, menu);
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* name, DWORD style, DWORD exStyle, int x, int y, int cx, int cy,
                        HMENU menu) {
    const wchar_t* super = GetSuperClassName();
    // A non-empty superclass name chooses the superclass path, whose windows run controlProc.
    const bool ok = (super != nullptr && *super != 0) ? registerSuperclass() : registerWindowClass();
    if (!ok) return nullptr;
    // Passing this as creation data lets the procedure set hwnd_ at WM_NCCREATE, so WM_CREATE
    // handlers already see it; on failure hwnd_ becomes null.
    hwnd_ = ::CreateWindowExW(exStyle, GetWindowClassName(), name, style, x, y, cx, cy, parent, menu,
                              moduleInstance(), this);
    return hwnd_;
}

HWND CWindowWnd::Subclass(HWND hwnd) {
    if (hwnd == nullptr || !::IsWindow(hwnd)) return nullptr;
    ::SetPropW(hwnd, kSubclassProperty, this);
    oldWndProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindowWnd::controlProc)));
    // SetWindowLongPtrW returns the previous procedure; null is taken as failure, and the property
    // and defaults are restored.
    if (oldWndProc_ == nullptr) {
        ::RemovePropW(hwnd, kSubclassProperty);
        oldWndProc_ = ::DefWindowProcW;
        return nullptr;
    }
    subclassed_ = true;
    hwnd_ = hwnd;
    return hwnd_;
}

void CWindowWnd::Unsubclass() {
    if (!subclassed_ || hwnd_ == nullptr) return;
    // A destroyed window has nothing to restore, but the object is reset either way.
    if (::IsWindow(hwnd_)) {
        ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldWndProc_));
        ::RemovePropW(hwnd_, kSubclassProperty);
    }
    oldWndProc_ = ::DefWindowProcW;
    subclassed_ = false;
    hwnd_ = nullptr;
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
    if (hwnd_ == nullptr) return;
    ::ShowWindow(hwnd_, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

void CWindowWnd::Close(UINT result) {
    // Posted, so Close returns before the window handles WM_CLOSE.
    if (hwnd_ != nullptr) ::PostMessageW(hwnd_, WM_CLOSE, result, 0);
}

// Over a usable owner, else over the nearest monitor's work area; kept inside that area.
void CWindowWnd::CenterWindow() {
    if (hwnd_ == nullptr) return;
    RECT rc{};
    ::GetWindowRect(hwnd_, &rc);
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &info);
    const RECT work = info.rcWork;
    RECT center = work;
    HWND owner = ::GetWindow(hwnd_, GW_OWNER);
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        RECT o{};
        ::GetWindowRect(owner, &o);
        // An owner under 10 pixels in either dimension is ignored and the work area is used
        // instead.
        if (o.right - o.left >= 10 && o.bottom - o.top >= 10) center = o;
    }
    // Work area 0..1920 and width 800 gives x = 960 - 400 = 560.
    int x = (center.left + center.right) / 2 - width / 2;
    int y = (center.top + center.bottom) / 2 - height / 2;
    // The right edge is clamped first and the left edge last, so a window wider than the area sits
    // at its left: width 2000 in 0..1920 gives -80, then 0.
    if (x + width > work.right) x = work.right - width;
    if (x < work.left) x = work.left;
    if (y + height > work.bottom) y = work.bottom - height;
    if (y < work.top) y = work.top;
    ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT resourceId) {
    if (hwnd_ == nullptr) return;
    int size = ::GetSystemMetrics(SM_CXICON);
    // Rounds up to a multiple of 16: 32 stays 32, 40 becomes 48.
    size = (size + 15) / 16 * 16;
    auto icon = static_cast<HICON>(
        ::LoadImageW(moduleInstance(), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (icon == nullptr) return;
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

LRESULT CWindowWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(hwnd_, message, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(hwnd_, message, wParam, lParam);
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    RECT rc{};
    if (hwnd_ == nullptr || !::GetClientRect(hwnd_, &rc)) return;
    // -1 keeps the current client dimension; GetClientRect starts at 0,0, so right and bottom are
    // the width and height.
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    ::AdjustWindowRectEx(&rc, static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(hwnd_, GWL_EXSTYLE)));
    ::SetWindowPos(hwnd_, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProcW(oldWndProc_, hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK CWindowWnd::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    // Before WM_NCCREATE the user data is still empty, so earlier messages such as
    // WM_GETMINMAXINFO go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<CWindowWnd*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (message == WM_NCDESTROY && self != nullptr) {
            // The previous procedure runs, the link is cut, then the object may go away.
            const LRESULT result = ::CallWindowProcW(self->oldWndProc_, hwnd, message, wParam, lParam);
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            self->hwnd_ = nullptr;
            // Called last, after every use of self, so OnFinalMessage may delete the object.
            self->OnFinalMessage(hwnd);
            return result;
        }
    }
    if (self != nullptr) return self->HandleMessage(message, wParam, lParam);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Subclassed and superclassed windows keep the object in a window property.
LRESULT CALLBACK CWindowWnd::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWindowWnd* self = nullptr;
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = static_cast<CWindowWnd*>(create->lpCreateParams);
        // Creation data can be null when code outside this class creates a window of the
        // superclass; such a window gets no property and uses the default procedure.
        if (self != nullptr) {
            ::SetPropW(hwnd, kSubclassProperty, self);
            self->hwnd_ = hwnd;
        }
    } else {
        self = static_cast<CWindowWnd*>(::GetPropW(hwnd, kSubclassProperty));
        if (message == WM_NCDESTROY && self != nullptr) {
            const LRESULT result = ::CallWindowProcW(self->oldWndProc_, hwnd, message, wParam, lParam);
            // Only a subclassed window gets its earlier procedure back; a superclassed one simply
            // loses the property.
            if (self->subclassed_) self->Unsubclass();
            ::RemovePropW(hwnd, kSubclassProperty);
            self->hwnd_ = nullptr;
            self->OnFinalMessage(hwnd);
            return result;
        }
    }
    if (self != nullptr) return self->HandleMessage(message, wParam, lParam);
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace SkinUI
