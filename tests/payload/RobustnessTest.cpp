// Damaged and lying archives: every prefix of the packed sample, random byte flips, entry
// lists whose sizes do not add up, and every input that once broke the extractor
// (fixtures/crashers). None may crash, hang, write outside the target folder, or report
// success with output that differs from the sample.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>

#include "tests/payload/PayloadTestSupport.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/Extract7zArchive.h"
#include "utility/orlscriptengine/SevenZipFileStream.h"
#include "utility/orlscriptengine/SevenZipMemoryStream.h"

using payloadtest::Tree;

namespace {

enum class Via { Memory, File };

// One damaged input, extracted into sandbox\out. Returns the result code; checks that
// nothing but out\ (and what is under it) appeared in the sandbox.
class Sandbox {
public:
    Sandbox() { CreateDirectoryW(Out().c_str(), nullptr); }
    std::wstring Out() const { return temp_ / L"out"; }

    int Extract(const std::string& bytes, Via via) {
        if (via == Via::Memory) {
            orl::SevenZipMemoryStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            return orl::Extract7zArchive(stream, Out(), {}, {});
        }
        const std::wstring path = temp_ / L"in.7z";
        if (!orltest::WriteFileBytes(path, bytes)) return -1;
        orl::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        orl::SevenZipFileStream stream(file.get());
        return orl::Extract7zArchive(stream, Out(), {}, {});
    }

    // Only out\ and in.7z at the top; out\ emptied for the next case.
    void ExpectNothingOutside() {
        const Tree top = payloadtest::ReadTree(temp_.Path());
        for (const auto& entry : top) {
            const std::wstring& name = entry.first;
            EXPECT_TRUE(name == L"in.7z" || name.compare(0, 4, L"out\\") == 0) << orl::WideToUtf8(name);
        }
    }
    Tree Contents() const { return payloadtest::ReadTree(Out()); }
    void Clear() {
        if (!Contents().empty()) {
            orltest::RemoveTree(Out());
            CreateDirectoryW(Out().c_str(), nullptr);
        }
    }

private:
    orltest::TempFolder temp_;
};

const std::string& Sample() {
    static const std::string bytes = payloadtest::ArchiveResource(L"APP.7Z");
    return bytes;
}

TEST(Robustness, EveryPrefixOfAnArchiveFails) {
    ASSERT_GT(Sample().size(), 100u);
    for (Via via : {Via::Memory, Via::File}) {
        Sandbox box;
        for (size_t len = 0; len < Sample().size(); ++len) {
            SCOPED_TRACE(testing::Message() << "prefix " << len << (via == Via::File ? " (file)" : " (memory)"));
            EXPECT_NE(box.Extract(Sample().substr(0, len), via), 0);
            box.ExpectNothingOutside();
            EXPECT_TRUE(box.Contents().empty());
        }
    }
}

// The packed sample and archives of the other coders the decoder supports (BCJ2 with
// LZMA, PPMd, Delta with LZMA2 in separate blocks), each damaged at random places.
TEST(Robustness, RandomByteFlipsNeverSucceedWithWrongOutput) {
    struct Input {
        const wchar_t* name;
        std::string bytes;
    };
    const Input inputs[] = {{L"APP.7Z", Sample()},
                            {L"coders-bcj2-lzma.7z", payloadtest::Fixture(L"coders-bcj2-lzma.7z")},
                            {L"coders-ppmd.7z", payloadtest::Fixture(L"coders-ppmd.7z")},
                            {L"coders-delta-nonsolid.7z", payloadtest::Fixture(L"coders-delta-nonsolid.7z")}};
    std::mt19937 random(20240601);
    const int kCases = 150;
    for (const Input& input : inputs) {
        SCOPED_TRACE(orl::WideToUtf8(input.name));
        Sandbox box;
        ASSERT_EQ(box.Extract(input.bytes, Via::Memory), 0);
        const Tree intact = box.Contents();
        ASSERT_FALSE(intact.empty());
        box.Clear();
        int refused = 0;
        for (int i = 0; i < kCases; ++i) {
            std::string bytes = input.bytes;
            const int flips = 1 + static_cast<int>(random() % (i % 4 == 3 ? 8 : 1));
            for (int f = 0; f < flips; ++f) {
                bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
            }
            SCOPED_TRACE(testing::Message() << "case " << i);
            const int res = box.Extract(bytes, i % 5 == 0 ? Via::File : Via::Memory);
            box.ExpectNothingOutside();
            if (res == 0) {
                EXPECT_EQ(box.Contents(), intact);
            } else {
                ++refused;
            }
            box.Clear();
        }
        // Only bytes nobody checks (the minor version) may change without being noticed.
        EXPECT_GT(refused, kCases * 9 / 10);
    }
}

TEST(Robustness, LyingEntryListsAndPastCrashersFail) {
    std::vector<std::wstring> inputs = {L"lie-substream-too-big.7z", L"lie-unpack-bigger.7z", L"lie-unpack-smaller.7z",
                                        L"lie-pack-past-end.7z",     L"lie-more-files.7z",    L"lie-huge-unpack.7z"};
    // The folder must be there: without it the replay would pass having replayed nothing.
    ASSERT_NE(GetFileAttributesW((std::wstring(ORL_PAYLOAD_FIXTURES) + L"\\crashers\\README.md").c_str()),
              INVALID_FILE_ATTRIBUTES);
    for (const std::wstring& crasher : payloadtest::FixtureFiles(L"crashers")) inputs.push_back(crasher);
    for (const std::wstring& name : inputs) {
        for (Via via : {Via::Memory, Via::File}) {
            SCOPED_TRACE(testing::Message() << orl::WideToUtf8(name) << (via == Via::File ? " (file)" : " (memory)"));
            const std::string bytes = payloadtest::Fixture(name);
            ASSERT_FALSE(bytes.empty());
            Sandbox box;
            EXPECT_NE(box.Extract(bytes, via), 0);
            box.ExpectNothingOutside();
        }
    }
}

}  // namespace
