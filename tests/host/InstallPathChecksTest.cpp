// The first page's folder and disk rules, in-process: the folder box substitution, the
// picker's product folder, what a usable folder is (it gets created), the folder the
// scripts receive, and the free-space arithmetic against the real volume.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "log/DebugTrace.h"
#include "orlinstaller/InstallPathChecks.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"

using namespace orltest;

namespace {

bool isFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A drive letter that names no volume here.
std::wstring missingDrive() {
    const DWORD drives = GetLogicalDrives();
    for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter) {
        if (!(drives & (1u << (letter - L'A')))) return std::wstring(1, letter) + L":";
    }
    return L"";
}

}  // namespace

TEST(FolderBoxText, FirstDollarPairNamesTheVariable) {
    struct Case {
        const wchar_t* text;
        bool found;
        const wchar_t* name;
        const wchar_t* token;
    };
    const Case cases[] = {
        {L"$global_install_path$", true, L"global_install_path", L"$global_install_path$"},
        {L"D:\\$sub$\\x", true, L"sub", L"$sub$"},
        {L"$a$$b$", true, L"a", L"$a$"},  // only the first pair
        {L"$$", true, L"", L"$$"},
        {L"C:\\Program Files\\PelmoClean", false, L"", L""},
        {L"price $5", false, L"", L""},  // a single "$"
        {L"", false, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(c.text));
        const orl::FolderVariable v = orl::FindFolderVariable(c.text);
        EXPECT_EQ(v.found, c.found);
        EXPECT_EQ(v.name, c.name);
        EXPECT_EQ(v.token, c.token);
    }
}

TEST(FolderBoxText, EveryTokenIsReplacedOnceAndValuesAreNotRescanned) {
    struct Case {
        const wchar_t* text;
        const wchar_t* token;
        const wchar_t* value;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"$p$", L"$p$", L"C:\\Program Files (x86)\\PelmoClean", L"C:\\Program Files (x86)\\PelmoClean"},
        {L"$p$\\a;$p$\\b", L"$p$", L"D:", L"D:\\a;D:\\b"},
        // A value holding the token itself must not loop or grow again.
        {L"$p$", L"$p$", L"x$p$y", L"x$p$y"},
        {L"$p$-$p$", L"$p$", L"$p$$p$", L"$p$$p$-$p$$p$"},
        // An empty value (variable missing) leaves the text for the install button to refuse.
        {L"$nothing$", L"$nothing$", L"", L"$nothing$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(c.text));
        EXPECT_EQ(orl::SubstituteFolderVariable(c.text, c.token, c.value), c.expected);
    }
}

TEST(FolderPicker, ChosenFolderBecomesTheProductFolder) {
    struct Case {
        const wchar_t* chosen;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"D:\\", L"D:\\PelmoClean"},
        {L"D:\\Apps\\PelmoClean", L"D:\\Apps\\PelmoClean"},
        {L"D:\\Apps\\pelmoclean", L"D:\\Apps\\pelmoclean\\PelmoClean"},  // case-sensitive
        {L"D:\\Apps", L"D:\\Apps\\PelmoClean"},
        {L"D:/Apps/", L"D:/Apps/PelmoClean"},
        {L"D:/Apps/PelmoClean", L"D:/Apps/PelmoClean"},
        {L"D:\\PelmoClean\\Sub", L"D:\\PelmoClean\\Sub\\PelmoClean"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(c.chosen));
        EXPECT_EQ(orl::FolderWithBaseName(c.chosen, L"PelmoClean"), c.expected);
    }
}

TEST(FolderPicker, CheckDirComparesTheLastComponentAndTracesBoth) {
    static std::wstring lastTrace;
    orl::SetDebugTraceSink([](const wchar_t* line) { lastTrace = line; });
    EXPECT_TRUE(orl::CheckDir(L"C:\\a/b\\PelmoClean", L"PelmoClean"));
    EXPECT_EQ(lastTrace, L"xm CheckDir C:\\a/b\\PelmoClean, PelmoClean");
    EXPECT_TRUE(orl::CheckDir(L"PelmoClean", L"PelmoClean"));  // neither separator: the whole text
    EXPECT_FALSE(orl::CheckDir(L"C:\\PelmoClean\\", L"PelmoClean"));
    EXPECT_TRUE(orl::CheckDir(L"C:\\50%d\\", L""));
    EXPECT_EQ(lastTrace, L"xm CheckDir C:\\50%d\\, ");  // a "%" stays as it is
    orl::SetDebugTraceSink(nullptr);
}

