// The built-in layout, built by the UI engine from the installer's own skin archive: the
// Window settings and fonts, every control the installer window looks up (in its page,
// of its class), the attributes the window and the folder checks rely on, and every
// image string resolving to a decodable image of the right size at 100 % to 200 %.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "ui/control/CButtonUI.h"
#include "ui/control/CContainerUI.h"
#include "ui/control/CLabelUI.h"
#include "ui/control/COptionUI.h"
#include "ui/control/CProgressUI.h"
#include "ui/control/CRichEditUI.h"
#include "ui/control/CTabLayoutUI.h"
#include "ui/core/CZipReader.h"
#include "ui/engine/CDialogBuilder.h"
#include "ui/engine/CPaintManagerUI.h"

using namespace SkinUI;
using namespace skintest;

namespace {

const wchar_t kYaHei[] = L"\x5FAE\x8F6F\x96C5\x9ED1";  // 微软雅黑

// Formats a rectangle as left,top,right,bottom; {0,0,0,66} becomes "0,0,0,66".
std::wstring rectText(const RECT& r) {
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) + L"," +
           std::to_wstring(r.bottom);
}

// An attribute of a built control, read back through the control's own getters; the
// prefixes "edit:" and "custom:" read what the edit box keeps as written.
std::wstring readAttribute(CControlUI* c, const std::wstring& attr) {
    // GetInterface gives null when the control is not of that kind, so only the pointers matching
    // the control's class are set. Readers that need a missing one return "".
    auto* label = static_cast<CLabelUI*>(c->GetInterface(L"Label"));
    auto* button = static_cast<CButtonUI*>(c->GetInterface(L"Button"));
    auto* option = static_cast<COptionUI*>(c->GetInterface(L"Option"));
    auto* progress = static_cast<CProgressUI*>(c->GetInterface(L"Progress"));
    auto* edit = static_cast<CRichEditUI*>(c->GetInterface(L"RichEdit"));
    auto num = [](long v) { return std::to_wstring(v); };
    // rfind with position 0 can only match at the start, so this is a starts-with test; substr(5)
    // drops "edit:", leaving for example "multiline".
    if (attr.rfind(L"edit:", 0) == 0) {
        const std::wstring* v = edit ? edit->GetEditAttribute(attr.substr(5)) : nullptr;
        // "<unset>" keeps a missing attribute apart from an empty value.
        return v ? *v : L"<unset>";
    }
    if (attr.rfind(L"custom:", 0) == 0) {
        const std::wstring* v = c->GetCustomAttribute(attr.substr(7));
        return v ? *v : L"<unset>";
    }
    if (attr == L"Tag") return num(c->GetTag());
    if (attr == L"bkimage") return c->GetBkImage();
    if (attr == L"foreimage") return c->GetForeImage();
    if (attr == L"userdata") return c->GetUserData();
    if (attr == L"text") return c->GetText();
    if (attr == L"width") return num(c->GetFixedWidth());
    if (attr == L"height") return num(c->GetFixedHeight());
    if (attr == L"xy") return num(c->GetFixedXY().cx) + L"," + num(c->GetFixedXY().cy);
    if (attr == L"float") return num(c->IsFloat());
    if (attr == L"floatalign") return num(c->GetFloatAlign());
    if (attr == L"parent") return c->GetParent() ? c->GetParent()->GetName() : L"";
    if (attr == L"visible") return num(c->IsVisible());
    // When a control has both the edit and the label interface, the edit box's values win, because
    // edit is checked first.
    if (attr == L"textpadding") return edit ? rectText(edit->GetTextPadding()) : label ? rectText(label->GetTextPadding()) : L"";
    if (attr == L"font") return edit ? num(edit->GetFont()) : label ? num(label->GetFont()) : L"";
    if (attr == L"hotfont") return button ? num(button->GetStateFont(L"hotfont")) : L"";
    if (attr == L"selected") return option ? num(option->IsSelected()) : L"";
    if (attr == L"group") return option ? option->GetGroup() : L"";
    if (attr == L"min") return progress ? num(progress->GetMinValue()) : L"";
    if (attr == L"max") return progress ? num(progress->GetMaxValue()) : L"";
    if (attr == L"value") return progress ? num(progress->GetValue()) : L"";
    if (attr == L"hor") return progress ? num(progress->IsHorizontal()) : L"";
    if (attr == L"isstretchfore") return progress ? num(progress->IsStretchForeImage()) : L"";
    // Any other attribute name is read as a button state image; for a control that is not a
    // button, the result is "<no reader>".
    if (button) return button->GetStateImage(attr);  // normalimage, selectedimage, ...
    return L"<no reader>";
}

