#pragma once
// The windowed installation: the skin archive from the resources, DPI awareness, the
// network library and the statistics module, the installer window and its message loop,
// then the teardown in a fixed order.
#include <windows.h>

#include <memory>

#include "utility/common/ComApartment.h"

enum class WindowedOutcome {
    kNoSkin,       // the skin archive is missing, unlockable or empty: no window
    kCancelled,    // the window closed before an installation started
    kFailed,       // the install worker could not be started
    kInstalled,    // the installation ran to its end
};

// com: the caller's COM apartment for this thread, ended during the teardown.
WindowedOutcome RunWindowedInstallation(HINSTANCE instance, int applicationId, std::unique_ptr<orl::ComApartment> com);
