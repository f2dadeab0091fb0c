/*
 * Keeps the process-wide resource settings and shared tables in function-local statics, and
 * implements the static settings accessors, skin-archive setup, Term, private font loading and the
 * default-attribute-list and style tables. Additions go to the shared tables when the caller asks
 * or forceShared_ is set, otherwise to the manager's own tables. Lookups try the manager's own
 * table first, then the shared one. Term empties the settings and every shared table.
 */
#include "ui/engine/CPaintManagerUI.h"

#include <cwchar>

#include "ui/core/CZipReader.h"
#include "ui/engine/CSkinFile.h"
#include "utility/common/StringConv.h"
#include "utility/common/UniqueResource.h"

namespace SkinUI {
namespace {

// Settings of the whole process; handle is set only when a cached archive opened.
struct ResourceSettings {
    HINSTANCE instance = nullptr;
    std::wstring path;
    std::wstring zip;
    std::wstring password;
    bool cached = false;
    std::unique_ptr<CZipReader> handle;
    std::vector<orl::UniqueFontMemResource> privateFonts;
};

ResourceSettings& settings() {
    static ResourceSettings s;
    return s;
}

}  // namespace


CPaintManagerUI::Tables& CPaintManagerUI::sharedTables() {
    static Tables tables;
    return tables;
}

HINSTANCE CPaintManagerUI::GetInstance() { return settings().instance; }
void CPaintManagerUI::SetInstance(HINSTANCE instance) { settings().instance = instance; }
const std::wstring& CPaintManagerUI::GetResourcePath() { return settings().path; }
const std::wstring& CPaintManagerUI::GetResourceZip() { return settings().zip; }
const std::wstring& CPaintManagerUI::GetResourceZipPassword() { return settings().password; }
bool CPaintManagerUI::IsCachedResourceZip() { return settings().cached; }
CZipReader* CPaintManagerUI::GetResourceZipHandle() { return settings().handle.get(); }

void CPaintManagerUI::SetResourcePath(const std::wstring& path) {
    settings().path = path;
    // "skin" becomes "skin\", while "skin/" and an empty path stay as they are.
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') settings().path += L'\\';
}

void CPaintManagerUI::SetResourceZip(const void* data, size_t length, const wchar_t* password) {
    ResourceSettings& s = settings();
    // Once an in-memory archive is set, later calls are ignored.
    if (s.zip == L"membuffer") return;
    s.handle.reset();
    s.zip = L"membuffer";
    s.password = password ? password : L"";
    s.cached = true;
    auto zip = std::make_unique<CZipReader>();
    // On failure zip and cached still say "membuffer" and cached, but the handle stays null.
    if (zip->OpenMemory(data, length, orl::WideToAnsi(s.password)) == ZR_OK) s.handle = std::move(zip);
}

void CPaintManagerUI::SetResourceZipFile(const std::wstring& fileName, bool cached, const wchar_t* password) {
    ResourceSettings& s = settings();
    // The same name again keeps the current handle; any other name drops it first.
    if (s.zip == fileName) return;
    s.handle.reset();
    s.zip = fileName;
    s.password = password ? password : L"";
    s.cached = cached;
    // An uncached archive opens no handle here.
    if (cached && !fileName.empty()) {
        auto zip = std::make_unique<CZipReader>();
        // The archive is looked up under the current resource path, so SetResourcePath must come
        // first.
        if (zip->OpenFile(s.path + fileName, orl::WideToAnsi(s.password)) == ZR_OK) s.handle = std::move(zip);
    }
}

void CPaintManagerUI::Term() {
    ResourceSettings& s = settings();
    s.handle.reset();
    s.zip.clear();
    s.password.clear();
    s.cached = false;
    s.privateFonts.clear();
    Tables& shared = sharedTables();
    shared.fonts.clear();
    shared.defaultFont.reset();
    shared.images.clear();
    shared.attributeLists.clear();
    shared.styles.clear();
}

bool CPaintManagerUI::AddFontArray(const std::wstring& fontFile) {
    std::vector<uint8_t> bytes;
    if (fontFile.empty() || !CSkinFile::Read(fontFile, 0, &bytes, nullptr)) return false;
    DWORD added = 0;
    // The font stays registered while its handle lives in privateFonts, which Term clears.
    orl::UniqueFontMemResource font(::AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &added));
    if (!font) return false;
    settings().privateFonts.push_back(std::move(font));
    return true;
}

void CPaintManagerUI::AddDefaultAttributeList(const std::wstring& element, const std::wstring& list, bool shared) {
    (shared || forceShared_ ? sharedTables() : own_).attributeLists[element] = list;
}

// The returned pointer points into the map and is invalidated when the entry is replaced or the
// table cleared.
const std::wstring* CPaintManagerUI::GetDefaultAttributeList(const std::wstring& element) const {
    auto it = own_.attributeLists.find(element);
    if (it != own_.attributeLists.end()) return &it->second;
    const Tables& shared = sharedTables();
    auto jt = shared.attributeLists.find(element);
    return jt == shared.attributeLists.end() ? nullptr : &jt->second;
}

void CPaintManagerUI::AddStyle(const std::wstring& name, const std::wstring& list, bool shared) {
    (shared || forceShared_ ? sharedTables() : own_).styles[name] = list;
}

const std::wstring* CPaintManagerUI::GetStyle(const std::wstring& name) const {
    auto it = own_.styles.find(name);
    if (it != own_.styles.end()) return &it->second;
    const Tables& shared = sharedTables();
    auto jt = shared.styles.find(name);
    return jt == shared.styles.end() ? nullptr : &jt->second;
}

}  // namespace SkinUI
