#pragma once
// Routes notifications to member handlers through static per-class message maps. A map
// entry names a notification type and, optionally, the sender's control name; maps chain
// to their base class's map. Pumps registered under a virtual-window name take the
// notifications of controls inside that virtual window.
#include <windows.h>

#include <map>
#include <string>

#include "ui/host/NotifyMessage.h"

namespace SkinUI {

class CNotifyPump;

// How a handler is called: with (wParam, lParam) or with the whole record.
enum NotifyHandlerKind : int { kNotifyHandlerParams = 1, kNotifyHandlerRecord = 2 };

using NotifyRecordHandler = void (CNotifyPump::*)(NotifyMessage&);
using NotifyParamsHandler = void (CNotifyPump::*)(WPARAM, LPARAM);

struct NotifyMapEntry {
    const wchar_t* type;  // empty type and name end a table
    const wchar_t* name;  // empty: any sender
    int kind;
    NotifyRecordHandler onRecord;
    NotifyParamsHandler onParams;
};

struct NotifyMap {
    const NotifyMap* (*base)();  // null for the root of the chain
    const NotifyMapEntry* entries;
};

class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;

    bool AddVirtualWnd(const std::wstring& name, CNotifyPump* pump);
    bool RemoveVirtualWnd(const std::wstring& name);
    // Ignores records without sender; a record of a virtual window goes to its pump.
    void NotifyPump(NotifyMessage& msg);
    // The handler the maps choose for msg, run; false when none matched.
    bool LoopDispatch(NotifyMessage& msg);

    // The map of the most derived class (the macros below define it).
    virtual const NotifyMap* GetNotifyMap() const;
    static const NotifyMap* GetThisNotifyMap();

private:
    std::map<std::wstring, CNotifyPump*> virtualWnds_;
};

}  // namespace SkinUI

// In the class: SKINUI_DECLARE_NOTIFY_MAP(CMyWindow). In a source file:
//   SKINUI_BEGIN_NOTIFY_MAP(CMyWindow, WindowImplBase)
//     SKINUI_NOTIFY_TYPE(L"selectchanged", OnSelect)           // any sender, record
//     SKINUI_NOTIFY_NAME(L"click", L"BtnClose", OnClose)       // one sender, record
//     SKINUI_NOTIFY_PARAMS(L"timer", L"", OnTimerParams)       // (wParam, lParam)
//   SKINUI_END_NOTIFY_MAP()
#define SKINUI_DECLARE_NOTIFY_MAP(Class)                             \
public:                                                              \
    using SkinUINotifyMapClass = Class;                              \
    [[maybe_unused]] static const ::SkinUI::NotifyMap* GetThisNotifyMap(); \
    const ::SkinUI::NotifyMap* GetNotifyMap() const override;        \
                                                                     \
private:                                                             \
    static const ::SkinUI::NotifyMapEntry notifyEntries_[];          \
    static const ::SkinUI::NotifyMap notifyMap_;

#define SKINUI_BEGIN_NOTIFY_MAP(Class, Base)                                                           \
    const ::SkinUI::NotifyMap* Class::GetThisNotifyMap() { return &Class::notifyMap_; }                \
    const ::SkinUI::NotifyMap* Class::GetNotifyMap() const { return &Class::notifyMap_; }              \
    const ::SkinUI::NotifyMap Class::notifyMap_ = {&Base::GetThisNotifyMap, &Class::notifyEntries_[0]}; \
    const ::SkinUI::NotifyMapEntry Class::notifyEntries_[] = {

#define SKINUI_NOTIFY_NAME(type, name, handler)                                                          \
    {type, name, ::SkinUI::kNotifyHandlerRecord,                                                         \
     static_cast<::SkinUI::NotifyRecordHandler>(&SkinUINotifyMapClass::handler), nullptr},
#define SKINUI_NOTIFY_TYPE(type, handler) SKINUI_NOTIFY_NAME(type, L"", handler)
#define SKINUI_NOTIFY_PARAMS(type, name, handler)                                                        \
    {type, name, ::SkinUI::kNotifyHandlerParams, nullptr,                                                \
     static_cast<::SkinUI::NotifyParamsHandler>(&SkinUINotifyMapClass::handler)},

#define SKINUI_END_NOTIFY_MAP() {L"", L"", 0, nullptr, nullptr}};
