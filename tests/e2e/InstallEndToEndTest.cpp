// The built installer as a user runs it: silent installations into the test prefix,
// checked through the registry, files, shortcuts, services and the statistics journal.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/InstallFixture.h"
#include "tests/e2e/ProductState.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ExplorerDouble.h"
#include "tests/support/LoopbackCollector.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using namespace orltest;
using namespace e2e;

namespace {

bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// One silent first installation, looked at area by area: a fault in one area does not
// hide the state of the others.
class FirstSilentInstallation : public testing::Test {
protected:
    // Runs the installer once for the whole suite; the exit code and journal are stored rather
    // than asserted, so each test below reports its own area even when another area fails.
    static void SetUpTestSuite() {
        session_ = std::make_unique<Session>();
        session_->exitCode = session_->Install(L"PelmoClean_13007_1.0.12.48.exe", L"/s /path:" + session_->Folder());
        // Captured once, right after the run; the tests read this copy instead of the file.
        session_->calls = session_->Journal();
    }
    static void TearDownTestSuite() { session_.reset(); }  // resets the product

    // Session derives from InstallSession to reach its protected members; the enclosing fixture
    // gets no access to those members, so these accessors expose them.
    struct Session : InstallSession {
        const std::wstring& Folder() const { return folder_; }
        const std::vector<SeenDialog>& Dialogs() const { return dialogs_; }
        std::string JournalText() const { return ReadFileBytes(journal_); }
        DWORD exitCode = 0;
        std::vector<std::string> calls;  // the statistics journal after the run
    };
    static std::unique_ptr<Session> session_;

    // A reference into the suite's session. It stays valid because SetUpTestSuite runs before any
    // test object is built, and TearDownTestSuite only after the last one is destroyed.
    const std::wstring& folder_ = session_->Folder();
    // Must be declared after folder_, because members initialize in declaration order; swapping
    // the two lines would read an unbound reference.
    const std::wstring app_ = folder_ + L"\\RODOzizoreDezi.exe";
};

std::unique_ptr<FirstSilentInstallation::Session> FirstSilentInstallation::session_;

TEST_F(FirstSilentInstallation, EndsWithZeroAndShowsNoDialog) {
    EXPECT_EQ(session_->exitCode, 0u);
    EXPECT_TRUE(session_->Dialogs().empty());
}

TEST_F(FirstSilentInstallation, WritesTheRegistryValuesWithTheirTypes) {
    struct Expect {
        HKEY root;
        const std::wstring* key;
        const wchar_t* name;
        DWORD type;
        std::wstring text;
        DWORD number;
    };
    const Expect values[] = {
        {HKEY_LOCAL_MACHINE, &kProductKey, L"AppPath", REG_SZ, folder_, 0},
        {HKEY_LOCAL_MACHINE, &kProductKey, L"UnionId", REG_DWORD, L"", 13007},
        {HKEY_LOCAL_MACHINE, &kProductKey, L"OEMUnionId", REG_DWORD, L"", 13000},
        {HKEY_LOCAL_MACHINE, &kProductKey, L"OemID", REG_DWORD, L"", 1},
        {HKEY_CURRENT_USER, &kProductKey, L"AppPath", REG_SZ, folder_, 0},
        {HKEY_CURRENT_USER, &kProductKey, L"UnionId", REG_DWORD, L"", 13007},
        {HKEY_CURRENT_USER, &kProductKey, L"OEMUnionId", REG_DWORD, L"", 13000},
        {HKEY_CURRENT_USER, &kProductKey, L"OemID", REG_DWORD, L"", 1},
        {HKEY_CURRENT_USER, &kProductKey, L"DisplayVersion", REG_SZ, L"1.0.12.48", 0},
        {HKEY_CURRENT_USER, &kProductKey, L"Version", REG_DWORD, L"", 100120048},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"DisplayIcon", REG_SZ, app_, 0},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"DisplayName", REG_SZ, kProduct, 0},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"DisplayVersion", REG_SZ, L"1.0.12.48", 0},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"EstimatedSize", REG_DWORD, L"", 108538},  // 111142715 / 1024, rounded
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"NoModify", REG_DWORD, L"", 1},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"NoRepair", REG_DWORD, L"", 1},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"Publisher", REG_SZ, L"Pelmo Software Co., Ltd.", 0},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"UninstallString", REG_SZ, folder_ + L"\\Uninstall.exe", 0},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"InstallLocation", REG_SZ, folder_, 0},
        {HKEY_LOCAL_MACHINE, &kUninstallKey, L"InstallDate", REG_SZ, e2e::TodayYmd(), 0},
    };
    for (const Expect& e : values) {
        // Names the key and value in any failure from this iteration.
        SCOPED_TRACE(orl::WideToUtf8(*e.key + L"\\" + e.name));
        auto v = ReadValue(e.root, *e.key, e.name);
        EXPECT_TRUE(v.has_value());
        // A missing value has already failed above; continue keeps checking the other rows instead
        // of dereferencing an empty optional.
        if (!v) continue;
        EXPECT_EQ(v->type, e.type);
        // Only REG_SZ rows compare text; every other row is REG_DWORD and compares the number.
        if (e.type == REG_SZ)
            EXPECT_EQ(v->Text(), e.text);
        else
            EXPECT_EQ(v->Dword(), e.number);
    }
    // UserID must exist under both roots as REG_BINARY holding one zero byte.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        SCOPED_TRACE(root == HKEY_LOCAL_MACHINE ? "HKLM UserID" : "HKCU UserID");
        auto userId = ReadValue(root, kProductKey, L"UserID");
        EXPECT_TRUE(userId.has_value());
        if (!userId) continue;
        EXPECT_EQ(userId->type, static_cast<DWORD>(REG_BINARY));
        EXPECT_EQ(userId->bytes, std::vector<BYTE>{0x00});
    }
}

