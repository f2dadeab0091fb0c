// Controls with a manager on a plain window, without input: the attribute tables, the
// label's text measuring and character codes, the tab layout's selection rules and the
// container's ownership of removed children.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/control/CButtonUI.h"
#include "ui/control/CContainerUI.h"
#include "ui/control/CHorizontalLayoutUI.h"
#include "ui/control/CLabelUI.h"
#include "ui/control/COptionUI.h"
#include "ui/control/CProgressUI.h"
#include "ui/control/CTabLayoutUI.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/host/INotifyUI.h"

using namespace SkinUI;

namespace {

// Records every notification the manager delivers.
struct Recorder : INotifyUI {
    std::vector<std::wstring> seen;
    // A null sender prints "-". The line format "type name wParam lParam" is what the tab test
    // compares against, e.g. "tabselect tabs 2 0".
    void Notify(NotifyMessage& msg) override {
        seen.push_back(msg.type + L" " + (msg.sender ? msg.sender->GetName() : L"-") + L" " +
                       std::to_wstring(msg.wParam) + L" " + std::to_wstring(msg.lParam));
    }
};

class ControlUnitTest : public ::testing::Test {
protected:
    // The two fonts differ only in size (12 and 30), so the measuring test can compare widths for
    // the same text.
    void SetUp() override {
        window_ = ::CreateWindowExW(0, L"STATIC", L"controls", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        pm_ = std::make_unique<CPaintManagerUI>();
        pm_->Init(window_);
        pm_->AddFont(1, L"Tahoma", 12, false, false, false);
        pm_->AddFont(2, L"Tahoma", 30, false, false, false);
    }
    void TearDown() override {
        // The manager is destroyed before its window.
        pm_.reset();
        if (window_) ::DestroyWindow(window_);
    }
    HWND window_ = nullptr;
    std::unique_ptr<CPaintManagerUI> pm_;
};

}  // namespace

TEST_F(ControlUnitTest, AttributeTablesChainToTheBaseAndKeepTheRestAsCustom) {
    COptionUI option;
    // The option gets a manager but no parent, so style names can be resolved through pm_ without
    // a tree.
    option.SetManager(pm_.get(), nullptr, false);
    pm_->AddStyle(L"wide", L"width=\"77\"");
    struct Case {
        const wchar_t* name;
        const wchar_t* value;
    } cases[] = {
        {L"statecount", L"4"},          // button
        {L"selectedstatecount", L"2"},  // option: must not overwrite the button's count
        {L"textpadding", L"1,2,3,4"},   // label
        {L"height", L"25"},             // control
        {L"horzpaddingcenter", L"1"},   // only the exact word "true" turns it on
        {L"TabSuppot", L"yes"},
        {L"Width", L"50"},              // names are case-sensitive: a custom attribute
        {L"userdata", L"wide"},         // a value naming a style applies the style instead
        {L"group", L"wide"},            // an option's own name is applied before styles
    };
    // Each attribute goes through the option's table, then the button's, the label's and the
    // control's. Names no table matches are kept as custom attributes.
    for (const Case& c : cases) option.SetAttribute(c.name, c.value);
    EXPECT_EQ(4, option.GetStateCount());
    EXPECT_EQ(2, option.GetSelectedStateCount());
    EXPECT_EQ(3, option.GetTextPadding().right);
    EXPECT_EQ(25, option.GetFixedHeight());
    EXPECT_FALSE(option.IsHorzPaddingCenter());
    EXPECT_TRUE(option.IsTabSupport());
    ASSERT_NE(option.GetCustomAttribute(L"Width"), nullptr);
    EXPECT_EQ(L"50", *option.GetCustomAttribute(L"Width"));
    // userdata="wide" applied the style, so user data stays empty and the width becomes 77.
    EXPECT_EQ(L"", option.GetUserData());
    EXPECT_EQ(77, option.GetFixedWidth());
    EXPECT_EQ(L"wide", option.GetGroup());
}

TEST_F(ControlUnitTest, LabelCharacterCodes) {
    struct Case {
        const wchar_t* text;
        std::wstring drawn;
    } cases[] = {
        {L"plain", L"plain"},
        {L"&#x41; tail", L"A"},
        {L"x&#x4e2d;", L"\x4e2d"},
        {L"&#x12345", L"\x1234"},  // four digits at most
        {L"&#xZ", L""},
        {L"&#x", L""},
    };
    // In these expectations, a decoded code replaces the whole text, including "x" before it and "
    // tail" after it. A missing or non-hex digit gives the empty string.
    for (const Case& c : cases) EXPECT_EQ(c.drawn, CLabelUI::DisplayText(c.text)) << c.text;
}

TEST_F(ControlUnitTest, AutoWidthFollowsTextFontAndPaddingDespiteTheCache) {
    auto* row = new CHorizontalLayoutUI();
    auto* label = new CLabelUI();
    label->SetAttribute(L"autocalcwidth", L"true");
    label->SetAttribute(L"font", L"1");
    label->SetText(L"ab");
    row->Add(label);
    pm_->AttachDialog(row);
    const SIZE offer{400, 30};
    const LONG narrow = label->EstimateSize(offer).cx;
    EXPECT_GT(narrow, 0);
    // A second call with the same offer must give the same width, whether it is measured again or
    // cached.
    EXPECT_EQ(narrow, label->EstimateSize(offer).cx);
    label->SetText(L"abababab");
    const LONG wide = label->EstimateSize(offer).cx;
    // Four times as many characters must give more than three times the width.
    EXPECT_GT(wide, narrow * 3);
    label->SetFont(2);
    // Font 2 (size 30) must more than double the font 1 width, so a font change is not hidden by a
    // stale cache.
    EXPECT_GT(label->EstimateSize(offer).cx, wide * 2);
    label->SetFont(1);
    label->SetTextPadding(RECT{10, 0, 5, 0});
    // Left 10 plus right 5 padding adds exactly 15 to the measured text width.
    EXPECT_EQ(wide + 15, label->EstimateSize(offer).cx);
    // A fixed width wins over measuring.
    label->SetFixedWidth(33);
    EXPECT_EQ(33, label->EstimateSize(offer).cx);

    // Auto height: wrapped at the offered width, so a narrower offer gives more lines.
    label->SetFixedWidth(0);
    label->SetAutoCalcWidth(false);
    label->SetAutoCalcHeight(true);
    label->SetText(L"one two three four five six seven eight nine ten");
    const LONG tall = label->EstimateSize(SIZE{60, 300}).cy;
    const LONG flat = label->EstimateSize(SIZE{400, 300}).cy;
    EXPECT_GT(flat, 0);
    // At 60 pixels the ten words wrap onto more than twice as many lines as at 400.
    EXPECT_GT(tall, flat * 2);
}

TEST_F(ControlUnitTest, TabSelectionRules) {
    auto* tabs = new CTabLayoutUI();
    tabs->SetName(L"tabs");
    std::vector<CControlUI*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(new CControlUI());
        pages.back()->SetName(L"p" + std::to_wstring(i));
        tabs->Add(pages.back());
    }
    pm_->AttachDialog(tabs);
    Recorder rec;
    pm_->AddNotifier(&rec);
    // SetPos lays out the pages; the selected page gets the whole rect, so its right edge becomes
    // 100.
    tabs->SetPos(RECT{0, 0, 100, 50});
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_TRUE(pages[0]->IsVisible());
    EXPECT_FALSE(pages[1]->IsVisible());

