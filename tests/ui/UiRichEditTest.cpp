// The edit box in a real skinned window under Wine, driven with real input (SendInput
// keys, Unicode characters and mouse clicks): typing, Return, selection, the clipboard,
// read-only and length limits, focus notifications, and pixels of the text padding and
// of the caret painted in the text colour in a layered window.
#include <windows.h>
#include <imm.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "ui/control/CRichEditUI.h"
#include "ui/control/IContainerUI.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/WindowImplBase.h"
#include "utility/base/StringConv.h"

using namespace SkinUI;

namespace {

constexpr DWORD kTextArgb = 0xFF1E50C8;  // the boxes' text colour
constexpr COLORREF kTextRgb = RGB(0x1E, 0x50, 0xC8);
constexpr COLORREF kBackRgb = RGB(0xFF, 0xFF, 0xFF);

// Boxes 40 pixels high under each other in a layered 420x250 window; the last row holds
// a box with state images and one with a tip text. "edit" is configured as the installer
// configures its folder box.
const char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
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
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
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

void pumpFor(DWORD ms) { pumpUntil(nullptr, ms); }

void sendKeys(std::vector<INPUT> inputs) {
    ASSERT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

INPUT keyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// A key pressed with modifiers held (e.g. press(VK_LEFT, {VK_SHIFT})).
void press(WORD vk, std::initializer_list<WORD> modifiers = {}) {
    std::vector<INPUT> in;
    for (WORD m : modifiers) in.push_back(keyInput(m, false));
    in.push_back(keyInput(vk, false));
    in.push_back(keyInput(vk, true));
    for (WORD m : modifiers) in.push_back(keyInput(m, true));
    sendKeys(in);
    pumpFor(60);
}

// Characters as the keyboard's Unicode packets (no keyboard layout involved).
void type(const std::wstring& text) {
    std::vector<INPUT> in;
    for (wchar_t ch : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wScan = ch;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        in.push_back(down);
        in.push_back(up);
    }
    sendKeys(in);
    pumpFor(60);
}

std::wstring clipboardText() {
    std::wstring text;
    if (!::OpenClipboard(nullptr)) return L"<no clipboard>";
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(::GlobalLock(h));
        ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return text;
}

void setClipboardText(const std::wstring& text) {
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

Shot capture(HWND window) {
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

// Columns and rows of a box that hold the text colour.
struct Ink {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, count = 0;
};

Ink inkIn(const Shot& shot, const RECT& box, COLORREF ink) {
    Ink r;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (shot.at(x, y) != ink) continue;
            r.left = std::min(r.left, x);
            r.right = std::max(r.right, x);
            r.top = std::min(r.top, y);
            r.bottom = std::max(r.bottom, y);
            ++r.count;
        }
    }
    return r;
}

// A solid 24-bit bitmap file of the given colour.
std::string solidBmp(int width, int height, COLORREF color) {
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
void saveShot(const Shot& shot, const std::wstring& name) {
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

TEST_F(RichEdit, FirstfocusBoxHasTheFocusOnceTheWindowShows) {
    EXPECT_EQ(window_->GetPaintManager().GetFocus(), edit(L"locked"));
    EXPECT_EQ(count(L"setfocus", L"locked"), 1);
}

TEST_F(RichEdit, TypedLatinAndChineseTextReachesTheBoxAndEachChangeIsNotified) {
    ASSERT_TRUE(edit(L"edit")->HasTextServices());
    focus(L"edit");
    type(L"Ab");
    EXPECT_TRUE(waitText(L"edit", L"Ab")) << orl::WideToUtf8(edit(L"edit")->GetText());
    type(L"\u4E2D\u6587");  // 中文 as Unicode key packets
    EXPECT_TRUE(waitText(L"edit", L"Ab\u4E2D\u6587"));
    // Characters posted as WM_CHAR, as an input method without composition delivers them.
    ::PostMessageW(hwnd_, WM_CHAR, 0x6D4B, 1);
    ::PostMessageW(hwnd_, WM_CHAR, 0x8BD5, 1);
    EXPECT_TRUE(waitText(L"edit", L"Ab\u4E2D\u6587\u6D4B\u8BD5"));
    EXPECT_EQ(count(L"textchanged", L"edit"), 6);
    EXPECT_EQ(count(L"textchanged", L"second"), 0);
}

TEST_F(RichEdit, FinishedCompositionOfTheInputMethodIsInserted) {
    focus(L"edit");
    type(L"a");
    ASSERT_TRUE(waitText(L"edit", L"a"));
    // The window's input context finishes a composition of two characters, as an input
    // method does when the user picks them.
    HIMC context = ::ImmGetContext(hwnd_);
    ASSERT_NE(context, nullptr);
    const std::wstring word = L"\u8F93\u5165";  // 输入
    ASSERT_TRUE(::ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(word.c_str()),
                                           static_cast<DWORD>(word.size() * sizeof(wchar_t)), nullptr, 0));
    ASSERT_TRUE(::ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
    ::ImmReleaseContext(hwnd_, context);
    EXPECT_TRUE(waitText(L"edit", L"a" + word)) << orl::WideToUtf8(edit(L"edit")->GetText());
}

TEST_F(RichEdit, ReturnNotifiesAndNeverBreaksTheLine) {
    focus(L"edit");
    type(L"x");
    ASSERT_TRUE(waitText(L"edit", L"x"));
    const int keydownsBefore = count(L"keydown", L"edit");
    press(VK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return count(L"return", L"edit") == 1; }));
    pumpFor(100);
    EXPECT_EQ(edit(L"edit")->GetText(), L"x");
    EXPECT_EQ(count(L"keydown", L"edit"), keydownsBefore + 1);
    const auto last = std::find_if(window_->notes.rbegin(), window_->notes.rend(),
                                   [](const Note& n) { return n.type == L"keydown"; });
    ASSERT_NE(last, window_->notes.rend());
    EXPECT_EQ(last->wParam, static_cast<WPARAM>(VK_RETURN));
    // Ctrl+Return in a box without wantctrlreturn is a Return too.
    press(VK_RETURN, {VK_CONTROL});
    EXPECT_TRUE(pumpUntil([&] { return count(L"return", L"edit") == 2; }));
    EXPECT_EQ(edit(L"edit")->GetText(), L"x");
}

TEST_F(RichEdit, BoxThatWantsReturnBreaksTheLineAndAutoselallSelectsOnFocus) {
    edit(L"multi")->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return window_->GetPaintManager().GetFocus() == edit(L"multi"); }));
    EXPECT_EQ(edit(L"multi")->GetSelText(), L"pre");
    type(L"x");
    EXPECT_TRUE(waitText(L"multi", L"x"));
    press(VK_RETURN);
    type(L"y");
    EXPECT_TRUE(waitText(L"multi", L"x\r\ny")) << orl::WideToUtf8(edit(L"multi")->GetText());
    EXPECT_EQ(count(L"return", L"multi"), 0);
    EXPECT_EQ(count(L"keydown", L"multi"), 3);  // every key down, the character packets included
}

