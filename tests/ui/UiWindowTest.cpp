// The window host under Wine: a real skinned window (ui_test_window.exe) driven with
// posted mouse and key input and commands, judged by its journal, its geometry and the
// pixels the screen shows.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/window/WindowDriver.h"

namespace {

using uitest::Capture;
using uitest::TestWindowRun;

// Pixel channels of a 0x00RRGGBB value.
int red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

SIZE windowSize(HWND window) {
    RECT rc{};
    ::GetWindowRect(window, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

POINT windowOrigin(HWND window) {
    RECT rc{};
    ::GetWindowRect(window, &rc);
    return POINT{rc.left, rc.top};
}

// --- notification maps

TEST(UiWindowTest, NamedEntryBeatsUnnamedAndTheBaseHandlesCaptionButtons) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    // click: the window's map has only a named entry; others fall to the base map.
    run.Click(run.Middle(L"btnNamed"));
    run.Click(run.Middle(L"btnPlain"));
    ASSERT_TRUE(run.WaitFor("notify click btnPlain"));
    EXPECT_EQ(run.Count("map named-click btnNamed"), 1u);
    EXPECT_EQ(run.Count("map base-click btnNamed"), 0u);
    EXPECT_EQ(run.Count("map base-click btnPlain"), 1u);
    // selectchanged: named and unnamed entries in one map.
    run.Click(run.Middle(L"optNamed"));
    run.Click(run.Middle(L"optOther"));
    ASSERT_TRUE(run.WaitFor("notify selectchanged optOther"));
    // optNamed changes twice (selected, then unselected by its group).
    EXPECT_GE(run.Count("map named-select optNamed"), 1u);
    EXPECT_EQ(run.Count("map named-select optNamed"), run.Count("notify selectchanged optNamed"));
    EXPECT_EQ(run.Count("map any-select optNamed"), 0u);
    EXPECT_EQ(run.Count("map any-select optOther"), 1u);
    EXPECT_EQ(run.Count("map named-select optOther"), 0u);
    // A handler of kind 1 gets (wParam, lParam): the timer's local id.
    EXPECT_EQ(run.Command(L"settimer btnA 7 1 30"), L"1");
    EXPECT_TRUE(run.WaitFor("map timer-params 7 0"));
    EXPECT_EQ(run.Command(L"killtimer btnA 7"), L"true");
    // minbtn is in no map of the window: the base's OnClick minimises.
    run.Click(run.Middle(L"minbtn"));
    EXPECT_TRUE(run.WaitFor("map base-click minbtn"));
    EXPECT_EQ(run.Command(L"iconic"), L"yes");
}

TEST(UiWindowTest, MaxAndRestoreButtonsSwapAndCloseEndsTheWindow) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    run.Click(run.Middle(L"maxbtn"));
    EXPECT_EQ(run.Command(L"zoomed"), L"yes");
    EXPECT_EQ(run.Command(L"visible maxbtn"), L"no");
    EXPECT_EQ(run.Command(L"visible restorebtn"), L"yes");
    run.Click(run.Middle(L"restorebtn"));
    EXPECT_EQ(run.Command(L"zoomed"), L"no");
    EXPECT_EQ(run.Command(L"visible maxbtn"), L"yes");
    EXPECT_EQ(run.Command(L"visible restorebtn"), L"no");
    run.Click(run.Middle(L"closebtn"));
    ASSERT_TRUE(run.Process().Wait(15000));
    EXPECT_EQ(run.Process().ExitCode(), 0u);
}

TEST(UiWindowTest, AltAndAShortcutCharacterActivateItsControl) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml", L"", {{"name=\"btnB\"", "name=\"btnB\" shortcut=\"b\""}}));
    ::PostMessageW(run.Window(), WM_SYSCHAR, 'B', 0x20000001);
    ::PostMessageW(run.Window(), WM_SYSCHAR, 'q', 0x20000001);
    run.Sync();
    EXPECT_EQ(run.Count("notify click btnB"), 1u);
    EXPECT_EQ(run.Count("notify click"), 1u);
    EXPECT_EQ(run.Command(L"getfocus"), L"btnB");
}

