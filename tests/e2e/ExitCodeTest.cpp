// The exit codes that unattended deployments read: each way an installation ends, run
// with the built installer (and, where only a window could reach it, the install script
// itself), checked together with what the run left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/InstallFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/LuaLiteral.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using namespace orltest;
using namespace e2e;

namespace {

struct FailedFolderCase {
    const char* what;
    std::wstring path;
};

// A folder that cannot be created (none given, on a drive that does not exist, under a
// file) fails the extraction: the box, then install failure, and nothing of the product
// registered.
TEST_F(InstallTest, FolderThatCannotBeCreatedEndsWithInstallFailure) {
    const FailedFolderCase cases[] = {
        {"empty", L""},
        {"missing drive", L"Q:\\PelmoClean"},
        {"file in the way", L"C:\\windows\\win.ini\\PelmoClean"},
    };
    // Blocking files go beside the installation folder only when it names a drive; none
    // given must not leave a folder at the current drive's root.
    const std::wstring strayRebootFolder = work_.Path().substr(0, 3) + L"del_reboot";
    for (const FailedFolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProduct(folder_);
        orltest::RemoveTree(strayRebootFolder);
        // Started in the work folder: a folder without a drive lies on the current one.
        InstallRun run;
        run.workingDir = work_.Path().c_str();
        EXPECT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + c.path, run), 1603u);
        ASSERT_EQ(dialogs_.size(), 1u);
        EXPECT_EQ(dialogs_[0].text, L"释放文件时出现错误，安装程序将终止！");
        EXPECT_EQ(dialogs_[0].caption, kProduct + L" - 安装");
        EXPECT_FALSE(ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation").has_value());
        EXPECT_TRUE(Journal().empty());
        EXPECT_FALSE(e2e::Exists(strayRebootFolder));
    }
}

// Wine reports the Windows version that the prefix configures for a program's file name.
class WindowsVersionFor {
public:
    WindowsVersionFor(const wchar_t* exeName, const wchar_t* version) {
        key_ = std::wstring(L"Software\\Wine\\AppDefaults\\") + exeName;
        orl::UniqueRegKey key;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key.get(), L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                       static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
    }
    ~WindowsVersionFor() { RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str()); }

private:
    std::wstring key_;
};

TEST_F(InstallTest, WindowsOlderThan7EndsWithNeedsNewerWindows) {
    WindowsVersionFor xp(L"PelmoClean_old.exe", L"winxp");
    EXPECT_EQ(Install(L"PelmoClean_old.exe", L"/s /path:" + folder_), 1150u);
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].text, kProduct + L" 目前只支持WIN7和更新的Windows操作系统！");
    EXPECT_FALSE(Exists(folder_));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(InstallTest, ProductOfAnotherChannelWithCoverDisabledEndsWithAnotherInstallationExists) {
    ASSERT_EQ(Install(L"PelmoClean_13007_1.0.12.48.exe", L"/s /path:" + folder_), 0u);
    DeleteFileW(journal_.c_str());
    // The configuration's channel (13000) is not the stored one: this installer steps aside.
    EXPECT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_, BinPath(L"orl_nocover_installer.exe")), 1638u);
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_TRUE(Journal().empty());
    auto unionId = ReadValue(HKEY_CURRENT_USER, kProductKey, L"UnionId");
    ASSERT_TRUE(unionId.has_value());
    EXPECT_EQ(unionId->Dword(), 13007u);
    // On a machine without the product the same installer installs.
    ResetProduct(folder_);
    EXPECT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_, BinPath(L"orl_nocover_installer.exe")), 0u);
    EXPECT_FALSE(Journal().empty());
}

// A hidden top-level window of the product's class, as its running main program has.
class ProductWindow {
public:
    ProductWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelmoCleanWnd";
        RegisterClassW(&wc);
        window_ = CreateWindowW(L"PelmoCleanWnd", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~ProductWindow() { DestroyWindow(window_); }
    bool Exists() const { return window_ != nullptr; }

private:
    HWND window_;
};

struct PromptCase {
    int answer;
    DWORD exitCode;
    bool folderCreated;
};

// The running-program prompt belongs to windowed runs; the install script's own stage
// runs here in the script host, as the window runs it on the install button.
TEST(RunningProgramPrompt, AnythingButOkEndsWithCancelledByTheUser) {
    ProductWindow product;
    ASSERT_TRUE(product.Exists());
    const PromptCase cases[] = {{IDCANCEL, 1602, false}, {IDOK, 0, true}};
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.answer);
        TempFolder temp;
        const std::wstring folder = temp / L"PelmoClean";
        const std::string source = "dofile(" + LuaLiteral(ORL_CONFIG_SCRIPT_WIN) + ")\n" +
                                   "dofile(" + LuaLiteral(ORL_INSTALL_SCRIPT_WIN) + ")\n" +
                                   "global_ss_install = false\n"
                                   "InstallPath = " + LuaLiteral(folder) + "\n"
                                   "ORLSE_BeforeInstall()\n";
        const std::wstring script = temp / L"prompt.lua";
        ASSERT_TRUE(WriteFileBytes(script, source));
        ChildProcess host;
        ASSERT_TRUE(host.Start(ScriptRunner::HostCommandLine(script)));
        DialogAnswerer answerer(host.Id(), {c.answer});
        ASSERT_TRUE(host.Wait(60000));
        EXPECT_EQ(host.ExitCode(), c.exitCode);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, L"检测到 " + kProduct + L" 正在运行\r\n选择[确定]强制关闭，[取消]取消安装");
        EXPECT_EQ(Exists(folder), c.folderCreated);
    }
}

}  // namespace
