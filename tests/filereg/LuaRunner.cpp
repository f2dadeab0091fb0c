/*
 * Runs script text in the runner's own engine and turns a call's results into comparable text.
 * Call packs the results into a global table, then reads its count and each slot back off the Lua
 * stack, popping all it pushed.
 */
#include "tests/filereg/LuaRunner.h"

#include <cstdio>

#include "utility/common/StringConv.h"

namespace {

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

bool LuaRunner::Run(const std::string& source) {
    return engine_.DoBufferLua(source.data(), source.size(), "filereg-test");
}

std::string LuaRunner::Call(const std::string& call) {
    // table.pack records n, so trailing nils count and a call returning nothing gives n = 0 and
    // "".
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

std::wstring LuaRunner::Traces() const { return traces_.Text(); }

void LuaRunner::ClearTraces() { traces_.Clear(); }
