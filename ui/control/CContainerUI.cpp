/*
 * Keeps an owned list of child controls and lays out, paints and searches them. Adding a child
 * takes ownership and attaches it to the manager, or only sets its parent when there is none.
 * Removing a child hands it to the manager's delayed cleanup in a live tree. SetPos gives every
 * flowing child the inner rectangle and places floating ones by SetFloatPos, while layoutLinear
 * feeds the same placeChildren step for linear layouts. DoPaint and FindControl walk the children
 * in list order, or in reverse for top-first searches.
 */
#include "ui/control/CContainerUI.h"

#include <algorithm>
#include <cwchar>

#include "ui/core/ValueSyntax.h"
#include "ui/render/CRenderClip.h"

namespace SkinUI {

using C = CContainerUI;

// Values outside the listed words leave childalign and childvalign as they were; for childpadding,
// "4" gives 4 both ways and "4,6" gives horizontal 4 and vertical 6.
const AttributeEntry CContainerUI::kAttributeEntries[] = {
    {L"inset", ApplyRect<C, &C::inset_>},
    SKINUI_ATTRIBUTE(C, L"childpadding", {
        int v[2];
        ParseIntList(value, v, 2);
        // One number for both directions, or horizontal,vertical.
        self.childPadding_ = v[0];
        self.childVPadding_ = std::wcschr(value, L',') ? v[1] : v[0];
    }),
    SKINUI_ATTRIBUTE(C, L"childalign", {
        if (NameIs(value, L"left")) self.childAlign_ = ALIGN_LEFT;
        else if (NameIs(value, L"center")) self.childAlign_ = ALIGN_CENTER;
        else if (NameIs(value, L"right")) self.childAlign_ = ALIGN_RIGHT;
    }),
    SKINUI_ATTRIBUTE(C, L"childvalign", {
        if (NameIs(value, L"top")) self.childVAlign_ = ALIGN_TOP;
        else if (NameIs(value, L"vcenter")) self.childVAlign_ = ALIGN_VCENTER;
        else if (NameIs(value, L"bottom")) self.childVAlign_ = ALIGN_BOTTOM;
    }),
    {L"mousechild", ApplyBool<C, &C::mouseChild_>},
    {L"vscrollbar", ApplyBool<C, &C::vscroll_>},
    {L"hscrollbar", ApplyBool<C, &C::hscroll_>},
    {L"vscrollbarstyle", ApplyText<C, &C::vscrollStyle_>},
    {L"hscrollbarstyle", ApplyText<C, &C::hscrollStyle_>},
    {L"scrollstepsize", ApplyInt<C, &C::scrollStepSize_>},
    {L"scrollbardynamicshow", ApplyBool<C, &C::scrollDynamic_>},
    {L"selrangeimage", ApplyText<C, &C::selRangeImage_>},
    {L"DPIInset", ApplyBool<C, &C::dpiInset_>},
    {L"DpiChildPadding", ApplyBool<C, &C::dpiChildPadding_>},
};
SKINUI_DEFINE_ATTRIBUTES(CContainerUI, CControlUI);

CContainerUI::CContainerUI() = default;

// Children die with their container, at once (nothing of theirs can still be running).
CContainerUI::~CContainerUI() { items_.clear(); }

const wchar_t* CContainerUI::GetClass() const { return L"ContainerUI"; }

// With two bases the IContainerUI pointer may differ from this, so a caller must cast the result
// back to exactly the type it asked for.
void* CContainerUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"IContainer")) return static_cast<IContainerUI*>(this);
    if (NameIs(name, L"Container")) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

// Each child gets this container as its parent, and with init set the children's Init runs before
// the container's own.
void CContainerUI::SetManager(IControlHost* manager, CControlUI* parent, bool init) {
    // Children first, in order: names and the Tab list follow this order.
    for (auto& item : items_) item->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

// Any index outside 0..count-1, negatives included, yields nullptr.
CControlUI* CContainerUI::GetItemAt(int index) const {
    return (index >= 0 && index < GetCount()) ? items_[static_cast<size_t>(index)].get() : nullptr;
}

// Linear search by pointer identity; -1 means the control is not a direct child.
int CContainerUI::GetItemIndex(CControlUI* control) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == control) return static_cast<int>(i);
    }
    return -1;
}

// The index is the final position after the move: with A,B,C, moving A to 2 erases it (B,C) and
// reinserts at 2, giving B,C,A.
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    const int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) return false;
    std::unique_ptr<CControlUI> item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + index, std::move(item));
    NeedUpdate();
    return true;
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

