#pragma once
// Single-line edit box. Here it keeps what the markup sets; the text services that edit
// and draw the text are created when the window host initialises the control.
#include <map>
#include <string>

#include "ui/control/CContainerUI.h"

namespace SkinUI {

class CRichEditUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    // Values of the edit box's own attributes, as written (nullptr when not set).
    const std::wstring* GetEditAttribute(const std::wstring& name) const;
    bool GetEditFlag(const std::wstring& name, bool fallback) const;
    RECT GetTextPadding() const { return textPadding_; }
    DWORD GetTextColor() const { return textColor_; }
    int GetFont() const { return font_; }

private:
    std::map<std::wstring, std::wstring> edit_;
    RECT textPadding_{};
    DWORD textColor_ = 0;
    int font_ = -1;
};

}  // namespace SkinUI
