// procshell_service.exe <service name> <log file> [stuck]
// A minimal own-process service. Each start appends "start" to the log file, each stop
// "stop". With "stuck" it answers a stop request with STOP_PENDING and never stops.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// wmain sets these before the dispatcher starts; serviceMain and the control handler then read and
// update them.
std::wstring g_name, g_log;
bool g_stuck = false;
SERVICE_STATUS_HANDLE g_status = nullptr;
HANDLE g_stopEvent = nullptr;

void appendLog(const char* line) {
    FILE* out = _wfopen(g_log.c_str(), L"ab");
    if (!out) return;
    fprintf(out, "%s\n", line);
    fclose(out);
}

// Stop is accepted only while the service is running. Pending states report check point 1 with the
// given wait hint; running and stopped report 0.
void report(DWORD state, DWORD waitHint) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWaitHint = waitHint;
    status.dwCheckPoint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 1;
    SetServiceStatus(g_status, &status);
}

// On a stop request the handler reports STOP_PENDING. In stuck mode it never signals the event, so
// serviceMain stays in its wait and the service stays pending.
DWORD WINAPI handler(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP) {
        report(SERVICE_STOP_PENDING, 300);
        if (!g_stuck) SetEvent(g_stopEvent);
    }
    return NO_ERROR;
}

void WINAPI serviceMain(DWORD, LPWSTR*) {
    g_status = RegisterServiceCtrlHandlerExW(g_name.c_str(), handler, nullptr);
    if (!g_status) return;
    report(SERVICE_START_PENDING, 300);
    appendLog("start");
    // The manual-reset event is created before RUNNING is reported, and RUNNING is the first state
    // that accepts stop, so the handler never sets a null event.
    g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    report(SERVICE_RUNNING, 0);
    WaitForSingleObject(g_stopEvent, INFINITE);
    appendLog("stop");
    report(SERVICE_STOPPED, 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    g_name = argv[1];
    g_log = argv[2];
    g_stuck = argc > 3 && wcscmp(argv[3], L"stuck") == 0;
    // &g_name[0] gives the writable pointer the table's name field needs.
    // StartServiceCtrlDispatcherW blocks until the service has stopped; it fails, and the program
    // returns 1, when the service control manager did not start it.
    SERVICE_TABLE_ENTRYW table[] = {{&g_name[0], serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
