/*
 * Drives the installer's stages through the process-wide CInstallMgr and ORLScriptEngine
 * singletons: each stage method runs the script hook of the same name, and the tests load hooks
 * with DoBufferLua, call stages, then read globals back. One test holds the engine's script lock
 * to show that another thread's stage waits while the holding thread's stages still go through.
 * The others start renamed copies of a sleeper program and check which ones OnInstall and
 * KillProcessesByName end. Because both objects are singletons, globals and hooks set by one test
 * stay in place for the next.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "orlinstaller/installmgr.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnv.h"
#include "utility/orlscriptengine/orlscriptengine.h"

using namespace orltest;

namespace {

// Runs the text in the shared engine under the chunk name t and returns DoBufferLua's result.
bool run(const std::string& source) {
    return ORLScriptEngine::Instance().DoBufferLua(source.data(), source.size(), "t");
}

TEST(InstallMgr, StagesCallTheirHooksAndSkipWhatIsNotAFunction) {
    ASSERT_TRUE(run("order = ''\n"
                    "function ORLSE_BeforeInit() order = order .. 'I' end\n"
                    "function ORLSE_BeforeInstall() order = order .. 'B' end\n"
                    "function ORLSE_OnInstall() order = order .. 'O' end\n"
                    "function ORLSE_BeforeComplete() order = order .. 'C' end\n"
                    "ORLSE_AfterComplete = 'not a function'\n"
                    "global_install_path = 'C:\\\\orl-no-such-folder'"));
    CInstallMgr& manager = CInstallMgr::Instance();
    manager.ORLSE_BeforeInit();
    manager.ORLSE_BeforeInstall();
    manager.ORLSE_OnInstall();
    manager.ORLSE_BeforeComplete();
    manager.ORLSE_AfterComplete();
    // Each hook appends one letter, so IBOC shows both that four hooks ran and their order; the
    // stack check shows the stages pop everything they push.
    EXPECT_EQ(ORLScriptEngine::Instance().GetGlobalText("order"), L"IBOC");
    EXPECT_EQ(lua_gettop(ORLScriptEngine::Instance().State()), 0);
}

TEST(InstallMgr, ScriptLockHoldsOffStagesOfOtherThreads) {
    ASSERT_TRUE(run("ran = false\nfunction ORLSE_BeforeInstall() ran = true end"));
    std::atomic<bool> finished{false};
    std::thread worker;
    {
        // Held by the test thread until the closing brace; the worker's stage must wait for it.
        auto lock = ORLScriptEngine::Instance().ScriptLock();
        worker = std::thread([&] {
            CInstallMgr::Instance().ORLSE_BeforeInstall();
            finished = true;
        });
        // 300 ms gives the worker time to reach the lock; if its stage did not wait, finished and
        // ran would already be true.
        Sleep(300);
        EXPECT_FALSE(finished);
        EXPECT_FALSE(ORLScriptEngine::Instance().GetGlobalBoolean("ran"));
        // The lock is recursive: a stage on the holding thread does not block.
        ASSERT_TRUE(run("function ORLSE_BeforeComplete() nested = true end"));
        CInstallMgr::Instance().ORLSE_BeforeComplete();
    }
    // The lock was released at the closing brace, which is what lets the worker's stage run and
    // this join return.
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ORLScriptEngine::Instance().GetGlobalBoolean("ran"));
    EXPECT_TRUE(ORLScriptEngine::Instance().GetGlobalBoolean("nested"));
}

// A copy of the sleeper program under another name, running from a given folder.
std::unique_ptr<ChildProcess> startCopy(const std::wstring& path) {
    // FALSE lets the copy overwrite a file of the same name; a null result covers both a failed
    // copy and a failed start.
    if (!CopyFileW(BinPath(L"orl_test_sleeper.exe").c_str(), path.c_str(), FALSE)) return nullptr;
    auto child = std::make_unique<ChildProcess>();
    if (!child->Start(Quoted(path))) return nullptr;
    return child;
}

TEST(InstallMgr, OnInstallEndsProgramsOfToolSubfoldersOnly) {
    TempFolder app;
    TempFolder elsewhere;
    const std::wstring tools = app / L"Tools";
    // Tools comes first in the list and each parent before its child, so every CreateDirectoryW
    // finds its parent already there.
    for (const wchar_t* dir : {L"", L"\\sub", L"\\sub\\deep", L"\\other"}) CreateDirectoryW((tools + dir).c_str(), nullptr);

    // ended marks copies OnInstall must end: programs in a direct subfolder of Tools, and a copy
    // elsewhere whose name matches one of them apart from case. Those directly in Tools, with an
    // upper-case extension, or two levels down must keep running.
    struct Case {
        std::wstring path;
        bool ended;
    } cases[] = {
        {tools + L"\\sub\\orlt_tool_a.exe", true},
        {elsewhere / L"ORLT_TOOL_A.EXE", true},  // same name elsewhere, other case
        {tools + L"\\other\\orlt_tool_b.exe", true},
        {tools + L"\\orlt_direct.exe", false},             // directly in Tools
        {tools + L"\\sub\\orlt_caps.EXE", false},          // extension in capitals
        {tools + L"\\sub\\deep\\orlt_deep.exe", false},    // too deep
    };
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (const Case& c : cases) {
        children.push_back(startCopy(c.path));
        ASSERT_TRUE(children.back()) << GetLastError();
    }
    // The manager finds the application folder through this script global; the empty hook keeps
    // the stage free of script side effects.
    ORLScriptEngine::Instance().SetGlobalText("global_install_path", app.Path());
    ASSERT_TRUE(run("function ORLSE_OnInstall() end"));
    CInstallMgr::Instance().ORLSE_OnInstall();

    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].path.begin(), cases[i].path.end()));
        if (cases[i].ended) {
            ASSERT_TRUE(children[i]->Wait(10000));
            EXPECT_EQ(children[i]->ExitCode(), 10000u);
        } else {
            EXPECT_TRUE(children[i]->Running());
        }
    }
}

TEST(InstallMgr, KillProcessesByNameIgnoresCase) {
    TempFolder folder;
    auto child = startCopy(folder / L"orlt_Case_Name.exe");
    ASSERT_TRUE(child);
    // The pause lets the new process show up among running processes before the kill by name looks
    // for it.
    Sleep(200);
    // The first name matches no process, so the call must go on to the second, which differs from
    // the file's name only in case.
    KillProcessesByName({L"no_such_program.exe", L"ORLT_CASE_NAME.EXE"});
    ASSERT_TRUE(child->Wait(10000));
    EXPECT_EQ(child->ExitCode(), 10000u);
}

}  // namespace
