// The dialog builder: the fixture layout from the skin archive (declarations, Window
// attributes, Include, the control tree), the registry, attribute application order,
// styles and default lists, custom attributes, both FindControl forms, and layouts
// that must not loop or leak (self-including files, styles naming themselves).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/control/CButtonUI.h"
#include "ui/control/CContainerUI.h"
#include "ui/control/CLabelUI.h"
#include "ui/control/COptionUI.h"
#include "ui/control/CProgressUI.h"
#include "ui/control/CRichEditUI.h"
#include "ui/control/CTabLayoutUI.h"
#include "ui/engine/CControlFactory.h"
#include "ui/engine/CDialogBuilder.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/IDialogBuilderCallback.h"

using namespace SkinUI;

namespace {

// A real (hidden) window for the manager, so Window attributes are applied.
class TestWindow {
public:
    // Creates a 10x10 WS_POPUP window of the predefined STATIC class that is never shown. If
    // creation fails, hwnd_ stays null and the destructor skips DestroyWindow.
    TestWindow() { hwnd_ = ::CreateWindowExW(0, L"STATIC", L"ui", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr); }
    ~TestWindow() { if (hwnd_) ::DestroyWindow(hwnd_); }
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

// Records the attributes in the order they arrive.
class RecordingControl : public CControlUI {
public:
    // Logs "name=value" before forwarding to the base, so the log keeps the exact order the
    // builder delivered attributes. That includes attributes the base then turns into styles or
    // custom attributes.
    void SetAttribute(const wchar_t* name, const wchar_t* value) override {
        log.push_back(std::wstring(name) + L"=" + value);
        CControlUI::SetAttribute(name, value);
    }
    std::vector<std::wstring> log;
};

class Callback : public IDialogBuilderCallback {
public:
    // Records each element name the builder passes on. Only "Recorder" yields a control, which is
    // kept in last and owned by the built tree. Every other name gets nullptr, so the builder
    // drops that element together with its children.
    CControlUI* CreateControl(const wchar_t* name) override {
        asked.push_back(name);
        if (std::wstring(name) == L"Recorder") return last = new RecordingControl();
        return nullptr;
    }
    std::vector<std::wstring> asked;
    RecordingControl* last = nullptr;
};

class Builder : public ::testing::Test {
protected:
    // Process-wide DPI and skin settings are changed through static calls in some tests, so they
    // are restored here to keep them from leaking into later tests.
    void TearDown() override {
        CPaintManagerUI::SetAllDPI(96);
        uitest::ResetSkin();
    }
    // Builds markup text with a manager and attaches the result (names entered).
    CControlUI* build(const wchar_t* xml, IDialogBuilderCallback* cb = nullptr) {
        CDialogBuilder builder;
        // The builder is local, so its error text is copied into lastError_ before it is
        // destroyed. AttachDialog runs only on success, and it is what enters names so that
        // FindControl can find them.
        CControlUI* root = builder.Create(xml, nullptr, cb, &pm_);
        lastError_ = builder.GetLastErrorMessage();
        if (root) pm_.AttachDialog(root);
        return root;
    }
    CPaintManagerUI pm_;
    std::wstring lastError_;
};

TEST_F(Builder, FixtureLayoutBuildsFromTheArchive) {
    uitest::UseSkinArchive();
    TestWindow window;
    pm_.Init(window.get());
    // The layout asks for autodpi: attach applies the process DPI, so that is what is set.
    CPaintManagerUI::SetAllDPI(120);
    // Create gets a file path relative to the archive chosen above and no resource type.
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"Layout/Layout.xml", nullptr, nullptr, &pm_);
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    pm_.AttachDialog(root);

    const auto& s = pm_.GetWindowSettings();
    EXPECT_EQ(s.initSize.cx, 750);  // 600 at 125%
    EXPECT_EQ(s.initSize.cy, 575);
    EXPECT_EQ(s.minInfo.cx, 600);
    EXPECT_EQ(s.caption.bottom, 66);
    EXPECT_TRUE(s.layered);
    EXPECT_TRUE(s.autoDpi);
    EXPECT_TRUE(s.gdiplusText);
    EXPECT_EQ(s.textRenderingHint, 5);
    EXPECT_EQ(s.tooltipTextColor, 0xFF8B8989u);
    EXPECT_TRUE(pm_.GetShadow()->IsShowShadow());
    RECT rc{};
    ::GetWindowRect(window.get(), &rc);
    EXPECT_EQ(rc.right - rc.left, 750);  // resized at once: no tree was attached yet

