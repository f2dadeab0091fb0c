#pragma once
// Whether an entry name stored in an archive stays inside the folder it is extracted to.
#include <string>

namespace orl {

// False for a name that is empty, absolute or rooted ("\\x", "/x", "\\\\server\\...",
// "\\\\?\\..."), carries a drive letter or a stream (any ':'), has a ".." component (also
// written with trailing dots or blanks, which Windows drops), or names a DOS device
// (CON, NUL, COM1, ...) that a file of that name would open instead. Both '/' and '\\'
// separate components.
bool IsSafeEntryName(const std::wstring& name);

}  // namespace orl
