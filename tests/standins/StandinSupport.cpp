#include "tests/standins/StandinSupport.h"

#include "tests/support/TestEnv.h"

namespace standins {

std::wstring CopyProgram(const std::wstring& name, const std::wstring& folder) {
    const std::wstring target = folder + L"\\" + name;
    return CopyFileW(orltest::BinPath(L"payload\\" + name).c_str(), target.c_str(), FALSE) ? target : std::wstring();
}

__attribute__((noinline)) int StackBytesLeft(FARPROC fn, const std::vector<uint32_t>& args) {
    const uint32_t* words = args.data();
    const int count = static_cast<int>(args.size());
    int left = 0;
    // esi (callee-saved) keeps the stack pointer from before the pushes; whatever the
    // callee left on the stack is the difference afterwards.
    __asm__ volatile(
        "movl %3, %%ecx\n\t"
        "movl %%esp, %%esi\n"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%%edi,%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "call *%%ebx\n\t"
        "movl %%esi, %%ecx\n\t"
        "subl %%esp, %%ecx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=c"(left)
        : "b"(fn), "D"(words), "m"(count)
        : "eax", "edx", "esi", "memory", "cc");
    return left;
}

}  // namespace standins
