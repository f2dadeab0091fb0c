/*
 * Checks Lua_SCM against a TestService installed for each test. Start and stop work in any letter
 * case, and repeating either one is reported as done without reaching the service a second time.
 * An unknown action fails with a trace, and any action on a service that isn't installed returns
 * true with no trace. The service's Log records each start and stop it actually received, which is
 * how the tests tell a real call from a skipped one.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/procshell/ServiceFixture.h"
#include "tests/procshell/TestPrograms.h"
#include "tests/support/ScriptRunner.h"

using orltest::ScriptRunner;
using procshell::TestService;

namespace {

// Builds the Lua call text, e.g. scm(name, "stop") gives Lua_SCM(<name as a Lua literal>, 'stop').
std::string scm(const std::wstring& name, const char* action) {
    return "Lua_SCM(" + orltest::LuaLiteral(name) + ", '" + action + "')";
}

TEST(Scm, StartsAndStopsAnInstalledServiceOnce) {
    TestService service;
    ASSERT_TRUE(service.Installed()) << GetLastError();
    ScriptRunner lua;
    // The checks below rely on the service starting out stopped.
    ASSERT_EQ(service.State(), static_cast<DWORD>(SERVICE_STOPPED));

    ASSERT_EQ(lua.Run("started = " + scm(service.Name(), "start")), "");
    EXPECT_TRUE(lua.Bool("started"));
    EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_RUNNING));

    // Already running: reported as done without a second start.
    ASSERT_EQ(lua.Run("again = " + scm(service.Name(), "START")), "");
    EXPECT_TRUE(lua.Bool("again"));
    // A single log line shows that the second START never reached the service.
    EXPECT_EQ(service.Log(), "start\n");

    ASSERT_EQ(lua.Run("stopped = " + scm(service.Name(), "Stop") + "\nstoppedAgain = " + scm(service.Name(), "stop")),
              "");
    EXPECT_TRUE(lua.Bool("stopped"));
    EXPECT_TRUE(lua.Bool("stoppedAgain"));
    EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_STOPPED));
    // The second stop also left no entry.
    EXPECT_EQ(service.Log(), "start\nstop\n");
}

TEST(Scm, AnUnknownActionOnAnInstalledServiceFailsWithTheTrace) {
    TestService service;
    ASSERT_TRUE(service.Installed());
    ScriptRunner lua;
    // pause is not a known action. The service stays stopped, as the check below shows.
    ASSERT_EQ(lua.Run("r = " + scm(service.Name(), "pause")), "");
    EXPECT_FALSE(lua.Bool("r"));
    EXPECT_NE(lua.TraceText().find(L"xm Unknow Error in fun:Lua_SCM\r\n"), std::wstring::npos)
        << testing::PrintToString(lua.TraceText());
    EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_STOPPED));
}

TEST(Scm, AServiceThatIsNotInstalledNeedsNothing) {
    ScriptRunner lua;
    // A fresh unique name, so no installed service can match it.
    const std::wstring missing = procshell::UniqueName(L"orlps-not-installed");
    ASSERT_EQ(lua.Run("a = " + scm(missing, "start") + "\nb = " + scm(missing, "stop") + "\nc = " +
                      scm(missing, "pause")),
              "");
    EXPECT_TRUE(lua.Bool("a"));
    EXPECT_TRUE(lua.Bool("b"));
    EXPECT_TRUE(lua.Bool("c"));
    // Nothing is traced: a missing service is not an error for any action, unknown ones included.
    EXPECT_TRUE(lua.TraceText().empty()) << testing::PrintToString(lua.TraceText());
}

}  // namespace
