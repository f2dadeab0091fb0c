/*
 * Locates built programs through the build-time ORL_TEST_BIN_DIR, and manages scratch folders and
 * whole-file reads and writes under the temp path captured at first use.
 */
#include "tests/support/TestEnv.h"

#include <windows.h>
#include <shellapi.h>

#include <fstream>
#include <sstream>

namespace orltest {

std::wstring BinDir() { return ORL_TEST_BIN_DIR; }

std::wstring BinPath(const std::wstring& name) { return BinDir() + L"\\" + name; }

std::wstring TempPath() {
    // Taken once: tests point TEMP elsewhere for the programs they start.
    static const std::wstring path = [] {
        wchar_t buffer[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, buffer);
        return std::wstring(buffer);
    }();
    return path;
}

TempFolder::TempFolder() {
    static LONG counter = 0;
    wchar_t name[64];
    // The process id, a per-process counter and the tick count keep folder names apart across
    // processes and across folders made in the same millisecond.
    swprintf(name, 64, L"orltest-%lu-%ld-%lu", GetCurrentProcessId(), InterlockedIncrement(&counter),
             GetTickCount());
    path_ = TempPath() + name;
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

bool RemoveTree(const std::wstring& path) {
    // SHFileOperationW needs pFrom to end with two nulls: this one plus the string's own
    // terminator.
    std::wstring from = path + L'\0';  // double-terminated list
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    return SHFileOperationW(&op) == 0;
}

std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream out;
    // An unopened stream inserts nothing, so a missing file reads as an empty string.
    out << in.rdbuf();
    return out.str();
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace orltest
