// libFuzzer entry point for the layout arithmetic: the bytes become a container and its
// children (sizes, limits, paddings, alignments, estimates), which are laid out both
// ways, floated, centred and used as a progress range. UBSan catches any overflow;
// the checks below catch placements that break the layouts' promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/ui/native/FuzzReader.h"
#include "ui/core/LayoutMath.h"

using namespace SkinUI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uifuzz::Reader in{data, size, 2000};
    LinearLayout layout;
    layout.inner = in.rect();
    layout.childPadding = in.value();
    layout.align = static_cast<unsigned>(in.next()) & 15u;
    std::vector<LayoutChild> children;
    std::vector<UiSize> estimates;
    while (in.size >= 16 && children.size() < 64) {
        LayoutChild c;
        c.fixed = UiSize{in.value(), in.value()};
        c.minSize = UiSize{std::abs(in.value() % 10000), std::abs(in.value() % 10000)};
        c.maxSize = UiSize{std::abs(in.value() % 10000), std::abs(in.value() % 10000)};
        c.padding = in.rect();
        c.floatAlign = static_cast<unsigned>(in.next()) & 15u;
        children.push_back(c);
        estimates.push_back(UiSize{in.value(), in.value()});
    }
    auto estimate = [&](size_t i, UiSize) { return estimates[i]; };
    const std::vector<UiRect> v = LayoutVertical(layout, children, estimate);
    const std::vector<UiRect> h = LayoutHorizontal(layout, children, estimate);
    if (v.size() != children.size() || h.size() != children.size()) std::abort();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].minSize.cy <= children[i].maxSize.cy &&
            static_cast<long long>(v[i].bottom) - v[i].top < children[i].minSize.cy && v[i].bottom != INT32_MAX && v[i].top != INT32_MIN) {
            std::abort();  // a child shorter than its minimum
        }
        const UiRect f = FloatPlacement(layout.inner, estimates[i], children[i].fixed,
                                        FloatPercent{in.value() / 100.0, 0.5, 1.0, -0.5}, children[i].floatAlign);
        (void)CentreInParent(f, layout.inner, true, true);
    }
    const UiRect fill = ProgressFill(layout.inner.right, layout.inner.bottom, layout.inner.left, layout.inner.top,
                                     layout.childPadding, (layout.align & 1) != 0);
    if (layout.inner.right >= 0 && (fill.right < 0 || fill.right > layout.inner.right)) std::abort();
    (void)ProgressForeModifier(fill, 100 + (layout.align * 25), (layout.align & 2) != 0);
    return 0;
}
