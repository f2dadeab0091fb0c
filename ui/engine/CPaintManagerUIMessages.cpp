// Native window messages turned into control events, the process message loop and the
// pre-translation that gives Tab and Alt+key their meaning.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cwctype>

#include "ui/control/CControlUI.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

// Messages a child window sends its parent come back to the child with this added.
constexpr UINT kReflectOffset = 0x2000;

bool isMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSEHOVER ||
           message == WM_MOUSELEAVE;
}

// Runs a filter list; copies it because a filter may remove itself.
bool runFilters(const std::vector<IMessageFilterUI*>& filters, UINT message, WPARAM wParam, LPARAM lParam,
                LRESULT& result) {
    const std::vector<IMessageFilterUI*> copy = filters;
    for (IMessageFilterUI* filter : copy) {
        bool handled = false;
        const LRESULT r = filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) {
            result = r;
            return true;
        }
    }
    return false;
}

bool addFilter(std::vector<IMessageFilterUI*>& list, IMessageFilterUI* filter) {
    if (filter == nullptr || std::find(list.begin(), list.end(), filter) != list.end()) return false;
    list.push_back(filter);
    return true;
}

bool removeFilter(std::vector<IMessageFilterUI*>& list, IMessageFilterUI* filter) {
    auto it = std::find(list.begin(), list.end(), filter);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

struct ShortcutSearch {
    wchar_t key;
    static CControlUI* proc(CControlUI* control, void* data) {
        const wchar_t key = static_cast<ShortcutSearch*>(data)->key;
        const wchar_t own = control->GetShortcut();
        return own != 0 && std::towupper(own) == std::towupper(key) ? control : nullptr;
    }
};

}  // namespace

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) { return addFilter(preFilters_, filter); }
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) { return removeFilter(preFilters_, filter); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) { return addFilter(filters_, filter); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { return removeFilter(filters_, filter); }

void CPaintManagerUI::sendEvent(CControlUI* target, int kind, POINT pt, WPARAM wParam, LPARAM lParam, wchar_t key) {
    if (target == nullptr) return;
    UiEvent event;
    event.kind = kind;
    event.sender = target;
    event.timestamp = ::GetTickCount();
    event.mouse = pt;
    event.key = key;
    WORD state = 0;
    if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
    if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
    if (::GetKeyState(VK_MENU) < 0) state |= UIKEYSTATE_ALT;
    if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
    if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
    event.keyState = state;
    event.wParam = wParam;
    event.lParam = lParam;
    target->Event(event);
}

bool CPaintManagerUI::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (window_ == nullptr) return false;
    // Message filters (a focused edit box's keys and IME) come before everything else; a
    // message they take still moves the remembered mouse position, which hit-tests use.
    if (runFilters(filters_, message, wParam, lParam, result)) {
        if (isMouseMessage(message) && message != WM_MOUSELEAVE) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (message == WM_MOUSEWHEEL) ::ScreenToClient(window_, &pt);  // the wheel tells screen points
            lastMouse_ = pt;
        }
        return true;
    }
    switch (message) {
    // Notifications and colour requests of native child windows go back to the child.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return reflectToChild(message, wParam, lParam, result);
    // Painting; a layered window gets no WM_PAINT, so it repaints on its own posted message.
    case WM_PAINT:
        return onPaint();
    case WM_APP_LAYERED_PAINT:
        paintLayeredNow();
        return true;
    // Size and focus reach the focused control; the window's procedure still sees them.
    case WM_SIZE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        onWindowSizeOrFocus(message);
        return false;
    // Closing ends hover, press and focus while the controls still exist.
    case WM_CLOSE:
        onClose();
        return false;
    // Every paint covers the whole dirty area from the offscreen surface: erasing first
    // would only flicker.
    case WM_ERASEBKGND:
        result = 1;
        return true;
    // Controls that set a cursor (UIFLAG_SETCURSOR) choose it over their area.
    case WM_SETCURSOR:
        return onSetCursor(wParam, lParam, result);
    // Mouse input becomes events for the control under the pointer, or the pressed one.
    case WM_MOUSEMOVE:
        return onMouseMove(wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return onButtonDown(message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return onButtonUp(message, wParam, lParam);
    case WM_CONTEXTMENU:
        if (click_ != nullptr) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ::ScreenToClient(window_, &pt);
            sendEvent(click_, UIEVENT_CONTEXTMENU, pt, reinterpret_cast<WPARAM>(click_), 0);
        }
        return false;
    case WM_MOUSEWHEEL:
        return onMouseWheel(wParam, lParam);
    case WM_MOUSEHOVER:
        return onMouseHover(wParam, lParam);
    case WM_MOUSELEAVE:
        return onMouseLeave();
    // Keys go to the focused control (a release to the one that had the press).
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        return onKey(message, wParam, lParam);
    // Timers reach the control that set them, under its own id.
    case WM_TIMER:
        onTimer(wParam);
        return false;
    // Delayed cleanup and queued notifications run here, outside every control's handler,
    // so a handler may remove its own sender.
    case WM_APP_ASYNC_NOTIFY:
        runAsyncWork();
        return true;
    default:
        return false;
    }
}

