/*
 * Drives a private script engine for tests: the constructor loads the Lua helpers, Run executes a
 * snippet inside pcall and reads its error back from a global, and Call builds on Run to capture a
 * call's results in a global table and describe them. Each of the other readers pushes one global,
 * converts it and pops it, so the Lua stack is left as it was found.
 */
#include "tests/support/ScriptRunner.h"

#include <cstdio>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

namespace orltest {
namespace {

// Level 2 makes eq's error name the caller's line; the parentheses in failure keep only gsub's
// first result, the text, and drop its count.
const char kHelpers[] = R"(
function eq(actual, expected, what)
    if actual ~= expected then
        error(string.format('%s: expected %s, got %s', what or '?', tostring(expected), tostring(actual)), 2)
    end
end
function failure(f, ...)
    local ok, e = pcall(f, ...)
    return ok and '' or (tostring(e):gsub('^[^\n]-:%d+: ', ''))
end
)";

std::string describe(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNIL: return "nil";
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TSTRING: return std::string("s:") + lua_tostring(L, index);
        case LUA_TNUMBER: {
            char buffer[64];
            // %.17g prints enough digits to tell doubles apart, so 0.1 is described as
            // n:0.10000000000000001.
            std::snprintf(buffer, sizeof buffer, "n:%.17g", lua_tonumber(L, index));
            return buffer;
        }
        default: return luaL_typename(L, index);
    }
}

}  // namespace

// traces_ is declared before engine_, so the recorder's sink is already in place when the engine
// is built and the helpers load.
ScriptRunner::ScriptRunner() { engine_.DoBufferLua(kHelpers, sizeof kHelpers - 1, "test-helpers"); }

std::string ScriptRunner::Run(const std::string& source) {
    // The snippet becomes a function body, so its locals stay inside it and a return is allowed;
    // the error text goes into a global because DoBufferLua returns only a bool.
    const std::string wrapped = "local ok, err = pcall(function()\n" + source +
                                "\nend)\n__test_error = (not ok) and tostring(err) or ''\n";
    if (!engine_.DoBufferLua(wrapped.data(), wrapped.size(), "test")) return "chunk did not load";
    lua_State* L = State();
    lua_getglobal(L, "__test_error");
    std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "no result";
    lua_pop(L, 1);
    return error;
}

std::string ScriptRunner::Call(const std::string& call) {
    // table.pack records n, so trailing nils count: a call that returns 1 and nil is described as
    // "n:1,nil".
    const std::string error = Run("__test_results = table.pack(" + call + ")");
    if (!error.empty()) return "<error: " + error + ">";
    lua_State* L = State();
    lua_getglobal(L, "__test_results");
    lua_getfield(L, -1, "n");
    const int count = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    std::string text;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, -1, i);
        text += (i > 1 ? "," : "") + describe(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return text;
}

void ScriptRunner::SetText(const char* global, const std::wstring& value) { engine_.SetGlobalText(global, value); }

std::string ScriptRunner::Type(const char* global) {
    lua_getglobal(State(), global);
    std::string type = luaL_typename(State(), -1);
    lua_pop(State(), 1);
    return type;
}

bool ScriptRunner::Bool(const char* global) {
    lua_getglobal(State(), global);
    bool value = lua_toboolean(State(), -1) != 0;
    lua_pop(State(), 1);
    return value;
}

double ScriptRunner::Number(const char* global) {
    lua_getglobal(State(), global);
    double value = lua_tonumber(State(), -1);
    lua_pop(State(), 1);
    return value;
}

std::wstring ScriptRunner::Text(const char* global) {
    lua_getglobal(State(), global);
    const char* s = lua_tostring(State(), -1);
    std::wstring value = s ? orl::Utf8ToWide(s) : L"";
    lua_pop(State(), 1);
    return value;
}

std::vector<std::wstring> ScriptRunner::List(const char* global) {
    std::vector<std::wstring> items;
    lua_State* L = State();
    lua_getglobal(L, global);
    if (lua_istable(L, -1)) {
        const int n = static_cast<int>(lua_rawlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            const char* s = lua_tostring(L, -1);
            // lua_tostring also converts numbers, so only values of other types get the "<not
            // text>" placeholder.
            items.push_back(s ? orl::Utf8ToWide(s) : L"<not text>");
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return items;
}

std::vector<std::wstring> ScriptRunner::Traces() const { return traces_.Lines(); }

std::wstring ScriptRunner::TraceText() const { return traces_.Text(); }

void ScriptRunner::ClearTraces() { traces_.Clear(); }

std::wstring ScriptRunner::HostCommandLine(const std::wstring& scriptFile, const std::wstring& arguments) {
    std::wstring line = Quoted(BinPath(L"lua_script_host.exe")) + L" " + Quoted(scriptFile);
    // The arguments are appended as given, so the caller has to quote them.
    if (!arguments.empty()) line += L" " + arguments;
    return line;
}

}  // namespace orltest
