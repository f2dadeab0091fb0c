/*
 * Computes child rectangles for linear layouts, floating children, centring and progress-bar
 * fills, using 64-bit intermediates clamped back to int. Both linear layouts run one vertical
 * stacking routine. The horizontal one swaps x and y in the container, the children, the estimate
 * callback and the results, and passes in the alignment values for its own cross axis. The
 * progress helpers turn a value into a filled rectangle, and that rectangle into a modifier string
 * in 100-percent units.
 */
#include "ui/core/LayoutMath.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace SkinUI {
namespace {

int clampInt(long long v) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// lo is tested first, so lo wins if lo exceeds hi; callers pass max(min, max) as hi for that
// reason.
long long clamp64(long long v, long long lo, long long hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The vertical pass is written once over a "main" axis (along which children stack) and
// a "cross" axis; the horizontal layout runs it on transposed rectangles.
UiRect transpose(const UiRect& r) { return UiRect{r.top, r.left, r.bottom, r.right}; }
UiSize transpose(const UiSize& s) { return UiSize{s.cy, s.cx}; }
LayoutChild transpose(const LayoutChild& c) {
    LayoutChild t;
    t.fixed = transpose(c.fixed);
    t.minSize = transpose(c.minSize);
    t.maxSize = transpose(c.maxSize);
    t.padding = transpose(c.padding);
    // Horizontal alignment bits (1 centre, 2 right) play the vertical ones (4, 8).
    t.floatAlign = c.floatAlign;
    return t;
}

// Stacks along y (main axis = height). centreValue/endValue: the alignment values that
// centre or push to the far edge on the cross axis.
std::vector<UiRect> stack(const LinearLayout& layout, const std::vector<LayoutChild>& children,
                          const EstimateFn& estimate, unsigned centreValue, unsigned endValue) {
    const UiRect& in = layout.inner;
    // A rectangle with negative extent counts as zero size.
    const long long innerW = std::max(0LL, static_cast<long long>(in.right) - in.left);
    const long long innerH = std::max(0LL, static_cast<long long>(in.bottom) - in.top);
    const size_t n = children.size();
    std::vector<long long> heights(n, 0), widths(n, 0);
    std::vector<bool> adjustable(n, false);

    // 1. Ask every child for its size within what it may have; those without a height
    //    share the rest. The fixed total counts heights, paddings and the gaps.
    long long fixedTotal = 0;
    size_t adjustables = 0;
    for (size_t i = 0; i < n; ++i) {
        const LayoutChild& c = children[i];
        const long long available = std::max(0LL, innerW - c.padding.left - c.padding.right);
        // The offer is the fixed size if set, otherwise the maximum, capped by what is available.
        // For example, innerW 300 with padding 10+10 and maxSize 9999 offers 280.
        const long long offerW = std::min<long long>(c.fixed.cx != 0 ? c.fixed.cx : c.maxSize.cx, available);
        const long long offerH = std::min<long long>(c.fixed.cy != 0 ? c.fixed.cy : c.maxSize.cy, innerH);
        // Without an estimator the fixed size is used, so a child whose fixed.cy is 0 becomes
        // adjustable.
        const UiSize est = estimate ? estimate(i, UiSize{clampInt(offerW), clampInt(offerH)}) : c.fixed;
        widths[i] = est.cx;
        if (est.cy == 0) {
            adjustable[i] = true;
            ++adjustables;
        } else {
            // The upper bound max(min, max) means the minimum wins when min exceeds max.
            heights[i] = clamp64(est.cy, c.minSize.cy, std::max(c.minSize.cy, c.maxSize.cy));
            fixedTotal += heights[i];
        }
        fixedTotal += static_cast<long long>(c.padding.top) + c.padding.bottom;
        // The gap is added only between children, n-1 times in all.
        if (i > 0) fixedTotal += layout.childPadding;
    }

    // 2. Adjustable children share the rest evenly; the last takes what division left.
    if (adjustables > 0) {
        const long long rest = innerH - fixedTotal;
        // With innerH 100, fixedTotal 40 and 3 adjustables, rest is 60 and each gets 20. With rest
        // 61, the last gets 21. A negative rest gives 0 to each, before the minimum clamp.
        const long long share = std::max(0LL, rest / static_cast<long long>(adjustables));
        size_t seen = 0;
        for (size_t i = 0; i < n; ++i) {
            if (!adjustable[i]) continue;
            ++seen;
            long long h = share;
            if (seen == adjustables) h = std::max(0LL, rest - share * static_cast<long long>(adjustables - 1));
            const LayoutChild& c = children[i];
            heights[i] = clamp64(h, c.minSize.cy, std::max(c.minSize.cy, c.maxSize.cy));
        }
    }

    // 3. Widths: the estimate or all that is available, within the child's limits; then
    //    the cross-axis alignment and the stacking along the main axis.
    std::vector<UiRect> out(n);
    long long y = in.top;
    for (size_t i = 0; i < n; ++i) {
        const LayoutChild& c = children[i];
        const long long available = std::max(0LL, innerW - c.padding.left - c.padding.right);
        // A zero width estimate means the child fills the width available after its padding.
        long long w = widths[i] == 0 ? available : std::min<long long>(widths[i], available);
        w = clamp64(w, c.minSize.cx, std::max(c.minSize.cx, c.maxSize.cx));
        // Alignment is matched by equality, so only the exact centre or end value moves the child;
        // anything else keeps the start edge plus padding.
        const unsigned align = c.floatAlign != 0 ? c.floatAlign : layout.align;
        long long x = static_cast<long long>(in.left) + c.padding.left;
        // Centring ignores padding: innerW 300 and w 100 put x at in.left + 100.
        if (align == centreValue) x = in.left + (innerW - w) / 2;
        else if (align == endValue) x = static_cast<long long>(in.right) - c.padding.right - w;
        y += c.padding.top;
        out[i] = UiRect{clampInt(x), clampInt(y), clampInt(x + w), clampInt(y + heights[i])};
        // y is not limited to inner, so children whose sizes exceed it extend past inner.bottom.
        y += heights[i] + c.padding.bottom + layout.childPadding;
    }
    return out;
}

}  // namespace

std::vector<UiRect> LayoutVertical(const LinearLayout& layout, const std::vector<LayoutChild>& children,
                                   const EstimateFn& estimate) {
    return stack(layout, children, estimate, ALIGN_CENTER, ALIGN_RIGHT);
}

std::vector<UiRect> LayoutHorizontal(const LinearLayout& layout, const std::vector<LayoutChild>& children,
                                     const EstimateFn& estimate) {
    LinearLayout t = layout;
    t.inner = transpose(layout.inner);
    std::vector<LayoutChild> tc;
    tc.reserve(children.size());
    for (const LayoutChild& c : children) tc.push_back(transpose(c));
    EstimateFn te;
    // The estimator sees real width and height, and its answer is swapped into stack's axes.
    // estimate is captured by reference, which holds because te is used only during this call.
    if (estimate) te = [&estimate](size_t i, UiSize offer) { return transpose(estimate(i, transpose(offer))); };
    std::vector<UiRect> out = stack(t, tc, te, ALIGN_VCENTER, ALIGN_BOTTOM);
    for (UiRect& r : out) r = transpose(r);
    return out;
}

UiRect FloatPlacement(const UiRect& parent, UiSize fixedXY, UiSize fixedSize, const FloatPercent& percent,
                      unsigned align) {
    const long long pw = static_cast<long long>(parent.right) - parent.left;
    const long long ph = static_cast<long long>(parent.bottom) - parent.top;
    // Align 0 selects fraction mode; otherwise percent is ignored.
    if (align == 0) {
        // Fractions outside any sane range would make the products meaningless.
        auto part = [](long long size, double f) {
            const double v = static_cast<double>(size) * f;
            // v != v catches NaN, which maps to 0. The ±4e18 bound keeps the cast within long long
            // range.
            return v != v ? 0LL : static_cast<long long>(std::max(-4e18, std::min(4e18, v)));
        };
        // Parent left 0 and width 200 with percent.left 0.5 and fixedXY.cx 10 give left 110.
        // Adding percent.right 0.5 and fixedSize.cx 40 gives right 150.
        return UiRect{clampInt(parent.left + part(pw, percent.left) + fixedXY.cx),
                      clampInt(parent.top + part(ph, percent.top) + fixedXY.cy),
                      clampInt(parent.left + part(pw, percent.right) + static_cast<long long>(fixedSize.cx) + fixedXY.cx),
                      clampInt(parent.top + part(ph, percent.bottom) + static_cast<long long>(fixedSize.cy) + fixedXY.cy)};
    }
    long long x = fixedXY.cx, y = fixedXY.cy;
    // Bits 0–1 pick the horizontal edge and bits 2–3 the vertical one; a left or top value keeps
    // the fixed offset on that axis.
    if ((align & 3u) == ALIGN_CENTER) x = (pw - fixedSize.cx) / 2;
    else if ((align & 3u) == ALIGN_RIGHT) x = pw - fixedSize.cx;
    if ((align & 12u) == ALIGN_VCENTER) y = (ph - fixedSize.cy) / 2;
    else if ((align & 12u) == ALIGN_BOTTOM) y = ph - fixedSize.cy;
    return UiRect{clampInt(parent.left + x), clampInt(parent.top + y), clampInt(parent.left + x + fixedSize.cx),
                  clampInt(parent.top + y + fixedSize.cy)};
}

UiRect CentreInParent(const UiRect& rc, const UiRect& parent, bool horizontal, bool vertical) {
    UiRect out = rc;
    if (horizontal) {
        const long long w = static_cast<long long>(rc.right) - rc.left;
        // For parent 0..100 and a width of 30, left becomes 35.
        const long long left = parent.left + (static_cast<long long>(parent.right) - parent.left - w) / 2;
        out.left = clampInt(left);
        out.right = clampInt(left + w);
    }
    if (vertical) {
        const long long h = static_cast<long long>(rc.bottom) - rc.top;
        const long long top = parent.top + (static_cast<long long>(parent.bottom) - parent.top - h) / 2;
        out.top = clampInt(top);
        out.bottom = clampInt(top + h);
    }
    return out;
}

UiRect ProgressFill(int width, int height, int min, int max, int value, bool horizontal) {
    const long long lo = min;
    // max <= min makes the range 1, so the division below never divides by zero. 64-bit arithmetic
    // keeps hi - lo from overflowing at the int limits.
    const long long hi = max <= min ? lo + 1 : static_cast<long long>(max);
    const long long v = clamp64(value, lo, hi);
    const long long range = hi - lo;
    // Width 200 with value 25 in 0..100 fills up to right 50.
    if (horizontal) return UiRect{0, 0, clampInt(static_cast<long long>(width) * (v - lo) / range), height};
    // A vertical bar fills from the bottom: height 80 with value 25 of 0..100 gives top 60.
    return UiRect{0, clampInt(static_cast<long long>(height) * (hi - v) / range), width, height};
}

std::wstring ProgressForeModifier(const UiRect& fill, int scale, bool stretch) {
    // Rectangles are scaled back to 100 percent: at scale 150, a fill right of 75 becomes 50.
    const int l = MulDivRound(fill.left, 100, scale), t = MulDivRound(fill.top, 100, scale);
    const int r = MulDivRound(fill.right, 100, scale), b = MulDivRound(fill.bottom, 100, scale);
    wchar_t text[160];
    if (stretch) std::swprintf(text, 160, L"dest='%d,%d,%d,%d'", l, t, r, b);
    else std::swprintf(text, 160, L"dest='%d,%d,%d,%d' source='%d,%d,%d,%d'", l, t, r, b, l, t, r, b);
    return text;
}

}  // namespace SkinUI
