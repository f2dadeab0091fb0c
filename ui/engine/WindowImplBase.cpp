/*
 * Base of skinned top-level windows. HandleMessage sends each message to its On* handler, then to
 * HandleCustomMessage, then to the paint manager pm_, and finally to the default procedure; a
 * handler ends the chain by setting handled. OnCreate drops the caption, builds the control tree
 * from GetSkinFile and GetSkinType, attaches it to pm_ and calls InitWindow. The nonclient
 * handlers make the whole window client area and emulate sizing borders and a draggable caption by
 * hit testing. Control notifications arrive through Notify and the notify map, which dispatches
 * them to OnClick and the other handlers.
 */
#include "ui/engine/WindowImplBase.h"

#include <windowsx.h>

#include <algorithm>
#include <cwctype>

#include "ui/control/CControlUI.h"
#include "ui/engine/CDialogBuilder.h"

namespace SkinUI {
namespace {

// The caption bits the skinned window drops: it draws its own.
constexpr LONG kCaptionBits = 0x00C00000;
// Classes (lower-cased) through which the window can be dragged.
const wchar_t* const kStaticClasses[] = {
    L"controlui", L"textui", L"labelui", L"containerui", L"horizontallayoutui", L"verticallayoutui",
    L"tablayoutui", L"childlayoutui", L"dialoglayoutui", L"progresscontainerui",
};

// A null text becomes an empty string.
std::wstring lower(const wchar_t* text) {
    std::wstring s = text != nullptr ? text : L"";
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return s;
}

}  // namespace

// Ties notification type names to handlers; Notify hands each message to NotifyPump, which uses
// this table.
SKINUI_BEGIN_NOTIFY_MAP(WindowImplBase, CNotifyPump)
SKINUI_NOTIFY_TYPE(L"click", OnClick)
SKINUI_NOTIFY_TYPE(L"headerclick", OnHeaderClick)
SKINUI_NOTIFY_TYPE(L"selectchanged", OnSelectChanged)
SKINUI_NOTIFY_TYPE(L"textchanged", OnTextChanged)
SKINUI_NOTIFY_TYPE(L"itemselect", OnItemSelect)
SKINUI_NOTIFY_TYPE(L"timer", OnTimer)
SKINUI_END_NOTIFY_MAP()

void WindowImplBase::Notify(NotifyMessage& msg) { NotifyPump(msg); }

// Returning null tells the builder this window adds no controls of its own.
CControlUI* WindowImplBase::CreateControl(const wchar_t*) { return nullptr; }

std::wstring WindowImplBase::QueryControlText(const std::wstring&, const std::wstring&) { return std::wstring(); }

LRESULT WindowImplBase::MessageHandler(UINT message, WPARAM wParam, LPARAM, bool& handled) {
    // Only key-downs of Enter and Escape reach ResponseDefaultKeyEvent, whose result decides
    // handled; the return value is always 0.
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        handled = ResponseDefaultKeyEvent(wParam);
    }
    return 0;
}

void WindowImplBase::OnClick(NotifyMessage& msg) {
    if (msg.sender == nullptr) return;
    const std::wstring& name = msg.sender->GetName();
    // Names are matched exactly; Close(1) posts WM_CLOSE with 1 as wParam.
    if (name == L"closebtn") Close(1);
    else if (name == L"minbtn") SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == L"maxbtn") SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == L"restorebtn") SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
}

