// The installer started normally, installed by a person: real clicks and key strokes on
// its window under Wine and the virtual display, what the window shows read from the
// screen, and what the installation leaves on the machine compared with a silent
// installation of the same installer.
#include <cstdio>
#include <windows.h>

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <set>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "tests/e2e/ProductState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DebugOutputCapture.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/JournalFile.h"
#include "tests/support/LoopbackCollector.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "tests/windowed/InstallationSnapshot.h"
#include "tests/windowed/InstallerWindow.h"
#include "tests/windowed/ListenerThread.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using namespace orltest;
using namespace windowed;

namespace {

const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelmoClean";
const wchar_t kBadFolderText[] = L"安装路径非法，请重新修改！";

using StatCall = JournalFile::StatCall;

// The index of the first call that starts with head, or -1.
int findCall(const std::vector<StatCall>& calls, const std::string& head) {
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].call.rfind(head, 0) == 0) return static_cast<int>(i);
    return -1;
}

// Edits the skin resource (type "ZIP", id 249) of an installer image in place: with
// remove its type is renamed "ZIX", so the resource is no longer found; otherwise its size
// becomes 0. (Wine's UpdateResource leaves such an image unchanged, so the directory is
// patched directly.)
bool PatchSkinResource(std::string& image, bool remove) {
    auto at = [&](size_t offset, size_t size) -> char* {
        return offset + size <= image.size() ? &image[offset] : nullptr;
    };
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
    if (!dos) return false;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS32)));
    if (!nt) return false;
    const DWORD rva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
    auto* sections = reinterpret_cast<IMAGE_SECTION_HEADER*>(
        at(dos->e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader,
           nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER)));
    if (!sections) return false;
    size_t base = 0;
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i)
        if (rva >= sections[i].VirtualAddress && rva < sections[i].VirtualAddress + sections[i].SizeOfRawData)
            base = rva - sections[i].VirtualAddress + sections[i].PointerToRawData;
    if (!base) return false;
    // The entry of a directory level matching a name (null: the id), or null.
    auto entry = [&](size_t directory, const wchar_t* name, WORD id) -> IMAGE_RESOURCE_DIRECTORY_ENTRY* {
        auto* dir = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY*>(at(base + directory, sizeof(IMAGE_RESOURCE_DIRECTORY)));
        if (!dir) return nullptr;
        const int count = dir->NumberOfNamedEntries + dir->NumberOfIdEntries;
        auto* entries = reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(
            at(base + directory + sizeof(IMAGE_RESOURCE_DIRECTORY), count * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY)));
        for (int i = 0; entries && i < count; ++i) {
            if (!name && !entries[i].NameIsString && (id == 0 || entries[i].Id == id)) return &entries[i];
            if (!name || !entries[i].NameIsString) continue;
            auto* text = reinterpret_cast<IMAGE_RESOURCE_DIR_STRING_U*>(at(base + entries[i].NameOffset, 4));
            if (text && text->Length == wcslen(name) && at(base + entries[i].NameOffset + 2, text->Length * 2) &&
                !memcmp(text->NameString, name, text->Length * 2))
                return &entries[i];
        }
        return nullptr;
    };
    IMAGE_RESOURCE_DIRECTORY_ENTRY* type = entry(0, L"ZIP", 0);
    IMAGE_RESOURCE_DIRECTORY_ENTRY* id = type ? entry(type->OffsetToDirectory, nullptr, 249) : nullptr;
    IMAGE_RESOURCE_DIRECTORY_ENTRY* language = id ? entry(id->OffsetToDirectory, nullptr, 0) : nullptr;
    auto* data = language ? reinterpret_cast<IMAGE_RESOURCE_DATA_ENTRY*>(at(base + language->OffsetToData,
                                                                                sizeof(IMAGE_RESOURCE_DATA_ENTRY)))
                          : nullptr;
    if (!data) return false;
    if (remove)
        reinterpret_cast<IMAGE_RESOURCE_DIR_STRING_U*>(at(base + type->NameOffset, 8))->NameString[2] = L'X';
    else
        data->Size = 0;
    return true;
}

