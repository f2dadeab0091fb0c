#pragma once
// A decoded skin image held by an image table: its 32-bit top-down bitmap (premultiplied
// BGRA pixels) and how it was loaded.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "utility/common/UniqueResource.h"

namespace SkinUI {

struct ImageInfo {
    orl::UniqueBitmap bitmap;
    uint32_t* bits = nullptr;  // the bitmap's pixels
    int width = 0;
    int height = 0;
    bool alpha = false;
    bool useHsl = false;
    std::vector<uint32_t> sourceBits;  // unadjusted pixels when HSL is on
    std::wstring resType;
    DWORD mask = 0;
};

}  // namespace SkinUI
