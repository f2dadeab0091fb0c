// Lua_ExtractResource and Lua_UnCompress7z through a private script engine, with this
// program's own resources (see payload_test.rc.in).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "tests/payload/PayloadTestSupport.h"
#include "tests/support/ScriptRunner.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using payloadtest::Tree;

namespace {

class HostPayload : public testing::Test {
protected:
    // Runs the script with the globals `dir` (the temp folder) and `out` (dir\out, made):
    // "" or the script's error.
    std::string Run(const std::string& script) {
        lua_.SetText("dir", temp_.Path());
        lua_.SetText("out", Out());
        return lua_.Run(script);
    }
    // Globals read as the host functions read their arguments.
    std::wstring Text(const char* name) { return lua_.Engine().GetGlobalText(name); }
    bool Flag(const char* name) { return lua_.Engine().GetGlobalBoolean(name); }
    lua_Integer Integer(const char* name) { return lua_.Engine().GetGlobalInteger(name); }
    bool Traced(const std::wstring& piece) const { return lua_.TraceText().find(piece) != std::wstring::npos; }
    std::wstring Out() const { return temp_ / L"out"; }
    void SetUp() override { CreateDirectoryW(Out().c_str(), nullptr); }

    orltest::ScriptRunner lua_;
    orltest::TempFolder temp_;
};

TEST_F(HostPayload, ExtractResourceWritesTheBytes) {
    ASSERT_EQ(Run(R"(
        a = Lua_ExtractResource("LUA", "GLOBAL_VAR.LUAC", dir .. "\\chunk.luac")
        b = Lua_ExtractResource("LUA", "global_var.luac", dir .. "\\lower.luac")
        c = Lua_ExtractResource("_7Z", "APP.7Z", dir .. "\\app.7z")
        d = Lua_ExtractResource("_7Z", 7, dir .. "\\seven.7z")
        e = Lua_ExtractResource("_7Z", "7", dir .. "\\seventext.7z")
    )"), "");
    EXPECT_TRUE(Flag("a") && Flag("b") && Flag("c") && Flag("d") && Flag("e"));
    const std::string blob = payloadtest::Fixture(L"blob.bin");
    EXPECT_EQ(orltest::ReadFileBytes(temp_ / L"chunk.luac"), blob);
    EXPECT_EQ(orltest::ReadFileBytes(temp_ / L"lower.luac"), blob);
    // The stored archive is handed out with the standard signature.
    const std::string archive = orltest::ReadFileBytes(temp_ / L"app.7z");
    EXPECT_EQ(archive.substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));
    EXPECT_EQ(archive, payloadtest::ArchiveResource(L"APP.7Z"));
    EXPECT_EQ(orltest::ReadFileBytes(temp_ / L"seven.7z"), archive);
    EXPECT_EQ(orltest::ReadFileBytes(temp_ / L"seventext.7z"), archive);
}

TEST_F(HostPayload, ExtractResourceFailures) {
    ASSERT_EQ(Run(R"(
        a = Lua_ExtractResource("LUA", "NO_SUCH.LUAC", dir .. "\\x")
        b = Lua_ExtractResource("LUA", "GLOBAL_VAR.LUAC", dir .. "\\missing\\x")
    )"), "");
    EXPECT_FALSE(Flag("a"));
    EXPECT_FALSE(Flag("b"));
    EXPECT_TRUE(Traced(L"Fun:Lua_ExtractResource ,LoadResource failed!\r\n"));
    EXPECT_TRUE(Traced(L"Fun:Lua_ExtractResource ,CreateFileW " + temp_ / L"missing\\x" + L" failed!\r\n"));
    EXPECT_EQ(GetFileAttributesW((temp_ / L"x").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HostPayload, PayloadExtractsTwiceInOneRun) {
    ASSERT_EQ(Run(R"(
        first = Lua_UnCompress7z("App.7z", out, false, nil, function(path, code) return 2 end)
        second = Lua_UnCompress7z("APP.7Z", dir .. "\\again")
    )"), "");
    EXPECT_TRUE(Flag("first"));
    EXPECT_FALSE(Flag("second"));  // the folder does not exist yet
    CreateDirectoryW((temp_ / L"again").c_str(), nullptr);
    ASSERT_EQ(Run(R"(
        second = Lua_UnCompress7z("APP.7Z", dir .. "\\again")
        third = Lua_UnCompress7z(7, out)
    )"), "");
    EXPECT_TRUE(Flag("second"));
    EXPECT_TRUE(Flag("third"));
    EXPECT_EQ(payloadtest::ReadTree(Out()), payloadtest::SampleTree());
    EXPECT_EQ(payloadtest::ReadTree(temp_ / L"again"), payloadtest::SampleTree());
    EXPECT_TRUE(Traced(L"UnCompress App.7z to " + Out() + L" .\r\n"));
    EXPECT_TRUE(Traced(L"UnCompress successful.\r\n"));
    EXPECT_TRUE(Traced(L"Fun:Lua_UnCompress7z, Description:" + temp_ / L"again" + L" it's not exists!\r\n"));
}

TEST_F(HostPayload, ArchiveFromFile) {
    ASSERT_TRUE(orltest::WriteFileBytes(temp_ / L"plain.7z", payloadtest::ArchiveResource(L"APP.7Z")));
    std::string swapped = payloadtest::ArchiveResource(L"APP.7Z");
    std::swap(swapped[0], swapped[1]);
    ASSERT_TRUE(orltest::WriteFileBytes(temp_ / L"swapped.7z", swapped));
    ASSERT_EQ(Run(R"(
        plain = Lua_UnCompress7z(dir .. "\\plain.7z", out, true)
        swapped = Lua_UnCompress7z(dir .. "\\swapped.7z", dir, true)
        missing = Lua_UnCompress7z(dir .. "\\none.7z", dir, true)
    )"), "");
    EXPECT_TRUE(Flag("plain"));
    EXPECT_FALSE(Flag("swapped"));  // files must carry the standard signature
    EXPECT_FALSE(Flag("missing"));
    EXPECT_EQ(payloadtest::ReadTree(Out()), payloadtest::SampleTree());
    EXPECT_TRUE(Traced(L"UnCompress " + temp_ / L"plain.7z" + L" to " + Out() + L" .\r\n"));
    EXPECT_TRUE(Traced(L"Fun:Lua_UnCompress7z, Description: UnCompress failed.!\r\n"));
    EXPECT_TRUE(Traced(L"Fun:Lua_UnCompress7z, Description:" + temp_ / L"none.7z" + L" it's not exists!\r\n"));
}

TEST_F(HostPayload, UnsafeEntryNameFailsTheCall) {
    ASSERT_EQ(Run(R"(
        seen = 0
        ok = Lua_UnCompress7z("EVIL.7Z", out, false, function(path) seen = seen + 1 end)
    )"), "");
    EXPECT_FALSE(Flag("ok"));
    EXPECT_EQ(Integer("seen"), 0);
    const Tree onlyTheEmptyTarget = {{L"out\\", ""}};
    EXPECT_EQ(payloadtest::ReadTree(temp_.Path()), onlyTheEmptyTarget);
    EXPECT_TRUE(Traced(L"\"..\\evil.txt\"")) << orl::WideToUtf8(lua_.TraceText());
    EXPECT_TRUE(Traced(L"Fun:Lua_UnCompress7z, Description: UnCompress failed.!\r\n"));
}

TEST_F(HostPayload, CallbacksTakenFromTheTopOfTheStack) {
    // A locked file makes the failure callback speak; the per-file callback lists files.
    orl::UniqueHandle lock(CreateFileW((Out() + L"\\readme.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       0, nullptr));
    ASSERT_TRUE(lock);
    ASSERT_EQ(Run(R"(
        files, failed = {}, {}
        local function perFile(path) files[#files + 1] = path end
        local function onFailure(path, code) failed[#failed + 1] = path .. "|" .. code; return 1 end
        four = Lua_UnCompress7z("APP.7Z", out, false, perFile)
        fourCount = #files
        files = {}
        fiveNil = Lua_UnCompress7z("APP.7Z", out, false, perFile, nil)
        fiveNilCount = #files
        five = Lua_UnCompress7z("APP.7Z", out, false, perFile, onFailure)
        fiveCount = #files
        failure = failed[1]
        stop = Lua_UnCompress7z("APP.7Z", out, false, nil, function() return 2 end)
        tooFew = Lua_UnCompress7z("APP.7Z")
    )"), "");
    // readme.txt is locked: without a failure callback the call fails at it.
    EXPECT_FALSE(Flag("four"));
    EXPECT_FALSE(Flag("fiveNil"));
    EXPECT_EQ(Integer("fiveNilCount"), 0);  // nil fifth: no callback at all
    // Skipping readme.txt: every other file reported; readme.txt is the last entry, so
    // its code is the result.
    const size_t sampleFiles = 4;
    EXPECT_EQ(Integer("fiveCount"), static_cast<lua_Integer>(sampleFiles - 1));
    EXPECT_EQ(Text("failure"), Out() + L"\\readme.txt|32");
    EXPECT_FALSE(Flag("stop"));
    EXPECT_FALSE(Flag("tooFew"));
    // Files written before the failure are still reported.
    EXPECT_EQ(Integer("fourCount"), static_cast<lua_Integer>(sampleFiles - 1));
}

// 1280 MiB of zeros and a small file after them in one block, extracted from this
// program's resource as the install script does, in a process of 2 GiB address space:
// more than a whole-block decoder could ever hold. Checked as it is read back, piece by
// piece.
TEST_F(HostPayload, PayloadLargerThanTheAddressSpaceAllowsWholeInstalls) {
    ASSERT_EQ(Run(R"(ok = Lua_UnCompress7z("BIG.7Z", out))"), "");
    EXPECT_TRUE(Flag("ok"));
    const std::wstring huge = Out() + L"\\huge.bin";
    orl::UniqueHandle file(CreateFileW(huge.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    ASSERT_TRUE(file);
    const std::vector<char> zeros(1 << 20);
    std::vector<char> piece(zeros.size());
    unsigned long long total = 0, nonZeroPieces = 0;
    DWORD got = 0;
    while (ReadFile(file.get(), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr) && got) {
        nonZeroPieces += std::memcmp(piece.data(), zeros.data(), got) != 0;
        total += got;
    }
    file.reset();
    EXPECT_EQ(total, 1280ull << 20);
    EXPECT_EQ(nonZeroPieces, 0u);
    EXPECT_EQ(orltest::ReadFileBytes(Out() + L"\\tail.txt"), "after the big one\n");
    DeleteFileW(huge.c_str());
}

// The installer is marked large-address aware, so that the payload's mapped image, the
// decoder and the program fit side by side.
TEST(InstallerImage, IsLargeAddressAware) {
    const std::string image = orltest::ReadFileBytes(orltest::BinPath(ORL_INSTALLER_EXE));
    ASSERT_GT(image.size(), 0x400u);
    const uint32_t peOffset = *reinterpret_cast<const uint32_t*>(image.data() + 0x3C);
    ASSERT_LT(peOffset + 24u, image.size());
    ASSERT_EQ(image.compare(peOffset, 4, std::string("PE\0\0", 4)), 0);
    const uint16_t characteristics = *reinterpret_cast<const uint16_t*>(image.data() + peOffset + 4 + 18);
    EXPECT_TRUE(characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
}

}  // namespace