// A drive letter that names no drive of this machine.
std::wstring missingDrive() {
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter)
        if (!(drives & (1u << (letter - L'A')))) return std::wstring(1, letter) + L":";
    return L"B:";
}

// The visible top-level windows of explorer.exe processes.
std::set<HWND> ExplorerWindows() {
    std::set<DWORD> explorers;
    orl::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (_wcsicmp(entry.szExeFile, L"explorer.exe") == 0) explorers.insert(entry.th32ProcessID);
    std::set<HWND> windows;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (IsWindowVisible(w) && explorers.count(pid)) windows.insert(w);
    }
    return windows;
}

class WindowedInstall : public testing::Test {
protected:
    void SetUp() override {
        explorerBefore_ = ExplorerWindows();
        e2e::ResetProduct(folder_);
        // The installer in a folder of its own, beside the statistics library its window's
        // statistics module loads from there.
        CreateDirectoryW(setupDir_.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(BinPath(L"orl_windowed_installer.exe").c_str(), setup_.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(BinPath(L"payload\\kqstat.dll").c_str(), (setupDir_ + L"\\kqstat.dll").c_str(), FALSE));
    }
    void TearDown() override {
        // The window starts the product through explorer.exe; for a program that is not
        // there, Wine's explorer opens a browser window instead, which would stay.
        for (HWND w : ExplorerWindows())
            if (!explorerBefore_.count(w)) PostMessageW(w, WM_CLOSE, 0, 0);
        e2e::ResetProduct(folder_);
    }

    std::wstring WindowedLine(const ListenerThread& listener) const {
        return Quoted(setup_) + L" /path:" + folder_ + L" " + listener.SwitchText();
    }
    std::vector<std::string> ProductStarts() const { return JournalFile(mainJournal_).Lines(); }
    std::vector<std::string> Marks() const { return JournalFile(mark_).Lines(); }

    std::set<HWND> explorerBefore_;
    TempFolder work_;
    std::wstring folder_ = work_ / L"PelmoClean";
    std::wstring setupDir_ = work_ / L"setup";
    std::wstring setup_ = setupDir_ + L"\\setup.exe";
    std::wstring journal_ = work_ / L"kqstat.journal";
    std::wstring mainJournal_ = work_ / L"main.journal";
    std::wstring mark_ = work_ / L"stages.mark";
    std::wstring collector_ = L"http://127.0.0.1:" + std::to_wstring(LoopbackCollector::UnusedPort());
    ScopedEnv journalEnv_{L"KQSTAT_JOURNAL", journal_.c_str()};
    ScopedEnv threadEnv_{L"KQSTAT_JOURNAL_THREAD", L"1"};
    ScopedEnv collectorEnv_{L"KQSTAT_COLLECTOR", collector_.c_str()};
    ScopedEnv mainJournalEnv_{L"PELMOCLEAN_JOURNAL", mainJournal_.c_str()};
    ScopedEnv markEnv_{L"ORL_TEST_MARK", mark_.c_str()};
};

// The whole road: first page (licence, refused folders, a folder with a trailing
// backslash), the progress page held by the worker, the listener's message, the
// completion page and the start button; the result equals a silent installation.
TEST_F(WindowedInstall, PersonInstallsThroughTheThreePagesLikeTheSilentRun) {
    // The reference: the same installer, silent, into the same folder.
    {
        ChildProcess silent;
        ASSERT_TRUE(silent.Start(Quoted(setup_) + L" /InstallSlience true /path:" + folder_));
        DialogAnswerer answerer(silent.Id());
        ASSERT_TRUE(silent.Wait(180000));
        ASSERT_EQ(silent.ExitCode(), 0u);
        ASSERT_TRUE(answerer.Seen().empty());
    }
    const InstallationSnapshot silentResult = TakeSnapshot(folder_);
    ASSERT_TRUE(silentResult.count("reg HKLM\\" + orl::WideToUtf8(kUninstallKey) + "\\InstallLocation"));
    e2e::ResetProduct(folder_);
    DeleteFileW(journal_.c_str());
    DeleteFileW(mark_.c_str());  // the silent run has its AfterComplete too

    const std::wstring gate = work_ / L"gate";
    ScopedEnv gateEnv(L"ORL_TEST_GATE", gate.c_str());
    InstallerWindow window;
    WindowView atMessage;
    ListenerThread listener([&] { atMessage = window.View(); });
    ASSERT_TRUE(window.Start(WindowedLine(listener))) << "no installer window";
    DialogAnswerer answerer(window.Process().Id());

    wchar_t title[128] = {};
    GetWindowTextW(window.Window(), title, 128);
    EXPECT_EQ(std::wstring(title), L"TovliC盘清理安装");

    // The licence option gates the install button; a disabled button does nothing.
    ASSERT_TRUE(window.WaitForInstallEnabled(true));
    window.Click(layout::kCheckLicence);
    ASSERT_TRUE(window.WaitForInstallEnabled(false)) << "install button still enabled without the licence";
    window.Click(layout::kBtnInstall);
    Sleep(800);
    EXPECT_EQ(window.View().page, Page::kFirst);
    EXPECT_FALSE(e2e::Exists(folder_));
    EXPECT_TRUE(answerer.Seen().empty());
    window.Click(layout::kCheckLicence);
    ASSERT_TRUE(window.WaitForInstallEnabled(true)) << "install button stays disabled with the licence";

    // Folders the install button refuses: each message read and answered, the page stays.
    const std::wstring refused[] = {L"PelmoClean\\relative", L"\\\\server\\share\\PelmoClean",
                                    missingDrive() + L"\\PelmoClean"};
    for (const std::wstring& text : refused) {
        SCOPED_TRACE(orl::WideToUtf8(text));
        const size_t before = answerer.Seen().size();
        ASSERT_TRUE(window.ReplaceFolderText(text)) << "the folder box took no focus";
        window.Click(layout::kBtnInstall);
        ASSERT_TRUE(answerer.WaitForCount(before + 1)) << "no message for a refused folder";
        const SeenDialog seen = answerer.Seen().back();
        EXPECT_EQ(seen.text, kBadFolderText);
        EXPECT_EQ(seen.caption, L"错误");
        EXPECT_TRUE(window.WaitForPage(Page::kFirst, 5000));
    }
    EXPECT_FALSE(e2e::Exists(L"PelmoClean"));  // the relative folder was never created

    // A folder typed with a trailing backslash installs into the folder without it.
    ASSERT_TRUE(window.ReplaceFolderText(folder_ + L"\\")) << "the folder box took no focus";
    const size_t dialogsBefore = answerer.Seen().size();
    window.Click(layout::kBtnInstall);
    // Under Wine the first click after the message boxes sometimes reaches the button only
    // as a press (it stays drawn pushed); a person clicks again. Say so in the output.
    if (!window.WaitForPage(Page::kProgress, 8000) && answerer.Seen().size() == dialogsBefore) {
        std::printf("install click was not taken; clicking again\n");
        window.Click(layout::kBtnInstall);
    }
    if (!window.WaitForPage(Page::kProgress, 30000)) {
        window.View().capture.SaveBmp(uitest::TestOutputDir() + L"\\windowed-no-progress.bmp");
        for (const SeenDialog& d : answerer.Seen()) ADD_FAILURE() << "dialog: " << orl::WideToUtf8(d.text);
        FAIL() << "no progress page after the install button; " << PageName(window.View().page);
    }

    // The bar climbs in steps of 2 and holds at 98 while the worker is inside a stage.
    std::vector<int> values;
    const DWORD climbStart = GetTickCount();
    while ((values.empty() || values.back() < 98) && GetTickCount() - climbStart < 60000) {
        const WindowView view = window.View();
        if (view.page == Page::kProgress && (values.empty() || values.back() != view.progress))
            values.push_back(view.progress);
        Sleep(40);
    }
    ASSERT_FALSE(values.empty());
    std::string seen;
    for (int v : values) seen += std::to_string(v) + " ";
    EXPECT_EQ(values.back(), 98) << "the bar did not reach 98; values seen: " << seen;
    EXPECT_GE(values.size(), 10u) << "the bar jumped instead of climbing";
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    for (int v : values) EXPECT_EQ(v % 2, 0) << v;

    // Closing is refused while installing: Alt+F4, the system menu's close, and a click
    // where the (now hidden) close button was.
    window.Key(VK_F4, {VK_MENU});
    PostMessageW(window.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    window.Click(layout::kBtnClose);
    for (int i = 0; i < 10; ++i) {  // five ticks of the progress timer
        Sleep(150);
        const WindowView view = window.View();
        ASSERT_EQ(view.page, Page::kProgress) << "the window left the progress page while installing";
        EXPECT_EQ(view.progress, 98);
    }
    EXPECT_TRUE(window.Process().Running());
    EXPECT_EQ(listener.Count(), 0);

    // The worker ends: the bar reaches its end, the listener hears of it, the last page shows.
    ASSERT_TRUE(WriteFileBytes(gate, "open"));
    ASSERT_TRUE(listener.WaitFor(1, 120000)) << "no message 3014";
    EXPECT_EQ(atMessage.page, Page::kProgress) << "message 3014 came after the page changed";
    EXPECT_EQ(atMessage.progress, 100) << "message 3014 came before the bar was full";
    ASSERT_TRUE(window.WaitForPage(Page::kCompletion, 10000)) << PageName(window.View().page);
    EXPECT_TRUE(ProductStarts().empty());
    EXPECT_TRUE(Marks().empty());

    // The start button starts the product, runs AfterComplete and closes the window.
    window.Click(layout::kBtnStart);
    ASSERT_TRUE(window.WaitForExit(30000)) << "the window did not close after the start button";
    EXPECT_EQ(window.Process().ExitCode(), 0u);
    EXPECT_EQ(listener.Count(), 1);
    const std::vector<std::string> starts = ProductStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].substr(starts[0].find(" args=")), " args=");
    EXPECT_EQ(Marks(), std::vector<std::string>{"AfterComplete path=" + orl::WideToUtf8(folder_)});

