#pragma once
// Where the installer takes libraries and programs from. Installers run from download
// folders, often elevated, beside whatever else was downloaded: nothing may be loaded or
// started from there or from the current folder just because its name matches.
#include <windows.h>

#include <string>

namespace orl {

// Limits the process's library search to System32. Called first thing in the process,
// before any delay import or load by name is resolved.
void LimitLibrarySearchToSystem();

// Loads a library for the host or a script. A fully qualified path loads that file (its
// own dependencies from its folder, then System32); a bare name only from System32.
// Anything else (a relative path) is refused. Null on failure, with GetLastError set.
HMODULE LoadTrustedLibrary(const std::wstring& nameOrPath);

// The full path of a program given by bare name ("cmd.exe") in the System folder, else in
// the Windows folder; empty when it is in neither. A path with a folder part is returned
// as it is.
std::wstring SystemProgramPath(const std::wstring& nameOrPath);

// True for "X:\..." and "\\server\..." (and "\\?\..."): paths that name one file whatever
// the current folder is.
bool IsFullyQualifiedPath(const std::wstring& path);

}  // namespace orl