// Loads the installer's skin bytes once per suite. Each test points CPaintManagerUI at those bytes
// and gets a hidden 10x10 popup window to build against, and TearDown destroys the window and
// calls CPaintManagerUI::Term.
class SkinLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bytes_ = InstallerSkinBytes(); }
    void SetUp() override {
        ASSERT_FALSE(bytes_.empty()) << "no resource ZIP 249 in the installer";
        // Set before any build, so the layout and its images are read from the archive.
        CPaintManagerUI::SetResourceZip(bytes_.data(), bytes_.size(), L"");
        // STATIC is a predefined class, so no registration is needed; without WS_VISIBLE the popup
        // stays hidden.
        window_ = ::CreateWindowExW(0, L"STATIC", L"skin", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        if (window_) ::DestroyWindow(window_);
        CPaintManagerUI::Term();
    }
    CControlUI* build(CPaintManagerUI& pm) {
        // Init comes before the build, so the layout's window settings act on this window; the
        // size check in WindowSettingsAndFonts relies on that.
        pm.Init(window_);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(L"Layout/Layout.xml", nullptr, nullptr, &pm);
        // On failure the message shows the builder's error and the first 80 characters of where it
        // happened; the root is attached only when one was built.
        EXPECT_NE(root, nullptr) << builder.GetLastErrorMessage().c_str() << " at "
                                 << builder.GetLastErrorLocation().substr(0, 80).c_str();
        if (root) pm.AttachDialog(root);
        return root;
    }

    static std::string bytes_;
    HWND window_ = nullptr;
};
std::string SkinLayout::bytes_;

TEST_F(SkinLayout, WindowSettingsAndFonts) {
    CPaintManagerUI pm;
    ASSERT_NE(build(pm), nullptr);
    const auto& s = pm.GetWindowSettings();
    EXPECT_EQ(s.initSize.cx, 600);
    EXPECT_EQ(s.initSize.cy, 460);
    EXPECT_EQ(s.minInfo.cx, 600);
    EXPECT_EQ(s.minInfo.cy, 460);
    EXPECT_EQ(rectText(s.caption), L"0,0,0,66");
    EXPECT_EQ(rectText(s.sizeBox), L"0,0,0,0");
    EXPECT_EQ(rectText(s.sizeBoxInset), L"0,0,0,0");
    EXPECT_TRUE(s.layered);
    EXPECT_TRUE(s.autoDpi);
    EXPECT_TRUE(s.gdiplusText);
    EXPECT_EQ(s.textRenderingHint, 5);
    EXPECT_FALSE(s.normalTab);
    EXPECT_FALSE(s.killFocusSendButtonUp);
    EXPECT_EQ(s.tooltipBkColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.tooltipTextColor, 0xFF8B8989u);
    EXPECT_TRUE(pm.GetShadow()->IsShowShadow());
    RECT rc{};
    ::GetWindowRect(window_, &rc);
    // The real window has been resized to the layout's initial 600x460.
    EXPECT_EQ(rc.right - rc.left, 600);
    EXPECT_EQ(rc.bottom - rc.top, 460);

    const FontInfo* def = pm.GetDefaultFontInfo();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->face, kYaHei);
    EXPECT_EQ(def->size, 12);
    // The font ids the layout defines, not including 12 and 13; each must use the same face at
    // size 10 or more.
    std::vector<int> ids = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18};
    for (int id : ids) {
        const FontInfo* f = pm.GetFontInfo(id);
        ASSERT_NE(f, nullptr) << id;
        EXPECT_EQ(f->face, kYaHei) << id;
        EXPECT_GE(f->size, 10) << id;
    }
    EXPECT_EQ(pm.GetFontInfo(0)->size, 12);
    EXPECT_TRUE(pm.GetFontInfo(17)->underline);  // the licence link's hover font
    EXPECT_FALSE(pm.GetFontInfo(0)->underline);
    // 1000 and 1001 are shared: another window's manager sees them too.
    CPaintManagerUI other;
    for (int id : {1000, 1001}) {
        ASSERT_NE(other.GetFontInfo(id), nullptr) << id;
        EXPECT_EQ(other.GetFontInfo(id)->face, kYaHei);
    }
    // The two shared fonts must differ in size.
    EXPECT_NE(other.GetFontInfo(1000)->size, other.GetFontInfo(1001)->size);
}

