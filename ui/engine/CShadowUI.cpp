#include "ui/engine/CShadowUI.h"

namespace SkinUI {

bool CShadowUI::SetSize(int size) {
    if (size < -35 || size > 35) return false;
    size_ = size;
    return true;
}

bool CShadowUI::SetSharpness(unsigned sharp) {
    if (sharp > 35) return false;
    sharpness_ = sharp;
    return true;
}

bool CShadowUI::SetDarkness(unsigned dark) {
    if (dark > 255) return false;
    darkness_ = dark;
    return true;
}

bool CShadowUI::SetPosition(int x, int y) {
    if (x < -35 || x > 35 || y < -35 || y > 35) return false;
    x_ = x;
    y_ = y;
    return true;
}

bool CShadowUI::SetColor(COLORREF color) {
    color_ = color;
    return true;
}

}  // namespace SkinUI
