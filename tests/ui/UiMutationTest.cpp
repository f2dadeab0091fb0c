// Damaged input never crashes the parsers or makes them read outside their input:
// thousands of mutated layouts go through the markup parser and the builder (with the
// attribute-list and value parsers), thousands of mutated archives through the ZIP
// reader, and every input that once broke a parser (fixtures/) is replayed.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/control/CControlUI.h"
#include "ui/core/CAttributeList.h"
#include "ui/core/CMarkup.h"
#include "ui/core/CMarkupNode.h"
#include "ui/core/CZipReader.h"
#include "ui/core/ImageDrawParams.h"
#include "ui/core/ValueSyntax.h"
#include "ui/engine/CDialogBuilder.h"
#include "ui/engine/CPaintManagerUI.h"

using namespace SkinUI;

namespace {

// Fragments that steer mutations into the parser's interesting states.
const char* const kTokens[] = {"<", ">", "/>", "</", "\"", "'", "=", "&amp;", "&", "&quot;", "<!--", "-->", "<?",
                               "?>", " ", "\t", "\xEF\xBB\xBF", "\xC3", "<Include source=\"font.xml\" count=\"2\"/>",
                               "<Style name=\"s\" value=\"s\"/>", ",", "#", "0x", "-"};

std::string mutate(const std::string& seed, std::mt19937& rng) {
    std::string s = seed;
    // Mostly light damage, so that many documents still parse and reach the builder.
    const int edits = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 8 : 2));
    for (int e = 0; e < edits; ++e) {
        const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 6) {
        case 0: if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1u << (rng() % 8))); break;
        case 1: if (at < s.size()) s[at] = static_cast<char>(rng()); break;
        case 2: if (at < s.size()) s.erase(at, 1 + rng() % 16); break;
        case 3: s.insert(at, kTokens[rng() % (sizeof kTokens / sizeof *kTokens)]); break;
        case 4: {
            const size_t from = s.empty() ? 0 : rng() % s.size();
            s.insert(at, s.substr(from, 1 + rng() % 32));
            break;
        }
        default: s.resize(at); break;
        }
    }
    return s;
}

// Everything a layout feeds: the node view, the builder and, through the controls, the
// attribute-list and value parsers; values also go to the image-string parser.
void exercise(const std::string& bytes, CPaintManagerUI& pm) {
    CMarkup doc;
    if (doc.LoadFromMem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        for (CMarkupNode n = doc.GetRoot(); n.IsValid(); n = n.HasChildren() ? n.GetChild() : n.GetSibling()) {
            for (int i = 0; i < n.GetAttributeCount(); ++i) {
                const wchar_t* v = n.GetAttributeValue(i);
                int list[4];
                ParseIntList(v, list, 4);
                (void)ParseColor(v);
                (void)ParseImageDrawParams(v, L"", pm.GetDPIObj(), nullptr);
            }
        }
    }
    CDialogBuilder builder;
    if (builder.GetMarkup()->LoadFromMem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        delete builder.Create(nullptr, &pm, nullptr);
    }
    // The same bytes as markup text handed over directly.
    const std::wstring text(bytes.begin(), bytes.end());
    CDialogBuilder fromText;
    delete fromText.Create(text.c_str(), nullptr, nullptr, &pm);
}

std::vector<std::string> markupSeeds() {
    return {uitest::PlainFile("Layout/Layout.xml"), uitest::PlainFile("font.xml"),
            "<Window><Style name=\"b\" value=\"width=&quot;3&quot; bkimage='file=&apos;x.png&apos; dest=&apos;1,2&apos;'\"/>"
            "<HorizontalLayout><Button style=\"b\" pos=\"1,2,3,4\" float=\"0.1,0.2,0.3,0.4\" floatalign=\"left right\"/>"
            "<TabLayout selectedid=\"1\"><Label/><Label/></TabLayout></HorizontalLayout></Window>"};
}