// The payload and the uninstaller's two chunks, byte for byte the installer's resources.
TEST_F(FirstSilentInstallation, WritesThePayloadAndTheUninstallersChunks) {
    // Checks presence only; the content of these files is not compared.
    for (const wchar_t* file : {L"RODOzizoreDezi.exe", L"Uninstall.exe", L"kqstat.dll", L"funchelp.dll",
                                L"cleanhost.exe", L"readme.txt"})
        EXPECT_TRUE(e2e::Exists(folder_ + L"\\" + file)) << orl::WideToUtf8(file);
    // Loads the built installer as a data file, so its resources can be read without running it;
    // the handle is freed when self goes out of scope.
    const orl::UniqueModule self(LoadLibraryExW(BinPath(L"orlinstaller.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(self);
    // Each resource of type LUA maps to the chunk file that the installation should have written
    // from it.
    for (auto [resource, file] : {std::pair{L"GLOBAL_VAR.LUAC", L"Uninst.dar0"}, std::pair{L"UNINSTSCRIPT.LUAC", L"Uninst.dar1"}}) {
        SCOPED_TRACE(orl::WideToUtf8(file));
        HRSRC info = FindResourceW(self.get(), resource, L"LUA");
        EXPECT_NE(info, nullptr);
        if (!info) continue;
        // The resource bytes, sized by SizeofResource, are compared whole with the file, so a
        // truncated or padded chunk fails.
        const std::string bytes(static_cast<const char*>(LockResource(LoadResource(self.get(), info))),
                                SizeofResource(self.get(), info));
        EXPECT_EQ(ReadFileBytes(folder_ + L"\\" + file), bytes);
    }
}

// The all-users start-menu folder with exactly two, and the desktop one.
TEST_F(FirstSilentInstallation, MakesTheStartMenuAndDesktopShortcuts) {
    const std::wstring menu = e2e::KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + kProduct;
    auto entries = e2e::FolderEntries(menu);
    // Sorting makes the comparison independent of enumeration order; the expected vector is
    // written already sorted.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::wstring>{kProduct + L".lnk", L"卸载" + kProduct + L".lnk"}));
    auto productLink = e2e::ReadShortcut(menu + L"\\" + kProduct + L".lnk");
    EXPECT_TRUE(productLink.has_value());
    if (productLink) {
        // Compared case-insensitively, as Windows paths are, so a target stored with different
        // letter case still matches.
        EXPECT_EQ(_wcsicmp(productLink->target.c_str(), app_.c_str()), 0) << orl::WideToUtf8(productLink->target);
        EXPECT_EQ(productLink->arguments, L"/menu");
    }
    auto uninstallLink = e2e::ReadShortcut(menu + L"\\卸载" + kProduct + L".lnk");
    EXPECT_TRUE(uninstallLink.has_value());
    if (uninstallLink) EXPECT_EQ(_wcsicmp(uninstallLink->target.c_str(), (folder_ + L"\\Uninstall.exe").c_str()), 0);
    // The desktop shortcut may be per-user or all-users; either one passes.
    EXPECT_TRUE(e2e::Exists(e2e::KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + kProduct + L".lnk") ||
                e2e::Exists(e2e::KnownFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + kProduct + L".lnk"));
    auto menuFlag = ReadValue(HKEY_CURRENT_USER, kProductKey, L"StartMenuShortcutChk");
    // ASSERT here, because Dword() below needs the value.
    ASSERT_TRUE(menuFlag.has_value());
    EXPECT_EQ(menuFlag->Dword(), 1u);
}

TEST_F(FirstSilentInstallation, StartsWithWindowsAndInstallsTheService) {
    auto run = ReadValue(HKEY_CURRENT_USER, kRunKey, L"PelmoClean");
    EXPECT_TRUE(run.has_value());
    if (run) EXPECT_EQ(run->Text(), folder_ + L"\\RODOzizoreDezi.exe /auto");
    // A state of 0 means no such service, which is what the uninstaller test expects after
    // removal; any other state passes here.
    EXPECT_NE(e2e::ServiceState(L"PelmoCleanSvc"), 0u);
    // Only checks that the service binary's path contains cleanhost.exe, not that it lies in the
    // install folder.
    EXPECT_NE(e2e::ServiceBinary(L"PelmoCleanSvc").find(L"cleanhost.exe"), std::wstring::npos);
}

// Identification, init, the first-installation report, close.
TEST_F(FirstSilentInstallation, ReportsTheFirstInstallationToTheStatistics) {
    const std::vector<std::string>& calls = session_->calls;
    // Prefix matching leaves the arguments free where they vary, as in the install address and the
    // post.
    const std::vector<std::string> heads = {"stat_unionid(13007)", "stat_appid(201)", "stat_level(2)",
                                            "stat_version_ex(1,0,12,48)", "stat_install_addr(",
                                            "stat_init()", "stat_install(1)", "stat_http_post(", "stat_close(50)"};
    // Asserted so that the indexing below stays in range; on failure the whole journal text is
    // printed.
    ASSERT_EQ(calls.size(), heads.size()) << session_->JournalText();
    for (size_t i = 0; i < heads.size(); ++i) EXPECT_TRUE(startsWith(calls[i], heads[i])) << calls[i];
    // Index 7 is the stat_http_post entry; "-> 1" in that line is the logged result of the post.
    EXPECT_NE(calls[7].find("-> 1"), std::string::npos) << calls[7];
}

// Three runs over one folder: first under channel 13007; then a 13050 file name, whose channel
// must not replace the stored one; then a 13060 name, after the stored value is corrupted.
TEST_F(InstallTest, InstallationOverAnExistingOneKeepsTheChannelAndReportsKind3) {
    ASSERT_EQ(Install(L"PelmoClean_13007_1.0.12.48.exe", L"/s /path:" + folder_), 0u);
    EXPECT_TRUE(dialogs_.empty());
    // Removing the journal leaves only the second run's calls for the checks below.
    DeleteFileW(journal_.c_str());
    ASSERT_EQ(Install(L"PelmoClean_13050_1.0.12.48.exe", L"/s /path:" + folder_), 0u);
    EXPECT_TRUE(dialogs_.empty());
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        auto unionId = ReadValue(root, kProductKey, L"UnionId");
        ASSERT_TRUE(unionId.has_value());
        EXPECT_EQ(unionId->Dword(), 13007u);
    }
    const std::vector<std::string> calls = Journal();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "stat_unionid(13007)");  // the channel of the first installation
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return startsWith(c, "stat_install(3)"); }))
        << ReadFileBytes(journal_);

    // A stored channel id that is not a number is replaced.
    orl::UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey.c_str(), 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
    const wchar_t garbage[] = L"abc";
    // sizeof garbage counts the terminating null, 8 bytes for four wide characters; the value is
    // stored as REG_SZ where the installer writes REG_DWORD.
    RegSetValueExW(key.get(), L"UnionId", 0, REG_SZ, reinterpret_cast<const BYTE*>(garbage), sizeof garbage);
    key.reset();
    // The non-numeric HKCU value is replaced by the new file name's channel, 13060, and its type
    // returns to REG_DWORD.
    ASSERT_EQ(Install(L"PelmoClean_13060_1.0.12.48.exe", L"/s /path:" + folder_), 0u);
    EXPECT_TRUE(dialogs_.empty());
    auto replaced = ReadValue(HKEY_CURRENT_USER, kProductKey, L"UnionId");
    ASSERT_TRUE(replaced.has_value());
    EXPECT_EQ(replaced->type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(replaced->Dword(), 13060u);
}

