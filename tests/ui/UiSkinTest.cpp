// The skin archive and what is read from it: the generated fixture (stored, deflated and
// encrypted entries; names with a leading "/" and "../"), file resolution and its error
// messages, image decoding into premultiplied bitmaps, DPI variants, the image and font
// tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/core/CMarkup.h"
#include "ui/core/CMarkupNode.h"
#include "ui/core/CZipReader.h"
#include "ui/engine/CImageLoader.h"
#include "ui/engine/CPaintManagerUI.h"
#include "ui/engine/CSkinFile.h"

using namespace SkinUI;

namespace {

std::string asString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Each test starts from the raw bytes of skin.zip in bytes_, and the ASSERT in SetUp stops the
// test if the file is missing or empty. TearDown calls ResetSkin so an archive or resource path
// set by one test is gone before the next.
class SkinArchive : public ::testing::Test {
protected:
    void SetUp() override { bytes_ = uitest::ReadBytes(uitest::SkinZipPath()); ASSERT_FALSE(bytes_.empty()); }
    void TearDown() override { uitest::ResetSkin(); }
    std::string bytes_;
};

// The same ten entries are read twice, from the in-memory copy and from the file opened by path,
// both with the right password. Each result must equal the loose copy kept under plain/. The
// archive holds 12 entries, so two of them are not extracted here.
TEST_F(SkinArchive, EveryEntryExtractsToItsPlainBytes) {
    const char* const names[] = {"font.xml", "Layout/Layout.xml", "Image/BkViewInit.png", "Image/BkViewInit@125.png",
                                 "Image/Lead.png", "Image/Icon.bmp", "Image/QuickMark.jpg", "Image/CheckLicence.svg",
                                 "Secret/Stored.png", "Secret/Deflated.xml"};
    CZipReader fromMemory, fromFile;
    ASSERT_EQ(fromMemory.OpenMemory(bytes_.data(), bytes_.size(), "skin-pw"), ZR_OK);
    ASSERT_EQ(fromFile.OpenFile(uitest::SkinZipPath(), "skin-pw"), ZR_OK);
    EXPECT_EQ(fromMemory.GetCount(), 12u);
    for (CZipReader* zip : {&fromMemory, &fromFile}) {
        for (const char* name : names) {
            // The ASCII name is widened unit by unit; false asks for an exact-case match.
            const int index = zip->Find(std::wstring(name, name + strlen(name)), false);
            ASSERT_GE(index, 0) << name;
            std::vector<uint8_t> out;
            ASSERT_EQ(zip->Extract(static_cast<size_t>(index), &out), ZR_OK) << name;
            EXPECT_EQ(asString(out), uitest::PlainFile(name)) << name;
        }
    }
}

// With true, case is ignored and a backslash matches a slash. Stored names are matched only in
// their cleaned form, so an entry written with a leading slash or an up part is found by its
// cleaned path and not by its raw one.
TEST_F(SkinArchive, NamesAreFoundWithBackslashesAndAnyCaseUnderTheirCleanedName) {
    CZipReader zip;
    ASSERT_EQ(zip.OpenMemory(bytes_.data(), bytes_.size(), ""), ZR_OK);
    EXPECT_GE(zip.Find(L"LAYOUT\\layout.XML", true), 0);
    EXPECT_LT(zip.Find(L"LAYOUT\\layout.XML", false), 0);
    EXPECT_GE(zip.Find(L"Image/Lead.png", true), 0);        // written as "/Image/Lead.png"
    EXPECT_GE(zip.Find(L"image\\icon.bmp", true), 0);        // "Skin/../Image/Icon.bmp"
    EXPECT_GE(zip.Find(L"Image/QuickMark.jpg", true), 0);   // "../Image/QuickMark.jpg"
    EXPECT_LT(zip.Find(L"/Image/Lead.png", true), 0);
    EXPECT_LT(zip.Find(L"Skin/../Image/Icon.bmp", true), 0);
}

// Opening succeeds whatever the password, because keys are checked only when an entry is
// extracted. out is reused across the loop and must stay empty after every failed extract.
TEST_F(SkinArchive, EncryptedEntriesNeedThePassword) {
    CZipReader wrong, none;
    ASSERT_EQ(wrong.OpenMemory(bytes_.data(), bytes_.size(), "other"), ZR_OK);
    ASSERT_EQ(none.OpenMemory(bytes_.data(), bytes_.size(), ""), ZR_OK);
    std::vector<uint8_t> out;
    for (CZipReader* zip : {&wrong, &none}) {
        for (const wchar_t* name : {L"Secret/Stored.png", L"Secret/Deflated.xml"}) {
            const ZipResult r = zip->Extract(static_cast<size_t>(zip->Find(name, true)), &out);
            // The check byte catches most wrong keys; the CRC catches the rest.
            EXPECT_TRUE(r == ZR_PASSWORD || r == ZR_CORRUPT || r == ZR_FLATE) << name;
            EXPECT_TRUE(out.empty());
        }
    }
    // Plain entries do not need it.
    EXPECT_EQ(none.Extract(static_cast<size_t>(none.Find(L"font.xml", true)), &out), ZR_OK);
}

TEST_F(SkinArchive, DamagedArchivesAreRefusedOrFailPerEntry) {
    CZipReader zip;
    // A 10-byte prefix and an empty buffer are refused at open with ZR_CORRUPT, while a path that
    // does not exist gives ZR_NOFILE.
    EXPECT_EQ(zip.OpenMemory(bytes_.data(), 10, ""), ZR_CORRUPT);
    EXPECT_EQ(zip.OpenMemory("", 0, ""), ZR_CORRUPT);
    EXPECT_EQ(zip.OpenFile(uitest::SkinDir() + L"\\missing.zip", ""), ZR_NOFILE);
    // A flipped data byte of the stored PNG: the CRC no longer matches.
    std::string damaged = bytes_;
    const size_t at = damaged.find("\x89PNG");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(zip.OpenMemory(damaged.data(), damaged.size(), ""), ZR_OK);
    const std::string lead = uitest::PlainFile("Image/Lead.png");
    // Finding the whole plain file inside the archive locates Lead.png's data, which requires that
    // entry to be stored uncompressed. Byte 20 past that start lies inside the data, so the
    // headers still parse and the open succeeds.
    const size_t leadAt = damaged.find(lead);
    ASSERT_NE(leadAt, std::string::npos);
    damaged[leadAt + 20] ^= 0x55;
    ASSERT_EQ(zip.OpenMemory(damaged.data(), damaged.size(), ""), ZR_OK);
    std::vector<uint8_t> out;
    // Only the damaged entry fails its CRC check, and font.xml in the same archive still extracts.
    EXPECT_EQ(zip.Extract(static_cast<size_t>(zip.Find(L"Image/Lead.png", true)), &out), ZR_CORRUPT);
    EXPECT_EQ(zip.Extract(static_cast<size_t>(zip.Find(L"font.xml", true)), &out), ZR_OK);
}

// UseSkinArchive hands the archive over as a memory buffer, which the paint manager reports as
// "membuffer" and keeps as a cached handle. LoadFromFile resolves names inside it with backslashes
// and any case, and it decrypts the deflated entry with the default password.
TEST_F(SkinArchive, MarkupLoadsFromTheMemoryArchiveWithTheLoadersMessages) {
    uitest::UseSkinArchive();
    EXPECT_EQ(CPaintManagerUI::GetResourceZip(), L"membuffer");
    EXPECT_TRUE(CPaintManagerUI::IsCachedResourceZip());
    ASSERT_NE(CPaintManagerUI::GetResourceZipHandle(), nullptr);
    CMarkup doc;
    ASSERT_TRUE(doc.LoadFromFile(L"Layout\\Layout.xml")) << doc.GetLastErrorMessage();
    EXPECT_STREQ(doc.GetRoot().GetName(), L"Window");
    ASSERT_TRUE(doc.LoadFromFile(L"secret/deflated.xml"));
    EXPECT_STREQ(doc.GetRoot().GetChild().GetAttributeValue(L"name"), L"s");

    // Each failure leaves its own message: the entry is absent, it has no content, or it is over
    // the loader's size limit.
    const struct { const wchar_t* name; const wchar_t* message; } failures[] = {
        {L"nothing.xml", L"Could not find ziped file"},
        {L"Empty.xml", L"File is empty"},
        {L"Huge.xml", L"File too large"},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(doc.LoadFromFile(f.name)) << f.name;
        EXPECT_EQ(doc.GetLastErrorMessage(), f.message) << f.name;
    }
    // A second memory archive while one is set changes nothing.
    CPaintManagerUI::SetResourceZip("junk", 4, L"");
    EXPECT_TRUE(doc.LoadFromFile(L"font.xml"));
}

// The entry is still found with a wrong password, so the error is the unzip message rather than
// the not-found one.
TEST_F(SkinArchive, WrongPasswordMakesEncryptedItemsUnzipFailures) {
    uitest::UseSkinArchive(L"wrong");
    CMarkup doc;
    EXPECT_FALSE(doc.LoadFromFile(L"Secret/Deflated.xml"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"Could not unzip file");
}

// Without an archive, names load from disk relative to the resource path. The zip name given to
// SetResourceZipFile is relative too and resolves under the same path, and false leaves
// IsCachedResourceZip false.
TEST_F(SkinArchive, ArchiveFileAndPlainFolderAreResolvedUnderTheResourcePath) {
    uitest::ResetSkin();
    CPaintManagerUI::SetResourcePath(uitest::SkinDir());
    CMarkup doc;
    // From disk under the resource path.
    EXPECT_TRUE(doc.LoadFromFile(L"plain\\font.xml")) << doc.GetLastErrorMessage();
    EXPECT_FALSE(doc.LoadFromFile(L"plain\\missing.xml"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"Error opening file");
    EXPECT_FALSE(doc.LoadFromFile(L"plain\\Empty.xml"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"File is empty");
    // An archive file opened per request, and one that cannot be opened.
    CPaintManagerUI::SetResourceZipFile(L"skin.zip", false, L"skin-pw");
    EXPECT_FALSE(CPaintManagerUI::IsCachedResourceZip());
    EXPECT_TRUE(doc.LoadFromFile(L"Secret\\Deflated.xml")) << doc.GetLastErrorMessage();
    CPaintManagerUI::SetResourceZipFile(L"nope.zip", false, nullptr);
    EXPECT_FALSE(doc.LoadFromFile(L"font.xml"));
    EXPECT_EQ(doc.GetLastErrorMessage(), L"Error opening zip file");
}

// Pixels are 0xAARRGGBB words, row by row from the top-left, with colours multiplied by alpha. The
// half-transparent green becomes 0x80 in both alpha and green, and the fully transparent blue
// collapses to zero.
TEST_F(SkinArchive, ImagesDecodeToPremultipliedTopDownBitmaps) {
    uitest::UseSkinArchive();
    // 2x2: opaque red, green at alpha 128, blue at alpha 0, opaque magenta.
    auto png = CImageLoader::LoadImage(L"Image/BkViewInit.png", L"", 0, nullptr);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 2);
    EXPECT_EQ(png->height, 2);
    EXPECT_TRUE(png->alpha);
    EXPECT_EQ(png->bits[0], 0xFFFF0000u);
    EXPECT_EQ(png->bits[1], 0x80008000u);  // 255 * 128 / 255
    EXPECT_EQ(png->bits[2], 0x00000000u);
    EXPECT_EQ(png->bits[3], 0xFFFF00FFu);
    // The mask colour becomes transparent.
    auto masked = CImageLoader::LoadImage(L"Image/BkViewInit.png", L"", 0xFFFF00FF, nullptr);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->bits[3], 0u);

    // The BMP has no alpha, so alpha is false and its pixels get 0xFF in the top byte. The
    // lower-case name with a backslash is found through the case-insensitive lookup.
    auto bmp = CImageLoader::LoadImage(L"image\\icon.bmp", L"", 0, nullptr);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->width, 3);
    EXPECT_EQ(bmp->height, 2);
    EXPECT_FALSE(bmp->alpha);
    EXPECT_EQ(bmp->bits[0], 0xFFC08040u);

    auto jpg = CImageLoader::LoadImage(L"Image/QuickMark.jpg", L"", 0, nullptr);
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->width, 4);
    EXPECT_EQ(jpg->height, 3);
    // JPEG is lossy, so only the first pixel's red channel is compared, within 8 of 0x33.
    EXPECT_NEAR(static_cast<int>((jpg->bits[0] >> 16) & 0xFF), 0x33, 8);

