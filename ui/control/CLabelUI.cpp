#include "ui/control/CLabelUI.h"

#include <cwchar>

#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

bool is(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }

}  // namespace

const wchar_t* CLabelUI::GetClass() const { return L"LabelUI"; }

void* CLabelUI::GetInterface(const wchar_t* name) {
    if (is(name, L"Label")) return this;
    return CControlUI::GetInterface(name);
}

RECT CLabelUI::GetTextPadding() const { return dpiTextPadding_ ? ScaleRect(textPadding_) : textPadding_; }

void CLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    auto setFlag = [this](UINT flag, bool on) { textStyle_ = on ? (textStyle_ | flag) : (textStyle_ & ~flag); };
    if (is(name, L"align")) {
        if (std::wcsstr(value, L"left")) { textStyle_ &= ~(DT_CENTER | DT_RIGHT); textStyle_ |= DT_LEFT; }
        if (std::wcsstr(value, L"center")) { textStyle_ &= ~(DT_LEFT | DT_RIGHT); textStyle_ |= DT_CENTER; }
        if (std::wcsstr(value, L"right")) { textStyle_ &= ~(DT_LEFT | DT_CENTER); textStyle_ |= DT_RIGHT; }
    } else if (is(name, L"valign")) {
        if (std::wcsstr(value, L"top")) { textStyle_ &= ~(DT_BOTTOM | DT_VCENTER); textStyle_ |= DT_TOP; }
        if (std::wcsstr(value, L"vcenter")) { textStyle_ &= ~(DT_TOP | DT_BOTTOM); textStyle_ |= DT_VCENTER; }
        if (std::wcsstr(value, L"bottom")) { textStyle_ &= ~(DT_TOP | DT_VCENTER); textStyle_ |= DT_BOTTOM; }
    } else if (is(name, L"endellipsis")) setFlag(DT_END_ELLIPSIS, ParseBool(value));
    else if (is(name, L"midellipsis")) setFlag(DT_PATH_ELLIPSIS, ParseBool(value));
    else if (is(name, L"wordbreak")) {
        const bool on = ParseBool(value);
        setFlag(DT_WORDBREAK | DT_EDITCONTROL, on);
        setFlag(DT_SINGLELINE, !on);
    } else if (is(name, L"noprefix")) setFlag(DT_NOPREFIX, ParseBool(value));
    else if (is(name, L"font")) font_ = ParseInt(value);
    else if (is(name, L"textcolor")) textColor_ = ParseColor(value);
    else if (is(name, L"disabledtextcolor")) disabledTextColor_ = ParseColor(value);
    else if (is(name, L"textpadding")) {
        int v[4];
        ParseIntList(value, v, 4);
        textPadding_ = RECT{v[0], v[1], v[2], v[3]};
    } else if (is(name, L"showhtml")) showHtml_ = ParseBool(value);
    else if (is(name, L"autocalcwidth")) autoCalcWidth_ = ParseBool(value);
    else if (is(name, L"autocalcheight")) autoCalcHeight_ = ParseBool(value);
    else if (is(name, L"shdowtext")) shadowText_ = ParseBool(value);
    else if (is(name, L"shdowtextcolor")) shadowTextColor_ = ParseColor(value);
    else if (is(name, L"shdowtextr")) shadowTextR_ = ParseInt(value);
    else if (is(name, L"shdowtextr2")) shadowTextR2_ = ParseInt(value);
    else if (is(name, L"shdowtextoffset")) {
        int v[2];
        ParseIntList(value, v, 2);
        shadowTextOffset_ = SIZE{v[0], v[1]};
    } else if (is(name, L"RichText")) richText_ = ParseBool(value);
    else if (is(name, L"RichTextLineLimit")) richTextLineLimit_ = ParseInt(value);
    else CControlUI::SetAttribute(name, value);
}

}  // namespace SkinUI
