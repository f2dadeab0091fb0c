#pragma once
// The helper programs of these tests, started under names no other test uses.
#include <windows.h>

#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"

namespace procshell {

// stem + "-" + this process's id + "-" + a counter: unique within the shared prefix.
std::wstring UniqueName(const std::wstring& stem);

// A copy of procshell_window.exe named exeName in folder, started with a window of
// class className in the given mode (honour, ignore, report); waits for the window.
bool StartWindowProgram(orltest::ChildProcess& child, const orltest::TempFolder& folder, const std::wstring& exeName,
                        const std::wstring& className, const wchar_t* mode);

HWND WaitForWindow(const std::wstring& className, DWORD timeoutMs = 20000);
// Polls for a file to appear; its bytes, or "" on time-out.
std::string WaitForFile(const std::wstring& path, DWORD timeoutMs = 20000);

}  // namespace procshell
