/*
 * Converts layout values between 100% units and the current scale chosen by the DPI awareness
 * mode, using integer arithmetic rounded half away from zero. Rectangles are scaled as an origin
 * plus an extent, so widths stay consistent.
 */
#include "ui/core/DpiScaler.h"

namespace SkinUI {
namespace {

// Rectangle edges come from markup: sums and differences must not overflow.
int clampInt(long long v) {
    if (v > 0x7FFFFFFFLL) return 0x7FFFFFFF;
    if (v < -0x7FFFFFFFLL - 1) return -0x7FFFFFFF - 1;
    return static_cast<int>(v);
}

int extent(int from, int to) { return clampInt(static_cast<long long>(to) - from); }

}  // namespace

// Computes a * b / c with the product in 64 bits. Returns -1 when c is 0 or the result does not
// fit in an int. Rounding is on magnitudes: -750 / 100 gives -8.
int MulDivRound(int a, int b, int c) {
    if (c == 0) return -1;
    long long p = static_cast<long long>(a) * b;
    const bool negative = (p < 0) != (c < 0);
    unsigned long long up = p < 0 ? static_cast<unsigned long long>(-p) : static_cast<unsigned long long>(p);
    unsigned long long uc = c < 0 ? static_cast<unsigned long long>(-static_cast<long long>(c)) : static_cast<unsigned long long>(c);
    unsigned long long q = (up + uc / 2) / uc;
    if (q > 0x7FFFFFFFull) return -1;
    return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

// Unaware windows stay at 100 and system-aware windows use the first scale set; any other mode
// follows the monitor's scale.
int DpiScaler::GetScale() const {
    switch (awareness_) {
    case kUnaware: return 100;
    case kSystemAware: return systemScale_;
    default: return monitorScale_;
    }
}

int DpiScaler::Scale(int value) const {
    if (awareness_ == kUnaware) return value;
    return MulDivRound(value, GetScale(), 100);
}

UiRect DpiScaler::Scale(const UiRect& r) const {
    UiRect s;
    s.left = Scale(r.left);
    s.top = Scale(r.top);
    // Scaling the width instead of right keeps the rectangle's size. At 150, left 1 and right 2
    // give left 2 and right 2 + 2 = 4, while scaling right alone would give 3.
    s.right = clampInt(static_cast<long long>(s.left) + Scale(extent(r.left, r.right)));
    s.bottom = clampInt(static_cast<long long>(s.top) + Scale(extent(r.top, r.bottom)));
    return s;
}

UiSize DpiScaler::Scale(const UiSize& size) const { return UiSize{Scale(size.cx), Scale(size.cy)}; }

int DpiScaler::ScaleBack(int value) const {
    if (awareness_ == kUnaware) return value;
    return MulDivRound(value, 100, GetScale());
}

UiRect DpiScaler::ScaleBack(const UiRect& r) const {
    UiRect s;
    s.left = ScaleBack(r.left);
    s.top = ScaleBack(r.top);
    s.right = clampInt(static_cast<long long>(s.left) + ScaleBack(extent(r.left, r.right)));
    s.bottom = clampInt(static_cast<long long>(s.top) + ScaleBack(extent(r.top, r.bottom)));
    return s;
}

// 144 dpi gives (14400 + 48) / 96 = 150. The system scale takes only the first value set, and
// later calls change just the monitor scale.
void DpiScaler::SetScale(int dpi) {
    monitorScale_ = MulDivRound(dpi, 100, 96);
    if (systemScale_ == 0) systemScale_ = monitorScale_;
}

}  // namespace SkinUI