TEST_F(RichEdit, ShiftArrowsAndCtrlASelectAndTypingReplacesTheSelection) {
    focus(L"edit");
    type(L"hello");
    ASSERT_TRUE(waitText(L"edit", L"hello"));
    press(VK_LEFT, {VK_SHIFT});
    press(VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(edit(L"edit")->GetSelText(), L"lo");
    type(L"X");
    EXPECT_TRUE(waitText(L"edit", L"helX"));
    press('A', {VK_CONTROL});
    EXPECT_EQ(edit(L"edit")->GetSelText(), L"helX");
    type(L"Z");
    EXPECT_TRUE(waitText(L"edit", L"Z"));
    press(VK_HOME);
    type(L"Y");
    EXPECT_TRUE(waitText(L"edit", L"YZ"));
    press(VK_BACK);
    EXPECT_TRUE(waitText(L"edit", L"Z"));
}

TEST_F(RichEdit, ClickPlacesTheCaretWhereTheTextIsHit) {
    focus(L"edit");
    type(L"hello");
    ASSERT_TRUE(waitText(L"edit", L"hello"));
    click(L"edit", 16, 20);  // on the text's left edge (padding 15)
    type(L"A");
    EXPECT_TRUE(waitText(L"edit", L"Ahello")) << orl::WideToUtf8(edit(L"edit")->GetText());
    click(L"edit", 400, 20);  // right of the text
    type(L"Z");
    EXPECT_TRUE(waitText(L"edit", L"AhelloZ")) << orl::WideToUtf8(edit(L"edit")->GetText());
}

TEST_F(RichEdit, CopyCutAndPasteGoThroughTheSystemClipboard) {
    focus(L"edit");
    type(L"copy me");
    ASSERT_TRUE(waitText(L"edit", L"copy me"));
    press('A', {VK_CONTROL});
    press('C', {VK_CONTROL});
    EXPECT_TRUE(pumpUntil([] { return clipboardText() == L"copy me"; })) << orl::WideToUtf8(clipboardText());

    // Text another program put there; a single-line box keeps its first line.
    setClipboardText(L"\u8DEF\u5F84 D:\\Apps\r\nsecond line");
    press(VK_END);
    press('V', {VK_CONTROL});
    EXPECT_TRUE(waitText(L"edit", L"copy me\u8DEF\u5F84 D:\\Apps")) << orl::WideToUtf8(edit(L"edit")->GetText());
    press(VK_INSERT, {VK_SHIFT});  // the other paste key
    EXPECT_TRUE(waitText(L"edit", L"copy me\u8DEF\u5F84 D:\\Apps\u8DEF\u5F84 D:\\Apps"));

    // Cut takes the selection out and onto the clipboard.
    press(VK_HOME);
    for (int i = 0; i < 4; ++i) press(VK_RIGHT, {VK_SHIFT});
    press('X', {VK_CONTROL});
    EXPECT_TRUE(pumpUntil([] { return clipboardText() == L"copy"; }));
    EXPECT_EQ(edit(L"edit")->GetText().substr(0, 3), L" me");
}

TEST_F(RichEdit, RightClickMenuOffersTheEditCommands) {
    focus(L"second");
    type(L"menu text");
    ASSERT_TRUE(waitText(L"second", L"menu text"));
    press(VK_HOME);
    // The menu runs its own loop on this thread; another thread picks "select all" by its
    // access key once the menu shows.
    bool menuSeen = false;
    std::thread picker([&menuSeen] {
        for (int i = 0; i < 100 && !menuSeen; ++i) {
            HWND menu = ::FindWindowW(L"#32768", nullptr);
            if (menu != nullptr && ::IsWindowVisible(menu)) {
                menuSeen = true;
                ::Sleep(150);
                INPUT in[2] = {keyInput('A', false), keyInput('A', true)};
                ::SendInput(2, in, sizeof(INPUT));
            }
            ::Sleep(50);
        }
    });
    click(L"second", 60, 20, true, true);
    picker.join();
    pumpFor(200);
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(edit(L"second")->GetSelText(), L"menu text");
}

TEST_F(RichEdit, PasswordTextNeverReachesTheClipboard) {
    setClipboardText(L"before");
    focus(L"secret");
    press('A', {VK_CONTROL});
    press('C', {VK_CONTROL});
    press('X', {VK_CONTROL});
    pumpFor(100);
    EXPECT_EQ(clipboardText(), L"before");
    EXPECT_EQ(edit(L"secret")->GetText(), L"hunter2");
}

TEST_F(RichEdit, ReadOnlyBoxRefusesTypingPastingAndDeleting) {
    focus(L"locked");
    setClipboardText(L"pasted");
    type(L"abc");
    press('V', {VK_CONTROL});
    press(VK_BACK);
    press(VK_DELETE);
    press('X', {VK_CONTROL});
    pumpFor(100);
    EXPECT_EQ(edit(L"locked")->GetText(), L"fixed");
    EXPECT_EQ(count(L"textchanged", L"locked"), 0);
}

TEST_F(RichEdit, MaxcharLimitsTypingAndPasting) {
    focus(L"short");
    type(L"abcdefgh");
    EXPECT_TRUE(waitText(L"short", L"abcde")) << orl::WideToUtf8(edit(L"short")->GetText());
    setClipboardText(L"123456789");
    press('V', {VK_CONTROL});
    pumpFor(100);
    EXPECT_EQ(edit(L"short")->GetText(), L"abcde");
    press('A', {VK_CONTROL});
    press('V', {VK_CONTROL});
    EXPECT_TRUE(waitText(L"short", L"12345")) << orl::WideToUtf8(edit(L"short")->GetText());
}

TEST_F(RichEdit, FocusMovesWithClicksAndIsNotifiedOnBothSides) {
    focus(L"edit");
    EXPECT_EQ(count(L"setfocus", L"edit"), 1);
    focus(L"second");
    EXPECT_EQ(count(L"killfocus", L"edit"), 1);
    EXPECT_EQ(count(L"setfocus", L"second"), 1);
    const auto kill = std::find_if(window_->notes.begin(), window_->notes.end(),
                                   [](const Note& n) { return n.type == L"killfocus" && n.sender == L"edit"; });
    ASSERT_NE(kill, window_->notes.end());
    EXPECT_EQ(kill->wParam, reinterpret_cast<WPARAM>(edit(L"second")));
    // Keys follow the focus.
    type(L"q");
    EXPECT_TRUE(waitText(L"second", L"q"));
    EXPECT_EQ(edit(L"edit")->GetText(), L"");
}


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

TEST_F(RichEdit, CaretIsPaintedInTheTextColourAtThePaddingAndBlinks) {
    ASSERT_NE(::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    focus(L"edit");
    expectCaret();
}

TEST_F(RichEditPlainWindow, CaretIsPaintedInTheTextColourAtThePaddingAndBlinks) {
    ASSERT_EQ(::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    focus(L"edit");
    expectCaret();
}

TEST_F(RichEdit, TextStaysInsideThePaddingScaledWithTheDpi) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        window_->GetPaintManager().SetDPI(dpi);
        const DpiScaler* scaler = window_->GetPaintManager().GetDPIObj();
        const struct {
            int left, top;
        } c{scaler->Scale(15), scaler->Scale(8)};
        ASSERT_EQ(c.left, dpi == 96 ? 15 : 23);
        pumpFor(300);
        focus(L"second");  // no caret in the box under test
        edit(L"edit")->SetText(L"WWWW \u4E2D\u6587\u8DEF\u5F84");  // WWWW 中文路径
        pumpFor(300);
        const RECT box = edit(L"edit")->GetPos();
        const Shot shot = capture(hwnd_);
        saveShot(shot, L"richedit-" + std::to_wstring(dpi) + L"dpi.bmp");
        Ink ink;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (shot.at(x, y) == kBackRgb) continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
        }
        ASSERT_GT(ink.count, 20);
        EXPECT_GE(ink.left, box.left + c.left);
        EXPECT_LE(ink.left, box.left + c.left + 3);  // 'W' starts at its cell's edge
        EXPECT_GE(ink.top, box.top + c.top);
        EXPECT_LT(ink.bottom, box.bottom - c.top + 1);
    }
}

