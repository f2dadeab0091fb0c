/*
 * Drives the installer's window with synthesized input and reads its state back from screen
 * pixels. Layout points, given at 96 DPI, are multiplied by Scale both to aim clicks and to sample
 * captures. ReadView sorts a capture by colour: it checks the progress bar's middle row first,
 * then the two button rows that tell the first page from the completion page. The wait methods
 * poll View every 50 ms until the condition holds or the timeout passes. The input methods pause
 * after sending so that the window can repaint before the next capture.
 */
#include "tests/windowed/InstallerWindow.h"

#include "tests/support/KeyInput.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace windowed {

namespace {

// Channels of a 0xRRGGBB value.
int red(uint32_t rgb) { return (rgb >> 16) & 0xFF; }
int green(uint32_t rgb) { return (rgb >> 8) & 0xFF; }
int blue(uint32_t rgb) { return rgb & 0xFF; }

// The blue of the main buttons' faces and of the progress fill (#2E5BFF to #1FB8E6):
// far more blue than red. The pale backgrounds and the soft shadow under the install
// button stay well below this.
bool isBrandBlue(uint32_t rgb) { return blue(rgb) > 180 && blue(rgb) - red(rgb) > 120; }

// All three channels must lie within tolerance of the target.
bool closeTo(uint32_t rgb, int r, int g, int b, int tolerance) {
    return std::abs(red(rgb) - r) <= tolerance && std::abs(green(rgb) - g) <= tolerance &&
           std::abs(blue(rgb) - b) <= tolerance;
}

// The disabled install button's face, #C3CBD8.
bool isDisabledFace(uint32_t rgb) { return closeTo(rgb, 0xC3, 0xCB, 0xD8, 12); }
// The progress bar's track, #E8EDF5.
bool isTrack(uint32_t rgb) { return closeTo(rgb, 0xE8, 0xED, 0xF5, 14); }

// All inputs go in one SendInput call, so no other input is mixed in between them.
void sendInputs(std::vector<INPUT>& inputs) {
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

const char* PageName(Page page) {
    switch (page) {
        case Page::kNone: return "no window";
        case Page::kFirst: return "first page";
        case Page::kProgress: return "progress page";
        case Page::kCompletion: return "completion page";
        case Page::kUnknown: break;
    }
    return "unknown";
}

// A point outside the capture gives 0 (black), which none of the colour tests accept.
uint32_t WindowView::At(int layoutX, int layoutY) const {
    const int x = static_cast<int>(std::lround(layoutX * scale));
    const int y = static_cast<int>(std::lround(layoutY * scale));
    if (x < 0 || y < 0 || x >= capture.width || y >= capture.height) return 0;
    return capture.At(x, y);
}

// The progress bar: along its middle row every pixel is track or fill, and the fill is
// one run from the left end. The main button: the install button reaches below the
// completion page's start button (y 378..386), the start button above it (332..340), so
// the button colour at those rows tells the first page from the completion page.
WindowView ReadView(uitest::Capture capture, double scale) {
    WindowView view;
    view.capture = std::move(capture);
    view.scale = scale;
    // An empty capture keeps page kNone.
    if (view.capture.width == 0) return view;
    using namespace layout;

    // The sample runs along the bar's middle row, one pixel in from each end. At scale 1 that is
    // row 388 and x 51..548, 498 pixels; 488 filled pixels give round(97.99) = 98 percent.
    const int row = static_cast<int>(std::lround(kProgressInstall.MidY() * scale));
    const int left = static_cast<int>(std::lround((kProgressInstall.left + 1) * scale));
    const int right = static_cast<int>(std::lround((kProgressInstall.right - 1) * scale));
    int filled = 0;
    // The bar row and right end must lie inside the capture, or the progress test is skipped.
    bool barOnly = row < view.capture.height && right <= view.capture.width;
    bool inFill = true;
    for (int x = left; barOnly && x < right; ++x) {
        const uint32_t px = view.capture.At(x, row);
        // Blue counts only in the leading run. Once a track pixel is seen, a later blue pixel,
        // like any other colour, rejects the progress page.
        if (isBrandBlue(px) && inFill) {
            ++filled;
        } else if (isTrack(px)) {
            inFill = false;
        } else {
            barOnly = false;
        }
    }
    if (barOnly) {
        view.page = Page::kProgress;
        view.progress = static_cast<int>(std::lround(100.0 * filled / (right - left)));
        return view;
    }

    // At scale 1 these are rows 383 and 335. On the first page the install button (340..386)
    // covers only 383; on the completion page the start button (332..378) covers only 335.
    const uint32_t low = view.At(kBtnInstall.MidX(), kBtnInstall.bottom - 3);
    const uint32_t high = view.At(kBtnStart.MidX(), kBtnStart.top + 3);
    if ((isBrandBlue(low) || isDisabledFace(low)) && !isBrandBlue(high) && !isDisabledFace(high)) {
        view.page = Page::kFirst;
        // Enabled means a blue face at the button's middle. The edit box is focused when its top
        // frame is blue at its middle column.
        view.installEnabled = isBrandBlue(view.At(kBtnInstall.MidX(), kBtnInstall.MidY()));
        view.folderFocused = isBrandBlue(view.At(kEditInstallPath.MidX(), kEditInstallPath.top));
    } else if (isBrandBlue(high) && !isBrandBlue(low)) {
        view.page = Page::kCompletion;
    } else {
        view.page = Page::kUnknown;
    }
    return view;
}

// Each wait may use up to timeoutMs, so Start can take up to twice that. It fails if the process
// does not start, no window of kClassName appears, or the first page never shows.
bool InstallerWindow::Start(const std::wstring& commandLine, DWORD timeoutMs) {
    if (!child_.Start(commandLine)) return false;
    window_ = orltest::WaitForProcessWindow(child_, kClassName, timeoutMs);
    return window_ != nullptr && WaitForPage(Page::kFirst, timeoutMs);
}

double InstallerWindow::Scale() const {
    RECT rc{};
    ::GetClientRect(window_, &rc);
    // For example, a 900-pixel-wide client gives 1.5. A zero or failed client rect gives 1.0.
    return rc.right > 0 ? static_cast<double>(rc.right) / layout::kWidth : 1.0;
}

WindowView InstallerWindow::View() {
    // A destroyed or hidden window yields a default view with page kNone, which is what
    // WaitForPage(kNone) waits for.
    if (!::IsWindow(window_) || !::IsWindowVisible(window_)) return WindowView{};
    RECT rc{};
    ::GetClientRect(window_, &rc);
    POINT origin{0, 0};
    ::ClientToScreen(window_, &origin);
    ::OffsetRect(&rc, origin.x, origin.y);
    return ReadView(uitest::CaptureScreen(rc), Scale());
}

bool InstallerWindow::WaitForPage(Page page, DWORD timeoutMs) {
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (View().page == page) return true;
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(50);
    }
}

bool InstallerWindow::WaitForInstallEnabled(bool enabled, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        const WindowView view = View();
        if (view.page == Page::kFirst && view.installEnabled == enabled) return true;
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(50);
    }
}

