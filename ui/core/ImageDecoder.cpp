/*
 * Turns encoded skin image bytes into premultiplied 0xAARRGGBB pixel arrays. Raster data has its
 * header probed for size before any pixels are decoded, and is then loaded as four-channel RGBA.
 * SVG text is parsed and rasterized at a scale into an RGBA buffer. Both paths end in
 * PremultiplyRgba, which fills the caller's DecodedImage. The stb and nanosvg implementations are
 * compiled into this unit, limited to PNG, JPEG and BMP, and to memory input.
 */
#include "ui/core/ImageDecoder.h"

#include <cmath>
#include <cstdlib>
#include <string>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>
#define NANOSVG_IMPLEMENTATION
#include <nanosvg/nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvg/nanosvgrast.h>

namespace SkinUI {

void PremultiplyRgba(const uint8_t* rgba, int width, int height, uint32_t mask, DecodedImage* out) {
    out->width = width;
    out->height = height;
    // hasAlpha stays false only if every pixel is fully opaque and none matches the mask.
    out->hasAlpha = false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    out->pixels.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        uint32_t pixel;
        if (a == 255) {
            // Opaque pixels skip the multiply; for example, r=200, g=10, b=5 becomes 0xFFC80A05.
            pixel = 0xFF000000u | r << 16 | g << 8 | b;
        } else {
            out->hasAlpha = true;
            // Each channel is scaled by a/255 with truncation: r=200 at a=128 gives 25600/255 =
            // 100.
            pixel = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        }
        // The mask is compared with the finished premultiplied value, so an opaque colour must be
        // given as 0xFFRRGGBB.
        if (pixel == mask) {
            pixel = 0;
            out->hasAlpha = true;
        }
        out->pixels[i] = pixel;
    }
}

bool DecodeRasterImage(const uint8_t* bytes, size_t length, uint32_t mask, DecodedImage* out) {
    // The upper bound exists because stb takes the length as an int.
    if (bytes == nullptr || length == 0 || length > 0x7FFFFFFF) return false;
    int w = 0, h = 0, channels = 0;
    // Only the header is read here, so the pixel limit is checked before stb allocates the full
    // image.
    if (!stbi_info_from_memory(bytes, static_cast<int>(length), &w, &h, &channels)) return false;
    if (w <= 0 || h <= 0 || static_cast<size_t>(w) * static_cast<size_t>(h) > kMaxImagePixels) return false;
    // The final argument 4 forces RGBA output whatever the file's own channel count.
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(length), &w, &h, &channels, 4);
    if (rgba == nullptr) return false;
    PremultiplyRgba(rgba, w, h, mask, out);
    stbi_image_free(rgba);
    return true;
}

bool DecodeSvgImage(const uint8_t* bytes, size_t length, double scale, uint32_t mask, DecodedImage* out) {
    if (bytes == nullptr || length == 0 || !(scale > 0)) return false;
    // The std::string also supplies the terminating null that nsvgParse reads up to.
    std::string text(reinterpret_cast<const char*>(bytes), length);  // nanosvg edits its input
    NSVGimage* image = nsvgParse(&text[0], "px", 96.0f);
    if (image == nullptr) return false;
    // Width is truncated, scaled, then truncated again: 24.6 at scale 1.25 gives 24 × 1.25 = 30.
    const double w = std::trunc(std::trunc(static_cast<double>(image->width)) * scale);
    const double h = std::trunc(std::trunc(static_cast<double>(image->height)) * scale);
    bool ok = false;
    // When the size is out of range, ok stays false but the parsed image is still deleted below.
    if (w >= 1 && h >= 1 && w * h <= static_cast<double>(kMaxImagePixels)) {
        const int iw = static_cast<int>(w), ih = static_cast<int>(h);
        std::vector<uint8_t> rgba(static_cast<size_t>(iw) * ih * 4, 0);
        if (NSVGrasterizer* rast = nsvgCreateRasterizer()) {
            nsvgRasterize(rast, image, 0, 0, static_cast<float>(scale), rgba.data(), iw, ih, iw * 4);
            nsvgDeleteRasterizer(rast);
            PremultiplyRgba(rgba.data(), iw, ih, mask, out);
            ok = true;
        }
    }
    nsvgDelete(image);
    return ok;
}

}  // namespace SkinUI
