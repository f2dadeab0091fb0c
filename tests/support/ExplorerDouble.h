#pragma once
// Puts a recording stand-in in place of the system folder's explorer.exe for the lifetime
// of the object (and the original back afterwards). Programs started "at the shell's
// level" go through that file by its full path; the stand-in records each command line
// and starts the program as the shell would. Tests that use it hold the resource lock
// "explorer".
#include <string>
#include <vector>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

namespace orltest {

class ExplorerDouble {
public:
    ExplorerDouble();
    ~ExplorerDouble();
    ExplorerDouble(const ExplorerDouble&) = delete;
    ExplorerDouble& operator=(const ExplorerDouble&) = delete;

    bool Installed() const { return installed_; }
    // The full path the stand-in lies at, as a launcher must name it.
    const std::wstring& Path() const { return path_; }
    // The command lines it was started with, oldest first.
    std::vector<std::wstring> CommandLines() const;

private:
    TempFolder folder_;
    std::wstring journal_ = folder_ / L"explorer.journal";
    ScopedEnv env_{L"ORL_EXPLORER_JOURNAL", journal_.c_str()};
    std::wstring path_, saved_;
    bool installed_ = false;
};

}  // namespace orltest
