#pragma once
// Script access to Windows libraries: DllManager.Load, the UnLoad and Get methods, and
// the GLibTab table that loads a library the first time a script names it.
#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

// Module opener for luaL_requiref: registers "DllManagerMetaTable" and returns the
// module table {Load}.
int OpenDllManager(lua_State* L);

// Creates the global GLibTab with its "GlobalLibTableMetaTable".
void CreateGLibTab(lua_State* L);

}  // namespace orl
