/*
 * Adds the separator and width options in front of the container's attribute table and names the
 * class and interface it answers to; its layout runs the base control's SetPos and then
 * layoutLinear(false) over its children.
 */
#include "ui/control/CHorizontalLayoutUI.h"

namespace SkinUI {

using C = CHorizontalLayoutUI;

const AttributeEntry CHorizontalLayoutUI::kAttributeEntries[] = {
    {L"sepwidth", ApplyInt<C, &C::sepWidth_>},
    {L"sepimm", ApplyBool<C, &C::sepImm_>},
    {L"autocalcwidth", ApplyBool<C, &C::autoCalcWidth_>},
    {L"ExpandBalance", ApplyBool<C, &C::expandBalance_>},
};
SKINUI_DEFINE_ATTRIBUTES(CHorizontalLayoutUI, CContainerUI);

const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

void* CHorizontalLayoutUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"HorizontalLayout")) return this;
    return CContainerUI::GetInterface(name);
}

// The base SetPos runs first, so layoutLinear works from the rectangle just given rather than the
// previous one.
void CHorizontalLayoutUI::SetPos(RECT rc, bool invalidate) {
    CControlUI::SetPos(rc, invalidate);
    layoutLinear(false);
}

}  // namespace SkinUI
