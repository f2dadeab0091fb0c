#pragma once
// A scratch 32-bit top-down DIB section with its own memory DC, starting fully transparent:
// where the render module draws something that must carry alpha (a colour, a gradient, a
// shape, GDI+ text) before blending it onto the target.
#include <windows.h>

#include <cstdint>

#include "utility/common/UniqueResource.h"

namespace SkinUI {

class RenderSurface {
public:
    RenderSurface() = default;
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // False when the bitmap or DC cannot be made (or the size is empty).
    bool Create(int width, int height);
    HDC GetDC() const { return dc_.get(); }
    HBITMAP GetBitmap() const { return bitmap_.get(); }
    uint32_t* GetBits() const { return bits_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    RECT GetRect() const { return RECT{0, 0, width_, height_}; }

private:
    // Declared before the DC so the DC (holding the bitmap) goes first.
    orl::UniqueBitmap bitmap_;
    orl::UniqueMemoryDC dc_;
    uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace SkinUI
