// bridge_test_exports.dll: exports with 0 to 12 (and 32) arguments in both calling
// conventions, plus a few with texts, buffers, the last error and a float result.
#include <windows.h>

#include <cstdint>

#include "tests/bridge/TestExports.h"

using U = uint32_t;

#define ORL_ARGS_0
#define ORL_ARGS_1 U a1
#define ORL_ARGS_2 ORL_ARGS_1, U a2
#define ORL_ARGS_3 ORL_ARGS_2, U a3
#define ORL_ARGS_4 ORL_ARGS_3, U a4
#define ORL_ARGS_5 ORL_ARGS_4, U a5
#define ORL_ARGS_6 ORL_ARGS_5, U a6
#define ORL_ARGS_7 ORL_ARGS_6, U a7
#define ORL_ARGS_8 ORL_ARGS_7, U a8
#define ORL_ARGS_9 ORL_ARGS_8, U a9
#define ORL_ARGS_10 ORL_ARGS_9, U a10
#define ORL_ARGS_11 ORL_ARGS_10, U a11
#define ORL_ARGS_12 ORL_ARGS_11, U a12
#define ORL_ARGS_32 ORL_ARGS_12, U a13, U a14, U a15, U a16, U a17, U a18, U a19, U a20, U a21, U a22, \
    U a23, U a24, U a25, U a26, U a27, U a28, U a29, U a30, U a31, U a32

#define ORL_VALS_0 0
#define ORL_VALS_1 a1
#define ORL_VALS_2 ORL_VALS_1, a2
#define ORL_VALS_3 ORL_VALS_2, a3
#define ORL_VALS_4 ORL_VALS_3, a4
#define ORL_VALS_5 ORL_VALS_4, a5
#define ORL_VALS_6 ORL_VALS_5, a6
#define ORL_VALS_7 ORL_VALS_6, a7
#define ORL_VALS_8 ORL_VALS_7, a8
#define ORL_VALS_9 ORL_VALS_8, a9
#define ORL_VALS_10 ORL_VALS_9, a10
#define ORL_VALS_11 ORL_VALS_10, a11
#define ORL_VALS_12 ORL_VALS_11, a12
#define ORL_VALS_32 ORL_VALS_12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26, \
    a27, a28, a29, a30, a31, a32

// StdArgsN (stdcall: the callee pops) and CdeclArgsN (the caller pops).
#define ORL_EXPORTS(n)                                                        \
    extern "C" __declspec(dllexport) U __stdcall StdArgs##n(ORL_ARGS_##n) {   \
        const U v[] = {ORL_VALS_##n};                                         \
        return bridgetest::MixArgs('S', v, n);                                \
    }                                                                         \
    extern "C" __declspec(dllexport) U __cdecl CdeclArgs##n(ORL_ARGS_##n) {   \
        const U v[] = {ORL_VALS_##n};                                         \
        return bridgetest::MixArgs('C', v, n);                                \
    }

ORL_EXPORTS(0)
ORL_EXPORTS(1)
ORL_EXPORTS(2)
ORL_EXPORTS(3)
ORL_EXPORTS(4)
ORL_EXPORTS(5)
ORL_EXPORTS(6)
ORL_EXPORTS(7)
ORL_EXPORTS(8)
ORL_EXPORTS(9)
ORL_EXPORTS(10)
ORL_EXPORTS(11)
ORL_EXPORTS(12)
ORL_EXPORTS(32)

// Writes seed, seed + 1, ... into count words; returns count.
extern "C" __declspec(dllexport) U __stdcall FillWords(U* out, U count, U seed) {
    for (U i = 0; i < count; ++i) out[i] = seed + i;
    return count;
}

extern "C" __declspec(dllexport) const char* __stdcall ReturnAnsi() { return "bridge ansi \xE9"; }
extern "C" __declspec(dllexport) const wchar_t* __stdcall ReturnWide() { return L"bridge wide \u00E9\u4E2D"; }
extern "C" __declspec(dllexport) const void* __stdcall ReturnNull() { return nullptr; }

// Leaves code as the last error, the way a failing system call does.
extern "C" __declspec(dllexport) U __stdcall SetErrorAndReturn(U code) {
    SetLastError(code);
    return code + 1;
}

// A float result stays on the x87 register stack for the caller to pop.
extern "C" __declspec(dllexport) double __stdcall ReturnDouble() { return 1.5; }

// The address of this library's own data, for reading through a pointer value.
extern "C" __declspec(dllexport) const U* __stdcall StaticWords() {
    static const U words[] = {0xDEADBEEF, 0x01020304, 0};
    return words;
}

// The x87 register stack's TOP field: 0 while the stack is empty, as the calling
// convention requires at every call.
extern "C" __declspec(dllexport) U __stdcall X87StackTop() {
    uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status));
    return (status >> 11) & 7;
}
