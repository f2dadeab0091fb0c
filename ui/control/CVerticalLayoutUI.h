#pragma once
// Children stacked from top to bottom; children without a height share what the others
// leave (LayoutVertical).
#include "ui/control/CContainerUI.h"

namespace SkinUI {

class CVerticalLayoutUI : public CContainerUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc, bool invalidate = true) override;

    int GetSepHeight() const { return sepHeight_; }
    bool IsSepImmMode() const { return sepImm_; }
    bool IsAutoCalcHeight() const { return autoCalcHeight_; }

private:
    int sepHeight_ = 0;
    bool sepImm_ = false, autoCalcHeight_ = false;
};

}  // namespace SkinUI
