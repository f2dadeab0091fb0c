// The one folder walk: which entries it hands out for a search, in both text forms.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"
#include "utility/common/FolderEntries.h"
#include "utility/common/StringConv.h"

using orltest::TempFolder;

namespace {

// Gives the names in sorted order, since the walk itself promises no order; comparing sorted lists
// keeps each check independent of how the file system lists entries.
std::vector<std::wstring> sorted(std::vector<std::wstring> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The folder holds two files and a subfolder with a file of its own, so the one-level cases show
// the walk does not descend into sub and the empty-folder case shows a pattern can reach into it.
TEST(FolderEntries, HandsOutTheMatchingEntriesWithoutDotEntriesInBothForms) {
    TempFolder temp;
    ASSERT_TRUE(orltest::WriteFileBytes(temp / L"a.txt", "x"));
    ASSERT_TRUE(orltest::WriteFileBytes(temp / L"b.log", "x"));
    ASSERT_TRUE(CreateDirectoryW((temp / L"sub").c_str(), nullptr));
    ASSERT_TRUE(orltest::WriteFileBytes(temp / L"sub\\deep.log", "x"));
    const std::wstring root = temp.Path();
    struct Case {
        const char* what;
        std::wstring folder, pattern;
        bool found;
        std::vector<std::wstring> names;
    } cases[] = {
        {"every entry, one level", root, L"*.*", true, {L"a.txt", L"b.log", L"sub"}},
        {"a trailing separator adds none", root + L"\\", L"*.*", true, {L"a.txt", L"b.log", L"sub"}},
        {"a wildcard", root, L"*.log", true, {L"b.log"}},
        {"one file by name", root, L"a.txt", true, {L"a.txt"}},
        {"an empty folder takes the pattern as the whole search", L"", root + L"\\sub\\*.log", true, {L"deep.log"}},
        {"no match", root + L"\\sub", L"*.txt", false, {}},
        {"a missing folder", root + L"\\none", L"*.*", false, {}},
    };
    // Each case runs the wide and the ANSI forms on the same inputs, and the ANSI names are
    // widened back so one expected list serves both; found is false both for no match and for a
    // missing folder, and then no names are given.
    for (const Case& c : cases) {
        std::vector<std::wstring> wide, narrow;
        // No expected list holds . or .., so the walk must drop them even for *.*.
        const bool foundWide = orl::ForEachEntry(c.folder, c.pattern, [&](const WIN32_FIND_DATAW& entry) {
            wide.push_back(entry.cFileName);
        });
        const bool foundNarrow = orl::ForEachEntry(orl::WideToAnsi(c.folder), orl::WideToAnsi(c.pattern),
                                                   [&](const WIN32_FIND_DATAA& entry) {
                                                       narrow.push_back(orl::AnsiToWide(entry.cFileName));
                                                   });
        EXPECT_EQ(foundWide, c.found) << c.what;
        EXPECT_EQ(foundNarrow, c.found) << c.what;
        EXPECT_EQ(sorted(wide), c.names) << c.what;
        EXPECT_EQ(sorted(narrow), c.names) << c.what;
    }
}

}  // namespace
