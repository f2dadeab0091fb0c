#include "ui/control/CContainerUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

bool is(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // Children first; a deep tree is bounded by the builder's nesting limit.
    RemoveAll();
}

const wchar_t* CContainerUI::GetClass() const { return L"ContainerUI"; }

void* CContainerUI::GetInterface(const wchar_t* name) {
    if (is(name, L"IContainer")) return static_cast<IContainerUI*>(this);
    if (is(name, L"Container")) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(name);
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    for (auto& item : items_) item->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    return (index >= 0 && index < GetCount()) ? items_[static_cast<size_t>(index)].get() : nullptr;
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == control) return static_cast<int>(i);
    }
    return -1;
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    const int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= GetCount()) return false;
    std::unique_ptr<CControlUI> item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + index, std::move(item));
    return true;
}

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
    if (control == nullptr || index < 0 || index > GetCount()) return false;
    if (manager_) control->SetManager(manager_, this, true);
    else control->SetManager(nullptr, this, false);
    items_.insert(items_.begin() + index, std::unique_ptr<CControlUI>(control));
    return true;
}

bool CContainerUI::Remove(CControlUI* control) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index);
}

bool CContainerUI::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    items_.erase(items_.begin() + index);
    return true;
}

void CContainerUI::RemoveAll() { items_.clear(); }

RECT CContainerUI::GetInset() const { return dpiInset_ ? ScaleRect(inset_) : inset_; }
int CContainerUI::GetChildPadding() const { return dpiChildPadding_ ? ScaleValue(childPadding_) : childPadding_; }
int CContainerUI::GetChildVPadding() const { return dpiChildPadding_ ? ScaleValue(childVPadding_) : childVPadding_; }

void CContainerUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (is(name, L"inset")) {
        int v[4];
        ParseIntList(value, v, 4);
        inset_ = RECT{v[0], v[1], v[2], v[3]};
    } else if (is(name, L"childpadding")) {
        int v[2];
        ParseIntList(value, v, 2);
        childPadding_ = v[0];
        childVPadding_ = std::wcschr(value, L',') ? v[1] : v[0];
    } else if (is(name, L"childalign")) {
        if (is(value, L"left")) childAlign_ = DT_LEFT;
        else if (is(value, L"center")) childAlign_ = DT_CENTER;
        else if (is(value, L"right")) childAlign_ = DT_RIGHT;
    } else if (is(name, L"childvalign")) {
        if (is(value, L"top")) childVAlign_ = DT_TOP;
        else if (is(value, L"vcenter")) childVAlign_ = DT_VCENTER;
        else if (is(value, L"bottom")) childVAlign_ = DT_BOTTOM;
    } else if (is(name, L"mousechild")) mouseChild_ = ParseBool(value);
    else if (is(name, L"vscrollbar")) vscroll_ = ParseBool(value);
    else if (is(name, L"hscrollbar")) hscroll_ = ParseBool(value);
    else if (is(name, L"vscrollbarstyle")) vscrollStyle_ = value;
    else if (is(name, L"hscrollbarstyle")) hscrollStyle_ = value;
    else if (is(name, L"scrollstepsize")) scrollStepSize_ = ParseInt(value);
    else if (is(name, L"scrollbardynamicshow")) scrollDynamic_ = ParseBool(value);
    else if (is(name, L"selrangeimage")) selRangeImage_ = value;
    else if (is(name, L"DPIInset")) dpiInset_ = ParseBool(value);
    else if (is(name, L"DpiChildPadding")) dpiChildPadding_ = ParseBool(value);
    else CControlUI::SetAttribute(name, value);
}

}  // namespace SkinUI