TEST(InstallFolder, OnlyDriveFoldersThatCanBeCreatedAreValidAndTheyExistAfterwards) {
    TempFolder temp;
    const std::wstring nested = temp / L"a\\b\\PelmoClean";
    EXPECT_TRUE(orl::IsValidFolder(nested));
    EXPECT_TRUE(isFolder(nested));
    EXPECT_TRUE(orl::IsValidFolder(nested + L"\\"));  // existing, trailing backslash

    const std::wstring file = temp / L"file.txt";
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    EXPECT_TRUE(orl::IsValidFolder(file));  // an existing file of that name counts

    struct Refused {
        std::wstring folder;
        const char* why;
    };
    const std::wstring drive = missingDrive();
    ASSERT_FALSE(drive.empty());
    const std::wstring relative = L"rel\\PelmoClean";
    const Refused refused[] = {
        {relative, "relative"},
        {L"\\\\server\\share\\PelmoClean", "network"},
        {drive + L"\\PelmoClean", "missing drive"},
        {L"$global_install_path$", "unsubstituted variable"},
        {L"", "empty"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        EXPECT_FALSE(orl::IsValidFolder(r.folder));
    }
    // The refused relative path was not created below the current folder.
    EXPECT_FALSE(isFolder(relative));
}

TEST(InstallFolder, ScriptsGetTheFolderWithoutOneTrailingBackslash) {
    struct Case {
        std::wstring box;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"C:\\X\\", L"C:\\X"},
        {L"C:\\X", L"C:\\X"},
        {L"C:\\X\\\\", L"C:\\X\\"},  // one only
        {L"C:\\", L"C:\\"},          // a drive root keeps it
        {L"D:/Apps/", L"D:/Apps/"},  // only a backslash
        // Longer than the path buffer: cut to 259 units before the backslash goes.
        {L"C:\\" + std::wstring(300, L'a'), L"C:\\" + std::wstring(256, L'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(orl::WideToUtf8(c.box.substr(0, 20)));
        EXPECT_EQ(orl::FolderForScript(c.box), c.expected);
    }
}

TEST(FreeSpace, NeedIsAnUnsignedDecimalAndTheMessageShowsMegabytes) {
    struct Need {
        const wchar_t* text;
        uint64_t bytes;
    };
    const Need needs[] = {
        {L"111142715", 111142715u},
        {L"5000", 5000u},
        {L"  42", 42u},
        {L"18446744073709551615", UINT64_MAX},
        {L"1099511627776000", 1099511627776000u},
        {L"12abc", 12u},
        {L"", 0u},     // no number: nothing needed
        {L"abc", 0u},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(orl::WideToUtf8(n.text));
        EXPECT_EQ(orl::ParseNeededBytes(n.text), n.bytes);
    }
    struct Message {
        uint64_t bytes;
        const wchar_t* megabytes;
    };
    const Message messages[] = {
        {111142715u, L"105.99"},
        {1048576u, L"1.00"},
        {0u, L"0.00"},
        {1099511627776000u, L"1048576000.00"},
        {20048128u, L"19.12"},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.bytes);
        EXPECT_EQ(orl::FreeSpaceMessage(m.bytes),
                  std::wstring(L"磁盘剩余可用空间不足,安装程序需要") + m.megabytes + L"MB的空间来完成安装！");
    }
}

TEST(FreeSpace, VolumeOfTheFolderIsAskedForItsTotalFreeBytes) {
    TempFolder temp;
    ULARGE_INTEGER callerFree{}, total{}, totalFree{};
    const std::wstring volume = temp.Path().substr(0, 3);
    ASSERT_TRUE(GetDiskFreeSpaceExW(volume.c_str(), &callerFree, &total, &totalFree));
    const uint64_t measured = orl::FreeBytesOfVolume(temp / L"not\\yet\\there");
    // Free space moves while other tests write; a few megabytes of slack.
    const uint64_t slack = 64ull << 20;
    EXPECT_LE(measured, totalFree.QuadPart + slack);
    EXPECT_GE(measured + slack, totalFree.QuadPart);
    EXPECT_GT(measured, 0u);
    // A volume that does not exist shows as full; so does a folder without a drive.
    EXPECT_EQ(orl::FreeBytesOfVolume(missingDrive() + L"\\PelmoClean"), 0u);
    EXPECT_EQ(orl::FreeBytesOfVolume(L"\\\\server\\share"), 0u);
}
