// Uninstall.exe: its switches, the two chunks beside it run in order in one state with
// the host library and bridge, the hooks called in the documented order, and its log.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "payload/uninstaller/UninstallOptions.h"
#include "tests/standins/StandinSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/JournalFile.h"
#include "tests/support/LoopbackCollector.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

namespace {

TEST(UninstallOptions, SwitchesSetTheScriptInputs) {
    struct Case {
        std::vector<std::wstring> args;
        bool unattended, clear, feedback;
        std::wstring reason, suggest, contact, path;
    };
    const Case cases[] = {
        {{}, false, false, false, L"", L"", L"", L""},
        {{L"/S"}, true, false, false, L"", L"", L"", L""},
        {{L"-s", L"/CLEAR"}, true, true, false, L"", L"", L"", L""},
        {{L"/reason=1,3", L"/suggest=too slow", L"/contact:a b"}, false, false, true, L"1,3", L"too slow", L"a b", L""},
        {{L"/contact="}, false, false, true, L"", L"", L"", L""},  // an empty answer is still feedback
        {{L"/path=D:\\Apps\\PelmoClean"}, false, false, false, L"", L"", L"", L"D:\\Apps\\PelmoClean"},
        {{L"/suggest=a=b:c"}, false, false, true, L"", L"a=b:c", L"", L""},  // first separator only
        {{L"/from=C:\\Apps\\Pelmo"}, false, false, false, L"", L"", L"", L""},
        // Not switches, or switches in the wrong form: ignored.
        {{L"S", L"/S=1", L"/reason", L"/clear:yes", L"/unknown=1", L"/"}, false, false, false, L"", L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("(none)") : orl::WideToUtf8(c.args[0]));
        const UninstallOptions options = UninstallOptions::Parse(c.args);
        EXPECT_EQ(options.unattended, c.unattended);
        EXPECT_EQ(options.clearUserData, c.clear);
        EXPECT_EQ(options.feedbackGiven, c.feedback);
        EXPECT_EQ(options.reasonIds, c.reason);
        EXPECT_EQ(options.suggestion, c.suggest);
        EXPECT_EQ(options.contact, c.contact);
        EXPECT_EQ(options.installPath, c.path);
    }
    EXPECT_EQ(UninstallOptions::Parse({L"/from=C:\\Apps\\Pelmo"}).sourceFolder, L"C:\\Apps\\Pelmo");
}

class Uninstaller : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = standins::CopyProgram(L"Uninstall.exe", folder_.Path());
        ASSERT_FALSE(program_.empty());
        useChunks(L".lua");
    }
    // The fixture chunks as source text (".lua") or compiled like the installer's (".luac").
    void useChunks(const std::wstring& extension) {
        ASSERT_TRUE(CopyFileW((std::wstring(STANDINS_CHUNKS) + L"\\uninst_config" + extension).c_str(),
                              (folder_ / L"Uninst.dar0").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((std::wstring(STANDINS_CHUNKS) + L"\\uninst_hooks" + extension).c_str(),
                              (folder_ / L"Uninst.dar1").c_str(), FALSE));
    }
    // Runs the uninstaller to its end; its exit code.
    DWORD run(const std::wstring& args) {
        orltest::ChildProcess uninstall;
        EXPECT_TRUE(uninstall.Start(orltest::Quoted(program_) + L" " + args));
        EXPECT_TRUE(uninstall.Wait(60000));
        return uninstall.ExitCode();
    }
    std::vector<std::string> record() const { return orltest::JournalFile(record_).Lines(); }
    std::string folderUtf8() const { return orl::WideToUtf8(folder_.Path()); }

    orltest::TempFolder folder_;
    std::wstring record_ = folder_ / L"record.txt";
    orltest::ScopedEnv recordEnv_{L"STANDIN_RECORD", record_.c_str()};
    std::string marker_ = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
    orltest::ScopedEnv markerEnv_{L"STANDIN_MARKER", std::wstring(marker_.begin(), marker_.end()).c_str()};
    std::wstring program_;
};

