// DPI changes of one window or of all windows of the process.
#include <string>

#include "ui/control/CRichEditUI.h"
#include "ui/engine/CPaintManagerUI.h"

namespace SkinUI {
namespace {

struct RichEdits {
    std::vector<CRichEditUI*> list;
    static CControlUI* proc(CControlUI* control, void* data) {
        if (auto* edit = static_cast<CRichEditUI*>(control->GetInterface(L"RichEdit"))) {
            static_cast<RichEdits*>(data)->list.push_back(edit);
        }
        return nullptr;
    }
};

}  // namespace

int& CPaintManagerUI::processDpi() {
    static int dpi = 96;
    return dpi;
}

int CPaintManagerUI::GetProcessDPI() { return processDpi(); }

// Fonts keep their unscaled size: each is made again at the new scale.
void CPaintManagerUI::rebuildFonts() {
    auto rebuild = [this](std::unique_ptr<FontInfo>& info) {
        if (!info) return;
        std::unique_ptr<FontInfo> fresh =
            makeFont(info->face, dpi_.Scale(info->size), info->bold, info->underline, info->italic);
        if (!fresh) return;
        fresh->size = info->size;
        info = std::move(fresh);
    };
    for (auto& font : own_.fonts) rebuild(font.second);
    rebuild(own_.defaultFont);
    Tables& shared = sharedTables();
    for (auto& font : shared.fonts) rebuild(font.second);
    rebuild(shared.defaultFont);
}

bool CPaintManagerUI::SetDPI(int dpi) {
    const int oldScale = dpi_.GetScale();
    dpi_.SetScale(dpi);
    const int newScale = dpi_.GetScale();
    // Images are made for a scale: drop them, they load again on demand.
    RemoveAllImages(false);
    RemoveAllImages(true);
    rebuildFonts();
    if (root_) {
        // Edit boxes hold their own native font: setting it again picks up the new one.
        RichEdits edits;
        root_->FindControl(&RichEdits::proc, &edits, UIFIND_ALL);
        for (CRichEditUI* edit : edits.list) edit->SetAttribute(L"font", std::to_wstring(edit->GetFont()).c_str());
    }
    if (window_ != nullptr && !::IsZoomed(window_) && oldScale > 0) {
        // Grows or shrinks around the top-left corner.
        RECT rc{};
        ::GetWindowRect(window_, &rc);
        const int width = ::MulDiv(rc.right - rc.left, newScale, oldScale);
        const int height = ::MulDiv(rc.bottom - rc.top, newScale, oldScale);
        ::SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    if (!root_) return true;
    root_->NeedUpdate();
    NeedUpdate();
    Invalidate();
    if (window_ != nullptr) ::PostMessageW(window_, WM_USER_DPICHANGED, oldScale, newScale);
    SendNotify(root_.get(), L"dpichanged");
    return true;
}

void CPaintManagerUI::SetAllDPI(int dpi) {
    const std::vector<CPaintManagerUI*> all = GetPaintManagers();
    for (CPaintManagerUI* manager : all) manager->SetDPI(dpi);
    processDpi() = dpi;
}

}  // namespace SkinUI
