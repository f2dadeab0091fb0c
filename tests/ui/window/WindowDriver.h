#pragma once
// Drives ui_test_window.exe for window-level UI tests: starts it on a layout of the test
// skin, sends it commands, posts mouse and key input, reads its journal and captures its
// pixels from the screen.
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

namespace uitest {

// The test skin folder (tests/ui/window/skin) and where tests leave screenshots.
std::wstring TestSkinDir();
std::wstring TestOutputDir();

// Pixels of a screen area, top-down, 0x00RRGGBB.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
    bool SaveBmp(const std::wstring& path) const;
};
// BitBlt of the screen; empty when it fails.
Capture CaptureScreen(const RECT& screenRect);

class TestWindowRun {
public:
    TestWindowRun() = default;
    ~TestWindowRun();
    // Text replacements applied to a layout before the window loads it.
    using Edits = std::vector<std::pair<std::string, std::string>>;
    // Starts the window on layout (a file of the test skin, edited when edits are given)
    // and waits for windowinit.
    bool Start(const std::wstring& layout, const std::wstring& extraArgs = L"", const Edits& edits = {});
    HWND Window() const { return window_; }
    orltest::ChildProcess& Process() { return child_; }
    const std::wstring& JournalPath() const { return journal_; }

    // Runs a command in the window; its one-line answer.
    std::wstring Command(const std::wstring& command);
    // The control's rectangle in client coordinates (empty when unknown) and its middle.
    RECT Rect(const std::wstring& name);
    POINT Middle(const std::wstring& name);

    // Mouse and key input posted to the window, then waited for (client coordinates).
    void Move(POINT pt);
    void Press(POINT pt);
    void Release(POINT pt);
    void Click(POINT pt);
    void Key(UINT vk);
    // The answer of WM_NCHITTEST at a client point.
    LRESULT HitTest(POINT pt);
    // Waits until the window has handled everything posted so far.
    void Sync();

    std::vector<std::string> Journal() const;
    // Lines containing text; and waiting until at least count of them are there.
    size_t Count(const std::string& text) const;
    bool WaitFor(const std::string& text, size_t count = 1, DWORD timeoutMs = 10000) const;
    // Drops the journal's lines so far (the file is kept).
    void ClearJournal();

    // Client area of the window, from the screen.
    Capture CaptureClient();
    // Closes the window and waits for the program to end.
    bool Close();

private:
    orltest::TempFolder temp_;
    orltest::ChildProcess child_;
    std::wstring journal_;
    HWND window_ = nullptr;
    unsigned syncCounter_ = 0;
};

}  // namespace uitest
