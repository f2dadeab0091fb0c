// The edit box's painting: background and state image, the text as the services draw
// it into the window's paint surface, the tip text of an empty box, border, then the
// caret in the text colour.
#include "ui/control/CRichEditUI.h"
#include "ui/render/CRenderClip.h"
#include "ui/render/CRenderEngine.h"

namespace SkinUI {

bool CRichEditUI::DoPaint(HDC dc, const RECT& paint, CControlUI* stop) {
    CControlUI::DoPaint(dc, paint, stop);
    paintCaret(dc, paint);
    return true;
}

// Disabled, focused, hot, else normal; an unset state image falls back to the normal one.
void CRichEditUI::PaintStatusImage(HDC dc) {
    const std::wstring* image = &normalImage_;
    if (!IsEnabled()) image = &disabledImage_;
    else if (focused_) image = &focusedImage_;
    else if (hot_) image = &hotImage_;
    if (image->empty()) image = &normalImage_;
    if (!image->empty()) DrawImage(dc, *image);
}

void CRichEditUI::PaintText(HDC dc) {
    const RECT text = GetTextRect();
    RECT area{};
    ::GetClipBox(dc, &area);
    RECT update{};
    if (!::IntersectRect(&update, &area, &text)) return;
    if (host_ && host()->GetServices()) {
        CRenderClip clip;
        CRenderClip::GenerateClip(dc, update, clip);
        const RECTL bounds{text.left, text.top, text.right, text.bottom};
        host()->GetServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &bounds, nullptr, &update,
                                     nullptr, 0, TXTVIEW_ACTIVE);
    }
    paintTipValue(dc);
}

void CRichEditUI::paintTipValue(HDC dc) {
    if (tipValue_.empty() || (focused_ && !focusShowTipValue_) || !GetText().empty()) return;
    RECT rc;
    if (tipValuePadding_.left || tipValuePadding_.top || tipValuePadding_.right || tipValuePadding_.bottom) {
        const RECT pad = dpiTextPadding_ ? ScaleRect(tipValuePadding_) : tipValuePadding_;
        rc = RECT{itemRect_.left + pad.left, itemRect_.top + pad.top, itemRect_.right - pad.right,
                  itemRect_.bottom - pad.bottom};
    } else {
        rc = GetTextRect();
    }
    CRenderEngine::DrawText(dc, manager_, rc, tipValue_, tipValueColor_, font_, tipValueStyle_);
}

void CRichEditUI::paintCaret(HDC dc, const RECT& paint) {
    const RECT caret = GetCaretRect();
    RECT visible{};
    if (::IsRectEmpty(&caret) || !::IntersectRect(&visible, &caret, &paint)) return;
    // The system caret cannot show on a layered window, and its inverted colour would not
    // follow the text; the box draws its own.
    const DWORD color = caretFollowTextColor_ ? (textColor_ | 0xFF000000u) : 0xFF000000u;
    CRenderEngine::DrawColor(dc, visible, color);
}

}  // namespace SkinUI
