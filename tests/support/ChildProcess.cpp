/*
 * Starts a test's child process, waits for it while pumping this thread's messages, and finds or
 * closes its visible top-level windows by class. ChildProcess keeps only the process handle with
 * the process and main thread ids. Running and ExitCode read that handle. The window helpers poll
 * FindProcessWindow, which walks all top-level windows through matchWindow.
 */
#include "tests/support/ChildProcess.h"

#include <vector>

namespace orltest {

bool ChildProcess::Start(const std::wstring& commandLine, const wchar_t* workingDir) {
    // CreateProcessW may write into its command-line buffer, so the line is copied into a
    // writable, zero-terminated array.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, workingDir, &si, &pi))
        return false;
    // Only the main thread's id is kept; its handle is closed at once.
    CloseHandle(pi.hThread);
    process_.reset(pi.hProcess);
    id_ = pi.dwProcessId;
    threadId_ = pi.dwThreadId;
    return true;
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
}

bool ChildProcess::Wait(DWORD timeoutMs) {
    // Deadline and now are compared by their signed difference, so tick-count wrap-around still
    // works: with a deadline of 0x100 after wrapping and now at 0xFFFFFF80, the difference is
    // +0x180 and the wait goes on.
    const DWORD deadline = GetTickCount() + timeoutMs;
    HANDLE h = process_.get();
    for (;;) {
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(deadline - now) <= 0) return WaitForSingleObject(h, 0) == WAIT_OBJECT_0;
        DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, deadline - now, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) return true;
        // WAIT_OBJECT_0 + 1 means messages arrived; a time-out or failure returns false. Every
        // queued message is dispatched before waiting again.
        if (r != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

DWORD ChildProcess::ExitCode() const {
    // Without a started process the answer is STILL_ACTIVE, the same as for one still running.
    DWORD code = STILL_ACTIVE;
    if (process_) GetExitCodeProcess(process_.get(), &code);
    return code;
}

bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

namespace {

struct WindowSearch {
    DWORD pid;
    const wchar_t* className;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first visible window of that process and class.
BOOL CALLBACK matchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t cls[64] = {};
    if (pid != search->pid || !GetClassNameW(window, cls, 64) || wcscmp(cls, search->className) != 0 ||
        !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD pid, const wchar_t* className) {
    WindowSearch search{pid, className, nullptr};
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForProcessWindow(const ChildProcess& child, const wchar_t* className, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    do {
        if (HWND window = FindProcessWindow(child.Id(), className)) return window;
        Sleep(50);
    } while (child.Running() && GetTickCount() - start < timeoutMs);
    return FindProcessWindow(child.Id(), className);
}

bool WaitClosingWindows(ChildProcess& child, const wchar_t* className, DWORD timeoutMs, bool& windowShown) {
    windowShown = false;
    const DWORD start = GetTickCount();
    // Each 100 ms slice of waiting pumps messages. A window still present on the next slice is
    // sent WM_CLOSE again.
    while (!child.Wait(100)) {
        if (GetTickCount() - start >= timeoutMs) return false;
        if (HWND window = FindProcessWindow(child.Id(), className)) {
            windowShown = true;
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    return true;
}

}  // namespace orltest