// On success the container owns the control; on any rejection (null, bad index, already a child)
// ownership stays with the caller. An index equal to the count appends.
bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (control == nullptr || index < 0 || index > GetCount() || GetItemIndex(control) >= 0) return false;
    items_.insert(items_.begin() + index, std::unique_ptr<CControlUI>(control));
    // The child starts with this container's combined visibility, so a child added to a hidden
    // container is hidden too.
    control->SetInternVisible(IsVisible());
    // Added to a live tree: initialised and entered by name like an attached one.
    if (manager_ != nullptr) manager_->InitControls(control, this);
    else control->SetManager(nullptr, this, false);
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

// The pointer leaves the list before release, so the list never holds a control that is being
// cleaned up.
bool CContainerUI::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    std::unique_ptr<CControlUI> item = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    // Without a manager, releaseItem does nothing with the pointer, so the control is destroyed as
    // soon as releaseItem returns.
    releaseItem(std::move(item));
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    // The list is taken whole first so items_ is empty while the children are released; clear puts
    // the moved-from vector into a known empty state.
    std::vector<std::unique_ptr<CControlUI>> items = std::move(items_);
    items_.clear();
    for (auto& item : items) releaseItem(std::move(item));
    NeedUpdate();
}

void CContainerUI::releaseItem(std::unique_ptr<CControlUI> item) {
    // In a live tree the control's own handler may be on the stack: it dies later.
    if (manager_ != nullptr) manager_->AddDelayedCleanup(item.release());
}

// Children receive IsVisible(), the container's own and inherited flags combined, while their own
// visible flags stay untouched.
void CContainerUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    for (auto& item : items_) item->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    for (auto& item : items_) item->SetInternVisible(IsVisible());
}

// Scaling is applied on each call to the stored value, so the stored value stays at 96 DPI.
RECT CContainerUI::GetInset() const { return dpiInset_ ? ScaleRect(inset_) : inset_; }
int CContainerUI::GetChildPadding() const { return dpiChildPadding_ ? ScaleValue(childPadding_) : childPadding_; }
int CContainerUI::GetChildVPadding() const { return dpiChildPadding_ ? ScaleValue(childVPadding_) : childVPadding_; }

// No clamping: an itemRect_ of 0,0,100,50 with an inset of 10,5,10,5 gives 10,5,90,45, and an
// inset wider than the rectangle gives right < left.
RECT CContainerUI::innerRect() const {
    const RECT inset = GetInset();
    RECT rc = itemRect_;
    rc.left += inset.left;
    rc.top += inset.top;
    rc.right -= inset.right;
    rc.bottom -= inset.bottom;
    return rc;
}

LayoutChild CContainerUI::layoutChild(CControlUI* child) const {
    LayoutChild c;
    c.fixed = UiSize{child->GetFixedWidth(), child->GetFixedHeight()};
    c.minSize = UiSize{child->GetMinWidth(), child->GetMinHeight()};
    c.maxSize = UiSize{child->GetMaxWidth(), child->GetMaxHeight()};
    c.padding = ToUiRect(child->GetPadding());
    c.floatAlign = child->GetFloatAlign();
    return c;
}

std::vector<CControlUI*> CContainerUI::flowChildren() const {
    std::vector<CControlUI*> out;
    for (const auto& item : items_) {
        if (item->IsVisible() && !item->IsFloat()) out.push_back(item.get());
    }
    return out;
}

// Rectangles are taken one by one by flowing children in list order; if fewer are given, the
// remaining flowing children keep their old position.
void CContainerUI::placeChildren(const std::vector<UiRect>& rects) {
    size_t next = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        CControlUI* item = items_[i].get();
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) SetFloatPos(static_cast<int>(i));
        else if (next < rects.size()) item->SetPos(ToRECT(rects[next++]), false);
    }
}

// The base call comes first so innerRect reads the new rectangle. With inner 10,5,90,45 and child
// padding 2 on each side, every flowing child gets 12,7,88,43, all on top of one another.
void CContainerUI::SetPos(RECT rc, bool invalidate) {
    CControlUI::SetPos(rc, invalidate);
    // Every flowing child fills the inner rectangle within its padding.
    const RECT in = innerRect();
    std::vector<UiRect> rects;
    for (CControlUI* child : flowChildren()) {
        const RECT p = child->GetPadding();
        rects.push_back(UiRect{in.left + p.left, in.top + p.top, in.right - p.right, in.bottom - p.bottom});
    }
    placeChildren(rects);
}