    // Only the three folder messages were shown.
    EXPECT_EQ(answerer.Seen().size(), std::size(refused));

    // The options' statistics: 25104, then 25106, on the statistics module's own thread
    // (neither the window's thread nor the install worker that runs the script's reports).
    const std::vector<StatCall> calls = JournalFile(journal_).StatCalls();
    const int desktop = findCall(calls, "stat_mutilaction([25104],1,0)");
    const int autostart = findCall(calls, "stat_mutilaction([25106],1,0)");
    const int scriptReport = findCall(calls, "stat_install(");
    ASSERT_GE(desktop, 0) << ReadFileBytes(journal_);
    ASSERT_GT(autostart, desktop) << ReadFileBytes(journal_);
    ASSERT_GT(scriptReport, autostart) << ReadFileBytes(journal_);
    EXPECT_EQ(calls[desktop].thread, calls[autostart].thread);
    EXPECT_NE(calls[desktop].thread, window.Process().MainThreadId());
    EXPECT_NE(calls[desktop].thread, calls[scriptReport].thread);
    EXPECT_NE(calls[scriptReport].thread, window.Process().MainThreadId());

    // What the window installed is what the silent run installed.
    EXPECT_EQ(TakeSnapshot(folder_), silentResult);
}

// Without the completion page the window starts the product and closes by itself, after
// telling the listener; the folder box showed the configured folder, which is used.
TEST_F(WindowedInstall, WithoutCompletionPageTheProductStartsAndTheWindowCloses) {
    ScopedEnv noPage(L"ORL_TEST_COMPLETE_PAGE", L"off");
    InstallerWindow window;
    std::vector<std::string> startsAtMessage{"(no message)"};
    ListenerThread listener([&] { startsAtMessage = ProductStarts(); });
    ASSERT_TRUE(window.Start(WindowedLine(listener))) << "no installer window";
    DialogAnswerer answerer(window.Process().Id());

    window.Click(layout::kBtnInstall);
    std::vector<Page> pages;
    const DWORD start = GetTickCount();
    while (window.Process().Running() && GetTickCount() - start < 180000) {
        const Page page = window.View().page;
        if (page != Page::kNone && (pages.empty() || pages.back() != page)) pages.push_back(page);
        Sleep(50);
    }
    ASSERT_TRUE(window.WaitForExit(1000)) << "the window stayed open";
    EXPECT_EQ(window.Process().ExitCode(), 0u);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), Page::kCompletion), 0) << "the completion page showed";
    EXPECT_NE(std::count(pages.begin(), pages.end(), Page::kProgress), 0);

    EXPECT_EQ(listener.Count(), 1);
    EXPECT_TRUE(startsAtMessage.empty()) << "the product started before message 3014";
    EXPECT_EQ(ProductStarts().size(), 1u);
    EXPECT_EQ(Marks(), std::vector<std::string>{"AfterComplete path=" + orl::WideToUtf8(folder_)});
    auto location = e2e::ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallLocation");
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->Text(), folder_);
    EXPECT_TRUE(e2e::Exists(folder_ + L"\\RODOzizoreDezi.exe"));
    EXPECT_TRUE(answerer.Seen().empty());
}

