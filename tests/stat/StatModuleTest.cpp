// The statistics module against the stand-in kqstat.dll: a copy of the driver program
// (which runs the module as the installer does) and the library in a folder of their own;
// the library's journal shows every call, its values and the calling thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "tests/standins/StandinSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/JournalFile.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

using orltest::ScopedEnv;

namespace {

const wchar_t kWithVersion[] = L"stat_module_driver.exe";   // product version 1.0.12.48
const wchar_t kWithoutVersion[] = L"stat_module_driver_nover.exe";
const wchar_t kHost[] = L"dispatch.pelmoclean.example";

// What Init hands the library, in order: application id 201, the driver's version and host.
std::vector<std::string> InitCalls(DWORD channel) {
    return {"stat_appid(201)", "stat_unionid(" + std::to_string(channel) + ")", "stat_version_ex(1,0,12,48)",
            "stat_dispatch_addr(\"dispatch.pelmoclean.example\",8700)", "stat_init() -> 1"};
}

std::vector<std::string> Concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

using JournalLine = orltest::JournalFile::StatCall;

struct DriverRun {
    DWORD exitCode = 0;
    DWORD mainThread = 0;
    std::map<std::string, std::string> out;  // driver.out
    std::vector<JournalLine> journal;

    std::vector<std::string> Calls() const {
        std::vector<std::string> calls;
        for (const JournalLine& line : journal) calls.push_back(line.call);
        return calls;
    }
    // The journal line of the first call of that export, or empty.
    std::string CallOf(const std::string& name) const {
        for (const JournalLine& line : journal)
            if (line.call.compare(0, name.size() + 1, name + "(") == 0) return line.call;
        return std::string();
    }
};

class StatModule : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = L"SOFTWARE\\OrlStatModuleTest\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
               orl::Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name());
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()); }

    void SetChannel(DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), L"UnionId", type, data, size), ERROR_SUCCESS);
    }

    // Places the driver (and the library unless told not to) in the folder and runs it.
    DriverRun Run(const wchar_t* scenario, int applicationId = 201, const wchar_t* driver = kWithVersion,
                  bool withLibrary = true, const std::wstring& host = kHost) {
        DriverRun run;
        const std::wstring program = folder_ / L"setup.exe";
        EXPECT_TRUE(CopyFileW(orltest::BinPath(driver).c_str(), program.c_str(), FALSE));
        if (withLibrary) {
            EXPECT_FALSE(standins::CopyProgram(L"kqstat.dll", folder_.Path()).empty());
        }
        orltest::ChildProcess child;
        const std::wstring line = orltest::Quoted(program) + L" " + scenario + L" " +
                                  std::to_wstring(applicationId) + L" " + orltest::Quoted(key_) + L" " +
                                  orltest::Quoted(host);
        EXPECT_TRUE(child.Start(line, folder_.Path().c_str()));
        EXPECT_TRUE(child.Wait());
        run.exitCode = child.ExitCode();
        run.mainThread = child.MainThreadId();
        for (const std::string& text : orltest::JournalFile(folder_ / L"driver.out").Lines()) {
            const size_t eq = text.find('=');
            if (eq != std::string::npos) run.out[text.substr(0, eq)] = text.substr(eq + 1);
        }
        run.journal = orltest::JournalFile(journal_).StatCalls();
        return run;
    }

    orltest::TempFolder folder_;
    std::wstring journal_ = folder_ / L"kqstat.journal";
    ScopedEnv journalEnv_{L"KQSTAT_JOURNAL", journal_.c_str()};
    ScopedEnv threadEnv_{L"KQSTAT_JOURNAL_THREAD", L"1"};
    std::wstring key_;
};

// Identification first, stat_init last in Init; the reports on the worker in posting
// order; offline and close(200) after the worker has ended.
TEST_F(StatModule, WholeModuleCallsTheLibraryInOrderOnTheRightThreads) {
    const DWORD channel = 13007;
    SetChannel(REG_DWORD, &channel, sizeof channel);
    const DriverRun run = Run(L"report", 0x1C9);

    ASSERT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out.at("init"), "1");
    EXPECT_EQ(run.out.at("reports_done"), "1");
    ASSERT_EQ(run.Calls(), Concat(InitCalls(13007), {"stat_mutilaction([25104],1,0)", "stat_mutilaction([25106],1,0)",
                                                     "stat_offline()", "stat_close(200)"}));

    const DWORD worker = std::stoul(run.out.at("worker"));
    EXPECT_NE(worker, run.mainThread);
    for (const JournalLine& line : run.journal) {
        SCOPED_TRACE(line.call);
        const bool report = line.call.compare(0, 16, "stat_mutilaction") == 0;
        EXPECT_EQ(line.thread, report ? worker : run.mainThread);
    }
}