TEST(UiWindowTest, ReturnAndEscapeGoToTheDefaultKeyHandler) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    run.Key(VK_RETURN);
    run.Key(VK_ESCAPE);
    run.Key('A');
    EXPECT_EQ(run.Count("defaultkey 13"), 1u);
    EXPECT_EQ(run.Count("defaultkey 27"), 1u);
    EXPECT_EQ(run.Count("defaultkey"), 2u);
}

// --- timers

TEST(UiWindowTest, The241stTimerReusesTheFirstNativeId) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    // 240 slow timers take every native id of the window once.
    EXPECT_EQ(run.Command(L"settimer btnA 1 240 3600000"), L"240");
    EXPECT_EQ(run.Command(L"settimer btnA 1 1 30"), L"0");  // live: refused
    // The next one wraps around onto btnA's first timer: both fire at its pace.
    EXPECT_EQ(run.Command(L"settimer btnB 1 1 30"), L"1");
    ASSERT_TRUE(run.WaitFor("notify timer btnB 1 0", 3));
    EXPECT_TRUE(run.WaitFor("notify timer btnA 1 0", 3));
    EXPECT_EQ(run.Count("notify timer btnA 2 0"), 0u);
    // A killed record restarts under its old id.
    EXPECT_EQ(run.Command(L"killtimer btnB 1"), L"true");
    EXPECT_EQ(run.Command(L"killtimer btnB 1"), L"false");
    run.ClearJournal();
    EXPECT_EQ(run.Command(L"settimer btnB 1 1 30"), L"1");
    EXPECT_TRUE(run.WaitFor("notify timer btnB 1 0", 2));
    EXPECT_TRUE(run.WaitFor("notify timer btnA 1 0", 2));
}

// --- focus

struct KillFocusCase {
    const char* name;
    TestWindowRun::Edits edits;
    size_t upAtOrigin;  // button-up events at (0,0) when the window loses focus
    size_t clicks;      // after the press, a lost focus, and the release inside the button
};

class KillFocusSendButtonUp : public ::testing::TestWithParam<KillFocusCase> {};

