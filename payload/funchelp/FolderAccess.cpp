/*
 * Grants the local Users group modify rights on an existing folder. It reads the folder's access
 * list, merges one inherited entry into a copy, and writes the copy back. WithUsersModify builds
 * the merged list from a given access list. AllowUsersModify fetches the folder's current list,
 * passes it through WithUsersModify and applies the result, returning false at the first step that
 * fails.
 */
#include "payload/funchelp/FolderAccess.h"

#include <aclapi.h>

#include <string>

namespace funchelp {

orl::UniqueLocalMem WithUsersModify(PACL oldDacl) {
    BYTE users[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof users;
    // The SID is built in a stack buffer large enough for any SID, and size is passed in and out.
    if (!CreateWellKnownSid(WinBuiltinUsersSid, nullptr, users, &size)) return orl::UniqueLocalMem();
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = kModifyRights;
    access.grfAccessMode = SET_ACCESS;  // replaces an earlier grant instead of adding a second
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    // With TRUSTEE_IS_SID the name field carries a SID pointer, so the stack buffer must stay
    // alive until SetEntriesInAclW returns.
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(users);
    PACL newDacl = nullptr;
    if (SetEntriesInAclW(1, &access, oldDacl, &newDacl) != ERROR_SUCCESS) return orl::UniqueLocalMem();
    return orl::UniqueLocalMem(newDacl);
}

bool AllowUsersModify(const wchar_t* folder) {
    if (!folder || !*folder) return false;
    const DWORD attributes = GetFileAttributesW(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;

    PACL oldDacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(folder, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldDacl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return false;
    // oldDacl points into descriptor, so the descriptor is taken into ownership before
    // WithUsersModify reads the list.
    orl::UniqueLocalMem descriptorOwner(descriptor);
    orl::UniqueLocalMem newDacl = WithUsersModify(oldDacl);
    if (!newDacl) return false;

    // SetNamedSecurityInfoW takes a non-const path, so the caller's text is copied rather than
    // cast.
    std::wstring path(folder);
    return SetNamedSecurityInfoW(&path[0], SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 static_cast<PACL>(newDacl.get()), nullptr) == ERROR_SUCCESS;
}

}  // namespace funchelp
