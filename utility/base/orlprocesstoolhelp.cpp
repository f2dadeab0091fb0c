#include "utility/base/orlprocesstoolhelp.h"

#include <shlobj.h>
#include <tlhelp32.h>

#include <memory>
#include <new>
#include <vector>

#include "log/DebugTrace.h"
#include "log/OperationLog.h"
#include "utility/base/TrustedLocations.h"
#include "utility/common/StringConv.h"

CProcessToolHelp::CProcessToolHelp() : snapshot_(INVALID_HANDLE_VALUE) {}

CProcessToolHelp::~CProcessToolHelp() = default;

void CProcessToolHelp::SetSnapshot(HANDLE snapshot) { snapshot_.reset(snapshot); }

void CProcessToolHelp::TakeSnapshot() { SetSnapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)); }

// Returns false when there is no snapshot or it has no first entry. Otherwise it returns true,
// even when visit stopped the walk early by returning false.
bool CProcessToolHelp::ForEachProcess(const std::function<bool(DWORD pid, const wchar_t* exeFile)>& visit) {
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    if (!snapshot_ || !Process32FirstW(snapshot_.get(), &entry)) return false;
    do {
        if (!visit(entry.th32ProcessID, entry.szExeFile)) break;
    } while (Process32NextW(snapshot_.get(), &entry));
    return true;
}

std::vector<DWORD> CProcessToolHelp::FindProcessIdsByName(const wchar_t* name) {
    std::vector<DWORD> ids;
    if (!name) return ids;
    // The idle and system processes lead every snapshot: skip the zero ids and the
    // first entry with a non-zero id.
    bool skippedSystem = false;
    // For example, a snapshot that starts with 0 (idle) and 4 (system) skips both before any name
    // is compared.
    ForEachProcess([&](DWORD pid, const wchar_t* exeFile) {
        if (pid == 0) return true;
        if (!skippedSystem) {
            skippedSystem = true;
            return true;
        }
        // Compares only the executable file name, without its path, ignoring case.
        if (lstrcmpiW(exeFile, name) == 0) ids.push_back(pid);
        return true;
    });
    return ids;
}

DWORD CProcessToolHelp::FindProcessIdByName(const wchar_t* name) {
    const std::vector<DWORD> ids = FindProcessIdsByName(name);
    // (DWORD)-1 means no match. Otherwise the result is the first match in snapshot order.
    return ids.empty() ? static_cast<DWORD>(-1) : ids.front();
}

bool CProcessToolHelp::BuildDeviceMap() {
    // A first call with no buffer returns the length needed, including the terminating null.
    DWORD length = GetLogicalDriveStringsW(0, nullptr);
    if (length == 0) {
        XM_REPORT_FAILURE(L"GetLogicalDriveStrings failed");
        return false;
    }
    std::vector<wchar_t> drives(length + 1, L'\0');
    DWORD written = GetLogicalDriveStringsW(length, drives.data());
    // A written count above length means the set of drives grew between the two calls.
    if (written == 0 || written > length) {
        XM_REPORT_FAILURE(L"GetLogicalDriveStrings failed");
        return false;
    }
    // The buffer holds strings like "C:\", each null-terminated, and the list ends with an empty
    // string.
    for (const wchar_t* drive = drives.data(); *drive; drive += wcslen(drive) + 1) {
        std::wstring letter(drive);
        size_t colon = letter.find(L':');
        if (colon == std::wstring::npos) continue;
        // Keeps "C:", because QueryDosDeviceW takes the drive name without a backslash.
        letter.resize(colon + 1);
        wchar_t device[MAX_PATH] = {};
        if (QueryDosDeviceW(letter.c_str(), device, MAX_PATH) == 0) continue;
        devices_[device] = letter;  // only the first name of the answer; later drives win
    }
    return true;
}

bool CProcessToolHelp::DevicePathToDosPath(std::wstring& path) {
    if (devices_.empty() && !BuildDeviceMap()) return false;
    // The device prefix runs up to the third backslash: \Device\HarddiskVolume3.
    size_t third = std::wstring::npos;
    size_t from = 0;
    // For example, in "\Device\HarddiskVolume3\Windows\x.exe" the third backslash is at index 23,
    // giving the prefix "\Device\HarddiskVolume3". A path with fewer than three backslashes is
    // left unchanged and reported as converted.
    for (int i = 0; i < 3; ++i) {
        third = path.find(L'\\', from);
        if (third == std::wstring::npos) break;
        from = third + 1;
    }
    if (third == std::wstring::npos) return true;
    const std::wstring prefix = path.substr(0, third);
    auto found = devices_.find(prefix);
    // A device without a drive letter (network redirector, unmounted volume) has no
    // drive form; cutting the prefix off would name a different file.
    if (found == devices_.end() || found->second.empty()) return false;
    // The example becomes "C:\Windows\x.exe".
    path.replace(0, prefix.size(), found->second);
    return true;
}