TEST_P(KillFocusSendButtonUp, DecidesWhetherAReleaseAfterLosingFocusClicks) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml", L"", GetParam().edits));
    EXPECT_EQ(run.Command(L"activate"), L"active");
    ASSERT_EQ(run.Command(L"watch btnA"), L"watching");
    const POINT at = run.Middle(L"btnA");
    run.Press(at);
    EXPECT_EQ(run.Command(L"blur"), L"blurred");
    EXPECT_EQ(run.Count("event btnA buttonup 0 0"), GetParam().upAtOrigin);
    run.Release(at);
    run.Sync();
    EXPECT_EQ(run.Count("notify click btnA"), GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    UiWindowTest, KillFocusSendButtonUp,
    ::testing::Values(KillFocusCase{"defaultOn", {}, 1, 0},
                      KillFocusCase{"off", {{"<Window ", "<Window KillFocusSendButtonUp=\"false\" "}}, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TabCase {
    const char* name;
    TestWindowRun::Edits edits;
    std::vector<std::wstring> focusAfterEachTab;  // starting from btnA
};

class TabKey : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabKey, MovesFocusByTheWindowsRules) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml", L"", GetParam().edits));
    ASSERT_EQ(run.Command(L"focus btnA"), L"btnA");
    for (const std::wstring& expected : GetParam().focusAfterEachTab) {
        run.Key(VK_TAB);
        EXPECT_EQ(run.Command(L"getfocus"), expected);
    }
}

const TestWindowRun::Edits kNoTabList = {{" TabSuppot=\"true\"", ""}};

INSTANTIATE_TEST_SUITE_P(
    UiWindowTest, TabKey,
    ::testing::Values(
        // normaltab off, no list: Tab does nothing.
        TabCase{"normalTabOff", {{" TabSuppot=\"true\"", ""}, {"<Window ", "<Window normaltab=\"false\" "}},
                {L"btnA", L"btnA"}},
        // normaltab on (the default), no list: tree order, hidden controls passed,
        // wrapping from the edit box to the first focusable control.
        TabCase{"normalTabOn", kNoTabList,
                {L"btnB", L"btnC", L"btnRemove", L"optNamed", L"optOther", L"edit", L"btnNamed"}},
        // A TabSuppot list: its visible members in document order, round and round.
        TabCase{"tabList", {}, {L"btnB", L"btnC", L"btnA", L"btnB"}},
        TabCase{"tabListNormalTabOff", {{"<Window ", "<Window normaltab=\"false\" "}}, {L"btnB", L"btnC", L"btnA"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiWindowTest, TabListForgetsRemovedControlsAndContinuesFromTheLastIndex) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    ASSERT_EQ(run.Command(L"focus btnA"), L"btnA");
    run.Key(VK_TAB);
    ASSERT_EQ(run.Command(L"getfocus"), L"btnB");
    // Focus outside the list: the walk goes on after the last entry it gave focus to.
    ASSERT_EQ(run.Command(L"focus optNamed"), L"optNamed");
    run.Key(VK_TAB);
    EXPECT_EQ(run.Command(L"getfocus"), L"btnC");
    EXPECT_EQ(run.Command(L"remove btnA"), L"removed");
    run.Key(VK_TAB);
    EXPECT_EQ(run.Command(L"getfocus"), L"btnB");
}

// --- mouse

TEST(UiWindowTest, MouseEventsFollowHoverCaptureAndDrag) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml", L"", {{"name=\"swatchGreen\"", "name=\"swatchGreen\" drag=\"true\""}}));
    for (const wchar_t* name : {L"btnA", L"btnB", L"swatchGreen", L"swatchRed"}) {
        ASSERT_EQ(run.Command(std::wstring(L"watch ") + name), L"watching");
    }
    const POINT a = run.Middle(L"btnA"), b = run.Middle(L"btnB");
    run.Move(a);
    run.Move(b);
    EXPECT_EQ(run.Count("event btnA mouseenter"), 1u);
    EXPECT_EQ(run.Count("event btnA mouseleave"), 1u);
    EXPECT_EQ(run.Count("event btnB mouseenter"), 1u);
    // While the button is held the pressed control gets the moves, wherever they go.
    // (Each move arrives twice: posted, and from the real cursor put there.)
    run.ClearJournal();
    run.Press(a);
    run.Move(b);
    const std::string atB = std::to_string(b.x) + " " + std::to_string(b.y);
    EXPECT_GE(run.Count("event btnA mousemove " + atB), 1u);
    EXPECT_EQ(run.Count("event btnB mousemove"), 0u);
    run.Release(b);
    EXPECT_EQ(run.Count("event btnA buttonup " + atB), 1u);
    // A drag control: 5 pixels of pressed movement start a drag, the release ends it.
    const POINT g = run.Middle(L"swatchGreen");
    run.ClearJournal();
    run.Press(g);
    run.Move(POINT{g.x + 4, g.y});
    EXPECT_EQ(run.Count("event swatchGreen dragbegin"), 0u);
    run.Move(POINT{g.x + 5, g.y});
    EXPECT_EQ(run.Count("event swatchGreen dragbegin"), 1u);
    run.Move(POINT{g.x + 12, g.y + 3});
    EXPECT_GE(run.Count("event swatchGreen dragmoving"), 1u);
    run.Release(POINT{g.x + 12, g.y + 3});
    EXPECT_EQ(run.Count("event swatchGreen dragend"), 1u);
    // Without drag the same gesture is plain movement.
    const POINT r = run.Middle(L"swatchRed");
    run.ClearJournal();
    run.Press(r);
    run.Move(POINT{r.x + 12, r.y});
    run.Release(POINT{r.x + 12, r.y});
    EXPECT_EQ(run.Count("event swatchRed drag"), 0u);
    EXPECT_GE(run.Count("event swatchRed mousemove"), 1u);
}

struct TooltipCase {
    const char* name;
    TestWindowRun::Edits edits;
    COLORREF background;
    COLORREF text;
};

class Tooltip : public ::testing::TestWithParam<TooltipCase> {};

