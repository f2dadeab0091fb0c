#pragma once
// Removal of whole folder trees, behind the script functions Lua_DelFileRecursive and
// Lua_DelFileRecursiveEx (HostFileTree.cpp).
#include <string>

namespace orl {

class ScriptCallback;

// Removes a folder tree (or the files matching a pattern), clearing read-only marks
// on the way; failures are skipped. The Ex form reports each file that cannot be
// deleted to the callback (path, error code) when one is given.
void DeleteDirectories(const std::wstring& path);
void DeleteDirectoriesEx(const std::wstring& path, ScriptCallback* callback);

}  // namespace orl
