/*
 * Parses attribute text by hand, with no locale involved. readDigits supplies the clamped decimal
 * value shared by ParseInt and ParseIntList, and ParseRect reads four list entries. ParseColor
 * accumulates digits in base 16, and ParseBool compares against a fixed list of false words.
 */
#include "ui/core/ValueSyntax.h"

#include <climits>
#include <cwchar>

namespace SkinUI {
namespace {

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
// Space plus the control characters from tab to carriage return (0x09 to 0x0D).
bool isBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Accumulates decimal digits with clamping so that no input overflows.
const wchar_t* readDigits(const wchar_t* p, bool negative, int* value) {
    long long v = 0;
    for (; isDigit(*p); ++p) {
        // Once v passes INT_MAX + 1, further digits are read but not added, so v stays near 2.2e10
        // and long long never overflows. Keeping INT_MAX + 1 lets "-2147483648" read exactly as
        // INT_MIN.
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (*p - L'0');
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    *value = static_cast<int>(v);
    return p;
}

}  // namespace

int ParseInt(const wchar_t* text) {
    if (text == nullptr) return 0;
    bool negative = false;
    if (*text == L'-') { negative = true; ++text; }
    int value = 0;
    readDigits(text, negative, &value);
    return value;
}

const wchar_t* ParseIntList(const wchar_t* text, int* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = 0;
    if (text == nullptr) return text;
    const wchar_t* p = text;
    // Stopping at the terminator leaves the remaining entries at the 0 set above.
    for (int i = 0; i < count && *p != 0; ++i) {
        const wchar_t* q = p;
        while (isBlank(*q)) ++q;
        bool negative = false;
        if (*q == L'-' || *q == L'+') { negative = *q == L'-'; ++q; }
        // A field with no digits leaves out[i] at 0 and p unmoved, so "3,,5" reads 3, 0, 5.
        if (isDigit(*q)) {
            p = readDigits(q, negative, &out[i]);
        }
        // The separator ends this number; at the end of the text there is none to skip.
        if (*p != 0) ++p;
    }
    return p;
}

UiRect ParseRect(const wchar_t* text) {
    int v[4];
    ParseIntList(text, v, 4);
    return UiRect{v[0], v[1], v[2], v[3]};
}

uint32_t ParseColor(const wchar_t* text) {
    if (text == nullptr) return 0;
    const wchar_t* p = text;
    if (*p == L'#') ++p;
    uint32_t v = 0;
    for (;; ++p) {
        wchar_t c = *p;
        uint32_t d;
        if (isDigit(c)) d = static_cast<uint32_t>(c - L'0');
        else if (c >= L'a' && c <= L'z') d = static_cast<uint32_t>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'Z') d = static_cast<uint32_t>(c - L'A' + 10);
        else break;
        // Unsigned wraparound drops the digits beyond the eighth from the right.
        v = v * 16u + d;
    }
    return v;
}

bool ParseBool(const wchar_t* text) {
    if (text == nullptr || *text == 0) return false;
    // Matching is exact: "False" or " 0" is not in the list, so it reads as true.
    static const wchar_t* const kFalse[] = {L"false", L"off", L"no", L"cancel", L"0"};
    for (const wchar_t* word : kFalse) {
        if (std::wcscmp(text, word) == 0) return false;
    }
    return true;  // the true words and any other non-empty text
}

}  // namespace SkinUI
