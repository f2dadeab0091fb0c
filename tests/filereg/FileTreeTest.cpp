// Removal of folder trees: read-only files, files held open, the current directory
// inside the tree, links to folders outside it.
#include <windows.h>

#include <shlwapi.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using orltest::TempFolder;
using orltest::WriteFileBytes;

namespace {

// PathFileExistsW is true for files and folders alike, so the tests use this one check for both.
bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

// Shares only FILE_SHARE_READ, so while the returned handle stays open any attempt to open the
// file for deletion fails with a sharing violation.
orl::UniqueHandle Lock(const std::wstring& path) {
    return orl::UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Used to see where removing a tree moved the process's current directory.
std::wstring CurrentDirectory() {
    wchar_t buffer[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, buffer);
    return buffer;
}

class FileTree : public testing::Test {
protected:
    // tree\a.txt, tree\ro.txt (read-only), tree\sub\b.txt, tree\sub\deeper\c.txt
    void SetUp() override {
        tree = dir / L"tree";
        // Folders are made parent first: the empty suffix makes tree itself, then sub, then
        // sub\deeper, because CreateDirectoryW makes only the last component of a path.
        for (const wchar_t* folder : {L"", L"\\sub", L"\\sub\\deeper"}) CreateDirectoryW((tree + folder).c_str(), nullptr);
        for (const wchar_t* file : {L"\\a.txt", L"\\ro.txt", L"\\sub\\b.txt", L"\\sub\\deeper\\c.txt"})
            ASSERT_TRUE(WriteFileBytes(tree + file, "x"));
        // The flag is set after the file is written, since a file that is already read-only could
        // not be opened for writing.
        SetFileAttributesW((tree + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    }
    // Clears the flag so ro.txt, if a test left it behind, no longer refuses deletion when the
    // temporary folder goes.
    void TearDown() override { SetFileAttributesW((tree + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL); }

    TempFolder dir;
    std::wstring tree;
    orltest::ScriptRunner lua;
};

// A path that does not exist counts as done: both functions give true, with a callback or without
// one.
TEST_F(FileTree, NothingThereGivesTrue) {
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(dir / L"none") + ")"), "true");
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(dir / L"none") + ", function() end)"), "true");
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(dir / L"none") + ")"), "true");
}

TEST_F(FileTree, FolderIsRemovedWithItsReadOnlyFilesAndReturnsNoValue) {
    // The callback would raise an error if it ran, and Call would then give "<script failed>", so
    // the empty result shows it is never called and that nothing is returned.
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree) + ", function() error('never called') end)"), "");
    EXPECT_FALSE(Exists(tree));
    const std::wstring traces = lua.TraceText();
    // The traces show the folder check and a DeleteDirectories pass for the root and for
    // sub\deeper, so the recursion reaches the deepest level.
    EXPECT_NE(traces.find(L"xm Lua_DelFileRecursive\n"), std::wstring::npos) << traces;
    EXPECT_NE(traces.find(L"xm PathIsDirectoryW\n"), std::wstring::npos) << traces;
    EXPECT_NE(traces.find(L"xm ORLScriptEngine::DeleteDirectories " + tree + L"\n"), std::wstring::npos);
    EXPECT_NE(traces.find(L"xm ORLScriptEngine::DeleteDirectories " + tree + L"\\sub\\deeper\n"), std::wstring::npos);
}

// A file named directly takes the "Path is file!" branch: the read-only file survives there, while
// a writable file is deleted, even though ro.txt inside a tree is removed.
TEST_F(FileTree, AReadOnlyFileNamedDirectlyIsKept) {
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree + L"\\ro.txt") + ")"), "");
    EXPECT_TRUE(Exists(tree + L"\\ro.txt"));
    EXPECT_NE(lua.TraceText().find(L"xm Path is file!"), std::wstring::npos);
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree + L"\\a.txt") + ")"), "");
    EXPECT_FALSE(Exists(tree + L"\\a.txt"));
}

TEST_F(FileTree, ExReportsEachFileItCannotDeleteAndRemovesTheRest) {
    const std::wstring locked = tree + L"\\sub\\b.txt";
    // The handle keeps b.txt open for the whole call.
    orl::UniqueHandle held = Lock(locked);
    ASSERT_TRUE(held);
    ASSERT_EQ(lua.Run("calls = {}"), "");
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(tree) +
                       ", function(path, code) calls[#calls + 1] = path .. '|' .. code; return 0 end)"),
              "");
    // Exactly one callback, for the locked file. Everything else goes, ro.txt and sub\deeper
    // included, while sub stays because it still holds b.txt.
    EXPECT_EQ(lua.Call("#calls, calls[1]"), "n:1,s:" + orl::WideToUtf8(locked) + "|32");  // sharing violation
    EXPECT_TRUE(Exists(locked));
    EXPECT_FALSE(Exists(tree + L"\\a.txt"));
    EXPECT_FALSE(Exists(tree + L"\\ro.txt"));
    EXPECT_FALSE(Exists(tree + L"\\sub\\deeper"));
    EXPECT_TRUE(Exists(tree + L"\\sub"));
    EXPECT_NE(lua.TraceText().find(L"xm ORLScriptEngine::DeleteDirectoriesEx " + tree + L"\n"), std::wstring::npos);
    // The callback was lent for the call only: nothing of it stays on the stack.
    EXPECT_EQ(lua_gettop(lua.State()), 0);
}

