// The attributes of a layout's root Window element, applied to its manager. Unknown
// names are ignored.

#include "ui/control/CControlUI.h"
#include "ui/core/ValueSyntax.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

SIZE readSize(const wchar_t* value) {
    int v[2];
    ParseIntList(value, v, 2);
    return SIZE{v[0], v[1]};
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
    if (NameIs(name, L"size")) {
        const SIZE size = readSize(value);
        s.initSize = SIZE{dpi_.Scale(size.cx), dpi_.Scale(size.cy)};
        if (window_ != nullptr && !root_) {
            ::SetWindowPos(window_, nullptr, 0, 0, s.initSize.cx, s.initSize.cy,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        }
    } else if (NameIs(name, L"mininfo")) s.minInfo = readSize(value);
    else if (NameIs(name, L"maxinfo")) s.maxInfo = readSize(value);
    else if (NameIs(name, L"showdirty")) s.showUpdateRect = ParseBool(value);
    else if (NameIs(name, L"opacity") || NameIs(name, L"alpha")) s.opacity = readByte(value);
    else if (NameIs(name, L"layeredopacity")) s.layeredOpacity = readByte(value);
    else if (NameIs(name, L"layered") || NameIs(name, L"bktrans")) s.layered = ParseBool(value);
    else if (NameIs(name, L"layeredimage")) { s.layeredImage = value; s.layered = true; }
    else if (NameIs(name, L"noactivate")) s.noActivate = ParseBool(value);
    else if (NameIs(name, L"disabledfontcolor")) s.disabledFontColor = ParseColor(value);
    else if (NameIs(name, L"defaultfontcolor")) s.defaultFontColor = ParseColor(value);
    else if (NameIs(name, L"linkfontcolor")) s.linkFontColor = ParseColor(value);
    else if (NameIs(name, L"linkhoverfontcolor")) s.linkHoverFontColor = ParseColor(value);
    else if (NameIs(name, L"selectedcolor")) s.selectedColor = ParseColor(value);
    else if (NameIs(name, L"shadowsize")) shadow_.SetSize(ParseInt(value));
    else if (NameIs(name, L"shadowsharpness")) shadow_.SetSharpness(static_cast<unsigned>(ParseInt(value)));
    else if (NameIs(name, L"shadowdarkness")) shadow_.SetDarkness(static_cast<unsigned>(ParseInt(value)));
    else if (NameIs(name, L"shadowposition")) {
        const SIZE p = readSize(value);
        shadow_.SetPosition(p.cx, p.cy);
    } else if (NameIs(name, L"shadowcolor")) shadow_.SetColor(ParseColor(value));
    else if (NameIs(name, L"shadowcorner")) shadow_.SetShadowCorner(ToRECT(ParseRect(value)));
    else if (NameIs(name, L"shadowimage")) shadow_.SetImage(value);
    else if (NameIs(name, L"showshadow")) shadow_.ShowShadow(ParseBool(value));
    else if (NameIs(name, L"gdiplustext")) s.gdiplusText = ParseBool(value);
    else if (NameIs(name, L"textdesigner")) s.textDesigner = ParseBool(value);
    else if (NameIs(name, L"textrenderinghint")) s.textRenderingHint = ParseInt(value);
    else if (NameIs(name, L"textrenderdouble")) s.textRenderDouble = ParseBool(value);
    else if (NameIs(name, L"tooltiphovertime")) s.tooltipHoverTime = ParseInt(value);
    else if (NameIs(name, L"tooltipbkcolor")) s.tooltipBkColor = ParseColor(value);
    else if (NameIs(name, L"tooltiptextcolor")) s.tooltipTextColor = ParseColor(value);
    else if (NameIs(name, L"dockwnd")) s.dockWnd = ParseBool(value);
    else if (NameIs(name, L"normaltab")) s.normalTab = ParseBool(value);
    else if (NameIs(name, L"autodpi")) s.autoDpi = ParseBool(value);
    else if (NameIs(name, L"KillFocusSendButtonUp")) s.killFocusSendButtonUp = ParseBool(value);
    else if (NameIs(name, L"sizebox")) s.sizeBox = ToRECT(ParseRect(value));
    else if (NameIs(name, L"caption")) s.caption = ToRECT(ParseRect(value));
    else if (NameIs(name, L"roundcorner")) s.roundCorner = readSize(value);
    else if (NameIs(name, L"sizeboxinset")) s.sizeBoxInset = ToRECT(ParseRect(value));
}

}  // namespace SkinUI
