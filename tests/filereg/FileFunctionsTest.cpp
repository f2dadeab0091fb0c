// Create, copy, move, rename, quiet delete, delete at restart, temporary and unique
// names, run as scripts against real files in a scratch folder.
#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include "tests/support/DialogAnswerer.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using orltest::ReadFileBytes;
using orltest::TempFolder;
using orltest::WriteFileBytes;

namespace {

// Counts both files and folders as existing.
bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }
bool IsFolder(const std::wstring& path) { return PathIsDirectoryW(path.c_str()) != FALSE; }

// A file opened without FILE_SHARE_DELETE: nobody can delete or rename it meanwhile.
orl::UniqueHandle Lock(const std::wstring& path) {
    // Shares read only, so deleting, renaming or writing the file fails while the handle lives; a
    // missing file gives an invalid handle, which callers assert against.
    return orl::UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

// FILEREG_DIR is set in this process so that scripts naming %FILEREG_DIR% reach the scratch
// folder; TearDown clears it again.
class FileFunctions : public testing::Test {
protected:
    // Scripts reach the scratch folder through a variable, so expansion is exercised.
    void SetUp() override { SetEnvironmentVariableW(L"FILEREG_DIR", dir.Path().c_str()); }
    void TearDown() override { SetEnvironmentVariableW(L"FILEREG_DIR", nullptr); }

    TempFolder dir;
    orltest::ScriptRunner lua;
};

// The first call creates both levels and traces the creation once; the second, on a folder that
// already exists, returns true and traces nothing.
TEST_F(FileFunctions, CreateDirectoryMakesEveryMissingLevelOnce) {
    const std::wstring target = dir / L"a\\b";
    EXPECT_EQ(lua.Call("Lua_CreateDirectory([[%FILEREG_DIR%\\a\\b]])"), "true");
    EXPECT_TRUE(IsFolder(target));
    EXPECT_NE(lua.TraceText().find(L"xm Create Directory " + target + L"!\r\n"), std::wstring::npos) << lua.TraceText();

    lua.ClearTraces();
    EXPECT_EQ(lua.Call("Lua_CreateDirectory([[%FILEREG_DIR%\\a\\b]])"), "true");
    EXPECT_EQ(lua.TraceText(), L"");
}

// A file where an intermediate folder should be makes the call fail, traced with the not-exists
// message for the full requested path.
TEST_F(FileFunctions, CreateDirectoryUnderAFileFails) {
    ASSERT_TRUE(WriteFileBytes(dir / L"file", "x"));
    EXPECT_EQ(lua.Call("Lua_CreateDirectory([[%FILEREG_DIR%\\file\\sub]])"), "false");
    EXPECT_NE(lua.TraceText().find(L"Fun:Lua_CreateDirectory, Description:" + (dir / L"file\\sub") +
                                L" it's not exists!\r\n"),
              std::wstring::npos)
        << lua.TraceText();
}

// A copied file leaves its source in place; a folder copied under a parent "new" that does not yet
// exist gets that parent created and its tree copied, with NUL bytes kept exactly.
TEST_F(FileFunctions, CopyFileCopiesFilesAndTreesIntoNewFolders) {
    ASSERT_TRUE(WriteFileBytes(dir / L"one.txt", "payload"));
    CreateDirectoryW((dir / L"tree").c_str(), nullptr);
    CreateDirectoryW((dir / L"tree\\sub").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(dir / L"tree\\sub\\deep.bin", std::string("\0\1\2", 3)));

    EXPECT_EQ(lua.Call("Lua_CopyFile([[%FILEREG_DIR%\\one.txt]], [[%FILEREG_DIR%\\copy.txt]])"), "true");
    EXPECT_EQ(ReadFileBytes(dir / L"copy.txt"), "payload");
    EXPECT_TRUE(Exists(dir / L"one.txt"));
    EXPECT_NE(lua.TraceText().find(L"xm Copy " + (dir / L"one.txt") + L" to " + (dir / L"copy.txt") + L" !"),
              std::wstring::npos)
        << lua.TraceText();

    EXPECT_EQ(lua.Call("Lua_CopyFile([[%FILEREG_DIR%\\tree]], [[%FILEREG_DIR%\\new\\tree]])"), "true");
    EXPECT_EQ(ReadFileBytes(dir / L"new\\tree\\sub\\deep.bin"), std::string("\0\1\2", 3));
}

// Copy leaves the shell's own error box allowed (Wine shows none); it is answered if one comes.
TEST_F(FileFunctions, CopyFileOntoALockedTargetFails) {
    // Answers any box the shell raises in this process, so the test cannot hang on one. The target
    // is opened with no sharing at all, and released before it is read back, so the read shows the
    // target still holds "old".
    orltest::DialogAnswerer shellBoxes(GetCurrentProcessId());
    ASSERT_TRUE(WriteFileBytes(dir / L"new.txt", "new"));
    ASSERT_TRUE(WriteFileBytes(dir / L"old.txt", "old"));
    orl::UniqueHandle held(
        CreateFileW((dir / L"old.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(lua.Call("Lua_CopyFile([[%FILEREG_DIR%\\new.txt]], [[%FILEREG_DIR%\\old.txt]])"), "false");
    held.reset();
    EXPECT_EQ(ReadFileBytes(dir / L"old.txt"), "old");
    const std::wstring traces = lua.TraceText();
    EXPECT_NE(traces.find(L"xm Copy " + (dir / L"new.txt") + L" to " + (dir / L"old.txt") + L" failed!"),
              std::wstring::npos)
        << traces;
    EXPECT_NE(traces.find(L"xm SHFileOperation error code : 0x"), std::wstring::npos) << traces;
}

// Moving removes the source; a folder moves whole, with its contents under the new name.
TEST_F(FileFunctions, MoveFileMovesFilesAndTrees) {
    ASSERT_TRUE(WriteFileBytes(dir / L"one.txt", "payload"));
    CreateDirectoryW((dir / L"tree").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(dir / L"tree\\in.txt", "inside"));

    EXPECT_EQ(lua.Call("Lua_MoveFile([[%FILEREG_DIR%\\one.txt]], [[%FILEREG_DIR%\\moved.txt]])"), "true");
    EXPECT_FALSE(Exists(dir / L"one.txt"));
    EXPECT_EQ(ReadFileBytes(dir / L"moved.txt"), "payload");
    EXPECT_NE(lua.TraceText().find(L"xm Move " + (dir / L"one.txt") + L" to " + (dir / L"moved.txt") + L" !"),
              std::wstring::npos);

    EXPECT_EQ(lua.Call("Lua_MoveFile([[%FILEREG_DIR%\\tree]], [[%FILEREG_DIR%\\elsewhere]])"), "true");
    EXPECT_FALSE(Exists(dir / L"tree"));
    EXPECT_EQ(ReadFileBytes(dir / L"elsewhere\\in.txt"), "inside");
}

// One case per function; traces are cleared before each, so a trace left by an earlier case cannot
// satisfy a later one, and no target may be created.
TEST_F(FileFunctions, MissingSourcesFailWithTheNotExistsTrace) {
    const struct {
        const char* call;
        const wchar_t* function;
    } cases[] = {
        {"Lua_CopyFile([[%FILEREG_DIR%\\none]], [[%FILEREG_DIR%\\x]])", L"Lua_CopyFile"},
        {"Lua_MoveFile([[%FILEREG_DIR%\\none]], [[%FILEREG_DIR%\\x]])", L"Lua_MoveFile"},
        {"Lua_RenameFile([[%FILEREG_DIR%\\none]], [[%FILEREG_DIR%\\x]])", L"Lua_RenameFile"},
    };
    for (const auto& c : cases) {
        lua.ClearTraces();
        EXPECT_EQ(lua.Call(c.call), "false") << c.call;
        EXPECT_NE(lua.TraceText().find(std::wstring(L"xm Fun:") + c.function + L", Description:" + (dir / L"none") +
                                    L" it's not exists!\r\n"),
                  std::wstring::npos)
            << lua.TraceText();
        EXPECT_FALSE(Exists(dir / L"x"));
    }
}

// Renaming onto an existing file replaces it and is traced as a MoveFile.
TEST_F(FileFunctions, RenameFileReplacesAnExistingTarget) {
    ASSERT_TRUE(WriteFileBytes(dir / L"new.dll", "new"));
    ASSERT_TRUE(WriteFileBytes(dir / L"old.dll", "old"));
    EXPECT_EQ(lua.Call("Lua_RenameFile([[%FILEREG_DIR%\\new.dll]], [[%FILEREG_DIR%\\old.dll]])"), "true");
    EXPECT_FALSE(Exists(dir / L"new.dll"));
    EXPECT_EQ(ReadFileBytes(dir / L"old.dll"), "new");
    EXPECT_NE(lua.TraceText().find(L"xm MoveFile " + (dir / L"new.dll") + L" to " + (dir / L"old.dll") + L" !"),
              std::wstring::npos);

    // A target held open cannot be replaced; the source stays where it was.
    ASSERT_TRUE(WriteFileBytes(dir / L"newer.dll", "newer"));
    {
        // The handle's scope ends before the files are read back, so the reads are not blocked;
        // both files keep their contents after the refused rename.
        orl::UniqueHandle held = Lock(dir / L"old.dll");
        ASSERT_TRUE(held);
        EXPECT_EQ(lua.Call("Lua_RenameFile([[%FILEREG_DIR%\\newer.dll]], [[%FILEREG_DIR%\\old.dll]])"), "false");
    }
    EXPECT_EQ(ReadFileBytes(dir / L"newer.dll"), "newer");
    EXPECT_EQ(ReadFileBytes(dir / L"old.dll"), "new");
    EXPECT_NE(lua.TraceText().find(L"failed!"), std::wstring::npos);
}

// A missing path counts as success; files and whole folders go without asking, and a locked file
// gives false, still without any box.
TEST_F(FileFunctions, DeleteFileExDeletesQuietlyAndReportsLockedFiles) {
    orltest::DialogAnswerer guard(GetCurrentProcessId());  // any box would be a fault
    EXPECT_EQ(lua.Call("Lua_DeleteFileEx([[%FILEREG_DIR%\\none]])"), "true");

    ASSERT_TRUE(WriteFileBytes(dir / L"f.txt", "x"));
    EXPECT_EQ(lua.Call("Lua_DeleteFileEx([[%FILEREG_DIR%\\f.txt]])"), "true");
    EXPECT_FALSE(Exists(dir / L"f.txt"));

    CreateDirectoryW((dir / L"tree").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(dir / L"tree\\in.txt", "x"));
    EXPECT_EQ(lua.Call("Lua_DeleteFileEx([[%FILEREG_DIR%\\tree]])"), "true");
    EXPECT_FALSE(Exists(dir / L"tree"));

    ASSERT_TRUE(WriteFileBytes(dir / L"locked.txt", "x"));
    orl::UniqueHandle held = Lock(dir / L"locked.txt");
    ASSERT_TRUE(held);
    EXPECT_EQ(lua.Call("Lua_DeleteFileEx([[%FILEREG_DIR%\\locked.txt]])"), "false");
    EXPECT_TRUE(Exists(dir / L"locked.txt"));
    EXPECT_TRUE(guard.Seen().empty());
}

// With nothing in the way, Lua_DeleteFile asks nothing; a missing file also counts as success.
TEST_F(FileFunctions, DeleteFileWithoutObstacleAsksNothing) {
    orltest::DialogAnswerer guard(GetCurrentProcessId());
    EXPECT_EQ(lua.Call("Lua_DeleteFile([[%FILEREG_DIR%\\none]])"), "true");
    ASSERT_TRUE(WriteFileBytes(dir / L"f.txt", "x"));
    EXPECT_EQ(lua.Call("Lua_DeleteFile([[%FILEREG_DIR%\\f.txt]])"), "true");
    EXPECT_FALSE(Exists(dir / L"f.txt"));
    EXPECT_TRUE(guard.Seen().empty());
}

// A path whose expansion does not fit 260 units is refused whole: acting on a cut
// form would touch the file named by its first 259 units.
TEST_F(FileFunctions, OverlongExpandedPathsAreRefused) {
    // Builds a victim name of exactly 259 units, folder plus backslash plus padding: a 40-unit
    // folder path with its backslash gets 218 letters. The long path extends it, so its first 259
    // units name the victim.
    std::wstring victim = dir.Path() + L"\\";
    victim += std::wstring(259 - victim.size(), L'v');
    ASSERT_EQ(victim.size(), 259u);
    ASSERT_TRUE(WriteFileBytes(victim, "keep"));
    const std::string longPath = orltest::LuaLiteral(victim + L"\\tail\\beyond\\the\\limit");
    // Each function gets the long path where it would act on it: the target of a copy, the source
    // of a move or rename.
    const std::string calls[] = {
        "Lua_DeleteFileEx(" + longPath + ")",
        "Lua_DeleteFile(" + longPath + ")",
        "Lua_DelFileRecursive(" + longPath + ")",
        "Lua_DelFileRecursiveEx(" + longPath + ", function() end)",
        "Lua_DeleteFileAfterReboot(" + longPath + ")",
        "Lua_CreateDirectory(" + longPath + ")",
        "Lua_CopyFile(" + orltest::LuaLiteral(dir / L"none") + ", " + longPath + ")",
        "Lua_MoveFile(" + longPath + ", " + orltest::LuaLiteral(dir / L"moved") + ")",
        "Lua_RenameFile(" + longPath + ", " + orltest::LuaLiteral(dir / L"renamed") + ")",
    };
    for (const std::string& call : calls) {
        lua.ClearTraces();
        EXPECT_EQ(lua.Call(call), "false") << call;
        EXPECT_NE(lua.TraceText().find(L"path longer than 260 units refused"), std::wstring::npos) << call;
        EXPECT_EQ(ReadFileBytes(victim), "keep") << call;
    }
    // The temporary-name function refuses with nil instead of false; no moved or renamed file may
    // appear.
    EXPECT_EQ(lua.Call("Lua_GetTempFileName(" + longPath + ", 'x')"), "nil");
    EXPECT_FALSE(Exists(dir / L"moved"));
    EXPECT_FALSE(Exists(dir / L"renamed"));
}

// Reads the whole multi-string, terminators included; a missing key or value gives an empty
// string, and the second query's result is not checked.
std::wstring PendingRenames() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return L"";
    orl::UniqueRegKey owner(key);
    DWORD size = 0;
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return L"";
    std::wstring data(size / sizeof(wchar_t), L'\0');
    RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(&data[0]),
                     &size);
    return data;
}

// Takes this test's entries out again, so that a restart of the prefix does not act on them.
void ForgetPendingRenames(const std::wstring& path) {
    std::wstring data = PendingRenames(), kept;
    const std::wstring source = L"\\??\\" + path;
    for (size_t at = 0; at < data.size() && data[at];) {
        const std::wstring from = data.c_str() + at;
        at += from.size() + 1;
        // A source at the very end with no target after it is kept with an empty target.
        const std::wstring to = at < data.size() ? data.c_str() + at : L"";
        at += to.size() + 1;
        if (from != source) kept += from + L'\0' + to + L'\0';
    }
    // Adds the empty string that ends a multi-string.
    kept += L'\0';
    orl::UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_SET_VALUE,
                      key.put()) == ERROR_SUCCESS)
        RegSetValueExW(key.get(), L"PendingFileRenameOperations", 0, REG_MULTI_SZ,
                       reinterpret_cast<const BYTE*>(kept.data()), static_cast<DWORD>(kept.size() * sizeof(wchar_t)));
}

