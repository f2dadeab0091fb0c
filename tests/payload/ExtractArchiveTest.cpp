// Extract7zArchive on real archives: the packed sample over both streams, folder entries,
// unsafe entry names, and the failure callback's answers for files that cannot be created.
#include <gtest/gtest.h>
#include <windows.h>

#include <lzma/7zTypes.h>

#include "tests/payload/PayloadTestSupport.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/ArchiveEntryName.h"
#include "utility/orlscriptengine/Extract7zArchive.h"
#include "utility/orlscriptengine/SevenZipFileStream.h"
#include "utility/orlscriptengine/SevenZipMemoryStream.h"

using payloadtest::Tree;

namespace {

// Wraps the bytes in a memory stream and returns Extract7zArchive's code unchanged; callbacks
// default to empty so each case passes only what it needs.
int ExtractBytes(const std::string& bytes, const std::wstring& folder, const orl::ExtractedFileCallback& perFile = {},
                 const orl::CreateFailureCallback& onFailure = {}) {
    orl::SevenZipMemoryStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return orl::Extract7zArchive(stream, folder, perFile, onFailure);
}

// Returns -1 when the archive cannot be opened, a value the tests keep apart from extraction's 0;
// the handle stays open for the whole extraction and closes on return.
int ExtractFile(const std::wstring& archive, const std::wstring& folder) {
    orl::UniqueHandle file(CreateFileW(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return -1;
    orl::SevenZipFileStream stream(file.get());
    return orl::Extract7zArchive(stream, folder, {}, {});
}

TEST(ExtractArchive, SamplePayloadOverMemoryAndFileStreams) {
    const std::string archive = payloadtest::ArchiveResource(L"APP.7Z");
    // The resource, as ArchiveResource returns it, must start with the standard 7z signature
    // before either stream is tried.
    ASSERT_EQ(archive.substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));
    orltest::TempFolder temp;
    // Separate targets for the two streams, so each extracted tree is compared on its own against
    // the sample.
    CreateDirectoryW((temp / L"mem").c_str(), nullptr);
    CreateDirectoryW((temp / L"file").c_str(), nullptr);
    ASSERT_TRUE(orltest::WriteFileBytes(temp / L"sample.7z", archive));

    EXPECT_EQ(ExtractBytes(archive, temp / L"mem"), 0);
    EXPECT_EQ(payloadtest::ReadTree(temp / L"mem"), payloadtest::SampleTree());
    EXPECT_EQ(ExtractFile(temp / L"sample.7z", temp / L"file"), 0);
    EXPECT_EQ(payloadtest::ReadTree(temp / L"file"), payloadtest::SampleTree());
}

TEST(ExtractArchive, FolderEntriesAndPerFileCallback) {
    // Order in the archive: late/inner/file.txt, late, late/inner, empty, zero.txt, top.txt.
    orltest::TempFolder temp;
    std::vector<std::wstring> called;
    // The callback records every path it is given; the expected list has only the three files, as
    // full paths under temp in archive order, so folder entries, even empty ones, are never
    // reported.
    const int res = ExtractBytes(payloadtest::Fixture(L"folders.7z"), temp.Path(),
                                 [&](const std::wstring& path) { called.push_back(path); });
    EXPECT_EQ(res, 0);
    // The file under late\inner precedes its folder entries in the archive yet is extracted, so
    // its parent folders are made for it; the empty folder and the zero-byte file both appear.
    const Tree expected = {{L"empty\\", ""},
                           {L"late\\", ""},
                           {L"late\\inner\\", ""},
                           {L"late\\inner\\file.txt", "inside\n"},
                           {L"top.txt", "top\n"},
                           {L"zero.txt", ""}};
    EXPECT_EQ(payloadtest::ReadTree(temp.Path()), expected);
    const std::vector<std::wstring> files = {temp / L"late\\inner\\file.txt", temp / L"zero.txt", temp / L"top.txt"};
    EXPECT_EQ(called, files);
}

TEST(ExtractArchive, LaterEntryOfTheSameNameWins) {
    orltest::TempFolder temp;
    // same.txt appears twice; result 0 with the second contents means the later entry overwrote
    // the earlier one instead of failing on an existing file.
    EXPECT_EQ(ExtractBytes(payloadtest::Fixture(L"duplicate-names.7z"), temp.Path()), 0);
    EXPECT_EQ(orltest::ReadFileBytes(temp / L"same.txt"), "second\n");
}

TEST(ExtractArchive, ReadOnlyFileIsReplaced) {
    orltest::TempFolder temp;
    ASSERT_TRUE(orltest::WriteFileBytes(temp / L"top.txt", "old"));
    // A read-only file in an entry's place must not fail the extraction; the entry replaces its
    // contents.
    ASSERT_TRUE(SetFileAttributesW((temp / L"top.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ExtractBytes(payloadtest::Fixture(L"folders.7z"), temp.Path()), 0);
    EXPECT_EQ(orltest::ReadFileBytes(temp / L"top.txt"), "top\n");
}

// Hostile names: the archive is refused before anything is written, anywhere.
TEST(ExtractArchive, UnsafeEntryNamesRefuseTheArchive) {
    struct Case {
        const wchar_t* fixture;
        const wchar_t* entry;
    };
    const Case cases[] = {
        {L"evil-dotdot-backslash.7z", L"..\\evil.txt"},
        {L"evil-dotdot-slash.7z", L"sub/../../evil.txt"},
        {L"evil-drive.7z", L"C:\\x"},
        {L"evil-drive-relative.7z", L"C:evil.txt"},
        {L"evil-device.7z", L"\\\\?\\C:\\evil.txt"},
        {L"evil-unc.7z", L"\\\\server\\share\\evil.txt"},
        {L"evil-rooted.7z", L"/evil.txt"},
        {L"evil-dir-dotdot.7z", L".."},
        {L"evil-dots-spaces.7z", L"sub/.. /evil.txt"},
        {L"evil-devname.7z", L"sub/NUL.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << orl::WideToUtf8(c.fixture));
        orltest::TempFolder sandbox;
        const std::wstring out = sandbox / L"a\\b";
        CreateDirectoryW((sandbox / L"a").c_str(), nullptr);
        CreateDirectoryW(out.c_str(), nullptr);
        orltest::TraceRecorder traces;
        EXPECT_EQ(ExtractBytes(payloadtest::Fixture(c.fixture), out), orl::kExtractUnsafeName);
        const Tree onlyTheEmptyTarget = {{L"a\\", ""}, {L"a\\b\\", ""}};
        // Only the two empty folders made above may exist: nothing from the archive was written in
        // or around the target.
        EXPECT_EQ(payloadtest::ReadTree(sandbox.Path()), onlyTheEmptyTarget);
        // The trace must name the refused entry in double quotes, exactly as stored in the
        // archive.
        EXPECT_TRUE(traces.Contains(std::wstring(L"\"") + c.entry + L"\"")) << orl::WideToUtf8(traces.Text());
    }
    EXPECT_EQ(GetFileAttributesW(L"C:\\x"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(L"C:\\evil.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(ExtractArchive, EntryNameRules) {
    // Only whole components decide: "..a", "a..b" and "dir/./file" pass, and "console.txt",
    // "COM10" and "nul-device.txt" pass because no component is exactly a device name, with or
    // without an extension.
    const wchar_t* const safe[] = {L"a.txt", L"dir/sub/file.bin", L"dir\\file", L"..a", L"a..b", L".hidden",
                                   L"dir/./file", L"console.txt", L"COM10", L"说明.txt", L"nul-device.txt"};
    // Refused: empty, rooted, drive, device and UNC names, any ".." component, components of dots
    // and spaces such as ".. " or "...", a colon as in "a:b", and device names bare, with an
    // extension or with a trailing space.
    const wchar_t* const unsafe[] = {L"", L"/a", L"\\a", L"\\\\?\\C:\\a", L"\\\\.\\PhysicalDrive0", L"C:\\x", L"C:x",
                                     L"c:/x", L"a/../b", L"..", L"../a", L"a\\..", L"a/.. /b", L"a/.../b", L"a:b",
                                     L"NUL", L"nul.txt", L"sub/COM1", L"LPT9.log", L"dir/con .txt"};
    for (const wchar_t* name : safe) EXPECT_TRUE(orl::IsSafeEntryName(name)) << orl::WideToUtf8(name);
    for (const wchar_t* name : unsafe) EXPECT_FALSE(orl::IsSafeEntryName(name)) << orl::WideToUtf8(name);
}

// A file of the archive is held open without sharing; the failure callback decides.
TEST(ExtractArchive, FailureCallbackAnswers) {
    struct Case {
        const wchar_t* locked;
        int answer;
        bool unlockFirst;  // the callback releases the file before answering
        int expected;
        bool topWritten;
    };
    // Answer 0 retries the file, 1 skips it, 2 stops; the callback is asked once in each case, so
    // a retry that fails again ends extraction with kExtractFileFailed without a second question.
    const Case cases[] = {
        {L"zero.txt", 0, true, 0, true},                        // try again: now it works
        {L"zero.txt", 0, false, orl::kExtractFileFailed, false},  // try again: still locked
        {L"zero.txt", 1, false, 0, true},                       // skipped; a later file clears the code
        {L"top.txt", 1, false, ERROR_SHARING_VIOLATION, false},  // skipped last: its code is the result
        {L"zero.txt", 2, false, orl::kExtractFileFailed, false},  // stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << orl::WideToUtf8(c.locked) << " answer " << c.answer);
        orltest::TempFolder temp;
        const std::wstring lockedPath = temp / c.locked;
        // Share mode 0 keeps the file open so that the extractor's own create fails with
        // ERROR_SHARING_VIOLATION, the error the callback must receive.
        orl::UniqueHandle lock(CreateFileW(lockedPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(lock);
        std::vector<std::pair<std::wstring, DWORD>> asked;
        const int res = ExtractBytes(payloadtest::Fixture(L"folders.7z"), temp.Path(), {},
                                     [&](const std::wstring& path, DWORD error) {
                                         asked.emplace_back(path, error);
                                         // Releasing the lock inside the callback lets the retry
                                         // that answer 0 asks for succeed on the same entry.
                                         if (c.unlockFirst) lock.reset();
                                         return c.answer;
                                     });
        EXPECT_EQ(res, c.expected);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, lockedPath);
        EXPECT_EQ(asked[0].second, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        // top.txt comes after zero.txt in the archive, so it shows whether extraction went on past
        // the locked file.
        EXPECT_EQ(GetFileAttributesW((temp / L"top.txt").c_str()) != INVALID_FILE_ATTRIBUTES &&
                      orltest::ReadFileBytes(temp / L"top.txt") == "top\n",
                  c.topWritten);
        lock.reset();
    }
}

TEST(ExtractArchive, UncreatableFileWithoutCallbackFails) {
    orltest::TempFolder temp;
    orl::UniqueHandle lock(
        CreateFileW((temp / L"zero.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // With no callback the first file that cannot be created ends the extraction: top.txt, later
    // in the archive, is never written.
    EXPECT_EQ(ExtractBytes(payloadtest::Fixture(L"folders.7z"), temp.Path()), orl::kExtractFileFailed);
    EXPECT_EQ(GetFileAttributesW((temp / L"top.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
