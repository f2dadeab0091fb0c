// The base control's runtime: events, tree walk, painting order, invalidation and focus.
#include "ui/control/CControlUI.h"

#include "ui/render/CRenderClip.h"
#include "ui/render/CRenderEngine.h"

namespace SkinUI {

// The old name is copied before it is overwritten so the manager can move the control from the old
// key to the new one; an unchanged name skips the manager entirely.
void CControlUI::SetName(const std::wstring& name) {
    if (name == name_) return;
    const std::wstring old = name_;
    name_ = name;
    if (manager_) manager_->RenameControl(this, old, name_);
}

// Subclasses build on this check, which passes only for a control that is both visible and
// enabled.
bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

void CControlUI::Event(UiEvent& event) {
    // Handlers run in order; the first one returning false stops both the later handlers and
    // DoEvent.
    for (auto& handler : OnEvent) {
        if (!handler(event)) return;
    }
    DoEvent(event);
}

// Cases that return consume the event; anything that reaches the end bubbles to the parent. A
// control without its own cursor therefore lets the nearest ancestor that has one set it, and a
// context menu bubbles unless menu_ is on and a manager exists.
void CControlUI::DoEvent(UiEvent& event) {
    switch (event.kind) {
    case UIEVENT_SETCURSOR:
        if (cursor_ != nullptr) {
            ::SetCursor(::LoadCursorW(nullptr, cursor_));
            return;
        }
        break;
    case UIEVENT_SETFOCUS:
        // The flag selects the focus border colour in PaintBorder, so the control is repainted.
        focused_ = true;
        Invalidate();
        return;
    case UIEVENT_KILLFOCUS:
        focused_ = false;
        Invalidate();
        return;
    case UIEVENT_TIMER:
        // Timer events are consumed even without a manager, so they never reach the parent.
        if (manager_) manager_->SendNotify(this, L"timer", event.wParam, event.lParam);
        return;
    case UIEVENT_CONTEXTMENU:
        if (menu_ && manager_) {
            manager_->SendNotify(this, L"menu", event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    // What this control does not use goes up to its parent.
    if (parent_ != nullptr) parent_->DoEvent(event);
}

// Each flag adds one test, and they combine. With UIFIND_HITTEST, data must point to a POINT
// inside itemRect_ and the control must accept the mouse. UIFIND_UPDATETEST passes only controls
// marked by NeedUpdate. proc decides the result for a control that passes every test.
CControlUI* CControlUI::FindControl(FindControlProc proc, void* data, UINT flags) {
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) != 0) {
        const POINT* pt = static_cast<const POINT*>(data);
        if (!::PtInRect(&itemRect_, *pt) || !mouseEnabled_) return nullptr;
    }
    if ((flags & UIFIND_UPDATETEST) != 0 && !updateNeeded_) return nullptr;
    return proc(this, data);
}

// The available size is ignored; the fixed width and height are returned as set.
SIZE CControlUI::EstimateSize(SIZE) { return SIZE{GetFixedWidth(), GetFixedHeight()}; }

// False is returned only on reaching stop, which lets a tree walk end there; a control outside the
// dirty area returns true without drawing.
bool CControlUI::Paint(HDC dc, const RECT& paint, CControlUI* stop) {
    if (stop == this) return false;
    RECT visible{};
    if (!::IntersectRect(&visible, &paint, &itemRect_)) return true;
    return DoPaint(dc, visible, stop);
}

// Later steps draw over earlier ones: background colour, background image, state image, fore
// colour, fore image, text, then border last so nothing covers it. Corner radii pass through
// ScaleValue, like the border sizes.
bool CControlUI::DoPaint(HDC dc, const RECT& paint, CControlUI*) {
    // A rounded border clips everything the control draws to its corners.
    const SIZE round{ScaleValue(borderRound_.cx), ScaleValue(borderRound_.cy)};
    CRenderClip clip;
    if (round.cx > 0 || round.cy > 0) {
        CRenderClip::GenerateRoundClip(dc, paint, itemRect_, round.cx, round.cy, clip);
    } else {
        CRenderClip::GenerateClip(dc, paint, clip);
    }
    PaintBkColor(dc);
    PaintBkImage(dc);
    PaintStatusImage(dc);
    PaintForeColor(dc);
    PaintForeImage(dc);
    PaintText(dc);
    PaintBorder(dc);
    return true;
}

void CControlUI::PaintBkColor(HDC dc) {
    // A zero first colour means no background at all, even when bkcolor2 or bkcolor3 is set.
    if (bkColor_ == 0) return;
    if (bkColor3_ != 0) {
        // Three stops: first to second over the first half, second to third over the rest.
        RECT first = itemRect_, second = itemRect_;
        // For a horizontal gradient over left 0 and right 100, the first part spans 0 to 50 and
        // the second 50 to 100. The last argument passed below is true for vertical.
        if (gradientHorizontal_) first.right = second.left = (itemRect_.left + itemRect_.right) / 2;
        else first.bottom = second.top = (itemRect_.top + itemRect_.bottom) / 2;
        CRenderEngine::DrawGradient(dc, first, bkColor_, bkColor2_, !gradientHorizontal_);
        CRenderEngine::DrawGradient(dc, second, bkColor2_, bkColor3_, !gradientHorizontal_);
    } else if (bkColor2_ != 0) {
        CRenderEngine::DrawGradient(dc, itemRect_, bkColor_, bkColor2_, !gradientHorizontal_);
    } else {
        CRenderEngine::DrawColor(dc, itemRect_, bkColor_);
    }
}

void CControlUI::PaintBkImage(HDC dc) {
    if (!bkImage_.empty()) DrawImage(dc, bkImage_);
}

// This hook and PaintText below draw nothing here; subclasses supply them.
void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintForeColor(HDC dc) {
    if (foreColor_ != 0) CRenderEngine::DrawColor(dc, itemRect_, foreColor_);
}

void CControlUI::PaintForeImage(HDC dc) {
    if (!foreImage_.empty()) DrawImage(dc, foreImage_);
}

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC dc) {
    // The focus colour is used only while focused and only when it is non-zero; otherwise the
    // plain border colour is used, and zero means no border.
    const DWORD color = (focused_ && focusBorderColor_ != 0) ? focusBorderColor_ : borderColor_;
    if (color == 0) return;
    const RECT size = ScaleRect(borderSize_);
    const SIZE round{ScaleValue(borderRound_.cx), ScaleValue(borderRound_.cy)};
    const bool uniform = size.left == size.top && size.left == size.right && size.left == size.bottom;
    // Equal sides of zero fall through to the per-side lines, which then draw nothing.
    if (uniform && size.left > 0) {
        if (round.cx > 0 || round.cy > 0) {
            CRenderEngine::DrawRoundRect(dc, itemRect_, round.cx, round.cy, size.left, color, borderStyle_);
        } else {
            CRenderEngine::DrawRect(dc, itemRect_, size.left, color, borderStyle_);
        }
        return;
    }
    // Per-side widths: one line along each side that has one.
    const RECT& r = itemRect_;
    // Each line sits in the middle of its side's band. With width 3 the left line is at left+1,
    // and the right line is at right-2, so a 3-pixel pen covers right-3 to right-1 and stays
    // inside the exclusive right edge.
    if (size.left > 0) CRenderEngine::DrawLine(dc, RECT{r.left + size.left / 2, r.top, r.left + size.left / 2, r.bottom}, size.left, color, borderStyle_);
    if (size.top > 0) CRenderEngine::DrawLine(dc, RECT{r.left, r.top + size.top / 2, r.right, r.top + size.top / 2}, size.top, color, borderStyle_);
    if (size.right > 0) CRenderEngine::DrawLine(dc, RECT{r.right - (size.right + 1) / 2, r.top, r.right - (size.right + 1) / 2, r.bottom}, size.right, color, borderStyle_);
    if (size.bottom > 0) CRenderEngine::DrawLine(dc, RECT{r.left, r.bottom - (size.bottom + 1) / 2, r.right, r.bottom - (size.bottom + 1) / 2}, size.bottom, color, borderStyle_);
}

// The DC's current clip box is used as the paint area, so the clip set up in DoPaint also limits
// the image.
bool CControlUI::DrawImage(HDC dc, const std::wstring& image, const std::wstring& modify) {
    RECT paint{};
    ::GetClipBox(dc, &paint);
    return CRenderEngine::DrawImageString(dc, manager_, itemRect_, paint, image, modify);
}

// Nothing is invalidated while hidden or detached.
void CControlUI::Invalidate() {
    if (!IsVisible() || manager_ == nullptr) return;
    // Only the part inside every ancestor can change on screen.
    RECT invalid = itemRect_;
    for (CControlUI* p = parent_; p != nullptr; p = p->GetParent()) {
        RECT parentRect = p->GetPos();
        // If the rectangle falls entirely outside any ancestor, nothing is invalidated at all.
        if (!::IntersectRect(&invalid, &invalid, &parentRect)) return;
    }
    manager_->Invalidate(invalid);
}

// Marks the control for the UIFIND_UPDATETEST walk, repaints it, and asks the manager for an
// update pass.
void CControlUI::NeedUpdate() {
    if (!IsVisible()) return;
    updateNeeded_ = true;
    Invalidate();
    if (manager_) manager_->NeedUpdate();
}

// A size or visibility change moves siblings, so the parent is marked and repainted; a root
// control marks itself instead.
void CControlUI::NeedParentUpdate() {
    if (parent_ != nullptr) {
        parent_->NeedUpdate();
        parent_->Invalidate();
    } else {
        NeedUpdate();
    }
    if (manager_) manager_->NeedUpdate();
}

void CControlUI::SetFocus() {
    if (manager_) manager_->SetFocus(this);
}

// Focus is dropped when the control is hidden; a relayout follows only when IsVisible's answer
// actually changed.
void CControlUI::SetVisible(bool visible) {
    if (visible_ == visible) return;
    const bool wasVisible = IsVisible();
    visible_ = visible;
    if (focused_ && !visible && manager_) manager_->SetFocus(nullptr);
    if (IsVisible() != wasVisible) NeedParentUpdate();
}

// Unlike SetVisible, this neither compares with the old value nor asks for a relayout; it only
// drops focus when hiding.
void CControlUI::SetInternVisible(bool visible) {
    internVisible_ = visible;
    if (!visible && focused_ && manager_) manager_->SetFocus(nullptr);
}

// Enabling changes appearance only, so the control is repainted without a relayout.
void CControlUI::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Invalidate();
}

}  // namespace SkinUI
