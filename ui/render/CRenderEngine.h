#pragma once
// The drawing primitives every control and the window use: colours and gradients with
// alpha, borders, skin images (nine-grid, tiling, hole, fade, premultiplied alpha) and
// text through GDI or anti-aliased GDI+. All colours are ARGB as the markup writes them;
// all rectangles are window client coordinates already DPI-scaled.
#include <windows.h>

#include <string>

namespace SkinUI {

class IControlHost;
struct ImageInfo;

class CRenderEngine {
public:
    // Solid fill; an alpha below 255 blends over what is there.
    static void DrawColor(HDC dc, const RECT& rc, DWORD argb);
    // Two-stop gradient, top to bottom (vertical) or left to right, alpha included,
    // interpolated per pixel.
    static void DrawGradient(HDC dc, const RECT& rc, DWORD first, DWORD second, bool vertical);
    static void DrawLine(HDC dc, const RECT& rc, int size, DWORD argb, int style = PS_SOLID);
    static void DrawRect(HDC dc, const RECT& rc, int size, DWORD argb, int style = PS_SOLID);
    static void DrawRoundRect(HDC dc, const RECT& rc, int width, int height, int size, DWORD argb,
                              int style = PS_SOLID);

    // Draws a skin image attribute string (with its modifier) into item, limited to paint.
    // False when nothing was drawn (empty or missing image, nothing visible).
    static bool DrawImageString(HDC dc, IControlHost* manager, const RECT& item, const RECT& paint,
                                const std::wstring& image, const std::wstring& modify = {});
    // Nine-grid draw of part of a bitmap: corners at natural size, edges and middle
    // stretched or tiled, middle skipped with hole. Blends when alpha or fade < 255.
    static void DrawImage(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                          const RECT& corners, bool alpha, BYTE fade = 255, bool hole = false,
                          bool xtiled = false, bool ytiled = false);

    // Text in rc with font id (-1 = default), colour and DT_* style. Takes the GDI+ path
    // when the window is layered or uses gdiplustext. With DT_CALCRECT rc receives the
    // measured rectangle and nothing is drawn.
    static void DrawText(HDC dc, IControlHost* manager, RECT& rc, const std::wstring& text, DWORD argb,
                         int font, UINT style);
    static SIZE GetTextSize(HDC dc, IControlHost* manager, const std::wstring& text, int font, UINT style);
    // Without GDI+ (not started, or switched off here by tests) layered windows get GDI
    // text used as coverage, which still carries alpha.
    static void EnableGdiplusText(bool enable);

    // Layered windows need every drawn pixel to carry alpha; GDI writes alpha 0. Marks
    // pixels of rc in a 32-bit top-down DIB that GDI touched (alpha 0, colour not 0) opaque.
    static void FixGdiAlpha(BYTE* bits, SIZE bitmapSize, const RECT& rc);
};

}  // namespace SkinUI
