// Text: the native DrawText path (transparent, the colour's RGB) for ordinary windows and
// the anti-aliased GDI+ path, with the colour's alpha, for layered windows and windows that
// ask for gdiplustext. Layered windows without GDI+ fall back to GDI text used as coverage,
// so their text still carries alpha.
#include <windows.h>
// GDI+ needs the COM property types that WIN32_LEAN_AND_MEAN leaves out.
#include <objbase.h>

#include <gdiplus.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/core/PixelMath.h"
#include "ui/host/IControlHost.h"
#include "ui/render/AlphaBlit.h"
#include "ui/render/CRenderEngine.h"
#include "ui/render/RenderSurface.h"
#include "ui/render/ScopedSelectObject.h"

namespace SkinUI {

namespace {

// The renderer for the text. kGdi writes DrawText straight into the target DC. kGdiplus draws into
// a scratch surface that is then alpha-blended onto the target.
enum class TextPath { kGdi, kGdiplus };

// A process-wide switch that DrawText reads. When it is false, GDI+ is skipped: measuring uses
// DrawTextW and drawing uses GDI coverage. It is atomic so a toggle from another thread is read
// without a data race.
std::atomic<bool> g_gdiplusEnabled{true};

// A null host has no window settings, so it always takes GDI. With a host, a layered window or the
// gdiplusText setting selects GDI+.
TextPath pathFor(IControlHost* manager) {
    if (manager == nullptr) return TextPath::kGdi;
    const bool gdiplus = manager->IsLayered() || manager->GetWindowSettings().gdiplusText;
    return gdiplus ? TextPath::kGdiplus : TextPath::kGdi;
}

// Falls back to the stock DEFAULT_GUI_FONT when there is no host or the host has no font for the
// id, so callers never select a null font.
HFONT fontFor(IControlHost* manager, int font) {
    HFONT f = manager != nullptr ? manager->GetFont(font) : nullptr;
    return f != nullptr ? f : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Clamped to the TextRenderingHint range 0..5. For example, 9 becomes 5 (ClearTypeGridFit) and -1
// becomes 0 (SystemDefault). Without a host the hint is 0.
Gdiplus::TextRenderingHint hintFor(IControlHost* manager) {
    const int hint = manager != nullptr ? manager->GetWindowSettings().textRenderingHint : 0;
    return static_cast<Gdiplus::TextRenderingHint>(std::clamp(hint, 0, 5));
}

// The DT_* flags that have a GDI+ counterpart: alignment, wrapping, ellipsis, prefix, clip.
void applyStyle(Gdiplus::StringFormat& format, UINT style) {
    // DT_CENTER wins over DT_RIGHT when both are set. DT_LEFT and DT_TOP are 0, so no flag means
    // Near.
    format.SetAlignment((style & DT_CENTER) ? Gdiplus::StringAlignmentCenter
                        : (style & DT_RIGHT) ? Gdiplus::StringAlignmentFar
                                             : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment((style & DT_VCENTER) ? Gdiplus::StringAlignmentCenter
                            : (style & DT_BOTTOM) ? Gdiplus::StringAlignmentFar
                                                  : Gdiplus::StringAlignmentNear);
    INT flags = 0;
    // Wrapping is allowed only for DT_WORDBREAK without DT_SINGLELINE. This matches GDI, which
    // keeps text without DT_WORDBREAK on one line.
    if ((style & DT_SINGLELINE) || !(style & DT_WORDBREAK)) flags |= Gdiplus::StringFormatFlagsNoWrap;
    if (style & DT_NOCLIP) flags |= Gdiplus::StringFormatFlagsNoClip;
    format.SetFormatFlags(flags);
    // When several ellipsis flags are set, end wins, then path, then word.
    format.SetTrimming((style & DT_END_ELLIPSIS)    ? Gdiplus::StringTrimmingEllipsisCharacter
                       : (style & DT_PATH_ELLIPSIS) ? Gdiplus::StringTrimmingEllipsisPath
                       : (style & DT_WORD_ELLIPSIS) ? Gdiplus::StringTrimmingEllipsisWord
                                                    : Gdiplus::StringTrimmingNone);
    // Unless DT_NOPREFIX is set, '&' is hidden and the character after it is underlined, as GDI
    // does.
    format.SetHotkeyPrefix((style & DT_NOPREFIX) ? Gdiplus::HotkeyPrefixNone : Gdiplus::HotkeyPrefixShow);
}

// GDI+ drawing over a surface's pixels with a window's font. Not ready without GDI+.
class GdiplusCanvas {
public:
    // The GDI+ bitmap wraps the surface's own pixels (stride width*4, premultiplied ARGB), so
    // drawing lands in the DIB without a copy. Members are built in declaration order: bitmap_
    // before graphics_, and logfont_ before font_, which reads it.
    GdiplusCanvas(HDC dc, HFONT font, RenderSurface& surface)
        : bitmap_(surface.GetWidth(), surface.GetHeight(), surface.GetWidth() * 4, PixelFormat32bppPARGB,
                  reinterpret_cast<BYTE*>(surface.GetBits())),
          graphics_(&bitmap_),
          logfont_(logFontOf(font)),
          font_(dc, &logfont_) {}
    // The constructor cannot report failure. A missing GDI+ or an unusable font shows only in
    // these statuses, so every caller checks Ready before drawing or measuring.
    bool Ready() {
        return bitmap_.GetLastStatus() == Gdiplus::Ok && graphics_.GetLastStatus() == Gdiplus::Ok &&
               font_.IsAvailable();
    }
    Gdiplus::Graphics& Graphics() { return graphics_; }
    const Gdiplus::Font* Font() const { return &font_; }

private:
    static LOGFONTW logFontOf(HFONT font) {
        // Zero-initialised, so if GetObjectW fails the LOGFONT is empty, and Ready tells whether
        // font_ could still be made.
        LOGFONTW lf{};
        ::GetObjectW(font, sizeof(lf), &lf);
        return lf;
    }
    Gdiplus::Bitmap bitmap_;
    Gdiplus::Graphics graphics_;
    LOGFONTW logfont_;
    Gdiplus::Font font_;
};

// Measures with GDI+ in the same format the text is drawn with. False without GDI+.
bool measureGdiplus(HDC dc, HFONT font, const std::wstring& text, UINT style, int width, SIZE* size) {
    // A 1x1 surface is enough, because measuring needs a Graphics but writes no pixels.
    RenderSurface scratch;
    if (!scratch.Create(1, 1)) return false;
    GdiplusCanvas canvas(dc, font, scratch);
    if (!canvas.Ready()) return false;
    Gdiplus::StringFormat format;
    applyStyle(format, style);
    // The width limits the layout only when the text wraps. Otherwise 1e6 works as an unbounded
    // width. For example, a 120-wide rc with DT_WORDBREAK measures against 120, while
    // DT_SINGLELINE measures against 1e6.
    const bool wraps = (style & DT_WORDBREAK) && !(style & DT_SINGLELINE) && width > 0;
    const Gdiplus::RectF layout(0, 0, wraps ? static_cast<Gdiplus::REAL>(width) : 1e6f, 1e6f);
    Gdiplus::RectF bounds;
    if (canvas.Graphics().MeasureString(text.c_str(), static_cast<INT>(text.size()), canvas.Font(), layout, &format,
                                        &bounds) != Gdiplus::Ok) {
        return false;
    }
    // Rounded up so the returned rectangle never cuts off a fractional pixel: a width of 37.2
    // becomes 38.
    size->cx = static_cast<LONG>(std::ceil(bounds.Width));
    size->cy = static_cast<LONG>(std::ceil(bounds.Height));
    return true;
}

// Anti-aliased text into a transparent surface over the visible part of rc, then blended.
bool drawGdiplus(HDC dc, HFONT font, const RECT& rc, const RECT& visible, const std::wstring& text, DWORD argb,
                 UINT style, Gdiplus::TextRenderingHint hint) {
    RenderSurface surface;
    // The surface covers only the visible part of rc, so a long text under a small clip area
    // allocates only that much.
    if (!surface.Create(visible.right - visible.left, visible.bottom - visible.top)) return false;
    {
        GdiplusCanvas canvas(dc, font, surface);
        if (!canvas.Ready()) return false;
        Gdiplus::Graphics& graphics = canvas.Graphics();
        graphics.SetTextRenderingHint(hint);
        // Client coordinates are shifted so that visible.left/top falls on surface pixel (0,0).
        // For example, with visible.left 40 and rc.left 50, the text starts at surface x 10.
        graphics.TranslateTransform(static_cast<Gdiplus::REAL>(-visible.left), static_cast<Gdiplus::REAL>(-visible.top));
        Gdiplus::StringFormat format;
        applyStyle(format, style);
        // The brush takes all four bytes of argb, alpha included, from high byte to low.
        const Gdiplus::SolidBrush brush(Gdiplus::Color(static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16),
                                                       static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb)));
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                                    static_cast<Gdiplus::REAL>(rc.right - rc.left),
                                    static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
        if (graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), canvas.Font(), layout, &format, &brush) !=
            Gdiplus::Ok) {
            return false;
        }
        // A synchronous flush puts all drawing into the pixels before the canvas is destroyed at
        // the end of this block.
        graphics.Flush(Gdiplus::FlushIntentionSync);
    }  // GDI+ lets go of the pixels before they are blended
    // The finished pixels are copied onto the visible rectangle of the target through AlphaBlit.
    AlphaBlit(dc, visible, surface.GetDC(), surface.GetBitmap(), surface.GetRect(), 255);
    return true;
}

