// The window host under Wine: a real skinned window (ui_test_window.exe) driven with
// posted mouse and key input and commands, judged by its journal and its pixels.
#include <gtest/gtest.h>

#include "tests/ui/window/WindowDriver.h"

namespace {

using uitest::TestWindowRun;

TEST(UiWindowTest, Smoke) {
    TestWindowRun run;
    ASSERT_TRUE(run.Start(L"main.xml"));
    run.Click(run.Middle(L"btnNamed"));
    EXPECT_TRUE(run.WaitFor("map named-click btnNamed"));
    uitest::Capture cap = run.CaptureClient();
    ASSERT_GT(cap.width, 0);
    const RECT red = run.Rect(L"swatchRed");
    printf("red rect %ld %ld %ld %ld pixel %06x\n", red.left, red.top, red.right, red.bottom, cap.At((red.left + red.right) / 2, (red.top + red.bottom) / 2));
    cap.SaveBmp(uitest::TestOutputDir() + L"\\smoke.bmp");
    for (const auto& l : run.Journal()) printf("%s\n", l.c_str());
}

}  // namespace
