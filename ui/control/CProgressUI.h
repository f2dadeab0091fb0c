#pragma once
// Progress bar: range, value and direction (fixed height 12, centred text by default).
// The fore image shows the filled part, stretched into it or revealed in place.
#include "ui/control/CLabelUI.h"

namespace SkinUI {

class CProgressUI : public CLabelUI {
    SKINUI_DECLARE_ATTRIBUTES()

public:
    CProgressUI();
    const wchar_t* GetClass() const override;
    void* GetInterface(const wchar_t* name) override;
    void PaintForeImage(HDC dc) override;

    int GetMinValue() const { return min_; }
    void SetMinValue(int v);
    int GetMaxValue() const { return max_; }
    void SetMaxValue(int v);
    int GetValue() const { return value_; }
    void SetValue(int v);
    bool IsHorizontal() const { return horizontal_; }
    bool IsStretchForeImage() const { return stretchFore_; }

private:
    int min_ = 0, max_ = 100, value_ = 0;
    bool horizontal_ = true, stretchFore_ = true;
};

}  // namespace SkinUI
