/*
 * Implements AString and WString as Lua full userdata holding a fixed number of units, with one
 * template per unit type. TextKind supplies the metatable name, the conversions and the comparison
 * for each type. The text is the units up to the first NUL, or the whole storage when there is
 * none. open registers the metamethods in the named metatable and returns a module table whose New
 * makes objects.
 */
#include "utility/orlscriptengine/TextObjects.h"

#include <windows.h>

#include <string>

#include "utility/orlscriptengine/BridgeObject.h"
#include "utility/orlscriptengine/ScriptArgs.h"

namespace orl {
namespace {

// What differs between the two kinds of text object.
template <typename Ch>
struct TextKind;

template <>
struct TextKind<char> {
    static constexpr const char* kMetaTable = kAStringMetaTable;
    static std::string From(lua_State* L, int index) { return ToAnsiText(L, index); }
    static void Push(lua_State* L, const std::string& text) { PushAnsiText(L, text); }
    static bool Same(const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) == 0; }
};

template <>
struct TextKind<wchar_t> {
    static constexpr const char* kMetaTable = kWStringMetaTable;
    static std::wstring From(lua_State* L, int index) { return ToWideText(L, index); }
    static void Push(lua_State* L, const std::wstring& text) { PushText(L, text); }
    static bool Same(const std::wstring& a, const std::wstring& b) { return lstrcmpW(a.c_str(), b.c_str()) == 0; }
};

template <typename Ch>
using Text = std::basic_string<Ch>;

template <typename Ch>
struct TextObject {
    Ch* units;
    size_t count;  // storage in units
};

template <typename Ch>
TextObject<Ch> checkObject(lua_State* L, int index) {
    // luaL_checkudata raises a Lua error unless the value is userdata of this kind. The unit count
    // is the byte length divided by the unit size, so a 10-byte WString has 5 units.
    auto* units = static_cast<Ch*>(luaL_checkudata(L, index, TextKind<Ch>::kMetaTable));
    return {units, lua_rawlen(L, index) / sizeof(Ch)};
}

template <typename Ch>
Text<Ch> storedText(const TextObject<Ch>& object) {
    // With no NUL in the storage, every unit is text: 4 units holding "abcd" give length 4.
    const Ch* end = std::char_traits<Ch>::find(object.units, object.count, Ch());
    return Text<Ch>(object.units, end ? static_cast<size_t>(end - object.units) : object.count);
}

// A new object of count units holding text and its terminator (count > text length).
template <typename Ch>
void pushObject(lua_State* L, size_t count, const Text<Ch>& text) {
    auto* units = reinterpret_cast<Ch*>(NewBridgeObject(L, TextKind<Ch>::kMetaTable, count * sizeof(Ch)));
    // Only the text's units are copied, and callers pass a count of at least length + 1.
    std::char_traits<Ch>::copy(units, text.data(), text.size());
}

// New(capacity): capacity zeroed units, nil below 1. New(capacity, text): room for
// the text and its terminator, at least capacity units.
template <typename Ch>
int newObject(lua_State* L) {
    const lua_Integer capacity = ArgInteger(L, 1);
    if (lua_gettop(L) < 2) {
        // Returning no value gives the script nil.
        if (capacity < 1) return 0;
        pushObject<Ch>(L, static_cast<size_t>(capacity), Text<Ch>());
        return 1;
    }
    const Text<Ch> text = TextKind<Ch>::From(L, 2);
    const size_t length = text.size();
    // Capacity 10 with "abc" keeps 10 units, while capacity 2 or 0 with "abc" gives 4: the length
    // plus the terminator.
    const size_t count = capacity > 0 && length < static_cast<size_t>(capacity) ? capacity : length + 1;
    pushObject<Ch>(L, count, text);
    return 1;
}

template <typename Ch>
int index(lua_State* L) {
    const TextObject<Ch> object = checkObject<Ch>(L, 1);
    const lua_Integer i = ArgInteger(L, 2);
    // A negative index gives nil, and an index at or past the storage raises an error. Any unit
    // inside the storage can be read, even past the terminator, and a NUL comes back as empty
    // text.
    if (i < 0) return 0;
    if (static_cast<size_t>(i) >= object.count)
        return luaL_error(L, "index %d is beyond the %d-unit text storage", static_cast<int>(i),
                          static_cast<int>(object.count));
    const Ch unit = object.units[i];
    TextKind<Ch>::Push(L, unit ? Text<Ch>(1, unit) : Text<Ch>());
    return 1;
}

// Only positions 1 .. length-1 of the current text take a new unit; position 0 and the
// terminator stay as they are.
template <typename Ch>
int newIndex(lua_State* L) {
    const TextObject<Ch> object = checkObject<Ch>(L, 1);
    const lua_Integer i = ArgInteger(L, 2);
    const size_t length = storedText(object).size();
    // Out-of-range positions are ignored without an error: for "abc", only 1 and 2 can change.
    // Only the value's first unit is used, and an empty value changes nothing.
    if (i < 1 || static_cast<size_t>(i) >= length) return 0;
    const Text<Ch> value = TextKind<Ch>::From(L, 3);
    if (!value.empty()) object.units[i] = value[0];
    return 0;
}

template <typename Ch>
int len(lua_State* L) {
    // Counts the units before the first NUL, not the storage.
    lua_pushinteger(L, static_cast<lua_Integer>(storedText(checkObject<Ch>(L, 1)).size()));
    return 1;
}

template <typename Ch>
int toString(lua_State* L) {
    TextKind<Ch>::Push(L, storedText(checkObject<Ch>(L, 1)));
    return 1;
}

template <typename Ch>
int concat(lua_State* L) {
    // Each operand goes through From, and the new object is sized to the joined length plus one.
    const Text<Ch> joined = TextKind<Ch>::From(L, 1) + TextKind<Ch>::From(L, 2);
    pushObject<Ch>(L, joined.size() + 1, joined);
    return 1;
}

template <typename Ch>
int eq(lua_State* L) {
    // Gives true only when both operands are objects of this kind and their stored texts match
    // through TextKind::Same.
    const bool both = luaL_testudata(L, 1, TextKind<Ch>::kMetaTable) && luaL_testudata(L, 2, TextKind<Ch>::kMetaTable);
    lua_pushboolean(L, both && TextKind<Ch>::Same(storedText(checkObject<Ch>(L, 1)), storedText(checkObject<Ch>(L, 2))));
    return 1;
}

template <typename Ch>
int open(lua_State* L) {
    static const luaL_Reg kMetaMethods[] = {{"__index", &index<Ch>},       {"__newindex", &newIndex<Ch>},
                                            {"__len", &len<Ch>},           {"__tostring", &toString<Ch>},
                                            {"__concat", &concat<Ch>},     {"__eq", &eq<Ch>},
                                            {nullptr, nullptr}};
    static const luaL_Reg kModule[] = {{"New", &newObject<Ch>}, {nullptr, nullptr}};
    // If the name is already registered, luaL_newmetatable reuses that table. It is popped so that
    // only the module table is returned.
    luaL_newmetatable(L, TextKind<Ch>::kMetaTable);
    luaL_setfuncs(L, kMetaMethods, 0);
    lua_pop(L, 1);
    luaL_newlib(L, kModule);
    return 1;
}

}  // namespace

int OpenAString(lua_State* L) { return open<char>(L); }
int OpenWString(lua_State* L) { return open<wchar_t>(L); }

}  // namespace orl