void CContainerUI::layoutLinear(bool vertical) {
    const std::vector<CControlUI*> flow = flowChildren();
    std::vector<LayoutChild> children;
    for (CControlUI* child : flow) children.push_back(layoutChild(child));
    // The lambda holds flow by reference, so it is valid only during this call; its index i
    // follows the order of children.
    const EstimateFn estimate = [&flow](size_t i, UiSize offer) {
        const SIZE s = flow[i]->EstimateSize(SIZE{offer.cx, offer.cy});
        return UiSize{s.cx, s.cy};
    };
    // Vertical stacks use the vertical gap and align across with childalign; horizontal
    // rows the horizontal gap and childvalign.
    if (vertical) {
        placeChildren(LayoutVertical(LinearLayout{ToUiRect(innerRect()), GetChildVPadding(), childAlign_}, children, estimate));
    } else {
        placeChildren(LayoutHorizontal(LinearLayout{ToUiRect(innerRect()), GetChildPadding(), childVAlign_}, children, estimate));
    }
}

// Does nothing for a bad index or a non-floating child; placement uses the whole itemRect_, not
// the inner rectangle.
void CContainerUI::SetFloatPos(int index) {
    CControlUI* child = GetItemAt(index);
    if (child == nullptr || !child->IsFloat()) return;
    const UiRect rc = FloatPlacement(ToUiRect(itemRect_), UiSize{child->GetFixedXY().cx, child->GetFixedXY().cy},
                                     UiSize{child->GetFixedWidth(), child->GetFixedHeight()},
                                     child->GetFloatPercent(), child->GetFloatAlign());
    child->SetPos(ToRECT(rc), false);
}

bool CContainerUI::DoPaint(HDC dc, const RECT& paint, CControlUI* stop) {
    // A false result means the stop control was reached; it is passed up so the whole walk ends.
    if (!CControlUI::DoPaint(dc, paint, stop)) return false;
    if (items_.empty()) return true;
    // Flowing children are cut at the inset; floating ones are placed on the whole
    // rectangle and cut only at its edge.
    RECT inner = innerRect(), innerPaint{};
    const bool innerVisible = ::IntersectRect(&innerPaint, &paint, &inner) != FALSE;
    for (auto& item : items_) {
        CControlUI* child = item.get();
        if (!child->IsVisible()) continue;
        const RECT& area = child->IsFloat() ? paint : innerPaint;
        // When the dirty area misses the inner rectangle, no flowing child can show, but floating
        // ones may still do so.
        if (!child->IsFloat() && !innerVisible) continue;
        RECT meets{};
        if (!::IntersectRect(&meets, &area, &child->GetPos())) continue;
        CRenderClip clip;
        CRenderClip::GenerateClip(dc, area, clip);
        // A child returning false has reached the stop control, so the remaining children are not
        // painted.
        if (!child->Paint(dc, area, stop)) return false;
    }
    return true;
}

CControlUI* CContainerUI::FindControl(FindControlProc proc, void* data, UINT flags) {
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) != 0) {
        // For a hit test, data must point to a POINT; a point outside the rectangle ends the
        // search without asking children.
        if (!::PtInRect(&itemRect_, *static_cast<const POINT*>(data))) return nullptr;
        // Children that take no mouse leave the container as the target.
        if (!mouseChild_) return CControlUI::FindControl(proc, data, flags);
    }
    if ((flags & UIFIND_ME_FIRST) != 0) {
        if (CControlUI* me = CControlUI::FindControl(proc, data, flags)) return me;
    }
    // Top-first: the last child is painted last, so it is the one under the point.
    const int n = GetCount();
    for (int k = 0; k < n; ++k) {
        // With 3 children, top-first visits 2, 1, 0; otherwise 0, 1, 2.
        const int i = (flags & UIFIND_TOP_FIRST) != 0 ? n - 1 - k : k;
        if (CControlUI* found = items_[static_cast<size_t>(i)]->FindControl(proc, data, flags)) return found;
    }
    // Without UIFIND_ME_FIRST the container itself is tried only after no child matched.
    return (flags & UIFIND_ME_FIRST) != 0 ? nullptr : CControlUI::FindControl(proc, data, flags);
}

}  // namespace SkinUI
