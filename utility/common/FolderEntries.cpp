/*
 * Both ForEachEntry forms share one template walk. Overloads of findFirst and findNext pick the W
 * or A API from the string and find-data types, so building the search path, skipping the dot
 * entries and closing the handle are written only once.
 */
#include "utility/common/FolderEntries.h"

#include "utility/common/UniqueResource.h"

namespace orl {
namespace {

HANDLE findFirst(const std::wstring& search, WIN32_FIND_DATAW& entry) { return FindFirstFileW(search.c_str(), &entry); }
HANDLE findFirst(const std::string& search, WIN32_FIND_DATAA& entry) { return FindFirstFileA(search.c_str(), &entry); }
BOOL findNext(HANDLE search, WIN32_FIND_DATAW& entry) { return FindNextFileW(search, &entry); }
BOOL findNext(HANDLE search, WIN32_FIND_DATAA& entry) { return FindNextFileA(search, &entry); }

template <typename Char>
bool isDotEntry(const Char* name) {
    // Matches exactly "." and ".."; names such as "..x" or ".git" are visited. name[2] is read
    // only when name[1] is '.', so the check never reads past the terminator.
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

template <typename String, typename FindData>
bool walk(const String& folder, const String& pattern, const std::function<void(const FindData&)>& visit) {
    String search = folder;
    // A separator is added only when one is missing, so "C:\tmp" and "C:\tmp\" both search
    // "C:\tmp\*.*".
    if (!search.empty() && search.back() != '\\' && search.back() != '/') search += '\\';
    search += pattern;
    FindData entry{};
    UniqueFindHandle handle(findFirst(search, entry));
    // A failed FindFirstFile gives INVALID_HANDLE_VALUE, which tests false; on success the handle
    // is closed when walk returns.
    if (!handle) return false;
    do {
        if (!isDotEntry(entry.cFileName)) visit(entry);
    } while (findNext(handle.get(), entry));
    return true;
}

}  // namespace

bool ForEachEntry(const std::wstring& folder, const std::wstring& pattern,
                  const std::function<void(const WIN32_FIND_DATAW&)>& visit) {
    return walk(folder, pattern, visit);
}

bool ForEachEntry(const std::string& folder, const std::string& pattern,
                  const std::function<void(const WIN32_FIND_DATAA&)>& visit) {
    return walk(folder, pattern, visit);
}

}  // namespace orl
