// The controls in a real skinned window (ui_test_window.exe on window/skin/controls.xml),
// driven with posted mouse and key input and judged by the window's notification journal,
// the controls' rectangles and the window's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/ui/window/WindowDriver.h"

namespace {

using uitest::Capture;
using uitest::TestWindowRun;

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;
constexpr uint32_t kFill = 0x00C000, kHalfRed = 0xC00000, kBar = 0x000000;

std::string str(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Index of the first journal line holding text, or -1.
int lineOf(const std::vector<std::string>& journal, const std::string& text) {
    for (size_t i = 0; i < journal.size(); ++i) {
        if (journal[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

class UiControlsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(run_.Start(L"controls.xml")); }

    uint32_t pixelOf(const std::wstring& name, int dx = -1, int dy = -1) {
        const RECT rc = run_.Rect(name);
        const Capture cap = run_.CaptureClient();
        const int x = dx < 0 ? (rc.left + rc.right) / 2 : rc.left + dx;
        const int y = dy < 0 ? (rc.top + rc.bottom) / 2 : rc.top + dy;
        if (cap.width == 0 || x >= cap.width || y >= cap.height) return 0xFFFFFFFF;
        return cap.At(x, y);
    }

    TestWindowRun run_;
};

TEST_F(UiControlsTest, LayoutsPlaceChildrenAsTheirArithmeticSays) {
    // Spacer, 100-pixel option, auto-width button, spacer: the pair sits in the middle.
    const RECT row = run_.Rect(L"centreRow"), opt = run_.Rect(L"optFixed"), autoBtn = run_.Rect(L"btnAuto");
    EXPECT_EQ(100, opt.right - opt.left);
    EXPECT_EQ(opt.right, autoBtn.left);
    EXPECT_GT(autoBtn.right - autoBtn.left, 12) << "measured text plus 12 pixels of padding";
    EXPECT_LE(std::abs((opt.left - row.left) - (row.right - autoBtn.right)), 1) << str(opt) << " " << str(autoBtn);

    // Centred on the whole row (not after its sibling, not inside the inset); the float
    // at the right edge, vertically centred.
    const RECT padRow = run_.Rect(L"padRow");
    EXPECT_EQ("150," + std::to_string(padRow.top + 10) + ",250," + std::to_string(padRow.top + 30),
              str(run_.Rect(L"btnPadCenter")));
    EXPECT_EQ("10," + std::to_string(padRow.top) + ",60," + std::to_string(padRow.bottom), str(run_.Rect(L"padFirst")));
    EXPECT_EQ("370," + std::to_string(padRow.top + 10) + ",400," + std::to_string(padRow.top + 30),
              str(run_.Rect(L"btnFloat")));

    // childvalign vcenter, child padding 10, a minimum width and a maximum width.
    const int t = run_.Rect(L"vRow").top;
    EXPECT_EQ("0," + std::to_string(t + 10) + ",40," + std::to_string(t + 30), str(run_.Rect(L"vA")));
    EXPECT_EQ("50," + std::to_string(t + 15) + ",110," + std::to_string(t + 25), str(run_.Rect(L"vB")));
    EXPECT_EQ("120," + std::to_string(t) + ",150," + std::to_string(t + 40), str(run_.Rect(L"vC")));
}

TEST_F(UiControlsTest, ButtonClicksOnlyWhenReleasedInside) {
    const POINT inside = run_.Middle(L"btnA");
    const POINT outside{inside.x, run_.Rect(L"btnA").bottom + 60};
    EXPECT_EQ(kBlue, pixelOf(L"btnA"));

    run_.Move(inside);
    EXPECT_TRUE(run_.WaitFor("notify mouseenter btnA"));
    EXPECT_EQ(kGreen, pixelOf(L"btnA")) << "hot";
    run_.Press(inside);
    EXPECT_TRUE(run_.WaitFor("notify buttondown btnA"));
    EXPECT_EQ(kRed, pixelOf(L"btnA")) << "pushed";
    run_.Release(inside);
    ASSERT_TRUE(run_.WaitFor("notify click btnA"));
    std::vector<std::string> j = run_.Journal();
    EXPECT_LT(lineOf(j, "notify buttonup btnA"), lineOf(j, "notify click btnA"));
    EXPECT_EQ(kGreen, pixelOf(L"btnA")) << "released, still hovered";

    // Pressed, dragged off (the press no longer shows), released outside: buttonup only.
    run_.ClearJournal();
    run_.Press(inside);
    run_.Move(outside);
    EXPECT_TRUE(run_.WaitFor("notify mousemove btnA"));
    EXPECT_EQ(kBlue, pixelOf(L"btnA")) << "captured, pointer outside: neither pushed nor hot";
    run_.Release(outside);
    EXPECT_TRUE(run_.WaitFor("notify buttonup btnA"));
    run_.Sync();
    EXPECT_EQ(0u, run_.Count("notify click btnA"));

    // A disabled button takes no press.
    const POINT off = run_.Middle(L"btnOff");
    run_.ClearJournal();
    run_.Click(off);
    run_.Sync();
    for (const std::string& line : run_.Journal()) {
        EXPECT_TRUE(line.find("notify") == std::string::npos || line.find(" btnOff ") == std::string::npos) << line;
    }
}

TEST_F(UiControlsTest, SpaceOnAFocusedButtonClicksThenReportsTheKey) {
    ASSERT_EQ(L"btnA", run_.Command(L"focus btnA"));
    run_.Key(VK_SPACE);
    ASSERT_TRUE(run_.WaitFor("notify keydown btnA"));
    const std::vector<std::string> j = run_.Journal();
    ASSERT_GE(lineOf(j, "notify click btnA"), 0);
    EXPECT_LT(lineOf(j, "notify click btnA"), lineOf(j, "notify keydown btnA"));
}

TEST_F(UiControlsTest, OptionsToggleAloneAndSelectWithinTheirGroup) {
    // Both options were selected by their markup with notification on: nothing of that
    // reached the window, which registers as notifier only after attaching.
    EXPECT_EQ(0u, run_.Count("selectchanged"));
    EXPECT_EQ(kGreen, pixelOf(L"optLone"));
    EXPECT_EQ(kBlue, pixelOf(L"optG1"));
    EXPECT_EQ(kGrey, pixelOf(L"optG2"));

    // Without group: click, then selectchanged, and the selection toggles both ways.
    run_.Click(run_.Middle(L"optLone"));
    ASSERT_TRUE(run_.WaitFor("notify selectchanged optLone"));
    std::vector<std::string> j = run_.Journal();
    EXPECT_LT(lineOf(j, "notify click optLone"), lineOf(j, "notify selectchanged optLone"));
    EXPECT_EQ(kGrey, pixelOf(L"optLone"));
    run_.Click(run_.Middle(L"optLone"));
    ASSERT_TRUE(run_.WaitFor("notify selectchanged optLone", 2));
    EXPECT_EQ(kGreen, pixelOf(L"optLone"));

    // A grouped option that is already selected: click only.
    run_.ClearJournal();
    run_.Click(run_.Middle(L"optG1"));
    ASSERT_TRUE(run_.WaitFor("notify click optG1"));
    run_.Sync();
    EXPECT_EQ(0u, run_.Count("selectchanged"));
    EXPECT_EQ(kBlue, pixelOf(L"optG1"));

    // Selecting the other member deselects the first; clicking it again keeps it.
    run_.Click(run_.Middle(L"optG2"));
    ASSERT_TRUE(run_.WaitFor("notify selectchanged optG2"));
    EXPECT_EQ(1u, run_.Count("notify selectchanged optG1"));
    EXPECT_EQ(kBlue, pixelOf(L"optG2"));
    EXPECT_EQ(kGrey, pixelOf(L"optG1"));
    run_.Click(run_.Middle(L"optG2"));
    ASSERT_TRUE(run_.WaitFor("notify click optG2", 2));
    run_.Sync();
    EXPECT_EQ(1u, run_.Count("notify selectchanged optG2"));
    EXPECT_EQ(kBlue, pixelOf(L"optG2"));
}

TEST_F(UiControlsTest, BoundButtonsSwitchTabPagesAndTheCurrentPageSendsNothing) {
    EXPECT_EQ(L"yes", run_.Command(L"visible page0"));
    EXPECT_EQ(L"no", run_.Command(L"visible page1"));
    EXPECT_EQ(0xFF00FFu, pixelOf(L"tabs"));

    // Selecting the current page: the click, but no tabselect.
    run_.Click(run_.Middle(L"btnTab0"));
    ASSERT_TRUE(run_.WaitFor("notify click btnTab0"));
    run_.Sync();
    EXPECT_EQ(0u, run_.Count("tabselect"));

    run_.Click(run_.Middle(L"btnTab1"));
    ASSERT_TRUE(run_.WaitFor("notify tabselect tabs 1 0"));
    EXPECT_EQ(L"no", run_.Command(L"visible page0"));
    EXPECT_EQ(L"yes", run_.Command(L"visible page1"));
    EXPECT_EQ(str(run_.Rect(L"tabs")), str(run_.Rect(L"page1"))) << "the new page is laid out at the tab's rectangle";
    EXPECT_EQ(0x00FFFFu, pixelOf(L"tabs"));

    run_.Click(run_.Middle(L"btnTab0"));
    EXPECT_TRUE(run_.WaitFor("notify tabselect tabs 0 1"));
    EXPECT_EQ(0xFF00FFu, pixelOf(L"tabs"));
}

TEST_F(UiControlsTest, LabelsDrawTheirTextWithPaddingCharacterCodesAndState) {
    const RECT plain = run_.Rect(L"lblPlain"), code = run_.Rect(L"lblCode"), padded = run_.Rect(L"lblPadded");
    const RECT off = run_.Rect(L"lblOff");
    const Capture cap = run_.CaptureClient();
    ASSERT_GT(cap.width, 0);
    auto count = [&cap](const RECT& r, uint32_t colour, int fromX = 0, int toX = -1) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left + fromX; x < (toX < 0 ? r.right : r.left + toX); ++x) {
                const uint32_t p = cap.At(x, y);
                // Anti-aliased text: the colour's own channel dominant.
                const int cr = (p >> 16) & 0xFF, cg = (p >> 8) & 0xFF, cb = p & 0xFF;
                if (colour == kRed && cr > 160 && cg < 90 && cb < 90) ++n;
                if (colour == kBlue && cb > 160 && cr < 90 && cg < 90) ++n;
            }
        }
        return n;
    };
    const int plainRed = count(plain, kRed);
    EXPECT_GT(plainRed, 20) << "the label's text in its colour";
    // "&#x41; tail" draws just the character 0x41: the same pixels as "A".
    int differing = 0;
    for (int y = plain.top; y < plain.bottom; ++y) {
        for (int x = 0; x < plain.right - plain.left; ++x) differing += cap.At(plain.left + x, y) != cap.At(code.left + x, y);
    }
    EXPECT_EQ(0, differing);
    EXPECT_EQ(0, count(padded, kRed, 0, 60)) << "nothing inside the left text padding";
    EXPECT_GT(count(padded, kRed, 60), 20);
    EXPECT_EQ(0, count(off, kRed));
    EXPECT_GT(count(off, kBlue), 20) << "disabled text colour";
    cap.SaveBmp(uitest::TestOutputDir() + L"\\controls.bmp");
}

TEST_F(UiControlsTest, ProgressFillFollowsValueAndRange) {
    const Capture cap = run_.CaptureClient();
    ASSERT_GT(cap.width, 0);
    auto at = [&](const wchar_t* name, int dx, int dy) {
        const RECT r = run_.Rect(name);
        return cap.At(r.left + dx, r.top + dy);
    };
    // Half: filled to x 100 of 200.
    EXPECT_EQ(kFill, at(L"progHalf", 5, 5));
    EXPECT_EQ(kFill, at(L"progHalf", 95, 5));
    EXPECT_EQ(kBar, at(L"progHalf", 105, 5));
    // Above max: full.
    EXPECT_EQ(kFill, at(L"progOver", 5, 5));
    EXPECT_EQ(kFill, at(L"progOver", 198, 5));
    // max == min: the range counts as 1; the value at min draws nothing, above it all.
    EXPECT_EQ(kBar, at(L"progEqual", 5, 5));
    EXPECT_EQ(kBar, at(L"progEqual", 195, 5));
    EXPECT_EQ(kFill, at(L"progEqualAbove", 5, 5));
    EXPECT_EQ(kFill, at(L"progEqualAbove", 198, 5));
    // Stretched: the whole two-coloured image squeezed into 0..100 (green at 90);
    // revealed: the image's own left half (red up to 100).
    EXPECT_EQ(kFill, at(L"progStretch", 90, 5));
    EXPECT_EQ(kHalfRed, at(L"progStretch", 10, 5));
    EXPECT_EQ(kHalfRed, at(L"progReveal", 90, 5));
    EXPECT_EQ(kBar, at(L"progReveal", 110, 5));
    // Vertical, 25 of 100: the bottom quarter of 40.
    EXPECT_EQ(kBar, at(L"progVert", 10, 25));
    EXPECT_EQ(kFill, at(L"progVert", 10, 35));
}

}  // namespace

