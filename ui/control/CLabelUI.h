#pragma once
// Text control: font, colours, alignment and padding of its text.
#include "ui/control/CControlUI.h"

namespace SkinUI {

class CLabelUI : public CControlUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    UINT GetTextStyle() const { return textStyle_; }
    int GetFont() const { return font_; }
    void SetFont(int id) { font_ = id; }
    DWORD GetTextColor() const { return textColor_; }
    void SetTextColor(DWORD color) { textColor_ = color; }
    DWORD GetDisabledTextColor() const { return disabledTextColor_; }
    RECT GetTextPadding() const;  // scaled when DPITextPadding is set
    void SetTextPadding(RECT rc) { textPadding_ = rc; }
    bool IsShowHtml() const { return showHtml_; }
    bool IsAutoCalcWidth() const { return autoCalcWidth_; }
    void SetAutoCalcWidth(bool value) { autoCalcWidth_ = value; }
    bool IsAutoCalcHeight() const { return autoCalcHeight_; }

protected:
    UINT textStyle_ = DT_VCENTER | DT_SINGLELINE;
    int font_ = -1;
    DWORD textColor_ = 0, disabledTextColor_ = 0;
    RECT textPadding_{};
    bool showHtml_ = false, autoCalcWidth_ = false, autoCalcHeight_ = false;
    bool shadowText_ = false, richText_ = false;
    DWORD shadowTextColor_ = 0;
    int shadowTextR_ = 0, shadowTextR2_ = 0, richTextLineLimit_ = 0;
    SIZE shadowTextOffset_{};
};

}  // namespace SkinUI
