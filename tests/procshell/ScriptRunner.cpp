#include "tests/procshell/ScriptRunner.h"

#include <cstdio>
#include <mutex>

#include "log/DebugTrace.h"
#include "utility/base/StringConv.h"

namespace procshell {
namespace {

std::mutex g_lock;
std::vector<std::wstring> g_traces;

void record(const wchar_t* line) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_traces.emplace_back(line);
}

}  // namespace

ScriptRunner::ScriptRunner() {
    ClearTraces();
    orl::SetDebugTraceSink(&record);
}

ScriptRunner::~ScriptRunner() { orl::SetDebugTraceSink(nullptr); }

std::string ScriptRunner::Run(const std::string& source) {
    const std::string wrapped = "local ok, err = pcall(function()\n" + source +
                                "\nend)\n__procshell_error = (not ok) and tostring(err) or ''\n";
    lua_State* L = State();
    if (!engine_.DoBufferLua(wrapped.data(), wrapped.size(), "procshell")) return "chunk did not load";
    lua_getglobal(L, "__procshell_error");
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
        const int n = static_cast<int>(lua_rawlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            const char* s = lua_tostring(L, -1);
            items.push_back(s ? orl::Utf8ToWide(s) : L"<not text>");
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return items;
}

std::vector<std::wstring> ScriptRunner::Traces() const {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_traces;
}

std::wstring ScriptRunner::TraceText() const {
    std::wstring all;
    for (const auto& line : Traces()) all += line + L"\n";
    return all;
}

void ScriptRunner::ClearTraces() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_traces.clear();
}

std::string LuaString(const std::wstring& text) {
    std::string literal = "\"";
    char escape[8];
    for (unsigned char c : orl::WideToUtf8(text)) {
        std::snprintf(escape, sizeof escape, "\\%03u", c);
        literal += escape;
    }
    return literal + "\"";
}

}  // namespace procshell