    auto svg = CImageLoader::LoadImage(L"Image/CheckLicence.svg", L"", 0, nullptr);
    // The @ suffix renders the same drawing larger. 14 * 2 gives 28, and bits[28 * 14 + 14] is row
    // 14, column 14 of the 28-wide bitmap.
    auto svg125 = CImageLoader::LoadImage(L"Image/CheckLicence@125.svg", L"", 0, nullptr);
    auto svg200 = CImageLoader::LoadImage(L"Image/CheckLicence@200.svg", L"", 0, nullptr);
    ASSERT_TRUE(svg && svg125 && svg200);
    EXPECT_EQ(svg->width, 14);
    EXPECT_EQ(svg125->width, 17);  // trunc(14 * 1.25)
    EXPECT_EQ(svg200->height, 28);
    EXPECT_EQ(svg200->bits[28 * 14 + 14], 0xFFFF0000u);

    EXPECT_FALSE(CImageLoader::LoadImage(L"Image/none.png", L"", 0, nullptr));
    EXPECT_FALSE(CImageLoader::LoadImage(L"font.xml", L"", 0, nullptr));  // not an image
}

// SetScale(120) means 125%, so the bare PNG name is replaced by its @125 variant, which exists in
// the archive. GetImageEx then decodes that variant file.
TEST_F(SkinArchive, DrawInfoPicksVariantsAndImageTablesKeepDecodedBitmaps) {
    uitest::UseSkinArchive();
    CPaintManagerUI pm;
    pm.GetDPIObj()->SetScale(120);
    const ImageDrawParams* bk = pm.GetDrawInfo(L"Image/BkViewInit.png", L"");
    EXPECT_EQ(bk->name, L"Image/BkViewInit@125.png");
    EXPECT_EQ(pm.GetDrawInfo(L"Image/BkViewInit.png", L""), bk);  // cached
    const ImageDrawParams* jpg = pm.GetDrawInfo(L"file='Image/QuickMark.jpg' source='0,0,4,3'", L"");
    EXPECT_EQ(jpg->name, L"Image/QuickMark.jpg");
    EXPECT_TRUE((jpg->source == UiRect{0, 0, 4, 3}));
    const ImageInfo* variant = pm.GetImageEx(bk->name);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->width, 3);  // the @125 file, not the 2x2 one

    // An SVG without source keys: the whole bitmap rendered at the scale.
    const ImageDrawParams* svg = pm.GetDrawInfo(L"Image/CheckLicence.svg", L"");
    EXPECT_EQ(svg->name, L"Image/CheckLicence@125.svg");
    EXPECT_TRUE(svg->source.IsEmpty());
    const ImageInfo* svgImage = pm.GetImageEx(svg->name);
    ASSERT_NE(svgImage, nullptr);
    EXPECT_EQ(svgImage->width, 17);

    CPaintManagerUI normal;
    EXPECT_EQ(normal.GetDrawInfo(L"Image/BkViewInit.png", L"")->name, L"Image/BkViewInit.png");

    // Own and shared tables; a warm lookup works with the archive gone.
    const ImageInfo* shared = pm.AddImage(L"Image/Lead.png", L"", 0, false, true);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(normal.GetImage(L"Image/Lead.png"), shared);
    EXPECT_EQ(normal.GetImage(L"Image/BkViewInit@125.png"), nullptr);
    const long readsBefore = CSkinFile::GetReadCount();
    EXPECT_EQ(pm.GetImageEx(L"Image/BkViewInit@125.png"), variant);
    EXPECT_EQ(CSkinFile::GetReadCount(), readsBefore);
    EXPECT_EQ(pm.AddImage(L"", L"", 0, false, false), nullptr);
    EXPECT_EQ(pm.AddImage(L"Image/none.png", L"", 0, false, false), nullptr);
}