TEST_F(FileFunctions, DeleteFileAfterRebootRegistersThePathForTheNextRestart) {
    // A missing file is not registered, yet the call still returns true.
    EXPECT_EQ(lua.Call("Lua_DeleteFileAfterReboot([[%FILEREG_DIR%\\none]])"), "true");
    EXPECT_EQ(PendingRenames().find(dir / L"none"), std::wstring::npos);

    const std::wstring file = dir / L"later.txt";
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    EXPECT_EQ(lua.Call("Lua_DeleteFileAfterReboot([[%FILEREG_DIR%\\later.txt]])"), "true");
    // The value is read and this test's entry removed before any expectation, so the system value
    // is restored whatever the checks find; the file itself stays until the restart.
    const std::wstring pending = PendingRenames();
    ForgetPendingRenames(file);
    // An entry is the source followed by an empty target: "\??\path\0\0".
    EXPECT_NE(pending.find(L"\\??\\" + file + std::wstring(2, L'\0')), std::wstring::npos);
    EXPECT_TRUE(Exists(file));
    EXPECT_NE(lua.TraceText().find(L"xm Lua_DeleteFileAfterReboot"), std::wstring::npos);
}

TEST_F(FileFunctions, GetTempFileNameCreatesAnEmptyUniqueFile) {
    // Results arrive as "s:" plus the text for a string and "nil" for nil; two calls must give
    // different names, each starting with the folder and prefix and naming a file created empty.
    const std::string first = lua.Call("Lua_GetTempFileName([[%FILEREG_DIR%]], 'frg')");
    const std::string second = lua.Call("Lua_GetTempFileName([[%FILEREG_DIR%]], 'frg')");
    ASSERT_EQ(first.rfind("s:", 0), 0u) << first;
    EXPECT_NE(first, second);
    const std::wstring path = orl::Utf8ToWide(first.substr(2));
    EXPECT_EQ(path.rfind(dir / L"frg", 0), 0u) << first;
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(ReadFileBytes(path), "");

    // A folder that does not exist gives nil.
    EXPECT_EQ(lua.Call("Lua_GetTempFileName([[%FILEREG_DIR%\\missing]], 'frg')"), "nil");
}

