/*
 * Implements the push button's attribute table, event handling and per-state painting. DoEvent
 * keeps buttonState_ as bits: a press inside sets PUSHED and CAPTURED, moves while captured toggle
 * PUSHED, and a release clears both and calls Activate only when the pointer is still inside.
 * Activate sends the click notification and may select a page in a tab layout found by name. The
 * paint overrides and the text colour and font hooks read buttonState_ and the images_, colors_
 * and fonts_ maps that the table entries fill by attribute name.
 */
#include "ui/control/CButtonUI.h"

#include <cwchar>

#include "ui/control/CTabLayoutUI.h"
#include "ui/render/CRenderEngine.h"

namespace SkinUI {

using C = CButtonUI;

// The button's own names, searched before CLabelUI's; image, colour and font entries store values
// under the attribute name itself, which the paint methods later look up.
const AttributeEntry CButtonUI::kAttributeEntries[] = {
    SKINUI_BUTTON_IMAGE(L"normalimage"),
    SKINUI_BUTTON_IMAGE(L"hotimage"),
    SKINUI_BUTTON_IMAGE(L"pushedimage"),
    SKINUI_BUTTON_IMAGE(L"focusedimage"),
    SKINUI_BUTTON_IMAGE(L"disabledimage"),
    SKINUI_BUTTON_IMAGE(L"hotforeimage"),
    SKINUI_BUTTON_IMAGE(L"pushedforeimage"),
    SKINUI_BUTTON_IMAGE(L"stateimage"),
    {L"statecount", ApplyInt<C, &C::stateCount_>},
    {L"bindtabindex", ApplyInt<C, &C::bindTabIndex_>},
    {L"bindtablayoutname", ApplyText<C, &C::bindTabLayoutName_>},
    SKINUI_BUTTON_COLOR(L"hotbkcolor"),
    SKINUI_BUTTON_COLOR(L"pushedbkcolor"),
    SKINUI_BUTTON_COLOR(L"disabledbkcolor"),
    SKINUI_BUTTON_COLOR(L"hottextcolor"),
    SKINUI_BUTTON_COLOR(L"pushedtextcolor"),
    SKINUI_BUTTON_COLOR(L"focusedtextcolor"),
    SKINUI_BUTTON_FONT(L"hotfont"),
    SKINUI_BUTTON_FONT(L"pushedfont"),
    SKINUI_BUTTON_FONT(L"focuedfont"),
    {L"KeyboardActive", ApplyBool<C, &C::keyboardActive_>},
};
// Chains this table to CLabelUI's, so label attributes still apply to buttons.
SKINUI_DEFINE_ATTRIBUTES(CButtonUI, CLabelUI);

const wchar_t* CButtonUI::GetClass() const { return L"ButtonUI"; }

void* CButtonUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Button")) return this;
    return CLabelUI::GetInterface(name);
}

// Tab stop only while keyboard input is enabled; cursor handling only while enabled.
UINT CButtonUI::GetControlFlags() const { return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0u) | (IsEnabled() ? UIFLAG_SETCURSOR : 0u); }

const std::wstring& CButtonUI::GetStateImage(const std::wstring& name) const {
    // A function-local static gives a lasting reference to return when the name is missing, so
    // callers may hold the result.
    static const std::wstring kEmpty;
    auto it = images_.find(name);
    return it == images_.end() ? kEmpty : it->second;
}

void CButtonUI::setImage(const wchar_t* name, const std::wstring& value) {
    images_[name] = value;
    Invalidate();
}

DWORD CButtonUI::GetStateColor(const std::wstring& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? 0 : it->second;
}

int CButtonUI::GetStateFont(const std::wstring& name) const {
    auto it = fonts_.find(name);
    return it == fonts_.end() ? -1 : it->second;
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // Stale hot, pushed or captured bits would otherwise show again once the button is re-enabled.
    if (!enabled) buttonState_ &= ~static_cast<UINT>(UISTATE_HOT | UISTATE_PUSHED | UISTATE_CAPTURED);
}

void CButtonUI::sendNotify(const wchar_t* type, const UiEvent& event) {
    if (manager_ != nullptr) manager_->SendNotify(this, type, event.wParam, event.lParam);
}

