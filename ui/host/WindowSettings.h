#pragma once
// What a layout's root Window element sets for its window (sizes as stored: size scaled,
// the others as written); controls and the render module read the colours and text
// settings through their host.
#include <windows.h>

#include <string>

namespace SkinUI {

struct WindowSettings {
    SIZE initSize{};
    SIZE minInfo{};
    SIZE maxInfo{};
    bool showUpdateRect = false;
    BYTE opacity = 255;
    BYTE layeredOpacity = 255;
    bool layered = false;
    std::wstring layeredImage;
    bool noActivate = false;
    DWORD disabledFontColor = 0xFFA7A6AA;
    DWORD defaultFontColor = 0xFF000000;
    DWORD linkFontColor = 0xFF0000FF;
    DWORD linkHoverFontColor = 0xFFD3215F;
    DWORD selectedColor = 0xFFBAE4FF;
    bool gdiplusText = false;
    bool textDesigner = false;
    int textRenderingHint = 0;
    bool textRenderDouble = false;
    int tooltipHoverTime = 400;
    DWORD tooltipBkColor = 0x00FFFFFE;
    DWORD tooltipTextColor = 0;
    bool dockWnd = false;
    bool normalTab = true;
    bool autoDpi = false;
    bool killFocusSendButtonUp = true;
    RECT sizeBox{};
    RECT caption{};
    SIZE roundCorner{};
    RECT sizeBoxInset{};
};

}  // namespace SkinUI
