// libFuzzer entry points for the window-free parsers, built natively with
// AddressSanitizer and UBSan (run.sh). One binary per target: FUZZ_MARKUP, FUZZ_ZIP,
// FUZZ_ATTR select which.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/CAttributeList.h"
#include "ui/core/CMarkup.h"
#include "ui/core/CMarkupNode.h"
#include "ui/core/CStdStringPtrMap.h"
#include "ui/core/CZipReader.h"
#include "ui/core/DpiScaler.h"
#include "ui/core/ImageDrawParams.h"
#include "ui/core/ValueSyntax.h"

using namespace SkinUI;

namespace {

// Reads the bytes as little-endian UTF-16 pairs, low byte first, so 41 00 42 00 becomes L"AB".
// With an odd size the last byte is ignored, and the first zero unit ends the text, which keeps an
// embedded terminator from reaching the parsers.
std::wstring widen(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size / 2 + 1);
    for (size_t i = 0; i + 1 < size; i += 2) {
        const wchar_t c = static_cast<wchar_t>(data[i] | data[i + 1] << 8);
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

void walk(CMarkup& doc) {
    CStdStringPtrMap names(7);
    // Iterative depth-first walk over every element and attribute view.
    std::vector<CMarkupNode> stack;
    // Only a valid root is pushed, so input that fails to load walks nothing.
    if (doc.GetRoot().IsValid()) stack.push_back(doc.GetRoot());
    DpiScaler dpi;
    dpi.SetScale(120);
    while (!stack.empty()) {
        CMarkupNode node = stack.back();
        stack.pop_back();
        (void)node.GetValue();
        names.Set(node.GetName(), &node);
        // Every attribute value goes through each value parser in turn, and the results are
        // discarded; only a crash or a sanitizer report counts as a finding.
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            const wchar_t* value = node.GetAttributeValue(i);
            int v[4];
            ParseIntList(value, v, 4);
            (void)ParseInt(value);
            (void)ParseColor(value);
            (void)ParseBool(value);
            CAttributeList list(value);
            (void)ParseImageDrawParams(value, node.GetAttributeName(i), &dpi, [](const std::wstring&) { return true; });
        }
        // The sibling is pushed before the child, so the child is popped first and the walk stays
        // depth-first pre-order.
        if (node.GetSibling().IsValid()) stack.push_back(node.GetSibling());
        if (node.HasChildren()) stack.push_back(node.GetChild());
        names.Find(node.GetName());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
#if defined(FUZZ_MARKUP)
    // An empty input has no selector byte to read.
    if (size == 0) return 0;
    CMarkup doc;
    // First byte picks the entry point: bytes as UTF-8/ANSI/UTF-16, or wide text.
    switch (data[0] % 4) {
    case 0: doc.LoadFromMem(data + 1, size - 1, CMarkup::XMLFILE_ENCODING_UTF8); break;
    case 1: doc.LoadFromMem(data + 1, size - 1, CMarkup::XMLFILE_ENCODING_UNICODE); break;
    case 2: doc.LoadFromMem(data + 1, size - 1, CMarkup::XMLFILE_ENCODING_ANSI); break;
    default: doc.Load(widen(data + 1, size - 1).c_str()); break;
    }
    walk(doc);
#elif defined(FUZZ_ZIP)
    CZipReader zip;
    if (zip.OpenMemory(data, size, "skin-pw") == ZR_OK) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i < zip.GetCount(); ++i) {
            // The fixture's 4 MiB entry is valid; inflating it every run only slows the search.
            if (zip.GetEntry(i)->size <= (1u << 20)) zip.Extract(i, &out);
            zip.Find(zip.GetEntry(i)->name, true);
        }
    }
#elif defined(FUZZ_ATTR)
    // The same wide text is fed to every attribute-level parser, both as a value and as a name.
    const std::wstring text = widen(data, size);
    CAttributeList list(text.c_str());
    DpiScaler dpi;
    dpi.SetScale(144);
    (void)ParseImageDrawParams(text, text, &dpi, [](const std::wstring&) { return false; });
    // A copy is made because SvgScaleFromName takes a pointer to a string it may change.
    std::wstring name = text;
    (void)SvgScaleFromName(&name);
    (void)DpiVariantName(text, 150);
    (void)CZipReader::CleanName(text);
    int v[4];
    ParseIntList(text.c_str(), v, 4);
    (void)ParseColor(text.c_str());
#endif
    return 0;
}
