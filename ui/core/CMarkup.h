#pragma once
// A layout document of the skin's small XML dialect, parsed in place: names, attribute
// values and texts are cut out of one UTF-16 buffer by writing terminators into it and
// entities are decoded where they stand, so every string the document hands out is a
// view into that buffer, valid while the document lives and is not reloaded.
//
// The parser is free of window handles and reads nothing outside its buffer whatever
// the input (it is fuzzed natively). Loading from a skin file lives in
// engine/CMarkupFile.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SkinUI {

class CMarkupNode;

class CMarkup {
public:
    // Encodings of LoadFromMem / LoadFromFile.
    enum Encoding { XMLFILE_ENCODING_UTF8 = 0, XMLFILE_ENCODING_UNICODE = 1, XMLFILE_ENCODING_ANSI = 2 };
    // Markup files above this size are refused.
    static constexpr size_t kMaxFileSize = 0x400000;

    explicit CMarkup(const wchar_t* text = nullptr);
    ~CMarkup();
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    bool IsValid() const { return !elements_.empty(); }
    bool Load(const wchar_t* text);
    bool LoadFromMem(const uint8_t* bytes, size_t length, int encoding = XMLFILE_ENCODING_UTF8);
    // The name is relative to the resource path, inside the skin archive when one is set.
    bool LoadFromFile(const wchar_t* fileName, int encoding = XMLFILE_ENCODING_UTF8);
    void Release();

    void SetPreserveWhitespace(bool preserve = true) { preserveWhitespace_ = preserve; }
    const std::wstring& GetLastErrorMessage() const { return errorMessage_; }
    const std::wstring& GetLastErrorLocation() const { return errorContext_; }

    CMarkupNode GetRoot();

    // One element: offsets into the buffer and indexes into the element table (0 = none).
    struct ElementEntry {
        uint32_t name;
        uint32_t child;
        uint32_t sibling;
        uint32_t parent;
        uint32_t data;
    };
    // One attribute, recorded while parsing (name and value offsets).
    struct AttributeEntry {
        uint32_t name;
        uint32_t value;
    };

    size_t GetElementCount() const { return elements_.size(); }
    size_t GetElementCapacity() const { return elements_.capacity(); }
    const ElementEntry* GetElement(uint32_t index) const;
    const wchar_t* TextAt(uint32_t offset) const { return text_.data() + offset; }
    // Attributes of an element: a pointer into the table and their number.
    const AttributeEntry* GetAttributes(uint32_t index, size_t* count) const;

private:
    bool parse();
    bool parseTag(size_t& pos, uint32_t* element);
    bool parseAttributes(size_t& pos);
    bool parseClosingTag(size_t& pos, uint32_t element);
    bool parseData(size_t& pos, size_t* valueEnd, wchar_t terminator);
    void skipWhitespace(size_t& pos) const;
    void skipIdentifier(size_t& pos) const;
    uint32_t reserveElement();
    bool fail(const wchar_t* message, size_t pos);

    std::vector<wchar_t> text_;  // always ends with a zero
    std::vector<ElementEntry> elements_;
    std::vector<uint32_t> attrFirst_;  // per element: first index into attrs_
    std::vector<AttributeEntry> attrs_;
    bool preserveWhitespace_ = true;
    std::wstring errorMessage_;
    std::wstring errorContext_;

    friend class CMarkupNode;
};

}  // namespace SkinUI
