// cleanhost.exe: "--install" puts the service "PelmoCleanSvc" into the service control
// manager and the manager can start and stop it. The service name is fixed, so this test
// holds the resource lock "pelmoclean_service" and removes the service before and after.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/standins/StandinSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "utility/common/UniqueResource.h"

namespace {

const wchar_t kService[] = L"PelmoCleanSvc";

// An empty handle means either the manager or the service could not be opened; the tests treat
// that as "not installed".
orl::UniqueServiceHandle openService() {
    orl::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) return orl::UniqueServiceHandle();
    return orl::UniqueServiceHandle(OpenServiceW(manager.get(), kService, SERVICE_ALL_ACCESS));
}

// A failed query gives 0, which matches none of the SERVICE_* states, so waitForState keeps
// polling until it times out.
DWORD state(SC_HANDLE service) {
    SERVICE_STATUS status{};
    return QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
}

// Polls for up to 20 s.
bool waitForState(SC_HANDLE service, DWORD wanted) {
    // On timeout it returns false without saying which state was seen, so callers stream state()
    // into the failure message.
    for (int i = 0; i < 200; ++i) {
        if (state(service) == wanted) return true;
        Sleep(100);
    }
    return false;
}

// A running service is only marked for deletion, so it is stopped first. Results are ignored
// because SetUp calls this when nothing may be installed.
void removeService() {
    orl::UniqueServiceHandle service = openService();
    if (!service) return;
    SERVICE_STATUS status{};
    if (state(service.get()) != SERVICE_STOPPED) {
        ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
        waitForState(service.get(), SERVICE_STOPPED);
    }
    DeleteService(service.get());
}

// The first call with no buffer only reports the size needed. If the second call fails, *startType
// is left unchanged, so callers set it to 0 beforehand.
std::wstring binaryPath(SC_HANDLE service, DWORD* startType) {
    DWORD needed = 0;
    QueryServiceConfigW(service, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service, config, needed, &needed)) return std::wstring();
    *startType = config->dwStartType;
    return config->lpBinaryPathName;
}

// -1 means the process could not start and -2 that it did not exit within 60 s; otherwise the
// result is the installer's own exit code.
int runInstall(const std::wstring& program) {
    orltest::ChildProcess install;
    if (!install.Start(orltest::Quoted(program) + L" --install")) return -1;
    if (!install.Wait(60000)) return -2;
    return static_cast<int>(install.ExitCode());
}

// Removing the service in both SetUp and TearDown clears leftovers from an earlier aborted run and
// leaves nothing behind. folder_ holds the copied program.
class Cleanhost : public ::testing::Test {
protected:
    void SetUp() override { removeService(); }
    void TearDown() override { removeService(); }
    orltest::TempFolder folder_;
};

TEST_F(Cleanhost, InstallRegistersStartsAndTheManagerStopsAndStartsIt) {
    const std::wstring program = standins::CopyProgram(L"cleanhost.exe", folder_.Path());
    ASSERT_FALSE(program.empty());
    ASSERT_EQ(runInstall(program), 0);

    orl::UniqueServiceHandle service = openService();
    ASSERT_TRUE(service) << GetLastError();
    DWORD startType = 0;
    // The registered binary path is expected to be the quoted program path, compared without
    // regard to case.
    EXPECT_EQ(lstrcmpiW(binaryPath(service.get(), &startType).c_str(), orltest::Quoted(program).c_str()), 0);
    EXPECT_EQ(startType, static_cast<DWORD>(SERVICE_AUTO_START));
    // The install itself must start the service; this waits up to 20 s for it to run.
    EXPECT_TRUE(waitForState(service.get(), SERVICE_RUNNING)) << state(service.get());

    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) << GetLastError();
    EXPECT_TRUE(waitForState(service.get(), SERVICE_STOPPED)) << state(service.get());
    // A second start and stop shows that the manager alone can restart it after a stop.
    ASSERT_TRUE(StartServiceW(service.get(), 0, nullptr)) << GetLastError();
    EXPECT_TRUE(waitForState(service.get(), SERVICE_RUNNING)) << state(service.get());
    ASSERT_TRUE(ControlService(service.get(), SERVICE_CONTROL_STOP, &status)) << GetLastError();
    EXPECT_TRUE(waitForState(service.get(), SERVICE_STOPPED)) << state(service.get());
}

// A later installation in another folder takes the existing service over.
TEST_F(Cleanhost, InstallOverAnExistingServicePointsItAtTheNewProgram) {
    orltest::TempFolder second;
    const std::wstring first = standins::CopyProgram(L"cleanhost.exe", folder_.Path());
    const std::wstring moved = standins::CopyProgram(L"cleanhost.exe", second.Path());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(moved.empty());
    ASSERT_EQ(runInstall(first), 0);
    {
        orl::UniqueServiceHandle service = openService();
        ASSERT_TRUE(service);
        ASSERT_TRUE(waitForState(service.get(), SERVICE_RUNNING));
        SERVICE_STATUS status{};
        // Stopping first means the second install meets an existing, stopped service. The result
        // of the stop is not checked here; the wait below asserts it.
        ControlService(service.get(), SERVICE_CONTROL_STOP, &status);
        ASSERT_TRUE(waitForState(service.get(), SERVICE_STOPPED));
    }
    ASSERT_EQ(runInstall(moved), 0);
    orl::UniqueServiceHandle service = openService();
    ASSERT_TRUE(service);
    DWORD startType = 0;
    // The existing service now points at the second copy.
    EXPECT_EQ(lstrcmpiW(binaryPath(service.get(), &startType).c_str(), orltest::Quoted(moved).c_str()), 0);
    EXPECT_TRUE(waitForState(service.get(), SERVICE_RUNNING)) << state(service.get());
}

// Started by hand, not by the manager, it does not hang around as a service.
TEST_F(Cleanhost, WithoutTheManagerItEndsWithAFailure) {
    const std::wstring program = standins::CopyProgram(L"cleanhost.exe", folder_.Path());
    orltest::ChildProcess host;
    ASSERT_TRUE(host.Start(orltest::Quoted(program)));
    ASSERT_TRUE(host.Wait(30000));
    // Started outside the service manager, it exits with code 1 within 30 s and registers no
    // service.
    EXPECT_EQ(host.ExitCode(), 1u);
    EXPECT_FALSE(openService());
}

}  // namespace
