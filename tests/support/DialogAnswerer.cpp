#include "tests/support/DialogAnswerer.h"

namespace orltest {

namespace {

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK findDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(window, cls, 64);
    if (pid == search->pid && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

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
    Search search{pid_, nullptr};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return false;
    Sleep(100);  // let the box finish drawing its controls
    SeenDialog seen = ReadDialog(search.found);
    size_t index;
    {
        std::lock_guard<std::mutex> guard(lock_);
        index = seen_.size();
    }
    int button = index < answers_.size() ? answers_[index] : (GetDlgItem(search.found, IDOK) ? IDOK : IDCANCEL);
    seen.pressed = button;
    {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back(seen);
    }
    if (HWND control = GetDlgItem(search.found, button))
        PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    else
        PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    // Wait for this dialog to go before looking for the next one.
    for (int i = 0; i < 100 && IsWindow(search.found) && IsWindowVisible(search.found); ++i) Sleep(50);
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
