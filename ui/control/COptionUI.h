#pragma once
// Check box / radio button: a button with a selected state. A click selects an option of
// a group (deselecting the group's others) or toggles an option without group, and
// "selectchanged" follows the "click". Selected-state images, colours and fonts replace
// the button's while selected.
#include "ui/control/CButtonUI.h"

namespace SkinUI {

class COptionUI : public CButtonUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetManager(IControlHost* manager, CControlUI* parent, bool init) override;
    using CButtonUI::Activate;
    bool Activate(bool right) override;
    const std::wstring& GetToolTip() const override;

    bool IsSelected() const { return (buttonState_ & UISTATE_SELECTED) != 0; }
    // Nothing when unchanged; otherwise sets the state, deselects the group's others when
    // selected in a live tree, sends "selectchanged" when notify, and repaints.
    virtual void Selected(bool selected, bool notify = true);
    const std::wstring& GetGroup() const { return group_; }
    // Moves the option between the manager's groups.
    void SetGroup(const std::wstring& group);
    const std::wstring& GetSelectedToolTip() const { return selectedTooltip_; }
    int GetSelectedStateCount() const { return selectedStateCount_; }

    void PaintBkColor(HDC dc) override;
    void PaintStatusImage(HDC dc) override;
    void PaintForeImage(HDC dc) override;

protected:
    DWORD stateTextColor() const override;
    int stateFont() const override;

private:
    std::wstring group_, selectedTooltip_;
    int selectedStateCount_ = 0;
};

}  // namespace SkinUI
