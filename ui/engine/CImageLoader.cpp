#include "ui/engine/CImageLoader.h"

#include <cstring>
#include <vector>

#include "ui/core/ImageDecoder.h"
#include "ui/core/ImageDrawParams.h"
#include "ui/core/ValueSyntax.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CSkinFile.h"

namespace SkinUI {
namespace {

bool readResource(HINSTANCE module, int id, const std::wstring& type, std::vector<uint8_t>* out) {
    HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(id), type.c_str());
    if (res == nullptr) return false;
    HGLOBAL data = ::LoadResource(module, res);  // resource memory: nothing to free
    const DWORD size = ::SizeofResource(module, res);
    const void* bytes = data ? ::LockResource(data) : nullptr;
    if (bytes == nullptr || size == 0) return false;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    out->assign(p, p + size);
    return true;
}

}  // namespace

std::unique_ptr<ImageInfo> CImageLoader::LoadImage(const std::wstring& nameIn, const std::wstring& resType, DWORD mask,
                                                   HINSTANCE module) {
    // 1. SVG variants (name@150.svg) all render from the one file, at the scale their
    //    name carries, so the scale is taken off the name before it is looked up.
    std::wstring name = nameIn;
    const bool svg = name.find(L".svg") != std::wstring::npos;
    const double scale = svg ? SvgScaleFromName(&name) : 1.0;

    // 2. The bytes: from the skin (archive or disk), or from a module's resources when a
    //    resource type is given.
    std::vector<uint8_t> bytes;
    if (resType.empty()) {
        if (!CSkinFile::Read(name, 0, &bytes, nullptr) && !CSkinFile::ReadPlainFile(name, 0, &bytes, nullptr)) {
            return nullptr;
        }
    } else {
        HINSTANCE from = module ? module : CPaintManagerUI::GetResourceDll();
        if (!readResource(from, ParseInt(name.c_str()), resType, &bytes)) return nullptr;
    }

    // 3. Decoded to premultiplied BGRA, the layout every blit of the engine expects.
    DecodedImage decoded;
    const bool ok = svg ? DecodeSvgImage(bytes.data(), bytes.size(), scale, mask, &decoded)
                        : DecodeRasterImage(bytes.data(), bytes.size(), mask, &decoded);
    if (!ok) return nullptr;

    // 4. A top-down 32-bit DIB section holding those pixels, which the render module
    //    selects and blends as they are.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = decoded.width;
    bmi.bmiHeader.biHeight = -decoded.height;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    auto info = std::make_unique<ImageInfo>();
    info->bitmap.reset(::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!info->bitmap || bits == nullptr) return nullptr;
    std::memcpy(bits, decoded.pixels.data(), decoded.pixels.size() * sizeof(uint32_t));
    info->bits = static_cast<uint32_t*>(bits);
    info->width = decoded.width;
    info->height = decoded.height;
    info->alpha = decoded.hasAlpha;
    info->resType = resType;
    info->mask = mask;
    return info;
}

}  // namespace SkinUI
