/*
 * Draws a drop shadow behind an owner window as a separate layered, click-through popup. Create
 * stores this object in a window property on the owner and replaces the owner's window procedure
 * with ownerProc. ownerProc runs the owner's own handling first and then lets followOwner move,
 * re-render, show or hide the shadow. Update renders either a computed soft shadow from the
 * owner's shape or a nine-grid image, then pushes it with UpdateLayeredWindow. destroy restores
 * the procedure and runs on the owner's WM_DESTROY and in the destructor.
 */
#include "ui/engine/CShadowUI.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/core/ShadowAlpha.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/render/CRenderEngine.h"
#include "ui/render/RenderSurface.h"

namespace SkinUI {
namespace {

// Registered once for the process and used for every shadow window.
constexpr wchar_t kClassName[] = L"QuillShadowWnd";
constexpr wchar_t kOwnerProperty[] = L"SkinUI.Shadow";
// Layered and click-through.
constexpr DWORD kShadowExStyle = WS_EX_LAYERED | WS_EX_TRANSPARENT;

// Class registration is remembered in a static flag, and an already-registered class also counts
// as success. After a failure, the next call tries again.
bool registerClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    registered = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

// The owner's shape relative to its top-left corner: its window region, or the whole
// rectangle when it has none.
std::vector<UiRect> ownerShape(HWND owner, SIZE size) {
    std::vector<UiRect> rects;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn gives ERROR when the owner has no region, and NULLREGION also falls through, so
    // both take the whole rectangle.
    const int kind = region != nullptr ? ::GetWindowRgn(owner, region) : ERROR;
    if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
        // A call with no buffer returns the byte count needed; the second call fills the buffer
        // and must report the same count.
        const DWORD bytes = ::GetRegionData(region, 0, nullptr);
        std::vector<BYTE> data(bytes);
        if (bytes != 0 && ::GetRegionData(region, bytes, reinterpret_cast<RGNDATA*>(data.data())) == bytes) {
            const auto* header = reinterpret_cast<const RGNDATA*>(data.data());
            const auto* r = reinterpret_cast<const RECT*>(header->Buffer);
            // The region's rectangles are copied in the order GDI stores them, relative to the
            // window's top-left corner.
            for (DWORD i = 0; i < header->rdh.nCount; ++i) rects.push_back(UiRect{r[i].left, r[i].top, r[i].right, r[i].bottom});
        }
    } else {
        rects.push_back(UiRect{0, 0, size.cx, size.cy});
    }
    if (region != nullptr) ::DeleteObject(region);
    return rects;
}

}  // namespace

CShadowUI::~CShadowUI() { destroy(); }

bool CShadowUI::SetSize(int size) {
    // Accepts -35..35; any other value keeps the old size and returns false.
    if (size < -35 || size > 35) return false;
    size_ = size;
    return true;
}

bool CShadowUI::SetSharpness(unsigned sharp) {
    // Above 35 is rejected and the old sharpness stays.
    if (sharp > 35) return false;
    sharpness_ = sharp;
    return true;
}

bool CShadowUI::SetDarkness(unsigned dark) {
    // Above 255 is rejected and the old darkness stays.
    if (dark > 255) return false;
    darkness_ = dark;
    return true;
}

bool CShadowUI::SetPosition(int x, int y) {
    // Both offsets must lie in -35..35; otherwise neither changes.
    if (x < -35 || x > 35 || y < -35 || y > 35) return false;
    x_ = x;
    y_ = y;
    return true;
}

bool CShadowUI::SetColor(DWORD argb) {
    // The alpha byte is dropped: 0x80FF0000 becomes 0x00FF0000.
    color_ = argb & 0x00FFFFFF;
    return true;
}

