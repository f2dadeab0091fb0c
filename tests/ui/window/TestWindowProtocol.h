#pragma once
// What the UI tests' window and its drivers agree on.
#include <windows.h>

// Window class of ui_test_window.exe.
inline constexpr wchar_t kTestWindowClass[] = L"SkinUITestWindow";
// COPYDATASTRUCT::dwData of a command (UTF-16 text, no terminator).
inline constexpr ULONG_PTR kTestCommandId = 0x5EC7;
// Posted with a counter in wParam; the window journals "sync <counter>". Posted messages
// are handled in order, so the line tells that everything posted before it was handled.
inline constexpr UINT kTestSyncMessage = WM_APP + 0x100;
