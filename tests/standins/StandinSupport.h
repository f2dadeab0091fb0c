#pragma once
// What the stand-in program tests share: copies of the built programs and a check of
// the calling convention of an export.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace standins {

// Copies bin\payload\<name> into folder; returns the copy's path (empty on failure).
std::wstring CopyProgram(const std::wstring& name, const std::wstring& folder);

// Calls fn with the given 32-bit words and returns how many bytes of them were still on
// the stack afterwards: 0 when the callee removed its arguments (stdcall) with exactly
// this count, 4 * count for cdecl. The result of the call is dropped.
int StackBytesLeft(FARPROC fn, const std::vector<uint32_t>& args);

}  // namespace standins
