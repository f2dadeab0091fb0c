#pragma once
// Children stacked from top to bottom.
#include "ui/control/CContainerUI.h"

namespace SkinUI {

class CVerticalLayoutUI : public CContainerUI {
public:
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void SetAttribute(const wchar_t* name, const wchar_t* value) override;

    int GetSepHeight() const { return sepHeight_; }
    bool IsSepImmMode() const { return sepImm_; }
    bool IsAutoCalcHeight() const { return autoCalcHeight_; }

private:
    int sepHeight_ = 0;
    bool sepImm_ = false, autoCalcHeight_ = false;
};

}  // namespace SkinUI
