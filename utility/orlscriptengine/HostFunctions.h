#pragma once
// The host function library offered to scripts. Each function is a lua_CFunction
// defined in the file of its group; RegisterHostFunctions installs them as globals in
// the library's fixed order.
#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

void RegisterHostFunctions(lua_State* L);

// Logging (HostLog.cpp).
int Lua_Logout(lua_State* L);

}  // namespace orl
