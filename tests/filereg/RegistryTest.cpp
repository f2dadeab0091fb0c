// Registry values and key trees written, read and deleted by scripts, checked with the
// registry API under test keys of HKCU and HKLM.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ScriptRunner.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/RegBinaryText.h"

namespace {

// exists stays false when the key or value cannot be read. bytes holds the raw data, a string's
// terminating NUL included.
struct Value {
    DWORD type = REG_NONE;
    std::string bytes;
    bool exists = false;
};

Value ReadValue(HKEY root, const std::wstring& subkey, const wchar_t* name) {
    Value v;
    orl::UniqueRegKey key;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    // The first query, with no buffer, only learns the size; the second fills a buffer of exactly
    // that size.
    if (RegQueryValueExW(key.get(), name, nullptr, &v.type, nullptr, &size) != ERROR_SUCCESS) return v;
    v.bytes.resize(size);
    RegQueryValueExW(key.get(), name, nullptr, &v.type, reinterpret_cast<BYTE*>(&v.bytes[0]), &size);
    v.exists = true;
    return v;
}

// RegCreateKeyExW also creates missing parent keys. A failed ASSERT here returns from this helper
// only, so the calling test carries on.
void WriteValue(HKEY root, const std::wstring& subkey, const wchar_t* name, DWORD type, const void* data,
                size_t size) {
    orl::UniqueRegKey key;
    ASSERT_EQ(RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)),
              ERROR_SUCCESS);
}

bool KeyExists(HKEY root, const std::wstring& subkey) {
    orl::UniqueRegKey key;
    return RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// For example, L"other" gives 12 bytes, 5 characters plus the NUL, matching a REG_SZ written with
// its terminator.
std::string Utf16Bytes(const std::wstring& text) {  // with the terminating NUL
    return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

std::wstring Expand(const wchar_t* text) {
    wchar_t buffer[MAX_PATH] = {};
    ExpandEnvironmentStringsW(text, buffer, MAX_PATH);
    return buffer;
}

// A key of its own for each test, removed with everything below it afterwards.
class Registry : public testing::Test {
protected:
    // The counter is shared by all tests in the process, so keys look like
    // Software\OrlFileregTest\<pid>-1, -2, and so on, and never collide.
    void SetUp() override {
        static int counter = 0;
        sub = L"Software\\OrlFileregTest\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        luaSub = orltest::LuaLiteral(sub);
    }
    // Both hives are cleared because a test may write to either; a missing key's error is ignored.
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, sub.c_str());
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, sub.c_str());
    }
    // name and data are Lua expressions, not quoted here, so callers can pass nil, a number or
    // string.rep. For example, Add("HKCU", "'v'", "REG_SZ", "'x'", true) runs Lua_RegAdd('HKCU',
    // <sub>, 'v', 'REG_SZ', 'x', true).
    std::string Add(const char* root, const char* name, const char* type, const std::string& data, bool overwrite) {
        return lua.Call(std::string("Lua_RegAdd('") + root + "', " + luaSub + ", " + name + ", '" + type + "', " + data +
                        (overwrite ? ", true)" : ", false)"));
    }

    std::wstring sub;
    std::string luaSub;
    orltest::ScriptRunner lua;
};

// Only the exact text HKCU is accepted. The long name, lower case, a trailing space and the empty
// string each read as nil, and an unknown root still returns true but writes nothing.
TEST_F(Registry, OnlyTheShortRootNamesAreKnown) {
    const std::wstring text = L"here";
    WriteValue(HKEY_CURRENT_USER, sub, L"v", REG_SZ, text.c_str(), (text.size() + 1) * 2);
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'v')"), "s:here");
    for (const char* root : {"HKEY_CURRENT_USER", "hkcu", "HKCU ", ""})
        EXPECT_EQ(lua.Call(std::string("Lua_RegQuery('") + root + "', " + luaSub + ", 'v')"), "nil") << root;
    EXPECT_EQ(Add("HKCUX", "'w'", "REG_SZ", "'x'", true), "true");
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, sub, L"w").exists);
}

