/*
 * Reports monitor DPI. GetDpiOfMonitor loads Shcore from the system directory on each call and
 * asks for the effective DPI, falling back to the device-caps DPI when the library, the function
 * or the query is not available. The window, standard-level and main-monitor queries all build on
 * it; the main-monitor query first compares physical and logical widths.
 */
#include "ui/engine/MonitorDpi.h"

#include <string>

#include "ui/core/DpiLevels.h"
#include "utility/common/UniqueResource.h"

namespace SkinUI {
namespace {

// MDT_EFFECTIVE_DPI of Shcore's GetDpiForMonitor.
constexpr int kEffectiveDpi = 0;
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// Shcore is taken from the system folder only, never from beside the program.
orl::UniqueModule loadShcore() {
    wchar_t dir[MAX_PATH] = {};
    const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
    // A return of MAX_PATH or more means the buffer was too small, and the load is skipped.
    if (n == 0 || n >= MAX_PATH) return orl::UniqueModule();
    const std::wstring path = std::wstring(dir, n) + L"\\Shcore.dll";
    return orl::UniqueModule(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace

int MonitorDpi::GetScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    // 96 is the fallback whenever no screen DC or no positive value is available.
    if (screen == nullptr) return 96;
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int MonitorDpi::GetDpiOfMonitor(HMONITOR monitor) {
    // Loaded afresh on every call and released on return.
    orl::UniqueModule shcore = loadShcore();
    auto query = shcore ? reinterpret_cast<GetDpiForMonitorFn>(::GetProcAddress(shcore.get(), "GetDpiForMonitor"))
                        : nullptr;
    if (query == nullptr) return GetScreenDpi();
    UINT x = 0, y = 0;
    // Only the horizontal value is used; a zero counts as a failed query.
    if (FAILED(query(monitor, kEffectiveDpi, &x, &y)) || x == 0) {
        ::MessageBoxW(nullptr, L"GetDpiForMonitor failed", L"Notification", MB_OK);
        return GetScreenDpi();
    }
    return static_cast<int>(x);
}

int MonitorDpi::GetDpiOfWindow(HWND window) {
    HMONITOR monitor = window != nullptr ? ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                         : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    return GetDpiOfMonitor(monitor);
}

int MonitorDpi::GetStandardDpiOfMonitor(HMONITOR monitor) { return StandardDpiLevel(GetDpiOfMonitor(monitor)); }

int MonitorDpi::GetMainMonitorDpi() {
    HMONITOR primary = ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(primary, &info);
    HDC screen = ::GetDC(nullptr);
    const int physical = screen != nullptr ? ::GetDeviceCaps(screen, DESKTOPHORZRES) : 0;
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
    const int logical = info.rcMonitor.right - info.rcMonitor.left;
    // Only when the ratio shows no scaling is the monitor itself asked.
    if (physical > logical && logical > 0) return EstimateMainMonitorDpi(physical, logical, 96);
    return GetDpiOfMonitor(primary);
}

}  // namespace SkinUI
