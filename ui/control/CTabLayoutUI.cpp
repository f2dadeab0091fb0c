/*
 * Keeps exactly one child page visible and tracks its index in curSel_ as pages are inserted and
 * removed. AddAt and RemoveAt call the container base first and adjust curSel_ only on success, so
 * a failed base call leaves the selection untouched. SelectItem toggles visibility on every child,
 * lays the control out again at its current rectangle and, with a manager, sends "tabselect". The
 * "selectedid" attribute selects without taking focus.
 */
#include "ui/control/CTabLayoutUI.h"


namespace SkinUI {

const AttributeEntry CTabLayoutUI::kAttributeEntries[] = {
    SKINUI_ATTRIBUTE(CTabLayoutUI, L"selectedid", self.SelectItem(ParseInt(value), false)),
};
SKINUI_DEFINE_ATTRIBUTES(CTabLayoutUI, CContainerUI);

const wchar_t* CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"TabLayout")) return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    // Only a visible control can become the first selection; an invisible first page goes to the
    // else branch and stays hidden.
    if (curSel_ == -1 && control->IsVisible()) {
        curSel_ = GetItemIndex(control);
    } else {
        // A page inserted before the selected one moves the selection's index.
        if (curSel_ >= index) ++curSel_;
        control->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool CTabLayoutUI::RemoveAt(int index) {
    if (!CContainerUI::RemoveAt(index)) return false;
    if (curSel_ == index) {
        // The shown page went: show the first one left, without notifying.
        curSel_ = -1;
        // curSel_ is cleared first because removing page 0 while it is shown leaves curSel_ at 0,
        // and SelectItem(0) would then be rejected as the current index.
        if (GetCount() > 0) SelectItem(0, false);
    } else if (curSel_ > index) {
        // Example: page 3 shown, page 1 removed, so the shown page is now index 2.
        --curSel_;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    // The index is reset before the base clears the children, so it never points into an empty
    // list.
    curSel_ = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index, bool notify) {
    if (index < 0 || index >= GetCount() || index == curSel_) return false;
    const int old = curSel_;
    curSel_ = index;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* page = GetItemAt(i);
        if (i != index) {
            page->SetVisible(false);
            continue;
        }
        page->SetVisible(true);
        if (notify) page->SetFocus();
    }
    SetPos(itemRect_, true);
    NeedParentUpdate();
    if (manager_ != nullptr) {
        if (notify) manager_->SetNextTabControl(true);
        // old is -1 when no page was shown before.
        manager_->SendNotify(this, L"tabselect", static_cast<WPARAM>(curSel_), static_cast<LPARAM>(old));
    }
    return true;
}

}  // namespace SkinUI
