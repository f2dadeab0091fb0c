/*
 * Reads the fixture and resource bytes the payload tests feed the extractor, and turns folders
 * into sorted maps of relative path to contents so whole trees compare at once. Walk recurses one
 * folder level at a time, and ReadTree starts it at the root. FixtureFiles filters a tree's keys,
 * and SampleTree caches the sample folder's listing on first use.
 */
#include "tests/payload/PayloadTestSupport.h"

#include <windows.h>

#include "tests/support/TestEnv.h"
#include "utility/common/UniqueResource.h"

namespace payloadtest {
namespace {

// relative is empty or ends in a backslash, so root\relative* lists one level; a folder that
// cannot be listed, such as a missing one, adds nothing.
void Walk(const std::wstring& root, const std::wstring& relative, Tree& tree) {
    WIN32_FIND_DATAW data;
    orl::UniqueFindHandle find(FindFirstFileW((root + L"\\" + relative + L"*").c_str(), &data));
    if (!find) return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[relative + name + L"\\"] = "";
            Walk(root, relative + name + L"\\", tree);
        } else {
            tree[relative + name] = orltest::ReadFileBytes(root + L"\\" + relative + name);
        }
    } while (FindNextFileW(find.get(), &data));
}

}  // namespace

std::string Fixture(const std::wstring& name) { return orltest::ReadFileBytes(std::wstring(ORL_PAYLOAD_FIXTURES) + L"\\" + name); }

std::vector<std::wstring> FixtureFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : ReadTree(std::wstring(ORL_PAYLOAD_FIXTURES) + L"\\" + folder)) {
        const std::wstring& name = entry.first;
        // Case-sensitive suffix test on a name longer than the suffix; since ReadTree recurses,
        // archives in subfolders match too, prefixed with folder so Fixture can take them.
        if (name.size() > 3 && name.compare(name.size() - 3, 3, L".7z") == 0) names.push_back(folder + L"\\" + name);
    }
    return names;
}

std::string ArchiveResource(const wchar_t* name) {
    HRSRC res = FindResourceW(nullptr, name, L"_7Z");
    if (!res) return {};
    const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, res)));
    std::string bytes(data, SizeofResource(nullptr, res));
    // The resource is stored with its first two bytes swapped, so swapping them back restores the
    // standard signature; a missing resource gives an empty string.
    if (bytes.size() >= 2) std::swap(bytes[0], bytes[1]);
    return bytes;
}

Tree ReadTree(const std::wstring& root) {
    Tree tree;
    Walk(root, L"", tree);
    return tree;
}

const Tree& SampleTree() {
    static const Tree tree = ReadTree(ORL_PAYLOAD_SAMPLE);
    return tree;
}

}  // namespace payloadtest
