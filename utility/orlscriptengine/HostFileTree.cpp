// Removal of whole folder trees for scripts, and the engine's recursive walk behind it.
#include <windows.h>

#include <shlwapi.h>

#include <optional>

#include "log/DebugTrace.h"
#include "log/OperationLog.h"
#include "utility/common/FolderEntries.h"
#include "utility/orlscriptengine/HostFileTree.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/ScriptArgs.h"
#include "utility/orlscriptengine/ScriptCallback.h"

namespace orl {
namespace {

bool IsFolder(const std::wstring& path) { return PathIsDirectoryW(path.c_str()) != FALSE; }

std::wstring ParentOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    // "C:" alone would mean the drive's current directory, which may be the folder itself.
    return slash > 0 && path[slash - 1] == L':' ? path.substr(0, slash + 1) : path.substr(0, slash);
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) return folder + name;
    return folder + L"\\" + name;
}

// A folder cannot be removed while it is the process's current directory.
void LeaveCurrentDirectory(const std::wstring& path) {
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    if (path == current) SetCurrentDirectoryW(ParentOf(path).c_str());
}

void DeleteOneFile(const std::wstring& path, const WIN32_FIND_DATAW& entry, ScriptCallback* callback) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileW(path.c_str())) return;
    const DWORD error = GetLastError();
    if (callback) callback->CallWithPathAndCode(path, static_cast<int>(error));
}

// One level of the walk; sub-folders go back through the engine's entry points so each
// level is traced. `ex` selects the reporting form, with or without a callback.
void DeleteTree(const std::wstring& path, bool ex, ScriptCallback* callback) {
    const bool folder = IsFolder(path);
    const std::wstring base = folder ? path : ParentOf(path);
    // A path that is no folder is searched as it stands: a file name or a wildcard.
    const std::wstring pattern = folder ? L"*.*" : path.substr(path.find_last_of(L"\\/") + 1);
    ForEachEntry(base, pattern, [&](const WIN32_FIND_DATAW& entry) {
        const std::wstring full = Join(base, entry.cFileName);
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeleteOneFile(full, entry, callback);
        } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            // A junction or link: remove the link, never the folder it points to.
            RemoveDirectoryW(full.c_str());
        } else {
            if (ex)
                DeleteDirectoriesEx(full, callback);
            else
                DeleteDirectories(full);
        }
    });
    if (folder) {
        LeaveCurrentDirectory(path);
        RemoveDirectoryW(path.c_str());
    }
}

// Shared by both script functions: true was pushed when nothing existed, nothing
// otherwise.
int DeleteRecursive(lua_State* L, const std::wstring& path, bool ex, ScriptCallback* callback) {
    if (!PathFileExistsW(path.c_str())) {
        lua_pushboolean(L, true);
        return 1;
    }
    if (IsFolder(path)) {
        XmTrace(L"PathIsDirectoryW");
        if (ex)
            DeleteDirectoriesEx(path, callback);
        else
            DeleteDirectories(path);
    } else {
        XmTrace(L"Path is file!");
        // Attributes stay as they are: a read-only file named directly is kept.
        if (!DeleteFileW(path.c_str())) {
            const DWORD error = GetLastError();
            if (callback) callback->CallWithPathAndCode(path, static_cast<int>(error));
        }
    }
    // One line for the whole tree; what could not be deleted stays and is reported here.
    LogOperation("DeleteTree", {path}, PathFileExistsW(path.c_str()) ? "failed (not all deleted)" : "deleted");
    return 0;
}

}  // namespace

int Lua_DelFileRecursive(lua_State* L) {
    XmTrace(L"Lua_DelFileRecursive");
    std::wstring path;
    if (!ArgExpandedPath(L, 1, path)) {
        lua_pushboolean(L, false);
        return 1;
    }
    return DeleteRecursive(L, path, false, nullptr);
}

int Lua_DelFileRecursiveEx(lua_State* L) {
    XmTrace(L"Lua_DelFileRecursiveEx");
    std::optional<ScriptCallback> callback;
    if (lua_gettop(L) > 0 && lua_type(L, -1) == LUA_TFUNCTION) callback.emplace(L);
    std::wstring path;
    if (!ArgExpandedPath(L, 1, path)) {
        lua_pushboolean(L, false);
        return 1;
    }
    return DeleteRecursive(L, path, true, callback ? &*callback : nullptr);
}

// The traces keep the names the log readers look for.
void DeleteDirectories(const std::wstring& path) {
    XmTrace(L"%ls %ls", L"ORLScriptEngine::DeleteDirectories", path.c_str());
    DeleteTree(path, false, nullptr);
}

void DeleteDirectoriesEx(const std::wstring& path, ScriptCallback* callback) {
    XmTrace(L"%ls %ls", L"ORLScriptEngine::DeleteDirectoriesEx", path.c_str());
    DeleteTree(path, true, callback);
}

}  // namespace orl
