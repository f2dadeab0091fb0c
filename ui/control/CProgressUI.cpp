/*
 * Builds a progress bar on the label: range, value, orientation and fore-image stretching come
 * from attributes or setters, and each setter repaints. The fore image is drawn with a modifier
 * that ProgressForeModifier builds from the ProgressFill result for the item size, range, value
 * and orientation, plus the DPI scale. The label's text is drawn as usual, centred by default.
 */
#include "ui/control/CProgressUI.h"


namespace SkinUI {

using C = CProgressUI;

const AttributeEntry CProgressUI::kAttributeEntries[] = {
    {L"hor", ApplyBool<C, &C::horizontal_>},
    {L"min", ApplyInt<C, &C::min_>},
    {L"max", ApplyInt<C, &C::max_>},
    {L"value", ApplyInt<C, &C::value_>},
    {L"isstretchfore", ApplyBool<C, &C::stretchFore_>},
};
SKINUI_DEFINE_ATTRIBUTES(CProgressUI, CLabelUI);

CProgressUI::CProgressUI() {
    // The default height is 12, and text is centred on one line.
    fixedSize_.cy = 12;
    textStyle_ = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
}

const wchar_t* CProgressUI::GetClass() const { return L"ProgressUI"; }

void* CProgressUI::GetInterface(const wchar_t* name) {
    if (NameIs(name, L"Progress")) return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetMinValue(int v) {
    min_ = v;
    Invalidate();
}

void CProgressUI::SetMaxValue(int v) {
    max_ = v;
    Invalidate();
}

void CProgressUI::SetValue(int v) {
    if (v == value_) return;
    value_ = v;
    Invalidate();
}

void CProgressUI::PaintForeImage(HDC dc) {
    if (foreImage_.empty()) return;
    const UiRect fill = ProgressFill(itemRect_.right - itemRect_.left, itemRect_.bottom - itemRect_.top, min_, max_,
                                     value_, horizontal_);
    // Without a manager the scale defaults to 100.
    const int scale = manager_ != nullptr ? manager_->GetDPIObj()->GetScale() : 100;
    DrawImage(dc, foreImage_, ProgressForeModifier(fill, scale, stretchFore_));
}

}  // namespace SkinUI
