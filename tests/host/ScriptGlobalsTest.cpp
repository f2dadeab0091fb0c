// The window thread's access to script variables while a stage runs on another thread:
// reads and writes wait for the stage (they hold the install manager's lock), and the
// progress write is skipped instead of waiting.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "orlinstaller/ScriptGlobals.h"
#include "orlinstaller/installmgr.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/orlscriptengine.h"

using namespace orltest;

namespace {

// The stage announces itself with a file, then spins until the test releases it, and
// writes a variable as its last act.
const char kHook[] = R"(
function ORLSE_BeforeComplete()
  local f = io.open(started_file, "w") f:close()
  while true do
    local r = io.open(release_file, "r")
    if r then r:close() break end
  end
  stage_result = "written by the stage"
  global_install_progress_pos = -1
end
)";

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(ScriptGlobals, WindowThreadAccessIsSerialisedWithARunningStage) {
    TempFolder temp;
    const std::wstring started = temp / L"started", release = temp / L"release";
    ORLScriptEngine& engine = ORLScriptEngine::Instance();
    ASSERT_TRUE(engine.DoBufferLua(kHook, sizeof kHook - 1, "hook"));
    engine.SetGlobalText("started_file", started);
    engine.SetGlobalText("release_file", release);

    std::thread worker([] { CInstallMgr::Instance().ORLSE_BeforeComplete(); });
    for (int i = 0; i < 500 && !exists(started); ++i) Sleep(10);
    ASSERT_TRUE(exists(started));

    // The progress tick does not wait: nothing is written while the stage runs.
    EXPECT_FALSE(ScriptGlobals::TrySetNumber("global_install_progress_pos", 42));

    // Any other access waits for the stage and then sees what it wrote.
    std::atomic<bool> readDone{false};
    std::wstring seen;
    std::thread reader([&] {
        seen = ScriptGlobals::Text("stage_result");
        readDone = true;
    });
    Sleep(300);
    EXPECT_FALSE(readDone.load());
    ASSERT_TRUE(WriteFileBytes(release, "go"));
    worker.join();
    reader.join();
    EXPECT_EQ(seen, L"written by the stage");
    EXPECT_EQ(engine.GetGlobalInteger("global_install_progress_pos"), -1);

    // With the stage over the write goes through.
    EXPECT_TRUE(ScriptGlobals::TrySetNumber("global_install_progress_pos", 44));
    EXPECT_EQ(engine.GetGlobalInteger("global_install_progress_pos"), 44);
}

TEST(ScriptGlobals, ValuesConvertAsTheHostReadsThem) {
    ScriptGlobals::SetText("sg_text", L"C:\\Program Files (x86)\\TovliC盘清理");
    EXPECT_EQ(ScriptGlobals::Text("sg_text"), L"C:\\Program Files (x86)\\TovliC盘清理");
    EXPECT_EQ(ScriptGlobals::Text("sg_missing"), L"");
    ScriptGlobals::SetBoolean("sg_flag", false);
    EXPECT_FALSE(ScriptGlobals::Boolean("sg_flag"));
    ScriptGlobals::SetNumber("sg_number", 200.6);
    EXPECT_EQ(ScriptGlobals::Integer("sg_number"), 201);
    // Option variables are named by user data, which may be empty: the empty name works.
    ScriptGlobals::SetBoolean("", true);
    EXPECT_TRUE(ScriptGlobals::Boolean(""));
}
