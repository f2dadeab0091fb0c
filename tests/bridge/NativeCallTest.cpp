// Native calls through the bridge: the test library's exports of every argument count in
// both conventions, real system exports, result types and the last error.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/bridge/TestExports.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/orlscriptengine/NativeCall.h"

using namespace bridgetest;
using orltest::ScriptRunner;

namespace {

// The argument counts tested: each from 0 to 12, plus 32, the bridge's limit checked below; each
// has a StdArgsN and a CdeclArgsN export in the test library.
const int kCounts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 32};

// Lua argument text ArgValue(0) to ArgValue(count - 1), comma-separated; a count of 0 gives an
// empty string, so the call becomes f().
std::string argList(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? ", " : "") + std::to_string(ArgValue(i));
    return list;
}

// The value the export must return for argList(count), computed with the same MixArgs the library
// uses; the array fits 32, the largest count in kCounts.
uint32_t expected(char convention, int count) {
    uint32_t args[32];
    for (int i = 0; i < count; ++i) args[i] = ArgValue(i);
    return MixArgs(convention, args, count);
}

TEST(NativeCall, EveryArgumentCountArrivesInOrderInBothConventions) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    std::string source = "local lib = assert(DllManager.Load(TEST_DLL))\n";
    for (int n : kCounts) {
        const std::string args = argList(n), name = std::to_string(n);
        // Stdcall exports are fetched without the third Get argument and cdecl ones with true; the
        // export's name in each eq tells which count and convention broke. Only the type of the
        // last error is checked, since StdArgsN sets none.
        source += "do local f = lib:Get('StdArgs" + name + "', 'uint')\n"
                  "  local r, e = f(" + args + ")\n"
                  "  eq(r, " + std::to_string(expected('S', n)) + ", 'StdArgs" + name + "')\n"
                  "  eq(type(e), 'number', 'last error')\n"
                  "  local c = lib:Get('CdeclArgs" + name + "', 'uint', true)\n"
                  "  eq(c(" + args + "), " + std::to_string(expected('C', n)) + ", 'CdeclArgs" + name + "')\n"
                  "end\n";
    }
    EXPECT_EQ(script.Run(source), "");
}

// The caller's stack must survive a callee that removes more or fewer arguments than
// were pushed: a script that names the wrong convention or passes the wrong count.
TEST(NativeCall, WrongConventionOrCountLeavesTheCallersStackIntact) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // Each of the 200 rounds repeats the mismatched calls so any drift would pile up: std12 pops
    // 12 four-byte words, 48 bytes, and std3 gets 8 words but pops 3, leaving 5 words, 20 bytes.
    // The correctly declared calls after them must still return exact values, and the locals set
    // before the loop must be unchanged at the end.
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local std12 = lib:Get('StdArgs12', 'uint', true)\n"   // stdcall named cdecl
        "local cdecl5 = lib:Get('CdeclArgs5', 'uint')\n"       // cdecl named stdcall
        "local std3 = lib:Get('StdArgs3', 'uint')\n"
        "local keep1, keep2 = 'before', 12345\n"
        "for i = 1, 200 do\n"
        "  std12()\n"                                           // pops 48 bytes it never got
        "  std3(1, 2, 3, 4, 5, 6, 7, 8)\n"                       // leaves 20 bytes behind
        "  eq(cdecl5(" + argList(5) + "), " + std::to_string(expected('C', 5)) + ", 'cdecl5')\n"
        "  eq(std12(" + argList(12) + "), " + std::to_string(expected('S', 12)) + ", 'std12')\n"
        "end\n"
        "eq(keep1, 'before', 'local 1'); eq(keep2, 12345, 'local 2')\n";
    EXPECT_EQ(script.Run(source), "");
}

