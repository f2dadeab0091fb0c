#pragma once
// Children placed from left to right.
#include "ui/control/CContainerUI.h"

namespace SkinUI {

class CHorizontalLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    int GetSepWidth() const { return sepWidth_; }
    bool IsSepImmMode() const { return sepImm_; }
    bool IsAutoCalcWidth() const { return autoCalcWidth_; }
    bool IsExpandBalance() const { return expandBalance_; }

private:
    int sepWidth_ = 0;
    bool sepImm_ = false, autoCalcWidth_ = false, expandBalance_ = false;
};

}  // namespace SkinUI
