// The markup parser: trees, errors with their context, entities, encodings, the node
// view's attribute limit and the element table's growth.
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "ui/core/CMarkup.h"
#include "ui/core/CMarkupNode.h"

using SkinUI::CMarkup;
using SkinUI::CMarkupNode;

namespace {

// Each case pairs markup with its tree as uitest::DumpTree prints it; read from the cases, that is
// the name, then [attr=value;...], then (text), then {children separated by commas}, with
// top-level siblings also joined by commas.
struct TreeCase {
    const wchar_t* input;
    const wchar_t* tree;
};

// Every input here must load. An unknown entity such as &foo; stays as written, and an input with
// no element, empty or comment only, still loads and yields an empty dump.
TEST(MarkupParse, BuildsTheExpectedTree) {
    const TreeCase cases[] = {
        {L"<a/>", L"a"},
        {L"<a></a>", L"a"},
        {L"<a x=\"1\" y = \"two words\"><b/><c>t</c></a>", L"a[x=1;y=two words;]{b,c(t)}"},
        {L"<?xml version=\"1.0\"?>\r\n<!-- note -->\n<Window><Label/></Window>", L"Window{Label}"},
        {L"<a>text<b/></a>", L"a(text){b}"},
        {L"<a t=\"&amp;&foo;&lt;&gt;&quot;&apos;\"/>", L"a[t=&&foo;<>\"';]"},
        {L"<a>x &amp; y</a>", L"a(x & y)"},
        {L"<a v=\"line1\n\tline2\"/>", L"a[v=line1\n\tline2;]"},
        {L"<a:b c_d=\"\"/>", L"a:b[c_d=;]"},
        {L"<a></a  >", L"a"},
        {L"<a/><b/>", L"a,b"},
        // Unterminated elements are accepted at the top level only.
        {L"<a>", L"a"},
        {L"<a><b>", L"a{b}"},
        // A stray closing tag at the top ends the document.
        {L"<a/></zzz>garbage", L"a"},
        {L"<!-- only a comment -->", L""},
        {L"", L""},
        {L"<!DOCTYPE x ->\n<a/>", L"a"},
    };
    // Each case gets a fresh CMarkup, so no tree or error from an earlier input can leak into the
    // next one.
    for (const TreeCase& c : cases) {
        CMarkup doc;
        // The input and any error message are streamed into the failure output, so a failing row
        // can be told apart from the others.
        EXPECT_TRUE(doc.Load(c.input)) << c.input << L" -> " << doc.GetLastErrorMessage();
        EXPECT_EQ(uitest::DumpTree(doc), c.tree) << c.input;
        EXPECT_TRUE(doc.GetLastErrorMessage().empty());
        EXPECT_TRUE(doc.GetLastErrorLocation().empty());
    }
}

// The context is the rest of the input from where parsing stopped. For "<a b='1'/>" it starts at
// the single quote, because only double quotes open a value. It is empty when the input ran out,
// as with "<abc".
struct ErrorCase {
    const wchar_t* input;
    const wchar_t* message;
    const wchar_t* context;
};

// Besides the message and context, each failed load must leave neither a root nor a valid
// document, so no part of the tree survives the error.
TEST(MarkupParse, FailsWithMessageAndContext) {
    const ErrorCase cases[] = {
        {L"text", L"Expected start tag", L"text"},
        {L"<a/> x", L"Expected start tag", L"x"},
        {L"<abc", L"Error parsing element name", L""},
        {L"<a b>", L"Error while parsing attributes", L">"},
        {L"<a b='1'/>", L"Expected attribute value", L"'1'/>"},
        {L"<a b=1/>", L"Expected attribute value", L"1/>"},
        {L"<a b=\"1", L"Error while parsing attribute string", L""},
        {L"<a / >", L"Expected start-tag closing", L"/ >"},
        {L"<a b=\"1\"x>", L"Error while parsing attributes", L">"},
        {L"<a><b></c></a>", L"Unmatched closing tag", L"c></a>"},
        {L"<a></ab>", L"Unmatched closing tag", L"b>"},
        {L"<a><b><c>", L"Expected end-tag start", L""},
        {L"<a><b><c/>  ", L"Expected end-tag start", L""},
    };
    for (const ErrorCase& c : cases) {
        CMarkup doc;
        EXPECT_FALSE(doc.Load(c.input)) << c.input;
        EXPECT_EQ(doc.GetLastErrorMessage(), c.message) << c.input;
        EXPECT_EQ(doc.GetLastErrorLocation(), c.context) << c.input;
        EXPECT_FALSE(doc.GetRoot().IsValid()) << c.input;
        EXPECT_FALSE(doc.IsValid()) << c.input;
    }
}

// The first load fails on a single-quoted value. The second load must clear that error message and
// hold only the new tree.
TEST(MarkupParse, ReloadForgetsTheEarlierDocumentAndError) {
    CMarkup doc;
    ASSERT_FALSE(doc.Load(L"<a b='x'/>"));
    ASSERT_TRUE(doc.Load(L"<c/>"));
    EXPECT_TRUE(doc.GetLastErrorMessage().empty());
    EXPECT_EQ(uitest::DumpTree(doc), L"c");
}

// With whitespace not preserved, "x  \t y" becomes "x y": every whitespace character that follows
// a space is dropped, in attribute values and in text alike. The second document never calls the
// setter, so keeping whitespace is the default.
TEST(MarkupParse, WhitespaceAfterASpaceIsDroppedOnlyWhenNotPreserved) {
    CMarkup doc;
    doc.SetPreserveWhitespace(false);
    ASSERT_TRUE(doc.Load(L"<a v=\"x  \t y\">p  q</a>"));
    EXPECT_EQ(uitest::DumpTree(doc), L"a[v=x y;](p q)");
    CMarkup kept;
    ASSERT_TRUE(kept.Load(L"<a v=\"x  \t y\"/>"));
    EXPECT_EQ(uitest::DumpTree(kept), L"a[v=x  \t y;]");
}

// The root has no parent or sibling, and attribute lookup is case-sensitive. A default-constructed
// node answers every query with an invalid node, an empty name or a count of 0 rather than
// failing.
TEST(MarkupNode, NavigatesAndAnswersInvalidPastTheEnds) {
    CMarkup doc(L"<r><a k=\"1\"/><b/></r>");
    CMarkupNode root = doc.GetRoot();
    ASSERT_TRUE(root.IsValid());
    EXPECT_FALSE(root.GetParent().IsValid());
    EXPECT_FALSE(root.GetSibling().IsValid());
    CMarkupNode a = root.GetChild();
    EXPECT_STREQ(a.GetName(), L"a");
    EXPECT_STREQ(a.GetParent().GetName(), L"r");
    EXPECT_STREQ(a.GetAttributeValue(L"k"), L"1");
    EXPECT_STREQ(a.GetAttributeValue(L"K"), L"");  // exact names
    EXPECT_TRUE(a.HasAttribute(L"k"));
    EXPECT_FALSE(a.HasChildren());
    CMarkupNode b = a.GetSibling();
    EXPECT_STREQ(b.GetName(), L"b");
    EXPECT_FALSE(b.HasAttributes());
    EXPECT_FALSE(b.GetSibling().IsValid());
    EXPECT_FALSE(b.GetChild().IsValid());
    CMarkupNode invalid;
    EXPECT_FALSE(invalid.GetChild().IsValid());
    EXPECT_STREQ(invalid.GetName(), L"");
    EXPECT_EQ(invalid.GetAttributeCount(), 0);
}

// This builds 65 attributes, n1="1" through n65="65". The node view keeps only the first 64, so
// n65 cannot be found and index 64 gives an empty name.
TEST(MarkupNode, ExposesOnlyTheFirst64Attributes) {
    std::wstring text = L"<a";
    for (int i = 1; i <= 65; ++i) text += L" n" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
    text += L"/>";
    CMarkup doc(text.c_str());
    CMarkupNode a = doc.GetRoot();
    EXPECT_EQ(a.GetAttributeCount(), 64);
    EXPECT_STREQ(a.GetAttributeValue(L"n64"), L"64");
    EXPECT_FALSE(a.HasAttribute(L"n65"));
    EXPECT_STREQ(a.GetAttributeName(63), L"n64");
    EXPECT_STREQ(a.GetAttributeName(64), L"");
}

// The 700 children, the root and one entry for the document make 702 elements. The table first
// grows from 0 to 500. When it fills, it grows by half of 500 plus 500, reaching 1250, which holds
// all 702.
TEST(MarkupTable, GrowsByHalfPlus500) {
    std::wstring text = L"<r>";
    for (int i = 0; i < 700; ++i) text += L"<e/>";
    text += L"</r>";
    CMarkup doc(text.c_str());
    EXPECT_EQ(doc.GetElementCount(), 702u);  // document, root, 700 children
    EXPECT_EQ(doc.GetElementCapacity(), 1250u);  // 0 -> 500 -> 500 + 250 + 500
}

// The UTF-8 case starts with its three-byte mark. For UTF-16, both little-endian and big-endian
// byte strings are built from the same wide text, each behind its own mark, and both must decode
// to the same attribute.
TEST(MarkupEncoding, DecodesEachEncodingFromMemory) {
    const std::string utf8 = "\xEF\xBB\xBF<a t=\"\xE5\xBE\xAE\xE8\xBD\xAF\"/>";
    CMarkup doc;
    ASSERT_TRUE(doc.LoadFromMem(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), CMarkup::XMLFILE_ENCODING_UTF8));
    EXPECT_STREQ(doc.GetRoot().GetAttributeValue(L"t"), L"\x5FAE\x8F6F");

