#pragma once
// Push button. Pressing inside captures it; releasing inside clicks ("click"), releasing
// outside only ends the press ("buttonup"). Space or Return click a keyboard-active
// button. Status images, background and text colours and fonts follow the state
// (disabled, pushed, hot, focused), and a click can switch a named tab layout's page.
#include <map>
#include <string>

#include "ui/control/CLabelUI.h"

namespace SkinUI {

class CButtonUI : public CLabelUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    // State bits shared by buttons and options.
    enum : UINT {
        UISTATE_FOCUSED = 0x01, UISTATE_SELECTED = 0x02, UISTATE_DISABLED = 0x04, UISTATE_HOT = 0x08,
        UISTATE_PUSHED = 0x10, UISTATE_READONLY = 0x20, UISTATE_CAPTURED = 0x40,
    };

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    UINT GetControlFlags() const override;
    void DoEvent(UiEvent& event) override;
    void SetEnabled(bool enabled) override;
    // Sends "click" (right: "rclick"); a left click then switches the bound tab page.
    bool Activate() override { return Activate(false); }
    virtual bool Activate(bool right);

    void PaintBkColor(HDC dc) override;
    void PaintStatusImage(HDC dc) override;
    void PaintForeImage(HDC dc) override;

    UINT GetButtonState() const { return buttonState_; }
    // Image strings by attribute name (normalimage, hotimage, ...); empty when unset.
    const std::wstring& GetStateImage(const std::wstring& name) const;
    void SetNormalImage(const std::wstring& s) { setImage(L"normalimage", s); }
    void SetHotImage(const std::wstring& s) { setImage(L"hotimage", s); }
    void SetPushedImage(const std::wstring& s) { setImage(L"pushedimage", s); }
    void SetFocusedImage(const std::wstring& s) { setImage(L"focusedimage", s); }
    void SetDisabledImage(const std::wstring& s) { setImage(L"disabledimage", s); }
    // State colours by attribute name (hotbkcolor, hottextcolor, ...); 0 when unset.
    DWORD GetStateColor(const std::wstring& name) const;
    // State fonts by attribute name (hotfont, pushedfont, focuedfont); -1 when unset.
    int GetStateFont(const std::wstring& name) const;
    int GetStateCount() const { return stateCount_; }
    int GetBindTabIndex() const { return bindTabIndex_; }
    const std::wstring& GetBindTabLayoutName() const { return bindTabLayoutName_; }
    bool IsKeyboardActive() const { return keyboardActive_; }

protected:
    DWORD stateTextColor() const override;
    int stateFont() const override;
    void setImage(const wchar_t* name, const std::wstring& value);
    // The first non-empty image of the names, else normalimage.
    const std::wstring& pickImage(std::initializer_list<const wchar_t*> names) const;
    // Draws part index of an image holding count states side by side.
    bool drawStatePart(HDC dc, const std::wstring& image, int count, int index);
    // Index into stateimage: 0 normal, 1 hot, 2 pushed, 3 disabled.
    int stateIndex() const;
    void sendNotify(const wchar_t* type, const UiEvent& event);

    UINT buttonState_ = 0;
    std::map<std::wstring, std::wstring> images_;
    std::map<std::wstring, DWORD> colors_;
    std::map<std::wstring, int> fonts_;
    int stateCount_ = 0;
    int bindTabIndex_ = -1;
    std::wstring bindTabLayoutName_;
    bool keyboardActive_ = true;
};

// Table entries for state images, colours and fonts, kept by attribute name (C is the
// class whose table is being defined).
#define SKINUI_BUTTON_IMAGE(n) SKINUI_ATTRIBUTE(C, n, self.setImage(n, value))
#define SKINUI_BUTTON_COLOR(n) SKINUI_ATTRIBUTE(C, n, self.colors_[n] = ParseColor(value))
#define SKINUI_BUTTON_FONT(n) SKINUI_ATTRIBUTE(C, n, self.fonts_[n] = ParseInt(value))

}  // namespace SkinUI
