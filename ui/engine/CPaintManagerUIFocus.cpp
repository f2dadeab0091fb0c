// Focus, focus views, capture, hit-testing and Tab navigation.
#include <algorithm>

#include "ui/control/CControlUI.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

// Walks the parent chain upward from control, so it is true when container is control itself or
// any ancestor of it, and false when control is null.
bool contains(CControlUI* container, CControlUI* control) {
    for (CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (c == container) return true;
    }
    return false;
}

// Takes the first control that FindControl offers, so the search flags alone decide which control
// a point hits.
CControlUI* hitTestProc(CControlUI* control, void*) { return control; }

// Collects every control in tree order (a container before its children).
struct TreeOrder {
    std::vector<CControlUI*> list;
    // Always returns null so the search never stops early and every control gets appended.
    static CControlUI* proc(CControlUI* control, void* data) {
        static_cast<TreeOrder*>(data)->list.push_back(control);
        return nullptr;
    }
};

// A control takes part in plain Tab order only if it is visible, enabled and carries
// UIFLAG_TABSTOP.
bool canTakeTab(CControlUI* c) {
    return c->IsVisible() && c->IsEnabled() && (c->GetControlFlags() & UIFLAG_TABSTOP) != 0;
}

}  // namespace

void CPaintManagerUI::SetFocus(CControlUI* control, bool focusWindow) {
    if (control == focus_) return;
    if (focusWindow && window_ != nullptr && ::GetFocus() != window_ && !settings_.noActivate) ::SetFocus(window_);
    // focus_ is cleared before the old control hears about it, so during the killfocus handlers
    // the manager reports no focus.
    CControlUI* old = focus_;
    focus_ = nullptr;
    if (old != nullptr) {
        sendEvent(old, UIEVENT_KILLFOCUS, lastMouse_, reinterpret_cast<WPARAM>(control));
        SendNotify(old, L"killfocus", reinterpret_cast<WPARAM>(control));
        // Iterates a copy because a notify handler may call AddFocusView. A view gets
        // killfocusview only when focus leaves it, so moving between two controls inside the same
        // view sends neither killfocusview nor setfocusview.
        for (CControlUI* view : std::vector<CControlUI*>(focusViews_)) {
            if (contains(view, old) && !contains(view, control)) SendNotify(view, L"killfocusview");
        }
    }
    // A null, foreign, hidden or disabled target leaves the window with no focused control, after
    // the old one was already told it lost focus.
    if (control == nullptr || control->GetManager() != this || !control->IsVisible() || !control->IsEnabled()) {
        return;
    }
    focus_ = control;
    sendEvent(control, UIEVENT_SETFOCUS, lastMouse_);
    SendNotify(control, L"setfocus");
    for (CControlUI* view : std::vector<CControlUI*>(focusViews_)) {
        if (contains(view, control) && !contains(view, old)) SendNotify(view, L"setfocusview");
    }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* control) {
    if (window_ != nullptr) ::SetFocus(window_);
    if (control == nullptr) return;
    // Deferred: the next paint's prepareFrame applies the candidate once the window can hold
    // focus.
    focusCandidate_ = control;
    focusNeeded_ = true;
    Invalidate();
}

void CPaintManagerUI::AddFocusView(CControlUI* container) {
    // Null and duplicate entries are ignored.
    if (container != nullptr && std::find(focusViews_.begin(), focusViews_.end(), container) == focusViews_.end()) {
        focusViews_.push_back(container);
    }
}

void CPaintManagerUI::AddTabControl(CControlUI* control) {
    if (control != nullptr && std::find(tabControls_.begin(), tabControls_.end(), control) == tabControls_.end()) {
        tabControls_.push_back(control);
    }
}

// Plain tab order: the next (or previous) visible, enabled, focusable control in tree
// order, wrapping around once. Does nothing unless normaltab is on.
bool CPaintManagerUI::SetNextTabControl(bool forward) {
    if (!settings_.normalTab || !root_) return false;
    TreeOrder order;
    root_->FindControl(&TreeOrder::proc, &order, UIFIND_ALL | UIFIND_ME_FIRST);
    std::vector<CControlUI*>& list = order.list;
    if (list.empty()) return false;
    const int n = static_cast<int>(list.size());
    auto at = std::find(list.begin(), list.end(), focus_);
    // Without a focused entry, start sits just outside the list, so the first step lands on index
    // 0 going forward or n-1 going back.
    int start = at == list.end() ? (forward ? -1 : n) : static_cast<int>(at - list.begin());
    for (int step = 1; step <= n; ++step) {
        // The double modulo keeps the index non-negative: with n=4, start=0 and a backward step 1,
        // (-1 % 4 + 4) % 4 = 3.
        const int i = ((start + (forward ? step : -step)) % n + n) % n;
        // The focused control is skipped, so when it is the only candidate nothing changes and
        // false is returned.
        if (list[i] != focus_ && canTakeTab(list[i])) {
            SetFocus(list[i]);
            return true;
        }
    }
    return false;
}

// The TabSuppot list: one past the focused entry (or the last remembered one), walked
// cyclically once; entries no longer inside the tree drop out, hidden ones are passed.
bool CPaintManagerUI::tabThroughList() {
    tabControls_.erase(std::remove_if(tabControls_.begin(), tabControls_.end(),
                                      [this](CControlUI* c) { return !isInTree(c); }),
                       tabControls_.end());
    const int n = static_cast<int>(tabControls_.size());
    if (n == 0) return false;
    auto at = std::find(tabControls_.begin(), tabControls_.end(), focus_);
    // When focus is on none of the entries, the walk continues from the last index this function
    // chose. The walk always moves forward.
    const int from = at != tabControls_.end() ? static_cast<int>(at - tabControls_.begin()) : tabIndex_;
    for (int step = 1; step <= n; ++step) {
        // For example, with n=3 and from=2, step 1 gives index 0.
        const int i = ((from + step) % n + n) % n;
        if (tabControls_[i]->IsVisible()) {
            tabIndex_ = i;
            SetFocus(tabControls_[i]);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::SetCapture() {
    if (window_ != nullptr) ::SetCapture(window_);
    captured_ = true;
}

void CPaintManagerUI::ReleaseCapture() {
    ::ReleaseCapture();
    captured_ = false;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (!root_) return nullptr;
    return root_->FindControl(&hitTestProc, &pt, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

}  // namespace SkinUI
