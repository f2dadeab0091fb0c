#pragma once
// Check box / radio button: a button with a selected state and an optional group.
#include "ui/control/CButtonUI.h"

namespace SkinUI {

class COptionUI : public CButtonUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    bool IsSelected() const { return (buttonState_ & UISTATE_SELECTED) != 0; }
    // Group handling and the selectchanged notification come with the window host.
    virtual void Selected(bool selected, bool notify = true);
    const std::wstring& GetGroup() const { return group_; }
    void SetGroup(const std::wstring& group) { group_ = group; }
    const std::wstring& GetSelectedToolTip() const { return selectedTooltip_; }

private:
    std::wstring group_, selectedTooltip_;
};

}  // namespace SkinUI
