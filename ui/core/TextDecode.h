#pragma once
// Byte-to-UTF-16 decoding for markup loaded from memory. Invalid UTF-8 sequences become
// U+FFFD; characters beyond the BMP become surrogate pairs, as in the platform's own
// conversion, so documents decode alike on Windows and in the native fuzz build.
#include <cstddef>
#include <cstdint>
#include <string>

namespace SkinUI {

std::wstring DecodeUtf8(const uint8_t* bytes, size_t length);
// The system ANSI code page (Latin-1 where there is no such thing).
std::wstring DecodeAnsi(const uint8_t* bytes, size_t length);
// Needs a leading FF FE (little-endian) or FE FF (big-endian) mark; without one the
// result is empty. An odd trailing byte is ignored.
std::wstring DecodeUtf16WithBom(const uint8_t* bytes, size_t length);

}  // namespace SkinUI
