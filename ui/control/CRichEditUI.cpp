#include "ui/control/CRichEditUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

// The edit box's own attribute names; everything else goes to the container.
const wchar_t* const kEditNames[] = {
    L"multiline", L"rich", L"autohscroll", L"wantreturn", L"autoselall", L"transparent", L"align",
    L"RichEditDpiTextPadding", L"CaretFollowTextColor", L"normalimage", L"hotimage", L"focusedimage",
    L"disabledimage", L"autovscroll", L"wanttab", L"wantctrlreturn", L"readonly", L"password", L"maxchar",
    L"tipvalue", L"tipvaluecolor", L"tipvalueendellipsis", L"tipvaluealign", L"EnabledAlpha", L"WantMenu",
    L"FocusShowTipValue", L"TipValuePadding", L"firstfocus",
};

}  // namespace

const wchar_t* CRichEditUI::GetClass() const { return L"RichEditUI"; }

void* CRichEditUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"RichEdit") == 0) return this;
    return CContainerUI::GetInterface(name);
}

const std::wstring* CRichEditUI::GetEditAttribute(const std::wstring& name) const {
    auto it = edit_.find(name);
    return it == edit_.end() ? nullptr : &it->second;
}

bool CRichEditUI::GetEditFlag(const std::wstring& name, bool fallback) const {
    const std::wstring* v = GetEditAttribute(name);
    return v ? ParseBool(v->c_str()) : fallback;
}

void CRichEditUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"textpadding") == 0) {
        int v[4];
        ParseIntList(value, v, 4);
        textPadding_ = RECT{v[0], v[1], v[2], v[3]};
        return;
    }
    if (std::wcscmp(name, L"textcolor") == 0) { textColor_ = ParseColor(value); return; }
    if (std::wcscmp(name, L"font") == 0) { font_ = ParseInt(value); return; }
    for (const wchar_t* own : kEditNames) {
        if (std::wcscmp(name, own) == 0) { edit_[name] = value; return; }
    }
    CContainerUI::SetAttribute(name, value);
}

}  // namespace SkinUI
