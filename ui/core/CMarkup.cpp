#include "ui/core/CMarkup.h"

#include <cstring>
#include <cwchar>

#include "ui/core/CMarkupNode.h"
#include "ui/core/TextDecode.h"

namespace SkinUI {
namespace {

bool isWhitespace(wchar_t c) { return c >= 1 && c <= 32; }

bool isIdentifier(wchar_t c) {
    if (c == L'_' || c == L':') return true;
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

struct Entity {
    const wchar_t* text;
    size_t length;
    wchar_t decoded;
};
const Entity kEntities[] = {
    {L"&amp;", 5, L'&'}, {L"&lt;", 4, L'<'}, {L"&gt;", 4, L'>'}, {L"&quot;", 6, L'"'}, {L"&apos;", 6, L'\''},
};

}  // namespace

CMarkup::CMarkup(const wchar_t* text) {
    if (text != nullptr) Load(text);
}

CMarkup::~CMarkup() = default;

void CMarkup::Release() {
    text_.clear();
    elements_ = std::vector<ElementEntry>();
    attrFirst_ = std::vector<uint32_t>();
    attrs_ = std::vector<AttributeEntry>();
}

bool CMarkup::Load(const wchar_t* text) {
    Release();
    if (text == nullptr) text = L"";
    size_t length = std::wcslen(text);
    text_.assign(text, text + length);
    text_.push_back(0);
    return parse();
}

bool CMarkup::LoadFromMem(const uint8_t* bytes, size_t length, int encoding) {
    Release();
    std::wstring decoded;
    if (bytes != nullptr) {
        if (encoding == XMLFILE_ENCODING_UTF8) {
            if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
                bytes += 3;
                length -= 3;
            }
            decoded = DecodeUtf8(bytes, length);
        } else if (encoding == XMLFILE_ENCODING_ANSI) {
            decoded = DecodeAnsi(bytes, length);
        } else if (encoding == XMLFILE_ENCODING_UNICODE) {
            // Without a byte-order mark the data is not decoded: an empty document.
            decoded = DecodeUtf16WithBom(bytes, length);
        }
    }
    // Text ends at its first zero, as every view into the buffer does.
    size_t zero = decoded.find(L'\0');
    if (zero != std::wstring::npos) decoded.resize(zero);
    text_.assign(decoded.begin(), decoded.end());
    text_.push_back(0);
    return parse();
}

CMarkupNode CMarkup::GetRoot() {
    if (elements_.size() < 2) return CMarkupNode();
    return CMarkupNode(this, 1);
}

const CMarkup::ElementEntry* CMarkup::GetElement(uint32_t index) const {
    return index < elements_.size() ? &elements_[index] : nullptr;
}

const CMarkup::AttributeEntry* CMarkup::GetAttributes(uint32_t index, size_t* count) const {
    *count = 0;
    if (index == 0 || index >= attrFirst_.size()) return nullptr;
    size_t first = attrFirst_[index];
    size_t end = index + 1 < attrFirst_.size() ? attrFirst_[index + 1] : attrs_.size();
    *count = end - first;
    return *count != 0 ? &attrs_[first] : nullptr;
}

uint32_t CMarkup::reserveElement() {
    // Growth rule of the element table: capacity + capacity / 2 + 500 records.
    if (elements_.size() == elements_.capacity()) {
        elements_.reserve(elements_.capacity() + elements_.capacity() / 2 + 500);
        attrFirst_.reserve(elements_.capacity());
    }
    elements_.push_back(ElementEntry{0, 0, 0, 0, 0});
    attrFirst_.push_back(static_cast<uint32_t>(attrs_.size()));
    return static_cast<uint32_t>(elements_.size() - 1);
}

bool CMarkup::fail(const wchar_t* message, size_t pos) {
    errorMessage_ = message;
    errorContext_.assign(text_.data() + pos);
    elements_ = std::vector<ElementEntry>();
    attrFirst_ = std::vector<uint32_t>();
    attrs_ = std::vector<AttributeEntry>();
    return false;
}

void CMarkup::skipWhitespace(size_t& pos) const {
    while (isWhitespace(text_[pos])) ++pos;
}

void CMarkup::skipIdentifier(size_t& pos) const {
    while (isIdentifier(text_[pos])) ++pos;
}

// Passes of the parse, iterative so that nesting depth costs no stack:
//  1. reserve element 0 (the document) and clear the error texts;
//  2. at each step of a child list expect '<' (or the end of the text);
//  3. skip comments/declarations, close the current parent at "</";
//  4. otherwise read an element (parseTag) and descend into it when it has children.
bool CMarkup::parse() {
    errorMessage_.clear();
    errorContext_.clear();
    if (text_.size() >= UINT32_MAX) return fail(L"File too large", text_.size() - 1);
    reserveElement();
    size_t pos = 0;
    uint32_t parent = 0;
    std::vector<uint32_t> lastChild(1, 0);  // last element linked at each open level
    bool openerConsumed = false;            // the '<' was already read by the parent's text
    for (;;) {
        if (!openerConsumed) {
            skipWhitespace(pos);
            if (text_[pos] == 0) return parent <= 1 ? true : fail(L"Expected end-tag start", pos);
            if (text_[pos] != L'<') return fail(L"Expected start tag", pos);
            ++pos;
        }
        openerConsumed = false;
        wchar_t c = text_[pos];
        if (c == L'/') {
            if (parent == 0) return true;  // a stray closing tag at the top ends the document
            if (!parseClosingTag(pos, parent)) return false;
            parent = elements_[parent].parent;
            lastChild.pop_back();
            continue;
        }
        if (c == L'!' || c == L'?') {
            const wchar_t first = c == L'!' ? L'-' : L'?';
            ++pos;
            while (text_[pos] != 0 && !(text_[pos] == first && text_[pos + 1] == L'>')) ++pos;
            if (text_[pos] != 0) pos += 2;
            continue;
        }
        uint32_t element = reserveElement();
        elements_[element].parent = parent;
        if (lastChild.back() == 0) elements_[parent].child = element;
        else elements_[lastChild.back()].sibling = element;
        lastChild.back() = element;
        // An element whose text runs to the end is unterminated; the check at the top of
        // the loop accepts that only at the top level.
        if (!parseTag(pos, &element)) return false;
        if (element != 0) {
            parent = element;
            lastChild.push_back(0);
            openerConsumed = true;
        }
    }
}

// Reads one element from its name to the end of its text. On return *element is the
// element when its children follow (the '<' of the first child is consumed), else 0.
bool CMarkup::parseTag(size_t& pos, uint32_t* element) {
    const uint32_t e = *element;
    *element = 0;
    elements_[e].name = static_cast<uint32_t>(pos);
    skipIdentifier(pos);
    const size_t nameEnd = pos;
    if (text_[pos] == 0) return fail(L"Error parsing element name", pos);
    if (!parseAttributes(pos)) return false;
    if (text_[pos] == L'/') {
        if (text_[pos + 1] != L'>') return fail(L"Expected start-tag closing", pos);
        // An empty element: its text is the (cut) '/'.
        elements_[e].data = static_cast<uint32_t>(pos);
        text_[nameEnd] = 0;
        text_[pos] = 0;
        pos += 2;
        return true;
    }
    if (text_[pos] != L'>') return fail(L"Expected start-tag closing", pos);
    ++pos;
    text_[nameEnd] = 0;
    elements_[e].data = static_cast<uint32_t>(pos);
    size_t textEnd = pos;
    parseData(pos, &textEnd, L'<');
    if (text_[pos] == 0) {
        text_[textEnd] = 0;
        return true;  // the caller decides whether an unterminated element is acceptable
    }
    // text_[pos] is '<'; the text's terminator may take its place since it is read now.
    text_[textEnd] = 0;
    ++pos;
    if (text_[pos] == L'/') return parseClosingTag(pos, e);
    *element = e;
    return true;
}

bool CMarkup::parseAttributes(size_t& pos) {
    for (;;) {
        skipWhitespace(pos);
        if (text_[pos] == L'>' || text_[pos] == L'/') return true;
        const size_t nameStart = pos;
        skipIdentifier(pos);
        const size_t nameEnd = pos;
        skipWhitespace(pos);
        if (text_[pos] != L'=') return fail(L"Error while parsing attributes", pos);
        ++pos;
        skipWhitespace(pos);
        if (text_[pos] != L'"') return fail(L"Expected attribute value", pos);
        ++pos;
        const size_t valueStart = pos;
        size_t valueEnd = pos;
        parseData(pos, &valueEnd, L'"');
        if (text_[pos] == 0) return fail(L"Error while parsing attribute string", pos);
        text_[nameEnd] = 0;
        text_[valueEnd] = 0;
        ++pos;
        attrs_.push_back(AttributeEntry{static_cast<uint32_t>(nameStart), static_cast<uint32_t>(valueStart)});
    }
}

bool CMarkup::parseClosingTag(size_t& pos, uint32_t element) {
    ++pos;  // the '/'
    const wchar_t* name = text_.data() + elements_[element].name;
    const size_t length = std::wcslen(name);
    // The name is zero-terminated, so a mismatch stops at the buffer's end at the latest.
    for (size_t i = 0; i < length; ++i) {
        if (text_[pos + i] != name[i]) return fail(L"Unmatched closing tag", pos);
    }
    pos += length;
    skipWhitespace(pos);
    if (text_[pos] != L'>') return fail(L"Unmatched closing tag", pos);
    ++pos;
    return true;
}

// Copies the text up to the terminator (or the end), decoding entities in place; the
// units freed by decoding become spaces. *valueEnd is where the decoded text ends.
bool CMarkup::parseData(size_t& pos, size_t* valueEnd, wchar_t terminator) {
    size_t w = pos;
    while (text_[pos] != 0 && text_[pos] != terminator) {
        const wchar_t c = text_[pos];
        if (c == L'&') {
            const Entity* hit = nullptr;
            for (const Entity& entity : kEntities) {
                if (std::wcsncmp(text_.data() + pos, entity.text, entity.length) == 0) { hit = &entity; break; }
            }
            text_[w++] = hit ? hit->decoded : L'&';
            pos += hit ? hit->length : 1;
            continue;
        }
        text_[w++] = c;
        ++pos;
        if (c == L' ' && !preserveWhitespace_) {
            while (isWhitespace(text_[pos])) ++pos;
        }
    }
    for (size_t i = w; i < pos; ++i) text_[i] = L' ';
    *valueEnd = w;
    return true;
}

}  // namespace SkinUI