TEST_F(Registry, RegSzIsExpandedAndKeptUnlessOverwriteIsAsked) {
    // The Lua long string keeps the backslash literal; REG_SZ data has its variables expanded
    // before it is stored.
    EXPECT_EQ(Add("HKCU", "'path'", "REG_SZ", "[[%TMP%\\x]]", false), "true");
    Value v = ReadValue(HKEY_CURRENT_USER, sub, L"path");
    EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v.bytes, Utf16Bytes(Expand(L"%TMP%\\x")));

    // With overwrite false an existing value is kept; with true it is replaced.
    EXPECT_EQ(Add("HKCU", "'path'", "REG_SZ", "'other'", false), "true");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, sub, L"path").bytes, Utf16Bytes(Expand(L"%TMP%\\x")));
    EXPECT_EQ(Add("HKCU", "'path'", "REG_SZ", "'other'", true), "true");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, sub, L"path").bytes, Utf16Bytes(L"other"));
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'path')"), "s:other");

    // UTF-8 in the script, UTF-16 in the registry, the same text read back.
    EXPECT_EQ(Add("HKCU", "nil", "REG_SZ", "'清理'", true), "true");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, sub, L"").bytes, Utf16Bytes(L"清理"));
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ")"), "s:清理");
}

TEST_F(Registry, RegSzTooLongToExpandIsNotStoredCut) {
    // Add still returns true, but no value is stored at all rather than a truncated one.
    EXPECT_EQ(Add("HKCU", "'long'", "REG_SZ", "string.rep('a', 300)", true), "true");
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, sub, L"long").exists);
}

TEST_F(Registry, RegExpandSzIsStoredUnexpandedAsRegSz) {
    // REG_EXPAND_SZ is neither expanded nor kept as its own type: the text is stored as written,
    // typed REG_SZ.
    EXPECT_EQ(Add("HKCU", "'e'", "REG_EXPAND_SZ", "'%TMP%'", false), "true");
    Value v = ReadValue(HKEY_CURRENT_USER, sub, L"e");
    EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(v.bytes, Utf16Bytes(L"%TMP%"));
}

TEST_F(Registry, RegDwordIsRoundedAndTakenModulo2To32) {
    // Traced cases: 1234.6 rounds up to 1235, the string '42' converts, -1 wraps to 4294967295,
    // 2^32 + 7 wraps to 7, and text that is not a number gives 0.
    const struct {
        const char* data;
        DWORD stored;
        const char* queried;
    } cases[] = {
        {"1234.6", 1235, "n:1235"},
        {"'42'", 42, "n:42"},
        {"-1", 0xFFFFFFFFu, "n:4294967295"},
        {"4294967296 + 7", 7, "n:7"},
        {"'abc'", 0, "n:0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Add("HKCU", "'d'", "REG_DWORD", c.data, true), "true");
        Value v = ReadValue(HKEY_CURRENT_USER, sub, L"d");
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_DWORD)) << c.data;
        // The four raw bytes of the expected DWORD are compared, in memory order.
        EXPECT_EQ(v.bytes, std::string(reinterpret_cast<const char*>(&c.stored), 4)) << c.data;
        EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'd')"), c.queried) << c.data;
    }
}

TEST_F(Registry, RegBinaryIsReadFromHexPairs) {
    // Traced cases: in '0a1B2' the lone trailing 2 makes 0x02, and the number 0 becomes the text
    // "0", one zero byte. A pair that begins with a non-hex character repeats the previous byte
    // ('12-x34' gives 12 12 34, 'FFg' gives ff ff), or 00 at the start ('zz10').
    const struct {
        const char* data;
        std::string bytes;
    } cases[] = {
        {"'0a1B2'", std::string("\x0a\x1b\x02", 3)},
        {"0", std::string(1, '\0')},
        {"'zz10'", std::string("\x00\x10", 2)},
        {"'12-x34'", std::string("\x12\x12\x34", 3)},
        {"'FFg'", std::string("\xff\xff", 2)},
        {"''", std::string()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Add("HKCU", "'b'", "REG_BINARY", c.data, true), "true");
        Value v = ReadValue(HKEY_CURRENT_USER, sub, L"b");
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_BINARY)) << c.data;
        EXPECT_EQ(v.bytes, c.bytes) << c.data;
        // Binary values are written but Lua_RegQuery gives nil for them.
        EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'b')"), "nil") << c.data;
    }
}

