#pragma once
// Restricts drawing on a device context to a rectangle or a rounded rectangle for its
// lifetime, and restores the previous clip when it ends.
#include <windows.h>

namespace SkinUI {

class CRenderClip {
public:
    CRenderClip() = default;
    ~CRenderClip();
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;

    // rc intersected with the current clip.
    static void GenerateClip(HDC dc, const RECT& rc, CRenderClip& clip);
    // rc with rounded corners (width, height of the corner ellipse) inside item.
    static void GenerateRoundClip(HDC dc, const RECT& rc, const RECT& item, int width, int height,
                                  CRenderClip& clip);
    // Whole device context, for drawing that must ignore an outer clip.
    static void UseOldClipBegin(HDC dc, CRenderClip& clip);
    static void UseOldClipEnd(HDC dc, CRenderClip& clip);

private:
    HDC dc_ = nullptr;
    HRGN region_ = nullptr;
    HRGN old_ = nullptr;
    RECT rect_{};
};

}  // namespace SkinUI
