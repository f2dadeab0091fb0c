#pragma once
// Placement arithmetic of the layouts over plain rectangles: the vertical and horizontal
// linear layouts, floating children, centring on the parent (horzpaddingcenter /
// vertpaddingcenter) and the progress bar's filled part. All values are already
// DPI-scaled pixels; nothing here knows a window, so it is tested natively and fuzzed.
// Sums are taken in 64 bits and clamped, so markup values near the int limits cannot
// overflow.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/core/DpiScaler.h"

namespace SkinUI {

// Alignment bits shared by childalign/childvalign and floatalign (the DT_* values).
enum : unsigned {
    ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2,
    ALIGN_TOP = 0, ALIGN_VCENTER = 4, ALIGN_BOTTOM = 8,
};

// What a linear layout reads of one visible, non-floating child.
struct LayoutChild {
    UiSize fixed;                   // 0 in a dimension = not fixed
    UiSize minSize{0, 0};
    UiSize maxSize{9999, 9999};
    UiRect padding;                 // outer margin
    unsigned floatAlign = 0;        // replaces the container's alignment when not 0
};

struct LinearLayout {
    UiRect inner;                   // container rectangle minus inset (and scroll bar)
    int childPadding = 0;           // gap between consecutive children along the axis
    unsigned align = 0;             // childalign (vertical) or childvalign (horizontal)
};

// The child's preferred size for the space offered (EstimateSize); 0 = no preference.
using EstimateFn = std::function<UiSize(size_t index, UiSize available)>;

// Rectangles for the children, in order: stacked from the top (vertical) or from the
// left (horizontal); children without a size along the axis share what the others leave.
std::vector<UiRect> LayoutVertical(const LinearLayout& layout, const std::vector<LayoutChild>& children,
                                   const EstimateFn& estimate);
std::vector<UiRect> LayoutHorizontal(const LinearLayout& layout, const std::vector<LayoutChild>& children,
                                     const EstimateFn& estimate);

// A floating child inside its container's rectangle. Without alignment: fixed position
// and size relative to the container's corner, offset by fractions of its size; with
// alignment: the fixed size centred or pushed to the right/bottom edge.
struct FloatPercent {
    double left = 0, top = 0, right = 0, bottom = 0;
};
UiRect FloatPlacement(const UiRect& parent, UiSize fixedXY, UiSize fixedSize, const FloatPercent& percent,
                      unsigned align);

// rc moved (size kept) to the middle of parent horizontally and/or vertically.
UiRect CentreInParent(const UiRect& rc, const UiRect& parent, bool horizontal, bool vertical);

// The filled part of a progress bar of size (width, height), relative to its corner.
// max <= min counts as min + 1; value is clamped to [min, max].
UiRect ProgressFill(int width, int height, int min, int max, int value, bool horizontal);

// The modifier that draws the fore image into the filled part: the rectangle converted
// back to unscaled units (scale in percent), stretched ("dest") or revealed ("dest" and
// the same "source").
std::wstring ProgressForeModifier(const UiRect& fill, int scale, bool stretch);

}  // namespace SkinUI