// GDI text drawn white on black in a scratch surface, used as coverage for argb.
void drawGdiCoverage(HDC dc, HFONT font, const RECT& rc, const RECT& visible, const std::wstring& text, DWORD argb,
                     UINT style) {
    RenderSurface surface;
    // Uses the same visible-only scratch area as drawGdiplus.
    if (!surface.Create(visible.right - visible.left, visible.bottom - visible.top)) return;
    HDC sdc = surface.GetDC();
    ::SetViewportOrgEx(sdc, -visible.left, -visible.top, nullptr);
    ScopedSelectObject keep(sdc, font);
    ::SetBkMode(sdc, TRANSPARENT);
    ::SetTextColor(sdc, RGB(255, 255, 255));
    // DrawTextW takes a non-const rectangle, and rc is const here.
    RECT box = rc;
    ::DrawTextW(sdc, text.c_str(), static_cast<int>(text.size()), &box, style);
    ::SetViewportOrgEx(sdc, 0, 0, nullptr);  // the blit reads the surface from its origin
    ::GdiFlush();
    TintCoverage(surface.GetBits(), static_cast<size_t>(surface.GetWidth()) * surface.GetHeight(), argb);
    AlphaBlit(dc, visible, sdc, surface.GetBitmap(), surface.GetRect(), 255);
}