// One run per row. installed says whether the run must end with 0 and write the product key, or
// end with 1602 after its window is closed and nothing is written; the remaining fields are
// checked only when installed.
struct NameCase {
    const wchar_t* fileName;
    const wchar_t* args;
    bool installed;
    DWORD unionId;
    DWORD oemUnionId;
    bool desktop, startMenu, run, service;
};

// File-name marks and switches, each on a machine without the product.
TEST_F(InstallTest, FileNameMarksAndSwitchesDecideChannelModeAndExtras) {
    // Expected outcomes: a "setup-5021" tail gives OEM id 5021. Ids 14000 and 12999, a name with
    // no tail, and another prefix all give 13000 for both ids, while 13999 is kept. The PELMOCLEAN
    // row shows the prefix matches in any case. "-uid=" and "/uid:" set the channel. Of the two
    // mark sets, the lowercase one keeps only start menu and service, the uppercase one only
    // desktop and Run.
    const NameCase cases[] = {
        {L"PelmoClean_13007_setup-5021.exe", L"/s", true, 13007, 5021, true, true, true, true},
        {L"PelmoClean_14000_a.exe", L"/s", true, 13000, 13000, true, true, true, true},
        {L"PelmoClean_12999_a.exe", L"-s", true, 13000, 13000, true, true, true, true},
        {L"PelmoClean_13999_a.exe", L"-s", true, 13999, 13000, true, true, true, true},
        {L"PelmoClean_13007.exe", L"/s", true, 13000, 13000, true, true, true, true},
        {L"Other_13007_a.exe", L"/s", true, 13000, 13000, true, true, true, true},
        {L"PelmoClean_13007_x@stt@dtc@swc.exe", L"", true, 13007, 13000, false, true, false, true},
        {L"PELMOCLEAN_13001_x@ST@SMC@SSC.exe", L"", true, 13001, 13000, true, false, true, false},
        {L"PelmoClean_13007_x.exe", L"/s -uid=99999", true, 99999, 13000, true, true, true, true},
        {L"orlinstaller.exe", L"/s /uid:13050", true, 13050, 13000, true, true, true, true},
        {L"orlinstaller.exe", L"/S", false, 0, 0, false, false, false, false},  // switches are case-sensitive
        {L"orlinstaller.exe", L"/NormalUpdate", false, 0, 0, false, false, false, false},
        {L"orlinstaller.exe", L"/ForceUpdate /InstallSlience true", true, 13000, 13000, true, true, true, true},
    };
    const std::wstring menu = e2e::KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + kProduct;
    const std::wstring desktop = e2e::KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + kProduct + L".lnk";
    for (const NameCase& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(std::wstring(c.fileName) + L" " + c.args));
        // Every case starts from a machine without the product, so each is a first installation
        // and nothing carries over from the previous row.
        e2e::ResetProduct(folder_);
        // A run that does not go silent is a windowed one: its window, closed on the first
        // page, installs nothing and says the user cancelled.
        ASSERT_EQ(Install(c.fileName, std::wstring(c.args) + L" /path:" + folder_), c.installed ? 0u : 1602u);
        // Install sets windowShown_ when it had to close the installer window; only the non-silent
        // rows should show it.
        EXPECT_EQ(windowShown_, !c.installed);
        EXPECT_TRUE(dialogs_.empty());
        auto unionId = ReadValue(HKEY_CURRENT_USER, kProductKey, L"UnionId");
        EXPECT_EQ(unionId.has_value(), c.installed);
        // A cancelled run writes nothing else, so the remaining checks apply to installed rows
        // only.
        if (!c.installed) continue;
        EXPECT_EQ(unionId->Dword(), c.unionId);
        auto oem = ReadValue(HKEY_LOCAL_MACHINE, kProductKey, L"OEMUnionId");
        ASSERT_TRUE(oem.has_value());
        EXPECT_EQ(oem->Dword(), c.oemUnionId);
        EXPECT_EQ(e2e::Exists(desktop), c.desktop);
        EXPECT_EQ(e2e::Exists(menu + L"\\" + kProduct + L".lnk"), c.startMenu);
        auto menuFlag = ReadValue(HKEY_CURRENT_USER, kProductKey, L"StartMenuShortcutChk");
        ASSERT_TRUE(menuFlag.has_value());
        // StartMenuShortcutChk records the start-menu choice as 1 or 0 and is written in both
        // cases.
        EXPECT_EQ(menuFlag->Dword(), c.startMenu ? 1u : 0u);
        EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRunKey, L"PelmoClean").has_value(), c.run);
        EXPECT_EQ(e2e::ServiceState(L"PelmoCleanSvc") != 0, c.service);
    }
}

