#pragma once
// A script function lent to a host function for one call. It is taken from the top of
// the stack into a registry reference, which is released when the wrapper goes away.
#include <string>

#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

class ScriptCallback {
public:
    // Pops the value on top of the stack.
    explicit ScriptCallback(lua_State* L);
    ~ScriptCallback();
    ScriptCallback(const ScriptCallback&) = delete;
    ScriptCallback& operator=(const ScriptCallback&) = delete;

    // f(path, code) -> integer (0 when the result is not a number; 2 when the call failed
    // without reaching the error handler).
    int CallWithPathAndCode(const std::wstring& path, int code);
    // f(path), result dropped.
    void CallWithPath(const std::wstring& path);

private:
    int call(const std::wstring& path, const int* code);

    lua_State* L_;
    int ref_;
};

}  // namespace orl