// The same parser called directly. "7 " keeps the digit before a non-hex character, while " 7" and
// "+1-1" give zero bytes where a pair starts with one.
TEST(RegBinaryText, PairsDigitsAndRepeats) {
    using Bytes = std::vector<unsigned char>;
    EXPECT_EQ(orl::RegBinaryFromText(L"0a1B2"), (Bytes{0x0a, 0x1b, 0x02}));
    EXPECT_EQ(orl::RegBinaryFromText(L"g1ab"), (Bytes{0x00, 0xab}));
    EXPECT_EQ(orl::RegBinaryFromText(L"7 "), (Bytes{0x07}));
    EXPECT_EQ(orl::RegBinaryFromText(L" 7"), (Bytes{0x00}));
    EXPECT_EQ(orl::RegBinaryFromText(L"+1-1"), (Bytes{0x00, 0x00}));
    EXPECT_EQ(orl::RegBinaryFromText(L""), Bytes{});
}

TEST_F(Registry, UnknownTypeNamesWriteNothing) {
    // Type names match exactly and case-sensitively; REG_MULTI_SZ and REG_QWORD are not written.
    // The call still returns true.
    for (const char* type : {"reg_sz", "REG_MULTI_SZ", "REG_QWORD", ""}) {
        EXPECT_EQ(Add("HKCU", "'t'", type, "'1'", true), "true") << type;
        EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, sub, L"t").exists) << type;
    }
}

TEST_F(Registry, QueryGivesTextAndNumbersOnly) {
    const std::wstring expand = L"%TMP%";
    WriteValue(HKEY_CURRENT_USER, sub, L"expand", REG_EXPAND_SZ, expand.c_str(), (expand.size() + 1) * 2);
    // Together with the literal's own NUL this is "a", "b" and a final empty string, 10 bytes,
    // which is the REG_MULTI_SZ form.
    const wchar_t multi[] = L"a\0b\0";
    WriteValue(HKEY_CURRENT_USER, sub, L"multi", REG_MULTI_SZ, multi, sizeof multi);
    const wchar_t open[] = {L'a', L'b', L'c'};  // stored without its NUL
    WriteValue(HKEY_CURRENT_USER, sub, L"open", REG_SZ, open, sizeof open);
    const unsigned long long qword = 5;
    WriteValue(HKEY_CURRENT_USER, sub, L"qword", REG_QWORD, &qword, sizeof qword);

    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'expand')"), "s:%TMP%");
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'multi')"), "nil");
    // A REG_SZ stored without its NUL is still read back as the full text.
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'open')"), "s:abc");
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'qword')"), "nil");
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + ", 'missing')"), "nil");
    // The C++ text yields the Lua string '\\none', so this names a subkey that does not exist.
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKCU', " + luaSub + "..'\\\\none', 'expand')"), "nil");
}

