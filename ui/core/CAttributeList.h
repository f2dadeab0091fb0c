#pragma once
// An attribute list as written in skin markup: name=value pairs, values optionally in
// double or single quotes (or delimited by a leading space), "&quot;" standing for '"'.
// The pairs are kept sorted by name (code-unit order), the order they are applied in;
// a later pair of the same name replaces an earlier one.
#include <map>
#include <string>

namespace SkinUI {

class CAttributeList {
public:
    using Pairs = std::map<std::wstring, std::wstring>;

    CAttributeList() = default;
    explicit CAttributeList(const wchar_t* text) { Parse(text); }

    void Parse(const wchar_t* text);
    const Pairs& GetPairs() const { return pairs_; }
    bool IsEmpty() const { return pairs_.empty(); }
    // Value of name, or nullptr when the list has no such pair.
    const std::wstring* Find(const std::wstring& name) const;

private:
    Pairs pairs_;
};

}  // namespace SkinUI
