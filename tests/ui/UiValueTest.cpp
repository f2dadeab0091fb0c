// Value syntax, attribute lists, the name table, DPI scaling, image draw descriptions
// and archive name cleaning: the window-free pieces, case tables each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/CAttributeList.h"
#include "ui/core/CStdStringPtrMap.h"
#include "ui/core/CZipReader.h"
#include "ui/core/DpiScaler.h"
#include "ui/core/ImageDrawParams.h"
#include "ui/core/ValueSyntax.h"

using namespace SkinUI;

namespace {

// Text after the digits is ignored. A leading non-digit, or a sign with no digits, gives 0, and
// values beyond int are clamped to INT_MAX or INT_MIN.
TEST(ValueSyntax, Integers) {
    const struct { const wchar_t* text; int value; } cases[] = {
        {L"12", 12}, {L"-7", -7}, {L"12px", 12}, {L"", 0}, {L"x1", 0}, {L"-", 0}, {L"--1", 0},
        {L"99999999999", 2147483647}, {L"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
}

// Rectangles ("left,top,right,bottom") read the same four numbers in that order.
TEST(ValueSyntax, IntegerListsAndRectangles) {
    // v starts as 9s, so the cases show that every slot without a number is written as 0. Empty
    // fields read as 0, any non-digit separates numbers ("10x20"), and numbers after the fourth
    // are dropped.
    const struct { const wchar_t* text; int v[4]; } cases[] = {
        {L"0,,5,0", {0, 0, 5, 0}}, {L"600", {600, 0, 0, 0}}, {L"1,2,3,4", {1, 2, 3, 4}},
        {L"1, 2, 3, 4", {1, 2, 3, 4}}, {L"-1,-2,3", {-1, -2, 3, 0}}, {L"", {0, 0, 0, 0}},
        {L"10x20", {10, 20, 0, 0}}, {L",", {0, 0, 0, 0}}, {L"1,2,3,4,5,6", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        int v[4] = {9, 9, 9, 9};
        ParseIntList(c.text, v, 4);
        EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>(c.v, c.v + 4)) << c.text;
        const UiRect r = ParseRect(c.text);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), std::vector<int>(c.v, c.v + 4)) << c.text;
    }
}

// An optional # or 0x prefix is skipped, and hex digits are read until the first non-hex one. Six
// digits get no alpha added, and a ninth digit pushes the first one out, leaving the last eight.
TEST(ValueSyntax, Colours) {
    const struct { const wchar_t* text; uint32_t value; } cases[] = {
        {L"#FFFFFFFF", 0xFFFFFFFFu}, {L"0xffffffff", 0xFFFFFFFFu}, {L"#FF8B8989", 0xFF8B8989u},
        {L"8B8989", 0x8B8989u}, {L"", 0u}, {L"#", 0u}, {L"#123456789", 0x23456789u}, {L"#12 34", 0x12u},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseColor(c.text), c.value) << c.text;
}

// Only the listed lower-case words and the empty string are false. Matching is case-sensitive, so
// "False" counts as true, as does any other text.
TEST(ValueSyntax, Booleans) {
    for (const wchar_t* t : {L"true", L"on", L"yes", L"ok", L"1", L"False", L"TRUE", L"2", L"anything"}) {
        EXPECT_TRUE(ParseBool(t)) << t;
    }
    for (const wchar_t* f : {L"false", L"off", L"no", L"cancel", L"0", L""}) EXPECT_FALSE(ParseBool(f)) << f;
}

std::wstring joined(const CAttributeList& list) {
    std::wstring out;
    for (const auto& p : list.GetPairs()) out += p.first + L"=" + p.second + L";";
    return out;
}

// &quot; acts as a quote and a repeated name keeps its last value. A word without '=' and an empty
// name are dropped, and an unterminated quote takes the rest of the text.
TEST(AttributeList, ParsesQuotingAndSortsByName) {
    const struct { const wchar_t* text; const wchar_t* pairs; } cases[] = {
        {L"width=\"10\" height=\"20\" bkcolor=\"#FF000000\"", L"bkcolor=#FF000000;height=20;width=10;"},
        {L"file='Image/a.png' source='0,0,14,14' source125='0,0,18,18'",
         L"file=Image/a.png;source=0,0,14,14;source125=0,0,18,18;"},
        {L"a=&quot;x y&quot; b=1", L"a=x y;b=1;"},
        {L"a=1 a=2", L"a=2;"},
        {L"  a = 'v' ", L"a='v';"},  // a space after '=' delimits the value
        {L"a= b", L"a=b;"},
        {L"Image/BkViewInit.png", L""},
        {L"a='unterminated", L"a=unterminated;"},
        {L"=novalue x=1", L"x=1;"},
        {L"B=1 a=2", L"B=1;a=2;"},  // code-unit order: upper case first
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(CAttributeList(c.text)), c.pairs) << c.text;
}

TEST(NameTable, HashRunsFromTheLastUnitAndLookupsMoveToFront) {
    // h = h * 33 + c from the last unit: "ab" -> 'b' then 'b' * 33 + 'a'.
    EXPECT_EQ(CStdStringPtrMap::Hash(L"ab", 2), 98u * 33u + 97u);
    EXPECT_EQ(CStdStringPtrMap::Hash(L"", 0), 0u);

    // Set adds a new key at the front of its chain, so after a, b and c the front is c. A Find
    // with the default flag moves the found key to the front. Set returns false when the key
    // already existed and only its value is replaced.
    CStdStringPtrMap map(1);  // one bucket: every key shares the chain
    int a = 1, b = 2, c = 3;
    EXPECT_TRUE(map.Set(L"a", &a));
    EXPECT_TRUE(map.Set(L"b", &b));
    EXPECT_TRUE(map.Set(L"c", &c));
    EXPECT_EQ(*map.FrontOfBucket(L"a"), L"c");
    EXPECT_EQ(map.Find(L"a"), &a);
    EXPECT_EQ(*map.FrontOfBucket(L"a"), L"a");
    EXPECT_EQ(map.Find(L"b", false), &b);
    EXPECT_EQ(*map.FrontOfBucket(L"a"), L"a");  // no move without optimising
    EXPECT_FALSE(map.Set(L"b", &c));            // replaces
    EXPECT_EQ(map.Find(L"b"), &c);
    EXPECT_EQ(map.Find(L"B"), nullptr);  // exact keys
    EXPECT_TRUE(map.Remove(L"a"));
    EXPECT_EQ(map.Find(L"a"), nullptr);
    EXPECT_EQ(map.GetSize(), 2u);
}

// Every 97th name is checked, 52 in all. After 5000 names the bucket count must be above 83.
TEST(NameTable, ManyNamesStayFindable) {
    CStdStringPtrMap map;
    std::vector<int> values(5000);
    for (int i = 0; i < 5000; ++i) map.Set(L"n" + std::to_wstring(i), &values[i]);
    EXPECT_GT(map.GetBucketCount(), 83u);
    for (int i = 0; i < 5000; i += 97) EXPECT_EQ(map.Find(L"n" + std::to_wstring(i)), &values[i]);
}

// Left and top are scaled as an origin, and width and height are scaled on their own. In
// {0,1,14,15}, top 1 stays 1 and height 14 becomes 18, so bottom is 19. Unaware mode scales
// nothing and reports 96.
TEST(DpiScaling, ScalesRectanglesByOriginAndSize) {
    DpiScaler dpi;
    dpi.SetScale(120);  // 125%
    EXPECT_EQ(dpi.GetScale(), 125);
    EXPECT_EQ(dpi.Scale(14), 18);  // 17.5 rounds away from zero
    EXPECT_TRUE((dpi.Scale(UiRect{0, 1, 14, 15}) == UiRect{0, 1, 18, 19}));
    dpi.SetScale(144);
    EXPECT_TRUE((dpi.Scale(UiRect{0, 0, 14, 14}) == UiRect{0, 0, 21, 21}));
    dpi.SetAwareness(DpiScaler::kUnaware);
    EXPECT_EQ(dpi.Scale(14), 14);
    EXPECT_EQ(dpi.GetDPI(), 96);
    // -10.5 rounds away from zero to -11, and a zero divisor returns -1.
    EXPECT_EQ(MulDivRound(-7, 3, 2), -11);
    EXPECT_EQ(MulDivRound(1, 1, 0), -1);
}

TEST(ImageDrawParams, ChoosesVariantsAndScalesTheRightKeys) {
    const std::wstring check = L"file='Image/CheckLicence.svg' source='0,0,14,14' source125='0,0,18,18' dest='0,1,14,15'";
    auto none = [](const std::wstring&) { return false; };
    DpiScaler dpi;
    dpi.SetScale(120);
    // The SVG gets its @125 name even though the predicate reports no file. source comes from the
    // source125 key as written, and dest is scaled.
    ImageDrawParams at125 = ParseImageDrawParams(check, L"", &dpi, none);
    EXPECT_EQ(at125.name, L"Image/CheckLicence@125.svg");
    EXPECT_TRUE(at125.dpiSpecific);
    EXPECT_TRUE((at125.source == UiRect{0, 0, 18, 18}));
    EXPECT_TRUE((at125.dest == UiRect{0, 1, 18, 19}));

    dpi.SetScale(144);
    // There is no source150 key, so the 14-pixel source is scaled to 21 instead.
    ImageDrawParams at150 = ParseImageDrawParams(check, L"", &dpi, none);
    EXPECT_TRUE((at150.source == UiRect{0, 0, 21, 21}));

    // No variant in the skin: source and corner stay, only dest scales.
    dpi.SetScale(120);
    // Here dest 10 * 1.25 = 12.5 rounds to 13.
    ImageDrawParams jpg = ParseImageDrawParams(L"file='Image/QuickMark.jpg' source='0,0,10,10' corner='2,2,2,2' dest='0,0,10,10'",
                                           L"", &dpi, none);
    EXPECT_EQ(jpg.name, L"Image/QuickMark.jpg");
    EXPECT_FALSE(jpg.dpiSpecific);
    EXPECT_TRUE((jpg.source == UiRect{0, 0, 10, 10}));
    EXPECT_TRUE((jpg.corner == UiRect{2, 2, 2, 2}));
    EXPECT_TRUE((jpg.dest == UiRect{0, 0, 13, 13}));

    // A bare name with a variant present; at 100% the name is used as written.
    auto has125 = [](const std::wstring& n) { return n == L"Image/BkViewInit@125.png"; };
    EXPECT_EQ(ParseImageDrawParams(L"Image/BkViewInit.png", L"", &dpi, has125).name, L"Image/BkViewInit@125.png");
    DpiScaler normal;
    EXPECT_EQ(ParseImageDrawParams(L"Image/BkViewInit.png", L"", &normal, has125).name, L"Image/BkViewInit.png");

    // The modifier's keys come after the string's; the other keys as written.
    ImageDrawParams mod = ParseImageDrawParams(L"file='a.png' fade='300' mask='#FFFF00FF' hole='true' xtiled='1'",
                                           L"dest='1,2,3,4'", nullptr, none);
    EXPECT_EQ(mod.fade, 255);
    EXPECT_EQ(mod.mask, 0xFFFF00FFu);
    EXPECT_TRUE(mod.hole);
    EXPECT_TRUE(mod.xtiled);
    EXPECT_FALSE(mod.ytiled);
    EXPECT_TRUE((mod.dest == UiRect{1, 2, 3, 4}));
}

TEST(ImageDrawParams, SvgVariantNamesCarryTheirScale) {
    std::wstring name = L"Image/CheckLicence@125.svg";
    // SvgScaleFromName strips the @ suffix in place and returns its percentage as a factor.
    EXPECT_DOUBLE_EQ(SvgScaleFromName(&name), 1.25);
    EXPECT_EQ(name, L"Image/CheckLicence.svg");
    std::wstring plain = L"Image/x.svg";
    EXPECT_DOUBLE_EQ(SvgScaleFromName(&plain), 1.0);
    EXPECT_EQ(plain, L"Image/x.svg");
    EXPECT_EQ(DpiVariantName(L"Image/a.png", 150), L"Image/a@150.png");
}

// Leading separators and a drive prefix are removed. Each .. removes the part before it, or is
// dropped when there is none, and the remaining separators keep their kind.
TEST(ZipNames, CleaningDropsDrivesLeadingSeparatorsAndUpParts) {
    const struct { const wchar_t* raw; const wchar_t* clean; } cases[] = {
        {L"/Image/a.png", L"Image/a.png"}, {L"\\\\Image\\a.png", L"Image\\a.png"}, {L"C:/x/y.png", L"x/y.png"},
        {L"Skin/../Image/a.png", L"Image/a.png"}, {L"a\\..\\b/..\\c", L"c"}, {L"../a.png", L"a.png"},
        {L"..\\..\\a.png", L"a.png"}, {L"a/b/c.png", L"a/b/c.png"}, {L"", L""}, {L"C:", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(CZipReader::CleanName(c.raw), c.clean) << c.raw;
}

}  // namespace
