// The skin archive the built installer carries as resource "ZIP" 249, read with the
// engine's own zip reader: every entry deflated and intact, the layout and fonts present
// and the same as the repository's, every image the layout names present (PNG
// backgrounds with all four DPI variants), nothing else. It also writes the resource out
// for the cross-check with unzip (check_archive.sh).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/core/CZipReader.h"

using namespace skintest;
using SkinUI::CZipReader;

namespace {

std::string entryBytes(const CZipReader& zip, const std::wstring& name) {
    int index = zip.Find(name, false);
    std::vector<uint8_t> out;
    if (index < 0 || zip.Extract(index, &out) != SkinUI::ZR_OK) return {};
    return std::string(out.begin(), out.end());
}

bool endsWith(const std::wstring& s, const wchar_t* tail) {
    std::wstring t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

TEST(SkinArchive, InstallerCarriesTheBuiltInSkinWithEveryImageItsLayoutNames) {
    std::string bytes = InstallerSkinBytes();
    ASSERT_FALSE(bytes.empty()) << "no resource ZIP 249 in the installer";
    ASSERT_TRUE(orltest::WriteFileBytes(ORL_SKIN_DUMP, bytes));

    CZipReader zip;
    ASSERT_EQ(zip.OpenMemory(bytes.data(), bytes.size(), ""), SkinUI::ZR_OK);
    std::set<std::wstring> names;
    for (size_t i = 0; i < zip.GetCount(); ++i) {
        const CZipReader::Entry* e = zip.GetEntry(i);
        names.insert(e->name);
        EXPECT_EQ(e->method, 8) << "not deflated: " << e->name.c_str();
        EXPECT_EQ(e->name.find(L'\\'), std::wstring::npos) << e->name.c_str();
        std::vector<uint8_t> data;
        EXPECT_EQ(zip.Extract(i, &data), SkinUI::ZR_OK) << e->name.c_str();
        EXPECT_EQ(data.size(), e->size) << e->name.c_str();
    }

    // The layout and fonts are the repository's files, packed as they are.
    std::string layout = entryBytes(zip, L"Layout/Layout.xml");
    ASSERT_FALSE(layout.empty());
    EXPECT_EQ(layout, orltest::ReadFileBytes(std::wstring(ORL_SKIN_SOURCE) + L"\\Layout\\Layout.xml"));
    EXPECT_EQ(entryBytes(zip, L"font.xml"), orltest::ReadFileBytes(std::wstring(ORL_SKIN_SOURCE) + L"\\font.xml"));

    // Every image the layout names, under exactly that name; PNG backgrounds also at
    // every DPI scale. Together with the files above that is the whole archive.
    std::vector<ImageUse> uses = LayoutImageStrings(layout);
    ASSERT_GT(uses.size(), 20u);
    std::set<std::wstring> expected = {L"Layout/Layout.xml", L"font.xml"};
    std::vector<std::wstring> images;
    for (const ImageUse& use : uses) images.push_back(ImageName(use.imageString));
    for (const std::wstring& c : CarouselImages()) images.push_back(c);
    for (const std::wstring& name : images) {
        EXPECT_GE(zip.Find(name, false), 0) << "missing " << name.c_str();
        expected.insert(name);
        if (!endsWith(name, L".png")) continue;
        for (int scale : kScales) {
            if (scale == 100) continue;
            EXPECT_GE(zip.Find(Variant(name, scale), false), 0) << "missing " << Variant(name, scale).c_str();
            expected.insert(Variant(name, scale));
        }
    }
    for (const std::wstring& n : names) EXPECT_TRUE(expected.count(n)) << "unexpected entry " << n.c_str();
    EXPECT_EQ(names.size(), expected.size());
}
