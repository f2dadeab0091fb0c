#pragma once
// Raw byte buffers for native calls, and the 20 offset methods that read and write
// 32-, 16- and 8-bit values, flags, pointers and texts at an offset from a base.
#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

// Module opener for luaL_requiref: registers "RawBufferMetaTable" (also the metatable
// of pointer values, so that p:OffsetGetAsUInt32(0) works on a pointer a native call
// returned) and returns the module table {New}.
int OpenRawBuffer(lua_State* L);

}  // namespace orl
