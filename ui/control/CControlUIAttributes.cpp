// The common attributes of every control (exact, case-sensitive names); any other name
// becomes a custom attribute.
#include <algorithm>
#include <cwchar>

#include "ui/control/CControlUI.h"
#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

RECT readRect(const wchar_t* value) {
    int v[4];
    ParseIntList(value, v, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}

bool is(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }

// to - from without overflow (edges come from markup); a negative span stays negative.
int span(int from, int to) {
    const long long d = static_cast<long long>(to) - from;
    return static_cast<int>(std::max<long long>(-1, std::min<long long>(0x7FFFFFFF, d)));
}

// The member a boolean attribute sets, or nullptr.
bool* boolMember(const wchar_t* name, bool* const* members, const wchar_t* const* names, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (is(name, names[i])) return members[i];
    }
    return nullptr;
}

}  // namespace

// Position, size limits, padding, floating, colours and borders; false for other names.
bool CControlUI::setGeometryOrColor(const wchar_t* name, const wchar_t* value) {
    if (is(name, L"pos")) {
        RECT rc = readRect(value);
        fixedXY_.cx = rc.left >= 0 ? rc.left : rc.right;
        fixedXY_.cy = rc.top >= 0 ? rc.top : rc.bottom;
        SetFixedWidth(span(rc.left, rc.right));
        SetFixedHeight(span(rc.top, rc.bottom));
    } else if (is(name, L"float")) setFloatValue(value);
    else if (is(name, L"innerstyle")) ApplyAttributeList(value);
    else if (is(name, L"floatalign")) setFloatAlign(value);
    else if (is(name, L"padding")) padding_ = readRect(value);
    else if (is(name, L"gradient")) gradientHorizontal_ = std::wcscmp(value, L"hor") == 0;
    else if (is(name, L"bkcolor") || is(name, L"bkcolor1")) bkColor_ = ParseColor(value);
    else if (is(name, L"bkcolorround")) bkColorRound_ = ParseInt(value);
    else if (is(name, L"bkcolor2")) bkColor2_ = ParseColor(value);
    else if (is(name, L"bkcolor3")) bkColor3_ = ParseColor(value);
    else if (is(name, L"forecolor")) foreColor_ = ParseColor(value);
    else if (is(name, L"bordercolor")) borderColor_ = ParseColor(value);
    else if (is(name, L"focusbordercolor")) focusBorderColor_ = ParseColor(value);
    else if (is(name, L"bordersize")) {
        if (std::wcschr(value, L',') != nullptr) borderSize_ = readRect(value);
        else {
            const int v = ParseInt(value);
            borderSize_ = RECT{v, v, v, v};
        }
    } else if (is(name, L"leftbordersize")) borderSize_.left = ParseInt(value);
    else if (is(name, L"topbordersize")) borderSize_.top = ParseInt(value);
    else if (is(name, L"rightbordersize")) borderSize_.right = ParseInt(value);
    else if (is(name, L"bottombordersize")) borderSize_.bottom = ParseInt(value);
    else if (is(name, L"borderstyle")) borderStyle_ = ParseInt(value);
    else if (is(name, L"borderround")) {
        int v[2];
        ParseIntList(value, v, 2);
        borderRound_ = SIZE{v[0], v[1]};
    } else if (is(name, L"width")) SetFixedWidth(ParseInt(value));
    else if (is(name, L"height")) SetFixedHeight(ParseInt(value));
    else if (is(name, L"minwidth")) SetMinWidth(ParseInt(value));
    else if (is(name, L"minheight")) SetMinHeight(ParseInt(value));
    else if (is(name, L"maxwidth")) SetMaxWidth(ParseInt(value));
    else if (is(name, L"maxheight")) SetMaxHeight(ParseInt(value));
    else return false;
    return true;
}

void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    // 0. A value naming a style applies that style instead.
    if (ApplyStyleValue(value)) return;

    static const wchar_t* const kBoolNames[] = {
        L"visible", L"enabled", L"mouse", L"keyboard", L"menu", L"drag", L"drop", L"dragmove",
        L"resourcetext", L"isdynamic", L"colorhsl", L"DPIPadding", L"DPITextPadding",
        L"ReponseMouseEnterLeave", L"TabSuppot",
    };
    bool* const boolMembers[] = {
        &visible_, &enabled_, &mouseEnabled_, &keyboardEnabled_, &menu_, &drag_, &drop_, &dragMove_,
        &resourceText_, &dynamic_, &colorHsl_, &dpiPadding_, &dpiTextPadding_,
        &responseMouseEnterLeave_, &tabSupport_,
    };
    if (bool* flag = boolMember(name, boolMembers, kBoolNames, sizeof kBoolNames / sizeof *kBoolNames)) {
        const bool v = ParseBool(value);
        if (flag == &visible_) SetVisible(v);
        else if (flag == &enabled_) SetEnabled(v);
        else *flag = v;
        return;
    }

    if (setGeometryOrColor(name, value)) return;
    if (is(name, L"bkimage")) bkImage_ = value;
    else if (is(name, L"foreimage")) foreImage_ = value;
    else if (is(name, L"name")) SetName(value);
    else if (is(name, L"text")) {
        std::wstring text(value);
        for (size_t at = text.find(L"{\\n}"); at != std::wstring::npos; at = text.find(L"{\\n}", at + 1)) {
            text.replace(at, 4, L"\n");
        }
        SetText(text);
    } else if (is(name, L"tooltip")) SetToolTip(value);
    else if (is(name, L"userdata")) userData_ = value;
    else if (is(name, L"shortcut")) shortcut_ = value[0];
    else if (is(name, L"cursor")) setCursor(value);
    else if (is(name, L"virtualwnd")) virtualWnd_ = value;
    else if (is(name, L"horzpaddingcenter")) horzPaddingCenter_ = std::wcscmp(value, L"true") == 0;
    else if (is(name, L"vertpaddingcenter")) vertPaddingCenter_ = std::wcscmp(value, L"true") == 0;
    else if (is(name, L"BkImageSwitchRes") || is(name, L"ForeImageSwitchRes") || is(name, L"TextColorSwitchRes") ||
             is(name, L"BkColorSwitchRes")) {
        switchRes_[name] = value;
    } else if (is(name, L"Tag")) tag_ = ParseInt(value);
    else AddCustomAttribute(name, value);
}

}  // namespace SkinUI