namespace {

TEST(UiControlsDpiTest, LayoutsReadScaledSizesAt125Percent) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"controls.xml", L"--alldpi 120"));
    ASSERT_EQ(L"125", run.Command(L"scale"));
    RECT client{};
    ::GetClientRect(run.Window(), &client);
    const RECT opt = run.Rect(L"optFixed"), autoBtn = run.Rect(L"btnAuto"), row = run.Rect(L"centreRow");
    EXPECT_EQ(125, opt.right - opt.left);
    EXPECT_LE(std::abs((opt.left - row.left) - (row.right - autoBtn.right)), 1);
    // The float keeps to the right edge and the middle of its scaled row.
    const RECT pad = run.Rect(L"padRow"), flt = run.Rect(L"btnFloat");
    EXPECT_EQ(client.right, flt.right);
    EXPECT_EQ(38, flt.right - flt.left);
    EXPECT_LE(std::abs((flt.top - pad.top) - (pad.bottom - flt.bottom)), 1);
    // Child padding 10 scales to 13 (rounded); the minimum width 60 to 75.
    const RECT a = run.Rect(L"vA"), b = run.Rect(L"vB");
    EXPECT_EQ(a.right + 13, b.left);
    EXPECT_EQ(75, b.right - b.left);
    run.CaptureClient().SaveBmp(uitest::TestOutputDir() + L"\\controls-125.bmp");
}

}  // namespace