TEST_F(InstallTest, EmptyMerchantIdIsRemovedAndAConfiguredOneWrittenOnAFirstInstallation) {
    // An empty value left by an earlier installation goes; a non-empty one stays.
    for (const wchar_t* stored : {L"", L"M-1"}) {
        SCOPED_TRACE(orl::WideToUtf8(stored));
        e2e::ResetProduct(folder_);
        orl::UniqueRegKey key;
        // Creates the key if needed, so that the value can be planted before a first installation.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  key.put(), nullptr),
                  ERROR_SUCCESS);
        // The byte count includes the terminator, so the empty string is stored as 2 bytes, not 0.
        RegSetValueExW(key.get(), L"MerchantID", 0, REG_SZ, reinterpret_cast<const BYTE*>(stored),
                       static_cast<DWORD>((wcslen(stored) + 1) * sizeof(wchar_t)));
        key.reset();
        ASSERT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_), 0u);
        EXPECT_TRUE(dialogs_.empty());
        auto merchant = ReadValue(HKEY_CURRENT_USER, kProductKey, L"MerchantID");
        // *stored != 0 holds only for the non-empty "M-1", the one expected to survive.
        EXPECT_EQ(merchant.has_value(), *stored != 0);
    }
    // A configuration with a merchant id writes it on a first installation only.
    const std::wstring merchantInstaller = BinPath(L"orl_merchant_installer.exe");
    e2e::ResetProduct(folder_);
    // The third argument runs a different built installer, whose configuration carries the
    // merchant id; it is still copied under the orlinstaller.exe name.
    ASSERT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_, merchantInstaller), 0u);
    EXPECT_TRUE(dialogs_.empty());
    auto written = ReadValue(HKEY_CURRENT_USER, kProductKey, L"MerchantID");
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->Text(), L"M-77");
    orl::UniqueRegKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey.c_str(), 0, KEY_SET_VALUE, key.put()), ERROR_SUCCESS);
    // With the value deleted, the next run installs over an existing installation, so the
    // configured id must not be written again.
    RegDeleteValueW(key.get(), L"MerchantID");
    key.reset();
    ASSERT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_, merchantInstaller), 0u);
    EXPECT_TRUE(dialogs_.empty());
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, kProductKey, L"MerchantID").has_value());
}

