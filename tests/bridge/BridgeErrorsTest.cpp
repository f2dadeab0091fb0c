// Misuse of the bridge is a script error: refused before any foreign memory or freed
// module is touched, and, outside a pcall, reported by the engine's box after which
// the process ends with exit code 0.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

using namespace orltest;

namespace {

// One misuse case: the script text run inside failure(...) and the exact message that failure must
// yield.
struct ErrorCase {
    const char* script;  // raises the error; `b` is a 4-byte RawBuffer, `lib` the test library
    const char* message;
};

// Offset checks need offset plus width to fit the storage: offset 1 with width 4 needs bytes 1 to
// 4 of a 4-byte buffer, so it fails. Booleans are 4 wide, WString.New(3) is 3 units or 6 bytes,
// AString 'ab' has 3 bytes with its terminator, and 0x41414141 leaves no terminator inside the
// buffer.
const ErrorCase kErrors[] = {
    {"lib:Get('StdArgs0')(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33)",
     "too many arguments for a native call: 33 (at most 32)"},
    {"lib:Get('StdArgs1')({})", "unknow argument type"},
    {"b:OffsetGetAsUInt32(1)", "offset 1 with width 4 leaves the 4-byte storage"},
    {"b:OffsetSetAsUInt16(3, 1)", "offset 3 with width 2 leaves the 4-byte storage"},
    {"b:OffsetGetAsInt8(-1)", "offset -1 with width 1 leaves the 4-byte storage"},
    {"b:OffsetSetAsBoolean(2, true)", "offset 2 with width 4 leaves the 4-byte storage"},
    {"b:OffsetSetAsPointer(4, b)", "offset 4 with width 4 leaves the 4-byte storage"},
    {"b:OffsetGetAsPointer(5)", "offset 5 with width 0 leaves the 4-byte storage"},
    {"b:OffsetSetAsUInt32(0, 0x41414141); b:OffsetGetAsAString(1)", "text at offset 1 runs past the 4-byte storage"},
    {"b:OffsetSetAsUInt32(0, 0x41414141); b:OffsetGetAsWString(0)", "text at offset 0 runs past the 4-byte storage"},
    {"b:OffsetSetAsUInt16(0, 0x4141); b:OffsetGetAsWString(3)", "text at offset 3 runs past the 4-byte storage"},
    {"b:OffsetSetAsWString(0, WString.New(3))", "offset 0 with width 6 leaves the 4-byte storage"},
    {"b.OffsetGetAsUInt8(AString.New(nil, 'ab'), 3)", "offset 3 with width 1 leaves the 3-byte storage"},
    {"b.OffsetGetAsInt32(GLibTab.kernel32, 2)", "offset 2 with width 4 leaves the 4-byte storage"},
    {"local w = WString.New(nil, 'abc'); return w[4]", "index 4 is beyond the 4-unit text storage"},
    {"local a = AString.New(8); return a[8]", "index 8 is beyond the 8-unit text storage"},
    {"lib:UnLoad(); lib:Get('StdArgs0')", "DllManager object used after UnLoad"},
    {"lib:UnLoad(); lib:UnLoad()", "DllManager object used after UnLoad"},
    {"local f = lib:Get('StdArgs0'); lib:UnLoad(); f()", "native call into a library after UnLoad"},
    {"b.OffsetGetAsInt32(5, 0)", "bad argument #1 to 'OffsetGetAsInt32' (RawBuffer, bridge object or pointer expected)"},
    {"b.OffsetGetAsInt32(io.stdout, 0)", "bad argument #1 to 'OffsetGetAsInt32' (RawBuffer, bridge object or pointer expected)"},
    {"b:OffsetSetAsWString(0, 'plain')", "bad argument #2 to 'OffsetSetAsWString' (AString, WString, RawBuffer or pointer expected)"},
};

// Runs before every case: it loads the test library named by the TEST_DLL global, which must be
// set first, and makes the 4-byte buffer b.
std::string setup() {
    return "local lib = assert(DllManager.Load(TEST_DLL))\nlocal b = RawBuffer.New(4)\n";
}

TEST(BridgeErrors, MisuseRaisesTheDocumentedScriptError) {
    // One runner serves all cases: TEST_DLL is set once, and TEST_MSG is read back after each Run,
    // so the script state persists between runs.
    ScriptRunner script;
    script.SetText("TEST_DLL", BinPath(L"bridge_test_exports.dll"));
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.script);
        // failure catches the error, so the chunk itself must succeed and Run must return an empty
        // string.
        EXPECT_EQ(script.Run(setup() + "TEST_MSG = failure(function() " + c.script + " end)"), "");
        EXPECT_EQ(orl::WideToUtf8(script.Engine().GetGlobalText("TEST_MSG")), c.message);
    }
}

// The whole path, as the installer meets it: the report box names the error and the
// process ends with exit code 1603 (install failure) before the script's next line.
TEST(BridgeErrors, ScriptErrorsEndInTheReportBox) {
    // Too many arguments, an unknown argument type, an offset overrun and use after UnLoad, at
    // indices 0, 1, 2 and 16 of kErrors.
    const char* const picks[] = {kErrors[0].script, kErrors[1].script, kErrors[2].script, kErrors[16].script};
    const char* const messages[] = {kErrors[0].message, kErrors[1].message, kErrors[2].message, kErrors[16].message};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(picks[i]);
        TempFolder temp;
        const std::wstring file = temp / L"bridge_error.lua";
        // The os.exit(5) after the case would give exit code 5 if the error did not end the
        // script, so the 1603 check proves that it did.
        const std::string source = "TEST_DLL = " + orltest::LuaLiteral(BinPath(L"bridge_test_exports.dll")) + "\n" + setup() +
                                   picks[i] + "\nos.exit(5)\n";
        ASSERT_TRUE(WriteFileBytes(file, source));
        ChildProcess child;
        ASSERT_TRUE(child.Start(ScriptRunner::HostCommandLine(file)));
        // Waits until one dialog of the child has been seen; the child must then end within 30000
        // ms.
        DialogAnswerer answerer(child.Id());
        ASSERT_TRUE(answerer.WaitForCount(1));
        ASSERT_TRUE(child.Wait(30000));
        EXPECT_EQ(child.ExitCode(), 1603u);
        const SeenDialog box = answerer.Seen().front();
        EXPECT_EQ(box.caption, kScriptErrorCaption);
        // The message, after the script position luaL_error puts in front of it.
        const std::wstring head = orl::Utf8ToWide(std::string(messages[i]) + "\n      <call stack>\n-> | ");
        const size_t at = box.text.find(head);
        ASSERT_NE(at, std::wstring::npos) << orl::WideToUtf8(box.text);
        // The first newline of the report must be the one just after the message, so the message
        // stays on the report's first line.
        EXPECT_EQ(box.text.find(L'\n'), at + head.find(L'\n')) << "the message is the report's first line";
    }
}

}  // namespace
