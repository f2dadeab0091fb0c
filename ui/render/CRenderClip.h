#pragma once
// Restricts drawing on a device context to a rectangle or a rounded rectangle for its
// lifetime, and restores the previous clip when it ends.
#include <windows.h>

#include "utility/common/UniqueResource.h"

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
    // Drawing that must ignore this clip: the DC's clip from before it (none: the whole
    // DC) until UseOldClipEnd puts this clip back.
    static void UseOldClipBegin(HDC dc, CRenderClip& clip);
    static void UseOldClipEnd(HDC dc, CRenderClip& clip);

private:
    using UniqueRegion = orl::UniqueResource<orl::GdiObjectTraits<HRGN>>;
    // Puts back what the DC had before this clip and forgets it.
    void restore();
    // Remembers the DC's clip, then narrows it to region (device coordinates).
    void narrow(HDC dc, UniqueRegion region, const RECT& rc);

    HDC dc_ = nullptr;
    UniqueRegion region_;  // the clip in force while this object lives
    UniqueRegion old_;     // the DC's clip before, none when it had none
    bool hadOld_ = false;
    RECT rect_{};
};

}  // namespace SkinUI
