/*
 * Creates the surface's 32-bit top-down DIB section and a memory DC with it selected. When
 * anything fails, the previous bitmap, DC, bits and size all stay as they were.
 */
#include "ui/render/RenderSurface.h"

namespace SkinUI {

bool RenderSurface::Create(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    orl::UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    orl::UniqueMemoryDC dc(::CreateCompatibleDC(nullptr));
    // A null bits pointer also counts as failure, because callers write pixels through GetBits.
    if (!bitmap || !dc || bits == nullptr) return false;
    ::SelectObject(dc.get(), bitmap.get());
    dc_ = std::move(dc);  // the old DC (if any) releases the old bitmap before it goes
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace SkinUI
