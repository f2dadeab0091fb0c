/*
 * Checks how CCmdLineParser splits a command line into named pieces and how GetSwitch reads them.
 * As the cases show, each '/'-separated piece is filed under the text up to its first whitespace,
 * with the trimmed rest, quotes removed, as its value, and a repeated name keeps its last value.
 * Lookups match names exactly, and a miss both returns false and empties the output string.
 */
#include <gtest/gtest.h>

#include "orlinstaller/CCmdLineParser.h"

namespace {

// present is the expected GetSwitch result; value is the expected output string, "" on a miss.
struct SwitchCase {
    const wchar_t* commandLine;
    const wchar_t* name;
    bool present;
    const wchar_t* value;
};

// Command lines as the installer gets them, and what the host's two switches read.
const SwitchCase kCases[] = {
    {LR"("C:\dl\setup.exe" /InstallListenWnd 1234 /InstallSlience true)", L"InstallListenWnd", true, L"1234"},
    {LR"("C:\dl\setup.exe" /InstallListenWnd 1234 /InstallSlience true)", L"InstallSlience", true, L"true"},
    {LR"(C:\dl\setup.exe /InstallSlience)", L"InstallSlience", true, L""},
    {LR"(C:\dl\setup.exe /InstallSlience  )", L"InstallSlience", true, L""},
    {LR"(C:\dl\setup.exe /installslience true)", L"InstallSlience", false, L""},
    {LR"(C:\dl\setup.exe)", L"InstallSlience", false, L""},
    {LR"(C:\dl\setup.exe //InstallSlience true)", L"InstallSlience", true, L"true"},
    {LR"(C:\dl\setup.exe /InstallSlience    true   )", L"InstallSlience", true, L"true"},
    {L"C:\\dl\\setup.exe /InstallSlience \t\r\ntrue\x1d", L"InstallSlience", true, L"true"},
    {LR"(C:\dl\setup.exe /InstallSlience "two words")", L"InstallSlience", true, L"two words"},
    {LR"(C:\dl\setup.exe /InstallSlience ")", L"InstallSlience", true, L"\""},
    {LR"(C:\dl\setup.exe /InstallSlience "")", L"InstallSlience", true, L""},
    {LR"(C:\dl\setup.exe /InstallSlience false /InstallSlience true)", L"InstallSlience", true, L"true"},
    {LR"(C:\dl\setup.exe /InstallSlience true /InstallSlience false)", L"InstallSlience", true, L"false"},
    {LR"(C:\dl\setup.exe /InstallListenWnd C:/x/y)", L"InstallListenWnd", true, L"C:"},
    {LR"(C:\dl\setup.exe /InstallListenWnd C:/x/y)", L"x", true, L""},
    {LR"(C:\dl\setup.exe /InstallListenWnd C:/x/y)", L"y", true, L""},
    {LR"(C:\dl\setup.exe /s /path:D:\Apps)", L"path:D:\\Apps", true, L""},
    {LR"(C:\dl\setup.exe /InstallSlience true/)", L"InstallSlience", true, L"true"},
    {L"", L"InstallSlience", false, L""},
};

TEST(CCmdLineParser, HostSwitchesReadAsDocumented) {
    for (const SwitchCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "line: " << testing::PrintToString(std::wstring(c.commandLine))
                                        << " switch: " << testing::PrintToString(std::wstring(c.name)));
        CCmdLineParser parser(c.commandLine);
        // Starting from "stale" shows that GetSwitch overwrites the output in every case, a miss
        // included.
        std::wstring value = L"stale";
        EXPECT_EQ(parser.GetSwitch(c.name, value), c.present);
        EXPECT_EQ(value, c.value);
    }
}

// The program path before any '/' is filed too, split at its first space, so a quoted path with a
// space is cut mid-name.
TEST(CCmdLineParser, ProgramPathAloneIsOneEntryNamedUpToItsFirstSpace) {
    CCmdLineParser quotedWithSpace(LR"("C:\Program Files\setup.exe")");
    ASSERT_EQ(quotedWithSpace.Switches().size(), 1u);
    EXPECT_EQ(quotedWithSpace.Switches().begin()->first, LR"("C:\Program)");
    EXPECT_EQ(quotedWithSpace.Switches().begin()->second, L"Files\\setup.exe\"");

    CCmdLineParser plain(LR"(C:\dl\setup.exe)");
    ASSERT_EQ(plain.Switches().size(), 1u);
    EXPECT_EQ(plain.Switches().begin()->first, LR"(C:\dl\setup.exe)");
}

TEST(CCmdLineParser, EveryPieceIsFiledButLookupsAreExact) {
    CCmdLineParser parser(LR"(C:\setup.exe /s /NormalUpdate /InstallListenWnd 77)");
    std::wstring value;
    EXPECT_TRUE(parser.GetSwitch(L"s", value));
    EXPECT_TRUE(parser.GetSwitch(L"NormalUpdate", value));
    // A trailing space or different case in the asked name does not match.
    EXPECT_FALSE(parser.GetSwitch(L"InstallListenWnd ", value));
    EXPECT_FALSE(parser.GetSwitch(L"installlistenwnd", value));
    // Four entries: the program path, s, NormalUpdate and InstallListenWnd.
    EXPECT_EQ(parser.Switches().size(), 4u);
}

}  // namespace