// Whether top-level window a comes before b in the Z order.
bool IsAbove(HWND a, HWND b) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == a) return true;
        if (w == b) return false;
    }
    return false;
}

// A solid window to put in front of the installer's.
class CoverWindow {
public:
    explicit CoverWindow(const RECT& screenRect) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
        wc.lpszClassName = L"OrlTestCover";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"cover", WS_POPUP | WS_VISIBLE, screenRect.left,
                                  screenRect.top, screenRect.right - screenRect.left,
                                  screenRect.bottom - screenRect.top, nullptr, nullptr, wc.hInstance, nullptr);
        SetForegroundWindow(window_);
        pump(300);
    }
    ~CoverWindow() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    void pump(DWORD ms) {
        const DWORD start = GetTickCount();
        do {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(10);
        } while (GetTickCount() - start < ms);
    }

private:
    HWND window_ = nullptr;
};

// The first page alone: the free-space message, a second start that brings the window
// to the front instead of opening another, and the close button, which closes without
// installing anything.
TEST_F(WindowedInstall, FirstPageFreeSpaceSecondStartAndCloseButton) {
    ScopedEnv need(L"ORL_TEST_NEED_BYTES", L"1099511627776000");  // 1000 TiB
    InstallerWindow window;
    ListenerThread listener;
    ASSERT_TRUE(window.Start(WindowedLine(listener))) << "no installer window";
    DialogAnswerer answerer(window.Process().Id());

    window.Click(layout::kBtnInstall);
    ASSERT_TRUE(answerer.WaitForCount(1)) << "no free-space message";
    EXPECT_EQ(answerer.Seen()[0].text, L"磁盘剩余可用空间不足,安装程序需要1048576000.00MB的空间来完成安装！");
    EXPECT_EQ(answerer.Seen()[0].caption, L"提示");
    EXPECT_TRUE(window.WaitForPage(Page::kFirst, 5000));
    EXPECT_TRUE(e2e::Exists(folder_));  // the folder check created it
    EXPECT_FALSE(e2e::KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));

    // Covered by another window, the installer comes back to the front when started again.
    RECT rc{};
    GetWindowRect(window.Window(), &rc);
    {
        CoverWindow cover(rc);
        ASSERT_EQ(window.View().page, Page::kUnknown) << "the cover window does not hide the installer";
        ASSERT_TRUE(IsAbove(cover.Handle(), window.Window()));
        ChildProcess second;
        ASSERT_TRUE(second.Start(Quoted(setup_) + L" /path:" + folder_));
        ASSERT_TRUE(second.Wait(60000));
        EXPECT_EQ(second.ExitCode(), static_cast<DWORD>(ERROR_INSTALL_ALREADY_RUNNING));  // 1618
        EXPECT_EQ(FindProcessWindow(second.Id(), InstallerWindow::kClassName), nullptr);
        // The window manager's order and the foreground: under Wine without a window
        // manager the X stacking does not follow, so the screen keeps showing the cover.
        const DWORD start = GetTickCount();
        while (!IsAbove(window.Window(), cover.Handle()) && GetTickCount() - start < 5000) Sleep(50);
        EXPECT_TRUE(IsAbove(window.Window(), cover.Handle())) << "the first window stayed behind";
        EXPECT_EQ(GetForegroundWindow(), window.Window());
    }

    // The close button on the first page: AfterComplete runs, the (not installed) product
    // cannot start, the window closes, nothing is installed.
    window.Click(layout::kBtnClose);
    ASSERT_TRUE(window.WaitForExit(30000)) << "the close button did not close the window";
    EXPECT_EQ(window.Process().ExitCode(), static_cast<DWORD>(ERROR_INSTALL_USEREXIT));  // 1602
    EXPECT_EQ(Marks(), std::vector<std::string>{"AfterComplete path=" + orl::WideToUtf8(folder_)});
    EXPECT_TRUE(ProductStarts().empty());
    EXPECT_EQ(listener.Count(), 0);
    EXPECT_FALSE(e2e::KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(e2e::Exists(folder_ + L"\\RODOzizoreDezi.exe"));
    EXPECT_EQ(answerer.Seen().size(), 1u);
}

