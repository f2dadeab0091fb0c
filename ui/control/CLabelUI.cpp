/*
 * Label attributes turn alignment, ellipsis and wrapping words into DrawText flags in textStyle_,
 * and the label paints its text inside the padded rectangle with the colour and font of its
 * current state. Text passes through DisplayText before it is drawn or measured. EstimateSize
 * fills in a zero fixed width or height by measuring the text when auto-calc is on, reusing a
 * cached result keyed on text, font, DPI scale and available size. Text and font setters ask the
 * parent to relayout only when auto-calc is on.
 */
#include "ui/control/CLabelUI.h"

#include <cwchar>
#include <cwctype>

#include "ui/render/CRenderEngine.h"

namespace SkinUI {
namespace {

// Sets or clears every bit of flag together, depending on on.
void setFlag(UINT& style, UINT flag, bool on) { style = on ? (style | flag) : (style & ~flag); }

// Words may be combined ("center,vcenter"); each one found sets its side.
void setAlign(UINT& style, const wchar_t* value) {
    // Matching is by substring and runs in this order, so "left,right" ends as DT_RIGHT; each
    // match also clears the other two horizontal flags.
    if (std::wcsstr(value, L"left")) { style &= ~(DT_CENTER | DT_RIGHT); style |= DT_LEFT; }
    if (std::wcsstr(value, L"center")) { style &= ~(DT_LEFT | DT_RIGHT); style |= DT_CENTER; }
    if (std::wcsstr(value, L"right")) { style &= ~(DT_LEFT | DT_CENTER); style |= DT_RIGHT; }
}

void setVAlign(UINT& style, const wchar_t* value) {
    // "center" is not tested here, so only "vcenter" centres vertically; "top,bottom" ends as
    // DT_BOTTOM because later matches override earlier ones.
    if (std::wcsstr(value, L"top")) { style &= ~(DT_BOTTOM | DT_VCENTER); style |= DT_TOP; }
    if (std::wcsstr(value, L"vcenter")) { style &= ~(DT_TOP | DT_BOTTOM); style |= DT_VCENTER; }
    if (std::wcsstr(value, L"bottom")) { style &= ~(DT_TOP | DT_VCENTER); style |= DT_BOTTOM; }
}

}  // namespace

using C = CLabelUI;

// Turning "wordbreak" on also clears DT_SINGLELINE, and turning it off sets it again, so the two
// never stay on together.
const AttributeEntry CLabelUI::kAttributeEntries[] = {
    SKINUI_ATTRIBUTE(C, L"align", setAlign(self.textStyle_, value)),
    SKINUI_ATTRIBUTE(C, L"valign", setVAlign(self.textStyle_, value)),
    SKINUI_ATTRIBUTE(C, L"endellipsis", setFlag(self.textStyle_, DT_END_ELLIPSIS, ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"midellipsis", setFlag(self.textStyle_, DT_PATH_ELLIPSIS, ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"wordbreak", {
        const bool on = ParseBool(value);
        setFlag(self.textStyle_, DT_WORDBREAK | DT_EDITCONTROL, on);
        setFlag(self.textStyle_, DT_SINGLELINE, !on);
    }),
    SKINUI_ATTRIBUTE(C, L"noprefix", setFlag(self.textStyle_, DT_NOPREFIX, ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"font", self.SetFont(ParseInt(value))),
    {L"textcolor", ApplyColor<C, &C::textColor_>},
    {L"disabledtextcolor", ApplyColor<C, &C::disabledTextColor_>},
    {L"textpadding", ApplyRect<C, &C::textPadding_>},
    {L"showhtml", ApplyBool<C, &C::showHtml_>},
    SKINUI_ATTRIBUTE(C, L"autocalcwidth", self.SetAutoCalcWidth(ParseBool(value))),
    SKINUI_ATTRIBUTE(C, L"autocalcheight", self.SetAutoCalcHeight(ParseBool(value))),
    {L"shdowtext", ApplyBool<C, &C::shadowText_>},
    {L"shdowtextcolor", ApplyColor<C, &C::shadowTextColor_>},
    {L"shdowtextr", ApplyInt<C, &C::shadowTextR_>},
    {L"shdowtextr2", ApplyInt<C, &C::shadowTextR2_>},
    {L"shdowtextoffset", ApplySize<C, &C::shadowTextOffset_>},
    {L"RichText", ApplyBool<C, &C::richText_>},
    {L"RichTextLineLimit", ApplyInt<C, &C::richTextLineLimit_>},
};
// Lookups that miss this table continue in the base control's table.
SKINUI_DEFINE_ATTRIBUTES(CLabelUI, CControlUI);

const wchar_t* CLabelUI::GetClass() const { return L"LabelUI"; }

void* CLabelUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Label")) return this;
    return CControlUI::GetInterface(name);
}

// Unscaled padding is returned unless DPITextPadding is set.
RECT CLabelUI::GetTextPadding() const { return dpiTextPadding_ ? ScaleRect(textPadding_) : textPadding_; }

// An unchanged text does nothing; otherwise the label is always repainted.
void CLabelUI::SetText(const std::wstring& text) {
    if (text == text_) return;
    text_ = text;
    // A label that sizes itself to its text moves its neighbours.
    if (autoCalcWidth_ || autoCalcHeight_) NeedParentUpdate();
    Invalidate();
}

void CLabelUI::SetFont(int id) {
    if (font_ == id) return;
    font_ = id;
    if (autoCalcWidth_ || autoCalcHeight_) NeedParentUpdate();
    Invalidate();
}

void CLabelUI::SetTextColor(DWORD color) {
    textColor_ = color;
    Invalidate();
}

// Padding changes the space text needs, so the parent is always asked to relayout.
void CLabelUI::SetTextPadding(RECT rc) {
    textPadding_ = rc;
    NeedParentUpdate();
}

// The cache key does not hold these flags, so the cache is cleared to force a fresh measurement.
void CLabelUI::SetAutoCalcWidth(bool value) {
    autoCalcWidth_ = value;
    sizeCache_.valid = false;
}

void CLabelUI::SetAutoCalcHeight(bool value) {
    autoCalcHeight_ = value;
    sizeCache_.valid = false;
}

// Any text before "&#x" is dropped. "&#x41;" gives one character with code 0x41, "&#x12345" reads
// only 0x1234, and "&#x" with no digits gives an empty string.
std::wstring CLabelUI::DisplayText(const std::wstring& text) {
    const size_t at = text.find(L"&#x");
    if (at == std::wstring::npos) return text;
    // Up to four hex digits; what follows (a space, ';' or anything) is not drawn.
    unsigned code = 0;
    size_t i = at + 3;
    for (int digits = 0; digits < 4 && i < text.size() && std::iswxdigit(text[i]); ++digits, ++i) {
        const wchar_t c = text[i];
        // OR-ing with 0x20 lowercases A to F, so upper- and lowercase hex digits give the same
        // value.
        code = code * 16 + static_cast<unsigned>(c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10);
    }
    return i == at + 3 ? std::wstring() : std::wstring(1, static_cast<wchar_t>(code));
}

// An explicit colour wins; otherwise the window settings supply it, and without a manager fixed
// defaults are used.
DWORD CLabelUI::stateTextColor() const {
    if (!IsEnabled()) {
        if (disabledTextColor_ != 0) return disabledTextColor_;
        return manager_ ? manager_->GetWindowSettings().disabledFontColor : 0xFFA7A6AA;
    }
    if (textColor_ != 0) return textColor_;
    return manager_ ? manager_->GetWindowSettings().defaultFontColor : 0xFF000000;
}

void CLabelUI::PaintText(HDC dc) {
    if (text_.empty()) return;
    const RECT pad = GetTextPadding();
    RECT rc{itemRect_.left + pad.left, itemRect_.top + pad.top, itemRect_.right - pad.right,
            itemRect_.bottom - pad.bottom};
    CRenderEngine::DrawText(dc, manager_, rc, DisplayText(text_), stateTextColor(), stateFont(), textStyle_);
}

SIZE CLabelUI::measureText(int width, bool wrap) {
    if (manager_ == nullptr) return SIZE{0, 0};
    const std::wstring text = DisplayText(text_);
    // 0x7FFF acts as an unbounded width for single-line text and as the height limit in both
    // modes.
    RECT rc{0, 0, wrap ? width : 0x7FFF, 0x7FFF};
    // Alignment and ellipsis flags are removed so the measurement covers the full, unshortened
    // text from the top-left.
    UINT style = (textStyle_ & ~(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM));
    if (wrap) style = (style & ~DT_SINGLELINE) | DT_WORDBREAK;
    else style |= DT_SINGLELINE;
    if (text.empty()) return SIZE{0, 0};
    // DT_CALCRECT makes DrawText store the text's extent in rc instead of drawing it.
    CRenderEngine::DrawText(manager_->GetPaintDC(), manager_, rc, text, 0, stateFont(), style | DT_CALCRECT);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Only a dimension with no fixed value is measured. For text 80 wide with padding of 4 on each
// side and showhtml on, the width is 80 + 4 + 4 + 4 = 92.
SIZE CLabelUI::EstimateSize(SIZE available) {
    SIZE size = CControlUI::EstimateSize(available);
    const bool calcWidth = autoCalcWidth_ && size.cx == 0;
    const bool calcHeight = autoCalcHeight_ && size.cy == 0;
    if (!calcWidth && !calcHeight) return size;
    const int scale = manager_ ? manager_->GetDPIObj()->GetScale() : 100;
    SizeCache& c = sizeCache_;
    // A hit needs the same text, font, DPI scale and available size as the last measurement.
    if (c.valid && c.text == text_ && c.font == stateFont() && c.scale == scale && c.available.cx == available.cx &&
        c.available.cy == available.cy) {
        return c.result;
    }
    const RECT pad = GetTextPadding();
    if (calcWidth) {
        // One line of text plus the side paddings (markup text leaves a little room).
        size.cx = measureText(0, false).cx + pad.left + pad.right + (showHtml_ ? 4 : 0);
    }
    if (calcHeight) {
        // Wrapping uses the computed or fixed width, or else the available width, minus the side
        // paddings, and never less than 1.
        const int width = (size.cx != 0 ? size.cx : available.cx) - pad.left - pad.right;
        size.cy = measureText(width > 0 ? width : 1, true).cy + pad.top + pad.bottom;
    }
    c = SizeCache{true, text_, stateFont(), scale, available, size};
    return size;
}

}  // namespace SkinUI
