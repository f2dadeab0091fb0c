#pragma once
// Page switcher: only the selected child is visible. The first visible child added is
// selected, every later one is hidden as it is added; selectedid picks another page.
#include "ui/control/CContainerUI.h"

namespace SkinUI {

class CTabLayoutUI : public CContainerUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control) override;
    bool RemoveAt(int index) override;
    void RemoveAll() override;

    int GetCurSel() const { return curSel_; }
    // Shows page index and hides the others, lays it out and, in a live tree, sends
    // "tabselect" (wParam new, lParam old index); with notify the page takes the focus and
    // Tab focus moves on. Out-of-range or current index: nothing happens, false.
    bool SelectItem(int index, bool notify = true);
    bool SelectItem(CControlUI* control, bool notify = true) { return SelectItem(GetItemIndex(control), notify); }

private:
    int curSel_ = -1;
};

}  // namespace SkinUI
