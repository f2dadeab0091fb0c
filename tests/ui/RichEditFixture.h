#pragma once
// What the edit box's window tests share: a layered skinned window with several boxes,
// built from a layout written to a scratch folder, that records its notifications; real
// input (SendInput keys, Unicode packets, clicks); the clipboard; shots of the window's
// pixels as the screen shows them.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/KeyInput.h"
#include "tests/support/TestEnv.h"
#include "ui/control/CRichEditUI.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/WindowImplBase.h"
#include "utility/common/StringConv.h"

namespace richedit_test {

using namespace SkinUI;

constexpr COLORREF kTextRgb = RGB(0x1E, 0x50, 0xC8);  // the boxes' text colour #FF1E50C8
constexpr COLORREF kBackRgb = RGB(0xFF, 0xFF, 0xFF);

// Boxes 40 pixels high under each other in a layered 420x250 window; the last row holds
// a box with state images and one with a tip text. "edit" is configured as the installer
// configures its folder box.
inline const char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="420,250" bktrans="true">
  <Font id="0" name="微软雅黑" size="16" default="true"/>
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <RichEdit name="edit" height="40" textpadding="15,8,0,8" RichEditDpiTextPadding="true" multiline="false"
              rich="false" autohscroll="true" wantreturn="false" autoselall="false" transparent="true"
              align="left" textcolor="#FF1E50C8" CaretFollowTextColor="true" nativebkcolor="#FFFFFFFF"/>
    <RichEdit name="second" height="40" textpadding="4,4,4,4" textcolor="#FF1E50C8" wanttab="true"
              WantMenu="true"/>
    <RichEdit name="locked" height="40" textpadding="4,4,4,4" readonly="true" text="fixed" firstfocus="true"/>
    <RichEdit name="short" height="40" textpadding="4,4,4,4" maxchar="5"/>
    <RichEdit name="secret" height="40" textpadding="4,4,4,4" password="true" text="hunter2"/>
    <HorizontalLayout height="40">
      <RichEdit name="states" width="140" textpadding="4,4,4,4" normalimage="normal.bmp" hotimage="hot.bmp"
                focusedimage="focused.bmp" disabledimage="disabled.bmp" pushedimage="pushed.bmp"/>
      <RichEdit name="tip" width="140" textpadding="6,4,4,4" tipvalue="请选择 C:\" tipvaluecolor="#FF00AA00"/>
      <RichEdit name="multi" width="140" textpadding="4,4,4,4" multiline="true" wantreturn="true" autoselall="true"
                text="pre"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>
)";

struct Note {
    std::wstring type, sender;
    WPARAM wParam;
};

class EditWindow : public WindowImplBase {
public:
    explicit EditWindow(std::wstring layout) : layout_(std::move(layout)) {}
    void Notify(NotifyMessage& msg) override {
        notes.push_back(Note{msg.type, msg.sender ? msg.sender->GetName() : L"", msg.wParam});
        WindowImplBase::Notify(msg);
    }
    std::vector<Note> notes;

protected:
    std::wstring GetSkinFile() override { return layout_; }
    const wchar_t* GetWindowClassName() const override { return L"SkinUIEditTestWindow"; }

private:
    std::wstring layout_;
};