namespace {

// Each top-level window owned by pid gets both a system-menu close and WM_CLOSE. Returning TRUE
// keeps the enumeration going over all windows.
BOOL CALLBACK postCloseToWindowsOf(HWND window, LPARAM pid) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == static_cast<DWORD>(pid)) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// A string argument as it is, or the string resource it names, loaded whole.
bool resolveText(const wchar_t* textOrId, std::unique_ptr<wchar_t[]>& storage, const wchar_t*& out) {
    out = textOrId;
    if (!textOrId || !IS_INTRESOURCE(textOrId)) return true;
    const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(textOrId));
    // The buffer doubles from 256 (256, 512, ...) until the string fits with room to spare or the
    // size reaches 1<<20 characters.
    for (int size = 256;; size *= 2) {
        storage.reset(new (std::nothrow) wchar_t[size]);
        if (!storage) return false;
        storage[0] = L'\0';
        // LoadStringW returns the characters copied, without the null. A missing id gives 0, which
        // leaves an empty string.
        int copied = LoadStringW(GetModuleHandleW(nullptr), id, storage.get(), size);
        // A string that fills the buffer may have been cut; try again with more room.
        if (copied < size - 1 || size >= (1 << 20)) break;
    }
    out = storage.get();
    return true;
}

}  // namespace

bool CloseProcessById(DWORD pid) {
    // Id 0 is the idle process, so there is nothing to close.
    if (pid == 0) return true;
    // Asks the windows to close first; termination follows only if the process does not end.
    EnumWindows(&postCloseToWindowsOf, static_cast<LPARAM>(pid));
    EnablePrivilege(L"SeDebugPrivilege", true);
    // SeDebugPrivilege lets OpenProcess reach processes that the token could not otherwise open.
    orl::UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
    const std::wstring id = std::to_wstring(pid);
    if (!process) {
        const DWORD error = GetLastError();
        // ERROR_INVALID_PARAMETER from OpenProcess means no process has that id, so it counts as
        // already ended.
        const bool gone = error == ERROR_INVALID_PARAMETER;
        orl::LogOperation("EndProcess", {id}, gone ? "not running" : orl::FailedOutcome(static_cast<long>(error)));
        return gone;
    }
    // Waits up to 3 s for the close requests to work, then terminates and waits up to 3 s more to
    // confirm, about 6 s in the worst case.
    if (WaitForSingleObject(process.get(), 3000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 0);
    const bool ended = WaitForSingleObject(process.get(), 3000) == WAIT_OBJECT_0;
    orl::LogOperation("EndProcess", {id}, orl::Outcome(ended, "ended", static_cast<long>(GetLastError())));
    return ended;
}

bool EnablePrivilege(const wchar_t* name, bool enable) {
    orl::UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, token.put())) {
        XM_REPORT_FAILURE(L"OpenProcessToken failed!");
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    if (!LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) {
        XM_REPORT_FAILURE(L"LookupPrivilegeValue failed!");
        return false;
    }
    // An attribute of 0 disables the privilege.
    privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    if (!AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr)) {
        XM_REPORT_FAILURE(L"AdjustTokenPrivileges failed!");
        return false;
    }
    return true;
}

UINT ProcessLauncherExplorerLevel(const std::wstring& path, const std::wstring& parameters) {
    // The shell by its full path: an explorer.exe beside the installer or in the current
    // folder must not be the one started.
    const std::wstring command =
        L"\"" + orl::SystemProgramPath(L"explorer.exe") + L"\" \"" + path + L"\" \"" + parameters + L"\"";
    return WinExec(orl::WideToAnsi(command).c_str(), SW_SHOWNORMAL);
}

void BringWindowToFront(HWND window) {
    const DWORD self = GetCurrentThreadId();
    const DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    // Attaching to the foreground thread's input lets SetForegroundWindow succeed from a
    // background thread. This happens only when that thread is another one, and it is undone at
    // the end.
    const bool attached = foreground != 0 && foreground != self && AttachThreadInput(self, foreground, TRUE);
    ShowWindow(window, SW_SHOWNORMAL);
    // Going topmost and then back raises the window above the others without leaving it topmost.
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(window);
    if (attached) AttachThreadInput(self, foreground, FALSE);
}

bool CreateDirectoryTree(const std::wstring& path) {
    const int result = SHCreateDirectory(nullptr, path.c_str());
    // A folder that already exists counts as success.
    return result == ERROR_SUCCESS || result == ERROR_FILE_EXISTS || result == ERROR_ALREADY_EXISTS;
}

int AskAbortRetryIgnore(const wchar_t* text, const wchar_t* caption) {
    std::unique_ptr<wchar_t[]> textStorage, captionStorage;
    const wchar_t* shownText = nullptr;
    const wchar_t* shownCaption = nullptr;
    // If either string cannot be loaded into memory, 0 is returned and no box is shown. Otherwise
    // the result is MessageBoxW's answer.
    if (!resolveText(text, textStorage, shownText) || !resolveText(caption, captionStorage, shownCaption)) return 0;
    return MessageBoxW(nullptr, shownText, shownCaption, MB_ICONQUESTION | MB_ABORTRETRYIGNORE);
}
