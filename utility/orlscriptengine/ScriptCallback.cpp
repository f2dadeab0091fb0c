/*
 * Holds a script function in a registry reference from construction until destruction. Each call
 * pushes the function, the path and an optional code, runs it through ORLScriptEngine::SafeCall
 * with one result, and then restores the stack top, so the caller's stack is the same after
 * success or failure.
 */
#include "utility/orlscriptengine/ScriptCallback.h"

#include "log/DebugTrace.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/ScriptArgs.h"
#include "utility/orlscriptengine/orlscriptengine.h"

namespace orl {

ScriptCallback::ScriptCallback(lua_State* L) : L_(L), ref_(luaL_ref(L, LUA_REGISTRYINDEX)) {}

ScriptCallback::~ScriptCallback() { luaL_unref(L_, LUA_REGISTRYINDEX, ref_); }

int ScriptCallback::call(const std::wstring& path, const int* code) {
    const int top = lua_gettop(L_);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
    PushText(L_, path);
    if (code) lua_pushnumber(L_, *code);
    int result = 0;
    // On failure the error value is on top; its text is traced, and 2 is returned.
    if (ORLScriptEngine::SafeCall(L_, code ? 2 : 1, 1) != LUA_OK) {
        XmTrace(L"%ls\r\n", ArgText(L_, -1).c_str());
        result = 2;
    } else if (code && lua_type(L_, -1) == LUA_TNUMBER) {
        result = static_cast<int>(lua_tointeger(L_, -1));
    }
    // The stack is reset to its size on entry, which drops the result or the error value.
    lua_settop(L_, top);
    return result;
}

int ScriptCallback::CallWithPathAndCode(const std::wstring& path, int code) { return call(path, &code); }

void ScriptCallback::CallWithPath(const std::wstring& path) { call(path, nullptr); }

}  // namespace orl
