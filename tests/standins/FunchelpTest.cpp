// funchelp.dll: the folder permission for the Users group and the desktop shortcut, read
// back from the real file system and shell link.
#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

#include "payload/funchelp/FolderAccess.h"
#include "tests/standins/StandinSupport.h"
#include "tests/support/TestEnv.h"
#include "utility/common/ComApartment.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

namespace {

using Allow = BOOL(__stdcall*)(const wchar_t*);
using Shortcut = BOOL(__stdcall*)(const wchar_t*, const wchar_t*, const wchar_t*);

// Bits the Users grant must contain; expectModifyForTheTree separately requires WRITE_DAC and
// WRITE_OWNER to be absent.
const DWORD kModify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;

class Funchelp : public ::testing::Test {
protected:
    // Loads a copy of the DLL from the temp folder and resolves both exports by name. A failed
    // ASSERT here stops the test before the null pointers could be called.
    void SetUp() override {
        const std::wstring dll = standins::CopyProgram(L"funchelp.dll", folder_.Path());
        ASSERT_FALSE(dll.empty());
        module_.reset(LoadLibraryW(dll.c_str()));
        ASSERT_TRUE(module_) << GetLastError();
        allow_ = reinterpret_cast<Allow>(GetProcAddress(module_.get(), "AllowAccountPrivilege"));
        shortcut_ = reinterpret_cast<Shortcut>(GetProcAddress(module_.get(), "CreateDesktopShortcut"));
        ASSERT_NE(allow_, nullptr);
        ASSERT_NE(shortcut_, nullptr);
    }

    orltest::TempFolder folder_;
    orl::UniqueModule module_;
    Allow allow_ = nullptr;
    Shortcut shortcut_ = nullptr;
};

// What an access list grants the Users group (S-1-5-32-545) by allow entries.
struct UsersGrant {
    // Number of matching allow entries; mask and flags are OR-combined across all of them.
    int entries = 0;
    DWORD mask = 0;
    BYTE flags = 0;
};

// Deny, audit and other entry types are skipped before SidStart is read, since that field only has
// this layout in allow entries. A null list or a failed SID build yields an empty grant.
UsersGrant usersGrant(PACL dacl) {
    UsersGrant grant;
    BYTE users[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof users;
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size)) return grant;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || !EqualSid(&allowed->SidStart, users)) continue;
        ++grant.entries;
        grant.mask |= allowed->Mask;
        grant.flags |= allowed->Header.AceFlags;
    }
    return grant;
}

// dacl points into descriptor, so usersGrant must run before owner frees it. A failed read returns
// an empty grant, the same as a list without any Users entry.
UsersGrant folderGrant(const std::wstring& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return UsersGrant();
    orl::UniqueLocalMem owner(descriptor);
    return usersGrant(dacl);
}