// Runs the window's messages (through the engine's translation, as its loop does) until
// done() holds or the time is up.
inline bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CPaintManagerUI::TranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (done && done()) return true;
        if (::GetTickCount() - start > timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

inline void pumpFor(DWORD ms) { pumpUntil(nullptr, ms); }

inline void sendKeys(std::vector<INPUT> inputs) {
    ASSERT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

// A key pressed with modifiers held (e.g. press(VK_LEFT, {VK_SHIFT})).
inline void press(WORD vk, std::initializer_list<WORD> modifiers = {}) {
    sendKeys(orltest::KeyChordInputs(vk, modifiers));
    pumpFor(60);
}

// Characters as the keyboard's Unicode packets (no keyboard layout involved).
inline void type(const std::wstring& text) {
    sendKeys(orltest::UnicodeTextInputs(text));
    pumpFor(60);
}

inline std::wstring clipboardText() {
    std::wstring text;
    if (!::OpenClipboard(nullptr)) return L"<no clipboard>";
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(::GlobalLock(h));
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

inline void setClipboardText(const std::wstring& text) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(::GlobalLock(mem)));
    ::GlobalUnlock(mem);
    ::SetClipboardData(CF_UNICODETEXT, mem);
    ::CloseClipboard();
}

// Pixels of the window's client area as the screen shows them (0x00RRGGBB, row-major).
struct Shot {
    int width = 0, height = 0;
    std::vector<DWORD> px;
    COLORREF at(int x, int y) const {
        const DWORD v = px[static_cast<size_t>(y) * width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

inline Shot capture(HWND window) {
    RECT rc{};
    ::GetClientRect(window, &rc);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    Shot shot;
    shot.width = rc.right;
    shot.height = rc.bottom;
    shot.px.resize(static_cast<size_t>(shot.width) * shot.height);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = shot.width;
    bi.bmiHeader.biHeight = -shot.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = ::CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    ::BitBlt(mem, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
    ::GdiFlush();
    std::copy(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + shot.px.size(), shot.px.begin());
    for (DWORD& v : shot.px) v &= 0xFFFFFF;
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return shot;
}

// Columns and rows of a box that hold some pixels.
struct Ink {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, count = 0;
};

// The extent of the pixels of a box that match.
inline Ink inkWhere(const Shot& shot, const RECT& box, const std::function<bool(COLORREF)>& match) {
    Ink r;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (!match(shot.at(x, y))) continue;
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x);
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y);
            ++r.count;
        }
    }
    return r;
}

// Pixels of exactly that colour.
inline Ink inkIn(const Shot& shot, const RECT& box, COLORREF ink) {
    return inkWhere(shot, box, [ink](COLORREF c) { return c == ink; });
}

// Whatever is drawn over the white background.
inline Ink painted(const Shot& shot, const RECT& box) {
    return inkWhere(shot, box, [](COLORREF c) { return c != kBackRgb; });
}

// A solid 24-bit bitmap file of the given colour.
inline std::string solidBmp(int width, int height, COLORREF color) {
    const int stride = (width * 3 + 3) & ~3;
    std::string pixels(static_cast<size_t>(stride) * height, '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            char* p = &pixels[static_cast<size_t>(y) * stride + x * 3];
            p[0] = static_cast<char>(GetBValue(color));
            p[1] = static_cast<char>(GetGValue(color));
            p[2] = static_cast<char>(GetRValue(color));
        }
    }
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    return std::string(reinterpret_cast<const char*>(&file), sizeof(file)) +
           std::string(reinterpret_cast<const char*>(&info), sizeof(info)) + pixels;
}

struct StateImage {
    const wchar_t* file;
    COLORREF color;
};
const StateImage kStateImages[] = {
    {L"normal.bmp", RGB(0xC0, 0xC0, 0xC0)}, {L"hot.bmp", RGB(0xFF, 0xE0, 0x80)},
    {L"focused.bmp", RGB(0x80, 0xC0, 0xFF)}, {L"disabled.bmp", RGB(0x60, 0x60, 0x60)},
    {L"pushed.bmp", RGB(0xFF, 0x00, 0x00)},
};

// Keeps a shot as a bitmap file beside the test output, for a person to look at.
inline void saveShot(const Shot& shot, const std::wstring& name) {
    const std::wstring dir = ORL_UI_TEST_OUTPUT;
    ::SHCreateDirectoryExW(nullptr, dir.c_str(), nullptr);
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    const DWORD bytes = static_cast<DWORD>(shot.px.size() * sizeof(DWORD));
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + bytes;
    info.biSize = sizeof(info);
    info.biWidth = shot.width;
    info.biHeight = -shot.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    orltest::WriteFileBytes(dir + L"\\" + name, std::string(reinterpret_cast<const char*>(&file), sizeof(file)) +
                                                     std::string(reinterpret_cast<const char*>(&info), sizeof(info)) +
                                                     std::string(reinterpret_cast<const char*>(shot.px.data()), bytes));
}

