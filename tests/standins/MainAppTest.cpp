// RODOzizoreDezi.exe: records its arguments and owns a "PelmoCleanWnd" window while it runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/standins/StandinSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JournalFile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

namespace {

// Starts the program, checks its window and the journal line, closes it again.
void runAndClose(const std::wstring& program, const std::wstring& args, const std::wstring& journal) {
    orltest::ChildProcess app;
    ASSERT_TRUE(app.Start(orltest::Quoted(program) + (args.empty() ? L"" : L" " + args)));
    HWND window = orltest::WaitForProcessWindow(app, L"PelmoCleanWnd");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(FindWindowW(L"PelmoCleanWnd", nullptr), nullptr);

    const std::vector<std::string> lines = orltest::JournalFile(journal).Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "pid=" + std::to_string(app.Id()) + " args=" + orl::WideToUtf8(args));

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.Wait(20000));
    EXPECT_EQ(app.ExitCode(), 0u);
}

TEST(MainApp, RecordsEachWayItIsStartedAndOwnsItsWindow) {
    orltest::TempFolder folder;
    const std::wstring program = standins::CopyProgram(L"RODOzizoreDezi.exe", folder.Path());
    ASSERT_FALSE(program.empty());
    const std::wstring journal = folder / L"starts.journal";
    orltest::ScopedEnv env(L"PELMOCLEAN_JOURNAL", journal.c_str());
    // The three ways the product is started: by the installer, at logon, from the menu.
    for (const wchar_t* args : {L"", L"/auto", L"/menu"}) {
        SCOPED_TRACE(orl::WideToUtf8(args));
        runAndClose(program, args, journal);
    }
    EXPECT_EQ(orltest::JournalFile(journal).Lines().size(), 3u);
}

TEST(MainApp, JournalDefaultsToTheProgramFolder) {
    orltest::TempFolder folder;
    const std::wstring program = standins::CopyProgram(L"RODOzizoreDezi.exe", folder.Path());
    ASSERT_FALSE(program.empty());
    orltest::ScopedEnv env(L"PELMOCLEAN_JOURNAL", nullptr);
    runAndClose(program, L"/menu", folder / L"RODOzizoreDezi.journal");
}

}  // namespace
