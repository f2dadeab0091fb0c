// Library objects, GLibTab, raw buffers with their offset methods, and text objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

using orltest::ScriptRunner;

namespace {


// Each bridge table must be a global, be entered in package.loaded, and have a registry metatable
// named after it with "MetaTable" appended. The DllManager and RawBuffer metatables index
// themselves, so methods are found on objects. RawBuffer has 20 Offset methods: a Get and a Set
// for each of Int8, UInt8, Int16, UInt16, Int32, UInt32, Boolean, Pointer, AString and WString.
// GLibTab's __index is a function.
TEST(DllManager, BridgeGlobalsAndRegistryMetatablesExist) {
    ScriptRunner script;
    const std::string source =
        "local reg = debug.getregistry()\n"
        "for _, name in ipairs({'AString', 'WString', 'RawBuffer', 'DllManager'}) do\n"
        "  eq(type(_G[name]), 'table', name); eq(package.loaded[name], _G[name], name .. ' required')\n"
        "  eq(type(reg[name .. 'MetaTable']), 'table', name .. 'MetaTable')\n"
        "end\n"
        "eq(getmetatable(GLibTab), reg.GlobalLibTableMetaTable, 'GLibTab metatable')\n"
        "eq(type(reg.GlobalLibTableMetaTable.__index), 'function', 'GLibTab __index')\n"
        "eq(reg.DllManagerMetaTable.__index, reg.DllManagerMetaTable, 'DllManager __index')\n"
        "eq(reg.RawBufferMetaTable.__index, reg.RawBufferMetaTable, 'RawBuffer __index')\n"
        "local n = 0; for k in pairs(reg.RawBufferMetaTable) do if k:sub(1, 6) == 'Offset' then n = n + 1 end end\n"
        "eq(n, 20, 'offset methods')\n"
        "for _, m in ipairs({'__index', '__newindex', '__len', '__tostring', '__concat', '__eq'}) do\n"
        "  eq(type(reg.WStringMetaTable[m]), 'function', 'WString ' .. m)\n"
        "  eq(type(reg.AStringMetaTable[m]), 'function', 'AString ' .. m)\n"
        "end\n"
        "eq(getmetatable(GLibTab.kernel32), reg.DllManagerMetaTable, 'object metatable')\n";
    EXPECT_EQ(script.Run(source), "");
}

// The first run shows that the object is cached under its exact key, that Kernel32 is another key,
// that keys which are not strings give nil, and that a failed load is not stored. The library is
// copied in only after that run, so the second run, in the same state, proves the key is tried
// again.
TEST(DllManager, GLibTabCachesOneObjectPerKeyAndRetriesMissingLibraries) {
    orltest::TempFolder temp;
    const std::wstring late = temp / L"late_library.dll";
    ScriptRunner script;
    const std::string first =
        "local k = GLibTab.kernel32\n"
        "assert(k, 'kernel32')\n"
        "eq(rawequal(GLibTab.kernel32, k), true, 'same object')\n"
        "eq(rawget(GLibTab, 'kernel32'), k, 'stored under its key')\n"
        "eq(rawequal(GLibTab.Kernel32, k), false, 'keys are case-sensitive table keys')\n"
        "eq(GLibTab[true], nil, 'boolean key'); eq(GLibTab[{}], nil, 'table key')\n"
        "eq(GLibTab[" + orltest::LuaLiteral(late) + "], nil, 'missing library')\n"
        "eq(rawget(GLibTab, " + orltest::LuaLiteral(late) + "), nil, 'a failure is not stored')\n";
    // ASSERT, because the copy below must not happen if the first part failed.
    ASSERT_EQ(script.Run(first), "");
    ASSERT_TRUE(CopyFileW(orltest::BinPath(L"bridge_test_exports.dll").c_str(), late.c_str(), FALSE));
    const std::string second =
        "local lib = GLibTab[" + orltest::LuaLiteral(late) + "]\n"
        "assert(lib, 'loaded on the next access')\n"
        "eq(lib:Get('StdArgs0', 'uint') ~= nil, true, 'export found')\n"
        "lib:UnLoad(); GLibTab[" + orltest::LuaLiteral(late) + "] = nil\n";
    EXPECT_EQ(script.Run(second), "");
}

// Failures are results: Load gives nil and 126, Get gives nil and 127, and a table as self gives
// the text 'hModule is nil'. With method syntax the last argument is the path. Extra Get arguments
// are ignored and its second result is 0.
TEST(DllManager, LoadGetAndUnLoadReportFailuresAsResults) {
    orltest::TempFolder temp;
    const std::wstring probe = temp / L"unload_probe.dll";
    // A copy under its own name in a temporary folder, so the module-handle check below sees only
    // this load.
    ASSERT_TRUE(CopyFileW(orltest::BinPath(L"bridge_test_exports.dll").c_str(), probe.c_str(), FALSE));
    ScriptRunner script;
    const std::string source =
        "local lib, err = DllManager.Load('no_such_library_here.dll')\n"
        "eq(lib, nil, 'missing library'); eq(err, 126, 'ERROR_MOD_NOT_FOUND')\n"
        "lib = DllManager:Load(" + orltest::LuaLiteral(probe) + ")\n"  // the last argument is the path
        "assert(lib, 'method syntax')\n"
        "local f, e = lib:Get('NoSuchExport', 'int')\n"
        "eq(f, nil, 'missing export'); eq(e, 127, 'ERROR_PROC_NOT_FOUND')\n"
        "f, e = lib.Get({}, 'Sleep')\n"
        "eq(f, nil, 'not an object'); eq(e, 'hModule is nil', 'not an object text')\n"
        "f, e = lib:Get('StdArgs1', 'uint', true, 'ignored', 'extra')\n"
        "eq(type(f), 'function', 'extra Get arguments'); eq(e, 0, 'second result')\n"
        "eq(lib.UnLoad({}), nil, 'UnLoad of a non-object')\n"
        "eq(lib:UnLoad(), nil, 'UnLoad')\n";
    EXPECT_EQ(script.Run(source), "");
    // A null handle after the run shows UnLoad freed the copy.
    EXPECT_EQ(GetModuleHandleW(L"unload_probe.dll"), nullptr) << "UnLoad frees the library";
    const std::vector<std::wstring> lines = script.Traces();
    // One of the calls made with a non-object leaves this exact trace line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"xm if (nullptr == phMod)"), lines.end());
}

// After UnLoad the module may be gone: the object and the functions taken from it refuse.
TEST(DllManager, UseAfterUnLoadIsAScriptError) {
    // The checks after UnLoad go through failure, which returns an empty string when the call
    // succeeds.
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local f = lib:Get('StdArgs0', 'uint')\n"
        "lib:UnLoad()\n"
        "eq(failure(lib.Get, lib, 'StdArgs0'), 'DllManager object used after UnLoad', 'Get')\n"
        "eq(failure(lib.UnLoad, lib), 'DllManager object used after UnLoad', 'UnLoad twice')\n"
        "eq(failure(f), 'native call into a library after UnLoad', 'NativeCall')\n"
        "local k1, k2 = GLibTab.kernel32, GLibTab.Kernel32\n"
        "local sleep = k2:Get('Sleep')\n"
        "k1:UnLoad()\n"
        "eq(failure(sleep, 0), '', 'another object of the same library still works')\n";
    EXPECT_EQ(script.Run(source), "");
}

// Sizes 0 and nil give nil, and new buffers read as zero. Each case is {set type, get type, stored
// value, read value}, at offset 2 of a 6-byte buffer with bytes 0-1 checked untouched. Values wrap
// to the width: -2 as Int32 reads 4294967294 as UInt32, 2^32+7 reads 7, 70000 reads 4464
// (70000-65536), 200 as Int8 reads -56, and 257 reads 1. 2.6 reads 3, 'x' is a Boolean stored as
// 1, and 'abc' stores 0. 0x01020304 puts 4 in byte 0, and an offset that is not a number reads as
// 0.
TEST(RawBuffer, OffsetMethodsStoreAndReadEveryWidth) {
    ScriptRunner script;
    const std::string source =
        "eq(RawBuffer.New(0), nil, 'size 0'); eq(RawBuffer.New(), nil, 'no size')\n"
        "local b = RawBuffer.New(4)\n"
        "eq(b:OffsetGetAsUInt32(0), 0, 'zeroed')\n"
        "b:OffsetSetAsUInt32(0, 4294967295)\n"
        "eq(b:OffsetGetAsInt32(0), -1, 'Int32'); eq(b:OffsetGetAsUInt8(3), 255, 'UInt8')\n"
        "local cases = {\n"
        "  {'Int32', 'Int32', 2.6, 3}, {'Int32', 'UInt32', -2, 4294967294},\n"
        "  {'UInt32', 'UInt32', -1, 4294967295}, {'UInt32', 'Int32', 4294967296 + 7, 7},\n"
        "  {'Int16', 'Int16', -2, -2}, {'Int16', 'UInt16', 70000, 4464}, {'UInt16', 'Int16', 65535, -1},\n"
        "  {'Int8', 'Int8', 200, -56}, {'UInt8', 'UInt8', -1, 255}, {'Int8', 'UInt8', 257, 1},\n"
        "  {'Boolean', 'Boolean', 'x', true}, {'Boolean', 'UInt32', 'x', 1}, {'Boolean', 'Boolean', false, false},\n"
        "  {'UInt32', 'Int32', 'abc', 0},\n"
        "}\n"
        "for _, c in ipairs(cases) do\n"
        "  local buf = RawBuffer.New(6)\n"
        "  buf['OffsetSetAs' .. c[1]](buf, 2, c[3])\n"
        "  eq(buf['OffsetGetAs' .. c[2]](buf, 2), c[4], c[1] .. '->' .. c[2] .. ' ' .. tostring(c[3]))\n"
        "  eq(buf:OffsetGetAsUInt16(0), 0, 'bytes before untouched')\n"
        "end\n"
        "b:OffsetSetAsUInt32(0, 0x01020304)\n"
        "eq(b:OffsetGetAsUInt8(0), 4, 'little-endian'); eq(b:OffsetGetAsUInt16(2), 0x0102, 'high half')\n"
        "eq(b:OffsetGetAsUInt16('abc'), 0x0304, 'offset that is not a number reads 0')\n";
    EXPECT_EQ(script.Run(source), "");
}

// FillWords, given b+4, count 3 and 100, writes 100, 101 and 102 into the words at 4, 8 and 12 and
// returns 3. The pointer p is a receiver whose offsets start at b+4, so p offset 8 is b offset 12,
// and writing UInt16 7 there gives a UInt32 of 7, since 102 had a zero upper half. Addresses
// stored by OffsetSetAsPointer are compared after both go through StdArgs1, and a string stores 0.
TEST(RawBuffer, PointersTextsAndCopiesBetweenObjects) {
    ScriptRunner script;
    script.SetText("TEST_DLL", orltest::BinPath(L"bridge_test_exports.dll"));
    // The expected text goes through the system ANSI code page, as byte 0xE9 reads differently
    // under different code pages.
    const std::string ansi = orl::WideToUtf8(orl::AnsiToWide("A\xE9"));
    const std::string source =
        "local lib = assert(DllManager.Load(TEST_DLL))\n"
        "local fill = lib:Get('FillWords', 'uint')\n"
        "local id = lib:Get('StdArgs1', 'uint')\n"
        "local b = RawBuffer.New(16)\n"
        "eq(fill(b:OffsetGetAsPointer(4), 3, 100), 3, 'FillWords')\n"
        "eq(b:OffsetGetAsUInt32(0), 0, 'word 0'); eq(b:OffsetGetAsUInt32(4), 100, 'word 1')\n"
        "eq(b:OffsetGetAsUInt32(12), 102, 'word 3')\n"
        "local p = b:OffsetGetAsPointer(4)\n"
        "eq(p:OffsetGetAsUInt32(4), 101, 'pointer receiver')\n"
        "p:OffsetSetAsUInt16(8, 7); eq(b:OffsetGetAsUInt32(12), 7, 'write through pointer')\n"
        "local other = RawBuffer.New(4)\n"
        "b:OffsetSetAsPointer(0, other); eq(id(b:OffsetGetAsUInt32(0)), id(other), 'object address')\n"
        "b:OffsetSetAsPointer(0, p); eq(id(b:OffsetGetAsUInt32(0)), id(p), 'pointer address')\n"
        "b:OffsetSetAsPointer(0, 'text'); eq(b:OffsetGetAsUInt32(0), 0, 'anything else')\n"
        "local t = RawBuffer.New(16)\n"
        "t:OffsetSetAsWString(2, WString.New(nil, 'h\u00E9'))\n"
        "eq(t:OffsetGetAsWString(2), 'h\u00E9', 'WString copy'); eq(t:OffsetGetAsUInt16(0), 0, 'before')\n"
        "t:OffsetSetAsAString(10, AString.New(nil, 'xy'))\n"
        "eq(t:OffsetGetAsAString(10), 'xy', 'AString copy')\n"
        "eq(t:OffsetGetAsWString(2), 'h\u00E9', 'earlier text kept')\n"
        "t:OffsetSetAsAString(0, p)\n"
        "eq(t:OffsetGetAsWString(2), 'h\u00E9', 'a pointer copies nothing')\n"
        "local a = RawBuffer.New(3); a:OffsetSetAsUInt8(0, 0x41); a:OffsetSetAsUInt8(1, 0xE9)\n"
        "eq(a:OffsetGetAsAString(0), " + orltest::LuaLiteral(orl::Utf8ToWide(ansi)) + ", 'ANSI text')\n"
        "t:OffsetSetAsWString(0, a); eq(t:OffsetGetAsUInt16(0), 0xE941, 'RawBuffer copy')\n"
        "local w = WString.New(nil, 'abc')\n"
        "eq(b.OffsetGetAsUInt16(w, 2), 98, 'a text object as receiver')\n"
        "eq(b.OffsetGetAsWString(w, 2), 'bc', 'text read in a text object')\n";
    EXPECT_EQ(script.Run(source), "");
}

// WString.New(10) has length 0 and units 0 to 9, and index 10 is an error. New(2, 'abcdef') grows
// to the text plus its terminator, so index 6 is '' and index 7 fails. Numbers become text, while
// tables and objects that are not text give empty text.
TEST(TextObjects, ConstructionLengthAndConversion) {
    ScriptRunner script;
    // The ANSI byte length depends on the code page, so the expected length comes from the same
    // conversion.
    const std::string ansiLen = std::to_string(orl::WideToAnsi(L"\u00E9t\u00E9").size());
    const std::string source =
        "local w = WString.New(nil, 'abc')\n"
        "eq(#w, 3, 'length'); eq(tostring(w), 'abc', 'text')\n"
        "eq(WString.New(0), nil, 'capacity 0'); eq(AString.New(0), nil, 'AString capacity 0')\n"
        "eq(WString.New(), nil, 'no capacity')\n"
        "local e = WString.New(10)\n"
        "eq(#e, 0, 'empty'); eq(e[9], '', 'room for 10 units')\n"
        "eq(failure(function() return e[10] end), 'index 10 is beyond the 10-unit text storage', 'unit 10')\n"
        "local big = WString.New(2, 'abcdef')\n"
        "eq(#big, 6, 'longer than capacity'); eq(big[6], '', 'terminator')\n"
        "eq(failure(function() return big[7] end) ~= '', true, 'exactly text and terminator')\n"
        "local roomy = AString.New(8, 'ab'); eq(#roomy, 2, 'AString'); eq(roomy[7], '', 'capacity kept')\n"
        "eq(#WString.New(0, ''), 0, 'empty text still makes an object')\n"
        "eq(tostring(WString.New(nil, 12.5)), '12.5', 'number')\n"
        "eq(tostring(WString.New(nil, {})), '', 'table gives empty text')\n"
        "local a = AString.New(nil, '\u00E9t\u00E9')\n"
        "eq(#a, " + ansiLen + ", 'ANSI length'); eq(tostring(a), '\u00E9t\u00E9', 'ANSI round trip')\n"
        "eq(tostring(WString.New(nil, a)), '\u00E9t\u00E9', 'AString to WString')\n"
        "eq(tostring(AString.New(nil, WString.New(nil, '\u00E9t\u00E9'))), '\u00E9t\u00E9', 'WString to AString')\n"
        "eq(tostring(WString.New(nil, RawBuffer.New(4))), '', 'other objects give empty text')\n";
    EXPECT_EQ(script.Run(source), "");
}

// Each case is {index, value, resulting text}. Assigning writes the first unit of the value, so
// 'YZ' at 2 gives 'abY'. A number is written as its text, and the string '1' acts as index 1.
// Index 3, the empty string, -1 and nil leave 'abc'. On reads, index 3 is the terminator '', -1 is
// nil, a key that is not a number reads unit 0, and indices count UTF-16 units.
TEST(TextObjects, IndexAssignmentConcatenationAndEquality) {
    ScriptRunner script;
    const std::string source =
        "local cases = {\n"
        "  {1, 'X', 'aXc'}, {0, 'X', 'abc'}, {2, 'YZ', 'abY'}, {3, 'X', 'abc'}, {1, '', 'abc'},\n"
        "  {1, 7, 'a7c'}, {-1, 'X', 'abc'}, {'1', 'X', 'aXc'}, {1, nil, 'abc'},\n"
        "}\n"
        "for _, c in ipairs(cases) do\n"
        "  for _, T in ipairs({WString, AString}) do\n"
        "    local w = T.New(nil, 'abc'); w[c[1]] = c[2]\n"
        "    eq(tostring(w), c[3], 'w[' .. tostring(c[1]) .. '] = ' .. tostring(c[2]))\n"
        "  end\n"
        "end\n"
        "local w = WString.New(nil, 'abc')\n"
        "eq(w[0], 'a', 'w[0]'); eq(w[2], 'c', 'w[2]'); eq(w[3], '', 'NUL unit'); eq(w[-1], nil, 'negative')\n"
        "eq(w.foo, 'a', 'a key that is not a number reads 0')\n"
        "eq(WString.New(nil, '\u4E2D\u6587')[1], '\u6587', 'UTF-16 unit')\n"
        "local d = w .. 'd'\n"
        "eq(getmetatable(d), getmetatable(w), 'concat gives a WString'); eq(tostring(d), 'abcd', 'concat')\n"
        "eq(#d, 4, 'concat length'); eq(failure(function() return d[5] end) ~= '', true, 'exact storage')\n"
        "eq(tostring('x' .. w), 'xabc', 'string first'); eq(tostring(w .. 5), 'abc5', 'number')\n"
        "local a = AString.New(nil, 'p')\n"
        "eq(getmetatable(a .. w), getmetatable(a), 'AString first gives an AString')\n"
        "eq(tostring(a .. w), 'pabc', 'mixed concat')\n"
        "eq(w == WString.New(20, 'abc'), true, 'equal texts')\n"
        "eq(w == WString.New(nil, 'ABC'), false, 'case matters')\n"
        "eq(w == WString.New(nil, 'abcd'), false, 'longer')\n"
        "eq(w == 'abc', false, 'plain string')\n"
        "eq(w == AString.New(nil, 'abc'), false, 'other kind')\n"
        "eq(AString.New(nil, 'q') == AString.New(4, 'q'), true, 'AString equality')\n";
    EXPECT_EQ(script.Run(source), "");
}

}  // namespace
