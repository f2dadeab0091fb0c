#include "ui/render/CRenderClip.h"

#include <utility>

namespace SkinUI {

namespace {

// Clip regions are in device pixels; rectangles come in the DC's logical coordinates.
RECT toDevice(HDC dc, const RECT& rc) {
    POINT pts[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::LPtoDP(dc, pts, 2);
    return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

}  // namespace

CRenderClip::~CRenderClip() { restore(); }

void CRenderClip::restore() {
    if (dc_ == nullptr) return;
    ::SelectClipRgn(dc_, hadOld_ ? old_.get() : nullptr);
    dc_ = nullptr;
    region_.reset();
    old_.reset();
    hadOld_ = false;
}

void CRenderClip::narrow(HDC dc, UniqueRegion region, const RECT& rc) {
    restore();
    dc_ = dc;
    rect_ = rc;
    old_.reset(::CreateRectRgn(0, 0, 0, 0));
    hadOld_ = old_ && ::GetClipRgn(dc, old_.get()) == 1;
    if (region) ::ExtSelectClipRgn(dc, region.get(), RGN_AND);
    // Keep the clip actually in force, so UseOldClipEnd can return to it.
    region_.reset(::CreateRectRgn(0, 0, 0, 0));
    if (region_ && ::GetClipRgn(dc, region_.get()) != 1) region_.reset();
}

void CRenderClip::GenerateClip(HDC dc, const RECT& rc, CRenderClip& clip) {
    const RECT device = toDevice(dc, rc);
    clip.narrow(dc, UniqueRegion(::CreateRectRgnIndirect(&device)), rc);
}

void CRenderClip::GenerateRoundClip(HDC dc, const RECT& rc, const RECT& item, int width, int height,
                                    CRenderClip& clip) {
    const RECT device = toDevice(dc, rc);
    const RECT deviceItem = toDevice(dc, item);
    UniqueRegion region(::CreateRectRgnIndirect(&device));
    // The round-rectangle region excludes its right and bottom edge; one more keeps the item whole.
    UniqueRegion round(::CreateRoundRectRgn(deviceItem.left, deviceItem.top, deviceItem.right + 1,
                                            deviceItem.bottom + 1, width, height));
    if (region && round) ::CombineRgn(region.get(), region.get(), round.get(), RGN_AND);
    clip.narrow(dc, std::move(region), rc);
}

void CRenderClip::UseOldClipBegin(HDC dc, CRenderClip& clip) {
    ::SelectClipRgn(dc, clip.hadOld_ ? clip.old_.get() : nullptr);
}

void CRenderClip::UseOldClipEnd(HDC dc, CRenderClip& clip) { ::SelectClipRgn(dc, clip.region_.get()); }

}  // namespace SkinUI
