// Where libraries and programs named by scripts come from: System32 (or the Windows
// folder) for bare names, the named file for full paths, nothing for relative paths,
// whatever lies in the current folder.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestEnv.h"
#include "utility/base/TrustedLocations.h"
#include "utility/common/StringConv.h"

using namespace orltest;

namespace {

std::wstring folderOf(UINT(WINAPI* folder)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH] = {};
    folder(buffer, MAX_PATH);
    return buffer;
}

std::wstring moduleFile(HMODULE module) {
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(module, buffer, MAX_PATH);
    return buffer;
}

struct ProgramCase {
    const wchar_t* name;
    std::wstring expected;
};

TEST(TrustedLocations, BareProgramNamesMeanTheSystemsPrograms) {
    const std::wstring system = folderOf(&GetSystemDirectoryW);
    TempFolder current;
    // Same-named files in the current folder change nothing.
    ASSERT_TRUE(WriteFileBytes(current / L"cmd.exe", "MZ"));
    ASSERT_TRUE(WriteFileBytes(current / L"nosuchtool.exe", "MZ"));
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(current.Path().c_str()));
    const ProgramCase cases[] = {
        {L"cmd.exe", system + L"\\cmd.exe"},
        {L"CMD", system + L"\\CMD.exe"},
        {L"regsvr32.exe", system + L"\\regsvr32.exe"},
        {L"nosuchtool.exe", L""},
        {L"C:\\Tools\\cmd.exe", L"C:\\Tools\\cmd.exe"},
        {L"sub\\cmd.exe", L"sub\\cmd.exe"},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(c.name));
        EXPECT_EQ(_wcsicmp(orl::SystemProgramPath(c.name).c_str(), c.expected.c_str()), 0)
            << orl::WideToUtf8(orl::SystemProgramPath(c.name));
    }
    // explorer.exe lives in the Windows folder on Windows, in both under Wine.
    const std::wstring explorer = orl::SystemProgramPath(L"explorer.exe");
    EXPECT_TRUE(_wcsicmp(explorer.c_str(), (system + L"\\explorer.exe").c_str()) == 0 ||
                _wcsicmp(explorer.c_str(), (folderOf(&GetWindowsDirectoryW) + L"\\explorer.exe").c_str()) == 0)
        << orl::WideToUtf8(explorer);
    SetCurrentDirectoryW(before);
}

TEST(TrustedLocations, LibrariesByNameComeFromSystem32AndByFullPathAsNamed) {
    orl::LimitLibrarySearchToSystem();
    TempFolder current;
    const std::wstring plant = current / L"version.dll";
    ASSERT_TRUE(CopyFileW(BinPath(L"orl_plant_marker_dll.dll").c_str(), plant.c_str(), FALSE));
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(current.Path().c_str()));

    HMODULE byName = orl::LoadTrustedLibrary(L"version.dll");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(_wcsicmp(moduleFile(byName).c_str(), (folderOf(&GetSystemDirectoryW) + L"\\version.dll").c_str()), 0)
        << orl::WideToUtf8(moduleFile(byName));
    EXPECT_FALSE(PathFileExistsW((plant + L".ran").c_str()));
    FreeLibrary(byName);

    SetLastError(0);
    EXPECT_EQ(orl::LoadTrustedLibrary(L".\\version.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(orl::LoadTrustedLibrary(L""), nullptr);

    // A full path loads that very file (here: the plant, which then leaves its marker).
    const std::wstring other = current / L"payload.dll";
    ASSERT_TRUE(CopyFileW(plant.c_str(), other.c_str(), FALSE));
    HMODULE byPath = orl::LoadTrustedLibrary(other);
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(_wcsicmp(moduleFile(byPath).c_str(), other.c_str()), 0);
    EXPECT_TRUE(PathFileExistsW((other + L".ran").c_str()));
    FreeLibrary(byPath);
    SetCurrentDirectoryW(before);
}

}  // namespace
