#pragma once
// What the bridge types share: their registry metatable names, how an object's storage
// block is found, and the two text conversions every bridge function applies to its
// arguments. Bridge objects are full user data whose block is the storage itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

extern const char kDllManagerMetaTable[];
extern const char kRawBufferMetaTable[];
extern const char kAStringMetaTable[];
extern const char kWStringMetaTable[];
extern const char kGlobalLibTableMetaTable[];

// The storage block of a bridge object (size in bytes), or of a pointer value (the
// address with no known size).
struct BridgeStorage {
    uint8_t* base = nullptr;
    size_t size = 0;
    bool bounded = false;
};

// True when the value at index is a full user data with one of the four bridge
// metatables; storage receives its block.
bool GetBridgeStorage(lua_State* L, int index, BridgeStorage& storage);

// A new object of the given metatable with size zeroed bytes; it is left on the stack.
uint8_t* NewBridgeObject(lua_State* L, const char* metaTable, size_t size);

// Text of a text object up to its first NUL, never past its storage.
std::string StoredAnsiText(const char* units, size_t count);
std::wstring StoredWideText(const wchar_t* units, size_t count);

// Strings and numbers (and a missing value) through the script's UTF-8; AString and
// WString objects through their stored text; everything else is the empty text.
std::wstring ToWideText(lua_State* L, int index);
std::string ToAnsiText(lua_State* L, int index);

// ANSI text as a script string (UTF-8).
void PushAnsiText(lua_State* L, const std::string& text);

}  // namespace orl
