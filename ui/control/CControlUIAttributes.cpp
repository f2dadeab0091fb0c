// The common attributes of every control (exact, case-sensitive names) and the lookup
// that walks a class's table chain; any other name becomes a custom attribute.
#include <algorithm>
#include <cwchar>

#include "ui/control/CControlUI.h"
#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

// to - from without overflow (edges come from markup); a negative span stays negative.
int span(int from, int to) {
    // Subtracting in long long keeps the difference exact; from -2147483648 to 2147483647 gives
    // 4294967295, which the clamp below cuts to 0x7FFFFFFF.
    const long long d = static_cast<long long>(to) - from;
    // Every negative difference becomes exactly -1: from 10 to 5 gives -5, returned as -1.
    return static_cast<int>(std::max<long long>(-1, std::min<long long>(0x7FFFFFFF, d)));
}

// "{\n}" in markup text is a line break.
std::wstring withLineBreaks(const wchar_t* value) {
    std::wstring text(value);
    // After a replacement the four characters have become one, so the search resumes just past the
    // inserted line break; "a{\n}{\n}b" becomes "a", two line breaks, "b".
    for (size_t at = text.find(L"{\\n}"); at != std::wstring::npos; at = text.find(L"{\\n}", at + 1)) {
        text.replace(at, 4, L"\n");
    }
    return text;
}

}  // namespace

using C = CControlUI;

