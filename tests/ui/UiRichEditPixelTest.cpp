// Pixels of the edit box as the screen shows them: the caret painted in the text colour
// and blinking (layered and plain windows), the text padding at 100 % and 150 %, long
// text scrolled inside the padding, state images, the tip text and the font after a DPI
// change.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/ui/RichEditFixture.h"

using namespace richedit_test;

namespace {

TEST_F(RichEdit, CaretIsPaintedInTheTextColourAtThePaddingAndBlinks) {
    ASSERT_NE(::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    focus(L"edit");
    expectCaret();
}

TEST_F(RichEditPlainWindow, CaretIsPaintedInTheTextColourAtThePaddingAndBlinks) {
    ASSERT_EQ(::GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    focus(L"edit");
    expectCaret();
}

TEST_F(RichEdit, TextStaysInsideThePaddingScaledWithTheDpi) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        window_->GetPaintManager().SetDPI(dpi);
        const DpiScaler* scaler = window_->GetPaintManager().GetDPIObj();
        const struct {
            int left, top;
        } c{scaler->Scale(15), scaler->Scale(8)};
        ASSERT_EQ(c.left, dpi == 96 ? 15 : 23);
        pumpFor(300);
        focus(L"second");  // no caret in the box under test
        edit(L"edit")->SetText(L"WWWW \u4E2D\u6587\u8DEF\u5F84");  // WWWW 中文路径
        pumpFor(300);
        const RECT box = edit(L"edit")->GetPos();
        const Shot shot = capture(hwnd_);
        saveShot(shot, L"richedit-" + std::to_wstring(dpi) + L"dpi.bmp");
        const Ink ink = painted(shot, box);
        ASSERT_GT(ink.count, 20);
        EXPECT_GE(ink.left, box.left + c.left);
        EXPECT_LE(ink.left, box.left + c.left + 3);  // 'W' starts at its cell's edge
        EXPECT_GE(ink.top, box.top + c.top);
        EXPECT_LT(ink.bottom, box.bottom - c.top + 1);
    }
}

TEST_F(RichEdit, LongTextScrollsToTheCaretAndStaysInsideThePadding) {
    focus(L"edit");
    const std::wstring text(60, L'W');
    type(text);
    ASSERT_TRUE(waitText(L"edit", text));
    pumpFor(200);
    const RECT box = edit(L"edit")->GetPos();
    const Shot shot = capture(hwnd_);
    const Ink ink = painted(shot, box);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.left, box.left + 15);      // scrolled text is cut at the padding
    EXPECT_GE(ink.right, box.right - 12);    // the end of the text and the caret show
    EXPECT_LT(ink.right, box.right);
    press(VK_HOME);
    pumpFor(200);
    const Ink start = inkIn(capture(hwnd_), box, kTextRgb);
    EXPECT_LE(start.left, box.left + 18);  // back at the first character
}

TEST_F(RichEdit, StateImageFollowsHoverFocusAndDisabling) {
    const auto shown = [&] {
        const RECT& r = edit(L"states")->GetPos();
        return capture(hwnd_).at(r.left + 1, r.top + 1);
    };
    EXPECT_EQ(shown(), kStateImages[0].color);  // normal
    click(L"states", 70, 20, false);
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[1].color; })) << std::hex << shown();  // hot
    click(L"states", 70, 20);
    // Focused wins over hot, and a press shows no pushed image (not an edit box state).
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[2].color; })) << std::hex << shown();
    click(L"edit", 20, 20);
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[0].color; })) << std::hex << shown();
    edit(L"states")->SetEnabled(false);
    EXPECT_TRUE(pumpUntil([&] { return shown() == kStateImages[3].color; })) << std::hex << shown();
    click(L"states", 70, 20);
    type(L"abc");
    pumpFor(100);
    EXPECT_NE(window_->GetPaintManager().GetFocus(), edit(L"states"));
    EXPECT_EQ(edit(L"states")->GetText(), L"");
}

TEST_F(RichEdit, TipTextShowsOnlyWhileTheBoxIsEmptyAndUnfocused) {
    const COLORREF tip = RGB(0x00, 0xAA, 0x00);
    const auto tipInk = [&] { return inkIn(capture(hwnd_), edit(L"tip")->GetPos(), tip).count; };
    EXPECT_TRUE(pumpUntil([&] { return tipInk() > 20; }));
    const Ink ink = inkIn(capture(hwnd_), edit(L"tip")->GetPos(), tip);
    EXPECT_GE(ink.left, edit(L"tip")->GetPos().left + 6);  // drawn in the text rectangle
    focus(L"tip");
    EXPECT_TRUE(pumpUntil([&] { return tipInk() == 0; }));
    focus(L"edit");
    EXPECT_TRUE(pumpUntil([&] { return tipInk() > 20; }));
    edit(L"tip")->SetText(L"x");
    EXPECT_TRUE(pumpUntil([&] { return tipInk() == 0; }));
}

TEST_F(RichEdit, FontIsReappliedAtTheNewDpi) {
    edit(L"edit")->SetText(L"WWWW");
    pumpFor(300);
    const Ink at96 = inkIn(capture(hwnd_), edit(L"edit")->GetPos(), kTextRgb);
    window_->GetPaintManager().SetDPI(144);
    pumpFor(400);
    const Ink at144 = inkIn(capture(hwnd_), edit(L"edit")->GetPos(), kTextRgb);
    ASSERT_GT(at96.count, 0);
    ASSERT_GT(at144.count, 0);
    const double grew = double(at144.bottom - at144.top + 1) / double(at96.bottom - at96.top + 1);
    EXPECT_GT(grew, 1.3);
    EXPECT_LT(grew, 1.7);
}

}  // namespace
