/*
 * Registers procshell_service.exe as a demand-start own-process service under a unique name. The
 * service logs to a file in the fixture's own temporary folder, and the destructor ends its
 * process and deletes the service. When the manager or the service cannot be opened or created,
 * service_ stays empty: Installed reports false, and State and the destructor do nothing.
 */
#include "tests/procshell/ServiceFixture.h"

#include "tests/procshell/TestPrograms.h"
#include "tests/support/ChildProcess.h"

namespace procshell {

TestService::TestService(const std::wstring& mode)
    : name_(UniqueName(L"orlps-svc")), log_(folder_ / L"service.log") {
    manager_.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager_) return;
    const std::wstring command = orltest::Quoted(orltest::BinPath(L"procshell_service.exe")) + L" " + name_ + L" " +
                                 orltest::Quoted(log_) + L" " + mode;
    service_.reset(CreateServiceW(manager_.get(), name_.c_str(), name_.c_str(), SERVICE_ALL_ACCESS,
                                  SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                  command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
}

TestService::~TestService() {
    if (!service_) return;
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    // A service that still runs, such as one left stuck in STOP_PENDING, has a non-zero process
    // id. It is terminated and waited on for up to 5 s, because DeleteService only marks a running
    // service for deletion.
    if (QueryServiceStatusEx(service_.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                             &needed) &&
        status.dwProcessId != 0) {
        orl::UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, status.dwProcessId));
        if (process) {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), 5000);
        }
    }
    DeleteService(service_.get());
}

DWORD TestService::State() const {
    SERVICE_STATUS status{};
    // 0 matches no SERVICE_* state, since those states start at 1.
    return service_ && QueryServiceStatus(service_.get(), &status) ? status.dwCurrentState : 0;
}

}  // namespace procshell
