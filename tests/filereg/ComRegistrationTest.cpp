// Registration of a library through its own entry points (in this process) and through
// the system's registration tool (another process); the test library records each call.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"

using orltest::ReadFileBytes;

namespace {

// Each test gets a fresh temporary folder whose calls.txt the test library appends to. The
// variables are set in this process, so both in-process loads and child processes started later
// see them; TearDown also clears ORL_FILEREG_RESULT so a failure mode set by one test cannot reach
// the next.
class ComRegistration : public testing::Test {
protected:
    void SetUp() override {
        record = dir / L"calls.txt";
        SetEnvironmentVariableW(L"ORL_FILEREG_RECORD", record.c_str());
        SetEnvironmentVariableW(L"ORL_FILEREG_BIN", orltest::BinDir().c_str());
    }
    void TearDown() override {
        for (const wchar_t* name : {L"ORL_FILEREG_RECORD", L"ORL_FILEREG_BIN", L"ORL_FILEREG_RESULT"})
            SetEnvironmentVariableW(name, nullptr);
    }
    // Replaces " <pid>\n" of this process with " self\n", so expected text does not depend on the
    // process id: "register 4120\n" written by process 4120 becomes "register self\n", while a
    // line from any other process keeps its number.
    std::string Calls() const {
        std::string text = ReadFileBytes(record);
        const std::string pid = " " + std::to_string(GetCurrentProcessId()) + "\n";
        for (size_t at; (at = text.find(pid)) != std::string::npos;) text.replace(at, pid.size(), " self\n");
        return text;
    }
    // Polls the record for a call made by another process.
    bool WaitForRecord(const std::string& fragment) const {
        // Up to 300 polls 100 ms apart, about 30 seconds, because the other process may write its
        // record after the script call has returned.
        for (int i = 0; i < 300; ++i) {
            if (ReadFileBytes(record).find(fragment) != std::string::npos) return true;
            Sleep(100);
        }
        return false;
    }

    orltest::TempFolder dir;
    std::wstring record;
    orltest::ScriptRunner lua;
};

// A Lua long-bracket literal, with the variable left unexpanded for the script functions to
// expand.
const char kDll[] = "[[%ORL_FILEREG_BIN%\\filereg_regtest.dll]]";

// As the expected record shows, a true second argument registers and an omitted one unregisters,
// each call recorded as made in this process.
TEST_F(ComRegistration, RegSvr32CallsTheEntryPointTheFlagNames) {
    EXPECT_EQ(lua.Call(std::string("Lua_RegSvr32(") + kDll + ", true)"), "true");
    EXPECT_EQ(Calls(), "register self\n");
    EXPECT_EQ(lua.Call(std::string("Lua_RegSvr32(") + kDll + ")"), "true");
    EXPECT_EQ(Calls(), "register self\nunregister self\n");
    // The library is unloaded again after each call.
    EXPECT_EQ(GetModuleHandleW(L"filereg_regtest.dll"), nullptr);
}

// With the result variable set to fail, the entry point is still called once, and its failure
// becomes false; the argument 1 also selects registration.
TEST_F(ComRegistration, RegSvr32FailsWhenTheEntryPointFails) {
    SetEnvironmentVariableW(L"ORL_FILEREG_RESULT", L"fail");
    EXPECT_EQ(lua.Call(std::string("Lua_RegSvr32(") + kDll + ", 1)"), "false");
    EXPECT_EQ(Calls(), "register self\n");
}

// Three failures: a missing file traced as not existing, bytes that are no loadable image traced
// as a LoadLibrary failure plus an error line, and a system library that loads but has no
// registration entry point. None of them records a call.
TEST_F(ComRegistration, RegSvr32FailsForMissingUnloadableAndEntrylessFiles) {
    const std::wstring text = dir / L"not-a-library.dll";
    ASSERT_TRUE(orltest::WriteFileBytes(text, "MZ but nothing more"));
    EXPECT_EQ(lua.Call("Lua_RegSvr32(" + orltest::LuaLiteral(dir / L"none.dll") + ", true)"), "false");
    EXPECT_NE(lua.TraceText().find(L"xm Fun:Lua_RegSvr32, Description:" + (dir / L"none.dll") + L" it's not exists!\r\n"),
              std::wstring::npos)
        << lua.TraceText();

    lua.ClearTraces();
    EXPECT_EQ(lua.Call("Lua_RegSvr32(" + orltest::LuaLiteral(text) + ", true)"), "false");
    EXPECT_NE(lua.TraceText().find(L"xm Fun:Lua_RegSvr32, Description: LoadLibrary " + text + L" Failed!\r\n"),
              std::wstring::npos)
        << lua.TraceText();
    EXPECT_NE(lua.TraceText().find(L"xm err:"), std::wstring::npos) << lua.TraceText();

    EXPECT_EQ(lua.Call("Lua_RegSvr32([[%SystemRoot%\\system32\\kernel32.dll]], true)"), "false");
    EXPECT_EQ(Calls(), "");
}

// The options string goes to the registration tool as given; the absence of "self" in the record
// shows another process made the call, and "/u /s" unregisters.
TEST_F(ComRegistration, RegistDllRunsTheRegistrationToolWithTheOptions) {
    EXPECT_EQ(lua.Call(std::string("Lua_RegistDll(") + kDll + ", '/s')"), "true");
    EXPECT_TRUE(WaitForRecord("register ")) << Calls();
    EXPECT_EQ(Calls().find("self"), std::string::npos);  // another process did it

    EXPECT_EQ(lua.Call(std::string("Lua_RegistDll(") + kDll + ", '/u /s')"), "true");
    EXPECT_TRUE(WaitForRecord("unregister ")) << Calls();
}

// A missing file gives false with the not-exists trace, and the tool is not started.
TEST_F(ComRegistration, RegistDllOfAMissingFileStartsNothing) {
    EXPECT_EQ(lua.Call("Lua_RegistDll(" + orltest::LuaLiteral(dir / L"none.dll") + ", '/s')"), "false");
    EXPECT_NE(lua.TraceText().find(L"xm Fun:Lua_RegistDll, Description:" + (dir / L"none.dll") + L" it's not exists!\r\n"),
              std::wstring::npos);
}

}  // namespace