    // font.xml came in through Include: ids, the default and the shared id.
    ASSERT_NE(pm_.GetFontInfo(1), nullptr);
    EXPECT_TRUE(pm_.GetFontInfo(1)->bold);
    EXPECT_EQ(pm_.GetFontInfo(17)->size, 12);
    EXPECT_EQ(pm_.GetDefaultFontInfo()->face, L"\x5FAE\x8F6F\x96C5\x9ED1");
    // A second manager that loaded nothing still answers id 1000 with size 16, so that id comes
    // from state shared across managers rather than from pm_.
    CPaintManagerUI other;
    EXPECT_EQ(other.GetFontInfo(1000)->size, 16);

    EXPECT_EQ(std::wstring(root->GetClass()), L"VerticalLayoutUI");
    EXPECT_EQ(pm_.FindControl(L"root"), root);
    auto* title = static_cast<CLabelUI*>(pm_.FindControl(L"title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), L"Install & run &copy;");
    EXPECT_EQ(title->GetFont(), 1);
    auto* close = static_cast<CButtonUI*>(pm_.FindControl(L"close"));
    EXPECT_EQ(close->GetToolTip(), L"Close\r\nnow");
    EXPECT_EQ(close->GetFixedWidth(), 100);  // Default list width=80, scaled
    EXPECT_EQ(close->GetStateImage(L"normalimage"), L"file='Image/Icon.bmp'");
    auto* install = static_cast<CButtonUI*>(pm_.FindControl(L"install"));
    EXPECT_EQ(install->GetBkColor(), 0xFF0000FFu);  // style="blue"
    EXPECT_EQ(install->GetTextColor(), 0xFF0000FFu);
    auto* licence = static_cast<COptionUI*>(pm_.FindControl(L"licence"));
    EXPECT_TRUE(licence->IsSelected());
    auto* folder = static_cast<CRichEditUI*>(pm_.FindControl(L"folder"));
    EXPECT_EQ(folder->GetTextPadding().left, 15);
    // The second argument is only the fallback; false here means the layout itself switched
    // multiline off.
    EXPECT_FALSE(folder->GetEditFlag(L"multiline", true));
    ASSERT_NE(folder->GetCustomAttribute(L"nativebkcolor"), nullptr);
    auto* progress = static_cast<CProgressUI*>(pm_.FindControl(L"progress"));
    EXPECT_EQ(progress->GetValue(), 30);
    auto* pages = static_cast<CTabLayoutUI*>(pm_.FindControl(L"pages"));
    EXPECT_EQ(pages->GetCurSel(), 0);
    EXPECT_FALSE(pm_.FindControl(L"page2")->IsVisible());
    EXPECT_TRUE(pm_.FindControl(L"caption")->IsFloat());
    // The search is limited to the pages subtree, so close, which lies outside it, is not found. A
    // null parent searches the whole attached tree.
    EXPECT_EQ(pm_.FindSubControlByName(pages, L"progress"), progress);
    EXPECT_EQ(pm_.FindSubControlByName(pages, L"close"), nullptr);
    EXPECT_EQ(pm_.FindSubControlByName(nullptr, L"close"), close);
}

TEST_F(Builder, RegistryCreatesBuiltClassesByAnyCaseAndAnswersNoneOtherwise) {
    CControlFactory& f = CControlFactory::GetInstance();
    // Class names match regardless of case: "cbuttonui" builds the same ButtonUI. The unique_ptrs
    // own these controls because they are never attached.
    std::unique_ptr<CControlUI> a(f.CreateControl(L"CButtonUI")), b(f.CreateControl(L"cbuttonui"));
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(b->GetClass(), L"ButtonUI");
    // Names the registry does not build, and the empty string, return nullptr. There is nothing to
    // delete.
    for (const wchar_t* name : {L"CListUI", L"CComboUI", L"CRingUI", L"CNothingUI", L""}) {
        EXPECT_EQ(f.CreateControl(name), nullptr) << name;
    }
    // Elements Button and button both make buttons; unknown ones go to the callback.
    Callback cb;
    CControlUI* root = build(L"<Window><VerticalLayout><Button name=\"x\"/><button name=\"y\"/><Recorder/><List><Label name=\"lost\"/></List></VerticalLayout></Window>", &cb);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(pm_.FindControl(L"x")->GetClass(), L"ButtonUI");
    EXPECT_STREQ(pm_.FindControl(L"y")->GetClass(), L"ButtonUI");
    // The callback is asked only for Recorder and List, in document order; Button and button never
    // reach it. The Label inside the refused List is never asked for, because its whole element is
    // skipped.
    EXPECT_EQ(cb.asked, (std::vector<std::wstring>{L"Recorder", L"List"}));
    EXPECT_EQ(pm_.FindControl(L"lost"), nullptr);  // skipped with its element
}

TEST_F(Builder, AttributeListsApplyInNameOrderAfterDefaultsAndBeforeElementAttributes) {
    Callback cb;
    // The Default value uses &quot; so that the nested attribute list can carry its own quotes.
    ASSERT_NE(build(L"<Window><Default name=\"Recorder\" value=\"width=&quot;5&quot; height=&quot;6&quot; bkcolor=&quot;#1&quot;\"/>"
                    L"<Recorder text=\"t\" innerstyle=\"width='7' a='b'\"/></Window>", &cb), nullptr);
    ASSERT_NE(cb.last, nullptr);
    // Default entries arrive sorted by name (bkcolor, height, width) before the element's own
    // attributes. innerstyle is logged itself, then its list is applied sorted, a before width, so
    // width=7 lands last.
    EXPECT_EQ(cb.last->log, (std::vector<std::wstring>{L"bkcolor=#1", L"height=6", L"width=5", L"text=t",
                                                      L"innerstyle=width='7' a='b'", L"a=b", L"width=7"}));
    EXPECT_EQ(*cb.last->GetCustomAttribute(L"a"), L"b");
}

TEST_F(Builder, CommonAttributesFollowTheValueSyntax) {
    CControlUI* root = build(
        L"<window size=\"1,1\"><HorizontalLayout name=\"h\" padding=\"0,,5,0\" bordersize=\"2\" bkcolor=\"\">"
        L"<Control name=\"a\" horzpaddingcenter=\"1\" vertpaddingcenter=\"true\" TabSuppot=\"yes\" visible=\"False\" "
        L"pos=\"-1,-2,30,40\" width=\"-3\" maxwidth=\"50\" floatalign=\"right,vcenter\" float=\"0.5,0,1,0.25\" "
        L"cursor=\"hand\" shortcut=\"Q\" Tag=\"42\" userdata=\"u\" mystery=\"m\" text=\"a{\\n}b\"/>"
        L"<Control name=\"b\" TabSuppot=\"1\" bordersize=\"1,2,3,4\" float=\"true\" floatalign=\"center bottom\"/>"
        L"</HorizontalLayout></window>");
    ASSERT_NE(root, nullptr) << lastError_;
    CControlUI* h = pm_.FindControl(L"h");
    EXPECT_EQ(h->GetPadding().left, 0);
    EXPECT_EQ(h->GetPadding().right, 5);
    EXPECT_EQ(h->GetBorderSize().bottom, 2);
    EXPECT_EQ(h->GetBkColor(), 0u);
    CControlUI* a = pm_.FindControl(L"a");
    EXPECT_FALSE(a->IsHorzPaddingCenter());
    EXPECT_TRUE(a->IsVertPaddingCenter());
    EXPECT_TRUE(a->IsTabSupport());
    EXPECT_TRUE(a->IsVisible());  // "False" is not a false word
    // pos="-1,-2,30,40" gives fixed XY (30,40) and a width of 30 - (-1) = 31, which is why the
    // later width="-3" has no effect.
    EXPECT_EQ(a->GetFixedXY().cx, 30);
    EXPECT_EQ(a->GetFixedXY().cy, 40);
    EXPECT_EQ(a->GetFixedWidth(), 31);  // from pos; width=-3 ignored
    EXPECT_EQ(a->GetMaxWidth(), 50);
    // floatalign accepts its words separated by a comma here and by a space for control b.
    EXPECT_EQ(a->GetFloatAlign(), 2u | 4u);
    EXPECT_TRUE(a->IsFloat());
    // A four-number float value both turns float on and stores the fractions in left, top, right,
    // bottom order.
    EXPECT_DOUBLE_EQ(a->GetFloatPercent().left, 0.5);
    EXPECT_DOUBLE_EQ(a->GetFloatPercent().bottom, 0.25);
    EXPECT_EQ(a->GetCursor(), IDC_HAND);
    EXPECT_EQ(a->GetShortcut(), L'Q');
    EXPECT_EQ(a->GetTag(), 42);
    EXPECT_EQ(a->GetUserData(), L"u");
    // The C++ literal "{\\n}" puts {\n} in the markup, and the builder turns it into a real
    // newline.
    EXPECT_EQ(a->GetText(), L"a\nb");
    EXPECT_EQ(*a->GetCustomAttribute(L"mystery"), L"m");
    CControlUI* b = pm_.FindControl(L"b");
    // "1" enables TabSuppot just as "yes" did for a.
    EXPECT_TRUE(b->IsTabSupport());
    EXPECT_EQ(b->GetBorderSize().left, 1);
    EXPECT_EQ(b->GetBorderSize().bottom, 4);
    EXPECT_EQ(b->GetFloatAlign(), 1u | 8u);
    // A root named "window" is not the Window element: no window, no attributes anyway.
    EXPECT_EQ(pm_.GetWindowSettings().initSize.cx, 0);
}

TEST_F(Builder, WindowAttributesNeedTheExactRootNameAndAWindow) {
    TestWindow window;
    pm_.Init(window.get());
    // Even with a real window, the lowercase root name applies no Window settings.
    ASSERT_NE(build(L"<window size=\"300,200\"><Control/></window>"), nullptr);
    EXPECT_EQ(pm_.GetWindowSettings().initSize.cx, 0);
    CPaintManagerUI pm2;
    pm2.Init(window.get());
    CDialogBuilder builder;
    // The tree is never attached, so the test deletes it itself. pm2 keeps the window settings it
    // was given.
    delete builder.Create(L"<Window size=\"600\" shadowsize=\"36\" shadowsharpness=\"35\" opacity=\"300\"><Control/></Window>", nullptr, nullptr, &pm2);
    EXPECT_EQ(pm2.GetWindowSettings().initSize.cx, 600);
    // A single size number fills cx only; cy stays 0.
    EXPECT_EQ(pm2.GetWindowSettings().initSize.cy, 0);
    EXPECT_EQ(pm2.GetShadow()->GetSize(), 0);  // 36 refused
    EXPECT_EQ(pm2.GetShadow()->GetSharpness(), 35u);
    // An opacity of 300 ends at 255.
    EXPECT_EQ(pm2.GetWindowSettings().opacity, 255);
}

TEST_F(Builder, FindControlPrefersTheLastVisitedOfEqualNames) {
    CControlUI* root = build(L"<Window><VerticalLayout name=\"dup\"><Label name=\"twin\" text=\"1\"/>"
                             L"<Label name=\"twin\" text=\"2\"/><Label name=\"dup\"/></VerticalLayout></Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(pm_.FindControl(L"twin")->GetText(), L"2");
    EXPECT_EQ(pm_.FindControl(L"dup"), root);  // the container is visited after its child
    // Name lookup is case-sensitive.
    EXPECT_EQ(pm_.FindControl(L"Twin"), nullptr);
    // The subtree search returns the first child of the name.
    EXPECT_EQ(pm_.FindSubControlByName(root, L"twin")->GetText(), L"1");
}

TEST_F(Builder, FailuresAndEmptyDocumentsReturnNone) {
    // Single-quoted attribute values are rejected with this parser message.
    EXPECT_EQ(build(L"<Window><Label text='x'/></Window>"), nullptr);
    EXPECT_EQ(lastError_, L"Expected attribute value");
    EXPECT_EQ(build(L"<!-- nothing -->"), nullptr);
    // A document that holds a Font but no control yields no root.
    EXPECT_EQ(build(L"<Window><Font id=\"1\"/></Window>"), nullptr);
    EXPECT_EQ(build(L"<Window><Unknown/></Window>"), nullptr);
    // Text that is not markup is opened as a file name, and a missing file reports this error.
    EXPECT_EQ(build(L"missing-file.xml"), nullptr);
    EXPECT_EQ(lastError_, L"Error opening file");
}

TEST_F(Builder, ChildrenOfANonContainerStopTheLevelWithoutLeaking) {
    CControlUI* root = build(L"<Window><Label name=\"l\"><Button name=\"inner\"/><Button/></Label><Label name=\"next\"/></Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(pm_.FindControl(L"inner"), nullptr);
    // Only the first top-level control becomes the root, so the Label named next never enters the
    // tree.
    EXPECT_EQ(pm_.FindSubControlByName(nullptr, L"next"), nullptr);  // a second top-level control is dropped
}

TEST_F(Builder, IncludeRepeatsCountTimesAndSelfIncludesEnd) {
    uitest::ResetSkin();
    const std::wstring dir = uitest::SkinDir() + L"\\plain";
    CPaintManagerUI::SetResourcePath(dir);
    // Secret_Deflated.xml holds <Window><Label name="s"/></Window>.
    CControlUI* root = build(L"<Window><HorizontalLayout><Include source=\"Secret_Deflated.xml\" count=\"3\"/></HorizontalLayout></Window>");
    ASSERT_NE(root, nullptr);
    auto* row = static_cast<CContainerUI*>(root);
    EXPECT_EQ(row->GetCount(), 3);
    EXPECT_STREQ(row->GetItemAt(2)->GetClass(), L"LabelUI");

    // A file that includes itself stops at the include limit instead of recursing on.
    const std::wstring fixture = uitest::FixtureDir();
    CPaintManagerUI::SetResourcePath(fixture);
    CPaintManagerUI pm;
    CDialogBuilder builder;
    std::unique_ptr<CControlUI> self(builder.Create(L"self_include.xml", nullptr, nullptr, &pm));
    ASSERT_NE(self, nullptr);
    int depth = 0;
    // Walks the first-child chain, counting each control including the root. The top file plus one
    // level per allowed include gives kMaxIncludeDepth + 1.
    for (CControlUI* c = self.get(); c; ++depth) {
        auto* box = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
        c = box && box->GetCount() ? box->GetItemAt(0) : nullptr;
    }
    EXPECT_EQ(depth, CDialogBuilder::kMaxIncludeDepth + 1);
}

TEST_F(Builder, NumericSourcesLoadModuleResourcesAndIncludeByIdToo) {
    CDialogBuilder builder;
    // A numeric id with type "XML" loads the layout from the module's resources.
    CControlUI* root = builder.Create(STRINGorID(301u), L"XML", nullptr, &pm_);
    ASSERT_NE(root, nullptr) << builder.GetLastErrorMessage();
    pm_.AttachDialog(root);
    EXPECT_EQ(static_cast<CContainerUI*>(root)->GetCount(), 2);
    EXPECT_EQ(pm_.FindControl(L"inc")->GetText(), L"from a resource");
    CDialogBuilder missing;
    // An id with no matching resource yields nullptr.
    EXPECT_EQ(missing.Create(STRINGorID(399u), L"XML", nullptr, &pm_), nullptr);
}

TEST_F(Builder, StylesThatNameThemselvesDoNotRecurseForever) {
    // Style loop names itself as its value. bkimage="s2" names a style, so that style's list is
    // applied instead of an image, which is where width 9 comes from.
    CControlUI* root = build(L"<Window><Style name=\"loop\" value=\"loop\"/><Style name=\"s2\" value=\"bkcolor=&quot;s2&quot; width=&quot;9&quot;\"/>"
                             L"<Control name=\"c\" innerstyle=\"loop\" bkimage=\"s2\"/></Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(pm_.FindControl(L"c")->GetFixedWidth(), 9);
}

TEST_F(Builder, DeepNestingIsCutAtTheLimit) {
    std::wstring xml = L"<Window>";
    for (int i = 0; i < 2000; ++i) xml += L"<VerticalLayout>";
    // Only Window is closed, so 2000 VerticalLayouts stay open and the parser refuses the text.
    xml += L"</Window>";  // unterminated at depth: the parser refuses; build a closed one
    std::wstring closed = L"<Window>";
    for (int i = 0; i < 2000; ++i) closed += L"<VerticalLayout>";
    for (int i = 0; i < 2000; ++i) closed += L"</VerticalLayout>";
    closed += L"</Window>";
    EXPECT_EQ(build(xml.c_str()), nullptr);
    CControlUI* root = build(closed.c_str());
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Counts levels on the first-child chain; anything past kMaxDepth levels was not built.
    for (CControlUI* c = root; c; ++depth) {
        auto* box = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
        c = box && box->GetCount() ? box->GetItemAt(0) : nullptr;
    }
    EXPECT_EQ(depth, CDialogBuilder::kMaxDepth);
}

}  // namespace
