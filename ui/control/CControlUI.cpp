/*
 * Holds the state every control shares and the logic behind it: DPI scaling of stored sizes
 * through the manager, setting the position with clamping, centring and invalidation, and applying
 * attribute lists and styles under a depth limit. It also parses the float, floatalign and cursor
 * values. A control with a manager asks it on destruction to drop every reference it holds to the
 * control.
 */
#include "ui/control/CControlUI.h"

#include <cwchar>

#include "ui/core/CAttributeList.h"
#include "ui/core/ValueSyntax.h"

namespace SkinUI {
namespace {

// Styles may name styles; a few levels are plenty for any real skin.
constexpr int kMaxStyleDepth = 8;

// The search resumes after the inserted text, so replacement text is never rescanned; "a<n>b"
// becomes "a\r\nb".
void replaceAll(std::wstring& text, const wchar_t* from, const wchar_t* to) {
    const size_t n = std::wcslen(from), m = std::wcslen(to);
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + m)) {
        text.replace(at, n, to);
    }
}

}  // namespace

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // No focus, hover, timer, group or name entry may outlive the control.
    if (manager_ != nullptr) manager_->ReapObjects(this);
}

const wchar_t* CControlUI::GetClass() const { return L"ControlUI"; }

// Only "Control" is answered here; derived classes add their own names before falling back to
// this.
void* CControlUI::GetInterface(const wchar_t* name) {
    return NameIs(name, L"Control") ? this : nullptr;
}

