#pragma once
// Drives a running installer's window as a person does: real mouse clicks and key
// strokes (SendInput) at the places the built-in layout puts its controls, and the
// window's pixels read back from the screen to tell which page shows, whether the
// install button is enabled and how far the progress bar is.
#include <windows.h>

#include <initializer_list>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/ui/window/WindowDriver.h"

namespace windowed {

// A control's place in the built-in layout (orlinstaller/skin/Layout/Layout.xml), in
// client pixels at 96 DPI; the window scales it with the monitor's DPI.
struct LayoutRect {
    int left, top, right, bottom;
    int MidX() const { return (left + right) / 2; }
    int MidY() const { return (top + bottom) / 2; }
};

namespace layout {
constexpr int kWidth = 600, kHeight = 460;
// First page.
constexpr LayoutRect kEditInstallPath{50, 246, 470, 280};  // the part left of the floating button
constexpr LayoutRect kBtnSelectPath{470, 246, 550, 280};
constexpr LayoutRect kCheckStartWithWindows{50, 294, 150, 310};
constexpr LayoutRect kBtnInstall{180, 340, 420, 386};
constexpr LayoutRect kCheckLicence{201, 406, 299, 422};
constexpr LayoutRect kBtnLicenceLink{299, 406, 399, 422};
// Caption buttons (all pages but the progress page).
constexpr LayoutRect kMinBtn{532, 10, 556, 34};
constexpr LayoutRect kBtnClose{564, 10, 588, 34};
// Progress page.
constexpr LayoutRect kLabelInstallValue{50, 352, 550, 372};
constexpr LayoutRect kProgressInstall{50, 384, 550, 392};
// Completion page.
constexpr LayoutRect kBtnStart{180, 332, 420, 378};
}  // namespace layout

enum class Page { kNone, kFirst, kProgress, kCompletion, kUnknown };
const char* PageName(Page page);

// What the pixels of one capture say.
struct WindowView {
    uitest::Capture capture;
    double scale = 1.0;
    Page page = Page::kNone;
    // The install button's face: true blue (enabled), false grey (disabled).
    bool installEnabled = false;
    // The folder box has the keyboard focus (its focused frame is blue).
    bool folderFocused = false;
    // The progress bar's value in percent of its width, -1 when no bar is seen.
    int progress = -1;

    uint32_t At(int layoutX, int layoutY) const;  // 0xRRGGBB at a layout point
};

class InstallerWindow {
public:
    static constexpr wchar_t kClassName[] = L"CDlgInstall";

    // Starts commandLine (the installer's quoted path and its arguments) and waits until
    // its window is visible and painted; false when no window came.
    bool Start(const std::wstring& commandLine, DWORD timeoutMs = 60000);
    orltest::ChildProcess& Process() { return child_; }
    HWND Window() const { return window_; }
    // Client width against the layout's 600 pixels.
    double Scale() const;

    // The window's client area as the screen shows it now, and what it says.
    WindowView View();
    // Waits until the window shows page (kNone: until the window is gone).
    bool WaitForPage(Page page, DWORD timeoutMs = 30000);
    bool WaitForInstallEnabled(bool enabled, DWORD timeoutMs = 5000);

    // Real input: a left click in the middle of a control (or at a layout point), keys
    // with modifiers held, and text as Unicode key packets.
    void Click(const LayoutRect& control);
    void ClickAt(int layoutX, int layoutY);
    void Key(WORD vk, std::initializer_list<WORD> modifiers = {});
    void Type(const std::wstring& text);
    // Clicks into the folder box, waits for its focus, selects everything and types text
    // in its place; false when the box never took the focus.
    bool ReplaceFolderText(const std::wstring& text);
    // Brings the window to the front (input goes to the foreground window).
    bool Activate();

    // Waits until the installer process has ended.
    bool WaitForExit(DWORD timeoutMs = 60000) { return child_.Wait(timeoutMs); }

private:
    POINT screenPoint(int layoutX, int layoutY) const;

    orltest::ChildProcess child_;
    HWND window_ = nullptr;
};

// Reads a capture of the installer's client area (used by the driver, the benchmark and
// the main job's screenshots alike).
WindowView ReadView(uitest::Capture capture, double scale);

}  // namespace windowed
