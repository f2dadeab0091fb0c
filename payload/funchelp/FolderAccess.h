#pragma once
// The access list that lets the local Users group (S-1-5-32-545) modify a folder tree.
#include <windows.h>

#include "utility/common/UniqueResource.h"

namespace funchelp {

// "Modify": read, write, execute and delete, but not change permissions or owner.
const DWORD kModifyRights = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;

// oldDacl with a grant of kModifyRights to Users, inherited by files and sub-folders
// (replacing what Users had, so repeated calls keep one entry). Null on failure.
orl::UniqueLocalMem WithUsersModify(PACL oldDacl);

// Applies that to the folder's access list; false when it is no folder or cannot be set.
bool AllowUsersModify(const wchar_t* folder);

}  // namespace funchelp
