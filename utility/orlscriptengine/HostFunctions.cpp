#include "utility/orlscriptengine/HostFunctions.h"

namespace orl {
namespace {

struct HostFunction {
    const char* name;
    lua_CFunction function;
};

// The library's order; each group of functions joins its place here as it is built.
// Not yet built: the archive, registry, shell, file, process and system functions.
const HostFunction kHostFunctions[] = {
    {"Lua_Logout", &Lua_Logout},  // #21
};

}  // namespace

void RegisterHostFunctions(lua_State* L) {
    for (const HostFunction& f : kHostFunctions) lua_register(L, f.name, f.function);
}

}  // namespace orl