// Exactly one entry with every Modify bit and no rights over permissions or ownership, inherited
// by both files and subfolders.
void expectModifyForTheTree(const UsersGrant& grant) {
    EXPECT_EQ(grant.entries, 1);
    EXPECT_EQ(grant.mask & kModify, kModify) << std::hex << grant.mask;
    EXPECT_EQ(grant.mask & (WRITE_DAC | WRITE_OWNER), 0u) << std::hex << grant.mask;
    EXPECT_EQ(grant.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
}

// The list written to the folder: the existing entries plus one inherited Modify grant,
// which a second call merges instead of adding again.
TEST(FolderAccess, AddsOneInheritedModifyGrantForUsers) {
    BYTE everyone[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof everyone;
    ASSERT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size));
    // An access list needs DWORD alignment; 256 bytes hold the header and one Everyone entry.
    alignas(DWORD) BYTE buffer[256];
    auto* base = reinterpret_cast<PACL>(buffer);
    ASSERT_TRUE(InitializeAcl(base, sizeof buffer, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAce(base, ACL_REVISION, FILE_GENERIC_READ, everyone));

    orl::UniqueLocalMem once = funchelp::WithUsersModify(base);
    ASSERT_TRUE(once);
    auto* acl = static_cast<PACL>(once.get());
    // Two entries: the kept Everyone read entry plus one Users entry.
    EXPECT_EQ(acl->AceCount, 2);
    expectModifyForTheTree(usersGrant(acl));

    // Feeding the result back in keeps the count at 2, so the Users grant is merged rather than
    // appended.
    orl::UniqueLocalMem twice = funchelp::WithUsersModify(acl);
    ASSERT_TRUE(twice);
    EXPECT_EQ(static_cast<PACL>(twice.get())->AceCount, 2);
    expectModifyForTheTree(usersGrant(static_cast<PACL>(twice.get())));
}

TEST_F(Funchelp, AllowAccountPrivilegeGrantsUsersModifyOnTheFolderTree) {
    const std::wstring target = folder_ / L"安装 folder";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    // Calling twice lets the single-entry check below confirm that the second call merged.
    EXPECT_TRUE(allow_(target.c_str()));
    EXPECT_TRUE(allow_(target.c_str()));

    const UsersGrant grant = folderGrant(target);
    // No entries at all is taken as a platform that stores no lists; the probe below tells that
    // apart from a missing grant.
    if (grant.entries == 0) {
        // Wine keeps no access list of its own for files: it answers with one made from
        // the Unix mode bits, so the grant cannot be read back there.
        const std::wstring probe = folder_ / L"probe";
        ASSERT_TRUE(CreateDirectoryW(probe.c_str(), nullptr));
        // With nullptr as input the list holds only the Users grant. If it reads back from the
        // probe, lists are kept, and the assert fails.
        orl::UniqueLocalMem only = funchelp::WithUsersModify(nullptr);
        ASSERT_EQ(SetNamedSecurityInfoW(&std::wstring(probe)[0], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, static_cast<PACL>(only.get()), nullptr),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_EQ(folderGrant(probe).entries, 0) << "access lists are kept, but the grant is missing";
        std::printf("note: this platform does not keep folder access lists; grant not readable\n");
        return;
    }
    expectModifyForTheTree(grant);
}

TEST_F(Funchelp, AllowAccountPrivilegeFailsForWhatIsNoFolder) {
    const std::wstring file = folder_ / L"plain.txt";
    ASSERT_TRUE(orltest::WriteFileBytes(file, "x"));
    // A missing path, a regular file and an empty string must each be refused.
    for (const std::wstring& path : {folder_ / L"missing", file, std::wstring()}) {
        EXPECT_FALSE(allow_(path.c_str())) << orl::WideToUtf8(path);
    }
    EXPECT_FALSE(allow_(nullptr));
    // The brace lists give one zero argument per parameter of each export, and the helper is
    // expected to report 0.
    EXPECT_EQ(standins::StackBytesLeft(reinterpret_cast<FARPROC>(allow_), {0}), 0);
    EXPECT_EQ(standins::StackBytesLeft(reinterpret_cast<FARPROC>(shortcut_), {0, 0, 0}), 0);
}

TEST_F(Funchelp, CreateDesktopShortcutLinksTheProgramUnderTheProductName) {
    const std::wstring program = standins::CopyProgram(L"RODOzizoreDezi.exe", folder_.Path());
    ASSERT_FALSE(program.empty());
    // The process id keeps parallel runs from sharing one desktop link name.
    const std::wstring product = L"TovliC盘清理-" + std::to_wstring(GetCurrentProcessId());
    wchar_t desktop[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop), S_OK);
    const std::wstring link = std::wstring(desktop) + L"\\" + product + L".lnk";
    // Removing any leftover link means the existence check proves that this call created it.
    DeleteFileW(link.c_str());

    ASSERT_TRUE(shortcut_(program.c_str(), L"PelmoCleanWnd", product.c_str()));
    ASSERT_NE(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);

    {
        // COM is scoped to this block; the interface pointers are declared after it, so they are
        // released before the apartment ends.
        const orl::ComApartment com(false);
        orl::UniqueComPtr<IShellLinkW> shellLink;
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(shellLink.put())),
                  S_OK);
        orl::UniqueComPtr<IPersistFile> file;
        ASSERT_EQ(shellLink.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put())), S_OK);
        ASSERT_EQ(file.get()->Load(link.c_str(), STGM_READ), S_OK);
        wchar_t target[MAX_PATH] = {};
        ASSERT_EQ(shellLink.get()->GetPath(target, MAX_PATH, nullptr, 0), S_OK);
        EXPECT_EQ(lstrcmpiW(target, program.c_str()), 0) << orl::WideToUtf8(target);
        wchar_t workingDir[MAX_PATH] = {};
        // The result is not checked; an empty buffer would simply fail the comparison with the
        // program's folder.
        shellLink.get()->GetWorkingDirectory(workingDir, MAX_PATH);
        EXPECT_EQ(lstrcmpiW(workingDir, folder_.Path().c_str()), 0) << orl::WideToUtf8(workingDir);
    }
    DeleteFileW(link.c_str());

    // An empty product name and a null program must both be refused.
    EXPECT_FALSE(shortcut_(program.c_str(), L"PelmoCleanWnd", L""));
    EXPECT_FALSE(shortcut_(nullptr, L"PelmoCleanWnd", product.c_str()));
}

}  // namespace
