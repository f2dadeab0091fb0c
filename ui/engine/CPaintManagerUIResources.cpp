// Fonts and images of a manager: own and shared tables, draw descriptions.
#include <cwchar>

#include "ui/engine/CImageLoader.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CSkinFile.h"

namespace SkinUI {

// Builds the font from the stock GUI font's LOGFONT, so any field not set here keeps the stock
// value. The height must already be in device pixels. Returns nullptr only when
// CreateFontIndirectW fails. The text metrics are filled only if a memory DC could be made.
std::unique_ptr<FontInfo> CPaintManagerUI::makeFont(const std::wstring& face, int height, bool bold, bool underline,
                                                    bool italic) {
    LOGFONTW lf{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
    // An empty face keeps the stock font's face name.
    if (!face.empty()) {
        std::wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);  // at most 31 characters
        // wcsncpy writes no terminator when the face fills the limit, so the last slot is zeroed
        // here.
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative lfHeight asks GDI for the character height rather than the cell height: height 16
    // gives lfHeight -16.
    lf.lfHeight = -height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfItalic = italic ? TRUE : FALSE;
    auto info = std::make_unique<FontInfo>();
    info->font.reset(::CreateFontIndirectW(&lf));
    if (!info->font) return nullptr;
    // The face is read back from lf, so it holds the truncated or stock name that was actually
    // used.
    info->face = lf.lfFaceName;
    info->bold = bold;
    info->underline = underline;
    info->italic = italic;
    // The screen-compatible DC exists only to measure the font, and the old object is put back
    // before the DC is released.
    orl::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    if (dc) {
        HGDIOBJ old = ::SelectObject(dc.get(), info->font.get());
        ::GetTextMetricsW(dc.get(), &info->tm);
        ::SelectObject(dc.get(), old);
    }
    return info;
}

// The font is created at dpi_.Scale(size) pixels, while info->size keeps the unscaled size. An
// existing entry with the same id in the chosen table is replaced, and a failed creation leaves it
// untouched.
const FontInfo* CPaintManagerUI::AddFont(int id, const std::wstring& face, int size, bool bold, bool underline,
                                         bool italic, bool shared) {
    std::unique_ptr<FontInfo> info = makeFont(face, dpi_.Scale(size), bold, underline, italic);
    if (!info) return nullptr;
    info->size = size;
    // forceShared_ sends every font to the shared table whatever the caller asked.
    auto& slot = (shared || forceShared_ ? sharedTables() : own_).fonts[id];
    slot = std::move(info);
    return slot.get();
}

// Unlike AddFont, this takes a size already in pixels and stores the size converted back with
// ScaleBack.
void CPaintManagerUI::SetDefaultFont(const std::wstring& face, int pixelSize, bool bold, bool underline, bool italic,
                                     bool shared) {
    std::unique_ptr<FontInfo> info = makeFont(face, pixelSize, bold, underline, italic);
    if (!info) return;
    info->size = dpi_.ScaleBack(pixelSize);
    (shared || forceShared_ ? sharedTables() : own_).defaultFont = std::move(info);
}

// Lookup order: own default, then shared default, then a shared default made once from the stock
// GUI font and cached.
const FontInfo* CPaintManagerUI::GetDefaultFontInfo() {
    if (own_.defaultFont) return own_.defaultFont.get();
    Tables& shared = sharedTables();
    if (!shared.defaultFont) {
        // Nothing declared a default: the system's GUI font stands in.
        LOGFONTW lf{};
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
        // lfHeight may be stored negative or positive, so its absolute value is used. If makeFont
        // fails the result is nullptr, and the next call tries again.
        shared.defaultFont = makeFont(lf.lfFaceName, lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, false, false, false);
        if (shared.defaultFont) shared.defaultFont->size = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    }
    return shared.defaultFont.get();
}

// Falls back to the default font, so an unknown id yields nullptr only when no default font can be
// made.
const FontInfo* CPaintManagerUI::GetFontInfo(int id) {
    auto it = own_.fonts.find(id);
    if (it != own_.fonts.end()) return it->second.get();
    Tables& shared = sharedTables();
    auto jt = shared.fonts.find(id);
    if (jt != shared.fonts.end()) return jt->second.get();
    return GetDefaultFontInfo();
}

HFONT CPaintManagerUI::GetFont(int id) {
    const FontInfo* info = GetFontInfo(id);
    return info ? info->font.get() : nullptr;
}

// Only looks up the own table, then the shared one; nothing is loaded here.
const ImageInfo* CPaintManagerUI::GetImage(const std::wstring& name) const {
    auto it = own_.images.find(name);
    if (it != own_.images.end()) return it->second.get();
    const Tables& shared = sharedTables();
    auto jt = shared.images.find(name);
    return jt == shared.images.end() ? nullptr : jt->second.get();
}

// A missing image is loaded into the own table, unless forceShared_ is set.
const ImageInfo* CPaintManagerUI::GetImageEx(const std::wstring& name, const std::wstring& resType, DWORD mask,
                                             bool hsl, HINSTANCE) {
    if (const ImageInfo* found = GetImage(name)) return found;
    return AddImage(name, resType, mask, hsl, false);
}

// An empty name or a failed load returns nullptr. A name already in the chosen table gets its
// entry replaced.
const ImageInfo* CPaintManagerUI::AddImage(const std::wstring& name, const std::wstring& resType, DWORD mask, bool hsl,
                                           bool shared) {
    if (name.empty()) return nullptr;
    std::unique_ptr<ImageInfo> info = CImageLoader::LoadImage(name, resType, mask, GetResourceDll());
    if (!info) return nullptr;
    info->useHsl = hsl;
    // With hsl, an untouched copy of the width*height pixels is kept; the size_t cast makes the
    // product size_t-sized.
    if (hsl) info->sourceBits.assign(info->bits, info->bits + static_cast<size_t>(info->width) * info->height);
    auto& slot = (shared || forceShared_ ? sharedTables() : own_).images[name];
    slot = std::move(info);
    return slot.get();
}

void CPaintManagerUI::RemoveAllImages(bool shared) {
    (shared ? sharedTables() : own_).images.clear();
    // Clearing the own images also drops the cached draw descriptions; clearing the shared table
    // keeps them.
    if (!shared) drawInfo_.clear();
}

// Each (image string, modify string) pair is parsed once and then served from drawInfo_.
const ImageDrawParams* CPaintManagerUI::GetDrawInfo(const std::wstring& imageString, const std::wstring& modifyString) {
    auto key = std::make_pair(imageString, modifyString);
    auto it = drawInfo_.find(key);
    if (it != drawInfo_.end()) return &it->second;
    ImageDrawParams params = ParseImageDrawParams(imageString, modifyString, &dpi_, &CSkinFile::Exists);
    return &drawInfo_.emplace(std::move(key), std::move(params)).first->second;
}

}  // namespace SkinUI
