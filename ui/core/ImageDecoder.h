#pragma once
// Decodes skin images into premultiplied 32-bit BGRA pixels, top-down: PNG/JPEG/BMP
// through stb_image, SVG through nanosvg rendered at a scale. Window-free; the bitmap
// that shows the pixels is made by CImageLoader.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SkinUI {

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, premultiplied
};

// Images above this many pixels are refused (a damaged header must not allocate GBs).
constexpr size_t kMaxImagePixels = 16u << 20;

bool DecodeRasterImage(const uint8_t* bytes, size_t length, uint32_t mask, DecodedImage* out);
bool DecodeSvgImage(const uint8_t* bytes, size_t length, double scale, uint32_t mask, DecodedImage* out);
// RGBA (straight alpha) -> premultiplied BGRA; a pixel equal to mask becomes transparent.
void PremultiplyRgba(const uint8_t* rgba, int width, int height, uint32_t mask, DecodedImage* out);

}  // namespace SkinUI