TEST_F(FileTree, ExReportsALockedFileNamedDirectly) {
    const std::wstring locked = tree + L"\\a.txt";
    orl::UniqueHandle held = Lock(locked);
    ASSERT_TRUE(held);
    ASSERT_EQ(lua.Run("calls = {}"), "");
    // This callback returns nothing, unlike the one returning 0 above, and is still called once
    // with the same path and code.
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(locked) +
                       ", function(path, code) calls[#calls + 1] = path .. '|' .. code end)"),
              "");
    EXPECT_EQ(lua.Call("#calls, calls[1]"), "n:1,s:" + orl::WideToUtf8(locked) + "|32");
}

TEST_F(FileTree, ExWithoutCallbackRemovesTheTree) {
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(tree) + ")"), "");
    EXPECT_FALSE(Exists(tree));
}

// The current directory is placed in the deepest folder. It is read and then restored straight
// after the call, before any expectation, so later tests run in the original directory whatever
// happens. The removal is expected to leave it at the tree's parent, dir.
TEST_F(FileTree, TheCurrentDirectoryLeavesTheTreeBeingRemoved) {
    const std::wstring before = CurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectoryW((tree + L"\\sub\\deeper").c_str()));
    const std::string result = lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree) + ")");
    const std::wstring after = CurrentDirectory();
    SetCurrentDirectoryW(before.c_str());
    EXPECT_EQ(result, "");
    EXPECT_EQ(after, dir.Path());
    EXPECT_FALSE(Exists(tree));
}

// A link inside the tree is removed as a link; the folder it points to is not emptied.
// Makes link (an empty folder) a junction to target, as "mklink /J" does: a mount-point
// reparse point set with FSCTL_SET_REPARSE_POINT, which needs no privilege. Returns the
// system error, 0 on success.
DWORD makeJunction(const std::wstring& link, const std::wstring& target) {
    // The link folder must not exist yet; if CreateDirectoryW fails, its error is returned
    // unchanged.
    if (!CreateDirectoryW(link.c_str(), nullptr)) return GetLastError();
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory handle, and
    // FILE_FLAG_OPEN_REPARSE_POINT opens the folder itself. GENERIC_WRITE is what setting a
    // reparse point requires.
    orl::UniqueHandle folder(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder) return GetLastError();
    // REPARSE_DATA_BUFFER, mount-point form: tag, data length, reserved, then the
    // substitute name ("\??\" + target) and the print name, each terminated.
    const std::wstring substitute = L"\\??\\" + target;
    const USHORT substituteBytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
    const USHORT printBytes = static_cast<USHORT>(target.size() * sizeof(wchar_t));
    const USHORT dataBytes = static_cast<USHORT>(8 + substituteBytes + 2 + printBytes + 2);
    std::vector<BYTE> buffer(8 + dataBytes, 0);
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    // In order these are ReparseDataLength, Reserved, SubstituteNameOffset, SubstituteNameLength,
    // PrintNameOffset and PrintNameLength. The print name starts just past the substitute and its
    // 2-byte NUL.
    const USHORT fields[] = {dataBytes, 0, 0, substituteBytes, static_cast<USHORT>(substituteBytes + 2), printBytes};
    std::memcpy(buffer.data(), &tag, 4);
    std::memcpy(buffer.data() + 4, fields, sizeof fields);
    // The names start at byte 16: tag, length and reserved take 8 bytes, and the four offsets and
    // lengths 8 more. The zero-filled vector supplies each terminating NUL.
    std::memcpy(buffer.data() + 16, substitute.c_str(), substituteBytes);
    std::memcpy(buffer.data() + 16 + substituteBytes + 2, target.c_str(), printBytes);
    DWORD returned = 0;
    if (!DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                         nullptr, 0, &returned, nullptr))
        return GetLastError();
    return 0;
}

TEST_F(FileTree, LinksToOutsideFoldersAreNotFollowed) {
    const std::wstring outside = dir / L"outside";
    CreateDirectoryW(outside.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(outside + L"\\precious.txt", "keep"));
    // Wine 8 answers ERROR_NOT_SUPPORTED here (and its CreateSymbolicLinkW reports success
    // but makes nothing): no reparse point can be made from Windows code under it.
    if (const DWORD error = makeJunction(tree + L"\\link", outside))
        GTEST_SKIP() << "a junction cannot be made here (error " << error << ")";
    const DWORD attributes = GetFileAttributesW((tree + L"\\link").c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    // The link must be a reparse point, and reading through it must reach the outside file. This
    // way the test cannot pass with a plain folder in its place.
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    ASSERT_EQ(orltest::ReadFileBytes(tree + L"\\link\\precious.txt"), "keep") << "the junction leads outside";
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree) + ")"), "");
    // The outside file keeps its contents while the tree, the link included, is gone.
    EXPECT_EQ(orltest::ReadFileBytes(outside + L"\\precious.txt"), "keep");
    EXPECT_FALSE(Exists(tree));
}

}  // namespace
