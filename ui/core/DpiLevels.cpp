/*
 * Maps a DPI to the standard level not above it, and estimates a monitor's DPI from the ratio of
 * physical to logical width. For 2880 physical over 1920 logical, the ratio is exactly 1.5, which
 * gives 144.
 */
#include "ui/core/DpiLevels.h"

namespace SkinUI {

int StandardDpiLevel(int dpi) {
    if (dpi < 96) return dpi;
    if (dpi < 120) return 96;
    if (dpi < 144) return 120;
    if (dpi < 168) return 144;
    if (dpi < 192) return 168;
    return 192;
}

// In the example ratio, 2p = 5760 is not below 3l = 5760, so 120 is skipped. Then 4p = 11520 < 7l
// = 13440 gives 144.
int EstimateMainMonitorDpi(int physicalWidth, int logicalWidth, int fallbackDpi) {
    if (logicalWidth <= 0) return fallbackDpi;
    // Compared as integers (p / l against 3/2, 7/4, 2) so boundaries are exact.
    const long long p = physicalWidth, l = logicalWidth;
    if (p <= l) return fallbackDpi;
    if (2 * p < 3 * l) return 120;
    if (4 * p < 7 * l) return 144;
    if (p < 2 * l) return 168;
    return 192;
}

}  // namespace SkinUI