POINT InstallerWindow::screenPoint(int layoutX, int layoutY) const {
    const double scale = Scale();
    POINT pt{static_cast<LONG>(std::lround(layoutX * scale)), static_cast<LONG>(std::lround(layoutY * scale))};
    ::ClientToScreen(window_, &pt);
    return pt;
}

void InstallerWindow::ClickAt(int layoutX, int layoutY) {
    const POINT pt = screenPoint(layoutX, layoutY);
    // Absolute coordinates are normalized to 0..65535 over the primary screen. For example, x 960
    // on a 1920-wide screen gives MulDiv(960, 65535, 1919) = 32785.
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> in(3);
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = MulDiv(pt.x, 65535, sw - 1);
        i.mi.dy = MulDiv(pt.y, 65535, sh - 1);
        i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    }
    // All three inputs move to the same point: the first only moves, the second also presses, the
    // third also releases.
    in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
    in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
    // A person's pointer rests on the control before the press, and the button is held
    // for a moment.
    for (size_t i = 0; i < in.size(); ++i) {
        // Each input is sent alone, followed by a pause of 80, 60 or 150 ms.
        std::vector<INPUT> one(1, in[i]);
        sendInputs(one);
        ::Sleep(i == 0 ? 80 : i == 1 ? 60 : 150);
    }
}

void InstallerWindow::Click(const LayoutRect& control) { ClickAt(control.MidX(), control.MidY()); }

void InstallerWindow::Key(WORD vk, std::initializer_list<WORD> modifiers) {
    // SendInput reaches the foreground window, so the window is activated first; a failed
    // activation is not reported.
    Activate();
    std::vector<INPUT> in = orltest::KeyChordInputs(vk, modifiers);
    sendInputs(in);
    ::Sleep(100);
}

void InstallerWindow::Type(const std::wstring& text) {
    Activate();
    std::vector<INPUT> in = orltest::UnicodeTextInputs(text);
    sendInputs(in);
    ::Sleep(150);
}

bool InstallerWindow::ReplaceFolderText(const std::wstring& text) {
    bool focused = false;
    // Up to three clicks, each followed by up to 40 polls 50 ms apart (about 2 s) for the focused
    // frame.
    for (int attempt = 0; attempt < 3 && !focused; ++attempt) {
        Click(layout::kEditInstallPath);
        for (int i = 0; i < 40 && !(focused = View().folderFocused); ++i) ::Sleep(50);
    }
    if (!focused) return false;
    // Ctrl+A selects the whole box so that the typed text replaces it.
    Key('A', {VK_CONTROL});
    Type(text);
    return true;
}

bool InstallerWindow::Activate() {
    // Tries for about 2.5 s.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::GetForegroundWindow() == window_) return true;
        ::SetForegroundWindow(window_);
        ::Sleep(50);
    }
    return ::GetForegroundWindow() == window_;
}

}  // namespace windowed
