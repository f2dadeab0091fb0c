/*
 * Drives the script host's process functions against small window programs copied into a temporary
 * folder, and checks return values, exit codes and traces. Each test gets a fresh ProcessTest
 * fixture: a TempFolder that holds the programs and a ScriptRunner that runs Lua text and reads
 * globals back. start() launches a window program whose executable name and window class are the
 * same text, so a script can target it by process name, by id or by class. The mode passed at
 * start (report, ignore, honour) decides how the program reacts to what the script sends it, and
 * the tests read that reaction back through its exit code.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/procshell/TestPrograms.h"
#include "tests/support/ScriptRunner.h"

using orltest::ScriptRunner;
using procshell::StartWindowProgram;
using procshell::UniqueName;

namespace {

// Formats a process id as decimal Lua number text, e.g. 4660 becomes "4660". One test also wraps
// this text in quotes, to show that a numeric string is taken as an id.
std::string luaNumber(DWORD value) { return std::to_string(value); }

// Fixture shared by the process tests. The folder and runner are members, so each test gets its
// own of both.
class ProcessTest : public testing::Test {
protected:
    // A window program under a name of its own; its class name is the same text.
    std::wstring start(orltest::ChildProcess& child, const wchar_t* mode, std::wstring name = L"") {
        // An empty name draws a new one from UniqueName with the pskill prefix. Tests that need
        // two processes of one executable pass the name in instead.
        if (name.empty()) name = UniqueName(L"pskill");
        // EXPECT rather than ASSERT: this helper returns a value. A failed start is recorded, the
        // name is still returned, and the test goes on.
        EXPECT_TRUE(StartWindowProgram(child, folder, name + L".exe", name, mode));
        return name;
    }

    // Holds each window program as <name>.exe. GetImagePathByPid's expected path is built from
    // this folder.
    orltest::TempFolder folder;
    ScriptRunner lua;
};

// One row of the table-driven TaskKill test.
struct WindowStepCase {
    const char* extraArguments;  // after target and class
    DWORD exitCode;              // what the report-mode window received
};

TEST_F(ProcessTest, TaskKillPostsTheChosenMessageToTheClassWindowFirst) {
    // Each row runs against a fresh report-mode window. A nil message argument and no argument at
    // all lead to different exit codes, as the first two rows show.
    const WindowStepCase cases[] = {
        {", nil", 60},                // WM_SYSCOMMAND, SC_CLOSE
        {"", 50},                     // message 0 with both parameters 0
        {", 32769, 4, 2", 1042},      // WM_APP+1 with its parameters
        {", '32769', 4.4, '1'", 1041},  // numeric texts and rounding
    };
    for (const WindowStepCase& c : cases) {
        SCOPED_TRACE(c.extraArguments);
        // Declared inside the loop, so each case gets its own child and the previous one is out of
        // scope before the next start.
        orltest::ChildProcess child;
        const std::wstring cls = start(child, L"report");
        // The target names no process, so only the window step acts.
        ASSERT_EQ(lua.Run("r = Lua_TaskKill('pskill-nobody.exe', " + orltest::LuaLiteral(cls) + c.extraArguments + ")"), "");
        // True even though no process matched the target name.
        EXPECT_TRUE(lua.Bool("r"));
        // The message is posted, not sent. The 10 s bound leaves the window time to receive it and
        // exit with a code that reflects what arrived.
        ASSERT_TRUE(child.Wait(10000));
        EXPECT_EQ(child.ExitCode(), c.exitCode);
    }
}

TEST_F(ProcessTest, TaskKillWithoutTheClassWindowPostsNothingToTheCaller) {
    // The system would put a message for a missing window into the caller's own queue,
    // where WM_QUIT, say, would end the installer's message loop.
    MSG msg;
    // Drains this thread's queue first, so the last PeekMessageW sees only what the two calls
    // below leave behind.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Message 18 with zero parameters, and the nil form, both aim at a class that no window has.
    ASSERT_EQ(lua.Run("r = Lua_TaskKill('pskill-nobody.exe', 'pskill-no-such-class', 18, 0, 0)\n"
                      "s = Lua_TaskKill('pskill-nobody.exe', 'pskill-no-such-class', nil)"),
              "");
    EXPECT_TRUE(lua.Bool("r"));
    EXPECT_TRUE(lua.Bool("s"));
    // Both calls still report success, and nothing may reach this thread's queue. On failure, the
    // streamed message number shows what arrived.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "message " << msg.message;
}

TEST_F(ProcessTest, TaskKillEndsTheTargetByIdOrName) {
    // stubborn ignores the close request; polite and byText honour it. Together they cover a
    // numeric id, a name in other letter case (.EXE) and an id passed as a Lua string.
    orltest::ChildProcess stubborn, polite, byText;
    start(stubborn, L"ignore");
    const std::wstring politeName = start(polite, L"honour");
    start(byText, L"honour");
    // d names no process and still returns true.
    ASSERT_EQ(lua.Run("a = Lua_TaskKill(" + luaNumber(stubborn.Id()) + ", nil)\n" +  //
                      "b = Lua_TaskKill(" + orltest::LuaLiteral(politeName + L".EXE") + ", nil)\n" +
                      "c = Lua_TaskKill('" + luaNumber(byText.Id()) + "', nil)\n" +
                      "d = Lua_TaskKill('pskill-nobody.exe', nil)"),
              "");
    EXPECT_TRUE(lua.Bool("a"));
    EXPECT_TRUE(lua.Bool("b"));
    EXPECT_TRUE(lua.Bool("c"));
    EXPECT_TRUE(lua.Bool("d"));
    // The ignoring program is terminated once TaskKill's wait runs out. The honouring programs
    // close their own window and exit with 3.
    ASSERT_TRUE(stubborn.Wait(1000));
    EXPECT_EQ(stubborn.ExitCode(), 0u);  // terminated after the wait
    ASSERT_TRUE(polite.Wait(1000));
    EXPECT_EQ(polite.ExitCode(), 3u);  // closed its window itself
    ASSERT_TRUE(byText.Wait(1000));
    EXPECT_EQ(byText.ExitCode(), 3u);
}

TEST_F(ProcessTest, KillAllTaskByNameEndsOneProcessPerCall) {
    const std::wstring name = UniqueName(L"pskillall");
    orltest::ChildProcess first, second;
    start(first, L"honour", name);
    // Same executable name but a different window class, so the two differ only as processes.
    ASSERT_TRUE(StartWindowProgram(second, folder, name + L".exe", name + L"-2", L"honour"));
    const std::string call = "Lua_KillAllTaskByName(" + orltest::LuaLiteral(name + L".exe") + ")";
    ASSERT_EQ(lua.Run("a = " + call), "");
    EXPECT_TRUE(lua.Bool("a"));
    // The call returns once the process it chose has ended.
    EXPECT_NE(first.Running(), second.Running()) << "exactly one of the two should have ended";
    // b ends whichever process is left; c and d find nothing and still return true.
    ASSERT_EQ(lua.Run("b = " + call + "\nc = " + call + "\nd = Lua_KillAllTaskByName('pskill-nobody.exe')"), "");
    EXPECT_TRUE(lua.Bool("b"));
    EXPECT_TRUE(lua.Bool("c"));
    EXPECT_TRUE(lua.Bool("d"));
    // Both exit with 3: each was closed through its window, not terminated.
    ASSERT_TRUE(first.Wait(1000));
    ASSERT_TRUE(second.Wait(1000));
    EXPECT_EQ(first.ExitCode(), 3u);
    EXPECT_EQ(second.ExitCode(), 3u);
}

TEST_F(ProcessTest, GetProcessIdListsEveryProcessOfTheNameOrMinusOne) {
    const std::wstring name = UniqueName(L"psids");
    orltest::ChildProcess first, second;
    start(first, L"honour", name);
    ASSERT_TRUE(StartWindowProgram(second, folder, name + L".exe", name + L"-2", L"honour"));
    // The leading 'ignored' argument shows that only the last argument is the name. The multiple
    // return values are collected into a table.
    ASSERT_EQ(lua.Run("ids = {Lua_GetProcessId('ignored', " + orltest::LuaLiteral(name + L".exe") + ")}\n" +
                      "none = {Lua_GetProcessId('pskill-nobody.exe')}"),
              "");
    // Process ids come back in no fixed order, so both sides are sorted before comparing.
    std::vector<std::wstring> ids = lua.List("ids");
    std::sort(ids.begin(), ids.end());
    std::vector<std::wstring> expected = {std::to_wstring(first.Id()), std::to_wstring(second.Id())};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    // No match gives the single value -1, not an empty list.
    EXPECT_EQ(lua.List("none"), std::vector<std::wstring>{L"-1"});
}

TEST_F(ProcessTest, GetImagePathByPidGivesTheDrivePathOrNoValue) {
    orltest::ChildProcess child;
    const std::wstring name = start(child, L"honour");
    // An id no process has (Wine keeps an ended child's id openable for a while).
    const DWORD goneId = 0x7FFFFFF0;
    // select('#', ...) counts returned values, so n is 0 only when the call returns nothing at
    // all, not even nil.
    ASSERT_EQ(lua.Run("p = Lua_GetImagePathByPid('ignored', " + luaNumber(child.Id()) + ")\n" +
                      "n = select('#', Lua_GetImagePathByPid(" + luaNumber(goneId) + "))"),
              "");
    // Compared without case, since the returned path may differ in letter case from folder / name.
    EXPECT_EQ(_wcsicmp(lua.Text("p").c_str(), (folder / name + L".exe").c_str()), 0)
        << testing::PrintToString(lua.Text("p"));
    EXPECT_EQ(lua.Number("n"), 0);
}

TEST_F(ProcessTest, EnablePrivilegeTakesTheLastTwoArguments) {
    // a and b show that the last argument switches the privilege either way. c and d show that
    // only the last two arguments count: an unknown name in the middle fails, while an unknown
    // leading name is ignored.
    ASSERT_EQ(lua.Run("a = Lua_EnablePrivilege('SeShutdownPrivilege', true)\n"
                      "b = Lua_EnablePrivilege('SeShutdownPrivilege', false)\n"
                      "c = Lua_EnablePrivilege('SeDebugPrivilege', 'SeNoSuchPrivilege', true)\n"
                      "d = Lua_EnablePrivilege('SeNoSuchPrivilege', 'SeDebugPrivilege', true)"),
              "");
    EXPECT_TRUE(lua.Bool("a"));
    EXPECT_TRUE(lua.Bool("b"));
    EXPECT_FALSE(lua.Bool("c"));
    EXPECT_TRUE(lua.Bool("d"));
    // The failed lookup in c leaves this trace.
    EXPECT_NE(lua.TraceText().find(L"xm LookupPrivilegeValue failed!"), std::wstring::npos);
}

}  // namespace
