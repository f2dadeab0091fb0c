/*
 * Sets up a private engine with TEST_DLL and a Lua prelude of eq and failure, then runs each test
 * source as a function body under failure and reads the caught error text back from the TEST_ERR
 * global.
 */
#include "tests/bridge/BridgeScript.h"

#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

namespace bridgetest {
namespace {

const char kPrelude[] = R"(
function eq(actual, expected, what)
    if actual ~= expected then
        error(string.format('%s: expected %s, got %s', what or '?', tostring(expected), tostring(actual)), 2)
    end
end
-- The message of the error f raises ("" when it raises none), without the position
-- that luaL_error puts in front.
function failure(f, ...)
    local ok, e = pcall(f, ...)
    return ok and '' or (tostring(e):gsub('^[^\n]-:%d+: ', ''))
end
)";

}  // namespace

BridgeScript::BridgeScript() {
    engine_.SetGlobalText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // sizeof counts the terminating NUL, so 1 is taken off to load only the script text.
    engine_.DoBufferLua(kPrelude, sizeof kPrelude - 1, "prelude");
}

std::string BridgeScript::Run(const std::string& source) {
    // Wrapping keeps the test's locals inside one function, so any error it raises lands in
    // TEST_ERR.
    const std::string wrapped = "TEST_ERR = failure(function()\n" + source + "\nend)";
    if (!engine_.DoBufferLua(wrapped.data(), wrapped.size(), "test")) return "load failed";
    return orl::WideToUtf8(engine_.GetGlobalText("TEST_ERR"));
}

}  // namespace bridgetest
