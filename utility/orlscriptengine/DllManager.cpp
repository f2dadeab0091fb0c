#include "utility/orlscriptengine/DllManager.h"

#include <windows.h>

#include "log/DebugTrace.h"
#include "utility/base/TrustedLocations.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/BridgeObject.h"
#include "utility/orlscriptengine/NativeCall.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

// The object owns the module handle from here on. It has no finaliser: a library stays
// loaded until the script's UnLoad or the end of the process, which the scripts rely on
// for the NativeCall functions they keep.
void pushDllManager(lua_State* L, UniqueModule& module) {
    auto* slot = reinterpret_cast<HMODULE*>(NewBridgeObject(L, kDllManagerMetaTable, sizeof(HMODULE)));
    *slot = module.release();
}

// An UnLoad-ed object keeps a null handle; any further use is a script error rather
// than a call through a freed module.
HMODULE loadedHandle(lua_State* L, HMODULE* slot) {
    if (!*slot) luaL_error(L, "DllManager object used after UnLoad");
    return *slot;
}

int load(lua_State* L) {
    const int top = lua_gettop(L);
    const std::wstring path = top > 0 ? ArgText(L, top) : std::wstring();
    UniqueModule module(LoadTrustedLibrary(path));
    if (!module) {
        const DWORD error = GetLastError();
        lua_pushnil(L);
        lua_pushunsigned(L, error);
        return 2;
    }
    pushDllManager(L, module);
    return 1;
}

int unLoad(lua_State* L) {
    const int top = lua_gettop(L);
    auto* slot = top > 0 ? static_cast<HMODULE*>(luaL_testudata(L, top, kDllManagerMetaTable)) : nullptr;
    if (slot) {
        FreeLibrary(loadedHandle(L, slot));
        *slot = nullptr;
    }
    lua_pushnil(L);
    return 1;
}

int get(lua_State* L) {
    lua_settop(L, 4);  // absent result type and flag read as nil; extra arguments are ignored
    auto* slot = static_cast<HMODULE*>(luaL_testudata(L, 1, kDllManagerMetaTable));
    if (!slot) {
        XmTrace(L"if (nullptr == phMod)");
        lua_pushnil(L);
        lua_pushliteral(L, "hModule is nil");
        return 2;
    }
    const HMODULE module = loadedHandle(L, slot);
    const int nameType = lua_type(L, 2);
    const char* name = nameType == LUA_TSTRING || nameType == LUA_TNUMBER ? lua_tostring(L, 2) : "";
    FARPROC export_ = GetProcAddress(module, name);
    if (!export_) {
        const DWORD error = GetLastError();
        OutputDebugStringW(L"if (nullptr == pfn)");
        lua_pushnil(L);
        lua_pushunsigned(L, error);
        return 2;
    }
    lua_pushvalue(L, 3);
    lua_pushboolean(L, lua_toboolean(L, 4));
    lua_pushlightuserdata(L, reinterpret_cast<void*>(export_));
    lua_pushvalue(L, 1);
    PushNativeCall(L);
    lua_pushinteger(L, 0);
    return 2;
}

// GLibTab[key]: load the named library once per key and keep the object in the table.
// A name ("kernel32") comes from System32 only, a full path loads that file.
int libTableIndex(lua_State* L) {
    const int keyType = lua_type(L, 2);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) return 0;
    UniqueModule module(LoadTrustedLibrary(ArgText(L, 2)));
    if (!module) return 0;
    lua_pushvalue(L, 2);
    pushDllManager(L, module);
    lua_pushvalue(L, -1);
    lua_insert(L, -3);  // object, key, object
    lua_rawset(L, 1);
    return 1;
}

const luaL_Reg kMethods[] = {{"UnLoad", &unLoad}, {"Get", &get}, {nullptr, nullptr}};
const luaL_Reg kModule[] = {{"Load", &load}, {nullptr, nullptr}};

}  // namespace

int OpenDllManager(lua_State* L) {
    luaL_newmetatable(L, kDllManagerMetaTable);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_setfuncs(L, kMethods, 0);
    lua_pop(L, 1);
    luaL_newlib(L, kModule);
    return 1;
}

void CreateGLibTab(lua_State* L) {
    lua_newtable(L);
    luaL_newmetatable(L, kGlobalLibTableMetaTable);
    lua_pushcfunction(L, &libTableIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "GLibTab");
}

}  // namespace orl
