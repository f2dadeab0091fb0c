// Processes: ending them by id or file name, listing ids, image paths and privileges.
#include <windows.h>
#include <psapi.h>

#include <string>

#include "utility/base/orlprocesstoolhelp.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

constexpr DWORD kNoProcess = static_cast<DWORD>(-1);

// A target is a process id (a number or numeric text) or an executable file name.
DWORD resolveTarget(lua_State* L, int index) {
    if (lua_isnumber(L, index)) return static_cast<DWORD>(ArgUnsigned(L, index));
    const std::wstring name = ArgText(L, index);
    CProcessToolHelp tool;
    tool.TakeSnapshot();
    return tool.FindProcessIdByName(name.c_str());
}

bool endTarget(lua_State* L) {
    const DWORD pid = resolveTarget(L, 1);
    return pid == kNoProcess || CloseProcessById(pid);
}

}  // namespace

int Lua_TaskKill(lua_State* L) {
    // Only an explicit nil skips the window step; an omitted class reads as empty text.
    if (lua_type(L, 2) != LUA_TNIL) {
        const std::wstring windowClass = ArgText(L, 2);
        UINT message = WM_SYSCOMMAND;
        WPARAM wParam = SC_CLOSE;
        LPARAM lParam = 0;
        if (lua_type(L, 3) != LUA_TNIL) {
            message = static_cast<UINT>(ArgUnsigned(L, 3));
            wParam = static_cast<WPARAM>(ArgUnsigned(L, 4));
            lParam = static_cast<LPARAM>(ArgUnsigned(L, 5));
        }
        // Without a window the post would land in this thread's own queue (a WM_QUIT
        // there would end the caller's message loop), so nothing is posted then.
        if (HWND window = FindWindowW(windowClass.c_str(), nullptr)) PostMessageW(window, message, wParam, lParam);
    }
    lua_pushboolean(L, endTarget(L));
    return 1;
}

int Lua_KillAllTaskByName(lua_State* L) {
    lua_pushboolean(L, endTarget(L));
    return 1;
}

int Lua_GetProcessId(lua_State* L) {
    const int top = lua_gettop(L);
    const std::wstring name = top > 0 ? ArgText(L, top) : std::wstring();
    CProcessToolHelp tool;
    tool.TakeSnapshot();
    int found = 0;
    for (DWORD pid : tool.FindProcessIdsByName(name.c_str())) {
        luaL_checkstack(L, 1, "too many processes");
        lua_pushnumber(L, static_cast<lua_Number>(pid));
        ++found;
    }
    if (found == 0) {
        lua_pushnumber(L, -1);
        return 1;
    }
    return found;
}

int Lua_GetImagePathByPid(lua_State* L) {
    const int top = lua_gettop(L);
    const DWORD pid = top > 0 ? static_cast<DWORD>(ArgInteger(L, top)) : 0;
    std::wstring path;
    {
        UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid));
        if (!process) return 0;
        wchar_t buffer[MAX_PATH] = {};
        if (GetProcessImageFileNameW(process.get(), buffer, MAX_PATH) == 0) return 0;
        path = buffer;
    }
    CProcessToolHelp tool;
    if (!tool.DevicePathToDosPath(path)) return 0;
    PushText(L, path);
    return 1;
}

int Lua_EnablePrivilege(lua_State* L) {
    // The last two arguments passed: name, then flag.
    const int top = lua_gettop(L);
    const std::wstring name = top >= 2 ? ArgText(L, top - 1) : std::wstring();
    const bool enable = top >= 1 && ArgFlag(L, top);
    lua_pushboolean(L, EnablePrivilege(name.c_str(), enable));
    return 1;
}

int Lua_ExitWindows(lua_State* L) {
    const UINT flags = static_cast<UINT>(ArgUnsigned(L, 1));
    const DWORD reason = static_cast<DWORD>(ArgUnsigned(L, 2));
    EnablePrivilege(L"SeShutdownPrivilege", true);
    lua_pushboolean(L, ExitWindowsEx(flags, reason) != FALSE);
    return 1;
}

}  // namespace orl