TEST(NativeCall, ArgumentKindsBecomeTheDocumentedWords) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // id is the one-argument export, so comparing id(x) with id(y) shows that x and y reach native
    // code as the same 32-bit word without knowing MixArgs' value: nil and false give 0, true 1,
    // 2.5 gives 2 and 2.6 gives 3, -1 wraps to 4294967295, and a buffer passes its storage
    // address. Tables, functions and coroutines must fail with the quoted message.
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local id = lib:Get('StdArgs1', 'uint')\n"
        "eq(id(nil), id(0), 'nil'); eq(id(false), id(0), 'false'); eq(id(true), id(1), 'true')\n"
        "eq(id(2.5), id(2), 'round half even'); eq(id(2.6), id(3), 'round'); eq(id(-1), id(4294967295), '-1')\n"
        "local buf = RawBuffer.New(8)\n"
        "eq(id(buf), id(buf:OffsetGetAsPointer(0)), 'object is its storage address')\n"
        "local words = lib:Get('StaticWords', 'ptr')()\n"
        "eq(words:OffsetGetAsUInt32(0), 0xDEADBEEF, 'pointer value')\n"
        "eq(failure(id, {}), 'unknow argument type', 'table')\n"
        "eq(failure(id, print), 'unknow argument type', 'function')\n"
        "eq(failure(id, coroutine.create(print)), 'unknow argument type', 'coroutine')\n";
    EXPECT_EQ(script.Run(source), "");
}

TEST(NativeCall, ArgumentLimitIsEnforced) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // 32 arguments must arrive intact, and one more must be refused with a message naming the
    // count given and the limit.
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local f = lib:Get('CdeclArgs32', 'uint', true)\n"
        "eq(f(" + argList(32) + "), " + std::to_string(expected('C', 32)) + ", '32 arguments')\n"
        "eq(failure(f, " + argList(32) + ", 1), 'too many arguments for a native call: 33 (at most 32)', '33')\n";
    EXPECT_EQ(script.Run(source), "");
    // Keeps the script's limit of 32 in step with the bridge's constant.
    EXPECT_EQ(orl::kMaxNativeArgs, 32);
}

TEST(NativeCall, ResultTypesConvertTheReturnedWord) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // The expected astr text is ReturnAnsi's bytes widened with the ANSI code page and then
    // encoded as UTF-8, so the check holds whatever that code page is.
    const std::string ansi = orl::WideToUtf8(orl::AnsiToWide("bridge ansi \xE9"));
    // SetErrorAndReturn returns code + 1, so 0xFFFFFFFE gives the word 0xFFFFFFFF: -1 as int,
    // 4294967295 as uint, true as bool. A null result reads as false or empty text, and a missing,
    // 'void', wrongly cased or numeric type gives nil.
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local function call(name, type, ...) return (lib:Get(name, type)(...)) end\n"
        "eq(call('SetErrorAndReturn', 'int', 0xFFFFFFFE), -1, 'int')\n"
        "eq(call('SetErrorAndReturn', 'uint', 0xFFFFFFFE), 4294967295, 'uint')\n"
        "eq(call('SetErrorAndReturn', 'bool', 0xFFFFFFFE), true, 'bool true')\n"
        "eq(call('ReturnNull', 'bool'), false, 'bool of 0')\n"
        "eq(call('ReturnAnsi', 'astr'), " + orltest::LuaLiteral(orl::Utf8ToWide(ansi)) + ", 'astr')\n"
        "eq(call('ReturnWide', 'wstr'), 'bridge wide \u00E9\u4E2D', 'wstr')\n"
        "eq(call('ReturnNull', 'astr'), '', 'astr of 0')\n"
        "eq(call('ReturnNull', 'wstr'), '', 'wstr of 0')\n"
        "eq(type(call('StaticWords', 'ptr')), 'userdata', 'ptr')\n"
        "eq(call('StaticWords', 'ptr'):OffsetGetAsUInt32(4), 0x01020304, 'ptr reads')\n"
        "eq(call('StdArgs0'), nil, 'no type')\n"
        "eq(call('StdArgs0', 'void'), nil, 'void')\n"
        "eq(call('StdArgs0', 'INT'), nil, 'types are case-sensitive')\n"
        "eq(call('StdArgs0', 5), nil, 'number type')\n";
    EXPECT_EQ(script.Run(source), "");
}

