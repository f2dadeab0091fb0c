#pragma once
// Text control: draws its text in its rectangle minus the text padding with its font,
// colour and alignment (GDI, or anti-aliased GDI+ in layered windows and with
// gdiplustext); can size itself to its text (autocalcwidth / autocalcheight).
#include "ui/control/CControlUI.h"

namespace SkinUI {

class CLabelUI : public CControlUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetText(const std::wstring& text) override;
    SIZE EstimateSize(SIZE available) override;
    void PaintText(HDC dc) override;

    UINT GetTextStyle() const { return textStyle_; }
    int GetFont() const { return font_; }
    void SetFont(int id);
    DWORD GetTextColor() const { return textColor_; }
    void SetTextColor(DWORD color);
    DWORD GetDisabledTextColor() const { return disabledTextColor_; }
    RECT GetTextPadding() const;  // scaled when DPITextPadding is set
    void SetTextPadding(RECT rc);
    bool IsShowHtml() const { return showHtml_; }
    bool IsAutoCalcWidth() const { return autoCalcWidth_; }
    void SetAutoCalcWidth(bool value);
    bool IsAutoCalcHeight() const { return autoCalcHeight_; }
    void SetAutoCalcHeight(bool value);

    // What is drawn for a text: a text holding "&#x" is the one character whose hex code
    // (at most four digits) follows it, or nothing without digits; any other text is
    // drawn as it is.
    static std::wstring DisplayText(const std::wstring& text);

protected:
    // Colour and font for the current state; buttons and options add theirs.
    virtual DWORD stateTextColor() const;
    virtual int stateFont() const { return font_; }
    // Text measured on one line, or broken into lines at the given width.
    SIZE measureText(int width, bool wrap);

    UINT textStyle_ = DT_VCENTER | DT_SINGLELINE;
    int font_ = -1;
    DWORD textColor_ = 0, disabledTextColor_ = 0;
    RECT textPadding_{};
    bool showHtml_ = false, autoCalcWidth_ = false, autoCalcHeight_ = false;
    bool shadowText_ = false, richText_ = false;
    DWORD shadowTextColor_ = 0;
    int shadowTextR_ = 0, shadowTextR2_ = 0, richTextLineLimit_ = 0;
    SIZE shadowTextOffset_{};

private:
    // The last measurement and what it depended on.
    struct SizeCache {
        bool valid = false;
        std::wstring text;
        int font = 0, scale = 0;
        SIZE available{};
        SIZE result{};
    } sizeCache_;
};

}  // namespace SkinUI
