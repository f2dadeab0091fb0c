/*
 * Tests the shell-facing script functions. These are Lua_CreateShortcut for .lnk and internet
 * shortcuts, Lua_Exec and Lua_ShellExec for starting programs with verbs, with waiting and through
 * explorer, and Lua_RegVarByCSIDL with Lua_ExpandEnv for folder variables. ShellTest points the
 * PROCSHELL_T variable at a temp folder and writes a dummy app.exe there. ExecTest adds a copy of
 * a marker program, which records its command line, working folder and show state in a file that
 * parseMarker reads back. readLink and readUrl reopen saved shortcuts through COM, so the tests
 * check what was written to disk, not just what was traced.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>
// After objbase.h: it needs the interface declaration macros.
#include <intshcut.h>

#include <string>

#include "tests/procshell/TestPrograms.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ExplorerDouble.h"
#include "tests/support/ScriptRunner.h"
#include "utility/common/ComApartment.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using orltest::ScriptRunner;

namespace {

// Class and interface ids that readUrl passes to CoCreateInstance to open an internet shortcut.
const CLSID kClsidInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kIidUniformResourceLocatorW = {0xCABB0DA0, 0xDA57, 0x11CF, {0x99, 0x74, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x62}};

// Fields of a .lnk as read back by readLink; a field the link lacks comes back empty.
struct LinkFields {
    std::wstring path, arguments, workingDir, description;
};

// Loads the link through IShellLinkW and IPersistFile, inside its own COM apartment, and copies
// four fields. It returns false only when the object can't be created or the file can't be loaded.
bool readLink(const std::wstring& link, LinkFields& fields) {
    const orl::ComApartment com(false);
    orl::UniqueComPtr<IShellLinkW> shellLink;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(shellLink.put()))))
        return false;
    orl::UniqueComPtr<IPersistFile> file;
    if (FAILED(shellLink.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) ||
        FAILED(file.get()->Load(link.c_str(), STGM_READ)))
        return false;
    wchar_t buffer[1024] = {};
    // SLGP_RAWPATH gives the path as stored. A match with target therefore shows that
    // %PROCSHELL_T% was expanded before the link was saved.
    shellLink.get()->GetPath(buffer, 1024, nullptr, SLGP_RAWPATH);
    fields.path = buffer;
    // Cleared before each getter, so a getter that writes nothing leaves an empty field instead of
    // the previous field's text.
    buffer[0] = 0;
    shellLink.get()->GetArguments(buffer, 1024);
    fields.arguments = buffer;
    buffer[0] = 0;
    shellLink.get()->GetWorkingDirectory(buffer, 1024);
    fields.workingDir = buffer;
    buffer[0] = 0;
    shellLink.get()->GetDescription(buffer, 1024);
    fields.description = buffer;
    return true;
}

// Returns the shortcut's URL, or a bracketed note naming the step that failed. The note then shows
// up in the failed equality check.
std::wstring readUrl(const std::wstring& link) {
    const orl::ComApartment com(false);
    orl::UniqueComPtr<IUniformResourceLocatorW> locator;
    if (FAILED(CoCreateInstance(kClsidInternetShortcut, nullptr, CLSCTX_INPROC_SERVER, kIidUniformResourceLocatorW,
                                reinterpret_cast<void**>(locator.put()))))
        return L"<no internet shortcut class>";
    orl::UniqueComPtr<IPersistFile> file;
    if (FAILED(locator.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) ||
        FAILED(file.get()->Load(link.c_str(), STGM_READ)))
        return L"<not loaded>";
    wchar_t* url = nullptr;
    if (FAILED(locator.get()->GetURL(&url)) || !url) return L"<no url>";
    std::wstring text = url;
    // GetURL hands back memory from the COM task allocator; the text is copied before that memory
    // is freed.
    CoTaskMemFree(url);
    return text;
}

// Script paths go through %PROCSHELL_T%, which names the test's folder.
class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        // Set in this process's environment before any script runs, so script paths through
        // %PROCSHELL_T% land in this test's folder.
        SetEnvironmentVariableW(L"PROCSHELL_T", folder.Path().c_str());
        target = folder / L"app dir\\app.exe";
        // The folder has to exist before app.exe can be written into it.
        CreateDirectoryW((folder / L"app dir").c_str(), nullptr);
        // Shortcuts only point at this file and nothing runs it, so two bytes are enough.
        ASSERT_TRUE(orltest::WriteFileBytes(target, "MZ"));
    }

    orltest::TempFolder folder;
    std::wstring target;
    ScriptRunner lua;
};

struct ShortcutCase {
    const char* extraArguments;  // Lua text after target and link
    const wchar_t* arguments;
    const wchar_t* description;
};

TEST_F(ShellTest, CreateShortcutWritesALinkThatReadsBack) {
    // Arguments and description are set only when four or more arguments are passed.
    const ShortcutCase cases[] = {
        {R"(, "/menu", "主程序 description")", L"/menu", L"主程序 description"},
        {R"(, "/menu")", L"", L""},
        {R"(, "/menu", nil)", L"/menu", L""},
        {R"(, nil, "only description")", L"", L"only description"},
        {"", L"", L""},
    };
    int n = 0;
    for (const ShortcutCase& c : cases) {
        SCOPED_TRACE(c.extraArguments);
        // Each case writes its own link under sub, a folder that doesn't exist yet, with non-ASCII
        // text in the name. Success therefore shows that the folder is created and Unicode paths
        // survive.
        const std::wstring name = L"sub\\快捷方式 " + std::to_wstring(++n) + L".lnk";
        ASSERT_EQ(lua.Run("r = Lua_CreateShortcut(" + orltest::LuaLiteral(L"%PROCSHELL_T%\\app dir\\app.exe") + ", " +
                          orltest::LuaLiteral(L"%PROCSHELL_T%\\" + name) + c.extraArguments + ")"),
                  "");
        EXPECT_TRUE(lua.Bool("r"));
        LinkFields fields;
        ASSERT_TRUE(readLink(folder / name, fields));
        EXPECT_EQ(_wcsicmp(fields.path.c_str(), target.c_str()), 0) << testing::PrintToString(fields.path);
        // The working folder is the target's folder, though the script never passes one.
        EXPECT_EQ(_wcsicmp(fields.workingDir.c_str(), (folder / L"app dir").c_str()), 0)
            << testing::PrintToString(fields.workingDir);
        EXPECT_EQ(fields.arguments, c.arguments);
        EXPECT_EQ(fields.description, c.description);
        // The trace holds the expanded link path, followed by a space before the line end.
        EXPECT_NE(lua.TraceText().find(L"xm Save Shortcut " + folder / name + L" \r\n"), std::wstring::npos);
    }
}

TEST_F(ShellTest, CreateShortcutOfAUrlWritesAnInternetShortcutWithTheUrlUnexpanded) {
    const std::wstring url = L"https://example.com/download?x=%PROCSHELL_T%";
    // The link path is expanded and its missing folder new is created. The URL keeps %PROCSHELL_T%
    // as written, as the check below requires.
    ASSERT_EQ(lua.Run("r = Lua_CreateShortcut(" + orltest::LuaLiteral(url) + ", '%PROCSHELL_T%\\\\new\\\\site.url')"), "");
    EXPECT_TRUE(lua.Bool("r"));
    EXPECT_EQ(readUrl(folder / L"new\\site.url"), url);
}

TEST_F(ShellTest, CreateShortcutFailuresLeaveNoFile) {
    // A link whose expansion does not fit 260 units is refused, not saved cut short.
    const std::wstring longLink = L"%PROCSHELL_T%\\" + std::wstring(250, L'x') + L".lnk";
    ASSERT_EQ(lua.Run("r = Lua_CreateShortcut(" + orltest::LuaLiteral(target) + ", " + orltest::LuaLiteral(longLink) + ")"), "");
    EXPECT_FALSE(lua.Bool("r"));
    WIN32_FIND_DATAW found;
    // Any file whose name starts with xxxx would be a shortened copy of the link.
    orl::UniqueFindHandle any(FindFirstFileW((folder / L"xxxx*").c_str(), &found));
    EXPECT_FALSE(any) << "a cut link was written";

    // A folder that cannot be created: the save fails with its trace.
    const std::wstring blocked = folder / L"blocker";
    // A file named blocker keeps the folder blocker\x.lnk needs from being created.
    ASSERT_TRUE(orltest::WriteFileBytes(blocked, "file, not folder"));
    lua.ClearTraces();
    ASSERT_EQ(lua.Run("r = Lua_CreateShortcut(" + orltest::LuaLiteral(target) + ", " + orltest::LuaLiteral(blocked + L"\\x.lnk") + ")"), "");
    EXPECT_FALSE(lua.Bool("r"));
    EXPECT_NE(lua.TraceText().find(L"xm Save " + blocked + L"\\x.lnk failed!\r\n"), std::wstring::npos)
        << testing::PrintToString(lua.TraceText());
    // The failed save leaves the blocking file unchanged.
    EXPECT_EQ(orltest::ReadFileBytes(blocked), "file, not folder");
}

TEST_F(ShellTest, ExecOfAMissingFileUnpinsNothingAndOtherwiseFails) {
    const std::string missing = orltest::LuaLiteral(L"%PROCSHELL_T%\\missing.lnk");
    // Unpin verbs on a missing file return true and trace nothing.
    ASSERT_EQ(lua.Run("a = Lua_Exec(" + missing + ", 'taskbarunpin'); b = Lua_Exec(" + missing +
                      ", 'startunpin')"),
              "");
    EXPECT_TRUE(lua.Bool("a"));
    EXPECT_TRUE(lua.Bool("b"));
    EXPECT_TRUE(lua.TraceText().empty());
    // Any other verb on a missing file fails and traces the expanded path.
    ASSERT_EQ(lua.Run("c = Lua_Exec(" + missing + ", 'open')"), "");
    EXPECT_FALSE(lua.Bool("c"));
    EXPECT_NE(lua.TraceText().find(L"xm Fun:Lua_Exec, Description:" + folder / L"missing.lnk" +
                                   L" it's not exists!\r\n"),
              std::wstring::npos)
        << testing::PrintToString(lua.TraceText());
}

TEST_F(ShellTest, ExecWithAPinVerbIsTrueEvenWhenTheShellRefuses) {
    // No program is associated with this extension, so every verb fails in the shell.
    ASSERT_TRUE(orltest::WriteFileBytes(folder / L"doc.procshellnoassoc", "x"));
    // Startpin succeeds like taskbarpin, so pin verbs are matched without regard to case.
    ASSERT_EQ(lua.Run("local f = '%PROCSHELL_T%\\\\doc.procshellnoassoc'\n"
                      "pin = Lua_Exec(f, 'taskbarpin'); spin = Lua_Exec(f, 'Startpin'); open = Lua_Exec(f, 'open')"),
              "");
    EXPECT_TRUE(lua.Bool("pin"));
    EXPECT_TRUE(lua.Bool("spin"));
    EXPECT_FALSE(lua.Bool("open"));
}

// Fields from the marker program's file. show stays -2 when the file has fewer than two line
// breaks.
struct Marker {
    std::wstring commandLine, folder;
    int show = -2;
};

// Marker text is UTF-8: the command line, a break, the working folder, a break, then the show
// value. E.g. "m.exe x\nC:\b\n0" gives commandLine "m.exe x", folder "C:\b" and show 0.
Marker parseMarker(const std::string& bytes) {
    Marker m;
    const std::wstring text = orl::Utf8ToWide(bytes);
    size_t a = text.find(L'\n'), b = text.find(L'\n', a + 1);
    if (a == std::wstring::npos || b == std::wstring::npos) return m;
    m.commandLine = text.substr(0, a);
    m.folder = text.substr(a + 1, b - a - 1);
    // _wtoi reads the leading digits after the second break; text that is not a number gives 0.
    m.show = _wtoi(text.c_str() + b + 1);
    return m;
}

class ExecTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        program = folder / L"bin dir\\marker.exe";
        CreateDirectoryW((folder / L"bin dir").c_str(), nullptr);
        // FALSE lets the copy overwrite a file that is already there. The test binary's folder is
        // where the marker program is taken from.
        ASSERT_TRUE(CopyFileW(orltest::BinPath(L"procshell_marker.exe").c_str(), program.c_str(), FALSE));
    }
    // Parameters for the marker program: where to write, how long to sleep first.
    std::string parameters(const std::wstring& marker, int sleepMs) {
        // One Lua string holding the quoted marker path, the sleep in ms and a trailing --install.
        // The tests search the recorded command line for the last two.
        return orltest::LuaLiteral(orltest::Quoted(marker) + L" " + std::to_wstring(sleepMs) + L" --install");
    }

    std::wstring program;
};

TEST_F(ExecTest, ExecWithWaitStartsHiddenInTheProgramsFolderAndReturnsAfterItEnds) {
    const std::wstring marker = folder / L"waited.txt";
    // No verb, and wait set to true: the call must not return until the 700 ms sleep and the file
    // write are done.
    ASSERT_EQ(lua.Run("r = Lua_Exec('%PROCSHELL_T%\\\\bin dir\\\\marker.exe', nil, " + parameters(marker, 700) +
                      ", true)"),
              "");
    EXPECT_TRUE(lua.Bool("r"));
    ASSERT_TRUE(PathFileExistsW(marker.c_str())) << "Lua_Exec returned before the program ended";
    Marker m = parseMarker(orltest::ReadFileBytes(marker));
    EXPECT_NE(m.commandLine.find(L"700 --install"), std::wstring::npos) << testing::PrintToString(m.commandLine);
    EXPECT_EQ(_wcsicmp(m.folder.c_str(), (folder / L"bin dir").c_str()), 0) << testing::PrintToString(m.folder);
    // The waited start runs hidden, in the program's own folder.
    EXPECT_EQ(m.show, SW_HIDE);
}

TEST_F(ExecTest, ExecWithAVerbStartsTheProgramShownWithoutWaiting) {
    const std::wstring marker = folder / L"shown.txt";
    // With a verb and no wait, the program is still in its 1500 ms sleep when the call returns, so
    // the file can't exist yet.
    ASSERT_EQ(lua.Run("r = Lua_Exec('%PROCSHELL_T%\\\\bin dir\\\\marker.exe', 'open', " + parameters(marker, 1500) +
                      ")"),
              "");
    EXPECT_TRUE(lua.Bool("r"));
    EXPECT_FALSE(PathFileExistsW(marker.c_str()));
    // WaitForFile returns the bytes once the marker program has written them.
    Marker m = parseMarker(procshell::WaitForFile(marker));
    EXPECT_EQ(_wcsicmp(m.folder.c_str(), (folder / L"bin dir").c_str()), 0) << testing::PrintToString(m.folder);
    EXPECT_EQ(m.show, SW_SHOWNORMAL);
}

TEST_F(ExecTest, ShellExecStartsHiddenWithoutWaitingAndFailsForMissingPrograms) {
    const std::wstring marker = folder / L"hidden.txt";
    // Lua_ShellExec gets the plain full path, with no variables in it.
    ASSERT_EQ(lua.Run("r = Lua_ShellExec(" + orltest::LuaLiteral(program) + ", " + parameters(marker, 1500) + ")"), "");
    EXPECT_TRUE(lua.Bool("r"));
    EXPECT_FALSE(PathFileExistsW(marker.c_str()));
    Marker m = parseMarker(procshell::WaitForFile(marker));
    EXPECT_NE(m.commandLine.find(L"1500 --install"), std::wstring::npos) << testing::PrintToString(m.commandLine);
    EXPECT_EQ(m.show, SW_HIDE);

    // The shell reports a missing program in its own error box before answering.
    orltest::DialogAnswerer answerer(GetCurrentProcessId());
    ASSERT_EQ(lua.Run("missing = Lua_ShellExec(" + orltest::LuaLiteral(folder / L"no such program.exe") + ", '')"), "");
    EXPECT_FALSE(lua.Bool("missing"));
}

TEST_F(ExecTest, DesktopLevelStartsGoThroughExplorer) {
    // The system's explorer.exe, by its full path, gets the program and its parameters,
    // each quoted; a stand-in in its place records the command line and starts the
    // program as the shell would.
    orltest::ExplorerDouble explorer;
    ASSERT_TRUE(explorer.Installed());
    // The parameters go inside one pair of quotes, so they carry none of their own.
    const std::wstring marker = folder / L"explorer.txt";
    // Fails early if the temp folder path has a space, which would need quotes of its own.
    ASSERT_EQ(marker.find(L' '), std::wstring::npos);
    const std::wstring markerArgs = marker + L" 0 --install";
    // a passes empty parameters; b goes through explorer because Exec's fifth argument is true.
    ASSERT_EQ(lua.Run("a = Lua_ExplorerExec(" + orltest::LuaLiteral(program) + ", '')\n"
                      "b = Lua_Exec('%PROCSHELL_T%\\\\bin dir\\\\marker.exe', 'open', " +
                      orltest::LuaLiteral(markerArgs) + ", false, true)"),
              "");
    EXPECT_TRUE(lua.Bool("a"));
    EXPECT_TRUE(lua.Bool("b"));
    Marker m = parseMarker(procshell::WaitForFile(marker));
    EXPECT_NE(m.commandLine.find(L"0 --install"), std::wstring::npos) << testing::PrintToString(m.commandLine);
    // Common prefix: the quoted explorer path, the quoted program, then the opening quote of the
    // parameters. For a, that quote closes at once on the empty parameters.
    const std::wstring head = L"\"" + explorer.Path() + L"\" \"" + program + L"\" \"";
    EXPECT_EQ(explorer.CommandLines(),
              (std::vector<std::wstring>{head + L"\"", head + markerArgs + L"\""}));
}

TEST(SpecialFolders, RegVarByCSIDLDefinesVariablesThatExpandEnvSees) {
    ScriptRunner lua;
    // Variable names paired with the values the script passes. The expected path comes from
    // SHGetSpecialFolderPathW given the same value.
    const struct {
        const char* name;
        int csidl;
    } folders[] = {{"PS_COMMPROGRAMS", 23}, {"PS_DESKTOP", 16}, {"PS_APPDATA_USER", 26}, {"PS_APPDATA_ALLUSER", 35}};
    for (const auto& f : folders) {
        SCOPED_TRACE(f.name);
        wchar_t expected[MAX_PATH] = {};
        ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, expected, f.csidl, FALSE));
        ASSERT_EQ(lua.Run(std::string("r = Lua_RegVarByCSIDL('") + f.name + "', " + std::to_string(f.csidl) +
                          ")\n" + "p = Lua_ExpandEnv('%" + f.name + "%\\\\Product\\\\a.lnk')"),
                  "");
        EXPECT_TRUE(lua.Bool("r"));
        // The variable expands to the folder with no trailing backslash, so the appended part
        // joins with exactly one.
        EXPECT_EQ(lua.Text("p"), std::wstring(expected) + L"\\Product\\a.lnk");
    }
}

TEST(SpecialFolders, RegVarByCSIDLOfAnUnknownFolderFails) {
    ScriptRunner lua;
    ASSERT_EQ(lua.Run("r = Lua_RegVarByCSIDL('PS_NOWHERE', 127)\np = Lua_ExpandEnv('%PS_NOWHERE%')"), "");
    EXPECT_FALSE(lua.Bool("r"));
    // A variable that failed to register stays unexpanded, as written.
    EXPECT_EQ(lua.Text("p"), L"%PS_NOWHERE%");
    EXPECT_NE(lua.TraceText().find(L"xm SHGetSpecialFolderPathW csidl=127 failed!\r\n"), std::wstring::npos);
}

TEST(SpecialFolders, ExpandEnvTakesTheLastArgumentAndNeverCutsTheResult) {
    ScriptRunner lua;
    // 300 units, longer than MAX_PATH, so a result cut to a fixed buffer would show.
    SetEnvironmentVariableW(L"PS_LONG", std::wstring(300, L'L').c_str());
    ASSERT_EQ(lua.Run("plain = Lua_ExpandEnv('C:\\\\no variables here 中文')\n"
                      "last = Lua_ExpandEnv('%PS_LONG%', '[%PS_UNDEFINED_VAR%]')\n"
                      "none = Lua_ExpandEnv()\n"
                      "long = Lua_ExpandEnv('%PS_LONG%\\\\x')"),
              "");
    EXPECT_EQ(lua.Text("plain"), L"C:\\no variables here 中文");
    // Only the last argument is expanded, and the undefined variable in it is left as written.
    EXPECT_EQ(lua.Text("last"), L"[%PS_UNDEFINED_VAR%]");
    // No argument gives an empty string, not nil.
    EXPECT_EQ(lua.Type("none"), "string");
    EXPECT_EQ(lua.Text("none"), L"");
    EXPECT_EQ(lua.Text("long"), std::wstring(300, L'L') + L"\\x");
}

}  // namespace
