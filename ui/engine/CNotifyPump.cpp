#include "ui/engine/CNotifyPump.h"

#include <cwchar>

#include "ui/control/CControlUI.h"

namespace SkinUI {
namespace {

const NotifyMapEntry kRootEntries[] = {{L"", L"", 0, nullptr, nullptr}};
const NotifyMap kRootMap = {nullptr, kRootEntries};

bool endOfTable(const NotifyMapEntry& e) { return *e.type == 0 && *e.name == 0; }

// In one table: the entry for this type and sender name wins at once; otherwise the last
// entry for the type without a name.
const NotifyMapEntry* findInTable(const NotifyMapEntry* entries, const std::wstring& type, const std::wstring& name) {
    const NotifyMapEntry* unnamed = nullptr;
    for (const NotifyMapEntry* e = entries; !endOfTable(*e); ++e) {
        if (type != e->type) continue;
        if (*e->name == 0) unnamed = e;
        else if (name == e->name) return e;
    }
    return unnamed;
}

}  // namespace

const NotifyMap* CNotifyPump::GetThisNotifyMap() { return &kRootMap; }
const NotifyMap* CNotifyPump::GetNotifyMap() const { return &kRootMap; }

bool CNotifyPump::AddVirtualWnd(const std::wstring& name, CNotifyPump* pump) {
    if (name.empty() || pump == nullptr || virtualWnds_.count(name) != 0) return false;
    virtualWnds_[name] = pump;
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(const std::wstring& name) { return virtualWnds_.erase(name) != 0; }

void CNotifyPump::NotifyPump(NotifyMessage& msg) {
    if (msg.sender == nullptr) return;
    if (!msg.virtualWnd.empty()) {
        auto it = virtualWnds_.find(msg.virtualWnd);
        if (it != virtualWnds_.end()) it->second->LoopDispatch(msg);
        return;
    }
    LoopDispatch(msg);
}

// From the most derived table to the base: the first table that has an entry decides,
// and exactly one handler runs.
bool CNotifyPump::LoopDispatch(NotifyMessage& msg) {
    const std::wstring& name = msg.sender != nullptr ? msg.sender->GetName() : std::wstring();
    for (const NotifyMap* map = GetNotifyMap(); map != nullptr; map = map->base != nullptr ? map->base() : nullptr) {
        const NotifyMapEntry* entry = findInTable(map->entries, msg.type, name);
        if (entry == nullptr) continue;
        if (entry->kind == kNotifyHandlerParams && entry->onParams != nullptr) {
            (this->*(entry->onParams))(msg.wParam, msg.lParam);
        } else if (entry->kind == kNotifyHandlerRecord && entry->onRecord != nullptr) {
            (this->*(entry->onRecord))(msg);
        }
        return true;
    }
    return false;
}

}  // namespace SkinUI
