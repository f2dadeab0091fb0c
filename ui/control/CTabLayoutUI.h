#pragma once
// Page switcher: only the selected child is visible. The first visible child added is
// selected, every later one is hidden as it is added.
#include "ui/control/CContainerUI.h"

namespace SkinUI {

class CTabLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    void RemoveAll() override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    int GetCurSel() const { return curSel_; }
    // Out-of-range or current index: nothing happens. Notifications come with the host.
    bool SelectItem(int index, bool notify = true);
    bool SelectItem(CControlUI* control, bool notify = true) { return SelectItem(GetItemIndex(control), notify); }

private:
    int curSel_ = -1;
};

}  // namespace SkinUI
