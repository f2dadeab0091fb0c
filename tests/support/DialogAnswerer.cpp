#include "tests/support/DialogAnswerer.h"

#include "tests/support/ChildProcess.h"

namespace orltest {

namespace {

std::wstring windowText(HWND window) {
    wchar_t buffer[4096] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
    return buffer;
}

BOOL CALLBACK longestStatic(HWND child, LPARAM param) {
    wchar_t cls[64] = {};
    GetClassNameW(child, cls, 64);
    if (_wcsicmp(cls, L"Static") == 0) {
        auto* best = reinterpret_cast<std::wstring*>(param);
        std::wstring text = windowText(child);
        if (text.size() > best->size()) *best = text;
    }
    return TRUE;
}

}  // namespace

SeenDialog ReadDialog(HWND dialog) {
    SeenDialog seen;
    seen.caption = windowText(dialog);
    if (HWND text = GetDlgItem(dialog, 0xFFFF)) seen.text = windowText(text);
    if (seen.text.empty()) EnumChildWindows(dialog, longestStatic, reinterpret_cast<LPARAM>(&seen.text));
    return seen;
}

DialogAnswerer::DialogAnswerer(DWORD pid, std::vector<int> answers)
    : pid_(pid), answers_(std::move(answers)), thread_([this] { run(); }) {}

DialogAnswerer::~DialogAnswerer() {
    stop_ = true;
    thread_.join();
}

bool DialogAnswerer::answerOne() {
    HWND dialog = FindProcessWindow(pid_, L"#32770");
    if (!dialog) return false;
    Sleep(100);  // let the box finish drawing its controls
    SeenDialog seen = ReadDialog(dialog);
    size_t index;
    {
        std::lock_guard<std::mutex> guard(lock_);
        index = seen_.size();
    }
    int button = index < answers_.size() ? answers_[index] : (GetDlgItem(dialog, IDOK) ? IDOK : IDCANCEL);
    seen.pressed = button;
    {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back(seen);
    }
    if (HWND control = GetDlgItem(dialog, button))
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    else
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    // Wait for this dialog to go before looking for the next one.
    for (int i = 0; i < 100 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(50);
    return true;
}

void DialogAnswerer::run() {
    while (!stop_) {
        if (!answerOne()) Sleep(50);
    }
}

std::vector<SeenDialog> DialogAnswerer::Seen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
}

bool DialogAnswerer::WaitForCount(size_t count, DWORD timeoutMs) const {
    const DWORD start = GetTickCount();
    while (Seen().size() < count) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

}  // namespace orltest