bool CButtonUI::Activate(bool right) {
    if (!CLabelUI::Activate()) return false;
    // Without a manager there is nobody to notify or to find the tab layout, yet the activation
    // still counts as done.
    if (manager_ == nullptr) return true;
    manager_->SendNotify(this, right ? L"rclick" : L"click");
    if (!right && !bindTabLayoutName_.empty()) {
        CControlUI* target = manager_->FindControl(bindTabLayoutName_);
        // Nothing happens if no control has that name or it does not expose the TabLayout
        // interface.
        if (auto* tab = target ? static_cast<CTabLayoutUI*>(target->GetInterface(L"TabLayout")) : nullptr) {
            tab->SelectItem(bindTabIndex_);
        }
    }
    return true;
}

void CButtonUI::DoEvent(UiEvent& event) {
    // Both bounds are exclusive, so the range markers themselves are not mouse events.
    const bool mouseEvent = event.kind > UIEVENT__MOUSEBEGIN && event.kind < UIEVENT__MOUSEEND;
    if (mouseEvent && !IsMouseEnabled()) {
        // A button that takes no mouse lets its parent have it.
        if (parent_ != nullptr) parent_->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    const bool inside = ::PtInRect(&itemRect_, event.mouse) != FALSE;
    switch (event.kind) {
    case UIEVENT_KEYDOWN:
        // Activate runs before "keydown" is sent, and the event is not passed to the label.
        if (IsKeyboardEnabled() && keyboardActive_ && (event.key == VK_SPACE || event.key == VK_RETURN)) {
            Activate(false);
            sendNotify(L"keydown", event);
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
    case UIEVENT_RBUTTONDOWN:
        // A press outside the rectangle or on a disabled button is swallowed without changing
        // state.
        if (inside && IsEnabled()) {
            buttonState_ |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
            sendNotify(event.kind == UIEVENT_BUTTONDOWN ? L"buttondown"
                       : event.kind == UIEVENT_DBLCLICK ? L"dbclick" : L"rbuttondown", event);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if ((buttonState_ & UISTATE_CAPTURED) != 0) {
            // The press shows only while the pointer is over the button.
            if (inside) buttonState_ |= UISTATE_PUSHED;
            else buttonState_ &= ~static_cast<UINT>(UISTATE_PUSHED);
            Invalidate();
            sendNotify(L"mousemove", event);
        }
        return;
    case UIEVENT_BUTTONUP:
    case UIEVENT_RBUTTONUP:
        // Only a release that ends a press counts; "buttonup" goes out before any click, and a
        // release outside ends the press without clicking.
        if ((buttonState_ & UISTATE_CAPTURED) != 0) {
            buttonState_ &= ~static_cast<UINT>(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            const bool right = event.kind == UIEVENT_RBUTTONUP;
            sendNotify(right ? L"rbuttonup" : L"buttonup", event);
            if (inside) Activate(right);
        }
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            buttonState_ |= UISTATE_HOT;
            Invalidate();
            sendNotify(L"mouseenter", event);
        }
        return;
    case UIEVENT_MOUSELEAVE:
        if ((buttonState_ & UISTATE_HOT) != 0) {
            buttonState_ &= ~static_cast<UINT>(UISTATE_HOT);
            Invalidate();
        }
        // "mouseleave" is sent even when the button was not hot.
        sendNotify(L"mouseleave", event);
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

// --- painting by state

int CButtonUI::stateIndex() const {
    // Checks run in priority order: disabled wins over pushed, which wins over hot.
    if (!IsEnabled()) return 3;
    if ((buttonState_ & UISTATE_PUSHED) != 0) return 2;
    if ((buttonState_ & UISTATE_HOT) != 0) return 1;
    return 0;
}

const std::wstring& CButtonUI::pickImage(std::initializer_list<const wchar_t*> names) const {
    for (const wchar_t* name : names) {
        const std::wstring& image = GetStateImage(name);
        if (!image.empty()) return image;
    }
    // An empty list, as the normal state passes, yields normalimage directly.
    return GetStateImage(L"normalimage");
}

bool CButtonUI::drawStatePart(HDC dc, const std::wstring& image, int count, int index) {
    // False tells PaintStatusImage to fall back to the separate per-state images.
    if (image.empty() || count <= 0 || manager_ == nullptr) return false;
    // An out-of-range index shows the first part; with stateCount 3 the disabled index 3 draws
    // part 0.
    if (index >= count) index = 0;
    const ImageDrawParams* params = manager_->GetDrawInfo(image, L"");
    const ImageInfo* bitmap = params ? manager_->GetImageEx(params->name, params->resType, params->mask) : nullptr;
    if (bitmap == nullptr) return false;
    // The source is given in the units the image string uses: a DPI-specific image's
    // rectangles are scaled again when drawn.
    int width = bitmap->width, height = bitmap->height;
    if (params->dpiSpecific) {
        width = manager_->GetDPIObj()->ScaleBack(width);
        height = manager_->GetDPIObj()->ScaleBack(height);
    }
    // For example a 200-wide image with count 4 gives part 50, so index 2 draws source
    // '100,0,150,height'.
    const int part = width / count;
    wchar_t modify[96];
    std::swprintf(modify, 96, L"source='%d,0,%d,%d'", part * index, part * (index + 1), height);
    return DrawImage(dc, image, modify);
}

void CButtonUI::PaintStatusImage(HDC dc) {
    if (drawStatePart(dc, GetStateImage(L"stateimage"), stateCount_, stateIndex())) return;
    const std::wstring* image = nullptr;
    // A pushed button without pushedimage uses hotimage, then normalimage; focusedimage is used
    // only when neither pushed nor hot.
    if (!IsEnabled()) image = &pickImage({L"disabledimage"});
    else if ((buttonState_ & UISTATE_PUSHED) != 0) image = &pickImage({L"pushedimage", L"hotimage"});
    else if ((buttonState_ & UISTATE_HOT) != 0) image = &pickImage({L"hotimage"});
    else if (IsFocused()) image = &pickImage({L"focusedimage"});
    else image = &pickImage({});
    if (!image->empty()) DrawImage(dc, *image);
}

void CButtonUI::PaintForeImage(HDC dc) {
    const std::wstring* image = &foreImage_;
    // Falls back to the label's fore image when the state has none of its own.
    if ((buttonState_ & UISTATE_PUSHED) != 0 && !GetStateImage(L"pushedforeimage").empty()) {
        image = &GetStateImage(L"pushedforeimage");
    } else if ((buttonState_ & UISTATE_HOT) != 0 && !GetStateImage(L"hotforeimage").empty()) {
        image = &GetStateImage(L"hotforeimage");
    }
    if (!image->empty()) DrawImage(dc, *image);
}

void CButtonUI::PaintBkColor(HDC dc) {
    DWORD color = 0;
    if (!IsEnabled()) color = GetStateColor(L"disabledbkcolor");
    else if ((buttonState_ & UISTATE_PUSHED) != 0) color = GetStateColor(L"pushedbkcolor");
    else if ((buttonState_ & UISTATE_HOT) != 0) color = GetStateColor(L"hotbkcolor");
    // A colour of 0 counts as unset, so such a state colour defers to the label's background.
    if (color != 0) CRenderEngine::DrawColor(dc, itemRect_, color);
    else CLabelUI::PaintBkColor(dc);
}

DWORD CButtonUI::stateTextColor() const {
    DWORD color = 0;
    if (IsEnabled()) {
        if ((buttonState_ & UISTATE_PUSHED) != 0) color = GetStateColor(L"pushedtextcolor");
        else if ((buttonState_ & UISTATE_HOT) != 0) color = GetStateColor(L"hottextcolor");
        else if (IsFocused()) color = GetStateColor(L"focusedtextcolor");
    }
    // A pushed or hot button without its own text colour uses the label's colour rather than
    // focusedtextcolor.
    return color != 0 ? color : CLabelUI::stateTextColor();
}

int CButtonUI::stateFont() const {
    int font = -1;
    if (IsEnabled()) {
        if ((buttonState_ & UISTATE_PUSHED) != 0) font = GetStateFont(L"pushedfont");
        else if ((buttonState_ & UISTATE_HOT) != 0) font = GetStateFont(L"hotfont");
        else if (IsFocused()) font = GetStateFont(L"focuedfont");
    }
    // -1 means no state font, deferring to the label's font choice.
    return font != -1 ? font : CLabelUI::stateFont();
}

}  // namespace SkinUI
