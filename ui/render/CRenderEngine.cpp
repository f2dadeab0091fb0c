// Colours, gradients, lines and frames, and skin images. Everything that must carry alpha
// is made in a scratch premultiplied surface and blended onto the target, so the same
// drawing works in an ordinary window and in a layered one (where GDI's own output would
// have alpha 0).
#include "ui/render/CRenderEngine.h"

#include <algorithm>
#include <functional>

#include "ui/core/ImageGeometry.h"
#include "ui/core/PixelMath.h"
#include "ui/host/IControlHost.h"
#include "ui/host/ImageInfo.h"
#include "ui/render/AlphaBlit.h"
#include "ui/render/CRenderClip.h"
#include "ui/render/RenderSurface.h"
#include "ui/render/ScopedSelectObject.h"

namespace SkinUI {

namespace {

using UniquePen = orl::UniqueResource<orl::GdiObjectTraits<HPEN>>;
using UniqueBrush = orl::UniqueResource<orl::GdiObjectTraits<HBRUSH>>;

UiRect toUi(const RECT& r) { return UiRect{r.left, r.top, r.right, r.bottom}; }
RECT toRect(const UiRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The part of rc the DC can show (its clip box); false when nothing.
bool visiblePart(HDC dc, const RECT& rc, RECT* out) {
    RECT box{};
    if (::GetClipBox(dc, &box) == ERROR) box = rc;
    return ::IntersectRect(out, &rc, &box) != FALSE;
}

// Draws with GDI in white on black into a scratch surface over the visible part of
// bounds, reads the result as coverage and blends argb through it: GDI rasterises, the
// colour and its alpha come out right in any window.
void drawCoverage(HDC dc, const RECT& bounds, DWORD argb, const std::function<void(HDC)>& draw) {
    RECT visible{};
    if ((argb >> 24) == 0 || !visiblePart(dc, bounds, &visible)) return;
    RenderSurface surface;
    if (!surface.Create(visible.right - visible.left, visible.bottom - visible.top)) return;
    // The callback draws in the target's coordinates.
    ::SetViewportOrgEx(surface.GetDC(), -visible.left, -visible.top, nullptr);
    draw(surface.GetDC());
    ::SetViewportOrgEx(surface.GetDC(), 0, 0, nullptr);  // the blit reads the surface from its origin
    ::GdiFlush();
    TintCoverage(surface.GetBits(), surface.GetWidth() * surface.GetHeight(), argb);
    AlphaBlit(dc, visible, surface.GetDC(), surface.GetBitmap(), surface.GetRect(), 255);
}

UniquePen whitePen(int size, int style) {
    const LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
    const DWORD kind = PS_GEOMETRIC | static_cast<DWORD>(style & PS_STYLE_MASK) | PS_ENDCAP_FLAT | PS_JOIN_MITER;
    return UniquePen(::ExtCreatePen(kind, static_cast<DWORD>(std::max(size, 1)), &brush, 0, nullptr));
}

// A frame of the given width inside rc (the way an inside-frame pen draws it).
void frameBands(HDC dc, const RECT& rc, int size, HBRUSH brush) {
    const RECT bands[4] = {
        {rc.left, rc.top, rc.right, std::min(rc.top + size, rc.bottom)},
        {rc.left, std::max(rc.bottom - size, rc.top), rc.right, rc.bottom},
        {rc.left, rc.top, std::min(rc.left + size, rc.right), rc.bottom},
        {std::max(rc.right - size, rc.left), rc.top, rc.right, rc.bottom},
    };
    for (const RECT& band : bands) ::FillRect(dc, &band, brush);
}

}  // namespace

void CRenderEngine::DrawColor(HDC dc, const RECT& rc, DWORD argb) {
    if ((argb >> 24) == 0 || ::IsRectEmpty(&rc)) return;
    RenderSurface pixel;
    if (!pixel.Create(1, 1)) return;
    pixel.GetBits()[0] = Premultiply(argb);
    AlphaBlit(dc, rc, pixel.GetDC(), pixel.GetBitmap(), pixel.GetRect(), 255);
}

void CRenderEngine::DrawGradient(HDC dc, const RECT& rc, DWORD first, DWORD second, bool vertical) {
    // Drawn pixel by pixel along the gradient, so no step count is needed for smoothness.
    RECT visible{};
    if (!visiblePart(dc, rc, &visible)) return;
    const int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    RenderSurface strip;
    if (!strip.Create(vertical ? 1 : length, vertical ? length : 1)) return;
    for (int i = 0; i < length; ++i) {
        strip.GetBits()[i] = Premultiply(LerpArgb(first, second, i, std::max(1, length - 1)));
    }
    AlphaBlit(dc, rc, strip.GetDC(), strip.GetBitmap(), strip.GetRect(), 255);
}

void CRenderEngine::DrawLine(HDC dc, const RECT& rc, int size, DWORD argb, int style) {
    RECT bounds{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
                std::max(rc.top, rc.bottom)};
    ::InflateRect(&bounds, size + 1, size + 1);
    drawCoverage(dc, bounds, argb, [&](HDC surface) {
        UniquePen pen = whitePen(size, style);
        ScopedSelectObject keep(surface, pen.get());
        ::MoveToEx(surface, rc.left, rc.top, nullptr);
        ::LineTo(surface, rc.right, rc.bottom);
    });
}

void CRenderEngine::DrawRect(HDC dc, const RECT& rc, int size, DWORD argb, int style) {
    if (size <= 0) return;
    drawCoverage(dc, rc, argb, [&](HDC surface) {
        if ((style & PS_STYLE_MASK) == PS_SOLID) {
            UniqueBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
            frameBands(surface, rc, size, white.get());
            return;
        }
        // Patterned frames: a pen along the middle of the frame's width.
        UniquePen pen = whitePen(size, style);
        ScopedSelectObject keepPen(surface, pen.get());
        ScopedSelectObject keepBrush(surface, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(surface, rc.left + size / 2, rc.top + size / 2, rc.right - (size - 1) / 2, rc.bottom - (size - 1) / 2);
    });
}

void CRenderEngine::DrawRoundRect(HDC dc, const RECT& rc, int width, int height, int size, DWORD argb, int style) {
    if (size <= 0) return;
    drawCoverage(dc, rc, argb, [&](HDC surface) {
        const LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
        const DWORD kind = PS_GEOMETRIC | PS_INSIDEFRAME | static_cast<DWORD>(style & PS_STYLE_MASK) | PS_ENDCAP_FLAT;
        UniquePen pen(::ExtCreatePen(kind, static_cast<DWORD>(size), &brush, 0, nullptr));
        ScopedSelectObject keepPen(surface, pen.get());
        ScopedSelectObject keepBrush(surface, ::GetStockObject(NULL_BRUSH));
        ::RoundRect(surface, rc.left, rc.top, rc.right, rc.bottom, width, height);
    });
}

bool CRenderEngine::DrawImageString(HDC dc, IControlHost* manager, const RECT& item, const RECT& paint,
                                    const std::wstring& image, const std::wstring& modify) {
    if (manager == nullptr || image.empty()) return false;
    const ImageDrawParams* params = manager->GetDrawInfo(image, modify);
    if (params == nullptr || params->name.empty()) return false;
    const UiRect dest = PlaceImageDest(toUi(item), params->dest);
    const ImageInfo* info = manager->GetImageEx(params->name, params->resType, params->mask, params->hsl);
    if (info == nullptr || !info->bitmap) return false;
    const UiRect source = ClampImageSource(params->source, info->width, info->height);
    if (source.right <= source.left || source.bottom <= source.top) return false;
    UiRect seen;
    if (!IntersectUiRect(dest, toUi(item), &seen) || !IntersectUiRect(dest, toUi(paint), &seen)) return false;
    const BYTE fade = static_cast<BYTE>(std::clamp(params->fade, 0, 255));
    const bool alpha = manager->IsLayered() || info->alpha || fade < 255;
    DrawImage(dc, info->bitmap.get(), toRect(dest), paint, toRect(source), toRect(params->corner), alpha, fade,
              params->hole, params->xtiled, params->ytiled);
    return true;
}

void CRenderEngine::DrawImage(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                              const RECT& corners, bool alpha, BYTE fade, bool hole, bool xtiled, bool ytiled) {
    UiRect clip;
    if (bitmap == nullptr || fade == 0 || !IntersectUiRect(toUi(dest), toUi(paint), &clip)) return;
    orl::UniqueMemoryDC source_dc(::CreateCompatibleDC(dc));
    if (!source_dc) return;
    ScopedSelectObject selected(source_dc.get(), bitmap);
    // Tiles and stretched cells may reach past the paint rectangle; the clip keeps them in.
    CRenderClip limit;
    CRenderClip::GenerateClip(dc, toRect(clip), limit);
    const bool blend = alpha || fade < 255;
    const int oldMode = ::SetStretchBltMode(dc, COLORONCOLOR);
    for (const ImageCell& cell : PlanNineGrid(toUi(dest), toUi(source), toUi(corners), hole, xtiled, ytiled)) {
        ForEachTile(cell, clip, [&](const UiRect& d, const UiRect& s) {
            if (blend) {
                AlphaBlit(dc, toRect(d), source_dc.get(), bitmap, toRect(s), fade);
            } else {
                ::StretchBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, source_dc.get(), s.left, s.top,
                             s.right - s.left, s.bottom - s.top, SRCCOPY);
            }
        });
    }
    if (oldMode != 0) ::SetStretchBltMode(dc, oldMode);
}

}  // namespace SkinUI
