#pragma once
// A program started by a test: its handle, id and exit code. Still running when the
// owner goes away, it is terminated so that no test leaves processes behind.
#include <windows.h>

#include <string>

#include "utility/common/UniqueResource.h"

namespace orltest {

class ChildProcess {
public:
    ChildProcess() = default;
    // commandLine is the whole line, program path included; false when it cannot start.
    bool Start(const std::wstring& commandLine, const wchar_t* workingDir = nullptr);
    ~ChildProcess();

    // Waits for the end, pumping this thread's messages (a listener window may be told
    // something synchronously). False on time-out.
    bool Wait(DWORD timeoutMs = 60000);
    DWORD ExitCode() const;
    bool Running() const;
    DWORD Id() const { return id_; }
    DWORD MainThreadId() const { return threadId_; }
    HANDLE Handle() const { return process_.get(); }

private:
    orl::UniqueHandle process_;
    DWORD id_ = 0;
    DWORD threadId_ = 0;
};

// Quotes a path for a command line.
std::wstring Quoted(const std::wstring& path);

// A visible top-level window of class className that process pid owns, or null.
HWND FindProcessWindow(DWORD pid, const wchar_t* className);
// Waits up to timeoutMs for such a window of child while the child runs; null when none came.
HWND WaitForProcessWindow(const ChildProcess& child, const wchar_t* className, DWORD timeoutMs = 20000);
// Waits up to timeoutMs for child's end, closing (WM_CLOSE, as the system close command
// does) every window of class className it shows meanwhile; windowShown tells whether one
// came. False on time-out.
bool WaitClosingWindows(ChildProcess& child, const wchar_t* className, DWORD timeoutMs, bool& windowShown);

}  // namespace orltest