TEST(NativeCall, LastErrorIsTheCalleesOwn) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // The second result must be the last error the export set; for 0xFFFFFFFF the returned word
    // wraps to 0, hence the modulo by 2^32. Get on a system library must also return 0 as its
    // second value, and a call without a result type returns nil plus the last error.
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local set = lib:Get('SetErrorAndReturn', 'uint')\n"
        "for _, code in ipairs({0, 5, 1234, 0xFFFFFFFF}) do\n"
        "  local r, e = set(code)\n"
        "  eq(e, code, 'last error'); eq(r, (code + 1) % 4294967296, 'result')\n"
        "end\n"
        "local sleep, z = GLibTab.Kernel32:Get('Sleep')\n"
        "eq(z, 0, 'Get second result')\n"
        "local r, e = sleep(1)\n"
        "eq(r, nil, 'Sleep without result type'); eq(type(e), 'number', 'Sleep last error')\n";
    EXPECT_EQ(script.Run(source), "");
}

// A float result is left on the x87 stack; were it not popped, the registers would fill
// up and Lua's own arithmetic (x87 on this build) would go wrong.
TEST(NativeCall, FloatResultsDoNotFillTheX87Stack) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // X87StackTop reads the TOP field, so 0 after each call shows ReturnDouble's result was
    // popped; 21 calls are more than the 8 x87 registers, so a leak would show. The last check
    // compares arithmetic on variables with the same expression written with literals.
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local f, top = lib:Get('ReturnDouble', 'int'), lib:Get('X87StackTop', 'uint')\n"
        "eq(top(), 0, 'empty before')\n"
        "f(); eq(top(), 0, 'empty after one float result')\n"
        "for i = 1, 20 do f() end\n"
        "eq(top(), 0, 'empty after many')\n"
        "local a, b = 1.5, 2.25\n"
        "eq(tostring(a * b + a / b), tostring(1.5 * 2.25 + 1.5 / 2.25), 'arithmetic')\n";
    EXPECT_EQ(script.Run(source), "");
}

