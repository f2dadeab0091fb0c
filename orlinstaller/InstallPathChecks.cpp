/*
 * Window-free helpers behind the first page, chained by their callers: FindFolderVariable's name
 * and token feed SubstituteFolderVariable, CheckDir decides what FolderWithBaseName appends, and
 * IsValidFolder runs before FolderForScript, whose result FreeBytesOfVolume and the scripts
 * receive.
 */
#include "orlinstaller/InstallPathChecks.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwchar>

#include "log/DebugTrace.h"
#include "utility/base/orlprocesstoolhelp.h"

namespace orl {

FolderVariable FindFolderVariable(const std::wstring& text) {
    FolderVariable found;
    const size_t first = text.find(L'$');
    if (first == std::wstring::npos) return found;
    const size_t second = text.find(L'$', first + 1);
    if (second == std::wstring::npos) return found;
    found.found = true;
    // For "a$b$c", first is 1 and second is 3, so name is the one character "b" and token the
    // three characters "$b$".
    found.name = text.substr(first + 1, second - first - 1);
    found.token = text.substr(first, second - first + 1);
    return found;
}

std::wstring SubstituteFolderVariable(const std::wstring& text, const std::wstring& token, const std::wstring& value) {
    if (value.empty() || token.empty()) return text;
    std::wstring result = text;
    // With text "$a$/$a$", token "$a$" and value "X", the first match at 0 becomes "X", the search
    // resumes at 1 and finds the second match at 2.
    for (size_t pos = result.find(token); pos != std::wstring::npos; pos = result.find(token, pos + value.size()))
        result.replace(pos, token.size(), value);
    return result;
}

bool CheckDir(const std::wstring& folder, const std::wstring& name) {
    XmTrace(L"CheckDir %ls, %ls", folder.c_str(), name.c_str());
    const size_t cut = folder.find_last_of(L"\\/");
    const std::wstring last = cut == std::wstring::npos ? folder : folder.substr(cut + 1);
    return last == name;
}

std::wstring FolderWithBaseName(const std::wstring& chosen, const std::wstring& baseName) {
    if (CheckDir(chosen, baseName)) return chosen;
    std::wstring folder = chosen;
    // A separator is added only when missing: "D:\" with "App" gives "D:\App", "D:\Tools" gives
    // "D:\Tools\App", and an empty choice gives "\App".
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/')) folder += L'\\';
    return folder + baseName;
}

bool HasDriveLetter(const std::wstring& folder) { return PathGetDriveNumberW(folder.c_str()) != -1; }

bool IsValidFolder(const std::wstring& folder) { return HasDriveLetter(folder) && CreateDirectoryTree(folder); }

std::wstring FolderForScript(const std::wstring& folder) {
    wchar_t buffer[MAX_PATH] = {};
    lstrcpynW(buffer, folder.c_str(), MAX_PATH);
    PathRemoveBackslashW(buffer);
    return buffer;
}

uint64_t FreeBytesOfVolume(const std::wstring& folder) {
    const std::wstring volume = folder.substr(0, 2);
    ULARGE_INTEGER totalFree{};
    if (!GetDiskFreeSpaceExW(volume.c_str(), nullptr, nullptr, &totalFree)) return 0;
    return totalFree.QuadPart;
}

uint64_t ParseNeededBytes(const std::wstring& text) {
    unsigned long long needed = 0;
    // Leading decimal digits are read, so "1024MB" yields 1024, while a text starting with letters
    // matches no field and gives 0.
    if (swscanf(text.c_str(), L"%I64u", &needed) != 1) return 0;
    return needed;
}

std::wstring FreeSpaceMessage(uint64_t neededBytes) {
    // Example: 157286400 bytes divides to 150.00 MB.
    const float megabytes = static_cast<float>(neededBytes) / 1048576.0f;
    wchar_t text[256];
    swprintf(text, 256, L"磁盘剩余可用空间不足,安装程序需要%0.2fMB的空间来完成安装！", static_cast<double>(megabytes));
    return text;
}

}  // namespace orl