// Fonts need no skin, so the archive is reset. At 125% the stored size stays 12, but the created
// font's height is -15 (12 * 1.25, rounded). Unknown id 99 falls back to the default info, which
// SetDefaultFont has just replaced with an underlined font.
TEST_F(SkinArchive, FontsByIdFallBackToTheDefault) {
    uitest::ResetSkin();
    CPaintManagerUI pm;
    pm.GetDPIObj()->SetScale(120);
    const FontInfo* f = pm.AddFont(3, L"Tahoma", 12, true, false, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size, 12);  // unscaled
    EXPECT_TRUE(f->bold);
    LOGFONTW lf{};
    ::GetObjectW(f->font.get(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -15);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_EQ(pm.GetFont(3), f->font.get());
    pm.SetDefaultFont(L"Tahoma", 20, false, true, false);
    EXPECT_EQ(pm.GetFontInfo(99), pm.GetDefaultFontInfo());
    EXPECT_TRUE(pm.GetDefaultFontInfo()->underline);
    // The 40-unit face is cut to 31 units, the most a LOGFONT face name holds before its
    // terminator. The last true shares this font by id with every manager, while id 3 stays in
    // pm's own table.
    const FontInfo* shared = pm.AddFont(1000, std::wstring(40, L'x'), 16, false, false, false, true);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->face.size(), 31u);
    CPaintManagerUI other;
    EXPECT_EQ(other.GetFontInfo(1000), shared);
    EXPECT_NE(other.GetFontInfo(3), f);
}

}  // namespace