// Creates a popup STATIC window titled kTitle, never shown, for FindWindowW to find, and a
// temporary folder for file checks; TearDown destroys the window after each test.
class SystemExports : public testing::Test {
protected:
    void SetUp() override {
        window_ = CreateWindowExW(0, L"STATIC", kTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // ASSERT in SetUp stops the test before the script runs if the window could not be made.
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { DestroyWindow(window_); }

    static constexpr const wchar_t* kTitle = L"bridge probe \u4E2D";
    HWND window_ = nullptr;
    orltest::TempFolder temp_;
};

TEST_F(SystemExports, KernelUserAndShellFunctionsWork) {
    ScriptRunner script;
    const std::wstring file = temp_ / L"exists.txt";
    ASSERT_TRUE(orltest::WriteFileBytes(file, "x"));
    const std::string ansiLen = std::to_string(orl::WideToAnsi(L"h\u00E9llo").size());
    // FindWindowW must return this window's handle by title, by title with the class name 'Static'
    // (class names compare without case), and 0 for an unknown title; the 'int' result type lets
    // the handle be compared as a number.
    const std::string source =
        "eq(GLibTab.kernel32:Get('GetCurrentProcessId', 'uint')(), " + std::to_string(GetCurrentProcessId()) +
        ", 'GetCurrentProcessId')\n"
        "local lenA = GLibTab.kernel32:Get('lstrlenA', 'int')\n"
        "eq(lenA(AString.New(nil, 'h\u00E9llo')), " + ansiLen + ", 'lstrlenA of an AString')\n"
        "eq(lenA('h\u00E9llo'), 6, 'a plain string arrives as UTF-8 bytes')\n"
        "eq(GLibTab.kernel32:Get('lstrlenW', 'int')(WString.New(nil, 'h\u00E9llo\u4E2D')), 6, 'lstrlenW')\n"
        "local find = GLibTab.User32:Get('FindWindowW', 'int')\n"
        "eq(find(nil, WString.New(nil, " + orltest::LuaLiteral(kTitle) + ")), " +
        std::to_string(reinterpret_cast<intptr_t>(window_)) + ", 'FindWindowW by title')\n"
        "eq(find(WString.New(nil, 'Static'), WString.New(nil, " + orltest::LuaLiteral(kTitle) + ")), " +
        std::to_string(reinterpret_cast<intptr_t>(window_)) + ", 'FindWindowW by class and title')\n"
        "eq(find(nil, WString.New(nil, 'no such window title')), 0, 'FindWindowW missing')\n"
        "local exists = GLibTab.Shlwapi:Get('PathFileExistsA', 'bool')\n"
        "eq(exists(AString.New(nil, " + orltest::LuaLiteral(file) + ")), true, 'PathFileExistsA')\n"
        "eq(exists(AString.New(nil, " + orltest::LuaLiteral(file + L".missing") + ")), false, 'PathFileExistsA missing')\n";
    EXPECT_EQ(script.Run(source), "");
}

TEST_F(SystemExports, Wow64RedirectionStateRoundTripsThroughABuffer) {
    BOOL wow64 = FALSE;
    // The expectations depend on WOW64. Under it, disable returns 1 and overwrites the 0xCCCCCCCC
    // marker with the old state, which revert takes back. Elsewhere both calls return 0 and the
    // marker stays.
    IsWow64Process(GetCurrentProcess(), &wow64);
    ScriptRunner script;
    const std::string source =
        "local disable = GLibTab.kernel32:Get('Wow64DisableWow64FsRedirection', 'int')\n"
        "local revert = GLibTab.kernel32:Get('Wow64RevertWow64FsRedirection', 'int')\n"
        "local old = RawBuffer.New(4)\n"
        "old:OffsetSetAsUInt32(0, 0xCCCCCCCC)\n"
        "local r, e = disable(old)\n"
        "eq(r, " + std::string(wow64 ? "1" : "0") + ", 'disable')\n"
        "eq(old:OffsetGetAsUInt32(0) ~= 0xCCCCCCCC, " + std::string(wow64 ? "true" : "false") + ", 'old state written')\n"
        "eq(revert(old:OffsetGetAsUInt32(0)), " + std::string(wow64 ? "1" : "0") + ", 'revert')\n";
    EXPECT_EQ(script.Run(source), "");
}

TEST_F(SystemExports, CdeclWsprintfAFormatsEveryArgument) {
    // wsprintfA takes a variable argument list, so it is fetched as cdecl (third Get argument
    // true). The first call checks one of each conversion. The second passes the buffer, the
    // format and 30 numbers: 32 arguments in all, the bridge's limit.
    ScriptRunner script;
    std::string many = "'";
    for (int i = 0; i < 30; ++i) many += "%d.";
    many += "'";
    std::string manyArgs, manyText;
    // manyArgs passes i * 7 - 3 for each i, from -3 up to 200, and manyText is the text the 30
    // '%d.' conversions must produce from them. n must equal the length of the text written.
    for (int i = 0; i < 30; ++i) {
        manyArgs += ", " + std::to_string(i * 7 - 3);
        manyText += std::to_string(i * 7 - 3) + ".";
    }
    const std::string source =
        "local fmt = GLibTab.user32:Get('wsprintfA', 'int', true)\n"
        "local out = AString.New(1024)\n"
        "local n = fmt(out, AString.New(nil, '%d|%s|%u|%ls|%c'), -42, AString.New(nil, 'ab'), 4294967295,"
        " WString.New(nil, 'wz'), 65)\n"
        "eq(tostring(out), '-42|ab|4294967295|wz|A', 'text'); eq(n, #out, 'length')\n"
        "n = fmt(out, AString.New(nil, " + many + ")" + manyArgs + ")\n"
        "eq(tostring(out), '" + manyText + "', '32 arguments'); eq(n, #out, 'length 32')\n";
    EXPECT_EQ(script.Run(source), "");
}

}  // namespace
