// kqstat.dll: the exports the installer and its scripts look up, their calling
// convention, the call journal and the HTTP report.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tests/standins/StandinSupport.h"
#include "tests/support/JournalFile.h"
#include "tests/support/LoopbackCollector.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "utility/common/UniqueResource.h"

using orltest::LoopbackCollector;
using orltest::ScopedEnv;

namespace {

// Calibrates the measurement. The caller, not this function, removes its one int argument, so
// StackBytesLeft must report 4 bytes for it; the zeros expected for the exports only mean
// something after this passes.
int __cdecl cdeclProbe(int value) { return value + 1; }

// Each test gets its own temporary folder with a fresh copy of kqstat.dll, loaded while
// KQSTAT_JOURNAL points at calls.journal in that folder.
class Kqstat : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is copied into the per-test folder because its default journal sits beside
        // the library, as InitCanBeMadeToRefuse checks. An empty result means the copy failed.
        dll_ = standins::CopyProgram(L"kqstat.dll", folder_.Path());
        ASSERT_FALSE(dll_.empty());
        module_.reset(LoadLibraryW(dll_.c_str()));
        ASSERT_TRUE(module_) << GetLastError();
    }
    template <typename Fn>
    Fn get(const char* name) {
        // Looks the export up by plain name and casts it unchecked to Fn. Fn must match the
        // export's stdcall signature, and a missing name gives null.
        return reinterpret_cast<Fn>(GetProcAddress(module_.get(), name));
    }
    // Reads the file again on each call, so it holds every journal line written so far.
    std::vector<std::string> journal() const { return orltest::JournalFile(journal_).Lines(); }

    orltest::TempFolder folder_;
    // Declared after folder_, and members initialise in declaration order, so the folder exists
    // before this path is built from it.
    std::wstring journal_ = folder_ / L"calls.journal";
    // Set while the fixture is constructed, which is before SetUp loads the library.
    ScopedEnv journalEnv_{L"KQSTAT_JOURNAL", journal_.c_str()};
    std::wstring dll_;
    // Declared last, so it is destroyed first: the library is unloaded before journalEnv_ and
    // folder_ are destroyed.
    orl::UniqueModule module_;
};

// Every caller looks the exports up by plain name and lets the callee remove the
// arguments; a cdecl or decorated export would break the installer's stack or lookup.
TEST_F(Kqstat, ExportsAreUndecoratedStdcallWithTheCalledArgumentCounts) {
    const unsigned int ids[] = {25103};
    const char* host = "stat.pelmoclean.example";
    // The pointer fits in one 32-bit stack word only in a 32-bit process, which the inline
    // assembly in StackBytesLeft also requires.
    const uint32_t text = reinterpret_cast<uintptr_t>(host);
    struct Case {
        const char* name;
        std::vector<uint32_t> args;
    };
    // The word count sets both the decorated name that must be absent and the bytes a stdcall
    // callee pops. For example, stat_version_ex has 4 words, so it must not appear as
    // "stat_version_ex@16" and must pop 16 bytes.
    const Case called[] = {
        {"stat_appid", {201}},
        {"stat_unionid", {13007}},
        {"stat_level", {2}},
        {"stat_version_ex", {1, 0, 12, 48}},
        {"stat_dispatch_addr", {text, 8700}},
        {"stat_install_addr", {text, 8100}},
        {"stat_init", {}},
        {"stat_install", {1}},
        {"stat_http_post", {0, 0, 0, 1}},  // no address: answered at once
        {"stat_mutilaction", {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ids)), 1, 0}},
        {"stat_offline", {}},
        {"stat_close", {50}},
    };
    // The measurement tells the conventions apart: a cdecl function leaves its argument.
    ASSERT_EQ(standins::StackBytesLeft(reinterpret_cast<FARPROC>(&cdeclProbe), {1}), 4);
    for (const Case& c : called) {
        SCOPED_TRACE(c.name);
        FARPROC fn = GetProcAddress(module_.get(), c.name);
        ASSERT_NE(fn, nullptr);
        const std::string decorated = std::string(c.name) + "@" + std::to_string(4 * c.args.size());
        EXPECT_EQ(GetProcAddress(module_.get(), decorated.c_str()), nullptr);
        // A result of 0 means the callee removed exactly 4 * count bytes.
        EXPECT_EQ(standins::StackBytesLeft(fn, c.args), 0);
    }
    // These exports are only looked up, never called, so they add no journal lines.
    for (const char* name : {"stat_proxy", "stat_online_addr", "stat_action_addr", "stat_loginout_addr",
                             "stat_version", "stat_online", "stat_action", "stat_app_install"}) {
        EXPECT_NE(GetProcAddress(module_.get(), name), nullptr) << name;
    }
    // Each of the 12 calls above, stat_http_post without an address included, adds exactly one
    // line.
    EXPECT_EQ(journal().size(), std::size(called));
}

