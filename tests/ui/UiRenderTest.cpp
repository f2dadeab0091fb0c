// The render module drawing into a 32-bit DIB section under Wine, checked pixel by pixel
// (premultiplied BGRA): skin images as nine-grids, tiles, hole, fade, mask, DPI variants
// and SVG at scale; colours, gradients and frames with alpha; clips; GDI and GDI+ text.
// Images are PNG files written by the test into a skin folder on disk.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/render/AlphaBlit.h"
#include "ui/render/CRenderClip.h"
#include "ui/render/CRenderEngine.h"
#include "ui/render/GdiplusScope.h"
#include "ui/render/RenderSurface.h"

using namespace SkinUI;

namespace {

// --- fixture images ----------------------------------------------------------------

void put32(std::string& s, uint32_t v) {
    // The value is written most significant byte first, as PNG requires for chunk lengths, image
    // dimensions and CRCs.
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A PNG of straight (not premultiplied) ARGB pixels, row by row.
std::string png(int width, int height, const std::vector<uint32_t>& argb) {
    // Each row is a filter byte followed by width pixels of four bytes each. The straight ARGB
    // input is reordered to R, G, B, A, the byte order of an 8-bit RGBA PNG.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<char>(p >> 16));
            raw.push_back(static_cast<char>(p >> 8));
            raw.push_back(static_cast<char>(p));
            raw.push_back(static_cast<char>(p >> 24));
        }
    }
    // compressBound gives the worst-case zlib size. compress then lowers packedSize to the bytes
    // it actually wrote, and only those go into IDAT.
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    // A chunk is the length of its data, then the four-letter type and the data, then a CRC-32
    // computed over the type and data only, not over the length.
    auto chunk = [](std::string& out, const char* kind, const std::string& data) {
        put32(out, static_cast<uint32_t>(data.size()));
        const std::string body = std::string(kind, 4) + data;
        out += body;
        put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    std::string header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    // The fixed eight-byte PNG signature is followed by the header, the single compressed data
    // chunk and the empty closing chunk.
    std::string out("\x89PNG\r\n\x1a\n", 8);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
    chunk(out, "IEND", "");
    return out;
}

// The nine cells get nine different opaque colours, so any drawn pixel shows which source cell it
// came from.
constexpr uint32_t kTL = 0xFFFF0000, kT = 0xFF00FF00, kTR = 0xFF0000FF, kL = 0xFFFFFF00, kM = 0xFFFF00FF,
                   kR = 0xFF00FFFF, kBL = 0xFF800000, kB = 0xFF008000, kBR = 0xFF000080;
// The target is filled with this value before each draw, and no fixture image contains it, so any
// pixel still holding it was not touched.
constexpr uint32_t kSentinel = 0xFF010203;

// Each nine-grid cell (cell x cell pixels) one colour: 9x9 by default.
std::vector<uint32_t> gridPixels(int cell = 3) {
    const uint32_t cells[3][3] = {{kTL, kT, kTR}, {kL, kM, kR}, {kBL, kB, kBR}};
    // The side is three cells long: the default cell of 3 gives the 9x9 grid, and a cell of 4
    // gives the 12x12 @125 variant.
    const int side = 3 * cell;
    std::vector<uint32_t> px(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) px[static_cast<size_t>(y) * side + x] = cells[y / cell][x / cell];
    return px;
}

// A 14x14 image filled entirely with red, so every pixel it covers at any scale should be red.
const char kSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"14\" height=\"14\" viewBox=\"0 0 14 14\">"
                    "<rect x=\"0\" y=\"0\" width=\"14\" height=\"14\" fill=\"#FF0000\"/></svg>";

class RenderTest : public ::testing::Test {
protected:
    // This runs once per suite. The per-process temporary folder keeps concurrent test processes
    // apart, and every fixture file is written before any test draws.
    static void SetUpTestSuite() {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        dir_ = std::wstring(temp) + L"orl-render-" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
        ::CreateDirectoryW(dir_.c_str(), nullptr);
        write(L"grid.png", png(9, 9, gridPixels()));
        write(L"grid@125.png", png(12, 12, gridPixels(4)));  // the 125 % variant: 4-pixel cells
        write(L"plaingrid.png", png(9, 9, gridPixels()));    // no variants
        write(L"stripe.png", png(3, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}));
        write(L"solid.png", png(1, 1, {0xFFFF0000}));
        write(L"half.png", png(1, 1, {0x800000FF}));
        // Magenta then green: the mask test turns the magenta pixel transparent and leaves the
        // green one.
        write(L"masked.png", png(2, 1, {0xFFFF00FF, 0xFF00FF00}));
        write(L"dot.png", png(1, 1, {0xFF00FF00}));
        // The plain dot is green and its @125 variant is blue, so the colour drawn shows which
        // file was chosen.
        write(L"dot@125.png", png(1, 1, {0xFF0000FF}));
        write(L"check.svg", kSvg);
    }
    // RemoveDirectoryW removes only an empty folder, so this list must name every file that
    // SetUpTestSuite writes.
    static void TearDownTestSuite() {
        for (const wchar_t* f : {L"grid.png", L"grid@125.png", L"plaingrid.png", L"stripe.png", L"solid.png",
                                 L"half.png", L"masked.png", L"dot.png", L"dot@125.png", L"check.svg"}) {
            ::DeleteFileW((dir_ + f).c_str());
        }
        ::RemoveDirectoryW(dir_.c_str());
    }
    // CREATE_ALWAYS replaces any file left from an earlier run. The ASSERT_NE ends only this
    // helper on failure, not the suite.
    static void write(const wchar_t* name, const std::string& bytes) {
        HANDLE f = ::CreateFileW((dir_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(f);
    }

    // Each test starts with reset skin state, the fixture folder as resource path and a 64x48
    // surface filled with the sentinel.
    void SetUp() override {
        uitest::ResetSkin();
        CPaintManagerUI::SetResourcePath(dir_);
        ASSERT_TRUE(target_.Create(64, 48));
        Fill(kSentinel);
    }
    // Some tests switch off system alpha blending or GDI+ text. Both are global, so they are
    // switched back on here before the next test runs.
    void TearDown() override {
        EnableSystemAlphaBlend(true);
        CRenderEngine::EnableGdiplusText(true);
        uitest::ResetSkin();
    }

    void Fill(uint32_t v) {
        std::fill(target_.GetBits(), target_.GetBits() + target_.GetWidth() * target_.GetHeight(), v);
    }
    // GdiFlush pushes any batched GDI drawing into the DIB bits before they are read directly.
    uint32_t At(int x, int y) {
        ::GdiFlush();
        return target_.GetBits()[y * target_.GetWidth() + x];
    }
    // The default item is 30x21 and the paint area is the whole surface, so only the item limits
    // the drawing.
    bool Draw(const std::wstring& image, RECT item = RECT{0, 0, 30, 21}, const std::wstring& modify = {}) {
        const RECT paint{0, 0, target_.GetWidth(), target_.GetHeight()};
        return CRenderEngine::DrawImageString(target_.GetDC(), &pm_, item, paint, image, modify);
    }

    static std::wstring dir_;
    CPaintManagerUI pm_;
    RenderSurface target_;
};
std::wstring RenderTest::dir_;

// Channel-wise comparison with a tolerance for rounding differences between blenders.
::testing::AssertionResult Near(uint32_t got, uint32_t want, int tolerance = 1) {
    // The four bytes are compared one by one, so a difference in any single channel beyond the
    // tolerance fails.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = (got >> shift) & 0xFF, b = (want >> shift) & 0xFF;
        if (std::abs(a - b) > tolerance) {
            char text[64];
            snprintf(text, sizeof(text), "got %08X, want %08X", got, want);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// --- skin images ---------------------------------------------------------------------

TEST_F(RenderTest, NineGridKeepsCornersAndStretchesEdges) {
    // For a 9x9 grid with 3-pixel corners in a 30x21 item, the columns split 3 | 24 | 3 and the
    // rows 3 | 15 | 3.
    ASSERT_TRUE(Draw(L"file='grid.png' corner='3,3,3,3'"));
    const struct { int x, y; uint32_t want; } cases[] = {
        {0, 0, kTL}, {2, 2, kTL}, {3, 0, kT}, {26, 2, kT}, {27, 0, kTR}, {29, 2, kTR},   // top row: 3 | 24 | 3
        {0, 3, kL}, {2, 17, kL}, {3, 3, kM}, {26, 17, kM}, {27, 3, kR}, {29, 17, kR},    // middle: 15 high
        {0, 18, kBL}, {2, 20, kBL}, {3, 18, kB}, {26, 20, kB}, {27, 18, kBR}, {29, 20, kBR},
        {30, 0, kSentinel}, {0, 21, kSentinel},                                          // nothing outside
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(RenderTest, HoleLeavesTheMiddleUntouched) {
    // The middle region covers x 3..26 and y 3..17. Samples taken every 5 pixels across and 7 down
    // inside it must all still hold the sentinel.
    ASSERT_TRUE(Draw(L"file='grid.png' corner='3,3,3,3' hole='true'"));
    EXPECT_EQ(At(0, 0), kTL);
    EXPECT_EQ(At(3, 0), kT);
    EXPECT_EQ(At(0, 3), kL);
    EXPECT_EQ(At(29, 17), kR);
    for (int y = 3; y < 18; y += 7)
        for (int x = 3; x < 27; x += 5) EXPECT_EQ(At(x, y), kSentinel) << x << "," << y;
}

TEST_F(RenderTest, TilingRepeatsInsteadOfStretching) {
    // The 3-pixel stripe repeats across 8 columns, so the third tile stops after green. The item
    // is 2 high and row 1 is checked.
    ASSERT_TRUE(Draw(L"file='stripe.png' xtiled='true'", RECT{0, 0, 8, 2}));
    const uint32_t r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF;
    const uint32_t tiled[8] = {r, g, b, r, g, b, r, g};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(At(x, 1), tiled[x]) << x;
    EXPECT_EQ(At(8, 0), kSentinel);
    // the same string without tiling stretches each pixel over a third
    Fill(kSentinel);
    // Stretched over 9 columns, each of the 3 source pixels covers 3 columns.
    ASSERT_TRUE(Draw(L"file='stripe.png'", RECT{0, 0, 9, 1}));
    const uint32_t stretched[9] = {r, r, r, g, g, g, b, b, b};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(At(x, 0), stretched[x]) << x;
}

TEST_F(RenderTest, FadeHalvesAlphaAndTranslucentPixelsBlend) {
    // Opaque red faded to 128 over a transparent target gives alpha 0x80 with red premultiplied to
    // 0x80.
    Fill(0);  // a layered window's transparent start
    ASSERT_TRUE(Draw(L"file='solid.png' fade='128'", RECT{0, 0, 4, 4}));
    EXPECT_TRUE(Near(At(1, 1), 0x80800000));
    // a translucent image over an opaque background: premultiplied "over"
    Fill(0xFFFFFFFF);
    // half.png premultiplies to blue 0x80 with alpha 0x80. Over white, each channel is the source
    // plus 255 x 127 / 255: red and green are 0 + 0x7F, blue is 0x80 + 0x7F = 0xFF and alpha is
    // 0xFF.
    ASSERT_TRUE(Draw(L"half.png", RECT{0, 0, 4, 4}));
    EXPECT_TRUE(Near(At(2, 2), 0xFF7F7FFF));
    EXPECT_EQ(At(4, 4), 0xFFFFFFFFu);
}

TEST_F(RenderTest, MaskColourBecomesTransparent) {
    ASSERT_TRUE(Draw(L"file='masked.png' mask='#FFFF00FF'", RECT{0, 0, 2, 1}));
    EXPECT_EQ(At(0, 0), kSentinel);
    EXPECT_EQ(At(1, 0), 0xFF00FF00u);
    // without the mask (another window's image table) the magenta pixel is drawn
    CPaintManagerUI other;
    ASSERT_TRUE(CRenderEngine::DrawImageString(target_.GetDC(), &other, RECT{0, 0, 2, 1}, RECT{0, 0, 64, 48},
                                               L"masked.png"));
    EXPECT_EQ(At(0, 0), 0xFFFF00FFu);
}

TEST_F(RenderTest, DestSourceAndMissingImages) {
    // dest inside the item, and measured from the right edge when negative
    ASSERT_TRUE(Draw(L"file='dot.png' dest='2,3,4,5'", RECT{10, 10, 40, 40}));
    EXPECT_EQ(At(12, 13), 0xFF00FF00u);
    EXPECT_EQ(At(13, 14), 0xFF00FF00u);
    EXPECT_EQ(At(14, 15), kSentinel);
    EXPECT_EQ(At(11, 13), kSentinel);
    // Negative values count from the item's right edge at 40, so -3..-1 covers columns 37 and 38.
    ASSERT_TRUE(Draw(L"file='dot.png' dest='-3,0,-1,1'", RECT{10, 10, 40, 40}));
    EXPECT_EQ(At(37, 10), 0xFF00FF00u);
    EXPECT_EQ(At(38, 10), 0xFF00FF00u);
    EXPECT_EQ(At(39, 10), kSentinel);
    // a source picks part of the bitmap: the right column of the grid only
    ASSERT_TRUE(Draw(L"file='grid.png' source='6,0,9,3'", RECT{0, 30, 4, 34}));
    EXPECT_EQ(At(0, 30), kTR);
    EXPECT_EQ(At(3, 33), kTR);
    // nothing to draw: missing file, empty name, destination outside the paint area
    EXPECT_FALSE(Draw(L"file='nothere.png'"));
    EXPECT_FALSE(Draw(L""));
    const RECT paint{0, 0, 5, 5};
    // The item lies outside the 5x5 paint area, so the call returns false and draws nothing.
    EXPECT_FALSE(CRenderEngine::DrawImageString(target_.GetDC(), &pm_, RECT{10, 10, 20, 20}, paint, L"dot.png"));
    EXPECT_EQ(At(15, 15), kSentinel);
}

TEST_F(RenderTest, DpiVariantAndDestAt125) {
    // Scale 120 against 96 is 1.25.
    pm_.GetDPIObj()->SetScale(120);  // 125 %
    // the @125 file is chosen and dest is scaled: (2,2,6,6) -> (3,3,8,8)
    ASSERT_TRUE(Draw(L"file='dot.png' dest='2,2,6,6'", RECT{0, 0, 40, 40}));
    EXPECT_EQ(At(3, 3), 0xFF0000FFu);
    EXPECT_EQ(At(7, 7), 0xFF0000FFu);
    EXPECT_EQ(At(2, 2), kSentinel);
    EXPECT_EQ(At(8, 8), kSentinel);
    // dest125 is used as written at 125 %
    Fill(kSentinel);
    // When dest125 is given, it replaces the scaled dest: 20..22 covers two pixels each way.
    ASSERT_TRUE(Draw(L"file='dot.png' dest='2,2,6,6' dest125='20,20,22,22'", RECT{0, 0, 40, 40}));
    EXPECT_EQ(At(20, 20), 0xFF0000FFu);
    EXPECT_EQ(At(21, 21), 0xFF0000FFu);
    EXPECT_EQ(At(22, 22), kSentinel);
    EXPECT_EQ(At(3, 3), kSentinel);
    // at 100 % the plain file at the plain dest
    CPaintManagerUI plain;
    Fill(kSentinel);
    ASSERT_TRUE(CRenderEngine::DrawImageString(target_.GetDC(), &plain, RECT{0, 0, 40, 40}, RECT{0, 0, 64, 48},
                                               L"file='dot.png' dest='2,2,6,6'"));
    EXPECT_EQ(At(2, 2), 0xFF00FF00u);
    EXPECT_EQ(At(6, 6), kSentinel);
}

TEST_F(RenderTest, CornersScaleOnlyWithAVariantImage) {
    pm_.GetDPIObj()->SetScale(120);  // 125 %
    // grid@125.png is drawn and corner='3,3,3,3' is scaled with it to 4 pixels
    ASSERT_TRUE(Draw(L"file='grid.png' corner='3,3,3,3'"));
    const struct { int x, y; uint32_t want; } scaled[] = {
        {3, 3, kTL}, {4, 0, kT}, {0, 4, kL}, {4, 4, kM}, {25, 3, kT}, {26, 0, kTR}, {29, 16, kR}, {26, 17, kBR},
    };
    for (const auto& c : scaled) EXPECT_EQ(At(c.x, c.y), c.want) << c.x << "," << c.y;
    // an image without variants keeps its corners at their natural 3 pixels
    Fill(kSentinel);
    // plaingrid has no @125 file, so at 125 % the corners stay at 3 pixels and the middle begins
    // at (3,3).
    ASSERT_TRUE(Draw(L"file='plaingrid.png' corner='3,3,3,3'"));
    const struct { int x, y; uint32_t want; } natural[] = {
        {2, 2, kTL}, {3, 3, kM}, {3, 0, kT}, {27, 0, kTR}, {29, 20, kBR}, {26, 18, kB},
    };
    for (const auto& c : natural) EXPECT_EQ(At(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST_F(RenderTest, SvgRenderedAtTheScale) {
    pm_.GetDPIObj()->SetScale(120);
    ASSERT_TRUE(Draw(L"file='check.svg' source='0,0,14,14' source125='0,0,18,18' dest='0,1,14,15'", RECT{0, 0, 40, 40}));
    const ImageInfo* info = pm_.GetImage(L"check@125.svg");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 17);  // trunc(14 x 1.25)
    EXPECT_EQ(info->height, 17);
    EXPECT_TRUE(Near(At(0, 1), 0xFFFF0000));
    EXPECT_TRUE(Near(At(17, 18), 0xFFFF0000));
    EXPECT_EQ(At(0, 0), kSentinel);
    EXPECT_EQ(At(18, 1), kSentinel);
    EXPECT_EQ(At(0, 19), kSentinel);
}

TEST_F(RenderTest, SoftwareBlendDrawsWhatTheSystemDraws) {
    // Fade, nine-grid cells and a rounded clip through both blenders; same pixels.
    auto paint = [&](bool system) {
        EnableSystemAlphaBlend(system);
        Fill(0xFF204060);
        CRenderClip clip;
        // The round clip stays in force until clip is destroyed when the lambda returns, so it
        // cannot leak into the second run.
        CRenderClip::GenerateRoundClip(target_.GetDC(), RECT{0, 0, 64, 48}, RECT{2, 2, 40, 30}, 12, 12, clip);
        Draw(L"file='grid.png' corner='3,3,3,3' fade='200'", RECT{0, 0, 44, 33});
        CRenderEngine::DrawColor(target_.GetDC(), RECT{20, 0, 64, 10}, 0x80FFFFFF);
        ::GdiFlush();
        return std::vector<uint32_t>(target_.GetBits(), target_.GetBits() + 64 * 48);
    };
    const std::vector<uint32_t> system = paint(true), software = paint(false);
    int different = 0;
    for (size_t i = 0; i < system.size(); ++i) {
        // Pixels differing by more than 2 in any channel are counted, and only the first four are
        // reported to keep the failure output short.
        if (!Near(software[i], system[i], 2) && ++different < 5) {
            ADD_FAILURE() << i % 64 << "," << i / 64 << " " << Near(software[i], system[i], 2).message();
        }
    }
    EXPECT_EQ(different, 0);
    // Pixel 0 lies outside the rounded corner of the clip, so it keeps the fill colour.
    EXPECT_EQ(software[0], 0xFF204060u);           // outside the round corner: untouched
    EXPECT_NE(software[20 * 64 + 20], 0xFF204060u); // inside: drawn
}

// --- colours, frames, clips -----------------------------------------------------------

TEST_F(RenderTest, ColoursCarryAlpha) {
    Fill(0);
    // An opaque colour writes alpha 0xFF even onto a fully transparent surface.
    CRenderEngine::DrawColor(target_.GetDC(), RECT{0, 0, 4, 4}, 0xFF336699);
    EXPECT_EQ(At(0, 0), 0xFF336699u);  // opaque even in a transparent (layered) surface
    CRenderEngine::DrawColor(target_.GetDC(), RECT{4, 0, 8, 4}, 0x80FF0000);
    EXPECT_TRUE(Near(At(5, 1), 0x80800000));
    Fill(0xFFFFFFFF);
    // Half-alpha red over white: red is 0x80 + 0x7F = 0xFF, green and blue are 0 + 0x7F.
    CRenderEngine::DrawColor(target_.GetDC(), RECT{0, 0, 4, 4}, 0x80FF0000);
    EXPECT_TRUE(Near(At(1, 1), 0xFFFF7F7F));
    CRenderEngine::DrawColor(target_.GetDC(), RECT{4, 0, 8, 4}, 0x00FF0000);  // alpha 0: nothing
    EXPECT_EQ(At(5, 1), 0xFFFFFFFFu);
}

TEST_F(RenderTest, GradientsRunBetweenTheStops) {
    // This gradient runs over 41 rows, with row 0 at the first stop and row 40 at the last. Row 20
    // sits halfway, at 0xC8 / 2 = 0x64.
    CRenderEngine::DrawGradient(target_.GetDC(), RECT{0, 0, 4, 41}, 0xFF000000, 0xFFC8C8C8, true);
    EXPECT_EQ(At(0, 0), 0xFF000000u);
    EXPECT_EQ(At(3, 40), 0xFFC8C8C8u);
    EXPECT_TRUE(Near(At(2, 20), 0xFF646464));
    // Across the 21 columns 10..30, column 20 is halfway, where red and blue each sit near 0x80.
    CRenderEngine::DrawGradient(target_.GetDC(), RECT{10, 0, 31, 2}, 0xFFFF0000, 0xFF0000FF, false);
    EXPECT_EQ(At(10, 1), 0xFFFF0000u);
    EXPECT_EQ(At(30, 1), 0xFF0000FFu);
    EXPECT_TRUE(Near(At(20, 0), 0xFF800080));
}

TEST_F(RenderTest, FramesAndLines) {
    Fill(0);
    // A 2-pixel frame on 2,2..20,12 covers rows and columns 2..3 and 18..19 or 10..11. Pixel (4,4)
    // is inside the frame, and (20,12) is beyond the exclusive edges.
    CRenderEngine::DrawRect(target_.GetDC(), RECT{2, 2, 20, 12}, 2, 0xFF00FF00);
    EXPECT_EQ(At(2, 2), 0xFF00FF00u);
    EXPECT_EQ(At(3, 6), 0xFF00FF00u);
    EXPECT_EQ(At(19, 11), 0xFF00FF00u);
    EXPECT_EQ(At(4, 4), 0u);  // inside the 2-pixel frame
    EXPECT_EQ(At(20, 12), 0u);
    CRenderEngine::DrawLine(target_.GetDC(), RECT{0, 30, 40, 30}, 1, 0xFFFF0000);
    EXPECT_EQ(At(10, 30), 0xFFFF0000u);
    EXPECT_EQ(At(10, 32), 0u);
    // Corner pixel (30,2) lies outside the 12-pixel curve. The edges are drawn but the interior is
    // not filled.
    CRenderEngine::DrawRoundRect(target_.GetDC(), RECT{30, 2, 60, 26}, 12, 12, 1, 0xFF0000FF);
    EXPECT_EQ(At(30, 2), 0u);  // the corner is cut off
    EXPECT_EQ(At(45, 2), 0xFF0000FFu);
    EXPECT_EQ(At(30, 14), 0xFF0000FFu);
    EXPECT_EQ(At(45, 14), 0u);
}

TEST_F(RenderTest, ClipsLimitDrawingAndComeBack) {
    HDC dc = target_.GetDC();
    {
        CRenderClip clip;
        // Only the 10x10 clip area receives the full-surface fill.
        CRenderClip::GenerateClip(dc, RECT{10, 10, 20, 20}, clip);
        CRenderEngine::DrawColor(dc, RECT{0, 0, 64, 48}, 0xFF00FF00);
        EXPECT_EQ(At(10, 10), 0xFF00FF00u);
        EXPECT_EQ(At(9, 10), kSentinel);
        {
            // the old clip (none) for a moment, then this one again
            CRenderClip::UseOldClipBegin(dc, clip);
            CRenderEngine::DrawColor(dc, RECT{0, 0, 2, 2}, 0xFFFF0000);
            CRenderClip::UseOldClipEnd(dc, clip);
            CRenderEngine::DrawColor(dc, RECT{30, 30, 32, 32}, 0xFFFF0000);
        }
        EXPECT_EQ(At(0, 0), 0xFFFF0000u);
        EXPECT_EQ(At(30, 30), kSentinel);
    }
    // gone with the object
    CRenderEngine::DrawColor(dc, RECT{40, 40, 42, 42}, 0xFF0000FF);
    EXPECT_EQ(At(40, 40), 0xFF0000FFu);
}

// --- text ------------------------------------------------------------------------------

struct TextStats {
    // inked counts ink pixels inside rc, outside counts ink pixels anywhere else, and maxAlpha is
    // the highest alpha among all ink pixels.
    int inked = 0, outside = 0, maxAlpha = 0;
};
TextStats inspect(RenderSurface& s, const RECT& rc, bool byColour) {
    ::GdiFlush();
    TextStats st;
    for (int y = 0; y < s.GetHeight(); ++y) {
        for (int x = 0; x < s.GetWidth(); ++x) {
            const uint32_t p = s.GetBits()[y * s.GetWidth() + x];
            // GDI text writes no alpha, so callers checking it set byColour to detect ink by
            // non-zero RGB instead.
            const bool ink = byColour ? (p & 0xFFFFFF) != 0 : (p >> 24) != 0;
            if (!ink) continue;
            const POINT pt{x, y};
            // PtInRect treats the right and bottom edges as outside.
            if (::PtInRect(&rc, pt)) ++st.inked; else ++st.outside;
            st.maxAlpha = std::max(st.maxAlpha, static_cast<int>(p >> 24));
        }
    }
    return st;
}

// "HI" in 24-pixel bold Tahoma (font 1), centred in kTextArea of a transparent target.
const RECT kTextArea{4, 4, 60, 44};
TextStats drawHi(CPaintManagerUI& pm, RenderSurface& target, DWORD argb, bool byColour = false) {
    // The target is cleared to transparent zero first, so the statistics see only this text.
    std::fill(target.GetBits(), target.GetBits() + target.GetWidth() * target.GetHeight(), 0u);
    RECT box = kTextArea;
    // Font index 1 must already have been added with AddFont by the caller.
    CRenderEngine::DrawText(target.GetDC(), &pm, box, L"HI", argb, 1, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return inspect(target, kTextArea, byColour);
}

TEST_F(RenderTest, LayeredTextCarriesTheColoursAlphaWithAndWithoutGdiplus) {
    GdiplusScope gdiplus;
    ASSERT_TRUE(gdiplus.IsStarted());
    pm_.SetWindowAttribute(L"layered", L"true");
    pm_.SetWindowAttribute(L"textrenderinghint", L"5");
    pm_.AddFont(1, L"Tahoma", 24, true, false, false);
    // Anti-aliased GDI+ text, and the GDI text used as coverage when GDI+ is missing.
    for (const bool withGdiplus : {true, false}) {
        SCOPED_TRACE(withGdiplus ? "GDI+" : "GDI coverage");
        CRenderEngine::EnableGdiplusText(withGdiplus);
        const TextStats opaque = drawHi(pm_, target_, 0xFF00FF00);
        EXPECT_GT(opaque.inked, 40);
        EXPECT_EQ(opaque.outside, 0);
        EXPECT_EQ(opaque.maxAlpha, 255);
        const TextStats half = drawHi(pm_, target_, 0x8000FF00);
        EXPECT_GT(half.inked, 40);
        // A colour alpha of 0x80 (128) must show up as a peak alpha between 120 and 129.
        EXPECT_LE(half.maxAlpha, 129);
        EXPECT_GE(half.maxAlpha, 120);
        int wrong = 0;
        for (int i = 0; i < 64 * 48; ++i) {
            const uint32_t p = target_.GetBits()[i];
            // green only, premultiplied: never more colour than alpha
            if ((p & 0xFF00FF) != 0 || ((p >> 8) & 0xFF) > (p >> 24)) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(RenderTest, GdiplustextTakesTheGdiplusPathAndMeasures) {
    GdiplusScope gdiplus;
    pm_.SetWindowAttribute(L"gdiplustext", L"true");  // not layered: the attribute alone
    pm_.AddFont(1, L"Tahoma", 24, true, false, false);
    // Black text carries no colour, so ink is found by alpha. A peak of 255 shows that the GDI+
    // path wrote alpha.
    EXPECT_EQ(drawHi(pm_, target_, 0xFF000000).maxAlpha, 255);  // GDI would leave alpha 0
    // measuring gives a box that holds the text and is not the whole rectangle
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures. The box comes out wider than 20 pixels, narrower than 60, and at
    // least as tall as the 24-pixel font.
    CRenderEngine::DrawText(target_.GetDC(), &pm_, measured, L"HI", 0xFF000000, 1, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_GT(measured.right, 20);
    EXPECT_LT(measured.right, 60);
    EXPECT_GE(measured.bottom, 24);
    // Three copies of the text must measure wider than twice one copy.
    const SIZE wide = CRenderEngine::GetTextSize(target_.GetDC(), &pm_, L"HIHIHI", 1, DT_SINGLELINE);
    EXPECT_GT(wide.cx, 2 * measured.right);
}

TEST_F(RenderTest, GdiplusAlignmentFollowsTheStyle) {
    GdiplusScope gdiplus;
    pm_.SetWindowAttribute(L"layered", L"true");  // layered windows take the GDI+ path too
    pm_.AddFont(1, L"Tahoma", 16, true, false, false);
    // The lambda returns the leftmost column and the topmost row that hold any alpha. They are
    // found independently, so they may come from different pixels.
    auto inkSpan = [&](UINT style) {
        Fill(0);
        RECT box{0, 0, 64, 48};
        CRenderEngine::DrawText(target_.GetDC(), &pm_, box, L"I", 0xFF000000, 1, style | DT_SINGLELINE);
        ::GdiFlush();
        int left = 64, top = 48;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if ((target_.GetBits()[y * 64 + x] >> 24) > 0) left = std::min(left, x), top = std::min(top, y);
        return POINT{left, top};
    };
    const POINT nearPt = inkSpan(DT_LEFT | DT_TOP), centre = inkSpan(DT_CENTER | DT_VCENTER),
                farPt = inkSpan(DT_RIGHT | DT_BOTTOM);
    EXPECT_LT(nearPt.x, 10);
    EXPECT_LT(nearPt.y, 10);
    EXPECT_GT(centre.x, 25);
    EXPECT_LT(centre.x, 39);
    EXPECT_GT(centre.y, 12);
    EXPECT_GT(farPt.x, 50);
    EXPECT_GT(farPt.y, centre.y);
}

TEST_F(RenderTest, GdiTextNeedsFixGdiAlphaInLayeredSurfaces) {
    // An ordinary window: native text, RGB of the colour, alpha 0 where GDI drew.
    pm_.AddFont(1, L"Tahoma", 24, true, false, false);
    // GDI writes no alpha here, so ink is detected by colour.
    const TextStats drawn = drawHi(pm_, target_, 0xFF0000FF, true);
    EXPECT_GT(drawn.inked, 40);
    EXPECT_EQ(drawn.outside, 0);
    EXPECT_EQ(drawn.maxAlpha, 0);  // GDI wrote no alpha
    int blueOnly = 0, other = 0;
    for (int i = 0; i < 64 * 48; ++i) {
        const uint32_t p = target_.GetBits()[i];
        if ((p & 0xFFFFFF) == 0) continue;
        ((p & 0xFFFF00) == 0) ? ++blueOnly : ++other;
    }
    EXPECT_GT(blueOnly, 0);  // ARGB blue stays blue: red and blue are not swapped
    EXPECT_EQ(other, 0);
    // FixGdiAlpha makes opaque every pixel that GDI drew. The alpha-based ink count must then
    // equal the earlier colour-based count, while pixels left at zero stay transparent.
    CRenderEngine::FixGdiAlpha(reinterpret_cast<BYTE*>(target_.GetBits()), SIZE{64, 48}, RECT{0, 0, 64, 48});
    const TextStats fixed = inspect(target_, kTextArea, false);
    EXPECT_EQ(fixed.inked, drawn.inked);
    EXPECT_EQ(fixed.maxAlpha, 255);
    EXPECT_EQ(At(0, 0), 0u);  // untouched pixels stay transparent
}

}  // namespace
