// The tooltip of the control under a resting mouse: one topmost tooltips_class32 window
// per manager, made on first use, in the Window element's colours.
#include <windows.h>
#include <commctrl.h>

#include "ui/control/CControlUI.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

constexpr int kDefaultTooltipWidth = 300;

// Markup colours are ARGB; the tooltip wants COLORREF (red in the low byte).
COLORREF toColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

TTTOOLINFOW toolFor(HWND window, const wchar_t* text) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    info.hwnd = window;
    info.uId = reinterpret_cast<UINT_PTR>(window);
    info.lpszText = const_cast<wchar_t*>(text);
    return info;
}

}  // namespace

void CPaintManagerUI::showTooltip(CControlUI* control) {
    if (control == nullptr || window_ == nullptr) return;
    if (tooltip_ == nullptr) {
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&init);
        tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                     GetInstance(), nullptr);
        if (tooltip_ == nullptr) return;
        ::SendMessageW(tooltip_, TTM_SETTIPBKCOLOR, toColorRef(settings_.tooltipBkColor), 0);
        ::SendMessageW(tooltip_, TTM_SETTIPTEXTCOLOR, toColorRef(settings_.tooltipTextColor), 0);
        TTTOOLINFOW info = toolFor(window_, L"");
        ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    tooltipOwner_ = control;
    TTTOOLINFOW info = toolFor(window_, control->GetToolTip().c_str());
    info.rect = control->GetPos();
    // Controls carry no width of their own yet: the default width, scaled.
    ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, dpi_.Scale(kDefaultTooltipWidth));
    ::SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    // Below the control's rectangle.
    POINT at{info.rect.left, info.rect.bottom};
    ::ClientToScreen(window_, &at);
    ::SendMessageW(tooltip_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(tooltip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
    ::SetWindowPos(tooltip_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CPaintManagerUI::hideTooltip() {
    if (tooltip_ == nullptr) return;
    TTTOOLINFOW info = toolFor(window_, nullptr);
    ::SendMessageW(tooltip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
    tooltipOwner_ = nullptr;
}

void CPaintManagerUI::destroyTooltip() {
    if (tooltip_ != nullptr && ::IsWindow(tooltip_)) ::DestroyWindow(tooltip_);
    tooltip_ = nullptr;
    tooltipOwner_ = nullptr;
}

}  // namespace SkinUI
