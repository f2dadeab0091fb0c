// The folder button as a person uses it: the system's folder dialog opens at the folder
// of the box, a folder is picked in it, and the box then holds that folder made the
// product's folder, which the install button checks and therefore creates. The disk-space
// need is raised beyond any drive so that the installation itself never starts.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "tests/windowed/InstallerWindow.h"
#include "utility/common/StringConv.h"

using namespace orltest;
using namespace windowed;

namespace {

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CALLBACK matchEdit(HWND child, LPARAM param) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (wcscmp(cls, L"Edit") != 0 || !IsWindowVisible(child)) return TRUE;
    *reinterpret_cast<HWND*>(param) = child;
    return FALSE;
}

// The dialog's file-name box: its first visible edit control.
HWND findNameEdit(HWND dialog) {
    HWND found = nullptr;
    EnumChildWindows(dialog, matchEdit, reinterpret_cast<LPARAM>(&found));
    return found;
}

template <typename Fn>
bool waitUntil(Fn done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

}  // namespace

TEST(FolderPicker, PickedFolderBecomesTheProductFolderTheInstallButtonChecks) {
    TempFolder work;
    const std::wstring setupDir = work / L"setup";
    CreateDirectoryW(setupDir.c_str(), nullptr);
    const std::wstring setup = setupDir + L"\\setup.exe";
    ASSERT_TRUE(CopyFileW(BinPath(L"orl_windowed_installer.exe").c_str(), setup.c_str(), FALSE));
    ScopedEnv need(L"ORL_TEST_NEED_BYTES", L"1099511627776000");  // 1000 TiB: never installs

    struct Case {
        const wchar_t* existing;   // folders made before the pick
        const wchar_t* picked;     // what is picked in the dialog
        const wchar_t* created;    // the product folder the install button created
        const wchar_t* notThere;   // a folder that must not appear
    };
    const Case cases[] = {
        {L"A1", L"A1", L"A1\\PelmoClean", nullptr},
        {L"A2\\PelmoClean", L"A2\\PelmoClean", L"A2\\PelmoClean", L"A2\\PelmoClean\\PelmoClean"},
        // The product folder's name is compared in its own letter case.
        {L"A3\\pelmoclean", L"A3\\pelmoclean", L"A3\\pelmoclean\\PelmoClean", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(c.picked));
        ASSERT_EQ(SHCreateDirectory(nullptr, (work / c.existing).c_str()), ERROR_SUCCESS);

        InstallerWindow window;
        ASSERT_TRUE(window.Start(Quoted(setup) + L" /path:" + (work / L"start"))) << "no installer window";
        window.Click(layout::kBtnSelectPath);
        HWND dialog = nullptr;
        // The system's dialog: the process's only window of the dialog class.
        ASSERT_TRUE(waitUntil([&] { return (dialog = FindProcessWindow(window.Process().Id(), L"#32770")) != nullptr; },
                              20000))
            << "no folder dialog";
        HWND name = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (name = findNameEdit(dialog)) != nullptr; }, 5000));
        // The folder typed into the dialog's name box and confirmed with Return.
        const std::wstring picked = work / c.picked;
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picked.c_str()));
        PostMessageW(name, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(name, WM_KEYUP, VK_RETURN, 0xC0000001);
        ASSERT_TRUE(waitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 20000))
            << "the folder dialog stayed open";
        // Picking checks and creates nothing.
        if (wcscmp(c.created, c.existing) != 0) EXPECT_FALSE(isFolder(work / c.created));

        // The install button checks the box's folder (creating it), then finds too little space.
        DialogAnswerer answerer(window.Process().Id());
        window.Activate();
        window.Click(layout::kBtnInstall);
        ASSERT_TRUE(answerer.WaitForCount(1)) << "no free-space message";
        EXPECT_EQ(answerer.Seen()[0].caption, L"提示");
        EXPECT_EQ(answerer.Seen()[0].text.rfind(L"磁盘剩余可用空间不足", 0), 0u) << orl::WideToUtf8(answerer.Seen()[0].text);
        EXPECT_TRUE(isFolder(work / c.created));
        if (c.notThere) EXPECT_FALSE(isFolder(work / c.notThere));
        EXPECT_FALSE(isFolder(work / L"start"));

        PostMessageW(window.Window(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(window.WaitForExit(30000));
    }
}
