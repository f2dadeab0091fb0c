// Our extraction against the real 7-Zip, over archives made by 7zz and bsdtar when the
// tests start (make_conformance.py): every coder and filter, solid and not, several
// blocks, plain and compressed headers, files without data, Chinese and long names,
// read-only files and modification times. What `7zz x` wrote is the reference, file for
// file, byte for byte, time and read-only flag included. Archives of methods we do not
// decode are refused before anything is written.
#include <gtest/gtest.h>
#include <windows.h>

#include <lzma/7zTypes.h>

#include <fstream>
#include <map>
#include <sstream>

#include "tests/payload/PayloadTestSupport.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"
#include "utility/orlscriptengine/Extract7zArchive.h"
#include "utility/orlscriptengine/SevenZipFileStream.h"
#include "utility/orlscriptengine/SevenZipMemoryStream.h"

using payloadtest::Tree;

namespace {

const std::wstring kRoot = ORL_PAYLOAD_CONFORMANCE;

struct Case {
    std::wstring name;
    bool decodable;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    std::istringstream lines(orltest::ReadFileBytes(kRoot + L"\\cases.txt"));
    std::string name, expect;
    while (lines >> name >> expect) cases.push_back({orl::Utf8ToWide(name), expect == "ok"});
    return cases;
}

// Per file: the read-only flag and the last-write time (folders get neither).
struct Meta {
    bool readOnly;
    ULONGLONG time;
    bool operator==(const Meta& o) const { return readOnly == o.readOnly && time == o.time; }
};
std::ostream& operator<<(std::ostream& out, const Meta& m) { return out << (m.readOnly ? "R " : "- ") << m.time; }

std::map<std::wstring, Meta> MetaTree(const std::wstring& root, const Tree& tree) {
    std::map<std::wstring, Meta> metas;
    for (const auto& entry : tree) {
        if (!entry.first.empty() && entry.first.back() == L'\\') continue;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW((root + L"\\" + entry.first).c_str(), GetFileExInfoStandard, &data);
        const ULONGLONG time = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                               data.ftLastWriteTime.dwLowDateTime;
        metas[entry.first] = {(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0, time};
    }
    return metas;
}

// Read-only files would keep the temporary folder from going away.
void ClearReadOnly(const std::wstring& root, const Tree& tree) {
    for (const auto& entry : tree) SetFileAttributesW((root + L"\\" + entry.first).c_str(), FILE_ATTRIBUTE_NORMAL);
}

size_t CountFiles(const std::wstring& folder) {
    size_t count = 0;
    WIN32_FIND_DATAW data;
    orl::UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return 0;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    } while (FindNextFileW(find.get(), &data));
    return count;
}

int ExtractFile(const std::wstring& archive, const std::wstring& folder, const orl::ExtractedFileCallback& perFile = {}) {
    orl::UniqueHandle file(CreateFileW(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return -1;
    orl::SevenZipFileStream stream(file.get());
    return orl::Extract7zArchive(stream, folder, perFile, {});
}

int ExtractInMemory(const std::wstring& archive, const std::wstring& folder) {
    const std::string bytes = orltest::ReadFileBytes(archive);
    orl::SevenZipMemoryStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return orl::Extract7zArchive(stream, folder, {}, {});
}

TEST(Conformance, DecodableArchivesMatch7zz) {
    const std::vector<Case> cases = Cases();
    ASSERT_GT(cases.size(), 20u);
    int compared = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (!c.decodable) continue;
        SCOPED_TRACE(orl::WideToUtf8(c.name));
        orltest::TempFolder temp;
        const std::wstring archive = kRoot + L"\\" + c.name + L".7z";
        // Alternate between reading the archive file and reading it in memory.
        EXPECT_EQ(i % 2 ? ExtractInMemory(archive, temp.Path()) : ExtractFile(archive, temp.Path()), 0);
        const std::wstring reference = kRoot + L"\\ref\\" + c.name;
        const Tree expected = payloadtest::ReadTree(reference);
        ASSERT_FALSE(expected.empty());
        const Tree ours = payloadtest::ReadTree(temp.Path());
        EXPECT_TRUE(ours == expected) << "trees differ";
        if (ours != expected) {
            for (const auto& e : expected) {
                auto it = ours.find(e.first);
                if (it == ours.end()) ADD_FAILURE() << "missing " << orl::WideToUtf8(e.first);
                else if (it->second != e.second) ADD_FAILURE() << "differs " << orl::WideToUtf8(e.first);
            }
        }
        EXPECT_EQ(MetaTree(temp.Path(), ours), MetaTree(reference, expected));
        ClearReadOnly(temp.Path(), ours);
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

TEST(Conformance, UndecodableMethodsAreRefusedBeforeWriting) {
    int refused = 0;
    for (const Case& c : Cases()) {
        if (c.decodable) continue;
        SCOPED_TRACE(orl::WideToUtf8(c.name));
        orltest::TempFolder sandbox;
        const std::wstring out = sandbox / L"out";
        CreateDirectoryW(out.c_str(), nullptr);
        orltest::TraceRecorder traces;
        EXPECT_EQ(ExtractFile(kRoot + L"\\" + c.name + L".7z", out), SZ_ERROR_UNSUPPORTED);
        const Tree onlyTheEmptyTarget = {{L"out\\", ""}};
        EXPECT_EQ(payloadtest::ReadTree(sandbox.Path()), onlyTheEmptyTarget);
        EXPECT_TRUE(traces.Contains(L"which is not decoded here, archive refused!")) << orl::WideToUtf8(traces.Text());
        ++refused;
    }
    EXPECT_EQ(refused, 5);
}

// Eight 4 MB files of one block followed by files without data, as bsdtar writes them:
// every file complete, and when an entry is reported its file is closed and whole while
// the next one does not exist yet.
TEST(Conformance, FilesWithoutDataAfterAFullBlock) {
    orltest::TempFolder temp;
    std::vector<std::wstring> reported;
    std::vector<std::wstring> problems;
    const int res = ExtractFile(kRoot + L"\\bsdtar-eight-files-then-empty.7z", temp.Path(), [&](const std::wstring& path) {
        reported.push_back(path);
        // Closed: it opens without sharing. Whole: 4 MiB, or empty for the zero files.
        orl::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        LARGE_INTEGER size{};
        if (!file || !GetFileSizeEx(file.get(), &size)) problems.push_back(L"not closed: " + path);
        const bool zero = path.find(L"zero-") != std::wstring::npos;
        if (size.QuadPart != (zero ? 0 : 4 << 20)) problems.push_back(L"not whole: " + path);
        if (CountFiles(temp.Path()) != reported.size()) problems.push_back(L"a later file exists at " + path);
    });
    EXPECT_EQ(res, 0);
    EXPECT_TRUE(problems.empty()) << orl::WideToUtf8(problems.empty() ? L"" : problems[0]);
    EXPECT_EQ(reported.size(), 10u);
    EXPECT_EQ(payloadtest::ReadTree(temp.Path()), payloadtest::ReadTree(kRoot + L"\\ref\\bsdtar-eight-files-then-empty"));
}

// A write that fails in the middle of a block (the file lies on a full disk): the pass
// ends there with 11, entries after it are not touched (their older files keep contents
// and times) and nothing after the failed entry is reported. For a file decoded whole
// before it is created and for one larger than the decoder's ring.
TEST(Conformance, FailedWriteEndsThePassAtThatEntry) {
    for (const wchar_t* size : {L"small", L"big"}) {
        SCOPED_TRACE(orl::WideToUtf8(size));
        const std::wstring target = kRoot + L"\\write-fail-" + size;
        // (Not read as a tree: the full disk's device reads as endless zeros.)
        ASSERT_EQ(orltest::ReadFileBytes(target + L"\\3-later.dat"), "third, old\n");
        const auto metaBefore = MetaTree(target, {{L"3-later.dat", ""}, {L"4-later.dat", ""}});
        std::vector<std::wstring> reported;
        EXPECT_EQ(ExtractFile(kRoot + L"\\write-fail-" + std::wstring(size) + L".7z", target,
                              [&](const std::wstring& path) { reported.push_back(path); }),
                  orl::kExtractFileFailed);
        EXPECT_EQ(reported, std::vector<std::wstring>{target + L"\\1-first.dat"});
        EXPECT_EQ(orltest::ReadFileBytes(target + L"\\1-first.dat"), "first\n");
        EXPECT_EQ(orltest::ReadFileBytes(target + L"\\3-later.dat"), "third, old\n");
        EXPECT_EQ(orltest::ReadFileBytes(target + L"\\4-later.dat"), "fourth, old\n");
        EXPECT_EQ(MetaTree(target, {{L"3-later.dat", ""}, {L"4-later.dat", ""}}), metaBefore);
    }
}

}  // namespace
