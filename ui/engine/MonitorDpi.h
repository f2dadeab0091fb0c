#pragma once
// What DPI a monitor runs at: the effective DPI from Shcore when the system has it, else
// the screen's device-caps DPI; rounded to the standard levels; the main monitor's DPI
// estimated from its physical pixels.
#include <windows.h>

namespace SkinUI {

class MonitorDpi {
public:
    // Effective DPI of monitor. A failing query shows "GetDpiForMonitor failed" and falls
    // back to the screen DPI, as does a system without the function.
    static int GetDpiOfMonitor(HMONITOR monitor);
    // The DPI of the monitor nearest to window (the primary one without a window).
    static int GetDpiOfWindow(HWND window);
    // GetDpiOfMonitor rounded down to 96, 120, 144, 168 or 192 (below 96 unchanged).
    static int GetStandardDpiOfMonitor(HMONITOR monitor);
    // From the display's physical width against the primary monitor's width; the primary
    // monitor's DPI when no scaling shows.
    static int GetMainMonitorDpi();
    // The screen's device-caps horizontal DPI.
    static int GetScreenDpi();
};

}  // namespace SkinUI
