// The log a support engineer reads after a silent installation: one line for each change
// the installation made, with its outcome and its location, in the ANSI code page.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "tests/e2e/InstallFixture.h"
#include "tests/e2e/ProductState.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

using namespace orltest;
using namespace e2e;

namespace {

// The one dated log in folder (the run writes exactly one).
std::string readOnlyLog(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const orl::UniqueFindHandle search(FindFirstFileW((folder + L"\\PLInstall_*.log").c_str(), &entry));
    if (!search) return {};
    const std::wstring name = entry.cFileName;
    const bool more = FindNextFileW(search.get(), &entry);
    return more ? std::string() : ReadFileBytes(folder + L"\\" + name);
}

std::string inQuotes(const std::wstring& path) { return "\"" + orl::WideToAnsi(path) + "\""; }

TEST_F(InstallTest, SilentInstallationLogsEachChangeWithItsOutcome) {
    const std::wstring temp = work_ / L"temp";
    ASSERT_TRUE(CreateDirectoryW(temp.c_str(), nullptr));
    ScopedEnv tempEnv(L"TEMP", temp.c_str()), tmpEnv(L"TMP", temp.c_str());
    ASSERT_EQ(Install(L"PelmoClean_13007_1.0.12.48.exe", L"/s /path:" + folder_), 0u);
    const std::string log = readOnlyLog(temp);
    ASSERT_FALSE(log.empty()) << "no single PLInstall_*.log in the temporary folder";

    const std::wstring menu = KnownFolder(CSIDL_COMMON_PROGRAMS) + L"\\" + kProduct;
    const std::string lines[] = {
        // shortcuts, with the Chinese product name in the ANSI code page
        "[HostShell.cpp createShortcut: ",
        "CreateShortcut: " + inQuotes(menu + L"\\" + kProduct + L".lnk") + " -> " +
            inQuotes(folder_ + L"\\RODOzizoreDezi.exe") + " created\r\n",
        // the uninstaller's chunks taken from the resources
        "ExtractResource: \"LUA/UNINSTSCRIPT.LUAC\" -> " + inQuotes(folder_ + L"\\Uninst.dar1") + " written\r\n",
        // registry values
        "WriteRegValue: \"HKLM\\SOFTWARE\\PelmoClean\\AppPath\" written\r\n",
        // the service program started to install itself, waited for
        "ExecWait: " + inQuotes(folder_ + L"\\cleanhost.exe --install") + " started\r\n",
    };
    for (const std::string& line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The payload archive: one line with its outcome and file count, not one per file.
    const size_t extract = log.find("] Extract: \"");
    ASSERT_NE(extract, std::string::npos) << log;
    const size_t start = log.rfind('\n', extract) + 1;
    const std::string line = log.substr(start, log.find('\n', extract) - start);
    EXPECT_NE(line.find("] [HostPayload.cpp Lua_UnCompress7z: "), std::string::npos) << line;
    const std::string tail = " -> " + inQuotes(folder_) + " done, ";
    const size_t count = line.find(tail);
    ASSERT_NE(count, std::string::npos) << line;
    EXPECT_GE(std::atoi(line.c_str() + count + tail.size()), 6) << line;  // the six payload files at least
    EXPECT_EQ(line.substr(line.size() - 7), " files\r") << line;
    EXPECT_EQ(log.find("] Extract: ", extract + 1), std::string::npos) << "more than one line per archive";
    // Programs started through the shell.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(ShellExec: "[^"]*cmd\.exe [^"]*" started\r\n)"))) << log;
    // No UTF-8 from the host: the Chinese product name appears only in the code page.
    EXPECT_EQ(log.find(orl::WideToUtf8(kProduct)), std::string::npos) << log;
}

}  // namespace