TEST_F(InstallTest, PayloadFileInUseIsMovedAsideAndScheduledForDeletion) {
    ASSERT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_), 0u);
    // A library of the payload held by a running process cannot be overwritten.
    orl::UniqueModule held(LoadLibraryExW((folder_ + L"\\kqstat.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
    ASSERT_TRUE(held);
    // Records the names already in the temporary folder, so that only files created by the second
    // run are counted below.
    const std::vector<std::wstring> before = e2e::FolderEntries(TempPath());
    ASSERT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_), 0u);
    EXPECT_TRUE(dialogs_.empty());
    // Released only after the run, so the installer faces the locked file for the whole run.
    held.reset();
    EXPECT_TRUE(e2e::Exists(folder_ + L"\\kqstat.dll"));

    // The old file now lies in the temporary folder under a "JsZ" name, due at restart.
    std::vector<std::wstring> moved;
    // Keeps entries that are new since the snapshot and whose names begin with "JsZ".
    for (const std::wstring& name : e2e::FolderEntries(TempPath()))
        if (name.rfind(L"JsZ", 0) == 0 && std::find(before.begin(), before.end(), name) == before.end())
            moved.push_back(name);
    ASSERT_FALSE(moved.empty());
    auto pending = ReadValue(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                             L"PendingFileRenameOperations");
    ASSERT_TRUE(pending.has_value());
    // The value is REG_MULTI_SZ; reading its bytes as size/2 wide characters keeps the embedded
    // nulls, so find searches across every entry.
    const std::wstring list(reinterpret_cast<const wchar_t*>(pending->bytes.data()), pending->bytes.size() / 2);
    bool scheduled = false;
    // One scheduled name among the moved files is enough.
    for (const std::wstring& name : moved) scheduled = scheduled || list.find(name) != std::wstring::npos;
    EXPECT_TRUE(scheduled);
}

