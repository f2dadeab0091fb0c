/*
 * Bridge values are Lua full user data tagged by registry metatables. These helpers recognise them
 * by metatable, expose their blocks as byte storage, and turn script values or text objects into
 * ANSI or wide strings, converting through UTF-16 where the widths differ.
 */
#include "utility/orlscriptengine/BridgeObject.h"

#include <algorithm>
#include <cstring>

#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {

const char kDllManagerMetaTable[] = "DllManagerMetaTable";
const char kRawBufferMetaTable[] = "RawBufferMetaTable";
const char kAStringMetaTable[] = "AStringMetaTable";
const char kWStringMetaTable[] = "WStringMetaTable";
const char kGlobalLibTableMetaTable[] = "GlobalLibTableMetaTable";

namespace {

// kGlobalLibTableMetaTable is not in this list, so GetBridgeStorage never accepts a value carrying
// it.
const char* const kStorageMetaTables[] = {kDllManagerMetaTable, kRawBufferMetaTable, kAStringMetaTable,
                                          kWStringMetaTable};

std::string ansiOf(lua_State* L, int index) {
    auto* a = static_cast<const char*>(luaL_testudata(L, index, kAStringMetaTable));
    return a ? StoredAnsiText(a, lua_rawlen(L, index)) : std::string();
}

std::wstring wideOf(lua_State* L, int index) {
    auto* w = static_cast<const wchar_t*>(luaL_testudata(L, index, kWStringMetaTable));
    // lua_rawlen gives the block size in bytes; dividing by sizeof(wchar_t) gives the unit count,
    // so a 10-byte block holds 5 units. StoredWideText then stops at the first NUL among them.
    return w ? StoredWideText(w, lua_rawlen(L, index) / sizeof(wchar_t)) : std::wstring();
}

bool isScriptText(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

}  // namespace

bool GetBridgeStorage(lua_State* L, int index, BridgeStorage& storage) {
    if (lua_type(L, index) != LUA_TUSERDATA) return false;
    for (const char* name : kStorageMetaTables) {
        if (void* block = luaL_testudata(L, index, name)) {
            storage.base = static_cast<uint8_t*>(block);
            storage.size = lua_rawlen(L, index);
            storage.bounded = true;
            return true;
        }
    }
    return false;
}

uint8_t* NewBridgeObject(lua_State* L, const char* metaTable, size_t size) {
    auto* block = static_cast<uint8_t*>(lua_newuserdata(L, size));
    // The block from lua_newuserdata is not initialised; zeroing it makes a fresh text object read
    // as empty text.
    std::memset(block, 0, size);
    luaL_setmetatable(L, metaTable);
    return block;
}

std::string StoredAnsiText(const char* units, size_t count) {
    return std::string(units, std::find(units, units + count, '\0'));
}

std::wstring StoredWideText(const wchar_t* units, size_t count) {
    return std::wstring(units, std::find(units, units + count, L'\0'));
}

std::wstring ToWideText(lua_State* L, int index) {
    if (isScriptText(L, index)) return ArgText(L, index);
    // A text object of the other width goes through the ANSI code page. wideOf returns empty text
    // for a value that is neither kind.
    if (luaL_testudata(L, index, kAStringMetaTable)) return AnsiToWide(ansiOf(L, index));
    return wideOf(L, index);
}

std::string ToAnsiText(lua_State* L, int index) {
    if (isScriptText(L, index)) return WideToAnsi(ArgText(L, index));
    if (luaL_testudata(L, index, kWStringMetaTable)) return WideToAnsi(wideOf(L, index));
    return ansiOf(L, index);
}

void PushAnsiText(lua_State* L, const std::string& text) { PushText(L, AnsiToWide(text)); }

}  // namespace orl
