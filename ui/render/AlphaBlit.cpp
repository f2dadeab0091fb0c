/*
 * Blends premultiplied 32-bit pixels from a source bitmap into a DC, through the system AlphaBlend
 * when it is enabled, found and succeeds, otherwise by writing straight into the target's DIB
 * section. The software path reads both bitmaps' bits, maps the destination rectangle to device
 * pixels, and walks every rectangle of the target's clip region, sampling the source by nearest
 * pixel and compositing with "over" after scaling by the constant alpha.
 */
#include "ui/render/AlphaBlit.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "utility/common/UniqueResource.h"

namespace SkinUI {

namespace {

using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
using UniqueRegion = orl::UniqueResource<orl::GdiObjectTraits<HRGN>>;

// Read on every AlphaBlit call; EnableSystemAlphaBlend is its only writer.
std::atomic<bool> g_systemEnabled{true};

// msimg32 may be missing on stripped-down systems; looked up once, kept for the process.
AlphaBlendFn systemAlphaBlend() {
    // A function-local static is initialised once, even with concurrent callers; the library is
    // never freed.
    static const AlphaBlendFn fn = [] {
        HMODULE module = ::LoadLibraryW(L"msimg32.dll");
        return module ? reinterpret_cast<AlphaBlendFn>(::GetProcAddress(module, "AlphaBlend")) : nullptr;
    }();
    return fn;
}

struct DibView {
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    // The row stride is width * 4 bytes, which 32-bit rows always have, so no padding is added.
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(y) * width * 4); }
};

bool viewOf(HBITMAP bitmap, DibView* view) {
    DIBSECTION ds{};
    // GetObject fills a full DIBSECTION only for a DIB section, so other bitmaps fail here.
    if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(ds), &ds) != sizeof(ds)) return false;
    if (ds.dsBm.bmBitsPixel != 32 || ds.dsBm.bmBits == nullptr) return false;
    view->bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
    view->width = ds.dsBm.bmWidth;
    view->height = ds.dsBm.bmHeight;
    return true;
}

// The target's clip in device pixels: its clip region's rectangles, else the whole bitmap.
std::vector<RECT> clipRects(HDC dc, const DibView& target) {
    std::vector<RECT> rects;
    UniqueRegion region(::CreateRectRgn(0, 0, 0, 0));
    // GetClipRgn returns 1 only when a clip region exists; a region whose data cannot be read
    // leaves rects empty, so nothing is drawn.
    if (region && ::GetClipRgn(dc, region.get()) == 1) {
        const DWORD size = ::GetRegionData(region.get(), 0, nullptr);
        std::vector<uint8_t> buffer(size);
        auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
        if (size != 0 && ::GetRegionData(region.get(), size, data) == size) {
            const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
            rects.assign(r, r + data->rdh.nCount);
        }
        return rects;
    }
    rects.push_back(RECT{0, 0, target.width, target.height});
    return rects;
}

inline uint32_t scalePixel(uint32_t p, uint32_t k) {
    if (k == 255) return p;
    // Two channels are scaled at once in 16-bit lanes with rounding; e.g. channel 255, k 128:
    // 32640 + 128 = 32768, plus 32768 >> 8 = 32896, >> 8 = 128.
    const uint32_t rb = ((p & 0x00FF00FF) * k + 0x00800080);
    const uint32_t ag = (((p >> 8) & 0x00FF00FF) * k + 0x00800080);
    return (((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF) |
           ((ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00);
}

// Premultiplied "over": src + dst * (255 - src alpha) / 255.
inline uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    const uint32_t d = scalePixel(dst, 255 - a);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = ((src >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        // The sum is clamped because rounding in scalePixel can push a channel past 255.
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

}  // namespace

void EnableSystemAlphaBlend(bool enable) { g_systemEnabled = enable; }

bool SoftwareAlphaBlit(HDC dc, const RECT& dest, HBITMAP bitmap, const RECT& src, BYTE constantAlpha) {
    DibView target, source;
    if (!viewOf(static_cast<HBITMAP>(::GetCurrentObject(dc, OBJ_BITMAP)), &target) || !viewOf(bitmap, &source)) {
        return false;
    }
    const long long dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const long long sw = src.right - src.left, sh = src.bottom - src.top;
    // An empty destination or source draws nothing but counts as success.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return true;
    if (src.left < 0 || src.top < 0 || src.right > source.width || src.bottom > source.height) return false;
    POINT corners[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
    ::LPtoDP(dc, corners, 2);
    const RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ::GdiFlush();
    for (const RECT& clip : clipRects(dc, target)) {
        RECT area{};
        const RECT bounds{0, 0, target.width, target.height};
        // Keeps writes inside both the clip rectangle and the bitmap's rows.
        if (!::IntersectRect(&area, &device, &clip) || !::IntersectRect(&area, &area, &bounds)) continue;
        for (int y = area.top; y < area.bottom; ++y) {
            // Nearest-pixel sampling in 64-bit arithmetic: with dh 20 and sh 10, device row offset
            // 7 reads source row 7 * 10 / 20 = 3.
            const int sy = src.top + static_cast<int>((y - device.top) * sh / dh);
            const uint32_t* in = source.Row(sy);
            uint32_t* out = target.Row(y);
            for (int x = area.left; x < area.right; ++x) {
                const int sx = src.left + static_cast<int>((x - device.left) * sw / dw);
                out[x] = over(scalePixel(in[sx], constantAlpha), out[x]);
            }
        }
    }
    return true;
}

bool AlphaBlit(HDC dc, const RECT& dest, HDC srcDc, HBITMAP bitmap, const RECT& src, BYTE constantAlpha) {
    if (g_systemEnabled) {
        if (AlphaBlendFn fn = systemAlphaBlend()) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
            // AlphaBlend can refuse a call (for example a non-32-bit target) and return FALSE; the
            // software blend then gets the same call.
            if (fn(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, srcDc, src.left, src.top,
                   src.right - src.left, src.bottom - src.top, blend)) {
                return true;
            }
        }
    }
    return SoftwareAlphaBlit(dc, dest, bitmap, src, constantAlpha);
}

}  // namespace SkinUI
