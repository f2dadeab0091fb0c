/*
 * Tests the process helpers of orlprocesstoolhelp.h against real processes: finding a process id
 * by image name in a toolhelp snapshot, closing a program by id either politely or by termination,
 * turning device paths into drive paths, creating folder trees, switching privileges, asking the
 * abort/retry/ignore question and bringing a window to the front. Window programs are started
 * through TestPrograms.h as copies of procshell_window.exe under unique names, so a search by name
 * or window class only matches the children a test started itself. Message boxes are answered by a
 * DialogAnswerer watching this process, and traces are caught by a TraceRecorder.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <string>

#include "tests/procshell/TestPrograms.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/TraceRecorder.h"
#include "utility/base/orlprocesstoolhelp.h"

using procshell::StartWindowProgram;
using procshell::UniqueName;

namespace {

// All bits set: the value FindProcessIdByName gives back when nothing matches, as the no-snapshot
// and unknown-name checks below expect.
constexpr DWORD kNone = static_cast<DWORD>(-1);

HANDLE processSnapshot() { return CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0); }

// Takes a fresh snapshot on each call, so the search sees processes started just before it; the
// tool takes over the snapshot handle once it is set.
DWORD findByName(const std::wstring& name) {
    CProcessToolHelp tool;
    tool.SetSnapshot(processSnapshot());
    return tool.FindProcessIdByName(name.c_str());
}

// The first entry with a non-zero id is searched for by its own image name, and the search must
// give some other id or kNone.
TEST(FindProcessIdByName, NeverReturnsTheFirstNonZeroSnapshotEntry) {
    orl::UniqueHandle snapshot(processSnapshot());
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    ASSERT_TRUE(Process32FirstW(snapshot.get(), &entry));
    while (entry.th32ProcessID == 0) ASSERT_TRUE(Process32NextW(snapshot.get(), &entry));
    SCOPED_TRACE(testing::Message() << "first entry: " << testing::PrintToString(std::wstring(entry.szExeFile)));
    EXPECT_NE(findByName(entry.szExeFile), entry.th32ProcessID);
}

// Both children run the same exe name, so either id is a right answer; the test takes the expected
// one from its own walk of the snapshot.
TEST(FindProcessIdByName, FindsTheFirstOfSeveralInSnapshotOrderIgnoringCase) {
    orltest::TempFolder folder;
    const std::wstring exe = UniqueName(L"psfind") + L".exe";
    orltest::ChildProcess first, second;
    ASSERT_TRUE(StartWindowProgram(first, folder, exe, UniqueName(L"psfindA"), L"honour"));
    ASSERT_TRUE(StartWindowProgram(second, folder, exe, UniqueName(L"psfindB"), L"honour"));

    // Which of the two the snapshot lists first is the system's business.
    DWORD expected = kNone;
    orl::UniqueHandle snapshot(processSnapshot());
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The condition checks expected == kNone before each step, so the walk stops at whichever of
    // the two ids comes first.
    for (BOOL ok = Process32FirstW(snapshot.get(), &entry); ok && expected == kNone;
         ok = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ProcessID == first.Id() || entry.th32ProcessID == second.Id()) expected = entry.th32ProcessID;
    ASSERT_NE(expected, kNone);

    std::wstring upper = exe;
    // CharUpperW is given a pointer to the null-terminated buffer, so it upper-cases the whole
    // name in place; the search must still find the same process.
    CharUpperW(&upper[0]);
    EXPECT_EQ(findByName(exe), expected);
    EXPECT_EQ(findByName(upper), expected);
    EXPECT_EQ(findByName(L"psfind-no-such-program.exe"), kNone);
}

// A tool with no snapshot finds nothing. Once a second snapshot is set, GetHandleInformation fails
// on the first handle, which shows the tool closed it.
TEST(FindProcessIdByName, WithoutSnapshotFindsNothingAndANewSnapshotClosesTheOldOne) {
    CProcessToolHelp tool;
    EXPECT_EQ(tool.FindProcessIdByName(L"services.exe"), kNone);

    HANDLE old = processSnapshot();
    tool.SetSnapshot(old);
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(old, &flags));
    tool.SetSnapshot(processSnapshot());
    EXPECT_FALSE(GetHandleInformation(old, &flags));
}

// One run of the close test: the window program's mode, the exit code the child must end with, and
// whether the close has to run into its wait.
struct CloseCase {
    const wchar_t* mode;
    DWORD exitCode;
    bool terminated;  // after the 3 s wait
};

TEST(CloseProcessById, ClosesPoliteProgramsAndTerminatesStubbornOnesWithExitCodeZero) {
    // In honour mode WM_CLOSE ends the program with 3, well before the wait runs out. In ignore
    // mode the program swallows close requests, so it only ends by termination, with exit code 0
    // and after at least 2800 ms.
    const CloseCase cases[] = {{L"honour", 3, false}, {L"ignore", 0, true}};
    orltest::TempFolder folder;
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << testing::PrintToString(std::wstring(c.mode)));
        orltest::ChildProcess child;
        ASSERT_TRUE(StartWindowProgram(child, folder, UniqueName(L"psclose") + L".exe", UniqueName(L"psclose"), c.mode));
        // DWORD subtraction gives the right elapsed time even when GetTickCount wraps; 2800 ms is
        // the line between a polite close and a terminated one.
        const DWORD start = GetTickCount();
        EXPECT_TRUE(CloseProcessById(child.Id()));
        const DWORD elapsed = GetTickCount() - start;
        ASSERT_TRUE(child.Wait(5000));
        EXPECT_EQ(child.ExitCode(), c.exitCode);
        if (c.terminated)
            EXPECT_GE(elapsed, 2800u);
        else
            EXPECT_LT(elapsed, 2800u);
    }
}

TEST(CloseProcessById, AnIdThatIsGoneOrZeroCountsAsClosed) {
    // The ended child's handle stays open until the call is made: once it closes, the id
    // is free, and the next process started anywhere in the prefix (an installer of
    // another test) may get it and be terminated by the call.
    orltest::ChildProcess child;
    // With no marker file argument the marker program returns 2 at once, and Wait reports that it
    // has ended while ChildProcess still holds its handle.
    ASSERT_TRUE(child.Start(orltest::Quoted(orltest::BinPath(L"procshell_marker.exe"))));  // no marker: exits 2
    ASSERT_TRUE(child.Wait(10000));
    EXPECT_TRUE(CloseProcessById(child.Id()));
    // An id no process has: opening it fails with ERROR_INVALID_PARAMETER.
    const DWORD neverUsed = 0x7FFFFFF0;
    // Confirms the precondition before relying on it: this id really is free here.
    ASSERT_EQ(OpenProcess(SYNCHRONIZE, FALSE, neverUsed), nullptr);
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(CloseProcessById(neverUsed));
    // Id 0 also counts as closed.
    EXPECT_TRUE(CloseProcessById(0));
}

TEST(DevicePathToDosPath, TurnsDevicePathsIntoDrivePaths) {
    // This program's own image path in device form comes back as its module path.
    wchar_t devicePath[MAX_PATH] = {}, modulePath[MAX_PATH] = {};
    // GetProcessImageFileNameW gives this program's path in device form; once converted it must
    // equal GetModuleFileNameW's path, compared without regard to case.
    ASSERT_NE(GetProcessImageFileNameW(GetCurrentProcess(), devicePath, MAX_PATH), 0u);
    GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    std::wstring path = devicePath;
    CProcessToolHelp tool;
    ASSERT_TRUE(tool.DevicePathToDosPath(path));
    EXPECT_EQ(_wcsicmp(path.c_str(), modulePath), 0) << testing::PrintToString(path);

    wchar_t cDevice[MAX_PATH] = {};
    // Second check: whatever device name QueryDosDeviceW reports for C:, that name followed by
    // \x.exe must come back as exactly C:\x.exe.
    ASSERT_NE(QueryDosDeviceW(L"C:", cDevice, MAX_PATH), 0u);
    path = std::wstring(cDevice) + L"\\x.exe";
    EXPECT_TRUE(tool.DevicePathToDosPath(path));
    EXPECT_EQ(path, L"C:\\x.exe");
}

TEST(DevicePathToDosPath, ShortPathsStayAndUnknownDevicesAreRefused) {
    CProcessToolHelp tool;
    // Paths without a known device prefix stay as they are and count as success: a bare \Device
    // prefix, a drive path, the empty string and a relative name.
    for (const wchar_t* unchanged : {L"\\Device\\x.exe", L"C:\\x.exe", L"", L"x.exe"}) {
        std::wstring path = unchanged;
        EXPECT_TRUE(tool.DevicePathToDosPath(path));
        EXPECT_EQ(path, unchanged);
    }
    // Cutting the prefix off would name a different file.
    std::wstring unknown = L"\\Device\\NoSuchVolume77\\Windows\\x.exe";
    // An unknown device is refused, and the path is left untouched.
    EXPECT_FALSE(tool.DevicePathToDosPath(unknown));
    EXPECT_EQ(unknown, L"\\Device\\NoSuchVolume77\\Windows\\x.exe");
}

TEST(CreateDirectoryTree, CreatesMissingParentsAndAcceptsWhatIsThere) {
    orltest::TempFolder folder;
    const std::wstring deep = folder / L"a\\b\\c d\\e";
    // The path has three missing levels, one of them with a space in its name; all of them are
    // created. A second call on the existing folder succeeds too.
    EXPECT_TRUE(CreateDirectoryTree(deep));
    EXPECT_TRUE(PathIsDirectoryW(deep.c_str()));
    EXPECT_TRUE(CreateDirectoryTree(deep));  // already there

    const std::wstring file = folder / L"plain.txt";
    ASSERT_TRUE(orltest::WriteFileBytes(file, "x"));
    // An existing plain file also counts as success, and it stays a file.
    EXPECT_TRUE(CreateDirectoryTree(file));
    EXPECT_FALSE(PathIsDirectoryW(file.c_str()));

    // A drive letter that this system does not have.
    const DWORD drives = GetLogicalDrives();
    // Looks from Z (bit 25) downward for a letter with no bit in GetLogicalDrives. Stopping above
    // 2 keeps A, B and C out: if Z is mapped and Y is free, missing ends at 24 and the path starts
    // with Y:.
    int missing = 25;
    while (missing > 2 && (drives & (1u << missing))) --missing;
    ASSERT_GT(missing, 2);
    const std::wstring underMissing = std::wstring(1, static_cast<wchar_t>(L'A' + missing)) + L":\\procshell\\x";
    EXPECT_FALSE(CreateDirectoryTree(underMissing));
}

TEST(EnablePrivilege, KnownPrivilegesSwitchAndUnknownNamesFail) {
    orltest::TraceRecorder traces;
    // Switching a known privilege on and off leaves no trace at all; an unknown name fails and
    // leaves a trace holding the text checked below.
    EXPECT_TRUE(EnablePrivilege(L"SeDebugPrivilege", true));
    EXPECT_TRUE(EnablePrivilege(L"SeDebugPrivilege", false));
    EXPECT_TRUE(traces.Text().empty());
    EXPECT_FALSE(EnablePrivilege(L"SeNoSuchPrivilege", true));
    EXPECT_NE(traces.Text().find(L"xm LookupPrivilegeValue failed!xm err:"), std::wstring::npos)
        << testing::PrintToString(traces.Text());
}

TEST(AskAbortRetryIgnore, ShowsTheQuestionAndReturnsThePressedButton) {
    // Presses Retry, Ignore and Abort, in that order, on the message boxes this process shows, and
    // records the caption and text of each box.
    orltest::DialogAnswerer answerer(GetCurrentProcessId(), {IDRETRY, IDIGNORE, IDABORT});
    EXPECT_EQ(AskAbortRetryIgnore(L"file is locked", L"procshell question"), IDRETRY);
    // Resource strings: 101 is longer than the first 256-unit load buffer.
    EXPECT_EQ(AskAbortRetryIgnore(MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(102)), IDIGNORE);
    // A null caption is accepted; only the text is checked for this box.
    EXPECT_EQ(AskAbortRetryIgnore(L"no caption", nullptr), IDABORT);
    ASSERT_TRUE(answerer.WaitForCount(3));
    const auto seen = answerer.Seen();
    EXPECT_EQ(seen[0].caption, L"procshell question");
    EXPECT_EQ(seen[0].text, L"file is locked");
    wchar_t* resource = nullptr;
    // With a buffer length of 0, LoadStringW stores a read-only pointer to the resource text and
    // returns its length. That text is not null-terminated, so the string is built from the
    // pointer and the length.
    const int length = LoadStringW(GetModuleHandleW(nullptr), 101, reinterpret_cast<wchar_t*>(&resource), 0);
    // Makes sure the resource really is longer than 256 units, so the check covers the longer
    // load.
    ASSERT_GT(length, 256);
    EXPECT_EQ(seen[1].text, std::wstring(resource, length));
    EXPECT_EQ(seen[1].caption, L"procshell caption");
    EXPECT_EQ(seen[2].text, L"no caption");
}

TEST(BringWindowToFront, ShowsTheWindowWithoutLeavingItTopmost) {
    orltest::TempFolder folder;
    orltest::ChildProcess child;
    const std::wstring cls = UniqueName(L"psfront");
    ASSERT_TRUE(StartWindowProgram(child, folder, cls + L".exe", cls, L"honour"));
    HWND window = procshell::WaitForWindow(cls);
    // BringWindowToFront must make the hidden window visible and must not leave WS_EX_TOPMOST set
    // on it.
    ASSERT_FALSE(IsWindowVisible(window));  // the program never shows it itself
    BringWindowToFront(window);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // In honour mode the child ends on WM_CLOSE, so cleanup does not wait for termination.
    EXPECT_TRUE(CloseProcessById(child.Id()));
}

}  // namespace
