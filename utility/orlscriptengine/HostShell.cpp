// Shell integration: shortcuts, shell verbs, starting programs, special-folder variables.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
// After objbase.h: it needs the interface declaration macros.
#include <intshcut.h>

#include <string>

#include "log/DebugTrace.h"
#include "log/OperationLog.h"
#include "utility/base/TrustedLocations.h"
#include "utility/base/orlprocesstoolhelp.h"
#include "utility/common/ComApartment.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/NotExistsTrace.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

// {FBF23B40-E3F0-101B-8488-00AA003E56F8} and {CABB0DA0-DA57-11CF-9974-0020AFD79762}
const CLSID kClsidInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kIidUniformResourceLocatorW = {0xCABB0DA0, 0xDA57, 0x11CF, {0x99, 0x74, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x62}};
const CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr DWORD kClassContext = 0x17;  // in-process server and handler, local and remote server

// Cuts at the last backslash or slash: "C:\Apps\tool.exe" gives "C:\Apps", and a bare "tool.exe"
// gives an empty string.
std::wstring folderOf(const std::wstring& path) {
    size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The comparison is case-insensitive. These verbs are treated as done whatever the shell answers.
bool isPinVerb(const std::wstring& verb) {
    for (const wchar_t* pin : {L"Startpin", L"Startunpin", L"Taskbarpin", L"Taskbarunpin"})
        if (_wcsicmp(verb.c_str(), pin) == 0) return true;
    return false;
}

// These are the pin verbs for which a missing file still counts as success.
bool isUnpinVerb(const std::wstring& verb) {
    return _wcsicmp(verb.c_str(), L"Startunpin") == 0 || _wcsicmp(verb.c_str(), L"Taskbarunpin") == 0;
}

// TRUE makes the link path the object's current file. Both outcomes are traced, and a failure is
// also reported.
bool saveShortcut(IPersistFile* file, const std::wstring& link) {
    if (FAILED(file->Save(link.c_str(), TRUE))) {
        XmTrace(L"Save %ls failed!\r\n", link.c_str());
        XM_REPORT_FAILURE(L"");
        return false;
    }
    XmTrace(L"Save Shortcut %ls \r\n", link.c_str());
    return true;
}

// Runs in a fixed order: create the object, set the URL, get IPersistFile from it, then save. Any
// failure reports and stops, and both interface pointers are released when they leave scope.
bool createInternetShortcut(const std::wstring& url, const std::wstring& link) {
    UniqueComPtr<IUniformResourceLocatorW> locator;
    if (FAILED(CoCreateInstance(kClsidInternetShortcut, nullptr, kClassContext, kIidUniformResourceLocatorW,
                                reinterpret_cast<void**>(locator.put())))) {
        XM_REPORT_FAILURE(L"CoCreateInstance(CLSID_InternetShortcut) failed!");
        return false;
    }
    if (FAILED(locator.get()->SetURL(url.c_str(), 0))) {
        XmTrace(L"SetURL %ls failed!\r\n", url.c_str());
        XM_REPORT_FAILURE(L"");
        return false;
    }
    UniqueComPtr<IPersistFile> file;
    if (FAILED(locator.get()->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(file.put())))) {
        XM_REPORT_FAILURE(L"QueryInterface IID_IPersistFile failed!");
        return false;
    }
    return saveShortcut(file.get(), link);
}

