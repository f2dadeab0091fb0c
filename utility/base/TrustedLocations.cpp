/*
 * Chooses where libraries and system programs are taken from. LimitLibrarySearchToSystem sets the
 * process's library search and records in g_searchLimited whether SetDefaultDllDirectories took
 * effect. LoadTrustedLibrary picks its LoadLibraryExW flags from that record, so it relies on the
 * limit being set first. SystemProgramPath resolves bare program names against the System and
 * Windows folders only.
 */
#include "utility/base/TrustedLocations.h"

#include <shlwapi.h>

#include "log/DebugTrace.h"

namespace orl {
namespace {

// SetDefaultDllDirectories exists from Windows 8 on and on Windows 7 with KB2533623;
// a static import of it would keep the installer from starting on the others.
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

// Stays false until SetDefaultDllDirectories succeeds. While it is false, loads use
// LOAD_WITH_ALTERED_SEARCH_PATH and explicit System32 paths.
bool g_searchLimited = false;

std::wstring folderPlus(UINT(WINAPI* folder)(LPWSTR, UINT), const std::wstring& name) {
    wchar_t buffer[MAX_PATH] = {};
    const UINT length = folder(buffer, MAX_PATH);
    // Returns empty when the folder query fails, or when the buffer is too small (the call then
    // returns the size it needs, which is MAX_PATH or more).
    if (length == 0 || length >= MAX_PATH) return {};
    std::wstring path(buffer, length);
    if (path.back() != L'\\') path += L'\\';
    return path + name;
}

// Any backslash, slash or colon means a path of some form, not a bare name.
bool hasFolderPart(const std::wstring& name) { return name.find_first_of(L"\\/:") != std::wstring::npos; }

}  // namespace

void LimitLibrarySearchToSystem() {
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"));
    g_searchLimited = setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Without it, at least the current folder leaves the search.
    if (!g_searchLimited) SetDllDirectoryW(L"");
}

bool IsFullyQualifiedPath(const std::wstring& path) {
    // Only "C:\" or "C:/" and a leading "\\" qualify. "C:foo" and "\foo" depend on the current
    // drive or folder.
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/'))
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

HMODULE LoadTrustedLibrary(const std::wstring& nameOrPath) {
    if (IsFullyQualifiedPath(nameOrPath)) {
        if (g_searchLimited)
            return LoadLibraryExW(nameOrPath.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        // The altered search path makes the file's own folder stand in for the application folder
        // when its dependencies are looked up.
        return LoadLibraryExW(nameOrPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    if (nameOrPath.empty() || hasFolderPart(nameOrPath)) {
        XmTrace(L"library %ls refused: neither a full path nor a name\r\n", nameOrPath.c_str());
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (g_searchLimited) return LoadLibraryExW(nameOrPath.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // On systems without the limit, a bare name becomes an explicit System32 path so that no other
    // folder is searched.
    const std::wstring path = folderPlus(&GetSystemDirectoryW, nameOrPath);
    return path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

std::wstring SystemProgramPath(const std::wstring& nameOrPath) {
    if (nameOrPath.empty() || hasFolderPart(nameOrPath)) return nameOrPath;
    // As the shell does, a name without an extension also stands for the .exe of that name.
    std::wstring names[2] = {nameOrPath, nameOrPath.find(L'.') == std::wstring::npos ? nameOrPath + L".exe" : L""};
    for (auto folder : {&GetSystemDirectoryW, &GetWindowsDirectoryW}) {
        for (const std::wstring& name : names) {
            if (name.empty()) continue;
            std::wstring path = folderPlus(folder, name);
            if (!path.empty() && PathFileExistsW(path.c_str())) return path;
        }
    }
    XmTrace(L"%ls is neither in the System nor in the Windows folder\r\n", nameOrPath.c_str());
    return {};
}

}  // namespace orl
