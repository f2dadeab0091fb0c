/*
 * Tests the script host's system queries. They cover Lua_MsgBox argument handling with a
 * DialogAnswerer answering each box, the OS version, WOW64 state, module paths, command-line
 * splitting in a separate host process, and the proposed install folder. Expected values come from
 * the same Win32 calls made directly in the test, or from the disks and folders the prefix holds.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

using orltest::ScriptRunner;

namespace {

// Full path of this test executable. Lua_GetModuleFileName returns this path for no name, nil, or
// a module that isn't loaded.
std::wstring ownPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

struct MsgBoxCase {
    const char* call;
    int answer;
    const wchar_t* text;
    const wchar_t* caption;
    int result;
};

TEST(MsgBox, ArgumentCountDecidesTextCaptionAndButtons) {
    // Answers are queued in row order. The last row shows that one argument too many gives an
    // empty OK box rather than using the first three.
    const MsgBoxCase cases[] = {
        {"Lua_MsgBox('only text 中文')", IDOK, L"only text 中文", L"", IDOK},
        {"Lua_MsgBox('text', 'caption')", IDOK, L"text", L"caption", IDOK},
        {"Lua_MsgBox('question', 'caption', 4)", IDNO, L"question", L"caption", IDNO},  // MB_YESNO
        {"Lua_MsgBox()", IDOK, L"", L"", IDOK},
        {"Lua_MsgBox('a', 'b', 4, 'one too many')", IDOK, L"", L"", IDOK},  // plain OK box, empty
    };
    std::vector<int> answers;
    for (const MsgBoxCase& c : cases) answers.push_back(c.answer);
    // Built before the runner and kept alive through every call, pressing the listed answers in
    // turn.
    orltest::DialogAnswerer answerer(GetCurrentProcessId(), answers);
    ScriptRunner lua;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const MsgBoxCase& c = cases[i];
        SCOPED_TRACE(c.call);
        ASSERT_EQ(lua.Run(std::string("r = ") + c.call), "");
        EXPECT_EQ(lua.Number("r"), c.result);
        // Waits until the i+1-th box is recorded, so Seen()[i] is the one this call showed.
        ASSERT_TRUE(answerer.WaitForCount(i + 1));
        const orltest::SeenDialog seen = answerer.Seen()[i];
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.caption, c.caption);
    }
}

TEST(SystemQueries, VersionBitnessAndModulePaths) {
    ScriptRunner lua;
    ASSERT_EQ(lua.Run("v = Lua_GetOSVersion()\n"
                      "w = Lua_IsWow64()\n"
                      "own = Lua_GetModuleFileName()\n"
                      "ownNil = Lua_GetModuleFileName(nil)\n"
                      "k = Lua_GetModuleFileName('kernel32.dll')\n"
                      "missing = Lua_GetModuleFileName('procshell-not-loaded.dll')"),
              "");
    EXPECT_EQ(lua.Number("v"), 6);  // the major version Wine reports, as 64-bit Windows 7 and later do
    EXPECT_TRUE(lua.Bool("w"));     // a 32-bit program in a 64-bit prefix
    EXPECT_EQ(lua.Text("own"), ownPath());
    EXPECT_EQ(lua.Text("ownNil"), ownPath());
    // An unloaded module name falls back to the program's own path instead of failing.
    EXPECT_EQ(lua.Text("missing"), ownPath());
    const std::wstring kernel = lua.Text("k");
    EXPECT_NE(kernel, ownPath());
    // Compared by file name only, without case; the folder kernel32.dll is loaded from is not
    // checked.
    EXPECT_EQ(_wcsicmp(PathFindFileNameW(kernel.c_str()), L"kernel32.dll"), 0) << testing::PrintToString(kernel);
}

TEST(SystemQueries, GetCommandLineArgvSplitsTheCommandLineByTheSystemRules) {
    // The script runs in a process of its own, started with a chosen command line.
    orltest::TempFolder folder;
    const std::wstring script = folder / L"argv.lua";
    const std::wstring out = folder / L"argv.txt";
    ASSERT_TRUE(orltest::WriteFileBytes(
        script, "local t = Lua_GetCommandLineArgv()\n"
                "local f = io.open(" + orltest::LuaLiteral(out) + ", 'wb')\n"
                "f:write(#t, '\\n', table.concat(t, '\\n'))\n"
                "f:close()\n"));
    const std::wstring host = orltest::BinPath(L"lua_script_host.exe");
    orltest::ChildProcess child;
    // The arguments include a quoted pair and non-ASCII text. The expected split is host, script,
    // /s, two words, 中文: five items.
    ASSERT_TRUE(child.Start(ScriptRunner::HostCommandLine(script, L"/s \"two words\" 中文")));
    ASSERT_TRUE(child.Wait(20000));
    ASSERT_EQ(child.ExitCode(), 0u);
    EXPECT_EQ(orl::Utf8ToWide(orltest::ReadFileBytes(out)),
              L"5\n" + host + L"\n" + script + L"\n/s\ntwo words\n中文");
}

TEST(SystemQueries, GetDriverInstallPathProposesProgramFilesOnTheSystemDisk) {
    wchar_t expanded[MAX_PATH] = {};
    // More than 3 units, so there is more than a drive root to cut off.
    ASSERT_GT(ExpandEnvironmentStringsW(L"%ProgramFiles%\\", expanded, MAX_PATH), 3u);
    const std::wstring programFiles = expanded;
    // The prefix has C: and Z: (the Unix root) as fixed disks; the folder exists only on C:.
    std::wstring onLaterDisk;
    const DWORD drives = GetLogicalDrives();
    bool first = true;
    // Finds the first fixed disk, after the first one, that has the same Program Files path.
    for (int i = 0; i < 26; ++i) {
        const std::wstring root{static_cast<wchar_t>(L'A' + i), L':', L'\\'};
        if (!(drives & (1u << i)) || GetDriveTypeW(root.c_str()) != DRIVE_FIXED) continue;
        if (!first && onLaterDisk.empty() && PathFileExistsW((root.substr(0, 2) + programFiles.substr(2)).c_str()))
            onLaterDisk = root.substr(0, 2) + programFiles.substr(2);
        first = false;
    }
    ScriptRunner lua;
    ASSERT_EQ(lua.Run("p = Lua_GetDriverInstallPath()"), "");
    // When no later disk has the folder, the proposal is the system disk's own Program Files.
    if (onLaterDisk.empty())
        EXPECT_EQ(lua.Text("p"), programFiles);
    else
        EXPECT_EQ(lua.Text("p"), onLaterDisk);
    // Either way, the proposal ends in a backslash.
    EXPECT_EQ(lua.Text("p").back(), L'\\');
}

}  // namespace
