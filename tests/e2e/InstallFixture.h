#pragma once
// The built installer as a user runs it: a copy under a chosen file name in a work
// folder, its dialogs recorded and answered, the statistics library's journal and the
// product's journal kept in the work folder, the product reset before and after.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ProductState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

namespace e2e {

inline const std::wstring kProductKey = L"SOFTWARE\\PelmoClean";
inline const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelmoClean";
inline const std::wstring kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline const std::wstring kProduct = L"TovliC盘清理";

// Where and how a copy of the installer runs.
struct InstallRun {
    std::wstring folder;                  // where the copy lies (default: the work folder)
    const wchar_t* workingDir = nullptr;  // its current folder (default: the test's)
    std::vector<int> answers;             // buttons for its dialogs, then OK / Cancel
};

// One work folder with the journals' environment, the installer runs made from it and
// what the last one showed. The product is reset to a machine without it when the
// session begins and ends, so its first run is a first installation.
class InstallSession {
public:
    InstallSession();
    ~InstallSession();
    InstallSession(const InstallSession&) = delete;
    InstallSession& operator=(const InstallSession&) = delete;

    // Runs a copy of the installer named fileName with args and returns its exit code.
    // The statistics library posts to a collector on loopback.
    DWORD Install(const std::wstring& fileName, const std::wstring& args,
                  const std::wstring& installer = orltest::BinPath(L"orlinstaller.exe"), const InstallRun& run = InstallRun());
    DWORD Install(const std::wstring& fileName, const std::wstring& args, const InstallRun& run) {
        return Install(fileName, args, orltest::BinPath(L"orlinstaller.exe"), run);
    }

    // The statistics library's calls so far, one per line.
    std::vector<std::string> Journal() const;
    // The id of the last installer process (valid while Install runs, for listeners).
    DWORD LastInstallerId() const { return installerId_; }

protected:
    orltest::TempFolder work_;
    std::wstring folder_ = work_ / L"PelmoClean";
    std::wstring journal_ = work_ / L"kqstat.journal";
    orltest::ScopedEnv journalEnv_{L"KQSTAT_JOURNAL", journal_.c_str()};
    std::wstring mainJournal_ = work_ / L"main.journal";
    orltest::ScopedEnv mainJournalEnv_{L"PELMOCLEAN_JOURNAL", mainJournal_.c_str()};
    std::vector<orltest::SeenDialog> dialogs_;
    DWORD installerId_ = 0;
    bool windowShown_ = false;  // the last run showed the installer window (and it was closed)
};

// A session of its own for each test.
class InstallTest : public testing::Test, protected InstallSession {};

// The standard installation is all there: payload files, the uninstaller's chunks, the
// product and uninstall keys, the service and the closed statistics report.
void ExpectCompleteInstallation(const std::wstring& folder, const std::vector<std::string>& journal);

}  // namespace e2e
