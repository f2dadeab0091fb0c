// The attributes of a layout's root Window element, applied to its manager. Unknown
// names are ignored.
#include <cwchar>

#include "ui/core/ValueSyntax.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

bool is(const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) == 0; }

SIZE readSize(const wchar_t* value) {
    int v[2];
    ParseIntList(value, v, 2);
    return SIZE{v[0], v[1]};
}

RECT readRect(const wchar_t* value) {
    int v[4];
    ParseIntList(value, v, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}

BYTE readByte(const wchar_t* value) {
    const int v = ParseInt(value);
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

void CPaintManagerUI::SetWindowAttribute(const wchar_t* name, const wchar_t* value) {
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    WindowSettings& s = settings_;
    if (is(name, L"size")) {
        const SIZE size = readSize(value);
        s.initSize = SIZE{dpi_.Scale(size.cx), dpi_.Scale(size.cy)};
        if (window_ != nullptr && !root_) {
            ::SetWindowPos(window_, nullptr, 0, 0, s.initSize.cx, s.initSize.cy,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        }
    } else if (is(name, L"mininfo")) s.minInfo = readSize(value);
    else if (is(name, L"maxinfo")) s.maxInfo = readSize(value);
    else if (is(name, L"showdirty")) s.showUpdateRect = ParseBool(value);
    else if (is(name, L"opacity") || is(name, L"alpha")) s.opacity = readByte(value);
    else if (is(name, L"layeredopacity")) s.layeredOpacity = readByte(value);
    else if (is(name, L"layered") || is(name, L"bktrans")) s.layered = ParseBool(value);
    else if (is(name, L"layeredimage")) { s.layeredImage = value; s.layered = true; }
    else if (is(name, L"noactivate")) s.noActivate = ParseBool(value);
    else if (is(name, L"disabledfontcolor")) s.disabledFontColor = ParseColor(value);
    else if (is(name, L"defaultfontcolor")) s.defaultFontColor = ParseColor(value);
    else if (is(name, L"linkfontcolor")) s.linkFontColor = ParseColor(value);
    else if (is(name, L"linkhoverfontcolor")) s.linkHoverFontColor = ParseColor(value);
    else if (is(name, L"selectedcolor")) s.selectedColor = ParseColor(value);
    else if (is(name, L"shadowsize")) shadow_.SetSize(ParseInt(value));
    else if (is(name, L"shadowsharpness")) shadow_.SetSharpness(static_cast<unsigned>(ParseInt(value)));
    else if (is(name, L"shadowdarkness")) shadow_.SetDarkness(static_cast<unsigned>(ParseInt(value)));
    else if (is(name, L"shadowposition")) {
        const SIZE p = readSize(value);
        shadow_.SetPosition(p.cx, p.cy);
    } else if (is(name, L"shadowcolor")) shadow_.SetColor(ParseColor(value));
    else if (is(name, L"shadowcorner")) shadow_.SetShadowCorner(readRect(value));
    else if (is(name, L"shadowimage")) shadow_.SetImage(value);
    else if (is(name, L"showshadow")) shadow_.ShowShadow(ParseBool(value));
    else if (is(name, L"gdiplustext")) s.gdiplusText = ParseBool(value);
    else if (is(name, L"textdesigner")) s.textDesigner = ParseBool(value);
    else if (is(name, L"textrenderinghint")) s.textRenderingHint = ParseInt(value);
    else if (is(name, L"textrenderdouble")) s.textRenderDouble = ParseBool(value);
    else if (is(name, L"tooltiphovertime")) s.tooltipHoverTime = ParseInt(value);
    else if (is(name, L"tooltipbkcolor")) s.tooltipBkColor = ParseColor(value);
    else if (is(name, L"tooltiptextcolor")) s.tooltipTextColor = ParseColor(value);
    else if (is(name, L"dockwnd")) s.dockWnd = ParseBool(value);
    else if (is(name, L"normaltab")) s.normalTab = ParseBool(value);
    else if (is(name, L"autodpi")) s.autoDpi = ParseBool(value);
    else if (is(name, L"KillFocusSendButtonUp")) s.killFocusSendButtonUp = ParseBool(value);
    else if (is(name, L"sizebox")) s.sizeBox = readRect(value);
    else if (is(name, L"caption")) s.caption = readRect(value);
    else if (is(name, L"roundcorner")) s.roundCorner = readSize(value);
    else if (is(name, L"sizeboxinset")) s.sizeBoxInset = readRect(value);
}

}  // namespace SkinUI
