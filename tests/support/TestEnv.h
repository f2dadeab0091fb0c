#pragma once
// Where a test finds what the build made, and scratch space it cleans up.
#include <string>

namespace orltest {

// Windows path of the folder holding the built programs ("...\\bin").
std::wstring BinDir();
// BinDir() + "\\" + name.
std::wstring BinPath(const std::wstring& name);

// A new empty folder under %TEMP%, deleted with everything in it when the owner goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Whole-file helpers for checks.
std::string ReadFileBytes(const std::wstring& path);
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool RemoveTree(const std::wstring& path);
std::wstring TempPath();  // %TEMP% as the test started, with a trailing backslash

}  // namespace orltest
