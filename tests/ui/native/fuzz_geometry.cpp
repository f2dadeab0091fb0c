// libFuzzer entry point for the render module's arithmetic: the bytes become an item, an
// image string's dest/source/corner, a bitmap size, a paint clip and shadow parameters.
// UBSan catches overflow; the checks below catch pieces that leave their cell, cells that
// leave their destination or source, and shadow pixels that are not premultiplied.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/ui/native/FuzzReader.h"
#include "ui/core/DpiLevels.h"
#include "ui/core/ImageGeometry.h"
#include "ui/core/PixelMath.h"
#include "ui/core/ShadowAlpha.h"

using namespace SkinUI;

namespace {

using Reader = uifuzz::Reader;

bool inside(const UiRect& inner, const UiRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void checkImage(Reader& in) {
    const UiRect item = in.rect(), dest = in.rect(), source = in.rect(), corner = in.rect();
    const int width = in.small(200), height = in.small(200);
    const unsigned flags = static_cast<unsigned>(in.next());
    UiRect clip{in.value() / 2, in.value() / 2, 0, 0};  // room for the width below
    clip.right = clip.left + in.small(96);
    clip.bottom = clip.top + in.small(96);

    const UiRect placed = PlaceImageDest(item, dest);
    if (item.right >= item.left && (placed.right > item.right || placed.left > item.right)) std::abort();
    const UiRect src = ClampImageSource(source, width, height);
    if (src.left < 0 || src.top < 0 || src.right > width || src.bottom > height || src.right < src.left ||
        src.bottom < src.top) {
        std::abort();
    }
    for (const ImageCell& cell : PlanNineGrid(placed, src, corner, flags & 1, flags & 2, flags & 4)) {
        if (!inside(cell.dest, placed) || !inside(cell.source, src)) std::abort();
        if (cell.dest.right <= cell.dest.left || cell.source.right <= cell.source.left) std::abort();
        long long pieces = 0;
        ForEachTile(cell, clip, [&](const UiRect& d, const UiRect& s) {
            if (!inside(s, cell.source) || d.left < cell.dest.left || d.right > cell.dest.right) std::abort();
            UiRect seen;
            if (!IntersectUiRect(d, clip, &seen)) std::abort();  // only pieces that show
            if (cell.tileX && d.right - d.left != s.right - s.left) std::abort();  // tiles keep their size
            ++pieces;
        });
        if (pieces > 100LL * 100LL) std::abort();
    }
}

void checkShadow(Reader& in) {
    ShadowParams p;
    p.size = in.small(71) - 35;
    p.sharpness = in.small(36);
    p.darkness = in.small(256);
    p.color = static_cast<uint32_t>(in.next());
    const int w = in.small(48), h = in.small(48);  // small shapes keep the wide kernels quick
    std::vector<UiRect> rects;
    while (in.size >= 16 && rects.size() < 16) rects.push_back(in.rect());
    const ShadowImage img = RenderShadow(SpansFromRects(rects, w, h), w, h, p);
    if (!img.pixels.empty() && img.pixels.size() != static_cast<size_t>(img.width) * img.height) std::abort();
    for (uint32_t px : img.pixels) {
        const uint32_t a = px >> 24;
        if (a > static_cast<uint32_t>(p.darkness)) std::abort();
        if (((px >> 16) & 0xFF) > a || ((px >> 8) & 0xFF) > a || (px & 0xFF) > a) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size, 300};
    checkImage(in);
    const int dpi = in.next();
    const int level = StandardDpiLevel(dpi);
    if (dpi >= 96 && (level > dpi || level < 96 || level > 192)) std::abort();
    const int estimate = EstimateMainMonitorDpi(in.next(), in.next(), 96);
    if (estimate != 96 && estimate != 120 && estimate != 144 && estimate != 168 && estimate != 192) std::abort();
    uint32_t px[4] = {static_cast<uint32_t>(in.next()), static_cast<uint32_t>(in.next()), 0, 0};
    px[2] = LerpArgb(px[0], px[1], in.value(), in.value());
    TintCoverage(px, 4, static_cast<uint32_t>(in.next()));
    checkShadow(in);
    return 0;
}
