#pragma once
// Process, privilege, shell-launch, window and folder helpers shared by the host and the
// script functions. CProcessToolHelp is created on the stack for one operation; the
// free functions beside it keep no state. The file and class names are the product's
// own and stay as they are.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "utility/common/UniqueResource.h"

class CProcessToolHelp {
public:
    CProcessToolHelp();
    ~CProcessToolHelp();
    CProcessToolHelp(const CProcessToolHelp&) = delete;
    CProcessToolHelp& operator=(const CProcessToolHelp&) = delete;

    // Takes ownership of a CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS) handle; the one
    // held before is closed.
    void SetSnapshot(HANDLE snapshot);
    // SetSnapshot with a fresh snapshot of the running processes.
    void TakeSnapshot();
    // The one walk over the held snapshot: visit(id, executable file name) for every
    // entry in snapshot order, idle and system entries included, until visit answers
    // false. False when there is no snapshot or its first entry cannot be read.
    bool ForEachProcess(const std::function<bool(DWORD pid, const wchar_t* exeFile)>& visit);
    // Ids of the processes named `name` (case ignored), in snapshot order, never the
    // idle/system entries that lead the snapshot.
    std::vector<DWORD> FindProcessIdsByName(const wchar_t* name);
    // The first of FindProcessIdsByName; (DWORD)-1 when there is none.
    DWORD FindProcessIdByName(const wchar_t* name);
    // Fills the kernel device name -> drive ("C:") table.
    bool BuildDeviceMap();
    // \Device\HarddiskVolume3\x.exe -> C:\x.exe. A path with fewer than three
    // backslashes stays as it is; a device that maps to no drive gives false.
    bool DevicePathToDosPath(std::wstring& path);

private:
    orl::UniqueHandle snapshot_;
    std::map<std::wstring, std::wstring> devices_;
};

// Asks the process's windows to close, then ends it if it is still there after 3 s
// (exit code 0). An id that no longer exists counts as closed.
bool CloseProcessById(DWORD pid);
bool EnablePrivilege(const wchar_t* name, bool enable);
// Starts path through explorer.exe so that it runs at the shell's privilege level;
// returns WinExec's result (greater than 31 on success).
UINT ProcessLauncherExplorerLevel(const std::wstring& path, const std::wstring& parameters);
void BringWindowToFront(HWND window);
// Creates the folder and its missing parents; an existing one (or file) gives true.
bool CreateDirectoryTree(const std::wstring& path);
// MessageBoxW with MB_ICONQUESTION | MB_ABORTRETRYIGNORE; text and caption may be
// string-resource ids of this executable (MAKEINTRESOURCE). 0 when out of memory.
int AskAbortRetryIgnore(const wchar_t* text, const wchar_t* caption);