bool WindowImplBase::IsStaticControl(CControlUI* control) {
    if (control == nullptr) return false;
    // Walks from the control up to the root; every control on the way must be non-dynamic and of a
    // listed class, so a label inside a button's chain is not draggable.
    for (CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (c->IsDynamic()) return false;
        const std::wstring cls = lower(c->GetClass());
        if (std::none_of(std::begin(kStaticClasses), std::end(kStaticClasses),
                         [&](const wchar_t* name) { return cls == name; })) {
            return false;
        }
    }
    return true;
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& handled) {
    handled = true;
    LONG style = ::GetWindowLongW(hwnd_, GWL_STYLE);
    style = (style & ~kCaptionBits) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ::SetWindowLongW(hwnd_, GWL_STYLE, style);
    // pm_ is initialised before the builder runs, because the builder is given pm_ to build into.
    pm_.Init(hwnd_, GetManagerName());
    pm_.AddPreMessageFilter(this);
    const std::wstring skinFile = GetSkinFile();
    const std::wstring skinType = GetSkinType();
    CDialogBuilder builder;
    CControlUI* root = nullptr;
    // With an empty skin type the skin file is a file name; otherwise it is parsed as a decimal
    // resource id, and text that is not a number gives 0.
    if (skinType.empty()) {
        root = builder.Create(skinFile.c_str(), nullptr, this, &pm_);
    } else {
        root = builder.Create(static_cast<UINT>(std::wcstoul(skinFile.c_str(), nullptr, 10)), skinType.c_str(), this,
                              &pm_);
    }
    // A skin that cannot be built shows an error box naming the skin file and ends the process
    // with code 1.
    if (root == nullptr) {
        const std::wstring text = L"加载资源文件失败：" + skinFile;
        ::MessageBoxW(nullptr, text.c_str(), L"SkinUI", MB_OK | MB_ICONERROR);
        ::ExitProcess(1);
    }
    pm_.AttachDialog(root);
    pm_.AddNotifier(this);
    // Called after the tree is attached and notifications are routed, so InitWindow can find
    // controls.
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Left unhandled so pm_ and the default procedure also see WM_SIZE.
    handled = false;
    const SIZE corner = pm_.GetWindowSettings().roundCorner;
    if (wParam != SIZE_MINIMIZED && (corner.cx != 0 || corner.cy != 0)) {
        HRGN region = ::CreateRoundRectRgn(0, 0, LOWORD(lParam) + 1, HIWORD(lParam) + 1, corner.cx, corner.cy);
        // The system owns the region from here on.
        if (region != nullptr && !::SetWindowRgn(hwnd_, region, TRUE)) ::DeleteObject(region);
    }
    return 0;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    const RECT all = monitor.rcMonitor;
    // ptMaxPosition is relative to the monitor, so a maximized window fills the work area; a
    // 1920x1080 monitor with a 40-pixel bottom taskbar gives a maximum size of 1920x1040.
    info->ptMaxPosition = POINT{work.left - all.left, work.top - all.top};
    info->ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    const SIZE maxInfo = pm_.GetWindowSettings().maxInfo;
    // maxInfo is used as given, while minInfo below is scaled for DPI.
    info->ptMaxTrackSize = (maxInfo.cx > 0 && maxInfo.cy > 0) ? POINT{maxInfo.cx, maxInfo.cy} : info->ptMaxSize;
    const SIZE minInfo = pm_.GetWindowSettings().minInfo;
    // When only one minimum is set, the other becomes the scaled value of 0.
    if (minInfo.cx > 0 || minInfo.cy > 0) {
        info->ptMinTrackSize = POINT{pm_.GetDPIObj()->Scale(minInfo.cx), pm_.GetDPIObj()->Scale(minInfo.cy)};
    }
    handled = true;
    return 0;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool& handled) {
    handled = true;  // no frame: the client area is the whole window
    return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool& handled) {
    handled = true;
    return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM, LPARAM, bool& handled) {
    // A minimized window returns TRUE without default processing; otherwise the message goes on
    // down the chain.
    if (::IsIconic(hwnd_)) {
        handled = true;
        return TRUE;
    }
    handled = false;
    return 0;
}

// Size borders first, then the caption band where it lies over static controls only.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& handled) {
    handled = true;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ScreenToClient(hwnd_, &pt);
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const WindowSettings& s = pm_.GetWindowSettings();
    if (!::IsZoomed(hwnd_)) {
        // Points inside the inset strip fall through to the caption test instead of resizing.
        RECT inner{client.left + s.sizeBoxInset.left, client.top + s.sizeBoxInset.top,
                   client.right - s.sizeBoxInset.right, client.bottom - s.sizeBoxInset.bottom};
        const RECT& box = s.sizeBox;
        if (::PtInRect(&inner, pt)) {
            const bool left = pt.x < inner.left + box.left;
            const bool right = pt.x >= inner.right - box.right;
            // Client 800x600, no inset and 4-pixel borders: point (2,2) gives HTTOPLEFT, and
            // (400,598) gives HTBOTTOM.
            if (pt.y < inner.top + box.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
            if (pt.y >= inner.bottom - box.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
            if (left) return HTLEFT;
            if (right) return HTRIGHT;
        }
    }
    const RECT& caption = s.caption;
    // Only the bottom edge is scaled; a scaled value of -1 stretches the caption to the full
    // client height.
    const int bottom = pm_.GetDPIObj()->Scale(caption.bottom);
    const int captionBottom = bottom == -1 ? client.bottom : bottom;
    if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
        pt.y < captionBottom) {
        // Points over interactive controls stay HTCLIENT, so they remain clickable.
        if (IsStaticControl(pm_.FindControl(pt))) return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // The low four bits of wParam are masked off before comparing; close goes out as posted
    // WM_CLOSE so it passes through OnClose and pm_.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        PostMessage(WM_CLOSE);
        return 0;
    }
    const bool wasZoomed = ::IsZoomed(hwnd_) != FALSE;
    // The default procedure does the resize, then a change in zoom state swaps which of the
    // maximize and restore buttons is visible.
    const LRESULT result = CWindowWnd::HandleMessage(message, wParam, lParam);
    const bool zoomed = ::IsZoomed(hwnd_) != FALSE;
    if (zoomed != wasZoomed) {
        if (CControlUI* max = pm_.FindControl(L"maxbtn")) max->SetVisible(!zoomed);
        if (CControlUI* restore = pm_.FindControl(L"restorebtn")) restore->SetVisible(zoomed);
    }
    return result;
}