// Init, and so DoInit, runs only when init is true; otherwise only the links are set.
void CControlUI::SetManager(IControlHost* manager, CControlUI* parent, bool init) {
    manager_ = manager;
    parent_ = parent;
    if (init) Init();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::SetToolTip(const std::wstring& text) {
    tooltip_ = text;
    replaceAll(tooltip_, L"<n>", L"\r\n");
}

void CControlUI::SetPos(RECT rc, bool invalidate) {
    // An inverted rectangle collapses to zero size: left 50, right 40 becomes right 50.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    rc = applyPaddingCenter(rc);
    // The update flag is cleared even when the rectangle is unchanged and the method returns
    // early.
    updateNeeded_ = false;
    if (::EqualRect(&rc, &itemRect_)) return;
    const RECT old = itemRect_;
    itemRect_ = rc;
    // Both the old and new areas are repainted through their bounding union, so nothing is left
    // drawn at the old place.
    if (invalidate && manager_ != nullptr && IsVisible()) {
        RECT both{};
        ::UnionRect(&both, &old, &itemRect_);
        manager_->Invalidate(both);
    }
}

RECT CControlUI::applyPaddingCenter(RECT rc) const {
    // After the layout placed the control: centred on the parent's whole rectangle,
    // regardless of the parent's inset and the control's own padding.
    if (float_ || parent_ == nullptr || (!horzPaddingCenter_ && !vertPaddingCenter_)) return rc;
    const RECT& p = parent_->GetPos();
    const UiRect c = CentreInParent(UiRect{rc.left, rc.top, rc.right, rc.bottom}, UiRect{p.left, p.top, p.right, p.bottom},
                                    horzPaddingCenter_, vertPaddingCenter_);
    return RECT{c.left, c.top, c.right, c.bottom};
}

// Without a manager, values pass through unscaled.
int CControlUI::ScaleValue(int value) const { return manager_ ? manager_->GetDPIObj()->Scale(value) : value; }

RECT CControlUI::ScaleRect(RECT rc) const {
    if (!manager_) return rc;
    UiRect r = manager_->GetDPIObj()->Scale(UiRect{rc.left, rc.top, rc.right, rc.bottom});
    return RECT{r.left, r.top, r.right, r.bottom};
}

SIZE CControlUI::GetFixedXY() const { return SIZE{ScaleValue(fixedXY_.cx), ScaleValue(fixedXY_.cy)}; }
int CControlUI::GetFixedWidth() const { return ScaleValue(fixedSize_.cx); }
int CControlUI::GetFixedHeight() const { return ScaleValue(fixedSize_.cy); }
int CControlUI::GetMinWidth() const { return ScaleValue(minSize_.cx); }
int CControlUI::GetMaxWidth() const { return ScaleValue(maxSize_.cx); }
int CControlUI::GetMinHeight() const { return ScaleValue(minSize_.cy); }
int CControlUI::GetMaxHeight() const { return ScaleValue(maxSize_.cy); }
// Negative values are ignored and keep the previous setting, so SetFixedWidth(-1) changes nothing.
void CControlUI::SetFixedWidth(int cx) { if (cx >= 0) fixedSize_.cx = cx; }
void CControlUI::SetFixedHeight(int cy) { if (cy >= 0) fixedSize_.cy = cy; }
void CControlUI::SetMinWidth(int cx) { if (cx >= 0) minSize_.cx = cx; }
void CControlUI::SetMaxWidth(int cx) { if (cx >= 0) maxSize_.cx = cx; }
void CControlUI::SetMinHeight(int cy) { if (cy >= 0) minSize_.cy = cy; }
void CControlUI::SetMaxHeight(int cy) { if (cy >= 0) maxSize_.cy = cy; }

RECT CControlUI::GetPadding() const { return dpiPadding_ ? ScaleRect(padding_) : padding_; }

// The returned pointer refers into the map and stays valid until that entry is erased.
const std::wstring* CControlUI::GetCustomAttribute(const std::wstring& name) const {
    auto it = custom_.find(name);
    return it == custom_.end() ? nullptr : &it->second;
}

const std::wstring* CControlUI::GetSwitchResource(const std::wstring& name) const {
    auto it = switchRes_.find(name);
    return it == switchRes_.end() ? nullptr : &it->second;
}

bool CControlUI::ApplyStyleValue(const wchar_t* value) {
    // False tells the caller to treat the value as a plain value: no manager, an empty value, or
    // no style of that name.
    if (!manager_ || value == nullptr || *value == 0) return false;
    const std::wstring* style = manager_->GetStyle(value);
    if (!style) return false;
    ApplyAttributeList(style->c_str());
    return true;
}

void CControlUI::ApplyAttributeList(const wchar_t* list) {
    // Each nested call raises the depth, so a style that names itself stops after 8 levels instead
    // of recursing without end.
    if (list == nullptr || applyDepth_ >= kMaxStyleDepth) return;
    ++applyDepth_;
    // The whole list is first tried as a style name; only when no style matches is it parsed as
    // name=value pairs.
    const std::wstring* style = manager_ ? manager_->GetStyle(list) : nullptr;
    if (style) {
        const std::wstring copy = *style;  // applying may replace the style
        ApplyAttributeList(copy.c_str());
    } else {
        CAttributeList pairs(list);
        for (const auto& pair : pairs.GetPairs()) SetAttribute(pair.first.c_str(), pair.second.c_str());
    }
    --applyDepth_;
}

void CControlUI::setFloatValue(const wchar_t* value) {
    // Without a comma the value is a boolean; with commas it is up to four fractions and makes the
    // control float.
    if (std::wcschr(value, L',') == nullptr) {
        float_ = ParseBool(value);
        return;
    }
    double v[4] = {0, 0, 0, 0};
    const wchar_t* p = value;
    for (int i = 0; i < 4; ++i) {
        wchar_t* end = nullptr;
        // Missing numbers read as 0: "0.5,0.5" gives 0.5,0.5,0,0.
        v[i] = std::wcstod(p, &end);
        p = end;
        while (*p != 0 && *p != L',') ++p;
        if (*p == L',') ++p;
    }
    floatPercent_ = FloatPercent{v[0], v[1], v[2], v[3]};
    float_ = true;
}

// Bits 0-1 hold the horizontal choice (0 left, 1 center, 2 right), bits 2-3 the vertical one (0
// top, 4 vcenter, 8 bottom); "right,bottom" from 0 gives 10. Unknown and empty words are ignored,
// and "nullptr" resets both.
void CControlUI::setFloatAlign(const wchar_t* value) {
    std::wstring text(value);
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find_first_of(L", ", pos);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring word = text.substr(pos, end - pos);
        if (word == L"nullptr") floatAlign_ = 0;
        else if (word == L"left") floatAlign_ = (floatAlign_ & ~3u);
        else if (word == L"center") floatAlign_ = (floatAlign_ & ~3u) | 1u;
        else if (word == L"right") floatAlign_ = (floatAlign_ & ~3u) | 2u;
        else if (word == L"top") floatAlign_ = (floatAlign_ & ~12u);
        else if (word == L"vcenter") floatAlign_ = (floatAlign_ & ~12u) | 4u;
        else if (word == L"bottom") floatAlign_ = (floatAlign_ & ~12u) | 8u;
        // Stepping past the separator ends the loop after the last word, when pos reaches size +
        // 1.
        pos = end + 1;
    }
}

// Matching is exact and case-sensitive; an unknown word leaves the cursor as it was.
void CControlUI::setCursor(const wchar_t* value) {
    static const struct { const wchar_t* word; LPCWSTR id; } kCursors[] = {
        {L"arrow", IDC_ARROW}, {L"ibeam", IDC_IBEAM}, {L"wait", IDC_WAIT}, {L"cross", IDC_CROSS},
        {L"uparrow", IDC_UPARROW}, {L"size", IDC_SIZE}, {L"icon", IDC_ICON}, {L"sizenwse", IDC_SIZENWSE},
        {L"sizenesw", IDC_SIZENESW}, {L"sizewe", IDC_SIZEWE}, {L"sizens", IDC_SIZENS}, {L"sizeall", IDC_SIZEALL},
        {L"no", IDC_NO}, {L"hand", IDC_HAND},
    };
    for (const auto& c : kCursors) {
        if (std::wcscmp(value, c.word) == 0) { cursor_ = c.id; return; }
    }
}

}  // namespace SkinUI
