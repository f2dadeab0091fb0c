// The manager's control tree: attach, the name table, the process-wide manager list and
// control lifetime (controls removed at run time die on the next asynchronous message,
// and one hook forgets every pointer to a dying control).
#include <algorithm>

#include "ui/control/CControlUI.h"
#include "ui/control/IContainerUI.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

// A function-local static, so the list is built on first use by any manager.
std::vector<CPaintManagerUI*>& managers() {
    static std::vector<CPaintManagerUI*> list;
    return list;
}

// Erase-remove, so every entry equal to value goes, not just the first.
template <typename T>
void eraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() = default;

// Unregisters first, then drops the tooltip and every native timer not already killed. Only after
// that are the queued and live trees destroyed.
CPaintManagerUI::~CPaintManagerUI() {
    eraseValue(managers(), this);
    destroyTooltip();
    for (const TimerRecord& t : timers_) {
        if (!t.killed && t.window != nullptr) ::KillTimer(t.window, t.nativeId);
    }
    // Controls call ReapObjects while they die; the lists they touch are still alive.
    delayedCleanup_.clear();
    root_.reset();
    // The names are cleared after the tree, so dying controls can still find and remove their own
    // names.
    names_.RemoveAll();
    if (paintDc_ != nullptr) ::ReleaseDC(window_, paintDc_);
}

// Calling Init again releases the previous window's DC first. A null name becomes empty, and the
// manager is added to the process list at most once.
void CPaintManagerUI::Init(HWND window, const wchar_t* name) {
    if (paintDc_ != nullptr && window_ != nullptr) ::ReleaseDC(window_, paintDc_);
    window_ = window;
    name_ = name ? name : L"";
    paintDc_ = window != nullptr ? ::GetDC(window) : nullptr;
    if (std::find(managers().begin(), managers().end(), this) == managers().end()) managers().push_back(this);
}

const std::vector<CPaintManagerUI*>& CPaintManagerUI::GetPaintManagers() { return managers(); }

// Clears focus, hover, capture, tab and tooltip state before swapping trees, because the old
// tree's controls must not stay reachable.
bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (root != nullptr && root == root_.get()) return true;  // already ours: nothing to free
    delayedCleanup_.reserve(delayedCleanup_.size() + 1);
    tabControls_.clear();
    tabIndex_ = -1;
    focusViews_.clear();
    if (focus_ != nullptr) focus_->SetFocused(false);
    focus_ = hover_ = click_ = keyTarget_ = focusCandidate_ = nullptr;
    captured_ = dragging_ = false;
    hideTooltip();
    tooltipOwner_ = nullptr;
    names_.RemoveAll();
    if (root_) {
        // Handlers of the old tree may still be on the stack: it dies later.
        AddDelayedCleanup(root_.release());
    }
    root_.reset(root);
    // A null root leaves the manager with no tree after the old one has been queued, and returns
    // false.
    if (!root_) return false;
    firstLayout_ = true;
    updateNeeded_ = true;
    // -1,-1 marks that no size has been laid out yet.
    laidOutSize_ = SIZE{-1, -1};
    if (window_ != nullptr && settings_.layered) SetLayered(true);
    if (settings_.autoDpi) SetDPI(GetProcessDPI());
    InitControls(root_.get(), nullptr);
    if (window_ != nullptr && shadow_.IsShowShadow()) shadow_.Create(this);
    Invalidate();
    return true;
}

void CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (control == nullptr) return;
    // With no parent given, the control keeps the parent it already has.
    control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
    enterNames(control);
}

// Children before their container, in order: of equal names the last visited wins, and
// TabSuppot controls join the Tab list in this order.
void CPaintManagerUI::enterNames(CControlUI* control) {
    // GetInterface gives null for a control that is not a container, so leaves skip the loop.
    if (auto* container = static_cast<IContainerUI*>(control->GetInterface(L"IContainer"))) {
        for (int i = 0; i < container->GetCount(); ++i) enterNames(container->GetItemAt(i));
    }
    if (!control->GetName().empty()) names_.Set(control->GetName(), control);
    if (control->IsTabSupport()) AddTabControl(control);
}

