// Lua_DeleteFile of a file another process holds open: the Abort/Retry/Ignore question,
// answered by the test, in a script host process of its own (Abort ends it).
#include <windows.h>

#include <shlwapi.h>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using orltest::ChildProcess;
using orltest::TempFolder;

namespace {

const wchar_t kCaption[] = L"提示";

std::wstring Prompt(const std::wstring& path) {
    return L"无法删除\"" + path + L"\"，可能是被占用，请关闭占用程序后点击重试或者点击忽略在卸载完成之后手动删除！";
}

class DeleteFilePrompt : public testing::Test {
protected:
    void SetUp() override {
        target = dir / L"busy.dll";
        result = dir / L"result.txt";
        ASSERT_TRUE(orltest::WriteFileBytes(target, "x"));
        lock.reset(CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
    }

    // Deletes the target in a script host; the script writes the result and exits with 7.
    bool Start(ChildProcess& child) {
        const std::wstring script = dir / L"delete.lua";
        const std::string source = "local r = Lua_DeleteFile(" + orltest::LuaLiteral(target) + ")\n" +
                                   "local f = io.open(" + orltest::LuaLiteral(result) + ", 'w') f:write(tostring(r)) f:close()\n" +
                                   "os.exit(7)\n";
        return orltest::WriteFileBytes(script, source) &&
               child.Start(orltest::ScriptRunner::HostCommandLine(script));
    }

    TempFolder dir;
    std::wstring target, result;
    orl::UniqueHandle lock;
};

TEST_F(DeleteFilePrompt, RetryAsksAgainAndIgnoreGivesTrue) {
    ChildProcess child;
    ASSERT_TRUE(Start(child));
    orltest::DialogAnswerer answerer(child.Id(), {IDRETRY, IDIGNORE});
    ASSERT_TRUE(child.Wait(60000));
    EXPECT_EQ(child.ExitCode(), 7u);
    EXPECT_EQ(orltest::ReadFileBytes(result), "true");
    EXPECT_TRUE(PathFileExistsW(target.c_str()));
    const auto seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& box : seen) {
        EXPECT_EQ(box.caption, kCaption);
        EXPECT_EQ(box.text, Prompt(target));
    }
}

TEST_F(DeleteFilePrompt, AbortEndsTheProcessWithExitCodeZero) {
    ChildProcess child;
    ASSERT_TRUE(Start(child));
    orltest::DialogAnswerer answerer(child.Id(), {IDABORT});
    ASSERT_TRUE(child.Wait(60000));
    EXPECT_EQ(child.ExitCode(), 0u);
    EXPECT_FALSE(PathFileExistsW(result.c_str()));  // the script did not go on
    EXPECT_EQ(answerer.Seen().size(), 1u);
}

// Retry after the file was let go deletes it: the question is asked once.
TEST_F(DeleteFilePrompt, RetryAfterTheFileWasReleasedDeletesIt) {
    ChildProcess child;
    ASSERT_TRUE(Start(child));
    const HWND box = orltest::WaitForProcessWindow(child, L"#32770", 30000);
    ASSERT_TRUE(box) << "no question was asked";
    Sleep(100);
    for (int button : {IDABORT, IDRETRY, IDIGNORE}) EXPECT_TRUE(GetDlgItem(box, button)) << button;
    lock.reset();
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDRETRY, BN_CLICKED), 0);
    // Only a box that comes after this one counts as unexpected.
    for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(50);
    orltest::DialogAnswerer unexpected(child.Id());
    ASSERT_TRUE(child.Wait(60000));
    EXPECT_EQ(child.ExitCode(), 7u);
    EXPECT_EQ(orltest::ReadFileBytes(result), "true");
    EXPECT_FALSE(PathFileExistsW(target.c_str()));
    EXPECT_TRUE(unexpected.Seen().empty());
}

}  // namespace
