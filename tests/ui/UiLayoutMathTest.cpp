// Placement arithmetic of the layouts, as tables. Window-free: built under Wine with the
// other UI tests and natively by tests/ui/native/run-tests.sh.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ui/core/LayoutMath.h"

using namespace SkinUI;

namespace {

// Formats as "left,top,right,bottom" without spaces, the same form the expected strings in the
// tables use.
std::string str(const UiRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Joins the rectangles with " | ". The first one gets no separator because s is still empty, and
// an empty vector gives an empty string.
std::string str(const std::vector<UiRect>& rs) {
    std::string s;
    for (const UiRect& r : rs) s += (s.empty() ? "" : " | ") + str(r);
    return s;
}

// A child that estimates (w, h) whatever it is offered, like a control with a fixed size
// or an auto-sized label; 0 means no preference.
LayoutChild child(int w, int h) {
    // Only fixed is set, so padding, limits and float alignment keep their defaults unless one of
    // the with* helpers below changes them.
    LayoutChild c;
    c.fixed = UiSize{w, h};
    return c;
}
// Each of these helpers takes the child by value and returns the changed copy, so they nest, as in
// withAlign(withPadding(child(40, 10), ...), ...).
LayoutChild withPadding(LayoutChild c, UiRect p) { c.padding = p; return c; }
LayoutChild withLimits(LayoutChild c, UiSize mn, UiSize mx) { c.minSize = mn; c.maxSize = mx; return c; }
LayoutChild withAlign(LayoutChild c, unsigned a) { c.floatAlign = a; return c; }

// One table row. As the cases use it, the layout is {inner rectangle, gap between children, child
// alignment}.
struct LinearCase {
    const char* what;
    LinearLayout layout;
    std::vector<LayoutChild> children;
    std::vector<UiSize> estimates;  // empty: the child's fixed size
    const char* expected;
};

// Captures the case by reference, so the function is only valid while that case lives; each loop
// uses it at once. The offer is ignored. A non-empty estimates list needs one entry per child.
EstimateFn estimator(const LinearCase& c) {
    return [&c](size_t i, UiSize) { return c.estimates.empty() ? c.children[i].fixed : c.estimates[i]; };
}

}  // namespace

// First case traced: the room is 200, the fixed heights are 20 + 30 and the two gaps are 5 each,
// so the adjustable child gets 200 - 50 - 10 = 140 and spans 25..165.
TEST(LayoutMath, VerticalPasses) {
    const LinearCase cases[] = {
        {"fixed, adjustable and fixed with a gap: the adjustable takes the rest",
         {{0, 0, 100, 200}, 5, 0}, {child(0, 20), child(0, 0), child(0, 30)}, {},
         "0,0,100,20 | 0,25,100,165 | 0,170,100,200"},
        {"two adjustables share 101: the last takes the remainder",
         {{10, 10, 50, 111}, 0, 0}, {child(0, 0), child(0, 0)}, {}, "10,10,50,60 | 10,60,50,111"},
        {"adjustable heights are clamped to min/max; nothing moves the rest up",
         {{0, 0, 40, 100}, 0, 0}, {withLimits(child(0, 0), {0, 0}, {9999, 30}), withLimits(child(0, 0), {0, 70}, {9999, 9999})},
         {}, "0,0,40,30 | 0,30,40,100"},
        {"estimated heights below the minimum grow to it",
         {{0, 0, 40, 100}, 0, 0}, {withLimits(child(0, 10), {0, 25}, {9999, 9999}), child(0, 0)}, {},
         "0,0,40,25 | 0,25,40,100"},
        {"paddings count in the fixed total and offset the child",
         {{0, 0, 100, 100}, 0, 0}, {withPadding(child(0, 20), {3, 4, 5, 6}), child(0, 0)}, {},
         "3,4,95,24 | 0,30,100,100"},
        {"childalign center and right; width clamped to the available width",
         {{0, 0, 100, 100}, 0, ALIGN_CENTER}, {child(40, 10), child(400, 10)}, {}, "30,0,70,10 | 0,10,100,20"},
        {"right alignment keeps the right padding",
         {{0, 0, 100, 100}, 0, ALIGN_RIGHT}, {withPadding(child(40, 10), {0, 0, 7, 0})}, {}, "53,0,93,10"},
        {"the child's float alignment replaces childalign; a combined value left-aligns",
         {{0, 0, 100, 100}, 0, ALIGN_RIGHT},
         {withAlign(child(40, 10), ALIGN_CENTER), withAlign(withPadding(child(40, 10), {2, 0, 0, 0}), ALIGN_CENTER | ALIGN_VCENTER)},
         {}, "30,0,70,10 | 2,10,42,20"},
        {"max width limits a child without width; min width beats the available width",
         {{0, 0, 100, 100}, 0, 0},
         {withLimits(child(0, 10), {0, 0}, {60, 9999}), withLimits(child(0, 10), {150, 0}, {9999, 9999})}, {},
         "0,0,60,10 | 0,10,150,20"},
        {"more fixed height than room: adjustables get 0, children run past the bottom",
         {{0, 0, 10, 50}, 0, 0}, {child(0, 40), child(0, 0), child(0, 40)}, {}, "0,0,10,40 | 0,40,10,40 | 0,40,10,80"},
    };
    // c.what is streamed after the check, so a failing row names itself.
    for (const LinearCase& c : cases) {
        EXPECT_EQ(c.expected, str(LayoutVertical(c.layout, c.children, estimator(c)))) << c.what;
    }
}

// First case traced: the estimates 100 and 60 make 160 fixed, not the zero fixed width of the
// button. The remaining 340 splits into 170 per spacer. With gaps of 10, three gaps take 30 and
// each spacer gets (500 - 160 - 30) / 2 = 155.
TEST(LayoutMath, HorizontalPasses) {
    const LinearCase cases[] = {
        {"spacer, 100-pixel option, auto-width button, spacer: the pair is centred",
         {{0, 0, 500, 34}, 0, 0}, {child(0, 0), child(100, 0), child(0, 0), child(0, 0)},
         {{0, 0}, {100, 0}, {60, 0}, {0, 0}}, "0,0,170,34 | 170,0,270,34 | 270,0,330,34 | 330,0,500,34"},
        {"same row with a 10-pixel gap: the gaps count in the fixed part",
         {{0, 0, 500, 34}, 10, 0}, {child(0, 0), child(100, 0), child(60, 0), child(0, 0)}, {},
         "0,0,155,34 | 165,0,265,34 | 275,0,335,34 | 345,0,500,34"},
        {"childvalign vcenter and bottom; heights default to the inner height minus padding",
         {{0, 0, 300, 34}, 0, ALIGN_VCENTER},
         {child(50, 20), withAlign(child(50, 20), ALIGN_BOTTOM), withPadding(child(50, 0), {0, 3, 0, 4})}, {},
         "0,7,50,27 | 50,14,100,34 | 100,3,150,30"},
        {"an inset rectangle that does not start at 0",
         {{20, 30, 120, 60}, 0, 0}, {child(30, 0), child(0, 0)}, {}, "20,30,50,60 | 50,30,120,60"},
    };
    for (const LinearCase& c : cases) {
        EXPECT_EQ(c.expected, str(LayoutHorizontal(c.layout, c.children, estimator(c)))) << c.what;
    }
}

// Worked case: the first child's width offer is 200 minus its left padding 10 and right padding
// 20, so 170. Its height offer is the full 100, since it has no fixed height.
TEST(LayoutMath, ChildrenAreOfferedTheirLimitedSpace) {
    // The offer is min(fixed or max, available) in each dimension.
    std::vector<UiSize> offers;
    const LinearLayout layout{{0, 0, 200, 100}, 0, 0};
    const std::vector<LayoutChild> children{withPadding(child(0, 0), {10, 0, 20, 0}), child(50, 0),
                                            withLimits(child(0, 0), {0, 0}, {80, 40})};
    // The estimator returns {0, 0}, so every child is adjustable. Only the recorded offers matter
    // here; the placed rectangles are discarded.
    LayoutVertical(layout, children, [&](size_t, UiSize offer) {
        offers.push_back(offer);
        return UiSize{0, 0};
    });
    // Asserting the count first keeps the indexing below inside the vector.
    ASSERT_EQ(3u, offers.size());
    EXPECT_EQ(170, offers[0].cx);
    EXPECT_EQ(100, offers[0].cy);
    EXPECT_EQ(50, offers[1].cx);
    EXPECT_EQ(80, offers[2].cx);
    EXPECT_EQ(40, offers[2].cy);
}

// Second case traced: the parent is 200 wide and 100 high. left = 100 + 0.5*200 + 5 = 205, right =
// 100 + 0.5*200 + 5 + 10 = 215, top = 100 + 0.5*100 = 150, bottom = 100 + 1.0*100 + 10 = 210.
// Third case: right = 550, left = 550 - 30 = 520, top = 120 + (34 - 20) / 2 = 127.
TEST(LayoutMath, FloatingPlacement) {
    struct Case {
        const char* what;
        UiRect parent;
        UiSize xy, size;
        FloatPercent percent;
        unsigned align;
        const char* expected;
    } cases[] = {
        {"no alignment, no fractions: fixed position from the container's corner",
         {0, 0, 600, 460}, {0, 10}, {600, 24}, {}, 0, "0,10,600,34"},
        {"fractions of the container's size shift the edges", {100, 100, 300, 200}, {5, 0}, {10, 10},
         {0.5, 0.5, 0.5, 1.0}, 0, "205,150,215,210"},
        {"select-path button: right edge, vertically centred in its 500x34 row",
         {50, 120, 550, 154}, {0, 0}, {30, 20}, {}, ALIGN_RIGHT | ALIGN_VCENTER, "520,127,550,147"},
        {"centre/bottom ignore the fixed position", {0, 0, 100, 100}, {7, 7}, {20, 10}, {}, ALIGN_CENTER | ALIGN_BOTTOM,
         "40,90,60,100"},
        {"vertical alignment alone keeps the fixed x", {0, 0, 100, 100}, {7, 7}, {20, 10}, {}, ALIGN_VCENTER,
         "7,45,27,55"},
        {"huge fractions clamp instead of overflowing", {0, 0, 1000, 1000}, {INT_MAX, 0}, {INT_MAX, 0},
         {1e30, 0, 1e30, 0}, 0, "2147483647,0,2147483647,0"},
    };
    // Each row passes the parent, position, size, fractions and alignment straight through, in
    // that order.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, str(FloatPlacement(c.parent, c.xy, c.size, c.percent, c.align))) << c.what;
    }
}