TEST_F(FileFunctions, GetTempPathGivesTheLocalAppDataFolder) {
    wchar_t expected[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, expected)));
    // Gives the local application data folder, not the system temporary folder.
    EXPECT_EQ(lua.Call("Lua_GetTempPath()"), "s:" + orl::WideToUtf8(expected));
}

TEST_F(FileFunctions, PathFileExistsDoesNotExpand) {
    ASSERT_TRUE(WriteFileBytes(dir / L"f.txt", "x"));
    EXPECT_EQ(lua.Call("Lua_PathFileExists(" + orltest::LuaLiteral(dir / L"f.txt") + ")"), "true");
    EXPECT_EQ(lua.Call("Lua_PathFileExists(" + orltest::LuaLiteral(dir.Path()) + ")"), "true");
    EXPECT_EQ(lua.Call("Lua_PathFileExists(" + orltest::LuaLiteral(dir / L"none") + ")"), "false");
    // The literal variable name is not expanded, so this names no file and gives false; a call
    // with no argument also gives false.
    EXPECT_EQ(lua.Call("Lua_PathFileExists([[%FILEREG_DIR%\\f.txt]])"), "false");
    EXPECT_EQ(lua.Call("Lua_PathFileExists()"), "false");
}

TEST_F(FileFunctions, PathYetAnotherMakeUniqueNameAvoidsExistingFiles) {
    // Takes the name of a freshly created temporary file and must give another name in the same
    // folder that does not exist yet.
    const std::string made = lua.Call("Lua_PathYetAnotherMakeUniqueName(Lua_GetTempFileName([[%FILEREG_DIR%]], 'frg'))");
    ASSERT_EQ(made.rfind("s:", 0), 0u) << made;
    const std::wstring unique = orl::Utf8ToWide(made.substr(2));
    ASSERT_FALSE(unique.empty());
    EXPECT_EQ(unique.rfind(dir.Path() + L"\\", 0), 0u) << made;
    EXPECT_FALSE(Exists(unique)) << made;

    // A 300-unit name gives an empty string.
    EXPECT_EQ(lua.Call("Lua_PathYetAnotherMakeUniqueName(" + orltest::LuaLiteral(std::wstring(300, L'n')) + ")"), "s:");
}

}  // namespace
