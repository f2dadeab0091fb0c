#pragma once
// Sets or clears (value null) an environment variable of this process for a scope; the
// programs a test starts inherit it.
#include <string>

namespace orltest {

class ScopedEnv {
public:
    ScopedEnv(const wchar_t* name, const wchar_t* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::wstring name_;
    std::wstring old_;
    bool hadOld_;
};

}  // namespace orltest