bool CShadowUI::Create(CPaintManagerUI* manager) {
    // Needs the show flag and an existing paint window; a second call after success only returns
    // true.
    if (!show_ || manager == nullptr || manager->GetPaintWindow() == nullptr) return false;
    if (shadow_ != nullptr) return true;
    if (!registerClass()) return false;
    manager_ = manager;
    owner_ = manager->GetPaintWindow();
    shadow_ = ::CreateWindowExW(kShadowExStyle, kClassName, nullptr, WS_POPUP, CW_USEDEFAULT, 0, 0, 0, owner_, nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
    if (shadow_ == nullptr) return false;
    status_ = kEnabled;
    // Follow the owner: its messages pass through us first.
    ::SetPropW(owner_, kOwnerProperty, this);
    ownerOldProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CShadowUI::ownerProc)));
    const LONG style = ::GetWindowLongW(owner_, GWL_STYLE);
    // The shadow starts shown only if the owner is visible and neither maximized nor minimized.
    if ((style & WS_VISIBLE) != 0 && (style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) {
        status_ |= kVisible | kParentVisible;
        ::ShowWindow(shadow_, SW_SHOWNOACTIVATE);
        Update(owner_);
    }
    return true;
}

void CShadowUI::destroy() {
    if (owner_ != nullptr && ::IsWindow(owner_) && ownerOldProc_ != nullptr) {
        // The old procedure goes back only if ownerProc is still the installed one; the property
        // is removed either way.
        if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(owner_, GWLP_WNDPROC)) == &CShadowUI::ownerProc) {
            ::SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ownerOldProc_));
        }
        ::RemovePropW(owner_, kOwnerProperty);
    }
    ownerOldProc_ = nullptr;
    owner_ = nullptr;
    if (shadow_ != nullptr && ::IsWindow(shadow_)) ::DestroyWindow(shadow_);
    shadow_ = nullptr;
    status_ = 0;
}

LRESULT CALLBACK CShadowUI::ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without the property there is no object to follow, so messages go to DefWindowProcW.
    auto* self = static_cast<CShadowUI*>(::GetPropW(hwnd, kOwnerProperty));
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // The old procedure is read before destroy clears it, because it must still receive
    // WM_DESTROY.
    WNDPROC old = self->ownerOldProc_;
    if (message == WM_DESTROY) {
        // The owner's final handling may delete us: let go of everything first.
        self->destroy();
        return ::CallWindowProcW(old, hwnd, message, wParam, lParam);
    }
    const LRESULT result = ::CallWindowProcW(old, hwnd, message, wParam, lParam);
    // The window object may have gone during the call.
    if (::GetPropW(hwnd, kOwnerProperty) == self) self->followOwner(message, wParam, lParam);
    return result;
}

void CShadowUI::followOwner(UINT message, WPARAM wParam, LPARAM) {
    if (shadow_ == nullptr) return;
    switch (message) {
    case WM_MOVE:
        if ((status_ & kVisible) != 0) place(owner_);
        break;
    case WM_SIZE:
        // A minimized or maximized owner hides the shadow.
        if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED) {
            ::ShowWindow(shadow_, SW_HIDE);
            status_ &= ~(kVisible | kParentVisible);
        } else if (::IsWindowVisible(owner_)) {
            RECT rc{};
            ::GetWindowRect(owner_, &rc);
            // Only growth past the last rendered size re-renders the shadow; an owner of equal or
            // smaller size just moves it.
            const bool grew = rc.right - rc.left > lastOwnerSize_.cx || rc.bottom - rc.top > lastOwnerSize_.cy;
            status_ |= kVisible | kParentVisible;
            if (grew || !::IsWindowVisible(shadow_)) Update(owner_);
            else place(owner_);
            ::ShowWindow(shadow_, SW_SHOWNOACTIVATE);
        }
        break;
    case WM_SHOWWINDOW:
        // A shown owner gets a fresh shadow unless it is iconic or zoomed; a hidden owner hides
        // it.
        if (wParam != 0 && !::IsIconic(owner_) && !::IsZoomed(owner_)) {
            status_ |= kVisible | kParentVisible;
            Update(owner_);
            ::ShowWindow(shadow_, SW_SHOWNOACTIVATE);
        } else if (wParam == 0) {
            ::ShowWindow(shadow_, SW_HIDE);
            status_ &= ~(kVisible | kParentVisible);
        }
        break;
    case WM_EXITSIZEMOVE:
        // After the move/size loop ends, the shadow is rendered again at the final size.
        if ((status_ & kVisible) != 0) Update(owner_);
        break;
    default:
        break;
    }
}

