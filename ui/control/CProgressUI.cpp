#include "ui/control/CProgressUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {

CProgressUI::CProgressUI() {
    fixedSize_.cy = 12;
    textStyle_ = DT_SINGLELINE | DT_CENTER;
}

const wchar_t* CProgressUI::GetClass() const { return L"ProgressUI"; }

void* CProgressUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"Progress") == 0) return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (std::wcscmp(name, L"hor") == 0) horizontal_ = ParseBool(value);
    else if (std::wcscmp(name, L"min") == 0) min_ = ParseInt(value);
    else if (std::wcscmp(name, L"max") == 0) max_ = ParseInt(value);
    else if (std::wcscmp(name, L"value") == 0) value_ = ParseInt(value);
    else if (std::wcscmp(name, L"isstretchfore") == 0) stretchFore_ = ParseBool(value);
    else CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
