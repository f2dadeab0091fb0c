// Installers run from download folders, beside whatever else was downloaded. Libraries
// named after every library the installer process loads (but the few it must import
// before it can run any code), and explorer.exe, cmd.exe and regsvr32.exe, all leaving a
// marker when they run, lie beside the installer and in its current folder: a silent
// installation that starts the product must take none of them and still install fully.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "tests/e2e/InstallFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ListenerWindow.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using namespace orltest;
using namespace e2e;

namespace {

std::wstring lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), towlower);
    return text;
}

// The libraries every process has before the installer's first instruction; the build
// keeps the installer's eager imports to exactly these.
std::set<std::wstring> eagerLibraries() {
    std::set<std::wstring> names;
    std::istringstream lines(ReadFileBytes(ORL_KNOWN_SYSTEM_DLLS_WIN));
    std::string line, word;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        while (words >> word) names.insert(lower(orl::Utf8ToWide(word)));
    }
    return names;
}

// File names of the modules loaded in a process now.
std::set<std::wstring> loadedModules(DWORD pid) {
    std::set<std::wstring> names;
    orl::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid));
    if (!snapshot) return names;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL ok = Module32FirstW(snapshot.get(), &entry); ok; ok = Module32NextW(snapshot.get(), &entry))
        names.insert(lower(entry.szModule));
    return names;
}

// The libraries of a run that a planted copy could stand in for: all it loaded but the
// installer and the eager ones; listed on the output and as a test property.
std::vector<std::wstring> toPlant(const std::set<std::wstring>& loaded, const std::wstring& installer,
                                  const char* property) {
    const std::set<std::wstring> eager = eagerLibraries();
    std::vector<std::wstring> planted;
    std::wstring list;
    for (const std::wstring& name : loaded) {
        if (name == lower(installer) || eager.count(name)) continue;
        planted.push_back(name);
        list += name + L" ";
    }
    std::cout << property << ": " << orl::WideToUtf8(list) << std::endl;
    testing::Test::RecordProperty(property, orl::WideToUtf8(list));
    return planted;
}

std::vector<std::wstring> markers(const std::wstring& folder) {
    std::vector<std::wstring> found;
    for (const std::wstring& name : FolderEntries(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, L".ran") == 0) found.push_back(name);
    return found;
}

