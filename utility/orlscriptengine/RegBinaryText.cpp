/*
 * Turns scripts' hexadecimal text into REG_BINARY bytes, with HexDigit mapping one unit to 0 to
 * 15, or to -1 for a non-digit.
 */
#include "utility/orlscriptengine/RegBinaryText.h"

namespace orl {
namespace {

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

std::vector<unsigned char> RegBinaryFromText(const std::wstring& text) {
    std::vector<unsigned char> bytes((text.size() + 1) / 2);
    unsigned char previous = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexDigit(text[2 * i]);
        if (high >= 0) {
            const int low = 2 * i + 1 < text.size() ? HexDigit(text[2 * i + 1]) : -1;
            // For "1A2", byte 0 is 0x1A and byte 1 is 0x02 from the lone digit; for "1x", the byte
            // is 0x01.
            previous = static_cast<unsigned char>(low >= 0 ? high * 16 + low : high);
        }
        bytes[i] = previous;
    }
    return bytes;
}

}  // namespace orl