TEST_F(SkinLayout, EveryControlTheWindowLooksUpIsInItsPageWithItsClass) {
    CPaintManagerUI pm;
    ASSERT_NE(build(pm), nullptr);
    // The control's name, the page whose subtree must hold it (null when none is checked) and the
    // class GetClass must report.
    struct Lookup { const wchar_t* name; const wchar_t* page; const wchar_t* cls; };
    const Lookup lookups[] = {
        {L"TabMain", nullptr, L"TabLayoutUI"},
        {L"VertInitView", nullptr, L"VerticalLayoutUI"},
        {L"VertInstallView", nullptr, L"VerticalLayoutUI"},
        {L"VertCompleteView", nullptr, L"VerticalLayoutUI"},
        {L"HorizCaptionBtn", nullptr, L"HorizontalLayoutUI"},
        {L"minbtn", nullptr, L"ButtonUI"},
        {L"BtnClose", nullptr, L"ButtonUI"},
        {L"BtnInstall", L"VertInitView", L"ButtonUI"},
        {L"EditInstallPath", L"VertInitView", L"RichEditUI"},
        {L"BtnSelectPath", L"VertInitView", L"ButtonUI"},
        {L"BtnLicenceLink", L"VertInitView", L"ButtonUI"},
        {L"CheckLicence", L"VertInitView", L"OptionUI"},
        {L"ProgressInstall", L"VertInstallView", L"ProgressUI"},
        {L"LabelInstallValue", L"VertInstallView", L"LabelUI"},
        {L"BtnStart", L"VertCompleteView", L"ButtonUI"},
    };
    for (const Lookup& l : lookups) {
        CControlUI* c = pm.FindControl(l.name);
        ASSERT_NE(c, nullptr) << l.name;
        EXPECT_STREQ(c->GetClass(), l.cls) << l.name;
        if (l.page) {
            // The lookup inside the page must find the same control as the window-wide lookup,
            // which puts the named control inside that page.
            EXPECT_EQ(pm.FindSubControlByName(pm.FindControl(l.page), l.name), c) << l.name;
        }
    }
    // The pages in order, the first one showing; the caption row floats above them.
    auto* tab = static_cast<CTabLayoutUI*>(pm.FindControl(L"TabMain"));
    ASSERT_EQ(tab->GetCount(), 3);
    EXPECT_EQ(tab->GetItemAt(0)->GetName(), L"VertInitView");
    EXPECT_EQ(tab->GetItemAt(1)->GetName(), L"VertInstallView");
    EXPECT_EQ(tab->GetItemAt(2)->GetName(), L"VertCompleteView");
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_FALSE(pm.FindControl(L"VertInstallView")->IsVisible());
    // The caption row must not be inside the tab layout.
    EXPECT_EQ(pm.FindSubControlByName(tab, L"HorizCaptionBtn"), nullptr);
    // Optional controls this layout leaves out (so statistics report 25104 and 25106 and
    // the start-up option is not shown or hidden by the window).
    for (const wchar_t* absent : {L"CheckDesktopLaunch", L"CheckAutoStartup", L"InstallSearchServer"}) {
        EXPECT_EQ(pm.FindControl(absent), nullptr) << absent;
    }

    // Every option on the first page names its script variable and starts ticked.
    std::set<std::wstring> variables;
    // Walks the first page's subtree depth-first with an explicit stack: containers push their
    // children, and options add their userdata to a set. Repeated names collapse in the set, so
    // the comparison checks for exactly these three.
    std::vector<CControlUI*> stack = {pm.FindControl(L"VertInitView")};
    while (!stack.empty()) {
        CControlUI* c = stack.back();
        stack.pop_back();
        if (auto* o = static_cast<COptionUI*>(c->GetInterface(L"Option"))) {
            variables.insert(o->GetUserData());
            EXPECT_TRUE(o->IsSelected()) << o->GetName().c_str();
            EXPECT_TRUE(o->GetGroup().empty()) << o->GetName().c_str();
        }
        if (auto* box = static_cast<CContainerUI*>(c->GetInterface(L"Container"))) {
            for (int i = 0; i < box->GetCount(); ++i) stack.push_back(box->GetItemAt(i));
        }
    }
    EXPECT_EQ(variables, (std::set<std::wstring>{L"LicenceChk", L"ShouldStartWithWindowsChk", L"StartMenuShortcutChk"}));
}