TEST_F(InstallTest, NothingBesideTheInstallerOrInTheCurrentFolderIsLoadedOrStarted) {
    // "@st": silent, and the product is started at the end, through the shell.
    const std::wstring installer = L"PelmoClean_13007_x@st.exe";
    const std::wstring download = work_ / L"Downloads";
    const std::wstring current = work_ / L"current";
    ASSERT_TRUE(CreateDirectoryW(download.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(current.c_str(), nullptr));

    // What to plant: the modules the installer process has loaded when it tells its
    // listener that it is done (it waits in SendMessage meanwhile), so every name the
    // loader looks up is covered.
    std::set<std::wstring> loaded;
    ListenerWindow listener([&] { loaded = loadedModules(LastInstallerId()); });
    const std::wstring args = L"/InstallListenWnd " + std::to_wstring(listener.Number()) + L" /path:" + folder_;
    ASSERT_EQ(Install(installer, args, InstallRun{download, current.c_str(), {}}), 0u);
    ASSERT_EQ(listener.Received(), 1);
    ASSERT_TRUE(loaded.count(lower(installer))) << "the module list must hold the installer itself";
    const std::vector<std::wstring> planted = toPlant(loaded, installer, "planted_libraries");
    ASSERT_FALSE(planted.empty());

    // The plants, beside the installer and in its current folder: the two places a
    // download or a shortcut lets a stranger put files.
    const std::wstring library = BinPath(L"orl_plant_marker_dll.dll");
    const std::wstring program = BinPath(L"orl_plant_marker_exe.exe");
    for (const std::wstring& folder : {download, current}) {
        for (const std::wstring& name : planted)
            ASSERT_TRUE(CopyFileW(library.c_str(), (folder + L"\\" + name).c_str(), FALSE)) << orl::WideToUtf8(name);
        for (const wchar_t* name : {L"explorer.exe", L"cmd.exe", L"regsvr32.exe"})
            ASSERT_TRUE(CopyFileW(program.c_str(), (folder + L"\\" + name).c_str(), FALSE));
    }
    // The plants do leave their marker when they are run.
    const std::wstring probe = current + L"\\probe.dll";
    ASSERT_TRUE(CopyFileW(library.c_str(), probe.c_str(), FALSE));
    EXPECT_TRUE(orl::UniqueModule(LoadLibraryW(probe.c_str())));
    EXPECT_TRUE(Exists(probe + L".ran"));
    DeleteFileW((probe + L".ran").c_str());
    DeleteFileW(probe.c_str());

    // The same installation again, on a machine without the product, now among the plants.
    ResetProduct(folder_);
    DeleteFileW(journal_.c_str());
    ASSERT_EQ(Install(installer, args, InstallRun{download, current.c_str(), {}}), 0u);
    EXPECT_TRUE(dialogs_.empty());
    for (const std::wstring& folder : {download, current}) {
        std::wstring ran;
        for (const std::wstring& name : markers(folder)) ran += name + L" ";
        EXPECT_TRUE(ran.empty()) << "planted code ran: " << orl::WideToUtf8(ran);
    }
    ExpectCompleteInstallation(folder_, Journal());
}

// The windowed start (skin, DPI awareness, rich edit, statistics module, network library,
// the folder dialog's shell) takes nothing from the download or current folder either.
TEST_F(InstallTest, WindowedStartLoadsNothingBesideTheInstaller) {
    const std::wstring installer = L"PelmoClean_13007_setup.exe";  // no silent mark: windowed
    const std::wstring download = work_ / L"Downloads";
    const std::wstring current = work_ / L"current";
    ASSERT_TRUE(CreateDirectoryW(download.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(current.c_str(), nullptr));
    const std::wstring copy = download + L"\\" + installer;
    ASSERT_TRUE(CopyFileW(BinPath(L"orlinstaller.exe").c_str(), copy.c_str(), FALSE));

    // Starts the installer, takes the modules it has once its window shows, closes the
    // window on its first page (cancelled, nothing installed).
    auto runWindowed = [&](std::set<std::wstring>& modules) {
        ChildProcess child;
        ASSERT_TRUE(child.Start(Quoted(copy) + L" /path:" + folder_, current.c_str()));
        const HWND window = WaitForProcessWindow(child, L"CDlgInstall", 60000);
        ASSERT_NE(window, nullptr) << "no installer window";
        Sleep(1000);  // the first paint and the statistics module's start are done by now
        modules = loadedModules(child.Id());
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(child.Wait(30000));
        EXPECT_EQ(child.ExitCode(), 1602u);
    };
    std::set<std::wstring> loaded;
    runWindowed(loaded);
    ASSERT_TRUE(loaded.count(lower(installer)));
    const std::vector<std::wstring> planted = toPlant(loaded, installer, "planted_libraries_windowed");
    ASSERT_FALSE(planted.empty());
    for (const wchar_t* expected : {L"msftedit.dll", L"gdiplus.dll", L"shcore.dll"})
        EXPECT_TRUE(loaded.count(expected)) << orl::WideToUtf8(expected) << " was not loaded";

    const std::wstring library = BinPath(L"orl_plant_marker_dll.dll");
    for (const std::wstring& folder : {download, current})
        for (const std::wstring& name : planted)
            ASSERT_TRUE(CopyFileW(library.c_str(), (folder + L"\\" + name).c_str(), FALSE)) << orl::WideToUtf8(name);

    std::set<std::wstring> again;
    runWindowed(again);
    for (const std::wstring& folder : {download, current}) {
        std::wstring ran;
        for (const std::wstring& name : markers(folder)) ran += name + L" ";
        EXPECT_TRUE(ran.empty()) << "planted code ran: " << orl::WideToUtf8(ran);
    }
    EXPECT_FALSE(Exists(folder_));
}

}  // namespace
