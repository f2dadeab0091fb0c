#pragma once
// Argument and result conventions shared by every host function: text is UTF-8 in the
// script and UTF-16 in the host; integers are rounded; flags are Lua truth.
#include <string>

#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

constexpr size_t kExpandedPathUnits = 260;

// Strings and numbers give their text; nil, booleans, tables and the rest give "".
std::wstring ArgText(lua_State* L, int index);
// Numbers and numeric strings rounded to the nearest integer; anything else is 0.
lua_Integer ArgInteger(lua_State* L, int index);
// As ArgInteger, taken modulo 2^32.
lua_Unsigned ArgUnsigned(lua_State* L, int index);
// nil, false and a missing argument are false; everything else is true.
bool ArgFlag(lua_State* L, int index);
// The text passed through environment expansion into 260 units. A path whose expansion
// does not fit is refused (false, with a trace) rather than used cut short; path is then
// left as it was.
bool ExpandPath(const std::wstring& text, std::wstring& path);
// ArgText through ExpandPath; path is empty when it is refused.
bool ArgExpandedPath(lua_State* L, int index, std::wstring& path);

void PushText(lua_State* L, const std::wstring& text);

}  // namespace orl
