#pragma once
// The computed drop shadow of a window, as pixels: the owner's shape as one span per row,
// eroded by the sharpness, then a round alpha kernel stamped along its outline and the
// inside filled at full darkness. No window handles: the shadow window hands in the
// region's rectangles and pushes the returned premultiplied pixels to the screen.
#include <cstdint>
#include <vector>

#include "ui/core/DpiScaler.h"

namespace SkinUI {

// Leftmost and rightmost inside pixel of one row (inclusive); empty when right < left.
struct RowSpan {
    int left = 0;
    int right = -1;
    bool Empty() const { return right < left; }
};

// One span per row of a height-row shape from the rectangles of its region (the
// rectangles of a window region, relative to the window's top-left corner).
std::vector<RowSpan> SpansFromRects(const std::vector<UiRect>& rects, int width, int height);

// One erosion step: each span's left becomes the largest left of itself and its two
// neighbouring rows plus 1, its right the smallest right minus 1. Rows beyond the shape
// count as empty, so the top and bottom rows wear away as well.
void ErodeSpans(std::vector<RowSpan>& spans);

struct ShadowParams {
    int size = 0;         // -35..35: how far the shadow reaches beyond the owner
    int sharpness = 5;    // 0..35: width of the soft edge
    int darkness = 150;   // 0..255: alpha of the inside
    uint32_t color = 0;   // 0x00RRGGBB (the alpha byte of an ARGB value is ignored)
};

// The alpha of the round kernel at distance d from its centre, radius max(size, sharpness):
// the darkness inside size - sharpness, falling linearly by darkness / (sharpness + 1)
// per pixel beyond it, 0 outside the radius.
int ShadowKernelAlpha(const ShadowParams& p, double distance);

// Square (2r+1)^2 kernel of alphas, r = max(size, sharpness, 0), row by row.
std::vector<uint8_t> ShadowKernel(const ShadowParams& p, int* radius);

// The shadow's pixels for an owner of ownerWidth x ownerHeight whose shape is spans (one
// per owner row): a bitmap of (ownerWidth + 2 size) x (ownerHeight + 2 size), top-down,
// premultiplied BGRA, the owner's (0,0) at (size, size). Spans are eroded
// (sharpness - size) times when sharpness exceeds size. Empty when the bitmap would be.
struct ShadowImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};
ShadowImage RenderShadow(std::vector<RowSpan> spans, int ownerWidth, int ownerHeight, const ShadowParams& p);

}  // namespace SkinUI