// Directly behind the owner, at its offset, without resizing.
void CShadowUI::place(HWND owner) {
    RECT rc{};
    ::GetWindowRect(owner, &rc);
    const POINT at = origin(rc);
    ::SetWindowPos(shadow_, owner, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// The computed shadow is grown by the size and shifted by the position; an image shadow
// is only grown.
POINT CShadowUI::origin(const RECT& owner) const {
    // Owner at (100,100) with size 5 and position (2,3) gives (97,98); with an image it gives
    // (95,95).
    return image_.empty() ? POINT{owner.left + x_ - size_, owner.top + y_ - size_}
                          : POINT{owner.left - size_, owner.top - size_};
}

void CShadowUI::Update(HWND owner) {
    if (shadow_ == nullptr || owner == nullptr) return;
    RECT rc{};
    ::GetWindowRect(owner, &rc);
    const SIZE ownerSize{rc.right - rc.left, rc.bottom - rc.top};
    // An owner with zero or negative width or height leaves the shadow as it was.
    if (ownerSize.cx <= 0 || ownerSize.cy <= 0) return;
    lastOwnerSize_ = ownerSize;
    RenderSurface surface;
    POINT at = origin(rc);
    if (image_.empty()) {
        // The computed shadow: the owner's outline with a soft edge.
        ShadowParams params;
        params.size = size_;
        params.sharpness = static_cast<int>(sharpness_);
        params.darkness = static_cast<int>(darkness_);
        params.color = color_;
        // The owner's shape goes in as spans, and RenderShadow decides the output size, which may
        // exceed the owner.
        ShadowImage image = RenderShadow(SpansFromRects(ownerShape(owner, ownerSize), ownerSize.cx, ownerSize.cy),
                                         ownerSize.cx, ownerSize.cy, params);
        if (image.width <= 0 || image.height <= 0 || !surface.Create(image.width, image.height)) return;
        // Copies the computed ARGB pixels, four bytes each, into the surface bitmap.
        std::memcpy(surface.GetBits(), image.pixels.data(), image.pixels.size() * sizeof(uint32_t));
    } else {
        // The image, nine-grid, over the owner grown by the size.
        const SIZE size{ownerSize.cx + 2 * size_, ownerSize.cy + 2 * size_};
        if (size.cx <= 0 || size.cy <= 0 || !surface.Create(size.cx, size.cy)) return;
        if (manager_ != nullptr) {
            const RECT dest{0, 0, size.cx, size.cy};
            // Passes the nine-grid margins in image-string syntax, such as corner='4,4,4,4'.
            const std::wstring corner = L"corner='" + std::to_wstring(corner_.left) + L"," + std::to_wstring(corner_.top) +
                                        L"," + std::to_wstring(corner_.right) + L"," + std::to_wstring(corner_.bottom) + L"'";
            CRenderEngine::DrawImageString(surface.GetDC(), manager_, dest, dest, image_, corner);
        }
    }
    SIZE size{surface.GetWidth(), surface.GetHeight()};
    POINT src{0, 0};
    // AC_SRC_ALPHA blends with the bitmap's per-pixel alpha, at full overall opacity (255).
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(shadow_, nullptr, &at, &size, surface.GetDC(), &src, 0, &blend, ULW_ALPHA);
    ::SetWindowPos(shadow_, owner, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace SkinUI