class RichEdit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(orltest::WriteFileBytes(folder_ / L"edit.xml", layout()));
        for (const StateImage& image : kStateImages) {
            ASSERT_TRUE(orltest::WriteFileBytes(folder_ / image.file, solidBmp(140, 40, image.color)));
        }
        CPaintManagerUI::SetInstance(::GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourcePath(folder_.Path());
        window_ = std::make_unique<EditWindow>(L"edit.xml");
        hwnd_ = window_->Create(nullptr, L"edit test", 0x96C80000, 0x100);
        ASSERT_NE(hwnd_, nullptr);
        ::SetWindowPos(hwnd_, HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE);
        ::SetForegroundWindow(hwnd_);
        ::SetFocus(hwnd_);
        // Laid out and painted: the boxes have their places.
        ASSERT_TRUE(pumpUntil([&] { return edit(L"edit") && edit(L"edit")->GetPos().bottom > 0; }, 15000));
        pumpFor(200);
    }
    void TearDown() override {
        if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
        pumpFor(50);
        window_.reset();
    }

    virtual std::string layout() const { return kLayout; }
    // The empty, focused box's caret stands at the text padding (15, 8); it blinks, so
    // some shots show it and others do not.
    // The empty, focused box's caret stands at the text padding (15, 8); it blinks, so
    // some shots show it and others do not.
    void expectCaret() {
        const RECT box = edit(L"edit")->GetPos();
        int withCaret = 0, without = 0;
        Ink seen;
        const UINT blink = ::GetCaretBlinkTime();
        for (int i = 0; i < 12; ++i) {
            pumpFor(blink / 3);
            const Ink ink = inkIn(capture(hwnd_), box, kTextRgb);
            if (ink.count > 0) {
                ++withCaret;
                seen = ink;
            } else {
                ++without;
            }
        }
        EXPECT_GT(withCaret, 0);
        EXPECT_GT(without, 0);
        ASSERT_GT(seen.count, 0);
        EXPECT_EQ(seen.left, box.left + 15);
        EXPECT_LE(seen.right - seen.left, 1);  // a thin bar
        EXPECT_GE(seen.top, box.top + 8);
        EXPECT_LE(seen.bottom, box.bottom - 8);
        EXPECT_GE(seen.bottom - seen.top, 10);  // about a line high
    }

    CRichEditUI* edit(const wchar_t* name) {
        return static_cast<CRichEditUI*>(window_->GetPaintManager().FindControl(name));
    }

    // A real click at a point of a box (client coordinates relative to the box); with
    // press false the mouse only moves there.
    void click(const wchar_t* name, int dx, int dy, bool press = true, bool right = false) {
        const RECT& r = edit(name)->GetPos();
        POINT pt{r.left + dx, r.top + dy};
        ::ClientToScreen(hwnd_, &pt);
        const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
        INPUT in[3]{};
        for (INPUT& i : in) {
            i.type = INPUT_MOUSE;
            i.mi.dx = MulDiv(pt.x, 65535, sw - 1);
            i.mi.dy = MulDiv(pt.y, 65535, sh - 1);
            i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
        }
        in[1].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
        in[2].mi.dwFlags |= right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
        const UINT n = press ? 3u : 1u;
        ASSERT_EQ(::SendInput(n, in, sizeof(INPUT)), n);
        pumpFor(120);
    }

    // Clicks a box and waits until it has the focus.
    void focus(const wchar_t* name) {
        click(name, 20, 20);
        ASSERT_TRUE(pumpUntil([&] { return window_->GetPaintManager().GetFocus() == edit(name); }))
            << "no focus on " << orl::WideToUtf8(name);
    }

    int count(const std::wstring& type, const std::wstring& sender) const {
        return static_cast<int>(std::count_if(window_->notes.begin(), window_->notes.end(),
                                              [&](const Note& n) { return n.type == type && n.sender == sender; }));
    }

    bool waitText(const wchar_t* name, const std::wstring& expected) {
        return pumpUntil([&] { return edit(name)->GetText() == expected; });
    }

    orltest::TempFolder folder_;
    std::unique_ptr<EditWindow> window_;
    HWND hwnd_ = nullptr;
};

// The same window without per-pixel alpha.
class RichEditPlainWindow : public RichEdit {
protected:
    std::string layout() const override {
        std::string text = kLayout;
        const std::string layered = "bktrans=\"true\"";
        text.replace(text.find(layered), layered.size(), "bktrans=\"false\"");
        return text;
    }
};

}  // namespace richedit_test
