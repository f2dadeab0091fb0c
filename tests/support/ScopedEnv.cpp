/*
 * Records the variable's value before setting it and puts that value back on destruction, deleting
 * the variable when no value was recorded.
 */
#include "tests/support/ScopedEnv.h"

#include <windows.h>

namespace orltest {

ScopedEnv::ScopedEnv(const wchar_t* name, const wchar_t* value) : name_(name), hadOld_(false) {
    wchar_t buffer[1024] = {};
    const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    if (n > 0 && n < 1024) {
        old_.assign(buffer, n);
        hadOld_ = true;
    }
    SetEnvironmentVariableW(name, value);
}

ScopedEnv::~ScopedEnv() { SetEnvironmentVariableW(name_.c_str(), hadOld_ ? old_.c_str() : nullptr); }

}  // namespace orltest