// The handlers the base leaves to the manager and the default procedure.
#define SKINUI_UNHANDLED(Name)                                         \
    LRESULT WindowImplBase::Name(UINT, WPARAM, LPARAM, bool& handled) { \
        handled = false;                                               \
        return 0;                                                      \
    }
// These handlers only pass their messages on to the rest of the chain.
SKINUI_UNHANDLED(OnDestroy)
SKINUI_UNHANDLED(OnSetFocus)
SKINUI_UNHANDLED(OnKillFocus)
SKINUI_UNHANDLED(OnClose)
SKINUI_UNHANDLED(OnKeyDown)
SKINUI_UNHANDLED(OnChar)
SKINUI_UNHANDLED(OnMouseMove)
SKINUI_UNHANDLED(OnLButtonDown)
SKINUI_UNHANDLED(OnLButtonUp)
SKINUI_UNHANDLED(OnRButtonDown)
SKINUI_UNHANDLED(OnRButtonUp)
SKINUI_UNHANDLED(OnMouseWheel)
SKINUI_UNHANDLED(OnMouseHover)
#undef SKINUI_UNHANDLED

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    using Handler = LRESULT (WindowImplBase::*)(UINT, WPARAM, LPARAM, bool&);
    Handler handler = nullptr;
    switch (message) {
    case WM_CREATE: handler = &WindowImplBase::OnCreate; break;
    case WM_DESTROY: handler = &WindowImplBase::OnDestroy; break;
    case WM_SIZE: handler = &WindowImplBase::OnSize; break;
    case WM_SETFOCUS: handler = &WindowImplBase::OnSetFocus; break;
    case WM_KILLFOCUS: handler = &WindowImplBase::OnKillFocus; break;
    case WM_CLOSE: handler = &WindowImplBase::OnClose; break;
    case WM_GETMINMAXINFO: handler = &WindowImplBase::OnGetMinMaxInfo; break;
    case WM_NCCALCSIZE: handler = &WindowImplBase::OnNcCalcSize; break;
    case WM_NCHITTEST: handler = &WindowImplBase::OnNcHitTest; break;
    case WM_NCPAINT: handler = &WindowImplBase::OnNcPaint; break;
    case WM_NCACTIVATE: handler = &WindowImplBase::OnNcActivate; break;
    case WM_KEYDOWN: handler = &WindowImplBase::OnKeyDown; break;
    case WM_CHAR: handler = &WindowImplBase::OnChar; break;
    case WM_SYSCOMMAND: handler = &WindowImplBase::OnSysCommand; break;
    case WM_MOUSEMOVE: handler = &WindowImplBase::OnMouseMove; break;
    case WM_LBUTTONDOWN: handler = &WindowImplBase::OnLButtonDown; break;
    case WM_LBUTTONUP: handler = &WindowImplBase::OnLButtonUp; break;
    case WM_RBUTTONDOWN: handler = &WindowImplBase::OnRButtonDown; break;
    case WM_RBUTTONUP: handler = &WindowImplBase::OnRButtonUp; break;
    case WM_MOUSEWHEEL: handler = &WindowImplBase::OnMouseWheel; break;
    case WM_MOUSEHOVER: handler = &WindowImplBase::OnMouseHover; break;
    default: break;
    }
    bool handled = false;
    LRESULT result = 0;
    if (handler != nullptr) {
        result = (this->*handler)(message, wParam, lParam, handled);
        if (handled) return result;
    }
    // Reached when no handler exists for the message or the handler declined it.
    result = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled) return result;
    // A true return means pm_ consumed the message, and its result is returned.
    if (pm_.MessageHandler(message, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(message, wParam, lParam);
}

}  // namespace SkinUI