TEST_F(RichEdit, LongTextScrollsToTheCaretAndStaysInsideThePadding) {
    focus(L"edit");
    const std::wstring text(60, L'W');
    type(text);
    ASSERT_TRUE(waitText(L"edit", text));
    pumpFor(200);
    const RECT box = edit(L"edit")->GetPos();
    const Shot shot = capture(hwnd_);
    Ink ink;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (shot.at(x, y) == kBackRgb) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ++ink.count;
        }
    }
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.left, box.left + 15);      // scrolled text is cut at the padding
    EXPECT_GE(ink.right, box.right - 12);    // the end of the text and the caret show
    EXPECT_LT(ink.right, box.right);
    press(VK_HOME);
    pumpFor(200);
    const Ink start = inkIn(capture(hwnd_), box, kTextRgb);
    EXPECT_LE(start.left, box.left + 18);  // back at the first character
}

TEST_F(RichEdit, StateImageFollowsHoverFocusAndDisabling) {
    const auto shown = [&] {
        const RECT& r = edit(L"states")->GetPos();
        return capture(hwnd_).at(r.left + 1, r.top + 1);
    };
    EXPECT_EQ(shown(), kStateImages[0].color);  // normal
    click(L"states", 70, 20, false);
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[1].color; })) << std::hex << shown();  // hot
    click(L"states", 70, 20);
    // Focused wins over hot, and a press shows no pushed image (not an edit box state).
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[2].color; })) << std::hex << shown();
    click(L"edit", 20, 20);
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[0].color; })) << std::hex << shown();
    edit(L"states")->SetEnabled(false);
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[3].color; })) << std::hex << shown();
    click(L"states", 70, 20);
    type(L"abc");
    pumpFor(100);
    EXPECT_NE(window_->GetPaintManager().GetFocus(), edit(L"states"));
    EXPECT_EQ(edit(L"states")->GetText(), L"");
}