TEST_F(Uninstaller, UnattendedRunsBothChunksAndTheHooksInOrder) {
    ASSERT_EQ(run(L"/S"), 0u);
    const std::vector<std::string> expected = {
        "dar0",
        "dar1 product=StandinProduct",
        "BeforeInit path=" + folderUtf8() + " clear=false",  // its own folder, not the configured one
        "OnUninstall host=function bridge=true",
        "AfterUnintall",
    };
    EXPECT_EQ(record(), expected);

    // The scripts ran from a copy in a temporary folder of their own, gone afterwards, so
    // that nothing they load keeps the installation folder busy.
    const std::string workCopy = orltest::ReadFileBytes(record_ + L".workdir");
    EXPECT_NE(workCopy.find("\\PelmoCleanUninst_"), std::string::npos) << workCopy;
    EXPECT_EQ(workCopy.find(folderUtf8()), std::string::npos) << workCopy;
    const std::string workFolder = workCopy.substr(0, workCopy.find_last_of('\\'));
    EXPECT_EQ(GetFileAttributesA(workFolder.c_str()), INVALID_FILE_ATTRIBUTES) << workFolder;

    // The script's log lines reach PLUninstall_<today>.log in the temporary folder.
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t name[64];
    swprintf(name, 64, L"PLUninstall_%04u-%02u-%02u.log", now.wYear, now.wMonth, now.wDay);
    const std::string log = orltest::ReadFileBytes(orltest::TempPath() + name);
    EXPECT_NE(log.find("uninstall log marker " + marker_), std::string::npos);
}

// The installer writes compiled chunks; they run the same as source text.
TEST_F(Uninstaller, CompiledChunksRunTheSame) {
    useChunks(L".luac");
    ASSERT_EQ(run(L"/S"), 0u);
    const std::vector<std::string> lines = record();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "dar1 product=StandinProduct");
    EXPECT_EQ(lines[4], "AfterUnintall");
}

TEST_F(Uninstaller, FeedbackAndClearUserDataReachTheScript) {
    struct Case {
        std::wstring args;
        std::string beforeInit;
        std::string feedback;
    };
    const Case cases[] = {
        {L"/S /clear /reason=1,3 \"/suggest=too slow\" \"/contact=a b\"", " clear=true",
         "FeedBack reason=1,3 suggest=too slow contact=a b"},
        {L"-s /contact:x", " clear=false", "FeedBack reason= suggest= contact=x"},
        // Quotes and a trailing backslash reach the script through the hand-over unchanged.
        {L"/S \"/suggest=say \\\"hi\\\"\" \"/contact=C:\\x\\\\\"", " clear=false",
         "FeedBack reason= suggest=say \"hi\" contact=C:\\x\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(c.args));
        DeleteFileW(record_.c_str());
        ASSERT_EQ(run(c.args), 0u);
        const std::vector<std::string> expected = {
            "dar0",
            "dar1 product=StandinProduct",
            "BeforeInit path=" + folderUtf8() + c.beforeInit,
            "OnUninstall host=function bridge=true",
            c.feedback,  // after the removal, before the library is unloaded
            "AfterUnintall",
        };
        EXPECT_EQ(record(), expected);
    }
}

TEST_F(Uninstaller, PathSwitchNamesTheInstallationFolder) {
    ASSERT_EQ(run(L"/S /path=C:\\Apps\\Pelmo"), 0u);
    const std::vector<std::string> lines = record();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "BeforeInit path=C:\\Apps\\Pelmo clear=false");
}

TEST_F(Uninstaller, MissingChunkRunsNothing) {
    ASSERT_TRUE(DeleteFileW((folder_ / L"Uninst.dar1").c_str()));
    EXPECT_EQ(run(L"/S"), 2u);
    EXPECT_TRUE(record().empty());
}

// What the uninstaller hands to its copy must come back as the same arguments.
TEST(UninstallOptions, QuotedArgumentsSurviveTheCommandLine) {
    const std::vector<std::wstring> args = {
        L"/S", L"", L"two words", L"/suggest=say \"hi\"", L"/path=C:\\Apps\\", L"C:\\a b\\\\",
        L"\\\"", L"tab\there", L"\\\\server\\share", L"中文 \"引号\""};
    std::wstring line = L"prog.exe";
    for (const std::wstring& arg : args) line += L" " + UninstallOptions::QuoteArgument(arg);
    int count = 0;
    LPWSTR* parsed = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(parsed, nullptr);
    orl::UniqueLocalMem owner(parsed);
    ASSERT_EQ(count, static_cast<int>(args.size()) + 1);
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(std::wstring(parsed[i + 1]), args[i]) << i;
}

