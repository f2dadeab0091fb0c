#pragma once
// Push button: state images, state colours and fonts, and the tab page it switches.
#include <map>
#include <string>

#include "ui/control/CLabelUI.h"

namespace SkinUI {

class CButtonUI : public CLabelUI {
public:
    // State bits shared by buttons and options.
    enum : UINT {
        UISTATE_FOCUSED = 0x01, UISTATE_SELECTED = 0x02, UISTATE_DISABLED = 0x04, UISTATE_HOT = 0x08,
        UISTATE_PUSHED = 0x10, UISTATE_READONLY = 0x20, UISTATE_CAPTURED = 0x40,
    };

    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    UINT GetButtonState() const { return buttonState_; }
    // Image strings by attribute name (normalimage, hotimage, ...); empty when unset.
    const std::wstring& GetStateImage(const std::wstring& name) const;
    void SetNormalImage(const std::wstring& s) { images_[L"normalimage"] = s; }
    void SetHotImage(const std::wstring& s) { images_[L"hotimage"] = s; }
    void SetPushedImage(const std::wstring& s) { images_[L"pushedimage"] = s; }
    void SetFocusedImage(const std::wstring& s) { images_[L"focusedimage"] = s; }
    void SetDisabledImage(const std::wstring& s) { images_[L"disabledimage"] = s; }
    // State colours by attribute name (hotbkcolor, hottextcolor, ...); 0 when unset.
    DWORD GetStateColor(const std::wstring& name) const;
    // State fonts by attribute name (hotfont, pushedfont, focuedfont); -1 when unset.
    int GetStateFont(const std::wstring& name) const;
    int GetStateCount() const { return stateCount_; }
    int GetBindTabIndex() const { return bindTabIndex_; }
    const std::wstring& GetBindTabLayoutName() const { return bindTabLayoutName_; }
    bool IsKeyboardActive() const { return keyboardActive_; }

protected:
    // Names of the image, colour and font attributes this class (or a subclass) keeps.
    bool setStateAttribute(const wchar_t* name, const wchar_t* value, const wchar_t* const* images,
                           const wchar_t* const* colors, const wchar_t* const* fonts);

    UINT buttonState_ = 0;
    std::map<std::wstring, std::wstring> images_;
    std::map<std::wstring, DWORD> colors_;
    std::map<std::wstring, int> fonts_;
    int stateCount_ = 0;
    int bindTabIndex_ = -1;
    std::wstring bindTabLayoutName_;
    bool keyboardActive_ = true;
};

}  // namespace SkinUI
