#include "utility/orlscriptengine/NativeCall.h"

#include <windows.h>

#include <cstring>

#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/BridgeObject.h"
#include "utility/orlscriptengine/ScriptArgs.h"

// orl_call_words(fn, words, count): pushes the words as fn's arguments and calls it.
// ESP is parked in EBP (callee-saved) across the call and restored from it afterwards,
// so the caller's stack is right whether the callee removed its arguments (stdcall),
// left them (cdecl) or removed a wrong amount (a script that named the wrong convention
// or passed the wrong count). A callee that returned a float leaves it on the x87
// stack, which the caller must pop, or Lua's own arithmetic runs out of x87 registers
// after a few such calls.
extern "C" uint32_t orl_call_words(const void* fn, const uint32_t* words, uint32_t count);
asm(R"(
    .text
    .globl _orl_call_words
    .def _orl_call_words; .scl 2; .type 32; .endef
_orl_call_words:
    pushl %ebp
    movl  %esp, %ebp
    pushl %esi
    pushl %edi
    movl  16(%ebp), %ecx         # count
    movl  12(%ebp), %esi         # words
    leal  0(,%ecx,4), %eax
    subl  %eax, %esp
    andl  $-16, %esp             # argument block, 16-byte aligned
    movl  %esp, %edi
    cld
    rep movsl                    # words[0] lands at the lowest address: first argument
    call  *8(%ebp)
    leal  -8(%ebp), %esp         # whatever the callee popped, the frame is ours again
    movl  %eax, %ecx
    fnstsw %ax
    testw $0x3800, %ax           # x87 TOP is 0 when the register stack is empty
    jz    1f
    fstp  %st(0)                 # drop a float result
1:  movl  %ecx, %eax
    popl  %edi
    popl  %esi
    popl  %ebp
    ret
)");

namespace orl {
namespace {

// One argument as the 32-bit word the export receives.
uint32_t toWord(lua_State* L, int index) {
    switch (lua_type(L, index)) {
    case LUA_TNIL:
        return 0;
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? 1 : 0;
    case LUA_TNUMBER:
        return static_cast<uint32_t>(ArgUnsigned(L, index));
    case LUA_TSTRING:  // the script string's own bytes; it stays on the stack for the call
        return reinterpret_cast<uintptr_t>(lua_tostring(L, index));
    case LUA_TLIGHTUSERDATA:
    case LUA_TUSERDATA:
        return reinterpret_cast<uintptr_t>(lua_touserdata(L, index));
    default:
        return luaL_error(L, "unknow argument type");
    }
}

void pushResult(lua_State* L, int typeIndex, uint32_t result) {
    const char* type = lua_type(L, typeIndex) == LUA_TSTRING ? lua_tostring(L, typeIndex) : "";
    if (std::strcmp(type, "int") == 0) {
        lua_pushinteger(L, static_cast<int32_t>(result));
    } else if (std::strcmp(type, "uint") == 0) {
        lua_pushunsigned(L, result);
    } else if (std::strcmp(type, "bool") == 0) {
        lua_pushboolean(L, result != 0);
    } else if (std::strcmp(type, "astr") == 0) {
        const auto* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(result));
        PushAnsiText(L, text ? std::string(text) : std::string());
    } else if (std::strcmp(type, "wstr") == 0) {
        const auto* text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(result));
        PushText(L, text ? std::wstring(text) : std::wstring());
    } else if (std::strcmp(type, "ptr") == 0) {
        lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(result)));
    } else {
        lua_pushnil(L);
    }
}

int nativeCall(lua_State* L) {
    void* address = lua_touserdata(L, lua_upvalueindex(3));
    if (!address) {
        lua_pushinteger(L, 0);
        return 1;
    }
    // The export lives in the owner's module: after UnLoad it may be gone.
    auto* owner = static_cast<HMODULE*>(luaL_testudata(L, lua_upvalueindex(4), kDllManagerMetaTable));
    if (owner && !*owner) return luaL_error(L, "native call into a library after UnLoad");
    const int count = lua_gettop(L);
    if (count > kMaxNativeArgs)
        return luaL_error(L, "too many arguments for a native call: %d (at most %d)", count, kMaxNativeArgs);
    uint32_t words[kMaxNativeArgs] = {};
    for (int i = 0; i < count; ++i) words[i] = toWord(L, i + 1);
    // Both conventions go through the same call: the thunk restores the stack itself,
    // so the cdecl flag (upvalue 2) needs no separate clean-up path.
    const uint32_t result = CallNativeWords(address, words, static_cast<uint32_t>(count));
    const DWORD lastError = GetLastError();
    pushResult(L, lua_upvalueindex(1), result);
    lua_pushunsigned(L, lastError);
    return 2;
}

}  // namespace

uint32_t CallNativeWords(const void* fn, const uint32_t* words, uint32_t count) {
    return orl_call_words(fn, words, count);
}

void PushNativeCall(lua_State* L) { lua_pushcclosure(L, &nativeCall, 4); }

}  // namespace orl