// Centring horizontally moves the button to (500 - 100) / 2 = 200 and vertically to (60 - 30) / 2
// = 15. An axis that is not requested keeps its placed coordinate.
TEST(LayoutMath, CentreInParent) {
    // A 100x30 button placed second in a row of 500x60 at (0,0).
    const UiRect placed{170, 0, 270, 30}, row{0, 0, 500, 60};
    EXPECT_EQ("200,0,300,30", str(CentreInParent(placed, row, true, false)));
    EXPECT_EQ("170,15,270,45", str(CentreInParent(placed, row, false, true)));
    EXPECT_EQ("200,15,300,45", str(CentreInParent(placed, row, true, true)));
    EXPECT_EQ("170,0,270,30", str(CentreInParent(placed, row, false, false)));
    // Wider than the parent: centred all the same, sticking out on both sides.
    EXPECT_EQ("-5,0,55,30", str(CentreInParent(UiRect{0, 0, 60, 30}, UiRect{0, 0, 50, 30}, true, false)));
}

// Half case: 200 * (50 - 0) / (100 - 0) = 100 pixels. Vertical case: 25 of 100 over a height of
// 200 fills 50, counted up from the bottom, so top = 150. Extreme case: the range is about 2^32
// and the value sits 2^31 above min, so the product with 1000 exceeds 32 bits and the fill comes
// to 500.
TEST(LayoutMath, ProgressFill) {
    struct Case {
        const char* what;
        int w, h, min, max, value;
        bool hor;
        const char* expected;
    } cases[] = {
        {"half", 200, 12, 0, 100, 50, true, "0,0,100,12"},
        {"above max draws full", 200, 12, 0, 100, 150, true, "0,0,200,12"},
        {"below min draws nothing", 200, 12, 10, 100, -5, true, "0,0,0,12"},
        {"max == min: range 1, no division by zero", 200, 12, 5, 5, 5, true, "0,0,0,12"},
        {"max == min, value above: full", 200, 12, 5, 5, 9, true, "0,0,200,12"},
        {"max < min counts as min + 1", 200, 12, 5, 0, 6, true, "0,0,200,12"},
        {"vertical fills from the bottom", 12, 200, 0, 100, 25, false, "0,150,12,200"},
        {"extreme range stays in 64 bits", 1000, 12, INT_MIN, INT_MAX, 0, true, "0,0,500,12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, str(ProgressFill(c.w, c.h, c.min, c.max, c.value, c.hor))) << c.what;
    }
}

// In these expectations each destination size is the rectangle's size times 100 divided by the
// second argument, rounded: 250*100/125 = 200, 15*100/125 = 12, 100*100/150 = 66.7 giving 67. With
// false, a matching source is added as well.
TEST(LayoutMath, ProgressForeModifier) {
    EXPECT_EQ(L"dest='0,0,200,12'", ProgressForeModifier(UiRect{0, 0, 250, 15}, 125, true));
    EXPECT_EQ(L"dest='0,0,67,12' source='0,0,67,12'", ProgressForeModifier(UiRect{0, 0, 100, 18}, 150, false));
    EXPECT_EQ(L"dest='0,0,100,12'", ProgressForeModifier(UiRect{0, 0, 100, 12}, 100, true));
}