TEST_F(SkinLayout, AttributesTheWindowAndTheFolderChecksRelyOn) {
    CPaintManagerUI pm;
    ASSERT_NE(build(pm), nullptr);
    // The control's name, the attribute as readAttribute knows it, and the expected text.
    struct Row { const wchar_t* control; const wchar_t* attr; std::wstring expected; };
    const std::wstring glyphDest = L"dest='0,1,14,15'";
    const Row rows[] = {
        {L"VertInitView", L"bkimage", L"Image/BkViewInit.png"},
        {L"VertInstallView", L"bkimage", L"Image/InstallBk0.png"},
        {L"VertInstallView", L"Tag", L"2000"},
        {L"VertCompleteView", L"bkimage", L"Image/BkViewComplete.png"},
        {L"HorizCaptionBtn", L"float", L"1"},
        {L"HorizCaptionBtn", L"xy", L"0,10"},
        {L"HorizCaptionBtn", L"width", L"600"},
        {L"HorizCaptionBtn", L"height", L"24"},
        {L"minbtn", L"parent", L"HorizCaptionBtn"},
        {L"BtnClose", L"parent", L"HorizCaptionBtn"},
        {L"EditInstallPath", L"userdata", L"InstallPath"},
        {L"EditInstallPath", L"text", L"$global_install_path$"},
        {L"EditInstallPath", L"width", L"500"},
        {L"EditInstallPath", L"height", L"34"},
        {L"EditInstallPath", L"textpadding", L"15,8,0,8"},
        {L"EditInstallPath", L"edit:multiline", L"false"},
        {L"EditInstallPath", L"edit:rich", L"false"},
        {L"EditInstallPath", L"edit:autohscroll", L"true"},
        {L"EditInstallPath", L"edit:wantreturn", L"false"},
        {L"EditInstallPath", L"edit:autoselall", L"false"},
        {L"EditInstallPath", L"edit:transparent", L"true"},
        {L"EditInstallPath", L"edit:align", L"left"},
        {L"EditInstallPath", L"edit:RichEditDpiTextPadding", L"true"},
        {L"EditInstallPath", L"edit:CaretFollowTextColor", L"true"},
        {L"EditInstallPath", L"edit:normalimage", L"Image/EditNormal.svg"},
        {L"EditInstallPath", L"edit:hotimage", L"Image/EditHot.svg"},
        {L"EditInstallPath", L"edit:focusedimage", L"Image/EditFocused.svg"},
        {L"EditInstallPath", L"custom:valign", L"vcenter"},
        {L"EditInstallPath", L"parent", L"HorizInstallPath"},
        {L"HorizInstallPath", L"width", L"500"},
        {L"HorizInstallPath", L"height", L"34"},
        {L"BtnSelectPath", L"parent", L"HorizInstallPath"},
        {L"BtnSelectPath", L"float", L"1"},
        {L"BtnSelectPath", L"floatalign", L"6"},  // right | vcenter
        {L"BtnSelectPath", L"height", L"34"},
        {L"CheckLicence", L"userdata", L"LicenceChk"},
        {L"CheckStartWithWindows", L"userdata", L"ShouldStartWithWindowsChk"},
        {L"CheckStartMenu", L"userdata", L"StartMenuShortcutChk"},
        {L"BtnLicenceLink", L"hotfont", L"17"},
        {L"BtnLicenceLink", L"parent", L"HorizLicence"},
        {L"CheckLicence", L"parent", L"HorizLicence"},
        {L"ProgressInstall", L"min", L"0"},
        {L"ProgressInstall", L"max", L"100"},
        {L"ProgressInstall", L"value", L"0"},
        {L"ProgressInstall", L"hor", L"1"},
        {L"ProgressInstall", L"isstretchfore", L"1"},
        {L"LabelInstallValue", L"text", L"\x5B89\x88C5\x4E2D...  (0\xFF05)"},  // 安装中...  (0％)
    };
    for (const Row& r : rows) {
        CControlUI* c = pm.FindControl(r.control);
        ASSERT_NE(c, nullptr) << r.control;
        // The failure message shows "<no reader>" or "<unset>" when a reader or an attribute is
        // missing.
        EXPECT_EQ(readAttribute(c, r.attr), r.expected) << r.control << " " << r.attr;
    }

    // The three check boxes: the 14-pixel SVG glyph at (0,1,14,15) in every state, text
    // after 17 pixels.
    for (const wchar_t* name : {L"CheckLicence", L"CheckStartWithWindows", L"CheckStartMenu"}) {
        CControlUI* c = pm.FindControl(name);
        // Text padding of 17 puts the text after the 14-pixel glyph drawn at x 0 to 14.
        EXPECT_EQ(readAttribute(c, L"textpadding"), L"17,0,0,0") << name;
        for (const wchar_t* state : {L"normalimage", L"hotimage", L"selectedimage", L"selectedhotimage"}) {
            // GetDrawInfo splits the state's image string into a file name and a destination
            // rectangle; GetImageEx then loads that file.
            const ImageDrawParams* p = pm.GetDrawInfo(readAttribute(c, state), L"");
            EXPECT_NE(p->name.find(L".svg"), std::wstring::npos) << name << " " << state;
            EXPECT_EQ(p->dest, (UiRect{0, 1, 14, 15})) << name << " " << state;
            const ImageInfo* glyph = pm.GetImageEx(p->name);
            ASSERT_NE(glyph, nullptr) << name << " " << state;
            EXPECT_EQ(glyph->width, 14);
            EXPECT_EQ(glyph->height, 14);
        }
    }
}

