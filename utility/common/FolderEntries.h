#pragma once
// The one walk over a folder's entries. It lives in the leaf library because the log
// (which may not use utility/base) clears its old files with it too; the narrow form
// exists for the log alone, whose paths are in the ANSI code page.
#include <windows.h>

#include <functional>
#include <string>

namespace orl {

// visit(entry) for every entry of `folder` that matches `pattern` ("*.*", a file name, a
// wildcard), "." and ".." skipped. The search is folder\pattern, or pattern alone when
// folder is empty. False when the search finds nothing or cannot start.
bool ForEachEntry(const std::wstring& folder, const std::wstring& pattern,
                  const std::function<void(const WIN32_FIND_DATAW&)>& visit);
bool ForEachEntry(const std::string& folder, const std::string& pattern,
                  const std::function<void(const WIN32_FIND_DATAA&)>& visit);

}  // namespace orl
