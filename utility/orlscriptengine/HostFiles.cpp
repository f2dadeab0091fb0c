// File functions for scripts: create folders, copy, move, rename and delete (asking the
// user when a file is locked), temporary and unique names.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "log/DebugTrace.h"
#include "log/OperationLog.h"
#include "utility/base/orlprocesstoolhelp.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/NotExistsTrace.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {

// Defined here once for every host file that includes NotExistsTrace.h; it writes one trace line
// naming the calling function and the missing path.
void TraceNotExists(const wchar_t* function, const std::wstring& path) {
    XmTrace(L"Fun:%ls, Description:%ls it's not exists!\r\n", function, path.c_str());
}

namespace {

// Copies answer yes to overwrite and folder-creation prompts and show no progress, but the shell
// may still show its own error dialog.
constexpr FILEOP_FLAGS kCopyFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
// Adding FOF_NOERRORUI means failures come back only as the returned code; moves and
// Lua_DeleteFileEx use this set.
constexpr FILEOP_FLAGS kQuietFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;
// Without FOF_NOERRORUI, the shell may show its own error before DeleteAskingUser puts up its
// prompt.
constexpr FILEOP_FLAGS kPromptDeleteFlags = FOF_SILENT | FOF_NOCONFIRMATION;

const wchar_t kLockedPromptHead[] = L"无法删除";
const wchar_t kLockedPromptTail[] = L"，可能是被占用，请关闭占用程序后点击重试或者点击忽略在卸载完成之后手动删除！";
const wchar_t kLockedPromptCaption[] = L"提示";

// One source (and target) path, each closed by the double NUL the shell's lists need;
// no undo, so deleted items skip the recycle bin.
int ShellFileOperation(UINT operation, const std::wstring& from, const std::wstring& to, FILEOP_FLAGS flags) {
    const std::wstring fromList = from + L'\0';
    const std::wstring toList = to + L'\0';
    SHFILEOPSTRUCTW op{};
    op.wFunc = operation;
    op.pFrom = fromList.c_str();
    op.pTo = operation == FO_DELETE ? nullptr : toList.c_str();
    op.fFlags = flags;
    // Gives 0 on success; any other value is the shell's own code, which is logged and traced as
    // hex.
    return SHFileOperationW(&op);
}

bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

// Shared by Lua_CopyFile and Lua_MoveFile. Only the source must exist beforehand. It always pushes
// a single boolean, false when either argument does not expand.
int CopyOrMove(lua_State* L, bool move) {
    const wchar_t* function = move ? L"Lua_MoveFile" : L"Lua_CopyFile";
    std::wstring source, target;
    if (!ArgExpandedPath(L, 1, source) || !ArgExpandedPath(L, 2, target)) {
        lua_pushboolean(L, false);
        return 1;
    }
    if (!Exists(source)) {
        TraceNotExists(function, source);
        lua_pushboolean(L, false);
        return 1;
    }
    // A move takes the quiet flags, so it never shows an error dialog. A copy may show one.
    const int result = ShellFileOperation(move ? FO_MOVE : FO_COPY, source, target, move ? kQuietFlags : kCopyFlags);
    LogOperation(move ? "MoveFile" : "CopyFile", {source, target}, Outcome(result == 0, move ? "moved" : "copied", result));
    if (result != 0) {
        XmTrace(move ? L"Move %ls to %ls failed!" : L"Copy %ls to %ls failed!", source.c_str(), target.c_str());
        XmTrace(L"SHFileOperation error code : %#x\r\n", static_cast<unsigned>(result));
    } else {
        XmTrace(move ? L"Move %ls to %ls !" : L"Copy %ls to %ls !", source.c_str(), target.c_str());
    }
    lua_pushboolean(L, result == 0);
    return 1;
}

// Deletes with the shell; when that fails the user decides. Retry loops rather than
// recursing, so pressing it again and again cannot exhaust the stack.
bool DeleteAskingUser(const std::wstring& path) {
    for (;;) {
        // The check runs again on each retry, so a file the user removed by hand while the prompt
        // was open counts as deleted.
        if (!Exists(path)) return true;
        const int result = ShellFileOperation(FO_DELETE, path, L"", kPromptDeleteFlags);
        LogOperation("DeleteFile", {path}, Outcome(result == 0, "deleted", result));
        if (result == 0) return true;
        const std::wstring prompt = kLockedPromptHead + (L"\"" + path + L"\"") + kLockedPromptTail;
        const int answer = AskAbortRetryIgnore(prompt.c_str(), kLockedPromptCaption);
        // Abort ends the whole process with exit code 0 at once, so the script never gets an
        // answer.
        if (answer == IDABORT) ExitProcess(0);
        if (answer == IDRETRY) continue;
        XmTrace(L"Delete %ls failed!\r\n", path.c_str());
        XmTrace(L"SHFileOperation error code : %#x\r\n", static_cast<unsigned>(result));
        // Only Ignore gives true. Any other answer gives false.
        return answer == IDIGNORE;
    }
}

}  // namespace