namespace {

TEST_F(UiControlsTest, BackgroundsGradientsRoundedClipAndBordersPaintInOrder) {
    const Capture cap = run_.CaptureClient();
    ASSERT_GT(cap.width, 0);
    auto at = [&](const wchar_t* name, int dx, int dy) {
        const RECT r = run_.Rect(name);
        return cap.At(dx < 0 ? r.right + dx : r.left + dx, dy < 0 ? r.bottom + dy : r.top + dy);
    };
    auto red = [](uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); };
    auto green = [](uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); };
    auto blue = [](uint32_t p) { return static_cast<int>(p & 0xFF); };
    // Two stops: red at the start, blue at the end, top to bottom or left to right.
    EXPECT_GT(red(at(L"gradV", 30, 1)), 200);
    EXPECT_GT(blue(at(L"gradV", 30, -2)), 200);
    EXPECT_GT(red(at(L"gradH", 1, 15)), 200);
    EXPECT_GT(blue(at(L"gradH", -2, 15)), 200);
    EXPECT_LT(red(at(L"gradV", 1, -2)), 60) << "vertical: the bottom row is blue across";
    // Three stops: green in the middle.
    EXPECT_GT(red(at(L"grad3", 30, 0)), 200);
    EXPECT_GT(green(at(L"grad3", 30, 15)), 200);
    EXPECT_GT(blue(at(L"grad3", 30, -1)), 200);
    // Rounded corners cut the background: the window's white shows in the corner.
    EXPECT_EQ(0xFFFFFFu, at(L"rounded", 0, 0));
    EXPECT_EQ(kGreen, at(L"rounded", 30, 15));
    EXPECT_EQ(kGreen, at(L"rounded", 0, 15));
    // Fore colour over the background, border over both; per-side border only left.
    EXPECT_EQ(0x000000u, at(L"bordered", 1, 15));
    EXPECT_EQ(0x000000u, at(L"bordered", 30, 1));
    EXPECT_EQ(kGreen, at(L"bordered", 30, 15));
    EXPECT_EQ(kRed, at(L"sides", 1, 15));
    EXPECT_EQ(kGreen, at(L"sides", 30, 15));
    EXPECT_EQ(kGreen, at(L"sides", -1, 15));
    EXPECT_EQ(kGreen, at(L"sides", 30, 0));
}

}  // namespace

