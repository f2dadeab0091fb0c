// The installer executable as a user starts it: probe installers built from the scripts
// in fixtures/, run under Wine with their debug output captured and their dialogs answered.
#include <windows.h>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/DebugOutputCapture.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ListenerWindow.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

using namespace orltest;

namespace {

const std::wstring kProbe = BinPath(L"orl_probe_installer.exe");
const std::wstring kBadConfig = BinPath(L"orl_badconfig_installer.exe");

// Each test gets its own temporary folder (so its own log file) and environment.
class StartupTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(capture_.Listening());
        SetEnvironmentVariableW(L"TEMP", temp_.Path().c_str());
        SetEnvironmentVariableW(L"TMP", temp_.Path().c_str());
        for (const wchar_t* name : {L"ORLT_CONFIG_ERROR", L"ORLT_MUTEX_GUID", L"ORLT_HOOK_ERROR", L"ORLT_ENABLE_SS",
                                    L"ORLT_SS_INSTALL", L"ORLT_WAIT_FILE", L"ORLT_INSTALL_PATH"})
            SetEnvironmentVariableW(name, nullptr);
    }

    std::string LogText() const { return LogText(temp_); }
    static std::string LogText(const TempFolder& folder) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_s(&local, &now);
        wchar_t name[64];
        swprintf(name, 64, L"PLInstall_%04d-%02d-%02d.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        return ReadFileBytes(folder / name);
    }

    // Starts exe with the given arguments and waits for its end. A windowed run shows the
    // installer window, which is closed (as the system close command does) once it is
    // up; windowShown_ tells whether one came.
    DWORD Run(const std::wstring& exe, const std::wstring& args, ChildProcess& child) {
        EXPECT_TRUE(child.Start(Quoted(exe) + L" " + args));
        EXPECT_TRUE(WaitClosingWindows(child, L"CDlgInstall", 60000, windowShown_));
        return child.ExitCode();
    }
    bool windowShown_ = false;

    DebugOutputCapture capture_;
    TempFolder temp_;
};

std::vector<std::string> stageLines(const std::string& log) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while ((pos = log.find("log:stage:", pos)) != std::string::npos) {
        size_t end = log.find_first_of("\r\n", pos);
        lines.push_back(log.substr(pos + 10, end - pos - 10));
        pos = end;
    }
    return lines;
}

TEST_F(StartupTest, SilentRunCallsFiveStagesOnTheMainThreadThenTellsTheListener) {
    std::string logAtMessage;
    ListenerWindow listener([&] { logAtMessage = LogText(); });
    ChildProcess child;
    wchar_t args[96];
    swprintf(args, 96, L"/InstallListenWnd %lu /InstallSlience true", listener.Number());
    EXPECT_EQ(Run(kProbe, args, child), 0u);

    const std::string log = LogText();
    EXPECT_EQ(stageLines(log),
              (std::vector<std::string>{"BeforeInit", "BeforeInstall", "OnInstall", "BeforeComplete", "AfterComplete"}));
    // Every log line carries the thread id: all stages ran on the primary thread.
    const std::string mainThread = "] [" + std::to_string(child.MainThreadId()) + "] [";
    size_t pos = 0;
    int onMain = 0;
    while ((pos = log.find("log:stage:", pos)) != std::string::npos) {
        size_t lineStart = log.rfind('\n', pos);
        lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
        if (log.substr(lineStart, pos - lineStart).find(mainThread) != std::string::npos) ++onMain;
        ++pos;
    }
    EXPECT_EQ(onMain, 5) << log;
    // The message came once, after the last stage had logged.
    EXPECT_EQ(listener.Received(), 1);
    EXPECT_EQ(stageLines(logAtMessage).size(), 5u);
    EXPECT_NE(log.find("log:InstallPath=C:\\OrlProbe"), std::string::npos);
    EXPECT_NE(capture_.Text(child.Id()).find("start ss install!"), std::string::npos);
    EXPECT_NE(capture_.Text(child.Id()).find("global_ss_install==true ~!"), std::string::npos);
}

struct ModeCase {
    const wchar_t* args;
    const wchar_t* enable;  // global_enable_ss_install as the script leaves it (nullptr: built-in true)
    const wchar_t* ssInstall;
    bool silent;
};

