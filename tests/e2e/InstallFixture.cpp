/*
 * Runs installer copies in a controlled environment and checks a standard installation. The
 * session resets the product in its constructor and destructor. Install copies the chosen binary
 * under the given file name, points the statistics library at a loopback collector, starts the
 * copy, answers its dialogs and closes its window if one appears, then records the dialogs and
 * returns the exit code. Journal reads the statistics journal line by line.
 */
#include "tests/e2e/InstallFixture.h"

#include "tests/support/JournalFile.h"
#include "tests/support/LoopbackCollector.h"
#include "utility/common/StringConv.h"

using namespace orltest;

namespace e2e {

InstallSession::InstallSession() { ResetProduct(folder_); }

InstallSession::~InstallSession() { ResetProduct(folder_); }

DWORD InstallSession::Install(const std::wstring& fileName, const std::wstring& args, const std::wstring& installer,
                           const InstallRun& run) {
    const std::wstring copy = (run.folder.empty() ? work_.Path() : run.folder) + L"\\" + fileName;
    // FALSE lets the copy overwrite one left under the same name by an earlier run.
    EXPECT_TRUE(CopyFileW(installer.c_str(), copy.c_str(), FALSE));
    // The collector and the redirect below live only for this run.
    LoopbackCollector collector(200, 1, LoopbackCollector::Wait::kUntilStopped);
    const std::wstring base = orl::Utf8ToWide(collector.Url(""));
    ScopedEnv redirect(L"KQSTAT_COLLECTOR", base.c_str());
    ChildProcess child;
    EXPECT_TRUE(child.Start(Quoted(copy) + L" " + args, run.workingDir));
    installerId_ = child.Id();
    DialogAnswerer answerer(child.Id(), run.answers);
    // A windowed run shows the installer window: closed on its first page (as the system
    // close command does), it installs nothing.
    EXPECT_TRUE(WaitClosingWindows(child, L"CDlgInstall", 180000, windowShown_));
    collector.StopWaiting();  // a run that ended early sends no report
    dialogs_ = answerer.Seen();
    // Removing the copy means the next run starts from a fresh copy of the chosen binary.
    DeleteFileW(copy.c_str());
    return child.ExitCode();
}

std::vector<std::string> InstallSession::Journal() const { return JournalFile(journal_).Lines(); }

void ExpectCompleteInstallation(const std::wstring& folder, const std::vector<std::string>& journal) {
    for (const wchar_t* file : {L"RODOzizoreDezi.exe", L"Uninstall.exe", L"kqstat.dll", L"funchelp.dll",
                                L"cleanhost.exe", L"readme.txt", L"Uninst.dar0", L"Uninst.dar1"})
        EXPECT_TRUE(Exists(folder + L"\\" + file)) << orl::WideToUtf8(file);
    auto location = ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation");
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->Text(), folder);
    auto run = ReadValue(HKEY_CURRENT_USER, kRunKey, L"PelmoClean");
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->Text(), folder + L"\\RODOzizoreDezi.exe /auto");
    EXPECT_NE(ServiceState(L"PelmoCleanSvc"), 0u);
    ASSERT_FALSE(journal.empty());
    // A complete run ends its journal with this close call.
    EXPECT_EQ(journal.back(), "stat_close(50)");
}

}  // namespace e2e