// Arguments 3 and 4 are looked at only when four or more arguments were passed.
bool createShellLink(lua_State* L, const std::wstring& target, const std::wstring& link) {
    UniqueComPtr<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(kClsidShellLink, nullptr, kClassContext, kIidShellLinkW,
                                reinterpret_cast<void**>(shellLink.put())))) {
        XM_REPORT_FAILURE(L"CoCreateInstance(CLSID_ShellLink) failed!");
        return false;
    }
    IShellLinkW* sl = shellLink.get();
    // An explicit nil in slot 3 or 4 leaves that property unset.
    if (lua_gettop(L) > 3) {
        if (!lua_isnil(L, 3)) {
            const std::wstring arguments = ArgText(L, 3);
            if (FAILED(sl->SetArguments(arguments.c_str()))) {
                XmTrace(L"SetArguments %ls failed!\r\n", arguments.c_str());
                XM_REPORT_FAILURE(L"");
                return false;
            }
        }
        if (!lua_isnil(L, 4)) {
            const std::wstring description = ArgText(L, 4);
            if (FAILED(sl->SetDescription(description.c_str()))) {
                XmTrace(L"SetDescription %ls failed!\r\n", description.c_str());
                XM_REPORT_FAILURE(L"");
                return false;
            }
        }
    }
    if (FAILED(sl->SetPath(target.c_str()))) {
        XmTrace(L"SetPath %ls failed!\r\n", target.c_str());
        XM_REPORT_FAILURE(L"");
        return false;
    }
    // The working directory is the target's folder; a target without any separator gets an empty
    // one.
    const std::wstring workingDir = folderOf(target);
    if (FAILED(sl->SetWorkingDirectory(workingDir.c_str()))) {
        XmTrace(L"SetWorkingDirectory %ls failed!\r\n", workingDir.c_str());
        XM_REPORT_FAILURE(L"");
        return false;
    }
    UniqueComPtr<IPersistFile> file;
    if (FAILED(sl->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(file.put())))) {
        XM_REPORT_FAILURE(L"QueryInterface IID_IPersistFile failed!");
        return false;
    }
    return saveShortcut(file.get(), link);
}

// Arguments are target, link path, and optionally arguments and description. The link path is
// expanded, and a failed expansion ends the call. A missing link folder is created so that Save
// has somewhere to write.
bool createShortcut(lua_State* L) {
    const std::wstring targetText = ArgText(L, 1);
    std::wstring link;
    if (!ArgExpandedPath(L, 2, link)) return false;
    const std::wstring linkFolder = folderOf(link);
    if (!linkFolder.empty() && !PathFileExistsW(linkFolder.c_str())) SHCreateDirectory(nullptr, linkFolder.c_str());
    std::wstring target = targetText;
    // A URL target stays unexpanded and becomes an Internet shortcut. Any other target is expanded
    // first, and a failed expansion means no shortcut is made.
    const bool created = PathIsURLW(targetText.c_str()) ? createInternetShortcut(targetText, link)
                         : ExpandPath(targetText, target) && createShellLink(L, target, link);
    // target still holds the script's text when the URL branch ran, so the log shows the URL as
    // passed.
    LogOperation("CreateShortcut", {link, target}, Outcome(created, "created", static_cast<long>(GetLastError())));
    return created;
}

// One line for each program start, whatever way the script chose, located at the caller.
bool logStart(const char* verb, const std::wstring& file, const std::wstring& parameters, bool started,
              const char* where = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
              int line = __builtin_LINE()) {
    // Parameters are appended after one space only when present: "cmd.exe" with "/c dir" logs
    // "cmd.exe /c dir".
    LogOperation(verb, {file + (parameters.empty() ? L"" : L" " + parameters)},
                 Outcome(started, "started", static_cast<long>(GetLastError())), where, function, line);
    return started;
}

// Arguments are file, verb, parameters, wait flag and run-as-user flag. A URL skips expansion and
// resolution and is started with no parameters or working directory.
bool exec(lua_State* L) {
    std::wstring file = ArgText(L, 1);
    const std::wstring verb = ArgText(L, 2);
    std::wstring parameters, workingDir;
    if (!PathIsURLW(file.c_str())) {
        if (!ArgExpandedPath(L, 1, file)) return false;
        // A bare program name means the system's program, not a file in the current folder.
        const std::wstring resolved = SystemProgramPath(file);
        if (resolved.empty() || !PathFileExistsW(resolved.c_str())) {
            if (isUnpinVerb(verb)) return true;  // nothing to unpin
            TraceNotExists(L"Lua_Exec", file);
            return false;
        }
        file = resolved;
        parameters = ArgText(L, 3);
        workingDir = folderOf(file);
    }
    // The run-as-user flag is checked first, so it wins over the wait flag; that path passes no
    // verb and no working directory.
    if (ArgFlag(L, 5)) return logStart("ExecAsUser", file, parameters, ProcessLauncherExplorerLevel(file, parameters) > 31);
    if (ArgFlag(L, 4)) {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        // Asks for the process handle so the wait below can use it, and UniqueHandle closes it.
        // When no handle comes back, hProcess stays null and the wait is skipped.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpFile = file.c_str();
        info.lpParameters = parameters.c_str();
        info.lpDirectory = workingDir.c_str();
        info.nShow = SW_HIDE;
        const bool started = logStart("ExecWait", file, parameters, ShellExecuteExW(&info) != FALSE);
        UniqueHandle process(info.hProcess);
        // Blocks with no timeout until the started process ends.
        if (started && process) WaitForSingleObject(process.get(), INFINITE);
        return started;
    }
    // An empty verb means the default one.
    const INT_PTR result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, verb.empty() ? nullptr : verb.c_str(),
                                                                   file.c_str(), parameters.c_str(),
                                                                   workingDir.c_str(), SW_SHOWNORMAL));
    // ShellExecuteW succeeds only with a result above 32. Pin verbs count as done even when the
    // shell rejects them.
    const bool done = isPinVerb(verb) || result > 32;
    LogOperation(verb.empty() ? "Exec" : WideToAnsi(L"Exec " + verb).c_str(), {file},
                 done ? "started" : FailedOutcome(static_cast<long>(result)));
    return done;
}

}  // namespace

