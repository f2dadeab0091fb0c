/*
 * Checks ORLScriptEngine as the host uses it: global reads and writes with their conversions, the
 * libraries and host functions a new state holds, how load failures, missing resources and missing
 * hooks are reported, and the error report and ScriptCallback helpers. Most tests make a fresh
 * engine, run short Lua text through DoBufferLua and read results back with the Get functions,
 * then check that the Lua stack is empty, so no call leaves values behind. The error report tests
 * install keepReport as lua_pcall's message handler to capture BuildErrorReport's text. The
 * callback test counts registry entries to show that ScriptCallback gives its reference back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/TraceRecorder.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/ScriptCallback.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace {

// The chunk name defaults to test; the load failure test passes its own so the name shows in the
// error trace.
bool run(ORLScriptEngine& engine, const std::string& source, const char* name = "test") {
    return engine.DoBufferLua(source.data(), source.size(), name);
}

// One script value and what each of the three readers gives for it.
struct GlobalCase {
    const char* expression;
    const wchar_t* text;
    lua_Integer integer;
    bool boolean;
};

TEST(ScriptEngine, GlobalsConvertAsTheHostReadsThem) {
    // The integer reader rounds numbers and numeric strings to nearest: 12.6 gives 13, 200.6 gives
    // 201, -2.4 gives -2, and text that is not a number gives 0. The text reader shows numbers as
    // written and gives empty for nil, booleans and tables. The boolean reader follows Lua truth,
    // so only nil and false read as false, while 0 and the empty string read as true.
    const GlobalCase cases[] = {
        {"'12.6'", L"12.6", 13, true},
        {"12.6", L"12.6", 13, true},
        {"'abc'", L"abc", 0, true},
        {"0", L"0", 0, true},
        {"''", L"", 0, true},
        {"200.6", L"200.6", 201, true},
        {"111142715", L"111142715", 111142715, true},
        {"'5000'", L"5000", 5000, true},
        {"-2.4", L"-2.4", -2, true},
        {"nil", L"", 0, false},
        {"false", L"", 0, false},
        {"true", L"", 0, true},
        {"{}", L"", 0, true},
        {"'TovliC盘清理'", L"TovliC盘清理", 0, true},
    };
    ORLScriptEngine engine;
    for (const GlobalCase& c : cases) {
        SCOPED_TRACE(c.expression);
        // The same global is overwritten each time, so the cases do not depend on one another.
        ASSERT_TRUE(run(engine, std::string("probe = ") + c.expression));
        EXPECT_EQ(engine.GetGlobalText("probe"), c.text);
        EXPECT_EQ(engine.GetGlobalInteger("probe"), c.integer);
        EXPECT_EQ(engine.GetGlobalBoolean("probe"), c.boolean);
        EXPECT_EQ(lua_gettop(engine.State()), 0);
    }
}

TEST(ScriptEngine, HostWritesArriveAsScriptValues) {
    ORLScriptEngine engine;
    engine.SetGlobalText("InstallPath", L"D:\\软件\\PelmoClean");
    engine.SetGlobalBoolean("global_ss_install", true);
    engine.SetGlobalNumber("global_install_progress_pos", 42);
    ASSERT_TRUE(run(engine,
                    "ok = InstallPath == 'D:\\\\软件\\\\PelmoClean' and global_ss_install == true"
                    " and global_install_progress_pos == 42 and type(InstallPath) == 'string'"));
    EXPECT_TRUE(engine.GetGlobalBoolean("ok"));
}

// The host library as scripts rely on it, in the documented order. A global table keeps
// no order, so the order shows only here; the set is checked both ways.
const char* const kHostFunctions[] = {
    "Lua_UnCompress7z", "Lua_RegSvr32", "Lua_RegistDll", "Lua_RegQuery", "Lua_RegAdd", "Lua_RegDel",
    "Lua_CreateShortcut", "Lua_CreateDirectory", "Lua_CopyFile", "Lua_MoveFile", "Lua_RenameFile",
    "Lua_DeleteFile", "Lua_DeleteFileEx", "Lua_Exec", "Lua_ExplorerExec", "Lua_TaskKill", "Lua_SCM",
    "Lua_RegVarByCSIDL", "Lua_ExtractResource", "Lua_GetOSVersion", "Lua_Logout", "Lua_MsgBox",
    "Lua_DelFileRecursive", "Lua_DelFileRecursiveEx", "Lua_DeleteFileAfterReboot", "Lua_IsWow64",
    "Lua_GetProcessId", "Lua_ExitWindows", "Lua_GetModuleFileName", "Lua_GetCommandLineArgv",
    "Lua_EnablePrivilege", "Lua_GetTempFileName", "Lua_GetTempPath", "Lua_ExpandEnv", "Lua_GetImagePathByPid",
    "Lua_GetDriverInstallPath", "Lua_KillAllTaskByName", "Lua_PathFileExists", "Lua_PathYetAnotherMakeUniqueName",
    "Lua_ShellExec"};

TEST(ScriptEngine, StateHasAllStandardLibrariesAndOnlyBuiltHostFunctions) {
    // The static_assert fixes the list at 40 names, so adding or dropping one stops the build
    // until the count changes too.
    static_assert(sizeof kHostFunctions / sizeof kHostFunctions[0] == 40);
    // The names go into the script as a Lua table literal; Lua accepts the trailing comma left
    // after the last name.
    std::string expected = "expected = {";
    for (const char* name : kHostFunctions) expected += std::string("'") + name + "', ";
    expected += "}\n";
    ORLScriptEngine engine;
    // debug.getinfo reports C for functions written in C, so a Lua function of a listed name
    // counts as a problem, and the loop over _G catches any Lua_ global not in the list. GLibTab
    // must start empty and fill through its __index: reading kernel32 loads it, and rawget then
    // finds it stored.
    ASSERT_TRUE(run(engine, expected + R"(
        problems = {}
        local function fail(text) problems[#problems + 1] = text end
        -- The ten standard libraries, each a table of functions.
        for _, lib in ipairs({'string', 'table', 'io', 'os', 'coroutine', 'math', 'debug', 'bit32', 'package'}) do
          if type(_G[lib]) ~= 'table' then fail('library ' .. lib) end
        end
        if _G._G ~= _G or type(pcall) ~= 'function' or type(os.exit) ~= 'function' then fail('base library') end
        -- Exactly the host functions: each a C function of the host, and no other Lua_ global.
        local wanted = {}
        for _, name in ipairs(expected) do
          wanted[name] = true
          local f = _G[name]
          if type(f) ~= 'function' or debug.getinfo(f, 'S').what ~= 'C' then fail('host function ' .. name) end
        end
        for name in pairs(_G) do
          if type(name) == 'string' and name:sub(1, 4) == 'Lua_' and not wanted[name] then fail('extra ' .. name) end
        end
        -- The bridge: four required modules stored as globals, and the library table.
        for _, module in ipairs({'AString', 'WString', 'RawBuffer', 'DllManager'}) do
          if type(_G[module]) ~= 'table' or package.loaded[module] ~= _G[module] then fail('module ' .. module) end
        end
        if type(AString.New) ~= 'function' or type(WString.New) ~= 'function' or type(RawBuffer.New) ~= 'function'
           or type(DllManager.Load) ~= 'function' then fail('module constructors') end
        local mt = getmetatable(GLibTab)
        if type(GLibTab) ~= 'table' or not mt or type(mt.__index) ~= 'function' or next(GLibTab) ~= nil then
          fail('GLibTab')
        end
        if type(GLibTab.kernel32) ~= 'userdata' or rawget(GLibTab, 'kernel32') ~= GLibTab.kernel32 then
          fail('GLibTab loads and keeps a library')
        end
        problems = table.concat(problems, '; ')
    )"));
    // Every failed check adds an entry and the entries are joined with '; ', so empty text means
    // all checks passed and a failure names each problem.
    EXPECT_EQ(engine.GetGlobalText("problems"), L"");
}

TEST(ScriptEngine, LoadFailureIsReportedAndNothingRuns) {
    ORLScriptEngine engine;
    orltest::TraceRecorder traces;
    // The syntax error stops loading, so the assignment before it never runs.
    EXPECT_FALSE(run(engine, "ran = true; this is not lua", "BROKEN.LUAC"));
    EXPECT_FALSE(engine.GetGlobalBoolean("ran"));
    ASSERT_EQ(traces.Lines().size(), 2u);
    // Lua's message starts with the chunk name in [string ...] form followed by the line number.
    EXPECT_EQ(traces.Lines()[0].rfind(L"xm [string \"BROKEN.LUAC\"]:1:", 0), 0u) << traces.Text();
    EXPECT_EQ(traces.Lines()[1], L"xm luaL_loadbuffer failed!\r\n");
    EXPECT_EQ(lua_gettop(engine.State()), 0);
}

TEST(ScriptEngine, MissingResourceGivesFalseWithTraceAndFailureReport) {
    ORLScriptEngine engine;
    orltest::TraceRecorder traces;
    // No resource of that name exists, so DoResLua fails before any Lua runs: one trace naming the
    // type and name, then a three-line failure report with an empty message, which is why those
    // lines begin with xm xm.
    EXPECT_FALSE(engine.DoResLua(L"LUA", L"NOT_THERE.LUAC"));
    ASSERT_EQ(traces.Lines().size(), 4u) << traces.Text();
    EXPECT_EQ(traces.Lines()[0], L"xm LoadResource failed. Type : LUA ID : NOT_THERE.LUAC\r\n");
    EXPECT_EQ(traces.Lines()[1].rfind(L"xm xm file:", 0), 0u);
    EXPECT_NE(traces.Lines()[1].find(L"orlscriptengine.cpp\r\n"), std::wstring::npos);
    EXPECT_EQ(traces.Lines()[2].rfind(L"xm xm line:", 0), 0u);
    // Windows says ERROR_RESOURCE_TYPE_NOT_FOUND here, Wine ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(traces.Lines()[3].rfind(L"xm xm err:", 0), 0u);
    // The code differs between systems, so only its being nonzero is checked.
    EXPECT_NE(traces.Lines()[3], L"xm xm err:0\r\n");
}

TEST(ScriptEngine, HooksThatAreMissingOrNotFunctionsAreSkippedSilently) {
    ORLScriptEngine engine;
    ASSERT_TRUE(run(engine, "calls = 0; function ORLSE_OnInstall() calls = calls + 1 end; ORLSE_AfterComplete = 5"));
    orltest::TraceRecorder traces;
    // BeforeInit is never defined and AfterComplete is a number; neither call may trace or fail,
    // while OnInstall runs exactly once.
    engine.CallHook("ORLSE_BeforeInit");
    engine.CallHook("ORLSE_AfterComplete");
    engine.CallHook("ORLSE_OnInstall");
    EXPECT_TRUE(traces.Lines().empty());
    EXPECT_EQ(engine.GetGlobalInteger("calls"), 1);
    EXPECT_EQ(lua_gettop(engine.State()), 0);
}

TEST(ScriptEngine, LogoutSendsItsTextAsTrace) {
    ORLScriptEngine engine;
    orltest::TraceRecorder traces;
    // The number shows as 42 and nil as empty text, each after the xm prefix, with no line end
    // added.
    ASSERT_TRUE(run(engine, "Lua_Logout(42) Lua_Logout(nil) Lua_Logout('union_id=13000') Lua_Logout('盘')"));
    ASSERT_EQ(traces.Lines().size(), 4u);
    EXPECT_EQ(traces.Lines()[0], L"xm 42");
    EXPECT_EQ(traces.Lines()[1], L"xm ");
    EXPECT_EQ(traces.Lines()[2], L"xm union_id=13000");
    EXPECT_EQ(traces.Lines()[3], L"xm 盘");
}

// A message handler that keeps the report instead of showing it.
std::string g_report;
// Runs as pcall's message handler, before the stack unwinds, so the frames of the failing calls
// can still be read.
int keepReport(lua_State* L) {
    g_report = ORLScriptEngine::BuildErrorReport(L);
    return 1;
}

TEST(ScriptEngine, ErrorReportCarriesMessageAndCallStack) {
    ORLScriptEngine engine;
    lua_State* L = engine.State();
    const std::string source = "local function inner() error('boom', 0) end\nfunction outer() inner() end\n";
    // Running the chunk defines outer as a global; inner stays local to the chunk and is reached
    // only through outer.
    ASSERT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "INSTSCRIPT.LUAC"), LUA_OK);
    lua_call(L, 0, 0);
    // The handler sits at index 1 below outer, which is why pcall is given 1 as its handler index.
    lua_pushcfunction(L, keepReport);
    lua_getglobal(L, "outer");
    EXPECT_NE(lua_pcall(L, 0, 0, 1), LUA_OK);
    // Clears whatever pcall left behind, the handler included.
    lua_settop(L, 0);
    // error at level 0 adds no position to the message, so the report starts with boom itself.
    EXPECT_EQ(g_report.rfind("boom\n      <call stack>\n-> | ", 0), 0u) << g_report;
    EXPECT_NE(g_report.find("--  | inner() : line 1 [[string \"INSTSCRIPT.LUAC\"] : line 1]\n"), std::string::npos)
        << g_report;
    // outer was called by the host, so the interpreter knows no name for it.
    EXPECT_NE(g_report.find("--  | unknown : line 2 [[string \"INSTSCRIPT.LUAC\"] : line 2]\n"), std::string::npos)
        << g_report;
}

TEST(ScriptEngine, ErrorValuesThatAreNotTextStillGiveAReport) {
    ORLScriptEngine engine;
    lua_State* L = engine.State();
    lua_pushcfunction(L, keepReport);
    // The error value is a table and carries no text, yet the report still opens with a
    // description of the value and the stack heading.
    ASSERT_EQ(luaL_loadstring(L, "error({})"), LUA_OK);
    EXPECT_NE(lua_pcall(L, 0, 0, 1), LUA_OK);
    lua_settop(L, 0);
    EXPECT_EQ(g_report.rfind("(error object is a table value)\n      <call stack>\n", 0), 0u) << g_report;
}

// Pushing nil starts the lua_next walk; each pop drops the value but keeps the key, which lua_next
// needs to find the next entry.
int registryEntries(lua_State* L) {
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX)) {
        ++count;
        lua_pop(L, 1);
    }
    return count;
}

TEST(ScriptEngine, CallbacksReturnTheirCodeAndReleaseTheirReference) {
    ORLScriptEngine engine;
    lua_State* L = engine.State();
    ASSERT_TRUE(run(engine,
                    "function pick(path, code) seen = path .. '|' .. code; return code * 2 end\n"
                    "function words(path) seen = path; return 'ignored' end\n"
                    "function nothing() end"));
    int before;
    {
        lua_getglobal(L, "pick");
        // The constructor takes the function from the stack top and holds it in a registry
        // reference, leaving the stack empty, as the next check shows.
        orl::ScriptCallback callback(L);
        EXPECT_EQ(lua_gettop(L), 0);
        // Counted while this callback's reference is still held; the check at the end shows the
        // later callbacks left the registry no larger.
        before = registryEntries(L);
        // The script doubles the code, so 21 comes back as 42, and the path arrives as Lua text
        // with its non-ASCII characters kept.
        EXPECT_EQ(callback.CallWithPathAndCode(L"C:\\目录\\a.txt", 21), 42);
        EXPECT_EQ(engine.GetGlobalText("seen"), L"C:\\目录\\a.txt|21");
        EXPECT_EQ(lua_gettop(L), 0);
    }
    {
        lua_getglobal(L, "nothing");
        orl::ScriptCallback callback(L);
        // nothing returns no value, and the result then reads as 0.
        EXPECT_EQ(callback.CallWithPathAndCode(L"x", 7), 0);  // no number back
    }
    {
        lua_getglobal(L, "words");
        orl::ScriptCallback callback(L);
        // The string the script returns is not a number and is dropped, leaving nothing on the
        // stack.
        callback.CallWithPath(L"only");
        EXPECT_EQ(engine.GetGlobalText("seen"), L"only");
        EXPECT_EQ(lua_gettop(L), 0);
    }
    // Released slots are taken again: the registry did not grow.
    EXPECT_EQ(registryEntries(L), before);
}

}  // namespace
