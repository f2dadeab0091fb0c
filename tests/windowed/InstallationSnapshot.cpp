/*
 * Builds one sorted map that describes what an installation leaves on the machine. Each key starts
 * with a kind ("reg", "run", "dir", "file", "lnk", "service") and the value says how that item is.
 * The map is filled from the product's registry keys and Run value, a recursive walk of the
 * install folder, the Start-menu and desktop shortcuts, and the service. Anything that is absent
 * or cannot be read is left out, so two snapshots are equal only when the same items exist with
 * the same values.
 */
#include "tests/windowed/InstallationSnapshot.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <vector>

#include "tests/e2e/ProductState.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

namespace windowed {

namespace {

const wchar_t kProduct[] = L"TovliC盘清理";

// Strings and DWORDs are written as text after the type prefix. Every other type becomes its raw
// bytes in hex, two lowercase digits per byte; for example, REG_BINARY bytes 0x0A 0xFF give
// "type=3 0aff".
std::string describeValue(const e2e::RegValue& value) {
    char head[32];
    std::snprintf(head, sizeof head, "type=%lu ", static_cast<unsigned long>(value.type));
    switch (value.type) {
        case REG_SZ:
        case REG_EXPAND_SZ: return head + orl::WideToUtf8(value.Text());
        case REG_DWORD: return head + std::to_string(value.Dword());
        default: break;
    }
    std::string hex = head;
    for (BYTE b : value.bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// Only the values directly under key are recorded; subkeys are not walked, and a key that cannot
// be opened adds nothing. Enumeration stops at the first failing index, and that includes a value
// name longer than the 512-character buffer. Each value is read again by name, and one that
// ReadValue cannot read is skipped.
void addKey(InstallationSnapshot& snapshot, HKEY root, const char* rootName, const std::wstring& key) {
    orl::UniqueRegKey k;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, k.put()) != ERROR_SUCCESS) return;
    for (DWORD index = 0;; ++index) {
        wchar_t name[512];
        DWORD length = 512;
        if (RegEnumValueW(k.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (auto value = e2e::ReadValue(root, key, name))
            snapshot[std::string("reg ") + rootName + "\\" + orl::WideToUtf8(key + L"\\" + name)] = describeValue(*value);
    }
}

// relative starts empty and gains "\\name" at each level, so keys are relative to folder, such as
// "file \\bin\\a.dll". Directories get an empty value and are walked recursively. An entry whose
// attributes cannot be read is skipped.
void addFiles(InstallationSnapshot& snapshot, const std::wstring& folder, const std::wstring& relative) {
    for (const std::wstring& name : e2e::FolderEntries(folder + relative)) {
        const std::wstring path = folder + relative + L"\\" + name;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            snapshot["dir " + orl::WideToUtf8(relative + L"\\" + name)] = "";
            addFiles(snapshot, folder, relative + L"\\" + name);
        } else {
            // The 64-bit size joins the two halves; for example, high 1 and low 16 give 4294967312
            // bytes.
            const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            snapshot["file " + orl::WideToUtf8(relative + L"\\" + name)] = std::to_string(size) + " bytes";
        }
    }
}

// The key holds the full .lnk path, and the value is "target | arguments | workingDir". A shortcut
// that ReadShortcut cannot read adds nothing.
void addShortcut(InstallationSnapshot& snapshot, const std::wstring& lnk) {
    if (auto link = e2e::ReadShortcut(lnk))
        snapshot["lnk " + orl::WideToUtf8(lnk)] =
            orl::WideToUtf8(link->target + L" | " + link->arguments + L" | " + link->workingDir);
}

}  // namespace

InstallationSnapshot TakeSnapshot(const std::wstring& installFolder) {
    InstallationSnapshot snapshot;
    addKey(snapshot, HKEY_LOCAL_MACHINE, "HKLM", L"SOFTWARE\\PelmoClean");
    addKey(snapshot, HKEY_CURRENT_USER, "HKCU", L"SOFTWARE\\PelmoClean");
    addKey(snapshot, HKEY_LOCAL_MACHINE, "HKLM", L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelmoClean");
    if (auto run = e2e::ReadValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", L"PelmoClean"))
        snapshot["run PelmoClean"] = describeValue(*run);
    addFiles(snapshot, installFolder, L"");

    // Every entry of the common Start-menu folder named after the product is read as a shortcut.
    // On the per-user and common desktops, only the .lnk named after the product is read.
    const std::wstring menu = e2e::KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + kProduct;
    for (const std::wstring& name : e2e::FolderEntries(menu)) addShortcut(snapshot, menu + L"\\" + name);
    for (int desktop : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY})
        addShortcut(snapshot, e2e::KnownFolder(desktop) + L"\\" + kProduct + L".lnk");

    // The service is recorded, with its binary path, only when ServiceState returns a nonzero
    // state.
    if (const DWORD state = e2e::ServiceState(L"PelmoCleanSvc"))
        snapshot["service PelmoCleanSvc"] = orl::WideToUtf8(e2e::ServiceBinary(L"PelmoCleanSvc"));
    return snapshot;
}

}  // namespace windowed