// Each entry pairs an exact name with a function that receives the control and the value string.
// "bkcolor" and "bkcolor1" write the same field. The four ...SwitchRes names store the raw value
// in switchRes_ under their own name. "shortcut" keeps only the first character, which for an
// empty value is the terminating zero. "gradient" makes the gradient horizontal only when NameIs
// matches "hor"; any other value makes it vertical.
const AttributeEntry CControlUI::kAttributeEntries[] = {
    SKINUI_ATTRIBUTE(C, L"pos", self.setPosValue(value)),
    SKINUI_ATTRIBUTE(C, L"float", self.setFloatValue(value)),
    SKINUI_ATTRIBUTE(C, L"innerstyle", self.ApplyAttributeList(value)),
    SKINUI_ATTRIBUTE(C, L"floatalign", self.setFloatAlign(value)),
    {L"padding", ApplyRect<C, &C::padding_>},
    SKINUI_ATTRIBUTE(C, L"gradient", self.gradientHorizontal_ = NameIs(value, L"hor")),
    {L"bkcolor", ApplyColor<C, &C::bkColor_>},
    {L"bkcolor1", ApplyColor<C, &C::bkColor_>},
    {L"bkcolorround", ApplyInt<C, &C::bkColorRound_>},
    {L"bkcolor2", ApplyColor<C, &C::bkColor2_>},
    {L"bkcolor3", ApplyColor<C, &C::bkColor3_>},
    {L"forecolor", ApplyColor<C, &C::foreColor_>},
    {L"bordercolor", ApplyColor<C, &C::borderColor_>},
    {L"focusbordercolor", ApplyColor<C, &C::focusBorderColor_>},
    {L"colorhsl", ApplyBool<C, &C::colorHsl_>},
    SKINUI_ATTRIBUTE(C, L"bordersize", self.setBorderSize(value)),
    SKINUI_ATTRIBUTE(C, L"leftbordersize", self.borderSize_.left = ParseInt(value)),
    SKINUI_ATTRIBUTE(C, L"topbordersize", self.borderSize_.top = ParseInt(value)),
    SKINUI_ATTRIBUTE(C, L"rightbordersize", self.borderSize_.right = ParseInt(value)),
    SKINUI_ATTRIBUTE(C, L"bottombordersize", self.borderSize_.bottom = ParseInt(value)),
    {L"borderstyle", ApplyInt<C, &C::borderStyle_>},
    {L"borderround", ApplySize<C, &C::borderRound_>},
    {L"bkimage", ApplyText<C, &C::bkImage_>},
    {L"foreimage", ApplyText<C, &C::foreImage_>},
    SKINUI_ATTRIBUTE(C, L"width", self.SetFixedWidth(ParseInt(value))),
    SKINUI_ATTRIBUTE(C, L"height", self.SetFixedHeight(ParseInt(value))),
    SKINUI_ATTRIBUTE(C, L"minwidth", self.SetMinWidth(ParseInt(value))),
    SKINUI_ATTRIBUTE(C, L"minheight", self.SetMinHeight(ParseInt(value))),
    SKINUI_ATTRIBUTE(C, L"maxwidth", self.SetMaxWidth(ParseInt(value))),
    SKINUI_ATTRIBUTE(C, L"maxheight", self.SetMaxHeight(ParseInt(value))),
    SKINUI_ATTRIBUTE(C, L"name", self.SetName(value)),
    {L"drag", ApplyBool<C, &C::drag_>},
    {L"drop", ApplyBool<C, &C::drop_>},
    {L"dragmove", ApplyBool<C, &C::dragMove_>},
    {L"resourcetext", ApplyBool<C, &C::resourceText_>},
    SKINUI_ATTRIBUTE(C, L"text", self.SetText(withLineBreaks(value))),
    SKINUI_ATTRIBUTE(C, L"tooltip", self.SetToolTip(value)),
    {L"userdata", ApplyText<C, &C::userData_>},
    SKINUI_ATTRIBUTE(C, L"enabled", self.SetEnabled(ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"mouse", self.SetMouseEnabled(ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"keyboard", self.SetKeyboardEnabled(ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"visible", self.SetVisible(ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"shortcut", self.shortcut_ = value[0]),
    {L"menu", ApplyBool<C, &C::menu_>},
    SKINUI_ATTRIBUTE(C, L"cursor", self.setCursor(value)),
    {L"virtualwnd", ApplyText<C, &C::virtualWnd_>},
    {L"isdynamic", ApplyBool<C, &C::dynamic_>},
    // Only the exact word turns centring on; "1" does not.
    SKINUI_ATTRIBUTE(C, L"horzpaddingcenter", self.horzPaddingCenter_ = NameIs(value, L"true")),
    SKINUI_ATTRIBUTE(C, L"vertpaddingcenter", self.vertPaddingCenter_ = NameIs(value, L"true")),
    SKINUI_ATTRIBUTE(C, L"BkImageSwitchRes", self.switchRes_[L"BkImageSwitchRes"] = value),
    SKINUI_ATTRIBUTE(C, L"ForeImageSwitchRes", self.switchRes_[L"ForeImageSwitchRes"] = value),
    SKINUI_ATTRIBUTE(C, L"TextColorSwitchRes", self.switchRes_[L"TextColorSwitchRes"] = value),
    SKINUI_ATTRIBUTE(C, L"BkColorSwitchRes", self.switchRes_[L"BkColorSwitchRes"] = value),
    {L"TabSuppot", ApplyBool<C, &C::tabSupport_>},
    {L"Tag", ApplyInt<C, &C::tag_>},
    {L"DPIPadding", ApplyBool<C, &C::dpiPadding_>},
    {L"DPITextPadding", ApplyBool<C, &C::dpiTextPadding_>},
    {L"ReponseMouseEnterLeave", ApplyBool<C, &C::responseMouseEnterLeave_>},
};

// A null base ends the chain here; the count comes from sizeof, so entries added above need no
// other change.
const AttributeTable CControlUI::kAttributes = {nullptr, CControlUI::kAttributeEntries,
                                                sizeof(CControlUI::kAttributeEntries) / sizeof(AttributeEntry)};

// The order is: derived tables, then a style named by the value, then this base table, then custom
// storage. So a style value can never replace a derived-class attribute, but it does replace any
// base or unknown name.
void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    // A null name is dropped; a null value becomes an empty string, so every apply function always
    // receives a readable string.
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    // Derived classes handle their own names first, before any style lookup.
    for (const AttributeTable* t = &GetAttributeTable(); t != nullptr && t != &kAttributes; t = t->base) {
        if (const AttributeEntry* e = t->FindOwn(name)) {
            e->apply(*this, value);
            return;
        }
    }
    // A value naming a style applies that style instead.
    if (ApplyStyleValue(value)) return;
    // Names found in no table are kept as custom attributes instead of being lost.
    if (const AttributeEntry* e = kAttributes.FindOwn(name)) e->apply(*this, value);
    else AddCustomAttribute(name, value);
}

// The value is left,top,right,bottom: "10,20,110,50" gives position (10,20), width 100 and height
// 30.
void CControlUI::setPosValue(const wchar_t* value) {
    int v[4];
    ParseIntList(value, v, 4);
    // A negative left edge makes the right edge serve as the x position; the same holds for top
    // and bottom with y.
    fixedXY_.cx = v[0] >= 0 ? v[0] : v[2];
    fixedXY_.cy = v[1] >= 0 ? v[1] : v[3];
    // span turns a right edge before the left edge into a width of -1.
    SetFixedWidth(span(v[0], v[2]));
    SetFixedHeight(span(v[1], v[3]));
}

void CControlUI::setBorderSize(const wchar_t* value) {
    // A comma means four separate sides, parsed as a rectangle; otherwise one number sets all
    // four, so "2" gives {2,2,2,2}.
    if (std::wcschr(value, L',') != nullptr) {
        borderSize_ = ToRECT(ParseRect(value));
    } else {
        const int v = ParseInt(value);
        borderSize_ = RECT{v, v, v, v};
    }
}

}  // namespace SkinUI