TEST(Mutation, DamagedLayoutsParseOrFailCleanly) {
    uitest::UseSkinArchive();
    std::mt19937 rng(20241219);
    const std::vector<std::string> seeds = markupSeeds();
    int loaded = 0, failed = 0;
    const int kRounds = 20000;
    // Half the rounds have a window, so the Window attributes are applied too.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"m", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < kRounds; ++i) {
        CPaintManagerUI pm;
        if (i % 2) pm.Init(window);
        const std::string doc = mutate(seeds[static_cast<size_t>(i) % seeds.size()], rng);
        CMarkup probe;
        (probe.LoadFromMem(reinterpret_cast<const uint8_t*>(doc.data()), doc.size()) ? loaded : failed)++;
        exercise(doc, pm);
    }
    ::DestroyWindow(window);
    std::printf("mutated layouts: %d (%d parsed, %d refused)\n", kRounds, loaded, failed);
    EXPECT_GT(loaded, 0);
    EXPECT_GT(failed, 0);
    uitest::ResetSkin();
}

TEST(Mutation, DamagedArchivesOpenOrFailCleanly) {
    const std::string seed = uitest::ReadBytes(uitest::SkinZipPath());
    // The big entry would make every round slow; the damage is what matters.
    std::string small = seed;
    std::mt19937 rng(7);
    int opened = 0, extracted = 0, refused = 0;
    const int kRounds = 20000;
    for (int i = 0; i < kRounds; ++i) {
        std::string bytes = small;
        // Headers sit near the end (directory) and at each local header: aim there often.
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            size_t at = rng() % 3 == 0 ? bytes.size() - 1 - rng() % std::min<size_t>(bytes.size(), 800) : rng() % bytes.size();
            switch (rng() % 4) {
            case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1u << (rng() % 8))); break;
            case 1: bytes[at] = static_cast<char>(rng() % 2 ? 0xFF : 0x00); break;
            case 2: bytes.resize(at); break;
            default: bytes.insert(at, 1 + rng() % 8, static_cast<char>(rng())); break;
            }
            if (bytes.empty()) break;
        }
        CZipReader zip;
        if (zip.OpenMemory(bytes.data(), bytes.size(), "skin-pw") != ZR_OK) { ++refused; continue; }
        ++opened;
        for (size_t k = 0; k < zip.GetCount(); ++k) {
            if (zip.GetEntry(k)->size > (1u << 20)) continue;  // Huge.xml: correct but slow to inflate each round
            std::vector<uint8_t> out;
            if (zip.Extract(k, &out) == ZR_OK) ++extracted;
        }
    }
    std::printf("mutated archives: %d (%d opened, %d entries extracted, %d refused)\n", kRounds, opened, extracted, refused);
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

TEST(Mutation, InputsThatOnceBrokeAParserStayFixed) {
    uitest::UseSkinArchive();
    int replayed = 0;
    // Markup fixtures come from the native fuzzer: their first byte chose the encoding.
    for (const std::wstring& path : uitest::ListFiles(uitest::FixtureDir(), L"crash-markup-*")) {
        const std::string bytes = uitest::ReadBytes(path);
        CPaintManagerUI pm;
        if (!bytes.empty() && bytes[0] % 4 == 0) exercise(bytes.substr(1), pm);
        exercise(bytes, pm);
        CMarkup doc;
        if (!bytes.empty()) doc.LoadFromMem(reinterpret_cast<const uint8_t*>(bytes.data()) + 1, bytes.size() - 1,
                                            bytes[0] % 4 == 1 ? CMarkup::XMLFILE_ENCODING_UNICODE : CMarkup::XMLFILE_ENCODING_ANSI);
        ++replayed;
    }
    for (const std::wstring& path : uitest::ListFiles(uitest::FixtureDir(), L"crash-zip-*")) {
        const std::string bytes = uitest::ReadBytes(path);
        CZipReader zip;
        if (zip.OpenMemory(bytes.data(), bytes.size(), "skin-pw") == ZR_OK) {
            std::vector<uint8_t> out;
            for (size_t k = 0; k < zip.GetCount(); ++k) zip.Extract(k, &out);
        }
        ++replayed;
    }
    for (const std::wstring& path : uitest::ListFiles(uitest::FixtureDir(), L"crash-attr-*")) {
        const std::string bytes = uitest::ReadBytes(path);
        const std::wstring text(bytes.begin(), bytes.end());
        CAttributeList list(text.c_str());
        (void)ParseImageDrawParams(text, text, nullptr, nullptr);
        ++replayed;
    }
    std::printf("replayed fixtures: %d\n", replayed);
    uitest::ResetSkin();
}

}  // namespace
