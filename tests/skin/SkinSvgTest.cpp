// The skin's SVG images as the engine renders them (nanosvg, through the image table),
// compared with rsvg-convert's renders of the same files at 100 % and 200 %: a feature
// the engine draws differently (a gradient drawn flat, a missing stroke or opacity)
// shows as a large mean difference.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/core/CZipReader.h"
#include "ui/core/ImageDecoder.h"
#include "ui/engine/CPaintManagerUI.h"

using namespace SkinUI;

namespace {

// Mean absolute difference per channel of two premultiplied BGRA images, 0..255.
double meanDifference(const uint32_t* a, const std::vector<uint32_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
        }
    }
    return sum / (b.size() * 4.0);
}

TEST(SkinSvg, EngineRendersEverySvgImageLikeRsvg) {
    std::string bytes = skintest::InstallerSkinBytes();
    ASSERT_FALSE(bytes.empty());
    CZipReader zip;
    ASSERT_EQ(zip.OpenMemory(bytes.data(), bytes.size(), ""), ZR_OK);
    CPaintManagerUI::SetResourceZip(bytes.data(), bytes.size(), L"");
    int compared = 0;
    for (size_t i = 0; i < zip.GetCount(); ++i) {
        std::wstring name = zip.GetEntry(i)->name;  // Image/X.svg
        if (name.size() < 4 || name.compare(name.size() - 4, 4, L".svg") != 0) continue;
        std::wstring stem = name.substr(6, name.size() - 10);
        for (int scale : {100, 200}) {
            CPaintManagerUI pm;
            pm.GetDPIObj()->SetScale(scale * 96 / 100);
            const ImageInfo* mine = pm.GetImageEx(scale == 100 ? name : skintest::Variant(name, scale));
            ASSERT_NE(mine, nullptr) << name.c_str();
            std::string ref = orltest::ReadFileBytes(std::wstring(ORL_SKIN_SVG_REFS) + L"\\" + stem + L"@" +
                                                     std::to_wstring(scale) + L".png");
            DecodedImage theirs;
            ASSERT_TRUE(DecodeRasterImage(reinterpret_cast<const uint8_t*>(ref.data()), ref.size(), 0, &theirs))
                << stem.c_str() << " reference";
            ASSERT_EQ(mine->width, theirs.width) << stem.c_str() << " at " << scale;
            ASSERT_EQ(mine->height, theirs.height) << stem.c_str() << " at " << scale;
            double diff = meanDifference(mine->bits, theirs.pixels);
            EXPECT_LT(diff, 4.0) << stem.c_str() << " at " << scale;
            ++compared;
        }
    }
    EXPECT_GE(compared, 40);
    CPaintManagerUI::Term();
}

}  // namespace