    const std::wstring text = L"<b t=\"\x96C5\"/>";
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    // Each wchar_t is split into a low and a high byte, which is enough because the text holds
    // only 16-bit values.
    for (wchar_t c : text) {
        le += static_cast<char>(c & 0xFF);
        le += static_cast<char>(c >> 8);
        be += static_cast<char>(c >> 8);
        be += static_cast<char>(c & 0xFF);
    }
    for (const std::string* bytes : {&le, &be}) {
        CMarkup u;
        ASSERT_TRUE(u.LoadFromMem(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), CMarkup::XMLFILE_ENCODING_UNICODE));
        EXPECT_STREQ(u.GetRoot().GetAttributeValue(L"t"), L"\x96C5");
    }
    // UTF-16 without a mark is not decoded: an empty document without error or root.
    const std::string bare = le.substr(2);
    // Without the mark the bytes are not decoded. The load still reports success, with neither a
    // root nor an error message.
    CMarkup none;
    EXPECT_TRUE(none.LoadFromMem(reinterpret_cast<const uint8_t*>(bare.data()), bare.size(), CMarkup::XMLFILE_ENCODING_UNICODE));
    EXPECT_FALSE(none.GetRoot().IsValid());
    EXPECT_TRUE(none.GetLastErrorMessage().empty());
}

TEST(MarkupEncoding, InvalidUtf8AndZeroBytesStayInsideTheDocument) {
    // A broken sequence becomes U+FFFD; a zero byte ends the text like the end of data.
    const char raw[] = "<a t=\"\xC3(\xE2\x82\"/>\0<b/>";
    // Subtracting 1 drops only the array's closing zero and keeps the embedded one. So "<b/>" is
    // in the data but lies past the end of the text, and the tree holds a alone.
    const std::string bytes(raw, sizeof raw - 1);
    CMarkup doc;
    ASSERT_TRUE(doc.LoadFromMem(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_STREQ(doc.GetRoot().GetAttributeValue(L"t"), L"\xFFFD(\xFFFD");
    EXPECT_EQ(uitest::DumpTree(doc), L"a[t=\xFFFD(\xFFFD;]");
}

}  // namespace
