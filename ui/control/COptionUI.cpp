#include "ui/control/COptionUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

const wchar_t* const kImages[] = {L"selectedimage", L"selectedhotimage", L"selectedpushedimage",
                                  L"selecteddisabledimage", L"selectedforeimage", L"selectedstateimage", nullptr};
const wchar_t* const kColors[] = {L"selectedbkcolor", L"selectedtextcolor", nullptr};
const wchar_t* const kFonts[] = {L"selectedfont", nullptr};

}  // namespace

const wchar_t* COptionUI::GetClass() const { return L"OptionUI"; }

void* COptionUI::GetInterface(const wchar_t* name) {
    if (std::wcscmp(name, L"Option") == 0) return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::Selected(bool selected, bool) {
    if (IsSelected() == selected) return;
    if (selected) buttonState_ |= UISTATE_SELECTED;
    else buttonState_ &= ~static_cast<UINT>(UISTATE_SELECTED);
}

void COptionUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    if (setStateAttribute(name, value, kImages, kColors, kFonts)) return;
    if (std::wcscmp(name, L"group") == 0) SetGroup(value);
    else if (std::wcscmp(name, L"selected") == 0) Selected(ParseBool(value), true);
    else if (std::wcscmp(name, L"selectedstatecount") == 0) stateCount_ = ParseInt(value);
    else if (std::wcscmp(name, L"selectedtooltip") == 0) selectedTooltip_ = value;
    else CButtonUI::SetAttribute(name, value);
}

}  // namespace SkinUI
