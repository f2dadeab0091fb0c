#pragma once
// Premultiplied-alpha blits: the system's AlphaBlend (msimg32) when it is there and takes
// the call, else a software blend into a 32-bit DIB section that honours the target's
// clip region. Both scale with nearest-pixel sampling.
#include <windows.h>

namespace SkinUI {

// Blends src of bitmap (a 32-bit DIB section with premultiplied pixels, selected into
// srcDc) into dest of dc, every pixel's alpha further scaled by constantAlpha.
// False when neither way could draw.
bool AlphaBlit(HDC dc, const RECT& dest, HDC srcDc, HBITMAP bitmap, const RECT& src, BYTE constantAlpha);

// The software blend alone (also what AlphaBlit falls back to). False when dc has no
// 32-bit DIB section selected or bitmap is not one. Both are taken as top-down, the
// layout of every surface and image of this engine (GetObject does not tell the
// orientation of a DIB section).
bool SoftwareAlphaBlit(HDC dc, const RECT& dest, HBITMAP bitmap, const RECT& src, BYTE constantAlpha);

// Tests switch the system function off to see the fallback draw the same pixels.
void EnableSystemAlphaBlend(bool enable);

}  // namespace SkinUI