TEST_F(InstallTest, UninstallerRemovesWhatTheInstallationCreated) {
    ASSERT_EQ(Install(L"orlinstaller.exe", L"/s /path:" + folder_), 0u);
    EXPECT_TRUE(dialogs_.empty());
    // The uninstall report and the user's reasons both reach the collector.
    LoopbackCollector collector(200, 2);
    const std::wstring base = orl::Utf8ToWide(collector.Url(""));
    // Points the statistics library's posts at the collector for the uninstaller started below;
    // ScopedEnv restores the variable afterwards.
    ScopedEnv redirect(L"KQSTAT_COLLECTOR", base.c_str());
    ChildProcess uninstaller;
    // The arguments carry spaces, escaped quotes and a lone backslash in /suggest, and a space in
    // /contact, to exercise the escaping checked below.
    ASSERT_TRUE(uninstaller.Start(Quoted(folder_ + L"\\Uninstall.exe") +
                                  LR"( /S /clear /reason=1,3 "/suggest=too \"slow\" \ now" "/contact=a b")"));
    // Records and answers any dialog the uninstaller shows; a silent run must show none.
    DialogAnswerer answerer(uninstaller.Id());
    // Waits up to 180000 ms, three minutes.
    ASSERT_TRUE(uninstaller.Wait(180000));
    EXPECT_EQ(uninstaller.ExitCode(), 0u);
    EXPECT_TRUE(answerer.Seen().empty());

    // White space goes; quotes and backslashes are escaped, so the body stays valid JSON.
    const std::vector<std::string> requests = collector.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("POST /api/UnInstallStat "), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find("POST /api/v1/feedback/add "), std::string::npos) << requests[1];
    const std::string body = R"({"come_from":32772, "content_ids":"1,3", "uninstsuggest":"too\"slow\"\\now","contact":"ab"})";
    ASSERT_GE(requests[1].size(), body.size());
    // Only the end of the request is compared, because the body follows the request line and
    // headers.
    EXPECT_EQ(requests[1].substr(requests[1].size() - body.size()), body) << requests[1];

    EXPECT_FALSE(e2e::KeyExists(HKEY_LOCAL_MACHINE, kProductKey));
    EXPECT_FALSE(e2e::KeyExists(HKEY_CURRENT_USER, kProductKey));
    EXPECT_FALSE(e2e::KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_EQ(e2e::ServiceState(L"PelmoCleanSvc"), 0u);
    EXPECT_FALSE(e2e::Exists(e2e::KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + kProduct));
    EXPECT_FALSE(e2e::Exists(e2e::KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + kProduct + L".lnk"));
    // The folder is gone or empty (the uninstaller's own file is moved aside while it runs).
    EXPECT_TRUE(e2e::FolderEntries(folder_).empty());
    // Left in place by design: the Run value (the script removes a key of that name).
    EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, kRunKey, L"PelmoClean").has_value());

    const std::vector<std::string> calls = Journal();
    // The uninstall shows up as stat_install(2), accepted anywhere in the journal.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return startsWith(c, "stat_install(2)"); }))
        << ReadFileBytes(journal_);
}

}  // namespace