// An installer whose skin resource is missing or empty ends at once, without a window or a
// message, after its trace; nothing is installed.
TEST_F(WindowedInstall, SkinResourceMissingOrEmptyEndsQuietly) {
    struct Case {
        const char* name;
        bool remove;  // else: an empty resource in its place
        const char* trace;
    };
    const Case cases[] = {
        {"missing", true, "LoadResource failed. type : XML, id : LAYOUT.XML"},
        {"empty", false, "ResSize == 0"},
    };
    DebugOutputCapture debug;
    ASSERT_TRUE(debug.Listening());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring copy = setupDir_ + L"\\noskin.exe";
        ASSERT_TRUE(CopyFileW(setup_.c_str(), copy.c_str(), FALSE));
        std::string bytes = ReadFileBytes(copy);
        ASSERT_TRUE(PatchSkinResource(bytes, c.remove)) << "no ZIP resource 249 in the installer";
        ASSERT_TRUE(WriteFileBytes(copy, bytes));
        {
            HMODULE image = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
            ASSERT_NE(image, nullptr);
            HRSRC skin = FindResourceW(image, MAKEINTRESOURCEW(249), L"ZIP");
            EXPECT_EQ(skin != nullptr, !c.remove);
            if (skin) {
                EXPECT_EQ(SizeofResource(image, skin), 0u);
            }
            EXPECT_NE(FindResourceW(image, L"INSTSCRIPT.LUAC", L"LUA"), nullptr);
            FreeLibrary(image);
        }

        ChildProcess run;
        ASSERT_TRUE(run.Start(Quoted(copy) + L" /path:" + folder_));
        DialogAnswerer answerer(run.Id());
        bool windowSeen = false;
        const DWORD start = GetTickCount();
        while (run.Running() && GetTickCount() - start < 60000) {
            windowSeen = windowSeen || FindProcessWindow(run.Id(), InstallerWindow::kClassName) != nullptr;
            Sleep(20);
        }
        ASSERT_TRUE(run.Wait(1000)) << "the installer kept running";
        EXPECT_EQ(run.ExitCode(), static_cast<DWORD>(ERROR_INSTALL_FAILURE));  // 1603
        EXPECT_FALSE(windowSeen);
        EXPECT_TRUE(answerer.Seen().empty());
        EXPECT_TRUE(debug.WaitFor(c.trace, run.Id(), 5000)) << debug.Text(run.Id());
        EXPECT_FALSE(e2e::Exists(folder_));
        EXPECT_FALSE(e2e::KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        EXPECT_TRUE(Marks().empty());
        DeleteFileW(copy.c_str());
    }
}

}  // namespace
