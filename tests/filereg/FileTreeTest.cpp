// Removal of folder trees: read-only files, files held open, the current directory
// inside the tree, links to folders outside it.
#include <windows.h>

#include <shlwapi.h>

#include <gtest/gtest.h>

#include "tests/filereg/LuaRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/base/StringConv.h"
#include "utility/base/UniqueResource.h"

using orltest::TempFolder;
using orltest::WriteFileBytes;

namespace {

bool Exists(const std::wstring& path) { return PathFileExistsW(path.c_str()) != FALSE; }

orl::UniqueHandle Lock(const std::wstring& path) {
    return orl::UniqueHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
}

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
        for (const wchar_t* folder : {L"", L"\\sub", L"\\sub\\deeper"}) CreateDirectoryW((tree + folder).c_str(), nullptr);
        for (const wchar_t* file : {L"\\a.txt", L"\\ro.txt", L"\\sub\\b.txt", L"\\sub\\deeper\\c.txt"})
            ASSERT_TRUE(WriteFileBytes(tree + file, "x"));
        SetFileAttributesW((tree + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    }
    void TearDown() override { SetFileAttributesW((tree + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_NORMAL); }

    TempFolder dir;
    std::wstring tree;
    LuaRunner lua;
};

TEST_F(FileTree, NothingThereGivesTrue) {
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(dir / L"none") + ")"), "true");
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(dir / L"none") + ", function() end)"), "true");
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(dir / L"none") + ")"), "true");
}

TEST_F(FileTree, FolderIsRemovedWithItsReadOnlyFilesAndReturnsNoValue) {
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree) + ", function() error('never called') end)"), "");
    EXPECT_FALSE(Exists(tree));
    const std::wstring traces = lua.Traces();
    EXPECT_NE(traces.find(L"xm Lua_DelFileRecursive\n"), std::wstring::npos) << traces;
    EXPECT_NE(traces.find(L"xm PathIsDirectoryW\n"), std::wstring::npos) << traces;
    EXPECT_NE(traces.find(L"xm ORLScriptEngine::DeleteDirectories " + tree + L"\n"), std::wstring::npos);
    EXPECT_NE(traces.find(L"xm ORLScriptEngine::DeleteDirectories " + tree + L"\\sub\\deeper\n"), std::wstring::npos);
}

TEST_F(FileTree, AReadOnlyFileNamedDirectlyIsKept) {
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree + L"\\ro.txt") + ")"), "");
    EXPECT_TRUE(Exists(tree + L"\\ro.txt"));
    EXPECT_NE(lua.Traces().find(L"xm Path is file!"), std::wstring::npos);
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree + L"\\a.txt") + ")"), "");
    EXPECT_FALSE(Exists(tree + L"\\a.txt"));
}

TEST_F(FileTree, ExReportsEachFileItCannotDeleteAndRemovesTheRest) {
    const std::wstring locked = tree + L"\\sub\\b.txt";
    orl::UniqueHandle held = Lock(locked);
    ASSERT_TRUE(held);
    ASSERT_TRUE(lua.Run("calls = {}"));
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(tree) +
                       ", function(path, code) calls[#calls + 1] = path .. '|' .. code; return 0 end)"),
              "");
    EXPECT_EQ(lua.Call("#calls, calls[1]"), "n:1,s:" + orl::WideToUtf8(locked) + "|32");  // sharing violation
    EXPECT_TRUE(Exists(locked));
    EXPECT_FALSE(Exists(tree + L"\\a.txt"));
    EXPECT_FALSE(Exists(tree + L"\\ro.txt"));
    EXPECT_FALSE(Exists(tree + L"\\sub\\deeper"));
    EXPECT_TRUE(Exists(tree + L"\\sub"));
    EXPECT_NE(lua.Traces().find(L"xm ORLScriptEngine::DeleteDirectoriesEx " + tree + L"\n"), std::wstring::npos);
    // The callback was lent for the call only: nothing of it stays on the stack.
    EXPECT_EQ(lua_gettop(lua.Engine().State()), 0);
}

TEST_F(FileTree, ExReportsALockedFileNamedDirectly) {
    const std::wstring locked = tree + L"\\a.txt";
    orl::UniqueHandle held = Lock(locked);
    ASSERT_TRUE(held);
    ASSERT_TRUE(lua.Run("calls = {}"));
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(locked) +
                       ", function(path, code) calls[#calls + 1] = path .. '|' .. code end)"),
              "");
    EXPECT_EQ(lua.Call("#calls, calls[1]"), "n:1,s:" + orl::WideToUtf8(locked) + "|32");
}

TEST_F(FileTree, ExWithoutCallbackRemovesTheTree) {
    EXPECT_EQ(lua.Call("Lua_DelFileRecursiveEx(" + orltest::LuaLiteral(tree) + ")"), "");
    EXPECT_FALSE(Exists(tree));
}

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
TEST_F(FileTree, LinksToOutsideFoldersAreNotFollowed) {
    const std::wstring outside = dir / L"outside";
    CreateDirectoryW(outside.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(outside + L"\\precious.txt", "keep"));
    if (!CreateSymbolicLinkW((tree + L"\\link").c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "folder links cannot be made here (error " << GetLastError() << ")";
    const DWORD attributes = GetFileAttributesW((tree + L"\\link").c_str());
    // Wine 8 reports success for CreateSymbolicLinkW but makes nothing.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "no folder link was made here";
    EXPECT_EQ(lua.Call("Lua_DelFileRecursive(" + orltest::LuaLiteral(tree) + ")"), "");
    EXPECT_EQ(orltest::ReadFileBytes(outside + L"\\precious.txt"), "keep");
    EXPECT_FALSE(Exists(tree));
}

}  // namespace
