/*
 * An option is a button with a selected bit in buttonState_ and an optional group name registered
 * with the manager. A left activation goes through Selected, which in a live tree deselects the
 * group's other options via the manager's list and then sends "selectchanged". The painting and
 * text-state hooks switch to the selected colour, images, text colour and font while selected, and
 * otherwise fall back to the button's.
 */
#include "ui/control/COptionUI.h"

#include <vector>

#include "ui/render/CRenderEngine.h"

namespace SkinUI {

using C = COptionUI;

const AttributeEntry COptionUI::kAttributeEntries[] = {
    SKINUI_ATTRIBUTE(C, L"group", self.SetGroup(value)),
    // Applied with notification: during building it reaches only the option's own
    // handlers, as the window registers as notifier after attaching the tree.
    SKINUI_ATTRIBUTE(C, L"selected", self.Selected(ParseBool(value), true)),
    SKINUI_BUTTON_IMAGE(L"selectedimage"),
    SKINUI_BUTTON_IMAGE(L"selectedhotimage"),
    SKINUI_BUTTON_IMAGE(L"selectedpushedimage"),
    SKINUI_BUTTON_IMAGE(L"selecteddisabledimage"),
    SKINUI_BUTTON_IMAGE(L"selectedforeimage"),
    SKINUI_BUTTON_IMAGE(L"selectedstateimage"),
    // Its own count: the button's statecount keeps describing stateimage.
    {L"selectedstatecount", ApplyInt<C, &C::selectedStateCount_>},
    SKINUI_BUTTON_COLOR(L"selectedbkcolor"),
    SKINUI_BUTTON_COLOR(L"selectedtextcolor"),
    SKINUI_BUTTON_FONT(L"selectedfont"),
    SKINUI_ATTRIBUTE(C, L"selectedtooltip", self.selectedTooltip_ = value),
};
SKINUI_DEFINE_ATTRIBUTES(COptionUI, CButtonUI);

const wchar_t* COptionUI::GetClass() const { return L"OptionUI"; }

void* COptionUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Option")) return this;
    return CButtonUI::GetInterface(name);
}

// SetGroup registers only when a manager is already set, so a group given before attaching is
// registered here on init.
void COptionUI::SetManager(IControlHost* manager, CControlUI* parent, bool init) {
    CButtonUI::SetManager(manager, parent, init);
    if (init && manager != nullptr && !group_.empty()) manager->AddOptionGroup(group_, this);
}

void COptionUI::SetGroup(const std::wstring& group) {
    if (group == group_) return;
    // The option leaves its old group before joining the new one, so it is never listed in two
    // groups.
    if (manager_ != nullptr && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
    group_ = group;
    if (manager_ != nullptr && !group_.empty()) manager_->AddOptionGroup(group_, this);
}

const std::wstring& COptionUI::GetToolTip() const {
    // The selected tooltip replaces the normal one only while the option is selected and the
    // selected tooltip is not empty.
    return IsSelected() && !selectedTooltip_.empty() ? selectedTooltip_ : CButtonUI::GetToolTip();
}

bool COptionUI::Activate(bool right) {
    if (!CButtonUI::Activate(right)) return false;
    // A right activation passes the button's checks but never changes the selection.
    if (right) return true;
    // A grouped option only ever selects itself; a lone one toggles.
    Selected(group_.empty() ? !IsSelected() : true);
    return true;
}

void COptionUI::Selected(bool selected, bool notify) {
    // The bit is set before the group loop, so a re-entrant call on this option returns at once.
    if (IsSelected() == selected) return;
    if (selected) buttonState_ |= UISTATE_SELECTED;
    else buttonState_ &= ~static_cast<UINT>(UISTATE_SELECTED);
    if (manager_ != nullptr) {
        if (selected && !group_.empty()) {
            if (const std::vector<CControlUI*>* members = manager_->GetOptionGroup(group_)) {
                const std::vector<CControlUI*> others = *members;  // deselecting may touch the list
                for (CControlUI* other : others) {
                    // Members that do not answer to "Option" are skipped, and the others are
                    // deselected with the same notify flag as this change.
                    auto* option = static_cast<COptionUI*>(other->GetInterface(L"Option"));
                    if (option != nullptr && option != this) option->Selected(false, notify);
                }
            }
        }
        if (notify) manager_->SendNotify(this, L"selectchanged");
    }
    Invalidate();
}

void COptionUI::PaintBkColor(HDC dc) {
    const DWORD color = GetStateColor(L"selectedbkcolor");
    if (IsSelected() && color != 0) CRenderEngine::DrawColor(dc, itemRect_, color);
    else CButtonUI::PaintBkColor(dc);
}

void COptionUI::PaintStatusImage(HDC dc) {
    if (!IsSelected()) {
        CButtonUI::PaintStatusImage(dc);
        return;
    }
    // A selected state image, when drawStatePart draws it, replaces all of the per-state images
    // below.
    if (drawStatePart(dc, GetStateImage(L"selectedstateimage"), selectedStateCount_, stateIndex())) return;
    // Selected images fall back to selectedimage; without one the button's images show.
    const std::wstring& selected = GetStateImage(L"selectedimage");
    const wchar_t* name = L"selectedimage";
    // Priority is disabled, then pushed, then hot, with selectedimage as the fallback for any of
    // them that is empty.
    if (!IsEnabled()) name = L"selecteddisabledimage";
    else if ((buttonState_ & UISTATE_PUSHED) != 0) name = L"selectedpushedimage";
    else if ((buttonState_ & UISTATE_HOT) != 0) name = L"selectedhotimage";
    const std::wstring& image = GetStateImage(name).empty() ? selected : GetStateImage(name);
    if (image.empty()) CButtonUI::PaintStatusImage(dc);
    else DrawImage(dc, image);
}

void COptionUI::PaintForeImage(HDC dc) {
    const std::wstring& image = GetStateImage(L"selectedforeimage");
    if (IsSelected() && !image.empty()) DrawImage(dc, image);
    else CButtonUI::PaintForeImage(dc);
}

DWORD COptionUI::stateTextColor() const {
    const DWORD color = GetStateColor(L"selectedtextcolor");
    // A disabled selected option keeps the button's colour for its state, not the selected text
    // colour.
    return IsSelected() && IsEnabled() && color != 0 ? color : CButtonUI::stateTextColor();
}

int COptionUI::stateFont() const {
    const int font = GetStateFont(L"selectedfont");
    // -1 means no selected font was given.
    return IsSelected() && font != -1 ? font : CButtonUI::stateFont();
}

}  // namespace SkinUI
