// Questions about the system and the installer's own process, and the message box.
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {

int Lua_GetOSVersion(lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(LOBYTE(LOWORD(GetVersion()))));
    return 1;
}

int Lua_MsgBox(lua_State* L) {
    const int count = lua_gettop(L);
    std::wstring text, caption;
    UINT type = 0;
    if (count >= 1 && count <= 3) {
        text = ArgText(L, 1);
        if (count >= 2) caption = ArgText(L, 2);
        if (count == 3) type = static_cast<UINT>(ArgUnsigned(L, 3));
    }
    lua_pushnumber(L, MessageBoxW(nullptr, text.c_str(), caption.c_str(), type));
    return 1;
}

int Lua_IsWow64(lua_State* L) {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    BOOL wow64 = FALSE;
    auto isWow64Process =
        reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(GetModuleHandleW(L"kernel32"), "IsWow64Process"));
    if (isWow64Process && !isWow64Process(GetCurrentProcess(), &wow64)) wow64 = FALSE;
    lua_pushboolean(L, wow64 != FALSE);
    return 1;
}

int Lua_GetModuleFileName(lua_State* L) {
    HMODULE module = nullptr;
    if (lua_gettop(L) >= 1) module = GetModuleHandleW(ArgText(L, 1).c_str());
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    PushText(L, path);
    return 1;
}

int Lua_GetCommandLineArgv(lua_State* L) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    UniqueLocalMem owner(argv);
    if (!argv || count <= 0) return 0;
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        PushText(L, argv[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int Lua_GetDriverInstallPath(lua_State* L) {
    // 1. The fixed disks, in letter order.
    std::vector<std::wstring> fixedDisks;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        const std::wstring root{static_cast<wchar_t>(L'A' + i), L':'};
        if (GetDriveTypeW((root + L"\\").c_str()) == DRIVE_FIXED) fixedDisks.push_back(root);
    }
    // 2. The default: the program-files folder of the system disk.
    wchar_t buffer[MAX_PATH] = {};
    DWORD needed = ExpandEnvironmentStringsW(L"%ProgramFiles%\\", buffer, MAX_PATH);
    std::wstring result = needed && needed <= MAX_PATH ? buffer : L"";
    // 3. The same folder on a later fixed disk, if one has it.
    if (fixedDisks.size() > 1 && result.size() >= 2) {
        for (size_t i = 1; i < fixedDisks.size(); ++i) {
            const std::wstring candidate = fixedDisks[i] + result.substr(2);
            if (PathFileExistsW(candidate.c_str())) {
                result = candidate;
                break;
            }
        }
    }
    PushText(L, result);
    return 1;
}

}  // namespace orl