TEST_F(StatModule, PoolStatesFollowInitAndUninit) {
    const DriverRun run = Run(L"init");
    ASSERT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out.at("stopped_before_init"), "1");
    EXPECT_EQ(run.out.at("stopped_after_init"), "0");
    EXPECT_EQ(run.out.at("stopped_after_uninit"), "1");
}

// The channel id: a DWORD "UnionId" of 100 or more under the given key, else 4003.
TEST_F(StatModule, ChannelIdFromTheRegistryWithItsFallback) {
    struct Case {
        const char* name;
        DWORD type;  // REG_NONE: no value at all
        std::wstring text;
        DWORD value;
        const char* reported;
    };
    const Case cases[] = {
        {"13007", REG_DWORD, L"", 13007, "stat_unionid(13007)"},
        {"lowest accepted", REG_DWORD, L"", 100, "stat_unionid(100)"},
        {"99", REG_DWORD, L"", 99, "stat_unionid(4003)"},
        {"57", REG_DWORD, L"", 57, "stat_unionid(4003)"},
        {"no value", REG_NONE, L"", 0, "stat_unionid(4003)"},
        {"text value", REG_SZ, L"13007", 0, "stat_unionid(4003)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
        DeleteFileW(journal_.c_str());
        if (c.type == REG_DWORD) SetChannel(REG_DWORD, &c.value, sizeof c.value);
        if (c.type == REG_SZ) {
            SetChannel(REG_SZ, c.text.c_str(), static_cast<DWORD>((c.text.size() + 1) * sizeof(wchar_t)));
        }
        if (c.type == REG_NONE) {  // the key exists, the value does not
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), L"Other", REG_DWORD, &c.value, 4),
                      ERROR_SUCCESS);
        }
        EXPECT_EQ(Run(L"init").CallOf("stat_unionid"), c.reported);
    }
    // No key at all.
    RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    DeleteFileW(journal_.c_str());
    EXPECT_EQ(Run(L"init").CallOf("stat_unionid"), "stat_unionid(4003)");
}

// The product version of the executable's own version resource (its file version is
// 9.8.7.6); without a version resource 1.0.0.1.
TEST_F(StatModule, VersionFromTheExecutablesOwnResource) {
    EXPECT_EQ(Run(L"init", 201, kWithVersion).CallOf("stat_version_ex"), "stat_version_ex(1,0,12,48)");
    DeleteFileW(journal_.c_str());
    EXPECT_EQ(Run(L"init", 201, kWithoutVersion).CallOf("stat_version_ex"), "stat_version_ex(1,0,0,1)");
}

// The dispatch host reaches the library in the ANSI code page, not as UTF-8.
TEST_F(StatModule, DispatchHostIsPassedInTheAnsiCodePage) {
    const std::wstring host = L"stat.b\u00fccher.example";
    const std::string ansi = orl::WideToAnsi(host);
    ASSERT_EQ(ansi.size(), host.size()) << "the code page " << GetACP() << " has no single byte for u-umlaut";
    EXPECT_EQ(Run(L"init", 201, kWithVersion, true, host).CallOf("stat_dispatch_addr"),
              "stat_dispatch_addr(\"" + ansi + "\",8700)");
}

TEST_F(StatModule, UninitDropsAQueuedReport) {
    const DriverRun run = Run(L"drop");
    ASSERT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out.at("busy_task_stopped"), "1");
    EXPECT_EQ(run.Calls(), Concat(InitCalls(4003), {"stat_offline()", "stat_close(200)"}));
}

// Without the library beside the executable nothing is called, reports still run (and do
// nothing) and the worker keeps running until Uninit.
TEST_F(StatModule, MissingLibraryMakesInitFalseAndCallsNothing) {
    // A library elsewhere on the search path must not be taken instead.
    ScopedEnv path(L"PATH", (orltest::BinDir() + L"\\payload").c_str());
    const DriverRun run = Run(L"report", 201, kWithVersion, false);
    ASSERT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out.at("init"), "0");
    EXPECT_EQ(run.out.at("stopped_after_init"), "0");
    EXPECT_EQ(run.out.at("reports_done"), "1");
    EXPECT_EQ(run.out.at("stopped_after_uninit"), "1");
    EXPECT_EQ(GetFileAttributesW(journal_.c_str()), INVALID_FILE_ATTRIBUTES) << "the library was called";
}

// Init answers with the library's stat_init, after the identification calls.
TEST_F(StatModule, InitReturnsTheLibrarysAnswer) {
    ScopedEnv refuse(L"KQSTAT_INIT_FAIL", L"1");
    const DriverRun run = Run(L"init");
    EXPECT_EQ(run.out.at("init"), "0");
    EXPECT_EQ(run.CallOf("stat_init"), "stat_init() -> 0");
    EXPECT_EQ(run.CallOf("stat_close"), "stat_close(200)");
}

}  // namespace
