#pragma once
// Builds a control tree from a layout: registers the fonts, images, default attribute
// lists and styles the file declares, applies the root Window's attributes to the
// manager, then creates one control per element (registry first, then the callback)
// and applies its attributes. Short-lived: one document per Create.
#include <windows.h>

#include <string>

#include "ui/core/CMarkup.h"

namespace SkinUI {

class CControlUI;
class CMarkupNode;
class CPaintManagerUI;
class IDialogBuilderCallback;

// A layout source: markup text or a file name, or a numeric resource id.
struct STRINGorID {
    STRINGorID(const wchar_t* text) : text(text) {}  // NOLINT: both forms convert implicitly
    STRINGorID(UINT id) : id(id) {}                 // NOLINT
    const wchar_t* text = nullptr;
    UINT id = 0;
};

class CDialogBuilder {
public:
    // Controls nested deeper than this (counted across included files) are skipped: a
    // hostile layout must not exhaust the stack. Includes deeper than kMaxIncludeDepth
    // are not followed.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxIncludeDepth = 16;

    CDialogBuilder() = default;
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    CControlUI* Create(STRINGorID xml, const wchar_t* type = nullptr, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds from the document already loaded into GetMarkup().
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);

    CMarkup* GetMarkup() { return &markup_; }
    void SetInstance(HINSTANCE instance) { instance_ = instance; }
    const std::wstring& GetLastErrorMessage() const { return markup_.GetLastErrorMessage(); }
    const std::wstring& GetLastErrorLocation() const { return markup_.GetLastErrorLocation(); }

private:
    bool load(STRINGorID xml, const wchar_t* type);
    void applyDeclarations(CMarkupNode& root, CPaintManagerUI* manager);
    CControlUI* parse(CMarkupNode* parent, CControlUI* parentControl, CPaintManagerUI* manager);
    CControlUI* include(CMarkupNode& node, CControlUI* parentControl, CPaintManagerUI* manager);
    void applyAttributes(CControlUI* control, CMarkupNode& node, CPaintManagerUI* manager);

    CMarkup markup_;
    IDialogBuilderCallback* callback_ = nullptr;
    std::wstring type_;
    HINSTANCE instance_ = nullptr;
};

}  // namespace SkinUI