// Alpha of a premultiplied BGRA pixel.
int alphaAt(const ImageInfo* img, int x, int y) { return static_cast<int>(img->bits[y * img->width + x] >> 24); }

// Gathers every image string of the layout plus the carousel images. For each scale in kScales it
// sets up a fresh manager at that DPI and checks what each string resolves to; sizes at 100 % go
// into natural, and every other scale is compared against them.
TEST_F(SkinLayout, EveryImageStringResolvesToADecodableImageAtEveryScale) {
    CZipReader zip;
    ASSERT_EQ(zip.OpenMemory(bytes_.data(), bytes_.size(), ""), ZR_OK);
    std::vector<uint8_t> layout;
    ASSERT_EQ(zip.Extract(zip.Find(L"Layout/Layout.xml", false), &layout), ZR_OK);
    std::vector<ImageUse> uses = LayoutImageStrings(std::string(layout.begin(), layout.end()));
    ASSERT_GT(uses.size(), 20u);
    for (const std::wstring& c : CarouselImages()) uses.push_back({L"VertInstallView", L"carousel", c});

    // natural is filled only in the 100 % pass, so the size checks need 100 to come first in
    // kScales.
    std::vector<SIZE> natural(uses.size());
    for (int scale : kScales) {
        CPaintManagerUI pm;  // draw descriptions are cached per manager, so one per scale
        // Turns a percentage into a DPI value, so 150 gives 144; GetScale must give the same
        // percentage back.
        pm.GetDPIObj()->SetScale(scale * 96 / 100);
        ASSERT_EQ(pm.GetDPIObj()->GetScale(), scale);
        for (size_t i = 0; i < uses.size(); ++i) {
            const ImageUse& u = uses[i];
            std::wstring what = u.control + L" " + u.attribute + L" at " + std::to_wstring(scale);
            std::wstring name = ImageName(u.imageString);
            bool png = name.size() > 4 && name.compare(name.size() - 4, 4, L".png") == 0;
            const ImageDrawParams* p = pm.GetDrawInfo(u.imageString, L"");
            // Every PNG has its own variant for every scale; SVGs are rendered at it.
            EXPECT_EQ(p->name, scale == 100 ? name : Variant(name, scale)) << what.c_str();
            // Only scales other than 100 pick a scale-specific file.
            EXPECT_EQ(p->dpiSpecific, scale != 100) << what.c_str();
            const ImageInfo* img = pm.GetImageEx(p->name);
            ASSERT_NE(img, nullptr) << what.c_str();
            ASSERT_GT(img->width, 0);
            if (scale == 100) {
                natural[i] = {img->width, img->height};
            } else if (png) {
                // PNG variants are separate files checked with integer scaling: a 600-pixel width
                // at 150 % must be 600 * 150 / 100 = 900.
                EXPECT_EQ(img->width, natural[i].cx * scale / 100) << what.c_str();
                EXPECT_EQ(img->height, natural[i].cy * scale / 100) << what.c_str();
            } else {
                // SVGs are checked by multiplying by the scale as a double and truncating: 14 at
                // 150 % gives 14 * 1.5 = 21.
                EXPECT_EQ(img->width, static_cast<int>(natural[i].cx * (scale / 100.0))) << what.c_str();
                EXPECT_EQ(img->height, static_cast<int>(natural[i].cy * (scale / 100.0))) << what.c_str();
            }
            int visible = 0;
            // Counts the pixels whose alpha, the top byte, is not zero; at least one must be
            // visible.
            for (int k = 0; k < img->width * img->height; ++k) visible += (img->bits[k] >> 24) != 0;
            EXPECT_GT(visible, 0) << "blank: " << what.c_str();
            // Every PNG here is a full-window background, so each must match the window size at
            // that scale.
            if (png) {
                // Full-window backgrounds: the window's size, rounded corners left
                // transparent for the layered window, an opaque body.
                EXPECT_EQ(img->width, 600 * scale / 100) << what.c_str();
                EXPECT_EQ(img->height, 460 * scale / 100) << what.c_str();
                // The corners must be fully transparent and the centre fully opaque; at 200 % the
                // image is 1200x920 and the centre is (600, 460).
                EXPECT_EQ(alphaAt(img, 0, 0), 0) << what.c_str();
                EXPECT_EQ(alphaAt(img, img->width - 1, img->height - 1), 0) << what.c_str();
                EXPECT_EQ(alphaAt(img, img->width / 2, img->height / 2), 255) << what.c_str();
            }
        }
    }
}

}  // namespace
