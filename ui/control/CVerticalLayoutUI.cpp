#include "ui/control/CVerticalLayoutUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {

const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"VerticalLayout") == 0) return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"sepheight") == 0) sepHeight_ = ParseInt(value);
    else if (std::wcscmp(name, L"sepimm") == 0) sepImm_ = ParseBool(value);
    else if (std::wcscmp(name, L"autocalcheight") == 0) autoCalcHeight_ = ParseBool(value);
    else CContainerUI::SetAttribute(name, value);
}

}  // namespace SkinUI
