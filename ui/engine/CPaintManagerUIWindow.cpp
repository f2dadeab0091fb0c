// The attributes of a layout's root Window element, applied to its manager. Unknown
// names are ignored.

#include "ui/control/CControlUI.h"
#include "ui/core/ValueSyntax.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

// Reads the first two integers of a list: "800,600" gives {800, 600}.
SIZE readSize(const wchar_t* value) {
    int v[2];
    ParseIntList(value, v, 2);
    return SIZE{v[0], v[1]};
}

// Clamps to 0..255: "300" gives 255 and "-5" gives 0.
BYTE readByte(const wchar_t* value) {
    const int v = ParseInt(value);
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// One entry a name (names compare exactly): how the value is applied to the manager `m`
// and its settings `s`.
struct WindowAttribute {
    // Attribute name as written in markup, matched with NameIs.
    const wchar_t* name;
    // Applies an already non-null value to the manager or to its settings.
    void (*apply)(CPaintManagerUI& m, WindowSettings& s, const wchar_t* value);
};

// Wraps the given statements in a captureless lambda, which converts to the apply function
// pointer. The variadic form lets an entry hold several statements separated by semicolons. The
// void casts cover entries that use only one of the two targets.
#define SKINUI_WINDOW_ATTRIBUTE(name, ...)                                                  \
    WindowAttribute {                                                                       \
        name, [](CPaintManagerUI& m, WindowSettings& s, const wchar_t* value) {            \
            (void)m;                                                                        \
            (void)s;                                                                        \
            __VA_ARGS__;                                                                    \
        }                                                                                   \
    }

}  // namespace

// The table is built once, on the first call. The entries are scanned in order and the first name
// that matches is applied. "opacity"/"alpha" and "layered"/"bktrans" set the same field.
// "layeredimage" also switches layering on.
void CPaintManagerUI::SetWindowAttribute(const wchar_t* name, const wchar_t* value) {
    // Inside the member so that the entries may reach the manager's own parts.
    static const WindowAttribute kWindowAttributes[] = {
        SKINUI_WINDOW_ATTRIBUTE(L"size", m.setInitialSize(readSize(value))),
        SKINUI_WINDOW_ATTRIBUTE(L"mininfo", s.minInfo = readSize(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"maxinfo", s.maxInfo = readSize(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"showdirty", s.showUpdateRect = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"opacity", s.opacity = readByte(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"alpha", s.opacity = readByte(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"layeredopacity", s.layeredOpacity = readByte(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"layered", s.layered = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"bktrans", s.layered = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"layeredimage", s.layeredImage = value; s.layered = true),
        SKINUI_WINDOW_ATTRIBUTE(L"noactivate", s.noActivate = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"disabledfontcolor", s.disabledFontColor = ParseColor(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"defaultfontcolor", s.defaultFontColor = ParseColor(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"linkfontcolor", s.linkFontColor = ParseColor(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"linkhoverfontcolor", s.linkHoverFontColor = ParseColor(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"selectedcolor", s.selectedColor = ParseColor(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"shadowsize", m.shadow_.SetSize(ParseInt(value))),
        SKINUI_WINDOW_ATTRIBUTE(L"shadowsharpness", m.shadow_.SetSharpness(static_cast<unsigned>(ParseInt(value)))),
        SKINUI_WINDOW_ATTRIBUTE(L"shadowdarkness", m.shadow_.SetDarkness(static_cast<unsigned>(ParseInt(value)))),
        SKINUI_WINDOW_ATTRIBUTE(L"shadowposition", const SIZE p = readSize(value); m.shadow_.SetPosition(p.cx, p.cy)),
        SKINUI_WINDOW_ATTRIBUTE(L"shadowcolor", m.shadow_.SetColor(ParseColor(value))),
        SKINUI_WINDOW_ATTRIBUTE(L"shadowcorner", m.shadow_.SetShadowCorner(ToRECT(ParseRect(value)))),
        SKINUI_WINDOW_ATTRIBUTE(L"shadowimage", m.shadow_.SetImage(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"showshadow", m.shadow_.ShowShadow(ParseBool(value))),
        SKINUI_WINDOW_ATTRIBUTE(L"gdiplustext", s.gdiplusText = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"textdesigner", s.textDesigner = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"textrenderinghint", s.textRenderingHint = ParseInt(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"textrenderdouble", s.textRenderDouble = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"tooltiphovertime", s.tooltipHoverTime = ParseInt(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"tooltipbkcolor", s.tooltipBkColor = ParseColor(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"tooltiptextcolor", s.tooltipTextColor = ParseColor(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"dockwnd", s.dockWnd = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"normaltab", s.normalTab = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"autodpi", s.autoDpi = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"KillFocusSendButtonUp", s.killFocusSendButtonUp = ParseBool(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"sizebox", s.sizeBox = ToRECT(ParseRect(value))),
        SKINUI_WINDOW_ATTRIBUTE(L"caption", s.caption = ToRECT(ParseRect(value))),
        SKINUI_WINDOW_ATTRIBUTE(L"roundcorner", s.roundCorner = readSize(value)),
        SKINUI_WINDOW_ATTRIBUTE(L"sizeboxinset", s.sizeBoxInset = ToRECT(ParseRect(value))),
    };
    // A null name does nothing; a null value is treated as empty.
    if (name == nullptr) return;
    if (value == nullptr) value = L"";
    for (const WindowAttribute& attribute : kWindowAttributes) {
        if (NameIs(name, attribute.name)) {
            attribute.apply(*this, settings_, value);
            return;
        }
    }
}

// The size is in markup pixels; a window that exists and has no tree yet takes it now.
void CPaintManagerUI::setInitialSize(SIZE size) {
    // Stored already scaled by dpi_. Once a tree is attached, the size is only recorded and the
    // window is not resized.
    settings_.initSize = SIZE{dpi_.Scale(size.cx), dpi_.Scale(size.cy)};
    if (window_ != nullptr && !root_) {
        ::SetWindowPos(window_, nullptr, 0, 0, settings_.initSize.cx, settings_.initSize.cy,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

}  // namespace SkinUI
