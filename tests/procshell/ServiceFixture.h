#pragma once
// A test service registered with the prefix's service control manager under a name no
// other test uses, removed again (and its process ended) when the owner goes.
#include <windows.h>

#include <string>

#include "tests/support/TestEnv.h"
#include "utility/common/UniqueResource.h"

namespace procshell {

class TestService {
public:
    // mode "" or "stuck" (answers a stop request but never stops).
    explicit TestService(const std::wstring& mode = L"");
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    bool Installed() const { return static_cast<bool>(service_); }
    const std::wstring& Name() const { return name_; }
    DWORD State() const;  // 0 when it cannot be queried
    // What the service wrote: one "start" line per start, one "stop" per stop.
    std::string Log() const { return orltest::ReadFileBytes(log_); }

private:
    orltest::TempFolder folder_;
    std::wstring name_, log_;
    orl::UniqueServiceHandle manager_, service_;
};

}  // namespace procshell
