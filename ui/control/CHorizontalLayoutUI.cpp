#include "ui/control/CHorizontalLayoutUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {

const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"HorizontalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"sepwidth") == 0) sepWidth_ = ParseInt(value);
    else if (std::wcscmp(name, L"sepimm") == 0) sepImm_ = ParseBool(value);
    else if (std::wcscmp(name, L"autocalcwidth") == 0) autoCalcWidth_ = ParseBool(value);
    else if (std::wcscmp(name, L"ExpandBalance") == 0) expandBalance_ = ParseBool(value);
    else CContainerUI::SetAttribute(name, value);
}

}  // namespace SkinUI
