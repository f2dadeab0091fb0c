// COM registration for scripts: call a library's own registration entry point, or hand
// the library to the system's registration tool.
#include <windows.h>

#include <ole2.h>
#include <shlwapi.h>

#include <optional>

#include "log/DebugTrace.h"
#include "log/OperationLog.h"
#include "utility/base/TrustedLocations.h"
#include "utility/common/ComApartment.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/NotExistsTrace.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

using RegistrationEntry = HRESULT(STDAPICALLTYPE*)();

}  // namespace

int Lua_RegSvr32(lua_State* L) {
    // OLE for this call only; ended before the library goes, as its entry point ran under it.
    std::optional<ComApartment> ole(std::in_place, true);
    std::wstring path;
    const bool pathOk = ArgExpandedPath(L, 1, path);
    const bool doRegister = ArgFlag(L, 2);
    if (!pathOk || !PathFileExistsW(path.c_str())) {
        if (pathOk) TraceNotExists(L"Lua_RegSvr32", path);
        lua_pushboolean(L, false);
        return 1;
    }
    UniqueModule library(LoadTrustedLibrary(path));
    if (!library) {
        XmTrace(L"Fun:%ls, Description: LoadLibrary %ls Failed!\r\n", L"Lua_RegSvr32", path.c_str());
        XM_REPORT_FAILURE(L"");
        lua_pushboolean(L, false);
        return 1;
    }
    const auto entry = reinterpret_cast<RegistrationEntry>(
        GetProcAddress(library.get(), doRegister ? "DllRegisterServer" : "DllUnregisterServer"));
    const HRESULT result = entry ? entry() : HRESULT_FROM_WIN32(GetLastError());
    const bool registered = entry && SUCCEEDED(result);
    LogOperation(doRegister ? "RegisterDll" : "UnregisterDll", {path},
                 Outcome(registered, doRegister ? "registered" : "unregistered", result));
    ole.reset();
    library.reset();
    lua_pushboolean(L, registered);
    return 1;
}

int Lua_RegistDll(lua_State* L) {
    ComApartment ole(true);
    std::wstring path;
    const bool pathOk = ArgExpandedPath(L, 1, path);
    if (!pathOk || !PathFileExistsW(path.c_str())) {
        if (pathOk) TraceNotExists(L"Lua_RegistDll", path);
        lua_pushboolean(L, false);
        return 1;
    }
    // The registration tool by its full path: never one lying in the installer's folder.
    const std::wstring command = L"\"" + SystemProgramPath(L"regsvr32.exe") + L"\" " + ArgText(L, 2) + L" \"" + path + L"\"";
    const UINT started = WinExec(WideToAnsi(command).c_str(), SW_HIDE);
    const DWORD error = GetLastError();
    if (started <= 31) XmTrace(L"reg failed!!! %d", static_cast<int>(error));
    LogOperation("Exec", {command}, Outcome(started > 31, "started", static_cast<long>(error)));
    lua_pushboolean(L, started > 31);
    return 1;
}

}  // namespace orl