TEST_F(RichEdit, TipTextShowsOnlyWhileTheBoxIsEmptyAndUnfocused) {
    const COLORREF tip = RGB(0x00, 0xAA, 0x00);
    const auto tipInk = [&] { return inkIn(capture(hwnd_), edit(L"tip")->GetPos(), tip).count; };
    EXPECT_TRUE(pumpUntil([&] { return tipInk() > 20; }));
    const Ink ink = inkIn(capture(hwnd_), edit(L"tip")->GetPos(), tip);
    EXPECT_GE(ink.left, edit(L"tip")->GetPos().left + 6);  // drawn in the text rectangle
    focus(L"tip");
    EXPECT_TRUE(pumpUntil([&] { return tipInk() == 0; }));
    focus(L"edit");
    EXPECT_TRUE(pumpUntil([&] { return tipInk() > 20; }));
    edit(L"tip")->SetText(L"x");
    EXPECT_TRUE(pumpUntil([&] { return tipInk() == 0; }));
}

TEST_F(RichEdit, TabMovesTheFocusUnlessTheBoxWantsTab) {
    focus(L"edit");
    press(VK_TAB);
    EXPECT_TRUE(pumpUntil([&] { return window_->GetPaintManager().GetFocus() == edit(L"second"); }));
    EXPECT_EQ(edit(L"edit")->GetText(), L"");
    // "second" wants Tab: it keeps the focus and the key types.
    press(VK_TAB);
    EXPECT_TRUE(waitText(L"second", L"\t")) << orl::WideToUtf8(edit(L"second")->GetText());
    EXPECT_EQ(window_->GetPaintManager().GetFocus(), edit(L"second"));
}

