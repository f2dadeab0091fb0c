#pragma once
// Text buffers for native calls: AString (the thread's ANSI code page, in bytes) and
// WString (UTF-16 units), both NUL-terminated inside a fixed storage, with the
// metamethods that let scripts index, measure, compare, join and print them.
#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

// Module openers for luaL_requiref: each registers its metatable ("AStringMetaTable",
// "WStringMetaTable") and returns the module table {New}.
int OpenAString(lua_State* L);
int OpenWString(lua_State* L);

}  // namespace orl
