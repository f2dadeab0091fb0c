#include "ui/control/CTabLayoutUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {

const wchar_t* CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

void* CTabLayoutUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"TabLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    if (curSel_ == -1 && control->IsVisible()) {
        curSel_ = GetItemIndex(control);
    } else {
        if (curSel_ >= index && curSel_ != -1 && GetItemAt(curSel_) != control) ++curSel_;
        control->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control)) return false;
    if (curSel_ == index) {
        curSel_ = -1;
        if (GetCount() > 0) SelectItem(0, false);
    } else if (curSel_ > index) {
        --curSel_;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    curSel_ = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index, bool) {
    if (index < 0 || index >= GetCount() || index == curSel_) return false;
    curSel_ = index;
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
    return true;
}

void CTabLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name && value && std::wcscmp(name, L"selectedid") == 0) SelectItem(ParseInt(value), false);
    else CContainerUI::SetAttribute(name, value);
}

}  // namespace SkinUI
