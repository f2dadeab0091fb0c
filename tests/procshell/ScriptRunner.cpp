/*
 * Runs a snippet by wrapping it in a Lua function called under pcall, which stores the error text
 * in the global __procshell_error for Run to read back. The readers each fetch one global: they
 * push it with lua_getglobal, convert it and pop it again, so the Lua stack ends as it began. The
 * trace accessors pass through to the TraceRecorder member.
 */
#include "tests/procshell/ScriptRunner.h"

#include "utility/common/StringConv.h"

namespace procshell {

std::string ScriptRunner::Run(const std::string& source) {
    // The snippet becomes a function body. A syntax error in it stops the whole chunk from loading
    // ("chunk did not load") before pcall can catch it. A runtime error sets __procshell_error to
    // its text, and success sets it to ''.
    const std::string wrapped = "local ok, err = pcall(function()\n" + source +
                                "\nend)\n__procshell_error = (not ok) and tostring(err) or ''\n";
    lua_State* L = State();
    if (!engine_.DoBufferLua(wrapped.data(), wrapped.size(), "procshell")) return "chunk did not load";
    lua_getglobal(L, "__procshell_error");
    // lua_tostring gives null for values that are neither strings nor numbers, so a missing global
    // gives "no result".
    std::string error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "no result";
    lua_pop(L, 1);
    return error;
}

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
        // lua_rawlen gives the length of the sequence part. Items 1 to n are read without
        // metamethods; numbers come back as text, and any other non-text value comes back as "<not
        // text>".
        const int n = static_cast<int>(lua_rawlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            const char* s = lua_tostring(L, -1);
            items.push_back(s ? orl::Utf8ToWide(s) : L"<not text>");
            lua_pop(L, 1);
        }
    }
    // Pops the global whether or not it was a table.
    lua_pop(L, 1);
    return items;
}

std::vector<std::wstring> ScriptRunner::Traces() const { return traces_.Lines(); }

std::wstring ScriptRunner::TraceText() const { return traces_.Text(); }

void ScriptRunner::ClearTraces() { traces_.Clear(); }

}  // namespace procshell
