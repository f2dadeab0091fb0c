#pragma once
// Loads a skin image into an ImageInfo: the bytes from the skin (or a plain path, or a
// module resource), decoded to premultiplied pixels in a 32-bit top-down bitmap.
#include <windows.h>

#include <memory>
#include <string>

#include "ui/host/ImageInfo.h"

namespace SkinUI {

class CImageLoader {
public:
    // resType empty: name is a skin file; otherwise name is a decimal resource id of
    // that type in module. "x@125.svg" renders x.svg at 1.25. nullptr when nothing loads.
    static std::unique_ptr<ImageInfo> LoadImage(const std::wstring& name, const std::wstring& resType, DWORD mask,
                                                HINSTANCE module);
};

}  // namespace SkinUI
