#pragma once
// Pixel arithmetic of the render module on 32-bit BGRA words (0xAARRGGBB in memory order
// B, G, R, A): premultiplying a markup colour, interpolating colours, turning a GDI
// coverage mask into colour, and giving GDI's alpha-less output alpha.
#include <cstddef>
#include <cstdint>

#include "ui/core/DpiScaler.h"

namespace SkinUI {

// ARGB as the markup writes it -> premultiplied BGRA (channels x alpha / 255, rounded).
uint32_t Premultiply(uint32_t argb);

// Channel-wise interpolation from first (at 0) to second (at total), rounded.
uint32_t LerpArgb(uint32_t first, uint32_t second, int at, int total);

// Pixels drawn white-on-black by GDI become argb with alpha scaled by their coverage
// (the mean of their colour channels), premultiplied; black pixels become transparent.
void TintCoverage(uint32_t* pixels, size_t count, uint32_t argb);

// In a top-down width x height bitmap, pixels of rc that GDI wrote (alpha 0, colour not
// 0) become opaque; everything else is left alone. rc is clamped to the bitmap.
void FixAlpha(uint32_t* pixels, int width, int height, const UiRect& rc);

}  // namespace SkinUI