namespace {

// started says whether the shell must receive exactly one new command line and the product must
// write its journal.
struct StartCase {
    const wchar_t* fileName;
    const wchar_t* args;
    bool started;
};

// The product is started at the end, through the shell, after "@st" and after
// "/ForceUpdate" only: the shell (a recording stand-in in the system folder) gets the
// product's full path, and the product's own journal shows it ran.
TEST_F(InstallTest, ProductIsStartedThroughTheShellAfterStMarkAndForceUpdateOnly) {
    ExplorerDouble explorer;
    // Every case relies on the recorder being in place before the first run.
    ASSERT_TRUE(explorer.Installed());
    const StartCase cases[] = {
        {L"PelmoClean_13007_x@st.exe", L"", true},
        {L"orlinstaller.exe", L"/ForceUpdate /InstallSlience true", true},
        {L"orlinstaller.exe", L"/s", false},
        {L"PelmoClean_13007_x@stt.exe", L"", false},
    };
    // CommandLines accumulates over all cases, so before holds how many lines earlier cases left;
    // only lines added after it count for the current case.
    size_t before = 0;
    for (const StartCase& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(std::wstring(c.fileName) + L" " + c.args));
        ResetProduct(folder_);
        // Removes the product journal left by an earlier case, so an empty read means this run did
        // not start the product.
        DeleteFileW(mainJournal_.c_str());
        ASSERT_EQ(Install(c.fileName, std::wstring(c.args) + L" /path:" + folder_), 0u);
        EXPECT_TRUE(dialogs_.empty());
        const std::vector<std::wstring> lines = explorer.CommandLines();
        ASSERT_GE(lines.size(), before);
        const std::vector<std::wstring> added(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
        before = lines.size();
        if (!c.started) {
            EXPECT_TRUE(added.empty());
            // A short wait before reading, so a product started anyway has time to write its
            // journal.
            Sleep(1000);
            EXPECT_EQ(ReadFileBytes(mainJournal_), "");
            continue;
        }
        // Exactly one command line: the shell's own path quoted, then the product's full path
        // quoted, then an empty quoted argument.
        EXPECT_EQ(added, (std::vector<std::wstring>{L"\"" + explorer.Path() + L"\" \"" + folder_ +
                                                    L"\\RODOzizoreDezi.exe\" \"\""}));
        std::string journal;
        // Polls up to 100 times, 100 ms apart (about 10 seconds), stopping as soon as the journal
        // has content.
        for (int i = 0; i < 100 && journal.empty(); ++i, Sleep(100)) journal = ReadFileBytes(mainJournal_);
        EXPECT_EQ(journal.rfind("pid=", 0), 0u) << journal;
        // " args=" followed directly by a newline means the product received no arguments.
        EXPECT_NE(journal.find(" args=\n"), std::string::npos) << journal;
    }
}

}  // namespace
