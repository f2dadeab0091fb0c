/*
 * Registers the vertical stack's attributes for separator height, separator mode and automatic
 * height, and answers to "VerticalLayout". Each SetPos stores the rectangle and then places the
 * children with layoutLinear.
 */
#include "ui/control/CVerticalLayoutUI.h"

namespace SkinUI {

using C = CVerticalLayoutUI;

const AttributeEntry CVerticalLayoutUI::kAttributeEntries[] = {
    {L"sepheight", ApplyInt<C, &C::sepHeight_>},
    {L"sepimm", ApplyBool<C, &C::sepImm_>},
    {L"autocalcheight", ApplyBool<C, &C::autoCalcHeight_>},
};
SKINUI_DEFINE_ATTRIBUTES(CVerticalLayoutUI, CContainerUI);

const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void* CVerticalLayoutUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"VerticalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool invalidate) {
    // The CControlUI version is called directly, not CContainerUI's, so the children are placed
    // only by layoutLinear.
    CControlUI::SetPos(rc, invalidate);
    layoutLinear(true);
}

}  // namespace SkinUI