TEST_P(Tooltip, ShowsOverAHoveredControlInTheWindowsColours) {
    TestWindowRun run;
    TestWindowRun::Edits edits = GetParam().edits;
    edits.push_back({"name=\"btnA\"", "name=\"btnA\" tooltip=\"first<n>second\""});
    ASSERT_TRUE(run.Start(L"main.xml", L"", edits));
    run.Move(run.Middle(L"btnA"));
    HWND tip = nullptr;
    for (int i = 0; i < 100 && tip == nullptr; ++i) {
        ::Sleep(50);
        tip = orltest::FindProcessWindow(run.Process().Id(), L"tooltips_class32");
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(::GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(static_cast<COLORREF>(::SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0)), GetParam().background);
    EXPECT_EQ(static_cast<COLORREF>(::SendMessageW(tip, TTM_GETTIPTEXTCOLOR, 0, 0)), GetParam().text);
    // Leaving the control hides it.
    run.Move(run.Middle(L"btnB"));
    EXPECT_FALSE(::IsWindowVisible(tip));
}

INSTANTIATE_TEST_SUITE_P(
    UiWindowTest, Tooltip,
    ::testing::Values(TooltipCase{"defaults", {}, RGB(0xFF, 0xFF, 0xFE), RGB(0, 0, 0)},
                      TooltipCase{"fromTheWindow",
                                  {{"<Window ", "<Window tooltipbkcolor=\"#FF123456\" tooltiptextcolor=\"#FF654321\" "}},
                                  RGB(0x12, 0x34, 0x56), RGB(0x65, 0x43, 0x21)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- hit-testing

TEST(UiWindowTest, CaptionBandDragsOverStaticControlsOnly) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    struct Probe {
        const wchar_t* control;
        LRESULT expected;
    } probes[] = {
        {L"title", HTCAPTION},       // a label in the band
        {L"captionGap", HTCAPTION},  // a plain control in the band
        {L"btnNamed", HTCLIENT},     // buttons are not static
        {L"closebtn", HTCLIENT},
        {L"swatchRed", HTCLIENT},    // static, but below the band
        {L"optNamed", HTCLIENT},
        {L"edit", HTCLIENT},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(run.HitTest(run.Middle(p.control)), p.expected) << std::string(p.control, p.control + wcslen(p.control));
    }
    // The band's lower edge: y 39 is in, y 40 is out.
    EXPECT_EQ(run.HitTest(POINT{20, 39}), HTCAPTION);
    EXPECT_EQ(run.HitTest(POINT{20, 40}), HTCLIENT);
}

// --- control lifetime and names

TEST(UiWindowTest, AHandlerRemovesItsOwnSenderAndNamesFollowTheTree) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    ASSERT_EQ(run.Command(L"removeonclick btnRemove"), L"armed");
    run.Click(run.Middle(L"btnRemove"));
    ASSERT_TRUE(run.WaitFor("removed-in-handler btnRemove"));
    EXPECT_EQ(run.Command(L"find btnRemove"), L"none");
    // The window lives on and takes input.
    run.Click(run.Middle(L"btnPlain"));
    EXPECT_TRUE(run.WaitFor("notify click btnPlain"));
    // Added after attach and renamed controls are found by name; old names are gone.
    EXPECT_EQ(run.Command(L"addlabel addHere lateLabel"), L"added");
    EXPECT_EQ(run.Command(L"find lateLabel"), L"found");
    EXPECT_EQ(run.Command(L"rename btnC btnRenamed"), L"renamed");
    EXPECT_EQ(run.Command(L"find btnRenamed"), L"found");
    EXPECT_EQ(run.Command(L"find btnC"), L"none");
    EXPECT_TRUE(run.Process().Running());
}

TEST(UiWindowTest, AttachingANewTreeFromAHandlerKeepsTheOldOneUntilLater) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    // Given its own root, attach keeps the live tree.
    EXPECT_EQ(run.Command(L"reattachsame"), L"kept");
    EXPECT_EQ(run.Command(L"find btnA"), L"found");
    run.Click(run.Middle(L"btnPlain"));
    ASSERT_TRUE(run.WaitFor("notify click btnPlain"));
    // A new tree from inside a click of the old one: the sender outlives its handler.
    ASSERT_EQ(run.Command(L"reattachonclick btnA"), L"armed");
    run.Click(run.Middle(L"btnA"));
    ASSERT_TRUE(run.WaitFor("reattached yes"));
    EXPECT_EQ(run.Command(L"find btnA"), L"none");
    EXPECT_EQ(run.Command(L"find newBtn"), L"found");
    EXPECT_TRUE(run.WaitFor("notify windowinit newRoot"));
    run.Click(run.Middle(L"newBtn"));
    EXPECT_TRUE(run.WaitFor("notify click newBtn"));
    const Capture cap = run.CaptureClient();
    ASSERT_GT(cap.width, 0);
    EXPECT_EQ(cap.At(10, 10), 0xFF00FFu);  // the new tree is what shows
    EXPECT_EQ(cap.At(10, 100), 0x00FF00u);
    EXPECT_TRUE(run.Process().Running());
}

TEST(UiWindowTest, ALayoutThatCannotBeBuiltShowsTheBoxAndExitsWithOne) {
    orltest::TempFolder temp;
    orltest::ChildProcess child;
    const std::wstring line = orltest::Quoted(orltest::BinPath(L"ui_test_window.exe")) + L" " +
                              orltest::Quoted(uitest::TestSkinDir()) + L" broken.xml " +
                              orltest::Quoted(temp / L"journal.txt");
    ASSERT_TRUE(child.Start(line));
    orltest::DialogAnswerer answerer(child.Id());
    ASSERT_TRUE(answerer.WaitForCount(1));
    ASSERT_TRUE(child.Wait(15000));
    EXPECT_EQ(child.ExitCode(), 1u);
    const auto seen = answerer.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"SkinUI");
    EXPECT_EQ(seen[0].text, L"加载资源文件失败：broken.xml");
}

