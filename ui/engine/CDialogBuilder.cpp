/*
 * Turns skin markup into a control tree. load finds the XML in a resource, through a mapped layout
 * name, as inline text or in a file. Create applies root-level declarations and Window attributes
 * to the manager, then parse walks the child elements recursively, creating controls through
 * CControlFactory or the callback. Include elements start a fresh builder for another source. Two
 * thread-local counters bound include and element nesting across those builders, and each new
 * control is handed either to its parent container or to the caller.
 */
#include "ui/engine/CDialogBuilder.h"

#include <memory>

#include "log/DebugTrace.h"
#include "ui/control/CControlUI.h"
#include "ui/control/IContainerUI.h"
#include "ui/core/CMarkupNode.h"
#include "ui/core/ValueSyntax.h"
#include "ui/engine/CControlFactory.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CResourceManager.h"
#include "ui/engine/IDialogBuilderCallback.h"

namespace SkinUI {
namespace {

// These elements are handled by applyDeclarations; parse skips them wherever they appear.
bool isDeclaration(const wchar_t* name) {
    return NameIs(name, L"Image") || NameIs(name, L"Style") || NameIs(name, L"Font") || NameIs(name, L"Import") ||
           NameIs(name, L"Default");
}

// Nesting of Include elements and of controls on this thread, across included files
// (a file may include itself; a hostile layout may nest without end).
thread_local int g_includeDepth = 0;
thread_local int g_buildDepth = 0;

// Scoped counter, so every return from parse, early ones included, undoes its increment.
struct DepthGuard {
    DepthGuard() { ++g_buildDepth; }
    ~DepthGuard() { --g_buildDepth; }
};

}  // namespace

bool CDialogBuilder::load(STRINGorID xml, const wchar_t* type) {
    // A null text means a numeric resource id: the markup is read from the module's resources as
    // UTF-8.
    if (xml.text == nullptr) {
        HINSTANCE module = instance_ ? instance_ : CPaintManagerUI::GetResourceDll();
        HRSRC res = ::FindResourceW(module, MAKEINTRESOURCEW(xml.id), type ? type : L"");
        HGLOBAL data = res ? ::LoadResource(module, res) : nullptr;  // resource memory: nothing to free
        const void* bytes = data ? ::LockResource(data) : nullptr;
        if (bytes == nullptr) return false;
        // Recorded so that Include elements in this markup also resolve their sources as resource
        // ids of the same type.
        type_ = type ? type : L"";
        return markup_.LoadFromMem(static_cast<const uint8_t*>(bytes), ::SizeofResource(module, res),
                                   CMarkup::XMLFILE_ENCODING_UTF8);
    }
    std::wstring source = xml.text;
    // Text that does not start with '<' may be a layout name the resource manager maps; an
    // unmapped name is kept and tried as a file path.
    if (source.empty() || source[0] != L'<') {
        std::wstring mapped = CResourceManager::GetInstance().GetLayoutName(source);
        if (!mapped.empty()) source = mapped;
    }
    // A mapped value may itself be inline XML, so the '<' test is repeated after mapping.
    if (!source.empty() && source[0] == L'<') return markup_.Load(source.c_str());
    return markup_.LoadFromFile(source.c_str(), CMarkup::XMLFILE_ENCODING_UTF8);
}

CControlUI* CDialogBuilder::Create(STRINGorID xml, const wchar_t* type, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
    if (!load(xml, type)) return nullptr;
    return Create(callback, manager, parent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent) {
    // Stored for parse and include, which pass it on to nested builders.
    callback_ = callback;
    CMarkupNode root = markup_.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (manager != nullptr) {
        applyDeclarations(root, manager);
        // Root attributes are applied only to a Window root, and only when the manager already has
        // a paint window.
        if (NameIs(root.GetName(), L"Window") && manager->GetPaintWindow() != nullptr) {
            for (int i = 0; i < root.GetAttributeCount(); ++i) {
                manager->SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
            }
        }
    }
    return parse(&root, parent, manager);
}

void CDialogBuilder::applyDeclarations(CMarkupNode& root, CPaintManagerUI* manager) {
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* name = node.GetName();
        if (NameIs(name, L"Image")) {
            const wchar_t* image = node.GetAttributeValue(L"name");
            // An Image without a name is skipped.
            if (*image) {
                manager->AddImage(image, node.GetAttributeValue(L"restype"), ParseColor(node.GetAttributeValue(L"mask")),
                                  false, ParseBool(node.GetAttributeValue(L"shared")));
            }
        } else if (NameIs(name, L"Font")) {
            // A font with no id or a negative id is skipped; its size defaults to 12.
            const int id = node.HasAttribute(L"id") ? ParseInt(node.GetAttributeValue(L"id")) : -1;
            if (id < 0) continue;
            const wchar_t* face = node.GetAttributeValue(L"name");
            const int size = node.HasAttribute(L"size") ? ParseInt(node.GetAttributeValue(L"size")) : 12;
            const bool bold = ParseBool(node.GetAttributeValue(L"bold"));
            const bool underline = ParseBool(node.GetAttributeValue(L"underline"));
            const bool italic = ParseBool(node.GetAttributeValue(L"italic"));
            const bool shared = ParseBool(node.GetAttributeValue(L"shared"));
            manager->AddFont(id, face, size, bold, underline, italic, shared);
            if (ParseBool(node.GetAttributeValue(L"default"))) {
                // The default font is set at the DPI-scaled size, while AddFont above receives the
                // size as written.
                manager->SetDefaultFont(face, manager->GetDPIObj()->Scale(size), bold, underline, italic, shared);
            }
        } else if (NameIs(name, L"Default") || NameIs(name, L"Style")) {
            const wchar_t* key = node.GetAttributeValue(L"name");
            if (!*key) continue;
            const bool shared = ParseBool(node.GetAttributeValue(L"shared"));
            if (NameIs(name, L"Default")) manager->AddDefaultAttributeList(key, node.GetAttributeValue(L"value"), shared);
            else manager->AddStyle(key, node.GetAttributeValue(L"value"), shared);
        } else if (NameIs(name, L"Import")) {
            const wchar_t* file = node.GetAttributeValue(L"fontfile");
            if (*file) manager->AddFontArray(file);
        }
    }
}

CControlUI* CDialogBuilder::include(CMarkupNode& node, CControlUI* parentControl, CPaintManagerUI* manager) {
    if (!node.HasAttributes()) return nullptr;
    const wchar_t* source = node.GetAttributeValue(L"source");
    if (!*source) return nullptr;
    // Checked before the increment below, so at most kMaxIncludeDepth includes are nested.
    if (g_includeDepth >= kMaxIncludeDepth) {
        orl::XmTrace(L"skin include too deep: %ls", source);
        return nullptr;
    }
    // count repeats the include; 0 or a negative count builds nothing and returns nullptr.
    const int count = node.HasAttribute(L"count") ? ParseInt(node.GetAttributeValue(L"count")) : 1;
    CControlUI* first = nullptr;
    ++g_includeDepth;
    for (int i = 0; i < count; ++i) {
        CDialogBuilder builder;
        builder.SetInstance(instance_);
        // An empty type_ means this markup came from text, so source is a name or path; otherwise
        // source is parsed as a resource id of the same type.
        CControlUI* made = type_.empty()
                               ? builder.Create(source, nullptr, callback_, manager, parentControl)
                               : builder.Create(STRINGorID(static_cast<UINT>(ParseInt(source))), type_.c_str(),
                                                callback_, manager, parentControl);
        if (made == nullptr) break;  // the same source fails the same way every time
        // Without a parent nothing owns an included control but the caller of this level.
        if (parentControl == nullptr && first != nullptr) delete made;
        else if (first == nullptr) first = made;
    }
    // Restored on every way out of the loop, the break included.
    --g_includeDepth;
    return first;
}

void CDialogBuilder::applyAttributes(CControlUI* control, CMarkupNode& node, CPaintManagerUI* manager) {
    // The manager is set only while attributes are applied, and it is cleared again at the end.
    control->SetManager(manager, nullptr, false);
    if (const std::wstring* list = manager->GetDefaultAttributeList(node.GetName())) {
        // Applied from a copy, so the control never reads straight from the manager's stored list.
        const std::wstring copy = *list;
        control->ApplyAttributeList(copy.c_str());
    }
    // Node attributes come after the default list, so they override it.
    for (int i = 0; i < node.GetAttributeCount(); ++i) {
        control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    }
    control->SetManager(nullptr, nullptr, false);
}

// Passes for each child element, in document order: 1. skip declarations; 2. follow
// Include; 3. create the control; 4. build its children; 5. add it to the parent;
// 6. apply default list and attributes with the manager set; 7. keep the first.
CControlUI* CDialogBuilder::parse(CMarkupNode* parent, CControlUI* parentControl, CPaintManagerUI* manager) {
    // Counted before the check, so the guard's destructor also balances the early return.
    DepthGuard guard;
    // Past kMaxDepth this level builds nothing; the caller keeps whatever it built so far.
    if (g_buildDepth > kMaxDepth) {
        orl::XmTrace(L"skin layout nested deeper than %d levels; the rest is skipped", kMaxDepth);
        return nullptr;
    }
    IContainerUI* container = nullptr;
    bool containerLooked = false;
    CControlUI* result = nullptr;
    for (CMarkupNode node = parent->GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* name = node.GetName();
        if (isDeclaration(name)) continue;
        if (NameIs(name, L"Include")) {
            CControlUI* included = include(node, parentControl, manager);
            if (result == nullptr) result = included;
            continue;
        }
        // Element "Button" looks up "CButtonUI", which the factory lower-cases; names it lacks go
        // to the callback.
        std::unique_ptr<CControlUI> control(CControlFactory::GetInstance().CreateControl(L"C" + std::wstring(name) + L"UI"));
        if (!control && callback_ != nullptr) control.reset(callback_->CreateControl(name));
        if (!control) continue;

        // Children are built and added into this control before it joins its own parent.
        if (node.HasChildren()) parse(&node, control.get(), manager);

        CControlUI* made = control.get();
        if (parentControl != nullptr) {
            if (!containerLooked) {
                // The parent's container interface is looked up once per call and reused for every
                // sibling.
                container = static_cast<IContainerUI*>(parentControl->GetInterface(L"IContainer"));
                containerLooked = true;
            }
            // A parent without a container interface takes no children: this control is deleted by
            // the unique_ptr and the remaining siblings are not built.
            if (container == nullptr) return result;
            if (!container->Add(made)) continue;  // still ours: deleted here
            control.release();                    // owned by the parent now
        } else if (result != nullptr) {
            continue;  // a second top-level control has no owner and is not returned
        } else {
            control.release();  // the caller owns the result
        }
        // Attributes are applied only once the control has an owner, and only when there is a
        // manager.
        if (manager != nullptr) applyAttributes(made, node, manager);
        // The first control that gets an owner becomes the result, unless an earlier Include
        // already set it.
        if (result == nullptr) result = made;
    }
    return result;
}

}  // namespace SkinUI
