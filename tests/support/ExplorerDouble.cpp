#include "tests/support/ExplorerDouble.h"

#include <windows.h>

namespace orltest {

ExplorerDouble::ExplorerDouble() {
    // Wine starts its desktop process, explorer.exe, when a session's first window is
    // made: that must have happened before the file is exchanged.
    DestroyWindow(CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    path_ = std::wstring(system) + L"\\explorer.exe";
    saved_ = path_ + L".orl-saved";
    MoveFileExW(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING);
    installed_ = CopyFileW(BinPath(L"orl_explorer_double.exe").c_str(), path_.c_str(), FALSE) != FALSE;
}

ExplorerDouble::~ExplorerDouble() {
    DeleteFileW(path_.c_str());
    MoveFileExW(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::vector<std::wstring> ExplorerDouble::CommandLines() const {
    const std::string bytes = ReadFileBytes(journal_);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    std::vector<std::wstring> lines;
    size_t pos = 0, end;
    while ((end = text.find(L'\n', pos)) != std::wstring::npos) {
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

}  // namespace orltest
