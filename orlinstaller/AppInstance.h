#pragma once
#include <windows.h>

// Single-instance guard. Returns null when this process now owns the named mutex (or it
// could not be created); returns the handle, after bringing the running installer's
// window to the front, when another instance owns it. The caller closes that handle.
HANDLE CreateAppInstance(const wchar_t* baseName, int appId);
