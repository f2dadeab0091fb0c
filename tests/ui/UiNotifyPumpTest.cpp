// Notification maps without a window: which handler of a chain of tables runs, how the
// two handler kinds are called, and where virtual-window records go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/control/CControlUI.h"
#include "ui/engine/CNotifyPump.h"

namespace {

using SkinUI::CControlUI;
using SkinUI::CNotifyPump;
using SkinUI::NotifyMessage;

std::vector<std::string> g_calls;

class BasePump : public CNotifyPump {
    SKINUI_DECLARE_NOTIFY_MAP(BasePump)
public:
    void OnBaseClick(NotifyMessage&) { g_calls.push_back("base click"); }
    void OnBaseSelect(NotifyMessage&) { g_calls.push_back("base select"); }
};

class MiddlePump : public BasePump {
    SKINUI_DECLARE_NOTIFY_MAP(MiddlePump)
public:
    void OnFirstUnnamed(NotifyMessage&) { g_calls.push_back("middle first unnamed"); }
    void OnLastUnnamed(NotifyMessage&) { g_calls.push_back("middle last unnamed"); }
    void OnOkNamed(NotifyMessage&) { g_calls.push_back("middle ok"); }
};

class TopPump : public MiddlePump {
    SKINUI_DECLARE_NOTIFY_MAP(TopPump)
public:
    void OnCancel(NotifyMessage& msg) { g_calls.push_back("top cancel " + std::to_string(msg.wParam)); }
    void OnTimerParams(WPARAM w, LPARAM l) { g_calls.push_back("top timer " + std::to_string(w) + "," + std::to_string(l)); }
};

SKINUI_BEGIN_NOTIFY_MAP(BasePump, CNotifyPump)
SKINUI_NOTIFY_TYPE(L"click", OnBaseClick)
SKINUI_NOTIFY_TYPE(L"selectchanged", OnBaseSelect)
SKINUI_END_NOTIFY_MAP()

SKINUI_BEGIN_NOTIFY_MAP(MiddlePump, BasePump)
SKINUI_NOTIFY_TYPE(L"click", OnFirstUnnamed)
SKINUI_NOTIFY_NAME(L"click", L"ok", OnOkNamed)
SKINUI_NOTIFY_TYPE(L"click", OnLastUnnamed)
SKINUI_END_NOTIFY_MAP()

SKINUI_BEGIN_NOTIFY_MAP(TopPump, MiddlePump)
SKINUI_NOTIFY_NAME(L"click", L"cancel", OnCancel)
SKINUI_NOTIFY_PARAMS(L"timer", L"", OnTimerParams)
SKINUI_END_NOTIFY_MAP()

std::vector<std::string> pump(CNotifyPump& p, const wchar_t* type, CControlUI* sender, const wchar_t* virtualWnd = L"") {
    g_calls.clear();
    NotifyMessage msg;
    msg.type = type;
    msg.sender = sender;
    msg.virtualWnd = virtualWnd;
    msg.wParam = 7;
    msg.lParam = 9;
    p.NotifyPump(msg);
    return g_calls;
}

CControlUI* named(CControlUI& c, const wchar_t* name) {
    c.SetName(name);
    return &c;
}

TEST(UiNotifyPump, TheFirstTableWithAnEntryDecidesNamedBeforeUnnamed) {
    TopPump top;
    CControlUI ok, cancel, other;
    struct Case {
        const wchar_t* type;
        CControlUI* sender;
        std::vector<std::string> calls;
    } cases[] = {
        // Named in the most derived table.
        {L"click", named(cancel, L"cancel"), {"top cancel 7"}},
        // Not in the top table: the middle table's named entry beats its unnamed ones,
        // which come before and after it.
        {L"click", named(ok, L"ok"), {"middle ok"}},
        // Other senders take the middle table's last unnamed entry; the base never runs.
        {L"click", named(other, L"other"), {"middle last unnamed"}},
        // Only the base table knows selectchanged.
        {L"selectchanged", &ok, {"base select"}},
        // Kind 1 gets (wParam, lParam).
        {L"timer", &other, {"top timer 7,9"}},
        // Nobody knows it: nothing runs.
        {L"textchanged", &other, {}},
        // A record without a sender is ignored.
        {L"click", nullptr, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pump(top, c.type, c.sender), c.calls);
}

TEST(UiNotifyPump, VirtualWindowRecordsGoToTheirPumpOnly) {
    TopPump top;
    BasePump inner;
    CControlUI ok;
    named(ok, L"ok");
    EXPECT_TRUE(top.AddVirtualWnd(L"page", &inner));
    EXPECT_FALSE(top.AddVirtualWnd(L"page", &inner));
    EXPECT_EQ(pump(top, L"click", &ok, L"page"), std::vector<std::string>{"base click"});
    // An unknown virtual window: the record reaches nobody.
    EXPECT_EQ(pump(top, L"click", &ok, L"elsewhere"), std::vector<std::string>{});
    EXPECT_TRUE(top.RemoveVirtualWnd(L"page"));
    EXPECT_EQ(pump(top, L"click", &ok, L"page"), std::vector<std::string>{});
    EXPECT_EQ(pump(top, L"click", &ok), std::vector<std::string>{"middle ok"});
}

}  // namespace
