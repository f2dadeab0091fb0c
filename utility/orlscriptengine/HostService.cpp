// Starting and stopping a Windows service and waiting until it gets there.
#include <windows.h>

#include <algorithm>
#include <string>

#include "log/DebugTrace.h"
#include "log/OperationLog.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/HostFunctions.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

// A service that never reaches the wanted state must not hang the installation.
constexpr DWORD kScmWaitBudgetMs = 60000;
// A wait hint of 0 would turn the polling into a busy loop.
constexpr DWORD kScmMinimumPollMs = 100;

enum class ScmResult { Done, Failed, Unknown };

// Polls the service: query, wait for its hint, stop as soon as it is in `wanted`.
ScmResult waitForState(SC_HANDLE service, DWORD wanted) {
    const DWORD start = GetTickCount();
    for (;;) {
        SERVICE_STATUS status{};
        if (!QueryServiceStatus(service, &status)) return ScmResult::Unknown;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kScmWaitBudgetMs) return ScmResult::Unknown;
        Sleep(std::min(std::max(status.dwWaitHint, kScmMinimumPollMs), kScmWaitBudgetMs - elapsed));
        if (status.dwCurrentState == wanted) return ScmResult::Done;
    }
}

ScmResult controlService(const std::wstring& name, const std::wstring& action) {
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, GENERIC_EXECUTE));
    if (!manager) {
        XM_REPORT_FAILURE(L"OpenSCManager failed!");
        return ScmResult::Failed;
    }
    UniqueServiceHandle service(
        OpenServiceW(manager.get(), name.c_str(), SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP));
    if (!service) {
        if (GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST) return ScmResult::Done;  // nothing to control
        XM_REPORT_FAILURE(L"OpenService failed!");
        return ScmResult::Failed;
    }
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service.get(), &status)) {
        XM_REPORT_FAILURE(L"QueryServiceStatus failed!");
        return ScmResult::Failed;
    }
    if (_wcsicmp(action.c_str(), L"start") == 0) {
        if (status.dwCurrentState == SERVICE_STOPPED && !StartServiceW(service.get(), 0, nullptr)) {
            XM_REPORT_FAILURE(L"StartService failed!");
            return ScmResult::Failed;
        }
        return waitForState(service.get(), SERVICE_RUNNING);
    }
    if (_wcsicmp(action.c_str(), L"stop") == 0) {
        if (status.dwCurrentState == SERVICE_RUNNING &&
            !ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) {
            XM_REPORT_FAILURE(L"StopService failed!");
            return ScmResult::Failed;
        }
        return waitForState(service.get(), SERVICE_STOPPED);
    }
    return ScmResult::Unknown;
}

}  // namespace

int Lua_SCM(lua_State* L) {
    const std::wstring name = ArgText(L, 1), action = ArgText(L, 2);
    const ScmResult result = controlService(name, action);
    LogOperation(("Service " + WideToAnsi(action)).c_str(), {name},
                 result == ScmResult::Done      ? "done"
                 : result == ScmResult::Unknown ? "failed (unknown action)"
                                                : "failed");  // the failure report above has the code
    if (result == ScmResult::Unknown) {
        XmTrace(L"Unknow Error in fun:%ls\r\n", L"Lua_SCM");
        XM_REPORT_FAILURE(L"");
    }
    lua_pushboolean(L, result == ScmResult::Done);
    return 1;
}

}  // namespace orl