// Pushes true when the folder exists afterwards, including when it already did. SHCreateDirectory
// also makes the missing parent folders, and its code is only logged, because success is judged by
// the folder existing.
int Lua_CreateDirectory(lua_State* L) {
    std::wstring path;
    bool exists = false;
    if (ArgExpandedPath(L, 1, path)) {
        exists = Exists(path);
        if (!exists) {
            const int result = SHCreateDirectory(nullptr, path.c_str());
            exists = Exists(path);
            LogOperation("CreateDirectory", {path}, Outcome(exists, "created", result));
            if (exists)
                XmTrace(L"Create Directory %ls!\r\n", path.c_str());
            else
                TraceNotExists(L"Lua_CreateDirectory", path);
        }
    }
    lua_pushboolean(L, exists);
    return 1;
}

int Lua_CopyFile(lua_State* L) { return CopyOrMove(L, false); }

int Lua_MoveFile(lua_State* L) { return CopyOrMove(L, true); }

int Lua_RenameFile(lua_State* L) {
    std::wstring source, target;
    bool moved = false;
    if (ArgExpandedPath(L, 1, source) && ArgExpandedPath(L, 2, target)) {
        if (!Exists(source)) {
            TraceNotExists(L"Lua_RenameFile", source);
        } else {
            // With no copy flag, moving a file to another volume fails. REPLACE_EXISTING
            // overwrites an existing target.
            moved = MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
            LogOperation("Rename", {source, target}, Outcome(moved, "moved", static_cast<long>(GetLastError())));
            XmTrace(moved ? L"MoveFile %ls to %ls !" : L"MoveFile %ls to %ls failed!", source.c_str(), target.c_str());
        }
    }
    lua_pushboolean(L, moved);
    return 1;
}

int Lua_DeleteFile(lua_State* L) {
    std::wstring path;
    // True when the path is absent, was deleted, or the user chose Ignore.
    lua_pushboolean(L, ArgExpandedPath(L, 1, path) && DeleteAskingUser(path));
    return 1;
}

int Lua_DeleteFileEx(lua_State* L) {
    std::wstring path;
    bool deleted = false;
    // The assignment inside the condition makes a missing path count as deleted and skips the
    // shell. For example, a path that is already gone pushes true.
    if (ArgExpandedPath(L, 1, path) && !(deleted = !Exists(path))) {
        const int result = ShellFileOperation(FO_DELETE, path, L"", kQuietFlags);
        deleted = result == 0;
        LogOperation("DeleteFile", {path}, Outcome(deleted, "deleted", result));
    }
    lua_pushboolean(L, deleted);
    return 1;
}

int Lua_DeleteFileAfterReboot(lua_State* L) {
    XmTrace(L"Lua_DeleteFileAfterReboot");
    std::wstring path;
    bool scheduled = false;
    if (ArgExpandedPath(L, 1, path) && !(scheduled = !Exists(path))) {
        // A null target asks the system to delete the file at the next start. True means the
        // deletion was recorded, not that it has been done.
        scheduled = MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
        LogOperation("DeleteAfterReboot", {path},
                     Outcome(scheduled, "scheduled", static_cast<long>(GetLastError())));
    }
    lua_pushboolean(L, scheduled);
    return 1;
}

int Lua_GetTempFileName(lua_State* L) {
    std::wstring folder;
    const bool folderOk = ArgExpandedPath(L, 1, folder);
    const std::wstring prefix = ArgText(L, 2);
    wchar_t name[MAX_PATH] = {};
    // A unique value of 0 makes the system create the empty file under the new name. The name is
    // pushed only then; otherwise nil is pushed.
    if (folderOk && GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, name) != 0)
        PushText(L, name);
    else
        lua_pushnil(L);
    return 1;
}

// Gives the per-user local application-data folder, not the temporary folder (the
// scripts expand %TMP% for that); the temporary folder stays only if the first fails.
int Lua_GetTempPath(lua_State* L) {
    wchar_t path[MAX_PATH] = {};
    // The temporary folder is still required: if it cannot be read, empty text is pushed even
    // though the local application-data folder might have been found.
    if (GetTempPathW(MAX_PATH, path) == 0) {
        XmTrace(L"GetTempPath Failed!");
        PushText(L, L"");
        return 1;
    }
    wchar_t localAppData[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData)))
        wcscpy(path, localAppData);
    else
        XmTrace(L"Get Local AppData Failed!");
    PushText(L, path);
    return 1;
}

int Lua_PathFileExists(lua_State* L) {
    // The argument is taken as text, without the expansion that ArgExpandedPath gives the other
    // functions.
    lua_pushboolean(L, Exists(ArgText(L, 1)));
    return 1;
}

int Lua_PathYetAnotherMakeUniqueName(lua_State* L) {
    const std::wstring path = ArgText(L, 1);
    wchar_t unique[MAX_PATH + 1] = {};
    // The shell writes into a MAX_PATH buffer; a longer input could only give a cut name.
    if (path.size() < MAX_PATH) PathYetAnotherMakeUniqueName(unique, path.c_str(), nullptr, nullptr);
    // The buffer starts zeroed, so an input that is too long, or a failed call, pushes empty text.
    PushText(L, unique);
    return 1;
}

}  // namespace orl