TEST_F(Registry, DelRemovesTheKeyTreeDepthFirst) {
    const DWORD one = 1;
    // a\b is created only as a parent of a\b\c; keep is a sibling that must survive.
    for (const wchar_t* key : {L"\\a", L"\\a\\b\\c", L"\\a\\b\\c\\d", L"\\a\\e", L"\\keep"})
        WriteValue(HKEY_CURRENT_USER, sub + key, L"v", REG_DWORD, &one, 4);
    EXPECT_EQ(lua.Call("Lua_RegDel('HKCU', " + luaSub + "..'\\\\a')"), "true");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, sub + L"\\a"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\keep"));

    lua.ClearTraces();
    // Deleting a key that is already gone still returns true; the trace carries error 2, not
    // found.
    EXPECT_EQ(lua.Call("Lua_RegDel('HKCU', " + luaSub + "..'\\\\a')"), "true");
    EXPECT_NE(lua.TraceText().find(L"xm DeleteSubKey " + sub + L"\\a failed, errcode: 2"), std::wstring::npos)
        << lua.TraceText();
    lua.ClearTraces();
    // An unknown root also gives true, with error 6, an invalid handle, in the trace.
    EXPECT_EQ(lua.Call("Lua_RegDel('HKXX', " + luaSub + ")"), "true");
    EXPECT_NE(lua.TraceText().find(L"xm OpenKey HKXX failed, errcode: 6\r\n"), std::wstring::npos) << lua.TraceText();
}

TEST_F(Registry, DelWithANameDeletesOneValue) {
    const DWORD one = 1;
    WriteValue(HKEY_CURRENT_USER, sub, L"", REG_DWORD, &one, 4);
    WriteValue(HKEY_CURRENT_USER, sub, L"named", REG_DWORD, &one, 4);
    // A nil name deletes only the default value; the named value and the key stay.
    EXPECT_EQ(lua.Call("Lua_RegDel('HKCU', " + luaSub + ", nil)"), "true");
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, sub, L"").exists);
    EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, sub, L"named").exists);
    EXPECT_NE(lua.TraceText().find(L"xm Delete Value HKCU, " + sub + L", \n"), std::wstring::npos) << lua.TraceText();
    EXPECT_EQ(lua.Call("Lua_RegDel('HKCU', " + luaSub + ", 'named')"), "true");
    EXPECT_FALSE(ReadValue(HKEY_CURRENT_USER, sub, L"named").exists);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub));
}

// An empty subkey would name the root itself; its tree (the whole hive) is not deleted.
// HKCU is pointed at a test key first, so a fault here only empties that key.
TEST_F(Registry, DelOfAnEmptySubkeyLeavesTheRootAlone) {
    // RegOverridePredefKey maps HKCU in this process onto the test key, so child is visible at the
    // top when the mapping works. The three calls name the root as empty, missing and a lone
    // backslash. The mapping is undone before any skip or expectation, so TearDown and later tests
    // see the real HKCU.
    const DWORD one = 1;
    WriteValue(HKEY_CURRENT_USER, sub + L"\\child", L"v", REG_DWORD, &one, 4);
    orl::UniqueRegKey stand;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, KEY_ALL_ACCESS, stand.put()), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, stand.get()), ERROR_SUCCESS);
    const bool redirected = KeyExists(HKEY_CURRENT_USER, L"child");
    if (redirected) {
        for (const char* call : {"Lua_RegDel('HKCU', '')", "Lua_RegDel('HKCU')", "Lua_RegDel('HKCU', '\\\\')"})
            EXPECT_EQ(lua.Call(call), "true") << call;
    }
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (!redirected) GTEST_SKIP() << "HKCU cannot be redirected here";
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, sub + L"\\child"));
    EXPECT_NE(lua.TraceText().find(L"refused"), std::wstring::npos);
}

// Works the same way under HKLM: UTF-8 text is stored as UTF-16, 2048.4 rounds to 2048, and a
// delete without a name removes the whole key.
TEST_F(Registry, HklmValuesAreWrittenReadAndDeleted) {
    EXPECT_EQ(Add("HKLM", "'DisplayName'", "REG_SZ", "'清理大师'", true), "true");
    EXPECT_EQ(Add("HKLM", "'EstimatedSize'", "REG_DWORD", "2048.4", true), "true");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, sub, L"DisplayName").bytes, Utf16Bytes(L"清理大师"));
    EXPECT_EQ(lua.Call("Lua_RegQuery('HKLM', " + luaSub + ", 'EstimatedSize')"), "n:2048");
    EXPECT_EQ(lua.Call("Lua_RegDel('HKLM', " + luaSub + ")"), "true");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, sub));
}

}  // namespace
