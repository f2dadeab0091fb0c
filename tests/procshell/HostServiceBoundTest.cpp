#include <gtest/gtest.h>
#include <windows.h>

#include "tests/procshell/ServiceFixture.h"
#include "tests/support/ScriptRunner.h"

namespace {

// A service that never reaches the wanted state must not keep the installer waiting:
// the polling gives up after 60 s with the unknown-error trace.
TEST(ScmBound, AServiceThatNeverStopsEndsTheWaitWithFalse) {
    procshell::TestService service(L"stuck");
    ASSERT_TRUE(service.Installed());
    orltest::ScriptRunner lua;
    const std::string name = orltest::LuaLiteral(service.Name());
    ASSERT_EQ(lua.Run("started = Lua_SCM(" + name + ", 'start')"), "");
    ASSERT_TRUE(lua.Bool("started"));
    lua.ClearTraces();
    const DWORD start = GetTickCount();
    ASSERT_EQ(lua.Run("stopped = Lua_SCM(" + name + ", 'stop')"), "");
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_FALSE(lua.Bool("stopped"));
    EXPECT_GE(elapsed, 59000u);
    EXPECT_LT(elapsed, 90000u);
    EXPECT_NE(lua.TraceText().find(L"xm Unknow Error in fun:Lua_SCM\r\n"), std::wstring::npos);
    EXPECT_EQ(service.State(), static_cast<DWORD>(SERVICE_STOP_PENDING));
}

}  // namespace
