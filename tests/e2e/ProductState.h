#pragma once
// What an installation of the product leaves on the system, read back with the
// platform's own interfaces, and a reset to a machine without the product.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct RegValue {
    DWORD type = 0;
    std::vector<BYTE> bytes;
    std::wstring Text() const;   // REG_SZ without its terminator
    DWORD Dword() const;
};

std::optional<RegValue> ReadValue(HKEY root, const std::wstring& key, const std::wstring& name);
bool KeyExists(HKEY root, const std::wstring& key);

struct Shortcut {
    std::wstring target, arguments, workingDir, description;
};
std::optional<Shortcut> ReadShortcut(const std::wstring& lnkPath);

std::wstring KnownFolder(int csidl);   // SHGetFolderPathW
std::vector<std::wstring> FolderEntries(const std::wstring& folder);  // names, without . and ..
bool Exists(const std::wstring& path);
std::wstring TodayYmd();  // local date as YYYYMMDD

// Service state: 0 when the service is not installed, else SERVICE_STOPPED and so on.
DWORD ServiceState(const wchar_t* name);
std::wstring ServiceBinary(const wchar_t* name);

// Removes everything an installation creates, so the next one is a first installation.
void ResetProduct(const std::wstring& installFolder);

}  // namespace e2e
