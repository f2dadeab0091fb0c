/*
 * Per-pixel arithmetic on 0xAARRGGBB words. Premultiply and TintCoverage share the rounding divide
 * mul255, LerpArgb blends each of the four bytes on its own, and FixAlpha walks a clamped
 * rectangle of a row-major bitmap in place.
 */
#include "ui/core/PixelMath.h"

#include <algorithm>

namespace SkinUI {

namespace {

// Rounded c * a / 255: for c = 200 and a = 128, (25600 + 127) / 255 gives 100.
inline uint32_t mul255(uint32_t c, uint32_t a) { return (c * a + 127) / 255; }

}  // namespace

uint32_t Premultiply(uint32_t argb) {
    const uint32_t a = argb >> 24;
    // Opaque colours are already premultiplied, so they skip the three divisions.
    if (a == 255) return argb;
    return a << 24 | mul255((argb >> 16) & 0xFF, a) << 16 | mul255((argb >> 8) & 0xFF, a) << 8 | mul255(argb & 0xFF, a);
}

uint32_t LerpArgb(uint32_t first, uint32_t second, int at, int total) {
    if (total <= 0) return first;
    at = std::clamp(at, 0, total);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const long long a = (first >> shift) & 0xFF, b = (second >> shift) & 0xFF;
        // Adding total / 2 rounds to nearest: from 0 to 255 at 1 of 2, (0 + 255 + 1) / 2 gives
        // 128.
        const long long v = (a * (total - at) + b * at + total / 2) / total;
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

void TintCoverage(uint32_t* pixels, size_t count, uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        // Mean of the three channels, rounded so that a sum of 2 gives 1 rather than 0; a coverage
        // of 0 becomes the fully transparent word 0.
        const uint32_t coverage = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) + 1) / 3;
        pixels[i] = coverage == 0 ? 0 : Premultiply((argb & 0x00FFFFFF) | mul255(alpha, coverage) << 24);
    }
}

void FixAlpha(uint32_t* pixels, int width, int height, const UiRect& rc) {
    const int left = std::max(rc.left, 0), right = std::min(rc.right, width);
    const int top = std::max(rc.top, 0), bottom = std::min(rc.bottom, height);
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = pixels + static_cast<size_t>(y) * width;
        for (int x = left; x < right; ++x) {
            if ((row[x] & 0xFF000000) == 0 && row[x] != 0) row[x] |= 0xFF000000;
        }
    }
}

}  // namespace SkinUI
