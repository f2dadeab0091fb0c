// Layout before paint, offscreen painting and the layered window's per-pixel alpha
// composition.
#include <algorithm>

#include "ui/control/CControlUI.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/render/CRenderEngine.h"

namespace SkinUI {
namespace {

bool isEmpty(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

}  // namespace

HDC CPaintManagerUI::GetPaintDC() const { return offscreen_.GetDC() != nullptr ? offscreen_.GetDC() : paintDc_; }

SIZE CPaintManagerUI::GetClientSize() const {
    RECT rc{};
    if (window_ != nullptr) ::GetClientRect(window_, &rc);
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

void CPaintManagerUI::SetLayered(bool layered) {
    settings_.layered = layered;
    if (window_ == nullptr) return;
    LONG ex = ::GetWindowLongW(window_, GWL_EXSTYLE);
    const LONG wanted = layered ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED);
    if (wanted != ex) ::SetWindowLongW(window_, GWL_EXSTYLE, wanted);
    Invalidate();
}

void CPaintManagerUI::Invalidate() {
    if (window_ == nullptr) return;
    RECT rc{};
    ::GetClientRect(window_, &rc);
    Invalidate(rc);
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
    if (window_ == nullptr || isEmpty(rc)) return;
    if (settings_.layered) {
        // A layered window has no update region of its own: remember what to redo and
        // ask for it once.
        if (isEmpty(layeredDirty_)) layeredDirty_ = rc;
        else ::UnionRect(&layeredDirty_, &layeredDirty_, &rc);
        if (!layeredPaintPosted_) layeredPaintPosted_ = ::PostMessageW(window_, WM_APP_LAYERED_PAINT, 0, 0) != FALSE;
        return;
    }
    ::InvalidateRect(window_, &rc, FALSE);
}

bool CPaintManagerUI::ensureOffscreen(SIZE size) {
    if (offscreen_.GetBits() != nullptr && offscreen_.GetWidth() == size.cx && offscreen_.GetHeight() == size.cy) {
        return true;
    }
    if (!offscreen_.Create(size.cx, size.cy)) return false;
    // A new surface has nothing on it: everything must be drawn.
    layeredDirty_ = RECT{0, 0, size.cx, size.cy};
    return true;
}

// The root fills the client area (minus the layered inset); the first layout tells the
// window's code the tree is ready and places the shadow.
void CPaintManagerUI::layoutIfNeeded() {
    const SIZE size = GetClientSize();
    const bool resized = size.cx != laidOutSize_.cx || size.cy != laidOutSize_.cy;
    if (!root_ || !(updateNeeded_ || resized)) return;
    RECT rc{0, 0, size.cx, size.cy};
    updateNeeded_ = false;
    laidOutSize_ = size;
    if (!isEmpty(rc)) root_->SetPos(rc, true);
    // A control that asked for layout again during SetPos waits for the next paint.
    if (firstLayout_) {
        firstLayout_ = false;
        SendNotify(root_.get(), L"windowinit");
        if (shadow_.IsShowShadow()) shadow_.Update(window_);
    }
    if (root_) SendNotify(root_.get(), L"windowsize", 0, 0, true);
    Invalidate();
}

bool CPaintManagerUI::onPaint() {
    if (settings_.layered) {
        // Validate whatever the system thinks is dirty; the content comes from our list.
        PAINTSTRUCT ps{};
        ::BeginPaint(window_, &ps);
        ::EndPaint(window_, &ps);
        if (!::IsRectEmpty(&ps.rcPaint)) Invalidate(ps.rcPaint);
        return true;
    }
    prepareFrame();
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(window_, &ps);
    if (root_) paintOffscreen(dc, ps.rcPaint);
    ::EndPaint(window_, &ps);
    return true;
}

// A focus asked for before the window could take it, then the layout.
void CPaintManagerUI::prepareFrame() {
    if (focusNeeded_) {
        focusNeeded_ = false;
        if (focusCandidate_ != nullptr) SetFocus(focusCandidate_);
        focusCandidate_ = nullptr;
    }
    layoutIfNeeded();
}

void CPaintManagerUI::paintLayeredNow() {
    // Still marked as posted: what the layout invalidates is painted now, not again.
    prepareFrame();
    layeredPaintPosted_ = false;
    if (!root_ || !settings_.layered) return;
    const RECT dirty = layeredDirty_;
    layeredDirty_ = RECT{};
    paintLayered(dirty);
}

void CPaintManagerUI::paintOffscreen(HDC windowDc, const RECT& dirty) {
    if (isEmpty(dirty)) return;
    if (!ensureOffscreen(GetClientSize())) {
        root_->Paint(windowDc, dirty, nullptr);
        return;
    }
    HDC dc = offscreen_.GetDC();
    root_->Paint(dc, dirty, nullptr);
    if (settings_.showUpdateRect) CRenderEngine::DrawRect(dc, dirty, 1, 0xFFFF0000);
    ::BitBlt(windowDc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, dc, dirty.left,
             dirty.top, SRCCOPY);
}

// The dirty area is cleared to transparent, painted, and pixels that GDI wrote without
// alpha are made opaque; the whole surface then goes to the screen premultiplied.
void CPaintManagerUI::paintLayered(const RECT& requested) {
    RECT window{};
    ::GetWindowRect(window_, &window);
    const SIZE size{window.right - window.left, window.bottom - window.top};
    if (!ensureOffscreen(size)) return;
    RECT all{0, 0, size.cx, size.cy};
    RECT dirty{};
    if (!::IntersectRect(&dirty, &requested, &all)) dirty = RECT{};
    if (!isEmpty(layeredDirty_)) {
        // A new surface: ensureOffscreen asked for everything.
        ::UnionRect(&dirty, &dirty, &layeredDirty_);
        layeredDirty_ = RECT{};
    }
    HDC dc = offscreen_.GetDC();
    if (!isEmpty(dirty)) {
        ::GdiFlush();
        for (int y = dirty.top; y < dirty.bottom; ++y) {
            uint32_t* row = offscreen_.GetBits() + static_cast<size_t>(y) * size.cx;
            std::fill(row + dirty.left, row + dirty.right, 0u);
        }
        root_->Paint(dc, dirty, nullptr);
        if (settings_.showUpdateRect) CRenderEngine::DrawRect(dc, dirty, 1, 0xFFFF0000);
        ::GdiFlush();
        CRenderEngine::FixGdiAlpha(reinterpret_cast<BYTE*>(offscreen_.GetBits()), size, dirty);
    }
    POINT src{0, 0};
    POINT dst{window.left, window.top};
    const BYTE opacity = settings_.layeredOpacity != 255 ? settings_.layeredOpacity : settings_.opacity;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(window_, nullptr, &dst, const_cast<SIZE*>(&size), dc, &src, 0, &blend, ULW_ALPHA);
}

}  // namespace SkinUI