// The alpha byte is dropped; only RGB is used. The font, background mode and text colour are put
// back, so the caller's DC is left as it was.
void drawGdi(HDC dc, HFONT font, RECT& rc, const std::wstring& text, DWORD argb, UINT style) {
    ScopedSelectObject keep(dc, font);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, style);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
}

}  // namespace

void CRenderEngine::DrawText(HDC dc, IControlHost* manager, RECT& rc, const std::wstring& text, DWORD argb,
                             int font, UINT style) {
    // Empty text draws nothing, but with DT_CALCRECT it is still measured so that rc is set.
    if (text.empty() && !(style & DT_CALCRECT)) return;
    HFONT hfont = fontFor(manager, font);
    TextPath path = pathFor(manager);
    if (style & DT_CALCRECT) {
        SIZE size{};
        // The GDI+ path measures with GDI+ so the size matches what it will draw. rc's width is
        // the wrap width. If GDI+ is off or fails, DrawTextW measures instead.
        if (path == TextPath::kGdiplus && g_gdiplusEnabled &&
            measureGdiplus(dc, hfont, text, style & ~DT_CALCRECT, rc.right - rc.left, &size)) {
            // Only right and bottom move; left and top stay, as with DrawTextW under DT_CALCRECT.
            rc.right = rc.left + size.cx;
            rc.bottom = rc.top + size.cy;
        } else {
            ScopedSelectObject keep(dc, hfont);
            ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, style);
        }
        return;
    }
    if (path == TextPath::kGdi) {
        drawGdi(dc, hfont, rc, text, argb, style);
        return;
    }
    RECT visible{}, box{};
    // Draws only where rc meets the DC's clip box. If the clip box cannot be read, rc itself is
    // taken as visible. No overlap means nothing to draw.
    if (::GetClipBox(dc, &box) == ERROR) box = rc;
    if (!::IntersectRect(&visible, &rc, &box)) return;
    // If GDI+ is disabled or any GDI+ step fails, GDI coverage is used instead, so the text still
    // carries alpha.
    if (!g_gdiplusEnabled || !drawGdiplus(dc, hfont, rc, visible, text, argb, style, hintFor(manager))) {
        drawGdiCoverage(dc, hfont, rc, visible, text, argb, style);
    }
}

SIZE CRenderEngine::GetTextSize(HDC dc, IControlHost* manager, const std::wstring& text, int font, UINT style) {
    RECT rc{0, 0, 0, 0};
    // Multi-line text is wrapped against a 9999-pixel width. Single-line text starts at width 0,
    // which DT_CALCRECT widens to fit.
    if (!(style & DT_SINGLELINE)) rc.right = 9999;
    // The colour does not matter when measuring.
    DrawText(dc, manager, rc, text, 0, font, style | DT_CALCRECT);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CRenderEngine::EnableGdiplusText(bool enable) { g_gdiplusEnabled = enable; }

void CRenderEngine::FixGdiAlpha(BYTE* bits, SIZE bitmapSize, const RECT& rc) {
    if (bits == nullptr) return;
    ::GdiFlush();
    FixAlpha(reinterpret_cast<uint32_t*>(bits), bitmapSize.cx, bitmapSize.cy, UiRect{rc.left, rc.top, rc.right, rc.bottom});
}

}  // namespace SkinUI