// The ComApartment object lives for the whole call, covering the CoCreateInstance calls made
// inside createShortcut.
int Lua_CreateShortcut(lua_State* L) {
    ComApartment com(false);
    lua_pushboolean(L, createShortcut(L));
    return 1;
}

int Lua_Exec(lua_State* L) {
    lua_pushboolean(L, exec(L));
    return 1;
}

int Lua_ExplorerExec(lua_State* L) {
    // WinExec answers 0 to 31 for failures; only larger values mean a started program.
    const std::wstring file = ArgText(L, 1), parameters = ArgText(L, 2);
    lua_pushboolean(L, logStart("ExecAsUser", file, parameters, ProcessLauncherExplorerLevel(file, parameters) > 31));
    return 1;
}

// Arguments are program and parameters. The program starts hidden with the "open" verb and is not
// waited for. A name that cannot be resolved returns false without a log entry.
int Lua_ShellExec(lua_State* L) {
    // Scripts name system programs by bare name ("cmd.exe"); the shell would look in the
    // installer's folder and the current folder first.
    const std::wstring file = SystemProgramPath(ArgText(L, 1));
    const std::wstring parameters = ArgText(L, 2);
    if (file.empty()) {
        lua_pushboolean(L, false);
        return 1;
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    lua_pushboolean(L, logStart("ShellExec", file, parameters, ShellExecuteExW(&info) != FALSE));
    return 1;
}

// Arguments are a variable name and a CSIDL number. The folder path goes into this process's
// environment, so later expansion of %name% sees it. FALSE means a missing folder is not created.
int Lua_RegVarByCSIDL(lua_State* L) {
    const std::wstring name = ArgText(L, 1);
    const int csidl = static_cast<int>(ArgInteger(L, 2));
    wchar_t path[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) {
        XmTrace(L"SHGetSpecialFolderPathW csidl=%d failed!\r\n", csidl);
        XM_REPORT_FAILURE(L"");
        lua_pushboolean(L, false);
        return 1;
    }
    if (!SetEnvironmentVariableW(name.c_str(), path)) {
        XM_REPORT_FAILURE(L"SetEnvironmentVariableW failed!");
        lua_pushboolean(L, false);
        return 1;
    }
    lua_pushboolean(L, true);
    return 1;
}

// Uses the last argument. ExpandEnvironmentStringsW reports the size it needs, counting the NUL;
// when that exceeds the first buffer, the buffer is grown once and the expansion repeated.
int Lua_ExpandEnv(lua_State* L) {
    const int top = lua_gettop(L);
    const std::wstring text = top > 0 ? ArgText(L, top) : std::wstring();
    // A text longer than the usual 260 units is returned whole rather than cut.
    std::wstring expanded(kExpandedPathUnits, L'\0');
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), &expanded[0], static_cast<DWORD>(expanded.size()));
    if (needed > expanded.size()) {
        expanded.assign(needed, L'\0');
        needed = ExpandEnvironmentStringsW(text.c_str(), &expanded[0], static_cast<DWORD>(expanded.size()));
    }
    // Drops the NUL from the count: "abc" needs 4 units and keeps 3. A failed call (0) or a second
    // shortfall leaves an empty string.
    expanded.resize(needed && needed <= expanded.size() ? needed - 1 : 0);
    PushText(L, expanded);
    return 1;
}

}  // namespace orl
