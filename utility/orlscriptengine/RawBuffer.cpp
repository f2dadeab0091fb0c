#include "utility/orlscriptengine/RawBuffer.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

#include "utility/orlscriptengine/BridgeObject.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

// The receiver's base: a bridge object's storage (bounded) or a pointer value (a raw
// native address whose extent the bridge cannot know).
BridgeStorage receiver(lua_State* L) {
    BridgeStorage storage;
    if (GetBridgeStorage(L, 1, storage)) return storage;
    if (lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        storage.base = static_cast<uint8_t*>(lua_touserdata(L, 1));
        if (!storage.base) luaL_argerror(L, 1, "null pointer");
        return storage;
    }
    luaL_argerror(L, 1, "RawBuffer, bridge object or pointer expected");
    return storage;
}

// base + offset for an access of width bytes; leaving a bounded storage is a script
// error instead of a touch of foreign memory.
uint8_t* locate(lua_State* L, const BridgeStorage& storage, size_t width) {
    const lua_Integer offset = ArgInteger(L, 2);
    if (storage.bounded && (offset < 0 || static_cast<uint64_t>(offset) + width > storage.size))
        luaL_error(L, "offset %d with width %d leaves the %d-byte storage", static_cast<int>(offset),
                   static_cast<int>(width), static_cast<int>(storage.size));
    return storage.base + offset;
}

uint8_t* locate(lua_State* L, size_t width) { return locate(L, receiver(L), width); }

template <typename T>
int offsetGet(lua_State* L) {
    T value;
    std::memcpy(&value, locate(L, sizeof(T)), sizeof(T));
    if constexpr (std::is_same_v<T, uint32_t>)
        lua_pushunsigned(L, value);
    else
        lua_pushinteger(L, value);
    return 1;
}

// Stores the low bits of the value taken modulo 2^32 (rounded to the nearest integer).
template <typename T>
int offsetSet(lua_State* L) {
    const T value = static_cast<T>(ArgUnsigned(L, 3));
    std::memcpy(locate(L, sizeof(T)), &value, sizeof(T));
    return 0;
}

int offsetGetBoolean(lua_State* L) {
    uint32_t value;
    std::memcpy(&value, locate(L, sizeof value), sizeof value);
    lua_pushboolean(L, value != 0);
    return 1;
}

int offsetSetBoolean(lua_State* L) {
    const uint32_t value = ArgFlag(L, 3) ? 1 : 0;
    std::memcpy(locate(L, sizeof value), &value, sizeof value);
    return 0;
}

int offsetGetPointer(lua_State* L) {
    lua_pushlightuserdata(L, locate(L, 0));
    return 1;
}

int offsetSetPointer(lua_State* L) {
    const int type = lua_type(L, 3);
    void* address = type == LUA_TLIGHTUSERDATA || type == LUA_TUSERDATA ? lua_touserdata(L, 3) : nullptr;
    std::memcpy(locate(L, sizeof address), &address, sizeof address);
    return 0;
}

// The NUL-terminated text at base + offset; in a bounded storage the terminator must
// lie inside it.
template <typename Ch>
std::basic_string<Ch> textAt(lua_State* L) {
    const BridgeStorage storage = receiver(L);
    const auto* start = reinterpret_cast<const Ch*>(locate(L, storage, 0));
    if (!storage.bounded) return start;
    const size_t room = (storage.base + storage.size - reinterpret_cast<const uint8_t*>(start)) / sizeof(Ch);
    for (size_t i = 0; i < room; ++i) {
        Ch unit;
        std::memcpy(&unit, start + i, sizeof unit);
        if (unit == 0) {
            std::basic_string<Ch> text(i, Ch());
            std::memcpy(&text[0], start, i * sizeof(Ch));
            return text;
        }
    }
    luaL_error(L, "text at offset %d runs past the %d-byte storage", static_cast<int>(ArgInteger(L, 2)),
               static_cast<int>(storage.size));
    return {};
}

int offsetGetWString(lua_State* L) {
    PushText(L, textAt<wchar_t>(L));
    return 1;
}

int offsetGetAString(lua_State* L) {
    PushAnsiText(L, textAt<char>(L));
    return 1;
}

// Copies the whole storage of a text object or buffer; a pointer value has no known
// extent and copies nothing. A plain string is refused rather than silently dropped.
int offsetSetText(lua_State* L) {
    const BridgeStorage storage = receiver(L);
    if (lua_type(L, 3) == LUA_TLIGHTUSERDATA) return 0;
    const void* source = luaL_testudata(L, 3, kAStringMetaTable);
    if (!source) source = luaL_testudata(L, 3, kWStringMetaTable);
    if (!source) source = luaL_testudata(L, 3, kRawBufferMetaTable);
    if (!source) return luaL_argerror(L, 3, "AString, WString, RawBuffer or pointer expected");
    const size_t size = lua_rawlen(L, 3);
    std::memmove(locate(L, storage, size), source, size);
    return 0;
}

int newBuffer(lua_State* L) {
    const lua_Unsigned size = ArgUnsigned(L, 1);
    if (size == 0) return 0;
    NewBridgeObject(L, kRawBufferMetaTable, size);
    return 1;
}

const luaL_Reg kMethods[] = {
    {"OffsetGetAsInt32", &offsetGet<int32_t>},    {"OffsetSetAsInt32", &offsetSet<int32_t>},
    {"OffsetGetAsUInt32", &offsetGet<uint32_t>},  {"OffsetSetAsUInt32", &offsetSet<uint32_t>},
    {"OffsetGetAsInt16", &offsetGet<int16_t>},    {"OffsetSetAsInt16", &offsetSet<int16_t>},
    {"OffsetGetAsUInt16", &offsetGet<uint16_t>},  {"OffsetSetAsUInt16", &offsetSet<uint16_t>},
    {"OffsetGetAsInt8", &offsetGet<int8_t>},      {"OffsetSetAsInt8", &offsetSet<int8_t>},
    {"OffsetGetAsUInt8", &offsetGet<uint8_t>},    {"OffsetSetAsUInt8", &offsetSet<uint8_t>},
    {"OffsetGetAsBoolean", &offsetGetBoolean},    {"OffsetSetAsBoolean", &offsetSetBoolean},
    {"OffsetGetAsPointer", &offsetGetPointer},    {"OffsetSetAsPointer", &offsetSetPointer},
    {"OffsetGetAsWString", &offsetGetWString},    {"OffsetGetAsAString", &offsetGetAString},
    {"OffsetSetAsWString", &offsetSetText},       {"OffsetSetAsAString", &offsetSetText},
    {nullptr, nullptr}};

const luaL_Reg kModule[] = {{"New", &newBuffer}, {nullptr, nullptr}};

}  // namespace

int OpenRawBuffer(lua_State* L) {
    luaL_newmetatable(L, kRawBufferMetaTable);
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_setfuncs(L, kMethods, 0);
    lua_pushlightuserdata(L, nullptr);  // pointer values share one metatable
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_pop(L, 2);
    luaL_newlib(L, kModule);
    return 1;
}

}  // namespace orl
