#pragma once
#include <windows.h>

// The installer's whole run after process entry; returns the process exit code
// (orl::InstallExitCode; stage hooks and script errors end the process themselves).
int RunInstaller(HINSTANCE instance);

// Listener window from "/InstallListenWnd <n>"; 0 when absent. Told 3014 at the end.
HWND InstallListenWindow();

constexpr UINT kInstallDoneMessage = 3014;
