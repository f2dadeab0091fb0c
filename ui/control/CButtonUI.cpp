#include "ui/control/CButtonUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

bool is(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }

const wchar_t* const kImages[] = {L"normalimage", L"hotimage", L"pushedimage", L"focusedimage", L"disabledimage",
                                  L"hotforeimage", L"pushedforeimage", L"stateimage", nullptr};
const wchar_t* const kColors[] = {L"hotbkcolor", L"pushedbkcolor", L"disabledbkcolor", L"hottextcolor",
                                  L"pushedtextcolor", L"focusedtextcolor", nullptr};
const wchar_t* const kFonts[] = {L"hotfont", L"pushedfont", L"focuedfont", nullptr};

bool inList(const wchar_t* name, const wchar_t* const* list) {
    for (; list && *list; ++list) {
        if (is(name, *list)) return true;
    }
    return false;
}

}  // namespace

const wchar_t* CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(const wchar_t* name) {
    if (is(name, L"Button")) return this;
    return CLabelUI::GetInterface(name);
}

const std::wstring& CButtonUI::GetStateImage(const std::wstring& name) const {
    static const std::wstring kEmpty;
    auto it = images_.find(name);
    return it == images_.end() ? kEmpty : it->second;
}

DWORD CButtonUI::GetStateColor(const std::wstring& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? 0 : it->second;
}

int CButtonUI::GetStateFont(const std::wstring& name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? -1 : it->second;
}

bool CButtonUI::setStateAttribute(const wchar_t* name, const wchar_t* value, const wchar_t* const* images,
                                  const wchar_t* const* colors, const wchar_t* const* fonts) {
    if (inList(name, images)) images_[name] = value;
    else if (inList(name, colors)) colors_[name] = ParseColor(value);
    else if (inList(name, fonts)) fonts_[name] = ParseInt(value);
    else return false;
    return true;
}

void CButtonUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (setStateAttribute(name, value, kImages, kColors, kFonts)) return;
    if (is(name, L"statecount")) stateCount_ = ParseInt(value);
    else if (is(name, L"bindtabindex")) bindTabIndex_ = ParseInt(value);
    else if (is(name, L"bindtablayoutname")) bindTabLayoutName_ = value;
    else if (is(name, L"KeyboardActive")) keyboardActive_ = ParseBool(value);
    else CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
