#pragma once
// Lets the window's code create controls for element names the registry does not know.

namespace SkinUI {

class CControlUI;

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    // className is the element name as written; nullptr when it is not one of yours.
    virtual CControlUI* CreateControl(const wchar_t* className) = 0;
};

}  // namespace SkinUI