    // Reselecting the current page, an index past the end, or a negative index each returns false
    // and sends no notification.
    EXPECT_FALSE(tabs->SelectItem(0));
    EXPECT_FALSE(tabs->SelectItem(3));
    EXPECT_FALSE(tabs->SelectItem(-1));
    EXPECT_TRUE(rec.seen.empty());

    // One tabselect goes out, with wParam carrying the new index 2 and lParam 0.
    EXPECT_TRUE(tabs->SelectItem(2, false));
    ASSERT_EQ(1u, rec.seen.size());
    EXPECT_EQ(L"tabselect tabs 2 0", rec.seen[0]);
    EXPECT_TRUE(pages[2]->IsVisible());
    EXPECT_FALSE(pages[0]->IsVisible());
    EXPECT_EQ(100, pages[2]->GetPos().right);

    // Removing a page before the selected one keeps the same page selected.
    tabs->Remove(pages[0]);
    EXPECT_EQ(1, tabs->GetCurSel());
    EXPECT_EQ(pages[2], tabs->GetItemAt(tabs->GetCurSel()));
    // Removing the selected page shows the first one left.
    tabs->Remove(pages[2]);
    EXPECT_EQ(0, tabs->GetCurSel());
    EXPECT_TRUE(pages[1]->IsVisible());
    // The recorder is a local, so it is unregistered before it goes out of scope.
    pm_->RemoveNotifier(&rec);
}

