#pragma once
// Monitor DPI arithmetic without a monitor: rounding a DPI down to the standard levels the
// skin's images are made for, and estimating the main monitor's DPI from how many physical
// pixels stand behind each logical one.
namespace SkinUI {

// Below 96 unchanged; otherwise the largest of 96, 120, 144, 168, 192 not above dpi.
int StandardDpiLevel(int dpi);

// physicalWidth: the display's width in physical pixels; logicalWidth: the monitor
// rectangle's width. Ratio in (1, 1.5) -> 120, [1.5, 1.75) -> 144, [1.75, 2) -> 168,
// 2 or more -> 192; a ratio of 1 or less (or no width) gives fallbackDpi, the primary
// monitor's own DPI.
int EstimateMainMonitorDpi(int physicalWidth, int logicalWidth, int fallbackDpi);

}  // namespace SkinUI