TEST_F(RichEdit, FontIsReappliedAtTheNewDpi) {
    edit(L"edit")->SetText(L"WWWW");
    pumpFor(300);
    const Ink at96 = inkIn(capture(hwnd_), edit(L"edit")->GetPos(), kTextRgb);
    window_->GetPaintManager().SetDPI(144);
    pumpFor(400);
    const Ink at144 = inkIn(capture(hwnd_), edit(L"edit")->GetPos(), kTextRgb);
    ASSERT_GT(at96.count, 0);
    ASSERT_GT(at144.count, 0);
    const double grew = double(at144.bottom - at144.top + 1) / double(at96.bottom - at96.top + 1);
    EXPECT_GT(grew, 1.3);
    EXPECT_LT(grew, 1.7);
}

TEST_F(RichEdit, BoxRemovedWhileFocusedAndBlinkingLeavesTheWindowWorking) {
    focus(L"edit");
    type(L"abc");
    ASSERT_TRUE(waitText(L"edit", L"abc"));
    CRichEditUI* gone = edit(L"edit");
    auto* parent = static_cast<IContainerUI*>(gone->GetParent()->GetInterface(L"IContainer"));
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(parent->Remove(gone));
    // Keys, the caret's timer and repaints go on after the box is freed.
    type(L"def");
    press(VK_RETURN);
    pumpFor(::GetCaretBlinkTime() * 2 + 200);
    EXPECT_EQ(window_->GetPaintManager().FindControl(L"edit"), nullptr);
    EXPECT_EQ(count(L"return", L"edit"), 0);
    focus(L"second");
    type(L"ok");
    EXPECT_TRUE(waitText(L"second", L"ok"));
}

