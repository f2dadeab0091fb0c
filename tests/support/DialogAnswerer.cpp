/*
 * Answers standard dialog boxes shown by a process or any of its descendants, working from a
 * background thread. answerOne finds one visible "#32770" window, reads its caption and text,
 * records it with the chosen button and posts that button's click. run repeats this every 50 ms
 * until the destructor sets stop_. The n-th dialog gets answers_[n], and later ones get a default.
 */
#include "tests/support/DialogAnswerer.h"

#include <algorithm>

#include <tlhelp32.h>

#include "tests/support/ChildProcess.h"
#include "utility/common/UniqueResource.h"

namespace orltest {

namespace {

std::wstring windowText(HWND window) {
    wchar_t buffer[4096] = {};
    // The 2 s abort-if-hung time-out keeps a frozen window from blocking the answering thread; on
    // failure the zeroed buffer gives an empty string.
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

// The process and every process it started, directly or through others: programs such
// as the uninstaller run their work in a copy they start.
std::vector<DWORD> processFamily(DWORD root) {
    std::vector<DWORD> family{root};
    orl::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return family;
    std::vector<std::pair<DWORD, DWORD>> links;  // process, parent
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The snapshot is read once into pairs. The family then grows breadth-first, and indexing by i
    // lets the loop reach members pushed during it: with links (11,10) and (12,11), root 10 yields
    // 10, 11, 12.
    for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok; ok = Process32NextW(snapshot.get(), &entry))
        links.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
    for (size_t i = 0; i < family.size(); ++i)
        for (const auto& link : links)
            if (link.second == family[i] && link.first != 0 &&
                std::find(family.begin(), family.end(), link.first) == family.end())
                family.push_back(link.first);
    return family;
}

}  // namespace

SeenDialog ReadDialog(HWND dialog) {
    SeenDialog seen;
    seen.caption = windowText(dialog);
    if (HWND text = GetDlgItem(dialog, 0xFFFF)) seen.text = windowText(text);
    // When the item with that id is missing or has no text, the longest Static child's text is
    // used.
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
    HWND dialog = nullptr;
    DWORD owner = 0;
    for (DWORD pid : processFamily(pid_)) {
        if ((dialog = FindProcessWindow(pid, L"#32770"))) {
            owner = pid;
            break;
        }
    }
    if (!dialog) return false;
    Sleep(100);  // let the box finish drawing its controls
    SeenDialog seen = ReadDialog(dialog);
    seen.process = owner;
    size_t index;
    {
        std::lock_guard<std::mutex> guard(lock_);
        index = seen_.size();
    }
    // With answers {IDNO}, the first dialog gets IDNO. The second gets IDOK when it has such a
    // control, otherwise IDCANCEL.
    int button = index < answers_.size() ? answers_[index] : (GetDlgItem(dialog, IDOK) ? IDOK : IDCANCEL);
    seen.pressed = button;
    {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back(seen);
    }
    // The click goes through the message queue, so this thread never waits for the dialog to
    // handle it. When no control has that id, lParam is null.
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
    // Polls every 50 ms, copying the seen list under its lock each time.
    while (Seen().size() < count) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

}  // namespace orltest
