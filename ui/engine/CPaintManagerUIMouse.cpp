// Mouse input: hover and leave tracking, button targets and capture, drag events, the
// wheel and hover (tooltips).
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include <cstdlib>

#include "ui/control/CControlUI.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

// A pressed mouse must move this far before a drag starts.
constexpr int kDragDistance = 5;

// GET_X_LPARAM keeps the sign, so the -1 packed by sendSyntheticMouseMove comes back as -1 and not
// 65535.
POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

void CPaintManagerUI::trackMouse() {
    // One request covers both hover and leave. After either arrives, its handler clears the flag
    // so the next move arms tracking again.
    if (mouseTracking_) return;
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = window_;
    tme.dwHoverTime = settings_.tooltipHoverTime;
    if (tooltip_ != nullptr) {
        // When a tooltip exists, its initial delay replaces the configured hover time.
        tme.dwHoverTime = static_cast<DWORD>(::SendMessageW(tooltip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    }
    if (::TrackMouseEvent(&tme)) mouseTracking_ = true;
}

bool CPaintManagerUI::onMouseMove(WPARAM wParam, LPARAM lParam) {
    trackMouse();
    const POINT pt = pointOf(lParam);
    lastMouse_ = pt;
    // A held button over a drag control turns movement into drag events.
    if (captured_ && click_ != nullptr && (click_->IsDragEnabled() || click_->IsDragMove())) {
        if (dragging_) {
            sendEvent(click_, UIEVENT_DRAGMOVING, pt, wParam, lParam);
            return false;
        }
        // The press point is stored by onButtonDown. For example, a press at (10,10) followed by a
        // move to (14,12) gives offsets 4 and 2, so no drag starts, while a move to (15,10) starts
        // one. Drag-move controls get DRAGMOVE instead of DRAGBEGIN, and hover is not updated on
        // these moves.
        if (std::abs(pt.x - buttonDownPoint_.x) >= kDragDistance || std::abs(pt.y - buttonDownPoint_.y) >= kDragDistance) {
            dragging_ = true;
            sendEvent(click_, click_->IsDragMove() ? UIEVENT_DRAGMOVE : UIEVENT_DRAGBEGIN, pt, wParam, lParam);
            return false;
        }
    }
    CControlUI* control = FindControl(pt);
    // Controls belonging to another manager are treated as no control.
    if (control != nullptr && control->GetManager() != this) control = nullptr;
    if (control != hover_) {
        CControlUI* old = hover_;
        // hover_ changes before MOUSELEAVE goes out. MOUSEENTER is sent only if the leave handler
        // did not replace hover_ in the meantime.
        hover_ = control;
        if (old != nullptr) {
            hideTooltip();
            sendEvent(old, UIEVENT_MOUSELEAVE, pt, wParam, lParam);
        }
        if (control != nullptr && control == hover_) sendEvent(control, UIEVENT_MOUSEENTER, pt, wParam, lParam);
    }
    // While the button is held, the pressed control keeps receiving moves even when the pointer is
    // over another control.
    CControlUI* target = captured_ && click_ != nullptr ? click_ : hover_;
    if (target != nullptr) sendEvent(target, UIEVENT_MOUSEMOVE, pt, wParam, lParam);
    return false;
}

bool CPaintManagerUI::onButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt = pointOf(lParam);
    lastMouse_ = pt;
    // Only a left press activates the window's keyboard focus, and not when noActivate is set.
    if (message == WM_LBUTTONDOWN && !settings_.noActivate) ::SetFocus(window_);
    CControlUI* control = FindControl(pt);
    // A press outside our controls changes neither click_ nor the capture.
    if (control == nullptr || control->GetManager() != this) return false;
    buttonDownPoint_ = pt;
    dragging_ = false;
    click_ = control;
    // Left presses and double-clicks move the focus; right and middle presses do not.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) control->SetFocus();
    SetCapture();
    const int kind = message == WM_LBUTTONDOWN     ? UIEVENT_BUTTONDOWN
                     : message == WM_LBUTTONDBLCLK ? UIEVENT_DBLCLICK
                     : message == WM_RBUTTONDOWN   ? UIEVENT_RBUTTONDOWN
                                                   : UIEVENT_MBUTTONDOWN;
    sendEvent(control, kind, pt, wParam, lParam);
    return false;
}

bool CPaintManagerUI::onButtonUp(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT pt = pointOf(lParam);
    lastMouse_ = pt;
    // Capture is released for every button, even when no control was pressed.
    if (captured_) ReleaseCapture();
    if (click_ == nullptr) return false;
    CControlUI* target = click_;
    // Only a left release ends a drag. click_ keeps the pressed control after the release, and
    // WM_CONTEXTMENU sends its event to that control.
    if (dragging_ && message == WM_LBUTTONUP) {
        dragging_ = false;
        sendEvent(target, UIEVENT_DRAGEND, pt, wParam, lParam);
        if (target != click_) return false;  // the handler let go of the control
    }
    const int kind = message == WM_LBUTTONUP   ? UIEVENT_BUTTONUP
                     : message == WM_RBUTTONUP ? UIEVENT_RBUTTONUP
                                               : UIEVENT_MBUTTONUP;
    sendEvent(target, kind, pt, wParam, lParam);
    return false;
}

bool CPaintManagerUI::onMouseWheel(WPARAM wParam, LPARAM lParam) {
    POINT pt = pointOf(lParam);
    ::ScreenToClient(window_, &pt);
    lastMouse_ = pt;
    CControlUI* control = FindControl(pt);
    if (control == nullptr || control->GetManager() != this) return false;
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Only the sign of the delta is kept: a negative delta (wheel toward the user) becomes
    // SB_LINEDOWN. A delta of 240 therefore gives the same single event as 120.
    sendEvent(control, UIEVENT_SCROLLWHEEL, pt, MAKEWPARAM(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0), lParam);
    // Content may have moved under the cursor.
    ::SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    return false;
}

bool CPaintManagerUI::onMouseHover(WPARAM wParam, LPARAM lParam) {
    // The system stops tracking once it delivers a hover.
    mouseTracking_ = false;
    const POINT pt = pointOf(lParam);
    CControlUI* control = FindControl(pt);
    if (control == nullptr || control->GetManager() != this) return false;
    sendEvent(control, UIEVENT_MOUSEHOVER, pt, wParam, lParam);
    // Returns true, marking the message as handled, only when a control of this manager was hit.
    if (!control->GetToolTip().empty()) showTooltip(control);
    return true;
}

bool CPaintManagerUI::onMouseLeave() {
    hideTooltip();
    mouseTracking_ = false;
    sendSyntheticMouseMove();
    return false;
}

// Clears hover state: a move at the cursor while we hold the capture and the cursor is
// over the client area, otherwise a move outside the window.
void CPaintManagerUI::sendSyntheticMouseMove() {
    // WM_MOUSELEAVE carries no point, so the cursor position is read and converted to client
    // coordinates.
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(window_, &pt);
    RECT client{};
    ::GetClientRect(window_, &client);
    // Outside the capture case, (-1,-1) lies outside the client rectangle, so onMouseMove
    // recomputes hover for a point off the window.
    if (!(::GetCapture() == window_ && ::PtInRect(&client, pt))) pt = POINT{-1, -1};
    ::SendMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    // Tracking was restarted by the synthetic move; a real one will start it again.
    if (pt.x == -1) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_CANCEL | TME_HOVER | TME_LEAVE;
        tme.hwndTrack = window_;
        ::TrackMouseEvent(&tme);
        mouseTracking_ = false;
    }
}

}  // namespace SkinUI