// The process that parent started (the uninstaller's working copy), waiting up to 20 s.
orl::UniqueHandle childOf(DWORD parent) {
    for (int i = 0; i < 200; ++i) {
        orl::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
            if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent)
                return orl::UniqueHandle(OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID));
        }
        Sleep(100);
    }
    return orl::UniqueHandle();
}

// Without /S the user is asked first; "No" leaves everything as it was.
TEST_F(Uninstaller, DeclinedQuestionCallsNoHook) {
    orltest::ChildProcess uninstall;
    ASSERT_TRUE(uninstall.Start(orltest::Quoted(program_)));
    orl::UniqueHandle copy = childOf(uninstall.Id());
    ASSERT_TRUE(copy);
    {
        orltest::DialogAnswerer answerer(GetProcessId(copy.get()), {IDNO});
        const bool answered = answerer.WaitForCount(1);
        if (!answered) TerminateProcess(copy.get(), 9);
        ASSERT_TRUE(answered);
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_NE(answerer.Seen()[0].text.find(L"StandinProduct"), std::wstring::npos);
    }
    ASSERT_TRUE(uninstall.Wait(30000));
    EXPECT_EQ(uninstall.ExitCode(), 1u);
    const std::vector<std::string> expected = {"dar0", "dar1 product=StandinProduct"};
    EXPECT_EQ(record(), expected);
}

// The statistics calls as the uninstall script makes them through the bridge: declared
// result types, texts as script strings, a nil body and a true flag.
const char kStatisticsChunk[] = R"(
function ORLSE_BeforeInit()
  local lib = GLibTab[global_install_path .. "\\kqstat.dll"]
  stat = {lib = lib}
  for _, e in ipairs({{"stat_init", "bool"}, {"stat_install", "int"}, {"stat_http_post", "int"},
                      {"stat_level"}, {"stat_unionid"}, {"stat_appid"}, {"stat_version_ex"},
                      {"stat_install_addr"}, {"stat_close"}}) do
    stat[e[1]] = lib:Get(e[1], e[2])
  end
  record("init " .. tostring(stat.stat_init()))
  stat.stat_level(2)
  stat.stat_unionid(tonumber("13007"))
  stat.stat_appid(201)
  stat.stat_install_addr("stat.pelmoclean.example", tonumber("8100"))
  stat.stat_version_ex(1, 0, 12, 48)
end
function ORLSE_OnUninstall()
  stat.stat_install(2)
  record("report " .. tostring(stat.stat_http_post("http://stat.pelmoclean.example/api/UnInstallStat", nil, 0, true)))
