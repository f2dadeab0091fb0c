/*
 * Builds a drop-shadow bitmap from a window region. SpansFromRects reduces the region's rectangles
 * to one inclusive span per row, and ErodeSpans shrinks those spans when the soft edge is wider
 * than the reach. RenderShadow fills the spans at full darkness and stamps the ShadowKernel alpha
 * disc at each outline pixel, keeping the largest alpha per pixel. The alpha plane is then turned
 * into premultiplied colour words.
 */
#include "ui/core/ShadowAlpha.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace SkinUI {

namespace {

// Far beyond any window; keeps a hostile size from asking for gigabytes.
constexpr long long kMaxShadowPixels = 64LL * 1024 * 1024;

}  // namespace

std::vector<RowSpan> SpansFromRects(const std::vector<UiRect>& rects, int width, int height) {
    std::vector<RowSpan> spans(static_cast<size_t>(std::max(0, height)));
    for (const UiRect& r : rects) {
        const int left = std::max(r.left, 0), right = std::min(r.right, width) - 1;
        // right is made inclusive above; a rectangle wholly outside the bitmap horizontally gives
        // right < left and is skipped.
        if (right < left) continue;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, height); ++y) {
            RowSpan& s = spans[static_cast<size_t>(y)];
            // Rectangles on the same row merge into their hull, so a gap between two rectangles on
            // one row becomes part of the span.
            if (s.Empty()) {
                s = RowSpan{left, right};
            } else {
                s.left = std::min(s.left, left);
                s.right = std::max(s.right, right);
            }
        }
    }
    return spans;
}

void ErodeSpans(std::vector<RowSpan>& spans) {
    // Reads from a copy, so each row is eroded against its neighbours' old spans and not against
    // spans already eroded in this pass.
    const std::vector<RowSpan> before = spans;
    const size_t n = before.size();
    for (size_t y = 0; y < n; ++y) {
        const RowSpan* rows[3] = {y > 0 ? &before[y - 1] : nullptr, &before[y], y + 1 < n ? &before[y + 1] : nullptr};
        bool empty = false;
        int left = INT_MIN, right = INT_MAX;
        for (const RowSpan* r : rows) {
            if (r == nullptr || r->Empty()) {
                empty = true;
                break;
            }
            left = std::max(left, r->left);
            right = std::min(right, r->right);
        }
        // Example: rows [2,9], [0,8] and [3,10] give the middle row max left 3 and min right 8, so
        // [4,7]; the INT limit tests keep left + 1 and right - 1 from overflowing.
        spans[y] = (empty || left >= INT_MAX - 1 || right <= INT_MIN + 1) ? RowSpan{} : RowSpan{left + 1, right - 1};
    }
}

int ShadowKernelAlpha(const ShadowParams& p, double distance) {
    const int radius = std::max({p.size, p.sharpness, 0});
    // With size 10 and sharpness 4, distances below 6 get full darkness; from 6 on, alpha falls by
    // darkness / 5 per pixel, and beyond radius 10 it is 0.
    const int inner = p.size > p.sharpness ? p.size - p.sharpness : 0;
    if (distance < inner) return p.darkness;
    if (distance > radius) return 0;
    const double a = p.darkness * (1.0 - (distance - inner) / (p.sharpness + 1.0));
    return std::max(0, static_cast<int>(std::lround(a)));
}

std::vector<uint8_t> ShadowKernel(const ShadowParams& p, int* radius) {
    const int r = std::max({p.size, p.sharpness, 0});
    const int side = 2 * r + 1;
    std::vector<uint8_t> kernel(static_cast<size_t>(side) * side);
    for (int y = -r; y <= r; ++y) {
        for (int x = -r; x <= r; ++x) {
            const double d = std::sqrt(static_cast<double>(x * x + y * y));
            kernel[static_cast<size_t>(y + r) * side + (x + r)] = static_cast<uint8_t>(ShadowKernelAlpha(p, d));
        }
    }
    *radius = r;
    return kernel;
}

