#include "tests/filereg/LuaRunner.h"

#include <cstdio>

#include "log/DebugTrace.h"
#include "utility/base/StringConv.h"

namespace {

std::vector<std::wstring>& TraceLines() {
    static std::vector<std::wstring> lines;
    return lines;
}

void record(const wchar_t* line) { TraceLines().push_back(line); }

std::string describe(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNIL: return "nil";
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TSTRING: return std::string("s:") + lua_tostring(L, index);
        case LUA_TNUMBER: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "n:%.17g", lua_tonumber(L, index));
            return buffer;
        }
        default: return luaL_typename(L, index);
    }
}

}  // namespace

LuaRunner::LuaRunner() {
    TraceLines().clear();
    orl::SetDebugTraceSink(&record);
}

LuaRunner::~LuaRunner() { orl::SetDebugTraceSink(nullptr); }

bool LuaRunner::Run(const std::string& source) {
    return engine_.DoBufferLua(source.data(), source.size(), "filereg-test");
}

std::string LuaRunner::Call(const std::string& call) {
    if (!Run("filereg_results = table.pack(" + call + ")")) return "<script failed>";
    lua_State* L = engine_.State();
    lua_getglobal(L, "filereg_results");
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

std::wstring LuaRunner::Traces() const {
    std::wstring all;
    for (const std::wstring& line : TraceLines()) all += line + L"\n";
    return all;
}

void LuaRunner::ClearTraces() { TraceLines().clear(); }

std::string LuaText(const std::wstring& text) { return "[==[" + orl::WideToUtf8(text) + "]==]"; }
