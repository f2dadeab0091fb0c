/*
 * Helpers shared by the UI tests: paths into the generated skin fixture, whole-file reads, folder
 * listing, a text dump of parsed markup, and setting or clearing the paint manager's process-wide
 * skin source. UseSkinArchive always calls ResetSkin first, so tests can switch archive or
 * password without leftover state. The archive bytes are read from disk once per process.
 */
#include "UiTestSupport.h"

#include <windows.h>

#include "tests/support/TestEnv.h"
#include "ui/core/CMarkupNode.h"
#include "ui/engine/CPaintManagerUI.h"
#include "utility/common/UniqueResource.h"

namespace uitest {
namespace {

// Walks a sibling chain and recurses into children. Brackets appear only for a node with
// attributes and parentheses only when its text is non-empty, so a bare element dumps as just its
// name.
void dumpNode(SkinUI::CMarkupNode node, std::wstring& out) {
    bool first = true;
    for (; node.IsValid(); node = node.GetSibling()) {
        if (!first) out += L",";
        first = false;
        out += node.GetName();
        if (node.HasAttributes()) {
            out += L"[";
            for (int i = 0; i < node.GetAttributeCount(); ++i) {
                out += node.GetAttributeName(i);
                out += L"=";
                out += node.GetAttributeValue(i);
                out += L";";
            }
            out += L"]";
        }
        if (*node.GetValue()) {
            out += L"(";
            out += node.GetValue();
            out += L")";
        }
        if (node.HasChildren()) {
            out += L"{";
            dumpNode(node.GetChild(), out);
            out += L"}";
        }
    }
}

std::string skinBytes() {
    static std::string bytes = ReadBytes(SkinZipPath());
    return bytes;
}

}  // namespace

std::wstring SkinDir() { return ORL_UI_SKIN_DIR; }
std::wstring SkinZipPath() { return SkinDir() + L"\\skin.zip"; }
std::wstring FixtureDir() { return ORL_UI_FIXTURE_DIR; }
std::string ReadBytes(const std::wstring& path) { return orltest::ReadFileBytes(path); }

// Loose copies sit flat in plain/, with each '/' of the entry name turned into '_'. Each byte is
// widened to one unit.
std::string PlainFile(const std::string& cleanName) {
    std::wstring name(cleanName.begin(), cleanName.end());
    for (wchar_t& c : name) {
        if (c == L'/') c = L'_';
    }
    return ReadBytes(SkinDir() + L"\\plain\\" + name);
}

// Directories are skipped, and a folder that cannot be searched gives an empty list.
std::vector<std::wstring> ListFiles(const std::wstring& dir, const std::wstring& pattern) {
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW data;
    orl::UniqueFindHandle find(::FindFirstFileW((dir + L"\\" + pattern).c_str(), &data));
    if (!find) return files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(dir + L"\\" + data.cFileName);
    } while (::FindNextFileW(find.get(), &data));
    return files;
}

std::wstring DumpTree(SkinUI::CMarkup& doc) {
    std::wstring out;
    dumpNode(doc.GetRoot(), out);
    return out;
}

void UseSkinArchive(const std::wstring& password) {
    ResetSkin();
    // Static so the buffer outlives this call; each call overwrites it with a fresh copy.
    static std::string bytes;  // the archive copies it; kept alive like a resource anyway
    bytes = skinBytes();
    SkinUI::CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size(), password.c_str());
}

void ResetSkin() {
    SkinUI::CPaintManagerUI::Term();
    SkinUI::CPaintManagerUI::SetResourcePath(L"");
}

}  // namespace uitest
