#pragma once
// The function a script gets from DllManager's Get: it turns its arguments into 32-bit
// words, calls the export and converts the result by the type fixed at Get.
#include <cstdint>

#include "utility/orlscriptengine/LuaHeaders.h"

namespace orl {

// Arguments one native call takes; more are a script error.
constexpr int kMaxNativeArgs = 32;

// Pushes a NativeCall function. Upvalues, in order: the result type (or nil), the
// cdecl flag, the export's address (a pointer value), and the owning DllManager object.
// Expects those four values on top of the stack and replaces them with the function.
void PushNativeCall(lua_State* L);

// Calls fn with count words as its arguments (words[0] first) and returns EAX. The
// caller's stack is restored whatever the callee pops.
uint32_t CallNativeWords(const void* fn, const uint32_t* words, uint32_t count);

}  // namespace orl
