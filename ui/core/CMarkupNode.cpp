/*
 * Gives read-only navigation over one parsed CMarkup element, addressed by its index in the
 * document's element table. Each node holds the owning document and the index, and reads name,
 * text and child, sibling and parent links from the document's entries on every call. Attribute
 * offsets are copied into the node's own fixed array on the first attribute query and reused after
 * that. An invalid node has no owner; every getter on it returns an invalid node, false, zero or
 * "".
 */
#include "ui/core/CMarkupNode.h"

#include <cwchar>

#include "ui/core/CMarkup.h"

namespace SkinUI {

// Index 0 means "no element", so a zero or unknown index leaves the node invalid rather than
// pointing at a missing entry.
CMarkupNode::CMarkupNode(CMarkup* owner, uint32_t index) {
    if (owner != nullptr && index != 0 && owner->GetElement(index) != nullptr) {
        owner_ = owner;
        index_ = index;
    }
}

CMarkupNode CMarkupNode::GetParent() const {
    if (!owner_) return CMarkupNode();
    uint32_t parent = owner_->GetElement(index_)->parent;
    return parent == 0 ? CMarkupNode() : CMarkupNode(owner_, parent);
}

CMarkupNode CMarkupNode::GetSibling() const {
    if (!owner_) return CMarkupNode();
    uint32_t next = owner_->GetElement(index_)->sibling;
    return next == 0 ? CMarkupNode() : CMarkupNode(owner_, next);
}

CMarkupNode CMarkupNode::GetChild() const {
    if (!owner_) return CMarkupNode();
    uint32_t child = owner_->GetElement(index_)->child;
    return child == 0 ? CMarkupNode() : CMarkupNode(owner_, child);
}

// Linear scan over the child chain with an exact, case-sensitive compare; the first match in
// document order wins.
CMarkupNode CMarkupNode::GetChild(const wchar_t* name) const {
    for (CMarkupNode node = GetChild(); node.IsValid(); node = node.GetSibling()) {
        if (std::wcscmp(node.GetName(), name) == 0) return node;
    }
    return CMarkupNode();
}

bool CMarkupNode::HasChildren() const { return owner_ && owner_->GetElement(index_)->child != 0; }

bool CMarkupNode::HasSiblings() const { return owner_ && owner_->GetElement(index_)->sibling != 0; }

const wchar_t* CMarkupNode::GetName() const {
    return owner_ ? owner_->TextAt(owner_->GetElement(index_)->name) : L"";
}

const wchar_t* CMarkupNode::GetValue() const {
    return owner_ ? owner_->TextAt(owner_->GetElement(index_)->data) : L"";
}

// Runs once per node value, and a copied node keeps its copy's state. Only offsets are stored, so
// later lookups resolve names and values through the owner's buffer and stay valid while the
// document is loaded.
void CMarkupNode::mapAttributes() {
    if (mapped_) return;
    mapped_ = true;
    count_ = 0;
    if (!owner_) return;
    size_t count = 0;
    const CMarkup::AttributeEntry* entries = owner_->GetAttributes(index_, &count);
    // Attributes past kMaxAttributes are dropped; for 70 attributes, count_ stops at 64.
    for (size_t i = 0; i < count && count_ < kMaxAttributes; ++i) {
        attrs_[count_++] = Pair{entries[i].name, entries[i].value};
    }
}

bool CMarkupNode::HasAttributes() {
    mapAttributes();
    return count_ > 0;
}

bool CMarkupNode::HasAttribute(const wchar_t* name) {
    mapAttributes();
    for (int i = 0; i < count_; ++i) {
        if (std::wcscmp(owner_->TextAt(attrs_[i].name), name) == 0) return true;
    }
    return false;
}

int CMarkupNode::GetAttributeCount() {
    mapAttributes();
    return count_;
}

const wchar_t* CMarkupNode::GetAttributeName(int i) {
    mapAttributes();
    return (i >= 0 && i < count_) ? owner_->TextAt(attrs_[i].name) : L"";
}

const wchar_t* CMarkupNode::GetAttributeValue(int i) {
    mapAttributes();
    return (i >= 0 && i < count_) ? owner_->TextAt(attrs_[i].value) : L"";
}

// Returns the value of the first attribute with that name among the mapped ones, so a duplicate
// later name is never returned.
const wchar_t* CMarkupNode::GetAttributeValue(const wchar_t* name) {
    mapAttributes();
    for (int i = 0; i < count_; ++i) {
        if (std::wcscmp(owner_->TextAt(attrs_[i].name), name) == 0) return owner_->TextAt(attrs_[i].value);
    }
    return L"";
}

}  // namespace SkinUI