// --- painting

TEST(UiWindowTest, LayeredWindowShowsTheLayoutsColours) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    const Capture cap = run.CaptureClient();
    ASSERT_EQ(cap.width, 400);
    ASSERT_EQ(cap.height, 300);
    struct Swatch {
        const wchar_t* name;
        uint32_t rgb;
    } swatches[] = {{L"swatchRed", 0xFF0000}, {L"swatchGreen", 0x00FF00}, {L"swatchBlue", 0x0000FF}};
    for (const Swatch& s : swatches) {
        const POINT at = run.Middle(s.name);
        EXPECT_EQ(cap.At(at.x, at.y), s.rgb) << std::string(s.name, s.name + wcslen(s.name));
    }
    // Half-transparent blue over the root's F0F0F0, composed with premultiplied alpha.
    const POINT half = run.Middle(L"swatchHalf");
    const uint32_t c = cap.At(half.x, half.y);
    EXPECT_NEAR(red(c), 0xF0 * 127 / 255, 3);
    EXPECT_NEAR(green(c), 0xF0 * 127 / 255, 3);
    EXPECT_NEAR(blue(c), 0x80 + 0xF0 * 127 / 255, 3);
    // The root's own background between the controls.
    EXPECT_EQ(cap.At(395, 295), 0xF0F0F0u);
}

// --- DPI

TEST(UiWindowTest, DpiChangeResizesAroundTheTopLeftRebuildsFontsAndTells) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    const POINT origin = windowOrigin(run.Window());
    ASSERT_EQ(windowSize(run.Window()).cx, 400);
    EXPECT_EQ(run.Command(L"fontheight 1"), L"-20");
    EXPECT_EQ(run.Command(L"setdpi 144"), L"true");
    run.Sync();
    EXPECT_EQ(windowSize(run.Window()).cx, 600);
    EXPECT_EQ(windowSize(run.Window()).cy, 450);
    EXPECT_EQ(windowOrigin(run.Window()).x, origin.x);
    EXPECT_EQ(windowOrigin(run.Window()).y, origin.y);
    EXPECT_EQ(run.Command(L"fontheight 1"), L"-30");
    EXPECT_EQ(run.Command(L"scale"), L"150");
    EXPECT_TRUE(run.WaitFor("dpimsg 100 150"));
    EXPECT_EQ(run.Count("notify dpichanged root"), 1u);
    // The layout follows: the swatches are half as big again.
    const RECT swatch = run.Rect(L"swatchRed");
    EXPECT_EQ(swatch.right - swatch.left, 150);
    // The same DPI again still rebuilds and tells, and changes no size.
    EXPECT_EQ(run.Command(L"setdpi 144"), L"true");
    EXPECT_TRUE(run.WaitFor("dpimsg 150 150"));
    EXPECT_EQ(run.Count("notify dpichanged root"), 2u);
    EXPECT_EQ(windowSize(run.Window()).cx, 600);
}

