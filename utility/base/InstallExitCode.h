#pragma once
// Exit codes of an installer run. Deployment tools run installers unattended and read
// only this number, so they are the Windows Installer's own codes, which those tools
// already understand. The install script passes the same numbers to os.exit.
#include <windows.h>

namespace orl {

enum InstallExitCode : UINT {
    kExitInstalled = ERROR_SUCCESS,                       // 0: silent run finished, or the window completed
    kExitUserCancelled = ERROR_INSTALL_USEREXIT,          // 1602
    kExitInstallFailure = ERROR_INSTALL_FAILURE,          // 1603: script error, failed extraction
    kExitAlreadyRunning = ERROR_INSTALL_ALREADY_RUNNING,  // 1618: another installer holds the mutex
    kExitOldWindows = ERROR_OLD_WIN_VERSION,              // 1150
    kExitOtherInstallation = ERROR_PRODUCT_VERSION,       // 1638: the product of another channel exists
};

}  // namespace orl
