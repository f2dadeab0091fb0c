#pragma once
// A view of one element of a CMarkup: navigation, name, text and at most 64 attributes
// (an element with more exposes only its first 64), read from the document on first use.
#include <cstddef>
#include <cstdint>

namespace SkinUI {

class CMarkup;

class CMarkupNode {
public:
    static constexpr int kMaxAttributes = 64;

    CMarkupNode() = default;
    CMarkupNode(CMarkup* owner, uint32_t index);

    bool IsValid() const { return owner_ != nullptr; }
    CMarkupNode GetParent() const;
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    // First child of the given name, or an invalid node.
    CMarkupNode GetChild(const wchar_t* name) const;
    bool HasChildren() const;
    bool HasSiblings() const;
    uint32_t GetIndex() const { return index_; }

    const wchar_t* GetName() const;
    const wchar_t* GetValue() const;

    bool HasAttributes();
    bool HasAttribute(const wchar_t* name);
    int GetAttributeCount();
    const wchar_t* GetAttributeName(int i);
    const wchar_t* GetAttributeValue(int i);
    // Exact, case-sensitive; "" when absent.
    const wchar_t* GetAttributeValue(const wchar_t* name);

private:
    void mapAttributes();

    CMarkup* owner_ = nullptr;
    uint32_t index_ = 0;
    bool mapped_ = false;
    int count_ = 0;
    struct Pair {
        uint32_t name;
        uint32_t value;
    } attrs_[kMaxAttributes] = {};
};

}  // namespace SkinUI