namespace {

TEST_F(UiControlsTest, StatusImagesTextColoursFollowTheState) {
    const POINT away = run_.Middle(L"gap");
    EXPECT_EQ(kRed, pixelOf(L"btnImg"));
    EXPECT_EQ(kRed, pixelOf(L"btnImgOff")) << "no disabledimage: the normal image";
    EXPECT_EQ(kRed, pixelOf(L"btnState")) << "first of four states";
    EXPECT_EQ(0xFFFF00u, pixelOf(L"btnStateOff")) << "fourth state: disabled";

    run_.Move(run_.Middle(L"btnImg"));
    EXPECT_EQ(kGreen, pixelOf(L"btnImg")) << "hot";
    run_.Press(run_.Middle(L"btnImg"));
    EXPECT_EQ(kGreen, pixelOf(L"btnImg")) << "no pushedimage: the hot image";
    run_.Move(away);
    run_.Release(away);
    EXPECT_EQ(0xFFFF00u, pixelOf(L"btnImg")) << "focused by the press, no longer hot";

    run_.Move(run_.Middle(L"btnState"));
    EXPECT_EQ(kGreen, pixelOf(L"btnState"));
    run_.Press(run_.Middle(L"btnState"));
    EXPECT_EQ(kBlue, pixelOf(L"btnState"));
    run_.Release(run_.Middle(L"btnState"));

    run_.Click(run_.Middle(L"optImg"));
    ASSERT_TRUE(run_.WaitFor("notify selectchanged optImg"));
    EXPECT_EQ(0xFFFF00u, pixelOf(L"optImg")) << "selected and hot";
    run_.Move(away);
    EXPECT_EQ(kBlue, pixelOf(L"optImg")) << "selected";

    // Text colour by state: red normally, blue while hovered.
    auto bluePixels = [this]() {
        const RECT r = run_.Rect(L"btnHotText");
        const Capture cap = run_.CaptureClient();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += cap.At(x, y) == kBlue;
        }
        return n;
    };
    EXPECT_EQ(0, bluePixels());
    run_.Move(run_.Middle(L"btnHotText"));
    EXPECT_GT(bluePixels(), 10);
}

}  // namespace
