/*
 * Checks trace output and the base log: XmTrace and XM_REPORT_FAILURE are captured through
 * TraceRecorder, CQNBaseLog's old-log cleanup and logger setup run against temporary folders, and
 * script calls through ORLScriptEngine are checked for the lines they leave in today's file. The
 * last two tests set up the process-wide CQNBaseLog::Instance and read the dated file that a base
 * name such as PLInstall.log leads to, built here the same way as prefix, underscore, local date
 * and .log. Log text is checked as bytes in the ANSI code page, with the caller's file, function
 * and line in each line.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "log/CQNBaseLog.h"
#include "log/DebugTrace.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LuaLiteral.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TraceRecorder.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/orlscriptengine.h"

using orltest::TempFolder;

namespace {

// tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1; %02d pads one-digit months
// and days to two digits.
std::string todayName(const char* prefix) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    // 64 bytes hold the prefixes used here plus the 15 characters of _YYYY-MM-DD.log; snprintf
    // cuts a longer name instead of overflowing.
    char name[64];
    snprintf(name, sizeof name, "%s_%04d-%02d-%02d.log", prefix, local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday);
    return name;
}

// True for files and folders alike; any failure to read attributes counts as absent.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(DebugTrace, LongTextIsCutInsideTheBuffer) {
    orltest::TraceRecorder traces;
    const std::wstring longText(5000, L'x');
    orl::XmTrace(L"%ls", longText.c_str());
    // A text of 1020 units comes out whole, and the 5000-unit text is cut to those same 1020 after
    // the xm prefix, so 1020 is exactly the length kept.
    orl::XmTrace(L"%ls", std::wstring(1020, L'y').c_str());
    ASSERT_EQ(traces.Lines().size(), 2u);
    EXPECT_EQ(traces.Lines()[0], L"xm " + std::wstring(1020, L'x'));
    EXPECT_EQ(traces.Lines()[1], L"xm " + std::wstring(1020, L'y'));
}

// The macro emits three traces that all repeat its message: one with the file, one with the line
// and one with the last error code.
TEST(DebugTrace, FailureReportIsThreeLinesWithLocationAndError) {
    orltest::TraceRecorder traces;
    SetLastError(5);
    XM_REPORT_FAILURE(L"SetEnvironmentVariableW failed!");
    ASSERT_EQ(traces.Lines().size(), 3u);
    EXPECT_EQ(traces.Lines()[0].rfind(L"xm SetEnvironmentVariableW failed!xm file:", 0), 0u);
    EXPECT_NE(traces.Lines()[0].find(L"LoggingTest.cpp\r\n"), std::wstring::npos);
    // __LINE__ - 4 points back at the XM_REPORT_FAILURE call, so adding or moving lines between
    // the two breaks this check.
    EXPECT_EQ(traces.Lines()[1], L"xm SetEnvironmentVariableW failed!xm line:" + std::to_wstring(__LINE__ - 4) + L"\r\n");
    EXPECT_EQ(traces.Lines()[2], L"xm SetEnvironmentVariableW failed!xm err:5\r\n");
}

// Only names beginning with PLInstall_ other than today's file go, a .txt among them; a name
// without the underscore, a longer prefix, a lower-case prefix and other prefixes stay, so the
// match is case-sensitive.
TEST(BaseLog, OldLogsOfTheSamePrefixAreDeletedAndOthersKept) {
    TempFolder folder;
    const std::string today = todayName("PLInstall");
    struct FileCase {
        std::string name;
        bool kept;
    } files[] = {
        {"PLInstall_2024-01-05.log", false}, {"PLInstall_backup.txt", false}, {today, true},
        {"PLInstall.log", true},             {"PLInstallX_2024-01-01.log", true}, {"plinstall_2024-01-01.log", true},
        {"Other_2024-01-01.log", true},
    };
    for (const auto& f : files) ASSERT_TRUE(orltest::WriteFileBytes(folder / orl::AnsiToWide(f.name), "x"));
    CQNBaseLog::DeleteOldLogs(orl::WideToAnsi(folder.Path()), "PLInstall");
    for (const auto& f : files) EXPECT_EQ(exists(folder / orl::AnsiToWide(f.name)), f.kept) << f.name;
}

TEST(BaseLog, TooLongPathSkipsTheFileLog) {
    orltest::TraceRecorder traces;
    CQNBaseLog log;
    // The name is 307 characters, past the Windows path limit, so the file sink is skipped with a
    // single trace and Logger() stays empty.
    log.InitLogger("C:\\" + std::string(300, 'a') + ".log");
    EXPECT_FALSE(log.Logger());
    ASSERT_EQ(traces.Lines().size(), 1u);
    EXPECT_NE(traces.Lines()[0].find(L"file log skipped"), std::wstring::npos);
}

TEST(BaseLog, UnwritableLocationLeavesNoLogger) {
    TempFolder folder;
    // A file named blocker sits where the log's folder would be, so no log file can be made below
    // it.
    ASSERT_TRUE(orltest::WriteFileBytes(folder / L"blocker", "a file where a folder should be"));
    CQNBaseLog log;
    log.InitLogger(orl::WideToAnsi(folder.Path()) + "\\blocker\\PLInstall.log");
    EXPECT_FALSE(log.Logger());
}

// Script log lines reach today's file through the process's holder.
TEST(BaseLog, ScriptLinesContinueTodaysFileWithPatternAndLocation) {
    TempFolder folder;
    const std::string base = orl::WideToAnsi(folder.Path()) + "\\PLInstall.log";
    ASSERT_TRUE(orltest::WriteFileBytes(folder / orl::AnsiToWide(todayName("PLInstall")), "earlier run\n"));
    CQNBaseLog::Instance().InitLogger(base);
    ASSERT_TRUE(CQNBaseLog::Instance().Logger());
    EXPECT_EQ(CQNBaseLog::Instance().Logger()->name(), "both");
    // A new engine still writes into the file of the shared CQNBaseLog instance, set up just
    // above.
    ORLScriptEngine engine;
    const std::string script = "Lua_Logout('union_id=13000') Lua_Logout(nil)";
    ASSERT_TRUE(engine.DoBufferLua(script.data(), script.size(), "t"));

    const std::string log = orltest::ReadFileBytes(folder / orl::AnsiToWide(todayName("PLInstall")));
    // rfind from position 0 can only match at the start, so this shows the earlier run's text is
    // still the first line of the file.
    EXPECT_EQ(log.rfind("earlier run\n", 0), 0u) << log;  // continued, not truncated
    // The pattern wants a timestamp with milliseconds, the level, the thread id as group 1, then
    // the host source file, function and line, and the logged text after log:.
    const std::regex line(
        R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[info\] \[(\d+)\] \[HostLog\.cpp Lua_Logout: \d+\] log:union_id=13000\r?\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(log, match, line)) << log;
    EXPECT_EQ(match[1].str(), std::to_string(GetCurrentThreadId()));
    // Lua_Logout(nil) logs empty text, so its line ends right after log:.
    EXPECT_NE(log.find("] log:\r\n"), std::string::npos) << log;
    // Only the dated file is written; the base name given to InitLogger is never created.
    EXPECT_FALSE(exists(folder / L"PLInstall.log"));
}

// What a support engineer reads: host traces, failure reports and one line per change,
// each with the caller's location, in the ANSI code page like the scripts' lines. A
// failed change logs its failure with the error code.
TEST(BaseLog, TracesReportsAndChangesReachTheLogInTheAnsiCodePage) {
    TempFolder folder;
    CQNBaseLog::Instance().InitLogger(orl::WideToAnsi(folder.Path()) + "\\PLInstall.log");
    ASSERT_TRUE(CQNBaseLog::Instance().Logger());
    const std::wstring made = folder / L"目录ü";
    const std::wstring source = folder / L"source.txt";
    const std::wstring nowhere = folder / L"no\\such\\folder\\x.txt";
    ASSERT_TRUE(orltest::WriteFileBytes(source, "x"));
    const std::wstring scriptText = L"union_name=清理ü";
    const std::string ansi = orl::WideToAnsi(scriptText);
    // If the ANSI code page were UTF-8, the encoding checks below could not tell the two byte
    // forms apart.
    ASSERT_NE(ansi, orl::WideToUtf8(scriptText)) << "the ANSI code page is UTF-8 here";

    // A real running process gives Lua_TaskKill an id it can end, so its log line reads ended.
    orltest::ChildProcess sleeper;
    ASSERT_TRUE(sleeper.Start(orltest::Quoted(orltest::BinPath(L"orl_test_sleeper.exe"))));
    const std::string pid = std::to_string(sleeper.Id());

    orltest::TraceRecorder traces;
    // Each __LINE__ is read on the same line as its call, so it equals the location the log
    // records.
    orl::XmTrace(L"trace %ls\r\n", L"盘ü"); const int traceLine = __LINE__;
    SetLastError(5);
    XM_REPORT_FAILURE(L"OpenService failed!"); const int reportLine = __LINE__;
    ORLScriptEngine engine;
    const std::string script = "Lua_Logout(" + orltest::LuaLiteral(scriptText) + ")\n" +
                               "Lua_CreateDirectory(" + orltest::LuaLiteral(made) + ")\n" +
                               "Lua_RenameFile(" + orltest::LuaLiteral(source) + ", " + orltest::LuaLiteral(nowhere) + ")\n" +
                               "Lua_RegAdd('HKCU', 'Software\\\\OrlLogTest', 'Name', 'REG_SZ', 'v', true)\n"
                               "Lua_RegDel('HKCU', 'Software\\\\OrlLogTest')\n"
                               "Lua_TaskKill(" + pid + ", nil)\n";
    ASSERT_TRUE(engine.DoBufferLua(script.data(), script.size(), "t"));
    // The debug output is as it always was.
    EXPECT_EQ(traces.Lines().at(0), L"xm trace 盘ü\r\n");
    // The trace comes first and the report's file, line and err lines follow, so err is the fourth
    // line.
    EXPECT_EQ(traces.Lines().at(3), L"xm OpenService failed!xm err:5\r\n");

    const std::string log = orltest::ReadFileBytes(folder / orl::AnsiToWide(todayName("PLInstall")));
    const std::string here = "] [LoggingTest.cpp TestBody: ";
    // Each piece is searched anywhere in the log, in no set order; the rename targets a folder
    // that does not exist, so its line reports failure with an error code.
    const std::string expected[] = {
        here + std::to_string(traceLine) + "] xm trace " + orl::WideToAnsi(L"盘ü") + "\r\n",
        here + std::to_string(reportLine) + "] xm OpenService failed!xm file:",
        here + std::to_string(reportLine) + "] xm OpenService failed!xm line:" + std::to_string(reportLine) + "\r\n",
        here + std::to_string(reportLine) + "] xm OpenService failed!xm err:5\r\n",
        " Lua_Logout: ",
        "] log:" + ansi + "\r\n",
        "CreateDirectory: \"" + orl::WideToAnsi(made) + "\" created\r\n",
        "WriteRegValue: \"HKCU\\Software\\OrlLogTest\\Name\" written\r\n",
        "DeleteRegKey: \"HKCU\\Software\\OrlLogTest\" deleted\r\n",
        "EndProcess: \"" + pid + "\" ended\r\n",
        "Rename: \"" + orl::WideToAnsi(source) + "\" -> \"" + orl::WideToAnsi(nowhere) + "\" failed (error 3)\r\n",
    };
    for (const std::string& piece : expected) EXPECT_NE(log.find(piece), std::string::npos) << piece << "\n" << log;
    // The script's line is there once: its debug trace does not go to the file again.
    EXPECT_EQ(log.find(ansi), log.rfind(ansi)) << log;
    // None of the non-ASCII texts may appear in UTF-8 form, which shows every line went to the
    // file in the ANSI code page.
    for (const wchar_t* text : {L"盘", L"清理", L"ü", L"目录"})
        EXPECT_EQ(log.find(orl::WideToUtf8(text)), std::string::npos) << orl::WideToUtf8(text) << "\n" << log;
    std::smatch match;
    // The directory line carries the location of the host function that logged it, not the test's
    // location.
    EXPECT_TRUE(std::regex_search(log, match, std::regex(R"(\[HostFiles\.cpp Lua_CreateDirectory: \d+\] CreateDirectory: )")))
        << log;
}

}  // namespace