ShadowImage RenderShadow(std::vector<RowSpan> spans, int ownerWidth, int ownerHeight, const ShadowParams& p) {
    ShadowImage image;
    const long long w = static_cast<long long>(ownerWidth) + 2LL * p.size;
    const long long h = static_cast<long long>(ownerHeight) + 2LL * p.size;
    // Width and height are computed in 64 bits so a large size cannot overflow. A non-positive
    // size, more than kMaxShadowPixels, or no darkness returns the 0 x 0 image with no pixels.
    if (w <= 0 || h <= 0 || w * h > kMaxShadowPixels || p.darkness <= 0) return image;
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    std::vector<uint8_t> alpha(static_cast<size_t>(w * h));

    // 1. A soft edge wider than the reach pulls the shape in, one pixel per step.
    spans.resize(static_cast<size_t>(std::max(0, ownerHeight)));
    // The resize above gives one span per owner row. Erosion runs sharpness - size times: size 2
    // and sharpness 5 give 3 steps, and none when size >= sharpness.
    for (int step = 0; step < p.sharpness - p.size; ++step) ErodeSpans(spans);

    // 2. The inside at full darkness; the kernel along the outline fades it outwards.
    int r = 0;
    const std::vector<uint8_t> kernel = ShadowKernel(p, &r);
    const int side = 2 * r + 1;
    const int off = p.size;  // owner pixel (x, y) is shadow pixel (x + off, y + off)
    // plot keeps the larger alpha, so overlapping stamps and the filled inside never exceed the
    // strongest value at a pixel.
    auto plot = [&](long long x, long long y, uint8_t a) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t& px = alpha[static_cast<size_t>(y * w + x)];
        px = std::max(px, a);
    };
    auto stamp = [&](int ox, int oy) {
        for (int ky = 0; ky < side; ++ky) {
            // The kernel centre lands on the owner pixel shifted by off; kernel rows outside the
            // bitmap are skipped before the inner loop.
            const long long y = static_cast<long long>(oy) + off + ky - r;
            if (y < 0 || y >= h) continue;
            for (int kx = 0; kx < side; ++kx) {
                const uint8_t a = kernel[static_cast<size_t>(ky) * side + kx];
                if (a != 0) plot(static_cast<long long>(ox) + off + kx - r, y, a);
            }
        }
    };
    // A darkness above 255 is capped so it fits a byte.
    const uint8_t full = static_cast<uint8_t>(std::min(p.darkness, 255));
    const int rows = static_cast<int>(spans.size());
    // Rows beyond the spans count as outside, so every pixel of the shape's top and bottom rows is
    // on the outline.
    auto inside = [&](int x, int y) {
        return y >= 0 && y < rows && !spans[static_cast<size_t>(y)].Empty() && x >= spans[static_cast<size_t>(y)].left &&
               x <= spans[static_cast<size_t>(y)].right;
    };
    for (int y = 0; y < rows; ++y) {
        const RowSpan& s = spans[static_cast<size_t>(y)];
        if (s.Empty()) continue;
        // Only pixels whose kernel can reach the bitmap matter.
        const int from = static_cast<int>(std::max<long long>(s.left, -off - r));
        const int to = static_cast<int>(std::min<long long>(s.right, w - off + r));
        for (int x = from; x <= to; ++x) {
            plot(static_cast<long long>(x) + off, static_cast<long long>(y) + off, full);
            // Outline: an inside pixel with a neighbour outside.
            if (x == s.left || x == s.right || !inside(x, y - 1) || !inside(x, y + 1)) stamp(x, y);
        }
    }

    // 3. The shadow colour premultiplied by each pixel's alpha.
    const uint32_t red = (p.color >> 16) & 0xFF, green = (p.color >> 8) & 0xFF, blue = p.color & 0xFF;
    image.pixels.resize(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) {
        const uint32_t a = alpha[i];
        // Same rounding as mul255 in PixelMath: red 255 at alpha 128 gives (32640 + 127) / 255,
        // which is 128.
        image.pixels[i] = a << 24 | ((red * a + 127) / 255) << 16 | ((green * a + 127) / 255) << 8 | ((blue * a + 127) / 255);
    }
    return image;
}

}  // namespace SkinUI