bool CPaintManagerUI::reflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    HWND child = nullptr;
    if (message == WM_NOTIFY) child = lParam != 0 ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr;
    else child = reinterpret_cast<HWND>(lParam);
    if (child == nullptr || child == window_) return false;
    result = ::SendMessageW(child, message + kReflectOffset, wParam, lParam);
    return true;
}

void CPaintManagerUI::onWindowSizeOrFocus(UINT message) {
    if (message == WM_SIZE) {
        if (focus_ != nullptr) sendEvent(focus_, UIEVENT_WINDOWSIZE, lastMouse_);
        if (root_) root_->NeedUpdate();
        updateNeeded_ = true;
        if (settings_.layered) Invalidate();
    } else if (message == WM_SETFOCUS) {
        if (focus_ != nullptr) sendEvent(focus_, UIEVENT_SETFOCUS, lastMouse_);
    } else {
        if (click_ != nullptr && captured_ && settings_.killFocusSendButtonUp) {
            // The release will never come to us: end the press at (0,0).
            ReleaseCapture();
            dragging_ = false;
            sendEvent(click_, UIEVENT_BUTTONUP, POINT{0, 0});
        }
        SetFocus(nullptr, false);
    }
}

// Over the client area and not during capture: the control under the cursor sets it when
// its flags ask for that.
bool CPaintManagerUI::onSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (LOWORD(lParam) != HTCLIENT || captured_) return false;
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(window_, &pt);
    CControlUI* control = FindControl(pt);
    if (control == nullptr || (control->GetControlFlags() & UIFLAG_SETCURSOR) == 0) return false;
    sendEvent(control, UIEVENT_SETCURSOR, pt, wParam, lParam);
    result = TRUE;
    return true;
}

bool CPaintManagerUI::onKey(UINT message, WPARAM wParam, LPARAM lParam) {
    const int kind = message == WM_KEYDOWN ? UIEVENT_KEYDOWN : message == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_CHAR;
    CControlUI* target = message == WM_KEYUP ? keyTarget_ : focus_;
    if (message == WM_KEYDOWN) keyTarget_ = focus_;
    if (message == WM_KEYUP) keyTarget_ = nullptr;
    if (target == nullptr) return false;
    sendEvent(target, kind, lastMouse_, wParam, lParam, static_cast<wchar_t>(wParam));
    return false;
}

void CPaintManagerUI::onClose() {
    if (hover_ != nullptr) {
        CControlUI* leaving = hover_;
        hover_ = nullptr;
        sendEvent(leaving, UIEVENT_MOUSELEAVE, lastMouse_);
    }
    if (click_ != nullptr) {
        CControlUI* pressed = click_;
        click_ = nullptr;
        dragging_ = false;
        if (captured_) ReleaseCapture();
        sendEvent(pressed, UIEVENT_BUTTONUP, lastMouse_);
    }
    SetFocus(nullptr, false);
    // Give the activation back to the owner this window took it from.
    HWND owner = ::GetWindow(window_, GW_OWNER);
    if (owner != nullptr && ::GetActiveWindow() == window_) ::SetFocus(owner);
    destroyTooltip();
}

bool CPaintManagerUI::PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (runFilters(preFilters_, message, wParam, lParam, result)) return true;
    switch (message) {
    case WM_KEYDOWN:
        if (wParam != VK_TAB) return false;
        if (focus_ != nullptr && focus_->IsVisible() && focus_->IsEnabled() &&
            (focus_->GetControlFlags() & UIFLAG_WANTTAB) != 0) {
            return false;
        }
        if (tabControls_.empty()) SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
        else tabThroughList();
        return true;
    case WM_SYSKEYDOWN:
        if (focus_ != nullptr) sendEvent(focus_, UIEVENT_SYSKEY, lastMouse_, wParam, lParam, static_cast<wchar_t>(wParam));
        return false;
    case WM_SYSCHAR: {
        if (!root_) return false;
        ShortcutSearch search{static_cast<wchar_t>(wParam)};
        CControlUI* control = root_->FindControl(&ShortcutSearch::proc, &search,
                                                 UIFIND_ENABLED | UIFIND_VISIBLE | UIFIND_ME_FIRST | UIFIND_TOP_FIRST);
        if (control == nullptr) return false;
        control->SetFocus();
        control->Activate();
        return true;
    }
    default:
        return false;
    }
}

// The manager of hwnd, or of the nearest parent that has one (child windows and the
// edit windows of layered parents belong to their top window's manager).
static CPaintManagerUI* owningManager(HWND hwnd) {
    for (HWND w = hwnd; w != nullptr; w = ::GetParent(w)) {
        for (CPaintManagerUI* manager : CPaintManagerUI::GetPaintManagers()) {
            if (manager->GetPaintWindow() == w) return manager;
        }
    }
    return nullptr;
}

bool CPaintManagerUI::TranslateMessage(const MSG* msg) {
    if (msg == nullptr) return false;
    LRESULT result = 0;
    if (msg->message == WM_HOTKEY) {
        const std::vector<CPaintManagerUI*> all = GetPaintManagers();
        for (CPaintManagerUI* manager : all) {
            if (manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result)) return true;
        }
        return false;
    }
    CPaintManagerUI* manager = owningManager(msg->hwnd);
    return manager != nullptr && manager->PreMessageHandler(msg->message, msg->wParam, msg->lParam, result);
}

void CPaintManagerUI::MessageLoop() {
    MSG msg{};
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

}  // namespace SkinUI
