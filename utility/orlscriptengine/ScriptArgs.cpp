/*
 * Converts between Lua stack values and host types: text is UTF-8 in Lua and wide in the host,
 * numbers go through lua_tointeger and lua_tounsigned, and paths are environment-expanded into a
 * fixed 260-unit buffer.
 */
#include "utility/orlscriptengine/ScriptArgs.h"

#include <windows.h>

#include "log/DebugTrace.h"
#include "utility/common/StringConv.h"

namespace orl {

std::wstring ArgText(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return {};
    size_t len = 0;
    // For a number, lua_tolstring also replaces the stack value with its string form.
    const char* s = lua_tolstring(L, index, &len);
    return Utf8ToWide(std::string_view(s, len));
}

lua_Integer ArgInteger(lua_State* L, int index) { return lua_tointeger(L, index); }

lua_Unsigned ArgUnsigned(lua_State* L, int index) { return lua_tounsigned(L, index); }

bool ArgFlag(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

bool ExpandPath(const std::wstring& text, std::wstring& path) {
    wchar_t buffer[kExpandedPathUnits] = {};
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), buffer, kExpandedPathUnits);
    // needed counts the terminator, so a 259-unit expansion plus its NUL still fits; a return of 0
    // means the expansion failed, and the result is "".
    if (needed > kExpandedPathUnits) {
        XmTrace(L"path longer than %u units refused: %.200ls\r\n", static_cast<unsigned>(kExpandedPathUnits),
                text.c_str());
        return false;
    }
    path = needed ? buffer : L"";
    return true;
}

bool ArgExpandedPath(lua_State* L, int index, std::wstring& path) {
    if (ExpandPath(ArgText(L, index), path)) return true;
    path.clear();
    return false;
}

void PushText(lua_State* L, const std::wstring& text) {
    const std::string utf8 = WideToUtf8(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

}  // namespace orl
