/*
 * Converts raw bytes to std::wstring. DecodeUtf8 decodes by hand, writing replacement marks and
 * using appendCodePoint for surrogate pairs. DecodeAnsi calls MultiByteToWideChar on Windows and
 * widens each byte elsewhere. DecodeUtf16WithBom reads 16-bit units after the byte-order mark.
 */
#include "ui/core/TextDecode.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace SkinUI {
namespace {

void appendCodePoint(std::wstring& out, uint32_t cp) {
    if (cp >= 0x10000) {
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<wchar_t>(cp));
    }
}

}  // namespace

std::wstring DecodeUtf8(const uint8_t* bytes, size_t length) {
    std::wstring out;
    out.reserve(length);
    size_t i = 0;
    while (i < length) {
        const uint8_t b = bytes[i];
        if (b < 0x80) { out.push_back(static_cast<wchar_t>(b)); ++i; continue; }
        size_t need;
        uint32_t cp, min;
        // Lead bytes C0, C1 and F5..FF, and stray continuation bytes 80..BF, fall through to the
        // else below and become one U+FFFD each.
        if (b >= 0xC2 && b <= 0xDF) { need = 1; cp = b & 0x1F; min = 0x80; }
        else if (b >= 0xE0 && b <= 0xEF) { need = 2; cp = b & 0x0F; min = 0x800; }
        else if (b >= 0xF0 && b <= 0xF4) { need = 3; cp = b & 0x07; min = 0x10000; }
        else { out.push_back(0xFFFD); ++i; continue; }
        size_t k = 1;
        // Stops at the first byte that is not a continuation byte, or at the end of input; k is
        // then one past the last byte taken.
        for (; k <= need && i + k < length && (bytes[i + k] & 0xC0) == 0x80; ++k) {
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // Rejects truncated sequences, overlong forms (E0 80 80 gives cp 0, below min 0x800),
        // values past U+10FFFF and surrogate code points.
        if (k <= need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Only the bytes that looked like a sequence are replaced by one mark.
            out.push_back(0xFFFD);
            i += k;
            continue;
        }
        appendCodePoint(out, cp);
        i += need + 1;
    }
    return out;
}

std::wstring DecodeAnsi(const uint8_t* bytes, size_t length) {
#ifdef _WIN32
    // Lengths that do not fit the int parameter give empty text.
    if (length == 0 || length > 0x7FFFFFFF) return {};
    const char* s = reinterpret_cast<const char*>(bytes);
    // The first call measures the result in wchar_t units; the second fills a string of exactly
    // that length.
    int n = ::MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(length), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(length), &out[0], n);
    return out;
#else
    return std::wstring(bytes, bytes + length);
#endif
}

std::wstring DecodeUtf16WithBom(const uint8_t* bytes, size_t length) {
    if (length < 2) return {};
    bool bigEndian;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) bigEndian = false;
    else if (bytes[0] == 0xFE && bytes[1] == 0xFF) bigEndian = true;
    else return {};
    std::wstring out;
    out.reserve((length - 2) / 2);
    for (size_t i = 2; i + 1 < length; i += 2) {
        // Each unit is stored as it is, so surrogate pairs in the input pass through unchanged.
        const unsigned unit = bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

}  // namespace SkinUI
