/*
 * Helpers the process tests use to start their helper programs. They make unique names, poll for a
 * window class or a file every 30 ms until a GetTickCount time-out, and start a renamed copy of
 * procshell_window.exe.
 */
#include "tests/procshell/TestPrograms.h"

#include <shlwapi.h>

namespace procshell {

std::wstring UniqueName(const std::wstring& stem) {
    // InterlockedIncrement keeps the counter right across threads. With stem psfind in process
    // 1234, the names are psfind-1234-1, then psfind-1234-2.
    static LONG counter = 0;
    return stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(InterlockedIncrement(&counter));
}

HWND WaitForWindow(const std::wstring& className, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = FindWindowW(className.c_str(), nullptr)) return window;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(30);
    }
}

bool StartWindowProgram(orltest::ChildProcess& child, const orltest::TempFolder& folder, const std::wstring& exeName,
                        const std::wstring& className, const wchar_t* mode) {
    const std::wstring exe = folder / exeName;
    // An existing copy under the same name is reused, so two children can share one exe name;
    // CopyFileW with TRUE refuses to overwrite.
    if (!PathFileExistsW(exe.c_str()) && !CopyFileW(orltest::BinPath(L"procshell_window.exe").c_str(), exe.c_str(), TRUE))
        return false;
    if (!child.Start(orltest::Quoted(exe) + L" " + className + L" " + mode)) return false;
    // Succeeds only once a window of the class exists, so callers can act on it right away.
    return WaitForWindow(className) != nullptr;
}

std::string WaitForFile(const std::wstring& path, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    // Returns as soon as the path exists, so a writer that renames a finished file into place is
    // never read half-written.
    while (!PathFileExistsW(path.c_str())) {
        if (GetTickCount() - start > timeoutMs) return "";
        Sleep(30);
    }
    return orltest::ReadFileBytes(path);
}

}  // namespace procshell