TEST_F(StartupTest, RunModeFollowsTheSwitchOrBothConfigurationFlags) {
    const ModeCase cases[] = {
        {L"/InstallSlience true", L"false", L"false", true},
        {L"/InstallSlience 1", L"false", L"false", false},
        {L"/InstallSlience TRUE", L"false", L"true", false},
        {L"/InstallSlience", L"true", L"false", false},
        {L"/installslience true", L"false", L"false", false},
        {L"", L"true", L"true", true},
        {L"", L"0", L"true", true},  // 0 is true to the host
        {L"", L"false", L"true", false},
        {L"/InstallSlience 1", L"true", L"true", true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(std::wstring(c.args) + L" enable=" + c.enable + L" ss=" + c.ssInstall));
        SetEnvironmentVariableW(L"ORLT_ENABLE_SS", c.enable);
        SetEnvironmentVariableW(L"ORLT_SS_INSTALL", c.ssInstall);
        ChildProcess child;
        // Closed on its first page, a windowed run was cancelled by the user.
        EXPECT_EQ(Run(kProbe, c.args, child), c.silent ? 0u : 1602u);
        EXPECT_EQ(windowShown_, !c.silent);
        ASSERT_TRUE(capture_.WaitFor(c.silent ? "stage:AfterComplete" : "stage:BeforeInit", child.Id()));
        const std::string traces = capture_.Text(child.Id());
        EXPECT_EQ(traces.find("start ss install!") != std::string::npos, c.silent);
        // Closed on its first page, the window ran no stage after the first.
        EXPECT_EQ(traces.find("stage:BeforeInstall") != std::string::npos, c.silent);
    }
}

TEST_F(StartupTest, SecondInstanceStepsAsideUnlessTheSilentSwitchIsPresent) {
    const std::wstring release = temp_ / L"release";
    SetEnvironmentVariableW(L"ORLT_WAIT_FILE", release.c_str());
    ChildProcess first;
    ASSERT_TRUE(first.Start(Quoted(kProbe) + L" /InstallSlience true"));
    ASSERT_TRUE(capture_.WaitFor("stage:BeforeInstall", first.Id()));
    EXPECT_NE(capture_.Text(first.Id()).find(" szObjectName = Global\\{A043B702-166A-4FB8-9733-E2BC4713F36F}201 "),
              std::string::npos);

    // Without the switch: the second start ends before any stage, with "another
    // installation is already running".
    ChildProcess second;
    EXPECT_EQ(Run(kProbe, L"", second), 1618u);
    EXPECT_TRUE(capture_.WaitFor("CreateAppInstance return true", second.Id()));
    EXPECT_EQ(capture_.Text(second.Id()).find("stage:"), std::string::npos);

    // With the switch, whatever its value, it goes on beside the first one.
    SetEnvironmentVariableW(L"ORLT_WAIT_FILE", nullptr);
    SetEnvironmentVariableW(L"ORLT_ENABLE_SS", L"false");
    ChildProcess third;
    // (a windowed run here, closed on its first page)
    EXPECT_EQ(Run(kProbe, L"/InstallSlience 1", third), 1602u);
    EXPECT_TRUE(windowShown_);
    EXPECT_NE(capture_.Text(third.Id()).find("stage:BeforeInit"), std::string::npos);
    EXPECT_EQ(capture_.Text(third.Id()).find("CreateAppInstance return true"), std::string::npos);

    ASSERT_TRUE(WriteFileBytes(release, "go"));
    ASSERT_TRUE(first.Wait(60000));
    EXPECT_EQ(first.ExitCode(), 0u);

    // Once the first has ended, the name is free again: a run without the switch (silent
    // by configuration) installs.
    ChildProcess fourth;
    SetEnvironmentVariableW(L"ORLT_ENABLE_SS", nullptr);
    SetEnvironmentVariableW(L"ORLT_SS_INSTALL", L"true");
    EXPECT_EQ(Run(kProbe, L"", fourth), 0u);
    EXPECT_FALSE(windowShown_);
    EXPECT_NE(capture_.Text(fourth.Id()).find("start ss install!"), std::string::npos);
    EXPECT_EQ(capture_.Text(fourth.Id()).find("CreateAppInstance return true"), std::string::npos);
}

TEST_F(StartupTest, ConfiguredMutexNameIsUsedWithoutTheApplicationId) {
    SetEnvironmentVariableW(L"ORLT_MUTEX_GUID", L"Local\\orltest-mutex");
    ChildProcess child;
    EXPECT_EQ(Run(kProbe, L"/InstallSlience true", child), 0u);
    EXPECT_NE(capture_.Text(child.Id()).find(" szObjectName = Local\\orltest-mutex "), std::string::npos);
}

struct ErrorCase {
    const wchar_t* variable;
    const wchar_t* value;
    const char* message;
    bool installChunkRan;
    const char* notReached;  // a log line the run must not get to
};