TEST_F(ControlUnitTest, ControlsAddedToALiveTreeAreFoundAndRemovedOnesOutliveTheCall) {
    auto* root = new CContainerUI();
    pm_->AttachDialog(root);
    auto* button = new CButtonUI();
    button->SetName(L"late");
    // Adding to an attached container sets the manager and the parent and enters the name right
    // away.
    ASSERT_TRUE(root->Add(button));
    EXPECT_EQ(button, pm_->FindControl(L"late"));
    EXPECT_EQ(pm_.get(), button->GetManager());
    EXPECT_EQ(root, button->GetParent());

    ASSERT_TRUE(root->Remove(button));
    EXPECT_EQ(0, root->GetCount());
    EXPECT_EQ(nullptr, pm_->FindControl(L"late"));
    // Still alive until the manager's asynchronous message: its name can be read.
    EXPECT_EQ(L"late", button->GetName());
    MSG msg;
    // Pending messages are pumped through MessageHandler so the deferred delete of the removed
    // button runs before TearDown destroys the manager.
    while (::PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) {
        LRESULT result = 0;
        pm_->MessageHandler(msg.message, msg.wParam, msg.lParam, result);
    }
}

TEST_F(ControlUnitTest, ContainerFindsTopMostChildFirst) {
    auto* root = new CContainerUI();
    auto* below = new CControlUI();
    auto* above = new CControlUI();
    below->SetName(L"below");
    above->SetName(L"above");
    root->Add(below);
    root->Add(above);
    pm_->AttachDialog(root);
    root->SetPos(RECT{0, 0, 100, 100});
    struct Hit {
        // The callback accepts every control it is given, so the result depends only on the search
        // flags.
        static CControlUI* proc(CControlUI* c, void*) { return c; }
    };
    POINT pt{50, 50};
    // UIFIND_TOP_FIRST checks the later-added child first. Without it, the first-added child wins.
    EXPECT_EQ(above, root->FindControl(&Hit::proc, &pt, UIFIND_HITTEST | UIFIND_TOP_FIRST));
    EXPECT_EQ(below, root->FindControl(&Hit::proc, &pt, UIFIND_HITTEST));
    above->SetVisible(false);
    EXPECT_EQ(below, root->FindControl(&Hit::proc, &pt, UIFIND_HITTEST | UIFIND_TOP_FIRST | UIFIND_VISIBLE));
    // With mousechild off, hit tests stop at the container itself.
    root->SetAttribute(L"mousechild", L"false");
    EXPECT_EQ(root, root->FindControl(&Hit::proc, &pt, UIFIND_HITTEST | UIFIND_TOP_FIRST));
}

TEST_F(ControlUnitTest, SizesAreStoredAsWrittenAndReadScaledWhereTheFlagsSay) {
    // 144 is 150% of 96, so a scaled 10 reads back as 15.
    pm_->GetDPIObj()->SetScale(144);  // 150 %
    struct Case {
        const wchar_t* attributes;
        LONG padding, textPadding, inset, childPadding, width;
    } cases[] = {
        {L"padding=\"10,10,10,10\" textpadding=\"10,0,0,0\" inset=\"10,0,0,0\" childpadding=\"10\" width=\"10\"", 15, 10, 15, 15, 15},
        {L"DPIPadding=\"false\" DPITextPadding=\"true\" DPIInset=\"false\" DpiChildPadding=\"false\" padding=\"10,10,10,10\" "
         L"textpadding=\"10,0,0,0\" inset=\"10,0,0,0\" childpadding=\"10\" width=\"10\"",
         10, 15, 10, 10, 15},
    };
    for (const Case& c : cases) {
        // Fresh stack controls per case, given a manager but never attached, so no state carries
        // over between cases.
        CContainerUI container;
        CLabelUI label;
        container.SetManager(pm_.get(), nullptr, false);
        label.SetManager(pm_.get(), nullptr, false);
        container.ApplyAttributeList(c.attributes);
        label.ApplyAttributeList(c.attributes);
        EXPECT_EQ(c.padding, label.GetPadding().left) << c.attributes;
        EXPECT_EQ(c.textPadding, label.GetTextPadding().left) << c.attributes;
        EXPECT_EQ(c.inset, container.GetInset().left) << c.attributes;
        EXPECT_EQ(c.childPadding, container.GetChildPadding()) << c.attributes;
        EXPECT_EQ(c.width, label.GetFixedWidth()) << c.attributes;
    }
}
