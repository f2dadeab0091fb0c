/*
 * Runs ui_test_window.exe as a child process and drives it from a test: Start writes an optionally
 * edited copy of the layout, launches the program and waits for its window and its "notify
 * windowinit" line. Commands go in through WM_COPYDATA, and mouse and key input through posted
 * messages. Every confirmation is read back by polling the child's journal file. Sync posts marker
 * messages and waits for their lines, so each input method returns only after the window has
 * handled it. Start must succeed before any other call, because they all use the window handle it
 * finds.
 */
#include "tests/ui/window/WindowDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/ui/UiTestSupport.h"
#include "tests/ui/window/TestWindowProtocol.h"
#include "utility/common/StringConv.h"

namespace uitest {

std::wstring TestSkinDir() { return ORL_UI_WINDOW_SKIN; }

std::wstring TestOutputDir() {
    const std::wstring dir = ORL_UI_TEST_OUTPUT;
    // Each level may be missing in a fresh build folder.
    for (size_t at = dir.find(L'\\', 3); at != std::wstring::npos; at = dir.find(L'\\', at + 1)) {
        ::CreateDirectoryW(dir.substr(0, at).c_str(), nullptr);
    }
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

Capture CaptureScreen(const RECT& rc) {
    Capture cap;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    // A zero or negative size returns an empty Capture with no screen access.
    if (w <= 0 || h <= 0) return cap;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so row 0 is the top of the area, as Capture::At
    // expects.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ old = ::SelectObject(mem, bitmap);
        if (::BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY)) {
            ::GdiFlush();
            cap.width = w;
            cap.height = h;
            const auto* p = static_cast<const uint32_t*>(bits);
            cap.pixels.assign(p, p + static_cast<size_t>(w) * h);
        }
        ::SelectObject(mem, old);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return cap;
}

bool Capture::SaveBmp(const std::wstring& path) const {
    if (width <= 0 || height <= 0) return false;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    // Written top-down to match the pixel order of the capture.
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    const DWORD bytes = static_cast<DWORD>(pixels.size() * sizeof(uint32_t));
    // The BMP file signature; pixel data starts right after the two headers.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + bytes;
    std::string out(reinterpret_cast<const char*>(&file), sizeof(file));
    out.append(reinterpret_cast<const char*>(&info), sizeof(info));
    out.append(reinterpret_cast<const char*>(pixels.data()), bytes);
    return orltest::WriteFileBytes(path, out);
}

TestWindowRun::~TestWindowRun() {
    // A failing test shows what the window saw.
    if (::testing::Test::HasFailure()) {
        for (const std::string& line : Journal()) std::printf("journal: %s\n", line.c_str());
    }
    // A child still running is closed and waited for.
    if (child_.Running()) Close();
}

bool TestWindowRun::Start(const std::wstring& layout, const std::wstring& extraArgs, const Edits& edits) {
    journal_ = temp_ / L"journal.txt";
    std::wstring skin = TestSkinDir();
    if (!edits.empty()) {
        // A variant of the layout in a skin folder of its own.
        std::string text = orltest::ReadFileBytes(skin + L"\\" + layout);
        for (const auto& edit : edits) {
            // The search resumes after the inserted text, so a replacement that contains its own
            // pattern is not replaced again. For example "a" becoming "aa" turns "a a" into "aa
            // aa".
            for (size_t at = text.find(edit.first); at != std::string::npos; at = text.find(edit.first, at + edit.second.size())) {
                text.replace(at, edit.first.size(), edit.second);
            }
        }
        // The rest of the skin (images) comes along.
        for (const std::wstring& file : ListFiles(skin, L"*")) {
            ::CopyFileW(file.c_str(), (temp_ / file.substr(file.rfind(L'\\') + 1)).c_str(), FALSE);
        }
        // The edited layout overwrites its copy among the files just copied into the temporary
        // folder.
        skin = temp_.Path();
        if (!orltest::WriteFileBytes(skin + L"\\" + layout, text)) return false;
    }
    std::wstring line = orltest::Quoted(orltest::BinPath(L"ui_test_window.exe")) + L" " +
                        orltest::Quoted(skin) + L" " + orltest::Quoted(layout) + L" " +
                        orltest::Quoted(journal_);
    if (!extraArgs.empty()) line += L" " + extraArgs;
    if (!child_.Start(line)) return false;
    window_ = orltest::WaitForProcessWindow(child_, kTestWindowClass, 30000);
    // Waits up to 30 s for a window of the test class, then for the line that shows the layout was
    // initialized.
    return window_ != nullptr && WaitFor("notify windowinit");
}

std::wstring TestWindowRun::Command(const std::wstring& command) {
    COPYDATASTRUCT data{};
    data.dwData = kTestCommandId;
    data.cbData = static_cast<DWORD>(command.size() * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(command.data());
    DWORD_PTR answered = 0;
    // Times out after 10 s, for example when the window is blocked in a modal loop, and then
    // answers "(no answer)".
    if (!::SendMessageTimeoutW(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 10000,
                               &answered)) {
        return L"(no answer)";
    }
    const std::string prefix = "cmd " + orl::WideToUtf8(command) + " -> ";
    const std::vector<std::string> lines = Journal();
    // The search runs from the last line back, so a command sent more than once returns its newest
    // answer.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->compare(0, prefix.size(), prefix) == 0) return orl::Utf8ToWide(it->substr(prefix.size()));
    }
    return L"(no answer)";
}

RECT TestWindowRun::Rect(const std::wstring& name) {
    RECT rc{};
    const std::wstring answer = Command(L"rect " + name);
    // An unknown control gives an all-zero rectangle.
    if (answer == L"none") return rc;
    swscanf(answer.c_str(), L"%ld %ld %ld %ld", &rc.left, &rc.top, &rc.right, &rc.bottom);
    return rc;
}

POINT TestWindowRun::Middle(const std::wstring& name) {
    const RECT rc = Rect(name);
    // Integer halves of the edges; an unknown control gives (0, 0).
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Twice: what the window posts to itself while handling the first round (queued
// notifications, delayed cleanup, repaints) is handled before the second marker.
void TestWindowRun::Sync() {
    for (int round = 0; round < 2; ++round) {
        const unsigned id = ++syncCounter_;
        // A failed post means the window is gone, so there is nothing to wait for.
        if (!::PostMessageW(window_, kTestSyncMessage, id, 0)) return;
        // Count matches substrings, but ids only grow, so when "sync N" is waited for, no later id
        // has been journaled yet.
        WaitFor("sync " + std::to_string(id), 1, 10000);
    }
}

// The real cursor goes there too: hover and leave tracking look at it.
void TestWindowRun::Move(POINT pt) {
    POINT screen = pt;
    ::ClientToScreen(window_, &screen);
    ::SetCursorPos(screen.x, screen.y);
    ::PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // Only the posted message is synced; the cursor position takes effect at once.
    Sync();
}

void TestWindowRun::Press(POINT pt) {
    // Moves there first, so hover and pressed state come from the same point as a real press.
    Move(pt);
    ::PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    Sync();
}

void TestWindowRun::Release(POINT pt) {
    ::PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    Sync();
}

void TestWindowRun::Click(POINT pt) {
    Press(pt);
    Release(pt);
}

// Posted keys reach the loop's pre-translation exactly as typed ones do.
void TestWindowRun::Key(UINT vk) {
    ::PostMessageW(window_, WM_KEYDOWN, vk, 1);
    ::PostMessageW(window_, WM_KEYUP, vk, 0xC0000001);
    Sync();
}

LRESULT TestWindowRun::HitTest(POINT pt) {
    ::ClientToScreen(window_, &pt);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window_, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y), SMTO_NORMAL, 10000, &result);
    return static_cast<LRESULT>(result);
}

std::vector<std::string> TestWindowRun::Journal() const {
    std::vector<std::string> lines;
    const std::string bytes = orltest::ReadFileBytes(journal_);
    size_t start = 0;
    // A final line without a newline is left out, so a line the child is still writing is never
    // returned half-written.
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', start)) {
        lines.push_back(bytes.substr(start, at - start));
        start = at + 1;
    }
    return lines;
}

size_t TestWindowRun::Count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : Journal()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

bool TestWindowRun::WaitFor(const std::string& text, size_t count, DWORD timeoutMs) const {
    const DWORD start = ::GetTickCount();
    while (Count(text) < count) {
        // The unsigned difference of GetTickCount values stays correct when the tick counter
        // wraps. The journal is polled every 20 ms.
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(20);
    }
    return true;
}

// Truncates the file to empty; the child reopens it in append mode for each line, so it keeps
// writing from the start.
void TestWindowRun::ClearJournal() { orltest::WriteFileBytes(journal_, std::string()); }

Capture TestWindowRun::CaptureClient() {
    Sync();
    ::Sleep(200);  // the X server shows what the window pushed a moment later
    RECT rc{};
    ::GetClientRect(window_, &rc);
    POINT origin{0, 0};
    ::ClientToScreen(window_, &origin);
    ::OffsetRect(&rc, origin.x, origin.y);
    return CaptureScreen(rc);
}

bool TestWindowRun::Close() {
    ::PostMessageW(window_, WM_CLOSE, 0, 0);
    return child_.Wait(15000);
}

}  // namespace uitest