TEST_F(StartupTest, ScriptErrorShowsTheReportAndEndsWithInstallFailure) {
    const ErrorCase cases[] = {
        {L"ORLT_HOOK_ERROR", L"BeforeInit", "boom in BeforeInit", true, "stage:BeforeInstall"},
        {L"ORLT_HOOK_ERROR", L"OnInstall", "boom in OnInstall", true, "stage:BeforeComplete"},
        {L"ORLT_CONFIG_ERROR", L"1", "config boom", false, "stage:"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.message);
        // A log folder of its own for each case.
        TempFolder logFolder;
        SetEnvironmentVariableW(L"TEMP", logFolder.Path().c_str());
        SetEnvironmentVariableW(L"TMP", logFolder.Path().c_str());
        SetEnvironmentVariableW(L"ORLT_HOOK_ERROR", nullptr);
        SetEnvironmentVariableW(L"ORLT_CONFIG_ERROR", nullptr);
        SetEnvironmentVariableW(c.variable, c.value);
        ChildProcess child;
        ASSERT_TRUE(child.Start(Quoted(kProbe) + L" /InstallSlience true"));
        DialogAnswerer answerer(child.Id());
        ASSERT_TRUE(answerer.WaitForCount(1));
        ASSERT_TRUE(child.Wait(30000));
        EXPECT_EQ(child.ExitCode(), 1603u);

        const SeenDialog box = answerer.Seen().front();
        EXPECT_EQ(box.caption, kScriptErrorCaption);
        const std::wstring head = orl::Utf8ToWide(std::string(c.message) + "\n      <call stack>\n-> | ");
        EXPECT_EQ(box.text.substr(0, head.size()), head) << orl::WideToUtf8(box.text);
        EXPECT_NE(box.text.find(L"\n--  | "), std::wstring::npos);
        const std::wstring request = L"请向我们反馈以上错误信息，以便我们改善产品质量！";
        ASSERT_GE(box.text.size(), request.size());
        EXPECT_EQ(box.text.substr(box.text.size() - request.size()), request);
        const std::string log = LogText(logFolder);
        EXPECT_EQ(log.find("install chunk ran") != std::string::npos, c.installChunkRan) << log;
        EXPECT_EQ(log.find(c.notReached), std::string::npos) << log;
    }
}

TEST_F(StartupTest, ConfigurationChunkThatCannotLoadStopsTheRunQuietly) {
    ChildProcess child;
    EXPECT_EQ(Run(kBadConfig, L"/InstallSlience true", child), 1603u);
    ASSERT_TRUE(capture_.WaitFor("DoResLua failed, GLOBAL_VAR.LUAC", child.Id()));
    const std::string traces = capture_.Text(child.Id());
    EXPECT_NE(traces.find("luaL_loadbuffer failed!"), std::string::npos);
    EXPECT_EQ(traces.find("INSTSCRIPT"), std::string::npos);
    EXPECT_EQ(LogText().find("install chunk ran"), std::string::npos);
}

TEST_F(StartupTest, ListenerThatIsNotAWindowIsHarmless) {
    for (const wchar_t* args : {L"/InstallListenWnd 0 /InstallSlience true", L"/InstallListenWnd abc /InstallSlience true",
                                L"/InstallListenWnd 4294967295 /InstallSlience true"}) {
        SCOPED_TRACE(orl::WideToUtf8(args));
        // Each run logs into a folder of its own, so one run's lines cannot stand in for another's.
        TempFolder logFolder;
        SetEnvironmentVariableW(L"TEMP", logFolder.Path().c_str());
        SetEnvironmentVariableW(L"TMP", logFolder.Path().c_str());
        ChildProcess child;
        EXPECT_EQ(Run(kProbe, args, child), 0u);
        EXPECT_EQ(stageLines(LogText(logFolder)),
                  (std::vector<std::string>{"BeforeInit", "BeforeInstall", "OnInstall", "BeforeComplete", "AfterComplete"}));
    }
}

TEST_F(StartupTest, LogIsContinuedByLaterRunsAndOldDaysAreRemoved) {
    const std::wstring oldDay = temp_ / L"PLInstall_2020-01-01.log";
    const std::wstring foreign = temp_ / L"Other_2020-01-01.log";
    ASSERT_TRUE(WriteFileBytes(oldDay, "old\n"));
    ASSERT_TRUE(WriteFileBytes(foreign, "keep\n"));
    for (int run = 0; run < 2; ++run) {
        ChildProcess child;
        EXPECT_EQ(Run(kProbe, L"/InstallSlience true", child), 0u);
    }
    EXPECT_EQ(stageLines(LogText()).size(), 10u);
    EXPECT_EQ(GetFileAttributesW(oldDay.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(foreign.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
