#pragma once
// A named notification from a control to the window's code ("click", "selectchanged"...).
#include <windows.h>

#include <string>

namespace SkinUI {

class CControlUI;

struct NotifyMessage {
    std::wstring type;
    std::wstring virtualWnd;
    CControlUI* sender = nullptr;
    DWORD timestamp = 0;   // milliseconds since system start
    POINT mouse{};         // client coordinates
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

}  // namespace SkinUI
