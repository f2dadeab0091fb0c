/*
 * A process-wide registry that maps lower-cased class names to creator functions. The
 * function-local static instance fills it in its constructor, CreateControl looks a name up and
 * calls its creator, and RegistControl adds or replaces entries. Both paths lower-case the name,
 * so lookups ignore ASCII case.
 */
#include "ui/engine/CControlFactory.h"

#include "ui/control/CButtonUI.h"
#include "ui/control/CContainerUI.h"
#include "ui/control/CControlUI.h"
#include "ui/control/CHorizontalLayoutUI.h"
#include "ui/control/CLabelUI.h"
#include "ui/control/COptionUI.h"
#include "ui/control/CProgressUI.h"
#include "ui/control/CRichEditUI.h"
#include "ui/control/CTabLayoutUI.h"
#include "ui/control/CVerticalLayoutUI.h"

namespace SkinUI {
namespace {

template <typename T>
CControlUI* create() {
    return new T();
}

}  // namespace

CControlFactory& CControlFactory::GetInstance() {
    // Constructed once, on the first call.
    static CControlFactory instance;
    return instance;
}

// The classes the installer's layout uses; further classes register as they are built.
CControlFactory::CControlFactory() {
    RegistControl(L"CControlUI", &create<CControlUI>);
    RegistControl(L"CContainerUI", &create<CContainerUI>);
    RegistControl(L"CButtonUI", &create<CButtonUI>);
    RegistControl(L"CLabelUI", &create<CLabelUI>);
    RegistControl(L"COptionUI", &create<COptionUI>);
    RegistControl(L"CProgressUI", &create<CProgressUI>);
    RegistControl(L"CRichEditUI", &create<CRichEditUI>);
    RegistControl(L"CHorizontalLayoutUI", &create<CHorizontalLayoutUI>);
    RegistControl(L"CTabLayoutUI", &create<CTabLayoutUI>);
    RegistControl(L"CVerticalLayoutUI", &create<CVerticalLayoutUI>);
}

std::wstring CControlFactory::lowered(const std::wstring& name) {
    std::wstring out = name;
    for (wchar_t& c : out) {
        // Only ASCII A-Z is folded; all other characters are kept as they are.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    }
    return out;
}

CControlUI* CControlFactory::CreateControl(const std::wstring& className) const {
    auto it = creators_.find(lowered(className));
    // Unknown names give nullptr; otherwise the caller receives the newly allocated control.
    return it == creators_.end() ? nullptr : it->second();
}

void CControlFactory::RegistControl(const std::wstring& className, CreateClass creator) {
    // A null creator is ignored; a repeated name replaces the earlier creator.
    if (creator) creators_[lowered(className)] = creator;
}

}  // namespace SkinUI
