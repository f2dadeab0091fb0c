#pragma once
// Children placed from left to right; children without a width share what the others
// leave, so two empty controls around a group centre it (LayoutHorizontal).
#include "ui/control/CContainerUI.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CContainerUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetPos(RECT rc, bool invalidate = true) override;

    int GetSepWidth() const { return sepWidth_; }
    bool IsSepImmMode() const { return sepImm_; }
    bool IsAutoCalcWidth() const { return autoCalcWidth_; }
    bool IsExpandBalance() const { return expandBalance_; }

private:
    int sepWidth_ = 0;
    bool sepImm_ = false, autoCalcWidth_ = false, expandBalance_ = false;
};

}  // namespace SkinUI
