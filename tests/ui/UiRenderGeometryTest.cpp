// The render module's window-free arithmetic, as case tables: where an image goes inside
// a control, which part of the bitmap is used, the nine-grid cells and tiles, pixel maths,
// the shadow's alpha profile and the DPI levels.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "ui/core/DpiLevels.h"
#include "ui/core/ImageGeometry.h"
#include "ui/core/PixelMath.h"
#include "ui/core/ShadowAlpha.h"

using namespace SkinUI;

namespace {

std::string str(const UiRect& r) {
    std::ostringstream s;
    s << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return s.str();
}

TEST(ImageGeometry, DestinationInsideTheItem) {
    const UiRect item{10, 20, 110, 70};
    const struct { UiRect dest; const char* want; } cases[] = {
        {{0, 0, 0, 0}, "10,20,110,70"},           // no dest: the whole item
        {{0, 1, 14, 15}, "10,21,24,35"},          // offsets from the top-left corner
        {{90, 0, 120, 10}, "100,20,110,30"},      // right edge clamped to the item
        {{200, 0, 220, 10}, "110,20,110,30"},     // entirely beyond: empty at the edge
        {{-20, 0, -4, 16}, "90,20,106,36"},       // negative: measured from the right edge
        {{0, -10, 10, -2}, "10,60,20,68"},        // negative: measured from the bottom edge
        {{-5, 0, 10, 10}, "5,20,20,30"},          // only a negative left stays left of the item
        {{INT_MAX, INT_MAX, INT_MAX, INT_MAX}, "110,70,110,70"},
        {{INT_MIN, INT_MIN, INT_MIN, INT_MIN}, "-2147483538,-2147483578,-2147483538,-2147483578"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(PlaceImageDest(item, c.dest)), c.want) << str(c.dest);
}

TEST(ImageGeometry, SourceClampedToTheBitmap) {
    const struct { UiRect source; const char* want; } cases[] = {
        {{0, 0, 0, 0}, "0,0,30,20"},    // all zero: the whole bitmap
        {{5, 5, 50, 50}, "5,5,30,20"},  // right/bottom clamped
        {{-3, 0, 10, 10}, "0,0,10,10"},
        {{40, 0, 50, 10}, "30,0,30,10"},  // nothing left
        {{10, 10, 5, 5}, "10,10,10,10"},  // inverted: empty
    };
    for (const auto& c : cases) EXPECT_EQ(str(ClampImageSource(c.source, 30, 20)), c.want) << str(c.source);
}

std::string plan(const std::vector<ImageCell>& cells) {
    std::string out;
    for (const ImageCell& c : cells) {
        out += "[" + str(c.dest) + "<" + str(c.source) + (c.tileX ? " tx" : "") + (c.tileY ? " ty" : "") + "]";
    }
    return out;
}

TEST(ImageGeometry, NineGridCells) {
    const UiRect dest{0, 0, 100, 60}, source{0, 0, 30, 30}, corner{5, 6, 7, 8};
    const struct { UiRect dest, source, corner; bool hole, xt, yt; std::string want; } cases[] = {
        {dest, source, corner, false, false, false,
         "[0,0,5,6<0,0,5,6][5,0,93,6<5,0,23,6][93,0,100,6<23,0,30,6]"
         "[0,6,5,52<0,6,5,22][5,6,93,52<5,6,23,22][93,6,100,52<23,6,30,22]"
         "[0,52,5,60<0,22,5,30][5,52,93,60<5,22,23,30][93,52,100,60<23,22,30,30]"},
        // hole: everything but the middle
        {dest, source, corner, true, false, false,
         "[0,0,5,6<0,0,5,6][5,0,93,6<5,0,23,6][93,0,100,6<23,0,30,6]"
         "[0,6,5,52<0,6,5,22][93,6,100,52<23,6,30,22]"
         "[0,52,5,60<0,22,5,30][5,52,93,60<5,22,23,30][93,52,100,60<23,22,30,30]"},
        // xtiled tiles the top and bottom edges and the middle across, ytiled the sides and middle down
        {dest, source, corner, false, true, true,
         "[0,0,5,6<0,0,5,6][5,0,93,6<5,0,23,6 tx][93,0,100,6<23,0,30,6]"
         "[0,6,5,52<0,6,5,22 ty][5,6,93,52<5,6,23,22 tx ty][93,6,100,52<23,6,30,22 ty]"
         "[0,52,5,60<0,22,5,30][5,52,93,60<5,22,23,30 tx][93,52,100,60<23,22,30,30]"},
        // no corners: one stretched cell; with hole nothing at all
        {dest, {2, 3, 12, 13}, {}, false, false, false, "[0,0,100,60<2,3,12,13]"},
        {dest, source, {}, true, false, false, ""},
        // a destination narrower than its corners: they share it in proportion, no middle
        {{0, 0, 8, 60}, source, {5, 0, 7, 0}, false, false, false, "[0,0,3,60<0,0,5,30][3,0,8,60<23,0,30,30]"},
        // corners wider than the source are cut to it
        {dest, {0, 0, 10, 10}, {8, 0, 8, 0}, false, false, false, "[0,0,5,60<0,0,5,10][95,0,100,60<5,0,10,10]"},
        // nothing to draw into or from
        {{0, 0, 0, 60}, source, corner, false, false, false, ""},
        {dest, {4, 4, 4, 30}, corner, false, false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plan(PlanNineGrid(c.dest, c.source, c.corner, c.hole, c.xt, c.yt)), c.want)
            << str(c.dest) << " " << str(c.source) << " " << str(c.corner);
    }
}

std::string tiles(const ImageCell& cell, const UiRect& clip) {
    std::string out;
    ForEachTile(cell, clip, [&](const UiRect& d, const UiRect& s) { out += "[" + str(d) + "<" + str(s) + "]"; });
    return out;
}

TEST(ImageGeometry, TilesRepeatAtNaturalSize) {
    const UiRect everything{-1000, -1000, 1000, 1000};
    ImageCell across{{0, 0, 25, 10}, {3, 0, 13, 4}, true, false};
    ImageCell both{{0, 0, 25, 7}, {3, 1, 13, 5}, true, true};
    ImageCell stretched{{0, 0, 25, 10}, {3, 0, 13, 4}, false, false};
    const struct { ImageCell cell; UiRect clip; const char* want; } cases[] = {
        // the last tile is cut short, its source by the same amount
        {across, everything, "[0,0,10,10<3,0,13,4][10,0,20,10<3,0,13,4][20,0,25,10<3,0,8,4]"},
        // only tiles meeting the clip are visited
        {across, {12, 0, 18, 10}, "[10,0,20,10<3,0,13,4]"},
        {across, {30, 0, 40, 10}, ""},
        {both, everything,
         "[0,0,10,4<3,1,13,5][10,0,20,4<3,1,13,5][20,0,25,4<3,1,8,5]"
         "[0,4,10,7<3,1,13,4][10,4,20,7<3,1,13,4][20,4,25,7<3,1,8,4]"},
        {stretched, everything, "[0,0,25,10<3,0,13,4]"},
        {stretched, {0, 20, 25, 30}, ""},
        {stretched, {5, 5, 5, 9}, ""},  // an empty clip shows nothing (once found by fuzzing)
        {across, {12, 5, 18, 5}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tiles(c.cell, c.clip), c.want) << str(c.clip);
}

TEST(ImageGeometry, AHugeTiledCellCostsOnlyTheClip) {
    const ImageCell cell{{INT_MIN, 0, INT_MAX, 1}, {0, 0, 1, 1}, true, false};
    int count = 0;
    ForEachTile(cell, UiRect{0, 0, 3, 1}, [&](const UiRect& d, const UiRect&) {
        ++count;
        EXPECT_EQ(d.right - d.left, 1);
    });
    EXPECT_EQ(count, 3);
}

TEST(PixelMath, PremultiplyAndInterpolate) {
    const struct { uint32_t argb, want; } premul[] = {
        {0xFF123456, 0xFF123456}, {0x80FF0000, 0x80800000}, {0x00FFFFFF, 0x00000000}, {0x01FFFFFF, 0x01010101},
    };
    for (const auto& c : premul) EXPECT_EQ(Premultiply(c.argb), c.want) << std::hex << c.argb;
    EXPECT_EQ(LerpArgb(0xFF000000, 0xFFFFFFFF, 0, 10), 0xFF000000u);
    EXPECT_EQ(LerpArgb(0xFF000000, 0xFFFFFFFF, 10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(LerpArgb(0x00000000, 0xFF0000FE, 5, 10), 0x8000007Fu);
    EXPECT_EQ(LerpArgb(0x11223344, 0x55667788, 3, 0), 0x11223344u);
}

TEST(PixelMath, CoverageAndGdiAlpha) {
    // white-on-black coverage: full, half, none
    uint32_t px[3] = {0x00FFFFFF, 0x00808080, 0x00000000};
    TintCoverage(px, 3, 0xFFFF0000);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0x80800000u);
    EXPECT_EQ(px[2], 0u);
    // colour alpha scales with coverage
    uint32_t half = 0x00FFFFFF;
    TintCoverage(&half, 1, 0x800000FF);
    EXPECT_EQ(half, 0x80000080u);

    // GDI wrote colour with alpha 0 -> opaque; untouched (0) and blended pixels stay; outside rc stays
    uint32_t bits[2 * 3] = {0x00112233, 0x00000000, 0x40102030, 0x00445566, 0x00AABBCC, 0x00DDEEFF};
    FixAlpha(bits, 3, 2, UiRect{0, 0, 2, 5});
    const uint32_t want[6] = {0xFF112233, 0x00000000, 0x40102030, 0xFF445566, 0xFFAABBCC, 0x00DDEEFF};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(bits[i], want[i]) << i;
}

TEST(ShadowAlpha, KernelProfile) {
    const ShadowParams defaults;  // size 0, sharpness 5, darkness 150
    const ShadowParams reach{10, 5, 200, 0};
    const struct { ShadowParams p; double d; int want; } cases[] = {
        {defaults, 0, 150}, {defaults, 1, 125}, {defaults, 3, 75}, {defaults, 5, 25}, {defaults, 5.01, 0},
        {reach, 4.9, 200}, {reach, 5, 200}, {reach, 8, 100}, {reach, 10, 33}, {reach, 10.5, 0},
        {ShadowParams{0, 0, 255, 0}, 0, 255}, {ShadowParams{0, 0, 255, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShadowKernelAlpha(c.p, c.d), c.want) << c.p.size << "/" << c.p.sharpness << " d=" << c.d;
    }
    int radius = 0;
    const std::vector<uint8_t> k = ShadowKernel(defaults, &radius);
    ASSERT_EQ(radius, 5);
    ASSERT_EQ(k.size(), 121u);
    EXPECT_EQ(k[5 * 11 + 5], 150);  // centre
    EXPECT_EQ(k[5 * 11 + 0], 25);   // 5 to the left
    EXPECT_EQ(k[0], 0);             // corner, 7.07 away
}

std::string spans(const std::vector<RowSpan>& s) {
    std::string out;
    for (const RowSpan& r : s) out += r.Empty() ? "-|" : std::to_string(r.left) + ":" + std::to_string(r.right) + "|";
    return out;
}

TEST(ShadowAlpha, SpansAndErosion) {
    // An L: a 6-wide bar over 3 rows, then a 2-wide leg over 3 rows.
    std::vector<RowSpan> s = SpansFromRects({UiRect{0, 0, 6, 3}, UiRect{0, 3, 2, 6}, UiRect{-5, 7, 50, 8}}, 8, 8);
    EXPECT_EQ(spans(s), "0:5|0:5|0:5|0:1|0:1|0:1|-|0:7|");
    ErodeSpans(s);
    EXPECT_EQ(spans(s), "-|1:4|-|-|-|-|-|-|");  // a 2-wide leg wears away at once
    EXPECT_TRUE(s[2].Empty());
    std::vector<RowSpan> box(10, RowSpan{0, 19});
    ErodeSpans(box);
    ErodeSpans(box);
    EXPECT_EQ(spans(box), "-|-|2:17|2:17|2:17|2:17|2:17|2:17|-|-|");
}

uint32_t at(const ShadowImage& img, int x, int y) { return img.pixels[static_cast<size_t>(y) * img.width + x]; }

TEST(ShadowAlpha, DefaultShadowStaysUnderTheOwner) {
    // Defaults: the bitmap is the owner's size; 150 inside, 25 on the owner's edge.
    const ShadowImage img = RenderShadow(std::vector<RowSpan>(30, RowSpan{0, 39}), 40, 30, ShadowParams{});
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 30);
    const struct { int x, y; uint32_t alpha; } cases[] = {
        {20, 15, 150}, {5, 15, 150}, {0, 15, 25}, {39, 15, 25}, {20, 0, 25}, {20, 29, 25},
        {1, 15, 50}, {2, 15, 75}, {0, 0, 0},  // the corner is beyond the kernel's reach
    };
    for (const auto& c : cases) EXPECT_EQ(at(img, c.x, c.y) >> 24, c.alpha) << c.x << "," << c.y;
    EXPECT_EQ(at(img, 20, 15) & 0xFFFFFF, 0u);  // black
}

TEST(ShadowAlpha, SizeGrowsTheBitmapAndColourIsPremultiplied) {
    ShadowParams p;
    p.size = 3;
    p.color = 0xFFFF0000;  // ARGB red; the alpha byte plays no part
    const ShadowImage img = RenderShadow(std::vector<RowSpan>(30, RowSpan{0, 39}), 40, 30, p);
    ASSERT_EQ(img.width, 46);
    ASSERT_EQ(img.height, 36);
    // eroded twice: the outline is at owner x 2 = bitmap x 5; the kernel reaches bitmap x 0
    EXPECT_EQ(at(img, 0, 18), 0x19190000u);   // alpha 25, red 25
    EXPECT_EQ(at(img, 23, 18), 0x96960000u);  // alpha 150, red 150
    p.size = -36;
    EXPECT_TRUE(RenderShadow(std::vector<RowSpan>(30, RowSpan{0, 39}), 40, 30, p).pixels.empty());
}

TEST(DpiLevels, StandardLevels) {
    const struct { int dpi, want; } cases[] = {
        {72, 72}, {95, 95}, {96, 96}, {119, 96}, {120, 120}, {143, 120}, {144, 144},
        {167, 144}, {168, 168}, {191, 168}, {192, 192}, {480, 192},
    };
    for (const auto& c : cases) EXPECT_EQ(StandardDpiLevel(c.dpi), c.want) << c.dpi;
}

TEST(DpiLevels, MainMonitorEstimate) {
    const struct { int physical, logical, want; } cases[] = {
        {1920, 1920, 77}, {1000, 1920, 77}, {1921, 1920, 120}, {2400, 1920, 120}, {2879, 1920, 120},
        {2880, 1920, 144}, {3359, 1920, 144}, {3360, 1920, 168}, {3839, 1920, 168}, {3840, 1920, 192},
        {9999, 1920, 192}, {3840, 0, 77}, {3840, -1920, 77},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EstimateMainMonitorDpi(c.physical, c.logical, 77), c.want) << c.physical << "/" << c.logical;
    }
}

}  // namespace