// The old name is removed only while it still maps to this control, so another control of that
// name keeps its entry. The new name is entered only when the control hangs under the root.
void CPaintManagerUI::RenameControl(CControlUI* control, const std::wstring& oldName, const std::wstring& newName) {
    if (control == nullptr) return;
    if (!oldName.empty() && names_.Find(oldName) == control) names_.Remove(oldName);
    if (!newName.empty() && isInTree(control)) names_.Set(newName, control);
}

bool CPaintManagerUI::isInTree(CControlUI* control) const {
    // Walks up the parent chain. A detached subtree, or one queued for cleanup, never reaches
    // root_ and yields false.
    for (CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (c == root_.get()) return true;
    }
    return false;
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) {
    return static_cast<CControlUI*>(names_.Find(name));
}

// Depth-first with children before their parent, and the first match is returned. Among equal
// names this is the first one visited, whereas the names table keeps the last. A null parent means
// the root.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const std::wstring& name) const {
    if (parent == nullptr) parent = root_.get();
    if (parent == nullptr) return nullptr;
    if (auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"))) {
        for (int i = 0; i < container->GetCount(); ++i) {
            if (CControlUI* found = FindSubControlByName(container->GetItemAt(i), name)) return found;
        }
    }
    return parent->GetName() == name ? parent : nullptr;
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (control == nullptr) return;
    // A control already queued is ignored, so it is never reaped or owned twice.
    for (const auto& queued : delayedCleanup_) {
        if (queued.get() == control) return;
    }
    // Out of the tree from now on: no name, focus, hover or Tab entry may lead to it.
    std::vector<CControlUI*> subtree;
    // The callback records each control it is handed and returns nullptr.
    struct Collect {
        static CControlUI* proc(CControlUI* c, void* data) {
            static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
            return nullptr;
        }
    };
    control->FindControl(&Collect::proc, &subtree, UIFIND_ALL);
    for (CControlUI* c : subtree) {
        if (c->IsFocused()) c->SetFocused(false);
        ReapObjects(c);
    }
    // The queue takes ownership, and postAsyncOnce arranges the asynchronous message that frees
    // it.
    delayedCleanup_.emplace_back(control);
    postAsyncOnce();
}

// Drops every pointer the manager holds to this one control: focus, hover, click, key target,
// timers, Tab and focus lists, option groups, pending notifications and its name.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (control == nullptr) return;
    if (focus_ == control) focus_ = nullptr;
    if (hover_ == control) {
        hover_ = nullptr;
        // The hovered control may own the tooltip being shown, so the tooltip is hidden with it.
        hideTooltip();
    }
    if (tooltipOwner_ == control) tooltipOwner_ = nullptr;
    if (click_ == control) {
        click_ = nullptr;
        // A drag belongs to the clicked control, so it ends with it.
        dragging_ = false;
    }
    if (keyTarget_ == control) keyTarget_ = nullptr;
    if (focusCandidate_ == control) focusCandidate_ = nullptr;
    KillTimer(control);
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [control](const TimerRecord& t) { return t.sender == control; }),
                  timers_.end());
    eraseValue(tabControls_, control);
    eraseValue(focusViews_, control);
    for (auto& group : optionGroups_) eraseValue(group.second, control);
    asyncNotify_.erase(std::remove_if(asyncNotify_.begin(), asyncNotify_.end(),
                                      [control](const NotifyMessage& m) { return m.sender == control; }),
                       asyncNotify_.end());
    // As with renaming, the name goes only if it still maps to this control.
    if (!control->GetName().empty() && names_.Find(control->GetName()) == control) names_.Remove(control->GetName());
}

// --- option groups

bool CPaintManagerUI::AddOptionGroup(const std::wstring& group, CControlUI* control) {
    // operator[] creates the group on first use. Adding a duplicate member returns false and
    // changes nothing.
    std::vector<CControlUI*>& members = optionGroups_[group];
    if (std::find(members.begin(), members.end(), control) != members.end()) return false;
    members.push_back(control);
    return true;
}

// Returns a pointer into the map, or nullptr for an unknown group.
const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(const std::wstring& group) const {
    auto it = optionGroups_.find(group);
    return it == optionGroups_.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(const std::wstring& group, CControlUI* control) {
    auto it = optionGroups_.find(group);
    if (it == optionGroups_.end()) return;
    eraseValue(it->second, control);
    // An emptied group is erased, so GetOptionGroup returns nullptr for it afterwards.
    if (it->second.empty()) optionGroups_.erase(it);
}

}  // namespace SkinUI
