#pragma once
// The host function library offered to scripts. Each function is a lua_CFunction
// defined in the file of its group; RegisterHostFunctions installs them as globals in
// the library's fixed order. The Lua_ names, odd spellings included, are what the
// product's scripts call and stay as they are.
#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

void RegisterHostFunctions(lua_State* L);

// Resources and the 7z payload (HostPayload.cpp).
int Lua_UnCompress7z(lua_State* L);
int Lua_ExtractResource(lua_State* L);

// Logging (HostLog.cpp).
int Lua_Logout(lua_State* L);

// Shell integration (HostShell.cpp).
int Lua_CreateShortcut(lua_State* L);
int Lua_Exec(lua_State* L);
int Lua_ExplorerExec(lua_State* L);
int Lua_RegVarByCSIDL(lua_State* L);
int Lua_ExpandEnv(lua_State* L);
int Lua_ShellExec(lua_State* L);

// Processes (HostProcess.cpp).
int Lua_TaskKill(lua_State* L);
int Lua_GetProcessId(lua_State* L);
int Lua_ExitWindows(lua_State* L);
int Lua_EnablePrivilege(lua_State* L);
int Lua_GetImagePathByPid(lua_State* L);
int Lua_KillAllTaskByName(lua_State* L);

// Services (HostService.cpp).
int Lua_SCM(lua_State* L);

// System and own process (HostSystem.cpp).
int Lua_GetOSVersion(lua_State* L);
int Lua_MsgBox(lua_State* L);
int Lua_IsWow64(lua_State* L);
int Lua_GetModuleFileName(lua_State* L);
int Lua_GetCommandLineArgv(lua_State* L);
int Lua_GetDriverInstallPath(lua_State* L);

// Files (HostFiles.cpp) and folder trees (HostFileTree.cpp).
int Lua_CreateDirectory(lua_State* L);
int Lua_CopyFile(lua_State* L);
int Lua_MoveFile(lua_State* L);
int Lua_RenameFile(lua_State* L);
int Lua_DeleteFile(lua_State* L);
int Lua_DeleteFileEx(lua_State* L);
int Lua_DelFileRecursive(lua_State* L);
int Lua_DelFileRecursiveEx(lua_State* L);
int Lua_DeleteFileAfterReboot(lua_State* L);
int Lua_GetTempFileName(lua_State* L);
int Lua_GetTempPath(lua_State* L);
int Lua_PathFileExists(lua_State* L);
int Lua_PathYetAnotherMakeUniqueName(lua_State* L);

// Registry (HostRegistry.cpp) and COM registration (HostComRegistration.cpp).
int Lua_RegSvr32(lua_State* L);
int Lua_RegistDll(lua_State* L);
int Lua_RegQuery(lua_State* L);
int Lua_RegAdd(lua_State* L);
int Lua_RegDel(lua_State* L);

}  // namespace orl
