// Timers, notifications and the manager's asynchronous message.
#include <algorithm>

#include "ui/control/CControlUI.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

// Native timer ids of one window run modulo this many.
constexpr UINT kTimerIdRange = 240;

}  // namespace

// --- timers

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT localId, UINT elapse) {
    if (control == nullptr || window_ == nullptr) return false;
    for (TimerRecord& t : timers_) {
        if (t.sender != control || t.localId != localId || t.window != window_) continue;
        if (!t.killed) return false;
        // A killed record comes back under its old native id.
        if (::SetTimer(window_, t.nativeId, elapse, nullptr) == 0) return false;
        t.killed = false;
        return true;
    }
    timerCounter_ = (timerCounter_ + 1) % kTimerIdRange;
    if (::SetTimer(window_, timerCounter_, elapse, nullptr) == 0) return false;
    timers_.push_back(TimerRecord{control, localId, window_, timerCounter_, false});
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT localId) {
    for (TimerRecord& t : timers_) {
        if (t.sender == control && t.localId == localId && t.window == window_ && !t.killed) {
            if (::IsWindow(window_)) ::KillTimer(t.window, t.nativeId);
            t.killed = true;
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    for (TimerRecord& t : timers_) {
        if (t.sender != control || t.killed) continue;
        if (::IsWindow(t.window)) ::KillTimer(t.window, t.nativeId);
        t.killed = true;
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    for (const TimerRecord& t : timers_) {
        if (!t.killed && ::IsWindow(t.window)) ::KillTimer(t.window, t.nativeId);
    }
    timers_.clear();
}

void CPaintManagerUI::onTimer(WPARAM nativeId) {
    // A handler may start or kill timers: deliver from a snapshot of the matching records.
    std::vector<std::pair<CControlUI*, UINT>> due;
    for (const TimerRecord& t : timers_) {
        if (t.window == window_ && t.nativeId == nativeId && !t.killed) due.emplace_back(t.sender, t.localId);
    }
    for (const auto& d : due) {
        const bool stillLive = std::any_of(timers_.begin(), timers_.end(), [&](const TimerRecord& t) {
            return t.sender == d.first && t.localId == d.second && !t.killed;
        });
        if (stillLive) sendEvent(d.first, UIEVENT_TIMER, lastMouse_, d.second);
    }
}

// --- notifications

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    if (notifier == nullptr || std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end()) {
        return false;
    }
    notifiers_.push_back(notifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    auto it = std::find(notifiers_.begin(), notifiers_.end(), notifier);
    if (it == notifiers_.end()) return false;
    notifiers_.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(CControlUI* control, const wchar_t* type, WPARAM wParam, LPARAM lParam, bool async) {
    NotifyMessage msg;
    msg.type = type != nullptr ? type : L"";
    msg.sender = control;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(NotifyMessage& msg, bool async) {
    msg.mouse = lastMouse_;
    msg.timestamp = ::GetTickCount();
    // The nearest virtual window of the sender's line routes the record to its pump.
    for (CControlUI* c = msg.sender; c != nullptr && msg.virtualWnd.empty(); c = c->GetParent()) {
        msg.virtualWnd = c->GetVirtualWnd();
    }
    if (async) {
        asyncNotify_.push_back(msg);
        postAsyncOnce();
        return;
    }
    deliverNotify(msg);
}

// The sender's own handlers, then every notifier in registration order.
void CPaintManagerUI::deliverNotify(NotifyMessage& msg) {
    if (msg.sender != nullptr) {
        // Copies: a handler may add handlers or notifiers.
        const auto handlers = msg.sender->OnNotify;
        for (const auto& handler : handlers) handler(msg);
    }
    const std::vector<INotifyUI*> notifiers = notifiers_;
    for (INotifyUI* notifier : notifiers) {
        if (std::find(notifiers_.begin(), notifiers_.end(), notifier) != notifiers_.end()) notifier->Notify(msg);
    }
}

void CPaintManagerUI::postAsyncOnce() {
    if (asyncPosted_ || window_ == nullptr) return;
    asyncPosted_ = ::PostMessageW(window_, WM_APP_ASYNC_NOTIFY, 0, 0) != FALSE;
}

// Removed controls die first, then the queued notifications go out in order.
void CPaintManagerUI::runAsyncWork() {
    std::vector<std::unique_ptr<CControlUI>> dying;
    dying.swap(delayedCleanup_);
    dying.clear();
    asyncPosted_ = false;
    while (!asyncNotify_.empty()) {
        NotifyMessage msg = asyncNotify_.front();
        asyncNotify_.pop_front();
        deliverNotify(msg);
    }
}

}  // namespace SkinUI