// A box that never got its text services (no window manager attached it) keeps the text
// it was given and ignores input instead of failing.
TEST(RichEditWithoutServices, KeepsItsTextAndIgnoresInput) {
    CRichEditUI box;
    box.SetAttribute(L"text", L"C:\\Apps");
    box.SetAttribute(L"maxchar", L"3");
    ASSERT_FALSE(box.HasTextServices());
    bool handled = false;
    box.MessageHandler(WM_CHAR, L'x', 1, handled);
    EXPECT_FALSE(handled);
    UiEvent key;
    key.kind = UIEVENT_CHAR;
    key.key = L'y';
    key.wParam = L'y';
    box.Event(key);
    EXPECT_FALSE(box.ReplaceSel(L"z"));
    EXPECT_FALSE(box.Paste());
    EXPECT_FALSE(box.Cut());
    box.SelectAll();
    EXPECT_EQ(box.GetSelText(), L"");
    EXPECT_EQ(box.GetText(), L"C:\\Apps");
    box.SetText(L"D:\\");
    EXPECT_EQ(box.GetText(), L"D:\\");
}

// A program that has a library named msftedit.dll beside it still edits through the
// system's text services: the copy of this test program below runs the typing test with
// a library beside it whose services can never be made.
TEST(RichEditLibrary, TextServicesComeFromTheSystemFolderOnly) {
    orltest::TempFolder dir;
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring copy = dir / L"richedit_copy.exe", fake = dir / L"msftedit.dll";
    ASSERT_TRUE(::CopyFileW(self, copy.c_str(), FALSE));
    ASSERT_TRUE(::CopyFileW(orltest::BinPath(L"fake-msftedit\\msftedit.dll").c_str(), fake.c_str(), FALSE));
    {
        // The stand-in is a working library with the names the edit box looks up.
        HMODULE module = ::LoadLibraryExW(fake.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module, nullptr);
        const auto* iid = reinterpret_cast<const IID*>(::GetProcAddress(module, "IID_ITextServices"));
        ASSERT_NE(iid, nullptr);
        EXPECT_EQ(iid->Data1, 0x0BADF00Du);
        EXPECT_NE(::GetProcAddress(module, "CreateTextServices"), nullptr);
        ::FreeLibrary(module);
    }
    orltest::ChildProcess child;
    ASSERT_TRUE(child.Start(orltest::Quoted(copy) +
                                L" --gtest_filter=RichEdit.TypedLatinAndChineseTextReachesTheBoxAndEachChangeIsNotified",
                            dir.Path().c_str()));
    ASSERT_TRUE(child.Wait(120000));
    EXPECT_EQ(child.ExitCode(), 0u);
}

}  // namespace
