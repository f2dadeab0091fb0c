/*
 * Splits an attribute string into a map of trimmed name/value pairs. Parse first turns every
 * "&quot;" into a quote, then repeatedly takes the text before the next '=' as a name and the
 * value after it. Find looks up a pair by its exact name.
 */
#include "ui/core/CAttributeList.h"

namespace SkinUI {
namespace {

// Code units up to 32, which are control characters and space, are stripped from both ends; an
// all-blank range gives an empty string.
std::wstring trimmed(const std::wstring& s, size_t begin, size_t end) {
    while (begin < end && static_cast<unsigned>(s[begin]) <= 32u) ++begin;
    while (end > begin && static_cast<unsigned>(s[end - 1]) <= 32u) --end;
    return s.substr(begin, end - begin);
}

}  // namespace

void CAttributeList::Parse(const wchar_t* text) {
    pairs_.clear();
    if (text == nullptr) return;
    // 1. "&quot;" stands for a double quote.
    std::wstring s(text);
    for (size_t at = s.find(L"&quot;"); at != std::wstring::npos; at = s.find(L"&quot;", at + 1)) {
        // The search resumes just past the inserted quote, so it does not scan that quote again.
        s.replace(at, 6, 1, L'"');
    }
    // 2. name=value pairs until no '=' is left.
    size_t pos = 0;
    while (pos < s.size()) {
        size_t eq = s.find(L'=', pos);
        if (eq == std::wstring::npos) break;
        std::wstring name = trimmed(s, pos, eq);
        size_t valueBegin = eq + 1;
        size_t valueEnd;
        size_t next;
        wchar_t opener = valueBegin < s.size() ? s[valueBegin] : 0;
        // A value opened by a quote or a space runs to the next matching opener, which is skipped;
        // without a match it runs to the end. Example: a='x y' b=1 gives a = "x y" and b = "1".
        if (opener == L'"' || opener == L'\'' || opener == L' ') {
            ++valueBegin;
            valueEnd = s.find(opener, valueBegin);
            if (valueEnd == std::wstring::npos) valueEnd = s.size();
            next = valueEnd < s.size() ? valueEnd + 1 : valueEnd;
        } else {
            valueEnd = s.find(L' ', valueBegin);
            if (valueEnd == std::wstring::npos) valueEnd = s.size();
            next = valueEnd;
        }
        // Nameless pairs are dropped, and a repeated name overwrites the earlier value.
        if (!name.empty()) pairs_[name] = trimmed(s, valueBegin, valueEnd);
        pos = next;
    }
}

const std::wstring* CAttributeList::Find(const std::wstring& name) const {
    auto it = pairs_.find(name);
    return it == pairs_.end() ? nullptr : &it->second;
}

}  // namespace SkinUI