end
function ORLSE_FeedBack()
  local text = '{"come_from":32772, "content_ids":"' .. tostring(ReasonID) .. '"}'
  record("reason " .. tostring(stat.stat_http_post("http://feedback.pelmoclean.example/api/v1/feedback/add",
                                                   text, #text, true)))
end
function ORLSE_AfterUnintall()
  stat.stat_close(50)
  stat.lib:UnLoad()
  record("closed")
end
)";

TEST_F(Uninstaller, StatisticsLibraryAnswersTheScriptThroughTheBridge) {
    ASSERT_FALSE(standins::CopyProgram(L"kqstat.dll", folder_.Path()).empty());
    ASSERT_TRUE(orltest::WriteFileBytes(folder_ / L"Uninst.dar1", kStatisticsChunk));
    const std::wstring journal = folder_ / L"stat.journal";
    orltest::ScopedEnv journalEnv(L"KQSTAT_JOURNAL", journal.c_str());
    orltest::LoopbackCollector collector(200, 2);
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(collector.Port());
    orltest::ScopedEnv redirect(L"KQSTAT_COLLECTOR", base.c_str());

    ASSERT_EQ(run(L"/S /reason=2"), 0u);
    const std::vector<std::string> expectedRecord = {"dar0", "init true", "report 1", "reason 1", "closed"};
    EXPECT_EQ(record(), expectedRecord);

    const std::vector<std::string> expectedJournal = {
        "stat_init() -> 1",
        "stat_level(2)",
        "stat_unionid(13007)",
        "stat_appid(201)",
        "stat_install_addr(\"stat.pelmoclean.example\",8100)",
        "stat_version_ex(1,0,12,48)",
        "stat_install(2) -> 1",
        "stat_http_post(\"http://stat.pelmoclean.example/api/UnInstallStat\",null,0,1) -> 1 status=200",
        "stat_http_post(\"http://feedback.pelmoclean.example/api/v1/feedback/add\","
        "\"{\\\"come_from\\\":32772, \\\"content_ids\\\":\\\"2\\\"}\",38,1) -> 1 status=200",
        "stat_close(50)",
    };
    EXPECT_EQ(orltest::JournalFile(journal).Lines(), expectedJournal);
    const std::vector<std::string> requests = collector.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("POST /api/UnInstallStat HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1].rfind("POST /api/v1/feedback/add HTTP/1.1\r\n", 0), 0u) << requests[1];
}

// The removal as the uninstall script does it: the statistics library copied to the
// working folder and loaded from there, then the installation folder deleted, with what
// cannot be deleted moved aside for deletion at restart. The hand-over to the temporary
// copy leaves the folder without a file.
const char kRemovalChunk[] = R"(
function ORLSE_BeforeInit()
  local work = Lua_GetModuleFileName():match("^(.*)\\[^\\]*$")
  local copy = work .. "\\kqstat.dll"
  Lua_CopyFile(global_install_path .. "\\kqstat.dll", copy)
  stat_lib = GLibTab[copy]
  record("loaded " .. tostring(stat_lib ~= nil))
end
function ORLSE_OnUninstall()
  Lua_DelFileRecursiveEx(global_install_path, function(path, code)
    local unique = Lua_PathYetAnotherMakeUniqueName(Lua_GetTempFileName(Lua_ExpandEnv("%TMP%"), "JsZip"))
    if Lua_MoveFile(path, unique) then Lua_DeleteFileAfterReboot(unique) end
    record("moved aside " .. path:match("[^\\]*$"))
  end)
end
function ORLSE_AfterUnintall()
  stat_lib:UnLoad()
  record("unloaded")
end
)";

TEST_F(Uninstaller, InstallationFolderCanBeEmptiedWhileTheScriptsRun) {
    ASSERT_FALSE(standins::CopyProgram(L"kqstat.dll", folder_.Path()).empty());
    ASSERT_TRUE(CreateDirectoryW((folder_ / L"log").c_str(), nullptr));
    ASSERT_TRUE(orltest::WriteFileBytes(folder_ / L"log\\today.log", "x"));
    ASSERT_TRUE(orltest::WriteFileBytes(folder_ / L"Uninst.dar1", kRemovalChunk));
    // The record lives outside the folder that is emptied.
    orltest::TempFolder outside;
    const std::wstring recordPath = outside / L"record.txt";
    orltest::ScopedEnv recordEnv(L"STANDIN_RECORD", recordPath.c_str());

    ASSERT_EQ(run(L"/S"), 0u);
    const std::vector<std::string> lines = orltest::JournalFile(recordPath).Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "loaded true");
    EXPECT_EQ(lines.back(), "unloaded");
    // At most the uninstaller that started the copy is still busy (it waits for it);
    // the loaded statistics library is not, because its copy was loaded.
    for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i], "moved aside Uninstall.exe");

    WIN32_FIND_DATAW found;
    orl::UniqueFindHandle find(FindFirstFileW((folder_ / L"*").c_str(), &found));
    std::vector<std::string> left;
    if (find) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") left.push_back(orl::WideToUtf8(name));
        } while (FindNextFileW(find.get(), &found));
    }
    EXPECT_TRUE(left.empty()) << left.size() << " left, first " << (left.empty() ? "" : left[0]);
}

}  // namespace