TEST(UiWindowTest, MaximisedWindowKeepsItsSizeAcrossADpiChange) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    run.Click(run.Middle(L"maxbtn"));
    ASSERT_EQ(run.Command(L"zoomed"), L"yes");
    const SIZE before = windowSize(run.Window());
    EXPECT_EQ(run.Command(L"setdpi 120"), L"true");
    run.Sync();
    EXPECT_EQ(windowSize(run.Window()).cx, before.cx);
    EXPECT_EQ(windowSize(run.Window()).cy, before.cy);
    EXPECT_EQ(run.Count("notify dpichanged root"), 1u);
    EXPECT_EQ(run.Command(L"scale"), L"125");
}

struct AutoDpiCase {
    const char* name;
    TestWindowRun::Edits edits;
    LONG width;
    const wchar_t* scale;
};

class AutoDpi : public ::testing::TestWithParam<AutoDpiCase> {};

TEST_P(AutoDpi, AppliesTheProcessDpiAtAttachOnlyWhenAsked) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml", L"--processdpi 120", GetParam().edits));
    EXPECT_EQ(windowSize(run.Window()).cx, GetParam().width);
    EXPECT_EQ(run.Command(L"scale"), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(UiWindowTest, AutoDpi,
                         ::testing::Values(AutoDpiCase{"on", {{"<Window ", "<Window autodpi=\"true\" "}}, 500, L"125"},
                                           AutoDpiCase{"off", {}, 400, L"100"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiWindowTest, MonitorDpiComesFromTheSystem) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    // The prefix's screen runs at 96: Shcore and the device caps agree, and the main
    // monitor shows no scaling, so its estimate falls back to the monitor's DPI.
    const std::wstring screen = run.Command(L"screendpi");
    EXPECT_EQ(screen, L"96");
    EXPECT_EQ(run.Command(L"monitordpi"), screen);
    EXPECT_EQ(run.Command(L"mainmonitordpi"), screen);
}

TEST(UiWindowTest, ScreenshotsAtThreeScales) {
    struct Scale {
        const wchar_t* dpi;
        const wchar_t* file;
        int width;
    } scales[] = {{L"96", L"window-100.bmp", 400}, {L"120", L"window-125.bmp", 500}, {L"144", L"window-150.bmp", 600}};
    for (const Scale& s : scales) {
        TestWindowRun run;
        ASSERT_TRUE(run.Start(L"main.xml", std::wstring(L"--alldpi ") + s.dpi));
        run.Sync();
        const Capture cap = run.CaptureClient();
        EXPECT_EQ(cap.width, s.width);
        const POINT red = run.Middle(L"swatchRed");
        EXPECT_EQ(cap.At(red.x, red.y), 0xFF0000u);
        EXPECT_TRUE(cap.SaveBmp(uitest::TestOutputDir() + L"\\" + s.file));
    }
}

// --- shadow

// Grey levels of the screen along a row, starting at screen x.
std::vector<int> greys(const Capture& cap, int y, int from, int count) {
    std::vector<int> out;
    for (int x = from; x < from + count; ++x) out.push_back(red(cap.At(x, y)));
    return out;
}

TEST(UiWindowTest, ShadowAlphaIsTheDarknessInsideAndFallsToTwentyFiveAtTheEdge) {
    // With the default parameters the shadow lies exactly under the owner.
    {
        TestWindowRun run;
        ASSERT_TRUE(run.Start(L"shadow.xml"));
        const HWND shadow = reinterpret_cast<HWND>(std::wcstoul(run.Command(L"shadow").c_str(), nullptr, 10));
        ASSERT_NE(shadow, nullptr);
        RECT owner{}, under{};
        ::GetWindowRect(run.Window(), &owner);
        ::GetWindowRect(shadow, &under);
        EXPECT_TRUE(::EqualRect(&owner, &under));
        EXPECT_EQ(::GetWindowLongW(shadow, GWL_EXSTYLE) & 0x80020, 0x80020);
        wchar_t cls[64] = {};
        ::GetClassNameW(shadow, cls, 64);
        EXPECT_STREQ(cls, L"QuillShadowWnd");
        // It follows the owner: hidden while minimised, grown with it.
        run.Click(POINT{5, 5});
        EXPECT_TRUE(::IsWindowVisible(shadow));
        ::ShowWindow(run.Window(), SW_MINIMIZE);
        run.Sync();
        EXPECT_FALSE(::IsWindowVisible(shadow));
        ::ShowWindow(run.Window(), SW_RESTORE);
        run.Sync();
        EXPECT_TRUE(::IsWindowVisible(shadow));
        EXPECT_EQ(run.Command(L"setdpi 144"), L"true");
        run.Sync();
        ::GetWindowRect(run.Window(), &owner);
        ::GetWindowRect(shadow, &under);
        EXPECT_EQ(owner.right - owner.left, 300);
        EXPECT_TRUE(::EqualRect(&owner, &under));
        // Out-of-range sizes are refused.
        EXPECT_EQ(run.Command(L"shadowsize 36"), L"refused");
        EXPECT_EQ(run.Command(L"shadowsize -36"), L"refused");
        EXPECT_EQ(run.Command(L"shadowsize 35"), L"accepted");
    }
    // Moved 10 pixels right of the owner, a white shadow shows its alpha as grey where it
    // leaves the owner: 150 inside, then 125, 100, 75, 50 and 25 in its last column
    // (the owner's right edge + 9), nothing beyond.
    {
        TestWindowRun run;
        ASSERT_TRUE(run.Start(L"shadow.xml", L"", {{"showshadow=", "shadowposition=\"10,10\" showshadow="}}));
        RECT owner{};
        ::GetWindowRect(run.Window(), &owner);
        run.Sync();
        ::Sleep(300);
        const Capture cap = uitest::CaptureScreen(RECT{owner.right, owner.top + 80, owner.right + 20, owner.top + 81});
        ASSERT_EQ(cap.width, 20);
        const std::vector<int> expected = {150, 150, 150, 150, 150, 125, 100, 75, 50, 25, 0};
        EXPECT_EQ(greys(cap, 0, 0, 11), expected);
    }
    // An image shadow: the image nine-grid over the owner grown by the size, unshifted.
    {
        TestWindowRun run;
        ASSERT_TRUE(run.Start(L"shadow.xml", L"",
                              {{"showshadow=", "shadowimage=\"fill.svg\" shadowcorner=\"2,2,2,2\" shadowsize=\"10\" showshadow="}}));
        const HWND shadow = reinterpret_cast<HWND>(std::wcstoul(run.Command(L"shadow").c_str(), nullptr, 10));
        ASSERT_NE(shadow, nullptr);
        RECT owner{}, under{};
        ::GetWindowRect(run.Window(), &owner);
        ::GetWindowRect(shadow, &under);
        EXPECT_EQ(under.left, owner.left - 10);
        EXPECT_EQ(under.top, owner.top - 10);
        EXPECT_EQ(under.right, owner.right + 10);
        EXPECT_EQ(under.bottom, owner.bottom + 10);
        run.Sync();
        ::Sleep(300);
        const Capture cap = uitest::CaptureScreen(RECT{owner.right, owner.top + 80, owner.right + 12, owner.top + 81});
        ASSERT_EQ(cap.width, 12);
        EXPECT_EQ(cap.At(0, 0), 0x00C000u);
        EXPECT_EQ(cap.At(9, 0), 0x00C000u);
        EXPECT_EQ(cap.At(11, 0), 0u);
    }
    // Red stays red: the colour is read as the markup writes it.
    {
        TestWindowRun run;
        ASSERT_TRUE(run.Start(L"shadow.xml", L"",
                              {{"showshadow=", "shadowposition=\"10,10\" showshadow="}, {"#FFFFFF", "#FF0000"}}));
        RECT owner{};
        ::GetWindowRect(run.Window(), &owner);
        run.Sync();
        ::Sleep(300);
        const Capture cap = uitest::CaptureScreen(RECT{owner.right, owner.top + 80, owner.right + 20, owner.top + 81});
        ASSERT_EQ(cap.width, 20);
        EXPECT_EQ(cap.At(0, 0), 0x960000u);
        EXPECT_EQ(cap.At(9, 0), 0x190000u);
    }
}

}  // namespace
