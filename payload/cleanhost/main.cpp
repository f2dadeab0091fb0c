// cleanhost.exe: the product's cleaning service program.
//   cleanhost.exe --install   installs the service "PelmoCleanSvc" running this file (or
//                             points an existing one at it), starts it and exits;
//                             exit code 0 when the service is in place, 1 otherwise.
//   (started by the service control manager) runs as that service until stopped.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "utility/common/UniqueResource.h"

namespace {

const wchar_t kServiceName[] = L"PelmoCleanSvc";
const wchar_t kDisplayName[] = L"PelmoClean Service";

SERVICE_STATUS_HANDLE g_status = nullptr;
orl::UniqueHandle g_stopEvent;

void report(DWORD state) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwCheckPoint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 1;
    status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 2000;
    SetServiceStatus(g_status, &status);
}

DWORD WINAPI controlHandler(DWORD control, DWORD, void*, void*) {
    switch (control) {
        case SERVICE_CONTROL_STOP:
        case SERVICE_CONTROL_SHUTDOWN:
            report(SERVICE_STOP_PENDING);
            SetEvent(g_stopEvent.get());
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE:
            return NO_ERROR;
        default:
            return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI serviceMain(DWORD, LPWSTR*) {
    g_status = RegisterServiceCtrlHandlerExW(kServiceName, controlHandler, nullptr);
    if (!g_status) return;
    report(SERVICE_START_PENDING);
    g_stopEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!g_stopEvent) {
        report(SERVICE_STOPPED);
        return;
    }
    report(SERVICE_RUNNING);
    // The cleaning work itself is the product's; the stand-in only keeps the service up.
    WaitForSingleObject(g_stopEvent.get(), INFINITE);
    report(SERVICE_STOPPED);
}

std::wstring quotedSelf() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    return L"\"" + std::wstring(path, n) + L"\"";
}

// 1. Create the service, or point the existing one at this file. 2. Start it.
int install() {
    const std::wstring binary = quotedSelf();
    if (binary.empty()) return 1;
    orl::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return 1;
    orl::UniqueServiceHandle service(CreateServiceW(manager.get(), kServiceName, kDisplayName, SERVICE_ALL_ACCESS,
                                                    SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                                                    SERVICE_ERROR_NORMAL, binary.c_str(), nullptr, nullptr,
                                                    nullptr, nullptr, nullptr));
    if (!service && GetLastError() == ERROR_SERVICE_EXISTS) {
        service.reset(OpenServiceW(manager.get(), kServiceName, SERVICE_ALL_ACCESS));
        if (!service ||
            !ChangeServiceConfigW(service.get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
                                  SERVICE_ERROR_NORMAL, binary.c_str(), nullptr, nullptr, nullptr, nullptr,
                                  nullptr, kDisplayName))
            return 1;
    }
    if (!service) return 1;
    // A service that is already running keeps running; a failed start is not fatal
    // because the service starts at the next logon anyway.
    StartServiceW(service.get(), 0, nullptr);
    return 0;
}

}  // namespace

// No console: the installer starts it with --install and waits for it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    if (__argc > 1 && _wcsicmp(__wargv[1], L"--install") == 0) return install();
    SERVICE_TABLE_ENTRYW table[] = {{const_cast<wchar_t*>(kServiceName), serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