TEST_F(Kqstat, JournalRecordsEveryCallWithItsValuesInOrder) {
    using Word = void(__stdcall*)(unsigned int);
    using Words4 = void(__stdcall*)(int, int, int, int);
    using Address = void(__stdcall*)(const char*, int);
    using Init = BOOL(__stdcall*)();
    using Install = int(__stdcall*)(int);
    using Actions = void(__stdcall*)(const unsigned int*, int, unsigned char);
    using NoArgs = void(__stdcall*)();

    // 0x1C9 is 457, and its low byte 0xC9 is 201. The journal shows 201, so only the low byte is
    // recorded.
    get<Word>("stat_appid")(0x1C9);  // the low byte is the application id: 201
    get<Word>("stat_unionid")(13007);
    get<Word>("stat_level")(2);
    get<Words4>("stat_version_ex")(1, 0, 12, 48);
    get<Address>("stat_dispatch_addr")("dispatch.example", 8700);
    get<Address>("stat_install_addr")("a\"b\\c\nd", 8100);
    EXPECT_TRUE(get<Init>("stat_init")());
    EXPECT_EQ(get<Install>("stat_install")(3), 1);
    const unsigned int ids[] = {25104, 25106};
    get<Actions>("stat_mutilaction")(ids, 2, 0);
    get<NoArgs>("stat_offline")();
    get<Word>("stat_close")(200);

    const std::vector<std::string> expected = {
        "stat_appid(201)",
        "stat_unionid(13007)",
        "stat_level(2)",
        "stat_version_ex(1,0,12,48)",
        "stat_dispatch_addr(\"dispatch.example\",8700)",
        "stat_install_addr(\"a\\\"b\\\\c\\nd\",8100)",
        "stat_init() -> 1",
        "stat_install(3) -> 1",
        "stat_mutilaction([25104,25106],2,0)",
        "stat_offline()",
        "stat_close(200)",
    };
    EXPECT_EQ(journal(), expected);
}

// The variables change after SetUp has loaded the library, so the test expects it to read them at
// call time.
TEST_F(Kqstat, InitCanBeMadeToRefuseAndTheJournalDefaultsToTheLibraryFolder) {
    ScopedEnv noJournal(L"KQSTAT_JOURNAL", nullptr);
    ScopedEnv refuse(L"KQSTAT_INIT_FAIL", L"1");
    EXPECT_FALSE(get<BOOL(__stdcall*)()>("stat_init")());
    // The default journal is kqstat.journal beside the library copy. Its only line is the refused
    // init, with result 0.
    EXPECT_EQ(orltest::JournalFile(folder_ / L"kqstat.journal").Lines(), std::vector<std::string>{"stat_init() -> 0"});
}

using Post = int(__stdcall*)(const char*, const char*, int, BOOL);

// 1 only for a report the collector accepted; a refusal or an unreachable collector is
// never counted as delivered.
TEST_F(Kqstat, HttpPostCountsOnlyAcceptedReports) {
    struct Case {
        int status;
        int expected;
    };
    // Statuses 200 and 204 count as delivered (1); 404 and 500 count as refused (0).
    for (const Case& c : {Case{200, 1}, Case{204, 1}, Case{404, 0}, Case{500, 0}}) {
        SCOPED_TRACE(c.status);
        LoopbackCollector collector(c.status);
        ASSERT_NE(collector.Port(), 0);
        const std::string url = collector.Url("/api/InstallStat");
        EXPECT_EQ(get<Post>("stat_http_post")(url.c_str(), nullptr, 0, TRUE), c.expected);
        // rfind with position 0 is a prefix test, so the request line must start the request.
        EXPECT_EQ(collector.Request().rfind("POST /api/InstallStat HTTP/1.1\r\n", 0), 0u) << collector.Request();
    }
    const std::string nobody = "http://127.0.0.1:" + std::to_string(LoopbackCollector::UnusedPort()) + "/x";
    // Both an unreachable collector and an unparsable address give -1, which keeps them apart from
    // a refusal's 0.
    EXPECT_EQ(get<Post>("stat_http_post")(nobody.c_str(), nullptr, 0, TRUE), -1);
    EXPECT_EQ(get<Post>("stat_http_post")("not an address", nullptr, 0, TRUE), -1);

    const std::vector<std::string> lines = journal();
    // The four collector cases plus the two failures make 6 lines. lines[3] is the 500 case.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].find("stat_http_post(\"http://127.0.0.1:"), 0u);
    // A null body is journaled as null, TRUE as 1, and the HTTP status follows the result.
    EXPECT_NE(lines[0].find("/api/InstallStat\",null,0,1) -> 1 status=200"), std::string::npos) << lines[0];
    EXPECT_NE(lines[3].find(" -> 0 status=500"), std::string::npos) << lines[3];
}

TEST_F(Kqstat, HttpPostSendsTheBodyAndFollowsTheCollectorOverride) {
    LoopbackCollector collector(200);
    const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(collector.Port());
    // The request line below shows that the override replaces the given URL's scheme, host and
    // port while its path and query are kept.
    ScopedEnv redirect(L"KQSTAT_COLLECTOR", base.c_str());
    const std::string body = "{\"come_from\":32772, \"content_ids\":\"1,3\"}";
    // Only the length given counts, not the text after it.
    const std::string text = body + "trailing";
    // Only body.size() bytes count, so "trailing" must not reach the collector.
    EXPECT_EQ(get<Post>("stat_http_post")("http://feedback.pelmoclean.example/api/v1/feedback/add?x=1",
                                          text.c_str(), static_cast<int>(body.size()), TRUE),
              1);
    const std::string request = collector.Request();
    EXPECT_EQ(request.rfind("POST /api/v1/feedback/add?x=1 HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos) << request;
    ASSERT_GE(request.size(), body.size());
    // The body is the request's tail, after the headers.
    EXPECT_EQ(request.substr(request.size() - body.size()), body);
}

// A length beyond the text's end sends the text, never the memory after it.
TEST_F(Kqstat, HttpPostReadsNoFurtherThanTheText) {
    LoopbackCollector collector(200);
    const std::string url = collector.Url("/r");
    // The length is 4096, but "abc" has 3 bytes. Content-Length 3 shows that reading stops at the
    // text's terminating null.
    EXPECT_EQ(get<Post>("stat_http_post")(url.c_str(), "abc", 4096, TRUE), 1);
    const std::string request = collector.Request();
    EXPECT_NE(request.find("Content-Length: 3\r\n"), std::string::npos) << request;
    EXPECT_EQ(request.substr(request.size() - 3), "abc");
}

}  // namespace
